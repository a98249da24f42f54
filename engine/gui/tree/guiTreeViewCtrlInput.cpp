// The tree view's mouse and keyboard handling, dragging items (and the
// objects behind them) to a new place, and the drawing of rows.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/str.h"
#include "gui/tree/guiTreeViewCtrl.h"
#include "platform/event.h"
#include "platform/platformGL.h"
#include "sim/simBase.h"
#include "xgl/dgl.h"
#include "xgl/gFont.h"

namespace
{
// The result points into the caller's buffer, so it lives only as long as that buffer, and two
// numbers needed in one call need two buffers. The longest S32 has 11 characters and fits with its
// terminator.
const char* idText(char (&buffer)[16], S32 value)
{
   Str::format(buffer, sizeof(buffer), "%d", value);
   return buffer;
}
}

// ==========================================================================
// Hit testing
// ==========================================================================
GuiTreeViewCtrl::Item* GuiTreeViewCtrl::hitTest(const Point2I& canvasPoint, U32& zones)
{
   // The result has three shapes: no zones and null outside the grid, OnRow and null in the empty
   // space below the last item, or an item with OnRow and at most one finer zone.
   zones = 0;
   const Point2I local = globalToLocalCoord(canvasPoint);
   // Negative positions must go before the division, which rounds toward zero: with cells 20 high,
   // y = -5 would otherwise count as row 0. Empty cell sizes are refused so that nothing divides
   // by zero.
   if (local.x < 0 || local.y < 0 || mCellSize.x <= 0 || mCellSize.y <= 0)
      return nullptr;
   const S32 row = local.y / mCellSize.y;
   const S32 column = local.x / mCellSize.x;
   if (column >= mSize.x || row >= mSize.y)
      return nullptr;
   zones = OnRow;
   if (row >= visibleCount())
      return nullptr;
   Item* item = visibleAt(row);
   // From here the row is cut from left to right. At level 2 with tabs of 16 the indent ends at
   // 32; a piece 18 wide ends the image zone at 50; with a text offset of 2 and text 60 wide, the
   // text zone ends at 112.
   const S32 indent = item->level * mTabSize;
   if (local.x < indent) {
      zones |= OnIndent;
      return item;
   }
   S32 buttonEnd = indent;
   if (GuiControlProfile* profile = mProfile) {
      const Vector<RectI>& rects = profile->getBitmapArrayRects();
      const bool expanded = isExpanded(item);
      // Inspector items are measured by one of two fixed skin pieces, other items by their own
      // image number. A number outside the skin's array adds no width, which leaves the item
      // without an image zone.
      const S32 piece = item->isInspector() ? (expanded ? 3 : 7) : (expanded ? item->expandedImage : item->normalImage);
      if (piece >= 0 && piece < S32(rects.size()))
         buttonEnd += rects[piece].extent.x;
   }
   if (local.x < buttonEnd)
      zones |= OnImage;
   else if (local.x < buttonEnd + mTextOffset + measureText(item))
      zones |= OnText;
   return item;
}

void GuiTreeViewCtrl::clearHover(S32 row)
{
   // The caller passes a remembered row, which may be -1 or lie past the end after the tree has
   // shrunk.
   if (row >= 0 && row < visibleCount())
      visibleAt(row)->set(Item::MouseOverBmp | Item::MouseOverText, false);
}

