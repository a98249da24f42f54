// The text edit through the canvas's own routing: typing, the key table,
// selection by keys and mouse, undo, the clipboard, history, validation,
// numbers-only and password boxes, and what is drawn.
#include <SDL.h>

#include "guiFixture.h"

#include "base/str.h"
#include "game/engineGame.h"
#include "input/actionMap.h"
#include "platformLinux/linuxWindow.h"

#include "gui/editing/guiTextEditCtrl.h"
#include "platform/platformTime.h"

namespace
{
// Shared base for the tests below. A test builds its screen with makeEdit, which leaves the edit
// box focused, then sends key and mouse events through the canvas, so focus and routing are
// exercised along with the box itself. Results are read back from the control or from script
// variables that the test's commands write.
class GuiTextEditTest : public GuiTest
{
protected:
   // Runs for a skipped test too. The flag is global, so it is cleared before the base class takes
   // its part down.
   void TearDown() override
   {
      gPlatformState.videoAvailable = false;
      GuiTest::TearDown();
   }

   void SetUp() override
   {
      GuiTest::SetUp();
      // A skip raised in the base SetUp only returns from that function, so it has to be checked
      // again here before any script runs.
      if (IsSkipped())
         return;
      // The shared window is open: the clipboard may use it.
      gPlatformState.videoAvailable = true;
      // The tests' scripts count with ++ and append with @, so these variables need known starting
      // values.
      run("$edits = 0; $order = \"\"; $tabs = \"\"; $escaped = 0;"
          "new GuiControlProfile(EditProfile) { canKeyFocus = true; tab = true; fontColor = \"255 255 255\";"
          "  fontColorHL = \"0 0 255\"; fillColorHL = \"0 255 0\"; opaque = true; fillColor = \"40 40 40\"; };");
   }

   /// A screen with one edit box (and a second tab stop) made of the fields.
   GuiTextEditCtrl* makeEdit(const std::string& fields = "")
   {
      // The caller's fields come after the defaults, so a test can pass its own profile and have
      // it replace EditProfile. Next gives Tab, and a Return that moves the focus, somewhere to
      // go.
      run("new GuiControl(Screen) {"
          "  new GuiTextEditCtrl(Edit) { profile = EditProfile; position = \"10 10\"; extent = \"200 24\"; " +
          fields +
          " };"
          "  new GuiTextEditCtrl(Next) { profile = EditProfile; position = \"10 50\"; extent = \"200 24\"; }; };"
          "Canvas.setContent(Screen);");
      GuiTextEditCtrl* edit = find<GuiTextEditCtrl>("Edit");
      // Key events go to the first responder, so without this the tests' typing would not reach
      // the box.
      edit->takeFirstResponder();
      return edit;
   }

   // Both cases of a letter give the same key, since the character itself travels separately in
   // the event. Anything other than a letter, digit or minus is sent as the space key, so the code
   // alone does not identify the character.
   static U8 codeFor(char c)
   {
      if (c >= 'a' && c <= 'z')
         return U8(KEY_A + (c - 'a'));
      if (c >= 'A' && c <= 'Z')
         return U8(KEY_A + (c - 'A'));
      if (c >= '0' && c <= '9')
         return U8(KEY_0 + (c - '0'));
      return c == '-' ? U8(KEY_MINUS) : U8(KEY_SPACE);
   }
   // Sends one key press with its character and no modifiers, even for a capital. The result tells
   // whether the canvas consumed the event.
   bool typeChar(UTF16 unit, U8 code)
   {
      const InputEvent e = keyEvent(code, SI_MAKE, 0, unit);
      return canvas->processInputEvent(&e);
   }
   void type(const std::string& text)
   {
      // Each byte becomes one event, so this suits ASCII only; a multi-byte character would arrive
      // as several separate units.
      for (char c : text)
         typeChar(U8(c), codeFor(c));
   }
   // Expects a capital letter, as the key is found by its distance from 'A'.
   bool ctrl(char letter) { return key(U16(KEY_A + (letter - 'A')), SI_MAKE, SI_LCTRL); }
   bool shift(U16 code) { return key(code, SI_MAKE, SI_LSHIFT); }
   static std::string text(GuiTextEditCtrl* edit) { return edit->getTextUTF8(); }
   // Written as start-end@cursor: "1-3@3" means characters 1 and 2 are selected with the cursor at
   // 3. No selection reads as 0-0.
   static std::string selection(GuiTextEditCtrl* edit)
   {
      return std::to_string(edit->getBlockStart()) + "-" + std::to_string(edit->getBlockEnd()) + "@" +
             std::to_string(edit->getCursorPos());
   }
   /// The canvas point at the middle of the edit's text before character i.
   Point2I pointBefore(GuiTextEditCtrl* edit, const char* shown, U32 i)
   {
      // The text starts at x 13, the box's left edge at 10 plus 3. One pixel more lands just
      // inside character i, so a click there resolves to cursor position i. The caller passes the
      // text as drawn, which for a password box is the mask. This holds only while the text is not
      // scrolled.
      GFont* font = edit->getControlProfile()->getFont();
      renderWithoutSwap();
      return Point2I(13 + S32(font->measureTextN(shown, i)) + 1, 20);
   }
};
}

