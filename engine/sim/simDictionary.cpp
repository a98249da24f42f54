/*
 * Keeps the registry of living Sim objects and the state around it. Objects are entered in one
 * hash table by id and, if named, in another by interned name; findObject starts from either table
 * or from the root group and follows a path from there. init creates the tables before the first
 * object registers, and shutdown deletes the objects before the tables. Deletes queued while a
 * DeleteGuard lives are carried out when the outermost guard ends.
 */
#include "sim/simDictionary.h"

#include <string>
#include <vector>

#include "script/consoleConstructor.h"
#include "script/consoleInternal.h"
#include "sim/simBase.h"
#include "sim/simObjectModel.h"
#include "base/platformAssert.h"
#include "base/str.h"

DefineConsoleLibrary(simDictionary)

namespace
{
// Marks an object that is in no name chain. Null cannot do this, because it is the link of the
// last object in a chain.
SimObject* const sUnlinked = reinterpret_cast<SimObject*>(~uintptr_t(0));

bool sActive = false;
SimIdDictionary* sIdDictionary = nullptr;
SimNameDictionary* sNameDictionary = nullptr;
SimGroup* sRootGroup = nullptr;
SimDataBlockGroup* sDataBlockGroup = nullptr;
SimObjectId sNextObjectId = Sim::DynamicObjectIdFirst;
SimObjectId sNextDataBlockId = Sim::DataBlockObjectIdFirst;
U32 sDataBlockModifiedKey = 0;
U64 sViewChanges = 0;
Sim::ViewChangeWatch* sViewWatch = nullptr;


// Deferred deletion.
U32 sDeferDepth = 0;
/// A standard vector: it grows by doubling, and deleting a large tree from
/// script queues every object in it.
std::vector<SimObject*>& pendingDeletes()
{
   static std::vector<SimObject*> list;
   return list;
}


SimObjectModel sObjectModel;
}

// ==========================================================================
// Id dictionary
// ==========================================================================
SimIdDictionary::SimIdDictionary() : mTable(new SimObject*[DefaultTableSize]())
{
}

SimIdDictionary::~SimIdDictionary()
{
   delete[] mTable;
}

void SimIdDictionary::grow()
{
   // Called by insert with the mutex held. The bit worth the old size decides which half an object
   // goes to: growing from 4 to 8, ids 1 and 5 share chain 1, and since 5 & 4 is not zero, 5 moves
   // to chain 5 while 1 stays.
   const U32 size = mTableSize * 2;
   SimObject** table = new SimObject*[size]();
   // Each old chain splits in two; walking it from its head and appending
   // keeps the order of the objects within each new chain.
   for (U32 i = 0; i < mTableSize; i++) {
      // Each tail points at the link to fill next, at first the head of its new chain, so a half
      // that receives nothing ends up as a null head.
      SimObject** tails[2] = {&table[i], &table[i + mTableSize]};
      for (SimObject* o = mTable[i]; o;) {
         SimObject* next = o->nextIdObject;
         SimObject**& tail = tails[(o->getId() & mTableSize) ? 1 : 0];
         *tail = o;
         tail = &o->nextIdObject;
         o = next;
      }
      *tails[0] = nullptr;
      *tails[1] = nullptr;
   }
   delete[] mTable;
   mTable = table;
   mTableSize = size;
}

void SimIdDictionary::insert(SimObject* object)
{
   mutex.lock();
   // Growing comes before the index is worked out, because the mask depends on mTableSize.
   if (++mCount > mTableSize)
      grow();
   U32 index = object->getId() & (mTableSize - 1);
   object->nextIdObject = mTable[index];
   mTable[index] = object;
   mutex.unlock();
}

SimObject* SimIdDictionary::find(SimObjectId id)
{
   mutex.lock();
   SimObject* o = mTable[id & (mTableSize - 1)];
   while (o && o->getId() != id)
      o = o->nextIdObject;
   mutex.unlock();
   return o;
}

void SimIdDictionary::remove(SimObject* object)
{
   mutex.lock();
   // The object must still have the id it was inserted with, since the id picks the chain. Walking
   // the links rather than the objects lets the head be treated like the rest, and an object that
   // is not found leaves the count alone.
   for (SimObject** link = &mTable[object->getId() & (mTableSize - 1)]; *link; link = &(*link)->nextIdObject)
      if (*link == object) {
         *link = object->nextIdObject;
         mCount--;
         break;
      }
   object->nextIdObject = nullptr;
   mutex.unlock();
}

// ==========================================================================
// Global name dictionary
// ==========================================================================
void linkIntoNameChain(SimObject** head, SimObject* object, SimObject* SimObject::*link,
                       SimObject** SimObject::*linkToThis)
{
   // linkToThis holds the address of whichever pointer leads to the object: the head slot or the
   // link of the object before it. That is why unlinking needs neither the table nor a walk.
   object->*link = *head;
   if (*head)
      (*head)->*linkToThis = &(object->*link);
   *head = object;
   object->*linkToThis = head;
}

