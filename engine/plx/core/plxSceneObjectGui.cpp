// What ties a scene object to the windows that show it: a GUI control kept
// over the object, the camera mounted on it, and mouse events reaching its
// script.
#include "gui/core/guiControl.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "plx/view/plxSceneWindow.h"
#include "platform/profiler.h"
#include "base/str.h"

// Holds an object's GUI control, windows and path in one record that is created only when
// something non-null is first stored, so the getters and detachGui() read a missing record as
// nothing attached. attachGui() saves the control, its window and the sizing choice, then makes
// the control a child of that window. updateAttachedGui() reads them back and turns world
// positions into window coordinates to place the control, but lets go of the pair when the window
// shows a different scene graph. Mouse events use none of this: they are turned into text and
// passed to the script callback named by the caller.
plxSceneObject::Attachments& plxSceneObject::attachmentRecord()
{
   if (!attachments)
      attachments = std::make_unique<Attachments>();
   return *attachments;
}

GuiControl* plxSceneObject::getAttachedGuiControl() const
{
   return attachments ? static_cast<GuiControl*>(attachments->guiControl.getObject()) : nullptr;
}

plxSceneWindow* plxSceneObject::getAttachedSceneWindow() const
{
   return attachments ? static_cast<plxSceneWindow*>(attachments->sceneWindow.getObject()) : nullptr;
}

plxSceneWindow* plxSceneObject::getCameraMountWindow() const
{
   return attachments ? static_cast<plxSceneWindow*>(attachments->cameraWindow.getObject()) : nullptr;
}

void plxSceneObject::setCameraMountWindow(plxSceneWindow* window)
{
   // Clearing a window that was never set must not create a record just to hold null.
   if (window || attachments)
      attachmentRecord().cameraWindow = window;
}

U32 plxSceneObject::getAttachedPathId() const
{
   return attachments && attachments->path ? attachments->path->getId() : 0;
}

void plxSceneObject::setAttachedPath(SimObject* path)
{
   if (path || attachments)
      attachmentRecord().path = path;
   noteStepChange();
}

bool plxSceneObject::attachGui(GuiControl* control, plxSceneWindow* window, bool sizeControl)
{
   // The control becomes the window's child: the window itself or a control
   // that holds it would make the interface tree a loop.
   if (control->controlIsChild(window)) {
      Con::warnf("plxSceneObject::attachGui() - GuiControl %s holds the plxSceneWindow!", control->getIdString());
      return false;
   }
   // The cells release what they held: an earlier control or window no
   // longer reaches this attachment when it is deleted.
   Attachments& a = attachmentRecord();
   a.guiControl = control;
   a.sceneWindow = window;
   a.guiSizeControl = sizeControl;
   noteStepChange();
   // A control already in this window keeps its place in it; otherwise it leaves its old parent
   // before it joins the new one.
   if (control->getParentControl() != window) {
      if (GuiControl* parent = control->getParentControl())
         parent->removeObject(control);
      window->addObject(control);
   }
   return true;
}

// Only the links are cleared: the control stays a child of the window, and the record itself is
// kept for the camera window and the path.
void plxSceneObject::detachGui()
{
   if (!attachments)
      return;
   attachments->guiControl = nullptr;
   attachments->sceneWindow = nullptr;
}

void plxSceneObject::updateAttachedGui()
{
   GuiControl* control = getAttachedGuiControl();
   plxSceneWindow* window = getAttachedSceneWindow();
   if (!control || !window)
      return;
   // Detaching here also means the warning appears once per attachment and not on every update.
   if (window->getSceneGraph() != getSceneGraph()) {
      Con::warnf("plxSceneObject::updateAttachedGui() - plxSceneWindow is not attached to my plxSceneGraph!");
      detachGui();
      return;
   }
   PROFILE_SCOPE(PLX_plxSceneObject_updateAttachedGui);
   window->updateCurrentView();
   Point2I position, extent;
   if (getAttachedGuiSizeControl()) {
      const RectF& a = areaRect;
      const plxVector p1 = window->worldToWindowPoint(plxVector(a.point.x, a.point.y));
      const plxVector p2 = window->worldToWindowPoint(plxVector(a.point.x + a.extent.x, a.point.y + a.extent.y));
      position.set(plxSceneWindow::toWindowCoord(p1.x), plxSceneWindow::toWindowCoord(p1.y));
      // The size is converted from the difference of the unconverted corners, not from two
      // converted positions.
      extent.set(plxSceneWindow::toWindowCoord(p2.x - p1.x), plxSceneWindow::toWindowCoord(p2.y - p1.y));
   } else {
      const plxVector c = window->worldToWindowPoint(getPosition());
      extent = control->getExtent();
      // Centres the control on the object without changing its size. The half is an integer
      // division: a width of 101 with the object at x 200 puts the left edge at 200 - 50 = 150.
      position.set(plxSceneWindow::toWindowCoord(c.x - F32(extent.x / 2)),
                   plxSceneWindow::toWindowCoord(c.y - F32(extent.y / 2)));
   }
   control->resizeControl(position, extent);
}

void plxSceneObject::onObjectMouseEvent(const char* name, S32 modifier, const plxVector& worldPoint, S32 clickCount)
{
   char modifierText[16], point[64], clicks[16];
   Str::format(modifierText, sizeof(modifierText), "%d", modifier);
   Str::format(point, sizeof(point), "%f %f", F64(worldPoint.x), F64(worldPoint.y));
   Str::format(clicks, sizeof(clicks), "%d", clickCount);
   // The count of 4 covers the callback name and three arguments; the point travels as one string,
   // so (1.5, -2) arrives as "1.500000 -2.000000".
   Con::executefObject(this, 4, name, modifierText, point, clicks);
}
