// Forms, panes and rollouts: the rollout's height animation tick by tick
// (and a stack following it), its header clicks and "Collapsed" field, its
// content layout and its skin rule; the pane collapsing by fed clicks, its
// caption from the language table and its state piece and bar on screen;
// the form's shortened caption, its one-child rule, its "[none]" and
// dragging within its parent.
#include "guiFixture.h"

#include "gui/forms/guiFormCtrl.h"
#include "gui/forms/guiPaneControl.h"
#include "gui/forms/guiRolloutCtrl.h"

namespace
{
// writeSkin fills the picture with this colour first, so whatever no piece covers stays as
// separator. Piece colours keep a green part of 90 or more up to piece 11, so none of them can be
// mistaken for it.
const ColorI kSeparator(255, 0, 255, 255);

// Gives piece i its own colour, so that one pixel tells which piece was drawn there: piece 0 is
// (20, 200, 60), piece 3 is (65, 170, 75). Red would pass 255 and wrap from piece 16 on.
ColorI pieceColor(S32 i)
{
   return ColorI(U8(20 + i * 15), U8(200 - i * 10), U8(60 + i * 5), 255);
}

// Puts an 800 x 600 control named Screen on the canvas for the tests to add their forms to. Script
// callbacks append to the global $log, which log() reads back, and RedProfile gives content a
// solid colour that pixel checks can find.
class GuiFormTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A skip raised in the base SetUp returns from that function alone, so without this check
      // the lines below would still run in a skipped test.
      if (IsSkipped())
         return;
      // The tests move the mouse and then read pixels, and a drawn cursor could cover the points
      // they read.
      canvas->setCursorShown(false);
      run("$log = \"\";"
          "new GuiControlProfile(RedProfile) { opaque = true; fillColor = \"255 0 0\"; modal = true; };"
          "new GuiControl(Screen) { extent = \"800 600\"; };"
          "Canvas.setContent(Screen);");
   }

   /// `count` flat pieces of 10 x 10 in one row, apart by one magenta column,
   /// between magenta rows.
   void writeSkin(const std::string& name, S32 count)
   {
      // A piece takes 11 columns, 10 of its own and one separator to its right. Rows 0 and 11 stay
      // magenta, so 12 pieces make a picture of 132 x 12.
      const U32 width = U32(count) * 11, height = 12;
      std::vector<ColorI> pixels(width * height, kSeparator);
      // Piece i covers columns 11 * i to 11 * i + 9 and rows 1 to 10; piece 3, for example, starts
      // at column 33.
      for (S32 i = 0; i < count; i++)
         for (U32 y = 1; y <= 10; y++)
            for (U32 x = 0; x < 10; x++)
               pixels[y * width + U32(i) * 11 + x] = pieceColor(i);
      writePng(name, width, height, pixels);
   }

   // The move comes first because press and release take no position of their own.
   void click(S32 x, S32 y)
   {
      moveTo(x, y);
      press();
      release();
   }
   static std::string log() { return run("return $log;"); }
};
}

