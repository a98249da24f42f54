#pragma once
// An image map cuts one source bitmap into numbered frames (the whole image,
// areas between key-colour separators, a grid of cells, or the frames of
// other image maps joined together) and packs them onto texture pages. Every
// 2D class that draws a frame asks it for the frame's page texture and
// texture coordinates. Page textures are counted: users hold references
// (plxImageMapHandle), and the pages are built on first use unless the image
// map preloads them.
#include <vector>

#include "plx/content/plxImageMapPacker.h"
#include "plx/core/plxBaseDatablock.h"

/// A field holding a pointer to an image map (or none).
DefineConsoleType(TypeplxImageMapDatablockPtr)

/// GL_MAX_TEXTURE_SIZE of the current context; 0 without one.
S32 getHardwareMaxTextureSize();

class plxImageMapDatablock : public plxBaseDatablock
{
   typedef plxBaseDatablock Parent;

public:
   enum ImageMode : S32
   {
      FULL = 0,
      KEY = 1,
      CELL = 2,
      LINK = 3,
   };

   enum FilterMode : S32
   {
      FilterNone = 0,
      FilterSmooth = 1,
   };

   enum ErrorCode : S32
   {
      ErrorNone = 0,
      ErrorInvalidMode = 1,
      ErrorInvalidBitmap = 2,
      ErrorHardwareFrameWidth = 3,
      ErrorHardwareFrameHeight = 4,
      ErrorHardwarePaddedWidth = 5,
      ErrorHardwarePaddedHeight = 6,
      ErrorFixedFrameWidth = 7,
      ErrorFixedFrameHeight = 8,
      ErrorFixedPaddedWidth = 9,
      ErrorFixedPaddedHeight = 10,
      ErrorInvalidHardwareSize = 11,
      ErrorFixedSizeAboveHardware = 12,
      ErrorCellOffsetX = 13,
      ErrorCellOffsetY = 14,
      ErrorCellDimension = 15,
      ErrorCellQuantity = 16,
      ErrorCellCapture = 17,
      ErrorSeparatorColor = 18,
      ErrorNoFrames = 19,
      ErrorFrameCountDiffers = 20,
      ErrorNoLinkMaps = 21,
      ErrorTooFewLinkMaps = 22,
      ErrorInvalidLinkMap = 23,
      ErrorCount = 24,
   };

   plxImageMapDatablock();
   ~plxImageMapDatablock() override;
   DECLARE_CONOBJECT(plxImageMapDatablock);
   static void declareFields();

   bool onAdd() override;
   void onRemove() override;

   /// Cuts, checks and packs the frames; true when no error code was set.
   /// Raises the pack callbacks and reports a failure through them.
   bool compile();

   /// One more user; builds the page textures for the first one when they
   /// are not loaded (false when that fails).
   bool addReference();
   /// One user less; the last one unloads the textures when allowUnload is on.
   void releaseReference();

   /// A frame index at or past the frame count (negative ones too) reads as
   /// the last frame; an image map without frames gives an empty rectangle
   /// and zero coordinates.
   const RectI& getFrameArea(S32 frame) const;
   const ImageMapTexCoords& getFrameTexCoords(S32 frame) const;
   /// The page texture of a frame, with the same clamping.
   const TextureHandle& getFrameTexture(S32 frame) const;
   const ImageMapFrame& getFrameRecord(U32 frame) const;
   const ImageMapTexturePage& getPageRecord(U32 page) const;

