#pragma once
// A tree of items shown as a one-column list of rows, indented by depth, with
// tree lines, expand buttons, icons and text. Items are plain (a text and a
// value, made by scripts) or stand for Sim objects: opened on a set, the tree
// mirrors the set and its members, and moving items moves the objects
// between sets. Rows are the cells of the array control underneath; the tree
// keeps its own multiple selection.
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gui/containers/guiArrayCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "xgl/textureManager.h"

class SimSet;

class GuiTreeViewCtrl : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   struct Item
   {
      enum Flags : U32
      {
         Selected = 0x01,
         Expanded = 0x02,
         MouseOverBmp = 0x08,
         MouseOverText = 0x10,
         InspectorData = 0x20,
         VirtualParent = 0x40,
         /// In the tree's list of selected items.
         Listed = 0x10000,
      };
      U32 flags = 0;
      SimObjectPtr<GuiControlProfile> profile;
      S32 id = 0;
      U16 level = 0;
      Item* parent = nullptr;
      Item* firstChild = nullptr;
      Item* next = nullptr;
      Item* prev = nullptr;
      S32 icon = 0;
      /// Pixel width of the display text, -1 until measured.
      S32 textWidth = -1;
      U8 normalImage = 0;
      U8 expandedImage = 0;
      std::string text;
      std::string value;
      /// Clears itself when the object is deleted.
      SimObjectPtr<SimObject> object;
      /// The object it was given, as counted in the tree's objects shown
      /// (never followed: it may be gone).
      const SimObject* counted = nullptr;
      /// Its place in the visible list, -1 when not listed.
      S32 row = -1;
      /// The width its row counted towards the widest, while listed.
      S32 rowWidth = -1;

      bool is(U32 flag) const { return (flags & flag) != 0; }
      void set(U32 flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }
      bool isInspector() const { return is(InspectorData); }
      /// The object's id, 0 for plain items and for items whose object is gone.
      S32 objectId() const;
   };

   enum HitZone : U32
   {
      OnIndent = 0x01,
      OnImage = 0x02,
      OnText = 0x04,
      OnRow = 0x08,
   };
   enum TreeFlags : U32
   {
      RebuildVisible = 0x01,
      IsEditable = 0x04,
      ShowTreeLines = 0x08,
      BuildingVisTree = 0x10,
   };
   enum
   {
      MaxIcons = 32,
      DefaultIcon = 29,
      RebuildPeriod = 30,
   };

   GuiTreeViewCtrl();
   ~GuiTreeViewCtrl() override;
   DECLARE_CONOBJECT(GuiTreeViewCtrl);
   static void declareFields();

   void onRemove() override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onMiddleMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;

   // Hooks for derived trees (a directory tree lists a folder on expand).
   virtual bool onVirtualParentBuild(Item* item, bool forceFull);
   virtual bool onVirtualParentExpand(Item* item);
   virtual bool onVirtualParentCollapse(Item* item);
   virtual void onItemSelected(Item* item);

   // Items.
   Item* createItem(S32 icon);
   S32 insertItem(S32 parentId, const char* text, const char* value, const char* iconClassName, U8 normalImage = 0,
                  U8 expandedImage = 0);
   bool removeItem(S32 id);
   void removeAllChildren(S32 parentId);
   void destroyTree();
   bool editItem(S32 id, const char* text, const char* value);
   bool setItemExpanded(S32 id, bool expand);
   void moveItemUp(S32 id);
   void moveItemDown(S32 id);
   bool scrollVisible(Item* item);
   bool scrollVisible(S32 id) { return scrollVisible(getItem(id)); }
   Item* getItem(S32 id) const;
   /// The item `id` names; when none, says so as `method` (a method's name) and gives null.
   Item* findItem(S32 id, const char* method) const;
   S32 getChild(S32 id) const;
   S32 getParent(S32 id) const;
   S32 getNextSibling(S32 id) const;
   S32 getPrevSibling(S32 id) const;
   S32 getFirstRootItem() const { return mRoot ? mRoot->id : 0; }
   S32 getItemCount() const { return mItemCount; }
   bool isParent(const Item* item) const;
   bool isExpanded(const Item* item) const;
   std::string getDisplayText(const Item* item) const;
   S32 findItemByName(const char* name) const;
   S32 findItemByObjectId(S32 objectId) const;
   /// The item whose object has that id, or null.
   Item* findInspectorItem(S32 objectId) const;

   // Item data with the inspector checks; errors leave the item as it was.
   const char* getItemText(S32 id);
   const char* getItemValue(S32 id);
   std::string getTextToRoot(S32 id, const char* delimiter);
   // The same for derived trees working on items: false, "" or 0 (with the
   // error) when the item is of the other kind.
   bool setItemText(Item* item, const char* text);
   bool setItemValue(S32 id, const char* value);
   const char* itemText(const Item* item) const;
   const char* itemValue(const Item* item) const;
   bool setNormalImage(Item* item, U8 image);
   bool setExpandedImage(Item* item, U8 image);
   S32 normalImage(const Item* item) const;
   S32 expandedImage(const Item* item) const;
   SimObject* itemObject(const Item* item) const;
   bool setItemObject(Item* item, SimObject* object);

   // Icons.
   bool buildIconTable(const char* icons);
   static S32 getIconForClass(const char* className);

   // The visible list.
   void buildVisibleTree(bool forceFull = false);
   const std::vector<Item*>& visibleItems() const
   {
      packVisible();
      return mVisibleItems;
   }

   // Inspector mode.
   void inspectObject(SimObject* set, bool okToEdit);
   void addInspectorDataItem(Item* parent, SimObject* object);

   // Selection.
   void addSelection(S32 id);
   void removeSelection(S32 id);
   bool setItemSelected(S32 id, bool select);
   void clearSelection();
   void deleteSelection();
   void lockSelection(bool lock);
   S32 getSelectedItem() const { return mSelectedItem; }
   S32 getSelectedObject() const;
   const std::deque<Item*>& selectedItems() const { return mSelectedItems; }
   /// The recorded selection, newest first.
   std::vector<S32> selectedIds() const;

   /// Where a drag would drop: 0 onto the row, 1 above it, 2 below it.
   S32 getDragMidPoint() const { return mDragMidPoint; }
   S32 getCurrentDragCell() const { return mCurrentDragCell; }

   /// The item under a canvas point and the zones it hits (HitZone bits).
   Item* hitTest(const Point2I& canvasPoint, U32& zones);

   S32 mTabSize = 16;
   S32 mTextOffset = 2;
   bool mFullRowSelect = false;
   S32 mItemHeight = 20;
   bool mDestroyOnSleep = true;
   bool mSupportMouseDragging = true;
   bool mMultipleSelections = true;
   bool mDeleteObjectAllowed = true;
   bool mDragToItemAllowed = true;

