/*
 * Lets the user select, move, size and delete the controls of a content tree, and draws the
 * selection marks over them. A press hit-tests the content and sets mMouseDownMode, a drag acts on
 * that mode, and the release finishes it and returns to Selecting. New controls go into the
 * current add set, which falls back to the content root. Callbacks into script may delete controls
 * at nearly every step, so the selection holds weak pointers, and code that runs script prunes or
 * tests its pointers again afterwards. A separate ruler control draws ticks that follow a scroll
 * control.
 */
#include "editors/guiEditor/guiEditCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiCursor.h"
#include "platform/event.h"
#include "script/consoleTypes.h"
#include "sim/simBase.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiEditCtrl);
IMPLEMENT_CONOBJECT(GuiEditorRuler);

namespace
{
// Masks rather than single flags: the tests ask for a non-zero result, so either bit of a pair
// counts as the key being held.
constexpr U8 kShiftBits = 0x03;
constexpr U8 kCtrlBits = 0x0C;

/// The controls directly inside `set`, held safely: selecting one runs script
/// callbacks that may delete the others.
std::vector<SimObjectPtr<GuiControl>> childControls(GuiControl* set)
{
   Vector<SimObject*> members;
   set->snapshot(members);
   std::vector<SimObjectPtr<GuiControl>> children;
   for (SimObject* member : members)
      if (GuiControl* child = dynamic_cast<GuiControl*>(member))
         children.emplace_back(child);
   return children;
}
}

GuiEditCtrl::GuiEditCtrl()
{
   mActive = true;
}

GuiEditCtrl::~GuiEditCtrl()
{
   // Cleared only when it is this editor, so one that has become active since keeps its place.
   if (GuiEditor::activeGuiEditor() == this)
      GuiEditor::setActiveGuiEditor(nullptr);
}

// ==========================================================================
// Selection bookkeeping
// ==========================================================================
void GuiEditCtrl::prune()
{
   mSelectedControls.prune(&mDragBeginPoints);
}

// Returns plain pointers in selection order, after dropping dead entries. They do not notice a
// deletion, so don't keep them beyond the operation at hand.
std::vector<GuiControl*> GuiEditCtrl::getSelection()
{
   prune();
   std::vector<GuiControl*> out;
   out.reserve(mSelectedControls.size());
   for (const SimObjectPtr<GuiControl>& control : mSelectedControls)
      out.push_back(control);
   return out;
}

bool GuiEditCtrl::isSelected(GuiControl* control)
{
   return mSelectedControls.contains(control);
}

// Does nothing for a null control or when script has not defined the method, so callers can pass a
// weak pointer that may have been cleared. The id travels as decimal text, at most ten digits for
// 32 bits.
void GuiEditCtrl::callWithId(const char* method, GuiControl* control)
{
   if (!control || !hasMethod(method))
      return;
   char id[16];
   std::snprintf(id, sizeof(id), "%u", control->getId());
   Con::executefObject(this, 2, method, id);
}

// The script callback runs while the selection is still filled, and the list is emptied after it.
// That script may delete controls, including one the caller is about to select, so callers hold
// their target in a SimObjectPtr across this call.
void GuiEditCtrl::clearWithCallback()
{
   callIfDefined("onClearSelected");
   mSelectedControls.clear();
}

// Refuses null and locked controls and returns false for them. `announce` chooses whether script
// hears of the addition through onAddSelected; select() keeps quiet.
bool GuiEditCtrl::appendUnlessLocked(GuiControl* control, bool announce)
{
   if (!control || control->isLocked())
      return false;
   mSelectedControls.add(control);
   if (announce)
      callWithId("onAddSelected", control);
   return true;
}

// Without an add set, new controls and hit tests fall back to the content root. The set can still
// be null afterwards if there is no root.
void GuiEditCtrl::ensureAddSet()
{
   if (!mCurrentAddSet)
      mCurrentAddSet = mContentControl.getObject();
}

GuiControl* GuiEditCtrl::hitControl(const Point2I& localPoint, S32 layer)
{
   GuiControl* content = mContentControl;
   return content ? content->findHitControl(localPoint, layer) : nullptr;
}

// The edited controls need not be children of the editor, so the corner goes through global
// coordinates and back into the editor's own.
RectI GuiEditCtrl::localBox(GuiControl* control) const
{
   const Point2I corner = globalToLocalCoord(control->localToGlobalCoord(Point2I(0, 0)));
   return RectI(corner, control->getExtent());
}

// Spans the anchor and the pointer whichever way the drag went, with both end pixels inside: an
// anchor at x 10 and a pointer at x 4 give left 4 and width 10 - 4 + 1 = 7.
RectI GuiEditCtrl::rubberBand() const
{
   const S32 left = std::min(mSelectionAnchor.x, mLastMousePos.x);
   const S32 top = std::min(mSelectionAnchor.y, mLastMousePos.y);
   const S32 right = std::max(mSelectionAnchor.x, mLastMousePos.x);
   const S32 bottom = std::max(mSelectionAnchor.y, mLastMousePos.y);
   return RectI(left, top, right - left + 1, bottom - top + 1);
}

