/*
 * Serves text as small pictures: a glyph is drawn by the platform font the first time it is asked
 * for, copied into a shared texture sheet and found again through a table from UTF-16 unit to
 * glyph index. Fonts are entered with the resource manager under a cache path, and a changed font
 * may be saved there by its destructor, sheets and table included, for a later run to read back.
 * Measuring and line breaking go through the same lookup, so they can add glyphs too. Strips lay
 * the glyphs out in one picture for editing and pack it into fresh sheets afterwards. The packing
 * cursor, the glyph list and the table must agree at all times.
 */
#include "xgl/gFont.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "base/str.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/scratchReservation.h"
#include "core/stream.h"
#include "core/unicode.h"
#include "platform/platformMutex.h"
#include "platform/platformTime.h"
#include "platform/profiler.h"
#include "xgl/fontSupport.h"
#include "xgl/gBitmap.h"
#include "xgl/gOldFont.h"

namespace
{
// Holds a mutex for a scope, so the early returns in addGlyph and importStrip release it too.
class Lock
{
public:
   explicit Lock(void* mutex) : mMutex(mutex) { Mutex::lock(mMutex); }
   ~Lock() { Mutex::unlock(mMutex); }

private:
   void* mMutex;
};

const GFont::CharInfo& emptyGlyph()
{
   // One shared record with no sheet and no size, which lets getCharInfo return a reference even
   // for a character that has no glyph.
   static const GFont::CharInfo empty = {-1, 0, 0, 0, 0, 0, 0, 0, nullptr};
   return empty;
}

GBitmap* newClearBitmap(U32 width, U32 height, GBitmap::BitmapFormat format)
{
   GBitmap* bitmap = new GBitmap(width, height, false, format);
   // The byte count is worked out in 64 bits. Zeroed pixels matter because the gaps between packed
   // glyphs are saved and drawn as they stand.
   std::memset(bitmap->getBits(), 0, U64(width) * height * bitmap->getBytesPerPixel());
   return bitmap;
}

// The pattern's %d takes the next sheet number. Callers do not delete the bitmap afterwards; they
// reach it again through the handle's getBitmap().
TextureHandle registerSheet(const char* pattern, GBitmap* bitmap)
{
   char name[32];
   Str::format(name, sizeof(name), pattern, FontSupport::nextSheetNumber());
   TextureHandle handle(name, bitmap, false);
   handle.setFilterNearest();
   return handle;
}

/// Copies the part of a source rectangle that lies inside both bitmaps.
void copyClipped(GBitmap* to, const GBitmap* from, RectI r, Point2I at)
{
   // Bitmaps of different formats are left alone without a message, so the target keeps its blank
   // pixels.
   if (!to || !from || to->getFormat() != from->getFormat())
      return;
   // A negative corner moves the other rectangle's corner along with it, so pixels keep their
   // relation. With r.point.x = -3, a width of 10 and at.x = 0, the copy becomes 7 wide, from x 0
   // to x 3.
   if (r.point.x < 0) {
      at.x -= r.point.x;
      r.extent.x += r.point.x;
      r.point.x = 0;
   }
   if (r.point.y < 0) {
      at.y -= r.point.y;
      r.extent.y += r.point.y;
      r.point.y = 0;
   }
   if (at.x < 0) {
      r.point.x -= at.x;
      r.extent.x += at.x;
      at.x = 0;
   }
   if (at.y < 0) {
      r.point.y -= at.y;
      r.extent.y += at.y;
      at.y = 0;
   }
   // The far edges are cut last because they depend on the corners as shifted above. An extent may
   // come out negative here, which the test before the copy catches.
   r.extent.x = std::min<S32>(r.extent.x, S32(from->getWidth()) - r.point.x);
   r.extent.y = std::min<S32>(r.extent.y, S32(from->getHeight()) - r.point.y);
   r.extent.x = std::min<S32>(r.extent.x, S32(to->getWidth()) - at.x);
   r.extent.y = std::min<S32>(r.extent.y, S32(to->getHeight()) - at.y);
   if (r.extent.x > 0 && r.extent.y > 0)
      to->copyRect(from, r, at);
}
} // namespace

GFont* GFontHandle::getFont() const
{
   // Gives null when the handle holds no instance, or one that is not a GFont, so callers can test
   // the result alone.
   return dynamic_cast<GFont*>(getInstance());
}

// ==========================================================================
// Creation
// ==========================================================================
GFont::GFont()
{
   // An entry of -1 means not mapped; other values index mGlyphs. Lookups use the UTF-16 unit as
   // the index without a range test, so RemapSize has to cover every unit.
   mRemap = new S32[RemapSize];
   std::fill(mRemap, mRemap + RemapSize, -1);
   mMutex = Mutex::create();
}

GFont::~GFont()
{
   // Saving comes first, since write needs the glyphs, sheets and table that are released below. A
   // font without a cache path, or one not meant to keep a file, is dropped unsaved.
   if (mDirty && mCachePath && mKeepsFile) {
      FileStream stream;
      if (FontSupport::openForWrite(stream, mCachePath))
         write(stream);
      else
         Con::errorf("GFont - could not open '%s' to save the font cache.", mCachePath);
   }
   for (CharInfo& glyph : mGlyphs) {
      delete[] glyph.imageData;
      glyph.imageData = nullptr;
   }
   delete mPlatformFont;
   mSheets.clear();
   mGlyphs.clear();
   delete[] mRemap;
   Mutex::destroy(mMutex);
}

bool GFont::getCachePath(char* out, U32 outSize, const char* cacheDirectory, const char* faceName, U32 size,
                         U32 charset)
{
   if (!faceName)
      return false;
   const char* dir = FontSupport::cacheDirectory(cacheDirectory);
   // snprintf returns the length the full text needs, so the test below refuses a path that was
   // cut short. A shortened path could otherwise stand for several fonts at once.
   const S32 length = std::snprintf(out, outSize, "%s/%s %d (%s).uft", dir, faceName, S32(size),
                                    getCharSetName(charset));
   return length > 0 && U32(length) < outSize;
}