TEST_F(GuiFormTest, ARolloutAnimatesTickByTickAndReportsTheEnd)
{
   // onExpanded logs the extent as it is when the callback runs, which shows that the final height
   // is already set by then.
   run("function Watched::onExpanded(%this) { $log = $log @ \"expanded \" @ %this.getExtent() @ \";\"; }"
       "function Watched::onCollapsed(%this) { $log = $log @ \"collapsed;\"; }"
       "Screen.add(new GuiStackControl(Stack) { extent = \"200 400\";"
       "  new GuiRolloutCtrl(First) { class = Watched; Margin = \"2 2\"; new GuiControl(Inside) { extent = \"10 56\"; }; };"
       "  new GuiRolloutCtrl(Second) { new GuiControl() { extent = \"10 10\"; }; }; });");
   GuiRolloutCtrl* roll = find<GuiRolloutCtrl>("First");
   GuiControl* second = find("Second");
   EXPECT_EQ(roll->getExtent(), Point2I(200, 100)) << "header 20, frame 40 less the header... open = 40 + 56 + 2 x 2";
   EXPECT_EQ(run("return First.Collapsed SPC First.isExpanded();"), "0 1");
   // The log is still empty when the loop below first checks it, so neither the first layout nor
   // an instant collapse calls the callbacks.
   run("First.instantCollapse();");
   EXPECT_EQ(roll->getExtent().y, 20);
   EXPECT_EQ(run("return First.Collapsed SPC First.isExpanded();"), "1 0");

   run("First.expand();");
   EXPECT_TRUE(roll->isAnimating());
   // From 20 to 100 there are 80 pixels to go, and the step is half of that.
   EXPECT_EQ(roll->getHeightStep(), 40);
   // Two steps of 40 reach 100. The third tick moves nothing: it finds the height reached, ends
   // the animation and makes the callback.
   const S32 heights[] = {60, 100, 100};
   for (S32 i = 0; i < 3; i++) {
      EXPECT_EQ(log(), "") << "nothing is reported before the tick that ends the animation";
      roll->processTick();
      EXPECT_EQ(roll->getExtent().y, heights[i]) << "tick " << i + 1;
      EXPECT_EQ(second->getPosition().y, heights[i]) << "the stack follows every step";
   }
   EXPECT_FALSE(roll->isAnimating());
   EXPECT_TRUE(roll->isExpanded());
   EXPECT_EQ(log(), "expanded 200 100;");
   roll->processTick();
   EXPECT_EQ(log(), "expanded 200 100;") << "an ended animation does nothing more";

   // Shrinking by 3 pixels (step 1) ends at the fourth tick, by 1 at the second.
   struct Case
   {
      S32 from, ticks;
   } cases[] = {{23, 4}, {21, 2}};
   // From 23 the heights are 22, 21 and 20, and one more tick ends the animation, which makes
   // four. From 21 one step and the ending tick make two, so the step is 1 even where half the
   // distance rounds down to 0.
   for (const Case& c : cases) {
      // Emptied for each case, so that "collapsed;" has to come from this round's animation.
      run("$log = \"\";");
      // Setting the height directly gives a short, odd distance that collapsing from the open
      // height would not.
      roll->resizeControl(roll->getPosition(), Point2I(200, c.from));
      run("First.collapse();");
      S32 ticks = 0;
      // The bound of 10 turns an animation that does not end into a failed count instead of a
      // hanging test.
      while (roll->isAnimating() && ticks < 10) {
         roll->processTick();
         ticks++;
      }
      EXPECT_EQ(ticks, c.ticks) << "from " << c.from;
      EXPECT_EQ(roll->getExtent().y, 20);
      EXPECT_EQ(log(), "collapsed;");
   }
   run("First.collapse();");
   EXPECT_FALSE(roll->isAnimating()) << "already at the header height";
   EXPECT_FALSE(roll->isExpanded()) << "and still collapsed";

   // A rollout without the callbacks, and one that deletes itself from one.
   find<GuiRolloutCtrl>("Second")->processTick();
   // The new definition replaces the logging one. The rollout has to be opened again first,
   // because a collapse at the header height starts no animation and so would not reach the
   // callback.
   run("function Watched::onCollapsed(%this) { %this.delete(); } First.instantExpand(); First.collapse();");
   // The rollout is looked up by name on each pass because it deletes itself inside processTick,
   // after which the pointer in roll must not be used. From 100 the heights are 60 and 20, and the
   // third tick makes the callback.
   for (S32 i = 0; i < 4 && find("First"); i++)
      find<GuiRolloutCtrl>("First")->processTick();
   EXPECT_EQ(find("First"), nullptr);
   // With First gone the stack closes the gap, and Second moves up to the top.
   EXPECT_EQ(second->getPosition().y, 0);
}

