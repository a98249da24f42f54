#include "sim/simSet.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <vector>

#include "script/consoleConstructor.h"
#include "script/consoleInternal.h"
#include "sim/simBase.h"
#include "core/stream.h"
#include "base/str.h"

DefineConsoleLibrary(simSet)

IMPLEMENT_CONOBJECT(SimSet);
IMPLEMENT_CONOBJECT(SimGroup);

namespace
{
SimObject* const sUnlinked = reinterpret_cast<SimObject*>(~uintptr_t(0));

S32 compareIds(const void* a, const void* b)
{
   SimObjectId ia = (*static_cast<SimObject* const*>(a))->getId();
   SimObjectId ib = (*static_cast<SimObject* const*>(b))->getId();
   return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

/// The interned form of the first path step, without interning anything new.
InternedString firstStep(const char* path, const char** rest)
{
   const char* slash = Str::findChar(path, '/');
   *rest = slash ? slash + 1 : nullptr;
   return StringTable->lookupn(path, slash ? dsize_t(slash - path) : Str::length(path), false);
}
}

// ==========================================================================
// SimSet
// ==========================================================================
SimSet::SimSet() : mMutex(Mutex::create())
{
}

SimSet::~SimSet()
{
   Mutex::destroy(mMutex);
}

bool SimSet::isMember(SimObject* object)
{
   if (object && object->mGroup && static_cast<SimSet*>(object->mGroup) == this)
      return true;
   return mPositions.count(object) != 0;
}

void SimSet::sortById()
{
   settle();
   if (objectList.size() > 1)
      Util::quickSort(objectList.address(), objectList.size(), sizeof(SimObject*), compareIds);
   reindex();
}

void SimSet::closeGaps(U32 room)
{
   U32 kept = 0;
   for (U32 i = 0; i < objectList.size(); i++)
      if (SimObject* member = objectList[i])
         objectList[kept++] = member;
   objectList.setSize(room + kept);
   SimObject** list = objectList.address();
   if (room) {
      std::memmove(list + room, list, kept * sizeof(SimObject*));
      std::fill(list, list + room, nullptr);
   }
   mGaps = mLead = room;
   mStaleFrom = mStaleTo = mStaleSearched = 0;
   mCounted = false;
   mTaken.clear();
   reindex(room);
}

U32 SimSet::slotAmongGaps(U32 index)
{
   // The neighbour of the position read last is a short step away unless
   // a long run of gaps lies between; anything else is counted down the
   // tree of taken slots.
   U32 slot = ~0u;
   if (mReadIndex != ~0u && index == mReadIndex)
      slot = mReadSlot;
   else if (mReadIndex != ~0u && (index == mReadIndex + 1 || index + 1 == mReadIndex)) {
      const S32 step = index > mReadIndex ? 1 : -1;
      U32 at = mReadSlot;
      for (U32 tries = 0; tries < 32; tries++) {
         at = U32(S32(at) + step);
         if (objectList[at]) {
            slot = at;
            break;
         }
      }
   }
   if (slot == ~0u) {
      if (!mCounted) {
         mTaken.build(objectList.size(), [this](U32 at) { return objectList[at] != nullptr; });
         mCounted = true;
      }
      slot = mTaken.select(index);
   }
   mReadIndex = index;
   mReadSlot = slot;
   return slot;
}

void SimSet::dropList()
{
   mReadIndex = ~0u;
   objectList.clear();
   mPositions.clear();
   mGaps = mLead = 0;
   mStaleFrom = mStaleTo = mStaleSearched = 0;
   mCounted = false;
   mTaken.clear();
}

void SimSet::notePosition(SimObject* object, U32 slot)
{
   if (static_cast<SimSet*>(object->mGroup) == this)
      object->mGroupIndex = slot;
   else
      mPositions[object] = slot;
}

void SimSet::reindex(U32 from, U32 to)
{
   mReadIndex = ~0u;
   if (from <= mStaleFrom && to >= mStaleTo)
      mStaleFrom = mStaleTo = mStaleSearched = 0;
   if (to > objectList.size())
      to = objectList.size();
   for (U32 i = from; i < to; i++) {
      SimObject* member = objectList[i];
      if (!member)
         continue;
      if (static_cast<SimSet*>(member->mGroup) == this)
         member->mGroupIndex = i;
      else
         mPositions[member] = i;
   }
}

void SimSet::refreshStale()
{
   reindex(mStaleFrom, mStaleTo);
}

S32 SimSet::positionOf(SimObject* object)
{
   if (!object)
      return -1;
   // A group's own member notes its place in itself (checked first: a group
   // removing its members unhooks each from itself before taking it out).
   U32 at = object->mGroupIndex;
   if (at < objectList.size() && objectList[at] == object)
      return S32(at);
   if (static_cast<SimSet*>(object->mGroup) != this) {
      auto noted = mPositions.find(object);
      if (noted == mPositions.end())
         return -1;
      at = noted->second;
      if (at < objectList.size() && objectList[at] == object)
         return S32(at);
   }
   // A member whose note is stale lies in the stale part. Searching it is a
   // plain walk of pointers, far cheaper than noting every position there;
   // once the searches have cost several such walks, the part is noted.
   if (const U32 to = std::min(mStaleTo, objectList.size()); mStaleFrom < to) {
      mStaleSearched += to - mStaleFrom;
      if (mStaleSearched <= 32 * (to - mStaleFrom)) {
         for (U32 i = mStaleFrom; i < to; i++)
            if (objectList[i] == object)
               return S32(i);
      } else {
         refreshStale();
         if (static_cast<SimSet*>(object->mGroup) == this)
            at = object->mGroupIndex;
         else
            at = mPositions[object];
         if (at < objectList.size() && objectList[at] == object)
            return S32(at);
      }
   }
   // Not where the notes say (a list changed behind them): searched whole,
   // so a wrong note costs time, never a wrong answer.
   for (U32 i = 0; i < objectList.size(); i++)
      if (objectList[i] == object)
         return S32(i);
   return -1;
}

void SimSet::moveTo(U32 from, U32 before)
{
   Sim::noteViewChange(nullptr);
   mReadIndex = ~0u;
   SimObject** list = objectList.address();
   U32 low = from, high = from + 1;
   if (from < before)
      high = before;
   else
      low = before;
   // Gaps between move with the members: the counts of the slots whose
   // holding changed are put right.
   std::vector<bool> held;
   if (mCounted)
      for (U32 i = low; i < high; i++)
         held.push_back(list[i] != nullptr);
   if (from < before)
      std::rotate(list + from, list + from + 1, list + before);
   else if (from > before)
      std::rotate(list + before, list + from, list + from + 1);
   if (mCounted)
      for (U32 i = low; i < high; i++)
         if (held[i - low] != (list[i] != nullptr))
            mTaken.add(i, list[i] ? 1 : -1);
   // The last member moved back can leave a gap last.
   trimEnd();
   // A short move notes its few positions at once; a long one joins the
   // stale part, so that raising one control over thousands costs what
   // moving the pointers does.
   if (high - low <= 64) {
      reindex(low, high);
      return;
   }
   if (mStaleFrom < mStaleTo) {
      mStaleFrom = std::min(mStaleFrom, low);
      mStaleTo = std::max(mStaleTo, high);
   } else {
      mStaleFrom = low;
      mStaleTo = high;
      mStaleSearched = 0;
   }
}

void SimSet::moveToEnd(U32 from)
{
   if (from + 1 == objectList.size())
      return;
   Sim::noteViewChange(nullptr);
   SimObject* object = objectList[from];
   vacate(from);
   objectList.push_back(object);
   if (mCounted)
      mTaken.push(1);
   notePosition(object, objectList.size() - 1);
}

void SimSet::moveToFront(U32 from)
{
   if (from == firstSlot())
      return;
   Sim::noteViewChange(nullptr);
   SimObject* object = objectList[from];
   vacate(from);
   // Room in front for half as many again as the members: filling it and
   // laying the list out anew cost one step a move.
   if (!mLead)
      closeGaps(size() / 2 + 8);
   const U32 slot = --mLead;
   mReadIndex = ~0u;
   objectList[slot] = object;
   mGaps--;
   if (mCounted)
      mTaken.add(slot, 1);
   notePosition(object, slot);
}

void SimSet::vacate(U32 slot)
{
   mReadIndex = ~0u;
   objectList[slot] = nullptr;
   mGaps++;
   if (mCounted)
      mTaken.add(slot, -1);
   trimEnd();
   if (!objectList.empty())
      while (!objectList[mLead])
         mLead++;
}

void SimSet::trimEnd()
{
   while (objectList.size() && !objectList.last()) {
      objectList.pop_back();
      mGaps--;
      if (mCounted)
         mTaken.pop();
   }
   if (objectList.empty()) {
      mGaps = mLead = 0;
      mCounted = false;
      mTaken.clear();
   }
}

bool SimSet::takeOut(SimObject* object)
{
   const S32 noted = positionOf(object);
   mPositions.erase(object);
   if (noted < 0)
      return false;
   Sim::noteViewChange(object);
   // A gap keeps the order of the members after it, as an erase would.
   vacate(U32(noted));
   return true;
}

void SimSet::append(SimObject* object)
{
   objectList.push_back(object);
   if (mCounted)
      mTaken.push(1);
   Sim::noteViewChange(object);
}

void SimSet::snapshot(Vector<SimObject*>& out)
{
   lock();
   settle();
   out = objectList;
   unlock();
}

void SimSet::addObject(SimObject* object)
{
   lock();
   if (!isMember(object)) {
      closeGapsIfMostly();
      mPositions[object] = objectList.size();
      append(object);
      deleteNotify(object);
   }
   unlock();
}

void SimSet::removeObject(SimObject* object)
{
   lock();
   // A gap keeps the order of the members after it, as an erase would.
   if (mPositions.count(object) && takeOut(object))
      clearNotify(object);
   unlock();
}

void SimSet::pushObject(SimObject* object)
{
   lock();
   const S32 at = positionOf(object);
   if (at >= 0)
      moveToEnd(U32(at));
   else {
      closeGapsIfMostly();
      notePosition(object, objectList.size());
      append(object);
      deleteNotify(object);
   }
   unlock();
}

void SimSet::popObject()
{
   bool locked = tryLock();
   if (!empty()) {
      SimObject* object = objectList.last();
      vacate(objectList.size() - 1);
      Sim::noteViewChange(object);
      mPositions.erase(object);
      clearNotify(object);
   }
   if (locked)
      unlock();
}

bool SimSet::reorderObject(SimObject* object, SimObject* target)
{
   bool locked = tryLock();
   // Only what lies between the old and the new place moves and is noted
   // again: a control raised past its neighbour costs what a swap does,
   // however many siblings it has, and one sent to either end what moving
   // one member does.
   bool result = false;
   const S32 at = positionOf(object);
   if (at >= 0) {
      if (target == object)
         result = true;
      else if (target) {
         const S32 before = positionOf(target);
         if (before >= 0) {
            if (U32(before) == firstSlot())
               moveToFront(U32(at));
            else
               moveTo(U32(at), U32(before));
            result = true;
         }
      } else {
         moveToEnd(U32(at));
         result = true;
      }
   }
   if (locked)
      unlock();
   return result;
}

void SimSet::removeAll()
{
   lock();
   // A group being removed unregisters its members itself and keeps them
   // listed until it is freed: none of them is its to give up any more.
   if (!isRemoved() || !dynamic_cast<SimGroup*>(this)) {
      // Removal callbacks may put members back or keep some from leaving;
      // a pass that takes nothing out ends the clearing.
      Vector<SimObject*> members;
      for (bool removedAny = true; removedAny && !empty();) {
         removedAny = false;
         snapshot(members);
         for (SimObject* member : members)
            if (isMember(member)) {
               removeObject(member);
               removedAny = removedAny || !isMember(member);
            }
      }
   }
   unlock();
}

void SimSet::onDeleteNotify(SimObject* object)
{
   removeObject(object);
}

void SimSet::onRemove()
{
   bool locked = tryLock();
   sortById();
   for (S32 i = S32(objectList.size()) - 1; i >= 0; i--)
      clearNotify(objectList[i]);
   if (locked)
      unlock();
   Parent::onRemove();
}

SimObject* SimSet::findMember(InternedString name)
{
   lock();
   settle();
   SimObject* match = nullptr;
   for (SimObject* member : objectList)
      if (member->getName() == name) {
         match = member;
         break;
      }
   unlock();
   return match;
}

SimObject* SimSet::findObject(const char* path)
{
   // One step per name, in a loop: a path through sets and groups of any
   // length costs no native stack per step.
   SimSet* set = this;
   for (;;) {
      const char* rest;
      InternedString name = firstStep(path, &rest);
      if (!name)
         return nullptr;
      SimObject* match = set->findMember(name);
      if (!match || !rest)
         return match;
      SimSet* inner = dynamic_cast<SimSet*>(match);
      if (!inner)
         return match->findObject(rest);
      set = inner;
      path = rest;
   }
}

SimObject::WriteShape SimSet::writeOpen(Stream& stream, U32 tabStop, U32 flags, SimObject*)
{
   mWriteLocked = tryLock();
   settle();
   if ((flags & SelectedOnly) && !isSelected())
      return WriteShape::MembersOnly;
   writeDeclaration(stream, tabStop);
   writeFields(stream, tabStop + 1);
   if (objectList.empty())
      return WriteShape::Alone;
   stream.write(2, "\r\n");
   return WriteShape::Nested;
}

void SimSet::writeClose(Stream& stream, U32 tabStop, WriteShape shape)
{
   if (shape != WriteShape::MembersOnly)
      Parent::writeClose(stream, tabStop, shape);
   if (mWriteLocked) {
      mWriteLocked = false;
      unlock();
   }
}

// ==========================================================================
// GroupNameDictionary
// ==========================================================================
GroupNameDictionary::GroupNameDictionary() : mutex(Mutex::create())
{
}

GroupNameDictionary::~GroupNameDictionary()
{
   delete[] hashTable;
   Mutex::destroy(mutex);
}

void GroupNameDictionary::insert(SimObject* object)
{
   if (!object->objectName)
      return;
   Mutex::lock(mutex);
   if (!hashTable) {
      hashTableSize = 29;
      hashTable = new SimObject*[hashTableSize]();
   }
   linkIntoNameChain(&hashTable[hashPointer(object->objectName) % U32(hashTableSize)], object,
                     &SimObject::nextManagerNameObject, &SimObject::managerNameLinkToThis);
   hashEntryCount++;
   if (hashEntryCount > hashTableSize)
      rehashNameTable(hashTable, hashTableSize, &SimObject::nextManagerNameObject, &SimObject::managerNameLinkToThis);
   Mutex::unlock(mutex);
}

SimObject* GroupNameDictionary::find(InternedString name)
{
   if (!hashTable || !name)
      return nullptr;
   Mutex::lock(mutex);
   SimObject* o = hashTable[hashPointer(name) % U32(hashTableSize)];
   while (o && o->objectName != name)
      o = o->nextManagerNameObject;
   Mutex::unlock(mutex);
   return o;
}

void GroupNameDictionary::remove(SimObject* object)
{
   if (!object->objectName || !hashTable || object->nextManagerNameObject == sUnlinked)
      return;
   Mutex::lock(mutex);
   unlinkFromNameChain(object, &SimObject::nextManagerNameObject, &SimObject::managerNameLinkToThis);
   hashEntryCount--;
   Mutex::unlock(mutex);
}

// ==========================================================================
// SimGroup
// ==========================================================================
SimGroup::~SimGroup()
{
   lock();
   settle();
   for (SimObject* member : objectList)
      nameDictionary.remove(member);
   sortById();
   // Groups nested in this one hand their members to this loop before they
   // go, so a tree of any depth is freed without recursing once per level;
   // the order is the same: each group's members, last first, then itself.
   // A standard vector: it grows by doubling, and a whole tree passes through it.
   std::vector<SimObject*> doomed(objectList.begin(), objectList.end());
   dropList();
   unlock();
   while (!doomed.empty()) {
      SimObject* member = doomed.back();
      if (SimGroup* group = dynamic_cast<SimGroup*>(member); group && group->objectList.size()) {
         group->lock();
         group->settle();
         for (SimObject* inner : group->objectList)
            group->nameDictionary.remove(inner);
         group->sortById();
         for (SimObject* inner : group->objectList)
            doomed.push_back(inner);
         group->dropList();
         group->unlock();
         continue;
      }
      doomed.pop_back();
      member->mGroup = nullptr;
      delete member;
   }
}

void SimGroup::addObject(SimObject* object)
{
   // Leaving the old group may run script (a control put to sleep) that
   // deletes the object or this group, or places the object elsewhere: both
   // stay allocated until this call ends, and the object is then taken only
   // if it is still free to join and this group still stands.
   Sim::DeleteGuard guard;
   lock();
   if (object == this) {
      Con::errorf("SimGroup::addObject - (%d) can't add self!", S32(getId()));
   } else if (containsThis(object)) {
      // The tree would close into a loop that every walk of it, and its
      // deletion, would go round.
      Con::errorf("SimGroup::addObject - (%d) can't add group (%d) that contains it!", S32(getId()),
                  S32(object->getId()));
   } else if (object->mGroup != this && !object->isDeleted()) {
      if (object->mGroup)
         object->mGroup->removeObject(object);
      if (object->isDeleted() || object->mGroup || isDeleted()) {
         unlock();
         return;
      }
      nameDictionary.insert(object);
      object->mGroup = this;
      closeGapsIfMostly();
      object->mGroupIndex = objectList.size();
      append(object);
      object->onAddedToGroup();
   }
   unlock();
}

bool SimGroup::containsThis(SimObject* object) const
{
   // Most objects join the root, which nothing holds, and most groups join
   // new and empty: both are answered before a cast or a walk up.
   if (!mGroup)
      return false;
   const SimGroup* group = dynamic_cast<const SimGroup*>(object);
   if (!group || group->empty())
      return false;
   for (const SimGroup* outer = mGroup; outer; outer = outer->mGroup)
      if (outer == group)
         return true;
   return false;
}

void SimGroup::addObject(SimObject* object, const char* name)
{
   addObject(object);
   object->assignName(name);
}

void SimGroup::removeObject(SimObject* object)
{
   lock();
   if (object->mGroup == this) {
      object->onRemovedFromGroup();
      nameDictionary.remove(object);
      takeOut(object);
      object->mGroup = nullptr;
   }
   unlock();
}

namespace
{
// Removal recurses once per nested group; past this depth the nested groups
// are removed first, deepest first, by one loop.
const U32 MaxRecursiveRemovalDepth = 64;
U32 sRemovalDepth = 0;
}

void SimGroup::removeDeepSubgroups()
{
   struct Visit
   {
      SimGroup* group;
      U32 depth;
   };
   // Standard vectors: they grow by doubling, and every group of the tree
   // passes through them.
   std::vector<Visit> order;
   std::vector<Visit> pending;
   pending.push_back({this, 0});
   U32 deepest = 0;
   while (!pending.empty()) {
      Visit visit = pending.back();
      pending.pop_back();
      order.push_back(visit);
      deepest = visit.depth > deepest ? visit.depth : deepest;
      for (SimObject* member : visit.group->objectList)
         if (SimGroup* inner = dynamic_cast<SimGroup*>(member); inner && !(inner->mFlags & Removed))
            pending.push_back({inner, visit.depth + 1});
   }
   if (deepest <= MaxRecursiveRemovalDepth)
      return;

   Sim::DeleteGuard guard;
   sRemovalDepth++;
   // Every group comes after its parent in `order`: walking it backwards
   // removes each group once all the groups inside it are gone.
   for (S32 i = S32(order.size()) - 1; i > 0; i--) {
      SimGroup* group = order[i].group;
      SimGroup* parent = dynamic_cast<SimGroup*>(group->mGroup);
      if (!parent || (group->mFlags & Removed))
         continue;
      parent->lock();
      group->onRemovedFromGroup();
      group->mGroup = nullptr;
      group->unregisterObject();
      if (group->isDeleted()) {
         parent->nameDictionary.remove(group);
         parent->takeOut(group);
      } else
         group->mGroup = parent;
      parent->unlock();
   }
   sRemovalDepth--;
}

void SimGroup::onRemove()
{
   if (sRemovalDepth == 0)
      removeDeepSubgroups();
   sRemovalDepth++;
   lock();
   {
      // Member callbacks may delete other members (or themselves): nothing is
      // freed before this pass ends, and each member is checked before use.
      Sim::DeleteGuard guard;
      sortById();
      Vector<SimObject*> members = objectList;
      for (S32 i = S32(members.size()) - 1; i >= 0; i--) {
         SimObject* member = members[i];
         if (member->mGroup != this || (member->mFlags & Removed))
            continue;
         member->onRemovedFromGroup();
         member->mGroup = nullptr;
         member->unregisterObject();
         if (member->isDeleted()) {
            nameDictionary.remove(member);
            takeOut(member);
         } else
            member->mGroup = this;
      }
   }
   SimObject::onRemove();
   unlock();
   sRemovalDepth--;
}

SimObject* SimGroup::findMember(InternedString name)
{
   return nameDictionary.find(name);
}

SimObject* SimGroup::findObjectByInternalName(InternedString name, bool searchChildren)
{
   // Each member is tested, then (searching children) the inside of a member
   // group before the next member; the walk keeps a stack of its own, so a
   // nest of any depth costs no native stack per level.
   struct Level
   {
      SimGroup* group;
      SimSet::iterator at;
   };
   std::vector<Level> walk;
   walk.push_back({this, begin()});
   while (!walk.empty()) {
      Level& level = walk.back();
      if (level.at == level.group->end()) {
         walk.pop_back();
         continue;
      }
      SimObject* member = *level.at;
      ++level.at;
      if (member->hasInternalName(name))
         return member;
      if (searchChildren)
         if (SimGroup* group = dynamic_cast<SimGroup*>(member))
            walk.push_back({group, group->begin()});
   }
   return nullptr;
}

// ==========================================================================
// Iterators
// ==========================================================================
SimSetIterator::SimSetIterator(SimSet* set)
{
   if (set && !set->empty())
      stack.push_back({set, set->begin()});
}

bool SimSetIterator::descend(SimObject* object)
{
   SimSet* set = dynamic_cast<SimSet*>(object);
   return set && !set->empty();
}

bool SimGroupIterator::descend(SimObject* object)
{
   SimGroup* group = dynamic_cast<SimGroup*>(object);
   return group && !group->empty();
}

SimObject* SimSetIterator::operator++()
{
   if (!stack.size())
      return nullptr;
   SimObject* current = *stack.last().itr;
   if (descend(current)) {
      SimSet* set = static_cast<SimSet*>(current);
      stack.push_back({set, set->begin()});
      return *stack.last().itr;
   }
   while (stack.size()) {
      Entry& top = stack.last();
      if (++top.itr != top.set->end())
         return *top.itr;
      stack.pop_back();
   }
   return nullptr;
}

// ==========================================================================
// Script methods
// ==========================================================================
ConsoleMethod(SimSet, listObjects, void, 2, 2, "set.listObjects();")
{
   object->lock();
   for (SimObject* member : *object) {
      const char* marker = dynamic_cast<SimSet*>(member) ? "(g)" : "";
      if (member->getName())
         Con::printf("   %d,\"%s\": %s %s", S32(member->getId()), member->getName(), member->getClassName(), marker);
      else
         Con::printf("   %d: %s %s", S32(member->getId()), member->getClassName(), marker);
   }
   object->unlock();
}

ConsoleMethod(SimSet, add, void, 3, 0, "set.add(obj1,...)")
{
   for (S32 i = 2; i < argc; i++) {
      if (SimObject* o = Sim::findObject(argv[i]))
         object->addObject(o);
      else
         Con::printf("Set::add: Object \"%s\" doesn't exist", argv[i]);
   }
}

ConsoleMethod(SimSet, remove, void, 3, 0, "set.remove(obj1,...)")
{
   for (S32 i = 2; i < argc; i++) {
      SimObject* o = Sim::findObject(argv[i]);
      object->lock();
      if (o && object->isMember(o))
         object->removeObject(o);
      else
         Con::printf("Set::remove: Object \"%s\" does not exist in set", argv[i]);
      object->unlock();
   }
}

ConsoleMethod(SimSet, clear, void, 2, 2, "set.clear()")
{
   object->removeAll();
}

ConsoleMethod(SimSet, reorderChild, void, 4, 4,
              " (child1, child2) uses simset reorder to push child 1 before child 2 - both must already be child "
              "controls of this control")
{
   SimObject* a = Sim::findObject(argv[2]);
   SimObject* b = Sim::findObject(argv[3]);
   if (a && b)
      object->reorderObject(a, b);
}

ConsoleMethod(SimSet, getCount, S32, 2, 2, "set.getCount()")
{
   return S32(object->size());
}

ConsoleMethod(SimSet, getObject, S32, 3, 3, "set.getObject(objIndex)")
{
   S32 index = Str::toInt(argv[2]);
   if (index < 0 || index >= S32(object->size())) {
      Con::printf("Set::getObject index out of range.");
      return -1;
   }
   return S32((*object)[U32(index)]->getId());
}

ConsoleMethod(SimSet, isMember, bool, 3, 3, "set.isMember(object)")
{
   SimObject* o = Sim::findObject(argv[2]);
   if (!o) {
      Con::printf("SimSet::isMember: %s is not an object.", argv[2]);
      return false;
   }
   object->lock();
   bool member = object->isMember(o);
   object->unlock();
   return member;
}

ConsoleMethod(SimSet, bringToFront, void, 3, 3, "set.bringToFront(object)")
{
   SimObject* o = Sim::findObject(argv[2]);
   if (o && !object->empty())
      object->reorderObject(o, object->first());
}

ConsoleMethod(SimSet, pushToBack, void, 3, 3, "set.pushToBack(object)")
{
   if (SimObject* o = Sim::findObject(argv[2]))
      object->reorderObject(o, nullptr);
}

ConsoleMethod(SimGroup, findObjectByInternalName, S32, 3, 4, "string InternalName")
{
   InternedString name = StringTable->insert(argv[2], false);
   bool searchChildren = argc > 3 && Str::toBool(argv[3]);
   SimObject* found = object->findObjectByInternalName(name, searchChildren);
   return found ? S32(found->getId()) : 0;
}
