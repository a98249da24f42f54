// libFuzzer target: the input is offered to the sound file readers (the first
// byte picks which): the whole-file WAV reader, the WAV chunk walk of streams,
// and the Ogg Vorbis decoder with a small output limit.
#include "audio/audioBuffer.h"
#include "audio/soundFile.h"
#include "core/memStream.h"

extern "C" int LLVMFuzzerTestOneInput(const U8* data, size_t size)
{
   if (size < 1 || size > (1u << 22))
      return 0;
   MemStream in(U32(size - 1), const_cast<U8*>(data + 1), true, false);
   AudioBuffer::Sound sound;
   switch (data[0] % 3) {
   case 0:
      AudioBuffer::readWAV(in, sound);
      break;
   case 1: {
      WavInfo info;
      if (findWavData(in, info)) {
         // What the walk promises must be there to read.
         static U8 samples[1u << 22];
         if (!in.read(info.dataSize, samples) || info.dataSize % info.fileFrameSize)
            __builtin_trap();
      }
      break;
   }
   default:
      AudioBuffer::readOgg(in, sound, 1u << 20);
      break;
   }
   if (sound.data.size() > (1u << 22) || (sound.data.size() % 2 && sound.format != AL_FORMAT_MONO8))
      __builtin_trap();
   return 0;
}
