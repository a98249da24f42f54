// The selection tool without a display: clicks that pick through stacked
// objects, rubber bands with their modifiers, moves, scales, rotations and
// nudges with the steps they leave, refusals for mounted objects, the widget
// strip's rules and geometry, and steps that lose their objects.
#include <gtest/gtest.h>

#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "editors/levelBuilder/tools/levelBuilderSelectionTool.h"
#include "editors/levelBuilder/tools/undoMoveAction.h"
#include "editors/levelBuilder/tools/undoSelectAction.h"
#include "platform/event.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "plx/plxFixture.h"

// Feeds hand-made mouse and key events to a scene window and checks what the active selection tool
// did to the objects, the selection and the undo history. SetUp joins scene, scene edit, window
// and tool in that order, and the helpers turn clicks, drags and keys into the event sequences the
// window expects. Expected positions rest on the fixed camera: a window point is 200 + 4x, 150 +
// 4y for a world point x, y. Objects acquired directly through the scene edit set up a state
// without going through the tool.
class SelectionToolTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      // The two callbacks store the id they are given in a global, so a test can tell whether and
      // for which object they ran. The empty refreshTreeView gives script calls of that name
      // something to find.
      Con::evaluate("function LevelBuilderSceneEdit::onObjectDoubleClicked(%this, %o) { $double = %o; }"
                    "function LevelBuilderSceneEdit::widgetClicked(%this, %o) { $clicked = %o; }"
                    "function refreshTreeView() {}");
      // Script globals are not tied to this fixture, so both start out empty; otherwise an id from
      // an earlier test could pass for a callback in this one.
      Con::setVariable("$double", "");
      Con::setVariable("$clicked", "");
      scene = makeScene("SelectScene");
      edit = make<LevelBuilderSceneEdit>("SelectEdit", Sim::getRootGroup());
      window = make<LevelBuilderSceneWindow>("SelectWindow", Sim::getRootGroup());
      window->setSceneEdit(edit);
      window->attachSceneGraph(scene);
      // Four pixels a unit, the origin at window point (200, 150).
      window->resizeControl(Point2I(0, 0), Point2I(400, 300));
      window->setCurrentCameraPosition(0, 0, 100, 75);
      tool = make<LevelBuilderSelectionTool>("SelectTool", Sim::getRootGroup());
      // The tool has to belong to the scene edit and be its active tool before window events can
      // reach it, so a failure of either step stops the set-up here.
      ASSERT_TRUE(edit->addTool(tool, true));
      ASSERT_TRUE(edit->activateTool(tool));
   }
   // Makes a square object centred on (x, y). The default 10 units cover 40 pixels, so one at the
   // origin fills window points 180,130 to 220,170. The spatial update comes last, once position
   // and size are both set.
   plxSceneObject* object(const char* name, F32 x, F32 y, F32 size = 10.0f)
   {
      plxSceneObject* o = makeObject(scene, name);
      o->setPositionVector(plxVector(x, y));
      o->setSizeVector(plxVector(size, size));
      o->updateSpatialConfig(true);
      return o;
   }
   GuiEvent at(S32 x, S32 y, U8 modifier = 0, U8 clicks = 1)
   {
      GuiEvent e;
      e.mousePoint.set(x, y);
      e.modifier = modifier;
      e.mouseClickCount = clicks;
      return e;
   }
   // Press and release share one point and one click count, so no drag comes between them; a count
   // of 2 makes it a double click.
   void click(S32 x, S32 y, U8 modifier = 0, U8 clicks = 1)
   {
      window->onMouseDown(at(x, y, modifier, clicks));
      window->onMouseUp(at(x, y, modifier, clicks));
   }
   // Sends two drag events, at the halfway point and at the end, so the tool has to cope with an
   // intermediate position before the final one. From 200 to 241 the halfway x is 220, by integer
   // division.
   void drag(Point2I from, Point2I to, U8 modifier = 0)
   {
      window->onMouseDown(at(from.x, from.y, modifier));
      window->onMouseDragged(at((from.x + to.x) / 2, (from.y + to.y) / 2, modifier));
      window->onMouseDragged(at(to.x, to.y, modifier));
      window->onMouseUp(at(to.x, to.y, modifier));
   }
   // Down and repeat are separate window events. A held key is one call with repeat false, further
   // calls with it true, then keyUp, which ends the gesture.
   void key(U8 code, bool repeat = false, U8 modifier = 0)
   {
      GuiEvent e;
      e.keyCode = code;
      e.modifier = modifier;
      if (repeat)
         window->onKeyRepeat(e);
      else
         window->onKeyDown(e);
   }
   void keyUp(U8 code)
   {
      GuiEvent e;
      e.keyCode = code;
      window->onKeyUp(e);
   }
   bool acquired(plxSceneObject* o) { return edit->isAcquiredObject(o); }
   UndoManager* history() { return edit->getUndoManager(); }
   // Gives an empty string for an empty history, so a missing step shows up as a failed name
   // comparison.
   std::string nextUndo() { return history()->getUndoCount() ? history()->getNextUndoName() : ""; }

   plxSceneGraph* scene = nullptr;
   LevelBuilderSceneEdit* edit = nullptr;
   LevelBuilderSceneWindow* window = nullptr;
   LevelBuilderSelectionTool* tool = nullptr;
};

