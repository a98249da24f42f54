/*
 * Checks what sets and groups of sim objects report after members are added, moved, removed and
 * deleted, through direct C++ calls and through console methods. A plain set only refers to its
 * members, while a group owns them, so joining one group leaves another and deleting a group frees
 * what it holds. Callback and destructor logs live in static lists, which a test clears before it
 * builds its objects. The later tests apply the same change to a set and to a plain vector, then
 * compare the two, so both must be updated in step.
 */
#include <algorithm>
#include <random>

#include "support/simFixture.h"

namespace
{
std::vector<SimObjectId>& removalOrder()
{
   static std::vector<SimObjectId> ids;
   return ids;
}

// Logs its id twice, when its removal callback starts and when it is destroyed, so a test can tell
// removal order from freeing order. The callback can also delete a sibling or the object itself,
// which makes deletions nest inside a group's own removal.
class Tracked : public SimObject
{
public:
   static inline std::vector<SimObjectId> freed;
   SimObject* victim = nullptr;
   bool deleteSelf = false;
   void onRemove() override
   {
      // Logged before the nested deletes, so an object appears ahead of the victim it takes with
      // it.
      removalOrder().push_back(getId());
      if (victim)
         victim->deleteObject();
      if (deleteSelf)
         deleteObject();
      SimObject::onRemove();
   }
   ~Tracked() override { freed.push_back(getId()); }
};

// Puts a space after every name, the last one included, so expected strings end in a space.
// Members need a name that is not null, since std::string cannot be built from a null pointer.
std::string order(SimSet* set)
{
   std::string out;
   for (SimObject* o : *set)
      out += std::string(o->getName()) + " ";
   return out;
}
}

TEST_F(SimTest, SetMembershipAndReordering)
{
   SimSet* set = make<SimSet>("Abc");
   SimObject* a = make("a");
   SimObject* b = make("b");
   SimObject* c = make("c");
   set->addObject(a);
   // A second add of the same object leaves one entry, so the single removal below empties the
   // set.
   set->addObject(a);
   EXPECT_EQ(set->size(), 1u);
   set->removeObject(a);
   EXPECT_EQ(set->size(), 0u);

   // An unknown name is reported but does not stop the others from being added: the set now holds
   // a, b, c.
   EXPECT_EQ(call(set, {"add", "a", "b", "c", "nothing"}), "");
   EXPECT_TRUE(wasPrinted("Set::add: Object \"nothing\" doesn't exist"));
   // The first object goes directly before the second, turning a b c into c a b.
   call(set, {"reorderChild", "c", "a"});
   EXPECT_EQ(order(set), "c a b ");
   call(set, {"pushToBack", "c"});
   EXPECT_EQ(order(set), "a b c ");
   // Pushing the object that is already last changes nothing.
   call(set, {"pushToBack", "c"});
   EXPECT_EQ(order(set), "a b c ");
   call(set, {"bringToFront", "c"});
   EXPECT_EQ(order(set), "c a b ");
   // A target that is not a member makes the reorder fail with false.
   EXPECT_FALSE(set->reorderObject(a, make("outsider")));

   // With three members the valid indexes are 0 to 2, so -1 and 3 both answer "-1".
   EXPECT_EQ(call(set, {"getObject", "-1"}), "-1");
   EXPECT_EQ(call(set, {"getObject", "3"}), "-1");
   EXPECT_TRUE(wasPrinted("Set::getObject index out of range."));
   EXPECT_EQ(call(set, {"getObject", "1"}), std::string(a->getIdString()));
   EXPECT_EQ(call(set, {"isMember", "b"}), "1");

   // Deletion reaches every set through its notification.
   rootGroup("LightSet")->addObject(b);
   b->deleteObject();
   EXPECT_EQ(order(set), "c a ");
   EXPECT_EQ(rootGroup("LightSet")->size(), 0u);

   // The outsider exists but is not a member, which gives a different message from the one for an
   // unknown name.
   call(set, {"remove", "a", "outsider"});
   EXPECT_TRUE(wasPrinted("Set::remove: Object \"outsider\" does not exist in set"));
   // Clearing drops the references only: c stays registered afterwards.
   call(set, {"clear"});
   EXPECT_EQ(set->size(), 0u);
   EXPECT_TRUE(c->isProperlyAdded());
}

