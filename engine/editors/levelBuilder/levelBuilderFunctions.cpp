// The script face of the level builder: the scene edit, the scene window and
// the tool base classes.
#include <cstdio>

#include "base/str.h"
#include "editors/levelBuilder/levelBuilderBaseEditTool.h"
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "plx/core/plxSceneObject.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(levelBuilderFunctions)

namespace
{
// Looks an object up by the name or id in the text and casts it. An unknown name and an object of
// another type both come back as null, so callers need a single test.
template <class T>
T* find(const char* text)
{
   return dynamic_cast<T*>(Sim::findObject(text));
}

// Scripts hold objects by id, and 0 stands for no object, so a null pointer turns into 0 here.
S32 idOf(SimObject* object)
{
   return object ? S32(object->getId()) : 0;
}

// Widened to F64 because %f reads a double. The point (1.5, -2) becomes "1.500000 -2.000000".
const char* pointText(const Point2F& p)
{
   return Con::formatReturnBuffer(64, "%f %f", F64(p.x), F64(p.y));
}

// Reads red, green and blue from argv[2] to argv[4] as 0 to 255 and scales them to 0 to 1; argv[0]
// and argv[1] are the method name and the object. The values 255 128 0 give 1.0, about 0.502 and
// 0. Nothing is clamped here: 510 gives 2.0, and toColorI in the scene edit brings it into the
// byte range for drawing.
ColorF colorArgs(S32 argc, const char** argv)
{
   // argc counts the method name and the object too, so a fourth colour value makes it 6. Without
   // that value the colour is opaque.
   const S32 alpha = argc > 5 ? Str::toInt(argv[5]) : 255;
   return ColorF(F32(Str::toInt(argv[2])) / 255.0f, F32(Str::toInt(argv[3])) / 255.0f,
                 F32(Str::toInt(argv[4])) / 255.0f, F32(alpha) / 255.0f);
}

// The reverse of colorArgs, with alpha always included. Adding 0.5 before the cast rounds the
// channel, so one that multiplies back to just under 128 still reads 128 and not 127.
const char* colorText(const ColorF& c)
{
   return Con::formatReturnBuffer(64, "%d %d %d %d", S32(c.red * 255.0f + 0.5f), S32(c.green * 255.0f + 0.5f),
                                  S32(c.blue * 255.0f + 0.5f), S32(c.alpha * 255.0f + 0.5f));
}
}

// ==========================================================================
// LevelBuilderSceneEdit
// ==========================================================================
ConsoleMethod(LevelBuilderSceneEdit, acquireObject, void, 3, 3, "Acquires an object.")
{
   // The active tool decides whether an object is accepted. Without one, acquireObjectInternal
   // would add the object, drop it again and forget the acquired group on the way.
   if (!object->getActiveTool())
      return;
   // Looked up as a plain object first, since a script may pass a single object or a group. A
   // group goes in member by member and is announced once at the end.
   SimObject* target = Sim::findObject(argv[2]);
   if (plxSceneObject* sceneObject = dynamic_cast<plxSceneObject*>(target))
      object->acquireObjectInternal(sceneObject);
   else if (plxSceneObjectGroup* group = dynamic_cast<plxSceneObjectGroup*>(target))
      object->acquireGroupObjects(group);
}

// The two counts include the method name and the object, so 2, 3 means one argument that may be
// left out.
ConsoleMethod(LevelBuilderSceneEdit, clearAcquisition, void, 2, 3, "Relinquishes acquisition of an object.")
{
   // relinquishObject takes null to mean the whole acquired set.
   if (argc < 3) {
      object->relinquishObject(nullptr);
      return;
   }
   plxSceneObject* target = find<plxSceneObject>(argv[2]);
   // A failed lookup has to stop here: its null, passed on, would relinquish everything.
   if (!target) {
      Con::warnf("LevelBuilderSceneEdit::clearAcquisition - Invalid object specified.");
      return;
   }
   object->relinquishObject(target);
}

// Objects land in the recycle bin, and the whole deletion is one undo step.
ConsoleMethod(LevelBuilderSceneEdit, deleteAcquiredObjects, void, 2, 2, "Deletes all acquired objects.")
{
   object->deleteAcquiredObjectsInternal();
}

ConsoleMethod(LevelBuilderSceneEdit, getRecycledObjectCount, S32, 2, 2,
              "() - Returns the number of objects in the recycle bin.")
{
   return S32(object->getRecycledObjectCount());
}

