#pragma once
// The font every piece of text on screen is drawn with: glyphs for UTF-16
// code units, rendered once by the platform font and packed into shared
// 256 x 256 sheets, kept in a cache file ("<dir>/<face> <size> (<charset>).uft")
// so that later runs need no platform font for the glyphs they already have.
#include <string>

#include "base/stringTable.h"
#include "base/tVector.h"
#include "base/types.h"
#include "core/resourceObject.h"
#include "platform/platformFont.h"
#include "xgl/textureManager.h"

class GFont;
class Stream;

/// A lock on a font resource.
class GFontHandle : public ResourceHandle
{
public:
   GFontHandle() = default;
   explicit GFontHandle(const char* path) : ResourceHandle(path) {}
   GFont* getFont() const;
   GFont* operator->() const { return getFont(); }
   explicit operator bool() const { return getFont() != nullptr; }
};

class GFont : public ResourceInstance
{
public:
   typedef PlatformFont::CharInfo CharInfo;

   enum Constants : U32
   {
      SheetSize = 256,
      RemapSize = 65536,
      FileVersion = 3,
      /// A cache file may have at most this many times the sheet area its
      /// glyphs' pictures cover (and two sheets more); packing by lines
      /// leaves far less unused.
      MaxSheetWaste = 8,
      /// And every sheet past the first two must be paid for with pixels its
      /// glyphs draw: one in this many of its pixels (the engine's own
      /// sheets draw on one in 3 to 7).
      MaxSheetAreaPerDrawnPixel = 32,
   };

   GFont();
   ~GFont() override;
   GFont(const GFont&) = delete;
   GFont& operator=(const GFont&) = delete;

   /// The font of that face and size: read from its cache file in the
   /// directory when there is one, else built from the platform font (with
   /// fallback faces). Empty when no platform font can be made either.
   static GFontHandle create(const char* faceName, U32 size, const char* cacheDirectory, U32 charset = 0);
   /// The same for faces named by text from anywhere (rich text markup): a
   /// face with no cache file that cannot be made gives the font of the face
   /// it falls back to, one font for all such faces, and leaves nothing of
   /// its name behind. A font made here writes no cache file (unless create
   /// asks for it later). `usedFace`, when given, is set to the face whose
   /// font it is, which create then finds at once.
   static GFontHandle createOrFallBack(const char* faceName, U32 size, const char* cacheDirectory,
                                       std::string* usedFace = nullptr);
   /// The font of that face and size when one is loaded already; empty when
   /// none is, and then nothing is read or made.
   static GFontHandle getLoaded(const char* faceName, U32 size, const char* cacheDirectory, U32 charset = 0);
   /// The cache file a font of that face, size and character set uses. An
   /// empty directory means the font folder of the player's data folder
   /// (FontSupport::cacheDirectory). False when it does not fit.
   static bool getCachePath(char* out, U32 outSize, const char* cacheDirectory, const char* faceName, U32 size,
                            U32 charset);
   /// The platform font of the face, or of the fallback faces in turn.
   static PlatformFont* createPlatformFontWithFallbacks(const char* faceName, U32 size, U32 charset);
   /// The face tried after one that cannot be made; null after the last.
   static const char* nextFallbackFace(const char* faceName);
   /// Registers the readers of ".gft" and ".uft" files, in that order.
   static void registerResourceTypes();

   /// Sets the font up from a platform font it then owns: name, metrics and
   /// its first sheet.
   void initFromPlatformFont(PlatformFont* platformFont, const char* faceName, U32 size, U32 charset);
   /// After a read: the platform font of the font's face (with fallbacks),
   /// so that the font can still grow; none when no face can be made.
   void initPlatformFontAfterRead();

   bool hasGlyph(UTF16 ch) const;
   /// The glyph record, rendered and packed first when the font has none.
   /// A unit the font cannot render gives an empty record (sheet -1).
   const CharInfo& getCharInfo(UTF16 ch);
   U32 getCharWidth(UTF16 ch) { return getCharInfo(ch).width; }
   /// Sheet n's texture; an empty handle beyond the last sheet.
   const TextureHandle& getSheetTexture(U32 n) const;
   U32 getSheetCount() const { return mSheets.size(); }