// ==========================================================================
// Mouse
// ==========================================================================
void GuiTreeViewCtrl::onMouseDown(const GuiEvent& event)
{
   // Script called from this handler may delete the control, and alive() is asked afterwards, so
   // the guard has to span the whole method.
   Sim::DeleteGuard guard;
   if (!mActive || !mAwake || !mVisible) {
      Parent::onMouseDown(event);
      return;
   }
   if (GuiControlProfile* profile = mProfile; profile && profile->mCanKeyFocus)
      takeFirstResponder();
   // Forgets the row of the last drop, so that a drag begun by this press may end on that same row
   // again.
   mOldDragY = -1;
   mDragMidPoint = 0;
   U32 zones = 0;
   Item* item = hitTest(event.mousePoint, zones);
   if (!item)
      return;
   // From here on the id is what identifies the item. The pointer is fetched again after
   // callbacks, since they may have removed the item.
   const S32 id = item->id;
   char text[16];

   if (event.modifier & SI_CTRL) {
      // Both values are read before the selection changes, because the callback below reports the
      // old state and the item may be gone by then.
      const bool wasSelected = item->is(Item::Selected);
      const S32 objectId = item->objectId();
      if (wasSelected)
         removeSelection(id);
      else
         addSelection(id);
      if (!alive())
         return;
      if (objectId != 0)
         Con::executefObject(this, 2, wasSelected ? "onRemoveSelection" : "onAddSelection", idText(text, objectId));
   } else if ((event.modifier & SI_SHIFT) && !mSelectedItems.empty()) {
      // The range runs between the first selected item and the clicked one. A shift click with
      // nothing selected does not get here and is handled by the branches below.
      const S32 anchor = rowOf(mSelectedItems.front());
      const S32 clicked = rowOf(item);
      if (anchor >= 0 && clicked >= 0) {
         std::vector<S32> ids;
         // The anchor is left out because it is already selected. With the anchor on row 2, a
         // click on row 5 takes rows 3 to 5, a click on row 0 takes rows 0 and 1, and a click on
         // the anchor itself takes none.
         const S32 from = clicked < anchor ? clicked : anchor + 1;
         const S32 to = clicked < anchor ? anchor - 1 : clicked;
         for (S32 r = from; r <= to; r++)
            ids.push_back(visibleAt(r)->id);
         // Ids were collected first because selecting calls out to script, which may rebuild the
         // rows while the loop runs. Items that vanished or are already selected are skipped and
         // cause no callback.
         for (S32 rowId : ids) {
            Item* rowItem = getItem(rowId);
            if (!alive())
               return;
            if (!rowItem || rowItem->is(Item::Selected))
               continue;
            const S32 objectId = rowItem->objectId();
            addSelection(rowId);
            if (alive() && objectId != 0)
               Con::executefObject(this, 2, "onAddSelection", idText(text, objectId));
         }
      }
   } else if (event.modifier & SI_ALT) {
      // Only an inspector item that holds a group can become the instant group; an alt click on
      // anything else has no effect here. The script variable gets the group's object id, while
      // mInstantGroup keeps the tree item's id for drawing.
      SimGroup* group = item->isInspector() ? dynamic_cast<SimGroup*>(static_cast<SimObject*>(item->object)) : nullptr;
      if (group) {
         Con::setIntVariable("$instantGroup", S32(group->getId()));
         mInstantGroup = id;
         Con::executefObject(this, 2, "onInstantGroupSelected", idText(text, S32(group->getId())));
      }
   } else if (!(zones & OnImage) && !inSelectedItems(item)) {
      clearSelection();
      if (alive())
         setItemSelected(id, true);
   }
   // Callbacks may have removed the item or the control.
   if (!alive() || !(item = getItem(id)))
      return;

   // Only a double click on the text runs the command. When runCommand fails, or the command
   // removed the item, the handler stops before it touches the row again.
   if ((zones & OnText) && event.mouseClickCount > 1 && mAltConsoleCommand && *mAltConsoleCommand) {
      if (!runCommand(mAltConsoleCommand, "altCommand") || !(item = getItem(id)))
         return;
   }

   // Parents open and close on their image, or anywhere on the row with mFullRowSelect.
   if (isParent(item) && (mFullRowSelect || (zones & OnImage))) {
      setExpandedFlag(item, !isExpanded(item));
      if (item->is(Item::VirtualParent) && !item->isInspector())
         onVirtualParentExpand(item);
      // Expanding a virtual parent may change the tree, so the item is looked up again before the
      // rows are rebuilt and once more before scrolling.
      if ((item = getItem(id)) != nullptr) {
         buildVisibleTree(false);
         scrollVisible(getItem(id));
      }
      setUpdate();
   }
}

void GuiTreeViewCtrl::onMouseMove(const GuiEvent& event)
{
   // This must run before the parent handler, while mMouseOverCell still names the row the mouse
   // was on; afterwards that row could not be found and would keep its highlight.
   clearHover(mMouseOverCell.y);
   Parent::onMouseMove(event);
   const S32 row = mMouseOverCell.y;
   if (row < 0 || row >= visibleCount())
      return;
   U32 zones = 0;
   if (Item* item = hitTest(event.mousePoint, zones)) {
      if (zones & OnImage)
         item->set(Item::MouseOverBmp, true);
      else if (zones & OnText)
         item->set(Item::MouseOverText, true);
      redrawCell(Point2I(0, row));
   }
}

