/*
 * Cuts a source bitmap into frames and packs them onto power-of-two texture pages, or joins the
 * frames and pages of other image maps. onAdd runs compile, which wraps calculateImageMap in
 * script callbacks: acquireFrames loads and cuts the bitmap by mode, validateFrames checks counts
 * and sizes, and the packer fills frameRecords and pageRecords, which the frame queries read.
 * Failures travel through the shared sLastError, which fail sets and compile turns into a message.
 * The page textures are built once referenceCount is above zero; addReference and releaseReference
 * move it.
 */
#include "plx/content/plxImageMapDatablock.h"

#include <algorithm>
#include <bit>
#include <string>
#include <unordered_set>

#include "base/platformAssert.h"
#include "base/str.h"
#include "core/intMath.h"
#include "platform/platformTime.h"
#include "plx/util/plxUtility.h"
#include "script/consoleTypes.h"
#include "xgl/gBitmap.h"

IMPLEMENT_CO_DATABLOCK_V1(plxImageMapDatablock);

// One value for all image maps: calculateImageMap resets it and fail sets it, so it describes the
// latest compile, not a given map.
S32 plxImageMapDatablock::sLastError = plxImageMapDatablock::ErrorNone;

namespace
{
const EnumTable::Enums kImageModes[] = {
   {plxImageMapDatablock::FULL, "FULL"},
   {plxImageMapDatablock::KEY, "KEY"},
   {plxImageMapDatablock::CELL, "CELL"},
   {plxImageMapDatablock::LINK, "LINK"},
};
const EnumTable kImageModeTable(4, kImageModes);

const EnumTable::Enums kFilterModes[] = {
   {plxImageMapDatablock::FilterNone, "NONE"},
   {plxImageMapDatablock::FilterSmooth, "SMOOTH"},
};
const EnumTable kFilterModeTable(2, kFilterModes);

const char* const kUndefinedError = "Undefined ImageMap Error; please report this problem!";

// Indexed by error code, so the order must follow the error enum. The eight frame-size texts form
// two runs of four, hardware limit then selected limit, matching the codes base to base + 3 in
// validateFrames.
const char* const kErrorTexts[plxImageMapDatablock::ErrorCount] = {
   "OK",
   "Invalid Mode; must be FULL, KEY, CELL or LINK!",
   "Invalid Bitmap File!",
   "Frame Width Too Big; Unsupported by current hardware!",
   "Frame Height Too Big; Unsupported by current hardware!",
   "Filter-Padded Frame Width Too Big; Unsupported by current hardware!",
   "Filter-Padded Frame Height Too Big; Unsupported by current hardware!",
   "Frame Width Too Big; Larger than selected limit!",
   "Frame Height Too Big; Larger than selected limit!",
   "Filter-Padded Frame Width Too Big; Larger than selected limit!",
   "Filter-Padded Frame Height Too Big; Larger than selected limit!",
   "Reported Maximum Hardware Texture Size is invalid!",
   "Selected Maximum Texture-Size is larger than the current hardware limit!",
   "Invalid CELL Offset X!",
   "Invalid CELL Offset Y!",
   "Invalid CELL Dimension!",
   "Invalid CELL Quantity!",
   "Invalid CELL Capture!",
   "Failed to get separator color!",
   "No frames have been acquired!",
   "Number of frames acquired differs from that specified!",
   "No LINK mode image-maps selected!",
   "Not enough LINK mode image-maps selected; Must be at least two!",
   "Invalid LINK mode image-map selected!",
};

const char* labelOf(const EnumTable& table, S32 value)
{
   for (S32 i = 0; i < table.size; i++)
      if (table.table[i].index == value)
         return table.table[i].label;
   return kUndefinedError;
}

// Relies on nextPowerOfTwo leaving a power of two as it is: 256 passes, while 300 is raised to 512
// and fails.
bool isPowerOfTwo(U32 n)
{
   return nextPowerOfTwo(n) == n;
}

// The queries return references, so their empty results need objects that outlive the call.
const RectI kNoArea(0, 0, 0, 0);
const ImageMapTexCoords kNoTexCoords;
const TextureHandle kNoTexture;
const ImageMapFrame kNoFrame;
const ImageMapTexturePage kNoPage;
}

