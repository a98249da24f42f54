#pragma once
// The in-game console's log: one row per line of the console's in-memory
// log, coloured by level. It grows as lines arrive and, inside a scroll
// control that is at its bottom, keeps the newest line in view.
#include "gui/core/guiControl.h"

class GuiConsole : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiConsole();
   ~GuiConsole() override;
   DECLARE_CONOBJECT(GuiConsole);

   bool onWake() override;
   void onPreRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// One log line, 3 pixels in, in the colour of its level.
   virtual void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver);

   S32 getRowCount() const { return mRows; }
   const Point2I& getCellSize() const { return mCellSize; }

private:
   /// The parent when it is a scroll control (it scrolls this view).
   GuiControl* scrollParent();

   Point2I mCellSize = Point2I(1, 1);
   S32 mRows = 0;
};