void GuiTreeViewCtrl::onMouseEnter(const GuiEvent& event)
{
   Parent::onMouseEnter(event);
   // Sets the highlight at once, without waiting for the first movement inside the control.
   onMouseMove(event);
}

void GuiTreeViewCtrl::onMouseLeave(const GuiEvent& event)
{
   clearHover(mMouseOverCell.y);
   Parent::onMouseLeave(event);
}

void GuiTreeViewCtrl::onMouseDragged(const GuiEvent& event)
{
   if (!mSupportMouseDragging || !mActive || !mAwake || !mVisible || mSelectedItems.empty())
      return;
   // Calls the array control's handler, not this class's onMouseMove, so that mMouseOverCell
   // follows the mouse without the usual hover marks.
   GuiArrayCtrl::onMouseMove(event);
   if (!isMouseLocked())
      mouseLock();
   mCurrentDragCell = mMouseOverCell.y;
   mDragging = true;
   clearHover(mPreviousDragCell);
   mPreviousDragCell = -1;

   const S32 y = globalToLocalCoord(event.mousePoint).y;
   // The distance from the middle of the row decides the kind of drop. With rows 20 high, row 3
   // has its middle at 70 and the margin is 4: y = 72 means onto the item (0), y = 64 means before
   // it (1) and y = 75 means after it (2).
   const S32 d = y - (mItemHeight * mCurrentDragCell + mItemHeight / 2);
   if (std::abs(d) > mItemHeight / 5) {
      mDragMidPoint = d < 0 ? 1 : 2;
      return;
   }
   mDragMidPoint = 0;
   // Only a drop onto a row highlights it, so only then is the row remembered for the next drag
   // event to clear.
   mPreviousDragCell = mCurrentDragCell;
   if (mCurrentDragCell >= 0 && mCurrentDragCell < visibleCount()) {
      U32 zones = 0;
      if (Item* item = hitTest(event.mousePoint, zones)) {
         if (zones & OnImage)
            item->set(Item::MouseOverBmp, true);
         else if (zones & OnText)
            item->set(Item::MouseOverText, true);
      }
      redrawCell(Point2I(0, mCurrentDragCell));
   }
}

void GuiTreeViewCtrl::onMouseUp(const GuiEvent& event)
{
   Sim::DeleteGuard guard;
   if (!mActive || !mAwake || !mVisible)
      return;
   // Released ahead of the selection and drag checks, so that their early returns do not leave the
   // mouse captured.
   mouseUnlock();
   if (mSelectedItems.empty()) {
      mDragMidPoint = 0;
      return;
   }
   if (!mDragging)
      return;
   mDragging = false;
   const S32 row = cellAt(event.mousePoint).y;
   // mOldDragY is -1 after a press, so the comparison only stops a repeated drop on the same row
   // without a new press between.
   if (!(mFlags & IsEditable) || row == mOldDragY) {
      // Nothing moves: the drop marker goes with the drag.
      mDragMidPoint = 0;
      return;
   }
   mOldDragY = row;
   U32 zones = 0;
   Item* target = hitTest(event.mousePoint, zones);
   if (!target) {
      mDragMidPoint = 0;
      return;
   }
   target->set(Item::MouseOverBmp | Item::MouseOverText, false);
   // mDragMidPoint still holds the kind of drop chosen while dragging, and dropSelection reads it,
   // so it is reset only afterwards.
   dropSelection(target);
   mDragMidPoint = 0;
}

// Starts at the parent, never at the item itself, and passes over plain items. The nearest
// inspector ancestor decides: if its object is not a set, the answer is null and the search does
// not go on upward.
SimSet* GuiTreeViewCtrl::inspectorSetAbove(const Item* item) const
{
   for (const Item* p = item->parent; p; p = p->parent)
      if (p->isInspector())
         return dynamic_cast<SimSet*>(static_cast<SimObject*>(p->object));
   return nullptr;
}