// The preferences are read here, before a script's field values arrive, so they act as defaults
// that a declaration can override. filterPad likewise starts out from the default filterMode.
plxImageMapDatablock::plxImageMapDatablock()
{
   filterPad = filterMode == FilterSmooth;
   preload = Con::getBoolVariable("$pref::PLX::imageMapPreloadDefault", true);
   allowUnload = Con::getBoolVariable("$pref::PLX::imageMapAllowUnloadDefault", false);
}

plxImageMapDatablock::~plxImageMapDatablock()
{
   clearImageMap();
}

void plxImageMapDatablock::declareFields()
{
   Parent::declareFields();
   typedef plxImageMapDatablock D;
   addField("imageName", TypeFilename, Offset(imageName, D));
   addField("imageMode", TypeEnum, Offset(imageMode, D), 1, &kImageModeTable);
   addField("frameCount", TypeS32, Offset(frameCount, D));
   addField("filterMode", TypeEnum, Offset(filterMode, D), 1, &kFilterModeTable);
   addField("filterPad", TypeBool, Offset(filterPad, D));
   addField("preferPerf", TypeBool, Offset(preferPerf, D));
   addField("cellRowOrder", TypeBool, Offset(cellRowOrder, D));
   addField("cellOffsetX", TypeS32, Offset(cellOffsetX, D));
   addField("cellOffsetY", TypeS32, Offset(cellOffsetY, D));
   addField("cellStrideX", TypeS32, Offset(cellStrideX, D));
   addField("cellStrideY", TypeS32, Offset(cellStrideY, D));
   addField("cellCountX", TypeS32, Offset(cellCountX, D));
   addField("cellCountY", TypeS32, Offset(cellCountY, D));
   addField("cellWidth", TypeS32, Offset(cellWidth, D));
   addField("cellHeight", TypeS32, Offset(cellHeight, D));
   addField("linkImageMaps", TypeString, Offset(linkImageMaps, D));
   addField("preload", TypeBool, Offset(preload, D));
   addField("allowUnload", TypeBool, Offset(allowUnload, D));
}

const char* plxImageMapDatablock::getErrorText(S32 code)
{
   return code >= 0 && code < ErrorCount ? kErrorTexts[code] : kUndefinedError;
}

const char* plxImageMapDatablock::getImageModeLabel(S32 mode)
{
   return labelOf(kImageModeTable, mode);
}

const char* plxImageMapDatablock::getFilterModeLabel(S32 mode)
{
   return labelOf(kFilterModeTable, mode);
}

bool plxImageMapDatablock::parseFilterMode(const char* label, S32& mode)
{
   return Con::checkEnumText(kFilterModeTable, label, "plxImageMapDatablock::setFilterMode()") &&
          kFilterModeTable.find(label, mode);
}

// ==========================================================================
// Lifecycle and references
// ==========================================================================
bool plxImageMapDatablock::onAdd()
{
   // A preloading image map holds one reference of its own, never released,
   // so its pages are built now and stay.
   if (preload)
      referenceCount = 1;
   // The reference is taken before this call because calculateImageMap builds the page textures
   // only when the count is above zero. If the parent refuses the datablock afterwards, the
   // compiled result is dropped again.
   if (!compile())
      return false;
   if (!Parent::onAdd()) {
      clearImageMap();
      added = false;
      return false;
   }
   return true;
}

void plxImageMapDatablock::onRemove()
{
   clearImageMap();
   Parent::onRemove();
}

// Builds the pages on the step from 0 to 1 references; later calls only count. False means the
// pages could not be built, with the count raised all the same.
bool plxImageMapDatablock::addReference()
{
   // A LINK map draws with the pages of the maps it joins, copied when it was
   // compiled; there is nothing of its own to build.
   if (referenceCount++ == 0 && !texturesLoaded && compiledMode != LINK && !pageRecords.empty())
      return createTexturePages();
   return true;
}

// Each call pairs with an addReference; a surplus one is ignored, so the count does not drop below
// zero here. The pages go with the last reference, and only when allowUnload is set.
void plxImageMapDatablock::releaseReference()
{
   if (referenceCount <= 0)
      return;
   if (--referenceCount == 0 && allowUnload && compiledMode != LINK)
      unloadTextures();
}

