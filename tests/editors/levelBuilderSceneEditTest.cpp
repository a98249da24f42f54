// The level builder's hub without a display: acquisition and its callbacks,
// the recycle bin with delete, group and break-apart steps undone and redone,
// history steps that lose their objects, the tools' snapping geometry, the
// grid's line budget and the window's hold on its scene.
#include <gtest/gtest.h>

#include "editors/levelBuilder/levelBuilderBaseEditTool.h"
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "plx/core/plxSceneObjectSet.h"
#include "plx/plxFixture.h"

// Drives the level builder's edit hub, its base tool and its window directly from C++, with script
// callbacks standing in for the editor's own scripts. SetUp wires the pieces in order: a scene,
// the edit, a window bound to both, and a default tool that is added but not yet active. A test
// that acquires objects activates the tool first, then calls the edit's internal operations and
// reads the result from the objects, the recycle bin, the undo history or the script log. The log
// and a refresh counter live in script globals, so callback order can be checked as one string.
class LevelBuilderTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      // Each callback appends its kind, the object's name and a space to $lb, so one string
      // comparison checks which callbacks ran, for what and in which order.
      Con::evaluate("function LevelBuilderSceneEdit::onAcquireObject(%this, %o) { $lb = $lb @ \"acquire:\" @ %o.getName() @ \" \"; }"
                    "function LevelBuilderSceneEdit::onAcquireObjectSet(%this, %o) { $lb = $lb @ \"set:\" @ %o.getName() @ \" \"; }"
                    "function LevelBuilderSceneEdit::onRelinquishObject(%this, %o) { $lb = $lb @ \"drop:\" @ %o.getName() @ \" \"; }"
                    "function refreshTreeView() { $refreshes++; }");
      Con::setVariable("$lb", "");
      scene = makeScene("EditScene");
      edit = make<LevelBuilderSceneEdit>("Edit", Sim::getRootGroup());
      window = make<LevelBuilderSceneWindow>("EditWindow", Sim::getRootGroup());
      window->setSceneEdit(edit);
      window->attachSceneGraph(scene);
      tool = make<LevelBuilderBaseEditTool>("EditTool", Sim::getRootGroup());
      ASSERT_TRUE(edit->addTool(tool, true));
   }
   plxSceneObject* object(const char* name)
   {
      plxSceneObject* o = makeObject(scene, name);
      return o;
   }
   // The members are already in the scene when they arrive here. The group joins the scene first
   // and then takes them in list order.
   plxSceneObjectGroup* group(const char* name, std::initializer_list<SimObject*> members)
   {
      plxSceneObjectGroup* g = make<plxSceneObjectGroup>(name, Sim::getRootGroup());
      scene->addObject(g);
      for (SimObject* m : members)
         g->addObject(m);
      return g;
   }
   std::string log() { return Con::getVariable("$lb"); }
   // Asked for anew on each call rather than kept, because the edit replaces its manager when the
   // old one is deleted.
   UndoManager* history() { return edit->getUndoManager(); }

   plxSceneGraph* scene = nullptr;
   LevelBuilderSceneEdit* edit = nullptr;
   LevelBuilderSceneWindow* window = nullptr;
   LevelBuilderBaseEditTool* tool = nullptr;
};

TEST_F(LevelBuilderTest, AcquisitionNeedsAToolAndReportsObjectsSetsAndGroups)
{
   plxSceneObject* a = object("A");
   plxSceneObject* b = object("B");
   plxSceneObject* c = object("C");
   group("G", {b, c});
   // No tool is active yet, so the request is dropped without a callback.
   edit->acquireObjectInternal(a);
   EXPECT_EQ(edit->getAcquiredObjectCount(), 0u);
   EXPECT_EQ(log(), "");

   ASSERT_TRUE(edit->activateTool(tool));
   EXPECT_FALSE(tool->onActivate(window)) << "a second activation fails";
   edit->acquireObjectInternal(a);
   edit->acquireObjectInternal(b);
   // The second object turns the selection into a set: the set callback runs instead of a second
   // acquire. The set has no name, hence the bare "set:".
   EXPECT_EQ(log(), "acquire:A set: ");
   // Null stands for everything acquired; each object gets its own drop callback, in the order of
   // acquisition.
   edit->relinquishObject(nullptr);
   EXPECT_EQ(log(), "acquire:A set: drop:A drop:B ");

   Con::setVariable("$lb", "");
   edit->acquireObjectInternal(b);
   edit->acquireObjectInternal(c);
   // B alone is reported as an object although it sits in a group. Once C joins, all of G's
   // members are acquired, so the callback is handed G itself instead of the nameless set.
   EXPECT_EQ(log(), "acquire:B set:G ");
   EXPECT_STREQ(edit->getAcquiredGroup()->getName(), "G");
}

