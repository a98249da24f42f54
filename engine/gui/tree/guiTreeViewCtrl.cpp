// The item model of the tree view: items and their links, the visible list,
// inspector mode over Sim sets, selection and icons. Input and drawing live
// in guiTreeViewCtrlInput.cpp.
#include "gui/tree/guiTreeViewCtrl.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "base/log.h"
#include "base/str.h"
#include "gui/containers/guiScrollCtrl.h"
#include "script/consoleTypes.h"
#include "sim/simBase.h"
#include "xgl/gFont.h"

IMPLEMENT_CONOBJECT(GuiTreeViewCtrl);

namespace
{
// A path's place in this colon-separated list is its slot number, counted from 0, so reordering it
// changes which icon an item shows. The colon at the end adds no further slot.
const char* const kDefaultIcons = "common/gui/images/default:common/gui/images/simgroup:"
                                  "common/gui/images/simgroupClosed:common/gui/images/simgroupSelected:"
                                  "common/gui/images/simgroupSelectedClosed:";

/// Scene-object class names with icons of their own (SimGroup has 1).
struct ClassIcon
{
   const char* name;
   S32 icon;
};
const ClassIcon kClassIcons[] = {
   {"Camera", 5},        {"Marker", 6},        {"Path", 6},         {"Trigger", 7},       {"Water", 8},
   {"Sky", 9},           {"Sun", 10},          {"Terrain", 12},     {"Interior", 13},     {"Item", 15},
   {"Player", 16},       {"Vehicle", 17},      {"Projectile", 18},  {"Explosion", 19},    {"Debris", 19},
   {"Splash", 20},       {"Decal", 21},        {"Lightning", 22},   {"Precipitation", 22}, {"AudioEmitter", 23},
   {"SpawnSphere", 24},  {"Portal", 25},       {"Zone", 25},        {"StaticShape", 26},  {"EmitterNode", 27},
   {"Light", 28},
};

// Taking the array by reference keeps its size known to the formatter; 16 bytes hold the longest
// value, "-2147483648", and its terminator. The result points into the caller's buffer and lasts
// as long as that does.
char* formatId(char (&buffer)[16], S32 value)
{
   Str::format(buffer, sizeof(buffer), "%d", value);
   return buffer;
}
}

// Gives 0 both for a plain item and for an inspector item whose object is gone, so callers treat 0
// as "no object".
S32 GuiTreeViewCtrl::Item::objectId() const
{
   SimObject* o = object;
   return isInspector() && o ? S32(o->getId()) : 0;
}

GuiTreeViewCtrl::GuiTreeViewCtrl()
{
   mActive = true;
   mSize.set(1, 0);
}

GuiTreeViewCtrl::~GuiTreeViewCtrl()
{
   destroyTree();
}

void GuiTreeViewCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("TreeView");
   addField("tabSize", TypeS32, Offset(mTabSize, GuiTreeViewCtrl));
   addField("textOffset", TypeS32, Offset(mTextOffset, GuiTreeViewCtrl));
   addField("fullRowSelect", TypeBool, Offset(mFullRowSelect, GuiTreeViewCtrl));
   addField("itemHeight", TypeS32, Offset(mItemHeight, GuiTreeViewCtrl));
   addField("destroyTreeOnSleep", TypeBool, Offset(mDestroyOnSleep, GuiTreeViewCtrl));
   addField("MouseDragging", TypeBool, Offset(mSupportMouseDragging, GuiTreeViewCtrl));
   addField("MultipleSelections", TypeBool, Offset(mMultipleSelections, GuiTreeViewCtrl));
   addField("DeleteObjectAllowed", TypeBool, Offset(mDeleteObjectAllowed, GuiTreeViewCtrl));
   addField("DragToItemAllowed", TypeBool, Offset(mDragToItemAllowed, GuiTreeViewCtrl));
   endGroup("TreeView");
}

void GuiTreeViewCtrl::onRemove()
{
   destroyTree();
   Parent::onRemove();
}

// ==========================================================================
// Waking and the periodic rebuild
// ==========================================================================
bool GuiTreeViewCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   if (!profile || profile->constructBitmapArray() <= 0)
      return failWake(std::string("a GuiTreeViewCtrl draws its branches from its profile's bitmap, cut into pieces, and ") +
                      (profile ? profile->describeBitmapPieces() : "it has no profile"));
   Sim::DeleteGuard guard;
   if (mDestroyOnSleep) {
      destroyTree();
      Con::executefObject(this, 1, "onWake");
      if (!alive())
         return false;
      // A true answer means that script has set up the icons itself; otherwise the default table
      // is loaded.
      if (!Str::toBool(Con::executefObject(this, 1, "onDefineIcons")))
         buildIconTable(nullptr);
      if (!alive())
         return false;
   }
   // Read again because the callbacks above may have changed the profile.
   profile = mProfile;
   if (profile && profile->mAutoSizeHeight) {
      GFont* f = profile->getFont();
      const S32 fontHeight = f ? S32(f->getHeight()) : 0;
      const Vector<RectI>& rects = profile->getBitmapArrayRects();
      // A row is as tall as the taller of the font and the first bitmap piece, so neither is cut
      // off.
      mItemHeight = std::max(fontHeight, rects.size() ? rects[0].extent.y : 0);
   }
   return true;
}

void GuiTreeViewCtrl::onSleep()
{
   Parent::onSleep();
   if (mDestroyOnSleep)
      destroyTree();
}

// Rebuilds now and then to pick up changes that never passed through this control, such as objects
// joining a shown set. When nothing has changed, buildVisibleTree takes its short path, so the
// regular call costs little.
void GuiTreeViewCtrl::onPreRender()
{
   Parent::onPreRender();
   if (++mRenderCounter > RebuildPeriod && mRoot) {
      buildVisibleTree(false);
      mRenderCounter = 0;
   }
}

// ==========================================================================
// Items
// ==========================================================================
GuiTreeViewCtrl::Item* GuiTreeViewCtrl::getItem(S32 id) const
{
   if (id < 1 || id > S32(mItems.size()))
      return nullptr;
   return mItems[id - 1];
}

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::findItem(S32 id, const char* method) const
{
   Item* item = getItem(id);
   if (!item)
      Con::errorf("GuiTreeViewCtrl::%s: invalid item id!", method);
   return item;
}

// Takes a destroyed item from the free list, with the id it had before, or makes a new one at the
// end: after 7 slots the next id is 8. Every field but the id is reset, since a reused item still
// carries its old values. The result belongs to no parent until one of the link methods places it.
GuiTreeViewCtrl::Item* GuiTreeViewCtrl::createItem(S32 icon)
{
   Item* item;
   if (mFreeList) {
      item = mFreeList;
      mFreeList = item->next;
      mItems[item->id - 1] = item;
   } else {
      item = new Item;
      mItems.push_back(item);
      item->id = S32(mItems.size());
   }
   item->icon = icon ? icon : DefaultIcon;
   item->flags = 0;
   item->level = 0;
   item->parent = item->firstChild = item->next = item->prev = nullptr;
   // A negative width means not measured yet; measureText fills it in on first use.
   item->textWidth = -1;
   item->normalImage = item->expandedImage = 0;
   item->text.clear();
   item->value.clear();
   item->object = nullptr;
   item->counted = nullptr;
   item->profile = static_cast<GuiControlProfile*>(mProfile);
   item->row = -1;
   item->rowWidth = -1;
   mItemCount++;
   listChanged();
   return item;
}

