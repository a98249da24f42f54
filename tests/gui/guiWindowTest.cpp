// Windows: the skin's piece count deciding the wake, title-bar metrics and
// the button order by justification, moving and resizing by the mouse within
// the parent and minSize, the close button and a close command that deletes
// its own window, minimize slots along the bottom edge, maximize and restore,
// Ctrl+Tab between windows, Tab wrapping inside a window, the resize cursors,
// and drags fed as SDL events through the window layer.
#include <SDL.h>

#include "guiWindowsFixture.h"

#include "game/engineGame.h"
#include "gui/windows/guiWindowCtrl.h"
#include "input/actionMap.h"
#include "platformLinux/linuxWindow.h"

namespace
{
// Puts windows with a known skin on the fixture's 800 by 600 screen. The tests then work them by
// the mouse at canvas points computed from the window's position and its button rectangles, or
// read back rendered pixels, where each skin piece is recognised by its colour.
class GuiWindowTest : public GuiWindowsTest
{
protected:
   void SetUp() override
   {
      GuiWindowsTest::SetUp();
      // A skip in the base SetUp does not end this function, and the skin and profiles below are
      // of no use without it.
      if (IsSkipped())
         return;
      // 23 pieces is the smallest count a window accepts. The file is written before the profile
      // that names it.
      writeSkin("window.png", 23);
      run("new GuiControlProfile(WindowProfile) { bitmap = \"window.png\"; modal = true; fillColor = \"0 0 255\";"
          "  textOffset = \"4 2\"; fontType = \"Arial\"; fontSize = 14; };"
          "new GuiControlProfile(FocusProfile) { canKeyFocus = true; tab = true; modal = true; };");
   }

   /// A 200 x 150 window at (100, 100) on the screen.
   GuiWindowCtrl* makeWindow(const char* name = "Win", const std::string& fields = "")
   {
      // The extra fields come after the standard ones and each needs its own semicolon. Adding the
      // window to Screen wakes it, so the skin is checked at this point.
      run(std::string("Screen.add(new GuiWindowCtrl(") + name +
          ") { profile = WindowProfile; position = \"100 100\"; extent = \"200 150\"; " + fields + " });");
      // Looked up by name after the add, since a window that fails to wake has been deleted by
      // then and this gives nullptr.
      return find<GuiWindowCtrl>(name);
   }
};
}

TEST_F(GuiWindowTest, ASkinOfFewerThan23PiecesFailsTheWake)
{
   // One piece short of the minimum, to test the limit itself.
   writeSkin("short.png", 22);
   run("new GuiControlProfile(ShortProfile) { bitmap = \"short.png\"; modal = true; };"
       "Screen.add(new GuiWindowCtrl(Broken) { profile = ShortProfile; });");
   EXPECT_EQ(find("Broken"), nullptr) << "a control that cannot wake is deleted";
   EXPECT_TRUE(printedLine("GuiControl::awaken: failed onWake for obj: Broken - a GuiWindowCtrl draws its frame and "
                           "buttons from its profile's bitmap, cut into 23 pieces or more, and profile ShortProfile's "
                           "bitmap \"short.png\" holds 22 pieces"));

   GuiWindowCtrl* window = makeWindow();
   ASSERT_NE(window, nullptr);
   EXPECT_TRUE(window->isAwake());
   // The skin's pieces are 16 high, so 16 + 4 = 20.
   EXPECT_EQ(window->getTitleBarHeight(), 20) << "the close piece's height plus 4";
}