TEST_F(GuiFormTest, TheCollapsedFieldAndHeaderClicksSwitchTheRollout)
{
   run("Screen.add(new GuiRolloutCtrl(Roll) { position = \"100 100\"; Margin = \"4 3\";"
       "  new GuiControl(Inside) { extent = \"10 50\"; }; });"
       "new GuiRolloutCtrl(Empty) { DefaultHeight = 30; }; Screen.add(Empty);");
   GuiRolloutCtrl* roll = find<GuiRolloutCtrl>("Roll");
   GuiControl* inside = find("Inside");
   // The open height is 40 + 50 + 2 x 3 = 96, where 3 is the vertical margin.
   EXPECT_EQ(roll->getExtent(), Point2I(200, 96));
   // The content starts one margin in from the left and one margin below the 20 pixel header: (4,
   // 20 + 3). Its width is 200 - 2 x 4 = 192.
   EXPECT_EQ(inside->getPosition(), Point2I(4, 23));
   EXPECT_EQ(inside->getExtent(), Point2I(192, 50));
   // Resizing three times to the same size would show a height that loses or gains a margin at
   // each layout.
   for (S32 i = 0; i < 3; i++)
      run("Roll.resize(100, 100, 240, 96);");
   EXPECT_EQ(inside->getExtent(), Point2I(232, 50)) << "the content keeps its height through resizes";
   EXPECT_EQ(find<GuiRolloutCtrl>("Empty")->getExtent().y, 20) << "a rollout without content sits collapsed";
   // With no child to measure, DefaultHeight stands in for the content height: 40 + 30 = 70.
   EXPECT_EQ(find<GuiRolloutCtrl>("Empty")->getOpenRect().extent.y, 70) << "its open height uses DefaultHeight";

   run("Roll.Collapsed = true;");
   EXPECT_EQ(roll->getExtent().y, 20) << "writing the field collapses at once";
   EXPECT_FALSE(roll->isAnimating());
   run("Roll.Collapsed = false;");
   EXPECT_EQ(roll->getExtent().y, 96);

   // The header covers y 100 to 119, so y 105 is on it.
   click(150, 105);
   EXPECT_TRUE(roll->isAnimating()) << "a click on the header starts the collapse";
   roll->processTick();
   const S32 midway = roll->getExtent().y;
   // If this click were taken, the rollout would turn round and grow, and the next tick would not
   // bring it below midway.
   click(150, 105);
   roll->processTick();
   EXPECT_LT(roll->getExtent().y, midway) << "a click while animating is ignored";
   while (roll->isAnimating())
      roll->processTick();
   EXPECT_FALSE(roll->isExpanded());
   click(150, 105);
   EXPECT_TRUE(roll->isAnimating()) << "and a click on a collapsed header opens it";
   while (roll->isAnimating())
      roll->processTick();
   EXPECT_EQ(roll->getExtent().y, 96);

   // y 150 is 50 pixels below the rollout's top, on the content and well past the header.
   click(150, 150);
   EXPECT_FALSE(roll->isAnimating()) << "a click below the header does nothing";
   // The click at 150, 105 is the one that worked above, so the field alone accounts for its being
   // ignored now.
   run("Roll.ClickCollapse = false;");
   click(150, 105);
   EXPECT_FALSE(roll->isAnimating());
}

TEST_F(GuiFormTest, ARolloutDrawsOnlyWithTwelvePiecesAndHidesCollapsedContent)
{
   // The two skins lie on either side of the limit: 11 pieces are one too few, 12 are just enough.
   writeSkin("skin11.png", 11);
   writeSkin("skin12.png", 12);
   run("new GuiControlProfile(Skin11) { bitmap = \"skin11.png\"; fontColor = \"0 0 0\"; };"
       "new GuiControlProfile(Skin12) { bitmap = \"skin12.png\"; fontColor = \"0 0 0\"; };"
       "Screen.add(new GuiRolloutCtrl(Bare) { profile = Skin11; position = \"0 0\";"
       "  new GuiControl() { profile = RedProfile; extent = \"10 40\"; }; });"
       "Screen.add(new GuiRolloutCtrl(Skinned) { profile = Skin12; position = \"300 0\"; Margin = \"0 0\";"
       "  new GuiControl(Content) { profile = RedProfile; extent = \"10 40\"; }; });");
   renderWithoutSwap();
   // The point lies where the red child would be, so black shows that the child was skipped along
   // with the frame.
   EXPECT_TRUE(near(pixel(20, 40), ColorI(0, 0, 0))) << "fewer than 12 pieces: nothing, children included";
   GuiRolloutCtrl* skinned = find<GuiRolloutCtrl>("Skinned");
   EXPECT_EQ(skinned->getHeaderRect().extent.y, 10) << "the header is as tall as piece 1";
   EXPECT_EQ(skinned->getExtent().y, 30 + 40) << "the frame is pieces 3, 6 and 9 high";
   // Skinned starts at x 300, so this point is one pixel inside its top left corner. It tells the
   // open frame's corner piece from the collapsed bar's first piece, checked below.
   EXPECT_TRUE(near(pixel(301, 1), pieceColor(3))) << "an open rollout draws the frame from piece 3";
   EXPECT_TRUE(near(pixel(305, 20), ColorI(255, 0, 0))) << "and its content";

   run("Skinned.instantCollapse();");
   // The child's own visible flag stays set, so the missing red below comes from the rollout not
   // drawing its children.
   EXPECT_TRUE(find("Content")->isVisible()) << "collapsing does not hide the child itself";
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(301, 1), pieceColor(0))) << "a collapsed rollout draws the bar of pieces 0 to 2";
   EXPECT_FALSE(near(pixel(305, 20), ColorI(255, 0, 0))) << "and not its content";
}

