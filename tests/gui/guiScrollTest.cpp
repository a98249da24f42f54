// Scroll controls: which bars show and act under each policy, clamped
// scrolling that moves the children, the layout pulling stray content back,
// keeping a rectangle in view, the thumb drag and its slack, held parts
// repeating on the virtual clock, the wheel handed to an outer scroll, keys,
// hit testing of the bars, and the skin's pieces drawn by state (flat bars
// for a profile without a full skin).
#include "guiFixture.h"

#include "gui/containers/guiScrollCtrl.h"
#include "platform/platformTime.h"

namespace
{
/// The colour of skin piece i: distinct for every piece, never the separator.
ColorI scrollPieceColor(S32 i)
{
   return ColorI(U8(20 + i * 6), U8(250 - i * 5), U8((i * 37) % 200), 255);
}

class GuiScrollTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      canvas->setCursorShown(false);
      writeSkin();
      run("new GuiControlProfile(SkinProfile) { bitmap = \"skin.png\"; borderThickness = 0; modal = true; };"
          "new GuiControl(Screen) { extent = \"800 600\"; };"
          "Canvas.setContent(Screen);");
   }

   /// A skin of 37 pieces of 16 x 16 in one row, each a flat colour, apart
   /// by one magenta column, below and above a magenta row.
   void writeSkin()
   {
      const U32 width = 37 * 17, height = 18;
      const ColorI separator(255, 0, 255, 255);
      std::vector<ColorI> pixels(width * height, separator);
      for (S32 i = 0; i < 37; i++)
         for (U32 y = 1; y <= 16; y++)
            for (U32 x = 0; x < 16; x++)
               pixels[y * width + U32(i) * 17 + x] = scrollPieceColor(i);
      writePng("skin.png", width, height, pixels);
   }

   /// A 200 x 150 scroll at (100, 100) with a content child of the extent.
   GuiScrollCtrl* makeScroll(const std::string& fields, const std::string& contentExtent)
   {
      run("new GuiScrollCtrl(Scroll) { profile = SkinProfile; position = \"100 100\"; extent = \"200 150\"; " +
          fields + " new GuiControl(Content) { extent = \"" + contentExtent + "\"; }; };" +
          "Screen.add(Scroll);");
      return find<GuiScrollCtrl>("Scroll");
   }
};
}

TEST_F(GuiScrollTest, PoliciesDecideWhichBarsShowAndAct)
{
   struct Case
   {
      const char* fields;
      const char* content; // "" for no child
      bool hShown, vShown, hActive, vActive;
      Point2I contentExt;
   };
   const Case cases[] = {
      // Without a child the bars follow their policy and take no room.
      {"", "", true, true, false, false, Point2I(200, 150)},
      // Exactly as large as the area: nothing to scroll.
      {"", "184 134", true, true, false, false, Point2I(184, 134)},
      {"", "185 134", true, true, true, false, Point2I(184, 134)},
      {"hScrollBar = dynamic; vScrollBar = dynamic;", "200 150", false, false, false, false, Point2I(200, 150)},
      // The vertical bar narrows the area so the content no longer fits across.
      {"hScrollBar = dynamic; vScrollBar = dynamic;", "190 300", true, true, true, true, Point2I(184, 134)},
      {"hScrollBar = dynamic; vScrollBar = dynamic;", "100 300", false, true, false, true, Point2I(184, 150)},
      {"hScrollBar = alwaysOff; vScrollBar = alwaysOff;", "400 400", false, false, true, true, Point2I(200, 150)},
      {"childMargin = \"5 10\";", "100 100", true, true, false, false, Point2I(174, 114)},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.fields) + " / " + c.content);
      run(std::string("new GuiScrollCtrl(Scroll) { profile = SkinProfile; extent = \"200 150\"; ") + c.fields + "};" +
          "Screen.add(Scroll);");
      GuiScrollCtrl* scroll = find<GuiScrollCtrl>("Scroll");
      if (*c.content)
         run(std::string("Scroll.add(new GuiControl() { extent = \"") + c.content + "\"; });");
      EXPECT_EQ(scroll->isHBarShown(), c.hShown);
      EXPECT_EQ(scroll->isVBarShown(), c.vShown);
      EXPECT_EQ(scroll->isHBarActive(), c.hActive);
      EXPECT_EQ(scroll->isVBarActive(), c.vActive);
      EXPECT_EQ(scroll->getContentExtent(), c.contentExt);
      scroll->deleteObject();
   }
}

