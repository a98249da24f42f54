#pragma once
// A drop-down that lists the names of the 2D datablocks of one class and its
// subclasses, so a property screen can offer, say, every image map. The list
// follows the filter: it is rebuilt whenever a field changes.
#include "base/stringTable.h"
#include "gui/menus/guiPopUpMenuCtrlEx.h"

class PLXDatablockDropDownCtrl : public GuiPopUpMenuCtrlEx
{
   typedef GuiPopUpMenuCtrlEx Parent;

public:
   PLXDatablockDropDownCtrl();
   ~PLXDatablockDropDownCtrl() override;
   DECLARE_CONOBJECT(PLXDatablockDropDownCtrl);
   static void declareFields();

   bool onAdd() override;
   void onFieldModified(const char* fieldName) override;

   /// An empty or missing name lists every 2D datablock.
   void setFilter(const char* className);
   const char* getFilter() const { return mDatablockFilter; }
   /// Lists the matching datablocks by name, sorted, and shows the first.
   void refreshDatablockList();

private:
   InternedString mDatablockFilter;
};