TEST_F(GuiTextEditTest, TypingEditsAtTheCursorAndRunsTheCommandEachTime)
{
   GuiTextEditCtrl* edit = makeEdit("variable = \"$typed\"; command = \"$edits++; $who = $ThisControl;\";");
   // Four letters, then Left puts the cursor between "l" and "o", and the fifth letter completes
   // the word. The command count of 5 shows that moving the cursor does not run it.
   type("helo");
   key(KEY_LEFT);
   type("l");
   EXPECT_EQ(text(edit), "hello");
   EXPECT_EQ(run("return $typed;"), "hello");
   EXPECT_EQ(run("return $edits;"), "5");
   EXPECT_EQ(run("return $who;"), std::to_string(edit->getId()));

   // Delete at the start turns "hello" into "ello", and Backspace at the end leaves "ell".
   key(KEY_HOME);
   key(KEY_DELETE);
   key(KEY_END);
   key(KEY_BACKSPACE);
   EXPECT_EQ(text(edit), "ell");
   key(KEY_INSERT);
   key(KEY_HOME);
   type("b");
   EXPECT_EQ(text(edit), "bll") << "overwrite mode replaces the character at the cursor";
   // Insert toggles, so this second press returns to insert mode for the steps below.
   key(KEY_INSERT);
   // Ctrl+A goes to the start rather than selecting all: "bll" becomes "abll". Ctrl+E goes to the
   // end, Ctrl+B steps back to 3 and Ctrl+D deletes the character after the cursor, giving "abl".
   ctrl('A');
   type("a");
   ctrl('E');
   ctrl('B');
   ctrl('D');
   EXPECT_EQ(text(edit), "abl");
   EXPECT_EQ(run("return Edit.getText();"), "abl");
   EXPECT_EQ(run("return Edit.getValue();"), "abl");
   ctrl('U');
   EXPECT_EQ(text(edit), "") << "Ctrl+U clears the box";
   EXPECT_EQ(run("return $typed;"), "");

   // The box is empty at this point, so 99 is clamped to 0.
   EXPECT_EQ(run("Edit.setCursorPos(99); return Edit.getCursorPos();"), "0");
   run("Edit.setText(\"abcdef\"); Edit.setCursorPos(-4);");
   EXPECT_EQ(edit->getCursorPos(), 0) << "setCursorPos clamps";
   run("Edit.setCursorPos(3); Edit.selectAllText();");
   EXPECT_EQ(selection(edit), "0-6@3") << "selecting all leaves the cursor";
}

TEST_F(GuiTextEditTest, ShiftSelectionFollowsTheKeyTable)
{
   GuiTextEditCtrl* edit = makeEdit("text = \"abcdef\";");
   // Puts the cursor at 1, so the steps can select in both directions from there.
   key(KEY_HOME);
   key(KEY_RIGHT);
   struct Step
   {
      U16 key;
      const char* after;
   } steps[] = {
      {KEY_RIGHT, "1-2@2"}, {KEY_RIGHT, "1-3@3"}, {KEY_LEFT, "1-2@2"},
      {KEY_LEFT, "0-0@1"},  // shrunk to nothing: cleared
      {KEY_LEFT, "0-1@0"},  {KEY_END, "0-6@6"},   {KEY_HOME, "0-6@0"},
   };
   // The steps build on each other. Shift+End from 0-1@0 gives 0-6 and not 1-6: the character
   // already selected stays selected when the cursor jumps to the other end.
   for (const Step& step : steps) {
      shift(step.key);
      EXPECT_EQ(selection(edit), step.after) << "after Shift+key " << step.key;
   }
   // Typing over the selection replaces it.
   run("Edit.setText(\"abcdef\");");
   // setText left the cursor at the end, 6. Two steps left reach 4, and Shift+Left selects 3-4,
   // the "d" that X replaces.
   key(KEY_LEFT);
   key(KEY_LEFT);
   shift(KEY_LEFT);
   type("X");
   EXPECT_EQ(text(edit), "abcXef");
}

