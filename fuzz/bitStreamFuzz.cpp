// libFuzzer target: the input is a packet. The first byte chooses whether
// the reader keeps a string buffer for prefix reuse; the rest is read as
// strings and every other encoding until the stream runs out.
#include <cstring>
#include <vector>

#include "core/bitStream.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "math/mathIO.h"

extern "C" int LLVMFuzzerTestOneInput(const U8* data, size_t size)
{
   if (size < 1)
      return 0;
   bool useStringBuffer = data[0] & 1;
   bool stringsOnly = data[0] & 2;
   // An exact-size copy, so any read past the end is caught.
   std::vector<U8> bytes(data + 1, data + size);
   BitStream s(bytes.data(), S32(bytes.size()));
   char stringBuffer[256] = {};
   if (useStringBuffer)
      s.setStringBuffer(stringBuffer);
   s.setCompressionPoint(1.0f, 2.0f, 3.0f);

   char text[256];
   for (U32 round = 0; round < 1000 && !s.hasError(); round++)
   {
      s.readString(text);
      if (std::strlen(text) > 255)
         __builtin_trap();
      if (stringsOnly)
         continue;
      Point3F p;
      MatrixF m(true);
      s.readInt(U32(s.readInt(5)) + 1);
      s.readSignedInt(12);
      s.readRangedU32(3, 1000);
      s.readFloat(7);
      s.readSignedFloat(9);
      readNormalVector(s, &p, 8);
      readNormalVector(s, &p, 10, 6);
      readCompressedPoint(s, &p);
      readAffineTransform(s, &m);
   }
   return 0;
}