// Takes the item out of its sibling chain and moves the parent's first child, or the root, on when
// the item stood first. Its own children stay attached, so a subtree can be linked elsewhere as a
// whole. The item's links are cleared, so a caller that needs a neighbour must read it beforehand.
void GuiTreeViewCtrl::unlinkItem(Item* item)
{
   listChanged();
   if (item->prev)
      item->prev->next = item->next;
   else if (item->parent)
      item->parent->firstChild = item->next;
   else if (mRoot == item)
      mRoot = item->next;
   if (item->next)
      item->next->prev = item->prev;
   item->parent = item->prev = item->next = nullptr;
}

// A null parent means the top level, whose first item is mRoot.
void GuiTreeViewCtrl::linkAsLastChild(Item* parent, Item* item)
{
   listChanged();
   item->parent = parent;
   item->next = nullptr;
   Item* last = parent ? parent->firstChild : mRoot;
   // Items are mostly added one after another under the same parent, and
   // parents one after another at the top: the last one added there is
   // still the last child when it is live, under that parent, with nothing
   // after it and linked from before.
   Item*& latestHere = parent ? mLastLinked : mLastRoot;
   Item* latest = latestHere;
   if (latest && last && latest->id >= 1 && latest->id <= S32(mItems.size()) && mItems[latest->id - 1] == latest &&
       latest != item && latest->parent == parent && !latest->next && (latest->prev || last == latest))
      last = latest;
   latestHere = item;
   if (!last) {
      item->prev = nullptr;
      if (parent)
         parent->firstChild = item;
      else
         mRoot = item;
      return;
   }
   // When the remembered item was accepted this loop ends at once. Otherwise it walks from the
   // first child; doing that each time would take about 500,000 steps to add 1,000 children one by
   // one.
   while (last->next)
      last = last->next;
   last->next = item;
   item->prev = last;
}

// Needs a real parent; the top level has no case here. The item must already be unlinked, since
// its former neighbours are not touched.
void GuiTreeViewCtrl::linkAsFirstChild(Item* parent, Item* item)
{
   listChanged();
   item->parent = parent;
   item->prev = nullptr;
   item->next = parent->firstChild;
   if (item->next)
      item->next->prev = item;
   parent->firstChild = item;
}

// Gives the item the target's parent, and makes it the new first child, or the new root, when the
// target stood first. The item must have been unlinked before.
void GuiTreeViewCtrl::linkBefore(Item* target, Item* item)
{
   listChanged();
   item->parent = target->parent;
   item->prev = target->prev;
   item->next = target;
   if (target->prev)
      target->prev->next = item;
   else if (target->parent)
      target->parent->firstChild = item;
   else
      mRoot = item;
   target->prev = item;
}

// Unlike linkBefore, this never changes a first child or the root, because the target stays ahead
// of the item.
void GuiTreeViewCtrl::linkAfter(Item* target, Item* item)
{
   listChanged();
   item->parent = target->parent;
   item->prev = target;
   item->next = target->next;
   if (target->next)
      target->next->prev = item;
   target->next = item;
}

// Climbs from the item's parent, so an item is not its own descendant and a null item is nobody's.
bool GuiTreeViewCtrl::isDescendantOf(const Item* item, const Item* ancestor) const
{
   for (const Item* p = item ? item->parent : nullptr; p; p = p->parent)
      if (p == ancestor)
         return true;
   return false;
}

// Adds a plain item as the last child of the parent, or at the top level for parent 0, and returns
// its id. Failure returns 0, which is never an item's id. When the visible list was up to date,
// the new row is appended where possible, which spares a full rebuild for each item added.
S32 GuiTreeViewCtrl::insertItem(S32 parentId, const char* text, const char* value, const char* iconClassName,
                                U8 normalImage, U8 expandedImage)
{
   if (parentId < 0 || parentId > S32(mItems.size())) {
      Con::errorf("GuiTreeViewCtrl::insertItem: invalid parent id!");
      return 0;
   }
   Item* parent = getItem(parentId);
   if (parentId != 0 && !parent) {
      Con::errorf("GuiTreeViewCtrl::insertItem: parent item invalid!");
      return 0;
   }
   // The new item shows nowhere until it is linked.
   const bool clean = listUpToDate();
   Item* item = createItem(getIconForClass(iconClassName));
   item->text = text ? text : "";
   item->value = value ? value : "";
   item->normalImage = normalImage;
   item->expandedImage = expandedImage;
   linkAsLastChild(parent, item);
   // A new item can show only at the top level or under an expanded parent. Under a closed one the
   // rows stay as they were, so a list that was up to date is marked so again after createItem and
   // the linking unset it.
   if (!parent || isExpanded(parent)) {
      markRebuild();
      if (clean)
         appendVisible(item);
   } else if (clean)
      mListClean = true;
   if (mFlags & RebuildVisible)
      buildVisibleTree(false);
   return item->id;
}

void GuiTreeViewCtrl::appendVisible(Item* item)
{
   // The new item's row follows its parent's last visible descendant; only
   // when that is the end of the list (no ancestor has a later sibling)
   // is it simply added there. A new item under a hidden parent shows no
   // row either way.
   for (const Item* p = item->parent; p; p = p->parent)
      if (p->next || !isListed(p) || !isExpanded(p))
         return;
   GuiControlProfile* profile = mProfile;
   if (!mActive || !mVisible || !profile)
      return;
   const U32 level = item->parent ? item->parent->level + 1U : 0U;
   // The level is stored in 16 bits, so deeper items are held at 65535 rather than wrapping round
   // to 0.
   item->level = U16(std::min<U32>(level, 0xFFFF));
   item->row = S32(mVisibleItems.size());
   mVisibleItems.push_back(item);
   if (mAwake && profile->getFont()) {
      const Vector<RectI>& rects = profile->getBitmapArrayRects();
      // This sum must match the one in buildItem, or the widest row would depend on how an item
      // entered the list. At level 1 with text 50 wide, tab size 16, a piece 16 wide and item
      // height 20 it is 50 + 32 + 16 + 40 = 138.
      const S32 width = measureText(item) + S32(level + 1) * mTabSize + (rects.size() ? rects[0].extent.x : 0) +
                        S32(level + 1) * mItemHeight;
      countRowWidth(item, width);
   }
   // An id handed out again may be recorded as selected.
   mUnsynced.push_back(item->id);
   mListClean = true;
}

