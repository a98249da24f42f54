// libFuzzer target: the input is offered to every bitmap reader (the first
// byte picks which), and a bitmap that loads is reduced and written again.
#include "core/memStream.h"
#include "base/stringTable.h"
#include "xgl/gBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const U8* data, size_t size)
{
   static bool started = [] {
      StringTable::create();
      return true;
   }();
   (void)started;
   if (size < 1 || size > (1u << 24))
      return 0;
   typedef bool (GBitmap::*Reader)(Stream&);
   static const Reader readers[] = {&GBitmap::readPNG, &GBitmap::readJPEG, &GBitmap::readGIF,
                                    &GBitmap::readBMP, &GBitmap::readBM8,  &GBitmap::readDBM};
   const U32 pick = data[0] % (sizeof(readers) / sizeof(readers[0]) + 1);
   MemStream in(U32(size - 1), const_cast<U8*>(data + 1), true, false);
   if (pick == sizeof(readers) / sizeof(readers[0])) {
      GPalette palette;
      palette.readMSPal(in);
      return 0;
   }
   GBitmap bitmap;
   if (!(bitmap.*readers[pick])(in) || !bitmap.pixels)
      return 0;
   ColorI c;
   bitmap.getColor(bitmap.width - 1, bitmap.height - 1, c);
   if (bitmap.width <= 512 && bitmap.height <= 512) {
      bitmap.extrudeMipLevels(true);
      static U8 out[4 << 20];
      MemStream stream(sizeof(out), out);
      bitmap.writeDBM(stream);
   }
   return 0;
}