TEST_F(SelectionToolTest, ClicksSelectCycleThroughAStackAndDoubleClickReports)
{
   plxSceneObject* a = object("A", 0, 0);
   // B and C lie exactly over A, so one window point hits all three.
   object("B", 0, 0);
   object("C", 0, 0);
   window->onMouseMove(at(200, 150));
   // Taken as a copy because the clicks below bring new window states. The test follows whatever
   // order the pick list reports rather than assuming which object is on top.
   const Vector<plxSceneObject*> stack = window->getLastStatus().pickList;
   ASSERT_EQ(stack.size(), 3u);
   EXPECT_EQ(tool->getHoverObject(), stack[0]) << "nothing acquired: the top one is next";

   click(200, 150);
   EXPECT_TRUE(acquired(stack[0]));
   // Each further click passes the selection to the next object down: stack[1], stack[2], then i =
   // 3 wraps round to stack[0]. The count of one shows that the previous object is dropped each
   // time.
   for (U32 i = 1; i <= 3; i++) {
      click(200, 150);
      EXPECT_TRUE(acquired(stack[i % 3])) << i;
      EXPECT_EQ(edit->getAcquiredObjectCount(), 1u);
   }
   EXPECT_EQ(history()->getUndoCount(), 0u) << "clicks leave no step";

   // A lone object: a click keeps it, a double click reports it, ctrl drops it.
   for (plxSceneObject* o : stack)
      if (o != a)
         scene->removeFromScene(o);
   // Null stands for the whole selection here, not for one object.
   edit->relinquishObject(nullptr);
   edit->acquireObjectInternal(a);
   click(200, 150);
   EXPECT_TRUE(acquired(a));
   // The single click must not have reported anything, or the id checked after the double click
   // would prove nothing.
   EXPECT_EQ(Con::getVariable("$double"), std::string(""));
   click(200, 150, 0, 2);
   EXPECT_EQ(std::string(Con::getVariable("$double")), std::to_string(a->getId()));
   click(200, 150, SI_LCTRL);
   EXPECT_FALSE(acquired(a));
   EXPECT_EQ(history()->getUndoCount(), 0u);
}