TEST_F(SimTest, GroupsOwnTheirMembers)
{
   SimGroup* groupA = make<SimGroup>("GroupA");
   SimGroup* groupB = make<SimGroup>("GroupB");
   SimObject* child = make("Kid", groupA);
   // Joining the second group takes the child out of the first, with no explicit removal.
   groupB->addObject(child);
   EXPECT_EQ(groupA->size(), 0u);
   EXPECT_EQ(child->getGroup(), groupB);
   EXPECT_TRUE(child->isChildOfGroup(groupB));
   EXPECT_FALSE(child->isChildOfGroup(groupA));
   // The console method recognises the group by its id; the same group given by name answers "0".
   EXPECT_EQ(call(child, {"isChildOfGroup", groupB->getIdString()}), "1");
   EXPECT_EQ(call(child, {"isChildOfGroup", "GroupB"}), "0");
   EXPECT_EQ(Sim::findObject("GroupB/Kid"), child);
   EXPECT_EQ(Sim::findObject("GroupA/Kid"), nullptr);

   groupA->addObject(groupA);
   char message[80];
   snprintf(message, sizeof(message), "SimGroup::addObject - (%d) can't add self!", groupA->getId());
   EXPECT_TRUE(wasPrinted(message));

   // Nests one group in the other, which the listing and the recursive lookup below depend on.
   groupB->addObject(groupA);
   // Earlier output is dropped so that the matches below can only come from listObjects.
   printed().clear();
   call(groupB, {"listObjects"});
   EXPECT_TRUE(wasPrinted(std::string("   ") + child->getIdString() + ",\"Kid\": SimObject "));
   EXPECT_TRUE(wasPrinted(std::string("   ") + groupA->getIdString() + ",\"GroupA\": SimGroup (g)"));

   child->setInternalName("inner");
   SimObject* deep = make(nullptr, groupA);
   deep->setInternalName("deeper");
   EXPECT_EQ(call(groupB, {"findObjectByInternalName", "inner"}), std::string(child->getIdString()));
   // Without the extra argument only direct members are searched, and a miss answers "0". Passing
   // "1" also searches nested groups, which reaches the object inside GroupA.
   EXPECT_EQ(call(groupB, {"findObjectByInternalName", "deeper"}), "0");
   EXPECT_EQ(call(groupB, {"findObjectByInternalName", "deeper", "1"}), std::string(deep->getIdString()));
}

TEST_F(SimTest, DeletingAGroupRemovesAndFreesMembersByDecreasingId)
{
   removalOrder().clear();
   Tracked::freed.clear();
   SimGroup* group = make<SimGroup>();
   // The ids are added neither in rising nor in falling order, so the expected 1200, 1100, 1050
   // can't come from insertion order.
   for (SimObjectId id : {1100u, 1050u, 1200u}) {
      Tracked* t = new Tracked;
      t->registerObject(id);
      group->addObject(t);
   }
   group->deleteObject();
   EXPECT_EQ(removalOrder(), (std::vector<SimObjectId>{1200, 1100, 1050}));
   EXPECT_EQ(Tracked::freed, (std::vector<SimObjectId>{1200, 1100, 1050}));
   EXPECT_EQ(Sim::findObject(1100u), nullptr);
}