TEST_F(GuiTextEditTest, AFullBoxTypedOverASelectionReplacesIt)
{
   // The room is measured after the selection went, so the character
   // arrives instead of only deleting the selection.
   GuiTextEditCtrl* edit = makeEdit("text = \"abcd\"; maxLength = 4; command = \"$edits++;\";");
   // All 4 characters are used, so the "e" is dropped, yet the command still runs and counts 1.
   type("e");
   EXPECT_EQ(text(edit), "abcd") << "a full box refuses more";
   shift(KEY_LEFT);
   type("Z");
   EXPECT_EQ(text(edit), "abcZ");
   EXPECT_EQ(run("return $edits;"), "2") << "the command runs also for a refused key";
}

TEST_F(GuiTextEditTest, UndoSwapsWithTheSavedState)
{
   GuiTextEditCtrl* edit = makeEdit();
   type("ab");
   // Each typed character saves its own state, so one undo takes back only the "b". Undo exchanges
   // the text with the saved state, which is why repeating it acts as a redo.
   ctrl('Z');
   EXPECT_EQ(text(edit), "a");
   ctrl('Z');
   EXPECT_EQ(text(edit), "ab") << "a second undo returns to the state before the first";
}

TEST_F(GuiTextEditTest, TheClipboardCopiesCutsAndPastesWithinTheLength)
{
   GuiTextEditCtrl* edit = makeEdit("text = \"hello world\"; maxLength = 20;");
   // Serves as a probe: where the clipboard cannot be set, the rest of the test has nothing to
   // check.
   if (!Platform::setClipboard("seed"))
      GTEST_SKIP() << "no clipboard on this display";
   key(KEY_HOME);
   for (int i = 0; i < 5; i++)
      shift(KEY_RIGHT);
   ctrl('C');
   EXPECT_STREQ(Platform::getClipboard(), "hello");
   EXPECT_EQ(selection(edit), "0-0@5") << "copy clears the selection";
   key(KEY_HOME);
   shift(KEY_END);
   ctrl('X');
   EXPECT_STREQ(Platform::getClipboard(), "hello world");
   EXPECT_EQ(text(edit), "");
   // The first paste fills 11 of 20 characters, so the second has room for 9, "hello wor".
   ctrl('V');
   ctrl('V');
   EXPECT_EQ(text(edit), "hello worldhello wor") << "a paste is cut to the room left";

   // Markup and control characters go; a text longer than 63 characters
   // arrives whole.
   run("Edit.setText(\"\"); Edit.maxLength = 200;");
   edit->setText("");
   // The font and color tags, the tab and the newline are removed, while <b> is kept as ordinary
   // text.
   Platform::setClipboard("<font:Arial:14>red<color:ff0000>\tline\n<b>");
   ctrl('V');
   EXPECT_EQ(text(edit), "redline<b>");
   const std::string longText(100, 'q');
   edit->setText("");
   Platform::setClipboard(longText.c_str());
   ctrl('V');
   EXPECT_EQ(text(edit), longText);

   // The limit counts characters, not bytes.
   run("Edit.maxLength = 3;");
   // Room for one character is left. The clipboard holds two characters of two bytes each, and the
   // first goes in whole, making 3 characters in 5 bytes less one: 4 bytes.
   edit->setText("ab");
   Platform::setClipboard("\xC3\xA9\xC3\xA8");
   ctrl('V');
   EXPECT_EQ(text(edit), "ab\xC3\xA9");
}

