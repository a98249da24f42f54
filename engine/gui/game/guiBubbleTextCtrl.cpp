/*
 * Each press on the text either builds the bubble or takes it down, depending on mBubbleShown.
 * Opening nests a text in a popup and the popup in a dialog, pushes the dialog on the canvas and
 * locks the mouse, so that the next press comes back here. Closing reverses those steps and leaves
 * the deletion to the canvas. Removing the control closes an open bubble first.
 */
#include "gui/game/guiBubbleTextCtrl.h"

#include "base/log.h"
#include "gui/core/guiCanvas.h"

IMPLEMENT_CONOBJECT(GuiBubbleTextCtrl);

namespace
{
// Creates a control by class name, unregistered. The result is null if the class is unknown or is
// not a control, and an object of the wrong kind is freed here.
GuiControl* newControl(const char* className)
{
   ConsoleObject* object = AbstractClassRep::create(className);
   GuiControl* control = dynamic_cast<GuiControl*>(object);
   if (!control)
      delete object;
   return control;
}
}

GuiBubbleTextCtrl::GuiBubbleTextCtrl() = default;
GuiBubbleTextCtrl::~GuiBubbleTextCtrl() = default;

void GuiBubbleTextCtrl::onRemove()
{
   if (mBubbleShown)
      closeBubble();
   Parent::onRemove();
}

void GuiBubbleTextCtrl::onMouseDown(const GuiEvent& event)
{
   if (mBubbleShown)
      closeBubble();
   else
      openBubble(event);
}

void GuiBubbleTextCtrl::openBubble(const GuiEvent& event)
{
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   GuiControl* dialog = newControl("GuiControl");
   dialog->setFieldValue("profile", "GuiModelessDialogProfile");
   dialog->setFieldValue("horizSizing", "width");
   dialog->setFieldValue("vertSizing", "height");
   dialog->setFieldValue("extent", "640 480");

   GuiControl* popup = newControl("GuiControl");
   popup->setFieldValue("profile", "GuiBubblePopupProfile");

   // Rich text where the engine has it; a plain line of text otherwise.
   GuiControl* text = newControl("GuiMLTextCtrl");
   if (!text)
      text = newControl("GuiTextCtrl");
   text->setFieldValue("profile", "GuiBubbleTextProfile");
   text->setFieldValue("position", "2 2");
   // Inside the 300 by 55 popup this leaves a border of 2 on every side.
   text->setFieldValue("extent", "296 51");

   // The plain control takes its text as a field before registration; the rich one gets it through
   // its script method, which is called once it is registered.
   if (dynamic_cast<GuiTextCtrl*>(text))
      text->setFieldValue("text", mText);
   // The chain stops at the first failure, so the three may be in different states: registered
   // ones go through deleteObject, the others are simply deleted.
   if (!text->registerObject() || !popup->registerObject() || !dialog->registerObject()) {
      Con::errorf("GuiBubbleTextCtrl: the bubble could not be made");
      for (GuiControl* control : {text, popup, dialog})
         if (control->isProperlyAdded())
            control->deleteObject();
         else
            delete control;
      return;
   }
   if (!dynamic_cast<GuiTextCtrl*>(text))
      Con::executefObject(text, 2, "setText", mText);
   popup->addObject(text);
   dialog->addObject(popup);
   popup->resizeControl(event.mousePoint, Point2I(300, 55));

   mBubbleDialog = dialog;
   mBubblePopup = popup;
   mBubbleText = text;
   root->pushDialogControl(dialog, 0);
   mouseLock();
   mBubbleShown = true;
}

void GuiBubbleTextCtrl::closeBubble()
{
   mBubbleShown = false;
   mouseUnlock();
   if (GuiCanvas* root = getRoot(); root && mBubbleDialog)
      root->popDialogControl(mBubbleDialog);
   // The nesting is undone first because each of the three is deleted on its own below.
   if (mBubbleDialog && mBubblePopup)
      mBubbleDialog->removeObject(mBubblePopup);
   if (mBubblePopup && mBubbleText)
      mBubblePopup->removeObject(mBubbleText);
   // The press that closes the bubble is still being dispatched: the three
   // go once it is over, in this order.
   for (GuiControl* control : {mBubbleText.getObject(), mBubblePopup.getObject(), mBubbleDialog.getObject()})
      if (control)
         GuiCanvas::deleteWhenSafe(control);
   mBubbleText = nullptr;
   mBubblePopup = nullptr;
   mBubbleDialog = nullptr;
}
