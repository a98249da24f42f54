// Script face of the image maps: the image-map pointer field type, the
// function that recompiles every image map, and the datablock's methods.
#include <vector>

#include "plx/content/plxImageMapDatablock.h"
#include "plx/core/plxMethodTable.h"
#include "base/str.h"

// Connects image maps to script in three ways: a field type that holds a pointer to one, a
// function that recompiles them all, and a table of methods callable on each. Field text is
// resolved to an object on the way in and turned back into an id on the way out. Methods that take
// a frame or page number pass it through a range check before any record is read, and text results
// go through a return buffer sized to fit.
DefineConsoleLibrary(plxImageMapDatablockFunctions)

ConsoleDatablockType(plxImageMapDatablock, TypeplxImageMapDatablockPtr, sizeof(SimObjectPtr<SimObject>),
                     "plxImageMapDatablock")

ConsoleSetType(TypeplxImageMapDatablockPtr)
{
   // This return comes before the field is touched, so a call with several values leaves the old
   // pointer in place.
   if (argc != 1) {
      Con::printf("Cannot set multiple args to a single pointer.");
      return;
   }
   SimObjectPtr<SimObject>& cell = *static_cast<SimObjectPtr<SimObject>*>(dptr);
   // Cleared before the lookup, so an empty string, an unknown name or an object of another class
   // leaves the field null rather than at its former image map.
   cell = nullptr;
   if (!argv[0][0])
      return;
   // The cast also turns down an object that exists but has another class; it then gets the same
   // message as a name that finds nothing.
   if (plxImageMapDatablock* imageMap = dynamic_cast<plxImageMapDatablock*>(Sim::findObject(argv[0])))
      cell = imageMap;
   else
      Con::printf("Object '%s' is not a member of the '%s' data block class", argv[0], "plxImageMapDatablock");
}

ConsoleGetType(TypeplxImageMapDatablockPtr)
{
   SimObject* object = *static_cast<SimObjectPtr<SimObject>*>(dptr);
   // Writes the id, not the name; an id of ten digits and its terminator fit in the 16 bytes.
   return object ? Con::formatReturnBuffer(16, "%s", object->getIdString()) : "";
}

ConsoleFunction(recompileAllImageMaps, void, 1, 1, "Recompiles all image map datablocks")
{
   // The pack callbacks run script that may delete image maps: walk a
   // snapshot of self-clearing pointers.
   Sim::DeleteGuard guard;
   std::vector<SimObjectPtr<plxImageMapDatablock>> imageMaps;
   for (SimObject* object : plxBaseDatablock::getDatablockSet())
      if (plxImageMapDatablock* imageMap = dynamic_cast<plxImageMapDatablock*>(object))
         imageMaps.emplace_back(imageMap);
   // Each pointer is tested just before use, since an earlier compile may have deleted that image
   // map. The result is ignored, so one failure does not stop the rest.
   for (const SimObjectPtr<plxImageMapDatablock>& imageMap : imageMaps)
      if (!imageMap.isNull())
         imageMap->compile();
}

