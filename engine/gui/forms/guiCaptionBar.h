#pragma once
// What forms and panes share: the size of the caption pieces of a profile's
// bitmap array and the three-piece bar drawn behind or beside a caption.
#include <string>

#include "gui/core/guiControlProfile.h"

namespace GuiCaptionBar
{
/// 20 by 20 without pieces; else the larger width and height of pieces 0
/// and 1, the height raised to at least the font's (the bar's height).
Point2I pieceSize(GuiControlProfile* profile);
/// Width of bitmap piece `index`, 0 when the array is shorter.
S32 pieceWidth(GuiControlProfile* profile, S32 index);
/// Pieces 2, 3 (stretched) and 4 from x to right (exclusive), each centred
/// on a bar of `barHeight` at y. Needs at least 5 pieces.
void render(GuiControlProfile* profile, S32 x, S32 y, S32 right, S32 barHeight);
/// The longest prefix of `caption` that, followed by "...", measures
/// narrower than `room`; empty when none does. Cut on whole characters.
std::string shorten(GFont* font, const char* caption, S32 room);
}