private:
   /// One entry of the recorded selection: an item's id, or the id of an
   /// object with no item yet. Only entries recorded as objects may ever be
   /// deleted by id.
   struct SelectedId
   {
      S32 id;
      bool isObject;
   };

   void destroyItem(Item* item, bool deleteObject);
   void destroyDescendants(Item* item, bool deleteObjects);
   bool removeItemImpl(S32 id, bool deleteObjects);
   void buildItem(Item* item, U32 level, bool forceFull);
   void syncSelection();

   // The visible list is built again only when something it shows may have
   // changed: plain items that come, go, open, close or change text say so,
   // and the control's own state is compared with the last build's. An item
   // removed from a list that is up to date leaves a hole there, closed
   // before the list is next read, and takes its row's width with it.
   // Trees showing objects are built again whenever the Sim's objects,
   // sets, names or expanded flags changed since the last build (the tree
   // does not hear of them one by one); the tree's own removals of objects
   // it alone showed keep the list.
   struct BuildKey
   {
      bool active = false;
      bool visible = false;
      const GuiControlProfile* profile = nullptr;
      const GFont* font = nullptr;
      S32 pieceWidth = 0;
      S32 tabSize = 0;
      S32 itemHeight = 0;
      bool operator==(const BuildKey&) const = default;
   };
   BuildKey buildKey() const;
   bool listUpToDate() const;
   void listChanged()
   {
      mListClean = false;
      mTreeChanges++;
   }
   void countObject(Item* item, SimObject* object);
   void uncountObject(Item* item);
   /// Whether any of those objects still has an item.
   bool anyShown(const std::vector<const SimObject*>& objects) const;
   /// The items showing the object with that id now.
   const std::vector<Item*>* itemsShowing(S32 objectId) const;
   /// Closes the holes removed items left in the visible list.
   void packVisible() const;
   S32 visibleCount() const { return S32(mVisibleItems.size() - mHoles); }
   Item* visibleAt(S32 row) const
   {
      packVisible();
      return mVisibleItems[size_t(row)];
   }
   bool isListed(const Item* item) const
   {
      return item->row >= 0 && size_t(item->row) < mVisibleItems.size() && mVisibleItems[size_t(item->row)] == item;
   }
   void countRowWidth(Item* item, S32 width);
   /// Lists a plain item just linked as its parent's last child, when its
   /// row is the list's last; else the list is left out of date.
   void appendVisible(Item* item);
   void uncountRowWidth(Item* item);
   /// Lists the selected items recorded since the last build whose items
   /// are visible, as a build's syncSelection would.
   void syncRecorded();
   void putSelected(Item* item);
   void takeSelected(Item* item);
   void markRebuild() { mFlags |= RebuildVisible; }
   void unlinkItem(Item* item);
   void linkAsLastChild(Item* parent, Item* item);
   void linkBefore(Item* target, Item* item);
   void linkAfter(Item* target, Item* item);
   void linkAsFirstChild(Item* parent, Item* item);
   void setExpandedFlag(Item* item, bool expand);
   S32 measureText(Item* item);
   bool isDescendantOf(const Item* item, const Item* ancestor) const;
   /// The set of the item's nearest inspector ancestor, or null.
   SimSet* inspectorSetAbove(const Item* item) const;
   void moveObjectsInside(Item* plain, SimSet* oldSet, SimSet* newSet);
   void moveInspectorObject(Item* item, SimSet* oldSet, SimSet* newSet, bool parentChanged);
   /// Puts the item after its parent, among the grandparent's children (Alt+Left).
   void promoteItem(Item* item);
   /// Makes the item its previous sibling's last child (Alt+Right).
   void demoteItem(Item* item);
   void eraseSelected(S32 id, S32 objectId);
   void pushSelected(S32 id, bool isObject);
   bool inSelectedItems(const Item* item) const;
   void clearHover(S32 row);
   S32 rowOf(const Item* item) const;
   void dropSelection(Item* target);
   bool keyMove(Item* selected, const GuiEvent& event, bool& handled);
   bool alive() const { return !isRemoved(); }
   bool mInspectorMode() const { return mInspecting; }

   std::vector<Item*> mItems;
   Item* mFreeList = nullptr;
   Item* mRoot = nullptr;
   S32 mItemCount = 0;
   mutable std::vector<Item*> mVisibleItems;
   mutable size_t mHoles = 0;
   /// The items last linked as a last child and as the last root (checked
   /// before they are trusted).
   Item* mLastLinked = nullptr;
   Item* mLastRoot = nullptr;
   bool mListClean = false;
   /// Changes to the tree's items, links and flags so far.
   U64 mTreeChanges = 0;
   /// The Sim's view changes when the list was last built.
   U64 mSeenSimChanges = 0;
   /// The items showing each object (by the pointer they were given).
   std::unordered_map<const SimObject*, std::vector<Item*>> mShownObjects;
   BuildKey mBuiltWith;
   /// How many listed rows have each width: the widest is the last.
   std::map<S32, U32> mRowWidths;
   S32 mInspectorItems = 0;
   /// Newest first.
   std::deque<Item*> mSelectedItems;
   std::deque<SelectedId> mSelected;
   /// The ids in mSelected.
   std::unordered_set<S32> mSelectedIds;
   /// Ids recorded (or items let go) since the last build, which the next
   /// build may find to list as selected.
   std::vector<S32> mUnsynced;
   S32 mSelectedItem = 0;
   S32 mInstantGroup = 0;
   S32 mMaxWidth = 0;
   U32 mFlags = ShowTreeLines;
   TextureHandle mIcons[MaxIcons];
   S32 mRenderCounter = 0;
   /// Opened on a set: ids given without an item may name objects.
   bool mInspecting = false;

   S32 mOldDragY = -1;
   S32 mCurrentDragCell = 0;
   S32 mPreviousDragCell = -1;
   S32 mDragMidPoint = 0;
   bool mDragging = false;
};
