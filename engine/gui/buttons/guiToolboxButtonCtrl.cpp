/*
 * Draws a button as two layers: a backdrop chosen by the button's state, then a centred icon or,
 * when no icon is loaded, the caption. The three picture names outlive sleep, while their textures
 * are loaded on waking and dropped in onSleep. Each setter goes through setPicture, so a name
 * given while asleep is only stored and its picture loads at the next wake.
 */
#include "gui/buttons/guiToolboxButtonCtrl.h"

#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiToolboxButtonCtrl);

GuiToolboxButtonCtrl::GuiToolboxButtonCtrl()
{
   mNormalBitmapName = StringTable->insert("", false);
   mLoweredBitmapName = StringTable->insert("sceneeditor/client/images/buttondown", false);
   mHoverBitmapName = StringTable->insert("sceneeditor/client/images/buttonup", false);
   mExtent.set(48, 48);
   mMinExtent.set(16, 16);
   mButtonType = ButtonTypeRadio;
   mTipHoverTime = 100;
}

GuiToolboxButtonCtrl::~GuiToolboxButtonCtrl() = default;

void GuiToolboxButtonCtrl::declareFields()
{
   Parent::declareFields();
   addField("normalBitmap", TypeFilename, Offset(mNormalBitmapName, GuiToolboxButtonCtrl));
   addField("loweredBitmap", TypeFilename, Offset(mLoweredBitmapName, GuiToolboxButtonCtrl));
   addField("hoverBitmap", TypeFilename, Offset(mHoverBitmapName, GuiToolboxButtonCtrl));
}

bool GuiToolboxButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActiveState(true);
   // The declared fields write the names straight into the members without passing a setter, so
   // the names are fed back through the setters here. This has to follow Parent::onWake, since
   // setPicture loads nothing unless mAwake is set.
   setNormalBitmap(mNormalBitmapName);
   setLoweredBitmap(mLoweredBitmapName);
   setHoverBitmap(mHoverBitmapName);
   return true;
}

void GuiToolboxButtonCtrl::onSleep()
{
   mTextureNormal = TextureHandle();
   mTextureLowered = TextureHandle();
   mTextureHover = TextureHandle();
   Parent::onSleep();
}

void GuiToolboxButtonCtrl::afterFieldsApplied()
{
   Parent::afterFieldsApplied();
   // Only an extent of 0 by 0 takes the icon's size, and only with the icon loaded; 0 by 20 stays
   // as it is.
   if (mExtent.x == 0 && mExtent.y == 0 && mTextureNormal) {
      const XglTexture texture = xglTextureOf(mTextureNormal);
      mExtent.set(S32(texture.bitmapWidth), S32(texture.bitmapHeight));
   }
}

void GuiToolboxButtonCtrl::setPicture(InternedString& field, TextureHandle& texture, const char* name)
{
   // A null name counts as an empty one, which drops the texture.
   field = StringTable->insert(name ? name : "", false);
   if (!mAwake)
      return;
   if (field[0])
      texture = TextureHandle(field, BitmapTexture, true);
   else
      texture = TextureHandle();
   setUpdate();
}

void GuiToolboxButtonCtrl::setNormalBitmap(const char* name)
{
   setPicture(mNormalBitmapName, mTextureNormal, name);
}

void GuiToolboxButtonCtrl::setLoweredBitmap(const char* name)
{
   setPicture(mLoweredBitmapName, mTextureLowered, name);
}

void GuiToolboxButtonCtrl::setHoverBitmap(const char* name)
{
   setPicture(mHoverBitmapName, mTextureHover, name);
}

void GuiToolboxButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mExtent);
   if (mActive) {
      xglResetModulationColor();
      // Pressed or on outranks hovered: without a lowered picture such a button gets no backdrop,
      // not the hover one.
      if (mDepressed || mStateOn) {
         if (mTextureLowered)
            xglDrawBitmapStretched(xglTextureOf(mTextureLowered), bounds);
      } else if (mMouseOver && mTextureHover)
         xglDrawBitmapStretched(xglTextureOf(mTextureHover), bounds);
   }
   if (mTextureNormal) {
      const XglTexture texture = xglTextureOf(mTextureNormal);
      const Point2I size(S32(texture.bitmapWidth), S32(texture.bitmapHeight));
      xglResetModulationColor();
      // In a 48 pixel button a 32 pixel icon starts at 24 - 16 = 8; a 64 pixel icon starts at -8
      // and overhangs the edges evenly.
      xglDrawBitmap(texture, Point2I(offset.x + mExtent.x / 2 - size.x / 2, offset.y + mExtent.y / 2 - size.y / 2));
   } else if (GuiControlProfile* profile = mProfile) {
      Point2I textAt = offset + profile->mTextOffset;
      if (mDepressed)
         textAt += Point2I(1, 1);
      xglSetModulationColor(profile->fontColor().toColorF());
      renderJustifiedText(textAt, mExtent, mButtonText);
   }
   renderChildControls(offset, updateRect);
}
