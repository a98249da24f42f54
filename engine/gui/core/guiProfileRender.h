#pragma once
// The border, bevel and bitmap-skin drawing that controls share. Every
// rectangle is in canvas coordinates; lines are one pixel wide and include
// both ends.
#include "math/mColor.h"
#include "math/mRect.h"

class GuiControlProfile;

/// The border of the profile's "border" mode.
void renderProfileBorder(const RectI& bounds, GuiControlProfile* profile);
/// An outline in the border colour around the rectangle inset by 1 filled.
void renderFilledBorder(const RectI& bounds, const ColorI& borderColor, const ColorI& fillColor);
void renderProfileFilledBorder(const RectI& bounds, GuiControlProfile* profile);
void renderRaisedFrame(const RectI& bounds, GuiControlProfile* profile);
void renderThinRaisedFrame(const RectI& bounds, GuiControlProfile* profile);
void renderSunkenFrame(const RectI& bounds, GuiControlProfile* profile);
void renderBevelFrame(const RectI& bounds, GuiControlProfile* profile);
/// The nine bitmap-array pieces of a 1-based state, stretched to the rectangle.
void renderBitmapArrayFrame(const RectI& bounds, S32 state, GuiControlProfile* profile);
/// The nine pieces from a 0-based piece index.
void renderBitmapArrayFrameAt(const RectI& bounds, S32 firstPiece, GuiControlProfile* profile);
/// Left cap, stretched middle and right cap of a 1-based state.
void renderBitmapArrayBar(const RectI& bounds, S32 state, GuiControlProfile* profile);
void renderBitmapArrayBarAt(const RectI& bounds, S32 firstPiece, GuiControlProfile* profile);