TEST_F(SimTest, MembersDeletedDuringTheirGroupsRemovalAreFreedOnce)
{
   removalOrder().clear();
   Tracked::freed.clear();
   SimGroup* group = make<SimGroup>();
   Tracked* low = make<Tracked>(nullptr, group);
   Tracked* middle = make<Tracked>(nullptr, group);
   Tracked* high = make<Tracked>(nullptr, group);
   // The group removes by decreasing id, so high goes first and its callback deletes low. Then
   // middle's turn comes, and it deletes itself from within its own callback. The removal log
   // therefore reads high, low, middle.
   high->victim = low;     // a callback deletes a sibling not yet removed
   middle->deleteSelf = true; // and another deletes itself
   // Copied now because the three pointers dangle once the group is deleted.
   SimObjectId ids[] = {low->getId(), middle->getId(), high->getId()};
   group->deleteObject();
   EXPECT_EQ(removalOrder(), (std::vector<SimObjectId>{ids[2], ids[0], ids[1]}));
   std::vector<SimObjectId> freed = Tracked::freed;
   // Only the number of frees matters here, not their order. An object freed twice would leave an
   // extra entry and fail the comparison.
   std::sort(freed.begin(), freed.end());
   EXPECT_EQ(freed, (std::vector<SimObjectId>{ids[0], ids[1], ids[2]}));
}

TEST_F(SimTest, IteratorsWalkNestedSetsDepthFirst)
{
   SimGroup* top = make<SimGroup>("Top");
   SimObject* a = make("a", top);
   SimSet* inner = make<SimSet>("inner");
   top->addObject(inner);
   SimObject* b = make("b");
   inner->addObject(b);
   SimObject* c = make("c", top);
   std::vector<SimObject*> seen;
   // The iterator yields null at the end. It reports a nested set first and then that set's
   // members, so b comes between inner and c.
   for (SimSetIterator it(top); *it; ++it)
      seen.push_back(*it);
   EXPECT_EQ(seen, (std::vector<SimObject*>{a, inner, b, c}));
   seen.clear();
   // This iterator descends into groups but not plain sets: inner itself is listed, its member b
   // is not.
   for (SimGroupIterator it(top); *it; ++it)
      seen.push_back(*it);
   EXPECT_EQ(seen, (std::vector<SimObject*>{a, inner, c}));
}

TEST_F(SimTest, DataBlocksTakeTheirOwnIdRange)
{
   SimDataBlock* first = new SimDataBlock;
   // The id is taken before registration, which then keeps it instead of giving the block an
   // ordinary object id.
   ASSERT_TRUE(first->assignId());
   ASSERT_TRUE(first->registerObject());
   SimDataBlock* second = new SimDataBlock;
   second->assignId();
   second->registerObject();
   EXPECT_EQ(first->getId(), 3u);
   EXPECT_EQ(second->getId(), 4u);
   EXPECT_EQ(Sim::getDataBlockGroup()->size(), 2u);
   EXPECT_EQ(first->getModifiedKey(), 1u);
   first->setDataField(StringTable->insert("extra"), nullptr, "1"); // dynamic: key unchanged
   EXPECT_EQ(first->getModifiedKey(), 1u);

   // Deleting the data blocks also restarts their id range, so the next block gets 3 again.
   callFn({"deleteDataBlocks"});
   EXPECT_EQ(Sim::getDataBlockGroup()->size(), 0u);
   SimDataBlock* again = new SimDataBlock;
   again->assignId();
   again->registerObject();
   EXPECT_EQ(again->getId(), 3u);

   // The range runs out: refused with an error, never given an object id.
   while (Sim::getNextDataBlockId() <= Sim::DataBlockObjectIdLast) {
      SimDataBlock* filler = new SimDataBlock;
      filler->assignId();
      filler->registerObject();
   }
   // With 1024 consecutive ids starting at 3, the last one is 1026 and none is left for this
   // block.
   SimDataBlock* over = new SimDataBlock;
   EXPECT_FALSE(over->assignId());
   EXPECT_FALSE(over->registerObject());
   EXPECT_EQ(Sim::getDataBlockGroup()->size(), 1024u);
   // Registration failed, so the group does not hold this block and the test has to delete it
   // itself.
   over->deleteObject();
}