// Returns the sides a knob drags, or sizingNone. Each knob reaches three pixels from its centre,
// the same 7 by 7 square that renderSelection outlines, so the two must change together. For a box
// at x 10 that is 21 wide the centres lie at 10, 20 and 30: x 13 still hits the left knob, x 14
// hits none.
S32 GuiEditCtrl::knobAt(const RectI& box, const Point2I& point)
{
   const S32 x0 = box.point.x, x1 = box.point.x + box.extent.x - 1, xm = (x0 + x1) >> 1;
   const S32 y0 = box.point.y, y1 = box.point.y + box.extent.y - 1, ym = (y0 + y1) >> 1;
   auto near = [&](S32 cx, S32 cy) {
      return cx - 3 <= point.x && point.x <= cx + 3 && cy - 3 <= point.y && point.y <= cy + 3;
   };
   // The order decides between knobs that overlap on small controls.
   const struct
   {
      S32 cx, cy, code;
   } knobs[] = {
      {x0, y0, sizingLeft | sizingTop},    {xm, y0, sizingTop},    {x1, y0, sizingRight | sizingTop},
      {x0, y1, sizingLeft | sizingBottom}, {xm, y1, sizingBottom}, {x1, y1, sizingRight | sizingBottom},
      {x0, ym, sizingLeft},                {x1, ym, sizingRight},
   };
   for (const auto& knob : knobs)
      if (near(knob.cx, knob.cy))
         return knob.code;
   return sizingNone;
}

// ==========================================================================
// Activation, wake and sleep
// ==========================================================================
void GuiEditCtrl::setEditActive(bool value)
{
   Sim::DeleteGuard guard;
   mActive = value;
   clearWithCallback();
   if (mActive && mAwake)
      mCurrentAddSet = nullptr;
}

bool GuiEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Registered before setEditActive, so the onClearSelected script that it runs already finds
   // this editor as the active one. Waking turns editing on even if it was off before.
   GuiEditor::setActiveGuiEditor(this);
   setEditActive(true);
   return true;
}

void GuiEditCtrl::onSleep()
{
   // Another editor may have woken in the meantime; its registration is left alone.
   if (GuiEditor::activeGuiEditor() == this)
      GuiEditor::setActiveGuiEditor(nullptr);
   Parent::onSleep();
}

// Asks for a redraw on every pre-render, so the marks follow controls that change without telling
// the editor.
void GuiEditCtrl::onPreRender()
{
   setUpdate();
}

GuiControl* GuiEditCtrl::getCurrentAddSet()
{
   return mCurrentAddSet;
}

// ==========================================================================
// Script operations
// ==========================================================================
void GuiEditCtrl::setRoot(GuiControl* root)
{
   if (!root)
      return;
   // The canvas gives a click to the top-most modal control under the
   // pointer: edited controls inside the editor take the clicks themselves
   // (a button runs its command) and the editor never sees them.
   for (GuiControl* above = root->getParentControl(); above; above = above->getParentControl())
      if (above == this) {
         const char* name = root->getName() ? root->getName() : root->getIdString();
         const char* editor = getName() ? getName() : getIdString();
         Con::warnf("GuiEditCtrl::setRoot - %s lies inside the editor %s, so its controls take the clicks themselves "
                    "(a button runs its command) and the editor selects nothing. Put it under the editor instead: in "
                    "a control at the editor's place that comes before the editor in the same parent.",
                    name, editor);
         break;
      }
   Sim::DeleteGuard guard;
   // Root and add set change before the callback, so script that runs in it sees the new tree.
   mContentControl = root;
   mCurrentAddSet = root;
   clearWithCallback();
}

// Replaces the selection with one control and tells script. Null leaves the selection untouched.
// The content root is never selected here: it becomes the add set instead.
void GuiEditCtrl::setSelection(GuiControl* control)
{
   if (!control)
      return;
   Sim::DeleteGuard guard;
   // Held weakly because onClearSelected may delete the control.
   SimObjectPtr<GuiControl> target = control;
   clearWithCallback();
   if (!target)
      return;
   if (target.getObject() == mContentControl.getObject()) {
      mCurrentAddSet = target.getObject();
      return;
   }
   appendUnlessLocked(target, true);
}

// Puts the control into the add set first and then makes it the whole selection. Both the
// insertion and the clearing can run script, so the control is tested again before it is selected.
void GuiEditCtrl::addNewCtrl(GuiControl* control)
{
   if (!control)
      return;
   Sim::DeleteGuard guard;
   SimObjectPtr<GuiControl> added = control;
   ensureAddSet();
   if (GuiControl* addSet = mCurrentAddSet)
      addSet->addObject(added);
   clearWithCallback();
   if (added && !added->isRemoved())
      appendUnlessLocked(added, true);
}

// A bare addition: unlike appendUnlessLocked it neither looks at the lock nor calls script.
void GuiEditCtrl::addSelection(GuiControl* control)
{
   mSelectedControls.add(control);
}

