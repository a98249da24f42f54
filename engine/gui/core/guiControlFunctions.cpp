// The script face of controls.
#include "gui/core/guiControl.h"

#include "script/consoleConstructor.h"
#include "sim/simBase.h"
#include "base/str.h"

DefineConsoleLibrary(guiControlFunctions)

namespace
{
// Returns the point as "x y" text in a console return buffer, so callers can hand the pointer
// straight back to script. Two 32-bit numbers of up to 11 characters each, the space and the
// terminator take 24 bytes at most, which fits the 32 asked for.
const char* pointText(const Point2I& point)
{
   return Con::formatReturnBuffer(32, "%d %d", point.x, point.y);
}
}

// The two numbers after the return type bound the argument count, and that count includes two
// leading entries before the script's own arguments. A method with one script argument therefore
// has 3, 3 and reads it from argv[2].
ConsoleMethod(GuiControl, setCanSave, void, 3, 3, "Sets whether this control can serialize itself to the hard disk")
{
   object->setCanSave(Str::toBool(argv[2]));
}

ConsoleMethod(GuiControl, pointInControl, bool, 4, 4,
              "(x, y) Whether a point, in pixels of the parent's area, lies inside the control.")
{
   return object->containsParentPoint(Point2I(Str::toInt(argv[2]), Str::toInt(argv[3])));
}

ConsoleMethod(GuiControl, addGuiControl, void, 3, 3,
              "(control) Makes a control a child of this one, taking it from its previous parent; anything that is not "
              "a control, or would become its own ancestor, is refused.")
{
   GuiControl* control = nullptr;
   // The typed lookup succeeds only for a GuiControl, so a wrong name or another kind of object
   // ends here without a message. The rule about ancestors is left to addObject.
   if (Sim::findObject(argv[2], control))
      object->addObject(control);
}

ConsoleMethod(GuiControl, reorderChild, void, 4, 4,
              " (child1, child2) uses simset reorder to push child 1 after child 2 - both must already be child "
              "controls of this control")
{
   GuiControl* first = nullptr;
   GuiControl* second = nullptr;
   // Both arguments are turned into numeric ids before the lookup, whereas addGuiControl passes
   // its text on as it is. Both must resolve to controls, otherwise the order stays as it was.
   if (Sim::findObject(SimObjectId(Str::toInt(argv[2])), first) &&
       Sim::findObject(SimObjectId(Str::toInt(argv[3])), second))
      object->reOrder(first, second);
}

ConsoleMethod(GuiControl, getParent, S32, 2, 2, "() The control this one is in (0 when none).")
{
   GuiControl* parent = object->getParentControl();
   return parent ? S32(parent->getId()) : 0;
}

ConsoleMethod(GuiControl, setValue, void, 3, 3, "(value) Sets the control's value (see getValue).")
{
   object->setScriptValue(argv[2]);
}

ConsoleMethod(GuiControl, getValue, const char*, 2, 2,
              "() The control's value: a text control's text, a check box's 0 or 1.")
{
   const char* value = object->getScriptValue();
   // A control without a value may give null here; script gets an empty string instead.
   return value ? value : "";
}

ConsoleMethod(GuiControl, setActive, void, 3, 3,
              "(active) Makes the control take input, or not: an inactive control is drawn greyed and takes no input.")
{
   object->setActiveState(Str::toBool(argv[2]));
}

ConsoleMethod(GuiControl, isActive, bool, 2, 2, "() Whether the control takes input.")
{
   return object->isActive();
}

ConsoleMethod(GuiControl, setVisible, void, 3, 3, "(visible) Shows or hides the control.")
{
   object->setVisibility(Str::toBool(argv[2]));
}

ConsoleMethod(GuiControl, makeFirstResponder, void, 3, 3,
              "(on) Gives the control the keyboard (true) or takes it away (false).")
{
   // True goes through the same conditions as setFirstResponder and can be refused silently; false
   // clears only those ancestors that still name this control as their responder.
   object->setFirstResponderState(Str::toBool(argv[2]));
}

ConsoleMethod(GuiControl, isVisible, bool, 2, 2, "() Whether the control is shown.")
{
   return object->isVisible();
}