// Retires one item: its object, links, row, width count and selection entries go, and the item
// itself waits on the free list. Its children must be gone already, because firstChild is simply
// cleared; destroyDescendants sees to that.
void GuiTreeViewCtrl::destroyItem(Item* item, bool deleteObject)
{
   // An item leaving a list that is up to date takes its row with it and
   // leaves the list up to date, unless deleting its object changed the
   // tree (the Sim's own changes are judged by the caller).
   bool keepClean = mListClean;
   if (item->isInspector()) {
      mInspectorItems--;
      SimObject* object = item->object;
      // The link to the object is cut before the object is deleted, so whatever runs during the
      // deletion finds no object on this item.
      item->object = nullptr;
      uncountObject(item);
      // An object that was never registered, or is already being removed, is not deleted again.
      if (deleteObject && object && object->isProperlyAdded() && !object->isRemoved()) {
         // Comparing the count of tree changes around the deletion shows whether it altered this
         // tree; if so, the list has to be rebuilt.
         const U64 before = mTreeChanges;
         object->deleteObject();
         keepClean = keepClean && mTreeChanges == before;
      }
   } else {
      item->text.clear();
      item->value.clear();
   }
   unlinkItem(item);
   item->firstChild = nullptr;
   // Nothing may keep pointing at a destroyed item.
   if (isListed(item)) {
      // The row becomes a hole rather than being erased, so the rows behind it need no renumbering
      // for each item removed. packVisible closes all holes in one pass.
      mVisibleItems[size_t(item->row)] = nullptr;
      mHoles++;
   }
   uncountRowWidth(item);
   item->row = -1;
   mListClean = keepClean;
   if (item->is(Item::Listed)) {
      mSelectedItems.erase(std::find(mSelectedItems.begin(), mSelectedItems.end(), item));
      item->set(Item::Listed, false);
   }
   // Its id will be handed out again: a later item must not come selected.
   if (mSelectedIds.count(item->id)) {
      auto found = std::find_if(mSelected.begin(), mSelected.end(), [&](const SelectedId& s) { return s.id == item->id; });
      // An entry recorded for an object stays, since its number names a Sim object and not this
      // item's slot.
      if (found != mSelected.end() && !found->isObject) {
         mSelected.erase(found);
         mSelectedIds.erase(item->id);
      }
   }
   item->flags = 0;
   item->profile = nullptr;
   mItems[item->id - 1] = nullptr;
   // The freed item keeps its id and goes to the front of the free list, so the id freed last is
   // handed out first.
   item->next = mFreeList;
   mFreeList = item;
   mItemCount--;
   markRebuild();
}

void GuiTreeViewCtrl::destroyDescendants(Item* top, bool deleteObjects)
{
   // Each item's children before it, first children first: down the first
   // children to an item without any, which goes, then on from its parent.
   // No native stack per level, and the tree is read afresh at every step.
   for (Item* at = top;;) {
      while (at->firstChild)
         at = at->firstChild;
      if (at == top)
         return;
      // The parent is read now because destroyItem clears the link.
      Item* parent = at->parent;
      destroyItem(at, deleteObjects);
      at = parent;
   }
}

// Deletes the Sim objects of inspector items along with the items. Internal callers that must
// spare the objects use removeItemImpl.
bool GuiTreeViewCtrl::removeItem(S32 id)
{
   return removeItemImpl(id, true);
}

// Id 0 empties the whole tree and deletes no Sim object, whatever deleteObjects says. Any other id
// takes the descendants first and then the item, and returns false when it names no item.
bool GuiTreeViewCtrl::removeItemImpl(S32 id, bool deleteObjects)
{
   // Deleting an object may run script that deletes this control.
   Sim::DeleteGuard guard;
   if (id == 0) {
      destroyTree();
      // The rows go too: nothing else would shrink an emptied tree.
      buildVisibleTree(false);
      return true;
   }
   Item* item = getItem(id);
   if (!item)
      return false;
   // Objects deleted with their items change the Sim; the list stays up to
   // date when nothing else changed and no other item showed them.
   const bool wasUpToDate = listUpToDate();
   bool onlyOwn;
   {
      // The watch reports what the deletions did to the Sim. If objects merely left, and none of
      // them is shown by a remaining item, the new state is recorded as seen and the build below
      // can take its short path.
      Sim::ViewChangeWatch watch;
      destroyDescendants(item, deleteObjects);
      destroyItem(item, deleteObjects);
      onlyOwn = watch.onlyLeaving() && !anyShown(watch.leaving());
   }
   if (wasUpToDate && onlyOwn)
      mSeenSimChanges = Sim::viewChanges();
   buildVisibleTree(false);
   return true;
}

// The item itself stays. No rebuild happens here: the removed rows remain as holes and the tree is
// marked for a later one.
void GuiTreeViewCtrl::removeAllChildren(S32 parentId)
{
   Sim::DeleteGuard guard;
   if (Item* item = getItem(parentId))
      destroyDescendants(item, true);
}

// Frees every item and forgets all that refers to one; Sim objects are left alone. A destroyed
// item has a null slot in mItems and sits on the free list, so the two loops never delete the same
// one twice. Ids start again from 1 afterwards.
void GuiTreeViewCtrl::destroyTree()
{
   for (Item* item : mItems)
      delete item;
   while (mFreeList) {
      Item* next = mFreeList->next;
      delete mFreeList;
      mFreeList = next;
   }
   mItems.clear();
   mLastLinked = mLastRoot = nullptr;
   mVisibleItems.clear();
   mHoles = 0;
   mRowWidths.clear();
   mInspectorItems = 0;
   mShownObjects.clear();
   listChanged();
   mSelectedItems.clear();
   // Ids recorded for the old items would name unrelated items (or objects)
   // once the ids start over.
   mSelected.clear();
   mSelectedIds.clear();
   mUnsynced.clear();
   mInspecting = false;
   mRoot = nullptr;
   mItemCount = 0;
   mSelectedItem = 0;
   mMaxWidth = 0;
}

bool GuiTreeViewCtrl::editItem(S32 id, const char* text, const char* value)
{
   Item* item = findItem(id, "editItem");
   if (!item)
      return false;
   // An inspector item's text is composed from its object, so there is nothing here to edit.
   if (item->isInspector()) {
      Con::errorf("GuiTreeViewCtrl::editItem: item %d is inspector data and may not be modified!", id);
      return false;
   }
   item->text = text ? text : "";
   item->value = value ? value : "";
   // Dropping the stored width makes the next build measure the new text.
   item->textWidth = -1;
   listChanged();
   buildVisibleTree(false);
   return true;
}

// For an inspector item the state lives on the Sim object, so two items showing the same object
// open and close together. An item whose object is gone counts as closed.
bool GuiTreeViewCtrl::isExpanded(const Item* item) const
{
   if (!item)
      return false;
   if (item->isInspector()) {
      SimObject* object = item->object;
      return object && object->isExpanded();
   }
   return item->is(Item::Expanded);
}

// The list is marked changed only when the state really differs. This compares first, because the
// state is overwritten below.
void GuiTreeViewCtrl::setExpandedFlag(Item* item, bool expand)
{
   if (isExpanded(item) != expand)
      listChanged();
   if (item->isInspector()) {
      if (SimObject* object = item->object)
         object->setExpanded(expand);
   } else
      item->set(Item::Expanded, expand);
}

// Expanding also opens the ancestors, since an item inside a closed branch would stay out of
// sight. Collapsing touches the item alone, so the branches below it reappear as they were when it
// is opened again.
bool GuiTreeViewCtrl::setItemExpanded(S32 id, bool expand)
{
   Item* item = findItem(id, "setItemExpanded");
   if (!item)
      return false;
   if (isExpanded(item) == expand)
      return true;
   if (expand) {
      for (Item* p = item; p; p = p->parent) {
         if (p->is(Item::VirtualParent))
            onVirtualParentExpand(p);
         setExpandedFlag(p, true);
      }
   } else {
      if (item->is(Item::VirtualParent))
         onVirtualParentCollapse(item);
      setExpandedFlag(item, false);
   }
   setUpdate();
   return true;
}