// The chain is lucida console, Monaco, Courier, Helvetica, then null; another face, or none, goes
// straight to Helvetica. Callers loop or recurse until null, so a new entry must still lead to
// Helvetica.
const char* GFont::nextFallbackFace(const char* faceName)
{
   const char* face = faceName ? faceName : "";
   if (Str::compareNoCase(face, "Helvetica") == 0) {
      Con::errorf("Font fallback utterly failed.");
      return nullptr;
   }
   if (Str::compareNoCase(face, "lucida console") == 0)
      return "Monaco";
   if (Str::compareNoCase(face, "monaco") == 0)
      return "Courier";
   return "Helvetica";
}

// Calls itself with the next face until one loads or the chain ends, and then returns null. The
// result may therefore belong to another face than the one asked for, while create still files it
// under the requested name.
PlatformFont* GFont::createPlatformFontWithFallbacks(const char* faceName, U32 size, U32 charset)
{
   if (PlatformFont* font = createPlatformFont(faceName, size, charset))
      return font;
   Con::errorf("Loading platform font failed, trying font fallbacks...");
   const char* next = nextFallbackFace(faceName);
   return next ? createPlatformFontWithFallbacks(next, size, charset) : nullptr;
}

// Takes over platformFont in either outcome: if the manager refuses the entry, deleting the font
// deletes the platform font with it. Callers must not use the pointer afterwards.
GFontHandle GFont::addFont(PlatformFont* platformFont, const char* faceName, U32 size, U32 charset, const char* path,
                           bool keepsFile)
{
   GFont* font = new GFont;
   font->initFromPlatformFont(platformFont, faceName, size, charset);
   font->mCachePath = StringTable->insert(path);
   font->mKeepsFile = keepsFile;
   if (!ResourceManager->add(path, font)) {
      delete font;
      return GFontHandle();
   }
   return GFontHandle(path);
}

GFontHandle GFont::create(const char* faceName, U32 size, const char* cacheDirectory, U32 charset)
{
   char path[1024];
   if (!ResourceManager || !getCachePath(path, sizeof(path), cacheDirectory, faceName, size, charset))
      return GFontHandle();
   bool keepsFile = true;
   FontSupport::cacheDirectory(cacheDirectory, &keepsFile);
   // Looking up the path can yield a font in memory or one that constructFont builds from the
   // cache file.
   GFontHandle cached(path);
   if (GFont* font = cached.getFont()) {
      // read does not learn where its stream came from, so the path is set here. Without it the
      // destructor would not save glyphs added later.
      font->mCachePath = StringTable->insert(path);
      // Asked for by name, it keeps its file, even if markup made it first.
      font->mKeepsFile = keepsFile;
      return cached;
   }
   // The handle that found no font lets go before addFont enters a new one under the same path.
   cached.unlock();

   // A font that cannot be built at all is no font: callers report it.
   PlatformFont* platformFont = createPlatformFontWithFallbacks(faceName, size, charset);
   if (!platformFont)
      return GFontHandle();
   return addFont(platformFont, faceName, size, charset, path, keepsFile);
}

// Unlike create, each fallback gets a path and name of its own, so the font returned is filed
// under the face that really supplied it, which usedFace reports. The charset is 0 throughout, and
// a null faceName gives an empty handle without trying any face.
GFontHandle GFont::createOrFallBack(const char* faceName, U32 size, const char* cacheDirectory, std::string* usedFace)
{
   // Each face of the chain is looked for as create would, but a name is
   // kept (interned, entered with the resource manager) only once it names
   // a cache file or a face this machine has.
   char path[1024];
   for (const char* face = faceName; face; face = nextFallbackFace(face)) {
      if (!ResourceManager || !getCachePath(path, sizeof(path), cacheDirectory, face, size, 0))
         return GFontHandle();
      const ResourceObject* known = ResourceManager->findKnown(path);
      // A font loaded already is taken as it is, keeping its file or not.
      if (known && known->instance)
         if (GFontHandle loaded = GFontHandle(path)) {
            if (usedFace)
               *usedFace = face;
            return loaded;
         }
      // An entry the manager already knows is checked through the manager; an unknown path is
      // tested on disk first, so that a miss does not enter the name.
      const bool cacheFile = known ? ResourceManager->isPresent(known)
                                   : Platform::isFile(path) && ResourceManager->isReadablePath(path);
      if (cacheFile)
         if (GFontHandle cached = create(face, size, cacheDirectory)) {
            if (usedFace)
               *usedFace = face;
            return cached;
         }
      // A font made for markup keeps no file: text from anyone may name
      // every face at every size, and would leave a file for each.
      if (PlatformFont* platformFont = createPlatformFont(face, size, 0)) {
         if (usedFace)
            *usedFace = face;
         return addFont(platformFont, face, size, 0, path, false);
      }
      Con::errorf("Loading platform font failed, trying font fallbacks...");
   }
   return GFontHandle();
}

// Only looks: a font that is not in memory gives an empty handle, and nothing is read from disk or
// built.
GFontHandle GFont::getLoaded(const char* faceName, U32 size, const char* cacheDirectory, U32 charset)
{
   char path[1024];
   if (!ResourceManager || !getCachePath(path, sizeof(path), cacheDirectory, faceName, size, charset))
      return GFontHandle();
   const ResourceObject* entry = ResourceManager->findKnown(path);
   return entry && entry->instance ? GFontHandle(path) : GFontHandle();
}

