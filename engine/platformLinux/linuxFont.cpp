// Glyphs from FreeType, faces found through fontconfig.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platformFont.h"
#include "base/log.h"
#include "base/str.h"

namespace
{
FT_Library gLibrary = nullptr;
std::mutex gInitLock;
PlatformFont::CharInfo gSharedGlyph;

FT_Library library()
{
   Platform::initFontRendering();
   return gLibrary;
}

// fontconfig always answers with some face, so a face counts as found only when
// the answer carries the family that was asked for. Scripts name the faces of
// other systems; those stand for whatever the generic family resolves to here.
struct FaceAlias
{
   const char* name;
   const char* generic;
};
const FaceAlias gAliases[] = {
   {"arial", "sans-serif"},
   {"helvetica", "sans-serif"},
   {"verdana", "sans-serif"},
   {"tahoma", "sans-serif"},
   {"sans-serif", "sans-serif"},
   {"sans", "sans-serif"},
   {"lucida console", "monospace"},
   {"monaco", "monospace"},
   {"courier", "monospace"},
   {"courier new", "monospace"},
   {"monospace", "monospace"},
   {"times", "serif"},
   {"times new roman", "serif"},
   {"serif", "serif"},
};

const char* genericFor(const char* name)
{
   for (const FaceAlias& alias : gAliases)
      if (Str::compareNoCase(alias.name, name) == 0)
         return alias.generic;
   return nullptr;
}

bool hasFamily(FcPattern* pattern, const char* family)
{
   FcChar8* value = nullptr;
   for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
      if (Str::compareNoCase(reinterpret_cast<const char*>(value), family) == 0)
         return true;
   return false;
}

// fontconfig's best scalable match for text in the family, one that has `ch`
// when it is not 0; null when there is none. The caller destroys it.
FcPattern* bestMatch(const char* family, UTF16 ch)
{
   FcPattern* query = FcPatternCreate();
   FcPatternAddString(query, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
   FcPatternAddBool(query, FC_SCALABLE, FcTrue);
   if (ch) {
      FcCharSet* wanted = FcCharSetCreate();
      FcCharSetAddChar(wanted, ch);
      FcPatternAddCharSet(query, FC_CHARSET, wanted);
      FcCharSetDestroy(wanted);
   }
   FcConfigSubstitute(nullptr, query, FcMatchPattern);
   FcDefaultSubstitute(query);
   FcResult result = FcResultNoMatch;
   FcPattern* match = FcFontMatch(nullptr, query, &result);
   FcPatternDestroy(query);
   return match;
}

// The file and face index of a match; false when it names no file.
bool faceFile(FcPattern* match, std::string& file, int& index)
{
   FcChar8* path = nullptr;
   if (FcPatternGetString(match, FC_FILE, 0, &path) != FcResultMatch)
      return false;
   file = reinterpret_cast<const char*>(path);
   if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
      index = 0;
   return true;
}

// The file and face index of the family's regular face; false when the match
// is a substitute and must not count.
bool matchFace(const char* family, bool acceptSubstitute, std::string& file, int& index)
{
   FcPattern* match = bestMatch(family, 0);
   if (!match)
      return false;
   const bool found = (acceptSubstitute || hasFamily(match, family)) && faceFile(match, file, index);
   FcPatternDestroy(match);
   return found;
}

// The file and face index of a face fontconfig prefers, for text in the
// family, to draw the character; false when no installed face has it.
bool matchFaceFor(const char* family, UTF16 ch, std::string& file, int& index)
{
   FcPattern* match = bestMatch(family, ch);
   if (!match)
      return false;
   // The best match is only the closest: it may still lack the character.
   FcCharSet* has = nullptr;
   const bool found = FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, ch) &&
                      faceFile(match, file, index);
   FcPatternDestroy(match);
   return found;
}

S32 pixels(FT_Pos value)
{
   return S32((value + 32) >> 6);
}

// A face of bitmaps only, in black and white or grey: it is drawn from its
// strikes, at their sizes. Colour ones (emoji) have pictures this font
// cannot show.
bool isStrikeFace(FT_Face face)
{
   return !FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0 && !FT_HAS_COLOR(face);
}

// The strike of a line `size` pixels high (its height, or else its em, as
// the face's own files name it); -1 when there is none.
FT_Int strikeFor(FT_Face face, U32 size)
{
   for (FT_Int i = 0; i < face->num_fixed_sizes; ++i)
      if (U32(face->available_sizes[i].height) == size)
         return i;
   for (FT_Int i = 0; i < face->num_fixed_sizes; ++i)
      if (U32(pixels(face->available_sizes[i].y_ppem)) == size)
         return i;
   return -1;
}

// The size is the line's height, ascent plus descent, as scripts expect of a
// face's pixel size.
bool setLineHeight(FT_Face face, U32 size)
{
   if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
      return false;
   if (isStrikeFace(face)) {
      const FT_Int strike = strikeFor(face, size);
      return strike >= 0 && FT_Select_Size(face, strike) == 0;
   }
   FT_Size_RequestRec request = {};
   request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
   request.height = FT_Long(size) << 6;
   return FT_Request_Size(face, &request) == 0;
}

/// "12, 14 and 20": sizes for a line of text.
std::string listSizes(std::vector<U32> sizes)
{
   std::sort(sizes.begin(), sizes.end());
   sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
   std::string out;
   for (size_t i = 0; i < sizes.size(); ++i) {
      if (i)
         out += i + 1 == sizes.size() ? " and " : ", ";
      out += std::to_string(sizes[i]);
   }
   return out;
}

/// The family's faces of bitmaps only, which fontconfig leaves out of a
/// match for scalable faces: the file and index of one with a strike of a
/// line `size` pixels high, and the sizes of all their strikes. Of several
/// with that strike (styles, or the X fonts' one file per character set)
/// the upright regular one with the most characters wins.
bool matchStrike(FT_Library library, const char* family, U32 size, std::string& file, int& index,
                 std::vector<U32>& sizes)
{
   FcPattern* query = FcPatternCreate();
   FcPatternAddString(query, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
   FcPatternAddBool(query, FC_SCALABLE, FcFalse);
   FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
   FcFontSet* set = FcFontList(nullptr, query, objects);
   FcObjectSetDestroy(objects);
   FcPatternDestroy(query);
   if (!set)
      return false;
   // Lower is better: slanted, then away from regular weight, then fewer glyphs.
   long best = 0;
   bool found = false;
   for (int i = 0; i < set->nfont; ++i) {
      std::string candidate;
      int candidateIndex = 0;
      FT_Face face = nullptr;
      if (!faceFile(set->fonts[i], candidate, candidateIndex) ||
          FT_New_Face(library, candidate.c_str(), candidateIndex, &face) != 0)
         continue;
      if (isStrikeFace(face) && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
         for (FT_Int s = 0; s < face->num_fixed_sizes; ++s)
            sizes.push_back(U32(face->available_sizes[s].height));
         int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
         FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &weight);
         FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant);
         const long score = (slant != FC_SLANT_ROMAN ? 1L << 40 : 0) +
                            (long(std::abs(weight - FC_WEIGHT_REGULAR)) << 24) - long(face->num_glyphs);
         if (strikeFor(face, size) >= 0 && (!found || score < best)) {
            found = true;
            best = score;
            file = candidate;
            index = candidateIndex;
         }
      }
      FT_Done_Face(face);
   }
   FcFontSetDestroy(set);
   return found;
}

