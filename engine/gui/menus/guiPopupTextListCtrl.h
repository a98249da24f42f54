#pragma once
// The list a drop-down menu opens: a text list that picks on release rather
// than on press, closes its menu on Return and Escape, and draws each row in
// the colours and colour box its menu gives the row's id. It reports the
// text list's class representation, so scripts see it as a GuiTextListCtrl.
#include "gui/lists/guiTextListCtrl.h"

class GuiPopUpMenuBase;

class GuiPopupTextListCtrl : public GuiTextListCtrl
{
   typedef GuiTextListCtrl Parent;

public:
   explicit GuiPopupTextListCtrl(GuiPopUpMenuBase* owner = nullptr);
   ~GuiPopupTextListCtrl() override;

   void onMouseDown(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onCellSelected(Point2I cell) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   GuiPopUpMenuBase* getOwner() const;
   /// The selection without callbacks.
   void setSelectedRowQuietly(S32 row) { mSelectedCell.set(row < 0 ? -1 : 0, row); }

protected:
   SimObjectPtr<GuiPopUpMenuBase> mOwner;
};

/// The list of GuiPopUpMenuCtrlEx; it behaves exactly like the other.
class GuiPopupTextListCtrlEx : public GuiPopupTextListCtrl
{
public:
   explicit GuiPopupTextListCtrlEx(GuiPopUpMenuBase* owner = nullptr) : GuiPopupTextListCtrl(owner) {}
};
