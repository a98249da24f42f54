// The script face of tree views.
#include <cstring>
#include <string>

#include "base/log.h"
#include "base/str.h"
#include "gui/tree/guiTreeViewCtrl.h"
#include "script/consoleConstructor.h"
#include "sim/simBase.h"

// Script calls on a tree view land here and are turned into calls on the bound control. In each
// binding the script's own arguments start at argv[2], which is why the declared minimum and
// maximum counts are two higher than the number of script arguments. Arguments arrive as text, so
// ids and flags pass through Str first, and optional ones are read only after argc shows they
// exist. Text results go back through returnCopy, while numbers and flags are returned directly.
DefineConsoleLibrary(guiTreeViewCtrlFunctions)

namespace
{
/// The tree may change before the caller reads the text.
const char* returnCopy(const std::string& text)
{
   // The extra byte holds the terminator, which the copy below takes along from c_str(): "Root"
   // has 4 characters and moves 5 bytes. Empty text still yields a valid one-byte string.
   char* buffer = Con::getReturnBuffer(text.size() + 1);
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

// Looks only at the direct children of the parent, in sibling order, and ignores case. When
// several children share a value the first one wins. Grandchildren are not searched.
GuiTreeViewCtrl::Item* childByValue(GuiTreeViewCtrl* tree, const char* parentId, const char* value)
{
   GuiTreeViewCtrl::Item* parent = tree->getItem(Str::toInt(parentId));
   // An unknown parent gives a null start, so the loop does not run and the result is null, the
   // same as for no match.
   for (GuiTreeViewCtrl::Item* child = parent ? parent->firstChild : nullptr; child; child = child->next)
      if (Str::compareNoCase(child->value.c_str(), value) == 0)
         return child;
   return nullptr;
}
}

ConsoleMethod(GuiTreeViewCtrl, findItemByName, S32, 3, 3, "(find item by name and returns the mId)")
{
   return object->findItemByName(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, insertItem, S32, 4, 8,
              "(TreeItemId parent, name, value, icon, normalImage=0, expandedImage=0)")
{
   // Both images stay 0 unless the script passes them. With seven arguments only the normal image
   // is set; the expanded one needs the eighth.
   U8 normalImage = 0, expandedImage = 0;
   if (argc > 6) {
      // The cast keeps only the low eight bits, so image numbers must lie in 0 to 255; 256 would
      // arrive as 0.
      normalImage = U8(Str::toInt(argv[6]));
      expandedImage = argc > 7 ? U8(Str::toInt(argv[7])) : 0;
   }
   // A missing value or icon is passed on as empty text, never as a null pointer.
   return object->insertItem(Str::toInt(argv[2]), argv[3], argc > 4 ? argv[4] : "", argc > 5 ? argv[5] : "",
                             normalImage, expandedImage);
}

ConsoleMethod(GuiTreeViewCtrl, lockSelection, void, 2, 3, "(locks selections)")
{
   // Calling without an argument locks; unlocking needs an explicit false.
   object->lockSelection(argc > 2 ? Str::toBool(argv[2]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, clearSelection, void, 2, 2, "(clears selection)")
{
   object->clearSelection();
}

ConsoleMethod(GuiTreeViewCtrl, deleteSelection, void, 2, 2, "(deletes the selected items)")
{
   object->deleteSelection();
}

ConsoleMethod(GuiTreeViewCtrl, addSelection, void, 3, 3, "(selects an item)")
{
   object->addSelection(Str::toInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, addChildSelectionByValue, void, 4, 4,
              "addChildSelectionByValue(TreeItemId parent, value)")
{
   // The child is looked up by value but selected by id. When nothing matches, the selection stays
   // as it is and the script gets no sign of it.
   if (GuiTreeViewCtrl::Item* child = childByValue(object, argv[2], argv[3]))
      object->addSelection(child->id);
}

ConsoleMethod(GuiTreeViewCtrl, removeSelection, void, 3, 3, "(deselects an item)")
{
   object->removeSelection(Str::toInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeChildSelectionByValue, void, 4, 4,
              "removeChildSelectionByValue(TreeItemId parent, value)")
{
   if (GuiTreeViewCtrl::Item* child = childByValue(object, argv[2], argv[3]))
      object->removeSelection(child->id);
}

ConsoleMethod(GuiTreeViewCtrl, selectItem, bool, 3, 4, "(TreeItemId item, bool select=true)")
{
   // The flag defaults to true, so the one-argument form selects and the same call with false
   // deselects.
   return object->setItemSelected(Str::toInt(argv[2]), argc > 3 ? Str::toBool(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, expandItem, bool, 3, 4, "(TreeItemId item, bool expand=true)")
{
   return object->setItemExpanded(Str::toInt(argv[2]), argc > 3 ? Str::toBool(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, scrollVisible, void, 3, 3, "(TreeItemId item)")
{
   // The control wants an item pointer here, not an id, so the id is resolved first and an unknown
   // one is ignored.
   if (GuiTreeViewCtrl::Item* item = object->getItem(Str::toInt(argv[2])))
      object->scrollVisible(item);
}

ConsoleMethod(GuiTreeViewCtrl, buildIconTable, bool, 3, 3, "(builds an icon table)")
{
   return object->buildIconTable(argv[2]);
}

ConsoleMethod(GuiTreeViewCtrl, open, void, 3, 4,
              "(SimSet obj, bool okToEdit=true) Set the root of the tree view to the specified object, or to the root set.")
{
   // The cast gives null both for a missing object and for one that is not a set. Either way the
   // tree shows the root group instead, so a misspelt name does not leave the old root in place.
   SimSet* set = dynamic_cast<SimSet*>(Sim::findObject(argv[2]));
   if (!set)
      set = Sim::getRootGroup();
   object->inspectObject(set, argc > 3 ? Str::toBool(argv[3]) : true);
}

ConsoleMethod(GuiTreeViewCtrl, getItemText, const char*, 3, 3, "(TreeItemId item)")
{
   // The text must be copied before returning, because a later edit or removal of the item could
   // invalidate the control's own string.
   return returnCopy(object->getItemText(Str::toInt(argv[2])));
}

ConsoleMethod(GuiTreeViewCtrl, getItemValue, const char*, 3, 3, "(TreeItemId item)")
{
   return returnCopy(object->getItemValue(Str::toInt(argv[2])));
}

ConsoleMethod(GuiTreeViewCtrl, editItem, bool, 5, 5, "(TreeItemId item, string newText, string newValue)")
{
   return object->editItem(Str::toInt(argv[2]), argv[3], argv[4]);
}

ConsoleMethod(GuiTreeViewCtrl, removeItem, bool, 3, 3, "(TreeItemId item)")
{
   return object->removeItem(Str::toInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, removeAllChildren, void, 3, 3, "removeAllChildren(TreeItemId parent)")
{
   object->removeAllChildren(Str::toInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, clear, void, 2, 2, "() - empty tree")
{
   // Id 0 stands for the whole tree here, not for a single item.
   object->removeItem(0);
}

ConsoleMethod(GuiTreeViewCtrl, getFirstRootItem, S32, 2, 2, "Get id for root item.")
{
   return object->getFirstRootItem();
}

ConsoleMethod(GuiTreeViewCtrl, getChild, S32, 3, 3, "(TreeItemId item)")
{
   return object->getChild(Str::toInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getParent, S32, 3, 3, "(TreeItemId item)")
{
   return object->getParent(Str::toInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getNextSibling, S32, 3, 3, "(TreeItemId item)")
{
   return object->getNextSibling(Str::toInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getPrevSibling, S32, 3, 3, "(TreeItemId item)")
{
   return object->getPrevSibling(Str::toInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, buildVisibleTree, void, 2, 3, "Build the visible tree")
{
   // Unlike the select and expand flags, this one defaults to false. The argc test comes first so
   // that argv[2] is not read when it was not passed.
   object->buildVisibleTree(argc > 2 && Str::toBool(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getItemCount, S32, 2, 2, "() The number of items in the tree.")
{
   return object->getItemCount();
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItem, S32, 2, 2, "() The id of the item selected last; 0 when none.")
{
   return object->getSelectedItem();
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedObject, S32, 2, 2,
              "returns the currently selected simObject in inspector mode or -1")
{
   return object->getSelectedObject();
}

ConsoleMethod(GuiTreeViewCtrl, moveItemUp, void, 3, 3, "(TreeItemId item)")
{
   object->moveItemUp(Str::toInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, moveItemDown, void, 3, 3, "(TreeItemId item)")
{
   object->moveItemDown(Str::toInt(argv[2]));
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemsCount, S32, 2, 2, "() The number of selected items.")
{
   // The size is narrowed to S32 because that is the type the script binding returns.
   return S32(object->selectedItems().size());
}

ConsoleMethod(GuiTreeViewCtrl, getTextToRoot, const char*, 3, 4,
              "(TreeItemId item,Delimiter=none) gets the text from the current node to the root, concatenating at "
              "each branch upward, with a specified delimiter optionally")
{
   if (argc < 4) {
      Con::warnf("GuiTreeViewCtrl::getTextToRoot - Invalid number of arguments!");
      return "";
   }
   return returnCopy(object->getTextToRoot(Str::toInt(argv[2]), argv[3]));
}

ConsoleMethod(GuiTreeViewCtrl, getSelectedItemList, const char*, 2, 2,
              "returns a space seperated list of mulitple item ids")
{
   std::string list;
   // Sixteen bytes are enough for any id: the longest S32 takes 11 characters, plus the space and
   // the terminator makes 13.
   char id[16];
   for (S32 selected : object->selectedIds()) {
      // Each id is followed by a space, the last one too: ids 5 and 12 give "5 12 ". With nothing
      // selected the list is empty text.
      Str::format(id, sizeof(id), "%d ", selected);
      list += id;
   }
   return returnCopy(list);
}

ConsoleMethod(GuiTreeViewCtrl, findItemByObjectId, S32, 3, 3, "(find item by object id and returns the mId)")
{
   return object->findItemByObjectId(Str::toInt(argv[2]));
}
