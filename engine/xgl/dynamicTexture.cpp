/*
 * Copies a rectangle of the back buffer into a texture and keeps that texture usable when the
 * rectangle moves or changes size and when the display device is replaced. setUpdateRect has to
 * come before update, because it sets the rectangle and creates the texture. Three file-wide lists
 * hold unowned pointers for the update passes: one pass draws a control and then copies, one only
 * copies, and one copies and then empties its list. A second DynamicTexture, the companion, can
 * hold what the screen showed, to be drawn back after a control was rendered.
 */
#include "xgl/dynamicTexture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/platformGL.h"
#include "platform/platformWindow.h"
#include "xgl/dgl.h"
#include "xgl/gBitmap.h"

namespace
{
DynamicTextureControlRenderer* sRenderer = nullptr;
std::vector<DynamicTexture*> sGuiBound;
std::vector<DynamicTexture*> sPerFrame;
std::vector<DynamicTexture*> sOneShot;

void removeFrom(std::vector<DynamicTexture*>& list, DynamicTexture* texture)
{
   list.erase(std::remove(list.begin(), list.end(), texture), list.end());
}

bool isOn(const std::vector<DynamicTexture*>& list, DynamicTexture* texture)
{
   return std::find(list.begin(), list.end(), texture) != list.end();
}
} // namespace

DynamicTexture::DynamicTexture()
{
   // The callback holds the raw address of this object, so it must be unregistered before the
   // object dies.
   mCallbackKey = TextureManager::registerEventCallback(&DynamicTexture::onTextureEvent, this);
}

DynamicTexture::DynamicTexture(const RectI& screenRect) : DynamicTexture()
{
   setUpdateRect(screenRect);
}

DynamicTexture::DynamicTexture(SimObject* control) : DynamicTexture()
{
   attachToControl(control);
}

DynamicTexture::~DynamicTexture()
{
   TextureManager::unregisterEventCallback(mCallbackKey);
   leaveLists();
   releaseTexture();
   delete mCompanion;
}

void DynamicTexture::setControlRenderer(DynamicTextureControlRenderer* renderer)
{
   sRenderer = renderer;
}

void DynamicTexture::createTexture(U32 width, U32 height)
{
   // An empty rectangle still gets a 1x1 texture.
   width = std::max<U32>(width, 1);
   height = std::max<U32>(height, 1);
   GBitmap* bitmap = new GBitmap(width, height, false, GBitmap::RGBA);
   std::memset(bitmap->getBits(), 0, U64(width) * height * 4);
   mTexture = new TextureHandle(nullptr, bitmap, BitmapKeepTexture, true);
   mTextureWidth = width;
   mTextureHeight = height;
}

void DynamicTexture::releaseTexture()
{
   delete mTexture;
   mTexture = nullptr;
}

void DynamicTexture::setUpdateRect(const RectI& screenRect)
{
   // The copy is taken from the window: a control's rectangle (a script's
   // numbers) larger than the window asks for no larger texture.
   U32 windowWidth = 0, windowHeight = 0;
   Platform::getWindowSize(windowWidth, windowHeight);
   // Negative extents become 0 before the cast; cast directly, -1 would turn into a huge unsigned
   // width.
   const U32 width = std::min(U32(std::max(screenRect.extent.x, 0)), std::max<U32>(windowWidth, 1));
   const U32 height = std::min(U32(std::max(screenRect.extent.y, 0)), std::max<U32>(windowHeight, 1));
   mHasUpdateRect = true;
   if (!mTexture)
      createTexture(width, height);
   if (mCompanion)
      mCompanion->setUpdateRect(screenRect);

   // Counted from the window's bottom, the way the copy reads it.
   const RectI rect(screenRect.point.x,
                    mClampToS32(S64(windowHeight) - screenRect.extent.y - screenRect.point.y),
                    screenRect.extent.x, screenRect.extent.y);
   // In a window 600 high, a 100x50 rectangle at (10, 20) has its GL y at 600 - 50 - 20 = 530,
   // while mScreenRect keeps y at 20.
   mScreenRect = screenRect;
   // A move without a change of size keeps the texture; only the place the copy reads from
   // changes.
   if (rect.extent == mUpdateRect.extent) {
      mUpdateRect.point = rect.point;
      return;
   }
   mUpdateRect = rect;
   TextureObject* object = mTexture ? mTexture->getObject() : nullptr;
   // A large enough texture is reused: going from 200x100 to 100x50 only narrows the bitmap size,
   // and mTextureWidth and mTextureHeight stay 200 and 100.
   if (object && object->downloadWidth >= width && object->downloadHeight >= height) {
      // Only the part of the texture the rectangle covers is drawn.
      object->bitmapWidth = std::max<U32>(width, 1);
      object->bitmapHeight = std::max<U32>(height, 1);
   } else {
      releaseTexture();
      createTexture(width, height);
   }
}