TEST_F(GuiWindowTest, DefaultsAndButtonsByJustification)
{
   // Never added to the canvas, so this window shows the constructor's values before any layout.
   run("new GuiWindowCtrl(Fresh);");
   GuiWindowCtrl* fresh = find<GuiWindowCtrl>("Fresh");
   EXPECT_EQ(fresh->getExtent(), Point2I(100, 200));
   EXPECT_TRUE(fresh->isActive());
   EXPECT_EQ(field(fresh, "minSize"), "50 50");
   EXPECT_EQ(field(fresh, "canClose"), "1");
   EXPECT_EQ(fresh->getCloseRect(), RectI(80, 2, 16, 16)) << "until the first layout";

   struct Case
   {
      const char* justify;
      // The left edges of the buttons inside a window 200 wide. With left justification they end
      // at the right: 200 - 16 - 4 = 180, then 18 less for each next one. Otherwise they start at
      // 4 and the order differs: minimize at 22 comes before maximize at 40.
      S32 close, maximize, minimize;
   };
   // The step between buttons is the piece width plus 2.
   const Case cases[] = {{"left", 180, 162, 144}, {"center", 4, 40, 22}, {"right", 4, 40, 22}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.justify);
      // Set before the window is made, because its first layout reads the justification from the
      // profile.
      run(std::string("WindowProfile.justify = ") + c.justify + ";");
      GuiWindowCtrl* window = makeWindow();
      EXPECT_EQ(window->getCloseRect(), RectI(c.close, 2, 16, 16));
      EXPECT_EQ(window->getMaximizeRect(), RectI(c.maximize, 2, 16, 16));
      EXPECT_EQ(window->getMinimizeRect(), RectI(c.minimize, 2, 16, 16));
      window->resizeControl(window->getPosition(), Point2I(300, 150));
      // Widening by 100 shifts only the buttons that hang on the right edge, from 180 to 280.
      // Comparing with 100 picks out that case; those starting at 4 stay.
      EXPECT_EQ(window->getCloseRect().point.x, c.close + (c.close > 100 ? 100 : 0)) << "laid out after a resize";
      // The next pass uses the name Win again, and find() must not meet the old window.
      window->deleteObject();
   }
}

TEST_F(GuiWindowTest, DraggingMovesWithinTheParentAndResizingStopsAtMinSizeAndTheParent)
{
   GuiWindowCtrl* window = makeWindow("Win", "minSize = \"80 60\";");
   // The title bar (away from the buttons) moves the window.
   drag(110, 105, 60, 50);
   // The pointer went 50 left and 55 up, and so did the window: 100 - 50 = 50 and 100 - 55 = 45.
   EXPECT_EQ(window->getPosition(), Point2I(50, 45));
   drag(60, 50, -500, 5000);
   // The lowest position that keeps the whole window in view is 600 - 150 = 450. Its size is not
   // touched by the limit.
   EXPECT_EQ(window->getPosition(), Point2I(0, 450)) << "stopped at the parent's edges";
   EXPECT_EQ(window->getExtent(), Point2I(200, 150));

   window->resizeControl(Point2I(100, 100), Point2I(200, 150));
   // The bottom-right corner resizes both ways.
   drag(298, 248, 100, 120);
   // The pointer went 198 left and 128 up, which would leave 2 by 22, so both sides stop at
   // minSize.
   EXPECT_EQ(window->getExtent(), Point2I(80, 60)) << "no smaller than minSize";
   EXPECT_EQ(window->getPosition(), Point2I(100, 100));
   // The window now ends at (180, 160), so the corner is grabbed 2 pixels inside that.
   drag(178, 158, 2000, 2000);
   // The cap is the parent's full size, not the 700 by 500 that lies between (100, 100) and its
   // far corner.
   EXPECT_EQ(window->getExtent(), Point2I(800, 600)) << "no larger than the parent";

   // With resizing off, a press on the edge grabs nothing.
   window->resizeControl(Point2I(100, 100), Point2I(200, 150));
   // canMove goes off as well, for the second drag, which starts on the title bar.
   run("Win.resizeWidth = false; Win.resizeHeight = false; Win.canMove = false;");
   drag(298, 248, 400, 400);
   drag(110, 105, 300, 300);
   EXPECT_EQ(window->getBounds(), RectI(100, 100, 200, 150));
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr);
}

TEST_F(GuiWindowTest, TheCloseCommandRunsOnlyWhenReleasedOnTheButton)
{
   run("$closed = 0;");
   makeWindow("Win", "closeCommand = \"$closed++;\";");
   // Close at x 180..195 of the window (left justify): canvas 280..295.
   moveTo(285, 105);
   press();
   // Still on the title bar but off the button, so the press on close neither runs the command nor
   // moves anything that matters to the click below.
   moveTo(150, 105);
   release();
   EXPECT_EQ(run("return $closed;"), "0") << "released elsewhere";
   click(285, 105);
   EXPECT_EQ(run("return $closed;"), "1");

   run("Win.canClose = false;");
   click(285, 105);
   EXPECT_EQ(run("return $closed;"), "1") << "no close button, no command";
}