// Indices run from 0 to the count less one, and others give 0. A restore moves the last entry into
// the freed place, so taking A out of A, B, C leaves C, B. A script that restores while it loops
// should therefore walk from the end.
ConsoleMethod(LevelBuilderSceneEdit, getRecycledObject, S32, 3, 3,
              "(int index) - Returns the recycled object at the given index.")
{
   return idOf(object->getRecycledObject(Str::toInt(argv[2])));
}

// Puts the object back into the set it came from, if that set still lives, and does nothing for an
// object that is not in the bin. No undo step is recorded.
ConsoleMethod(LevelBuilderSceneEdit, moveFromRecycleBin, void, 3, 3,
              "Move an object from the recycle bin back to the scene.")
{
   if (SimObject* target = Sim::findObject(argv[2]))
      object->moveFromRecycleBinInternal(target);
}

// Takes the object out of its scene and group at once. Unlike deleteAcquiredObjects it records no
// undo step, so a script has to call moveFromRecycleBin to get the object back.
ConsoleMethod(LevelBuilderSceneEdit, moveToRecycleBin, void, 3, 3, "Move an object from scene to the recycle bin.")
{
   if (SimObject* target = Sim::findObject(argv[2]))
      object->moveToRecycleBinInternal(target);
}

// The active tool gets the first chance. The scene edit's own history moves only when there is no
// active tool or its undo returns false.
ConsoleMethod(LevelBuilderSceneEdit, undo, void, 2, 2, "Undoes the last action")
{
   object->undoStep();
}

ConsoleMethod(LevelBuilderSceneEdit, redo, void, 2, 2, "Redoes the last action")
{
   object->redoStep();
}

// This is the id of the live set, not of a copy, so its content changes as objects are acquired.
// If a script deleted the set, asking makes a new, empty one.
ConsoleMethod(LevelBuilderSceneEdit, getAcquiredObjects, S32, 2, 2, "Returns the acquired object set.")
{
   return idOf(object->getAcquiredObjects());
}

ConsoleMethod(LevelBuilderSceneEdit, getAcquiredObjectCount, S32, 2, 2, "Returns the acquired object count.")
{
   return S32(object->getAcquiredObjectCount());
}

// A group is held here once the acquired objects are found to be exactly the objects of that
// group; with none held the result is 0.
ConsoleMethod(LevelBuilderSceneEdit, getAcquiredGroup, S32, 2, 2, "Returns the acquired object group.")
{
   return idOf(object->getAcquiredGroup());
}

ConsoleMethod(LevelBuilderSceneEdit, isAcquired, bool, 3, 3, "Returns whether or not an object is acquired.")
{
   // An unknown name, or an object that is not a plxSceneObject, reads as not acquired.
   plxSceneObject* target = find<plxSceneObject>(argv[2]);
   return target && object->isAcquiredObject(target);
}

// A group whose objects are all acquired moves in as one item, so it stays whole, nested in the
// new group.
ConsoleMethod(LevelBuilderSceneEdit, groupAcquiredObjects, void, 2, 2,
              "Puts all acquired objects in a plxSceneObjectGroup.")
{
   object->groupAcquiredObjectsInternal();
}

// An object moves up one level per call: to the parent of its group, or to a scene when the group
// has no parent.
ConsoleMethod(LevelBuilderSceneEdit, breakApartAcquiredObjects, void, 2, 2,
              "Removes all acquired objects from there group.")
{
   object->breakApartAcquiredObjectsInternal();
}

ConsoleMethod(LevelBuilderSceneEdit, updateAcquiredObjectSet, void, 2, 2,
              "Updates the plxSceneObjectSet of acquired objects.")
{
   if (plxSceneObjectSet* set = object->getAcquiredObjects())
      set->calculateBounds();
}

ConsoleMethod(LevelBuilderSceneEdit, getActiveTool, S32, 2, 2, "Returns the active tool.")
{
   return idOf(object->getActiveTool());
}

ConsoleMethod(LevelBuilderSceneEdit, setActiveTool, bool, 3, 3, "Sets the active tool.")
{
   LevelBuilderBaseTool* tool = find<LevelBuilderBaseTool>(argv[2]);
   if (!tool) {
      Con::warnf("LevelBuilderSceneEdit::setActiveTool - Unable to find tool %s.", argv[2]);
      return false;
   }
   // activateTool refuses a tool that was not added first, or whose onActivate fails. The tool in
   // use then stays active and the script gets false.
   return object->activateTool(tool);
}