// ==========================================================================
// Frame and page queries
// ==========================================================================
const RectI& plxImageMapDatablock::getFrameArea(S32 frame) const
{
   if (frameRecords.empty())
      return kNoArea;
   // The cast sends negative numbers to the top of the range, and the clamp then lands on the last
   // frame: with 8 frames, both 12 and -1 give frame 7.
   return frameRecords[std::min<size_t>(U32(frame), frameRecords.size() - 1)].pageRect;
}

const ImageMapTexCoords& plxImageMapDatablock::getFrameTexCoords(S32 frame) const
{
   if (frameRecords.empty())
      return kNoTexCoords;
   return frameRecords[std::min<size_t>(U32(frame), frameRecords.size() - 1)].texCoords;
}

const TextureHandle& plxImageMapDatablock::getFrameTexture(S32 frame) const
{
   if (frameRecords.empty())
      return kNoTexture;
   const ImageMapFrame& record = frameRecords[std::min<size_t>(U32(frame), frameRecords.size() - 1)];
   return U32(record.page) < pageRecords.size() ? pageRecords[size_t(record.page)].texture : kNoTexture;
}

const ImageMapFrame& plxImageMapDatablock::getFrameRecord(U32 frame) const
{
   AssertFatal(frame < frameRecords.size(), "plxImageMapDatablock::getFrameRecord - frame out of range");
   return frame < frameRecords.size() ? frameRecords[frame] : kNoFrame;
}

const ImageMapTexturePage& plxImageMapDatablock::getPageRecord(U32 page) const
{
   AssertFatal(page < pageRecords.size(), "plxImageMapDatablock::getPageRecord - page out of range");
   return page < pageRecords.size() ? pageRecords[page] : kNoPage;
}

// ==========================================================================
// Compilation
// ==========================================================================
const char* plxImageMapDatablock::getNameText() const
{
   return getName() ? getName() : "";
}

// argc counts the function name as well: 2 passes a1 alone, 4 passes a1 to a3. A callback the
// scripts do not define is skipped.
void plxImageMapDatablock::raiseCallback(const char* function, S32 argc, const char* a1, const char* a2,
                                         const char* a3) const
{
   if (Con::isFunction(function))
      Con::executef(argc, function, a1, a2, a3);
}

bool plxImageMapDatablock::fail(S32 code)
{
   sLastError = code;
   return false;
}

namespace
{
/// The names findValid reported, without case.
std::unordered_set<std::string> sReportedInvalid;

// Lower-cased in the string's own buffer, so the set treats Ship and ship as one name.
std::string foldedName(const char* name)
{
   std::string folded(name);
   Str::toLower(folded.data());
   return folded;
}
}

// Looks the map up on each call but warns about a bad name once: insert reports false for a name
// already in the set. compile takes the name out when that map becomes valid, so a later failure
// is reported again.
plxImageMapDatablock* plxImageMapDatablock::findValid(const char* name, const char* user)
{
   plxImageMapDatablock* map = dynamic_cast<plxImageMapDatablock*>(Sim::findObject(name));
   if (isValid(map))
      return map;
   if (!sReportedInvalid.insert(foldedName(name)).second)
      return nullptr;
   const char* at = Con::scriptPositionText();
   Con::warnf("%s%s%s - plxImageMapDatablock Datablock is invalid! (%s); later uses of this name are not reported.",
              at ? at : "", at ? ": " : "", user, name);
   return nullptr;
}

// True means the map compiled and script has not removed it meanwhile. One that compiled but was
// removed is cleared and returns false without an error message.
bool plxImageMapDatablock::compile()
{
   // The callbacks run script, which may delete this image map.
   Sim::DeleteGuard guard;
   added = false;
   raiseCallback("onImageMapPackStart", 2, getNameText());
   calculateImageMap();
   // Held here: script in the next callback may compile another image map.
   const S32 error = sLastError;
   raiseCallback("onImageMapPackEnd", 2, getNameText());

   if (error == ErrorNone && !isRemoved()) {
      added = true;
      if (!sReportedInvalid.empty() && getName())
         sReportedInvalid.erase(foldedName(getName()));
      return true;
   }
   // A failure can come after frames or pages were recorded, so the partial result is dropped
   // before the error callback runs.
   clearImageMap();
   if (error == ErrorNone)
      return false;
   const char* text = getErrorText(error);
   char code[16];
   Str::format(code, sizeof(code), "%d", error);
   raiseCallback("onImageMapError", 4, getNameText(), code, text);
   if (Con::getBoolVariable("$pref::PLX::imageMapEchoErrors", true)) {
      Con::printf("ImageMap(%s) Error: '%s' (%d)", getNameText(), text, error);
      // The texture size is the window's: a script that declares its image
      // maps first, as datablocks often are, learns why and what to do.
      if (error == ErrorInvalidHardwareSize && getHardwareMaxTextureSize() == 0)
         Con::warnf("ImageMap(%s): there is no game window yet; make image maps after createCanvas() has opened "
                    "it.",
                    getNameText());
   }
   return false;
}