TEST_F(SelectionToolTest, RubberBandsFollowModifiersAndFullContainment)
{
   // In the window A spans x 100 to 140, B 180 to 220 and C 260 to 300. The band from 80 to 208
   // therefore covers A, cuts B and misses C, and it starts on empty ground, so the press begins a
   // band and not a move.
   plxSceneObject* a = object("A", -20, 0);
   plxSceneObject* b = object("B", 0, 0);
   plxSceneObject* c = object("C", 20, 0);
   // A band over A and part of B (world -30..2, -10..10).
   const Point2I from(80, 110), to(208, 190);
   drag(from, to);
   EXPECT_TRUE(acquired(a) && acquired(b) && !acquired(c));
   EXPECT_EQ(history()->getUndoCount(), 0u) << "selection steps are off by default";

   // Ctrl toggles off what the band covers; shift only adds.
   edit->acquireObjectInternal(c);
   // C lies outside the band, so the toggle leaves it selected while A and B drop out.
   drag(from, to, SI_LCTRL);
   EXPECT_TRUE(!acquired(a) && !acquired(b) && acquired(c));
   drag(from, to, SI_LSHIFT);
   EXPECT_TRUE(acquired(a) && acquired(b) && acquired(c));
   // The same band again, now over objects that are already selected: shift must not toggle them
   // off.
   drag(from, to, SI_LSHIFT);
   EXPECT_TRUE(acquired(a) && acquired(b) && acquired(c));

   // Wholly inside only: B reaches past the band's edge.
   tool->setFullContainSelect(true);
   // Without a modifier the band replaces the selection, which is why C goes too although the band
   // never touches it.
   drag(from, to);
   EXPECT_TRUE(acquired(a) && !acquired(b) && !acquired(c));
   tool->setFullContainSelect(false);

   // With selection steps on, clearing by a click on empty space is one step; a
   // click on empty space with nothing selected is none.
   tool->setUndoSelections(true);
   // Window point (20, 20) is world (-45, -32.5), clear of the three objects.
   click(20, 20);
   EXPECT_EQ(edit->getAcquiredObjectCount(), 0u);
   EXPECT_EQ(nextUndo(), "Select Objects");
   click(20, 20);
   EXPECT_EQ(history()->getUndoCount(), 1u);
   history()->undoLast();
   // Undo brings back the selection as it was before the click, which was A alone from the full
   // containment band.
   EXPECT_TRUE(acquired(a) && !acquired(b));
   history()->redoLast();
   EXPECT_EQ(edit->getAcquiredObjectCount(), 0u);
}

TEST_F(SelectionToolTest, MovesAndNudgesAreSingleStepsThatUndo)
{
   plxSceneObject* a = object("A", 0, 0);
   edit->acquireObjectInternal(a);
   // 41 pixels are 10.25 units, which the grid brings to 10; an unsnapped move would miss the
   // tolerance.
   drag(Point2I(200, 150), Point2I(241, 150));
   EXPECT_NEAR(a->getPosition().x, 10.0f, 1e-4) << "snapped to the grid";
   EXPECT_EQ(nextUndo(), "Move Objects");
   history()->undoLast();
   EXPECT_NEAR(a->getPosition().x, 0.0f, 1e-4);
   history()->redoLast();
   EXPECT_NEAR(a->getPosition().x, 10.0f, 1e-4);

   // Held right arrow: a down, two repeats and the up are one step.
   history()->clearAllActions();
   // The three nudges, the last one with shift, add up to 12 units and take A from 10 to 22. The
   // step is counted only after the key up, and one undo has to take back all 12.
   key(KEY_RIGHT);
   key(KEY_RIGHT, true);
   key(KEY_RIGHT, true, SI_LSHIFT);
   keyUp(KEY_RIGHT);
   EXPECT_NEAR(a->getPosition().x, 22.0f, 1e-4);
   ASSERT_EQ(history()->getUndoCount(), 1u);
   EXPECT_EQ(nextUndo(), "Nudge Objects");
   history()->undoLast();
   EXPECT_NEAR(a->getPosition().x, 10.0f, 1e-4);

   // An arrow with nothing acquired moves nothing and leaves no step.
   history()->clearAllActions();
   // With the selection emptied the arrow has nothing to work on, so neither the key down nor the
   // key up may record a step.
   edit->relinquishObject(nullptr);
   key(KEY_LEFT);
   keyUp(KEY_LEFT);
   EXPECT_EQ(history()->getUndoCount(), 0u);

   // The delete key deletes the acquired objects as one step.
   edit->acquireObjectInternal(a);
   key(KEY_DELETE);
   EXPECT_EQ(edit->getAcquiredObjectCount(), 0u);
   EXPECT_EQ(nextUndo(), "Delete Objects");
}

