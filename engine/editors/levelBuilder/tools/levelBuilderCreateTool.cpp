/*
 * Turns a press, drag and release into one new scene object. onMouseDown calls beginCreate, which
 * has makeObject build the object, then registers and hides it; onMouseDragged shows and resizes
 * it; onMouseUp gives a mere click the default size and lets finishCreate record the undo step.
 * createObject runs the same course in a single call. The steps share createdObject, which is read
 * through created() and looked up again after calls that can run script, since script can delete
 * the object at such a point.
 */
#include "editors/levelBuilder/tools/levelBuilderCreateTool.h"

#include <cmath>
#include <cstdio>

#include "editors/levelBuilder/levelBuilderMouseStatus.h"
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "plx/core/plxSceneObjectDatablock.h"
#include "plx/core/plxSceneObjectSet.h"
#include "script/consoleObject.h"
#include "script/scriptFiles.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(LevelBuilderCreateTool);

namespace
{
constexpr U8 kShiftKeys = 0x03;
constexpr U8 kCtrlKeys = 0x0C;

/// Reads "x y" and nothing after it.
bool readExactPair(const char* text, F32& x, F32& y)
{
   if (!text)
      return false;
   int used = 0;
   // The space before %n skips trailing blanks, and %n stores how many characters were read
   // without adding to the count of 2. "4 3 " therefore passes, while "4 3 2" leaves used at the
   // last digit and fails.
   if (std::sscanf(text, "%f %f %n", &x, &y, &used) != 2)
      return false;
   return text[used] == 0;
}

F32 length(Point2F p)
{
   return std::sqrt(p.x * p.x + p.y * p.y);
}

/// A drag counts once it covers a world unit and four pixels on screen.
bool dragIsLong(const LevelBuilderMouseStatus& status)
{
   const Point2F world = status.dragRectWorld.extent;
   const Point2F canvas(F32(status.dragRect.extent.x), F32(status.dragRect.extent.y));
   // Both tests must pass. A drag of 3 by 4 pixels is 5 pixels long and passes on screen, but in a
   // close view where it spans only half a world unit it is still a click.
   return length(world) >= 1.0f && length(canvas) >= 4.0f;
}

/// The "Create Object" step: undo puts the object in the recycle bin, redo
/// takes it back out (and acquires it again when undo found it acquired).
class UndoCreateAction : public UndoAction
{
public:
   UndoCreateAction(LevelBuilderSceneEdit* edit, plxSceneObject* created)
      : UndoAction("Create Object"), sceneEdit(edit), object(created)
   {
      // object is a plain pointer, so the action asks to be told of its deletion; onDeleteNotify
      // then clears it.
      deleteNotify(object);
   }

   void undo() override
   {
      LevelBuilderSceneEdit* edit = sceneEdit;
      if (!edit || !object)
         return;
      Sim::DeleteGuard guard;
      // This has to be read before relinquishObject, which would make the answer false and leave
      // redo unable to restore the selection.
      wasAcquired = edit->isAcquiredObject(object);
      if (wasAcquired)
         edit->relinquishObject(object);
      edit->moveToRecycleBinInternal(object);
   }

   void redo() override
   {
      LevelBuilderSceneEdit* edit = sceneEdit;
      if (!edit || !object)
         return;
      Sim::DeleteGuard guard;
      edit->moveFromRecycleBinInternal(object);
      // The scene edit acquires only while one of its tools is active.
      if (wasAcquired && object)
         edit->acquireObjectInternal(object);
   }

   void onDeleteNotify(SimObject* gone) override
   {
      if (gone != object)
         return;
      object = nullptr;
      // Without its object the step can be neither undone nor redone, so it takes itself out of
      // the history.
      if (UndoManager* manager = getUndoManager())
         manager->removeAction(this);
   }

private:
   SimObjectPtr<LevelBuilderSceneEdit> sceneEdit;
   plxSceneObject* object;
   bool wasAcquired = false;
};
}

LevelBuilderCreateTool::LevelBuilderCreateTool()
{
   toolName = StringTable->insert("Create Tool", false);
   className = StringTable->insert("", false);
   superClassName = className;
   configDatablock = className;
}