// Swaps the item with its previous sibling. Top-level items are refused, as are first children.
void GuiTreeViewCtrl::moveItemUp(S32 id)
{
   Item* item = findItem(id, "moveItemUp");
   if (!item)
      return;
   Item* prev = item->prev;
   if (!prev || !item->parent) {
      Con::errorf("GuiTreeViewCtrl::moveItemUp: Unable to move item up, bad data!");
      return;
   }
   // The sibling was read above because unlinkItem clears the item's links.
   unlinkItem(item);
   linkBefore(prev, item);
   buildVisibleTree(false);
}

void GuiTreeViewCtrl::moveItemDown(S32 id)
{
   Item* item = findItem(id, "moveItemDown");
   if (!item)
      return;
   Item* next = item->next;
   if (!next) {
      Con::errorf("GuiTreeViewCtrl::moveItemDown: no next sibling?");
      return;
   }
   unlinkItem(item);
   linkAfter(next, item);
   if (item->isInspector()) {
      SimSet* set = inspectorSetAbove(item);
      // The set's order is to follow the tree, so the nearest earlier sibling that shows an object
      // is looked up after the move. With siblings A and B, moving A down gives B, A, and the set
      // is asked to reorder A relative to B. Both must still be members of the set.
      Item* before = item->prev;
      while (before && !before->isInspector())
         before = before->prev;
      SimObject* mine = item->object;
      SimObject* theirs = before ? static_cast<SimObject*>(before->object) : nullptr;
      if (set && mine && theirs && set->isMember(mine) && set->isMember(theirs))
         set->reorderObject(theirs, mine);
   }
   buildVisibleTree(false);
}

// Closes the holes first, because a row number is a drawing position only when no hole lies before
// it. An item that is not listed gives -1.
S32 GuiTreeViewCtrl::rowOf(const Item* item) const
{
   packVisible();
   return item && isListed(item) ? item->row : -1;
}

// Opens every ancestor, rebuilds so that the item gets a row, and scrolls to that row. The control
// must sit directly inside a GuiScrollCtrl. The item itself is not expanded.
bool GuiTreeViewCtrl::scrollVisible(Item* item)
{
   if (!item)
      return false;
   if (item->is(Item::VirtualParent) && !item->isInspector())
      onVirtualParentExpand(item);
   for (Item* p = item->parent; p; p = p->parent) {
      if (p->is(Item::VirtualParent) && !p->isInspector())
         onVirtualParentExpand(p);
      setExpandedFlag(p, true);
   }
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl());
   if (!scroll) {
      Con::warnf("GuiTreeViewCtrl::scrollVisible - parent control is not a GuiScrollCtrl!");
      return false;
   }
   // Rebuilding may drop the item (an inspector item whose object is gone).
   const S32 id = item->id;
   buildVisibleTree(false);
   item = getItem(id);
   const S32 row = rowOf(item);
   if (row < 0) {
      Con::errorf("GuiTreeViewCtrl::scrollVisible - was unable to find specified item in visible list!");
      return false;
   }
   // A row's top is its number times the item height: row 5 at height 20 starts at 100.
   scroll->ensureRectVisible(0, row * mItemHeight, mMaxWidth, mItemHeight);
   return true;
}

// Returns 0 for an item without children as well as for an unknown id, but logs an error for the
// latter. The three methods that follow answer the same way.
S32 GuiTreeViewCtrl::getChild(S32 id) const
{
   const Item* item = findItem(id, "getChild");
   if (!item)
      return 0;
   return item->firstChild ? item->firstChild->id : 0;
}

S32 GuiTreeViewCtrl::getParent(S32 id) const
{
   const Item* item = findItem(id, "getParent");
   if (!item)
      return 0;
   return item->parent ? item->parent->id : 0;
}

S32 GuiTreeViewCtrl::getNextSibling(S32 id) const
{
   const Item* item = findItem(id, "getNextSibling");
   if (!item)
      return 0;
   return item->next ? item->next->id : 0;
}

S32 GuiTreeViewCtrl::getPrevSibling(S32 id) const
{
   const Item* item = findItem(id, "getPrevSibling");
   if (!item)
      return 0;
   return item->prev ? item->prev->id : 0;
}

// Tells whether an item can be opened, which may be true before it has any child items: a plain
// virtual parent always counts, and a set counts once it has members, even though their items are
// made only when it is built.
bool GuiTreeViewCtrl::isParent(const Item* item) const
{
   if (!item)
      return false;
   if (item->is(Item::VirtualParent) && !item->isInspector())
      return true;
   if (item->isInspector()) {
      SimSet* set = dynamic_cast<SimSet*>(static_cast<SimObject*>(item->object));
      if (set && set->size() > 0)
         return true;
   }
   return item->firstChild != nullptr;
}

// A plain item shows its own text. An inspector item shows its object's id and class followed by
// the name, or by the internal name in brackets when it has no name: "1234: SimGroup - Level". An
// item whose object is gone gives an empty text.
std::string GuiTreeViewCtrl::getDisplayText(const Item* item) const
{
   if (!item->isInspector())
      return item->text;
   SimObject* object = item->object;
   if (!object)
      return std::string();
   char buffer[64];
   Str::format(buffer, sizeof(buffer), "%u: ", object->getId());
   std::string text = buffer;
   text += object->getClassName();
   if (const char* name = object->getName()) {
      text += " - ";
      text += name;
   } else if (const char* internal = object->getInternalName()) {
      text += " [";
      text += internal;
      text += "]";
   }
   return text;
}

// Slots are walked in id order, so among items of equal text the lowest id wins. Inspector items
// never match; 0 means none was found, and a null name is compared as an empty text.
S32 GuiTreeViewCtrl::findItemByName(const char* name) const
{
   for (const Item* item : mItems)
      if (item && !item->isInspector() && item->text == (name ? name : ""))
         return item->id;
   return 0;
}

S32 GuiTreeViewCtrl::findItemByObjectId(S32 objectId) const
{
   for (const Item* item : mItems) {
      if (!item)
         continue;
      SimObject* object = itemObject(item);
      if (object && S32(object->getId()) == objectId)
         return item->id;
   }
   // No match is -1 here, while findItemByName answers 0.
   return -1;
}

GuiTreeViewCtrl::Item* GuiTreeViewCtrl::findInspectorItem(S32 objectId) const
{
   // The first in id order, as a walk of the items would find it.
   Item* first = nullptr;
   // The lookup goes through the object to the items showing it, so it does not walk the whole
   // tree as findItemByObjectId does.
   if (const std::vector<Item*>* showing = itemsShowing(objectId))
      for (Item* item : *showing)
         if (item->objectId() == objectId && (!first || item->id < first->id))
            first = item;
   return first;
}

// The returned pointer reaches into the item's own string, so it holds only until that text
// changes or the item is reused or freed.
const char* GuiTreeViewCtrl::getItemText(S32 id)
{
   const Item* item = findItem(id, "getItemText");
   if (!item)
      return "";
   return itemText(item);
}

const char* GuiTreeViewCtrl::getItemValue(S32 id)
{
   const Item* item = findItem(id, "getItemValue");
   if (!item)
      return "";
   // For an inspector item the value is its object's id as text, whereas itemValue treats the same
   // request as an error.
   if (item->isInspector()) {
      SimObject* object = item->object;
      return object ? object->getIdString() : "";
   }
   return item->value.c_str();
}