TEST_F(SelectionToolTest, MountedObjectsRefuseToMoveAndScaleAboutTheirCentre)
{
   plxSceneObject* parent = object("Parent", 0, 0, 4.0f);
   plxSceneObject* a = object("A", 0, 0);
   // A negative result would mean that the mount failed, and the refusals below would then be
   // tested on a free object.
   ASSERT_GE(a->mount(parent, plxVector(0, 0), 0.0f, false, false, false, false), 0);
   a->updateSpatialConfig(true);
   edit->acquireObjectInternal(a);
   const RectI box = window->worldRectToWindow(a);
   // Ten pixels in from the corner of A's box is (190, 140), world (-2.5, -2.5). That lies within
   // A but outside the parent, which reaches only 2 units from the origin, and well away from the
   // handles at the corners.
   const Point2I inside(box.point.x + 10, box.point.y + 10);
   const plxVector before = a->getPosition();
   window->onMouseDown(at(inside.x, inside.y));
   ASSERT_EQ(tool->getDragMode(), LevelBuilderSelectionTool::MOVE);
   window->onMouseDragged(at(inside.x + 40, inside.y));
   // The press still enters MOVE mode; the refusal comes with the first drag. It lasts until the
   // mouse is released, and since nothing moved no step is left.
   EXPECT_TRUE(tool->isMoveRefused());
   EXPECT_NEAR(a->getPosition().x, before.x, 1e-4);
   window->onMouseUp(at(inside.x + 40, inside.y));
   EXPECT_FALSE(tool->isMoveRefused());
   EXPECT_EQ(history()->getUndoCount(), 0u);

   // The bottom-right handle.
   const Point2I corner(box.point.x + box.extent.x - 1, box.point.y + box.extent.y - 1);
   // The far edge of the box is exclusive, so one pixel is taken off each way to land on the
   // handle. The refused move left A in place, so the box measured earlier still holds.
   window->onMouseDown(at(corner.x, corner.y));
   ASSERT_EQ(tool->getDragMode(), LevelBuilderSelectionTool::SCALE);
   window->onMouseDragged(at(corner.x + 21, corner.y + 11));
   EXPECT_TRUE(tool->isScaleCentreForced());
   // An ordinary corner drag would shift the centre. Here the mount fixes the position, so the
   // size has to grow evenly about it.
   EXPECT_NEAR(a->getPosition().x, before.x, 1e-3) << "the centre stays";
   EXPECT_GT(a->getSize().x, 10.0f);
   window->onMouseUp(at(corner.x + 21, corner.y + 11));
   EXPECT_FALSE(tool->isScaleCentreForced()) << "the warning ends with its drag";
   EXPECT_EQ(nextUndo(), "Scale Objects");
   history()->undoLast();
   EXPECT_NEAR(a->getSize().x, 10.0f, 1e-4);
}

TEST_F(SelectionToolTest, TurnedObjectsScaleUniformlyAndAltRotates)
{
   plxSceneObject* a = object("A", 0, 0);
   a->setRotation(45.0f);
   a->updateSpatialConfig(true);
   edit->acquireObjectInternal(a);
   plxSceneObjectSet* set = edit->getAcquiredObjects();
   // The bounds are worked out afresh after the turn, because the handles are looked for at the
   // corners of the set's bounds and not at those of the unturned square.
   set->calculateBounds();
   const RectF bounds = set->getBounds();
   // Turns the right edge of the bounds into the last pixel inside it: an edge at 7.07 units gives
   // 200 + 28 - 1 = 227.
   const S32 right = 200 + S32(4 * (bounds.point.x + bounds.extent.x)) - 1;
   const S32 bottom = 150 + S32(4 * (bounds.point.y + bounds.extent.y)) - 1;
   window->onMouseDown(at(right, bottom));
   ASSERT_EQ(tool->getDragMode(), LevelBuilderSelectionTool::SCALE);
   // Only x changes in this drag, so a free scale would stretch one side; equal sides show that
   // the uniform scale was forced.
   window->onMouseDragged(at(right + 40, bottom));
   EXPECT_TRUE(tool->isScaleUniformForced());
   EXPECT_NEAR(a->getSize().x, a->getSize().y, 1e-3) << "no shift, yet the shape is kept";
   window->onMouseUp(at(right + 40, bottom));
   history()->clearAllActions();

   // The scale changed the bounds, so the handle has to be located again before the next press.
   set->calculateBounds();
   const RectF now = set->getBounds();
   const S32 r2 = 200 + S32(4 * (now.point.x + now.extent.x)) - 1;
   const S32 b2 = 150 + S32(4 * (now.point.y + now.extent.y)) - 1;
   // The same handle that scaled before starts a rotation when alt is held at the press.
   window->onMouseDown(at(r2, b2, SI_LALT));
   ASSERT_EQ(tool->getDragMode(), LevelBuilderSelectionTool::ROTATE);
   window->onMouseDragged(at(200, b2 + 60, SI_LALT));
   window->onMouseUp(at(200, b2 + 60, SI_LALT));
   // Any turn of more than one degree will do; the exact angle is not the point, but the undo must
   // restore 45.
   EXPECT_GT(std::fabs(a->getRotation() - 45.0f), 1.0f);
   EXPECT_EQ(nextUndo(), "Rotate Objects");
   history()->undoLast();
   EXPECT_NEAR(a->getRotation(), 45.0f, 1e-3);
}

