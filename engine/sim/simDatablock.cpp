/*
 * Numbers datablocks from their own id range, collects them in the datablock group and stamps each
 * with a key from one global counter. The group sorts its members by that key and skips the work
 * while the counter still has the value it had at the last sort.
 */
#include "sim/simDatablock.h"

#include "sim/simBase.h"
#include "base/str.h"

IMPLEMENT_CO_DATABLOCK_V1(SimDataBlock);

bool SimDataBlock::sMayDownloadFiles = false;

namespace
{
bool isDataBlockId(SimObjectId id)
{
   return id >= Sim::DataBlockObjectIdFirst && id <= Sim::DataBlockObjectIdLast;
}

S32 compareModifiedKeys(const void* a, const void* b)
{
   U32 ka = static_cast<SimDataBlock*>(*static_cast<SimObject* const*>(a))->getModifiedKey();
   U32 kb = static_cast<SimDataBlock*>(*static_cast<SimObject* const*>(b))->getModifiedKey();
   // Compared rather than subtracted, because the difference of two unsigned keys can wrap.
   return ka < kb ? -1 : (ka > kb ? 1 : 0);
}
}

SimDataBlock::SimDataBlock()
{
   setModDynamicFields(true);
   setModStaticFields(true);
}

bool SimDataBlock::assignId()
{
   if (isDataBlockId(getId()))
      return true;
   SimObjectId id = Sim::takeDataBlockId();
   if (!id) {
      // Remembered so that onAdd can fail the registration later.
      mIdRefused = true;
      return false;
   }
   setId(id);
   return true;
}

bool SimDataBlock::onAdd()
{
   // Out of datablock ids: registering it under an object id would mix the ranges.
   if (mIdRefused)
      return false;
   Parent::onAdd();
   modifiedKey = Sim::incDataBlockModifiedKey();
   if (isDataBlockId(getId()) && Sim::getDataBlockGroup())
      Sim::getDataBlockGroup()->addObject(this);
   return true;
}

void SimDataBlock::onFieldModified(const char*)
{
   // Takes the key before raising the counter: at 7 the datablock gets 7 and the counter becomes
   // 8, which differs from what the group stored at its last sort.
   modifiedKey = Sim::getDataBlockModifiedKey();
   Sim::incDataBlockModifiedKey();
}

bool SimDataBlock::preload(bool, char[256])
{
   return true;
}

void SimDataBlockGroup::sort()
{
   if (mLastModifiedKey == Sim::getDataBlockModifiedKey())
      return;
   mLastModifiedKey = Sim::getDataBlockModifiedKey();
   settle();
   if (objectList.size() > 1)
      Util::quickSort(objectList.address(), objectList.size(), sizeof(SimObject*), compareModifiedKeys);
   reindex();
}
