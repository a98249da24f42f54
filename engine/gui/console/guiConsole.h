#pragma once
// The in-game console's log: an array of one column whose rows are the lines
// of the console's in-memory log, coloured by level. It grows as lines
// arrive and, inside a scroll control that is at its bottom, keeps the
// newest line in view.
#include "gui/containers/guiArrayCtrl.h"

class GuiConsole : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   GuiConsole();
   ~GuiConsole() override;
   DECLARE_CONOBJECT(GuiConsole);

   bool onWake() override;
   void onPreRender() override;
   /// One log line, 3 pixels in, in the colour of its level.
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   S32 getRowCount() const { return mSize.y; }
};