// Textures go first, while the page records are still there. referenceCount stays, so recompiling
// a map in use builds its pages again.
void plxImageMapDatablock::clearImageMap()
{
   unloadTextures();
   frameRecords.clear();
   pageRecords.clear();
   linkList.clear();
   srcWidth = 0;
   srcHeight = 0;
   packIterations = 0;
   unusedTexels = 0;
   totalTexels = 0;
}

// Runs the stages in order, each relying on the one before: cut, check, pack, then build textures
// if something holds a reference. An early return can leave partial records, which compile clears.
bool plxImageMapDatablock::calculateImageMap()
{
   clearImageMap();
   // Without this reset, an error left by another image map would make this one fail in compile.
   sLastError = ErrorNone;
   // Kept apart from imageMode, a field that script can change later: the reference functions need
   // the mode the records were built with.
   compiledMode = imageMode;
   if (imageMode < FULL || imageMode > LINK)
      return fail(ErrorInvalidMode);
   if (imageMode == LINK)
      return calculateLinkImageMap();

   const U32 start = Platform::getRealMilliseconds();
   std::vector<ImageMapInputFrame> inputs;
   if (!acquireFrames(inputs))
      return false;
   const bool show = Con::getBoolVariable("$pref::PLX::imageMapShowPacking", false);
   // Listed before validation, so the log shows the frames even when they are then refused.
   if (show)
      showInputFrames(inputs);
   if (!validateFrames(inputs))
      return false;

   plxImageMapPacker packer;
   // Taken after acquireFrames, because FULL mode may have switched filterPad off while cutting.
   pagesPadded = filterPad;
   packer.packFrames(inputs, maxTextureSize, preferPerf, pagesPadded, frameRecords, pageRecords);
   packIterations = packer.iterations;
   totalTexels = packer.totalTexels;
   unusedTexels = packer.unusedTexels;

   if (referenceCount > 0) {
      if (texturesLoaded)
         unloadTextures();
      if (!createTexturePages())
         return false;
   }
   packSeconds = F32(Platform::getRealMilliseconds() - start) / 1000.0f;
   if (show)
      showPacking();
   return true;
}

// srcBitmap is owned here: the previous one is deleted before the load, and a failure leaves null,
// which acquireFrames reports as an invalid bitmap.
bool plxImageMapDatablock::loadSourceBitmap()
{
   delete srcBitmap;
   srcBitmap = TextureManager::loadBitmap(imageName, false);
   // A bitmap without pixels has no frames to cut.
   if (srcBitmap && (!srcBitmap->getWidth() || !srcBitmap->getHeight() || !srcBitmap->getBits())) {
      delete srcBitmap;
      srcBitmap = nullptr;
   }
   if (!srcBitmap)
      return false;
   srcWidth = srcBitmap->getWidth();
   srcHeight = srcBitmap->getHeight();
   return true;
}

bool plxImageMapDatablock::acquireFrames(std::vector<ImageMapInputFrame>& inputs)
{
   if (!srcBitmap && !loadSourceBitmap())
      return fail(ErrorInvalidBitmap);
   bool ok = true;
   switch (imageMode) {
   case FULL: ok = calculateFullImageMap(inputs); break;
   case KEY: ok = calculateKeyImageMap(inputs); break;
   case CELL: ok = calculateCellImageMap(inputs); break;
   default: break;
   }
   if (!ok)
      return false;
   // Must follow the cutting, which may clear filterPad. A padded 32 x 32 frame takes up 34 x 34
   // texels.
   const S32 pad = filterPad ? 2 : 0;
   for (ImageMapInputFrame& f : inputs) {
      f.copyX = f.x;
      f.copyY = f.y;
      f.paddedWidth = f.width + pad;
      f.paddedHeight = f.height + pad;
   }
   return true;
}

