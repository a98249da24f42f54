// Script face of the 2D datablocks: the set of every 2D datablock, the
// default configuration name, the default scene-object datablock, and the
// console type of datablock fields.
#include "plx/core/plxBaseDatablock.h"
#include "plx/core/plxMethodTable.h"
#include "plx/core/plxSceneObjectDatablock.h"

DefineConsoleLibrary(plxBaseDatablockFunctions)

ConsoleDatablockType(plxBaseDatablock, TypeplxBaseDatablockPtr, sizeof(SimObjectPtr<SimObject>), "plxBaseDatablock")

ConsoleSetType(TypeplxBaseDatablockPtr)
{
   if (argc != 1) {
      Con::printf("Cannot set multiple args to a single pointer.");
      return;
   }
   SimObjectPtr<SimObject>& cell = *static_cast<SimObjectPtr<SimObject>*>(dptr);
   // The cell is cleared before the lookup, so an empty string, an unknown name or an object of
   // another class all leave the field with no datablock. Only the last two print a message.
   cell = nullptr;
   if (!argv[0][0])
      return;
   // dynamic_cast gives null both for a null pointer and for an object of another class, so one
   // test covers both failures.
   if (plxBaseDatablock* datablock = dynamic_cast<plxBaseDatablock*>(Sim::findObject(argv[0])))
      cell = datablock;
   else
      Con::printf("Object '%s' is not a member of the '%s' data block class", argv[0], "plxBaseDatablock");
}

ConsoleGetType(TypeplxBaseDatablockPtr)
{
   // A cell without an object reads back as the empty string, which the set function above accepts
   // as "none".
   SimObject* object = *static_cast<SimObjectPtr<SimObject>*>(dptr);
   return object ? Con::formatReturnBuffer(16, "%s", object->getIdString()) : "";
}

ConsoleFunction(getPLXDatablockSet, S32, 1, 1, "Retrieves the datablock-set for PLX.")
{
   SimSet& set = plxBaseDatablock::getDatablockSet();
   // The set is registered only while it holds a datablock, so scripts get 0 when there is none.
   return set.isProperlyAdded() ? S32(set.getId()) : 0;
}

ConsoleFunction(setDefaultSceneObjectDatablock, void, 2, 2,
                "(datablock) Makes a plxSceneObjectDatablock the defaults of scene objects: a config datablock's value "
                "equal to the default's is not copied to the object, and an object without a config does not write such "
                "values when saved.")
{
   // A name that does not lead to a plxSceneObjectDatablock leaves the current default in place,
   // without a message.
   if (plxSceneObjectDatablock* datablock = dynamic_cast<plxSceneObjectDatablock*>(Sim::findObject(argv[1])))
      plxSceneObjectDatablock::setDefaultDatablock(datablock);
}

namespace
{
typedef plxBaseDatablock D;
typedef plxMethods<D> M;

// The default configuration passes through as a name: it is stored without looking up an object,
// so it may be set before that object exists.
const plxMethod kMethods[] = {
   M::row("setDefaultConfigDatablock", [](D* d, const plxArgs& a) { d->setDefaultConfig(a[0]); },
          "(datablock) - Sets the configuration editors apply to objects made from this datablock.", 1, 1),
   M::row("getDefaultConfigDatablock", [](D* d, const plxArgs&) { return d->getDefaultConfig(); },
          "() - Gets the configuration editors apply to objects made from this datablock.", 0, 0),
   M::row("getDatablockClassName", [](D* d, const plxArgs&) { return d->getClassName(); },
          "Gets datablocks unique classname.", 0, 0),
};
}

static plxMethodTable sMethodTable(sConsoleLibrary, "plxBaseDatablock", kMethods);
