#include "gui/console/guiConsole.h"

#include <algorithm>
#include <string>

#include "base/log.h"
#include "gui/containers/guiScrollCtrl.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiConsole);

GuiConsole::GuiConsole()
{
   mExtent = Point2I(1, 1);
   mMinExtent = Point2I(1, 1);
   mCellSize = Point2I(1, 1);
   mSize = Point2I(1, 0);
}

GuiConsole::~GuiConsole() = default;

bool GuiConsole::onWake()
{
   return Parent::onWake();
}

void GuiConsole::onPreRender()
{
   GFont* lineFont = font();
   const S32 rowsInView = mCellSize.y > 0 ? mExtent.y / mCellSize.y : 0;
   ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   Con::lockLogBuffer(entries, count);
   if (S32(count) == rowsInView) {
      Con::unlockLogBuffer();
      return;
   }
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl());
   const bool atBottom = scroll && scroll->showsContentBottom();

   S32 widest = 0;
   if (lineFont && mSize.y >= 0 && U32(mSize.y) < count)
      for (U32 i = U32(mSize.y); i < count; i++)
         widest = std::max(widest, S32(lineFont->measureText(entries[i].mString)) + 6);
   Con::unlockLogBuffer();

   if (widest > mCellSize.x)
      mCellSize.set(widest, lineFont ? S32(lineFont->getHeight()) : mCellSize.y);
   setGridSize(Point2I(1, S32(count)));
   if (atBottom && count)
      scrollCellVisible(Point2I(0, S32(count) - 1));
}

void GuiConsole::onRenderCell(Point2I offset, Point2I cell, bool, bool)
{
   GuiControlProfile* profile = mProfile;
   GFont* lineFont = font();
   if (!profile || !lineFont)
      return;
   ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   Con::lockLogBuffer(entries, count);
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
   xglDrawText(lineFont, Point2I(offset.x + 3, offset.y), line.c_str(), profile->mFontColors);
}
