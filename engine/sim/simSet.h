#pragma once
// Ordered collections of Sim objects. A set only refers to its members and
// forgets them when they are unregistered; a group owns its members, keeps a
// name dictionary of them and deletes them with itself.
#include <unordered_map>

#include "sim/simObject.h"
#include "platform/platformMutex.h"

class SimSet : public SimObject
{
   typedef SimObject Parent;

public:
   typedef Vector<SimObject*> ObjectList;

   /// Walks the members in order. A group's removal leaves a gap in its list
   /// (so that removing is not a search and a shift of everything after
   /// the member); the walk steps over gaps, including those that removals
   /// during the walk leave.
   class iterator
   {
   public:
      iterator() = default;
      iterator(SimObject** at, SimObject** end) : mAt(at), mEnd(end) { skipGaps(); }
      SimObject*& operator*() const { return *mAt; }
      iterator& operator++()
      {
         ++mAt;
         skipGaps();
         return *this;
      }
      bool operator==(const iterator& other) const { return mAt == other.mAt; }
      bool operator!=(const iterator& other) const { return mAt != other.mAt; }

   private:
      void skipGaps()
      {
         while (mAt != mEnd && !*mAt)
            ++mAt;
      }
      SimObject** mAt = nullptr;
      SimObject** mEnd = nullptr;
   };

   SimSet();
   ~SimSet() override;
   DECLARE_CONOBJECT(SimSet);

   iterator begin() { return iterator(objectList.address(), objectList.address() + objectList.size()); }
   iterator end()
   {
      SimObject** last = objectList.address() + objectList.size();
      return iterator(last, last);
   }
   SimObject* operator[](U32 index) { return at(index); }
   SimObject* at(U32 index)
   {
      settle();
      return objectList[index];
   }
   SimObject* first()
   {
      settle();
      return objectList.first();
   }
   SimObject* last()
   {
      settle();
      return objectList.last();
   }
   U32 size() const { return objectList.size() - mGaps; }
   bool empty() const { return size() == 0; }
   bool isMember(SimObject* object);
   /// Whether the list holds `object` now (a group being torn down has let
   /// go of its list before it frees the members).
   bool lists(SimObject* object)
   {
      return positionOf(object) >= 0;
   }

   void lock() { Mutex::lock(mMutex, true); }
   bool tryLock() { return Mutex::lock(mMutex, false); }
   void unlock() { Mutex::unlock(mMutex); }

   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   SimObject* findObject(const char* path) override;
   WriteShape writeOpen(Stream& stream, U32 tabStop, U32 flags, SimObject* parent) override;
   void writeClose(Stream& stream, U32 tabStop, WriteShape shape) override;

   virtual bool reorderObject(SimObject* object, SimObject* target = nullptr);
   virtual void addObject(SimObject* object);
   virtual void removeObject(SimObject* object);
   virtual void pushObject(SimObject* object);
   virtual void popObject();
   /// Takes every member out (script clear()); a group being removed has
   /// nothing left to give up.
   void removeAll();

   /// The members in their order, taken under the lock: walk this when the
   /// walk may run script (which can delete members).
   void snapshot(Vector<SimObject*>& out);

protected:
   /// The member a path step names: a set searches its list, a group its
   /// name dictionary.
   virtual SimObject* findMember(InternedString name);
   void sortById();
   /// Closes the gaps removals left; whatever reads the list by position or
   /// reorders it does this first.
   void settle()
   {
      if (mGaps)
         closeGaps();
   }
   void closeGaps();
   /// Notes each member's position in [from, to), after the list changed
   /// there other than by appending or leaving a gap.
   void reindex(U32 from = 0, U32 to = ~0u);
   /// Notes the positions of the stale part again.
   void refreshStale();
   /// Where the list holds `object` (gaps counted), or -1: its noted
   /// position, checked, so a non-member costs no walk.
   S32 positionOf(SimObject* object);
   /// Moves the element at `from` to just before the one at `before` (the
   /// end when that is the list's size), shifting only what lies between.
   void moveTo(U32 from, U32 before);
   /// Takes a member out of the list: a gap where its noted position holds,
   /// else a search. False when it is not listed.
   bool takeOut(SimObject* object);
   /// Puts an object at the end of the list.
   void append(SimObject* object);
   /// Closes the gaps once they are most of the list, so that a set only
   /// ever added to and removed from stays at most twice its size.
   void closeGapsIfMostly()
   {
      if (mGaps > 16 && mGaps * 2 > objectList.size())
         closeGaps();
   }
   ObjectList objectList;
   /// Where each member that this set does not own sits in the list (a
   /// group's own members note theirs in mGroupIndex): membership and
   /// removal are a look-up, not a walk of the list.
   std::unordered_map<SimObject*, U32> mPositions;
   U32 mGaps = 0;
   /// The part of the list whose members' noted positions may be stale:
   /// a long move shifts its elements without noting them one by one, and
   /// a look-up there searches it until that has cost as much as noting.
   U32 mStaleFrom = 0;
   U32 mStaleTo = 0;
   U32 mStaleSearched = 0;
   void* mMutex;
   /// Whether writing took the lock (held from the opening to the close).
   bool mWriteLocked = false;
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
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   void addObject(SimObject* object, const char* name);
   SimObject* findObjectByInternalName(InternedString name, bool searchChildren = false);

protected:
   SimObject* findMember(InternedString name) override;

private:
   /// Whether `object` is a group this one stands inside.
   bool containsThis(SimObject* object) const;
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
