#pragma once
// A tree of the folders of the game's mod paths, filled as folders are
// expanded, that reports the folder picked. Item values are the folders'
// paths relative to the working directory; nothing outside the game's
// folders is ever listed.
#include <string>

#include "gui/tree/guiTreeViewCtrl.h"

class GuiDirectoryTreeCtrl : public GuiTreeViewCtrl
{
   typedef GuiTreeViewCtrl Parent;

public:
   GuiDirectoryTreeCtrl();
   ~GuiDirectoryTreeCtrl() override;
   DECLARE_CONOBJECT(GuiDirectoryTreeCtrl);

   bool onAdd() override;
   bool onWake() override;
   bool onVirtualParentExpand(Item* item) override;
   void onItemSelected(Item* item) override;

   /// Adds the folders of a path, reusing the items that already stand for
   /// its leading folders.
   void addPathToTree(const char* path);
   /// Adds, expands to, selects and shows the folder; always false.
   bool setSelectedPath(const char* path);
   const char* getSelectedPath() const { return mSelectedPath; }

private:
   /// Inserts the path's folders below parent (null: at the root).
   void insertPathBelow(Item* parent, const char* path);
   /// The item directly below parent (null: a root item) with that value.
   Item* findChild(Item* parent, const std::string& value) const;
   void collectByValue(Item* first, const std::string& value, std::vector<S32>& ids) const;

   InternedString mSelectedPath;
};