   U32 getHeight() const { return mHeight; }
   U32 getBaseline() const { return mBaseline; }
   U32 getAscent() const { return mAscent; }
   U32 getDescent() const { return mDescent; }
   U32 getSize() const { return mSize; }
   U32 getCharset() const { return mCharset; }
   InternedString getFaceName() const { return mFaceName; }
   InternedString getCachePath() const { return mCachePath; }
   void setCachePath(InternedString path) { mCachePath = path; }
   PlatformFont* getPlatformFont() const { return mPlatformFont; }
   bool isDirty() const { return mDirty; }
   /// Whether the font writes its cache file when it goes with new glyphs.
   bool keepsFile() const { return mKeepsFile; }

   /// The glyph index of a unit, -1 when it has none yet.
   S32 getGlyphIndex(UTF16 ch) const { return mRemap[ch]; }
   const Vector<CharInfo>& getGlyphs() const { return mGlyphs; }
   /// How many units have a glyph.
   U32 getMappedCount() const;

   // Measuring, in pixels (0 for a null or empty text). The UTF-8 forms take
   // n bytes; the 16-bit forms n units, both stopping early at a 0.
   U32 measureTextN16(const UTF16* text, U32 n);
   U32 measureTextNExact16(const UTF16* text, U32 n);
   U32 measureTextN(const UTF8* text, U32 n);
   U32 measureTextNExact(const UTF8* text, U32 n);
   U32 measureText(const UTF8* text);
   U32 measureTextExact(const UTF8* text);
   /// How many leading characters of the first n bytes fit into width.
   U32 findBreakPos(const UTF8* text, U32 n, U32 width, bool breakOnSpace);
   /// Splits text into lines no wider than width: byte offsets and lengths.
   void wrapString(const UTF8* text, U32 width, Vector<U32>& lineStarts, Vector<U32>& lineLengths);

   /// The ".uft" form. A file whose glyphs, sheets or code-unit table do not
   /// agree with each other is refused as a whole.
   bool read(Stream& stream);
   bool write(Stream& stream);
   void dumpInfo() const;

   /// Every glyph side by side in one image file, with padding around each
   /// and kerning between them; importStrip takes such an image back.
   bool exportStrip(const char* fileName, U32 padding, U32 kerning);
   bool importStrip(const char* fileName, U32 padding, U32 kerning);

private:
   /// A new font built on a platform font it then owns, entered under its
   /// cache path.
   static GFontHandle addFont(PlatformFont* platformFont, const char* faceName, U32 size, U32 charset,
                              const char* path, bool keepsFile);

   struct Placement
   {
      S32 sheet;
      S32 x;
      S32 y;
   };

   void addGlyph(UTF16 ch);
   void addSheet();
   /// Where a glyph of that size goes; false when it can never fit a sheet.
   bool place(U32 width, U32 height, Placement& at);
   void recomputeRowHeight();
   U32 measure16(const UTF16* text, U32 n, bool exact);
   U32 measure8(const UTF8* text, U32 n, bool exact);

   PlatformFont* mPlatformFont = nullptr;
   Vector<TextureHandle> mSheets;
   S32 mPackX = -1;
   S32 mPackY = -1;
   S32 mPackSheet = -1;
   /// Height of the row being filled: the line height, or the tallest glyph
   /// placed in it when that is taller.
   U32 mRowHeight = 0;
   bool mDirty = false;
   bool mKeepsFile = true;
   InternedString mCachePath = nullptr;
   InternedString mFaceName = nullptr;
   U32 mSize = 0;
   U32 mCharset = 0;
   U32 mHeight = 0;
   U32 mBaseline = 0;
   U32 mAscent = 0;
   U32 mDescent = 0;
   Vector<CharInfo> mGlyphs;
   S32* mRemap = nullptr;
   void* mMutex = nullptr;
};

/// Resource constructor of ".uft" files.
ResourceInstance* constructFont(Stream& stream);
