#pragma once
// The 256 colours of a palettized bitmap, in the embedded form that bitmap
// files carry and in the RIFF palette form that paint programs exchange.
#include "math/mColor.h"
#include "base/types.h"

class Stream;

class GPalette
{
public:
   GPalette();
   virtual ~GPalette() {}

   /// Stored with the palette and written back unchanged.
   U32 paletteType = 0;
   ColorI colors[256];

   /// Version, type, then the 256 colours as red, green, blue, alpha.
   bool read(Stream& stream);
   bool write(Stream& stream) const;

   /// The RIFF "PAL " form; reading clears every alpha byte and the type.
   bool readMSPal(Stream& stream);
   bool writeMSPal(Stream& stream) const;
   bool readMSPal(const char* path);
   bool writeMSPal(const char* path) const;
};
