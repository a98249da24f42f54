// The script face of controls.
#include "gui/core/guiControl.h"

#include "script/consoleConstructor.h"
#include "sim/simBase.h"
#include "base/str.h"

DefineConsoleLibrary(guiControlFunctions)

namespace
{
const char* pointText(const Point2I& point)
{
   return Con::formatReturnBuffer(32, "%d %d", point.x, point.y);
}
}

ConsoleMethod(GuiControl, setCanSave, void, 3, 3, "Sets whether this control can serialize itself to the hard disk")
{
   object->setCanSave(Str::toBool(argv[2]));
}

ConsoleMethod(GuiControl, pointInControl, bool, 4, 4, "")
{
   return object->containsParentPoint(Point2I(Str::toInt(argv[2]), Str::toInt(argv[3])));
}

ConsoleMethod(GuiControl, addGuiControl, void, 3, 3, "")
{
   GuiControl* control = nullptr;
   if (Sim::findObject(argv[2], control))
      object->addObject(control);
}

ConsoleMethod(GuiControl, reorderChild, void, 4, 4,
              " (child1, child2) uses simset reorder to push child 1 after child 2 - both must already be child "
              "controls of this control")
{
   GuiControl* first = nullptr;
   GuiControl* second = nullptr;
   if (Sim::findObject(SimObjectId(Str::toInt(argv[2])), first) &&
       Sim::findObject(SimObjectId(Str::toInt(argv[3])), second))
      object->reOrder(first, second);
}

ConsoleMethod(GuiControl, getParent, S32, 2, 2, "")
{
   GuiControl* parent = object->getParentControl();
   return parent ? S32(parent->getId()) : 0;
}

ConsoleMethod(GuiControl, setValue, void, 3, 3, "")
{
   object->setScriptValue(argv[2]);
}

ConsoleMethod(GuiControl, getValue, const char*, 2, 2, "")
{
   const char* value = object->getScriptValue();
   return value ? value : "";
}

ConsoleMethod(GuiControl, setActive, void, 3, 3, "")
{
   object->setActiveState(Str::toBool(argv[2]));
}

ConsoleMethod(GuiControl, isActive, bool, 2, 2, "")
{
   return object->isActive();
}

ConsoleMethod(GuiControl, setVisible, void, 3, 3, "")
{
   object->setVisibility(Str::toBool(argv[2]));
}

ConsoleMethod(GuiControl, makeFirstResponder, void, 3, 3, "")
{
   object->setFirstResponderState(Str::toBool(argv[2]));
}

ConsoleMethod(GuiControl, isVisible, bool, 2, 2, "")
{
   return object->isVisible();
}

ConsoleMethod(GuiControl, isAwake, bool, 2, 2, "")
{
   return object->isAwake();
}

ConsoleMethod(GuiControl, setProfile, void, 3, 3, "")
{
   GuiControlProfile* profile = nullptr;
   if (Sim::findObject(argv[2], profile))
      object->setControlProfile(profile);
}

ConsoleMethod(GuiControl, resize, void, 6, 6, "")
{
   object->resizeControl(Point2I(Str::toInt(argv[2]), Str::toInt(argv[3])),
                         Point2I(Str::toInt(argv[4]), Str::toInt(argv[5])));
}

ConsoleMethod(GuiControl, getPosition, const char*, 2, 2, "")
{
   return pointText(object->getPosition());
}

ConsoleMethod(GuiControl, getCenter, const char*, 2, 2, "")
{
   const Point2I& pos = object->getPosition();
   const Point2I& ext = object->getExtent();
   return pointText(pos + Point2I(ext.x / 2, ext.y / 2));
}

ConsoleMethod(GuiControl, setCenter, void, 4, 4, "")
{
   const Point2I& ext = object->getExtent();
   object->moveTo(Point2I(Str::toInt(argv[2]), Str::toInt(argv[3])) - Point2I(ext.x / 2, ext.y / 2));
}

ConsoleMethod(GuiControl, getGlobalCenter, const char*, 2, 2, "")
{
   const Point2I at = object->localToGlobalCoord(Point2I(0, 0));
   const Point2I& ext = object->getExtent();
   return pointText(at + Point2I(ext.x / 2, ext.y / 2));
}

ConsoleMethod(GuiControl, getGlobalPosition, const char*, 2, 2, "")
{
   return pointText(object->localToGlobalCoord(Point2I(0, 0)));
}

ConsoleMethod(GuiControl, setPositionGlobal, void, 4, 4, "")
{
   // The position that puts the control's canvas origin on the point.
   const Point2I target(Str::toInt(argv[2]), Str::toInt(argv[3]));
   const Point2I offset = object->localToGlobalCoord(Point2I(0, 0)) - object->getPosition();
   object->setPosition(target - offset);
}

ConsoleMethod(GuiControl, setPosition, void, 4, 4, "")
{
   object->setPosition(Point2I(Str::toInt(argv[2]), Str::toInt(argv[3])));
}

ConsoleMethod(GuiControl, getExtent, const char*, 2, 2, "")
{
   return pointText(object->getExtent());
}

ConsoleMethod(GuiControl, setExtent, void, 4, 4, "")
{
   object->setSize(Point2I(Str::toInt(argv[2]), Str::toInt(argv[3])));
}

ConsoleMethod(GuiControl, getMinExtent, const char*, 2, 2, "")
{
   return pointText(object->getMinExtent());
}

ConsoleMethod(GuiControl, setFirstResponder, void, 2, 2, "")
{
   object->takeFirstResponder();
}