namespace
{
typedef plxImageMapDatablock D;
typedef plxMethods<D> M;

/// The frame argument when it names a frame; otherwise false, with the
/// allowed range printed.
bool readFrame(D* d, const plxArgs& a, U32& frame)
{
   const S32 value = a.getInt(0);
   // Unlike getFrameArea, which clamps, this refuses: with 4 frames, 3 passes while 4 and -1 fail.
   // On failure the output stays unset, so callers must test the result first.
   if (value < 0 || U32(value) >= d->getImageMapFrameCount()) {
      Con::warnf("plxImageMapDatablock::getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to %d",
                 S32(d->getImageMapFrameCount()) - 1);
      return false;
   }
   frame = U32(value);
   return true;
}

// Same contract as readFrame, for pages; the method name is used only in the warning.
bool readPage(D* d, const plxArgs& a, U32& page, const char* method)
{
   const S32 value = a.getInt(0);
   if (value < 0 || U32(value) >= d->getImageMapPageCount()) {
      Con::warnf("plxImageMapDatablock::%s() - Invalid Texture Page; Allowed range is 0 to %d", method,
                 S32(d->getImageMapPageCount()) - 1);
      return false;
   }
   page = U32(value);
   return true;
}

// Texts whole: a bitmap path or the undefined-error text can be longer than
// a short return buffer holds.
const char* textResult(const char* text)
{
   // The extra byte is for the terminator: "NONE" has length 4 and asks for 5.
   return plxResult::format(U32(Str::length(text)) + 1, "%s", text);
}

const plxMethod kMethods[] = {
   M::row("compile", [](D* d, const plxArgs&) { return d->compile(); }, "Compile Image-Map.", 0, 0),
   M::row("setFilterMode",
          [](D* d, const plxArgs& a) {
             S32 mode;
             // mode has no value until the parse succeeds, so a bad label must return before
             // applyFilterMode.
             if (!D::parseFilterMode(a[0], mode)) {
                Con::warnf("plxImageMapDatablock::setFilterMode() - Invalid Filter Mode Specified! (%s)", a[0]);
                return;
             }
             d->applyFilterMode(mode);
          },
          "Set Filter Mode.", 1, 1),
   M::row("getFilterMode", [](D* d, const plxArgs&) { return textResult(D::getFilterModeLabel(d->getFilterMode())); },
          "Get Filter Mode.", 0, 0),
   M::row("getImageMapMode", [](D* d, const plxArgs&) { return textResult(D::getImageModeLabel(d->getImageMode())); },
          "Get ImageMap Mode.", 0, 0),
   M::row("getSrcBitmapName", [](D* d, const plxArgs&) { return textResult(d->getSrcBitmapName()); },
          "Get Source Bitmap Name.", 0, 0),
   M::row("getSrcBitmapSize",
          [](D* d, const plxArgs&) {
             // Two signed 32-bit numbers take at most 11 characters each, so with the space and
             // terminator 24 bytes are needed.
             return plxResult::format(32, "%d %d", S32(d->getSrcBitmapWidth()), S32(d->getSrcBitmapHeight()));
          },
          "Get Source Bitmap Size.", 0, 0),
   M::row("getFrameCount", [](D* d, const plxArgs&) { return S32(d->getImageMapFrameCount()); },
          "Get ImageMap Frame Count.", 0, 0),
   M::row("getFrameSize",
          [](D* d, const plxArgs& a) -> const char* {
             U32 frame;
             if (!readFrame(d, a, frame))
                return "";
             const RectI& area = d->getFrameRecord(frame).pageRect;
             return plxResult::format(32, "%d %d", area.extent.x, area.extent.y);
          },
          "(int frame) - Get ImageMap Frame Size.", 1, 1),
   M::row("getFrameTexturePage",
          [](D* d, const plxArgs& a) {
             U32 frame;
             // A refused index also yields 0, the number of the first page; only the warning tells
             // the two apart.
             return readFrame(d, a, frame) ? d->getFrameRecord(frame).page : 0;
          },
          "(int frame) - Get ImageMap Frame Texture Page.", 1, 1),
   M::row("getTexturePageCount", [](D* d, const plxArgs&) { return S32(d->getImageMapPageCount()); },
          "Get ImageMap Texture-Page Count.", 0, 0),
   M::row("getTexturePageSize",
          [](D* d, const plxArgs& a) -> const char* {
             U32 page;
             if (!readPage(d, a, page, "getImageMapTextureSize"))
                return "";
             const ImageMapTexturePage& record = d->getPageRecord(page);
             return plxResult::format(32, "%d %d", S32(record.width), S32(record.height));
          },
          "(int texturePage) - Get ImageMap Texture-Page Size.", 1, 1),
   M::row("getTexturePageFrameCount",
          [](D* d, const plxArgs& a) {
             U32 page;
             if (!readPage(d, a, page, "getTexturePageFrameCount"))
                return 0;
             return d->getPageRecord(page).frameCount;
          },
          "(int texturePage) - Get ImageMap Texture-Page Frame Count.", 1, 1),
};
}

// Must stay below kMethods: statics in one source file are initialised in order of definition, and
// this one takes the finished rows.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxImageMapDatablock", kMethods);
