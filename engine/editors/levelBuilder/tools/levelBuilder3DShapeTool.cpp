/*
 * Creates shape objects from a file path that was checked when it was chosen.
 */
#include "editors/levelBuilder/tools/levelBuilder3DShapeTool.h"

#include "plx/content/plxShape3D.h"

IMPLEMENT_CONOBJECT(LevelBuilder3DShapeTool);

LevelBuilder3DShapeTool::LevelBuilder3DShapeTool()
{
   toolName = StringTable->insert("3D Shape Tool", false);
   shape = StringTable->insert("", false);
}

bool LevelBuilder3DShapeTool::setShape(const char* file)
{
   char path[1024];
   if (!findExistingFile(file, path, sizeof(path))) {
      Con::warnf("LevelBuilder3DShapeTool::setShape - Invalid shape file: %s.", file);
      return false;
   }
   // Stores the path that was found, not the name passed in; a failed call keeps the previous
   // shape.
   shape = StringTable->insert(path, false);
   return true;
}

plxSceneObject* LevelBuilder3DShapeTool::makeObject()
{
   plxShape3D* object = static_cast<plxShape3D*>(constructByClassName("plxShape3D"));
   // With no file chosen, the object is created without a shape.
   if (object && *shape)
      object->setShape(shape);
   return object;
}