// Takes ownership of platformFont and deletes the one held before.
void GFont::initFromPlatformFont(PlatformFont* platformFont, const char* faceName, U32 size, U32 charset)
{
   delete mPlatformFont;
   mPlatformFont = platformFont;
   mFaceName = StringTable->insert(faceName ? faceName : "");
   mSize = size;
   mCharset = charset;
   mHeight = platformFont ? platformFont->getHeight() : 0;
   mBaseline = platformFont ? platformFont->getBaseline() : 0;
   mAscent = mBaseline;
   // The metrics are unsigned, so a baseline at or below the full height's end must not be
   // subtracted blindly: height 10 with baseline 12 gives 0 rather than a huge wrapped number.
   mDescent = mHeight > mBaseline ? mHeight - mBaseline : 0;
   // Comes last because addSheet takes the first row's height from the platform font or mHeight.
   addSheet();
}

// Must run once the resource manager exists; before that it returns with nothing registered, and
// cache files would have no constructor.
void GFont::registerResourceTypes()
{
   if (!ResourceManager)
      return;
   ResourceManager->registerExtension(".gft", constructOldFont);
   ResourceManager->registerExtension(".uft", constructFont);
}

ResourceInstance* constructFont(Stream& stream)
{
   GFont* font = new GFont;
   if (!font->read(stream)) {
      delete font;
      return nullptr;
   }
   // Needs the face, size and charset that read has just set. A font whose platform font cannot be
   // made is still returned, and serves the glyphs its file held.
   font->initPlatformFontAfterRead();
   return font;
}

// ==========================================================================
// Glyphs and sheets
// ==========================================================================
bool GFont::hasGlyph(UTF16 ch) const
{
   // A mapped character counts even without a platform font, so glyphs from a cache file stay
   // usable.
   return mRemap[ch] != -1 || (mPlatformFont && mPlatformFont->hasGlyph(ch));
}

// The reference points into mGlyphs, and a later lookup may add a glyph and move the list. Copy
// what has to outlive the next call.
const GFont::CharInfo& GFont::getCharInfo(UTF16 ch)
{
   if (mRemap[ch] == -1) {
      PROFILE_SCOPE(NewFontGetCharInfo);
      addGlyph(ch);
   }
   const S32 index = mRemap[ch];
   return index >= 0 ? mGlyphs[U32(index)] : emptyGlyph();
}

const TextureHandle& GFont::getSheetTexture(U32 n) const
{
   // A static empty handle, because the function returns a reference that must outlive the call.
   static const TextureHandle none;
   return n < mSheets.size() ? mSheets[n] : none;
}

U32 GFont::getMappedCount() const
{
   // Counts characters rather than glyphs; the two can differ, since read accepts a table that
   // maps two characters to one glyph.
   return U32(std::count_if(mRemap, mRemap + RemapSize, [](S32 v) { return v != -1; }));
}

// Starts a blank sheet and moves the packing cursor to its top left corner. Whatever room the
// previous sheet had left is given up.
void GFont::addSheet()
{
   mSheets.push_back(registerSheet("newfont_%d", newClearBitmap(SheetSize, SheetSize, GBitmap::Alpha)));
   mPackX = 0;
   mPackY = 0;
   mPackSheet = S32(mSheets.size()) - 1;
   mRowHeight = mPlatformFont ? mPlatformFont->getHeight() : mHeight;
}

bool GFont::place(U32 width, U32 height, Placement& at)
{
   // Packing runs on rows as high as the line, or as the tallest glyph placed
   // in the row when a glyph is taller (some faces overhang their line); a
   // glyph larger than a sheet has no place at all.
   if (width > SheetSize || height > SheetSize)
      return false;
   const U32 lineHeight = mPlatformFont ? mPlatformFont->getHeight() : mHeight;
   const GBitmap* current =
      mPackSheet >= 0 && U32(mPackSheet) < mSheets.size() ? mSheets[U32(mPackSheet)].getBitmap() : nullptr;
   // addGlyph copies one byte per pixel, so it needs an Alpha sheet. A strip imported in another
   // format, or a cursor of -1 for no sheet, starts a new one here.
   if (!current || current->getFormat() != GBitmap::Alpha)
      addSheet();
   mRowHeight = std::max(mRowHeight, lineHeight);
   // With sheets 256 wide, a glyph of width 10 still fits at x 245 (255), but at x 246 it opens a
   // new row. The row just finished is stepped over by its tallest glyph, which is why mRowHeight
   // is reset only after the move.
   if (mPackX + S32(width) > S32(SheetSize) - 1) {
      mPackX = 0;
      mPackY += S32(mRowHeight);
      mRowHeight = lineHeight;
   }
   // A row of 20 at y 236 reaches 256 and goes to a new sheet. The test for mPackY > 0 lets a
   // glyph as tall as the sheet stay on the top row instead of leaving an empty sheet behind.
   if (mPackY > 0 && mPackY + S32(std::max(mRowHeight, height)) >= S32(SheetSize))
      addSheet();
   // Read after the steps above, since either may have moved the cursor or changed the sheet.
   at = {mPackSheet, mPackX, mPackY};
   mPackX += S32(width);
   mRowHeight = std::max(mRowHeight, height);
   return true;
}

