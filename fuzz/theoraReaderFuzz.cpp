// libFuzzer target: the input is read as an Ogg file by the video texture's
// reader: headers, a bounded number of video frames converted to RGB, and a
// bounded amount of sound. The seed is a tiny Theora + Vorbis clip made with
// tests/xgl/theoraClip.h.
#include <vector>

#include "base/stringTable.h"
#include "core/memStream.h"
#include "xgl/theoraDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const U8* data, size_t size)
{
   static bool started = [] {
      StringTable::create();
      return true;
   }();
   (void)started;
   if (size > (1u << 20))
      return 0;
   MemStream in(U32(size), const_cast<U8*>(data), true, false);
   TheoraDecoder decoder;
   if (!decoder.open(&in))
      return 0;
   const TheoraDecoder::VideoInfo& video = decoder.getVideoInfo();
   // What open accepts must fit inside the frame it announced.
   if (!video.pictureWidth || !video.pictureHeight || video.pictureX + video.pictureWidth > video.frameWidth ||
       video.pictureY + video.pictureHeight > video.frameHeight || video.frameWidth > TheoraDecoder::MaxFrameSide ||
       video.frameHeight > TheoraDecoder::MaxFrameSide)
      __builtin_trap();
   std::vector<U8> rgb(size_t(video.pictureWidth) * video.pictureHeight * 3);
   F64 start = 0, end = 0;
   for (int frame = 0; frame < 8 && decoder.decodeFrame(&start, &end); frame++)
      decoder.convertFrame(rgb.data(), video.pictureWidth * 3);
   if (decoder.hasSound()) {
      static S16 samples[8192];
      U32 frames = 0;
      const U32 channels = decoder.getSoundInfo().outputChannels;
      for (int piece = 0; piece < 16 && decoder.decodeSound(samples, 8192, &frames); piece++)
         if (!frames || frames * channels > 8192 || (channels != 1 && channels != 2))
            __builtin_trap();
   }
   return 0;
}
