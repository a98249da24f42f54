#pragma once
#include <vector>
// The program-wide side of the object model: the id and name dictionaries,
// finding objects by id, name or path, start-up and shut-down, and deferred
// deletion.
#include <atomic>

#include "sim/simObject.h"

class SimSet;
class SimGroup;
class SimDataBlockGroup;

/// The dictionaries' lock. Their operations are a few loads and stores, and
/// all but never meet another thread (lookups handed over from other
/// threads), so a lock that costs one atomic exchange when free fits better
/// than a system mutex, which every script statement naming an object paid.
class DictionaryLock
{
public:
   void lock()
   {
      while (mHeld.exchange(true, std::memory_order_acquire))
         while (mHeld.load(std::memory_order_relaxed)) {
         }
   }
   void unlock() { mHeld.store(false, std::memory_order_release); }

private:
   std::atomic<bool> mHeld{false};
};

/// Objects by id, chained through the objects in buckets chosen by the id's
/// low bits: 4096 buckets to start with, doubled whenever the objects
/// outnumber them, so that a chain stays about one object long however many
/// objects live.
class SimIdDictionary
{
public:
   enum
   {
      DefaultTableSize = 4096,
   };
   SimIdDictionary();
   ~SimIdDictionary();
   void insert(SimObject* object);
   SimObject* find(SimObjectId id);
   void remove(SimObject* object);
   U32 getTableSize() const { return mTableSize; }

private:
   void grow();
   SimObject** mTable;
   U32 mTableSize = DefaultTableSize;
   U32 mCount = 0;
   DictionaryLock mutex;
};

/// Objects by interned name, chained through the objects; of several objects
/// with one name the one entered last is found.
/// Grows a name hash table whose chains run through `link` (each object
/// knowing the link to it in `linkToThis`) to 2 x size + 1 buckets, keeping
/// the order inside each chain.
void rehashNameTable(SimObject**& table, S32& size, SimObject* SimObject::*link,
                     SimObject** SimObject::*linkToThis);
/// Puts an object at the head of a chain, and takes one out of its chain.
void linkIntoNameChain(SimObject** head, SimObject* object, SimObject* SimObject::*link,
                       SimObject** SimObject::*linkToThis);
void unlinkFromNameChain(SimObject* object, SimObject* SimObject::*link, SimObject** SimObject::*linkToThis);

class SimNameDictionary
{
public:
   SimNameDictionary();
   ~SimNameDictionary();
   void insert(SimObject* object);
   SimObject* find(InternedString name);
   void remove(SimObject* object);

private:
   SimObject** hashTable;
   S32 hashTableSize;
   S32 hashEntryCount = 0;
   DictionaryLock mutex;
};

namespace Sim
{
enum
{
   DataBlockObjectIdFirst = 3,
   DataBlockObjectIdLast = 1026,
   /// Ids of the named root groups made at start-up (see addRootGroup).
   StartupObjectIdFirst = 1027,
   StartupObjectIdLast = 1041,
   DynamicObjectIdFirst = 1042,
   RootGroupId = 0xFFFFFFFF,
};

void init();
void shutdown();
bool isActive();

SimObject* findObject(SimObjectId id);
SimObject* findObject(const char* nameOrPath);
inline SimObject* findObjectById(SimObjectId id)
{
   return findObject(id);
}
template <class T>
inline bool findObject(const char* name, T*& out)
{
   out = dynamic_cast<T*>(findObject(name));
   return out != nullptr;
}
template <class T>
inline bool findObject(SimObjectId id, T*& out)
{
   out = dynamic_cast<T*>(findObject(id));
   return out != nullptr;
}
bool findSet(const char* name, SimSet*& out);
bool findSetById(SimObjectId id, SimSet*& out);

SimGroup* getRootGroup();
SimDataBlockGroup* getDataBlockGroup();

/// Named root groups: the sets and groups that subsystems keep as members of
/// the root group, each registered by its owner at start-up (after Sim::init,
/// before any script runs) under the id it holds in the start-up range. The
/// root group lists them in id order. A name already there gives the object
/// already there, so an owner started twice in one Sim run keeps its group.
template <class T>
T* addRootGroup(const char* name, SimObjectId id);
/// The named root group of that name, or null.
SimSet* findRootGroup(const char* name);
/// Registers `set` (new, unregistered) as a named root group; see addRootGroup.
void registerRootGroup(SimSet* set, const char* name, SimObjectId id);

// Id counters.
SimObjectId getNextObjectId();
SimObjectId getNextDataBlockId();
/// Takes the next datablock id; 0 (with an error) once the datablock range is used up.
SimObjectId takeDataBlockId();
U32 getDataBlockModifiedKey();
U32 incDataBlockModifiedKey();
void resetDataBlockIds();

// Dictionaries used by SimObject.
void insertIntoIdDictionary(SimObject* object);
void removeFromIdDictionary(SimObject* object);
void insertIntoNameDictionary(SimObject* object);
void removeFromNameDictionary(SimObject* object);

/// Deletion requested while a guard lives only unregisters the object; it is
/// freed when the outermost guard ends. Engine passes that run script over
/// objects (events, callbacks, walks of sets) hold one, so nothing they still
/// use is freed under them.
class DeleteGuard
{
public:
   DeleteGuard();
   ~DeleteGuard();
   DeleteGuard(const DeleteGuard&) = delete;
   DeleteGuard& operator=(const DeleteGuard&) = delete;
};
bool isDeferringDeletes();

/// Counts the changes to what a view of objects shows: objects leaving,
/// members joining, leaving or moving in their sets, names, ids and the
/// expanded flag. A view that saw the count it finds again is up to date.
U64 viewChanges();
/// Notes one such change to `subject`.
void noteViewChange(SimObject* subject);
/// While one lives, the changes made to objects on their way out (those
/// their deletion brings) are counted apart, and those objects listed: a
/// view that deletes objects itself can tell whether anything else changed.
class ViewChangeWatch
{
public:
   ViewChangeWatch();
   ~ViewChangeWatch();
   ViewChangeWatch(const ViewChangeWatch&) = delete;
   ViewChangeWatch& operator=(const ViewChangeWatch&) = delete;
   /// Whether every change since it began was one of a leaving object.
   bool onlyLeaving() const { return viewChanges() - mStart == mLeavingChanges; }
   /// The objects that left, as they were (never followed).
   const std::vector<const SimObject*>& leaving() const { return mLeaving; }

private:
   friend void noteViewChange(SimObject* subject);
   U64 mStart;
   U64 mLeavingChanges = 0;
   std::vector<const SimObject*> mLeaving;
   ViewChangeWatch* mOuter;
};
/// Queues an unregistered object to be freed when deletion is next allowed.
void deferDelete(SimObject* object);
/// Takes a queued object back (its creator frees it instead).
void cancelDeferredDelete(SimObject* object);
/// Frees every queued object (when no guard is active).
void processDeferredDeletes();
}

template <class T>
T* Sim::addRootGroup(const char* name, SimObjectId id)
{
   if (SimSet* existing = findRootGroup(name))
      return dynamic_cast<T*>(existing);
   T* set = new T;
   registerRootGroup(set, name, id);
   return set;
}
