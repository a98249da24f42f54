/*
 * Runs the pick, keyboard and drawing side of a drop-down's open list, with the menu that owns it
 * deciding colours and closing. A press does nothing; the release replays the base array's press
 * handling, which may select a cell, and then asks the owner to close. The owner handle may be
 * null, so each use tests it first.
 */
#include "gui/menus/guiPopupTextListCtrl.h"

#include <cstring>
#include <string>

#include "gui/menus/guiPopUpMenuBase.h"
#include "platform/event.h"
#include "sim/simBase.h"
#include "xgl/dgl.h"
#include "xgl/gFont.h"

GuiPopupTextListCtrl::GuiPopupTextListCtrl(GuiPopUpMenuBase* owner) : mOwner(owner) {}

GuiPopupTextListCtrl::~GuiPopupTextListCtrl() = default;

GuiPopUpMenuBase* GuiPopupTextListCtrl::getOwner() const
{
   return mOwner;
}

void GuiPopupTextListCtrl::onMouseDown(const GuiEvent&)
{
   // The pick happens on release.
}

void GuiPopupTextListCtrl::onMouseUp(const GuiEvent& event)
{
   Sim::DeleteGuard guard;
   // The handle is copied out before the selection runs, so the closing step needs no member of
   // this list.
   SimObjectPtr<GuiPopUpMenuBase> owner = mOwner.getObject();
   GuiArrayCtrl::onMouseDown(event);
   // Closing deletes this list (once the dispatch is over): nothing of it is
   // touched afterwards.
   if (owner)
      owner->closeList();
}

bool GuiPopupTextListCtrl::onKeyDown(const GuiEvent& event)
{
   Sim::DeleteGuard guard;
   if (!mVisible || !mActive || !mAwake)
      return false;
   // With a modifier held, Return and Escape are left to the parent.
   if (event.modifier)
      return Parent::onKeyDown(event);
   GuiPopUpMenuBase* owner = mOwner;
   switch (event.keyCode) {
   case KEY_RETURN:
      if (owner)
         owner->closeList();
      return true;
   case KEY_ESCAPE:
      // Escape drops the selection before closing, without callbacks; Return closes with the
      // selection as it stands.
      setSelectedRowQuietly(-1);
      if (owner)
         owner->closeList();
      return true;
   default: return Parent::onKeyDown(event);
   }
}

void GuiPopupTextListCtrl::onCellSelected(Point2I cell)
{
   GuiPopUpMenuBase* owner = mOwner;
   // A selection arriving while the menu closes through its background is ignored.
   if (owner && owner->isClosingByBackground())
      return;
   GuiArrayCtrl::onCellSelected(cell);
}

void GuiPopupTextListCtrl::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GuiControlProfile* profile = mProfile;
   if (!profile || cell.y < 0 || cell.y >= S32(mList.size()))
      return;
   const Entry& row = mList[cell.y];
   const S32 id = S32(row.id);
   GuiPopUpMenuBase* owner = mOwner;

   if (mouseOver)
      xglDrawRectFill(RectI(offset, mCellSize), ColorI(0, 0, 0, 255));
   else if (selected)
      xglDrawRectFill(RectI(offset, mCellSize), ColorI(128, 128, 128, 255));

   S32 x = offset.x + profile->mTextOffset.x;
   ColorI box;
   if (owner && owner->getEntryColorBox(id, box)) {
      const RectI boxRect(x, offset.y + 2, 15, 10);
      xglDrawRectFill(boxRect, box);
      xglDrawRect(boxRect, ColorI(0, 0, 0, 255));
      // With a text offset of 4 and a cell at 100, the box spans 104 to 119 and the text starts at
      // 123.
      x += profile->mTextOffset.x + 15;
   }

   ColorI color = profile->fontColor();
   if (owner)
      owner->getEntryTextColor(id, selected, mouseOver, color);
   xglSetModulationColor(color.toColorF());
   GFont* textFont = font();
   if (!textFont)
      return;
   const std::string& text = row.text;
   // Text after the first tab is right-aligned as a second column; anything from a second tab on
   // is not drawn.
   const size_t tab = text.find('\t');
   if (tab != std::string::npos) {
      const size_t end = text.find('\t', tab + 1);
      const std::string second =
         text.substr(tab + 1, end == std::string::npos ? std::string::npos : end - tab - 1);
      xglDrawTextN(textFont, Point2I(x, offset.y), text.c_str(), U32(tab));
      const S32 secondX = offset.x + mCellSize.x - profile->mTextOffset.x - S32(textFont->measureText(second.c_str()));
      xglDrawText(textFont, Point2I(secondX, offset.y), second.c_str());
   } else
      xglDrawText(textFont, Point2I(x, offset.y), text.c_str());
}
