#pragma once
// Edits a text object in place: typing, cursor keys, clicks and drags that
// place the cursor or select, and the side handles that change the width.
// Single steps go into the tool's own history while the edit lasts; the
// whole change becomes one "Text Changed" step of the scene edit's history
// when it ends.
#include "core/utf16Buffer.h"
#include "editors/levelBuilder/levelBuilderBaseEditTool.h"

class plxTextObject;
class plxSceneObject;

/// Swaps a text object's text between two versions. It watches the object
/// and leaves its history when the object is deleted.
class UndoTextEdit : public UndoAction
{
   typedef UndoAction Parent;

public:
   explicit UndoTextEdit(plxTextObject* object = nullptr);
   ~UndoTextEdit() override;
   DECLARE_CONOBJECT(UndoTextEdit);

   void undo() override;
   void redo() override;
   void onDeleteNotify(SimObject* object) override;

   void setBefore(const UTF16Buffer& text) { before = text; }
   void setAfter(const UTF16Buffer& text) { after = text; }
   const UTF16Buffer& getBefore() const { return before; }
   const UTF16Buffer& getAfter() const { return after; }
   plxTextObject* getObject() const { return object; }

private:
   plxTextObject* object = nullptr;
   UTF16Buffer before;
   UTF16Buffer after;
};

class LevelBuilderTextEditTool : public LevelBuilderBaseEditTool
{
   typedef LevelBuilderBaseEditTool Parent;

public:
   LevelBuilderTextEditTool();
   ~LevelBuilderTextEditTool() override;
   DECLARE_CONOBJECT(LevelBuilderTextEditTool);

   bool onAdd() override;
   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;

   bool hasUndoHistory() override { return true; }
   bool onAcquireObject(SimObject* object) override;
   void onRelinquishObject(SimObject* object) override;
   bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   bool onKeyUp(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   bool onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   void onRenderOverlay(LevelBuilderSceneWindow* window) override;
   bool onActivate(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;
   bool undo() override;
   bool redo() override;

   /// Begins editing when the tool has a window and the object is a text
   /// object; an edit of another object ends first.
   void editObject(plxTextObject* object);
   /// Commits the edit's "Text Changed" step and lets the object go.
   void finishEdit();

   plxTextObject* getEditedObject() const { return edited; }
   LevelBuilderSceneWindow* getWindow() const;

private:
   class ScaleAction;

   /// Lets go of a deleted object: its steps go and nothing is committed.
   void abandonEdit();
   /// The text edit is open and its window is the given one.
   bool editingIn(LevelBuilderSceneWindow* window) const;
   void dropPendingScale();

   SimObjectPtr<LevelBuilderSceneWindow> window;
   plxTextObject* edited = nullptr;
   F32 startRotation = 0.0f;
   UTF16Buffer startText;
   UndoTextEdit* openAction = nullptr;
   ScaleAction* pendingScale = nullptr;
   bool scaleChanged = false;
   F32 aspectRatio = 1.0f;
   Point2F pressWorld = Point2F(0, 0);
};