TEST_F(GuiTextEditTest, APasswordBoxShowsMasksAndKeepsItsTextOutOfCopiesAndHistory)
{
   GuiTextEditCtrl* edit = makeEdit("password = true; historySize = 4; passwordMask = \"#\";");
   if (!Platform::setClipboard("unchanged"))
      GTEST_SKIP() << "no clipboard on this display";
   type("secret");
   key(KEY_HOME);
   shift(KEY_END);
   // Both copy and cut must leave the clipboard alone, and cut must not delete the selected text
   // either.
   ctrl('C');
   ctrl('X');
   EXPECT_STREQ(Platform::getClipboard(), "unchanged");
   EXPECT_EQ(text(edit), "secret");
   key(KEY_RETURN);
   canvas->tabNext();
   edit->setText("");
   key(KEY_UP);
   EXPECT_EQ(text(edit), "") << "Up recalls nothing from a password box";
   EXPECT_TRUE(edit->getHistory().empty());
   // Set from C++ so that the word does not pass through a script as a literal. The value is read
   // by script before the lookup, so the lookup also covers handing the password to script.
   edit->setText("hunter2");
   EXPECT_EQ(run("return Edit.getValue();"), "hunter2");
   EXPECT_EQ(StringTable->lookup("hunter2", true), nullptr) << "a password is never interned";

   // The mask is what a click measures, one mask character per letter.
   press();
   release();
   // Seven masks stand for the seven letters of "hunter2". Measuring the letters themselves would
   // give another x, as their widths differ from the mask's.
   moveTo(pointBefore(edit, "#######", 3).x, 20);
   press();
   release();
   EXPECT_EQ(edit->getCursorPos(), 3);
}

TEST_F(GuiTextEditTest, HistoryKeepsTheNewestDistinctLines)
{
   GuiTextEditCtrl* edit = makeEdit("historySize = 3;");
   // Down with an empty history must do nothing.
   key(KEY_DOWN);
   EXPECT_EQ(text(edit), "");
   for (const char* line : {"one", "two", "two", "three", "four"}) {
      edit->setText("");
      type(line);
      key(KEY_RETURN);
   }
   // The repeated "two" is stored once. With room for 3, "four" then pushes out "one".
   EXPECT_EQ(edit->getHistory(), (std::vector<std::string>{"two", "three", "four"}));
   edit->setText("");
   key(KEY_UP);
   EXPECT_EQ(text(edit), "four");
   key(KEY_UP);
   key(KEY_UP);
   key(KEY_UP);
   EXPECT_EQ(text(edit), "two") << "Up stops at the oldest";
   key(KEY_DOWN);
   EXPECT_EQ(text(edit), "three");
   key(KEY_DOWN);
   key(KEY_DOWN);
   EXPECT_EQ(text(edit), "") << "past the newest the box empties";

   // An edited line is kept when Up leaves it.
   type("draft");
   // The draft is stored as the newest line, pushing out "two", and Up then shows the line before
   // it rather than the draft itself.
   key(KEY_UP);
   EXPECT_EQ(edit->getHistory().back(), "draft");
   EXPECT_EQ(text(edit), "four");

   // A line longer than any fixed buffer comes back whole.
   const std::string longLine(1500, 'L');
   edit->setText(longLine.c_str());
   key(KEY_RETURN);
   EXPECT_EQ(edit->getHistory().back(), longLine);
}

TEST_F(GuiTextEditTest, ReturnEscapeAndTabRunTheirScripts)
{
   // The handlers are found through the control's name, Edit, so they must match the name makeEdit
   // gives. Each appends its own word, which makes $order a record of the call order.
   run("new GuiControlProfile(ReturnTabProfile : EditProfile) { returnTab = true; };"
       "function Edit::onValidate(%this) { $order = $order @ \"onValidate \"; }"
       "function Edit::onReturn(%this) { $order = $order @ \"onReturn \"; }"
       "function Edit::onTabComplete(%this, %shift) { $tabs = $tabs @ %shift; }");
   GuiTextEditCtrl* edit = makeEdit("profile = ReturnTabProfile; validate = \"$order = $order @ \\\"validate \\\";\";"
                                    "altCommand = \"$order = $order @ \\\"alt \\\";\"; tabComplete = true;"
                                    "escapeCommand = \"$escaped = 1;\";");
   // The handler receives 0 for Tab and 1 for Shift+Tab, which together read "01".
   key(KEY_TAB);
   key(KEY_TAB, SI_MAKE, SI_LSHIFT);
   EXPECT_EQ(run("return $tabs;"), "01");
   EXPECT_EQ(canvas->getFirstResponder(), edit) << "Tab completion keeps the focus";
   key(KEY_ESCAPE);
   EXPECT_EQ(run("return $escaped;"), "1");
   key(KEY_NUMPADENTER);
   EXPECT_EQ(run("return $order;"), "validate onValidate alt onReturn validate onValidate ")
      << "validated first, and once more as the focus moves on";
   EXPECT_EQ(canvas->getFirstResponder(), find("Next")) << "returnTab moves the focus on";
   // Forcing validation runs the validate field's script but not the onValidate callback.
   run("$order = \"\"; Edit.forceValidateText();");
   EXPECT_EQ(run("return $order;"), "validate ");
}

