/*
 * Fills a tree view with game folders a level at a time and tells script which one is picked.
 * onWake lists the sub-folders of each mod path; deeper folders with sub-folders of their own are
 * merely flagged VirtualParent, and onVirtualParentExpand reads them when opened. Item values are
 * whole relative paths, and they serve both as the key for finding items and as the name handed to
 * the disk helpers. Those helpers go through resolveGameFolder first, so a path it refuses yields
 * no names. Selecting an item raises onSelectPath and then updates mSelectedPath.
 */
#include "gui/files/guiDirectoryTreeCtrl.h"

#include "gui/files/guiDirectoryFileListCtrl.h"
#include "core/resManager.h"
#include "platform/platformFile.h"
#include "script/console.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(GuiDirectoryTreeCtrl);

namespace
{
/// The sub-folder names of a folder of the game; none for one outside it.
Vector<InternedString> subFolders(const char* path)
{
   Vector<InternedString> names;
   std::string full;
   if (resolveGameFolder(path, full))
      Platform::dumpDirectories(full.c_str(), names, 0, true);
   return names;
}

bool hasSubFolders(const char* path)
{
   std::string full;
   return resolveGameFolder(path, full) && Platform::hasSubDirectory(full.c_str());
}
}

GuiDirectoryTreeCtrl::GuiDirectoryTreeCtrl()
{
   mSelectedPath = StringTable->insert("", false);
   setPosition(Point2I(0, 0));
   mExtent = Point2I(200, 100);
   mDestroyOnSleep = false;
   mSupportMouseDragging = false;
   mMultipleSelections = false;
}

GuiDirectoryTreeCtrl::~GuiDirectoryTreeCtrl() = default;

bool GuiDirectoryTreeCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   buildIconTable("common/gui/images/folder:common/gui/images/folder:common/gui/images/folderClosed");
   return true;
}

bool GuiDirectoryTreeCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The tree is built anew at each wake, so folders opened earlier are closed again.
   destroyTree();
   // Listings read the excluded folder names afresh each time.
   const std::string modPaths = ResourceManager ? ResourceManager->getModPathString() : "";
   // Walks the ';' separated list. For "common;demo" the first entry ends at 6 and the next starts
   // at 7; the last has no ';', so its end becomes 11, start becomes 12 and the loop stops. Empty
   // entries are skipped.
   size_t start = 0;
   while (start < modPaths.size()) {
      size_t end = modPaths.find(';', start);
      if (end == std::string::npos)
         end = modPaths.size();
      const std::string entry = modPaths.substr(start, end - start);
      start = end + 1;
      if (entry.empty())
         continue;
      const Vector<InternedString> names = subFolders(entry.c_str());
      for (const InternedString& name : names)
         addPathToTree((entry + "/" + static_cast<const char*>(name)).c_str());
      // A mod path without sub-folders still shows, by the same relative
      // name as every other item, so that it can be picked.
      if (names.empty())
         addPathToTree(entry.c_str());
   }
   return true;
}

GuiTreeViewCtrl::Item* GuiDirectoryTreeCtrl::findChild(Item* parent, const std::string& value) const
{
   // Looks at one level only, the siblings of the first child or first root; collectByValue is the
   // search that goes deeper.
   for (Item* item = parent ? parent->firstChild : getItem(getFirstRootItem()); item; item = item->next)
      if (item->value == value)
         return item;
   return nullptr;
}

void GuiDirectoryTreeCtrl::addPathToTree(const char* path)
{
   if (!path) {
      Con::errorf("GuiDirectoryTreeCtrl::addPathToTree - Invalid Path!");
      return;
   }
   const std::string text = path;
   // For "a/b/c" the root "a" is looked up. If it exists, "b/c" goes below it; if not, the whole
   // path is inserted from the root level. A bare "a" that exists passes "" on, which just
   // refreshes that item.
   Item* root = findChild(nullptr, text.substr(0, text.find('/')));
   const size_t slash = text.find('/');
   if (root)
      insertPathBelow(root, slash == std::string::npos ? "" : path + slash + 1);
   else
      insertPathBelow(nullptr, path);
}

