/*
 * Shows a bitmap stretched over the control or tiled across it. The field setter, the script
 * methods and waking all load through setBitmap, which keeps the name in mBitmapName and the
 * loaded picture in mTextureHandle. Sleeping drops only the picture, so the name is what the next
 * wake loads from. Rendering draws the picture, then an outline where one is due, then the
 * children on top.
 */
#include "gui/controls/guiBitmapCtrl.h"

#include <algorithm>
#include <cmath>

#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBitmapCtrl);

namespace
{
/// The quotient rounded toward minus infinity.
S64 floorDivide(S64 value, S64 divisor)
{
   // C++ division truncates toward zero: -5 / 4 gives -1 with a remainder, and the differing signs
   // take it down to -2. -8 / 4 has no remainder and stays -2.
   const S64 quotient = value / divisor;
   return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}
}

GuiBitmapCtrl::GuiBitmapCtrl()
{
   mBitmapName = StringTable->insert("", false);
}

GuiBitmapCtrl::~GuiBitmapCtrl()
{
   mTextureHandle = TextureHandle();
}

void GuiBitmapCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("Misc");
   addAccessorField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapCtrl), &setBitmapField, &getBitmapField);
   addField("wrap", TypeBool, Offset(mWrap, GuiBitmapCtrl));
   endGroup("Misc");
}

bool GuiBitmapCtrl::setBitmapField(void* object, const char* data)
{
   // The file name goes through the console type first (it expands the
   // script path); the load follows from the stored name.
   GuiBitmapCtrl* control = static_cast<GuiBitmapCtrl*>(object);
   const char* argv[1] = {data};
   InternedString expanded = nullptr;
   Con::setData(TypeFilename, &expanded, 0, 1, argv);
   // The name stays null when the conversion stores nothing, and the control then keeps the bitmap
   // it has.
   if (expanded)
      control->setBitmap(expanded, false);
   return false;
}

const char* GuiBitmapCtrl::getBitmapField(void* object, const char*)
{
   InternedString name = static_cast<GuiBitmapCtrl*>(object)->mBitmapName;
   return name ? name : "";
}

Point2I GuiBitmapCtrl::bitmapSize() const
{
   const XglTexture texture = xglTextureOf(mTextureHandle);
   return Point2I(S32(texture.bitmapWidth), S32(texture.bitmapHeight));
}

void GuiBitmapCtrl::setBitmap(const char* name, bool resize)
{
   mBitmapName = fieldText(name ? name : "");
   if (mBitmapName[0]) {
      mTextureHandle = TextureHandle(mBitmapName, BitmapTexture, true);
      if (resize && mTextureHandle) {
         mExtent = bitmapSize();
         // The parent has not changed size, so the same extent is passed as old and new; the call
         // is there to run the control's own sizing again for its new extent.
         if (GuiControl* parent = getParentControl())
            parentResized(parent->getExtent(), parent->getExtent());
      }
   } else
      mTextureHandle = TextureHandle();
   setUpdate();
}

void GuiBitmapCtrl::setBitmap(const TextureHandle& handle, bool resize)
{
   // mBitmapName is left alone, so a picture set by handle lasts until the next sleep, and waking
   // loads by name again.
   mTextureHandle = handle;
   if (resize && mTextureHandle) {
      mExtent = bitmapSize();
      if (GuiControl* parent = getParentControl())
         parentResized(parent->getExtent(), parent->getExtent());
   }
}

void GuiBitmapCtrl::setValue(S32 x, S32 y)
{
   // With a 64 by 64 bitmap, (10, 300) becomes (42, 332) and is stored as (42, 76); (-50, 0) is
   // stored as (-18, 32). Without a bitmap nothing is added before the remainder is taken.
   if (mTextureHandle) {
      const Point2I size = bitmapSize();
      // The offset comes from a script and may lie at the range's end.
      x = mAddSaturate(x, size.x / 2);
      y = mAddSaturate(y, size.y / 2);
   }
   // C++ remainders take the sign of the dividend.
   mStartPoint.set(x % 256, y % 256);
}