TEST_F(GuiScrollTest, ScrollingClampsAndMovesEveryChild)
{
   GuiScrollCtrl* scroll = makeScroll("", "400 300");
   run("Scroll.add(new GuiControl(Second) { position = \"10 20\"; });");
   GuiControl* content = find("Content");
   GuiControl* second = find("Second");

   run("Scroll.setScrollPosition(-5, 1000);");
   EXPECT_EQ(run("return Scroll.getScrollPositionX() SPC Scroll.getScrollPositionY();"), "0 166");
   EXPECT_EQ(content->getPosition(), Point2I(0, -166));
   EXPECT_EQ(second->getPosition(), Point2I(10, -146)) << "all children move, not just the content";
   run("Scroll.setScrollPosition(50, 10); Scroll.scrollToBottom();");
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(0, 166)) << "the bottom, and back to the left edge";
   run("Scroll.scrollToTop();");
   EXPECT_EQ(content->getPosition(), Point2I(0, 0));

   // Content smaller than the area always scrolls to 0.
   content->resizeControl(content->getPosition(), Point2I(50, 50));
   run("Scroll.setScrollPosition(30, 30);");
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(0, 0));
}

TEST_F(GuiScrollTest, TheLayoutPullsStrayContentBack)
{
   GuiScrollCtrl* scroll = makeScroll("", "400 300");
   GuiControl* content = find("Content");
   // Moved by script to start inside the area: back to the area's edge.
   content->setPosition(Point2I(30, 40));
   scroll->resizeControl(scroll->getPosition(), scroll->getExtent());
   EXPECT_EQ(content->getPosition(), Point2I(0, 0));

   // Scrolled to the end, then narrowed: the gap closes, no further than
   // aligning the leading edge.
   scroll->scrollTo(216, 166);
   content->resizeControl(content->getPosition(), Point2I(300, 300));
   EXPECT_EQ(content->getPosition().x, -116);
   EXPECT_EQ(scroll->getScrollPosition().x, 116);
   content->resizeControl(content->getPosition(), Point2I(100, 300));
   EXPECT_EQ(content->getPosition().x, 0);
   EXPECT_EQ(scroll->getScrollPosition().x, 0);
}

TEST_F(GuiScrollTest, EnsureRectVisibleScrollsTheLeastAmount)
{
   GuiScrollCtrl* scroll = makeScroll("", "400 1000");
   scroll->ensureRectVisible(0, 500, 10, 30);
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(0, 530 - 134)) << "the bottom edge comes into view";
   scroll->ensureRectVisible(0, 450, 10, 30);
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(0, 396)) << "already visible";
   scroll->ensureRectVisible(300, 100, 50, 500);
   EXPECT_EQ(scroll->getScrollPosition(), Point2I(350 - 184, 100)) << "a tall rectangle shows its top";
}

TEST_F(GuiScrollTest, KeysScrollByLinesAndPagesOrReachTheParent)
{
   GuiScrollCtrl* scroll = makeScroll("", "400 1000");
   GuiEvent event;
   event.keyCode = KEY_DOWN;
   EXPECT_TRUE(scroll->onKeyDown(event));
   EXPECT_EQ(scroll->getScrollPosition().y, 30) << "a line is 30 pixels";
   event.keyCode = KEY_PAGE_DOWN;
   EXPECT_TRUE(scroll->onKeyDown(event));
   EXPECT_EQ(scroll->getScrollPosition().y, 30 + 134 - 30) << "a page is the area less a line";
   event.keyCode = KEY_RIGHT;
   EXPECT_TRUE(scroll->onKeyDown(event));
   EXPECT_EQ(scroll->getScrollPosition().x, 30);

   // Without first response the keys go up to the parent unchanged.
   run("Scroll.delete();"
       "new GuiProbeCtrl(Holder) { extent = \"400 400\"; };"
       "Screen.add(Holder);"
       "Holder.add(new GuiScrollCtrl(Scroll) { willFirstRespond = false; profile = SkinProfile;"
       "  new GuiControl() { extent = \"400 1000\"; }; });");
   scroll = find<GuiScrollCtrl>("Scroll");
   event.keyCode = KEY_DOWN;
   scroll->onKeyDown(event);
   EXPECT_EQ(scroll->getScrollPosition().y, 0);
   EXPECT_EQ(find<GuiProbeCtrl>("Holder")->lastKey, KEY_DOWN);
}

