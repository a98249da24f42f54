/*
 * Fills a drop-down with the names of the datablocks whose class is, or derives from, the filter
 * class. Adding the control, changing a field and setFilter all lead to refreshDatablockList,
 * which rebuilds the entries from the global datablock set.
 */
#include "editors/controls/plxDatablockDropDownCtrl.h"

#include "base/str.h"
#include "plx/core/plxBaseDatablock.h"
#include "script/consoleTypes.h"

IMPLEMENT_CONOBJECT(PLXDatablockDropDownCtrl);

namespace
{
const char* const kAllDatablocks = "plxBaseDatablock";

// Climbs from the object's own class to the root, so a subclass matches as well; case is ignored.
bool isOfClass(const SimObject* object, const char* className)
{
   for (AbstractClassRep* rep = object->getClassRep(); rep; rep = rep->getParentClass())
      if (Str::compareNoCase(rep->getClassName(), className) == 0)
         return true;
   return false;
}
} // namespace

PLXDatablockDropDownCtrl::PLXDatablockDropDownCtrl() : mDatablockFilter(StringTable->insert(kAllDatablocks))
{
   mExtent.set(125, 20);
}

PLXDatablockDropDownCtrl::~PLXDatablockDropDownCtrl() = default;

void PLXDatablockDropDownCtrl::declareFields()
{
   Parent::declareFields();
   addField("DatablockFilter", TypeString, Offset(mDatablockFilter, PLXDatablockDropDownCtrl));
}

bool PLXDatablockDropDownCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   refreshDatablockList();
   return true;
}

void PLXDatablockDropDownCtrl::onFieldModified(const char* fieldName)
{
   Parent::onFieldModified(fieldName);
   // Runs for whichever field changed, so a direct write to DatablockFilter needs no setter.
   refreshDatablockList();
}

void PLXDatablockDropDownCtrl::setFilter(const char* className)
{
   mDatablockFilter = fieldText(className && className[0] ? className : kAllDatablocks);
   refreshDatablockList();
}

void PLXDatablockDropDownCtrl::refreshDatablockList()
{
   clearEntries();
   const char* filter = mDatablockFilter ? mDatablockFilter : kAllDatablocks;
   S32 id = 1;
   // With three matches of which the second has no name, the entries get ids 1 and 3.
   for (SimObject* member : plxBaseDatablock::getDatablockSet()) {
      if (!dynamic_cast<plxBaseDatablock*>(member) || !isOfClass(member, filter))
         continue;
      // An unnamed datablock has nothing to show but still takes its id.
      const S32 entryId = id++;
      if (const char* name = member->getName())
         addEntry(name, entryId, 0);
   }
   if (getEntryCount() == 0)
      return;
   sortEntries();
   // Comes after the sort, so the text shown is the first name in sorted order.
   setText(entryAt(0).text.c_str());
}