bool GuiBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActiveState(true);
   // Loads again what onSleep let go, keeping the control's extent.
   setBitmap(mBitmapName, false);
   return true;
}

void GuiBitmapCtrl::onSleep()
{
   mTextureHandle = TextureHandle();
   Parent::onSleep();
}

void GuiBitmapCtrl::afterFieldsApplied()
{
   Parent::afterFieldsApplied();
   // A control left at 0 0 takes the bitmap's size. The texture can be here before any wake,
   // because writing the bitmap field loads it at once. A tiled control keeps its extent, as its
   // size says nothing about the tile's.
   if (!mWrap && mExtent.x == 0 && mExtent.y == 0 && mTextureHandle)
      mExtent = bitmapSize();
}

void GuiBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mTextureHandle) {
      const XglTexture texture = xglTextureOf(mTextureHandle);
      xglResetModulationColor();
      if (!mWrap)
         xglDrawBitmapStretched(texture, RectI(offset, mExtent));
      else {
         const S32 tw = S32(texture.bitmapWidth), th = S32(texture.bitmapHeight);
         if (tw > 0 && th > 0) {
            const S32 sx = mStartPoint.x % tw, sy = mStartPoint.y % th;
            // One tile more than the extent needs makes up for the shift by sx: 200 pixels of
            // 64-wide tiles give ceil(4.125) = 5 columns, which from -10 reach 310.
            const S64 columns = S64(std::ceil(F64(mExtent.x) / F64(tw) + 1.0));
            const S64 rows = S64(std::ceil(F64(mExtent.y) / F64(th) + 1.0));
            // Only the tiles the clip rectangle shows are drawn: a picture
            // tiled far past the window costs what the window shows.
            const S64 left = S64(offset.x) - sx, top = S64(offset.y) - sy;
            // With left = -10, tw = 64 and a clip from 100 to 149, the first column is floor(110 /
            // 64) = 1 and the last floor(159 / 64) = 2, drawn at 54 and 118. The limits 0 and
            // columns - 1 keep a clip larger than the control from adding tiles.
            const S64 firstColumn = std::max<S64>(0, floorDivide(updateRect.point.x - left, tw));
            const S64 lastColumn = std::min(columns - 1, floorDivide(updateRect.point.x + updateRect.extent.x - 1 - left, tw));
            const S64 firstRow = std::max<S64>(0, floorDivide(updateRect.point.y - top, th));
            const S64 lastRow = std::min(rows - 1, floorDivide(updateRect.point.y + updateRect.extent.y - 1 - top, th));
            for (S64 c = firstColumn; c <= lastColumn; c++)
               for (S64 r = firstRow; r <= lastRow; r++)
                  xglDrawBitmap(texture, Point2I(S32(left + tw * c), S32(top + th * r)));
         }
      }
   }
   GuiControlProfile* profile = mProfile;
   // Without a texture the outline is drawn even if the profile has no border, so the control's
   // place still shows.
   if ((profile && profile->mBorder) || !mTextureHandle)
      xglDrawRect(RectI(offset, mExtent), profile ? profile->mBorderColor : ColorI(0, 0, 0, 255));
   renderChildControls(offset, updateRect);
}

void GuiBitmapCtrl::onMouseDown(const GuiEvent& event)
{
   // This and the three handlers below call the script only if it has the method, and before the
   // parent handles the event. The count of 1 covers the name alone: no mouse position is passed.
   if (hasMethod("onMouseDown"))
      Con::executefObject(this, 1, "onMouseDown");
   Parent::onMouseDown(event);
}

void GuiBitmapCtrl::onMouseUp(const GuiEvent& event)
{
   if (hasMethod("onMouseUp"))
      Con::executefObject(this, 1, "onMouseUp");
   Parent::onMouseUp(event);
}

void GuiBitmapCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (hasMethod("onRightMouseDown"))
      Con::executefObject(this, 1, "onRightMouseDown");
   Parent::onRightMouseDown(event);
}

void GuiBitmapCtrl::onRightMouseUp(const GuiEvent& event)
{
   if (hasMethod("onRightMouseUp"))
      Con::executefObject(this, 1, "onRightMouseUp");
   Parent::onRightMouseUp(event);
}