void unlinkFromNameChain(SimObject* object, SimObject* SimObject::*link, SimObject** SimObject::*linkToThis)
{
   *(object->*linkToThis) = object->*link;
   if (object->*link)
      object->*link->*linkToThis = object->*linkToThis;
   // SimNameDictionary::remove tests for this mark, so removing an object twice does no harm to
   // the chains or the count.
   object->*link = sUnlinked;
   object->*linkToThis = nullptr;
}

void rehashNameTable(SimObject**& table, S32& size, SimObject* SimObject::*link,
                     SimObject** SimObject::*linkToThis)
{
   // Strings all objects into one list through their own links, so the old table can be deleted
   // before the new one is made.
   SimObject* all = nullptr;
   for (S32 i = 0; i < size; i++)
      while (SimObject* o = table[i]) {
         table[i] = o->*link;
         o->*link = all;
         all = o;
      }
   delete[] table;
   // The size stays odd: 29, 59, 119.
   size = size * 2 + 1;
   table = new SimObject*[size]();
   // The collected list holds each old chain reversed, so inserting it in
   // order at the chain heads keeps the object entered last in front.
   while (SimObject* o = all) {
      all = o->*link;
      // Linking again also rewrites each linkToThis, which may still hold an address inside the
      // deleted table.
      linkIntoNameChain(&table[hashPointer(o->getName()) % U32(size)], o, link, linkToThis);
   }
}

SimNameDictionary::SimNameDictionary() : hashTableSize(29)
{
   hashTable = new SimObject*[hashTableSize]();
}

SimNameDictionary::~SimNameDictionary()
{
   delete[] hashTable;
}

void SimNameDictionary::insert(SimObject* object)
{
   if (!object->objectName)
      return;
   mutex.lock();
   linkIntoNameChain(&hashTable[hashPointer(object->objectName) % U32(hashTableSize)], object,
                     &SimObject::nextNameObject, &SimObject::nameLinkToThis);
   hashEntryCount++;
   // The new object is already linked, so it moves with the others. At size 29 the thirtieth named
   // object sets this off.
   if (hashEntryCount > hashTableSize)
      rehashNameTable(hashTable, hashTableSize, &SimObject::nextNameObject, &SimObject::nameLinkToThis);
   mutex.unlock();
}

SimObject* SimNameDictionary::find(InternedString name)
{
   if (!name)
      return nullptr;
   mutex.lock();
   SimObject* o = hashTable[hashPointer(name) % U32(hashTableSize)];
   // Names are compared by address, so the caller has to pass the interned pointer and not merely
   // equal text.
   while (o && o->objectName != name)
      o = o->nextNameObject;
   mutex.unlock();
   return o;
}

void SimNameDictionary::remove(SimObject* object)
{
   // The name must still be set at this point: with a null name the call returns early and a
   // linked object would stay in its chain.
   if (!object->objectName || object->nextNameObject == sUnlinked)
      return;
   mutex.lock();
   unlinkFromNameChain(object, &SimObject::nextNameObject, &SimObject::nameLinkToThis);
   hashEntryCount--;
   mutex.unlock();
}

// ==========================================================================
// Sim
// ==========================================================================
void Sim::insertIntoIdDictionary(SimObject* object)
{
   sIdDictionary->insert(object);
}
void Sim::removeFromIdDictionary(SimObject* object)
{
   // An object removed when the tables are gone has nothing to be taken out of.
   if (sIdDictionary)
      sIdDictionary->remove(object);
}
void Sim::insertIntoNameDictionary(SimObject* object)
{
   sNameDictionary->insert(object);
}
void Sim::removeFromNameDictionary(SimObject* object)
{
   if (sNameDictionary)
      sNameDictionary->remove(object);
}

bool Sim::isActive()
{
   return sActive;
}

SimObject* Sim::findObject(SimObjectId id)
{
   return sIdDictionary ? sIdDictionary->find(id) : nullptr;
}

SimObject* Sim::findObject(const char* text)
{
   if (!text || !sIdDictionary)
      return nullptr;
   if (text[0] == '/')
      return sRootGroup ? sRootGroup->findObject(text + 1) : nullptr;
   // Only the part before the first slash is resolved here; the object found resolves the rest.
   // For "tank/turret/barrel" the table gives tank, which is then asked for "turret/barrel".
   const char* slash = Str::findChar(text, '/');
   SimObject* first;
   // A leading digit selects the lookup by id, so an object whose name starts with a digit is not
   // found by that name.
   if (text[0] >= '0' && text[0] <= '9')
      first = findObject(SimObjectId(Str::toInt(text)));
   else {
      // A name the string table does not hold comes back null and ends the search without touching
      // the name table.
      InternedString name =
         StringTable->lookupn(text, slash ? dsize_t(slash - text) : Str::length(text), false);
      first = name ? sNameDictionary->find(name) : nullptr;
   }
   if (!first || !slash)
      return first;
   return first->findObject(slash + 1);
}