namespace
{
void addFrame(std::vector<ImageMapInputFrame>& inputs, S32 x, S32 y, S32 width, S32 height)
{
   ImageMapInputFrame f;
   f.frameIndex = S32(inputs.size());
   f.x = x;
   f.y = y;
   f.width = width;
   f.height = height;
   inputs.push_back(f);
}
}

// Makes one frame of the whole bitmap. With padding asked for, a 256 x 128 image goes without it
// and a 256 x 100 one keeps it.
bool plxImageMapDatablock::calculateFullImageMap(std::vector<ImageMapInputFrame>& inputs)
{
   addFrame(inputs, 0, 0, S32(srcWidth), S32(srcHeight));
   // A power-of-two image fills its page exactly: nothing is next to it to
   // bleed in, so it needs no border.
   if (filterPad && isPowerOfTwo(srcWidth) && isPowerOfTwo(srcHeight))
      filterPad = false;
   return true;
}

// The top-left pixel sets the separator colour. Column 0 splits the bitmap into bands: rows
// starting with the separator are skipped, and the next row that starts otherwise is the top of a
// band, scanned from left to right for frames.
bool plxImageMapDatablock::calculateKeyImageMap(std::vector<ImageMapInputFrame>& inputs)
{
   const GBitmap& bitmap = *srcBitmap;
   ColorI key;
   if (!bitmap.getColor(0, 0, key))
      return fail(ErrorSeparatorColor);
   auto isKey = [&](U32 x, U32 y) {
      ColorI c;
      return bitmap.getColor(x, y, c) && c.equals(key);
   };

   const U32 width = srcWidth;
   const U32 height = srcHeight;
   U32 y = 0;
   while (y < height) {
      if (isKey(0, y)) {
         y++;
         continue;
      }
      for (U32 x = 0; x < width;) {
         if (isKey(x, y)) {
            x++;
            continue;
         }
         // The frame is measured along the band's top row and down its own left column; separator
         // pixels elsewhere inside it are not looked at. A top row of 10 pixels with a separator
         // at x = 4 gives frames 4 and 5 wide.
         U32 right = x;
         while (right < width && !isKey(right, y))
            right++;
         U32 bottom = y;
         while (bottom < height && !isKey(x, bottom))
            bottom++;
         addFrame(inputs, S32(x), S32(y), S32(right - x), S32(bottom - y));
         x = right;
      }
      // Column 0 decides where the band ends. A taller frame further right keeps its full height,
      // but the search for the next band goes on from where the leftmost frame stops.
      while (y < height && !isKey(0, y))
         y++;
   }
   return true;
}