TEST_F(GuiFormTest, APaneCollapsesToItsCaptionByClicks)
{
   // Stiff has a child, so its refusal to collapse can only come from the collapsable field.
   // Hollow may collapse but has no child, which tests the other condition by itself.
   run("Screen.add(new GuiPaneControl(Pane) { position = \"50 50\"; extent = \"200 150\";"
       "  new GuiControl(Body) { profile = RedProfile; }; });"
       "Screen.add(new GuiPaneControl(Stiff) { position = \"300 50\"; extent = \"200 150\"; collapsable = false;"
       "  new GuiControl(); });"
       "Screen.add(new GuiPaneControl(Hollow) { position = \"550 50\"; extent = \"200 150\"; });");
   GuiPaneControl* pane = find<GuiPaneControl>("Pane");
   GuiControl* body = find("Body");
   EXPECT_EQ(run("return Pane.caption SPC Pane.collapsable SPC Pane.barBehindText;"), "A Pane 1 1");
   EXPECT_EQ(pane->getCaptionPieceSize(), Point2I(20, 20)) << "no skin: 20 by 20";
   run("Pane.resize(50, 50, 200, 150);");
   EXPECT_EQ(body->getPosition(), Point2I(0, 20));
   // The body gets the full width and what the 20 pixel caption leaves of the height: 150 - 20 =
   // 130.
   EXPECT_EQ(body->getExtent(), Point2I(200, 130));

   click(100, 55);
   EXPECT_TRUE(pane->isCollapsed());
   EXPECT_EQ(pane->getExtent(), Point2I(200, 20));
   EXPECT_FALSE(body->isVisible());
   click(100, 55);
   EXPECT_FALSE(pane->isCollapsed());
   EXPECT_EQ(pane->getExtent(), Point2I(200, 150)) << "back to the extent it had";
   EXPECT_TRUE(body->isVisible());

   // Pressed on the caption, released below it: no toggle.
   moveTo(100, 55);
   // The toggle waits for the release, which has to come on the caption as well; pressing there is
   // not enough.
   press();
   moveTo(100, 120);
   release();
   EXPECT_FALSE(pane->isCollapsed());

   // If the second call were not ignored, it would save the collapsed 200 x 20 as the extent to
   // return to, and the pane could not open again.
   run("Pane.setCollapsed(true); Pane.setCollapsed(true);");
   EXPECT_EQ(pane->getSavedExtent(), Point2I(200, 150)) << "a second collapse changes nothing";
   run("Pane.setCollapsed(false);");
   EXPECT_EQ(pane->getExtent(), Point2I(200, 150));

   // Stiff starts at (300, 50), so this point is on its caption.
   click(350, 55);
   EXPECT_FALSE(find<GuiPaneControl>("Stiff")->isCollapsed()) << "a pane that may not collapse ignores clicks";
   run("Hollow.setCollapsed(true);");
   EXPECT_FALSE(find<GuiPaneControl>("Hollow")->isCollapsed()) << "a pane without children does nothing";

   // The caption from the language table, through the global named by captionID.
   mDir.put("pane.lng", std::string("\x05Start\x04Quit"));
   // langTableMod "panes" leads to the table through $I18N::panes, which holds the table's id.
   // captionID holds the name of a global, not an index: $quitId is 1, and as entries count from 0
   // that is "Quit". An index of -1 leaves the default caption.
   run("new LangTable(PaneWords); PaneWords.addLanguage(\"pane.lng\"); $I18N::panes = PaneWords.getId();"
       "$quitId = 1; $noId = -1;"
       "Screen.add(new GuiPaneControl(Named) { langTableMod = \"panes\"; captionID = \"$quitId\"; });"
       "Screen.add(new GuiPaneControl(Unnamed) { langTableMod = \"panes\"; captionID = \"$noId\"; });");
   EXPECT_EQ(run("return Named.caption @ \"|\" @ Unnamed.caption;"), "Quit|A Pane");
}

