// The script face of the font cache.
#include <algorithm>
#include <string>
#include <vector>

#include "base/str.h"
#include "core/fileStream.h"
#include "core/findMatch.h"
#include "core/resManager.h"
#include "script/consoleConstructor.h"
#include "xgl/fontSupport.h"
#include "xgl/gFont.h"

// Console commands that fill, report, write, export, import and copy the cached fonts. A command
// that names a face and size goes through loadFont, while one that covers all fonts walks the
// paths from cachedFontPaths and loads each in turn. Glyphs are added as a side effect of asking
// the font for them, by measuring a string or by fetching records over a range, so those commands
// first check that the font has a platform font to render with. The new glyphs stay in the loaded
// font; these commands do not save it themselves, which writeFontCache does on request.
DefineConsoleLibrary(gFontFunctions)

namespace
{
const char* const kDashes = "--------------------------------------------------------------------------";

// Looked up on every call, so a script that changes the variable affects the next command.
const char* cacheDirectory()
{
   return Con::getVariable("$GUI::fontCacheDirectory");
}

// Uses the same directory and character set 0 for every command, so equal face and size arguments
// lead to the same cache path. Since create can build a font that has no cache file yet, naming a
// new face makes it instead of failing.
GFontHandle loadFont(const char* face, U32 size)
{
   return GFont::create(face, size, cacheDirectory(), 0);
}

/// The cache files the resource manager knows, copied out of its buffer.
std::vector<std::string> cachedFontPaths()
{
   std::vector<std::string> paths;
   // Without a resource manager the list is empty, and the commands that walk it report 0 fonts.
   if (!ResourceManager)
      return paths;
   FindMatch match("*.uft", 4096);
   ResourceManager->findMatches(&match);
   for (const char* path : match.matchList)
      paths.emplace_back(path);
   return paths;
}

/// Code points past the basic multilingual plane have no glyph slot; a range
/// reaching beyond it stops at its end.
U32 clampRangeEnd(const char* function, S32 end)
{
   // The end is exclusive, so 0x10000 itself passes without a warning and still covers 0xffff,
   // while 0x12000 is cut to 0x10000. A negative end becomes 0, which leaves an empty range.
   if (end > S32(GFont::RemapSize)) {
      Con::warnf("%s - range end 0x%x is beyond 0xffff; clamped to 0x10000.", function, U32(end));
      return GFont::RemapSize;
   }
   return U32(end < 0 ? 0 : end);
}

// Covers start up to but not including end: 65 to 70 handles 65 through 69, and equal bounds do
// nothing. Callers pass an end already cut by clampRangeEnd, so c stays below 65536 and the casts
// to UTF16 lose no bits. A start past that limit gives no passes at all.
void populateRange(GFont* font, U32 start, U32 end, const char* function)
{
   for (U32 c = start; c < end; c++) {
      // The returned record is dropped; getCharInfo is called because it renders and packs a glyph
      // the font does not have yet.
      if (font->hasGlyph(UTF16(c)))
         font->getCharInfo(UTF16(c));
      else
         Con::warnf("%s - skipping invalid char 0x%x", function, c);
   }
}
} // namespace

// The two counts include argv[0], so 4, 4 means exactly three script arguments, beginning at
// argv[1].
ConsoleFunction(populateFontCacheString, void, 4, 4,
                "(faceName, size, string) - Populate the font cache for the specified font with characters from the "
                "specified string.")
{
   const S32 size = Str::toInt(argv[2]);
   GFontHandle font = loadFont(argv[1], U32(size));
   if (!font) {
      Con::errorf("populateFontCacheString - could not load font '%s %d'!", argv[1], size);
      return;
   }
   // A font read from its cache file can be valid and still have no platform font; it can draw the
   // glyphs it holds but not gain others.
   if (!font->getPlatformFont()) {
      Con::errorf("populateFontCacheString - font '%s %d' has no platform font! Cannot generate more characters.",
                  argv[1], size);
      return;
   }
   // The width is ignored. Measuring is a short way to make the font look up every character of
   // the UTF-8 text, which adds the missing ones.
   font->measureTextExact(argv[3]);
}