plxSceneObject* LevelBuilderCreateTool::constructByClassName(const char* name)
{
   ConsoleObject* made = AbstractClassRep::create(name);
   // A class that exists but is not a scene object fails the cast and is deleted here, so the
   // caller never owns a stray object. An unknown class leaves made null, which delete accepts.
   plxSceneObject* object = dynamic_cast<plxSceneObject*>(made);
   if (!object)
      delete made;
   return object;
}

bool LevelBuilderCreateTool::findExistingFile(const char* file, char* out, U32 size)
{
   if (!file || !*file || !Con::expandScriptFilename(out, size, file))
      return false;
   // The path is already written to out by now, so its content means something only when the
   // result is true.
   return ScriptFiles::exists(out);
}

plxSceneObject* LevelBuilderCreateTool::created() const
{
   SimObject* object = createdObject;
   // An object that is being removed counts as gone even while the pointer still reaches it. The
   // cast relies on beginCreate, which stores a plxSceneObject.
   return object && !object->isRemoved() ? static_cast<plxSceneObject*>(object) : nullptr;
}

plxSceneObject* LevelBuilderCreateTool::getCreatedObject() const
{
   return created();
}

void LevelBuilderCreateTool::setClassName(const char* name)
{
   className = StringTable->insert(name ? name : "", false);
}

void LevelBuilderCreateTool::setSuperClassName(const char* name)
{
   superClassName = StringTable->insert(name ? name : "", false);
}

void LevelBuilderCreateTool::setConfigDatablock(const char* name)
{
   configDatablock = StringTable->insert(name ? name : "", false);
}

void LevelBuilderCreateTool::showCreatedObject()
{
   if (plxSceneObject* object = created())
      object->setVisibleFlag(true);
}

Point2F LevelBuilderCreateTool::getDefaultObjectSize(LevelBuilderSceneWindow* window)
{
   // A "size" field in the object's config datablock wins over the camera-based size, but only if
   // it holds exactly two numbers.
   if (plxSceneObject* object = created()) {
      if (plxSceneObjectDatablock* config = object->getConfigDatablock()) {
         F32 x = 0.0f, y = 0.0f;
         if (readExactPair(config->getDataField(StringTable->insert("size", false), nullptr), x, y))
            return Point2F(x, y);
      }
   }

   F32 cw = 100.0f, ch = 75.0f;
   plxSceneGraph* scene = window ? window->getSceneGraph() : nullptr;
   if (scene) {
      const char* cameraSize = scene->getDataField(StringTable->insert("cameraSize", false), nullptr);
      // Without a camera size the 100 by 75 default stands. One that is not two numbers gives a
      // size of zero, not a mix of a read value and a default.
      if (cameraSize && *cameraSize) {
         cw = ch = 0.0f;
         if (std::sscanf(cameraSize, "%f %f", &cw, &ch) != 2)
            cw = ch = 0.0f;
      }
   }
   LevelBuilderSceneEdit* edit = window ? window->getSceneEdit() : nullptr;
   Point2I resolution = edit ? edit->getDesignResolution() : Point2I(800, 600);
   // The scene edit refuses non-positive resolutions; a zero here would only
   // turn the size into infinities.
   if (resolution.x <= 0 || resolution.y <= 0)
      resolution.set(800, 600);
   const Point2I pixels = getDefaultPixelSize();
   // The default pixels are scaled by world units per pixel on each axis. With a 100 by 75 camera
   // at 800 by 600, 128 pixels give 100 / 800 * 128 = 16 wide and 75 / 600 * 128 = 16 high.
   return Point2F(cw / F32(resolution.x) * F32(pixels.x), ch / F32(resolution.y) * F32(pixels.y));
}

void LevelBuilderCreateTool::onObjectCreated(plxSceneObject* object)
{
   if (!object)
      return;
   char id[16];
   std::snprintf(id, sizeof(id), "%u", object->getId());
   Con::executefObject(this, 3, "onObjectCreated", id, object->getClassName());
}