std::string GuiTreeViewCtrl::getTextToRoot(S32 id, const char* delimiter)
{
   const Item* item = getItem(id);
   if (!item) {
      Con::errorf("GuiTreeViewCtrl::getTextToRoot: invalid start item id!");
      return std::string();
   }
   if (item->isInspector()) {
      Con::errorf("GuiTreeViewCtrl::getTextToRoot: cannot get text to root of inspector data items");
      return std::string();
   }
   std::string text = item->text;
   // Each ancestor is put in front of what has been gathered so far. For an item "c" under "b"
   // under "a" and the delimiter "/", the text grows from "c" to "b/c" to "a/b/c".
   for (const Item* p = item->parent; p; p = p->parent)
      text = getDisplayText(p) + (delimiter ? delimiter : "") + text;
   return text;
}

// ==========================================================================
// Item data with the inspector checks
// ==========================================================================
bool GuiTreeViewCtrl::setItemText(Item* item, const char* text)
{
   if (item->isInspector()) {
      Con::errorf("Tried to set text for item %d, which is InspectorData!", item->id);
      return false;
   }
   item->text = text ? text : "";
   item->textWidth = -1;
   listChanged();
   return true;
}

bool GuiTreeViewCtrl::setItemValue(S32 id, const char* value)
{
   Item* item = findItem(id, "setItemValue");
   if (!item)
      return false;
   if (item->isInspector()) {
      Con::errorf("Tried to set value for item %d, which is InspectorData!", id);
      return false;
   }
   item->value = value ? value : "";
   item->textWidth = -1;
   listChanged();
   return true;
}

const char* GuiTreeViewCtrl::itemText(const Item* item) const
{
   if (item->isInspector()) {
      Con::errorf("Tried to get the text for item %d, which is InspectorData!", item->id);
      return "";
   }
   return item->text.c_str();
}

const char* GuiTreeViewCtrl::itemValue(const Item* item) const
{
   if (item->isInspector()) {
      Con::errorf("Tried to get the value for item %d, which is InspectorData!", item->id);
      return "";
   }
   return item->value.c_str();
}

bool GuiTreeViewCtrl::setNormalImage(Item* item, U8 image)
{
   if (item->isInspector()) {
      Con::errorf("Tried to set normal image %d for item %d, which is InspectorData!", S32(image), item->id);
      return false;
   }
   item->normalImage = image;
   return true;
}

bool GuiTreeViewCtrl::setExpandedImage(Item* item, U8 image)
{
   if (item->isInspector()) {
      Con::errorf("Tried to set expanded image %d for item %d, which is InspectorData!", S32(image), item->id);
      return false;
   }
   item->expandedImage = image;
   return true;
}

S32 GuiTreeViewCtrl::normalImage(const Item* item) const
{
   if (item->isInspector()) {
      Con::errorf("Tried to get the normal image for item %d, which is InspectorData!", item->id);
      return 0;
   }
   return item->normalImage;
}

S32 GuiTreeViewCtrl::expandedImage(const Item* item) const
{
   if (item->isInspector()) {
      Con::errorf("Tried to get the expanded image for item %d, which is InspectorData!", item->id);
      return 0;
   }
   return item->expandedImage;
}

// Null has two meanings here: a plain item, which is also logged, or an inspector item whose
// object is gone, which is not.
SimObject* GuiTreeViewCtrl::itemObject(const Item* item) const
{
   if (!item->isInspector()) {
      Con::errorf("Tried to get the object for item %d, which is not InspectorData!", item->id);
      return nullptr;
   }
   return item->object;
}

bool GuiTreeViewCtrl::setItemObject(Item* item, SimObject* object)
{
   if (!item->isInspector()) {
      Con::errorf("Tried to set the object for item %d, which is not InspectorData!", item->id);
      return false;
   }
   // The old object's entry in mShownObjects must go before the new one is added, or the lookup
   // would still offer this item for an object it no longer shows.
   uncountObject(item);
   item->object = object;
   countObject(item, object);
   item->textWidth = -1;
   listChanged();
   return true;
}

// ==========================================================================
// Icons
// ==========================================================================
bool GuiTreeViewCtrl::buildIconTable(const char* icons)
{
   if (!icons || !*icons)
      icons = kDefaultIcons;
   std::string list = icons;
   // Anything from the first tab on is ignored; without a tab the whole list is kept.
   list = list.substr(0, list.find('\t'));
   U32 slot = 0;
   size_t start = 0;
   while (slot < MaxIcons && start < list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos)
         end = list.size();
      const std::string name = list.substr(start, end - start);
      // An empty name clears its slot but still takes a number, so later icons keep theirs: "a::b"
      // fills slots 0 and 2.
      mIcons[slot] = name.empty() ? TextureHandle()
                                  : TextureHandle(TextureManager::loadTexture(name.c_str(), BitmapKeepTexture, false));
      slot++;
      start = end + 1;
   }
   return true;
}

// The match is exact, including case. A missing or unlisted class name gets the default icon.
S32 GuiTreeViewCtrl::getIconForClass(const char* className)
{
   if (!className || !*className)
      return DefaultIcon;
   if (std::strcmp(className, "SimGroup") == 0)
      return 1;
   for (const ClassIcon& entry : kClassIcons)
      if (std::strcmp(className, entry.name) == 0)
         return entry.icon;
   return DefaultIcon;
}

// ==========================================================================
// The visible list
// ==========================================================================
S32 GuiTreeViewCtrl::measureText(Item* item)
{
   GuiControlProfile* profile = item->profile;
   if (!profile)
      profile = mProfile;
   GFont* f = profile && mAwake ? profile->getFont() : nullptr;
   if (!f)
      return 0;
   // Objects may be renamed at any time: their text is measured afresh.
   if (item->textWidth < 0 || item->isInspector()) {
      const std::string text = getDisplayText(item);
      item->textWidth = S32(f->measureTextN(reinterpret_cast<const UTF8*>(text.c_str()), U32(text.size())));
   }
   return item->textWidth;
}

// Gathers the settings outside the items on which the rows and their widths depend. Comparing it
// with the key of the last build reveals a changed setting without each setter having to report
// it. The font is null while asleep, so waking with one also makes the list out of date.
GuiTreeViewCtrl::BuildKey GuiTreeViewCtrl::buildKey() const
{
   BuildKey key;
   key.active = mActive;
   key.visible = mVisible;
   GuiControlProfile* profile = mProfile;
   key.profile = profile;
   key.font = profile && mAwake ? profile->getFont() : nullptr;
   if (profile) {
      const Vector<RectI>& rects = profile->getBitmapArrayRects();
      key.pieceWidth = rects.size() ? rects[0].extent.x : 0;
   }
   key.tabSize = mTabSize;
   key.itemHeight = mItemHeight;
   return key;
}

// Three things must hold: no change to the items, no unseen change in the Sim, and the same
// settings as at the last build. Sim changes are ignored while no item shows an object, so a plain
// tree is not rebuilt because of them.
bool GuiTreeViewCtrl::listUpToDate() const
{
   return mListClean && (mInspectorItems == 0 || mSeenSimChanges == Sim::viewChanges()) && buildKey() == mBuiltWith;
}