class LinuxFont : public PlatformFont
{
public:
   ~LinuxFont() override
   {
      for (FT_Face face : mFallbacks)
         FT_Done_Face(face);
      if (mFace)
         FT_Done_Face(mFace);
   }

   bool hasGlyph(const UTF8* text) const override { return hasGlyph(firstUnit(text)); }
   bool hasGlyph(UTF16 ch) const override { return ch != 0; }
   U32 getHeight() const override { return mHeight; }
   U32 getBaseline() const override { return mBaseline; }
   CharInfo& getGlyph(const UTF8* text) override { return getGlyph(firstUnit(text)); }

   CharInfo& getGlyph(UTF16 ch) override
   {
      CharInfo& info = gSharedGlyph;
      info = CharInfo();
      info.sheetIndex = -1;
      if (!mFace)
         return info;
      const FT_Face face = faceFor(ch);
      if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0)
         return info;
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& bitmap = slot->bitmap;
      const S32 advance = pixels(slot->advance.x);
      const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
      const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
      if (bitmap.width == 0 || bitmap.rows == 0 || (!gray && !mono)) {
         // Blank glyphs (space) still move the pen.
         if (advance != 0) {
            info.advance = advance;
            info.sheetIndex = 0;
         }
         return info;
      }
      info.sheetIndex = 0;
      info.width = bitmap.width;
      info.height = bitmap.rows;
      info.originX = slot->bitmap_left;
      info.originY = slot->bitmap_top;
      info.advance = advance;
      info.imageData = new U8[dsize_t(info.width) * info.height];
      // FreeType pads rows (and may store them bottom first); the image is tight.
      for (U32 y = 0; y < info.height; ++y) {
         const U8* row = bitmap.pitch >= 0 ? bitmap.buffer + dsize_t(y) * bitmap.pitch
                                           : bitmap.buffer + dsize_t(info.height - 1 - y) * -bitmap.pitch;
         U8* out = info.imageData + dsize_t(y) * info.width;
         if (gray) {
            if (bitmap.num_grays == 256) {
               std::memcpy(out, row, info.width);
            } else {
               const U32 top = std::max(1u, U32(bitmap.num_grays) - 1);
               for (U32 x = 0; x < info.width; ++x)
                  out[x] = U8(std::min(255u, row[x] * 255u / top));
            }
         } else {
            for (U32 x = 0; x < info.width; ++x)
               out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
         }
      }
      return info;
   }

   bool create(const char* name, U32 size, U32 charset) override
   {
      if (!name || !name[0] || size == 0 || mFace)
         return false;
      std::string file;
      int index = 0;
      mFamily = name;
      mSize = size;
      std::vector<U32> strikes;
      if (!matchFace(name, false, file, index) && !matchStrike(library(), name, size, file, index, strikes)) {
         if (!strikes.empty()) {
            Con::errorf("Font family '%s' cannot be used: it has no outlines, only bitmaps of %s pixels, so it "
                        "cannot be drawn at %u pixels.",
                        name, listSizes(strikes).c_str(), size);
            return false;
         }
         const char* generic = genericFor(name);
         if (!generic || !matchFace(generic, true, file, index)) {
            Con::errorf("Font family '%s' is not installed.", name);
            return false;
         }
         mFamily = generic;
      }
      std::string why;
      mFace = openFace(file, index, &why);
      if (!mFace) {
         Con::errorf("Font family '%s' cannot be used: %s.", name, why.c_str());
         return false;
      }
      const FT_Size_Metrics& metrics = mFace->size->metrics;
      const S32 ascent = pixels(metrics.ascender);
      const S32 descent = -pixels(metrics.descender);
      mBaseline = U32(std::max(0, ascent));
      mHeight = U32(std::max(0, ascent + descent));
      return true;
   }

