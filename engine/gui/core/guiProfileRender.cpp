/*
 * Turns a profile's colours and bitmap pieces into line, fill and bitmap draws, keeping no state
 * between calls. renderProfileBorder chooses a drawing by the profile's border number, while the
 * raised, sunken and bevel frames are separate entries that fill the rectangle before outlining
 * it. The bitmap drawings place corners or caps at their own size, then stretch the other pieces
 * into the gaps. They read the piece array as it stands and draw nothing when it is too short, so
 * constructBitmapArray has to run first.
 */
#include "gui/core/guiProfileRender.h"

#include "gui/core/guiControlProfile.h"
#include "xgl/dgl.h"

namespace
{
// Ends worked out in 64 bits and drawn inside the 32-bit range: a border's
// rectangle may end past it.
void line(S64 x1, S64 y1, S64 x2, S64 y2, const ColorI& color)
{
   xglDrawLineXY(mClampToS32(x1), mClampToS32(y1), mClampToS32(x2), mClampToS32(y2), color);
}

/// A rectangle whose edges were worked out in 64 bits, brought into the
/// 32-bit range.
RectI area(S64 x, S64 y, S64 w, S64 h)
{
   return RectI(mClampToS32(x), mClampToS32(y), mClampToS32(w), mClampToS32(h));
}

/// A piece drawn unscaled.
void piece(const XglTexture& texture, const RectI& source, S64 x, S64 y)
{
   xglDrawBitmapRegion(texture, Point2I(mClampToS32(x), mClampToS32(y)), source);
}

/// A piece stretched over `dest`; the source is narrowed by one pixel at
/// both ends of each stretched direction so that the edge pixels (which may
/// touch the separator) never bleed in.
void stretched(const XglTexture& texture, RectI source, const RectI& dest, bool alongX, bool alongY)
{
   // Corners that together exceed the bounds leave a negative gap: two 12-pixel corners in a width
   // of 20 give -4, and the edge between them is skipped.
   if (dest.extent.x <= 0 || dest.extent.y <= 0)
      return;
   // A source 10 wide at 4 becomes 8 wide at 5. Widths of 1 and 2 stay whole, since taking 2 off
   // would leave nothing to stretch.
   if (alongX && source.extent.x > 2) {
      source.point.x += 1;
      source.extent.x -= 2;
   }
   if (alongY && source.extent.y > 2) {
      source.point.y += 1;
      source.extent.y -= 2;
   }
   xglDrawBitmapRegionStretched(texture, dest, source);
}

/// The eight-piece frame of border mode -1: corners 0, 2, 5, 7; edges 1
/// (top), 6 (bottom), 3 (left), 4 (right); no centre.
void renderEightPieceFrame(const RectI& bounds, GuiControlProfile* profile)
{
   const Vector<RectI>& r = profile->getBitmapArrayRects();
   // Without a centre, index 4 is the right edge here but the centre in the nine-piece order, so a
   // bitmap laid out for one does not suit the other.
   if (r.size() < 8)
      return;
   const XglTexture texture = xglTextureOf(profile->getTexture());
   xglResetModulationColor();
   const S64 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x, h = bounds.extent.y;
   piece(texture, r[0], x, y);
   piece(texture, r[2], x + w - r[2].extent.x, y);
   piece(texture, r[5], x, y + h - r[5].extent.y);
   piece(texture, r[7], x + w - r[7].extent.x, y + h - r[7].extent.y);
   // With bounds at x 10, 100 wide, and corners 8 and 6 wide, the top edge covers 86 pixels from x
   // 18.
   stretched(texture, r[1], area(x + r[0].extent.x, y, w - r[0].extent.x - r[2].extent.x, r[1].extent.y), true, false);
   stretched(texture, r[6],
             area(x + r[5].extent.x, y + h - r[6].extent.y, w - r[5].extent.x - r[7].extent.x, r[6].extent.y), true,
             false);
   stretched(texture, r[3], area(x, y + r[0].extent.y, r[3].extent.x, h - r[0].extent.y - r[5].extent.y), false, true);
   stretched(texture, r[4],
             area(x + w - r[4].extent.x, y + r[2].extent.y, r[4].extent.x, h - r[2].extent.y - r[7].extent.y), false,
             true);
}
}