// Handles one folder per call and recurses for the rest: "b/c" below "a" makes or finds the item
// "a/b", then "c" below that gives "a/b/c".
void GuiDirectoryTreeCtrl::insertPathBelow(Item* parent, const char* path)
{
   if (*path == '/')
      path++;
   const std::string text = path;
   const size_t slash = text.find('/');
   const std::string head = text.substr(0, slash);
   const std::string rest = slash == std::string::npos ? "" : text.substr(slash + 1);

   Item* item = nullptr;
   if (parent) {
      const std::string value = parent->value + "/" + head;
      // An empty name means the path ended at the parent, so the parent itself is the item to
      // refresh.
      if (head.empty())
         item = parent;
      else if (!(item = findChild(parent, value))) {
         // The parent is about to get a real child, so it stops being a placeholder.
         parent->set(Item::VirtualParent, false);
         item = getItem(insertItem(parent->id, head.c_str(), value.c_str(), "", 2, 1));
      }
   } else
      item = getItem(insertItem(0, head.c_str(), head.c_str(), "", 2, 1));
   if (!item)
      return;
   // Reused items are collapsed here too, so a caller that wants the path open must expand it
   // afterwards, as setSelectedPath does.
   item->set(Item::Expanded, false);
   // Root items are not flagged here; onWake has already listed the folders below its mod paths.
   if (item->parent && hasSubFolders(item->value.c_str()))
      item->set(Item::VirtualParent, true);
   if (!rest.empty())
      insertPathBelow(item, rest.c_str());
}

bool GuiDirectoryTreeCtrl::onVirtualParentExpand(Item* item)
{
   if (!item || !item->is(Item::VirtualParent))
      return true;
   if (item->value.empty()) {
      Con::errorf("GuiDirectoryTreeCtrl::onVirtualParentExpand - Unable to retrieve item value!");
      return false;
   }
   const Vector<InternedString> names = subFolders(item->value.c_str());
   // insertPathBelow reuses children that are already there, so filling a partly filled folder
   // adds no duplicates.
   for (const InternedString& name : names)
      insertPathBelow(item, name);
   if (!names.empty())
      item->set(Item::Expanded, true);
   // Cleared even when no names were found, so that an empty folder is not read again at the next
   // expansion.
   item->set(Item::VirtualParent, false);
   buildVisibleTree(false);
   return true;
}

void GuiDirectoryTreeCtrl::onItemSelected(Item* item)
{
   // Script may delete this control during the callback; the guard is held so that isRemoved() can
   // still be asked afterwards.
   Sim::DeleteGuard guard;
   // The value is copied: the callback may change the tree.
   const std::string value = item->value;
   // The id outlives the pointer: the item is looked up again after the callback and may be gone.
   const S32 id = item->id;
   Con::executefObject(this, 2, "onSelectPath", value.c_str());
   if (isRemoved())
      return;
   // Set after the callback, so during onSelectPath getSelectedPath() still gives the previous
   // folder.
   mSelectedPath = StringTable->insert(value.c_str(), false);
   item = getItem(id);
   if (item && hasSubFolders(value.c_str()))
      item->set(Item::VirtualParent, true);
}

void GuiDirectoryTreeCtrl::collectByValue(Item* first, const std::string& value, std::vector<S32>& ids) const
{
   // Visits the whole subtree, parents before children, and collects ids, which can be checked
   // again with getItem once callbacks have run.
   for (Item* item = first; item; item = item->next) {
      if (item->value == value)
         ids.push_back(item->id);
      collectByValue(item->firstChild, value, ids);
   }
}

bool GuiDirectoryTreeCtrl::setSelectedPath(const char* path)
{
   if (!path)
      return false;
   Sim::DeleteGuard guard;
   std::string full;
   // A path that is no folder of the game adds nothing, though the search below still runs.
   if (resolveGameFolder(path, full) && Platform::isDirectory(full.c_str()))
      addPathToTree(path);
   std::vector<S32> ids;
   collectByValue(getItem(getFirstRootItem()), path, ids);
   for (S32 id : ids) {
      // Selecting raises callbacks that may remove items or the tree.
      if (isRemoved())
         break;
      if (!getItem(id))
         continue;
      setItemExpanded(id, true);
      // Clearing before each selection leaves the last match selected when several items share the
      // path.
      clearSelection();
      if (isRemoved() || !getItem(id))
         continue;
      setItemSelected(id, true);
      if (isRemoved() || !getItem(id))
         continue;
      // The folders above may still be collapsed, so they are opened and the visible rows rebuilt
      // before scrolling to the item.
      for (Item* p = getItem(id)->parent; p; p = p->parent)
         p->set(Item::Expanded, true);
      buildVisibleTree(false);
      scrollVisible(id);
   }
   return false;
}