void GuiEditCtrl::removeSelection(GuiControl* control)
{
   // A drag under way pairs each place with its start point: once places
   // have gone, the drag holds no axis.
   if (mSelectedControls.remove(control))
      mDragBeginPoints.clear();
}

void GuiEditCtrl::clearSelection()
{
   mSelectedControls.clear();
}

// Unlike setSelection this also moves the add set to the control's parent and does not announce
// the addition. The root, as there, only becomes the add set. The old selection is cleared with
// its callback in both cases.
void GuiEditCtrl::select(GuiControl* control)
{
   if (!control)
      return;
   Sim::DeleteGuard guard;
   SimObjectPtr<GuiControl> target = control;
   if (control == mContentControl.getObject()) {
      mCurrentAddSet = control;
      clearWithCallback();
      return;
   }
   clearWithCallback();
   if (!target || target->isRemoved())
      return;
   // Read after the callback, which may have moved the control to another parent.
   mCurrentAddSet = target->getParentControl();
   appendUnlessLocked(target, false);
}

void GuiEditCtrl::setCurrentAddSet(GuiControl* control)
{
   // Setting the same set again must not cost the user the selection, so it ends here.
   if (control == mCurrentAddSet.getObject())
      return;
   Sim::DeleteGuard guard;
   SimObjectPtr<GuiControl> target = control;
   clearWithCallback();
   // If the callback deleted the control, the weak pointer gives null and the editor is left
   // without an add set until ensureAddSet picks the root.
   mCurrentAddSet = target.getObject();
}

void GuiEditCtrl::selectAll()
{
   GuiControl* addSet = mCurrentAddSet;
   if (!addSet)
      return;
   Sim::DeleteGuard guard;
   clearWithCallback();
   // The callback may have deleted the set, which clears the weak member.
   if (!mCurrentAddSet)
      return;
   for (const SimObjectPtr<GuiControl>& child : childControls(addSet))
      if (child && !child->isRemoved())
         appendUnlessLocked(child, true);
}

// Aligns or spreads the selection within the box that encloses it. The box is measured before
// anything moves, and positions are relative to each control's parent. Fewer than two controls
// leave nothing to align, and an unknown mode changes nothing.
void GuiEditCtrl::justifySelection(S32 mode)
{
   std::vector<GuiControl*> selection = getSelection();
   if (selection.size() < 2)
      return;
   S32 minX = S32_MAX, maxRight = S32_MIN, minY = S32_MAX, maxBottom = S32_MIN;
   S32 widths = 0, heights = 0;
   for (GuiControl* control : selection) {
      const Point2I& pos = control->getPosition();
      const Point2I& ext = control->getExtent();
      minX = std::min(minX, pos.x);
      maxRight = std::max(maxRight, pos.x + ext.x);
      minY = std::min(minY, pos.y);
      maxBottom = std::max(maxBottom, pos.y + ext.y);
      widths += ext.x;
      heights += ext.y;
   }
   auto place = [](GuiControl* control, S32 x, S32 y) {
      control->resizeControl(Point2I(x, y), control->getExtent());
   };
   switch (mode) {
   case JUSTIFY_LEFT:
      for (GuiControl* control : selection)
         place(control, minX, control->getPosition().y);
      break;
   case JUSTIFY_CENTER:
      // Centres on the box: with edges at 10 and 110, a control 40 wide goes to 10 + (100 - 40) /
      // 2 = 40.
      for (GuiControl* control : selection)
         place(control, minX + ((maxRight - minX - control->getExtent().x) >> 1), control->getPosition().y);
      break;
   case JUSTIFY_RIGHT:
      for (GuiControl* control : selection)
         place(control, maxRight - control->getExtent().x, control->getPosition().y);
      break;
   case JUSTIFY_TOP:
      for (GuiControl* control : selection)
         place(control, control->getPosition().x, minY);
      break;
   case JUSTIFY_BOTTOM:
      for (GuiControl* control : selection)
         place(control, control->getPosition().x, maxBottom - control->getExtent().y);
      break;
   case SPACING_VERTICAL: {
      // Controls are laid out in order of position, not of selection; equal positions keep their
      // selection order.
      std::stable_sort(selection.begin(), selection.end(), [](GuiControl* a, GuiControl* b) {
         return a->getPosition().y < b->getPosition().y;
      });
      // Heights of 20, 30 and 20 in a box 100 high leave 30, a gap of 15, and tops at 0, 35 and
      // 80. The gap is negative when the controls don't fit, which overlaps them evenly; the cast
      // of the count keeps the division signed for that case. A remainder is dropped, so the last
      // control may end a few pixels short.
      const S32 gap = ((maxBottom - minY) - heights) / S32(selection.size() - 1);
      S32 y = minY;
      for (GuiControl* control : selection) {
         place(control, control->getPosition().x, y);
         y += control->getExtent().y + gap;
      }
      break;
   }
   case SPACING_HORIZONTAL: {
      std::stable_sort(selection.begin(), selection.end(), [](GuiControl* a, GuiControl* b) {
         return a->getPosition().x < b->getPosition().x;
      });
      const S32 gap = ((maxRight - minX) - widths) / S32(selection.size() - 1);
      S32 x = minX;
      for (GuiControl* control : selection) {
         place(control, x, control->getPosition().y);
         x += control->getExtent().x + gap;
      }
      break;
   }
   default: break;
   }
}