TEST_F(LevelBuilderTest, DeletingTheLastMemberRecyclesItsGroupAndUndoBringsBothBack)
{
   plxSceneObject* a = object("A");
   plxSceneObjectGroup* g = group("G", {a});
   ASSERT_TRUE(edit->activateTool(tool));
   edit->acquireObjectInternal(a);
   edit->deleteAcquiredObjectsInternal();
   // A was G's only member, so deleting it empties G and the group is binned right after it: index
   // 0 is the object, index 1 its group.
   ASSERT_EQ(edit->getRecycledObjectCount(), 2u);
   EXPECT_EQ(edit->getRecycledObject(0), a);
   EXPECT_EQ(edit->getRecycledObject(1), g);
   EXPECT_EQ(a->getSceneGraph(), nullptr);
   EXPECT_STREQ(history()->getNextUndoName(), "Delete Objects");

   edit->undoStep();
   EXPECT_EQ(edit->getRecycledObjectCount(), 0u);
   EXPECT_EQ(a->getSceneGraph(), scene);
   EXPECT_EQ(a->getSceneObjectGroup(), g);
   // Undo restores the selection as well as the scene and the group; the redo below drops it
   // again.
   EXPECT_TRUE(edit->isAcquiredObject(a));

   edit->redoStep();
   EXPECT_EQ(edit->getRecycledObjectCount(), 2u);
   EXPECT_FALSE(edit->isAcquiredObject(a));

   // Nothing acquired: no step, but the tree is still refreshed.
   const S32 refreshes = Con::getIntVariable("$refreshes");
   // The redo left nothing acquired. The one step still counted is the redone delete, and the
   // refresh is measured as a difference because earlier steps may have refreshed the tree too.
   edit->deleteAcquiredObjectsInternal();
   EXPECT_EQ(history()->getUndoCount(), 1u);
   EXPECT_EQ(Con::getIntVariable("$refreshes"), refreshes + 1);
}

TEST_F(LevelBuilderTest, StepsThatLoseTheirObjectsLeaveTheHistory)
{
   plxSceneObject* a = object("A");
   plxSceneObject* b = object("B");
   ASSERT_TRUE(edit->activateTool(tool));
   edit->acquireObjectInternal(a);
   edit->deleteAcquiredObjectsInternal();
   ASSERT_EQ(history()->getUndoCount(), 1u);
   // Deleted while in the bin: the bin and the step both let go of it.
   a->deleteObject();
   EXPECT_EQ(edit->getRecycledObjectCount(), 0u);
   EXPECT_EQ(history()->getUndoCount(), 0u);

   // A group step whose new group is deleted elsewhere goes too.
   plxSceneObject* c = object("C");
   edit->acquireObjectInternal(b);
   edit->acquireObjectInternal(c);
   edit->groupAcquiredObjectsInternal();
   ASSERT_EQ(history()->getUndoCount(), 1u);
   plxSceneObjectGroup* made = b->getSceneObjectGroup();
   ASSERT_TRUE(made);
   EXPECT_EQ(c->getSceneObjectGroup(), made);
   edit->undoStep();
   EXPECT_EQ(b->getSceneObjectGroup(), nullptr);
   // Undoing a group step bins the new group instead of destroying it, so that redo can bring back
   // the very same object, as the pointer comparison below shows.
   EXPECT_TRUE(edit->isInRecycleBin(made));
   edit->redoStep();
   EXPECT_EQ(b->getSceneObjectGroup(), made);
   made->deleteObject();
   EXPECT_EQ(history()->getUndoCount(), 0u);
   // The history is empty by now; the call only has to return.
   edit->undoStep();

   // The recycle bin's owner deleted: the object stays out of any scene.
   plxSceneObject* d = object("D");
   plxSceneObjectGroup* g = group("G", {d});
   // Binned directly, so no undo step is involved and only the bin remembers where D belongs.
   edit->moveToRecycleBinInternal(d);
   g->deleteObject();
   edit->moveFromRecycleBinInternal(d);
   EXPECT_EQ(edit->getRecycledObjectCount(), 0u);
   EXPECT_EQ(d->getSceneGraph(), nullptr);
}

