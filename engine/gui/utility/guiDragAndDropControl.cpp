/*
 * Carries out the drag in three steps: startDragging takes the mouse, onMouseDragged moves the
 * carrier, and onMouseUp finds the control beneath and hands it the content's id and the drop
 * point. A press on the carrier starts the drag as well. mDragOffset links the steps by keeping
 * the grip where it was taken.
 */
#include "gui/utility/guiDragAndDropControl.h"

#include "base/str.h"
#include "gui/core/guiCanvas.h"
#include "script/consoleTypes.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(GuiDragAndDropControl);

GuiDragAndDropControl::GuiDragAndDropControl() = default;
GuiDragAndDropControl::~GuiDragAndDropControl() = default;

void GuiDragAndDropControl::declareFields()
{
   Parent::declareFields();
   addField("deleteOnMouseUp", TypeBool, Offset(mDeleteOnMouseUp, GuiDragAndDropControl));
}

void GuiDragAndDropControl::startDragging(Point2I offset)
{
   GuiCanvas* canvas = getRoot();
   if (!canvas)
      return;
   if (GuiControl* captured = canvas->getMouseLockedControl()) {
      captured->onMouseLeave(GuiEvent());
      // The leave handler may have given the capture up already.
      if (GuiControl* still = canvas->getMouseLockedControl())
         canvas->mouseUnlock(still);
   }
   canvas->mouseLock(this);
   canvas->setFirstResponderControl(this);
   mDragOffset = offset;
}

void GuiDragAndDropControl::onMouseDown(const GuiEvent& event)
{
   // Pressed at (110, 60) with the carrier at (100, 50), the offset is (10, 10); a drag to (200,
   // 100) then puts the carrier at (190, 90).
   startDragging(event.mousePoint - mPosition);
}

void GuiDragAndDropControl::onMouseDragged(const GuiEvent& event)
{
   mPosition = event.mousePoint - mDragOffset;
}

void GuiDragAndDropControl::onMouseUp(const GuiEvent& event)
{
   // The drop handler may delete this control or its content.
   Sim::DeleteGuard guard;
   SimObjectPtr<GuiDragAndDropControl> self = this;
   mouseUnlock();

   GuiControl* target = nullptr;
   GuiControl* parent = getParentControl();
   SimObjectId contentId = 0;
   // Without content or a parent no target is sought and no script is called, but mDeleteOnMouseUp
   // still applies.
   if (size() > 0 && parent) {
      contentId = childAt(0)->getId();
      // Non-modal, the carrier lets the search pass through it to what lies
      // beneath.
      GuiControlProfile* profile = mProfile;
      if (profile)
         profile->mModal = false;
      target = parent->findHitControl(event.mousePoint, -1);
      if (profile)
         profile->mModal = true;
   }
   if (target) {
      char id[16], centre[32];
      Str::format(id, sizeof(id), "%u", U32(contentId));
      // The drop point is the carrier's centre, not the pointer: at (100, 50) and 64 by 32 it is
      // "132 66".
      Str::format(centre, sizeof(centre), "%d %d", mPosition.x + mExtent.x / 2, mPosition.y + mExtent.y / 2);
      Con::executefObject(target, 3, "onControlDropped", id, centre);
   }
   if (self && !self->isDeleted() && self->mDeleteOnMouseUp)
      GuiCanvas::deleteWhenSafe(this);
}