ConsoleMethod(GuiControl, isAwake, bool, 2, 2, "() Whether the control is on the canvas now (its onWake has run).")
{
   return object->isAwake();
}

ConsoleMethod(GuiControl, setProfile, void, 3, 3, "(profile) Changes the control's profile.")
{
   GuiControlProfile* profile = nullptr;
   // A profile that can't be found leaves the current one in place. This differs from assigning a
   // TypeGuiProfile field, which falls back to GuiDefaultProfile.
   if (Sim::findObject(argv[2], profile))
      object->setControlProfile(profile);
}

ConsoleMethod(GuiControl, resize, void, 6, 6, "(x, y, width, height) Moves and resizes the control.")
{
   object->resizeControl(Point2I(Str::toInt(argv[2]), Str::toInt(argv[3])),
                         Point2I(Str::toInt(argv[4]), Str::toInt(argv[5])));
}

ConsoleMethod(GuiControl, getPosition, const char*, 2, 2, "() The control's position in its parent, in pixels.")
{
   return pointText(object->getPosition());
}

ConsoleMethod(GuiControl, getCenter, const char*, 2, 2,
              "() The centre of the control within its parent, \"x y\" in pixels.")
{
   const Point2I& pos = object->getPosition();
   const Point2I& ext = object->getExtent();
   // Integer halves drop the odd pixel: a control at 10 20 with extent 101 50 has its centre at 60
   // 45.
   return pointText(pos + Point2I(ext.x / 2, ext.y / 2));
}

ConsoleMethod(GuiControl, setCenter, void, 4, 4,
              "(x, y) Moves the control so that its centre is at that point of its parent, in pixels.")
{
   const Point2I& ext = object->getExtent();
   // Uses the same integer halves as getCenter, so the two agree: for an extent of 101 50, a
   // centre of 60 45 asks for position 10 20.
   object->moveTo(Point2I(Str::toInt(argv[2]), Str::toInt(argv[3])) - Point2I(ext.x / 2, ext.y / 2));
}

ConsoleMethod(GuiControl, getGlobalCenter, const char*, 2, 2, "() The centre of the control in window pixels.")
{
   // Local 0 0 is the control's own top-left corner, so this gives its place in the window, to
   // which half the extent is added.
   const Point2I at = object->localToGlobalCoord(Point2I(0, 0));
   const Point2I& ext = object->getExtent();
   return pointText(at + Point2I(ext.x / 2, ext.y / 2));
}

ConsoleMethod(GuiControl, getGlobalPosition, const char*, 2, 2, "() The control's top-left corner in window pixels.")
{
   return pointText(object->localToGlobalCoord(Point2I(0, 0)));
}

ConsoleMethod(GuiControl, setPositionGlobal, void, 4, 4,
              "(x, y) Moves the control so that its top-left corner is at that point of the window, in pixels.")
{
   // setPosition works in the parent's coordinates, so the window point has to be converted first.
   object->setPosition(object->positionForGlobal(Point2I(Str::toInt(argv[2]), Str::toInt(argv[3]))));
}

ConsoleMethod(GuiControl, setPosition, void, 4, 4, "(x, y) Moves the control within its parent.")
{
   object->setPosition(Point2I(Str::toInt(argv[2]), Str::toInt(argv[3])));
}

ConsoleMethod(GuiControl, getExtent, const char*, 2, 2, "() The control's width and height.")
{
   return pointText(object->getExtent());
}

ConsoleMethod(GuiControl, setExtent, void, 4, 4, "(width, height) Resizes the control.")
{
   object->setSize(Point2I(Str::toInt(argv[2]), Str::toInt(argv[3])));
}

ConsoleMethod(GuiControl, getMinExtent, const char*, 2, 2,
              "() The smallest size the control may be resized to, \"width height\".")
{
   return pointText(object->getMinExtent());
}

ConsoleMethod(GuiControl, setFirstResponder, void, 2, 2,
              "() Gives the control the keyboard, when it is awake, visible, in a parent, and its profile has "
              "canKeyFocus.")
{
   // The conditions are tested inside takeFirstResponder, which reports nothing back; script can't
   // tell from this call whether the keyboard was taken.
   object->takeFirstResponder();
}