void renderProfileBorder(const RectI& bounds, GuiControlProfile* profile)
{
   if (!profile)
      return;
   const S64 x = bounds.point.x, y = bounds.point.y;
   // The last column and row inside the rectangle: x 10 with a width of 50 gives r = 59.
   const S64 r = x + bounds.extent.x - 1, b = y + bounds.extent.y - 1;
   switch (profile->mBorder) {
   case 1: xglDrawRect(bounds, profile->mBorderColor); break;
   case 2:
      // Modes 2 to 4 draw within the outer two pixels and leave the interior alone. The line ends
      // are trimmed so that neighbours do not share a corner pixel in bounds of at least 4 x 4;
      // lengthening one would make the corner colour depend on the drawing order.
      line(x + 1, y + 1, x + 1, b - 2, profile->mBevelColorHL);
      line(x + 2, y + 1, r - 2, y + 1, profile->mBevelColorHL);
      line(r, y, r, b, profile->mBevelColorHL);
      line(x, b, r - 1, b, profile->mBevelColorHL);
      line(x, y, r - 1, y, profile->mBorderColorNA);
      line(x, y + 1, x, b - 1, profile->mBorderColorNA);
      line(x + 1, b - 1, r - 1, b - 1, profile->mBorderColorNA);
      line(r - 1, y + 1, r - 1, b - 2, profile->mBorderColorNA);
      break;
   case 3:
      line(x, b, r, b, profile->mBevelColorHL);
      line(r, y, r, b - 1, profile->mBevelColorHL);
      line(x + 1, b - 1, r - 1, b - 1, profile->mFillColor);
      line(r - 1, y + 1, r - 1, b - 2, profile->mFillColor);
      line(x, y, x, b - 1, profile->mBorderColorNA);
      line(x + 1, y, r - 1, y, profile->mBorderColorNA);
      line(x + 1, y + 1, x + 1, b - 2, profile->mBevelColorLL);
      line(x + 2, y + 1, r - 2, y + 1, profile->mBevelColorLL);
      break;
   case 4:
      line(x, y, x, b - 1, profile->mBevelColorHL);
      line(x + 1, y, r, y, profile->mBevelColorHL);
      line(x, b, r, b, profile->mBevelColorLL);
      line(r, y + 1, r, b - 1, profile->mBevelColorLL);
      line(x + 1, b - 1, r - 1, b - 1, profile->mBorderColor);
      line(r - 1, y + 1, r - 1, b - 2, profile->mBorderColor);
      break;
   case 5: renderProfileFilledBorder(bounds, profile); break;
   // The bitmap modes look at state 1 only: pieces 0 to 8 for -2 and 0 to 2 for -3.
   case -1: renderEightPieceFrame(bounds, profile); break;
   case -2: renderBitmapArrayFrame(bounds, 1, profile); break;
   case -3: renderBitmapArrayBar(bounds, 1, profile); break;
   default: break;
   }
}

void renderFilledBorder(const RectI& bounds, const ColorI& borderColor, const ColorI& fillColor)
{
   xglDrawRect(bounds, borderColor);
   // A 10 x 6 rectangle at (5, 5) is filled 8 x 4 from (6, 6). The check is needed because a side
   // of 1 comes out as -1.
   const RectI inner(bounds.point.x + 1, bounds.point.y + 1, bounds.extent.x - 2, bounds.extent.y - 2);
   if (inner.isValidRect())
      xglDrawRectFill(inner, fillColor);
}

void renderProfileFilledBorder(const RectI& bounds, GuiControlProfile* profile)
{
   if (profile)
      renderFilledBorder(bounds, profile->mBorderColor, profile->mFillColor);
}

void renderRaisedFrame(const RectI& bounds, GuiControlProfile* profile)
{
   const S64 x = bounds.point.x, y = bounds.point.y;
   const S64 r = x + bounds.extent.x - 1, b = y + bounds.extent.y - 1;
   xglDrawRectFill(bounds, profile->mFillColor);
   // The colours match border mode 4, but the top right pixel takes mBevelColorLL here and
   // mBevelColorHL there.
   line(x, y, x, b - 1, profile->mBevelColorHL);
   line(x, y, r - 1, y, profile->mBevelColorHL);
   line(x, b, r, b, profile->mBevelColorLL);
   line(r, b - 1, r, y, profile->mBevelColorLL);
   line(x + 1, b - 1, r - 1, b - 1, profile->mBorderColor);
   line(r - 1, b - 2, r - 1, y + 1, profile->mBorderColor);
}

void renderThinRaisedFrame(const RectI& bounds, GuiControlProfile* profile)
{
   const S64 x = bounds.point.x, y = bounds.point.y;
   const S64 r = x + bounds.extent.x - 1, b = y + bounds.extent.y - 1;
   xglDrawRectFill(bounds, profile->mFillColor);
   line(x, y, x, b, profile->mBevelColorHL);
   line(x, y, r, y, profile->mBevelColorHL);
   line(x + 1, b, r, b, profile->mBorderColor);
   line(r, y + 1, r, b - 1, profile->mBorderColor);
}

void renderSunkenFrame(const RectI& bounds, GuiControlProfile* profile)
{
   const S64 x = bounds.point.x, y = bounds.point.y;
   const S64 r = x + bounds.extent.x - 1, b = y + bounds.extent.y - 1;
   xglDrawRectFill(bounds, profile->mFillColor);
   line(x, b, r, b, profile->mBevelColorHL);
   line(r, b - 1, r, y, profile->mBevelColorHL);
   line(x, y, r - 1, y, profile->mBevelColorLL);
   line(x, y + 1, x, b - 1, profile->mBevelColorLL);
   // The inner lines stop at r - 2 and b - 2, so column r - 1 and row b - 1 keep the fill colour.
   line(x + 1, y + 1, r - 2, y + 1, profile->mBorderColor);
   line(x + 1, y + 2, x + 1, b - 2, profile->mBorderColor);
}

