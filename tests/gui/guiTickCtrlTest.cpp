// Controls that live by time and by notices: the tick control's switch, the
// auto-scroll control's wait, scroll, end wait and restart driven by the
// advance the tick processor hands it, and the script-notify control turning
// layout and focus notices into callbacks.
#include "guiFixture.h"

#include "gui/utility/guiAutoScrollCtrl.h"
#include "gui/utility/guiScriptNotifyCtrl.h"

namespace
{
// Drives time-dependent controls by hand: advanceTime() and processTick() are called directly, so
// waits and distances follow from the numbers passed in and not from a real clock. Script
// callbacks count in $ticks or append to $notes, and the tests read these globals back to learn
// what ran and in which order. makeRoller() puts a roller and its child on the canvas, where
// layout has already placed the child when the call returns. SetUp() resets both globals, and the
// notify test clears $notes again before each action it judges.
class GuiTickCtrlTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A skip raised in the base SetUp ends only that function, so this one has to stop itself
      // before running script.
      if (IsSkipped())
         return;
      // $ticks needs a number from the start: one test compares it with "0" before anything has
      // counted.
      run("$notes = \"\"; $ticks = 0;");
   }

   /// A 200 x 100 roller with a 10-pixel border and a child of that height.
   GuiAutoScrollCtrl* makeRoller(S32 childHeight, const char* fields = "")
   {
      // The extra fields are spliced into the object's body as they are, so each must be a
      // complete assignment with its semicolon, such as "scrollSpeed = 100;". The child's width of
      // 50 does not last, since layout replaces it.
      run(std::string("new GuiControl(Screen) { new GuiAutoScrollCtrl(Roller) { extent = \"200 100\"; ") + fields +
          " new GuiControl(Credits) { extent = \"50 " + std::to_string(childHeight) +
          "\"; }; }; }; Canvas.setContent(Screen);");
      return find<GuiAutoScrollCtrl>("Roller");
   }
};
}

TEST_F(GuiTickCtrlTest, ATickControlStartsIdleAndScriptSwitchesIt)
{
   run("new GuiTickCtrl(Ticker);");
   GuiTickCtrl* ticker = find<GuiTickCtrl>("Ticker");
   ASSERT_NE(ticker, nullptr);
   EXPECT_FALSE(ticker->isProcessingTicks());
   run("Ticker.setProcessTicks();");
   EXPECT_TRUE(ticker->isProcessingTicks()) << "no argument switches ticks on";
   run("Ticker.setProcessTicks(false);");
   EXPECT_FALSE(ticker->isProcessingTicks());
   // Earlier output is dropped so that the usage line can only come from the call with one
   // argument too many.
   printed().clear();
   run("Ticker.setProcessTicks(1, 2);");
   bool usage = false;
   for (const std::string& line : lines())
      usage |= line.find("( [tick = true] ) - This will set this object to either be processing ticks or not") !=
               std::string::npos;
   EXPECT_TRUE(usage);
   EXPECT_TRUE(find<GuiAutoScrollCtrl>("Roller") == nullptr);
   run("new GuiAutoScrollCtrl(Roller);");
   EXPECT_TRUE(find<GuiAutoScrollCtrl>("Roller")->isProcessingTicks()) << "a roller ticks from the start";
   // One joined string checks five defaults at once: start delay 3, reset delay 5, border 10,
   // speed 1 and the tick callback off.
   EXPECT_EQ(field(find("Roller"), "startDelay") + "|" + field(find("Roller"), "resetDelay") + "|" +
                field(find("Roller"), "childBorder") + "|" + field(find("Roller"), "scrollSpeed") + "|" +
                field(find("Roller"), "tickCallback"),
             "3|5|10|1|0");
}

TEST_F(GuiTickCtrlTest, AChildThatFitsSitsAtTheBorderAndNeverMoves)
{
   // Between the borders 100 - 2 * 10 = 80 pixels are free, so a child 60 high has nothing to
   // scroll.
   GuiAutoScrollCtrl* roller = makeRoller(60);
   GuiControl* credits = find("Credits");
   EXPECT_EQ(credits->getPosition(), Point2I(10, 10));
   EXPECT_EQ(credits->getExtent(), Point2I(180, 60)) << "the width is the roller's less both borders";
   EXPECT_FALSE(roller->isScrolling());
   // Twenty seconds are well past the start and reset delays together (3 + 5), so neither wait
   // ending may move the child.
   for (S32 i = 0; i < 20; i++)
      roller->advanceTime(1.0f);
   EXPECT_EQ(credits->getPosition(), Point2I(10, 10));
}