// Works for exactly one selected control that lies directly in the add set, since the order
// changed is that of the add set's children.
void GuiEditCtrl::bringToFront()
{
   std::vector<GuiControl*> selection = getSelection();
   GuiControl* addSet = mCurrentAddSet;
   if (selection.size() != 1 || !addSet || selection[0]->getGroup() != addSet)
      return;
   addSet->reOrder(selection[0]);
}

void GuiEditCtrl::pushToBack()
{
   std::vector<GuiControl*> selection = getSelection();
   GuiControl* addSet = mCurrentAddSet;
   if (selection.size() != 1 || !addSet || selection[0]->getGroup() != addSet || addSet->childCount() == 0)
      return;
   GuiControl* first = addSet->childAt(0);
   // A control that is already first stays put, which avoids ordering it against itself. The child
   // count was tested above, so there is a first child to compare with.
   if (first != selection[0])
      addSet->reOrder(selection[0], first);
}

// The list is taken out of the selection before the first deletion, so script run by a deletion
// does not find the doomed controls still selected.
void GuiEditCtrl::deleteSelection()
{
   Sim::DeleteGuard guard;
   // A selection may hold a control and its own parent: deleting the parent
   // takes the child with it, and its reference here is then cleared.
   const GuiEditSelection::List doomed = mSelectedControls.take();
   for (const SimObjectPtr<GuiControl>& control : doomed)
      if (control && !control->isRemoved())
         control->deleteObject();
}

// Shifts each control by the same amount within its own parent and keeps its size. Script hears
// onSelect only for a single control.
void GuiEditCtrl::moveSelection(const Point2I& delta)
{
   Sim::DeleteGuard guard;
   std::vector<GuiControl*> selection = getSelection();
   for (GuiControl* control : selection)
      control->resizeControl(control->getPosition() + delta, control->getExtent());
   if (selection.size() == 1)
      callWithId("onSelect", selection[0]);
}

// Writes the selected controls to a file as the members of a set named guiClipboard, the name
// loadSelection looks for. An empty selection returns before the file is opened, so it does not
// overwrite an earlier one.
void GuiEditCtrl::saveSelection(const char* fileName)
{
   std::vector<GuiControl*> selection = getSelection();
   if (selection.empty() || !ResourceManager)
      return;
   FileStream stream;
   if (!ResourceManager->openFileForWrite(stream, fileName))
      return;
   Sim::DeleteGuard guard;
   SimSet* clipboard = new SimSet;
   if (!clipboard->registerObject()) {
      // An object that failed to register is unknown to the simulation, so it is deleted directly
      // and not through deleteObject.
      delete clipboard;
      return;
   }
   Sim::getRootGroup()->addObject(clipboard);
   clipboard->assignName("guiClipboard");
   // A SimSet only refers to its members: the controls stay in their parents and outlive the set.
   for (GuiControl* control : selection)
      clipboard->addObject(control);
   clipboard->write(stream, 0);
   clipboard->deleteObject();
   stream.close();
}

// Runs the saved file as script, which is expected to create the guiClipboard set, then moves that
// set's controls into the add set and selects them. An empty clipboard leaves the old selection
// alone.
void GuiEditCtrl::loadSelection(const char* fileName)
{
   Sim::DeleteGuard guard;
   ensureAddSet();
   Con::executef(2, "exec", fileName);
   SimSet* found = nullptr;
   if (!Sim::findObject("guiClipboard", found) || !found)
      return;
   SimObjectPtr<SimSet> clipboard = found;
   if (!clipboard->empty())
      clearWithCallback();
   // Copied to weak pointers first, because adding a control and calling script can change the
   // clipboard while it is being walked.
   std::vector<SimObjectPtr<GuiControl>> members;
   for (U32 i = 0; clipboard && i < clipboard->size(); i++)
      if (GuiControl* control = dynamic_cast<GuiControl*>(clipboard->at(i)))
         members.emplace_back(control);
   for (const SimObjectPtr<GuiControl>& control : members) {
      // Read again on each turn, since the callback for the previous control may have replaced or
      // deleted the add set.
      GuiControl* addSet = mCurrentAddSet;
      if (!control || control->isRemoved() || !addSet)
         continue;
      addSet->addObject(control);
      mSelectedControls.add(control.getObject());
      callWithId("onAddSelected", control);
   }
   // Removed so that its name does not stay taken and a later load does not find this set again.
   if (clipboard && !clipboard->isRemoved())
      clipboard->deleteObject();
}

// Each id is followed by a space, the last one too: controls 12 and 15 give "12 15 ".
std::string GuiEditCtrl::getSelectedText()
{
   std::string text;
   for (GuiControl* control : getSelection())
      text += std::to_string(control->getId()) + " ";
   return text;
}