ConsoleFunction(populateFontCacheRange, void, 5, 5,
                "(faceName, size, rangeStart, rangeEnd) - Populate the font cache for the specified font with Unicode "
                "code points in the specified range. Note we only support BMP-0, so code points range from 0 to 65535.")
{
   const S32 size = Str::toInt(argv[2]);
   GFontHandle font = loadFont(argv[1], U32(size));
   if (!font) {
      Con::errorf("populateFontCacheRange - could not load font '%s %d'!", argv[1], size);
      return;
   }
   const S32 start = Str::toInt(argv[3]);
   const S32 end = Str::toInt(argv[4]);
   // Compares the values as given, before either is clamped. So 70000 to 80000 passes here and
   // then turns into an empty range, and -5 to 70 becomes 0 to 70.
   if (start > end) {
      Con::errorf("populateFontCacheRange - range start is after end!");
      return;
   }
   if (!font->getPlatformFont()) {
      Con::errorf("populateFontCacheRange - font '%s %d' has no platform font! Cannot generate more characters.",
                  argv[1], size);
      return;
   }
   populateRange(font.getFont(), U32(start < 0 ? 0 : start), clampRangeEnd("populateFontCacheRange", end),
                 "populateFontCacheRange");
}

ConsoleFunction(dumpFontCacheStatus, void, 1, 1,
                "() - Return a full description of all cached fonts, along with info on the codepoints each contains.")
{
   const std::vector<std::string> paths = cachedFontPaths();
   Con::printf("%s", kDashes);
   Con::printf("   Font Cache Usage Report (%d fonts found)", S32(paths.size()));
   for (const std::string& path : paths) {
      // The handle lives for one pass of the loop, so the report does not hold a lock on every
      // font at once.
      GFontHandle font(path.c_str());
      if (font)
         font->dumpInfo();
      else
         Con::errorf(" o Couldn't load font : %s", path.c_str());
   }
}

ConsoleFunction(writeFontCache, void, 1, 1, "() - force all cached fonts toserialize themselves to the cache.")
{
   const std::vector<std::string> paths = cachedFontPaths();
   Con::printf("%s", kDashes);
   Con::printf("   Writing font cache to disk (%d fonts found)", S32(paths.size()));
   for (const std::string& path : paths) {
      // The font is loaded before its path is opened for writing, because that same file may be
      // what it has to be read from.
      GFontHandle font(path.c_str());
      if (!font) {
         Con::errorf(" o Couldn't find font : %s", path.c_str());
         continue;
      }
      Con::printf("      o Writing '%s' to disk...", path.c_str());
      FileStream stream;
      if (FontSupport::openForWrite(stream, path.c_str()))
         font->write(stream);
      else
         Con::errorf("      o Could not open '%s' for write!", path.c_str());
   }
}

ConsoleFunction(populateAllFontCacheString, void, 2, 2,
                "(string) - Populate the font cache for all fonts with characters from the specified string.")
{
   const std::vector<std::string> paths = cachedFontPaths();
   Con::printf("Populating font cache with string '%s' (%d fonts found)", argv[1], S32(paths.size()));
   for (const std::string& path : paths) {
      GFontHandle font(path.c_str());
      if (!font) {
         Con::errorf(" o Couldn't load font : %s", path.c_str());
         continue;
      }
      // A font that cannot grow is skipped with a message, and the remaining fonts are still
      // filled.
      if (!font->getPlatformFont()) {
         Con::errorf("populateAllFontCacheString - font '%s' has no platform font! Cannot generate more characters.",
                     path.c_str());
         continue;
      }
      font->measureTextExact(argv[1]);
   }
}