TEST_F(GuiTextEditTest, NumbersOnlyTakesDigitsAndALeadingMinus)
{
   run("new GuiControlProfile(NumberProfile : EditProfile) { numbersOnly = true; };");
   GuiTextEditCtrl* edit = makeEdit("profile = NumberProfile;");
   // The letter is refused, and so is the minus, because the cursor is no longer at the start.
   type("1a2-");
   EXPECT_EQ(text(edit), "12");
   key(KEY_HOME);
   type("-");
   type("-");
   EXPECT_EQ(text(edit), "-12") << "a second minus is refused in insert mode";
   key(KEY_HOME);
   key(KEY_INSERT);
   type("-");
   EXPECT_EQ(text(edit), "-12") << "in overwrite mode it replaces the leading minus";
}

TEST_F(GuiTextEditTest, TheMousePlacesTheCursorAndSelects)
{
   GuiTextEditCtrl* edit = makeEdit("text = \"abcdefgh\";");
   // Moves the focus to the other box, so the press below has to bring it back.
   canvas->tabNext();
   const Point2I third = pointBefore(edit, "abcdefgh", 3);
   moveTo(third.x, third.y);
   press();
   EXPECT_EQ(canvas->getFirstResponder(), edit);
   EXPECT_EQ(edit->getCursorPos(), 3);
   const Point2I sixth = pointBefore(edit, "abcdefgh", 6);
   // The button is still down, so this move is a drag that extends the selection from 3, where the
   // press landed.
   moveTo(sixth.x, sixth.y);
   release();
   EXPECT_EQ(selection(edit), "3-6@6");

   // A double click selects all and leaves the cursor where it landed.
   moveTo(third.x, third.y);
   // Two presses at the same spot with nothing in between count as a double click.
   press();
   release();
   press();
   release();
   EXPECT_EQ(selection(edit), "0-8@3");
}

TEST_F(GuiTextEditTest, DraggingPastTheEdgeScrollsOneCharacterPerFrame)
{
   // Sixty wide letters do not fit the 200 pixel box, so there is text to scroll to.
   GuiTextEditCtrl* edit = makeEdit(("text = \"" + std::string(60, 'w') + "\";").c_str());
   key(KEY_HOME);
   renderWithoutSwap();
   moveTo(15, 20);
   press();
   const S32 start = edit->getCursorPos();
   // The box ends at x 210, so the mouse is well past its right edge. The scroll comes from
   // rendering: three frames move the cursor three characters with no further mouse events.
   moveTo(400, 20);
   renderWithoutSwap();
   renderWithoutSwap();
   renderWithoutSwap();
   EXPECT_EQ(edit->getCursorPos(), start + 3);
   release();
   renderWithoutSwap();
   EXPECT_EQ(edit->getCursorPos(), start + 3) << "the scroll stops with the button";
}

TEST_F(GuiTextEditTest, TheCursorBlinksAtMostEvery500MsAndEveryFourthFrame)
{
   GuiTextEditCtrl* edit = makeEdit();
   // Uses up the 500 ms in advance, so only the frame count holds back the first flip.
   Platform::advanceTime(1000);
   std::string phases;
   auto frames = [&](int n) {
      for (int i = 0; i < n; i++) {
         canvas->renderFrame(true);
         phases += edit->isCursorOn() ? '1' : '0';
      }
   };
   frames(4);
   frames(10);
   EXPECT_EQ(phases, "00011111111111") << "the fourth frame flips, then 500 ms must pass";
   phases.clear();
   // Enough frames have passed by now, so the next one flips the cursor off at once. After that
   // the time is met again, and the flip waits for the fourth frame: 0, then 0001.
   Platform::advanceTime(501);
   frames(1);
   Platform::advanceTime(501);
   frames(4);
   EXPECT_EQ(phases, "00001") << "after a flip three more frames must pass";
}

