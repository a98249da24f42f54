// The undo manager's stacks: level limits (with the dropped actions freed),
// the redo history discarded by a new step, and script and engine actions
// that vanish in the middle of a callback.
#include <gtest/gtest.h>

#include "editors/util/undo.h"
#include "support/simFixture.h"

namespace
{
/// Notes what happens to it; with a watched object it goes away when that
/// object is deleted, as the editors' actions do.
struct CountingAction : UndoAction
{
   explicit CountingAction(const char* name, std::vector<std::string>* log) : UndoAction(name), log(log) {}
   ~CountingAction() override { log->push_back(std::string("free ") + getActionName()); }
   void undo() override { log->push_back(std::string("undo ") + getActionName()); }
   void redo() override { log->push_back(std::string("redo ") + getActionName()); }
   void watch(SimObject* object) { deleteNotify(object); }
   void onDeleteNotify(SimObject*) override
   {
      if (UndoManager* manager = getUndoManager())
         manager->removeAction(this);
   }
   std::vector<std::string>* log;
};

/// Its undo deletes the object it watches, which removes the action while it runs.
struct SelfRemovingAction : CountingAction
{
   using CountingAction::CountingAction;
   void undo() override
   {
      CountingAction::undo();
      if (victim)
         victim->deleteObject();
      log->push_back("after delete");
   }
   SimObject* victim = nullptr;
};
}

class UndoTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      // Script functions outlive a test: each test defines its own callbacks.
      Con::evaluate("function UndoManager::onAddUndo(%this) {} function UndoManager::onUndo(%this) {}"
                    "function UndoManager::onRemoveUndo(%this) {}");
   }
   void TearDown() override
   {
      // Script functions outlive a test: later tests must not meet these callbacks.
      Con::evaluate("function UndoManager::onAddUndo(%this) {} function UndoManager::onUndo(%this) {}"
                    "function UndoManager::onRemoveUndo(%this) {}");
      SimTest::TearDown();
   }
   UndoManager* makeManager(S32 levels, const char* name = "TestUndo")
   {
      UndoManager* manager = new UndoManager(levels);
      EXPECT_TRUE(manager->registerObject(name));
      Sim::getRootGroup()->addObject(manager);
      return manager;
   }
   CountingAction* action(const char* name) { return new CountingAction(name, &log); }
   std::vector<std::string> log;
};

TEST_F(UndoTest, LevelLimitKeepsTheNewestAndFreesTheDropped)
{
   UndoManager* manager = makeManager(2);
   for (const char* name : {"A", "B", "C"})
      action(name)->addToManager(manager);
   ASSERT_EQ(manager->getUndoCount(), 2u);
   EXPECT_STREQ(manager->getUndoAction(0)->getActionName(), "B");
   EXPECT_EQ(log, std::vector<std::string>({"free A"}));
   EXPECT_EQ(manager->getUndoAction(-1), nullptr);
   EXPECT_EQ(manager->getUndoAction(2), nullptr);

   // No levels: every step is dropped at once and undo finds nothing.
   UndoManager* none = makeManager(0, "NoLevels");
   action("D")->addToManager(none);
   EXPECT_EQ(none->getUndoCount(), 0u);
   none->undoLast();
   EXPECT_EQ(log.back(), "free D");

   // A negative limit keeps everything.
   manager->setNumLevels(-1);
   for (int i = 0; i < 5; i++)
      action("E")->addToManager(manager);
   EXPECT_EQ(manager->getUndoCount(), 7u);
}

TEST_F(UndoTest, UndoRedoMoveBetweenStacksAndANewStepDropsTheRedoHistory)
{
   UndoManager* manager = makeManager(10);
   Con::evaluate("function UndoManager::onAddUndo(%this) { $undoLog = $undoLog @ \"add\" @ %this.getRedoCount() @ \" \"; }"
                 "function UndoManager::onUndo(%this) { $undoLog = $undoLog @ \"undo \"; }");
   Con::setVariable("$undoLog", "");
   action("A")->addToManager(manager);
   action("B")->addToManager(manager);
   manager->undoLast();
   EXPECT_STREQ(manager->getNextRedoName(), "B");
   EXPECT_STREQ(manager->getRedoAction(0)->getActionName(), "B");
   manager->undoLast();
   EXPECT_STREQ(manager->getRedoAction(0)->getActionName(), "A");
   manager->redoLast();
   EXPECT_EQ(manager->getUndoCount(), 1u);
   EXPECT_EQ(manager->getRedoCount(), 1u);
   action("C")->addToManager(manager);
   EXPECT_EQ(manager->getRedoCount(), 0u);
   // The callback saw the redo step before it was freed.
   EXPECT_STREQ(Con::getVariable("$undoLog"), "add0 add0 undo undo add1 ");
   EXPECT_EQ(log, std::vector<std::string>({"undo B", "undo A", "redo A", "free B"}));
}