void DynamicTexture::update()
{
   if (!mHasUpdateRect || !mTexture || !mTexture->getObject())
      return;
   const TextureObject* object = mTexture->getObject();
   // GL rejects a copy that reaches past the texture, and the rectangle may be larger than the
   // texture, which setUpdateRect limits to the window.
   const S32 width = std::min<S32>(mUpdateRect.extent.x, S32(object->downloadWidth));
   const S32 height = std::min<S32>(mUpdateRect.extent.y, S32(object->downloadHeight));
   if (width <= 0 || height <= 0)
      return;
   glReadBuffer(GL_BACK);
   glBindTexture(GL_TEXTURE_2D, object->glName);
   glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mUpdateRect.point.x, mUpdateRect.point.y, width, height);
}

TextureHandle DynamicTexture::getTextureHandle() const
{
   return mTexture ? *mTexture : TextureHandle();
}

void DynamicTexture::setRenderToCompanion(bool enable)
{
   mRenderToCompanion = enable;
   // The companion is created once and kept when the flag is turned off; from then on
   // setUpdateRect passes it each new rectangle.
   if (enable && !mCompanion)
      mCompanion = mHasUpdateRect ? new DynamicTexture(mScreenRect) : new DynamicTexture();
}

void DynamicTexture::updateCompanion()
{
   if (mCompanion)
      mCompanion->update();
}

void DynamicTexture::drawCompanion()
{
   if (!mCompanion || !mCompanion->mTexture)
      return;
   xglResetModulationColor();
   // Drawing counts y from the top, so the screen form of the rectangle is
   // where the copy belongs.
   xglDrawBitmapStretched(xglTextureOf(*mCompanion->mTexture), mScreenRect, XglFlipY);
}

void DynamicTexture::renderGuiControl(SimObject* control, bool preserve)
{
   if (control)
      mControl = control;
   SimObject* target = mControl;
   if (!target || !sRenderer)
      return;
   const RectI bounds = sRenderer->getControlBounds(target);
   // The order matters: the rectangle is set first, the companion saves the old pixels before the
   // control covers them, and update copies the control before drawCompanion paints over it.
   setUpdateRect(bounds);
   if (preserve) {
      setRenderToCompanion(true);
      updateCompanion();
   }
   xglSetClipRect(bounds);
   sRenderer->renderControl(target, bounds.point, bounds);
   update();
   if (preserve) {
      // Set again because the control's own drawing may have changed the clip rectangle.
      xglSetClipRect(bounds);
      drawCompanion();
   }
}

void DynamicTexture::attachToControl(SimObject* control)
{
   // Removing first keeps a texture on the list at most once; attaching again moves it to the end.
   removeFrom(sGuiBound, this);
   sGuiBound.push_back(this);
   mControl = control;
}

void DynamicTexture::addToPerFrameList()
{
   removeFrom(sPerFrame, this);
   sPerFrame.push_back(this);
}

void DynamicTexture::addToOneShotList()
{
   removeFrom(sOneShot, this);
   sOneShot.push_back(this);
}

void DynamicTexture::leaveLists()
{
   removeFrom(sGuiBound, this);
   removeFrom(sPerFrame, this);
   removeFrom(sOneShot, this);
}

// The passes walk a copy: a control drawn into its texture may delete
// dynamic textures, which then leave the lists.
void DynamicTexture::updateAllGuiBound()
{
   const std::vector<DynamicTexture*> pass = sGuiBound;
   // The check compares pointers only, so an entry deleted earlier in the pass is skipped without
   // being dereferenced.
   for (DynamicTexture* texture : pass)
      if (isOn(sGuiBound, texture))
         texture->renderGuiControl(nullptr, false);
}

void DynamicTexture::updateAllPerFrame()
{
   const std::vector<DynamicTexture*> pass = sPerFrame;
   for (DynamicTexture* texture : pass)
      if (isOn(sPerFrame, texture))
         texture->update();
}

void DynamicTexture::updateAllOneShot()
{
   const std::vector<DynamicTexture*> pass = sOneShot;
   for (DynamicTexture* texture : pass)
      if (isOn(sOneShot, texture))
         texture->update();
   sOneShot.clear();
}

void DynamicTexture::onTextureEvent(U32 event, void* userData)
{
   DynamicTexture* texture = static_cast<DynamicTexture*>(userData);
   if (event == TextureManager::Kill) {
      // The stored size survives the release, which lets Resurrect build a texture of the same
      // size; its pixels are zero until the next update.
      texture->releaseTexture();
   } else if (event == TextureManager::Resurrect && texture->mTextureWidth) {
      texture->createTexture(texture->mTextureWidth, texture->mTextureHeight);
      // Drawing keeps showing only the rectangle's part of the texture.
      if (TextureObject* object = texture->mTexture->getObject())
         if (texture->mHasUpdateRect && texture->mUpdateRect.extent.x > 0 && texture->mUpdateRect.extent.y > 0) {
            // The minimum matters when the rectangle exceeds the texture: an extent of 1000 on an
            // 800-wide bitmap stays 800.
            object->bitmapWidth = std::min<U32>(U32(texture->mUpdateRect.extent.x), object->bitmapWidth);
            object->bitmapHeight = std::min<U32>(U32(texture->mUpdateRect.extent.y), object->bitmapHeight);
         }
   }
}