TEST_F(GuiTickCtrlTest, ATallChildWaitsThenScrollsAtItsSpeedThenStartsOver)
{
   // At 300 pixels the child exceeds the 80 that are free, which is what switches scrolling on.
   GuiAutoScrollCtrl* roller = makeRoller(300, "scrollSpeed = 100;");
   GuiControl* credits = find("Credits");
   ASSERT_TRUE(roller->isScrolling());

   roller->advanceTime(2.9f);
   EXPECT_EQ(credits->getPosition().y, 10) << "still inside the start wait";
   // 2.9 + 0.5 passes the start delay of 3, and the whole step then goes into scrolling: 0.5 * 100
   // = 50 pixels, so y goes from 10 to -40. The part of the step before the 3-second mark is not
   // held back.
   roller->advanceTime(0.5f);
   EXPECT_EQ(credits->getPosition().y, 10 - 50) << "half a second at 100 pixels a second";
   EXPECT_FLOAT_EQ(roller->getElapsed(), 2.9f) << "scrolling does not count toward the end wait";

   // Scroll until the bottom has passed the line 10 pixels above the bottom.
   for (S32 i = 0; i < 4; i++)
      roller->advanceTime(0.5f);
   // Four steps of 50 pixels take y from -40 to -240. After three of them the bottom is at -190 +
   // 300 = 110, still below the line at 90; the fourth brings it to 60.
   EXPECT_EQ(credits->getPosition().y, -240);
   EXPECT_LT(credits->getPosition().y + 300, 90);
   roller->advanceTime(0.5f);
   EXPECT_EQ(credits->getPosition().y, -240) << "the scroll is over";
   // From here time counts toward start + reset delay (8 s).
   EXPECT_FLOAT_EQ(roller->getElapsed(), 3.4f);
   // 3.4 + 4.5 = 7.9 is just short of the 8 seconds; the 0.2 that follows makes 8.1 and passes
   // them.
   roller->advanceTime(4.5f);
   EXPECT_EQ(credits->getPosition().y, -240);
   roller->advanceTime(0.2f);
   EXPECT_EQ(credits->getPosition().y, 10) << "past the reset delay the cycle starts over";
   // The clock restarts at zero, and the 0.1 second beyond the limit is not carried into the new
   // cycle.
   EXPECT_FLOAT_EQ(roller->getElapsed(), 0.0f);
   EXPECT_TRUE(roller->isScrolling());
}

TEST_F(GuiTickCtrlTest, RemovingTheChildStopsAndANewChildRestartsAndResizingRelays)
{
   GuiAutoScrollCtrl* roller = makeRoller(300, "scrollSpeed = 10;");
   // This step stays inside the wait at 2.99, so the next full second is all scroll: 10 - 10 * 1 =
   // 0.
   roller->advanceTime(2.99f);
   roller->advanceTime(1.0f);
   EXPECT_EQ(find("Credits")->getPosition().y, 0) << "one second of scroll at 10 pixels a second";
   // Adding the child to another group is what takes it out of the roller; no separate remove is
   // needed.
   run("Screen.add(Credits);");
   EXPECT_FALSE(roller->isScrolling());
   roller->advanceTime(5.0f);
   EXPECT_EQ(find("Credits")->getPosition().y, 0) << "a removed child is not moved";

   run("Roller.add(new GuiControl(Sequel) { extent = \"10 400\"; });");
   GuiControl* sequel = find("Sequel");
   EXPECT_TRUE(roller->isScrolling());
   EXPECT_EQ(sequel->getPosition(), Point2I(10, 10));
   // Had the 2.99 seconds from the first child been kept, these two would pass the start delay and
   // move the new one.
   roller->advanceTime(2.0f);
   EXPECT_EQ(sequel->getPosition().y, 10) << "the new child waits the whole start delay";

   // The new width is 300 - 2 * 10 = 280, while the child keeps its own height of 400.
   run("Roller.resize(5, 5, 300, 100);");
   EXPECT_EQ(sequel->getExtent(), Point2I(280, 400));
   EXPECT_EQ(sequel->getPosition(), Point2I(10, 10));
}

