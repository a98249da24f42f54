#include "gui/windows/guiTabPageCtrl.h"

#include "gui/core/guiEditorHook.h"
#include "gui/windows/guiTabBookCtrl.h"

IMPLEMENT_CONOBJECT(GuiTabPageCtrl);

GuiTabPageCtrl::GuiTabPageCtrl()
{
   mExtent.set(100, 200);
   mActive = true;
   mInitialText = StringTable->insert("TabPage", false);
}

GuiTabPageCtrl::~GuiTabPageCtrl() = default;

void GuiTabPageCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // A page draws as a plain control: its text is drawn by the book's tab.
   GuiControl::onRender(offset, updateRect);
}

GuiControl* GuiTabPageCtrl::findHitControl(const Point2I& point, S32 initialLayer)
{
   return GuiControl::findHitControl(point, initialLayer);
}

void GuiTabPageCtrl::setText(const char* text)
{
   Parent::setText(text);
   if (GuiControl* parent = getParentControl()) {
      // A new label without a resize: the book measures its tabs again.
      parent->onChildFieldModified(this);
      parent->setUpdate();
   }
}

void GuiTabPageCtrl::noteFocus()
{
   GuiControl* focus = getFirstResponder();
   if (focus && focus->getGroup() == this)
      if (GuiTabBookCtrl* book = dynamic_cast<GuiTabBookCtrl*>(getParentControl()))
         book->notePageTouched(this);
}

bool GuiTabPageCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   noteFocus();
   return true;
}

GuiControl* GuiTabPageCtrl::findFirstTabable()
{
   GuiControl* found = Parent::findFirstTabable();
   noteFocus();
   return found;
}

GuiControl* GuiTabPageCtrl::findLastTabable(bool firstCall)
{
   GuiControl* found = Parent::findLastTabable(firstCall);
   noteFocus();
   return found;
}

void GuiTabPageCtrl::setFirstResponderControl(GuiControl* firstResponder)
{
   Parent::setFirstResponderControl(firstResponder);
   noteFocus();
}

void GuiTabPageCtrl::onMouseDown(const GuiEvent& event)
{
   if (mPassingDown)
      return;
   setUpdate();
   GuiControl* hit = findHitControl(globalToLocalCoord(event.mousePoint));
   if (hit && hit != this) {
      mPassingDown = true;
      hit->onMouseDown(event);
      mPassingDown = false;
   }
}

bool GuiTabPageCtrl::onMouseDownEditor(const GuiEvent&, Point2I)
{
   // A click on a page selects the page itself; the editor goes on with the
   // click as usual.
   if (GuiEditor::guiEditorAwake())
      if (GuiEditorHook* editor = GuiEditor::activeGuiEditor())
         editor->setSelection(this);
   return false;
}

GuiControl* GuiTabPageCtrl::findNextTabable(GuiControl* current, bool)
{
   // Tab travels only inside the page holding the focus, and wraps there;
   // nothing met outside the page counts.
   if (!current || !controlIsChild(current))
      return nullptr;
   GuiControl* found = Parent::findNextTabable(current, true);
   if (!found)
      found = findFirstTabable();
   mFirstResponder = found;
   noteFocus();
   return found;
}

GuiControl* GuiTabPageCtrl::findPrevTabable(GuiControl* current, bool)
{
   if (!current || !controlIsChild(current))
      return nullptr;
   GuiControl* found = Parent::findPrevTabable(current, true);
   if (!found)
      found = findLastTabable(true);
   mFirstResponder = found;
   noteFocus();
   return found;
}