ConsoleMethod(LevelBuilderSceneEdit, addTool, bool, 3, 4, "addTool(ToolObject, default)")
{
   LevelBuilderBaseTool* tool = find<LevelBuilderBaseTool>(argv[2]);
   if (!tool) {
      Con::warnf("LevelBuilderSceneEdit::addTool - Unable to find tool %s.", argv[2]);
      return false;
   }
   // The scene edit refuses a duplicate as well; asking first lets the script see why.
   if (object->hasTool(tool)) {
      Con::warnf("LevelBuilderSceneEdit::addTool - The tool %s already exists in this tool manager.", argv[2]);
      return false;
   }
   // The second argument may be left out and then counts as false. It only marks the tool for
   // activateDefaultTool and does not activate it.
   return object->addTool(tool, argc > 3 && Str::toBool(argv[3]));
}

ConsoleMethod(LevelBuilderSceneEdit, removeTool, bool, 3, 3, "removeTool(ToolObject)")
{
   LevelBuilderBaseTool* tool = find<LevelBuilderBaseTool>(argv[2]);
   if (!tool) {
      Con::warnf("LevelBuilderSceneEdit::removeTool - Unable to find tool %s.", argv[2]);
      return false;
   }
   // Here too the scene edit makes the same test, and asking first gives the script a warning and
   // not just false.
   if (!object->hasTool(tool)) {
      Con::warnf("LevelBuilderSceneEdit::removeTool - The tool %s does not exist in this tool manager.", argv[2]);
      return false;
   }
   return object->removeTool(tool);
}

ConsoleMethod(LevelBuilderSceneEdit, setDesignResolution, void, 4, 4, "Set the design resolution.")
{
   object->setDesignResolution(Str::toInt(argv[2]), Str::toInt(argv[3]));
}

ConsoleMethod(LevelBuilderSceneEdit, getDesignResolution, const char*, 2, 2, "Returns the design resolution.")
{
   const Point2I r = object->getDesignResolution();
   // 32 characters hold the longest case: -2147483648 twice with a blank between is 23 characters
   // and the end mark.
   return Con::formatReturnBuffer(32, "%d %d", r.x, r.y);
}

