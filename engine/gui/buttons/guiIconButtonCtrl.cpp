/*
 * Draws a button with a state frame, an optional icon and a caption, in that order, so the caption
 * lies over the icon. The icon is a single texture for all states, loaded by setBitmap while awake
 * and dropped in onSleep. onRender passes the icon's size to renderCaption, which works out the
 * caption's place from it. The frame comes from the profile's bitmap array, or from its colours
 * when the array is empty.
 */
#include "gui/buttons/guiIconButtonCtrl.h"

#include "gui/core/guiProfileRender.h"
#include "script/consoleTypes.h"
#include "script/lib/mathTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiIconButtonCtrl);

namespace
{
const EnumTable::Enums sIconLocEnums[] = {
   {GuiIconButtonCtrl::IconLocLeft, "Left"},
   {GuiIconButtonCtrl::IconLocRight, "Right"},
   {GuiIconButtonCtrl::IconLocNone, "None"},
};
const EnumTable sIconLocTable(3, sIconLocEnums);

const EnumTable::Enums sTextLocEnums[] = {
   {GuiIconButtonCtrl::TextLocNone, "None"},  {GuiIconButtonCtrl::TextLocBottom, "Bottom"},
   {GuiIconButtonCtrl::TextLocRight, "Right"}, {GuiIconButtonCtrl::TextLocTop, "Top"},
   {GuiIconButtonCtrl::TextLocLeft, "Left"},   {GuiIconButtonCtrl::TextLocCenter, "Center"},
};
const EnumTable sTextLocTable(6, sTextLocEnums);

Point2I pictureSize(const TextureHandle& handle)
{
   const XglTexture texture = xglTextureOf(handle);
   return Point2I(S32(texture.bitmapWidth), S32(texture.bitmapHeight));
}
}

GuiIconButtonCtrl::GuiIconButtonCtrl()
{
   mIconBitmapName = StringTable->insert("", false);
   mExtent.set(140, 30);
}

GuiIconButtonCtrl::~GuiIconButtonCtrl() = default;

void GuiIconButtonCtrl::declareFields()
{
   Parent::declareFields();
   addField("buttonMargin", TypePoint2I, Offset(mButtonMargin, GuiIconButtonCtrl));
   addField("iconBitmap", TypeFilename, Offset(mIconBitmapName, GuiIconButtonCtrl));
   addField("iconLocation", TypeEnum, Offset(mIconLocation, GuiIconButtonCtrl), 1, &sIconLocTable);
   addField("sizeIconToButton", TypeBool, Offset(mFitBitmapToButton, GuiIconButtonCtrl));
   addField("textLocation", TypeEnum, Offset(mTextLocation, GuiIconButtonCtrl), 1, &sTextLocTable);
   addField("textMargin", TypeS32, Offset(mTextMargin, GuiIconButtonCtrl));
}

bool GuiIconButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActiveState(true);
   // Loads the icon named by the field, which setBitmap skips while the control sleeps.
   setBitmap(mIconBitmapName);
   if (GuiControlProfile* profile = mProfile)
      profile->constructBitmapArray();
   return true;
}

void GuiIconButtonCtrl::onSleep()
{
   mTextureNormal = TextureHandle();
   Parent::onSleep();
}

void GuiIconButtonCtrl::afterFieldsApplied()
{
   Parent::afterFieldsApplied();
   // Adds 4 to each side length, so a 16 by 16 icon gives a 20 by 20 button. This needs an extent
   // of 0 by 0 and a loaded icon.
   if (mExtent.x == 0 && mExtent.y == 0 && mTextureNormal)
      mExtent = pictureSize(mTextureNormal) + Point2I(4, 4);
}

void GuiIconButtonCtrl::setBitmap(const char* name)
{
   mIconBitmapName = fieldText(name ? name : "");
   if (!mAwake)
      return;
   if (mIconBitmapName[0])
      mTextureNormal = TextureHandle(mIconBitmapName, BitmapTexture, true);
   else
      mTextureNormal = TextureHandle();
   setUpdate();
}

void GuiIconButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile) {
      renderChildControls(offset, updateRect);
      return;
   }
   const RectI bounds(offset, mExtent);

   // The frame of the state: 1 normal, 2 hovered, 3 pressed, 4 inactive.
   S32 state = mActive ? 1 : 4;
   // Pressed or on is tested without regard to mActive, so an inactive button that is on still
   // shows frame 3; hover counts only while active.
   if (mDepressed || mStateOn)
      state = 3;
   else if (mMouseOver && mActive)
      state = 2;
   if (!profile->getBitmapArrayRects().empty()) {
      // The border value acts as a switch here: -2 picks the frame drawing, anything else the bar.
      if (profile->mBorder == -2)
         renderBitmapArrayFrame(bounds, state, profile);
      else
         renderBitmapArrayBar(bounds, state, profile);
   } else if (state == 3)
      renderSunkenFrame(bounds, profile);
   else if (state == 2)
      renderRaisedFrame(bounds, profile);
   else {
      // Normal and inactive buttons share this flat look; only the caption colour tells them
      // apart.
      xglDrawRectFill(bounds, profile->mFillColorNA);
      xglDrawRect(bounds, profile->mBorderColorNA);
   }

   bool iconDrawn = false;
   // Stays 0 by 0 when no icon is drawn.
   Point2I iconSize(0, 0);
   if (mTextureNormal && mIconLocation != IconLocNone) {
      const XglTexture texture = xglTextureOf(mTextureNormal);
      iconSize = pictureSize(mTextureNormal);
      iconDrawn = true;
      xglResetModulationColor();
      // Fitting stretches the icon to the extent less the margin on both sides, whatever its
      // location and proportions. Unfitted, a left icon sits at the top left and a right one at
      // the bottom right: at 140 by 30 with margin (4, 4), a 16 by 16 icon lands at (4, 4) or
      // (120, 10).
      if (mFitBitmapToButton)
         xglDrawBitmapStretched(texture, RectI(offset + mButtonMargin, mExtent - mButtonMargin - mButtonMargin));
      else if (mIconLocation == IconLocLeft)
         xglDrawBitmap(texture, offset + mButtonMargin);
      else
         xglDrawBitmap(texture, offset + mExtent - mButtonMargin - iconSize);
   }

   renderCaption(offset, iconDrawn, iconSize);
   renderChildControls(offset, updateRect);
}

// The profile must not be null; onRender has returned before this call if it is.
void GuiIconButtonCtrl::renderCaption(Point2I offset, bool iconDrawn, const Point2I& iconSize)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile->getFont();
   if (!font || !mButtonText || !mButtonText[0] || mTextLocation == TextLocNone)
      return;
   const S32 textWidth = S32(font->measureText(mButtonText));
   const S32 fontHeight = S32(font->getHeight());
   // Centres the line by font height: 30 high with a 14 high font starts at 8. A font taller than
   // the button gives a negative start, above its top edge.
   const S32 middleY = (mExtent.y - fontHeight) / 2;
   // Only a left icon takes room from a caption that starts at the left.
   const bool leftIcon = iconDrawn && mIconLocation == IconLocLeft && !mFitBitmapToButton;
   const S32 centredX = (mExtent.x - textWidth) / 2;
   Point2I at;
   switch (mTextLocation) {
   // Starts from the left edge, past any drawn icon, even a right or fitted one. With a text
   // margin of 4, a 16 wide icon and a button margin of 4 the caption begins at 24.
   case TextLocRight: at.set(mTextMargin + (iconDrawn ? iconSize.x + mButtonMargin.x : 0), middleY); break;
   case TextLocCenter:
      // Centres in the width the icon leaves: at 140 wide, a 16 wide icon and a 40 wide text give
      // 16 + 84 / 2 = 58, against 50 without an icon.
      at.set(iconDrawn ? iconSize.x + (mExtent.x - iconSize.x - textWidth) / 2 : centredX, middleY);
      break;
   // The remaining places, each at its side of the button.
   case TextLocLeft: at.set(mTextMargin + (leftIcon ? iconSize.x + mButtonMargin.x : 0), middleY); break;
   // Top and bottom centre over the full width and ignore the icon, so the two may overlap.
   case TextLocTop: at.set(centredX, mTextMargin); break;
   case TextLocBottom: at.set(centredX, mExtent.y - mTextMargin - fontHeight); break;
   default: return;
   }
   // Hovering does not change the caption colour here, unlike on the plain button.
   const ColorI textColor = mActive ? profile->fontColor() : profile->fontColorNA();
   xglSetModulationColor(textColor.toColorF());
   xglDrawText(font, offset + at, mButtonText, profile->mFontColors, 9);
}