// ==========================================================================
// Input
// ==========================================================================
void GuiEditCtrl::onMouseDown(const GuiEvent& event)
{
   if (!mActive) {
      Parent::onMouseDown(event);
      return;
   }
   if (!mContentControl)
      return;
   Sim::DeleteGuard guard;
   prune();
   takeFirstResponder();
   // Keeps drags and the release coming here when the pointer leaves the editor; onMouseUp undoes
   // it.
   mouseLock();
   mLastMousePos = globalToLocalCoord(event.mousePoint);

   // Knobs come before the hit test because they reach three pixels outside the control, where a
   // hit test would find something else.
   if (mSelectedControls.size() == 1) {
      const S32 knob = knobAt(localBox(mSelectedControls[0]), mLastMousePos);
      if (knob != sizingNone) {
         mSizingMode = knob;
         mMouseDownMode = SizingSelection;
         return;
      }
   }

   ensureAddSet();
   GuiControl* addSet = mCurrentAddSet;
   SimObjectPtr<GuiControl> hit = hitControl(mLastMousePos, addSet ? addSet->getLayer() : -1);
   if (!hit)
      return;
   // A control that handles the press itself returns true, and the editor then leaves the
   // selection alone.
   if (hit->onMouseDownEditor(event, localToGlobalCoord(Point2I(0, 0))))
      return;
   // The hook may have run script that changed the editor's state.
   prune();
   if (!hit || !mContentControl)
      return;
   // Fetched again, since the hook may have changed or deleted the add set.
   addSet = mCurrentAddSet;

   const bool shift = (event.modifier & kShiftBits) != 0;
   if (isSelected(hit)) {
      // Shift on a selected control takes it out, telling script first; without shift the press
      // begins a move of the whole selection.
      if (shift) {
         callWithId("onRemoveSelected", hit);
         removeSelection(hit);
         mMouseDownMode = Selecting;
      } else {
         mDragBeginPoint = event.mousePoint;
         // One start position per selected control, in the same order. The pointer's start is kept
         // in global coordinates, the positions in those of each parent.
         mDragBeginPoints.clear();
         for (const SimObjectPtr<GuiControl>& control : mSelectedControls)
            mDragBeginPoints.push_back(control->getPosition());
         mMouseDownMode = MovingSelection;
      }
      return;
   }
   // A press on the add set's own surface starts a rubber band; with shift the present selection
   // is kept and added to.
   if (hit.getObject() == addSet) {
      if (!shift)
         clearWithCallback();
      mSelectionAnchor = mLastMousePos;
      mMouseDownMode = DragSelecting;
      return;
   }
   // Shift adds a control only when it shares the add set with the others. In the other cases its
   // parent becomes the add set and the old selection goes, so this path does not mix controls of
   // different parents. The content root is not selectable and only ends the press.
   if (!(shift && hit->getParentControl() == addSet)) {
      if (hit.getObject() == mContentControl.getObject()) {
         mMouseDownMode = Selecting;
         return;
      }
      mCurrentAddSet = hit->getParentControl();
      clearWithCallback();
   }
   // onClearSelected may have deleted the control that was pressed.
   if (hit && !hit->isRemoved())
      appendUnlessLocked(hit, true);
   mMouseDownMode = Selecting;
}