// Enters the item under its object in mShownObjects. The pointer is also kept in item->counted,
// because item->object turns null when the object is deleted and the entry could not be found
// again without it. It serves as a key and is not followed.
void GuiTreeViewCtrl::countObject(Item* item, SimObject* object)
{
   item->counted = object;
   if (object)
      mShownObjects[object].push_back(item);
}

// Removes the item from its object's entry, and the entry itself once it is empty, since anyShown
// takes the mere presence of an entry as proof that the object is shown. A second call does
// nothing.
void GuiTreeViewCtrl::uncountObject(Item* item)
{
   if (!item->counted)
      return;
   auto found = mShownObjects.find(item->counted);
   if (found != mShownObjects.end()) {
      std::vector<Item*>& items = found->second;
      items.erase(std::find(items.begin(), items.end(), item));
      if (items.empty())
         mShownObjects.erase(found);
   }
   item->counted = nullptr;
}

// Null means that the id is 0, names no object, or names one that no item shows.
const std::vector<GuiTreeViewCtrl::Item*>* GuiTreeViewCtrl::itemsShowing(S32 objectId) const
{
   SimObject* object = objectId != 0 ? Sim::findObject(SimObjectId(objectId)) : nullptr;
   auto found = object ? mShownObjects.find(object) : mShownObjects.end();
   return found != mShownObjects.end() ? &found->second : nullptr;
}

bool GuiTreeViewCtrl::anyShown(const std::vector<const SimObject*>& objects) const
{
   for (const SimObject* object : objects)
      if (mShownObjects.count(object))
         return true;
   return false;
}

// Moves the remaining rows up over the holes and renumbers them: A, hole, C becomes A at 0 and C
// at 1. Writing never gets ahead of reading, so the list can be compacted in place. Readers of row
// numbers must call this first.
void GuiTreeViewCtrl::packVisible() const
{
   if (!mHoles)
      return;
   size_t to = 0;
   for (Item* item : mVisibleItems)
      if (item) {
         item->row = S32(to);
         mVisibleItems[to++] = item;
      }
   mVisibleItems.resize(to);
   mHoles = 0;
}

// Keeps a count of rows for each width, so that the widest is known after a row leaves without
// measuring the others. With widths 100, 100 and 80, removing one 100 leaves the maximum at 100;
// removing the second brings it to 80.
void GuiTreeViewCtrl::countRowWidth(Item* item, S32 width)
{
   item->rowWidth = width;
   mRowWidths[width]++;
}

void GuiTreeViewCtrl::uncountRowWidth(Item* item)
{
   // A negative width marks a row that was never counted, for instance one listed while the
   // control was asleep.
   if (item->rowWidth < 0)
      return;
   auto found = mRowWidths.find(item->rowWidth);
   if (found != mRowWidths.end() && --found->second == 0)
      mRowWidths.erase(found);
   item->rowWidth = -1;
}

// Rebuilds the rows by walking the tree from the root, or merely refreshes the grid when the list
// is still up to date. With forceFull set, closed branches are listed too; such a list is not
// marked up to date, so the next ordinary build replaces it.
void GuiTreeViewCtrl::buildVisibleTree(bool forceFull)
{
   // Building can add or remove items, and those methods ask for a build themselves. The flag
   // turns such nested calls away while the walk is under way.
   if (mFlags & BuildingVisTree)
      return;
   if (!forceFull && listUpToDate()) {
      // What a build would list is listed already, less the holes (closed
      // when the rows are next read).
      mFlags &= ~U32(RebuildVisible);
      // The widths are kept in ascending order, so the last entry is the widest row.
      mMaxWidth = mRowWidths.empty() ? 0 : mRowWidths.rbegin()->first;
      mCellSize.set(mMaxWidth + 1, mItemHeight);
      setGridSize(Point2I(1, visibleCount()));
      syncRecorded();
      return;
   }
   mFlags |= BuildingVisTree;
   mFlags &= ~U32(RebuildVisible);
   for (Item* item : mVisibleItems)
      if (item) {
         item->row = -1;
         item->rowWidth = -1;
      }
   mVisibleItems.clear();
   mHoles = 0;
   mRowWidths.clear();
   mMaxWidth = 0;
   // Whatever changes while the build runs makes it out of date again.
   mListClean = !forceFull;
   mBuiltWith = buildKey();
   // The Sim's state is noted before the walk, so a change made during it still counts as unseen.
   mSeenSimChanges = Sim::viewChanges();
   for (Item* item = mRoot; item;) {
      // Building may remove the item (its object is gone): step on first.
      Item* next = item->next;
      buildItem(item, 0, forceFull);
      item = next;
   }
   mFlags &= ~U32(BuildingVisTree);
   mCellSize.set(mMaxWidth + 1, mItemHeight);
   setGridSize(Point2I(1, S32(mVisibleItems.size())));
   syncSelection();
}

void GuiTreeViewCtrl::buildItem(Item* top, U32 topLevel, bool forceFull)
{
   GuiControlProfile* profile = mProfile;
   if (!mActive || !mVisible || !profile)
      return;
   // Depth first, each item before its children, with a stack of our own: a
   // tree of any depth costs no native stack per level. Each entry is the
   // next item to build among one item's children (the top stands alone).
   struct Cursor
   {
      Item* item;
      U32 level;
      bool siblings;
   };
   std::vector<Cursor> walk{{top, topLevel, false}};
   while (!walk.empty()) {
      Cursor& at = walk.back();
      Item* item = at.item;
      // A null item means that this run of siblings is finished, so the walk returns to the level
      // above.
      if (!item) {
         walk.pop_back();
         continue;
      }
      // Copied out because the push at the end of the loop may move the stack's storage and leave
      // the reference invalid.
      const U32 level = at.level;
      // Building may remove the item (its object is gone): step on first.
      at.item = at.siblings ? item->next : nullptr;
      if (item->isInspector() && !item->object) {
         // Its object was deleted: the item goes, and with it the items below,
         // whose objects may still live elsewhere.
         removeItemImpl(item->id, false);
         continue;
      }
      // The hook gives a set its missing child items, so it must run before firstChild is read
      // below. False means that the item itself went away.
      if (item->is(Item::VirtualParent) && !onVirtualParentBuild(item, forceFull))
         continue;
      item->level = U16(std::min<U32>(level, 0xFFFF));
      item->row = S32(mVisibleItems.size());
      mVisibleItems.push_back(item);
      if (GFont* f = mAwake ? profile->getFont() : nullptr) {
         (void)f;
         const Vector<RectI>& rects = profile->getBitmapArrayRects();
         const S32 width = measureText(item) + S32(level + 1) * mTabSize + (rects.size() ? rects[0].extent.x : 0) +
                           S32(level + 1) * mItemHeight;
         mMaxWidth = std::max(mMaxWidth, width);
         countRowWidth(item, width);
      }
      // Children follow their parent directly because the entry pushed last is handled next; the
      // parent's siblings wait further down the stack.
      if ((isExpanded(item) || forceFull) && item->firstChild)
         walk.push_back({item->firstChild, level + 1, true});
   }
}

