#pragma once
// Ordered collections of Sim objects. A set only refers to its members and
// forgets them when they are unregistered; a group owns its members, keeps a
// name dictionary of them and deletes them with itself.
#include <unordered_map>

#include "sim/simObject.h"
#include "platform/platformMutex.h"
#include "core/countTree.h"

class SimSet : public SimObject
{
   typedef SimObject Parent;

public:
   typedef Vector<SimObject*> ObjectList;

   /// Walks the members in order. Removals leave gaps in the list (so that
   /// removing is not a search and a shift of everything after the member);
   /// the walk steps over gaps, including those that removals during the
   /// walk leave. It holds a position, not an address, so a list that grows
   /// or is laid out again under it is never read where it was.
   class iterator
   {
   public:
      iterator() = default;
      iterator(const ObjectList* list, U32 at, U32 end) : mList(list), mAt(at), mEnd(end) { skipGaps(); }
      SimObject* operator*() const { return (*mList)[mAt]; }
      iterator& operator++()
      {
         ++mAt;
         skipGaps();
         return *this;
      }
      bool operator==(const iterator& other) const { return done() ? other.done() : !other.done() && mAt == other.mAt; }
      bool operator!=(const iterator& other) const { return !(*this == other); }

   private:
      bool done() const { return !mList || mAt >= mEnd || mAt >= mList->size(); }
      void skipGaps()
      {
         while (!done() && !(*mList)[mAt])
            ++mAt;
      }
      const ObjectList* mList = nullptr;
      U32 mAt = 0;
      U32 mEnd = 0;
   };

   SimSet();
   ~SimSet() override;
   DECLARE_CONOBJECT(SimSet);

   iterator begin() { return iterator(&objectList, mLead, objectList.size()); }
   iterator end() { return iterator(&objectList, objectList.size(), objectList.size()); }
   SimObject* operator[](U32 index) { return at(index); }
   /// The member at that position: one step while no gap lies among the
   /// members, else a count down the list's slots.
   SimObject* at(U32 index) { return objectList[slotOf(index)]; }
   SimObject* first() { return objectList[firstSlot()]; }
   /// (The list never ends in a gap.)
   SimObject* last() { return objectList.last(); }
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
   /// Closes the gaps removals left; what sorts the list or reads it whole
   /// does this first.
   void settle()
   {
      if (mGaps)
         closeGaps(0);
   }
   /// Lays the members out again without gaps, after `room` empty slots
   /// kept in front for members brought there.
   void closeGaps(U32 room);
   /// Notes each member's position in [from, to), after the list changed
   /// there other than by appending or leaving a gap.
   void reindex(U32 from = 0, U32 to = ~0u);
   /// Notes the positions of the stale part again.
   void refreshStale();
   /// Where the list holds `object` (gaps counted), or -1: its noted
   /// position, checked, so a non-member costs no walk.
   S32 positionOf(SimObject* object);
   /// The slot of the member at position `index`.
   U32 slotOf(U32 index)
   {
      // While every gap leads the list, the members stand side by side.
      if (mGaps == mLead)
         return mLead + index;
      return slotAmongGaps(index);
   }
   U32 slotAmongGaps(U32 index);
   /// The slot of the first member (the list is not empty).
   U32 firstSlot()
   {
      while (!objectList[mLead])
         mLead++;
      return mLead;
   }
   /// Forgets every member at once (a group freeing them itself).
   void dropList();
   /// Notes where a member of this set now lies.
   void notePosition(SimObject* object, U32 slot);
   /// Moves the element at `from` to just before the one at `before`,
   /// shifting only what lies between.
   void moveTo(U32 from, U32 before);
   /// Moves the member at `from` to the end, or in front of every other.
   void moveToEnd(U32 from);
   void moveToFront(U32 from);
   /// Leaves a gap at `slot` (which holds a member).
   void vacate(U32 slot);
   /// Takes the gaps at the end off the list: it never ends in one.
   void trimEnd();
   /// Takes a member out of the list: a gap where its noted position holds,
   /// else a search. False when it is not listed.
   bool takeOut(SimObject* object);
   /// Puts an object at the end of the list.
   void append(SimObject* object);
   /// Closes the gaps once they outnumber the members, so that a set only
   /// ever added to and removed from stays at most about twice its size.
   void closeGapsIfMostly()
   {
      if (mGaps > 16 && mGaps > size())
         closeGaps(0);
   }
   ObjectList objectList;
   /// Where each member that this set does not own sits in the list (a
   /// group's own members note theirs in mGroupIndex): membership and
   /// removal are a look-up, not a walk of the list.
   std::unordered_map<SimObject*, U32> mPositions;
   /// Empty slots, and a count of slots that lead the list empty (at most
   /// all of them): a member brought to the front takes the last of these,
   /// so raising one costs no shift of the others.
   U32 mGaps = 0;
   U32 mLead = 0;
   /// Which slots hold members, kept once the list has been read by
   /// position with gaps among its members, until they are closed.
   CountTree<> mTaken;
   bool mCounted = false;
   /// The last position read among gaps and its slot, until the list
   /// changes: a walk by position steps from one to the next.
   U32 mReadIndex = ~0u;
   U32 mReadSlot = 0;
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
