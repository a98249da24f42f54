/*
 * Finds, keeps and draws the pictures of a bitmap button. onWake loads them through setBitmap and
 * onSleep drops them; on a sleeping control setBitmap only stores the name. Drawing turns the
 * button's flags into a state and the state into a picture, and hands over to the plain button
 * when that picture is empty. While a SharedPictures object lives, loads go through its map, keyed
 * by base name.
 */
#include "gui/buttons/guiBitmapButtonCtrl.h"

#include <string>

#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBitmapButtonCtrl);

GuiBitmapButtonCtrl::GuiBitmapButtonCtrl()
{
   mBitmapName = StringTable->insert("", false);
   mExtent.set(140, 30);
}

GuiBitmapButtonCtrl::~GuiBitmapButtonCtrl() = default;

void GuiBitmapButtonCtrl::declareFields()
{
   Parent::declareFields();
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiBitmapButtonCtrl));
}

bool GuiBitmapButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Each wake makes the button active again, so an inactive state set earlier does not outlast a
   // sleep.
   setActiveState(true);
   // Passes the stored name back in, because a setBitmap call made while asleep loaded nothing.
   setBitmap(mBitmapName);
   return true;
}

void GuiBitmapButtonCtrl::onSleep()
{
   mTextureNormal = TextureHandle();
   mTextureHilight = TextureHandle();
   mTextureDepressed = TextureHandle();
   mTextureInactive = TextureHandle();
   Parent::onSleep();
}

void GuiBitmapButtonCtrl::afterFieldsApplied()
{
   Parent::afterFieldsApplied();
   // Only a 0 by 0 extent takes the picture's size, and only if a normal picture is already
   // loaded; the constructor's 140 by 30 stays as it is.
   if (mExtent.x == 0 && mExtent.y == 0 && mTextureNormal) {
      const XglTexture texture = xglTextureOf(mTextureNormal);
      mExtent.set(S32(texture.bitmapWidth), S32(texture.bitmapHeight));
   }
}

void GuiBitmapButtonCtrl::setBitmap(const char* name)
{
   mBitmapName = fieldText(name ? name : "");
   if (!mAwake)
      return;
   if (!mBitmapName[0]) {
      mTextureNormal = TextureHandle();
      mTextureHilight = TextureHandle();
      mTextureDepressed = TextureHandle();
      mTextureInactive = TextureHandle();
   } else if (SharedPictures* shared = SharedPictures::sInnermost;
              shared && shared->mLoaded.count(mBitmapName)) {
      const SharedPictures::Pictures& pictures = shared->mLoaded[mBitmapName];
      mTextureNormal = pictures.normal;
      mTextureHilight = pictures.hilight;
      mTextureDepressed = pictures.depressed;
      mTextureInactive = pictures.inactive;
   } else {
      // The base name is script text of any length: the suffixed names are
      // built in a growable string.
      const std::string base = mBitmapName;
      auto load = [&](const char* suffix) {
         return TextureHandle((base + suffix).c_str(), BitmapTexture, true);
      };
      // The order matters, since each fall-back copies a handle settled above it. With base "ok"
      // and only "ok_n" and "ok_h" found, normal and inactive show "ok_n" while hovered and
      // pressed show "ok_h".
      mTextureNormal = load("");
      if (!mTextureNormal)
         mTextureNormal = load("_n");
      mTextureHilight = load("_h");
      if (!mTextureHilight)
         mTextureHilight = mTextureNormal;
      mTextureDepressed = load("_d");
      if (!mTextureDepressed)
         mTextureDepressed = mTextureHilight;
      mTextureInactive = load("_i");
      if (!mTextureInactive)
         mTextureInactive = mTextureNormal;
      if (SharedPictures* shared = SharedPictures::sInnermost)
         shared->mLoaded[mBitmapName] = {mTextureNormal, mTextureHilight, mTextureDepressed, mTextureInactive};
   }
   setUpdate();
}

GuiBitmapButtonCtrl::SharedPictures* GuiBitmapButtonCtrl::SharedPictures::sInnermost = nullptr;

// Living objects form a stack through mOuter, so they must be destroyed in reverse order of
// creation. An inner one starts with an empty map and does not consult the outer one.
GuiBitmapButtonCtrl::SharedPictures::SharedPictures() : mOuter(sInnermost)
{
   sInnermost = this;
}

GuiBitmapButtonCtrl::SharedPictures::~SharedPictures()
{
   sInnermost = mOuter;
}

// Inactive wins over pressed, and pressed or on wins over hovered.
GuiBitmapButtonCtrl::State GuiBitmapButtonCtrl::currentState() const
{
   if (!mActive)
      return Inactive;
   if (mDepressed || mStateOn)
      return Depressed;
   if (mMouseOver)
      return Hilight;
   return Normal;
}

const TextureHandle& GuiBitmapButtonCtrl::pictureFor(State state) const
{
   switch (state) {
   case Hilight: return mTextureHilight ? mTextureHilight : mTextureNormal;
   // Needs no fall-back here: after a load by setBitmap the pressed picture is empty only if the
   // hovered and normal ones are too.
   case Depressed: return mTextureDepressed;
   case Inactive: return mTextureInactive ? mTextureInactive : mTextureNormal;
   default: return mTextureNormal;
   }
}

void GuiBitmapButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const TextureHandle& picture = pictureFor(currentState());
   if (!picture) {
      Parent::onRender(offset, updateRect);
      return;
   }
   xglResetModulationColor();
   xglDrawBitmapStretched(xglTextureOf(picture), RectI(offset, mExtent));
   renderChildControls(offset, updateRect);
}