// Brings the list of selected items in line with the recorded ids after a full build. An id may
// have been recorded before its item existed or was visible, and may be an item's id or an
// object's, so both are compared.
void GuiTreeViewCtrl::syncSelection()
{
   mUnsynced.clear();
   for (Item* item : mVisibleItems) {
      if (inSelectedItems(item))
         continue;
      const S32 objectId = item->objectId();
      if (mSelectedIds.count(item->id) || (objectId != 0 && mSelectedIds.count(objectId))) {
         item->set(Item::Selected, true);
         putSelected(item);
      }
   }
}

// Does the work of syncSelection for the ids noted since the last build, without walking all rows.
// It is enough when the list was kept up to date, because no other item can have become selected.
void GuiTreeViewCtrl::syncRecorded()
{
   // An id names its own item, or, recorded for an object, the items
   // showing it: those are found as a build finds them.
   std::vector<Item*> found;
   std::vector<S32> recorded;
   recorded.swap(mUnsynced);
   for (S32 id : recorded) {
      Item* item = getItem(id);
      if (item && isListed(item) && !inSelectedItems(item) &&
          (mSelectedIds.count(id) || (item->objectId() != 0 && mSelectedIds.count(item->objectId()))))
         found.push_back(item);
      if (!mSelectedIds.count(id))
         continue;
      if (const std::vector<Item*>* showing = itemsShowing(id))
         for (Item* shown : *showing)
            if (shown->objectId() == id && isListed(shown) && !inSelectedItems(shown))
               found.push_back(shown);
   }
   // putSelected adds at the front, so working in row order gives the same order as syncSelection.
   // The sort also brings duplicates together for removal: one item may be found both by its own
   // id and by its object's.
   std::sort(found.begin(), found.end(), [](const Item* a, const Item* b) { return a->row < b->row; });
   found.erase(std::unique(found.begin(), found.end()), found.end());
   for (Item* item : found) {
      item->set(Item::Selected, true);
      putSelected(item);
   }
}

// The Listed flag mirrors membership in mSelectedItems, so inSelectedItems needs no search. The
// two must change together, and callers check the flag first so that no item is entered twice.
void GuiTreeViewCtrl::putSelected(Item* item)
{
   item->set(Item::Listed, true);
   mSelectedItems.push_front(item);
}

void GuiTreeViewCtrl::takeSelected(Item* item)
{
   if (!item->is(Item::Listed))
      return;
   item->set(Item::Listed, false);
   mSelectedItems.erase(std::find(mSelectedItems.begin(), mSelectedItems.end(), item));
   // Its id may still be recorded: a build lists it again when it is.
   mUnsynced.push_back(item->id);
}

// ==========================================================================
// Hooks
// ==========================================================================
bool GuiTreeViewCtrl::onVirtualParentBuild(Item* item, bool forceFull)
{
   if (!item->isInspector())
      return true;
   SimObject* object = item->object;
   if (!object) {
      removeItemImpl(item->id, false);
      return false;
   }
   SimSet* set = dynamic_cast<SimSet*>(object);
   // A closed set gets no child items until it is opened, so large sets cost nothing while closed.
   // A full build fills them regardless.
   if (!set || (!isExpanded(item) && !forceFull))
      return true;
   // Items of objects that have left the set go (the objects stay); members
   // without an item anywhere below get one.
   for (Item* child = item->firstChild; child;) {
      // Read before the removal, which clears the child's links.
      Item* next = child->next;
      SimObject* childObject = child->object;
      if (child->isInspector() && childObject && !set->isMember(childObject))
         removeItemImpl(child->id, false);
      child = next;
   }
   std::unordered_set<SimObject*> shown;
   // Sets may hold each other: an object already open above is not listed
   // again below itself, or a full build would never end.
   for (const Item* p = item; p; p = p->parent)
      if (SimObject* o = p->object)
         shown.insert(o);
   std::vector<Item*> stack;
   for (Item* child = item->firstChild; child; child = child->next)
      stack.push_back(child);
   while (!stack.empty()) {
      Item* it = stack.back();
      stack.pop_back();
      if (SimObject* o = it->object)
         shown.insert(o);
      for (Item* child = it->firstChild; child; child = child->next)
         stack.push_back(child);
   }
   const S32 id = item->id;
   Vector<SimObject*> members;
   // Works on a copy of the member list, so the loop does not depend on the set staying unchanged.
   set->snapshot(members);
   for (SimObject* member : members) {
      // A member already shown at any depth below this item gets no second one here, and neither
      // does the item's own object or one above it: a set that contains itself adds nothing.
      if (shown.count(member) || member->isRemoved())
         continue;
      Item* self = getItem(id);
      if (!self)
         return false;
      addInspectorDataItem(self, member);
   }
   return getItem(id) != nullptr;
}

bool GuiTreeViewCtrl::onVirtualParentExpand(Item*)
{
   return true;
}

bool GuiTreeViewCtrl::onVirtualParentCollapse(Item*)
{
   return true;
}

// Tells script of the selection, with the object's id for an inspector item and the item's own id
// otherwise. onInspect follows only for items that cannot be opened. Everything needed is read
// from the item beforehand, because script may remove it. mSelectedItem changes last, so the
// callbacks still see the previous selection.
void GuiTreeViewCtrl::onItemSelected(Item* item)
{
   Sim::DeleteGuard guard;
   const S32 itemId = item->id;
   const bool parent = isParent(item);
   const S32 reported = item->isInspector() ? item->objectId() : itemId;
   if (reported != 0) {
      char id[16];
      formatId(id, reported);
      Con::executefObject(this, 2, "onSelect", id);
      if (!alive())
         return;
      if (!parent)
         Con::executefObject(this, 2, "onInspect", id);
      if (!alive())
         return;
   }
   mSelectedItem = itemId;
}

// ==========================================================================
// Inspector mode
// ==========================================================================
void GuiTreeViewCtrl::inspectObject(SimObject* set, bool okToEdit)
{
   Sim::DeleteGuard guard;
   destroyTree();
   if (okToEdit)
      mFlags |= IsEditable;
   else
      mFlags &= ~U32(IsEditable);
   if (!Str::toBool(Con::executefObject(this, 1, "onDefineIcons")))
      buildIconTable(nullptr);
   if (!alive() || !set || set->isRemoved())
      return;
   mInspecting = true;
   addInspectorDataItem(nullptr, set);
}

// Makes an item that shows a Sim object. A set is marked as a virtual parent, so its members get
// their items when a build reaches it open. Without a parent the item goes ahead of the present
// root.
void GuiTreeViewCtrl::addInspectorDataItem(Item* parent, SimObject* object)
{
   Item* item = createItem(getIconForClass(object->getClassName()));
   item->flags = Item::InspectorData;
   mInspectorItems++;
   if (dynamic_cast<SimSet*>(object))
      item->flags |= Item::VirtualParent;
   item->object = object;
   countObject(item, object);
   if (parent)
      linkAsLastChild(parent, item);
   else if (mRoot)
      linkBefore(mRoot, item);
   else
      mRoot = item;
   if (!parent || isExpanded(parent))
      markRebuild();
   buildVisibleTree(false);
}

// ==========================================================================
// Selection
// ==========================================================================
bool GuiTreeViewCtrl::inSelectedItems(const Item* item) const
{
   return item->is(Item::Listed);
}