TEST_F(LevelBuilderTest, BreakApartMovesMembersUpAndUndoPutsThemBack)
{
   plxSceneObject* a = object("A");
   plxSceneObject* b = object("B");
   plxSceneObject* c = object("C");
   plxSceneObjectGroup* g = group("G", {a, b, c});
   ASSERT_TRUE(edit->activateTool(tool));
   edit->acquireObjectInternal(a);
   edit->breakApartAcquiredObjectsInternal();
   EXPECT_EQ(a->getSceneObjectGroup(), nullptr);
   // Only A leaves. B and C remain, which is enough for the group to live on.
   EXPECT_EQ(b->getSceneObjectGroup(), g);
   edit->undoStep();
   EXPECT_EQ(a->getSceneObjectGroup(), g);

   // The last non-acquired member follows, and the empty group is recycled.
   edit->relinquishObject(nullptr);
   edit->acquireObjectInternal(a);
   edit->acquireObjectInternal(b);
   edit->breakApartAcquiredObjectsInternal();
   // Taking A and B out of three would leave C as the sole member, so C moves up too.
   EXPECT_EQ(c->getSceneObjectGroup(), nullptr);
   EXPECT_TRUE(edit->isInRecycleBin(g));
   edit->undoStep();
   EXPECT_FALSE(edit->isInRecycleBin(g));
   for (plxSceneObject* o : {a, b, c})
      EXPECT_EQ(o->getSceneObjectGroup(), g) << o->getName();

   // With nothing in a group a step is still recorded.
   edit->relinquishObject(nullptr);
   plxSceneObject* lone = object("Lone");
   edit->acquireObjectInternal(lone);
   edit->breakApartAcquiredObjectsInternal();
   EXPECT_STREQ(history()->getNextUndoName(), "Break Apart Objects");
   // The undo above had left a step to redo; recording the new one clears it.
   EXPECT_EQ(history()->getRedoCount(), 0u);
}

TEST_F(LevelBuilderTest, DeletedHistoryAndToolsAreReplacedOrForgotten)
{
   ASSERT_TRUE(edit->activateTool(tool));
   // The manager is reached by name, and its replacement must carry the same name for the lookup
   // below to find it.
   Sim::findObject("LevelBuilderUndoManager")->deleteObject();
   UndoManager* fresh = edit->getUndoManager();
   ASSERT_TRUE(fresh);
   EXPECT_EQ(Sim::findObject("LevelBuilderUndoManager"), fresh);
   edit->getAcquiredObjects()->deleteObject();
   EXPECT_TRUE(edit->getAcquiredObjects());
   // The edit must forget a deleted active tool, or the undo below would go through a dead
   // pointer. The fixture's own tool pointer is stale from here on.
   tool->deleteObject();
   EXPECT_EQ(edit->getActiveTool(), nullptr);
   edit->undoStep();
   window->deleteObject();
   EXPECT_EQ(edit->getLastWindow(), nullptr);
}