void GFont::addGlyph(UTF16 ch)
{
   if (!mPlatformFont || !mPlatformFont->hasGlyph(ch))
      return;
   Lock lock(mMutex);
   // Checked again under the lock, because another thread may have added the character since
   // getCharInfo looked.
   if (mRemap[ch] != -1)
      return;
   // A reference to the platform font's own record: its picture is consumed here, deleted and set
   // to null once copied, while the metrics live on in the copy.
   CharInfo& rendered = mPlatformFont->getGlyph(ch);
   CharInfo glyph = rendered;
   glyph.imageData = nullptr;
   if (rendered.imageData) {
      Placement at;
      if (rendered.width && rendered.height && place(rendered.width, rendered.height, at)) {
         GBitmap* sheet = mSheets[U32(at.sheet)].getBitmap();
         for (U32 row = 0; row < rendered.height; row++)
            std::memcpy(sheet->getAddress(at.x, at.y + S32(row)), rendered.imageData + U64(row) * rendered.width,
                        rendered.width);
         // The pixels were changed in the bitmap only; refresh brings the texture up to date.
         mSheets[U32(at.sheet)].refresh();
         glyph.sheetIndex = S16(at.sheet);
         glyph.sheetX = at.x;
         glyph.sheetY = at.y;
      } else {
         Con::warnf("GFont - glyph 0x%x of '%s' %d is larger than a glyph sheet; it is left empty.", U32(ch),
                    mFaceName, S32(mSize));
         // Sheet 0 with no size marks a glyph without a picture. read accepts that pair whatever
         // the sheet count, and hasImage skips it.
         glyph.sheetIndex = 0;
         glyph.width = 0;
         glyph.height = 0;
      }
      delete[] rendered.imageData;
      rendered.imageData = nullptr;
   } else {
      glyph.width = 0;
      glyph.height = 0;
   }
   // The glyph is stored before the table points to it, so an index in the table has a record
   // behind it. A character without a picture is mapped as well, which keeps its advance and saves
   // rendering it again.
   mGlyphs.push_back(glyph);
   mRemap[ch] = S32(mGlyphs.size()) - 1;
   mDirty = true;
}

// The row height is not in the cache file, so it is rebuilt from the glyphs that share the
// cursor's sheet and y. Without it, a taller glyph in the open row could be overlapped by the next
// row.
void GFont::recomputeRowHeight()
{
   mRowHeight = mPlatformFont ? mPlatformFont->getHeight() : mHeight;
   for (const CharInfo& glyph : mGlyphs)
      if (glyph.sheetIndex == mPackSheet && glyph.sheetY == mPackY && glyph.width && glyph.height)
         mRowHeight = std::max(mRowHeight, glyph.height);
}

void GFont::initPlatformFontAfterRead()
{
   // If no face loads, the pointer is null and addGlyph returns at once, so the set of glyphs
   // stays as read.
   mPlatformFont = createPlatformFontWithFallbacks(mFaceName, mSize, mCharset);
   // read has done this with mHeight; now the platform font's own line height is known and may
   // differ.
   recomputeRowHeight();
}

// ==========================================================================
// Measuring
// ==========================================================================
U32 GFont::measure16(const UTF16* text, U32 n, bool exact)
{
   if (!text)
      return 0;
   S64 total = 0;
   S32 lastWidth = 0, lastAdvance = 0;
   for (U32 i = 0; i < n && text[i]; i++) {
      const UTF16 c = text[i];
      if (c == '\t') {
         // A tab counts as three spaces, and its width of 0 means that a tab at the end adds no
         // overhang.
         const S32 space = hasGlyph(' ') ? getCharInfo(' ').advance : 0;
         total += 3 * S64(space);
         lastWidth = 0;
         lastAdvance = 3 * space;
         continue;
      }
      if (!hasGlyph(c))
         continue;
      const CharInfo& info = getCharInfo(c);
      total += info.advance;
      lastWidth = S32(info.width);
      lastAdvance = info.advance;
   }
   if (exact && lastWidth > lastAdvance)
      total += lastWidth - lastAdvance;
   // The sum is 64-bit and signed, since advances can be negative; the clamp keeps the result from
   // wrapping when it becomes U32.
   return U32(std::clamp<S64>(total, 0, S64(0x7FFFFFFF)));
}

U32 GFont::measure8(const UTF8* text, U32 n, bool exact)
{
   if (!text || !n || !text[0])
      return 0;
   FontSupport::Utf16Prefix units(text, n);
   return measure16(units.units(), units.count(), exact);
}

U32 GFont::measureTextN16(const UTF16* text, U32 n)
{
   return measure16(text, n, false);
}

U32 GFont::measureTextNExact16(const UTF16* text, U32 n)
{
   return measure16(text, n, true);
}

U32 GFont::measureTextN(const UTF8* text, U32 n)
{
   return measure8(text, n, false);
}

U32 GFont::measureTextNExact(const UTF8* text, U32 n)
{
   return measure8(text, n, true);
}

U32 GFont::measureText(const UTF8* text)
{
   // In valid UTF-8 the byte count is at least the number of UTF-16 units, so the whole text is
   // covered.
   return text ? measure8(text, U32(std::strlen(text)), false) : 0;
}

U32 GFont::measureTextExact(const UTF8* text)
{
   return text ? measure8(text, U32(std::strlen(text)), true) : 0;
}

// Returns a count of UTF-16 units, not bytes. With advances of 8 and width 36, "ab cd" has 4 left
// when it reaches d: the result is 4, or 3 with breakOnSpace, just past the space. If the first
// glyph does not fit, the result is 0, so a caller that loops must advance by itself.
U32 GFont::findBreakPos(const UTF8* text, U32 n, U32 width, bool breakOnSpace)
{
   if (!text || !n || !text[0])
      return 0;
   FontSupport::Utf16Prefix units(text, n);
   S64 left = width;
   U32 count = 0;
   U32 afterSpace = 0;
   bool sawSpace = false;
   for (U32 i = 0; i < units.count(); i++) {
      UTF16 c = units.units()[i];
      if (c == '\t')
         c = ' ';
      // Counted although it takes no width, so that the result stays an index into the text.
      if (!hasGlyph(c)) {
         count++;
         continue;
      }
      const CharInfo& info = getCharInfo(c);
      // Both are tested because a picture may be wider than its advance; the last glyph on the
      // line has to fit whole.
      if (left < S64(info.width) || left < S64(info.advance))
         return (breakOnSpace && sawSpace) ? afterSpace : count;
      left -= info.advance;
      count++;
      if (c == ' ') {
         sawSpace = true;
         afterSpace = count;
      }
   }
   return count;
}

