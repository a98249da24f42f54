#include "editors/controls/guiControlListPopUp.h"

#include "gui/core/guiCanvas.h"
#include "gui/utility/guiInputCtrl.h"

IMPLEMENT_CONOBJECT(GuiControlListPopUp);

bool GuiControlListPopUp::onAdd()
{
   if (!Parent::onAdd())
      return false;
   clearEntries();
   // Ancestry is read from the class representations: making an object of
   // every class only to ask what it is could start what its constructor
   // starts.
   AbstractClassRep* control = GuiControl::getStaticClassRep();
   AbstractClassRep* canvas = GuiCanvas::getStaticClassRep();
   AbstractClassRep* input = GuiInputCtrl::getStaticClassRep();
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->nextClass) {
      bool isControl = false;
      bool excluded = false;
      for (AbstractClassRep* walk = rep; walk; walk = walk->getParentClass()) {
         isControl = isControl || walk == control;
         excluded = excluded || walk == canvas || walk == input;
      }
      if (isControl && !excluded)
         addEntry(rep->getClassName(), 0, 0);
   }
   sortEntries();
   return true;
}