TEST_F(LevelBuilderTest, MoveRotateAndSizeSnap)
{
   // move: edges to the nearest grid line within the threshold.
   const struct
   {
      // The size is 10, so the edges lie 5 to either side. At 12.4 they are 7.4 and 17.4, too far
      // from a line to snap. At 14.6 they are 9.6 and 19.6; moving both by 0.4 puts them on 10 and
      // 20, with the centre at 15.
      F32 x, want;
   } moves[] = {{12.4f, 12.4f}, {14.6f, 15.0f}};
   for (const auto& m : moves)
      EXPECT_NEAR(tool->move(edit, Point2F(10, 10), Point2F(m.x, 0)).x, m.want, 1e-4) << m.x;
   edit->addXGuide(8.0f);
   // The left edge would be at 7.6, just 0.4 from the guide at 8, so the centre becomes 8 + 5 =
   // 13.
   EXPECT_NEAR(tool->move(edit, Point2F(10, 10), Point2F(12.6f, 0)).x, 13.0f, 1e-4) << "a guide wins when nearer";
   EXPECT_NEAR(tool->nudge(Point2F(10, 10), 1, 0, true).x, 20.0f, 1e-6);

   // rotate: degrees in and out, steps and right angles.
   auto along = [](F32 degrees) {
      const F32 r = degrees * 3.14159265f / 180.0f;
      return Point2F(-std::sin(r), std::cos(r));
   };
   const struct
   {
      // With a threshold of 3, 44 is 1 from 45 and snaps, while 50 is 5 away and stays. A step of
      // 25 offers 75 and 100, both too far from 88, but the right angle at 90 is 2 away and wins.
      // A step of 0 leaves just the right angles.
      bool snap;
      F32 step, raw, want;
   } turns[] = {{true, 15, 44, 45}, {true, 15, 50, 50}, {true, 25, 88, 90}, {false, 15, 44, 44}, {true, 0, 88, 90}};
   for (const auto& t : turns) {
      edit->setRotationSnap(t.snap);
      edit->setRotationSnapAngle(t.step);
      edit->setRotationSnapThreshold(3);
      EXPECT_NEAR(tool->rotate(edit, 0, along(0), along(t.raw)), t.want, 1e-3) << t.raw << " step " << t.step;
   }

   // size: dragging the right edge past the left one flips it.
   Point2F size, centre;
   bool flipX, flipY;
   // size() reads these flags to learn which edge follows the pointer, and rewrites them on a
   // flip, so they are set again before the second call.
   tool->setSizingFlags(LevelBuilderBaseEditTool::SizeRight);
   // The grid is off on this axis so that the edge lands exactly on the pointer.
   edit->setSnapToGridX(false);
   tool->size(edit, Point2F(10, 10), Point2F(0, 0), Point2F(-12, 0), false, false, 1, size, centre, flipX, flipY);
   // The left edge stays at -5 and the right one goes to -12: width 7, centre halfway at -8.5.
   EXPECT_NEAR(size.x, 7.0f, 1e-4);
   EXPECT_NEAR(centre.x, -8.5f, 1e-4);
   EXPECT_TRUE(flipX);
   // The dragged edge is now the left one, so a continuing drag keeps hold of the same side.
   EXPECT_EQ(tool->getSizingFlags(), LevelBuilderBaseEditTool::SizeLeft);
   // Snapping that collapses the width gives back the start.
   edit->setSnapToGridX(true);
   tool->setSizingFlags(LevelBuilderBaseEditTool::SizeRight);
   // The pointer is 0.4 from the fixed left edge at -5. Snapped onto it, the width would be zero,
   // so the starting width of 10 is returned and no flip is reported.
   tool->size(edit, Point2F(10, 10), Point2F(0, 0), Point2F(-4.6f, 0), false, false, 1, size, centre, flipX, flipY);
   EXPECT_NEAR(size.x, 10.0f, 1e-4);
   EXPECT_FALSE(flipX);
}

