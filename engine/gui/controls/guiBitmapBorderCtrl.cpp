/*
 * Draws a resizable frame from pieces cut out of the profile's bitmap. Waking takes the texture
 * and has the profile cut its bitmap, and fails when there are too few pieces; sleeping lets the
 * texture go. Rendering draws the children, an optional fill and then the pieces: corners keep
 * their size, while edges stretch to span what the corners leave.
 */
#include "gui/controls/guiBitmapBorderCtrl.h"

#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiBitmapBorderCtrl);

namespace
{
/// An edge piece stretched over `dest`, its source narrowed by a pixel at
/// both ends along the stretch.
void stretchedEdge(const XglTexture& texture, RectI source, const RectI& dest, bool horizontal)
{
   // A control narrower than its two corners gives a negative length, such as 20 - 12 - 12 = -4,
   // and the edge is left out.
   if (dest.extent.x <= 0 || dest.extent.y <= 0)
      return;
   // A source 10 pixels wide becomes the 8 in its middle. One of 2 pixels or fewer is used whole,
   // since narrowing would leave nothing to stretch.
   if (horizontal && source.extent.x > 2) {
      source.point.x += 1;
      source.extent.x -= 2;
   } else if (!horizontal && source.extent.y > 2) {
      source.point.y += 1;
      source.extent.y -= 2;
   }
   xglDrawBitmapRegionStretched(texture, dest, source);
}
}

GuiBitmapBorderCtrl::~GuiBitmapBorderCtrl()
{
   mTextureHandle = TextureHandle();
}

bool GuiBitmapBorderCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return false;
   mTextureHandle = profile->getTexture();
   if (profile->constructBitmapArray() < NumBitmaps) {
      mTextureHandle = TextureHandle();
      const std::string why = "a GuiBitmapBorderCtrl draws its border from its profile's bitmap, cut into " +
                              std::to_string(NumBitmaps) + " pieces or more, and " + profile->describeBitmapPieces();
      // The wake fails: leave the woken state cleanly before the control goes.
      onSleep();
      return failWake(why);
   }
   // In onRender this pointer only tells that the wake succeeded; the rectangles themselves are
   // fetched from the profile again on each draw.
   mBitmapBounds = profile->getBitmapArrayRects().address();
   return true;
}

void GuiBitmapBorderCtrl::onSleep()
{
   mTextureHandle = TextureHandle();
   mBitmapBounds = nullptr;
   Parent::onSleep();
}

void GuiBitmapBorderCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   renderChildControls(offset, updateRect);
   // The frame is clipped to the update rectangle whatever clip the children's drawing left set.
   xglSetClipRect(updateRect);
   GuiControlProfile* profile = mProfile;
   // The piece count is checked again because the indexes below run up to BorderBottomRight, the
   // last of the NumBitmaps pieces.
   if (!mBitmapBounds || !profile || profile->getBitmapArrayRects().size() < NumBitmaps)
      return;
   const RectI* b = profile->getBitmapArrayRects().address();
   const S32 w = mExtent.x, h = mExtent.y;
   // Pieces lie at a distance from the corner that the extent sets.
   auto at = [&](S32 dx, S32 dy) { return offset + Point2I(dx, dy); };
   // The fill is inset by the thickness of the edges, not the size of the corners: with edges 6
   // wide and w = 100 it starts at 6 and is 88 wide.
   if (profile->mOpaque) {
      const RectI interior(at(b[BorderLeft].extent.x, b[BorderTop].extent.y),
                           Point2I(w - b[BorderLeft].extent.x - b[BorderRight].extent.x,
                                   h - b[BorderTop].extent.y - b[BorderBottom].extent.y));
      if (interior.isValidRect())
         xglDrawRectFill(interior, profile->mFillColor);
   }
   const XglTexture texture = xglTextureOf(mTextureHandle);
   xglResetModulationColor();
   xglDrawBitmapRegion(texture, offset, b[BorderTopLeft]);
   xglDrawBitmapRegion(texture, at(w - b[BorderTopRight].extent.x, 0), b[BorderTopRight]);
   // The edge runs from corner to corner: with w = 100 and corners 12 wide it starts at 12 and is
   // 76 wide.
   stretchedEdge(texture, b[BorderTop],
                 RectI(at(b[BorderTopLeft].extent.x, 0),
                       Point2I(w - b[BorderTopLeft].extent.x - b[BorderTopRight].extent.x, b[BorderTop].extent.y)),
                 true);
   stretchedEdge(texture, b[BorderLeft],
                 RectI(at(0, b[BorderTopLeft].extent.y),
                       Point2I(b[BorderLeft].extent.x, h - b[BorderTopLeft].extent.y - b[BorderBottomLeft].extent.y)),
                 false);
   stretchedEdge(texture, b[BorderRight],
                 RectI(at(w - b[BorderRight].extent.x, b[BorderTopRight].extent.y),
                       Point2I(b[BorderRight].extent.x,
                               h - b[BorderTopRight].extent.y - b[BorderBottomRight].extent.y)),
                 false);
   xglDrawBitmapRegion(texture, at(0, h - b[BorderBottomLeft].extent.y), b[BorderBottomLeft]);
   xglDrawBitmapRegion(texture, at(w - b[BorderBottomRight].extent.x, h - b[BorderBottomRight].extent.y),
                       b[BorderBottomRight]);
   stretchedEdge(texture, b[BorderBottom],
                 RectI(at(b[BorderBottomLeft].extent.x, h - b[BorderBottom].extent.y),
                       Point2I(w - b[BorderBottomLeft].extent.x - b[BorderBottomRight].extent.x,
                               b[BorderBottom].extent.y)),
                 true);
}