// Brings the object sets in line with a row that has already been moved. The item must be linked
// in its new place first, because its next siblings give the object's position. Without a new set
// the object only leaves the old one.
void GuiTreeViewCtrl::moveInspectorObject(Item* item, SimSet* oldSet, SimSet* newSet, bool parentChanged)
{
   SimObject* object = item->object;
   if (!object)
      return;
   if (parentChanged && oldSet && oldSet->isMember(object))
      oldSet->removeObject(object);
   if (!newSet)
      return;
   if (parentChanged && !newSet->isMember(object))
      newSet->addObject(object);
   // The set keeps the order of the rows: before the next object shown,
   // else last.
   SimObject* before = nullptr;
   // Plain siblings and objects outside the new set are passed over. For an item followed by a
   // plain folder and then object B, the object goes directly before B.
   for (Item* s = item->next; s && !before; s = s->next)
      if (SimObject* o = s->isInspector() ? static_cast<SimObject*>(s->object) : nullptr; o && newSet->isMember(o))
         before = o;
   // Membership is tested again because a move under the same parent adds nothing above.
   if (newSet->isMember(object))
      newSet->reorderObject(object, before);
}

// Moving a plain item takes the objects shown below it to another set, however deep they lie under
// further plain items. Without a new set nothing changes, and the objects stay in their old one.
void GuiTreeViewCtrl::moveObjectsInside(Item* plain, SimSet* oldSet, SimSet* newSet)
{
   if (!newSet)
      return;
   // The walk stays inside the plain item; children of inspector items
   // belong to their own sets and are not visited.
   auto nextAfter = [plain](Item* it) -> Item* {
      for (; it && it != plain; it = it->parent)
         if (it->next)
            return it->next;
      return nullptr;
   };
   Item* it = plain->firstChild;
   while (it) {
      if (it->isInspector()) {
         if (SimObject* object = it->object) {
            if (oldSet && oldSet->isMember(object))
               oldSet->removeObject(object);
            if (!newSet->isMember(object))
               newSet->addObject(object);
         }
         // Goes on without looking at the item's children, even when it has no object.
         it = nextAfter(it);
      } else
         it = it->firstChild ? it->firstChild : nextAfter(it);
   }
}

// Moves every selected item to the target: mDragMidPoint 0 puts them inside it, 1 before it and
// any other value after it. Tree links change first and object sets follow.
void GuiTreeViewCtrl::dropSelection(Item* target)
{
   // Never into or onto what is being moved: that would make a cycle.
   if (target->is(Item::Selected)) {
      mDragMidPoint = 0;
      return;
   }
   for (const Item* p = target->parent; p; p = p->parent)
      if (p->is(Item::Selected)) {
         mDragMidPoint = 0;
         return;
      }
   // Decide where the items go before any is taken out of its place.
   Item* onto = target;
   // A target that cannot take children hands the drop to its parent. If there is no such parent,
   // the drop is given up before anything has moved.
   if (mDragMidPoint == 0 && !mDragToItemAllowed && !isParent(target)) {
      if (target->parent && isParent(target->parent))
         onto = target->parent;
      else {
         mDragMidPoint = 0;
         return;
      }
   }
   const S32 targetId = target->id;
   // The loop works on a copy of the ids, since expanding items and changing sets may alter the
   // selection or remove items on the way.
   std::vector<S32> ids;
   for (const Item* m : mSelectedItems)
      ids.push_back(m->id);
   for (S32 id : ids) {
      Item* m = getItem(id);
      target = getItem(targetId);
      if (!m || !target || !alive())
         break;
      if (isDescendantOf(target, m) || m == target)
         continue;
      // The old set and parent are found by walking up from the item, so both must be read before
      // it is unlinked.
      SimSet* oldSet = inspectorSetAbove(m);
      Item* oldParent = m->parent;
      unlinkItem(m);
      switch (mDragMidPoint) {
      case 0:
         linkAsFirstChild(onto, m);
         break;
      case 1:
         // Each item goes directly before the target, so A and then B end up as A, B, target.
         linkBefore(target, m);
         break;
      default:
         // Just below an open parent is the place of its first child, so the item goes inside.
         // Below the last child of a nested parent the item leaves that parent and follows it one
         // level up. In other cases it becomes the target's next sibling.
         if (isParent(target) && isExpanded(target))
            linkAsFirstChild(target, m);
         else if (!target->next && target->parent && target->parent->parent)
            linkAfter(target->parent, m);
         else
            linkAfter(target, m);
         break;
      }
      // The new parent is opened so that the moved item can be seen.
      if (m->parent)
         setItemExpanded(m->parent->id, true);
      SimSet* newSet = inspectorSetAbove(m);
      if (m->isInspector())
         moveInspectorObject(m, oldSet, newSet, m->parent != oldParent);
      else
         moveObjectsInside(m, oldSet, newSet);
   }
   if (!alive())
      return;
   buildVisibleTree(false);
   if (Item* t = getItem(targetId))
      scrollVisible(t);
   mDragMidPoint = 0;
}