// The control under the pointer may take the drag through its hook; otherwise the mode set by the
// press decides between sizing, moving and stretching the rubber band.
void GuiEditCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mActive) {
      Parent::onMouseDragged(event);
      return;
   }
   if (!mContentControl)
      return;
   Sim::DeleteGuard guard;
   prune();
   ensureAddSet();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   GuiControl* addSet = mCurrentAddSet;
   if (GuiControl* hit = hitControl(local, addSet ? addSet->getLayer() : -1))
      if (hit->onMouseDraggedEditor(event, localToGlobalCoord(Point2I(0, 0))))
         return;
   prune();

   if (mMouseDownMode == SizingSelection) {
      if (mSelectedControls.empty())
         return;
      GuiControl* control = mSelectedControls[0];
      GuiControl* parent = control->getParentControl();
      // Position and extent are in the parent's coordinates, so the pointer is brought there too.
      const Point2I p = parent ? parent->globalToLocalCoord(event.mousePoint) : event.mousePoint;
      const Point2I pos = control->getPosition();
      const Point2I ext = control->getExtent();
      const Point2I minExt = control->getMinExtent();
      Point2I newPos = pos, newExt = ext;
      // One axis at a time: the near edge follows the pointer and the far
      // edge stays, or the far edge follows it; never below the minimum.
      auto sizeAxis = [&](S32 Point2I::*axis, bool nearEdge, bool farEdge) {
         if (nearEdge) {
            // For a control at 10, 50 long with a minimum of 20, the far edge is at 60. A pointer
            // at 45 asks for 15, gets 20, and the position becomes 60 - 20 = 40: the far edge has
            // not moved.
            newExt.*axis = std::max(pos.*axis + ext.*axis - p.*axis, minExt.*axis);
            newPos.*axis = pos.*axis + ext.*axis - newExt.*axis;
         } else if (farEdge)
            newExt.*axis = std::max(p.*axis - pos.*axis, minExt.*axis);
      };
      sizeAxis(&Point2I::x, mSizingMode & sizingLeft, mSizingMode & sizingRight);
      sizeAxis(&Point2I::y, mSizingMode & sizingTop, mSizingMode & sizingBottom);
      // Resizing may run script that deletes the control. The parent is told only if it survived,
      // and callWithId ignores null.
      SimObjectPtr<GuiControl> sized = control;
      control->resizeControl(newPos, newExt);
      if (sized && parent)
         parent->childResized(sized);
      callWithId("onSelect", sized);
      return;
   }

   if (mMouseDownMode == MovingSelection && !mSelectedControls.empty()) {
      Point2I delta = local - mLastMousePos;
      // With shift the start points are used by index, so their number must match the selection;
      // if it doesn't, the move goes on unconstrained.
      if ((event.modifier & kShiftBits) && mDragBeginPoints.size() == mSelectedControls.size()) {
         // Shift holds an axis at its start until the pointer has left it by
         // ten pixels.
         auto holdAxis = [&](S32 Point2I::*axis) {
            if (std::abs(event.mousePoint.*axis - mDragBeginPoint.*axis) > 9)
               return;
            for (size_t i = 0; i < mSelectedControls.size(); i++) {
               GuiControl* control = mSelectedControls[i];
               Point2I position = control ? control->getPosition() : Point2I(0, 0);
               // Puts back a control that has already left its start on this axis, for example
               // when shift is pressed in the middle of a drag.
               if (control && position.*axis != mDragBeginPoints[i].*axis) {
                  position.*axis = mDragBeginPoints[i].*axis;
                  control->resizeControl(position, control->getExtent());
               }
            }
            delta.*axis = 0;
         };
         holdAxis(&Point2I::y);
         holdAxis(&Point2I::x);
      }
      moveSelection(delta);
      // Advances by the distance really moved, not to the pointer. On an axis held since the press
      // nothing is consumed, so when the pointer gets ten pixels away the controls catch up by all
      // ten at once.
      mLastMousePos += delta;
      return;
   }
   // For the rubber band this is the corner opposite the anchor.
   mLastMousePos = local;
}

void GuiEditCtrl::onMouseUp(const GuiEvent& event)
{
   if (!mActive) {
      Parent::onMouseUp(event);
      return;
   }
   Sim::DeleteGuard guard;
   if (mContentControl) {
      ensureAddSet();
      GuiControl* addSet = mCurrentAddSet;
      if (GuiControl* hit = hitControl(mLastMousePos, addSet ? addSet->getLayer() : -1))
         if (hit->onMouseUpEditor(event, localToGlobalCoord(Point2I(0, 0)))) {
            // The press captured the mouse: a control that takes the release
            // must not leave every later click with the editor.
            mouseUnlock();
            return;
         }
   }
   // From here the drag is over: the capture and the start points go before any selecting, whose
   // callbacks may run script.
   mouseUnlock();
   mDragBeginPoint.set(-1, -1);
   mDragBeginPoints.clear();
   mLastMousePos = globalToLocalCoord(event.mousePoint);
   prune();

   if (mMouseDownMode == DragSelecting) {
      if (GuiControl* addSet = mCurrentAddSet) {
         const RectI band = rubberBand();
         // Walks a weak copy of the children, since onAddSelected may delete some of them or
         // change the set.
         for (const SimObjectPtr<GuiControl>& child : childControls(addSet)) {
            if (!child || child->isRemoved())
               continue;
            const RectI box = localBox(child);
            // The last pixel inside the box: at 10 with a size of 20 it is 29. Both corners must
            // be in the band, so a control that is only touched is not selected, and one kept by
            // shift is not added twice.
            const Point2I lowerRight = box.point + box.extent - Point2I(1, 1);
            if (band.pointInRect(box.point) && band.pointInRect(lowerRight) && !isSelected(child))
               appendUnlessLocked(child, true);
         }
      }
   }
   prune();
   // Script is told of a lone selection at the end of the gesture, whichever way it came about.
   if (mSelectedControls.size() == 1)
      callWithId("onSelect", mSelectedControls[0]);
   takeFirstResponder();
   mMouseDownMode = Selecting;
}

// Makes the control under the pointer the add set, rather than selecting it, and then passes the
// press to that control's hook. The selection is cleared only if the add set really changes.
void GuiEditCtrl::onRightMouseDown(const GuiEvent& event)
{
   if (!mActive) {
      Parent::onRightMouseDown(event);
      return;
   }
   if (!mContentControl)
      return;
   Sim::DeleteGuard guard;
   takeFirstResponder();
   SimObjectPtr<GuiControl> hit = hitControl(globalToLocalCoord(event.mousePoint), getLayer() - 1);
   if (!hit)
      return;
   if (hit.getObject() != mCurrentAddSet.getObject()) {
      clearWithCallback();
      mCurrentAddSet = hit.getObject();
   }
   // Tested again because onClearSelected may have deleted it.
   if (!hit)
      return;
   GuiEvent copy = event;
   copy.mousePoint = mLastMousePos;
   hit->onRightMouseDownEditor(copy, localToGlobalCoord(Point2I(0, 0)));
}