TEST_F(GuiFormTest, AFormShortensItsCaptionAndKeepsOneChild)
{
   writeSkin("form5.png", 5);
   run("function Dock::onResize(%this) { $log = $log @ \"resize;\"; }"
       "new GuiControlProfile(FormSkin) { bitmap = \"form5.png\"; opaque = true; fillColor = \"255 255 255\";"
       "  fontColor = \"0 0 0\"; };"
       "Screen.add(new GuiFormCtrl(Form) { class = Dock; profile = FormSkin; position = \"100 100\";"
       "  extent = \"400 200\"; Caption = \"A rather long caption for a form\"; });");
   GuiFormCtrl* form = find<GuiFormCtrl>("Form");
   GFont* font = form->getControlProfile()->getFont();
   // The caption is as tall as the 10 pixel pieces or the font, whichever is more.
   EXPECT_EQ(form->getCaptionPieceSize().y, std::max(10, S32(font->getHeight())));

   renderWithoutSwap();
   // Looks for one dark pixel in a rectangle whose right and bottom edges are excluded. The
   // tolerance of 60 also accepts text pixels that are not fully black.
   auto hasBlack = [&](S32 x0, S32 y0, S32 x1, S32 y1) {
      for (S32 y = y0; y < y1; y++)
         for (S32 x = x0; x < x1; x++)
            if (near(pixel(x, y), ColorI(0, 0, 0), 60))
               return true;
      return false;
   };
   EXPECT_TRUE(hasBlack(110, 130, 490, 290)) << "an empty form says \"[none]\"";
   // The 10 pixel bar is centred in the caption and probed at its middle row. A caption 20 high
   // would give 100 + 5 + 5 = 110.
   const S32 barY = 100 + (form->getCaptionPieceSize().y - 10) / 2 + 5;
   EXPECT_TRUE(near(pixel(103, barY), pieceColor(2))) << "the caption bar starts with piece 2 past the border";
   EXPECT_TRUE(near(pixel(496, barY), pieceColor(4))) << "and ends with piece 4";
   EXPECT_EQ(run("return Form.getMenuID();"), "0");

   run("Form.resize(100, 100, 120, 200);");
   // The text has the form's width less 10 pixels at either end, 100 here.
   const S32 room = 120 - 10 - 10;
   EXPECT_TRUE(form->isCaptionShortened());
   const std::string shortCaption = form->getShortCaption();
   // The two checks pin the cut from both sides: the prefix with its dots is narrower than the
   // room, and one more character would reach or pass it.
   EXPECT_LT(S32(font->measureText((shortCaption + "...").c_str())), room);
   EXPECT_GE(S32(font->measureText((std::string("A rather long caption for a form").substr(0, shortCaption.size() + 1) +
                                    "...")
                                      .c_str())),
             room)
      << "the longest prefix that fits";
   // A single entry means that one resize makes one callback, and that creating and adding the
   // form made none.
   EXPECT_EQ(log(), "resize;");
   run("Form.resize(100, 100, 600, 200);");
   EXPECT_FALSE(form->isCaptionShortened()) << "wide enough again, the whole caption shows";
   run("Form.setCaption(\"Tiny\");");
   EXPECT_EQ(run("return Form.Caption;"), "Tiny");

   run("Form.add(new GuiControl(Content) { profile = RedProfile; });");
   renderWithoutSwap();
   EXPECT_FALSE(hasBlack(110, 130, 490, 290)) << "a form with content does not say \"[none]\"";
   // Cleared so that the warning searched for below has to come from the next add.
   printed().clear();
   run("Form.add(new GuiControl(Extra));");
   EXPECT_EQ(find("Extra")->getParentControl(), find("Screen")) << "a second child goes to the form's parent";
   bool warned = false;
   for (const std::string& line : lines())
      warned |= line == "GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!";
   EXPECT_TRUE(warned);
   EXPECT_FALSE(find("Content")->getCanSave()) << "plain content is not saved with the form";
   // Content has to go first, or Nested would be the second child and land on Screen.
   run("Form.remove(Content); Form.add(new GuiFormCtrl(Nested));");
   EXPECT_TRUE(find("Nested")->getCanSave()) << "a nested form is";
}