void GFont::wrapString(const UTF8* text, U32 width, Vector<U32>& lineStarts, Vector<U32>& lineLengths)
{
   Con::errorf("GFont::wrapString(): Not yet converted to be UTF-8 safe");
   // Cleared before the checks, so null or empty text, or a width narrower than a 'W', leaves both
   // lists empty.
   lineStarts.clear();
   lineLengths.clear();
   if (!text || !text[0] || width < getCharWidth('W'))
      return;
   FontSupport::wrapBytes(
      text, width, [this](U8 c) { return hasGlyph(c); }, [this](U8 c) { return getCharInfo(c).advance; },
      lineStarts, lineLengths);
}

// ==========================================================================
// The cache file
// ==========================================================================
bool GFont::read(Stream& stream)
{
   U32 version = 0;
   if (!stream.read(&version) || version != FileVersion)
      return false;
   char face[256];
   stream.readString(face);
   // In order: size, charset, height, baseline, ascent, descent. A failed read among them is
   // noticed by the status test below.
   U32 metrics[6] = {};
   for (U32& value : metrics)
      stream.read(&value);

   U32 glyphCount = 0;
   // The count is limited before the loop, so that a damaged file cannot ask for an endless list.
   if (!stream.read(&glyphCount) || glyphCount > RemapSize || stream.getStatus() != Stream::Ok)
      return false;
   Vector<CharInfo> glyphs;
   for (U32 i = 0; i < glyphCount; i++) {
      U16 sheetIndex = 0;
      S32 sheetX = 0, sheetY = 0, originX = 0, originY = 0, advance = 0;
      U32 width = 0, height = 0;
      stream.read(&sheetIndex);
      stream.read(&sheetX);
      stream.read(&sheetY);
      stream.read(&width);
      stream.read(&height);
      stream.read(&originX);
      stream.read(&originY);
      stream.read(&advance);
      if (stream.getStatus() != Stream::Ok)
         return false;
      // The index travels as U16, so -1 is stored as 65535 and turns back into -1 through S16.
      glyphs.push_back({S16(sheetIndex), sheetX, sheetY, width, height, originX, originY, advance, nullptr});
   }

   // Every imaged glyph takes a sheet of its own at most, and a font always
   // has its first sheet: more sheets than that are no font of ours.
   U32 sheetCount = 0;
   if (!stream.read(&sheetCount) || sheetCount > glyphCount + 1)
      return false;
   // A blank sheet packs into a few hundred bytes of file yet takes up to
   // 256 KB once read, so the sheets are held to what the glyphs' pictures
   // fill: rows as high as the line leave room between glyphs, but never
   // more than MaxSheetWaste times their area, plus the sheet being filled
   // and the one begun after an imported strip.
   U64 glyphArea = 0;
   // Sizes have not been checked yet at this point; cutting each side to SheetSize keeps the sum
   // from being inflated or overflowing.
   for (const CharInfo& glyph : glyphs)
      if (glyph.sheetIndex >= 0)
         glyphArea += U64(std::min<U32>(glyph.width, SheetSize)) * std::min<U32>(glyph.height, SheetSize);
   const U64 sheetArea = U64(SheetSize) * SheetSize;
   // Rounds up: if the allowed area is one pixel more than a full sheet, the result is 2 + 2 = 4.
   // Glyphs without pictures allow just the 2.
   const U64 sheetsNeeded = 2 + (glyphArea * MaxSheetWaste + sheetArea - 1) / sheetArea;
   if (sheetCount > sheetsNeeded) {
      Con::errorf("GFont::read - the cache of '%s' %d holds %u glyph sheets where its glyphs fill %u at most; it is "
                  "not used.",
                  face, S32(metrics[0]), sheetCount, U32(sheetsNeeded));
      return false;
   }
   // The glyph records must lie inside their sheets, or drawing and packing
   // would reach outside the bitmaps. A glyph fits a sheet, so its pen
   // offsets and advance stay within a few sheets: larger ones only overflow
   // the sums that measure and draw a line.
   constexpr S32 metricLimit = 4 * S32(SheetSize);
   auto metricFits = [](S32 value) { return value >= -metricLimit && value <= metricLimit; };
   // Holds pointers into glyphs, so that list must not grow from here on.
   std::vector<std::vector<const CharInfo*>> onSheet(sheetCount);
   for (const CharInfo& glyph : glyphs) {
      if (glyph.sheetIndex < -1 || glyph.width > SheetSize || glyph.height > SheetSize ||
          !metricFits(glyph.originX) || !metricFits(glyph.originY) || !metricFits(glyph.advance))
         return false;
      // Nothing is drawn, so the position does not matter. Sheet 0 passes even with no sheets at
      // all, since addGlyph writes it for a glyph left empty.
      if (!glyph.width || !glyph.height) {
         if (glyph.sheetIndex > 0 && U32(glyph.sheetIndex) >= sheetCount)
            return false;
         continue;
      }
      // The signs are tested first, so the sums in U32 cannot wrap: the largest S32 plus 256 still
      // fits.
      if (glyph.sheetIndex < 0 || U32(glyph.sheetIndex) >= sheetCount || glyph.sheetX < 0 || glyph.sheetY < 0 ||
          U32(glyph.sheetX) + glyph.width > SheetSize || U32(glyph.sheetY) + glyph.height > SheetSize)
         return false;
      onSheet[U32(glyph.sheetIndex)].push_back(&glyph);
   }

   std::vector<GBitmap*> bitmaps;
   auto fail = [&bitmaps]() {
      for (GBitmap* bitmap : bitmaps)
         delete bitmap;
      return false;
   };
   // Claims cost a file nothing: a glyph may say it is 255 x 255 on a sheet
   // of its own that is blank. What its sheets hold is counted as they are
   // read, so the sheets kept stay in proportion to what the glyphs draw
   // (engine-made sheets draw on one pixel in 3 to 7), and a file whose
   // sheets are blank is refused after its first few.
   U64 drawn = 0;
   for (U32 i = 0; i < sheetCount; i++) {
      // A player who asks the game to stop is not kept waiting by a file.
      if (Platform::stopRequested())
         return fail();
      GBitmap* bitmap = new GBitmap;
      // Listed before it is read, so fail also frees a bitmap whose PNG turns out bad.
      bitmaps.push_back(bitmap);
      // Formats other than Alpha are allowed because importStrip makes its sheets in the strip's
      // format.
      if (!bitmap->readPNG(stream) || bitmap->getWidth() != SheetSize || bitmap->getHeight() != SheetSize ||
          bitmap->getFormat() == GBitmap::Palettized)
         return fail();
      drawn += FontSupport::drawnPixels(*bitmap, onSheet[i]);
      // The first two sheets need nothing. At the fifth, i is 4 and three sheets' area is divided
      // by MaxSheetAreaPerDrawnPixel; the total drawn so far must reach that.
      const U64 needed = i + 1 > 2 ? (U64(i + 1) - 2) * sheetArea / MaxSheetAreaPerDrawnPixel : 0;
      if (drawn < needed) {
         Con::errorf("GFont::read - the cache of '%s' %d is not used: its glyphs draw %llu pixels on its first %u "
                     "glyph sheets, where so many sheets need %llu (one pixel in %u of each sheet past the first "
                     "two).",
                     face, S32(metrics[0]), static_cast<unsigned long long>(drawn), i + 1,
                     static_cast<unsigned long long>(needed), U32(MaxSheetAreaPerDrawnPixel));
         return fail();
      }
   }

   S32 packX = 0, packY = 0, packSheet = 0;
   stream.read(&packX);
   stream.read(&packY);
   stream.read(&packSheet);
   U32 first = 0, last = 0;
   stream.read(&first);
   stream.read(&last);
   if (stream.getStatus() != Stream::Ok)
      return fail();

   // The cursor must lie inside its sheet.
   if (packSheet < -1 || packSheet >= S32(sheetCount) ||
       (packSheet >= 0 && (packX < 0 || packX > S32(SheetSize) || packY < 0 || packY > S32(SheetSize))))
      return fail();

   std::vector<S32> remap(RemapSize, -1);
   // write marks an empty table with first 0x7FFFFFFF and last 0, which skips this block and
   // leaves the table at -1.
   if (last >= first) {
      if (first >= RemapSize || last >= RemapSize)
         return fail();
      const U32 count = last - first + 1;
      const uLong expected = uLong(count) * 4;
      U32 compressed = 0;
      // compressBound is the most zlib needs for this many bytes, so a larger claim is refused
      // before memory is set aside for it.
      if (!stream.read(&compressed) || compressed > compressBound(expected))
         return fail();
      std::vector<U8> packed(compressed);
      std::vector<U8> bytes(expected);
      uLongf produced = expected;
      if ((compressed && !stream.read(compressed, packed.data())) || stream.getStatus() != Stream::Ok)
         return fail();
      // The unpacked size must match exactly, as a shorter result would leave entries that were
      // never in the file.
      if (uncompress(bytes.data(), &produced, packed.data(), compressed) != Z_OK || produced != expected) {
         Con::errorf("GFont::read - invalid remap table data!");
         return fail();
      }
      for (U32 i = 0; i < count; i++) {
         const U8* b = &bytes[i * 4];
         // Big-endian: 00 00 01 02 gives 258, and FF FF FF FF gives -1. Indexes past the glyph
         // list are refused because getCharInfo uses them without a check.
         const S32 value = S32((U32(b[0]) << 24) | (U32(b[1]) << 16) | (U32(b[2]) << 8) | U32(b[3]));
         if (value < -1 || value >= S32(glyphCount)) {
            Con::errorf("GFont::read - invalid remap table data!");
            return fail();
         }
         remap[first + i] = value;
      }
   }
   if (stream.getStatus() != Stream::Ok)
      return fail();

   // Nothing below returns failure. Once the bitmaps are handed to their texture handles, fail
   // must not be called, as it would delete them.
   mFaceName = StringTable->insert(face);
   mSize = metrics[0];
   mCharset = metrics[1];
   mHeight = metrics[2];
   mBaseline = metrics[3];
   mAscent = metrics[4];
   mDescent = metrics[5];
   mGlyphs = glyphs;
   std::copy(remap.begin(), remap.end(), mRemap);
   mSheets.clear();
   for (GBitmap* bitmap : bitmaps)
      mSheets.push_back(registerSheet("font_%d", bitmap));
   mPackX = packX;
   mPackY = packY;
   mPackSheet = packSheet;
   // The font now equals its file, so the destructor has no reason to rewrite it until a glyph is
   // added or a strip imported.
   mDirty = false;
   recomputeRowHeight();
   return true;
}