TEST_F(UndoTest, ScriptActionDeletedInsideOnUndoIsNotRunAfterwards)
{
   UndoManager* manager = makeManager(10);
   Con::evaluate("function Doomed::undo(%this) { $ranUndo = 1; }"
                 "function UndoManager::onUndo(%this) { $gone.delete(); }"
                 "function UndoManager::onRemoveUndo(%this) { $removed++; }"
                 "$gone = new UndoScriptAction() { class = Doomed; actionName = \"Doomed step\"; };"
                 "$gone.addToManager(TestUndo);");
   ASSERT_EQ(manager->getUndoCount(), 1u);
   manager->undoLast();
   EXPECT_EQ(manager->getUndoCount() + manager->getRedoCount(), 0u);
   EXPECT_EQ(Con::getIntVariable("$removed"), 1);
   EXPECT_EQ(Con::getIntVariable("$ranUndo"), 0);
}

TEST_F(UndoTest, ManagerDeletedInsideItsCallbackAndDefaultIsMadeAgain)
{
   UndoManager* first = UndoManager::getDefault();
   ASSERT_TRUE(first);
   EXPECT_EQ(Sim::findObject("DefaultUndoManager"), first);
   Con::evaluate("function UndoManager::onAddUndo(%this) { if (%this.getName() $= \"DefaultUndoManager\") %this.delete(); }");
   action("A")->addToManager(nullptr);
   EXPECT_EQ(Sim::findObject("DefaultUndoManager"), nullptr);
   EXPECT_EQ(log, std::vector<std::string>({"free A"}));
   UndoManager* second = UndoManager::getDefault();
   ASSERT_TRUE(second);
   EXPECT_EQ(Sim::findObject("DefaultUndoManager"), second);
}

TEST_F(UndoTest, EngineActionLeavesWhenItsObjectIsDeleted)
{
   UndoManager* manager = makeManager(10);
   SimObject* watched = make<SimObject>(nullptr, Sim::getRootGroup());
   CountingAction* a = action("A");
   a->watch(watched);
   a->watch(make<SimObject>(nullptr, Sim::getRootGroup()));
   a->addToManager(manager);
   // Destroyed inside its own delete notice: the notice loop goes on safely.
   watched->deleteObject();
   EXPECT_EQ(manager->getUndoCount(), 0u);
   EXPECT_EQ(log, std::vector<std::string>({"free A"}));

   // Removed while its own undo runs: freed only after it returns.
   SelfRemovingAction* b = new SelfRemovingAction("B", &log);
   b->victim = make<SimObject>(nullptr, Sim::getRootGroup());
   b->watch(b->victim);
   b->addToManager(manager);
   manager->undoLast();
   EXPECT_EQ(manager->getRedoCount(), 0u);
   EXPECT_EQ(log, std::vector<std::string>({"free A", "undo B", "after delete", "free B"}));
}

TEST_F(UndoTest, ScriptInterface)
{
   makeManager(2);
   Con::evaluate("function Step::undo(%this) { $steps = $steps @ \"u\" @ %this.actionName; }"
                 "function Step::redo(%this) { $steps = $steps @ \"r\" @ %this.actionName; }"
                 "function addSteps() { for (%i = 0; %i < 3; %i++) { %a = new UndoScriptAction() { class = Step; actionName = %i; };"
                 " %a.addToManager(TestUndo); $last = %a; } }"
                 "addSteps();");
   auto eval = [](const char* text) { return std::string(Con::evaluate(text)); };
   EXPECT_EQ(eval("return TestUndo.getUndoCount();"), "2");
   EXPECT_EQ(eval("return TestUndo.getUndoName(0) @ TestUndo.getUndoName(1) @ \"|\" @ TestUndo.getUndoName(-1) @ TestUndo.getUndoName(2);"), "12|");
   eval("TestUndo.undo(); TestUndo.undo(); TestUndo.redo();");
   EXPECT_EQ(std::string(Con::getVariable("$steps")), "u2u1r1");
   EXPECT_EQ(eval("return TestUndo.getNextUndoName() @ TestUndo.getNextRedoName() @ TestUndo.getRedoName(0);"), "122");
   eval("$last.delete();");
   EXPECT_EQ(eval("return TestUndo.getRedoCount() @ TestUndo.getNextRedoName();"), "0");
   // An unknown manager name falls back to the default manager.
   // (Names are interned without regard to case: one no other test uses.)
   eval("$x = new UndoScriptAction() { actionName = \"Fallen Back\"; }; $x.addToManager(NoSuchManager);");
   EXPECT_EQ(eval("return DefaultUndoManager.getNextUndoName();"), "Fallen Back");
   eval("TestUndo.clearAll();");
   EXPECT_EQ(eval("return TestUndo.getUndoCount() + TestUndo.getRedoCount();"), "0");
}
