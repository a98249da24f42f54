#include "gui/controls/guiBitmapCtrl.h"

#include <cmath>

#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBitmapCtrl);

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
   mBitmapName = StringTable->insert(name ? name : "", false);
   if (mBitmapName[0]) {
      mTextureHandle = TextureHandle(mBitmapName, BitmapTexture, true);
      if (resize && mTextureHandle) {
         mExtent = bitmapSize();
         if (GuiControl* parent = getParentControl())
            parentResized(parent->getExtent(), parent->getExtent());
      }
   } else
      mTextureHandle = TextureHandle();
   setUpdate();
}

void GuiBitmapCtrl::setBitmap(const TextureHandle& handle, bool resize)
{
   mTextureHandle = handle;
   if (resize && mTextureHandle) {
      mExtent = bitmapSize();
      if (GuiControl* parent = getParentControl())
         parentResized(parent->getExtent(), parent->getExtent());
   }
}

void GuiBitmapCtrl::setValue(S32 x, S32 y)
{
   if (mTextureHandle) {
      const Point2I size = bitmapSize();
      x += size.x / 2;
      y += size.y / 2;
   }
   // C++ remainders take the sign of the dividend.
   mStartPoint.set(x % 256, y % 256);
}

bool GuiBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActiveState(true);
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
            const S32 columns = S32(std::ceil(F32(mExtent.x) / F32(tw) + 1.0f));
            const S32 rows = S32(std::ceil(F32(mExtent.y) / F32(th) + 1.0f));
            for (S32 c = 0; c < columns; c++)
               for (S32 r = 0; r < rows; r++)
                  xglDrawBitmap(texture, Point2I(offset.x + tw * c - sx, offset.y + th * r - sy));
         }
      }
   }
   GuiControlProfile* profile = mProfile;
   if ((profile && profile->mBorder) || !mTextureHandle)
      xglDrawRect(RectI(offset, mExtent), profile ? profile->mBorderColor : ColorI(0, 0, 0, 255));
   renderChildControls(offset, updateRect);
}

void GuiBitmapCtrl::onMouseDown(const GuiEvent& event)
{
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
