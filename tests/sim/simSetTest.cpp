#include "support/simFixture.h"

namespace
{
std::vector<SimObjectId>& removalOrder()
{
   static std::vector<SimObjectId> ids;
   return ids;
}

class Tracked : public SimObject
{
public:
   static inline std::vector<SimObjectId> freed;
   SimObject* victim = nullptr;
   bool deleteSelf = false;
   void onRemove() override
   {
      removalOrder().push_back(getId());
      if (victim)
         victim->deleteObject();
      if (deleteSelf)
         deleteObject();
      SimObject::onRemove();
   }
   ~Tracked() override { freed.push_back(getId()); }
};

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
   set->addObject(a);
   EXPECT_EQ(set->size(), 1u);
   set->removeObject(a);
   EXPECT_EQ(set->size(), 0u);

   EXPECT_EQ(call(set, {"add", "a", "b", "c", "nothing"}), "");
   EXPECT_TRUE(wasPrinted("Set::add: Object \"nothing\" doesn't exist"));
   call(set, {"reorderChild", "c", "a"});
   EXPECT_EQ(order(set), "c a b ");
   call(set, {"pushToBack", "c"});
   EXPECT_EQ(order(set), "a b c ");
   call(set, {"pushToBack", "c"});
   EXPECT_EQ(order(set), "a b c ");
   call(set, {"bringToFront", "c"});
   EXPECT_EQ(order(set), "c a b ");
   EXPECT_FALSE(set->reorderObject(a, make("outsider")));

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

   call(set, {"remove", "a", "outsider"});
   EXPECT_TRUE(wasPrinted("Set::remove: Object \"outsider\" does not exist in set"));
   call(set, {"clear"});
   EXPECT_EQ(set->size(), 0u);
   EXPECT_TRUE(c->isProperlyAdded());
}

TEST_F(SimTest, GroupsOwnTheirMembers)
{
   SimGroup* groupA = make<SimGroup>("GroupA");
   SimGroup* groupB = make<SimGroup>("GroupB");
   SimObject* child = make("Kid", groupA);
   groupB->addObject(child);
   EXPECT_EQ(groupA->size(), 0u);
   EXPECT_EQ(child->getGroup(), groupB);
   EXPECT_TRUE(child->isChildOfGroup(groupB));
   EXPECT_FALSE(child->isChildOfGroup(groupA));
   EXPECT_EQ(call(child, {"isChildOfGroup", groupB->getIdString()}), "1");
   EXPECT_EQ(call(child, {"isChildOfGroup", "GroupB"}), "0");
   EXPECT_EQ(Sim::findObject("GroupB/Kid"), child);
   EXPECT_EQ(Sim::findObject("GroupA/Kid"), nullptr);

   groupA->addObject(groupA);
   char message[80];
   snprintf(message, sizeof(message), "SimGroup::addObject - (%d) can't add self!", groupA->getId());
   EXPECT_TRUE(wasPrinted(message));

   groupB->addObject(groupA);
   printed().clear();
   call(groupB, {"listObjects"});
   EXPECT_TRUE(wasPrinted(std::string("   ") + child->getIdString() + ",\"Kid\": SimObject "));
   EXPECT_TRUE(wasPrinted(std::string("   ") + groupA->getIdString() + ",\"GroupA\": SimGroup (g)"));

   child->setInternalName("inner");
   SimObject* deep = make(nullptr, groupA);
   deep->setInternalName("deeper");
   EXPECT_EQ(call(groupB, {"findObjectByInternalName", "inner"}), std::string(child->getIdString()));
   EXPECT_EQ(call(groupB, {"findObjectByInternalName", "deeper"}), "0");
   EXPECT_EQ(call(groupB, {"findObjectByInternalName", "deeper", "1"}), std::string(deep->getIdString()));
}

TEST_F(SimTest, DeletingAGroupRemovesAndFreesMembersByDecreasingId)
{
   removalOrder().clear();
   Tracked::freed.clear();
   SimGroup* group = make<SimGroup>();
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
   high->victim = low;     // a callback deletes a sibling not yet removed
   middle->deleteSelf = true; // and another deletes itself
   SimObjectId ids[] = {low->getId(), middle->getId(), high->getId()};
   group->deleteObject();
   EXPECT_EQ(removalOrder(), (std::vector<SimObjectId>{ids[2], ids[0], ids[1]}));
   std::vector<SimObjectId> freed = Tracked::freed;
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
   for (SimSetIterator it(top); *it; ++it)
      seen.push_back(*it);
   EXPECT_EQ(seen, (std::vector<SimObject*>{a, inner, b, c}));
   seen.clear();
   for (SimGroupIterator it(top); *it; ++it)
      seen.push_back(*it);
   EXPECT_EQ(seen, (std::vector<SimObject*>{a, inner, c}));
}

TEST_F(SimTest, DataBlocksTakeTheirOwnIdRange)
{
   SimDataBlock* first = new SimDataBlock;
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
   SimDataBlock* over = new SimDataBlock;
   EXPECT_FALSE(over->assignId());
   EXPECT_FALSE(over->registerObject());
   EXPECT_EQ(Sim::getDataBlockGroup()->size(), 1024u);
   over->deleteObject();
}