TEST_F(SelectionToolTest, StepsLeaveTheHistoryWhenTheirObjectsAreDeleted)
{
   plxSceneObject* a = object("A", 0, 0);
   plxSceneObject* b = object("B", 30, 0);
   edit->acquireObjectInternal(a);
   edit->acquireObjectInternal(b);
   // The press is on A, but B is selected as well, so the one step holds a record for each.
   drag(Point2I(200, 150), Point2I(241, 150));
   ASSERT_EQ(history()->getUndoCount(), 1u);
   a->deleteObject();
   history()->undoLast();
   EXPECT_NEAR(b->getPosition().x, 30.0f, 1e-4) << "the other record still applies";
   // Puts the step back on the undo side with B as its only object left. Deleting B then empties
   // the step, which must leave both stacks.
   history()->redoLast();
   b->deleteObject();
   EXPECT_EQ(history()->getUndoCount(), 0u);
   EXPECT_EQ(history()->getRedoCount(), 0u);

   plxSceneObject* c = object("C", 0, 0);
   UndoSelectAction* select = new UndoSelectAction(edit, "Select Objects");
   select->addOldObject(c);
   // The history holds the action from here on, so the test does not delete it; the deletion of
   // its only object takes it out.
   select->addToManager(history());
   c->deleteObject();
   EXPECT_EQ(history()->getUndoCount(), 0u);

   // A deleted object's record, and its entry in either list of a selection
   // step, gives its place to the last one.
   plxSceneObject* p = object("P", 0, 0);
   plxSceneObject* q = object("Q", 10, 0);
   plxSceneObject* r = object("R", 20, 0);
   plxSceneObject* s = object("S", 30, 0);
   // These two actions are never given to a history, so they stay alive when objects vanish and
   // the test deletes them itself at the end.
   UndoMoveAction* move = new UndoMoveAction(edit, "Move Objects");
   UndoSelectAction* change = new UndoSelectAction(edit, "Select Objects");
   for (plxSceneObject* o : {p, q, r, s}) {
      move->addObject(o);
      change->addOldObject(o);
   }
   for (plxSceneObject* o : {s, q, p})
      change->addNewObject(o);
   auto names = [](auto objects) {
      std::string text;
      for (plxSceneObject* o : objects)
         text += o->getName();
      return text;
   };
   // Spells out the three lists in their stored order: the move records, the old selection and the
   // new selection.
   auto recorded = [&] {
      std::vector<plxSceneObject*> objects;
      for (const UndoMoveAction::Record& record : move->getRecords())
         objects.push_back(record.object);
      return names(objects) + " " + names(change->getOldObjects()) + " " + names(change->getNewObjects());
   };
   q->deleteObject();
   // In PQRS the last entry S fills Q's place, giving PSR; in SQP the last entry P does, giving
   // SP.
   EXPECT_EQ(recorded(), "PSR PSR SP");
   p->deleteObject();
   // R now takes P's place, so PSR becomes RS. In SP the deleted object is itself the last entry,
   // so the list just gets shorter.
   EXPECT_EQ(recorded(), "RS RS S");
   delete move;
   delete change;
}