bool plxImageMapDatablock::calculateCellImageMap(std::vector<ImageMapInputFrame>& inputs)
{
   // 64-bit, so that products of script-given 32-bit strides and counts cannot overflow before the
   // range checks.
   const S64 width = srcWidth;
   const S64 height = srcHeight;
   if (cellWidth < 1 || cellWidth > width) {
      Con::warnf("plxImageMapDatablock::calculateCellImageMap() - Invalid Cell Width of %d.", cellWidth);
      return fail(ErrorCellDimension);
   }
   if (cellHeight < 1 || cellHeight > height) {
      Con::warnf("plxImageMapDatablock::calculateCellImageMap() - Invalid Cell Height of %d.", cellHeight);
      return fail(ErrorCellDimension);
   }
   if (cellOffsetX < 0 || cellOffsetX >= width) {
      Con::warnf("plxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetX of %d.", cellOffsetX);
      return fail(ErrorCellOffsetX);
   }
   if (cellOffsetY < 0 || cellOffsetY >= height) {
      Con::warnf("plxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetY of %d.", cellOffsetY);
      return fail(ErrorCellOffsetY);
   }

   // A stride of 0 means the cell size, with cells side by side; the checks above make that at
   // least 1, so countFor cannot divide by zero.
   const S64 strideX = cellStrideX ? cellStrideX : cellWidth;
   const S64 strideY = cellStrideY ? cellStrideY : cellHeight;
   // A count of -1 means as many whole strides as fit: 256 texels with stride 32 give 8. A
   // negative stride steps back from the offset, whose own cell counts too: offset 224 with stride
   // -32 gives 224 / 32 + 1 = 8.
   auto countFor = [](S64 count, S64 size, S64 offset, S64 stride) {
      if (count != -1)
         return count;
      return stride > 0 ? (size - offset) / stride : offset / -stride + 1;
   };
   const S64 countX = countFor(cellCountX, width, cellOffsetX, strideX);
   const S64 countY = countFor(cellCountY, height, cellOffsetY, strideY);
   if (countX < 1 || countY < 1) {
      Con::warnf("plxImageMapDatablock::calculateCellImageMap() - Invalid Cell CountX/Y of (%d,%d).", S32(countX),
                 S32(countY));
      return fail(ErrorCellQuantity);
   }

   // The edge the stepping reaches, then the cells themselves: a stride
   // smaller than the cell can leave the last cell hanging over the edge,
   // and no cell may be read outside the bitmap.
   auto farEdge = [](S64 offset, S64 stride, S64 count) {
      return stride > 0 ? offset + stride * count : offset + stride * (count - 1);
   };
   // With stride 16, count 4 and 32 wide cells on 64 texels, the stepping ends at 64 but the last
   // cell runs from 48 to 80, so the capture is refused.
   auto cellsReach = [](S64 offset, S64 stride, S64 count, S64 size) {
      const S64 last = offset + stride * (count - 1);
      return std::max(offset, last) + size;
   };
   const S64 edgeX = farEdge(cellOffsetX, strideX, countX);
   // A backward run that goes too far fails here: offset 224, stride -32 and count 9 put the last
   // cell at -32.
   if (edgeX < 0 || std::min<S64>(cellOffsetX, cellOffsetX + strideX * (countX - 1)) < 0) {
      Con::warnf("plxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetX(%d)/Width(%d)/CountX(%d); off "
                 "bitmap left-hand-side.",
                 cellOffsetX, cellWidth, S32(countX));
      return fail(ErrorCellCapture);
   }
   if (edgeX > width || cellsReach(cellOffsetX, strideX, countX, cellWidth) > width) {
      Con::warnf("plxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetX(%d)/Width(%d)/CountX(%d); off "
                 "bitmap right-hand-side.",
                 cellOffsetX, cellWidth, S32(countX));
      return fail(ErrorCellCapture);
   }
   const S64 edgeY = farEdge(cellOffsetY, strideY, countY);
   if (edgeY < 0 || std::min<S64>(cellOffsetY, cellOffsetY + strideY * (countY - 1)) < 0) {
      Con::warnf("plxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetY(%d)/Height(%d)/CountY(%d); off "
                 "bitmap top-side.",
                 cellOffsetY, cellHeight, S32(countY));
      return fail(ErrorCellCapture);
   }
   if (edgeY > height || cellsReach(cellOffsetY, strideY, countY, cellHeight) > height) {
      Con::warnf("plxImageMapDatablock::calculateCellImageMap() - Invalid Cell OffsetY(%d)/Height(%d)/CountY(%d); off "
                 "bitmap bottom-side.",
                 cellOffsetY, cellHeight, S32(countY));
      return fail(ErrorCellCapture);
   }

   // The order decides the frame numbers: with 3 columns and 2 rows, frame 1 is the second column
   // of the first row in row order, and the second row of the first column otherwise. The checks
   // above keep each position inside the bitmap, so narrowing to S32 loses nothing.
   if (cellRowOrder) {
      for (S64 row = 0; row < countY; row++)
         for (S64 column = 0; column < countX; column++)
            addFrame(inputs, S32(cellOffsetX + strideX * column), S32(cellOffsetY + strideY * row), cellWidth,
                     cellHeight);
   } else {
      for (S64 column = 0; column < countX; column++)
         for (S64 row = 0; row < countY; row++)
            addFrame(inputs, S32(cellOffsetX + strideX * column), S32(cellOffsetY + strideY * row), cellWidth,
                     cellHeight);
   }
   return true;
}

