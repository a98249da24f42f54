#pragma once
// The older 8-bit font: at most one glyph per byte code, packed once into
// alpha sheets and kept in a ".gft" file ("<dir>/<face>_<size>.gft"). Text is
// drawn with GFont today; old fonts still load, measure and convert.
#include "base/tVector.h"
#include "base/types.h"
#include "core/resourceObject.h"
#include "xgl/textureManager.h"

class GOldFont;
class Stream;

/// A lock on an old font resource.
class GOldFontHandle : public ResourceHandle
{
public:
   GOldFontHandle() = default;
   explicit GOldFontHandle(const char* path) : ResourceHandle(path) {}
   GOldFont* getFont() const;
   GOldFont* operator->() const { return getFont(); }
   explicit operator bool() const { return getFont() != nullptr; }
};

class GOldFont : public ResourceInstance
{
public:
   struct CharInfo
   {
      S16 sheetIndex;
      U8 sheetX;
      U8 sheetY;
      U8 width;
      U8 height;
      S8 originX;
      S8 originY;
      S8 advance;
      /// The glyph's own image while the font is being built, else null.
      U8* imageData;
   };

   enum Constants : U32
   {
      SheetWidth = 256,
      FileVersion = 1,
      /// Glyph sides are stored in one byte each.
      MaxGlyphSide = 255,
   };

   GOldFont();
   ~GOldFont() override;
   GOldFont(const GOldFont&) = delete;
   GOldFont& operator=(const GOldFont&) = delete;

   /// The font of that face and size from its ".gft" file, else built from
   /// the platform font and written there; falls back to "Arial".
   static GOldFontHandle create(const char* faceName, U32 size, const char* directory);

   /// Copies a glyph image (width bytes a row, rows `pitch` bytes apart) and
   /// maps the byte code to it. A glyph with a side above 255 keeps its
   /// advance but no image.
   void insertBitmap(U8 code, const U8* image, U32 pitch, U32 width, U32 height, S32 originX, S32 originY,
                     S32 advance);
   /// Stores the metrics and packs every glyph into sheets.
   void pack(U32 height, U32 baseline);

   bool hasGlyph(U8 code) const { return mRemap[code] != -1; }
   /// The glyph of a byte code, or null when it has none.
   const CharInfo* getCharInfo(U8 code) const;
   U32 getHeight() const { return mHeight; }
   U32 getBaseline() const { return mBaseline; }
   U32 getSheetCount() const { return mSheets.size(); }
   const TextureHandle& getSheetTexture(U32 n) const;
   const Vector<CharInfo>& getGlyphs() const { return mGlyphs; }

   U32 measureText(const char* text) const;
   U32 measureTextN(const char* text, U32 n) const;
   U32 measureTextExact(const char* text) const;
   U32 measureTextNExact(const char* text, U32 n) const;
   U32 findBreakPos(const char* text, U32 n, U32 width, bool breakOnSpace) const;
   void wrapString(const char* text, U32 width, Vector<U32>& lineStarts, Vector<U32>& lineLengths) const;

   /// The ".gft" form; a file whose glyphs, sheets and table disagree is refused.
   bool read(Stream& stream);
   bool write(Stream& stream) const;

private:
   U32 measure(const char* text, U32 n, bool exact) const;
   S32 advanceOf(U8 code) const;

   Vector<TextureHandle> mSheets;
   U32 mHeight = 0;
   U32 mBaseline = 0;
   Vector<CharInfo> mGlyphs;
   S16 mRemap[256];
};

/// Resource constructor of ".gft" files.
ResourceInstance* constructOldFont(Stream& stream);

/// Builds an old font from the platform font: one glyph for each byte code
/// 32 to 255 (read as Windows-1252), packed. Null without such a face.
GOldFont* createGdiFont(const char* faceName, U32 size);