// Mirrors read field by field; a change to the order or a type here needs the same change there
// and a new FileVersion.
bool GFont::write(Stream& stream)
{
   stream.write(U32(FileVersion));
   stream.writeString(mFaceName ? mFaceName : "");
   stream.write(mSize);
   stream.write(mCharset);
   stream.write(mHeight);
   stream.write(mBaseline);
   stream.write(mAscent);
   stream.write(mDescent);
   stream.write(U32(mGlyphs.size()));
   for (const CharInfo& glyph : mGlyphs) {
      stream.write(U16(glyph.sheetIndex));
      stream.write(glyph.sheetX);
      stream.write(glyph.sheetY);
      stream.write(glyph.width);
      stream.write(glyph.height);
      stream.write(glyph.originX);
      stream.write(glyph.originY);
      stream.write(glyph.advance);
   }
   stream.write(U32(mSheets.size()));
   for (const TextureHandle& sheet : mSheets) {
      const GBitmap* bitmap = sheet.getBitmap();
      if (!bitmap || !bitmap->writePNG(stream))
         return false;
   }
   stream.write(mPackX);
   stream.write(mPackY);
   stream.write(mPackSheet);

   // Only the span from the lowest to the highest mapped character is stored. For 0x20 to 0x7E
   // that is 95 entries, or 380 bytes before packing.
   S32 first = -1, last = -1;
   for (U32 i = 0; i < RemapSize; i++)
      if (mRemap[i] != -1) {
         if (first < 0)
            first = S32(i);
         last = S32(i);
      }
   // An empty table is written as first greater than last, which read takes to mean that no table
   // data follows.
   if (first < 0) {
      stream.write(U32(0x7FFFFFFF));
      stream.write(U32(0));
      return stream.getStatus() == Stream::Ok;
   }
   stream.write(U32(first));
   stream.write(U32(last));
   // The table travels big-endian, packed.
   const U32 count = U32(last - first + 1);
   ScratchReservation<U8> bytes(count * 4);
   for (U32 i = 0; i < count; i++) {
      const U32 value = U32(mRemap[U32(first) + i]);
      U8* b = bytes.ptr() + i * 4;
      b[0] = U8(value >> 24);
      b[1] = U8(value >> 16);
      b[2] = U8(value >> 8);
      b[3] = U8(value);
   }
   uLongf packedSize = compressBound(count * 4);
   ScratchReservation<U8> packed{U32(packedSize)};
   // packedSize goes in as the buffer's capacity and comes out as the bytes used, so it may be
   // written only after this call.
   if (compress2(packed.ptr(), &packedSize, bytes.ptr(), count * 4, 9) != Z_OK)
      return false;
   stream.write(U32(packedSize));
   stream.write(U32(packedSize), packed.ptr());
   return stream.getStatus() == Stream::Ok;
}

