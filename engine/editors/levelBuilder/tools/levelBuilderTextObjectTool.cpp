/*
 * Creates text objects whose scale lock is on from makeObject until onObjectCreated, so the drag
 * in between changes the box and not the letters.
 */
#include "editors/levelBuilder/tools/levelBuilderTextObjectTool.h"

#include "plx/content/plxTextObject.h"

IMPLEMENT_CONOBJECT(LevelBuilderTextObjectTool);

LevelBuilderTextObjectTool::LevelBuilderTextObjectTool()
{
   toolName = StringTable->insert("Text Object Tool", false);
}

plxSceneObject* LevelBuilderTextObjectTool::makeObject()
{
   // Creation may fail, and the null is then passed on to the caller.
   plxTextObject* text = static_cast<plxTextObject*>(constructByClassName("plxTextObject"));
   // Dragging out the box must not change the line height.
   if (text)
      text->setTextScaleLock(true);
   return text;
}

void LevelBuilderTextObjectTool::showCreatedObject()
{
   if (plxSceneObject* object = created())
      object->setVisibleFlag(true);
}

Point2F LevelBuilderTextObjectTool::getDefaultObjectSize(LevelBuilderSceneWindow* window)
{
   plxTextObject* text = dynamic_cast<plxTextObject*>(created());
   if (!text)
      return Parent::getDefaultObjectSize(window);
   // The height comes from the new object itself, so a line height of 4 gives a box of 1 by 4.
   return Point2F(1.0f, text->getLineHeight());
}

void LevelBuilderTextObjectTool::onObjectCreated(plxSceneObject* object)
{
   // Released before the parent runs, so its handling sees an ordinary text object.
   if (plxTextObject* text = dynamic_cast<plxTextObject*>(object))
      text->setTextScaleLock(false);
   Parent::onObjectCreated(object);
}