bool Sim::findSet(const char* name, SimSet*& out)
{
   // The cast gives null both for a missing object and for one that is not a set, so out is
   // written in either case.
   out = dynamic_cast<SimSet*>(findObject(name));
   return out != nullptr;
}

bool Sim::findSetById(SimObjectId id, SimSet*& out)
{
   out = dynamic_cast<SimSet*>(findObject(id));
   return out != nullptr;
}

SimGroup* Sim::getRootGroup() { return sRootGroup; }
SimDataBlockGroup* Sim::getDataBlockGroup() { return sDataBlockGroup; }

SimSet* Sim::findRootGroup(const char* name)
{
   // A slash would make the name a path leading below the root group's members.
   if (!sRootGroup || !name || !name[0] || Str::findChar(name, '/'))
      return nullptr;
   return dynamic_cast<SimSet*>(sRootGroup->findObject(name));
}

void Sim::registerRootGroup(SimSet* set, const char* name, SimObjectId id)
{
   AssertFatal(sRootGroup, "Sim::registerRootGroup - the Sim is not running");
   AssertFatal(id >= StartupObjectIdFirst && id <= StartupObjectIdLast && !findObject(id),
               "Sim::registerRootGroup - the id is outside the start-up range or taken");
   set->registerObject(name, id);
   sRootGroup->addObject(set);
   // Owners start in their own order; the root group lists the start-up
   // objects as if they had all been made at once.
   for (SimObject* member : *sRootGroup)
      if (member != set && member->getId() > id && member->getId() <= StartupObjectIdLast) {
         // set is moved relative to the first start-up member with a higher id: with 1036 and 1041
         // present, 1040 stops at 1041. The loop must end here, because reordering changes the
         // list being walked.
         sRootGroup->reorderObject(set, member);
         break;
      }
}

SimObjectId Sim::getNextObjectId()
{
   return sNextObjectId++;
}

SimObjectId Sim::getNextDataBlockId()
{
   // Only shows the next id; takeDataBlockId is what uses it up.
   return sNextDataBlockId;
}

SimObjectId Sim::takeDataBlockId()
{
   if (sNextDataBlockId > DataBlockObjectIdLast) {
      Con::errorf("Sim::takeDataBlockId - no datablock ids left (%d to %d are in use); "
                  "deleteDataBlocks() gives them back",
                  S32(DataBlockObjectIdFirst), S32(DataBlockObjectIdLast));
      // Zero stands for no id, and SimDataBlock::assignId turns it into a refused registration.
      return 0;
   }
   return sNextDataBlockId++;
}

U32 Sim::getDataBlockModifiedKey()
{
   return sDataBlockModifiedKey;
}

U32 Sim::incDataBlockModifiedKey()
{
   return ++sDataBlockModifiedKey;
}

void Sim::resetDataBlockIds()
{
   // Both counters start over, so ids already given out will be given out again. Datablocks
   // holding them have to be deleted first, as deleteDataBlocks does.
   sDataBlockModifiedKey = 0;
   sNextDataBlockId = DataBlockObjectIdFirst;
}

// --------------------------------------------------------------------------
// Deferred deletion
// --------------------------------------------------------------------------
Sim::DeleteGuard::DeleteGuard()
{
   sDeferDepth++;
}

Sim::DeleteGuard::~DeleteGuard()
{
   // Guards nest through the depth count; an inner one ending leaves the queue for the outermost.
   if (--sDeferDepth == 0)
      processDeferredDeletes();
}

U64 Sim::viewChanges()
{
   return sViewChanges;
}

void Sim::noteViewChange(SimObject* subject)
{
   // Every call counts as a change, but only a subject already marked removed is also recorded,
   // and only in the innermost watch. A subject that changes several times is recorded each time.
   sViewChanges++;
   if (sViewWatch && subject && subject->isRemoved()) {
      sViewWatch->mLeavingChanges++;
      sViewWatch->mLeaving.push_back(subject);
   }
}

Sim::ViewChangeWatch::ViewChangeWatch() : mStart(sViewChanges), mOuter(sViewWatch)
{
   // Watches form a stack through mOuter, so they must end in the reverse of the order they were
   // made.
   sViewWatch = this;
}

Sim::ViewChangeWatch::~ViewChangeWatch()
{
   // An outer watch sees what this one saw as changes of its own.
   sViewWatch = mOuter;
   if (mOuter) {
      mOuter->mLeavingChanges += mLeavingChanges;
      mOuter->mLeaving.insert(mOuter->mLeaving.end(), mLeaving.begin(), mLeaving.end());
   }
}

