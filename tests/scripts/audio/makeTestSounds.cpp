// Writes the sound files the audio scripts play into the folder it is given:
// tone.wav (0.3 s, mono, 16-bit, 22,050 Hz), tone.ogg (0.5 s, mono) and
// music.ogg (2 s, stereo, 44,100 Hz).
#include <cstdio>
#include <fstream>
#include <filesystem>

#include "support/testSounds.h"

namespace
{
bool put(const std::filesystem::path& path, const std::string& bytes)
{
   std::ofstream out(path, std::ios::binary);
   out << bytes;
   return bool(out) && !bytes.empty();
}
}

int main(int argc, char** argv)
{
   if (argc != 2) {
      std::fprintf(stderr, "usage: makeTestSounds <folder>\n");
      return 1;
   }
   const std::filesystem::path dir = argv[1];
   std::filesystem::create_directories(dir);

   const std::vector<int16_t> tone = TestSounds::sine(6615, 50.0);
   std::vector<int16_t> music;
   for (int16_t s : TestSounds::sine(88200, 100.0)) {
      music.push_back(s);
      music.push_back(int16_t(-s));
   }
   const bool ok = put(dir / "tone.wav", TestSounds::wav(1, 22050, 16, TestSounds::pcm16(tone))) &&
                   put(dir / "tone.ogg", TestSounds::ogg(1, 22050, TestSounds::sine(11025, 50.0))) &&
                   put(dir / "music.ogg", TestSounds::ogg(2, 44100, music));
   return ok ? 0 : 1;
}