void GFont::dumpInfo() const
{
   Con::printf("   '%s' %dpt", mFaceName ? mFaceName : "", S32(mSize));
   S32 lowest = -1, highest = -1;
   U32 mapped = 0;
   for (U32 i = 0; i < RemapSize; i++)
      if (mRemap[i] != -1) {
         mapped++;
         if (lowest < 0)
            lowest = S32(i);
         highest = S32(i);
      }
   Con::printf("      - %d texture sheets, %d mapped characters.", S32(mSheets.size()), S32(mapped));
   if (mapped)
      Con::printf("      - Codepoints range from 0x%x to 0x%x.", U32(lowest), U32(highest));
   else
      Con::printf("      - No mapped codepoints.");
   Con::printf("      - Platform font is %s.", mPlatformFont ? "present" : "not present");
}

// ==========================================================================
// Strips
// ==========================================================================
namespace
{
/// The highest point any glyph reaches above the line's top (0 or less):
/// strips are laid out below it so that no glyph is cut off at the top.
S32 stripTop(const Vector<GFont::CharInfo>& glyphs, U32 baseline)
{
   // A glyph's top is baseline - originY: baseline 12 and originY 14 give -2. Starting at 0 means
   // that glyphs below the line's top do not pull the strip down.
   S32 top = 0;
   for (const GFont::CharInfo& glyph : glyphs)
      top = std::min(top, S32(baseline) - glyph.originY);
   return top;
}

// Export and import both choose glyphs by this test. A strip carries no labels, so the two must
// visit the same glyphs in the same order.
bool hasImage(const GFont::CharInfo& glyph, U32 sheetCount)
{
   return glyph.sheetIndex >= 0 && U32(glyph.sheetIndex) < sheetCount && glyph.width && glyph.height;
}
} // namespace

// Puts each pictured glyph in a cell of kerning, padding, picture, padding. With padding 1 and
// kerning 2, a glyph 10 wide is drawn at x 3 and the next at 3 + 14 = 17. Importing must use the
// same two values.
bool GFont::exportStrip(const char* fileName, U32 padding, U32 kerning)
{
   const S32 top = stripTop(mGlyphs, mBaseline);
   S64 width = 0;
   S32 bottom = 0;
   for (const CharInfo& glyph : mGlyphs) {
      width += S64(glyph.width) + 2 * S64(padding) + kerning;
      // The lowest edge of any glyph, measured from the line's top. With baseline 12, originY 14,
      // height 14 and padding 1, top is -2 and bottom 12, so the strip is 16 high and the picture
      // covers rows 1 to 14.
      bottom = std::max(bottom, S32(glyph.height) + S32(mBaseline) - glyph.originY);
   }
   const S64 height = S64(bottom) + 2 * S64(padding) - top;
   if (width > (S64(1) << 24) || height > S64(GBitmap::MaxWriteRows - 1)) {
      Con::errorf("GFont::exportStrip - the strip for '%s' would be too large.", fileName ? fileName : "");
      return false;
   }
   const GBitmap* firstSheet = mSheets.size() ? mSheets[0].getBitmap() : nullptr;
   const GBitmap::BitmapFormat format = firstSheet ? firstSheet->getFormat() : GBitmap::Alpha;
   // At least 1 x 1, so a font without glyphs still has a bitmap to write.
   GBitmap* strip = newClearBitmap(U32(std::max<S64>(width, 1)), U32(std::max<S64>(height, 1)), format);

   S32 x = S32(padding + kerning);
   for (const CharInfo& glyph : mGlyphs) {
      if (!hasImage(glyph, mSheets.size()))
         continue;
      const GBitmap* sheet = mSheets[U32(glyph.sheetIndex)].getBitmap();
      copyClipped(strip, sheet, RectI(glyph.sheetX, glyph.sheetY, S32(glyph.width), S32(glyph.height)),
                  Point2I(x, S32(mBaseline) + S32(padding) - glyph.originY - top));
      x += S32(2 * padding + glyph.width + kerning);
   }

   FileStream stream;
   // Success needs both the PNG and the close to go through; a PNG that fails half way is
   // discarded.
   bool written = false;
   if (!fileName || !FontSupport::openForWrite(stream, fileName))
      Con::errorf("GFont::exportStrip - failed to open '%s' for writing.", fileName ? fileName : "");
   else if (!(written = strip->writePNG(stream)))
      stream.discard();
   else
      written = stream.close();
   delete strip;
   return written;
}