private:
   /// The first character of UTF-8 text as one unit; a sequence that is
   /// broken, over-long, a surrogate or beyond 16 bits gives U+FFFD.
   static UTF16 firstUnit(const UTF8* text)
   {
      if (!text)
         return 0;
      const U8* bytes = reinterpret_cast<const U8*>(text);
      const U8 lead = bytes[0];
      if (lead < 0x80)
         return UTF16(lead);
      const UTF16 bad = 0xFFFD;
      U32 length = lead >= 0xF0 ? 4 : (lead >= 0xE0 ? 3 : (lead >= 0xC0 ? 2 : 0));
      // Four-byte forms lie beyond 16 bits; continuation bytes cannot lead.
      if (length < 2 || length > 3)
         return bad;
      U32 value = lead & (length == 2 ? 0x1F : 0x0F);
      for (U32 i = 1; i < length; i++) {
         // The terminator is no continuation byte either, so a cut-off
         // sequence stops before it.
         if ((bytes[i] & 0xC0) != 0x80)
            return bad;
         value = (value << 6) | (bytes[i] & 0x3F);
      }
      const U32 least = length == 2 ? 0x80 : 0x800;
      if (value < least || (value >= 0xD800 && value <= 0xDFFF))
         return bad;
      return UTF16(value);
   }

   /// The face at this font's line height; null, with the reason in `why`
   /// when given, when it cannot be had.
   FT_Face openFace(const std::string& file, int index, std::string* why = nullptr) const
   {
      FT_Face face = nullptr;
      if (FT_New_Face(library(), file.c_str(), index, &face) != 0) {
         if (why)
            *why = "its file '" + file + "' cannot be read";
         return nullptr;
      }
      if (!setLineHeight(face, mSize)) {
         if (why)
            *why = whyNotSized(face);
         FT_Done_Face(face);
         return nullptr;
      }
      return face;
   }

   std::string whyNotSized(FT_Face face) const
   {
      if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
         return "it has no Unicode character map";
      if (FT_IS_SCALABLE(face) || face->num_fixed_sizes <= 0)
         return "it cannot be sized to " + std::to_string(mSize) + " pixels";
      // Colour emoji faces are like this: pictures of a few sizes, no outlines.
      std::vector<U32> sizes;
      for (FT_Int i = 0; i < face->num_fixed_sizes; ++i)
         sizes.push_back(U32(isStrikeFace(face) ? face->available_sizes[i].height
                                                : pixels(face->available_sizes[i].y_ppem)));
      return "it has no outlines, only bitmaps of " + listSizes(sizes) + " pixels, so it cannot be drawn at " +
             std::to_string(mSize) + " pixels";
   }

   /// The face that draws the character: this font's own when it has it,
   /// else one fontconfig names for it, at the same line height. Only a
   /// character no installed face has comes from this font's own face, as
   /// the box it draws for what it lacks.
   FT_Face faceFor(UTF16 ch)
   {
      if (FT_Get_Char_Index(mFace, ch) != 0)
         return mFace;
      for (FT_Face face : mFallbacks)
         if (FT_Get_Char_Index(face, ch) != 0)
            return face;
      if (mLacking.empty())
         mLacking.resize(0x10000);
      if (mLacking[ch])
         return mFace;
      std::string file;
      int index = 0;
      FT_Face face = matchFaceFor(mFamily.c_str(), ch, file, index) ? openFace(file, index) : nullptr;
      if (!face || FT_Get_Char_Index(face, ch) == 0) {
         if (face)
            FT_Done_Face(face);
         mLacking[ch] = true;
         return mFace;
      }
      mFallbacks.push_back(face);
      return face;
   }

   FT_Face mFace = nullptr;
   std::string mFamily;
   U32 mSize = 0;
   U32 mHeight = 0;
   U32 mBaseline = 0;
   /// Faces opened for characters the font's own face lacks.
   std::vector<FT_Face> mFallbacks;
   /// Characters no installed face has, so fontconfig is asked once each.
   std::vector<bool> mLacking;
};
}

