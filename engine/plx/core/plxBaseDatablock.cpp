/*
 * Keeps every added datablock in one shared set, which the first arrival registers and the last
 * removal unregisters.
 */
#include "plx/core/plxBaseDatablock.h"

#include "script/consoleTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(plxBaseDatablock);

void plxBaseDatablock::declareFields()
{
   addField("defaultConfig", TypeString, Offset(defaultConfig, plxBaseDatablock));
}

SimSet& plxBaseDatablock::getDatablockSet()
{
   // Never destroyed: datablocks may outlive static destruction order.
   static SimSet* set = new SimSet;
   return *set;
}

void plxBaseDatablock::setDefaultConfig(const char* name)
{
   defaultConfig = fieldText(name ? name : "");
}

bool plxBaseDatablock::onAdd()
{
   if (!Parent::onAdd())
      return false;
   SimSet& set = getDatablockSet();
   // This can run more than once: after onRemove has unregistered the emptied set, the next
   // datablock to be added registers it again.
   if (!set.isProperlyAdded()) {
      set.setId(0);
      set.registerObject();
   }
   set.addObject(this);
   added = true;
   return true;
}

void plxBaseDatablock::onRemove()
{
   SimObject::onRemove();
   SimSet& set = getDatablockSet();
   set.removeObject(this);
   // Checked after the removal above, so the last datablock to go sees an empty set.
   if (set.empty() && set.isProperlyAdded())
      set.unregisterObject();
   added = false;
}