void renderBevelFrame(const RectI& bounds, GuiControlProfile* profile)
{
   const S64 x = bounds.point.x, y = bounds.point.y;
   const S64 r = x + bounds.extent.x - 1, b = y + bounds.extent.y - 1;
   xglDrawRectFill(bounds, profile->mFillColor);
   line(x, b, r, b, profile->mBevelColorHL);
   line(r, y, r, b - 1, profile->mBevelColorHL);
   line(x, y, x, b - 1, profile->mBorderColor);
   line(x + 1, y, r - 1, y, profile->mBorderColor);
}

void renderBitmapArrayFrame(const RectI& bounds, S32 state, GuiControlProfile* profile)
{
   // State 1 starts at piece 0 and state 2 at piece 9; state 0 gives -9, which the callee turns
   // away.
   renderBitmapArrayFrameAt(bounds, 9 * state - 9, profile);
}

void renderBitmapArrayFrameAt(const RectI& bounds, S32 firstPiece, GuiControlProfile* profile)
{
   if (!profile || firstPiece < 0)
      return;
   const Vector<RectI>& all = profile->getBitmapArrayRects();
   if (S32(all.size()) < firstPiece + 9)
      return;
   // Points into the profile's own array, which must not be cut again or resized before the last
   // draw.
   const RectI* p = &all[U32(firstPiece)];
   const RectI &topLeft = p[0], &top = p[1], &topRight = p[2], &left = p[3], &centre = p[4], &right = p[5],
               &bottomLeft = p[6], &bottom = p[7], &bottomRight = p[8];
   const XglTexture texture = xglTextureOf(profile->getTexture());
   xglResetModulationColor();
   const S64 x = bounds.point.x, y = bounds.point.y, w = bounds.extent.x, h = bounds.extent.y;
   const S64 r = x + w - 1, b = y + h - 1;
   piece(texture, topLeft, x, y);
   // r is the last column inside, hence the + 1: with x 0, a width of 100 and a 12-pixel corner,
   // the piece starts at 88.
   piece(texture, topRight, r + 1 - topRight.extent.x, y);
   piece(texture, bottomLeft, x, b + 1 - bottomLeft.extent.y);
   piece(texture, bottomRight, r + 1 - bottomRight.extent.x, b + 1 - bottomRight.extent.y);
   stretched(texture, top, area(x + topLeft.extent.x, y, w - topLeft.extent.x - topRight.extent.x, top.extent.y), true,
             false);
   stretched(texture, bottom,
             area(x + bottomLeft.extent.x, b + 1 - bottom.extent.y, w - bottomLeft.extent.x - bottomRight.extent.x,
                   bottom.extent.y),
             true, false);
   stretched(texture, left,
             area(x, y + topLeft.extent.y, left.extent.x, h - topLeft.extent.y - bottomLeft.extent.y), false, true);
   stretched(texture, right,
             area(r + 1 - right.extent.x, y + topRight.extent.y, right.extent.x,
                   h - topRight.extent.y - bottomRight.extent.y),
             false, true);
   // The centre is bounded by the edge pieces, not the corners. With edges 4 thick and corners 10
   // x 10 it starts 4 pixels in and, drawn last, covers the inner part of the corners.
   stretched(texture, centre,
             area(x + left.extent.x, y + top.extent.y, w - left.extent.x - right.extent.x,
                   h - top.extent.y - bottom.extent.y),
             true, true);
}

void renderBitmapArrayBar(const RectI& bounds, S32 state, GuiControlProfile* profile)
{
   renderBitmapArrayBarAt(bounds, 3 * state - 3, profile);
}

void renderBitmapArrayBarAt(const RectI& bounds, S32 firstPiece, GuiControlProfile* profile)
{
   if (!profile || firstPiece < 0)
      return;
   const Vector<RectI>& all = profile->getBitmapArrayRects();
   if (S32(all.size()) < firstPiece + 3)
      return;
   const RectI& leftCap = all[U32(firstPiece)];
   const RectI& middle = all[U32(firstPiece) + 1];
   const RectI& rightCap = all[U32(firstPiece) + 2];
   const XglTexture texture = xglTextureOf(profile->getTexture());
   xglResetModulationColor();
   const S64 x = bounds.point.x, y = bounds.point.y;
   const S64 r = x + bounds.extent.x - 1;
   piece(texture, leftCap, x, y);
   piece(texture, rightCap, r + 1 - rightCap.extent.x, y);
   // The height comes from the pieces and bounds.extent.y is not read, so a taller rectangle stays
   // undrawn below them. Caps 8 wide in a width of 100 leave 84 for the middle.
   stretched(texture, middle,
             area(x + leftCap.extent.x, y, bounds.extent.x - leftCap.extent.x - rightCap.extent.x, middle.extent.y),
             true, false);
}
