#pragma once
// Ordered collections of Sim objects. A set only refers to its members and
// forgets them when they are unregistered; a group owns its members, keeps a
// name dictionary of them and deletes them with itself.
#include "sim/simObject.h"
#include "platform/platformMutex.h"

class SimSet : public SimObject
{
   typedef SimObject Parent;

public:
   typedef Vector<SimObject*> ObjectList;
   typedef SimObject** iterator;

   SimSet();
   ~SimSet() override;
   DECLARE_CONOBJECT(SimSet);

   iterator begin() { return objectList.address(); }
   iterator end() { return objectList.address() + objectList.size(); }
   SimObject* operator[](U32 index) { return objectList[index]; }
   SimObject* at(U32 index) { return objectList[index]; }
   SimObject* first() { return objectList.first(); }
   SimObject* last() { return objectList.last(); }
   U32 size() const { return objectList.size(); }
   bool empty() const { return objectList.empty(); }
   bool isMember(SimObject* object);

   void lock() { Mutex::lock(mMutex, true); }
   bool tryLock() { return Mutex::lock(mMutex, false); }
   void unlock() { Mutex::unlock(mMutex); }

   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   SimObject* findObject(const char* path) override;
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;

   virtual bool reorderObject(SimObject* object, SimObject* target = nullptr);
   virtual void addObject(SimObject* object);
   virtual void removeObject(SimObject* object);
   virtual void pushObject(SimObject* object);
   virtual void popObject();

   /// The members in their order, taken under the lock: walk this when the
   /// walk may run script (which can delete members).
   void snapshot(Vector<SimObject*>& out);

protected:
   void sortById();
   ObjectList objectList;
   void* mMutex;
};

/// The name dictionary of a group's members.
class GroupNameDictionary
{
public:
   GroupNameDictionary();
   ~GroupNameDictionary();
   void insert(SimObject* object);
   void remove(SimObject* object);
   SimObject* find(InternedString name);

private:
   SimObject** hashTable = nullptr;
   S32 hashTableSize = 0;
   S32 hashEntryCount = 0;
   void* mutex;
};

class SimGroup : public SimSet
{
   typedef SimSet Parent;
   friend class SimObject;

public:
   SimGroup() = default;
   ~SimGroup() override;
   DECLARE_CONOBJECT(SimGroup);

   bool processArguments(S32, const char**) override { return true; }
   void onRemove() override;
   SimObject* findObject(const char* path) override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   void addObject(SimObject* object, const char* name);
   SimObject* findObjectByInternalName(InternedString name, bool searchChildren = false);

private:
   /// Removes the groups nested in this one ahead of its own removal when
   /// they nest too deep to remove one level per call.
   void removeDeepSubgroups();

   GroupNameDictionary nameDictionary;
};

/// Walks a set and, depth first in list order, every non-empty set nested in it.
class SimSetIterator
{
protected:
   struct Entry
   {
      SimSet* set;
      SimSet::iterator itr;
   };
   Vector<Entry> stack;
   virtual bool descend(SimObject* object);

public:
   explicit SimSetIterator(SimSet* set);
   virtual ~SimSetIterator() = default;
   SimObject* operator*() { return stack.size() ? *stack.last().itr : nullptr; }
   SimObject* operator++();
};

/// As SimSetIterator, descending only into groups.
class SimGroupIterator : public SimSetIterator
{
protected:
   bool descend(SimObject* object) override;

public:
   explicit SimGroupIterator(SimGroup* group) : SimSetIterator(group) {}
};
