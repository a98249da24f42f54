#pragma once
// The base of every 2D datablock: a default configuration name for editors,
// an "added" flag other classes test before they use a datablock, and
// membership in the one set of every 2D datablock.
#include "sim/simBase.h"
#include "script/dynamicTypes.h"

/// A field holding a pointer to a 2D datablock (or none).
DefineConsoleType(TypeplxBaseDatablockPtr)

class plxBaseDatablock : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   plxBaseDatablock() = default;
   ~plxBaseDatablock() override = default;
   DECLARE_CONOBJECT(plxBaseDatablock);
   static void declareFields();

   bool onAdd() override;
   void onRemove() override;

   bool getIsAdded() const { return added; }
   const char* getDefaultConfig() const { return defaultConfig ? defaultConfig : ""; }
   void setDefaultConfig(const char* name);

   /// Every added 2D datablock in order of addition; a registered Sim object
   /// only while it holds one.
   static SimSet& getDatablockSet();

protected:
   InternedString defaultConfig = nullptr;
   bool added = false;
};