// Removing from a set or a group leaves a gap instead of shifting what
// follows: walks, positions, counts, membership and saves see the members in
// their order without gaps, however the removals are spread.
TEST_F(SimTest, RemovalsKeepTheOrderOfTheRest)
{
   for (bool owned : {true, false}) {
      SCOPED_TRACE(owned ? "group" : "set");
      // Neither pass deletes its set, so distinct prefixes keep the lookup by name from meeting
      // objects of the other pass.
      const std::string name = owned ? "Gaps" : "SetGaps";
      SimSet* set = owned ? make<SimGroup>(name.c_str()) : make<SimSet>(name.c_str());
      std::vector<SimObject*> model;
      for (int i = 0; i < 200; i++) {
         model.push_back(make((name + "gap" + std::to_string(i)).c_str()));
         set->addObject(model.back());
      }
      // Compares the walk, the size, the count and every seventh position with the model. A failed
      // ASSERT leaves only this lambda, not the test, but it does prevent the indexed reads on a
      // set of the wrong size.
      auto same = [&](const char* when) {
         std::vector<SimObject*> walked;
         for (SimObject* o : *set)
            walked.push_back(o);
         EXPECT_EQ(walked, model) << when;
         ASSERT_EQ(set->size(), model.size()) << when;
         for (U32 i = 0; i < model.size(); i += 7) {
            EXPECT_EQ(call(set, {"getObject", std::to_string(i).c_str()}), std::string(model[i]->getIdString())) << when;
            EXPECT_TRUE(set->isMember(model[i])) << when;
         }
         EXPECT_EQ(call(set, {"getCount"}), std::to_string(model.size())) << when;
      };
      // Every third from the front, then from the back, interleaved with
      // walks, additions and reorderings.
      for (int i = 0; i < 60; i++) {
         // The stride of 37 scatters the removals: positions 0, 37, 74 and so on, wrapping at the
         // current size, as when i is 6 and 222 % 195 gives 27.
         const size_t at = (i * 37) % model.size();
         SimObject* gone = model[at];
         model.erase(model.begin() + at);
         // Odd turns delete the object while it is still a member; even turns take it out first
         // and delete it afterwards.
         if (i % 2)
            gone->deleteObject();
         else {
            // Read before the removal, because leaving a plain set must not change the owning
            // group, while leaving a group must clear it.
            SimGroup* group = gone->getGroup();
            set->removeObject(gone);
            EXPECT_FALSE(set->isMember(gone));
            EXPECT_EQ(gone->getGroup(), owned ? nullptr : group);
            gone->deleteObject();
         }
         if (i % 10 == 0)
            same("after a removal");
         if (i % 15 == 0) {
            model.push_back(make((name + "late" + std::to_string(i)).c_str()));
            set->addObject(model.back());
         }
      }
      same("after the removals");
      call(set, {"bringToFront", model[50]->getIdString()});
      model.insert(model.begin(), model[50]);
      // The insertion at the front shifted everything by one, so the old entry is now at 51.
      model.erase(model.begin() + 51);
      same("after a reorder");
      call(set, {"pushToBack", model[3]->getIdString()});
      model.push_back(model[3]);
      // Appending shifts nothing before it, so the old entry is still at 3.
      model.erase(model.begin() + 3);
      same("after a push to the back");
      EXPECT_EQ(Sim::findObject((name + "/" + model[7]->getName()).c_str()), model[7]);

      // Removal while the set is walked: the walk steps over what went.
      std::vector<SimObject*> walked;
      for (SimObject* o : *set) {
         walked.push_back(o);
         if (walked.size() == 3)
            model[5]->deleteObject();
      }
      EXPECT_EQ(walked.size(), model.size() - 1);
   }
}

