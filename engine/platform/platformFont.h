#pragma once
// The platform's glyph rasteriser. Fonts never draw glyphs themselves: they ask
// a PlatformFont for line metrics and for one glyph image at a time, and keep
// what they get in their own sheets.
#include "base/stringTable.h"
#include "base/tVector.h"
#include "base/types.h"

class PlatformFont
{
public:
   /// One glyph as the font stores it. A glyph without image has sheetIndex 0,
   /// or -1 when it has no advance either. originX/originY place the image
   /// relative to the pen: x to the right, y upwards from the baseline.
   struct CharInfo
   {
      S16 sheetIndex;
      S32 sheetX;
      S32 sheetY;
      U32 width;
      U32 height;
      S32 originX;
      S32 originY;
      S32 advance;
      /// width x height coverage bytes (0 empty .. 255 solid), rows top first,
      /// no padding; allocated with new[] and owned by whoever keeps the
      /// record. Null when the glyph has no image. Never stored in files.
      U8* imageData;
   };

   virtual bool hasGlyph(const UTF8* text) const = 0;
   virtual bool hasGlyph(UTF16 ch) const = 0;
   /// Line height in pixels, and pixels from the top of a line to the baseline.
   virtual U32 getHeight() const = 0;
   virtual U32 getBaseline() const = 0;
   /// The glyph of the text's first character, or of one code unit. The record
   /// is shared by every font and valid until the next call.
   virtual CharInfo& getGlyph(const UTF8* text) = 0;
   virtual CharInfo& getGlyph(UTF16 ch) = 0;
   /// True when the face exists and could be set up at the size (pixels).
   virtual bool create(const char* name, U32 size, U32 charset = 0) = 0;
   virtual ~PlatformFont() {}
};

/// A ready font of that face and size, or null when there is no such face.
PlatformFont* createPlatformFont(const char* name, U32 size, U32 charset = 0);

/// The interned names of the installed scalable font families, or, given a
/// family, the full names of its faces.
void enumeratePlatformFonts(Vector<InternedString>& fonts, const char* fontFamily = nullptr);

namespace Platform
{
/// The process-wide rasteriser state. Font creation starts it when needed;
/// shutdown must come after every font is gone.
void initFontRendering();
void shutdownFontRendering();
}