TEST_F(GuiScrollTest, BarsAreHitByTheScrollAndTheRestByTheContent)
{
   GuiScrollCtrl* scroll = makeScroll("", "184 1000");
   EXPECT_EQ(scroll->findHitControl(Point2I(190, 50)), scroll) << "the vertical bar";
   EXPECT_EQ(scroll->findHitControl(Point2I(50, 140)), scroll) << "the horizontal bar";
   EXPECT_EQ(scroll->findHitControl(Point2I(50, 50)), find("Content"));

   EXPECT_EQ(scroll->hitTestPart(Point2I(190, 5)), GuiScrollCtrl::ArrowUp);
   EXPECT_EQ(scroll->hitTestPart(Point2I(190, 125)), GuiScrollCtrl::ArrowDown);
   EXPECT_EQ(scroll->hitTestPart(Point2I(190, scroll->getVThumbPos())), GuiScrollCtrl::ThumbVertical);
   EXPECT_EQ(scroll->hitTestPart(Point2I(190, 100)), GuiScrollCtrl::PageDown);
   EXPECT_EQ(scroll->hitTestPart(Point2I(5, 140)), GuiScrollCtrl::Nowhere) << "the horizontal bar cannot act";
}

TEST_F(GuiScrollTest, TheThumbFollowsTheDragAndSnapsBackFarFromTheTrack)
{
   GuiScrollCtrl* scroll = makeScroll("", "400 300");
   const RectI track = scroll->getVTrackRect();
   const S32 room = track.extent.y - scroll->getVThumbLength();
   ASSERT_GT(room, 0);
   const S32 x = 100 + track.point.x + 8;
   const S32 grabY = 100 + scroll->getVThumbPos() + 3;
   moveTo(x, grabY);
   press();
   EXPECT_EQ(canvas->getMouseLockedControl(), scroll);
   moveTo(x, grabY + 20);
   const S32 dragged = 166 * 20 / room;
   EXPECT_EQ(scroll->getScrollPosition().y, dragged);
   EXPECT_EQ(scroll->getVThumbPos(), track.point.y + (room * dragged) / 166);

   moveTo(x + 131 + 16, grabY + 20);
   EXPECT_EQ(scroll->getScrollPosition().y, 0) << "beyond the slack the content goes back";
   moveTo(x + 100, grabY + 30);
   EXPECT_EQ(scroll->getScrollPosition().y, 166 * 30 / room) << "within it the drag resumes";
   release();
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
   EXPECT_FALSE(scroll->isPressed());

   // A bar too short for its thumb: nowhere to drag, and nothing divides by 0.
   scroll->resizeControl(scroll->getPosition(), Point2I(200, 60));
   ASSERT_LE(scroll->getVTrackRect().extent.y - scroll->getVThumbLength(), 0);
   EXPECT_EQ(scroll->getVThumbPos(), scroll->getVTrackRect().point.y) << "the thumb sits at the track's start";
   moveTo(x, 100 + scroll->getVTrackRect().point.y + 1);
   press();
   moveTo(x, 100 + scroll->getVTrackRect().point.y + 10);
   release();
}

TEST_F(GuiScrollTest, HeldPartsRepeatAfterTheirDelayWhileThePointerStaysOnThem)
{
   GuiScrollCtrl* scroll = makeScroll("", "400 3000");
   const RectI down = scroll->getDownArrowRect();
   const S32 x = 100 + down.point.x + 8, y = 100 + down.point.y + 8;
   moveTo(x, y);
   press();
   EXPECT_EQ(scroll->getScrollPosition().y, 30) << "once at the press";
   struct Step
   {
      U32 advance;
      S32 scroll;
   };
   // Arrows: the first repeat more than 520 ms after the press, then each
   // time more than 20 ms have passed.
   const Step arrow[] = {{520, 30}, {1, 60}, {20, 60}, {1, 90}};
   for (const Step& step : arrow) {
      Platform::advanceTime(step.advance);
      scroll->onPreRender();
      EXPECT_EQ(scroll->getScrollPosition().y, step.scroll);
   }
   // Off the part the repeat pauses; back on it, it goes on.
   moveTo(x - 100, y);
   Platform::advanceTime(100);
   scroll->onPreRender();
   EXPECT_EQ(scroll->getScrollPosition().y, 90);
   moveTo(x, y);
   scroll->onPreRender();
   EXPECT_EQ(scroll->getScrollPosition().y, 120);
   release();
   Platform::advanceTime(100);
   scroll->onPreRender();
   EXPECT_EQ(scroll->getScrollPosition().y, 120);

   // A page part: the first repeat after more than 700 ms.
   const S32 trackY = 100 + scroll->getVThumbPos() + scroll->getVThumbLength() + 4;
   moveTo(x, trackY);
   press();
   const S32 page = 134 - 30;
   EXPECT_EQ(scroll->getScrollPosition().y, 120 + page);
   Platform::advanceTime(700);
   scroll->onPreRender();
   EXPECT_EQ(scroll->getScrollPosition().y, 120 + page);
   Platform::advanceTime(1);
   scroll->onPreRender();
   EXPECT_EQ(scroll->getScrollPosition().y, 120 + 2 * page);
   release();
}