void GuiTreeViewCtrl::onRightMouseDown(const GuiEvent& event)
{
   Sim::DeleteGuard guard;
   if (!mActive) {
      Parent::onRightMouseDown(event);
      return;
   }
   U32 zones = 0;
   Item* item = hitTest(event.mousePoint, zones);
   if (!item)
      return;
   // The item id and object id are both in use during one call and need separate buffers. The
   // point takes at most 24 bytes: two numbers of 11 characters, a space and the terminator.
   char id[16], object[16], point[32];
   Str::format(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   // Script gets the object id as a third argument only when the item has an object. The position
   // is in canvas coordinates, not relative to the control.
   if (item->objectId() != 0)
      Con::executefObject(this, 4, "onRightMouseDown", idText(id, item->id), point, idText(object, item->objectId()));
   else
      Con::executefObject(this, 3, "onRightMouseDown", idText(id, item->id), point);
}

// The empty override keeps the parent class's handling of the middle button from running.
void GuiTreeViewCtrl::onMiddleMouseDown(const GuiEvent&) {}

// ==========================================================================
// Keys
// ==========================================================================
void GuiTreeViewCtrl::promoteItem(Item* item)
{
   Item* parent = item->parent;
   SimSet* oldSet = inspectorSetAbove(item);
   unlinkItem(item);
   linkAfter(parent, item);
   SimSet* newSet = inspectorSetAbove(item);
   if (item->isInspector())
      moveInspectorObject(item, oldSet, newSet, true);
   else
      moveObjectsInside(item, oldSet, newSet);
   buildVisibleTree(false);
}

// Makes the item the last child of its previous sibling, which must exist. That sibling is read
// before unlinking, and it is opened so that the item stays in view.
void GuiTreeViewCtrl::demoteItem(Item* item)
{
   Item* newParent = item->prev;
   SimSet* oldSet = inspectorSetAbove(item);
   unlinkItem(item);
   linkAsLastChild(newParent, item);
   setItemExpanded(newParent->id, true);
   SimSet* newSet = inspectorSetAbove(item);
   if (item->isInspector())
      moveInspectorObject(item, oldSet, newSet, true);
   else
      moveObjectsInside(item, oldSet, newSet);
   buildVisibleTree(false);
}

bool GuiTreeViewCtrl::onKeyDown(const GuiEvent& event)
{
   Sim::DeleteGuard guard;
   // Keys are reported as handled while the control cannot act on them.
   if (!mVisible || !mActive || !mAwake)
      return true;
   if (event.modifier == 0) {
      if (event.keyCode == KEY_RETURN) {
         runCommand(mAltConsoleCommand, "altCommand");
         return true;
      }
      // When deleting is not allowed, the key goes on to the script callback like any other.
      if (event.keyCode == KEY_DELETE && mDeleteObjectAllowed) {
         if (!mSelectedItems.empty() || !mSelected.empty())
            deleteSelection();
         return true;
      }
      char modifier[16], code[16];
      // Script hears only of keys pressed without a modifier. Its answer is not used, so the arrow
      // keys still move the selection afterwards.
      Con::executefObject(this, 3, "onKeyDown", idText(modifier, 0), idText(code, event.keyCode));
      if (!alive())
         return true;
   }
   // Moving and navigating start from a single item, so with none or several selected the key ends
   // here.
   if (mSelectedItems.size() != 1)
      return true;
   Item* selected = mSelectedItems.front();
   const S32 selectedId = selected->id;

   // Alt with an arrow moves the item itself. The key counts as handled even when there is no room
   // to move, so it does not fall through to plain navigation.
   if ((mFlags & IsEditable) && (event.modifier & SI_ALT)) {
      bool moved = true;
      switch (event.keyCode) {
      case KEY_LEFT:
         if (selected->parent && selected->parent->parent)
            promoteItem(selected);
         break;
      case KEY_UP:
         if (selected->prev)
            moveItemUp(selectedId);
         break;
      case KEY_RIGHT:
         if (selected->prev)
            demoteItem(selected);
         break;
      case KEY_DOWN:
         // Moving down is done by moving the next sibling up: with A selected in A, B, raising B
         // gives B, A.
         if (selected->next)
            moveItemUp(selected->next->id);
         break;
      default:
         moved = false;
         break;
      }
      if (moved) {
         if (alive())
            scrollVisible(getItem(selectedId));
         return true;
      }
   }

   Item* target = nullptr;
   switch (event.keyCode) {
   case KEY_LEFT:
      // The first press closes an open parent and keeps it selected; the next press goes to its
      // own parent. A closed root item returns false, leaving the key to the caller.
      if (isParent(selected) && isExpanded(selected)) {
         setItemExpanded(selectedId, false);
         buildVisibleTree(false);
         target = selected;
      } else if (selected->parent) {
         target = selected->parent;
      } else
         return false;
      break;
   case KEY_UP:
      // The row above is the last visible descendant of the previous sibling. If that is an open P
      // with children X and Y, and Y is open with child Z, the target is Z.
      if (Item* prev = selected->prev) {
         while (isParent(prev) && isExpanded(prev) && prev->firstChild) {
            prev = prev->firstChild;
            while (prev->next)
               prev = prev->next;
         }
         target = prev;
      } else if (selected->parent)
         target = selected->parent;
      else
         return false;
      break;
   case KEY_RIGHT:
      if (!isParent(selected))
         return false;
      if (isExpanded(selected)) {
         if (!selected->firstChild)
            return false;
         target = selected->firstChild;
      } else {
         setItemExpanded(selectedId, true);
         buildVisibleTree(false);
         target = selected;
      }
      break;
   case KEY_DOWN:
      if (isParent(selected) && isExpanded(selected) && selected->firstChild)
         target = selected->firstChild;
      else {
         // Looks for the next sibling of the item, then of each ancestor in turn. From the last
         // child of a folder this reaches the row after the folder; on the last row nothing is
         // found.
         for (Item* p = selected; p && !target; p = p->parent)
            target = p->next;
         if (!target)
            return false;
      }
      break;
   default:
      return Parent::onKeyDown(event);
   }
   const S32 targetId = target->id;
   // Opening or closing leaves the target equal to the selected item, and the selection is then
   // not touched. Otherwise script may run on either change, so alive() is tested after both.
   if (targetId != selectedId) {
      setItemSelected(selectedId, false);
      if (!alive())
         return true;
      setItemSelected(targetId, true);
      if (!alive())
         return true;
   }
   if (Item* result = getItem(targetId))
      scrollVisible(result);
   return true;
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiTreeViewCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   xglSetClipRect(updateRect);
   // Outside a drag, and during a drop onto an item, no marker line is needed.
   if (mDragMidPoint == 0 || !mSupportMouseDragging)
      return;
   // The line lies on the upper edge of the row for a drop before it and on the lower edge for a
   // drop after. With rows 20 high and row 3, that is 60 or 80 below the offset.
   const S32 y = offset.y + (mDragMidPoint == 1 ? mCurrentDragCell : mCurrentDragCell + 1) * mItemHeight;
   const ColorI grey(128, 128, 128, 255);
   glLineWidth(2.0f);
   xglDrawLineXY(offset.x, y, offset.x + 250, y, grey);
   // The line left texturing off and the grey colour set: the square is
   // drawn plain in the same grey.
   xglDrawRotatedSquare(Point2F(F32(offset.x + 125), F32(y)), 6.0f, F32(M_PI / 2));
   // Line width is shared GL state, so it is set back for whatever is drawn next.
   glLineWidth(1.0f);
}

void GuiTreeViewCtrl::onRenderCell(Point2I offset, Point2I cell, bool, bool)
{
   if (cell.y < 0 || cell.y >= visibleCount())
      return;
   Item* item = visibleAt(cell.y);
   // An inspector item whose object no longer exists leaves its row blank.
   if (item->isInspector() && !item->object)
      return;
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const Vector<RectI>& rects = profile->getBitmapArrayRects();
   const XglTexture skin = xglTextureOf(profile->getTexture());
   // White leaves the skin and icons untinted; the text sets its own colour further down.
   xglSetModulationColor(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   Point2I pen = offset;

   // The lines of ancestors that have more siblings below.
   pen.x = offset.x + item->level * mTabSize;
   // Steps one tab to the left per ancestor. At level 3 with tabs of 16 the parent's column is at
   // 32 and the next one at 16. The size test lets a skin with fewer pieces go without the line.
   S32 levels = item->level;
   for (const Item* p = item->parent; p && levels > 0; p = p->parent, levels--) {
      pen.x -= mTabSize;
      if (p->next && rects.size() > 11)
         xglDrawBitmapRegion(skin, pen, rects[11]);
   }

   pen.x = offset.x + item->level * mTabSize;
   const bool parent = isParent(item);
   const bool expanded = isExpanded(item);
   if (parent && item->is(Item::MouseOverBmp) && rects.size() > 12)
      xglDrawBitmapRegion(skin, pen, rects[12]);

   // Leaves use 1, or 2 with a sibling below. Parents start at 3 when open and 7 when closed; the
   // first root item adds 0 or 1, all others 2 or 3. A closed parent with siblings above and below
   // gives 7 + 3 = 10.
   S32 piece;
   if (!parent)
      piece = item->next ? 2 : 1;
   else {
      piece = expanded ? 3 : 7;
      if (!item->parent && !item->prev)
         piece += item->next ? 1 : 0;
      else
         piece += item->next ? 3 : 2;
   }
   S32 pieceWidth = 0;
   if (piece < S32(rects.size())) {
      xglDrawBitmapRegion(skin, pen, rects[piece]);
      pieceWidth = rects[piece].extent.x;
   }

   // Moves the shared pen by the icon's width and then draws there, so several icons line up side
   // by side: two icons 16 wide stand at 16 and 32 past the indent. Number 0 means no icon. An
   // icon taller than the row starts at its top.
   auto drawIcon = [&](S32 index) {
      if (index <= 0 || index >= MaxIcons || !mIcons[index])
         return;
      const TextureHandle& icon = mIcons[index];
      pen.x += S32(icon.getWidth());
      Point2I at = pen;
      const S32 spare = mItemHeight - S32(icon.getHeight());
      if (spare > 0)
         at.y += spare / 2;
      xglDrawBitmap(xglTextureOf(icon), at);
   };
   if (SimObject* object = item->isInspector() ? static_cast<SimObject*>(item->object) : nullptr) {
      if (object->isLocked())
         drawIcon(14);
      if (object->isHidden())
         drawIcon(11);
      // Drawing writes the icon back into the item. A parent gets its icon anew each time from its
      // kind and state, a leaf keeps the one it has, and the instant group overrides both.
      if (parent)
         item->icon = dynamic_cast<SimGroup*>(object) ? (expanded ? 1 : 2) : 2;
      if (item->id == mInstantGroup)
         item->icon = expanded ? 3 : 4;
      drawIcon(item->icon);
   } else if (!item->isInspector()) {
      drawIcon(expanded ? item->expandedImage : item->normalImage);
   }

   // The skin piece's width is added only now, after the icons have moved the pen by their own
   // widths.
   pen.x += pieceWidth;
   const std::string text = getDisplayText(item);
   const S32 textWidth = measureText(item);
   const RectI box(pen.x + mTextOffset, pen.y, textWidth + 2 * mTextOffset, mCellSize.y);
   pen.x += mTextOffset;

   ColorI color;
   // Selection wins over hover for both the colour and the box. The instant group then replaces
   // only the text colour, so its box still shows whether it is selected.
   if (item->is(Item::Selected)) {
      color = profile->fontColorSEL();
      xglDrawRectFill(box, profile->mFillColorHL);
   } else if (item->is(Item::MouseOverText)) {
      color = profile->fontColorHL();
      xglDrawRectFill(box, profile->fontColorNA());
   } else
      color = profile->fontColor();
   if (item->id == mInstantGroup)
      color = profile->fontColorHL();

   GFont* f = font();
   if (!f)
      return;
   Point2I at(pen.x + 2, pen.y);
   const S32 spare = mItemHeight - S32(f->getHeight());
   if (spare > 0)
      at.y += spare / 2;
   xglSetModulationColor(color.toColorF());
   xglDrawTextN(f, at, text.c_str(), U32(text.size()), profile->mFontColors, 9);
}
