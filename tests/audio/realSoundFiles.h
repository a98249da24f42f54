#pragma once
// The sound files made by standard tools (tests/scripts/audio/files), for the
// audio tests: copied into a test's folder and read as a buffer reads them.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/audioBuffer.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "support/besideTest.h"
#include "support/tempDir.h"

namespace RealSoundFiles
{
/// Copies one of the files into the folder.
inline void put(const TempDir& dir, const std::string& name)
{
   std::ifstream in(besideTest(QUESSA_SOUND_FILES) / name, std::ios::binary);
   dir.put(name, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

/// The samples of a WAV or Ogg file the resource manager finds, read as a
/// buffer reads them, 8-bit ones widened to 16 bits; empty when it gives none.
inline std::vector<int16_t> samplesOf(const char* name)
{
   std::vector<int16_t> samples;
   Stream* stream = ResourceManager->openStream(name);
   if (!stream)
      return samples;
   AudioBuffer::Sound sound;
   const std::string file = name;
   const bool read = file.substr(file.size() - 4) == ".ogg" ? AudioBuffer::readOgg(*stream, sound)
                                                             : AudioBuffer::readWAV(*stream, sound);
   ResourceManager->closeStream(stream);
   if (read && (sound.format == AL_FORMAT_MONO16 || sound.format == AL_FORMAT_STEREO16)) {
      samples.resize(sound.data.size() / 2);
      std::memcpy(samples.data(), sound.data.data(), samples.size() * 2);
   }
   else if (read)
      for (U8 s : sound.data)
         samples.push_back(int16_t((int(s) - 128) * 256));
   return samples;
}
}