bool GuiEditCtrl::onKeyDown(const GuiEvent& event)
{
   if (!mActive)
      return Parent::onKeyDown(event);
   // Combinations with these modifiers are not used here; returning false reports the key as
   // unhandled.
   if (event.modifier & kCtrlBits)
      return false;
   if (event.keyCode == KEY_BACKSPACE || event.keyCode == KEY_DELETE) {
      Sim::DeleteGuard guard;
      // Called before the deletion, so script can still ask for the selection.
      callIfDefined("onDelete");
      deleteSelection();
      return true;
   }
   return false;
}

// ==========================================================================
// Cursor and drawing
// ==========================================================================
bool GuiEditCtrl::findCursors()
{
   // Scripts may create the cursors after the editor: ask again until all
   // six exist.
   auto find = [](SimObjectPtr<GuiCursor>& slot, const char* name) {
      if (!slot) {
         GuiCursor* cursor = nullptr;
         Sim::findObject(name, cursor);
         slot = cursor;
      }
      return !slot.isNull();
   };
   bool all = find(mDefaultCursor, "DefaultCursor");
   // The search stands on the left of &&, so it runs even after an earlier cursor was missing, and
   // the ones that exist are still kept.
   all = find(mLeftRightCursor, "LeftRightCursor") && all;
   all = find(mUpDownCursor, "UpDownCursor") && all;
   all = find(mNWSECursor, "NWSECursor") && all;
   all = find(mNESWCursor, "NESWCursor") && all;
   all = find(mMoveCursor, "MoveCursor") && all;
   return all;
}

void GuiEditCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& event)
{
   showCursor = true;
   prune();
   if (mSelectedControls.size() == 1 && findCursors()) {
      // During sizing the shape comes from the sides being dragged, not from the pointer's place,
      // so it stays the same when the pointer runs off the knob, as it does at the minimum size.
      const S32 knob = mMouseDownMode == SizingSelection
                          ? mSizingMode
                          : knobAt(localBox(mSelectedControls[0]), globalToLocalCoord(event.mousePoint));
      switch (knob) {
      case sizingLeft:
      case sizingRight: cursor = mLeftRightCursor; break;
      case sizingTop:
      case sizingBottom: cursor = mUpDownCursor; break;
      case sizingLeft | sizingTop:
      case sizingRight | sizingBottom: cursor = mNWSECursor; break;
      case sizingRight | sizingTop:
      case sizingLeft | sizingBottom: cursor = mNESWCursor; break;
      default: break;
      }
   }
   // A cursor already chosen above wins over the move cursor.
   if (mMouseDownMode == MovingSelection && !cursor && mMoveCursor)
      cursor = mMoveCursor;
}

// For each selected control draws guide lines from its edges out to the borders, then the eight
// knobs. A lone control has black knobs outlined in white, several have the reverse, and without
// the keyboard focus the fill is grey.
void GuiEditCtrl::renderSelection(Point2I offset)
{
   const ColorI guideNear(0, 255, 0, 153);
   const ColorI guideFar(0, 255, 0, 76);
   const Point2I end = RectI(offset, mExtent).endPoint();
   const S32 ex = end.x, ey = end.y;
   const bool single = mSelectedControls.size() == 1;
   const ColorI black(0, 0, 0, 255), white(255, 255, 255, 255);
   const ColorI fill = !isFirstResponder() ? ColorI(128, 128, 128, 255) : single ? black : white;
   const ColorI outline = single ? white : black;
   for (const SimObjectPtr<GuiControl>& control : mSelectedControls) {
      if (!control)
         continue;
      const RectI bounds(control->localToGlobalCoord(Point2I(0, 0)), control->getExtent());
      const Point2I last = bounds.lastPoint();
      const S32 x0 = bounds.point.x, y0 = bounds.point.y, x1 = last.x, y1 = last.y;
      // Summed in 64 bits, since the two coordinates together can exceed 32.
      const S32 xm = S32((S64(x0) + x1) >> 1), ym = S32((S64(y0) + y1) >> 1);
      // Guides towards the top and left use the stronger green, those towards the bottom and right
      // the fainter one. Each is skipped when the edge it starts from already lies beyond the
      // border.
      if (x0 > 0 && y0 > 0) {
         xglDrawLineXY(0, y0, x0, y0, guideNear);
         xglDrawLineXY(x0, 0, x0, y0, guideNear);
      }
      if (x0 > 0 && y1 > 0)
         xglDrawLineXY(0, y1, x0, y1, guideNear);
      if (x1 > 0 && y0 > 0)
         xglDrawLineXY(x1, 0, x1, y0, guideNear);
      if (x0 < ex && y1 < ey)
         xglDrawLineXY(x0, y1, x0, ey, guideFar);
      if (x1 < ex && y1 < ey) {
         xglDrawLineXY(x1, y1, x1, ey, guideFar);
         xglDrawLineXY(x1, y1, ex, y1, guideFar);
      }
      if (x1 < ex && y0 < ey)
         xglDrawLineXY(x1, y0, ex, y0, guideFar);
      // The same eight places as in knobAt. The outline covers three pixels to each side of the
      // centre, which is how far a knob can be hit.
      const Point2I knobs[] = {{x0, y0}, {x0, ym}, {x0, y1}, {x1, y0}, {x1, ym}, {x1, y1}, {xm, y0}, {xm, y1}};
      for (const Point2I& knob : knobs) {
         xglDrawRectFill(RectI(knob - Point2I(2, 2), Point2I(5, 5)), fill);
         xglDrawRect(RectI(knob - Point2I(3, 3), Point2I(7, 7)), outline);
      }
   }
}

void GuiEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Controls may have been deleted since the last frame, and the count of the selection decides
   // the colours.
   prune();
   if (mActive) {
      if (GuiControl* addSet = mCurrentAddSet) {
         const Point2I g = addSet->localToGlobalCoord(Point2I(0, 0));
         const Point2I& e = addSet->getExtent();
         const ColorI outer(0, 0, 128, 140), middle(0, 255, 0, 140), inner(255, 255, 0, 140);
         // Each frame one pixel further in than the last.
         auto frame = [&](S32 in, const ColorI& color) {
            xglDrawRect(RectI(g + Point2I(in, in), e - Point2I(2 * in, 2 * in)), color);
         };
         // Five nested frames mark the add set, from two pixels outside to two inside: for an
         // extent of 100 they are 104, 102, 100, 98 and 96 wide.
         frame(-2, outer);
         frame(-1, outer);
         frame(0, middle);
         frame(1, inner);
         frame(2, inner);
      }
      renderSelection(offset);
      if (mMouseDownMode == DragSelecting) {
         RectI band = rubberBand();
         // The band is kept in the editor's own coordinates, while drawing uses those of the
         // canvas.
         band.point += offset;
         xglDrawRect(band, ColorI(255, 255, 255, 255));
      }
   }
   renderChildControls(offset, updateRect);
}

// ==========================================================================
// GuiEditorRuler
// ==========================================================================
GuiEditorRuler::GuiEditorRuler()
{
   mRefCtrl = StringTable->insert("");
}

void GuiEditorRuler::declareFields()
{
   Parent::declareFields();
   addField("refCtrl", TypeString, Offset(mRefCtrl, GuiEditorRuler));
}

void GuiEditorRuler::onPreRender()
{
   setUpdate();
}

// The position of the scroll control's first child tells how far it is scrolled. The name is
// looked up on each call, so the scroll control may be created later or replaced; if it is unset,
// not found or childless, the ruler does not shift.
Point2I GuiEditorRuler::scrollOffset()
{
   GuiScrollCtrl* scroll = nullptr;
   if (!mRefCtrl || !*mRefCtrl || !Sim::findObject(mRefCtrl, scroll) || !scroll || scroll->childCount() == 0)
      return Point2I(0, 0);
   return scroll->childAt(0)->getPosition();
}

void GuiEditorRuler::onRender(Point2I offset, const RectI& updateRect)
{
   xglDrawRectFill(updateRect, ColorI(255, 255, 255, 255));
   const Point2I s = scrollOffset();
   const ColorI black(0, 0, 0, 255);
   // Ticks end at 10, so a smaller start makes a longer one: multiples of 100 start at 1, other
   // multiples of 20 at 4, the remaining tens at 6.
   auto tickStart = [](S64 p) { return p % 100 == 0 ? 1 : p % 20 == 0 ? 4 : 6; };
   // The ticks of the ruler's places 0 .. extent - 1, shifted by the scroll,
   // drawn only where they are inside the area being drawn (a script's
   // extent may be far wider than a screen).
   auto ticks = [&](S32 scroll, S32 extent, S32 at, S32 updateFrom, S32 updateSize, auto draw) {
      // Clips to the area being drawn, in 64 bits to avoid overflow. A ruler at 50 with an extent
      // of 400, redrawn from 200 for 100 pixels, visits places 150 to 249.
      const S64 first = std::max<S64>(0, S64(updateFrom) - at);
      const S64 end = std::min<S64>(extent, S64(updateFrom) + updateSize - at);
      for (S64 place = first; place < end; place++) {
         // With the content scrolled to -30, place 0 stands for 30 and place 70 for 100, which
         // gets the long tick.
         const S64 p = place - scroll;
         if (p % 10 == 0)
            draw(mClampToS32(at + place), tickStart(p));
      }
   };
   // The longer side gives the direction; a square ruler counts as vertical.
   if (mExtent.x > mExtent.y)
      ticks(s.x, mExtent.x, offset.x, updateRect.point.x, updateRect.extent.x, [&](S32 x, S32 start) {
         xglDrawLineXY(x, mAddSaturate(offset.y, start), x, mAddSaturate(offset.y, 10), black);
      });
   else
      ticks(s.y, mExtent.y, offset.y, updateRect.point.y, updateRect.extent.y, [&](S32 y, S32 start) {
         xglDrawLineXY(mAddSaturate(offset.x, start), y, mAddSaturate(offset.x, 10), y, black);
      });
}