TEST_F(GuiWindowTest, AWindowClosingItselfIsDeletedAfterItsHandler)
{
   run("new GuiControl(Inside);");
   // The command deletes the window while that window is still handling the mouse release, so the
   // object has to outlive the call it is in.
   makeWindow("Win", "closeCommand = \"Win.delete();\";");
   run("Win.add(Inside);");
   click(285, 105);
   EXPECT_EQ(find("Win"), nullptr);
   // Inside was created on its own and added later. The window owns it from then on and takes it
   // along.
   EXPECT_EQ(find("Inside"), nullptr);
   EXPECT_EQ(canvas->getMouseLockedControl(), nullptr) << "the capture went with the window";
   // Input goes on without the window.
   click(285, 105);
   // A press and a move after the deletion would go wrong if the canvas still held a pointer to
   // the window.
   moveTo(10, 10);
}

TEST_F(GuiWindowTest, MinimizedWindowsTakeSlotsAlongTheBottomEdge)
{
   // A parent smaller than the screen, so that the slots are seen to follow the parent's edge and
   // a row fills up after five windows.
   run("Screen.add(new GuiControl(Desk) { position = \"0 0\"; extent = \"500 400\"; });");
   GuiControl* desk = find("Desk");
   std::vector<GuiWindowCtrl*> windows;
   for (const char* name : {"W1", "W2", "W3", "W4", "W5", "W6"}) {
      run(std::string("Desk.add(new GuiWindowCtrl(") + name +
          ") { profile = WindowProfile; position = \"100 100\"; extent = \"200 150\"; });");
      windows.push_back(find<GuiWindowCtrl>(name));
   }
   // The minimize button sits at x 144..159 of the window: the click lands on
   // whichever window is on top there, so each is minimized by its own click.
   auto minimize = [&](GuiWindowCtrl* window) {
      // All six windows lie at the same place, so the one to be clicked has to be brought to the
      // top first.
      window->selectWindow();
      // The button rectangle is local to the window, hence the conversion. Four pixels further in
      // is well inside a 16-pixel button.
      const Point2I at = window->localToGlobalCoord(window->getMinimizeRect().point) + Point2I(4, 4);
      click(at.x, at.y);
   };
   // A row takes 22 pixels, the title bar's 20 plus a gap of 2, with 2 more at the edge: 400 - 22
   // - 2 = 376.
   const S32 rowY = 400 - 22 - 2;
   for (S32 i = 0; i < 3; i++)
      minimize(windows[size_t(i)]);
   // A slot is 98 wide and the step is 100, starting at 2, which gives x = 2, 102 and 202.
   EXPECT_EQ(windows[0]->getBounds(), RectI(2, rowY, 98, 20));
   EXPECT_EQ(windows[1]->getBounds(), RectI(102, rowY, 98, 20));
   EXPECT_EQ(windows[2]->getBounds(), RectI(202, rowY, 98, 20));

   // Restoring the first frees its slot for the next.
   const Point2I restoreAt = windows[0]->localToGlobalCoord(windows[0]->getMinimizeRect().point) + Point2I(4, 4);
   // The rectangle was read after minimizing, when the buttons had been laid out for the narrow
   // bar. The same button now restores.
   click(restoreAt.x, restoreAt.y);
   EXPECT_EQ(windows[0]->getBounds(), RectI(100, 100, 200, 150));
   minimize(windows[3]);
   // Slots 1 and 2 are still taken, and the lowest free number is used, not the one after the
   // highest.
   EXPECT_EQ(windows[3]->getMinimizeSlot(), 0);
   EXPECT_EQ(windows[3]->getPosition(), Point2I(2, rowY));

   // Five columns fit 500 pixels: the sixth slot opens a second row, inside.
   minimize(windows[4]);
   minimize(windows[5]);
   minimize(windows[0]);
   // Slots 3 and 4 go to the two windows before it. Slot 5 is then column 5 % 5 = 0 of row 5 / 5 =
   // 1, at y = 400 - 44 - 2 = 354.
   EXPECT_EQ(windows[0]->getMinimizeSlot(), 5);
   EXPECT_EQ(windows[0]->getPosition(), Point2I(2, 400 - 2 * 22 - 2));
   for (GuiWindowCtrl* window : windows) {
      const RectI bounds = window->getBounds();
      // The fifth column is the tight one: 402 + 98 = 500, exactly the width of Desk.
      EXPECT_LE(bounds.point.x + bounds.extent.x, desk->getExtent().x) << window->getName();
   }
}