TEST_F(SelectionToolTest, WidgetsFollowTheirRulesFillEightSlotsAndCallBack)
{
   plxSceneObject* a = object("A", 0, 0);
   plxSceneObject* parent = object("Parent", 30, 0);
   SelectionToolWidget* w = make<SelectionToolWidget>("RuleWidget", Sim::getRootGroup());
   // One row is a rule, an optional class, whether the class list shows or hides, and whether the
   // object is mounted. Rows with an empty hide list pass the class check, so the rule alone
   // decides them. The lower-case "mounted" row shows that case is ignored, as an unknown rule
   // would accept.
   struct Case
   {
      const char* rule;
      const char* cls;
      bool show;
      bool mounted;
      bool expected;
   } cases[] = {
      {"None", nullptr, true, false, false},       // an empty show list shows nowhere
      {"None", nullptr, false, false, true},       // an empty hide list shows everywhere
      {"None", "PLXSCENEOBJECT", true, false, true},
      {"None", "plxSceneObject", false, false, false},
      {"mounted", nullptr, false, false, false},
      {"Mounted", nullptr, false, true, true},
      {"Unmounted", nullptr, false, true, false},
      {"Pathed", nullptr, false, false, false},
      {"nonsense", nullptr, false, false, true},
   };
   for (const Case& c : cases) {
      // A new widget for each row, because rules and classes add up on a widget.
      SelectionToolWidget* probe = make<SelectionToolWidget>(nullptr, Sim::getRootGroup());
      probe->addDisplayRule(c.rule);
      if (c.cls)
         probe->addClass(c.cls);
      probe->showClasses = c.show;
      if (c.mounted)
         a->mount(parent, plxVector(0, 0), 0.0f, false, false, false, false);
      EXPECT_EQ(probe->accepts(a), c.expected) << c.rule << " " << (c.cls ? c.cls : "-");
      if (c.mounted)
         a->dismount();
      probe->deleteObject();
   }

   // Nine widgets for every object: eight are shown.
   w->showClasses = false;
   w->callback = StringTable->insert("widgetClicked");
   // Adding the same widget again takes another slot, so one widget is enough to go past the limit
   // of eight.
   for (S32 i = 0; i < 9; i++)
      tool->addWidget(w);
   // A scene graph is not a widget. The count of 0 at the end of the test shows that it never got
   // a slot.
   Con::evaluate("SelectTool.addWidget(SelectScene);");
   edit->acquireObjectInternal(a);
   window->onMouseMove(at(200, 150));
   EXPECT_EQ(tool->getWidgetHost(), a);
   EXPECT_EQ(tool->getVisibleWidgetCount(), 8);

   // The strip above A's box (window 180,130 .. 220,170): the first cell is
   // 24 wide from x 176, the next 20 wide.
   const RectI host = window->worldRectToWindow(a);
   // Cells include their left edge and exclude their right one: 176 + 24 = 200 is already cell 1.
   // Downwards the strip runs from 106 to 129, so y 130, the top row of the object's box, is no
   // longer part of it.
   EXPECT_EQ(tool->hitWidgetCell(host, Point2I(176, 106)), 0);
   EXPECT_EQ(tool->hitWidgetCell(host, Point2I(199, 129)), 0);
   EXPECT_EQ(tool->hitWidgetCell(host, Point2I(200, 110)), 1);
   EXPECT_EQ(tool->hitWidgetCell(host, Point2I(175, 110)), -1);
   EXPECT_EQ(tool->hitWidgetCell(host, Point2I(200, 130)), -1);
   EXPECT_EQ(tool->getStripArea(host), RectI(176, 106, 168, 24));

   // Over the strip the host stays and the widget is active; a click calls back.
   window->onMouseMove(at(190, 115));
   EXPECT_EQ(tool->getWidgetHost(), a);
   EXPECT_EQ(tool->getActiveWidget(), w);
   click(190, 115);
   EXPECT_EQ(std::string(Con::getVariable("$clicked")), std::to_string(a->getId()));

   // A deleted widget leaves every slot.
   w->deleteObject();
   // The one widget filled every slot, so its deletion has to clear all of them and not just the
   // first match; moving over the old strip then finds no active widget.
   tool->refreshWidgets();
   EXPECT_EQ(tool->getVisibleWidgetCount(), 0);
   window->onMouseMove(at(190, 115));
   EXPECT_EQ(tool->getActiveWidget(), nullptr);
}