bool Sim::isDeferringDeletes()
{
   return sDeferDepth > 0;
}

void Sim::deferDelete(SimObject* object)
{
   pendingDeletes().push_back(object);
}

void Sim::cancelDeferredDelete(SimObject* object)
{
   // A queued object that is freed some other way has to leave the list, or processDeferredDeletes
   // would delete it a second time. Only the first match is erased.
   std::vector<SimObject*>& list = pendingDeletes();
   for (size_t i = 0; i < list.size(); i++)
      if (list[i] == object) {
         list.erase(list.begin() + std::ptrdiff_t(i));
         return;
      }
}

void Sim::processDeferredDeletes()
{
   if (sDeferDepth)
      return;
   std::vector<SimObject*>& list = pendingDeletes();
   // Freeing one object may queue more (a group's members are freed with it,
   // but destructors of other kinds may delete what they own).
   std::vector<SimObject*> keep;
   while (!list.empty()) {
      // Taken off the list before it is freed, since its destructor may change the list; the end
      // is read afresh on each round for the same reason.
      SimObject* object = list.back();
      list.pop_back();
      // Still the object of a running method: freed on a later pass.
      if (gInterpreterState.thisObject == object)
         keep.push_back(object);
      else
         delete object;
   }
   // The list is empty by now, so nothing is overwritten. Putting a kept object back inside the
   // loop would keep it from ever ending.
   list = keep;
}

// --------------------------------------------------------------------------
// Start-up and shut-down
// --------------------------------------------------------------------------
void Sim::init()
{
   if (sActive)
      return;
   initEventQueue();
   // Both tables must exist before anything registers, because the insert functions use them
   // without a null test.
   sIdDictionary = new SimIdDictionary;
   sNameDictionary = new SimNameDictionary;
   sActive = true;

   sRootGroup = new SimGroup;
   sRootGroup->setId(RootGroupId);
   sRootGroup->assignName("RootGroup");
   sRootGroup->registerObject();
   // Set once the root group has its fixed id, so dynamic ids begin at the same value on each
   // start, also after a shutdown.
   sNextObjectId = DynamicObjectIdFirst;
   resetDataBlockIds();

   // The object model's own named root groups; every other subsystem adds
   // its own after this.
   addRootGroup<SimGroup>("ScriptClassGroup", 1036);
   addRootGroup<SimGroup>("ChunkFileGroup", 1040);
   // Kept in a pointer of its own because SimDataBlock::onAdd puts new datablocks into this group.
   sDataBlockGroup = addRootGroup<SimDataBlockGroup>("DataBlockGroup", 1041);

   ObjectModel::install(&sObjectModel);
}

void Sim::shutdown()
{
   if (!sActive)
      return;
   // Objects already queued go first. Deleting the root group may queue more, so a second pass
   // follows it, and only then are the tables deleted that departing objects are taken out of.
   processDeferredDeletes();
   sRootGroup->deleteObject();
   processDeferredDeletes();
   sRootGroup = nullptr;
   sDataBlockGroup = nullptr;
   delete sNameDictionary;
   delete sIdDictionary;
   sNameDictionary = nullptr;
   sIdDictionary = nullptr;
   shutdownEventQueue();
   ObjectModel::install(nullptr);
   sActive = false;
}

// ==========================================================================
// Script functions
// ==========================================================================
ConsoleFunctionGroupBegin(SimFunctions, "Functions relating to Sim.");

ConsoleFunction(nameToID, S32, 2, 2, "nameToID(object)")
{
   SimObject* object = Sim::findObject(argv[1]);
   return object ? S32(object->getId()) : -1;
}

ConsoleFunction(isObject, bool, 2, 2, "isObject(object)")
{
   // "0" and empty text mean no object and are answered without a lookup.
   if (!Str::compare(argv[1], "0") || !argv[1][0])
      return false;
   return Sim::findObject(argv[1]) != nullptr;
}

ConsoleFunction(deleteDataBlocks, void, 1, 1,
                "Delete all the datablocks we've downloaded. This is usually done in preparation of downloading a "
                "new set of datablocks,  such as occurs on a mission change, but it's also good post-mission "
                "cleanup.")
{
   SimGroup* group = Sim::getDataBlockGroup();
   if (group) {
      // Freeing waits until this guard ends. The loop therefore relies on deleteObject taking each
      // member out of the group at once.
      Sim::DeleteGuard guard;
      while (group->size())
         group->last()->deleteObject();
   }
   // Comes after the guard's scope, when the old datablocks have left the group, so that reused
   // ids do not meet their former holders.
   Sim::resetDataBlockIds();
}