TEST_F(GuiTickCtrlTest, TicksRaiseOnTickOnlyWhenAskedAndDefined)
{
   GuiAutoScrollCtrl* roller = makeRoller(20);
   run("function Roller::onTick(%this) { $ticks++; }");
   roller->processTick();
   EXPECT_EQ(run("return $ticks;"), "0") << "tickCallback is off by default";
   run("Roller.tickCallback = true;");
   roller->processTick();
   roller->processTick();
   EXPECT_EQ(run("return $ticks;"), "2");
   // This roller is not on any screen; processTick() is called on it directly, so only the missing
   // callback decides the result.
   run("new GuiAutoScrollCtrl(Plain) { tickCallback = true; };");
   find<GuiAutoScrollCtrl>("Plain")->processTick();
   EXPECT_EQ(run("return $ticks;"), "2") << "a namespace without onTick is skipped";
}

TEST_F(GuiTickCtrlTest, NotifySwitchesComeFirstAndEachRaisesItsCallback)
{
   // The callbacks live in the namespace Watch, which the controls join through their class field.
   // Each note ends in a semicolon, so one string comparison checks the kind, number and order of
   // the calls.
   run("new GuiControlProfile(FocusProfile) { canKeyFocus = true; };"
       "function Watch::onChildAdded(%this, %c) { $notes = $notes @ \"added \" @ %c.getName() @ \";\"; }"
       "function Watch::onChildRemoved(%this, %c) { $notes = $notes @ \"removed \" @ %c.getName() @ \";\"; }"
       "function Watch::onChildResized(%this, %c) { $notes = $notes @ \"childResized \" @ %c.getName() @ \";\"; }"
       "function Watch::onResize(%this) { $notes = $notes @ \"resize;\"; }"
       "function Watch::onParentResized(%this) { $notes = $notes @ \"parentResized;\"; }"
       "function Watch::onGainFirstResponder(%this) { $notes = $notes @ \"gain;\"; }"
       "function Watch::onLoseFirstResponder(%this) { $notes = $notes @ \"lose;\"; }"
       "new GuiControl(Screen) { new GuiScriptNotifyCtrl(Quiet) { class = Watch; extent = \"100 100\"; }; };"
       "Canvas.setContent(Screen);");
   // All switches off: nothing is heard.
   run("Quiet.add(new GuiControl(A)); Quiet.resize(1, 1, 50, 50); A.resize(0, 0, 5, 5); Screen.add(A);");
   EXPECT_EQ(run("return $notes;"), "");

   run("new GuiScriptNotifyCtrl(Loud) { class = Watch; profile = FocusProfile; extent = \"100 100\";"
       "  onChildAdded = 1; onChildRemoved = 1; onChildResized = 1; onParentResized = 1; onResize = 1;"
       "  onLoseFirstResponder = 1; onGainFirstResponder = 1;"
       "  new GuiControl(B) { profile = FocusProfile; }; };"
       "$notes = \"\"; Screen.add(Loud);");
   // Four calls leave four notes in the order they were made; hiding a child is reported as well.
   run("$notes = \"\"; Loud.add(new GuiControl(C) { extent = \"10 10\"; }); C.resize(0, 0, 20, 20);"
       "C.setVisible(false); Loud.remove(C);");
   EXPECT_EQ(run("return $notes;"), "added C;childResized C;childResized C;removed C;");
   // The remove took C out of its parent without deleting it, so the test does that itself.
   run("C.delete();");
   run("$notes = \"\"; Loud.resize(7, 7, 100, 100);");
   EXPECT_EQ(run("return $notes;"), "resize;") << "a move alone is a resize too";
   run("$notes = \"\"; Screen.resize(0, 0, 700, 500);");
   EXPECT_EQ(run("return $notes;"), "resize;parentResized;") << "the parent's sizing resizes it too";

   run("$notes = \"\"; B.makeFirstResponder(true);");
   EXPECT_EQ(run("return $notes;"), "") << "a child taking focus is not the control gaining it";
   // Focus comes from B here, so the control only gains it. The next step gives it back to B and
   // raises the loss.
   run("$notes = \"\"; Loud.makeFirstResponder(true);");
   EXPECT_EQ(run("return $notes;"), "gain;");
   run("$notes = \"\"; B.makeFirstResponder(true);");
   EXPECT_EQ(run("return $notes;"), "lose;");

   // The notify switches are listed ahead of the control's own fields.
   const AbstractClassRep::FieldList& fields = find("Loud")->getClassRep()->getFieldList();
   std::vector<std::string> names;
   // Entries with a negative type are skipped, so the indexes below count only the remaining
   // fields.
   for (const auto& f : fields)
      if (f.type >= 0)
         names.push_back(f.pFieldname);
   // The seven switches take indexes 0 to 6; an eighth name shows that other fields follow them.
   ASSERT_GE(names.size(), 8u);
   EXPECT_EQ(names[0], "onChildAdded");
   EXPECT_EQ(names[6], "onGainFirstResponder");
}