TEST_F(GuiTextEditTest, TheSelectionIsDrawnInTheHighlightColours)
{
   GuiTextEditCtrl* edit = makeEdit("text = \"MMMMMMMM\";");
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(150, 12), ColorI(40, 40, 40))) << "an opaque box is filled";
   key(KEY_HOME);
   shift(KEY_END);
   renderWithoutSwap();
   GFont* font = edit->getControlProfile()->getFont();
   const S32 width = S32(font->measureText("MMMMMMMM"));
   // Row 11 is just below the box's top edge, where the fill shows rather than the letters. The
   // second sample lies 10 pixels past the text, where the box's own fill must remain.
   EXPECT_TRUE(near(pixel(13 + width / 2, 11), ColorI(0, 255, 0))) << "the selection is filled";
   EXPECT_TRUE(near(pixel(13 + width + 10, 11), ColorI(40, 40, 40)));
}

TEST_F(GuiTextEditTest, SDLKeysAndTextReachTheBoxThroughTheWindowLayer)
{
   // Collects pending window events and drops them, so that only the events fed below reach the
   // box.
   SDL_PumpEvents();
   SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
   EngineGame game;
   ActionMap::createGlobalActionMap();
   gPlatformState.eventsEnabled = true;
   GuiTextEditCtrl* edit = makeEdit();
   // Pushes the whole batch before pumping, so a key press and its text are handled together in
   // that order. A failed assertion leaves only this lambda, and the test goes on.
   auto feed = [&](std::initializer_list<SDL_Event> events) {
      for (SDL_Event e : events)
         ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      LinuxWindow::pumpEvents();
      game.processEvents();
   };
   auto keyboard = [](SDL_Scancode code, bool down) {
      SDL_Event e = {};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.scancode = code;
      return e;
   };
   // SDL reports typed characters in a text event separate from the key press, so a letter needs
   // both.
   auto text = [](const char* utf8) {
      SDL_Event e = {};
      e.type = SDL_TEXTINPUT;
      Str::copy(e.text.text, utf8);
      return e;
   };
   feed({keyboard(SDL_SCANCODE_H, true), text("h"), keyboard(SDL_SCANCODE_H, false)});
   // The typed character is two bytes in UTF-8 but one cursor step. Left therefore lands between
   // "h" and it, and Backspace removes the "h", leaving the cursor at 0.
   feed({keyboard(SDL_SCANCODE_E, true), text("\xC3\xA9"), keyboard(SDL_SCANCODE_E, false)});
   feed({keyboard(SDL_SCANCODE_LEFT, true), keyboard(SDL_SCANCODE_LEFT, false)});
   feed({keyboard(SDL_SCANCODE_BACKSPACE, true), keyboard(SDL_SCANCODE_BACKSPACE, false)});
   EXPECT_EQ(edit->getTextUTF8(), "\xC3\xA9");
   EXPECT_EQ(edit->getCursorPos(), 0);
   // The flag is global and TearDown does not reset it, so it is cleared here.
   gPlatformState.eventsEnabled = false;
}

TEST_F(GuiTextEditTest, KeysTheBoxDoesNotTakeGoOnUnlessItSinksThem)
{
   GuiTextEditCtrl* edit = makeEdit();
   EXPECT_EQ(GuiTextEditCtrl::awakeCount(), 2) << "both boxes of the screen are awake";
   EXPECT_FALSE(key(KEY_F1)) << "a key without a character is passed on";
   EXPECT_FALSE(key(KEY_ESCAPE)) << "Escape without a command is passed on";
   key(KEY_TAB);
   EXPECT_EQ(canvas->getFirstResponder(), find("Next")) << "Tab without completion walks the focus";
   run("Edit.sinkAllKeyEvents = true;");
   // Tab moved the focus to Next, so Edit must take it back before its new setting can be tried.
   edit->takeFirstResponder();
   EXPECT_TRUE(key(KEY_F1));
   // Replacing the content puts the old screen to sleep, and both boxes must leave the count.
   run("Canvas.setContent(new GuiControl());");
   EXPECT_EQ(GuiTextEditCtrl::awakeCount(), 0);
}