   const char* getSrcBitmapName() const { return imageName ? imageName : ""; }
   U32 getSrcBitmapWidth() const { return srcWidth; }
   U32 getSrcBitmapHeight() const { return srcHeight; }
   U32 getImageMapFrameCount() const { return U32(frameRecords.size()); }
   U32 getImageMapPageCount() const { return U32(pageRecords.size()); }
   S32 getFilterMode() const { return filterMode; }
   S32 getImageMode() const { return imageMode; }
   U32 getMaxTextureSize() const { return maxTextureSize; }
   U32 getTotalTexels() const { return totalTexels; }
   U32 getUnusedTexels() const { return unusedTexels; }
   U32 getPackIterations() const { return packIterations; }
   F32 getPackSeconds() const { return packSeconds; }
   S32 getReferenceCount() const { return referenceCount; }
   bool getTexturesLoaded() const { return texturesLoaded; }
   bool getFilterPad() const { return filterPad; }
   /// Set when the last compilation succeeded; users draw nothing otherwise.
   bool getIsValid() const { return added; }
   /// True when the datablock is set and valid.
   static bool isValid(const plxImageMapDatablock* imageMap) { return imageMap && imageMap->added; }
   /// The valid image map that `name` names; otherwise null, after the
   /// warning "<user> - plxImageMapDatablock Datablock is invalid! (<name>)"
   /// with the script line that asked. A name is reported once until an
   /// image map of that name compiles: a missing picture that many objects
   /// use says so in one line, not one per object.
   static plxImageMapDatablock* findValid(const char* name, const char* user);

   /// NONE (nearest) or SMOOTH (linear) on every loaded page.
   void applyFilterMode(S32 mode);
   /// The wrap modes of every loaded page, as GL values.
   void setTextureWrap(S32 wrapS, S32 wrapT);

   /// The text of an error code; codes outside the table have a text of their own.
   static const char* getErrorText(S32 code);
   /// The labels of the two enumerated fields; a value outside a table reads
   /// as the undefined-error text.
   static const char* getImageModeLabel(S32 mode);
   static const char* getFilterModeLabel(S32 mode);
   /// "NONE" or "SMOOTH" in any case; false, after a line naming both, for
   /// any other label.
   static bool parseFilterMode(const char* label, S32& mode);
   /// The code of the most recent compilation of any image map.
   static S32 getLastError() { return sLastError; }

private:
   void clearImageMap();
   bool calculateImageMap();
   bool loadSourceBitmap();
   bool acquireFrames(std::vector<ImageMapInputFrame>& inputs);
   bool calculateFullImageMap(std::vector<ImageMapInputFrame>& inputs);
   bool calculateKeyImageMap(std::vector<ImageMapInputFrame>& inputs);
   bool calculateCellImageMap(std::vector<ImageMapInputFrame>& inputs);
   bool calculateLinkImageMap();
   bool validateFrames(const std::vector<ImageMapInputFrame>& inputs);
   void showInputFrames(const std::vector<ImageMapInputFrame>& inputs) const;
   void showPacking() const;
   bool createTexturePages();
   void unloadTextures();
   void dumpPages() const;
   bool fail(S32 code);
   void raiseCallback(const char* name, S32 argc, const char* a1, const char* a2 = nullptr,
                      const char* a3 = nullptr) const;
   const char* getNameText() const;

   static S32 sLastError;

   // Fields.
   InternedString imageName = nullptr;
   S32 imageMode = CELL;
   S32 frameCount = -1;
   S32 filterMode = FilterSmooth;
   bool filterPad = true;
   bool preferPerf = true;
   bool cellRowOrder = true;
   S32 cellOffsetX = 0;
   S32 cellOffsetY = 0;
   S32 cellStrideX = 0;
   S32 cellStrideY = 0;
   S32 cellCountX = -1;
   S32 cellCountY = -1;
   S32 cellWidth = 0;
   S32 cellHeight = 0;
   InternedString linkImageMaps = nullptr;
   bool preload = true;
   bool allowUnload = false;

   // Compiled state.
   GBitmap* srcBitmap = nullptr;
   U32 srcWidth = 0;
   U32 srcHeight = 0;
   U32 maxTextureSize = 0;
   std::vector<ImageMapFrame> frameRecords;
   std::vector<ImageMapTexturePage> pageRecords;
   std::vector<SimObjectId> linkList;
   U32 packIterations = 0;
   U32 totalTexels = 0;
   U32 unusedTexels = 0;
   F32 packSeconds = 0.0f;
   S32 referenceCount = 0;
   bool texturesLoaded = false;
   // What the records were made with: scripts may change the fields later,
   // but pages are always built (and let go) the way they were packed.
   S32 compiledMode = -1;
   bool pagesPadded = false;
};
