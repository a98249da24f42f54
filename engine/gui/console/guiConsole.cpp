/*
 * Shows the console's log buffer as a column of equal rows. onPreRender compares the number of
 * entries with the rows the control is tall enough for, and on a difference measures the new lines
 * and resizes the control. onRender then draws just the rows that meet the clip rectangle, reading
 * each entry afresh from the buffer. Every lock of the buffer is paired with an unlock, on the
 * early returns too.
 */
#include "gui/console/guiConsole.h"

#include <algorithm>
#include <string>

#include "base/log.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiConsole);

GuiConsole::GuiConsole()
{
   mExtent = Point2I(1, 1);
   mMinExtent = Point2I(1, 1);
}

GuiConsole::~GuiConsole() = default;

bool GuiConsole::onWake()
{
   if (!Parent::onWake())
      return false;
   if (GuiControlProfile* profile = mProfile)
      if (GFont* font = profile->getFont())
         mCellSize.y = std::max<S32>(mCellSize.y, S32(font->getHeight()));
   return true;
}

GuiControl* GuiConsole::scrollParent()
{
   GuiControl* parent = getParentControl();
   AbstractClassRep* rep = parent ? parent->getClassRep() : nullptr;
   return rep && rep->isClass("GuiScrollCtrl") ? parent : nullptr;
}

void GuiConsole::onPreRender()
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   const S32 rowsInView = mCellSize.y ? mExtent.y / mCellSize.y : 0;
   ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   Con::lockLogBuffer(entries, count);
   if (S32(count) == rowsInView) {
      Con::unlockLogBuffer();
      return;
   }
   // The view sits at its parent's bottom when its own bottom edge shows.
   GuiControl* scroller = scrollParent();
   // Read before the resize, which would push the bottom edge out of view.
   const bool atBottom = scroller && mPosition.y + mExtent.y <= scroller->getExtent().y;

   S32 widest = 0;
   // Only lines from the old row count on are measured, and the width never shrinks. The 6 extra
   // pixels are the 3 pixel indent of onRenderCell on both sides. When the log has become shorter
   // than mRows, nothing is measured.
   if (font && mRows >= 0 && U32(mRows) < count)
      for (U32 i = U32(mRows); i < count; i++)
         widest = std::max(widest, S32(font->measureText(entries[i].mString)) + 6);
   Con::unlockLogBuffer();

   if (widest > mCellSize.x) {
      mCellSize.x = widest;
      mCellSize.y = font ? S32(font->getHeight()) : mCellSize.y;
   }
   mRows = S32(count);
   resizeControl(mPosition, Point2I(mCellSize.x, mRows * mCellSize.y));
   // With a parent 100 high and the log grown from 300 to 330, the top goes from -200 to 100 - 330
   // = -230; a log shorter than the parent stays at 0.
   if (atBottom) {
      // The last row into view: the view's bottom goes to the parent's.
      const S32 y = std::min(0, scroller->getExtent().y - mExtent.y);
      setPosition(Point2I(mPosition.x, y));
   }
}

void GuiConsole::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI clip = xglGetClipRect();
   for (S32 row = 0; row < mRows; row++) {
      const Point2I at(offset.x, offset.y + row * mCellSize.y);
      if (at.y + mCellSize.y <= clip.point.y || at.y >= clip.point.y + clip.extent.y)
         continue;
      onRenderCell(at, Point2I(0, row), false, false);
   }
   renderChildControls(offset, updateRect);
}

void GuiConsole::onRenderCell(Point2I offset, Point2I cell, bool, bool)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   if (!font)
      return;
   ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   Con::lockLogBuffer(entries, count);
   // The count is checked again because the log may have shrunk since onPreRender set mRows.
   if (cell.y < 0 || U32(cell.y) >= count) {
      Con::unlockLogBuffer();
      return;
   }
   // The line is copied out first: while the buffer is locked, lines printed
   // meanwhile (a font warning while drawing) would not be kept.
   const ConsoleLogEntry::Level level = entries[cell.y].mLevel;
   const std::string line = entries[cell.y].mString ? entries[cell.y].mString : "";
   Con::unlockLogBuffer();
   ColorI color = profile->fontColor();
   if (level == ConsoleLogEntry::Warning)
      color = profile->fontColorHL();
   else if (level == ConsoleLogEntry::Error)
      color = profile->fontColorNA();
   xglSetModulationColor(color.toColorF());
   xglDrawText(font, Point2I(offset.x + 3, offset.y), line.c_str(), profile->mFontColors);
}