TEST_F(GuiWindowTest, MaximizeFillsTheParentAndRestoresTheSavedBounds)
{
   GuiWindowCtrl* window = makeWindow();
   // The rectangle is fetched anew for each click, because every change of size lays the buttons
   // out again.
   auto clickButton = [&](const RectI& rect) {
      const Point2I at = window->localToGlobalCoord(rect.point) + Point2I(4, 4);
      click(at.x, at.y);
   };
   clickButton(window->getMaximizeRect());
   EXPECT_EQ(window->getBounds(), RectI(0, 0, 800, 600));
   EXPECT_TRUE(window->isMaximized());
   clickButton(window->getMaximizeRect());
   EXPECT_EQ(window->getBounds(), RectI(100, 100, 200, 150));

   // Minimized, then maximized straight away, then restored.
   clickButton(window->getMinimizeRect());
   // isMinimized() returns the state and writes the slot through its argument. The -1 shows that
   // the 0 below was really written.
   S32 slot = -1;
   EXPECT_TRUE(window->isMinimized(slot));
   EXPECT_EQ(slot, 0);
   clickButton(window->getMaximizeRect());
   EXPECT_EQ(window->getBounds(), RectI(0, 0, 800, 600));
   EXPECT_FALSE(window->isMinimized(slot));
   clickButton(window->getMinimizeRect());
   EXPECT_TRUE(window->isMinimized(slot)) << "maximized to minimized";
   clickButton(window->getMinimizeRect());
   // Going from minimized to maximized and back must not save the bounds of those states over the
   // original ones, or the window would return to a bar or to the full screen.
   EXPECT_EQ(window->getBounds(), RectI(100, 100, 200, 150)) << "back to the bounds before both";

   // A restore keeps the window inside a parent that shrank meanwhile.
   clickButton(window->getMaximizeRect());
   run("Screen.resize(0, 0, 250, 200);");
   window->resizeControl(Point2I(0, 0), Point2I(250, 200));
   clickButton(window->getMaximizeRect());
   // The saved bounds would end at (300, 250), outside the 250 by 200 parent. The position gives
   // way and the size stays: 250 - 200 = 50 and 200 - 150 = 50.
   EXPECT_EQ(window->getBounds(), RectI(50, 50, 200, 150));
}

TEST_F(GuiWindowTest, AMinimizedWindowHidesItsChildrenFromHitsAndDrawing)
{
   run("new GuiControlProfile(GreenProfile) { opaque = true; fillColor = \"0 255 0\"; modal = true; };");
   GuiWindowCtrl* window = makeWindow();
   run("Win.add(new GuiControl(Content) { profile = GreenProfile; position = \"0 0\"; extent = \"200 150\"; });");
   // The point is local to the window: (10, 10) here is (110, 110) on the canvas.
   EXPECT_EQ(window->findHitControl(Point2I(10, 10)), find("Content"));
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(150, 150), ColorI(0, 255, 0)));

   const Point2I at = window->localToGlobalCoord(window->getMinimizeRect().point) + Point2I(4, 4);
   click(at.x, at.y);
   // The same point is still within the 98 by 20 bar, so the window answers because its child is
   // passed over, not because the point misses the child.
   EXPECT_EQ(window->findHitControl(Point2I(10, 10)), window);
   renderWithoutSwap();
   // The title bar in its slot shows the skin's title piece, not the child.
   EXPECT_TRUE(near(pixel(window->getPosition().x + 1, window->getPosition().y + 1), windowPieceColor(12)) ||
               near(pixel(window->getPosition().x + 1, window->getPosition().y + 1), windowPieceColor(15)));
   // Content would have covered this point if it were still drawn at the window's origin.
   EXPECT_FALSE(near(pixel(window->getPosition().x + 40, window->getPosition().y + 10), ColorI(0, 255, 0)));
}