// Gathers the distinct maps first, then appends copies of their pages and frames in the order of
// linkList. Two names may mean one map, so the minimum of two is tested both before and after
// duplicates are dropped.
bool plxImageMapDatablock::calculateLinkImageMap()
{
   if (!linkImageMaps || !*linkImageMaps)
      return fail(ErrorNoLinkMaps);
   const U32 count = plxUtility::countStringElements(linkImageMaps);
   if (count < 2)
      return fail(ErrorTooFewLinkMaps);

   for (U32 i = 0; i < count; i++) {
      const std::string element = plxUtility::extractStringElement(linkImageMaps, i);
      plxImageMapDatablock* linked = dynamic_cast<plxImageMapDatablock*>(Sim::findObject(element.c_str()));
      if (!linked)
         return fail(ErrorInvalidLinkMap);
      bool duplicate = false;
      for (size_t j = 0; j < linkList.size();) {
         plxImageMapDatablock* entry = dynamic_cast<plxImageMapDatablock*>(Sim::findObject(linkList[j]));
         // A map that has gone is replaced by the last entry; j stays put so the moved entry is
         // checked as well.
         if (!entry) {
            linkList[j] = linkList.back();
            linkList.pop_back();
            continue;
         }
         // Compared as objects, so a map listed once by name and once by id is still caught.
         if (entry == linked) {
            Con::warnf("plxImageMapDatablock::calculateLinkImageMap() - Duplicate Linked ImageMap '%s' (index %d) in "
                       "imageMap '%s'.",
                       element.c_str(), S32(i), getNameText());
            duplicate = true;
            break;
         }
         j++;
      }
      if (!duplicate)
         linkList.push_back(linked->getId());
   }
   if (linkList.size() < 2)
      return fail(ErrorTooFewLinkMaps);

   // Shifts each map's page numbers past the pages already joined: if the first map has 2 pages
   // and 5 frames, the second map's page 0 becomes 2 and its frame 0 becomes frame 5.
   S32 pageBase = 0;
   for (SimObjectId id : linkList) {
      const plxImageMapDatablock* linked = dynamic_cast<plxImageMapDatablock*>(Sim::findObject(id));
      if (!linked)
         continue;
      // By index and count taken first: a map may name itself.
      const size_t pages = linked->pageRecords.size();
      const size_t frames = linked->frameRecords.size();
      for (size_t p = 0; p < pages; p++) {
         ImageMapTexturePage copy = linked->pageRecords[p];
         copy.pageIndex += pageBase;
         copy.bitmap = nullptr;
         pageRecords.push_back(copy);
      }
      for (size_t f = 0; f < frames; f++) {
         ImageMapFrame copy = linked->frameRecords[f];
         copy.page += pageBase;
         frameRecords.push_back(copy);
      }
      pageBase += S32(pages);
   }

   if (frameCount != -1 && U32(frameCount) != frameRecords.size()) {
      Con::warnf("plxImageMapDatablock::calculateLinkImageMap() - Failed to find the specified number of imageMap "
                 "frames in LINK mode imageMap! (Expected:%d / Found:%d / ImageMaps:%d",
                 frameCount, S32(frameRecords.size()), S32(linkList.size()));
      return fail(ErrorFrameCountDiffers);
   }
   return true;
}