// Cuts the strip into cells, plans their places, and only then replaces the sheets, so a failure
// leaves the font unchanged. The glyph list must be the one the strip was exported from.
bool GFont::importStrip(const char* fileName, U32 padding, U32 kerning)
{
   // The strip is found before anything is taken apart, so a missing file
   // leaves the font as it was.
   GBitmap* strip = fileName ? GBitmap::load(fileName) : nullptr;
   if (!strip) {
      Con::errorf("GFont::importStrip - could not load file '%s'!", fileName ? fileName : "");
      return false;
   }
   Lock lock(mMutex);
   // Taken while the glyphs still have their old origins, because the strip was laid out by those.
   const S32 top = stripTop(mGlyphs, mBaseline);
   struct Cell
   {
      U32 glyph;
      GBitmap* bitmap;
   };
   std::vector<Cell> cells;
   auto dropCells = [&cells, strip]() {
      for (Cell& cell : cells)
         delete cell.bitmap;
      delete strip;
   };
   S32 stripX = 0;
   for (U32 i = 0; i < mGlyphs.size(); i++) {
      const CharInfo& glyph = mGlyphs[i];
      if (!hasImage(glyph, mSheets.size()))
         continue;
      // Worked out in 64 bits so that a huge padding cannot wrap and pass the test. A cell no
      // larger than a sheet is sure to find a place in the packing below.
      const U64 cellWidth = U64(glyph.width) + 2 * U64(padding) + kerning;
      const U64 cellHeight = U64(glyph.height) + 2 * U64(padding);
      if (cellWidth > SheetSize || cellHeight > SheetSize) {
         Con::errorf("GFont::importStrip - a glyph with padding %d and kerning %d is larger than a glyph sheet!",
                     S32(padding), S32(kerning));
         dropCells();
         return false;
      }
      GBitmap* cell = newClearBitmap(U32(cellWidth), U32(cellHeight), strip->getFormat());
      // Starts at the cell's corner, padding above the picture: in the export example, y is 12 -
      // 14 + 2 = 0 where the picture begins at 1. Parts beyond the strip's edge stay blank.
      copyClipped(cell, strip, RectI(stripX, S32(mBaseline) - glyph.originY - top, S32(cellWidth), S32(cellHeight)),
                  Point2I(0, 0));
      cells.push_back({i, cell});
      stripX += S32(cellWidth);
   }
   // Tallest first, so cells sharing a row are close in height and little room is lost. The cells
   // keep their glyph index, since this order no longer follows mGlyphs.
   std::stable_sort(cells.begin(), cells.end(),
                    [](const Cell& a, const Cell& b) { return a.bitmap->getHeight() > b.bitmap->getHeight(); });

   // Rows as high as their tallest cell, sheets of 256 x 256.
   struct Spot
   {
      U32 sheet;
      S32 x;
      S32 y;
   };
   std::vector<Spot> spots;
   // Without cells there are no sheets, and the cursor's sheet becomes -1 below; place then adds
   // one when a glyph needs it.
   U32 sheetCount = cells.empty() ? 0 : 1;
   S32 x = 0, y = 0, rowHeight = 0;
   for (const Cell& cell : cells) {
      const S32 w = S32(cell.bitmap->getWidth()), h = S32(cell.bitmap->getHeight());
      if (x + w > S32(SheetSize)) {
         x = 0;
         y += rowHeight;
         rowHeight = 0;
      }
      if (y + h > S32(SheetSize)) {
         sheetCount++;
         x = 0;
         y = 0;
         rowHeight = 0;
      }
      spots.push_back({sheetCount - 1, x, y});
      x += w;
      rowHeight = std::max(rowHeight, h);
   }

   mSheets.clear();
   for (U32 s = 0; s < sheetCount; s++)
      mSheets.push_back(registerSheet("newfont_%d", newClearBitmap(SheetSize, SheetSize, strip->getFormat())));
   for (U32 c = 0; c < cells.size(); c++) {
      CharInfo& glyph = mGlyphs[cells[c].glyph];
      GBitmap* cell = cells[c].bitmap;
      mSheets[spots[c].sheet].getBitmap()->copyRect(cell, RectI(0, 0, S32(cell->getWidth()), S32(cell->getHeight())),
                                                     Point2I(spots[c].x, spots[c].y));
      glyph.sheetIndex = S16(spots[c].sheet);
      glyph.sheetX = spots[c].x;
      glyph.sheetY = spots[c].y;
      // The glyph now takes in its whole cell: with padding 1 and kerning 2, a width of 10 becomes
      // 14. Exporting and importing again adds both amounts once more.
      glyph.width = cell->getWidth();
      glyph.height = cell->getHeight();
      glyph.advance += S32(kerning);
      // The cell puts padding and kerning before the picture; the origin
      // moves with it so the text still lands where it did.
      glyph.originX -= S32(padding + kerning);
      glyph.originY += S32(padding);
   }
   // Refreshed once per sheet, after the last cell has been copied in.
   for (TextureHandle& sheet : mSheets)
      sheet.refresh();
   // New glyphs go on after the imported ones, never over them.
   mPackSheet = S32(sheetCount) - 1;
   mPackX = x;
   mPackY = y;
   // Covers the tallest cell in the open row, so that the next row of new glyphs starts below it.
   mRowHeight = std::max<U32>(U32(rowHeight), mPlatformFont ? mPlatformFont->getHeight() : mHeight);
   mDirty = true;
   // Comes last, since the strip's format and the cells' pixels and sizes are needed up to here.
   dropCells();
   return true;
}