bool LevelBuilderCreateTool::beginCreate(LevelBuilderSceneWindow* window)
{
   plxSceneGraph* scene = window ? window->getSceneGraph() : nullptr;
   if (!scene)
      return false;
   plxSceneObject* object = makeObject();
   // Stored before the null test, so a failed makeObject also clears whatever an earlier creation
   // left here.
   createdObject = object;
   if (!object)
      return false;

   // The namespaces and the datablock go on before registration, so they are in place when the
   // object is registered.
   if (className && *className)
      object->setClassNamespace(className);
   if (superClassName && *superClassName)
      object->setSuperClassNamespace(superClassName);
   if (configDatablock && *configDatablock)
      object->applyConfigDatablock(configDatablock);

   // makeObject may return an object that is already registered; registering is skipped for it.
   // One that fails to register is still owned here and is deleted directly.
   if (!object->isProperlyAdded() && !object->registerObject()) {
      createdObject = nullptr;
      delete object;
      return false;
   }
   object->setModStaticFields(true);
   object->setModDynamicFields(true);
   scene->addToScene(object);
   // The object stays invisible until a long enough drag or the release, so a press alone shows
   // nothing.
   object->setVisibleFlag(false);
   createdHidden = true;
   return true;
}

bool LevelBuilderCreateTool::onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   LevelBuilderSceneEdit* edit = window ? window->getSceneEdit() : nullptr;
   if (!edit || !beginCreate(window))
      return false;
   plxSceneObject* object = created();

   // createStart is the press point after move() has adjusted it, so it can lie to either side of
   // the mouse. With a start at x = 10 and the mouse at 9.4, left is true: the left edge is sized
   // and the object starts flipped in x. Equal values choose right and bottom.
   createStart = move(edit, Point2F(0, 0), status.worldPoint);
   const Point2F mouse = status.worldPoint;
   const bool left = createStart.x > mouse.x;
   const bool top = createStart.y > mouse.y;
   sizingFlags = (left ? SizeLeft : SizeRight) | (top ? SizeTop : SizeBottom);

   const Point2F defaultSize = getDefaultObjectSize(window);
   // Width over height, for the resize rules. A zero height or a result that is not finite falls
   // back to a square.
   aspectRatio = defaultSize.y != 0.0f ? defaultSize.x / defaultSize.y : 1.0f;
   if (!std::isfinite(aspectRatio))
      aspectRatio = 1.0f;

   const U8 modifier = status.guiEvent.modifier;
   Point2F newSize, newCentre;
   bool flipX = false, flipY = false;
   // Sizing starts from an empty rectangle at the start point. The flips it reports are not used
   // here, because left and top already give the first orientation.
   size(edit, Point2F(0, 0), createStart, mouse, (modifier & kCtrlKeys) != 0, (modifier & kShiftKeys) != 0,
        aspectRatio, newSize, newCentre, flipX, flipY);
   object->setSizeVector(plxVector(newSize.x, newSize.y));
   object->setPositionVector(plxVector(newCentre.x, newCentre.y));
   object->setFlip(left, top);

   if (acquireCreatedObjects) {
      // The old selection is given up first so that the new object replaces it. The object is then
      // fetched again, in case that call led to its deletion.
      edit->relinquishObject(nullptr);
      if (plxSceneObject* still = created())
         edit->acquireObjectInternal(still);
   }
   return true;
}

bool LevelBuilderCreateTool::onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   LevelBuilderSceneEdit* edit = window ? window->getSceneEdit() : nullptr;
   plxSceneObject* object = created();
   // A drag that is still too short changes nothing, so the object stays hidden and a release at
   // this point counts as a click.
   if (!dragIsLong(status) || !object || !edit)
      return false;
   if (createdHidden) {
      showCreatedObject();
      createdHidden = false;
   }
   const U8 modifier = status.guiEvent.modifier;
   const plxVector& size0 = object->getSize();
   const plxVector& centre0 = object->getPosition();
   Point2F newSize, newCentre;
   bool flipX = false, flipY = false;
   size(edit, Point2F(size0.x, size0.y), Point2F(centre0.x, centre0.y), status.worldPoint,
        (modifier & kCtrlKeys) != 0, (modifier & kShiftKeys) != 0, aspectRatio, newSize, newCentre, flipX, flipY);
   // flipX and flipY say that the drag crossed over the opposite edge, not which way the object
   // faces, so they toggle the current state: an object already flipped in x turns back when flipX
   // is true.
   object->setFlip(flipX ? !object->getFlipX() : object->getFlipX(), flipY ? !object->getFlipY() : object->getFlipY());
   object->setPositionVector(plxVector(newCentre.x, newCentre.y));
   object->setSizeVector(plxVector(newSize.x, newSize.y));
   edit->onAcquiredObjectsSpatialChanged();
   return true;
}