TEST_F(GuiScrollTest, TheWheelScrollsAndHandsOverWhenNothingMoves)
{
   run("new GuiScrollCtrl(Outer) { profile = SkinProfile; position = \"100 100\"; extent = \"300 300\";"
       "  new GuiControl(Page) { extent = \"284 2000\";"
       "    new GuiScrollCtrl(Inner) { profile = SkinProfile; extent = \"200 200\";"
       "      new GuiControl(InnerContent) { extent = \"184 400\"; }; }; }; };"
       "Screen.add(Outer);");
   GuiScrollCtrl* outer = find<GuiScrollCtrl>("Outer");
   GuiScrollCtrl* inner = find<GuiScrollCtrl>("Inner");
   moveTo(150, 150);
   const InputEvent down = axisEvent(SI_ZAXIS, -120.0f);
   canvas->processInputEvent(&down);
   EXPECT_EQ(inner->getScrollPosition().y, 30);
   EXPECT_EQ(outer->getScrollPosition().y, 0);

   inner->scrollTo(0, 10000);
   canvas->processInputEvent(&down);
   EXPECT_EQ(outer->getScrollPosition().y, 30) << "the inner one is at its end: the outer one scrolls";

   // Ctrl turns a wheel step into a page.
   InputEvent pageUp = axisEvent(SI_ZAXIS, 120.0f);
   pageUp.modifier = SI_LCTRL;
   canvas->processInputEvent(&pageUp);
   EXPECT_EQ(inner->getScrollPosition().y, 400 - 184 - (184 - 30));
}

TEST_F(GuiScrollTest, SkinPiecesAreDrawnByTheStateOfEachBar)
{
   GuiScrollCtrl* scroll = makeScroll("", "100 100");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(100 + 192, 100 + 8), scrollPieceColor(2))) << "an inactive up arrow";
   EXPECT_TRUE(near(pixel(100 + 192, 100 + 60), scrollPieceColor(17))) << "an inactive vertical track";
   EXPECT_TRUE(near(pixel(100 + 8, 100 + 140), scrollPieceColor(20))) << "an inactive left arrow";
   EXPECT_TRUE(near(pixel(100 + 192, 100 + 141), scrollPieceColor(36))) << "the corner";

   find("Content")->resizeControl(Point2I(0, 0), Point2I(400, 1000));
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(100 + 192, 100 + 8), scrollPieceColor(0))) << "an active up arrow";
   EXPECT_TRUE(near(pixel(100 + 192, 100 + scroll->getVThumbPos() + 2), scrollPieceColor(6))) << "the thumb's top";
   EXPECT_TRUE(near(pixel(100 + 192, 100 + 110), scrollPieceColor(15))) << "the track below the thumb";
   EXPECT_TRUE(near(pixel(100 + 20, 100 + 140), scrollPieceColor(24))) << "the horizontal thumb at the left";

   // Pressed, the arrow shows its pressed piece.
   moveTo(100 + 192, 100 + 8);
   press();
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(100 + 192, 100 + 8), scrollPieceColor(1)));
   release();
}

TEST_F(GuiScrollTest, AProfileWithoutAFullSkinGetsFlatBars)
{
   run("new GuiControlProfile(PlainProfile) { borderThickness = 0; fillColorNA = \"0 0 200\"; borderColor = \"200 200 0\"; };");
   GuiScrollCtrl* scroll = makeScroll("profile = PlainProfile;", "400 1000");
   EXPECT_EQ(scroll->getBarThickness(), 16);
   EXPECT_EQ(scroll->getArrowLength(), 16);
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(100 + 192, 100 + 110), ColorI(0, 0, 200))) << "the track";
   EXPECT_TRUE(near(pixel(100 + 192, 100 + 8), ColorI(200, 200, 0))) << "the arrow";
}

TEST_F(GuiScrollTest, ADeletedProfileLeavesNoStaleSkinOrFont)
{
   GuiScrollCtrl* scroll = makeScroll("", "400 1000");
   run("new GuiControlProfile(ListFont) { fontType = \"Arial\"; fontSize = 14; };"
       "Scroll.add(new GuiTextListCtrl(List) { profile = ListFont; });"
       "List.addRow(1, \"one\");");
   renderWithoutSwap();
   run("SkinProfile.delete(); ListFont.delete();");
   EXPECT_EQ(scroll->getControlProfile(), nullptr);
   renderWithoutSwap();
   run("List.addRow(2, \"two\");");
   EXPECT_EQ(run("return List.rowCount();"), "2");
}
