#pragma once
// The engine half of the in-engine GUI editor. It lies over the interface
// being edited (its content control) and turns the designer's mouse and keys
// into selecting, moving, sizing, aligning, reordering, deleting, saving and
// loading controls, draws the selection overlay, and tells the editor scripts
// what changed through callbacks on itself. Changes go straight to the edited
// controls; there is no undo here.
//
// Every pointer to an edited control is a clear-on-delete reference: scripts
// delete controls behind the editor's back, and a selection may hold a parent
// together with its child.
#include <string>
#include <vector>

#include "editors/guiEditor/guiEditSelection.h"
#include "gui/core/guiControl.h"
#include "gui/core/guiEditorHook.h"

class GuiCursor;

class GuiEditCtrl : public GuiControl, public GuiEditorHook
{
   typedef GuiControl Parent;

public:
   enum MouseDownMode
   {
      Selecting = 0,
      MovingSelection = 1,
      SizingSelection = 2,
      DragSelecting = 3,
   };
   enum SizingMode
   {
      sizingNone = 0,
      sizingLeft = 1,
      sizingRight = 2,
      sizingTop = 4,
      sizingBottom = 8,
   };
   enum JustifyMode
   {
      JUSTIFY_LEFT = 0,
      JUSTIFY_CENTER = 1,
      JUSTIFY_RIGHT = 2,
      JUSTIFY_TOP = 3,
      JUSTIFY_BOTTOM = 4,
      SPACING_VERTICAL = 5,
      SPACING_HORIZONTAL = 6,
   };

   GuiEditCtrl();
   ~GuiEditCtrl() override;
   DECLARE_CONOBJECT(GuiEditCtrl);

   // ---- GuiControl ----
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& event) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   // ---- GuiEditorHook ----
   GuiControl* getCurrentAddSet() override;
   void setSelection(GuiControl* control) override;

   // ---- The script's operations ----
   void setRoot(GuiControl* root);
   void addNewCtrl(GuiControl* control);
   void addSelection(GuiControl* control);
   void removeSelection(GuiControl* control);
   void clearSelection();
   void select(GuiControl* control);
   void setCurrentAddSet(GuiControl* control);
   void toggle() { setEditActive(!mActive); }
   void justifySelection(S32 mode);
   void bringToFront();
   void pushToBack();
   void deleteSelection();
   void moveSelection(const Point2I& delta);
   void saveSelection(const char* fileName);
   void loadSelection(const char* fileName);
   void selectAll();
   /// The selected ids in selection order, each followed by one space.
   std::string getSelectedText();

   // ---- State ----
   GuiControl* getContentControl() const { return mContentControl; }
   /// The selected controls still alive, in selection order.
   std::vector<GuiControl*> getSelection();
   S32 getMouseDownMode() const { return mMouseDownMode; }
   S32 getSizingMode() const { return mSizingMode; }
   /// The knob of a box (editor-local) under a point (editor-local): or-ed
   /// SizingMode bits, 0 for none.
   static S32 knobAt(const RectI& box, const Point2I& point);

private:
   /// Raises "onClearSelected" and empties the selection.
   void clearWithCallback();
   /// Appends unless locked; raises "onAddSelected" when asked.
   bool appendUnlessLocked(GuiControl* control, bool announce);
   bool isSelected(GuiControl* control);
   /// Forgets selected controls that have been deleted, with their drag
   /// start points.
   void prune();
   void callWithId(const char* method, GuiControl* control);
   /// The box of a control in this control's coordinates.
   RectI localBox(GuiControl* control) const;
   void setEditActive(bool value);
   void ensureAddSet();
   GuiControl* hitControl(const Point2I& localPoint, S32 layer);
   RectI rubberBand() const;
   void renderSelection(Point2I offset);
   bool findCursors();

   GuiEditSelection mSelectedControls;
   SimObjectPtr<GuiControl> mCurrentAddSet;
   SimObjectPtr<GuiControl> mContentControl;
   Point2I mLastMousePos = Point2I(0, 0);
   Point2I mSelectionAnchor = Point2I(0, 0);
   Point2I mDragBeginPoint = Point2I(-1, -1);
   std::vector<Point2I> mDragBeginPoints;
   S32 mMouseDownMode = Selecting;
   S32 mSizingMode = sizingNone;

   SimObjectPtr<GuiCursor> mDefaultCursor;
   SimObjectPtr<GuiCursor> mLeftRightCursor;
   SimObjectPtr<GuiCursor> mUpDownCursor;
   SimObjectPtr<GuiCursor> mNWSECursor;
   SimObjectPtr<GuiCursor> mNESWCursor;
   SimObjectPtr<GuiCursor> mMoveCursor;
};

/// A passive strip along the editor's top or left edge: a pixel ruler with a
/// tick every 10 pixels that follows the scrolling of a named scroll control.
class GuiEditorRuler : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiEditorRuler();
   DECLARE_CONOBJECT(GuiEditorRuler);
   static void declareFields();

   void onPreRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// The scroll control's content offset (0 0 when it cannot be found).
   Point2I scrollOffset();

   InternedString mRefCtrl;
};