void LevelBuilderCreateTool::finishCreate(LevelBuilderSceneEdit* edit)
{
   plxSceneObject* object = created();
   onObjectCreated(object);
   // A callback may have deleted the object; the history then records nothing.
   object = created();
   if (!object) {
      createdObject = nullptr;
      return;
   }
   // Listeners and the selection's bounds are brought up to date only after the script callback,
   // so they include changes it made to the object.
   edit->onAcquiredObjectsChanged();
   if (plxSceneObjectSet* set = edit->getAcquiredObjects())
      set->calculateBounds();
   if (UndoManager* history = edit->getUndoManager())
      (new UndoCreateAction(edit, object))->addToManager(history);
   // Clearing this ends the creation: later drags and releases find no object and return false.
   createdObject = nullptr;
}

bool LevelBuilderCreateTool::onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   LevelBuilderSceneEdit* edit = window ? window->getSceneEdit() : nullptr;
   plxSceneObject* object = created();
   if (!object || !edit)
      return false;
   if (createdHidden) {
      showCreatedObject();
      createdHidden = false;
   }
   // The length is judged again at the release, so an object that was drawn out and then pulled
   // back to almost nothing is treated as a click. It gets the default size, centred on the
   // unadjusted mouse point, and loses its flips.
   if (!dragIsLong(status)) {
      const Point2F defaultSize = getDefaultObjectSize(window);
      object->setSizeVector(plxVector(defaultSize.x, defaultSize.y));
      object->setPositionVector(plxVector(status.worldPoint.x, status.worldPoint.y));
      object->setFlip(false, false);
   }
   finishCreate(edit);
   return true;
}

plxSceneObject* LevelBuilderCreateTool::createObject(LevelBuilderSceneWindow* window, Point2F position)
{
   LevelBuilderSceneEdit* edit = window ? window->getSceneEdit() : nullptr;
   if (!edit || !beginCreate(window))
      return nullptr;
   plxSceneObject* object = created();
   showCreatedObject();
   createdHidden = false;
   object->setPositionVector(plxVector(position.x, position.y));
   // This must follow beginCreate, because the default size may come from the new object itself,
   // such as its config datablock.
   const Point2F defaultSize = getDefaultObjectSize(window);
   object->setSizeVector(plxVector(defaultSize.x, defaultSize.y));
   if (acquireCreatedObjects) {
      edit->relinquishObject(nullptr);
      if (plxSceneObject* still = created())
         edit->acquireObjectInternal(still);
   }
   object = created();
   if (!object) {
      createdObject = nullptr;
      return nullptr;
   }
   onObjectCreated(object);
   // The callback may have deleted the object; null is then returned and no undo step is recorded.
   object = created();
   if (!object) {
      createdObject = nullptr;
      return nullptr;
   }
   edit->onObjectChanged(object);
   if (plxSceneObjectSet* set = edit->getAcquiredObjects())
      set->calculateBounds();
   if (UndoManager* history = edit->getUndoManager())
      (new UndoCreateAction(edit, object))->addToManager(history);
   createdObject = nullptr;
   return object;
}

void LevelBuilderCreateTool::onRenderOverlay(LevelBuilderSceneWindow* window)
{
   plxSceneObject* object = created();
   if (!object || createdHidden || !window)
      return;
   RectI area = window->worldRectToWindow(object);
   if (area.extent.x <= 0 || area.extent.y <= 0)
      return;
   // The rectangle is relative to the window, while drawing uses canvas coordinates, so only its
   // corner is shifted.
   area.point = window->localToGlobalCoord(area.point);
   xglDrawRect(area, outlineColor);
}