// Named script objects give back the namespaces made for them.
TEST_F(SimTest, NamedScriptObjectsReleaseTheirNamespaces)
{
   // Registered before the count is taken, so this namespace is part of the baseline and must
   // outlive the objects that use it.
   Con::addCommand("NsKeptClass", "ping", [](SimObject*, S32, const char**) { return "pong"; }, "", 2, 2);
   const U32 before = Namespace::getCount();
   for (int i = 0; i < 500; i++) {
      ScriptObject* o = new ScriptObject;
      o->setDataField(StringTable->insert("class"), nullptr, i % 2 ? "NsKeptClass" : "NsLooseClass");
      ASSERT_TRUE(o->registerObject(("NsChurn" + std::to_string(i)).c_str()));
      EXPECT_EQ(call(o, {"ping"}), i % 2 ? "pong" : "");
      o->deleteObject();
   }
   EXPECT_EQ(Namespace::getCount(), before);
   EXPECT_NE(Namespace::findExisting(StringTable->insert("NsKeptClass")), nullptr);

   // A name whose namespace holds script functions keeps them.
   Con::addCommand("NsNamedWithFn", "hello", [](SimObject*, S32, const char**) { return "hi"; }, "", 2, 2);
   // The second round shows that the function survived the deletion of the first object with that
   // name.
   for (int i = 0; i < 2; i++) {
      ScriptObject* o = new ScriptObject;
      ASSERT_TRUE(o->registerObject("NsNamedWithFn"));
      EXPECT_EQ(call(o, {"hello"}), "hi");
      o->deleteObject();
   }
}

