#pragma once
// The hub of the level builder: its tools and the active one, the acquired
// (selected) scene objects, the recycle bin that stands in for deletion, the
// editor's history, the grid, snapping and guides, and the last mouse
// position. Its windows hand it their input, which it routes to the tool,
// and their render passes, in which it draws the grid, the camera frame and
// the world axes.
#include <unordered_map>
#include <vector>

#include "editors/util/undo.h"
#include "math/mColor.h"
#include "math/mRect.h"
#include "plx/core/plxSceneObjectSet.h"

struct GuiEvent;
class LevelBuilderBaseTool;
class LevelBuilderSceneWindow;
struct LevelBuilderMouseStatus;
class plxSceneObject;

class LevelBuilderSceneEdit : public SimObject
{
   typedef SimObject Parent;

public:
   struct RecycleEntry
   {
      /// Cleared when the set is deleted: the object then has nowhere to go back.
      SimObjectPtr<SimSet> owner;
      SimObject* object;
   };

   LevelBuilderSceneEdit();
   ~LevelBuilderSceneEdit() override;
   DECLARE_CONOBJECT(LevelBuilderSceneEdit);

   bool onAdd() override;
   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;

   virtual bool onMouseEvent(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status);
   virtual bool onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event);
   virtual bool onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event);
   virtual bool onKeyUp(LevelBuilderSceneWindow* window, const GuiEvent& event);
   virtual void renderBackground(LevelBuilderSceneWindow* window);
   virtual void renderForeground(LevelBuilderSceneWindow* window);

   // Acquisition.
   void acquireObjectInternal(plxSceneObject* object);
   void acquireGroupObjects(plxSceneObjectGroup* group);
   /// Null relinquishes everything.
   void relinquishObject(plxSceneObject* object);
   bool isAcquiredObject(SimObject* object);
   U32 getAcquiredObjectCount();
   plxSceneObjectGroup* getAcquiredGroup() const;
   void onAcquiredObjectsChanged();
   void onAcquiredObjectsSpatialChanged();

   // The recycle bin.
   void moveToRecycleBinInternal(SimObject* object);
   void moveFromRecycleBinInternal(SimObject* object);
   bool isInRecycleBin(SimObject* object) const;
   U32 getRecycledObjectCount() const { return U32(recycleBin.size()); }
   SimObject* getRecycledObject(S32 index) const;

   // Editing steps.
   void deleteAcquiredObjectsInternal();
   void groupAcquiredObjectsInternal();
   void breakApartAcquiredObjectsInternal();

   // Tools.
   bool addTool(LevelBuilderBaseTool* tool, bool makeDefault);
   bool removeTool(LevelBuilderBaseTool* tool);
   bool hasTool(LevelBuilderBaseTool* tool);
   bool activateTool(LevelBuilderBaseTool* tool);
   bool activateDefaultTool();
   LevelBuilderBaseTool* getActiveTool() const;
   LevelBuilderBaseTool* getDefaultTool() const;
   /// The window's override when it has one, else the active tool.
   LevelBuilderBaseTool* getToolFor(LevelBuilderSceneWindow* window) const;

   // History.
   void undoStep();
   void redoStep();
   /// The editor's history; made again when a script deleted it.
   UndoManager* getUndoManager();
   /// The set of acquired objects; made again when a script deleted it.
   plxSceneObjectSet* getAcquiredObjects();

   // Changes made by tools.
   void onObjectChanged(SimObject* object);
   void onObjectSpatialChanged(plxSceneObject* object);

   // Guides.
   F32 getClosestXGuide(F32 x) const;
   F32 getClosestYGuide(F32 y) const;
   void addXGuide(F32 x) { xGuides.push_back(x); }
   void addYGuide(F32 y) { yGuides.push_back(y); }
   void removeXGuide(F32 x);
   void removeYGuide(F32 y);
   const Vector<F32>& getXGuides() const { return xGuides; }
   const Vector<F32>& getYGuides() const { return yGuides; }

   // Settings.
   F32 getGridSizeX() const { return gridSizeX; }
   F32 getGridSizeY() const { return gridSizeY; }
   void setGridSizeX(F32 size) { gridSizeX = size; }
   void setGridSizeY(F32 size) { gridSizeY = size; }
   bool isGridXOn() const { return gridSizeX != 0.0f; }
   bool isGridYOn() const { return gridSizeY != 0.0f; }
   bool getSnapToGridX() const { return snapToGridX; }
   bool getSnapToGridY() const { return snapToGridY; }
   void setSnapToGridX(bool on) { snapToGridX = on; }
   void setSnapToGridY(bool on) { snapToGridY = on; }
   bool getGridVisible() const { return gridVisible; }
   void setGridVisible(bool on) { gridVisible = on; }
   bool getCameraVisible() const { return cameraVisible; }
   void setCameraVisible(bool on) { cameraVisible = on; }
   bool getGuidesVisible() const { return guidesVisible; }
   void setGuidesVisible(bool on) { guidesVisible = on; }
   const ColorF& getGridColor() const { return gridColor; }
   void setGridColor(const ColorF& color) { gridColor = color; }
   const ColorF& getFillColor() const { return fillColor; }
   void setFillColor(const ColorF& color) { fillColor = color; }
   F32 getSnapThreshold() const { return snapThreshold; }
   void setSnapThreshold(F32 t) { snapThreshold = t; }
   bool getRotationSnap() const { return rotationSnap; }
   void setRotationSnap(bool on) { rotationSnap = on; }
   F32 getRotationSnapThreshold() const { return rotationSnapThreshold; }
   void setRotationSnapThreshold(F32 t) { rotationSnapThreshold = t; }
   F32 getRotationSnapAngle() const { return rotationSnapAngle; }
   void setRotationSnapAngle(F32 a) { rotationSnapAngle = a; }
   Point2I getDesignResolution() const { return designResolution; }
   /// Sizes in pixels divide by it, so a non-positive one is refused.
   void setDesignResolution(S32 w, S32 h)
   {
      if (w > 0 && h > 0)
         designResolution.set(w, h);
   }
   Point2F getCameraPosition() const { return cameraPosition; }
   Point2F getMousePosition() const { return mousePosition; }
   F32 getCameraZoom() const { return cameraZoom; }
   LevelBuilderSceneWindow* getLastWindow() const;
   void setLastWindow(LevelBuilderSceneWindow* window);

   /// The steps of the grid drawn over a view `viewWidth` wide and high: a
   /// step doubles (on both axes) while either axis would draw more than 64 lines.
   void getGridSteps(F32 viewWidth, F32 viewHeight, F32& sx, F32& sy) const;

   /// A scene's camera field ("cameraPosition" or "cameraSize") when it holds
   /// exactly two numbers, else the fallback (also without a scene).
   static Point2F readCameraField(plxSceneGraph* scene, const char* field, Point2F fallback);