TEST_F(LevelBuilderTest, GridKeepsToSixtyFourLinesOnEachAxisAndGuidesAreFound)
{
   F32 sx, sy;
   edit->getGridSteps(1000.0f, 750.0f, sx, sy);
   // A step of 20 gives 50 lines across 1000 units; a step of 10 would give 100, beyond the limit
   // of 64.
   EXPECT_FLOAT_EQ(sx, 20.0f);
   EXPECT_FLOAT_EQ(sy, 20.0f);
   edit->setGridSizeY(0.001f);
   edit->getGridSteps(1000.0f, 750.0f, sx, sy);
   // Taken literally, 0.001 would mean 750000 lines; the step has to grow to at least 750 / 64,
   // about 11.7.
   EXPECT_LE(750.0f / sy, 64.0f) << "a tiny y step is held too";

   for (F32 g : {10.0f, 20.0f, 30.0f})
      edit->addXGuide(g);
   // 15 is equally far from 10 and 20; on a tie the guide added first wins.
   EXPECT_FLOAT_EQ(edit->getClosestXGuide(15.0f), 10.0f);
   // Removal needs a matching value, so the guide at 10 is not taken for 11.
   edit->removeXGuide(11.0f);
   EXPECT_EQ(edit->getXGuides().size(), 3u);
   edit->removeXGuide(10.0f);
   ASSERT_EQ(edit->getXGuides().size(), 2u);
   // The last guide fills the gap, turning 10, 20, 30 into 30, 20. Callers can't rely on the order
   // of guides after a removal.
   EXPECT_FLOAT_EQ(edit->getXGuides()[0], 30.0f);
   EXPECT_FLOAT_EQ(edit->getXGuides()[1], 20.0f);
   // With no y guides the answer is 0, which a caller can't tell from a guide at 0.
   EXPECT_FLOAT_EQ(edit->getClosestYGuide(5.0f), 0.0f);
}

TEST_F(LevelBuilderTest, WindowsHoldTheirSceneAndKeepTheirAspect)
{
   EXPECT_EQ(scene->getEditCount(), 1);
   LevelBuilderSceneWindow* second = make<LevelBuilderSceneWindow>(nullptr, Sim::getRootGroup());
   second->attachSceneGraph(scene);
   // Attaching the same scene twice must count once, or the single release on deletion would leave
   // the count too high.
   second->attachSceneGraph(scene);
   EXPECT_EQ(scene->getEditCount(), 2);
   second->deleteObject();
   EXPECT_EQ(scene->getEditCount(), 1);
   window->detachSceneGraph();
   EXPECT_EQ(scene->getEditCount(), 0);

   window->resizeControl(Point2I(0, 0), Point2I(800, 400));
   window->setCurrentCameraPosition(0, 0, 100, 100);
   // The control is 2:1, so the square 100 by 100 view keeps its height and is widened to 200.
   EXPECT_FLOAT_EQ(window->getCurrentCameraRect().extent.x, 200.0f);
   EXPECT_FLOAT_EQ(window->getCurrentCameraRect().extent.y, 100.0f);
   window->resizeControl(Point2I(0, 0), Point2I(800, 0));
   // With a height of zero there is no aspect ratio to divide by; the call only has to return.
   window->setCurrentCameraPosition(0, 0, 100, 100);
}

namespace
{
/// Keeps every record it is handed and takes the events it is told to.
class RecordingTool : public LevelBuilderBaseTool
{
public:
   // Stores a copy, so a record outlives the event that made it. The return value tells the caller
   // whether the tool took the event.
   bool record(const LevelBuilderMouseStatus& status)
   {
      seen.push_back(status);
      return takes;
   }
   bool onMouseDown(LevelBuilderSceneWindow*, const LevelBuilderMouseStatus& s) override { return record(s); }
   bool onMouseDragged(LevelBuilderSceneWindow*, const LevelBuilderMouseStatus& s) override { return record(s); }
   bool onMouseUp(LevelBuilderSceneWindow*, const LevelBuilderMouseStatus& s) override { return record(s); }
   bool onMouseMove(LevelBuilderSceneWindow*, const LevelBuilderMouseStatus& s) override { return record(s); }
   bool onMouseWheelUp(LevelBuilderSceneWindow*, const LevelBuilderMouseStatus& s) override { return record(s); }
   std::vector<LevelBuilderMouseStatus> seen;
   bool takes = false;
};
}