TEST_F(GuiWindowTest, CtrlTabCyclesWindowsAndTabStaysInside)
{
   for (const char* name : {"A", "B", "C"})
      run(std::string("Screen.add(new GuiWindowCtrl(") + name +
          ") { profile = WindowProfile; extent = \"200 150\";"
          "  new GuiControl(" + name + "1) { profile = FocusProfile; position = \"10 30\"; };"
          "  new GuiControl(" + name + "2) { profile = FocusProfile; position = \"10 100\"; }; });");
   run("Screen.add(new GuiWindowCtrl(Empty) { profile = WindowProfile; });"
       "A1.setActive(true); A2.setActive(true); B1.setActive(true); B2.setActive(true);");
   // Indices follow the order in which the windows were added, counting only those that hold
   // something to focus. Empty gets -1 and the cycle passes over it.
   EXPECT_EQ(find<GuiWindowCtrl>("A")->getCycleIndex(), 0);
   EXPECT_EQ(find<GuiWindowCtrl>("B")->getCycleIndex(), 1);
   EXPECT_EQ(find<GuiWindowCtrl>("C")->getCycleIndex(), 2);
   EXPECT_EQ(find<GuiWindowCtrl>("Empty")->getCycleIndex(), -1) << "nothing to focus in it";

   find("C1")->takeFirstResponder();
   ASSERT_EQ(canvas->getFirstResponder(), find("C1"));
   key(KEY_TAB, SI_MAKE, SI_LCTRL);
   EXPECT_EQ(canvas->getFirstResponder(), find("A1")) << "from the highest index back to 0";
   // The last child is the topmost one, so the cycle moves the window it reaches to the end of the
   // list.
   EXPECT_EQ(find("Screen")->childAt(find("Screen")->childCount() - 1), find("A")) << "and on top";
   key(KEY_TAB, SI_MAKE, SI_LCTRL);
   EXPECT_EQ(canvas->getFirstResponder(), find("B1"));

   // Plain Tab walks the focused window's controls and wraps inside it.
   key(KEY_TAB);
   EXPECT_EQ(canvas->getFirstResponder(), find("B2"));
   key(KEY_TAB);
   EXPECT_EQ(canvas->getFirstResponder(), find("B1"));
   key(KEY_TAB, SI_MAKE, SI_LSHIFT);
   // Backwards from the first control wraps to the last one of the same window, not to window A.
   EXPECT_EQ(canvas->getFirstResponder(), find("B2"));
}

TEST_F(GuiWindowTest, TheResizeStripsChooseCursorsWhenAllFiveExist)
{
   GuiWindowCtrl* window = makeWindow();
   // The cursor starts as a marker pointer that no real cursor can equal and that is never
   // followed. It tells a call that left the cursor alone from one that set it to nullptr.
   auto cursorAt = [&](S32 x, S32 y) {
      GuiEvent event;
      event.mousePoint.set(x, y);
      GuiCursor* cursor = reinterpret_cast<GuiCursor*>(std::uintptr_t(1));
      bool show = false;
      window->getCursor(cursor, show, event);
      EXPECT_TRUE(show);
      return cursor;
   };
   EXPECT_EQ(cursorAt(295, 245), reinterpret_cast<GuiCursor*>(std::uintptr_t(1))) << "without the cursors, unchanged";
   for (const char* name : {"DefaultCursor", "LeftRightCursor", "UpDownCursor", "NWSECursor", "NESWCursor"})
      run(std::string("new GuiCursor(") + name + ");");
   // The window ends at (300, 250), so this point is 5 from both edges. The next two points are
   // that close to one edge only.
   EXPECT_EQ(cursorAt(295, 245), find<GuiCursor>("NWSECursor"));
   EXPECT_EQ(cursorAt(200, 245), find<GuiCursor>("UpDownCursor"));
   EXPECT_EQ(cursorAt(295, 150), find<GuiCursor>("LeftRightCursor"));
   // Inside, the cursor is set to nullptr and not left as it was.
   EXPECT_EQ(cursorAt(200, 150), nullptr);
   run("Win.resizeHeight = false;");
   // With height locked, the bottom strip no longer counts and the corner acts as a plain right
   // edge.
   EXPECT_EQ(cursorAt(295, 245), find<GuiCursor>("LeftRightCursor"));
}