// Checks the frame count, where -1 accepts whatever was found, then works out the largest page
// size and holds each frame against it. The packer is given maxTextureSize, so this must run
// first.
bool plxImageMapDatablock::validateFrames(const std::vector<ImageMapInputFrame>& inputs)
{
   if (inputs.empty())
      return fail(ErrorNoFrames);
   if (frameCount != -1 && U32(frameCount) != inputs.size()) {
      Con::warnf("plxImageMapDatablock::validateFrames() - Failed to find the specified number of imageMap frames! "
                 "(Expected:%d / Found:%d)",
                 frameCount, S32(inputs.size()));
      return fail(ErrorFrameCountDiffers);
   }

   const S32 fixed = Con::getIntVariable("$pref::PLX::imageMapFixedMaxTextureSize", 0);
   const S32 hardware = getHardwareMaxTextureSize();
   S32 maxSize;
   if (fixed != 0) {
      if (fixed > hardware) {
         if (Con::getIntVariable("$pref::PLX::imageMapFixedMaxTextureError", 1) != 0)
            return fail(ErrorFixedSizeAboveHardware);
         Con::warnf("plxImageMapDatablock::validateFrames() - Maximum Fixed Texture Size is greater than current "
                    "hardware limit! (%s)",
                    getNameText());
         Con::warnf("Using Hardware Size Limit of %d instead of specified size: %d", hardware, fixed);
         maxSize = hardware;
      } else
         maxSize = fixed;
   } else {
      maxSize = hardware;
      if (maxSize < 1)
         return fail(ErrorInvalidHardwareSize);
   }
   // Pages are powers of two: a limit between two of them means the lower.
   if (maxSize > 0)
      maxSize = S32(std::bit_floor(U32(maxSize)));
   // A limit of 3000 has become 2048 by now. A zero or negative limit stores 0, and the first
   // frame, being at least one texel wide, then fails the width check below.
   maxTextureSize = maxSize > 0 ? U32(maxSize) : 0;

   // The checks below add 0 to 3 to this code: width, height, padded width, padded height. A
   // padded 512 x 512 frame under a limit of 512 passes the first two and fails at base + 2 with
   // 514.
   const S32 base = fixed != 0 ? ErrorFixedFrameWidth : ErrorHardwareFrameWidth;
   for (const ImageMapInputFrame& f : inputs) {
      if (f.width > maxSize)
         return fail(base);
      if (f.height > maxSize)
         return fail(base + 1);
      if (f.paddedWidth > maxSize)
         return fail(base + 2);
      if (f.paddedHeight > maxSize)
         return fail(base + 3);
   }
   return true;
}

// The packing log keeps its established layout: "%0.4d" pads to four digits
// (the 0 flag is redundant there, which the compiler points out).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"

void plxImageMapDatablock::showInputFrames(const std::vector<ImageMapInputFrame>& inputs) const
{
   Con::printf("\n********* Packing ImageMap: '%s' *********", getNameText());
   for (const ImageMapInputFrame& f : inputs) {
      if (filterPad)
         Con::printf("Frame Input: %0.4d at (%0.4d,%0.4d) sized %0.4d(w) x %0.4d(h) padded to size %0.4d(w) x "
                     "%0.4d(h)",
                     f.frameIndex, f.x, f.y, f.width, f.height, f.paddedWidth, f.paddedHeight);
      else
         Con::printf("Frame Input: %0.4d is %0.4d(w) x %0.4d(h)", f.frameIndex, f.width, f.height);
   }
}

// Runs after a successful pack, so there are pages and the source size is set, which the divisions
// below need.
void plxImageMapDatablock::showPacking() const
{
   for (const ImageMapFrame& f : frameRecords)
      Con::printf("Frame Output: %0.4d is %0.4d(w) x %0.4d(h) - Relocated Src:(%0.4d,%0.4d) to Dst:(%0.4d,%0.4d) on "
                  "Page %0.4d)",
                  f.frameIndex, f.pageRect.extent.x, f.pageRect.extent.y, f.srcX, f.srcY, f.pageRect.point.x,
                  f.pageRect.point.y, f.page);
   for (const ImageMapTexturePage& p : pageRecords)
      Con::printf("Texture Page: %0.4d is %0.4d(w) x %0.4d(h) and contains %0.4d frames", p.pageIndex, S32(p.width),
                  S32(p.height), p.frameCount);
   Con::printf("Fitted in %0.4d texture(s) in %0.4d iteration(s) occupying %d texel(s) with %d unused texel(s).",
               S32(pageRecords.size()), S32(packIterations), S32(totalTexels), S32(unusedTexels));
   const F64 total = totalTexels;
   // 65536 texels with 16384 unused print 75%.
   Con::printf("Fit Percentage is therefore %0.2f%%", 100.0 - 100.0 / total * unusedTexels);
   // Compares with the source rounded up to powers of two: 300 x 200 counts as 512 x 256, or
   // 131072 texels, so a packed total of 65536 prints 50%, and 100% means no change.
   const F64 original = F64(nextPowerOfTwo(srcHeight)) * F64(nextPowerOfTwo(srcWidth));
   Con::printf("Percentage change from original is %0.2f%%", 100.0 / original * total);
   Con::printf("Total Time Taken: %0.3f sec(s)\n", F64(packSeconds));
}

#pragma GCC diagnostic pop