// Random adds, removals, pushes, pops and reorders (moves of one place,
// moves across the whole list, which note their positions differently, and
// moves to either end) against a plain vector: the order, the positions and
// the membership a set or group reports stay the model's, whatever gaps the
// changes leave.
TEST_F(SimTest, ReorderedSetsKeepTheOrderOfAPlainList)
{
   for (bool group : {false, true}) {
      SCOPED_TRACE(group ? "group" : "set");
      SimSet* set = group ? make<SimGroup>() : make<SimSet>();
      std::vector<SimObject*> pool;
      for (int i = 0; i < 400; i++)
         pool.push_back(make());
      std::vector<SimObject*> model;
      // A fixed seed makes a failing step number reproducible.
      std::mt19937 random(7);
      auto pick = [&](size_t n) { return size_t(random() % n); };
      for (int step = 0; step < 6000; step++) {
         const unsigned what = random() % 9;
         SimObject* object = pool[pick(pool.size())];
         const bool member = std::find(model.begin(), model.end(), object) != model.end();
         // Adding has two of the nine cases, so the list tends to grow. A step whose condition
         // fails changes nothing but is still checked below.
         if (what <= 1 && !member) {
            set->addObject(object);
            model.push_back(object);
         } else if (what == 2 && !model.empty()) {
            SimObject* gone = model[pick(model.size())];
            set->removeObject(gone);
            model.erase(std::find(model.begin(), model.end(), gone));
         } else if ((what == 3 || what == 4) && model.size() > 1) {
            // Near its target half the time, anywhere the rest.
            const size_t from = pick(model.size());
            // Case 3 aims one to three places further on, capped at the last member: with 10
            // members, from 8 always gives 9, and from 9 gives 9 itself, which is a move onto
            // itself.
            const size_t to = what == 3 ? std::min(model.size() - 1, from + 1 + pick(3)) : pick(model.size());
            SimObject* moved = model[from];
            SimObject* target = model[to];
            EXPECT_TRUE(set->reorderObject(moved, target));
            if (moved != target) {
               model.erase(model.begin() + from);
               // The target is searched for after the erase, since its index may have shifted:
               // moving a before c in a b c gives b c, then b a c.
               model.insert(std::find(model.begin(), model.end(), target), moved);
            }
         } else if (what == 5 && !model.empty()) {
            SimObject* moved = model[pick(model.size())];
            // A null target means the end of the list.
            EXPECT_TRUE(set->reorderObject(moved, nullptr));
            model.erase(std::find(model.begin(), model.end(), moved));
            model.push_back(moved);
         } else if (what == 6 && (member || !group)) {
            // Pushing a member moves it to the back, and a plain set also accepts a new object
            // this way. The group pass pushes existing members only.
            set->pushObject(object);
            if (member)
               model.erase(std::find(model.begin(), model.end(), object));
            model.push_back(object);
         } else if (what == 7 && !group && !model.empty()) {
            set->popObject();
            model.pop_back();
         } else if (what == 8 && !model.empty()) {
            // Brought to the front, as bringToFront does.
            SimObject* moved = model[pick(model.size())];
            EXPECT_TRUE(set->reorderObject(moved, set->first()));
            model.erase(std::find(model.begin(), model.end(), moved));
            model.insert(model.begin(), moved);
         }
         ASSERT_EQ(set->size(), model.size()) << "step " << step;
         if (!model.empty()) {
            const size_t at = pick(model.size());
            ASSERT_EQ(set->at(U32(at)), model[at]) << "step " << step << ", position " << at;
            ASSERT_EQ(set->first(), model.front());
            ASSERT_EQ(set->last(), model.back());
         }
         ASSERT_EQ(set->isMember(object), std::find(model.begin(), model.end(), object) != model.end());
         // The full comparison is costly, so it runs every 97th step and on each of the last 99.
         if (step % 97 == 0 || step > 5900) {
            std::vector<SimObject*> listed;
            for (SimObject* member : *set)
               listed.push_back(member);
            ASSERT_EQ(listed, model) << "step " << step;
            // Read by position one after the other, both ways.
            for (size_t i = 0; i < model.size(); i++)
               ASSERT_EQ(set->at(U32(i)), model[i]) << "step " << step << ", position " << i;
            for (size_t i = model.size(); i-- > 0;)
               ASSERT_EQ(set->at(U32(i)), model[i]) << "step " << step << ", position " << i;
         }
      }
      // A group frees its own members with itself.
      std::vector<SimObject*> left;
      // Ownership is read before the set is deleted, because a group's members are dangling
      // pointers afterwards.
      for (SimObject* object : pool)
         if (!group || object->getGroup() != set)
            left.push_back(object);
      set->deleteObject();
      for (SimObject* object : left)
         object->deleteObject();
   }
}

// Members read one after the other across a long run of gaps (most of the
// list removed from between), forwards and back, and at the far ends.
TEST_F(SimTest, ReadsByPositionCrossLongRunsOfGaps)
{
   SimSet* set = make<SimSet>();
   std::vector<SimObject*> model;
   for (int i = 0; i < 300; i++) {
      model.push_back(make());
      set->addObject(model.back());
   }
   // The model stays untouched during the loop so that its indexes keep matching. Afterwards 60
   // members remain: positions 0 to 9 are the original ones and 10 to 59 are the former 250 to
   // 299.
   for (int i = 10; i < 250; i++)
      set->removeObject(model[size_t(i)]);
   model.erase(model.begin() + 10, model.begin() + 250);
   ASSERT_EQ(set->size(), model.size());
   // Stepping between positions 9 and 10 crosses the 240 removed places in both directions.
   for (size_t i : {8, 9, 10, 11, 10, 9, 59, 0, 59, 58})
      EXPECT_EQ(set->at(U32(i)), model[i]) << "position " << i;
   // Widens the gap by one at its lower edge, so the crossing now lies between positions 8 and 9.
   set->removeObject(model[9]);
   model.erase(model.begin() + 9);
   for (size_t i : {8, 9, 10, 9, 8})
      EXPECT_EQ(set->at(U32(i)), model[i]) << "position " << i << " after another removal";
}
