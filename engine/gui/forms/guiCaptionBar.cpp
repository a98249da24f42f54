/*
 * Measures and draws the caption pieces that forms and panes share, and cuts captions to a width.
 * The functions keep no state and read the profile's bitmap array as it stands, so the caller must
 * have built that array first.
 */
#include "gui/forms/guiCaptionBar.h"

#include <algorithm>
#include <cstring>

#include "xgl/dgl.h"

namespace GuiCaptionBar
{
Point2I pieceSize(GuiControlProfile* profile)
{
   if (!profile)
      return Point2I(20, 20);
   const Vector<RectI>& pieces = profile->getBitmapArrayRects();
   if (pieces.size() < 2)
      return Point2I(20, 20);
   // Pieces of 17 by 17 and 19 by 15 with a font 22 high give 19 by 22.
   Point2I size(std::max(pieces[0].extent.x, pieces[1].extent.x), std::max(pieces[0].extent.y, pieces[1].extent.y));
   if (GFont* font = profile->getFont())
      size.y = std::max(size.y, S32(font->getHeight()));
   return size;
}

S32 pieceWidth(GuiControlProfile* profile, S32 index)
{
   if (!profile || index < 0 || S32(profile->getBitmapArrayRects().size()) <= index)
      return 0;
   return profile->getBitmapArrayRects()[U32(index)].extent.x;
}

void render(GuiControlProfile* profile, S32 x, S32 y, S32 right, S32 barHeight)
{
   if (!profile || profile->getBitmapArrayRects().size() < 5)
      return;
   const Vector<RectI>& pieces = profile->getBitmapArrayRects();
   const XglTexture texture = xglTextureOf(profile->getTexture());
   const RectI& left = pieces[2];
   const RectI& middle = pieces[3];
   const RectI& end = pieces[4];
   xglResetModulationColor();
   // Half the spare height goes above the piece: 16 high on a bar of 22 starts 3 below y.
   xglDrawBitmapRegion(texture, Point2I(x, y + (barHeight - left.extent.y) / 2), left);
   // From x 10 to right 200 with ends 8 wide, the middle runs from 18 to 192. On a bar too narrow
   // for both ends the middle is skipped.
   const S32 middleLeft = mAddSaturate(x, left.extent.x);
   const S32 middleRight = mSubSaturate(right, end.extent.x);
   if (middleRight > middleLeft && middle.extent.x > 0) {
      // The outer column on each side is left out of the stretch, so a piece 10 wide samples 8.
      // Pieces of 1 or 2 stay whole, or nothing would be left to sample.
      RectI source = middle;
      if (source.extent.x > 2) {
         source.point.x += 1;
         source.extent.x -= 2;
      }
      xglDrawBitmapRegionStretched(texture,
                                   RectI(middleLeft, y + (barHeight - middle.extent.y) / 2,
                                         mSubSaturate(middleRight, middleLeft), middle.extent.y),
                                   source);
   }
   xglDrawBitmapRegion(texture, Point2I(middleRight, y + (barHeight - end.extent.y) / 2), end);
}

std::string shorten(GFont* font, const char* caption, S32 room)
{
   if (!font || !caption)
      return std::string();
   std::string text(caption);
   size_t length = text.size();
   for (;;) {
      std::string candidate = text.substr(0, length) + "...";
      if (S32(font->measureText(candidate.c_str())) < room)
         return text.substr(0, length);
      if (length == 0)
         return std::string();
      // Back one whole character.
      length--;
      // Bytes of the form 10xxxxxx continue a UTF-8 character. "café" is 5 bytes: one step back
      // lands inside the "é", so a second drops it whole and leaves "caf".
      while (length > 0 && (U8(text[length]) & 0xC0) == 0x80)
         length--;
   }
}
}