void Platform::initFontRendering()
{
   std::lock_guard<std::mutex> guard(gInitLock);
   if (gLibrary)
      return;
   FcInit();
   if (FT_Init_FreeType(&gLibrary) != 0)
      gLibrary = nullptr;
}

void Platform::shutdownFontRendering()
{
   std::lock_guard<std::mutex> guard(gInitLock);
   if (gLibrary)
      FT_Done_FreeType(gLibrary);
   gLibrary = nullptr;
}

PlatformFont* createPlatformFont(const char* name, U32 size, U32 charset)
{
   if (!library())
      return nullptr;
   LinuxFont* font = new LinuxFont();
   if (!font->create(name, size, charset)) {
      delete font;
      return nullptr;
   }
   return font;
}

void enumeratePlatformFonts(Vector<InternedString>& fonts, const char* fontFamily)
{
   Platform::initFontRendering();
   FcPattern* query = FcPatternCreate();
   FcPatternAddBool(query, FC_SCALABLE, FcTrue);
   if (fontFamily)
      FcPatternAddString(query, FC_FAMILY, reinterpret_cast<const FcChar8*>(fontFamily));
   FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, nullptr);
   FcFontSet* set = FcFontList(nullptr, query, objects);
   FcObjectSetDestroy(objects);
   FcPatternDestroy(query);
   if (!set)
      return;

   const char* property = fontFamily ? FC_FULLNAME : FC_FAMILY;
   std::vector<std::string> names;
   for (int i = 0; i < set->nfont; ++i) {
      FcChar8* value = nullptr;
      for (int n = 0; FcPatternGetString(set->fonts[i], property, n, &value) == FcResultMatch; ++n) {
         names.emplace_back(reinterpret_cast<const char*>(value));
         // A face's first full name is its own; the rest are translations.
         if (fontFamily)
            break;
      }
   }
   FcFontSetDestroy(set);
   std::sort(names.begin(), names.end());
   names.erase(std::unique(names.begin(), names.end()), names.end());
   for (const std::string& name : names)
      fonts.push_back(StringTable->insert(name.c_str(), true));
}