// Records an id at most once, moving a repeated one to the front, so the latest selection comes
// first. mSelectedIds holds the same ids for quick lookup, so both must change together. The id is
// also noted for the next syncRecorded, since its item may not be listed yet.
void GuiTreeViewCtrl::pushSelected(S32 id, bool isObject)
{
   if (mSelectedIds.count(id))
      for (auto it = mSelected.begin(); it != mSelected.end(); ++it)
         if (it->id == id) {
            mSelected.erase(it);
            break;
         }
   mSelected.push_front(SelectedId{id, isObject});
   mSelectedIds.insert(id);
   mUnsynced.push_back(id);
}

// The same selection may have been recorded under the item's id or its object's, so either one
// matches. An object id of 0 is left out of the comparison.
void GuiTreeViewCtrl::eraseSelected(S32 id, S32 objectId)
{
   if (!mSelectedIds.count(id) && (objectId == 0 || !mSelectedIds.count(objectId)))
      return;
   for (auto it = mSelected.begin(); it != mSelected.end(); ++it)
      if (it->id == id || (objectId != 0 && it->id == objectId)) {
         mSelectedIds.erase(it->id);
         mSelected.erase(it);
         return;
      }
}

std::vector<S32> GuiTreeViewCtrl::selectedIds() const
{
   std::vector<S32> ids;
   for (const SelectedId& s : mSelected)
      ids.push_back(s.id);
   return ids;
}

// Takes the number as an item id first and as an object id second. When neither leads to an item,
// the id is still recorded, and an item that shows it later comes up selected. With multiple
// selections off, the earlier selection is cleared first.
void GuiTreeViewCtrl::addSelection(S32 id)
{
   Sim::DeleteGuard guard;
   Item* item = getItem(id);
   if (item) {
      if (!mMultipleSelections)
         clearSelection();
      if (!alive())
         return;
      pushSelected(id, false);
   } else if ((item = findInspectorItem(id)) != nullptr) {
      if (inSelectedItems(item))
         return;
   } else {
      if (!mMultipleSelections)
         clearSelection();
      // Only an id given while the tree shows objects may name one; an id
      // given to a tree of plain items is never deleted as an object.
      if (alive())
         pushSelected(id, mInspectorMode());
      return;
   }
   // Clearing may have run script that removed the item.
   const S32 itemId = item->id;
   if (getItem(itemId) != item)
      return;
   item->set(Item::Selected, true);
   scrollVisible(item);
   // Looked up again because the rebuild inside scrollVisible may drop the item. That rebuild may
   // also have entered it in the selected list already, hence the test below.
   item = getItem(itemId);
   if (!item || !alive())
      return;
   if (!inSelectedItems(item))
      putSelected(item);
   char text[16];
   Con::executefObject(this, 2, "onAddSelection", formatId(text, itemId));
}

// The recorded id goes before the item is taken off the list, since the next build would otherwise
// select the item again.
void GuiTreeViewCtrl::removeSelection(S32 id)
{
   Sim::DeleteGuard guard;
   Item* item = getItem(id);
   if (!item)
      item = findInspectorItem(id);
   eraseSelected(id, item ? item->objectId() : 0);
   if (!item)
      return;
   item->set(Item::Selected, false);
   takeSelected(item);
   char text[16];
   Con::executefObject(this, 2, "onRemoveSelection", formatId(text, item->id));
}

// Selects or deselects by item id or object id and informs script. False means that no item has
// the id, but the record was still updated, so a selection made early takes effect once its item
// appears. It is also returned when the control was deleted while selecting.
bool GuiTreeViewCtrl::setItemSelected(S32 id, bool select)
{
   Sim::DeleteGuard guard;
   Item* item = getItem(id);
   const bool byObject = !item;
   if (!item)
      item = findInspectorItem(id);
   if (select)
      pushSelected(id, byObject && mInspectorMode());
   else
      eraseSelected(id, item ? item->objectId() : 0);
   if (!item)
      return false;
   const S32 itemId = item->id;
   if (select) {
      addSelection(itemId);
      item = getItem(itemId);
      if (!item || !alive())
         return alive();
      onItemSelected(item);
   } else {
      item->set(Item::Selected, false);
      takeSelected(item);
      const S32 objectId = item->objectId();
      char text[16];
      Con::executefObject(this, 2, "onUnSelect", formatId(text, item->isInspector() ? objectId : itemId));
   }
   if (alive())
      setUpdate();
   return true;
}

void GuiTreeViewCtrl::clearSelection()
{
   // The ids are copied because each deselection shortens mSelectedItems and may run script that
   // changes it further.
   Sim::DeleteGuard guard;
   std::vector<S32> ids;
   for (const Item* item : mSelectedItems)
      ids.push_back(item->id);
   // The newest selection stands first, so going backwards deselects the oldest first.
   for (auto it = ids.rbegin(); it != ids.rend() && alive(); ++it)
      if (getItem(*it))
         setItemSelected(*it, false);
   if (!alive())
      return;
   // Drops what is still listed after the loop, such as items that script selected during the
   // callbacks, along with ids that never had an item.
   for (Item* item : mSelectedItems)
      item->set(Item::Selected | Item::Listed, false);
   mSelectedItems.clear();
   mSelected.clear();
   mSelectedIds.clear();
   Con::executefObject(this, 1, "onClearSelection");
}

// Deletes the selected items together with their objects, and lets script know before and after.
// Top-level items are only deselected, so the root of an inspected tree survives.
void GuiTreeViewCtrl::deleteSelection()
{
   Sim::DeleteGuard guard;
   Con::executefObject(this, 1, "onDeleteSelection");
   if (!alive())
      return;
   if (!mSelectedItems.empty()) {
      std::vector<S32> ids;
      for (const Item* item : mSelectedItems)
         ids.push_back(item->id);
      for (S32 id : ids) {
         if (!alive())
            return;
         // Each id is looked up afresh, because removing an earlier item may have taken this one
         // with it as a descendant.
         Item* item = getItem(id);
         if (!item)
            continue;
         setItemSelected(id, false);
         item = getItem(id);
         if (item && item->parent)
            removeItem(id);
      }
   } else {
      // With no item in the list, the ids recorded as objects are deleted directly. An id recorded
      // for a plain item is skipped, because the same number could belong to an unrelated object.
      // The copy keeps the loop independent of changes the deletions cause.
      const std::vector<SelectedId> recorded(mSelected.begin(), mSelected.end());
      for (const SelectedId& s : recorded)
         if (s.isObject)
            if (SimObject* object = Sim::findObject(SimObjectId(s.id)))
               object->deleteObject();
   }
   if (!alive())
      return;
   for (Item* item : mSelectedItems)
      item->set(Item::Selected | Item::Listed, false);
   mSelectedItems.clear();
   mSelected.clear();
   mSelectedIds.clear();
   Con::executefObject(this, 1, "onObjectDeleteCompleted");
}

// Plain items and items whose object is gone have nothing to lock and are passed over.
void GuiTreeViewCtrl::lockSelection(bool lock)
{
   for (Item* item : mSelectedItems)
      if (SimObject* object = item->isInspector() ? static_cast<SimObject*>(item->object) : nullptr)
         object->setLocked(lock);
}

// Gives the object of the item last reported by onItemSelected, or -1 when there is none, when it
// is a plain item, or when its object is gone.
S32 GuiTreeViewCtrl::getSelectedObject() const
{
   const Item* item = getItem(mSelectedItem);
   return item && item->objectId() != 0 ? item->objectId() : -1;
}
