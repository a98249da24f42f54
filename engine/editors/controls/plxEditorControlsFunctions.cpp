// The script face of the level builder's datablock drop-down and scene-object
// button.
#include "editors/controls/guiPLXObjectCtrl.h"
#include "editors/controls/plxDatablockDropDownCtrl.h"

#include "base/str.h"
#include "plx/core/plxSceneObject.h"
#include "script/consoleConstructor.h"

// Gives script access to the datablock drop-down's filter and to the object and caption of the
// scene-object button, by handing each call to the control.
DefineConsoleLibrary(plxEditorControlsFunctions)

ConsoleMethod(PLXDatablockDropDownCtrl, setFilter, void, 2, 3,
              "obj.setFilter(datablock classname) - no parameters for all plx datablocks")
{
   // A call without a class name passes empty text, which setFilter replaces with the base class.
   object->setFilter(argc > 2 ? argv[2] : "");
}

ConsoleMethod(guiPLXObjectCtrl, setSceneObject, void, 3, 3,
              "(string object-id/name) - Set the PLX sceneObject displayed in the control.")
{
   object->setSceneObject(argv[2]);
}

ConsoleMethod(guiPLXObjectCtrl, getSceneObject, const char*, 2, 2,
              "getSceneObject() - returns displaying sceneobject id")
{
   plxSceneObject* shown = object->getSceneObject();
   if (!shown)
      return "";
   // A signed 32-bit number needs at most 11 characters and a terminator, so 16 are enough.
   return Con::formatReturnBuffer(16, "%d", S32(shown->getId()));
}

ConsoleMethod(guiPLXObjectCtrl, setCaption, void, 3, 3, "setCaption( string caption );")
{
   object->setCaption(argv[2]);
}