private:
   void raise(const char* callback, SimObject* object);
   /// Every scene object of the group, through its subgroups.
   static void collectGroupObjects(plxSceneObjectGroup* group, Vector<plxSceneObject*>& out);
   /// The acquired set makes up the group exactly.
   bool acquiredMakeUpGroup(plxSceneObjectGroup* group);
   void announceAcquisition(plxSceneObject* object);
   void destroyOwnedSets();
   /// The bin's first entry of the object, or -1.
   S32 findRecycled(SimObject* object) const;
   /// Takes the entry out; the last entry takes its place.
   void takeRecycled(U32 index);

   SimObjectPtr<LevelBuilderBaseTool> activeTool;
   SimObjectPtr<LevelBuilderBaseTool> defaultTool;
   SimSet tools;
   F32 gridSizeX = 5.0f;
   F32 gridSizeY = 5.0f;
   bool gridVisible = true;
   bool snapToGridX = true;
   bool snapToGridY = true;
   ColorF gridColor = ColorF(0, 0, 0.5f, 1);
   ColorF fillColor = ColorF(0.3f, 0.3f, 0.3f, 1);
   F32 snapThreshold = 1.0f;
   bool rotationSnap = false;
   F32 rotationSnapThreshold = 3.0f;
   F32 rotationSnapAngle = 15.0f;
   bool guidesVisible = true;
   bool cameraVisible = true;
   Vector<F32> xGuides;
   Vector<F32> yGuides;
   Point2I designResolution = Point2I(800, 600);
   Point2F cameraPosition = Point2F(0, 0);
   Point2F mousePosition = Point2F(0, 0);
   F32 cameraZoom = 0.0f;
   SimObjectPtr<UndoManager> undoManager;
   SimObjectPtr<plxSceneObjectSet> acquiredObjects;
   SimObjectPtr<plxSceneObjectGroup> acquiredGroup;
   SimObjectPtr<LevelBuilderSceneWindow> lastWindow;
   std::vector<RecycleEntry> recycleBin;
   /// Where each recycled object stands in the bin: an undo restores
   /// thousands of objects, each found without a walk of the bin.
   std::unordered_multimap<SimObject*, U32> recycledAt;
};