ConsoleFunction(populateAllFontCacheRange, void, 3, 3,
                "(rangeStart, rangeEnd) - Populate the font cache for all fonts with Unicode code points in the "
                "specified range. Note we only support BMP-0, so code points range from 0 to 65535.")
{
   const S32 start = Str::toInt(argv[1]);
   const S32 end = Str::toInt(argv[2]);
   if (start > end) {
      Con::errorf("populateAllFontCacheRange - range start is after end!");
      return;
   }
   const U32 first = U32(start < 0 ? 0 : start);
   // Clamped once ahead of the loop, so an end that is too large warns once and not again for each
   // font.
   const U32 last = clampRangeEnd("populateAllFontCacheRange", end);
   const std::vector<std::string> paths = cachedFontPaths();
   Con::printf("Populating font cache with range 0x%x to 0x%x (%d fonts found)", first, last, S32(paths.size()));
   for (const std::string& path : paths) {
      GFontHandle font(path.c_str());
      if (!font) {
         Con::errorf(" o Couldn't load font : %s", path.c_str());
         continue;
      }
      if (!font->getPlatformFont()) {
         Con::errorf("populateAllFontCacheRange - font '%s' has no platform font! Cannot generate more characters.",
                     path.c_str());
         continue;
      }
      Con::printf("   o Populating font '%s'", path.c_str());
      populateRange(font.getFont(), first, last, "populateAllFontCacheRange");
   }
}

ConsoleFunction(exportCachedFont, void, 6, 6,
                "(fontName, size, fileName, padding, kerning) - Export specified font to the specified filename as a "
                "PNG. The image can then be processed in Photoshop or another tool and reimported using "
                "importCachedFont. Characters in the font areexported as one long strip.")
{
   const S32 size = Str::toInt(argv[2]);
   GFontHandle font = loadFont(argv[1], U32(size));
   if (!font) {
      Con::errorf("populateFontCacheString - could not load font '%s %d'!", argv[1], size);
      return;
   }
   // Negative values are raised to 0 before the cast; -1 would otherwise become 4294967295 pixels.
   font->exportStrip(argv[3], U32(std::max(0, Str::toInt(argv[4]))), U32(std::max(0, Str::toInt(argv[5]))));
}

ConsoleFunction(importCachedFont, void, 6, 6,
                "(fontName, size, fileName, padding, kerning) - Import an image strip from exportCachedFont. Call with "
                "the same parameters you called exportCachedFont.")
{
   const S32 size = Str::toInt(argv[2]);
   GFontHandle font = loadFont(argv[1], U32(size));
   if (!font) {
      Con::errorf("populateFontCacheString - could not load font '%s %d'!", argv[1], size);
      return;
   }
   // Padding and kerning are clamped as in exportCachedFont, so the same arguments describe the
   // same strip layout on the way back.
   font->importStrip(argv[3], U32(std::max(0, Str::toInt(argv[4]))), U32(std::max(0, Str::toInt(argv[5]))));
}

ConsoleFunction(duplicateCachedFont, void, 4, 4,
                "(oldFontName, oldFontSize, newFontName) -Copy the specified old font to a new name. The new copy will "
                "not have a platform font backing it, and so will never have characters added to it. But this is "
                "useful for making copies of fonts to add postprocessing effects to via exportCachedFont.")
{
   const S32 size = Str::toInt(argv[2]);
   char newPath[1024];
   // The target path is worked out first, so a name that does not fit ends the command before any
   // font is loaded or built. The copy keeps the source's size and character set 0.
   if (!GFont::getCachePath(newPath, sizeof(newPath), cacheDirectory(), argv[3], U32(size), 0)) {
      Con::errorf("      o Could not open '%s' for write!", argv[3]);
      return;
   }
   GFontHandle font = loadFont(argv[1], U32(size));
   if (!font) {
      Con::errorf(" o Couldn't find font : %s", argv[1]);
      return;
   }
   Con::printf("      o Writing duplicate font '%s' to disk...", newPath);
   FileStream stream;
   // The new name is used for the path only; write is not told of it and stores the source font as
   // it is. The loaded font stays under its old path.
   if (FontSupport::openForWrite(stream, newPath))
      font->write(stream);
   else
      Con::errorf("      o Could not open '%s' for write!", newPath);
}