TEST_F(GuiWindowTest, DragsFedThroughTheWindowLayerMoveAndCloseTheWindow)
{
   SDL_PumpEvents();
   // Empties the queue of anything earlier tests left, so that only the events fed here move the
   // pointer.
   SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
   EngineGame game;
   ActionMap::createGlobalActionMap();
   gPlatformState.eventsEnabled = true;
   auto feed = [&](std::initializer_list<SDL_Event> events) {
      // The copy is needed because SDL_PushEvent takes a pointer to a non-const event and the
      // list's elements are const.
      for (SDL_Event e : events)
         ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      LinuxWindow::pumpEvents();
      game.processEvents();
   };
   // Only the absolute position is filled in. The relative fields stay zero.
   auto motion = [](S32 x, S32 y) {
      SDL_Event e = {};
      e.type = SDL_MOUSEMOTION;
      e.motion.x = x;
      e.motion.y = y;
      return e;
   };
   // The event carries no position, so a press or release happens where the last motion put the
   // pointer. A motion has to come before it in the list.
   auto button = [](bool down) {
      SDL_Event e = {};
      e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
      return e;
   };

   GuiWindowCtrl* window = makeWindow("Win", "closeCommand = \"Win.delete();\";");
   feed({motion(120, 105), button(true), motion(170, 155), motion(220, 205), button(false)});
   // From (120, 105) to (220, 205) is 100 each way, added to the starting position (100, 100).
   // Both motions were queued together with the press and release and took effect between them.
   EXPECT_EQ(window->getPosition(), Point2I(200, 200));
   // Close at x 180..195 of the window.
   feed({motion(385, 205), button(true), button(false)});
   EXPECT_EQ(find("Win"), nullptr);
   gPlatformState.eventsEnabled = false;
}

TEST_F(GuiWindowTest, AWindowDrawsItsFrameAroundATabBookAndAProgressBar)
{
   // Every part gets a fill of its own, so a pixel's colour names the part that drew it. The pages
   // take GuiTabPageProfile without being told to, by its name.
   run("new GuiControlProfile(TabProfile) { fontType = \"Arial\"; fontSize = 14; modal = true;"
       "  fillColor = \"200 0 0\"; fillColorNA = \"0 0 200\"; };"
       "new GuiControlProfile(GuiTabPageProfile) { opaque = true; fillColor = \"255 255 0\"; };"
       "new GuiControlProfile(BarProfile) { fillColor = \"0 255 0\"; };");
   makeWindow("Win", "text = \"Title\";");
   run("Win.resize(100, 100, 300, 200);"
       "Win.add(new GuiTabBookCtrl(Book) { profile = TabProfile; position = \"20 30\"; extent = \"200 100\";"
       "  MinTabWidth = 80; });"
       "Book.addPage(); Book.addPage();"
       "Win.add(new GuiProgressCtrl(Bar) { profile = BarProfile; position = \"20 150\"; extent = \"200 20\"; });"
       "Bar.setValue(0.5);");
   renderWithoutSwap();

   // The frame from the skin: focused title corner, left edge, bottom-right
   // corner and the close button at the right end of the title bar.
   EXPECT_TRUE(near(pixel(101, 101), windowPieceColor(12)));
   EXPECT_TRUE(near(pixel(101, 160), windowPieceColor(18)));
   EXPECT_TRUE(near(pixel(398, 298), windowPieceColor(22)));
   EXPECT_TRUE(near(pixel(250, 298), windowPieceColor(21)));
   // For a window 300 wide the close button starts at 300 - 16 - 4 = 280. Adding 8 both ways reads
   // its middle.
   EXPECT_TRUE(near(pixel(100 + 280 + 8, 102 + 8), windowPieceColor(0)));
   // The client area, the tabs (the second page is active), the page and
   // the half-filled bar.
   EXPECT_TRUE(near(pixel(118, 118), ColorI(0, 0, 255)));
   // The book starts at (120, 130) on the canvas and its tabs are 80 wide, so the first one runs
   // to x = 200 and the second begins there. The inactive tab shows fillColorNA.
   EXPECT_TRUE(near(pixel(122, 131), ColorI(0, 0, 200)));
   EXPECT_TRUE(near(pixel(202, 131), ColorI(200, 0, 0)));
   EXPECT_TRUE(near(pixel(200, 200), ColorI(255, 255, 0)));
   // The bar spans x 120 to 320, so half of it ends at 220: 150 is in the filled part, and 260
   // shows the window's own fill behind it.
   EXPECT_TRUE(near(pixel(150, 260), ColorI(0, 255, 0)));
   EXPECT_TRUE(near(pixel(260, 260), ColorI(0, 0, 255)));

   // A focus outside the window draws the other title bar.
   run("new GuiControlProfile(FocusedProfile) { canKeyFocus = true; };"
       "Screen.add(new GuiControl(Elsewhere) { profile = FocusedProfile; position = \"600 500\"; });");
   find("Elsewhere")->takeFirstResponder();
   // The title piece is chosen while drawing, so the change of focus can be read only from a new
   // frame.
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(101, 101), windowPieceColor(15)));
}
