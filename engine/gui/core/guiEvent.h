#pragma once
// The record every control input handler receives. The canvas keeps one and
// refills it for each event it routes, so a handler must copy what it keeps.
#include "math/mPoint2.h"
#include "base/types.h"

struct GuiEvent
{
   /// The character of a key event, 0 when the key gives none.
   U16 ascii = 0;
   /// Shift 0x03, Ctrl 0x0C, Alt 0x30: one bit of each pair per side.
   U8 modifier = 0;
   /// The engine key code of a key event.
   U8 keyCode = 0;
   /// Canvas coordinates.
   Point2I mousePoint;
   /// 1 for a single press, 2 for a double press and so on.
   U8 mouseClickCount = 0;
};