TEST_F(LevelBuilderTest, MouseRecordsCarryPointsPicksAndDrags)
{
   window->resizeControl(Point2I(0, 0), Point2I(400, 300));
   // The view has the control's 4:3 shape, so it isn't widened, and 4 pixels make one world unit.
   window->setCurrentCameraPosition(0, 0, 100, 75);
   plxSceneObject* a = object("A");
   a->setPositionVector(plxVector(5, 0));
   a->setSizeVector(plxVector(4, 4));
   a->updateSpatialConfig(true);
   RecordingTool* recorder = new RecordingTool;
   ASSERT_TRUE(recorder->registerObject());
   Sim::getRootGroup()->addObject(recorder);
   edit->addTool(recorder, false);
   ASSERT_TRUE(edit->activateTool(recorder));

   GuiEvent event;
   event.mousePoint.set(220, 150);
   window->onMouseMove(event);
   ASSERT_EQ(recorder->seen.size(), 1u);
   // A reference into the vector: the next recorded event may move the storage, so it must not be
   // read after the press below.
   const LevelBuilderMouseStatus& move = recorder->seen[0];
   EXPECT_EQ(move.event, LevelBuilderMouseStatus::Moved);
   // Pixel 220 is 20 right of the middle, and 20 / 4 = 5. The object spans 3 to 7 on x, so it is
   // picked.
   EXPECT_NEAR(move.worldPoint.x, 5.0f, 1e-3);
   EXPECT_NEAR(move.lastWorldPoint.x, 0.0f, 1e-6) << "the first record starts from the origin";
   EXPECT_EQ(move.firstPickedObject, a);
   EXPECT_FALSE(move.dragging);

   // A left drag that began elsewhere is ignored entirely.
   window->onMouseDragged(event);
   EXPECT_EQ(recorder->seen.size(), 1u);

   event.mousePoint.set(100, 100);
   window->onMouseDown(event);
   event.mousePoint.set(80, 130);
   window->onMouseDragged(event);
   const LevelBuilderMouseStatus& drag = recorder->seen.back();
   EXPECT_TRUE(drag.dragging);
   // The raw rectangle runs from the press to the pointer and may have negative extents. The
   // normalized one starts at the smaller corner, 80, with a width of 20.
   EXPECT_EQ(drag.dragRect, RectI(100, 100, -20, 30));
   EXPECT_EQ(drag.dragRectNormalized, RectI(80, 100, 20, 30));
   // This is the world point of the press: (100 - 200) / 4 = -25.
   EXPECT_NEAR(drag.lastWorldPoint.x, -25.0f, 1e-3);
   // The dragged area spans -30 to -25 on x, well clear of the object.
   EXPECT_EQ(drag.dragPickList.size(), 0u);
   window->onMouseUp(event);
   EXPECT_FALSE(window->isMouseDown());

   // Wheel events are taken whatever the tool says; codes without a slot reach no tool.
   EXPECT_TRUE(window->onMouseWheelUp(event));
   LevelBuilderMouseStatus none;
   none.event = 8;
   EXPECT_FALSE(edit->onMouseEvent(window, none));
   none.event = 12;
   EXPECT_FALSE(edit->onMouseEvent(window, none));

   // An override takes the window's input instead of the active tool.
   RecordingTool* other = new RecordingTool;
   ASSERT_TRUE(other->registerObject());
   Sim::getRootGroup()->addObject(other);
   ASSERT_TRUE(window->setToolOverride(other));
   // Only the difference matters, since the drag and wheel events above were recorded too.
   const size_t before = recorder->seen.size();
   window->onMouseMove(event);
   EXPECT_EQ(recorder->seen.size(), before);
   EXPECT_EQ(other->seen.size(), 1u);
   window->clearToolOverride();
   EXPECT_FALSE(other->isActive());
   // A tool can't be activated twice, so the override is refused and the window is left without
   // one.
   EXPECT_FALSE(window->setToolOverride(recorder)) << "already active as the edit's tool";
   EXPECT_EQ(window->getToolOverride(), nullptr);
}