TEST_F(GuiFormTest, AMovableFormIsDraggedByItsCaptionWithinItsParent)
{
   // Desk is smaller than the 800 x 600 screen, so the limits checked below are those of the
   // form's parent and not of the canvas.
   run("Screen.add(new GuiControl(Desk) { position = \"0 0\"; extent = \"500 400\";"
       "  new GuiFormCtrl(Form) { position = \"100 100\"; extent = \"200 150\"; Movable = true;"
       "    new GuiProbeCtrl(Probe) { position = \"0 30\"; extent = \"200 120\"; }; }; });");
   GuiFormCtrl* form = find<GuiFormCtrl>("Form");
   run("Form.resize(100, 100, 200, 150);");
   // The form is grabbed 50 right of and 5 below its corner, and keeps that distance to the mouse:
   // at (180, 125) the corner is at (130, 120).
   moveTo(150, 105);
   press();
   EXPECT_TRUE(form->isMovingForm());
   moveTo(180, 125);
   EXPECT_EQ(form->getPosition(), Point2I(130, 120));
   // The furthest corner that keeps the form inside Desk is (500 - 200, 400 - 150) = (300, 250).
   moveTo(900, 900);
   EXPECT_EQ(form->getPosition(), Point2I(300, 250)) << "held inside the parent";
   // Following the mouse would put the corner at (-50, -5); both parts are held at 0.
   moveTo(0, 0);
   EXPECT_EQ(form->getPosition(), Point2I(0, 0));
   release();
   EXPECT_FALSE(form->isMovingForm());

   // A press below the caption goes to the content.
   probeLog().clear();
   // The form now sits at (0, 0) and Probe begins 30 below its top, so y 80 is on Probe.
   moveTo(50, 80);
   press();
   release();
   EXPECT_NE(std::find(probeLog().begin(), probeLog().end(), "Probe:down"), probeLog().end());

   // Plain content hands its presses up to the form, which hands them down
   // to the control under the point: once, not back and forth.
   run("new GuiControlProfile(ModalProfile) { modal = true; }; Form.remove(Probe);"
       "Form.add(new GuiControl(Plain) { profile = ModalProfile; position = \"0 30\"; extent = \"200 120\"; });");
   moveTo(50, 80);
   press();
   release();
   EXPECT_EQ(form->getPosition(), Point2I(0, 0));

   run("Form.Movable = false;");
   moveTo(50, 5);
   press();
   moveTo(90, 45);
   release();
   EXPECT_EQ(form->getPosition(), Point2I(0, 0)) << "a form that is not movable stays";
}

TEST_F(GuiFormTest, APaneDrawsItsStatePieceAndHidesCollapsedContent)
{
   writeSkin("pane5.png", 5);
   // The caption is empty so that no text covers the bar pixels read below.
   run("new GuiControlProfile(PaneSkin) { bitmap = \"pane5.png\"; fontColor = \"0 0 0\"; modal = true; };"
       "Screen.add(new GuiPaneControl(Pane) { profile = PaneSkin; position = \"50 50\"; extent = \"200 150\";"
       "  caption = \"\"; new GuiControl(Body) { profile = RedProfile; }; });");
   GuiPaneControl* pane = find<GuiPaneControl>("Pane");
   const S32 bar = pane->getCaptionPieceSize().y;
   run("Pane.resize(50, 50, 200, 150);");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(52, 52), pieceColor(1))) << "expanded: piece 1";
   // The bar's 10 pixel pieces are centred in the caption height, so this is the bar's middle row.
   EXPECT_TRUE(near(pixel(100, 50 + (bar - 10) / 2 + 5), pieceColor(3))) << "the bar's stretched middle";
   EXPECT_TRUE(near(pixel(100, 50 + bar + 20), ColorI(255, 0, 0))) << "the content below the bar";
   click(100, 52);
   // The pixel checks below mean nothing if the click did not collapse the pane, so the test stops
   // here in that case.
   ASSERT_TRUE(pane->isCollapsed());
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(52, 52), pieceColor(0))) << "collapsed: piece 0";
   EXPECT_FALSE(near(pixel(100, 50 + bar + 20), ColorI(255, 0, 0)));
}