ConsoleMethod(LevelBuilderSceneEdit, addXGuide, void, 3, 3,
              "(float x) - Adds a snap guide at the specified x position.")
{
   object->addXGuide(Str::toFloat(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, addYGuide, void, 3, 3,
              "(float y) - Adds a snap guide at the specified y position.")
{
   object->addYGuide(Str::toFloat(argv[2]));
}

// Removes the first guide found within 0.0001 of x, so the number a script passes need not match
// the stored float to the last bit. Two guides at one place take two calls.
ConsoleMethod(LevelBuilderSceneEdit, removeXGuide, void, 3, 3,
              "(float x) - Removes the snap guide at the specified x position.")
{
   object->removeXGuide(Str::toFloat(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, removeYGuide, void, 3, 3,
              "(float y) - Removes the snap guide at the specified y position.")
{
   object->removeYGuide(Str::toFloat(argv[2]));
}

// Zero also stops renderBackground from drawing the vertical lines, even while the grid is
// visible.
ConsoleMethod(LevelBuilderSceneEdit, setGridSizeX, void, 3, 3,
              " sets the X snap unit for our tool, in world units, set to 0 to turn of snapping")
{
   object->setGridSizeX(Str::toFloat(argv[2]));
}

// As with X, zero also hides the lines of this axis, here the horizontal ones.
ConsoleMethod(LevelBuilderSceneEdit, setGridSizeY, void, 3, 3,
              " sets the Y snap unit for our tool, in world units, set to 0 to turn of snapping")
{
   object->setGridSizeY(Str::toFloat(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, getGridSnapX, F32, 2, 2, " returns current X snap  grid. 0 = off")
{
   return object->getGridSizeX();
}

ConsoleMethod(LevelBuilderSceneEdit, getGridSnapY, F32, 2, 2, " returns current Y snap  grid. 0 = off")
{
   return object->getGridSizeY();
}

// One switch for both axes; it overwrites whatever setSnapToGridX and setSnapToGridY set apart.
ConsoleMethod(LevelBuilderSceneEdit, setSnapToGrid, void, 3, 3, "Toggles Snapping.")
{
   const bool on = Str::toBool(argv[2]);
   object->setSnapToGridX(on);
   object->setSnapToGridY(on);
}

// True only with both axes on. With X on and Y off it reads false, so a script that needs the
// difference asks the two axis methods.
ConsoleMethod(LevelBuilderSceneEdit, getSnapToGrid, bool, 2, 2, "Gets the snap status.")
{
   return object->getSnapToGridX() && object->getSnapToGridY();
}

ConsoleMethod(LevelBuilderSceneEdit, setSnapToGridX, void, 3, 3, " sets whether we'll snap to X axis")
{
   object->setSnapToGridX(Str::toBool(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, setSnapToGridY, void, 3, 3, " sets whether we'll snap to Y axis")
{
   object->setSnapToGridY(Str::toBool(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, getSnapToGridX, bool, 2, 2, " returns current X snap")
{
   return object->getSnapToGridX();
}

ConsoleMethod(LevelBuilderSceneEdit, getSnapToGridY, bool, 2, 2, " returns current Y snap")
{
   return object->getSnapToGridY();
}

// Covers the grid lines alone: renderBackground fills the window with the fill colour either way.
ConsoleMethod(LevelBuilderSceneEdit, setGridVisibility, void, 3, 3, " turns grid drawing on/off")
{
   object->setGridVisible(Str::toBool(argv[2]));
}

// The frame shown comes from the scene's cameraPosition and cameraSize fields, not from the camera
// the window looks through.
ConsoleMethod(LevelBuilderSceneEdit, setCameraVisibility, void, 3, 3, " turns camera drawing on/off")
{
   object->setCameraVisible(Str::toBool(argv[2]));
}

// renderForeground reads this flag for the two lines through the world origin.
ConsoleMethod(LevelBuilderSceneEdit, setGuidesVisibility, void, 3, 3, " turns guides drawing on/off")
{
   object->setGuidesVisible(Str::toBool(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, getGridVisibility, bool, 2, 2, " turns grid drawing on/off")
{
   return object->getGridVisible();
}

ConsoleMethod(LevelBuilderSceneEdit, getCameraVisibility, bool, 2, 2, " turns grid drawing on/off")
{
   return object->getCameraVisible();
}

ConsoleMethod(LevelBuilderSceneEdit, getGuidesVisibility, bool, 2, 2, " turns grid drawing on/off")
{
   return object->getGuidesVisible();
}

// Takes three or four values from 0 to 255. The camera frame and the origin lines use this colour
// at half strength, so they change with it.
ConsoleMethod(LevelBuilderSceneEdit, setGridColor, void, 5, 6, "sets the grid color for the control")
{
   object->setGridColor(colorArgs(argc, argv));
}

ConsoleMethod(LevelBuilderSceneEdit, getGridColor, const char*, 2, 2, " returns current grid color")
{
   return colorText(object->getGridColor());
}

ConsoleMethod(LevelBuilderSceneEdit, setFillColor, void, 5, 6, "sets the fill color for the control")
{
   object->setFillColor(colorArgs(argc, argv));
}

ConsoleMethod(LevelBuilderSceneEdit, getFillColor, const char*, 2, 2, " returns current fill color")
{
   return colorText(object->getFillColor());
}

ConsoleMethod(LevelBuilderSceneEdit, setSnapThreshold, void, 3, 3, "Sets the snap threshold for snap to grid.")
{
   object->setSnapThreshold(Str::toFloat(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, getSnapThreshold, F32, 2, 2, "Gets the snap threshold for snap to grid.")
{
   return object->getSnapThreshold();
}

ConsoleMethod(LevelBuilderSceneEdit, setRotationSnap, void, 3, 3, "Sets the snap rotation flag.")
{
   object->setRotationSnap(Str::toBool(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, getRotationSnap, bool, 2, 2, "Gets the snap rotation flag.")
{
   return object->getRotationSnap();
}

ConsoleMethod(LevelBuilderSceneEdit, setRotationSnapAngle, void, 3, 3, "Sets the rotation snap angle.")
{
   object->setRotationSnapAngle(Str::toFloat(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, getRotationSnapAngle, F32, 2, 2, "Gets the rotation snap angle.")
{
   return object->getRotationSnapAngle();
}

ConsoleMethod(LevelBuilderSceneEdit, setRotationSnapThreshold, void, 3, 3,
              "Sets the rotation snap threshold for snap to grid.")
{
   object->setRotationSnapThreshold(Str::toFloat(argv[2]));
}

ConsoleMethod(LevelBuilderSceneEdit, getRotationSnapThreshold, F32, 2, 2,
              "Gets the rotation snap threshold for snap to grid.")
{
   return object->getRotationSnapThreshold();
}

ConsoleMethod(LevelBuilderSceneEdit, getMousePosition, const char*, 2, 2,
              "() Where the mouse was, in world units \"x y\", at the last mouse event a scene window sent.")
{
   return pointText(object->getMousePosition());
}

ConsoleMethod(LevelBuilderSceneEdit, getCameraPosition, const char*, 2, 2,
              "() The camera centre, in world units \"x y\", of the window that sent the last mouse event.")
{
   // A mouse event that comes without a window keeps the camera values of the one before.
   return pointText(object->getCameraPosition());
}

ConsoleMethod(LevelBuilderSceneEdit, getCameraZoom, F32, 2, 2,
              "() The camera zoom of the window that sent the last mouse event.")
{
   return object->getCameraZoom();
}

// activateTool hands this window to the tool, and the base tool refuses to activate without a
// window that has a scene edit. A script that sets a tool before any event has arrived must call
// this first.
ConsoleMethod(LevelBuilderSceneEdit, setLastWindow, void, 3, 3,
              "(window) Makes a LevelBuilderSceneWindow the one tools act in, as if it had sent the last event.")
{
   LevelBuilderSceneWindow* window = find<LevelBuilderSceneWindow>(argv[2]);
   if (!window) {
      Con::printf("LevelBuilderSceneEdit::setLastWindow - Invalid Scene Window!");
      return;
   }
   object->setLastWindow(window);
}

ConsoleMethod(LevelBuilderSceneEdit, getLastWindow, S32, 2, 2,
              "() The id of the scene window that sent the last event (or was set with setLastWindow); 0 when none.")
{
   return idOf(object->getLastWindow());
}

// ==========================================================================
// LevelBuilderSceneWindow
// ==========================================================================
ConsoleMethod(LevelBuilderSceneWindow, setSceneEdit, void, 3, 3,
              "(toolManager) - Sets the tool manager for this edit window)")
{
   object->setSceneEdit(Sim::findObject(argv[2]));
}

ConsoleMethod(LevelBuilderSceneWindow, getSceneEdit, S32, 2, 2, "() - Gets the tool manager for this edit window)")
{
   return idOf(object->getSceneEdit());
}

// While an override is set it gets this window's events and overlay pass in place of the active
// tool, which goes on serving windows without one.
ConsoleMethod(LevelBuilderSceneWindow, setToolOverride, bool, 3, 3, "() - Sets a tool override for this edit window)")
{
   return object->setToolOverride(find<LevelBuilderBaseTool>(argv[2]));
}

ConsoleMethod(LevelBuilderSceneWindow, clearToolOverride, void, 2, 2, "() - Clears the tool override on this window")
{
   object->clearToolOverride();
}

// Script numbers are signed and the mask is 32 unsigned bits: -1 becomes 0xFFFFFFFF, with every
// bit set, and bits 3 and 5 alone are 8 + 32 = 40.
ConsoleMethod(LevelBuilderSceneWindow, setLayerMask, void, 3, 3, "() - Sets the layer mask for picking")
{
   object->setLayerMask(U32(Str::toInt(argv[2])));
}

ConsoleMethod(LevelBuilderSceneWindow, setGroupMask, void, 3, 3, "() - Sets the group mask for picking")
{
   object->setGroupMask(U32(Str::toInt(argv[2])));
}

// A mask with its top bit set reads as negative: 0xFFFFFFFF comes back as -1, which setLayerMask
// turns into the same bits again.
ConsoleMethod(LevelBuilderSceneWindow, getLayerMask, S32, 2, 2, "() - Gets the layer mask for picking")
{
   return S32(object->getLayerMask());
}

ConsoleMethod(LevelBuilderSceneWindow, getGroupMask, S32, 2, 2, "() - Gets the group mask for picking")
{
   return S32(object->getGroupMask());
}

// ==========================================================================
// LevelBuilderBaseTool
// ==========================================================================
ConsoleMethod(LevelBuilderBaseTool, getToolName, const char*, 2, 2,
              "%tool.getToolName() - Returns this tools display name")
{
   // The console is handed text in either case, empty when no name is held.
   return object->getToolName() ? object->getToolName() : "";
}

ConsoleMethod(LevelBuilderBaseTool, setToolName, void, 3, 3,
              "%tool.setToolName(string toolName) - set the name associated with this tool")
{
   object->setToolName(argv[2]);
}

ConsoleMethod(LevelBuilderBaseTool, getToolTexture, const char*, 2, 2,
              "%tool.getToolTexture() - Returns this tools associated texture")
{
   return object->getToolTexture() ? object->getToolTexture() : "";
}

// Only the name is stored; nothing is loaded here.
ConsoleMethod(LevelBuilderBaseTool, setToolTexture, void, 3, 3,
              "%tool.setToolTexture(string - NO PATH - filename) - set the texture associated with this tool")
{
   object->setToolTexture(argv[2]);
}
