#pragma once
// The base of every level-builder tool: the fixed order of operations
// through which the scene edit and its windows hand a tool acquisitions,
// mouse and key events, the overlay pass, activation and the tool's own
// undo and redo.
#include "editors/util/undo.h"
#include "math/mColor.h"

struct GuiEvent;
class LevelBuilderSceneWindow;
struct LevelBuilderMouseStatus;

class LevelBuilderBaseTool : public SimObject
{
   typedef SimObject Parent;

public:
   LevelBuilderBaseTool();
   ~LevelBuilderBaseTool() override;
   DECLARE_CONOBJECT(LevelBuilderBaseTool);

   bool onAdd() override;

   virtual bool hasUndoHistory() { return false; }
   virtual bool onAcquireObject(SimObject* object) { return active; }
   virtual void onRelinquishObject(SimObject* object) {}
   virtual bool onMouseMove(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) { return false; }
   virtual bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) { return false; }
   virtual bool onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) { return false; }
   virtual bool onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) { return false; }
   virtual bool onRightMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) { return false; }
   virtual bool onRightMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) { return false; }
   virtual bool onRightMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) { return false; }
   virtual bool onMiddleMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) { return false; }
   virtual bool onMiddleMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) { return false; }
   virtual bool onMiddleMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) { return false; }
   virtual bool onMouseWheelUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) { return false; }
   virtual bool onMouseWheelDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) { return false; }
   virtual bool onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event) { return false; }
   virtual bool onKeyUp(LevelBuilderSceneWindow* window, const GuiEvent& event) { return false; }
   virtual bool onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event) { return false; }
   virtual void onRenderOverlay(LevelBuilderSceneWindow* window) {}
   /// Fails when already active, or without a window that has a scene edit.
   virtual bool onActivate(LevelBuilderSceneWindow* window);
   virtual void onDeactivate() { active = false; }
   virtual bool undo() { return false; }
   virtual bool redo() { return false; }

   bool isActive() const { return active; }
   InternedString getToolName() const { return toolName; }
   void setToolName(const char* name);
   InternedString getToolTexture() const { return toolTexture; }
   void setToolTexture(const char* name);

   /// The tool's own history; a script that deleted it gets a new one.
   UndoManager* getUndoManager();

   /// A handle of side 2 x nutSize - 1 centred on a canvas point, outlined.
   void drawNut(S32 x, S32 y);
   /// A handle with a point below it.
   void drawPointedNut(S32 x, S32 y);
   bool hitNut(S32 px, S32 py, S32 nx, S32 ny) const;

protected:
   bool active = false;
   InternedString toolName = nullptr;
   InternedString toolTexture = nullptr;
   ColorI nutFillColor = ColorI(0, 0, 255, 200);
   ColorI nutOutlineColor = ColorI(255, 255, 255, 255);
   S32 nutSize = 3;
   /// Held on the heap behind a safe reference: scripts can delete it once a
   /// derived tool registers it.
   SimObjectPtr<UndoManager> undoManager;
};
