// Rich text through the canvas: the markup's effect on the layout (fonts,
// colours, tabs, wrapping, clipping, bitmaps), what is drawn, link clicks,
// mouse selection, the editor's keys, and the markup filter.
#include <type_traits>

#include "guiFixture.h"

#include "base/str.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/richText/guiMLTextCtrl.h"
#include "gui/richText/guiMLTextEditCtrl.h"
#include "gui/richText/stripMLControlChars.h"
#include "platformLinux/linuxWindow.h"

namespace
{
// Text, position and width are copied out of the layout, but `atom` still points into the
// control's own line list. Read it before the control gets new text or is laid out again.
struct AtomView
{
   std::string text;
   S32 x;
   S32 y;
   S32 width;
   bool clipped;
   const GuiMLTextCtrl::Atom* atom;
};

// Each test builds a control named Rich through make(), reads its layout through atoms(), and
// drives or draws it through the canvas. The name matters: the script callbacks defined in SetUp
// live in the namespace Rich.
class GuiMLTextTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A skip raised in the base SetUp returns from that function alone, so this one has to look
      // for it before it runs any script.
      if (IsSkipped())
         return;
      gPlatformState.videoAvailable = true;
      // The profile gives text, links, highlight fill and cursor different colours, so a pixel's
      // colour tells which part drew it. onURL appends every URL in brackets, which shows both the
      // number and the order of the calls; onResize keeps the last size.
      run("$urls = \"\"; $resized = \"\";"
          "new GuiControlProfile(RichProfile) { fontType = \"Arial\"; fontSize = 14; fontColor = \"255 255 255\";"
          "  fontColorLink = \"0 0 255\"; fontColorLinkHL = \"255 0 255\"; fontColorHL = \"0 0 0\";"
          "  fillColorHL = \"0 255 0\"; cursorColor = \"255 255 0\"; canKeyFocus = true; tab = true; modal = true; };"
          "function Rich::onURL(%this, %url) { $urls = $urls @ \"[\" @ %url @ \"]\"; }"
          "function Rich::onResize(%this, %w, %h) { $resized = %w SPC %h; }");
   }
   void TearDown() override
   {
      // The flag is global and outlives the fixture. GoogleTest runs TearDown for a skipped test
      // too, so it is put back without a condition.
      gPlatformState.videoAvailable = false;
      GuiTest::TearDown();
   }

   /// A rich text control (or editor) of the width at 10 10, laid out.
   template <class T = GuiMLTextCtrl>
   T* make(const std::string& markup, S32 width = 300, const std::string& fields = "")
   {
      // The script class is chosen from T so that the typed find below gets an object of the class
      // it asks for.
      const char* cls = std::is_same_v<T, GuiMLTextEditCtrl> ? "GuiMLTextEditCtrl" : "GuiMLTextCtrl";
      // The extra fields stand inside the object block, so a limit such as maxChars is in force
      // before the text is set.
      run(std::string("new GuiControl(Screen) { new ") + cls + "(Rich) { profile = RichProfile; position = \"10 10\";" +
          " extent = \"" + std::to_string(width) + " 20\"; " + fields + " }; }; Canvas.setContent(Screen);");
      T* rich = find<T>("Rich");
      // The markup goes in by a direct call and not through the script, so its tabs, newlines and
      // quotes need no second escaping.
      rich->setText(markup.c_str(), U32(markup.size()));
      // Laying out at once lets a test read lines and atoms without drawing a frame first.
      rich->reflow();
      return rich;
   }

   // Flattens the layout in line order, then in order along the line, so index 0 is the first atom
   // of the text and back() the last.
   static std::vector<AtomView> atoms(GuiMLTextCtrl* rich)
   {
      std::vector<AtomView> out;
      const UTF16Buffer& text = rich->getTextBuffer();
      for (const GuiMLTextCtrl::Line* line = rich->getLines(); line; line = line->next)
         for (const GuiMLTextCtrl::Atom* atom = line->atomList; atom; atom = atom->next) {
            std::string piece;
            // The piece is read from the text buffer, `len` units from `textStart`, so the dots
            // that end a clipped text are not part of it. The cast to char keeps ASCII only, which
            // is what the callers lay out.
            for (U32 i = 0; i < atom->len; i++)
               piece.push_back(char(text.getChar(atom->textStart + i)));
            out.push_back({piece, atom->xStart, atom->yStart, S32(atom->width), atom->isClipped, atom});
         }
      return out;
   }
   static S32 lineCount(GuiMLTextCtrl* rich)
   {
      S32 count = 0;
      for (const GuiMLTextCtrl::Line* line = rich->getLines(); line; line = line->next)
         count++;
      return count;
   }
   /// Whether any pixel of the rectangle is near the colour.
   bool anyPixel(const RectI& rect, const ColorI& color, S32 tolerance = 40)
   {
      // The rectangle is in canvas pixels and its right and bottom edges are left out. Layout
      // positions are relative to the control, so callers add its position, 10 10, first.
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
            if (near(pixel(x, y), color, tolerance))
               return true;
      return false;
   }
   // The key code stays KEY_A for any character; the unit alone says what is typed, so 'Z' and 'q'
   // differ just in that argument.
   bool typeChar(UTF16 unit, U16 code = KEY_A, U8 modifier = 0)
   {
      const InputEvent e = keyEvent(code, SI_MAKE, modifier, unit);
      return canvas->processInputEvent(&e);
   }
   // Takes an upper-case letter and counts from KEY_A: 'C' gives KEY_A + 2. A lower-case letter
   // would land on a different key.
   bool ctrl(char letter) { return key(U16(KEY_A + (letter - 'A')), SI_MAKE, SI_LCTRL); }
};

TEST_F(GuiMLTextTest, TagsChangeTheStyleAndMalformedTagsShowAsText)
{
   struct Case
   {
      const char* markup;
      // Text and font size are compared with the first atom, the colour with the last one. The two
      // differ in the spush case, where "A" comes first and "Red" must have its colour back after
      // spop.
      const char* firstAtom;
      U32 fontSize;
      ColorI color;
   };
   const ColorI white(255, 255, 255, 255), red(255, 0, 0, 255);
   // Two outcomes of a bad tag are told apart. A malformed one, such as size 65 or 0, or a colour
   // of four digits, stays in the text as written. A well-formed one that can't be honoured, such
   // as a font name with a path or an spop with nothing pushed, vanishes and leaves the style at
   // size 14 and white.
   const Case cases[] = {
      {"<font:Arial:64>Big", "Big", 64, white},
      {"<FONT:Arial:20>Big", "Big", 20, white},
      {"<font:Arial:65>Big", "<font:Arial:65>Big", 14, white},
      {"<font:Arial:0>Big", "<font:Arial:0>Big", 14, white},
      {"<font:Arial>Big", "<font:Arial>Big", 14, white},
      {"<font:../../etc/x:20>Big", "Big", 14, white},
      {"<color:ff0000>Red", "Red", 14, red},
      {"<COLOR:FF0000FF>Red", "Red", 14, red},
      {"<color:ff0000>A<spush><color:00ff00><spop>Red", "A", 14, red},
      {"<color:ff00>Red", "<color:ff00>Red", 14, white},
      {"<color:>Red", "<color:>Red", 14, white},
      {"<spop>Plain", "Plain", 14, white},
      {"<bogus>x", "<bogus>x", 14, white},
   };
   for (const Case& c : cases) {
      GuiMLTextCtrl* rich = make(c.markup);
      const std::vector<AtomView> laid = atoms(rich);
      // An empty layout has to stop the test here, since laid[0] and back() below need at least
      // one atom.
      ASSERT_FALSE(laid.empty()) << c.markup;
      EXPECT_EQ(laid[0].text, c.firstAtom) << c.markup;
      EXPECT_EQ(laid[0].atom->style->font->size, c.fontSize) << c.markup;
      EXPECT_EQ(laid.back().atom->style->color, c.color) << c.markup;
   }

   // Styles in use are copied, not changed: the red run stays red.
   GuiMLTextCtrl* rich = make("<color:ff0000>Red<color:00ff00>Green<shadow:2:3>S");
   const std::vector<AtomView> laid = atoms(rich);
   // Each change of style starts a new atom, so the unbroken text gives three.
   ASSERT_EQ(laid.size(), 3u);
   EXPECT_EQ(laid[0].atom->style->color, red);
   EXPECT_EQ(laid[1].atom->style->color, ColorI(0, 255, 0, 255));
   EXPECT_EQ(laid[2].atom->style->shadowOffset, Point2I(2, 3));
   // The shadow tag comes after "Green", so the earlier atom must still have no offset.
   EXPECT_EQ(laid[1].atom->style->shadowOffset, Point2I(0, 0));
}

TEST_F(GuiMLTextTest, TabStopsWrappingAndClippingPlaceTheAtoms)
{
   GuiMLTextCtrl* rich = make("<tab:50,100>a\tb\tc\td");
   std::vector<AtomView> laid = atoms(rich);
   ASSERT_EQ(laid.size(), 4u);
   // "a" starts at 0, the first tab leads to the stop at 50 and the second to 100. The third tab
   // finds no stop left, so "d" follows directly on "c".
   EXPECT_EQ(laid[0].x, 0);
   EXPECT_EQ(laid[1].x, 50);
   EXPECT_EQ(laid[2].x, 100);
   EXPECT_EQ(laid[3].x, 100 + laid[2].width) << "a tab past the last stop adds no space";

   // A word longer than the line is broken when it starts the line, and
   // moves whole to the next line otherwise.
   const std::string word(60, 'w');
   rich = make(word, 100);
   laid = atoms(rich);
   ASSERT_GE(laid.size(), 2u);
   // Sixty letters can't fit in 100 pixels, so the first atom must hold a part of the word and
   // stay within the width.
   EXPECT_LT(laid[0].text.size(), word.size());
   EXPECT_LE(laid[0].width, 100);
   rich = make("hi " + word, 100);
   laid = atoms(rich);
   ASSERT_GE(laid.size(), 2u);
   // The space stays with "hi" on the upper line, and the long word begins on the next line before
   // it is broken.
   EXPECT_EQ(laid[0].text, "hi ");
   EXPECT_GT(laid[1].y, laid[0].y);

   // A clip keeps what fits in 50 pixels and ends with dots; the rest of the
   // text stays on the line.
   rich = make("<clip:50>" + word + "</clip>", 300);
   laid = atoms(rich);
   ASSERT_FALSE(laid.empty());
   EXPECT_TRUE(laid[0].clipped);
   EXPECT_LT(laid[0].text.size(), word.size());
   // The atom takes the full clip width of 50 although the letters kept may be narrower, so
   // whatever follows the clip starts at a fixed place.
   EXPECT_EQ(laid[0].width, 50);
   EXPECT_EQ(lineCount(rich), 1);

   // Margins: the left one moves the text, and a right margin at 60 wraps
   // the text there.
   rich = make("<lmargin:40>left", 300);
   laid = atoms(rich);
   ASSERT_EQ(laid.size(), 1u);
   EXPECT_EQ(laid[0].x, 40);
   // The margin is a percentage of the control's width: 20 percent of 300 is 60. No atom may reach
   // past that, whichever line it is on.
   rich = make("<rmargin%:20>one two three four", 300);
   for (const AtomView& atom : atoms(rich))
      EXPECT_LE(atom.x + atom.width, 60) << atom.text;
}

TEST_F(GuiMLTextTest, TextFlowsBesideABitmapUntilItsBottom)
{
   writePng("pic.png", 100, 40, std::vector<ColorI>(100 * 40, ColorI(0, 0, 255, 255)));
   // The picture takes 100 of the 200 pixels, so the words have to share the other half until the
   // lines have passed its height of 40.
   GuiMLTextCtrl* rich = make("<bitmap:pic.png>one two three four five six seven eight nine ten eleven twelve", 200);
   const GuiMLTextCtrl::BitmapRef* ref = rich->getBitmapRefs();
   ASSERT_NE(ref, nullptr);
   EXPECT_EQ(ref->x, 0);
   EXPECT_EQ(ref->width, 100);
   EXPECT_EQ(ref->height, 40);
   bool below = false;
   for (const AtomView& atom : atoms(rich)) {
      // Lines that start above 26 are taken to lie beside the picture. One that starts from 26 to
      // 39 may cross its lower edge, so neither branch judges it.
      if (atom.y < 40 - 14)
         EXPECT_GE(atom.x, 100) << atom.text << " lies beside the bitmap";
      else if (atom.y >= 40 && atom.x == 0)
         below = true;
   }
   EXPECT_TRUE(below) << "past the bitmap the lines start at the left again";

   rich = make("<bitmap:pic.png>ab<sbreak>cd", 200);
   std::vector<AtomView> laid = atoms(rich);
   ASSERT_EQ(laid.size(), 2u);
   EXPECT_EQ(laid[0].x, 100);
   // Without the sbreak "cd" would follow "ab" beside the picture. With it the text returns to the
   // left edge, at 40 or lower.
   EXPECT_EQ(laid[1].x, 0);
   EXPECT_GE(laid[1].y, 40) << "sbreak continues below the bitmap";

   // Names from markup stay inside the game's folders.
   for (const char* markup : {"<bitmap:../pic.png>x", "<bitmap:/tmp/pic.png>x", "<bitmap:nothere.png>x"}) {
      rich = make(markup, 200);
      EXPECT_EQ(rich->getBitmapRefs(), nullptr) << markup;
      laid = atoms(rich);
      // One atom proves that the refused tag was not kept as text, unlike the malformed tags in
      // the style test.
      ASSERT_EQ(laid.size(), 1u) << markup;
      EXPECT_EQ(laid[0].text, "x") << "the tag goes with no effect";
   }
}

TEST_F(GuiMLTextTest, TheControlTakesTheHeightOfItsTextAndReportsIt)
{
   // The br tag and the newline character both end a line, which makes three lines from one
   // string.
   GuiMLTextCtrl* rich = make("one<br>two\nthree", 200);
   EXPECT_EQ(lineCount(rich), 3);
   // The lines are linked forwards only, so the last one is found by walking. Its lower edge must
   // be exactly the control's height.
   const GuiMLTextCtrl::Line* last = rich->getLines();
   while (last->next)
      last = last->next;
   EXPECT_EQ(rich->getExtent().y, last->y + last->height);
   // The script callback must have been given the same size, width first: "200" and then the
   // height found above.
   EXPECT_EQ(run("return $resized;"), "200 " + std::to_string(rich->getExtent().y));

   // Tags: a duplicate warns, and scrolling to a tag needs a scroll parent.
   printed().clear();
   make("<tag:1>a\n<tag:1>b", 200);
   EXPECT_TRUE(wasPrinted("GuiMLTextCtrl - can't add duplicate line tags!"));
}

TEST_F(GuiMLTextTest, TheTextKeepsItsLimits)
{
   GuiMLTextCtrl* rich = make("", 200, "maxChars = 5;");
   // The limit is five bytes. "ab" and the first accented letter fill four, and the fifth would be
   // half of the next letter, so that letter is left out whole.
   rich->setText("ab\xC3\xA9\xC3\xA8z", 8);
   EXPECT_EQ(rich->getTextUTF8(), "ab\xC3\xA9") << "five bytes, never half a character";
   // addText compares the length of the new piece with the limit, not the resulting total: 5 is
   // refused, while 4 is accepted and takes the text to eight bytes.
   rich->addText("12345", 5, false);
   EXPECT_EQ(rich->getTextUTF8(), "ab\xC3\xA9") << "a text as long as the limit is refused";
   rich->addText("1234", 4, false);
   EXPECT_EQ(rich->getTextUTF8(), "ab\xC3\xA9" "1234") << "a shorter one is appended, whatever the total";
   rich->setText("ab", 2);
   // Insertion does look at the total and keeps it under maxChars: with "ab" in place and a limit
   // of 5, two of the three characters fit, at index 1.
   rich->insertChars("xyz", 3, 1);
   EXPECT_EQ(rich->getTextUTF8(), "axyb") << "insertion keeps the text below the limit";
   // The result says whether the position had to be clamped: -3 becomes 0 and 50 becomes the
   // length 4, both true, while 2 is in range and gives false.
   EXPECT_TRUE(rich->setCursorPosition(-3));
   EXPECT_EQ(rich->getCursorPosition(), 0);
   EXPECT_TRUE(rich->setCursorPosition(50));
   EXPECT_EQ(rich->getCursorPosition(), 4);
   EXPECT_FALSE(rich->setCursorPosition(2));
   // The end of the range is not included: 1 to 3 removes "x" and "y". The cursor stood at 2,
   // inside the range, and moves to 1.
   rich->deleteChars(1, 3);
   EXPECT_EQ(rich->getTextUTF8(), "ab");
   EXPECT_EQ(rich->getCursorPosition(), 1) << "a cursor inside the range goes to its start";
}

TEST_F(GuiMLTextTest, ColourRunsABitmapAndJustificationAreDrawn)
{
   writePng("blue.png", 30, 30, std::vector<ColorI>(30 * 30, ColorI(0, 0, 255, 255)));
   // The three lines test one thing each: a change of colour within a line, text pushed to the
   // right edge, and a bitmap.
   GuiMLTextCtrl* rich = make("<font:Arial:28><color:ff0000>MMMM<color:00ff00>MMMM\n<just:right><color:ffff00>MM\n"
                              "<just:left><bitmap:blue.png>",
                              400);
   std::vector<AtomView> laid = atoms(rich);
   // The bitmap is no atom; it is kept in the list of bitmap references, so only the three text
   // runs are counted.
   ASSERT_EQ(laid.size(), 3u);
   renderWithoutSwap();
   const S32 ox = 10, oy = 10;
   EXPECT_TRUE(anyPixel(RectI(ox + laid[0].x, oy + laid[0].y, laid[0].width, 28), ColorI(255, 0, 0)));
   // The red run must hold no green, which shows that each run is drawn at its own place and in
   // its own colour.
   EXPECT_FALSE(anyPixel(RectI(ox + laid[0].x, oy + laid[0].y, laid[0].width, 28), ColorI(0, 255, 0)));
   EXPECT_TRUE(anyPixel(RectI(ox + laid[1].x, oy + laid[1].y, laid[1].width, 28), ColorI(0, 255, 0)));
   EXPECT_EQ(laid[2].x + laid[2].width, 400) << "right justification ends the text at the edge";
   EXPECT_TRUE(anyPixel(RectI(ox + 300, oy + laid[2].y, 100, 28), ColorI(255, 255, 0)));
   // The yellow text is right-justified in 400 pixels, so the left half of its line must stay free
   // of yellow.
   EXPECT_FALSE(anyPixel(RectI(ox, oy + laid[2].y, 200, 28), ColorI(255, 255, 0)));
   const GuiMLTextCtrl::BitmapRef* ref = rich->getBitmapRefs();
   ASSERT_NE(ref, nullptr);
   // The sample lies 15 pixels in from both edges, the middle of the 30 by 30 picture, well away
   // from its borders.
   EXPECT_TRUE(near(pixel(ox + ref->x + 15, oy + ref->y + 15), ColorI(0, 0, 255)));
}

TEST_F(GuiMLTextTest, DivLinesShadowsAndSelectionsAreDrawn)
{
   GuiMLTextCtrl* rich = make("<font:Arial:28><div:1>MM\n<shadow:3:3><shadowcolor:ff0000>MM\nplain", 300);
   std::vector<AtomView> laid = atoms(rich);
   ASSERT_EQ(laid.size(), 3u);
   renderWithoutSwap();
   const S32 ox = 10, oy = 10;
   // At 250 the point is far to the right of "MM", so green there can come from the line's
   // background but not from a glyph.
   EXPECT_TRUE(near(pixel(ox + 250, oy + laid[0].y + 10), ColorI(0, 255, 0))) << "the div line's background";
   EXPECT_FALSE(anyPixel(RectI(ox + 200, oy + laid[2].y, 90, 20), ColorI(0, 255, 0))) << "a newline ends the div";
   // The text itself is white, so red can only be the shadow. The rectangle is made wider and
   // taller than the text to take in the offset of 3 by 3.
   EXPECT_TRUE(anyPixel(RectI(ox + laid[1].x, oy + laid[1].y, laid[1].width + 4, 32), ColorI(255, 0, 0)))
      << "the shadow";

   // A selection is drawn on the highlight fill.
   rich->setActiveState(true);
   // The drag runs from one pixel inside the left edge of "plain" to one pixel inside its right
   // edge, so both ends lie on the text.
   moveTo(ox + laid[2].x + 1, oy + laid[2].y + 5);
   press();
   moveTo(ox + laid[2].x + laid[2].width - 1, oy + laid[2].y + 5);
   release();
   ASSERT_TRUE(rich->isSelectionActive());
   renderWithoutSwap();
   EXPECT_TRUE(anyPixel(RectI(ox + laid[2].x, oy + laid[2].y, laid[2].width, 20), ColorI(0, 255, 0)));
}

TEST_F(GuiMLTextTest, ALinkRaisesOnURLOnlyWhenReleasedOverIt)
{
   // The second link uses the gamelink prefix. It is laid out without an underline, yet the prefix
   // stays part of the URL that the script gets.
   GuiMLTextCtrl* rich = make("Go <a:http://example.org/x>there</a> or <a:gamelink:home>home</a>", 300);
   rich->setActiveState(true);
   const AtomView* there = nullptr;
   const AtomView* home = nullptr;
   // `there` and `home` point into this vector, so it must live as long as they are used and must
   // not grow.
   const std::vector<AtomView> laid = atoms(rich);
   for (const AtomView& atom : laid) {
      if (atom.text == "there")
         there = &atom;
      if (atom.text == "home")
         home = &atom;
   }
   ASSERT_TRUE(there && home);
   EXPECT_FALSE(there->atom->url->noUnderline);
   EXPECT_TRUE(home->atom->url->noUnderline);

   const Point2I onThere(10 + there->x + 3, 10 + there->y + 5);
   moveTo(onThere.x, onThere.y);
   press();
   // The control is only as tall as its one line, so 200 200 lies well below it and the release
   // misses the link.
   moveTo(200, 200);
   release();
   EXPECT_EQ(run("return $urls;"), "") << "released outside the link";

   moveTo(onThere.x, onThere.y);
   press();
   release();
   moveTo(10 + home->x + 3, 10 + home->y + 5);
   press();
   release();
   EXPECT_EQ(run("return $urls;"), "[http://example.org/x][gamelink:home]");

   // New text while the link is held: the press is forgotten, not followed.
   moveTo(onThere.x, onThere.y);
   press();
   // The new text replaces the layout that held the pressed link. The release follows at almost
   // the same spot, and the list of URLs must stay as it was.
   rich->setText("plain", 5);
   moveTo(onThere.x + 1, onThere.y);
   release();
   EXPECT_EQ(run("return $urls;"), "[http://example.org/x][gamelink:home]");
}

TEST_F(GuiMLTextTest, DraggingSelectsAndCtrlCCopiesTheSelection)
{
   GuiMLTextCtrl* rich = make("hello world", 300);
   rich->setActiveState(true);
   const std::vector<AtomView> laid = atoms(rich);
   ASSERT_EQ(laid.size(), 1u);
   // Setting the clipboard shows whether there is one. It also leaves a known text, so a Ctrl+C
   // that copied nothing would read back as "seed".
   if (!Platform::setClipboard("seed"))
      GTEST_SKIP() << "no clipboard on this display";
   moveTo(10 + 1, 10 + laid[0].y + 5);
   press();
   moveTo(10 + laid[0].width - 1, 10 + laid[0].y + 5);
   release();
   ASSERT_TRUE(rich->isSelectionActive());
   EXPECT_EQ(rich->getSelectionStart(), 0);
   // The release is one pixel short of the right edge, and whether the final "d" is taken depends
   // on the glyph's width. The checks therefore stop at the first ten characters.
   EXPECT_GE(rich->getSelectionEnd(), 9);
   ctrl('C');
   EXPECT_EQ(std::string(Platform::getClipboard()).substr(0, 10), "hello worl");

   // A click without moving clears the selection.
   moveTo(10 + 5, 10 + laid[0].y + 5);
   press();
   release();
   EXPECT_FALSE(rich->isSelectionActive());
}

TEST_F(GuiMLTextTest, TheEditorTypesDeletesAndKeepsItsLimit)
{
   GuiMLTextEditCtrl* edit = make<GuiMLTextEditCtrl>("abc", 300);
   // Keys go to the first responder, so without this the editor would get none of those below.
   edit->takeFirstResponder();
   key(KEY_BACKSPACE);
   EXPECT_EQ(edit->getTextUTF8(), "abc") << "backspace at the start";
   key(KEY_END);
   key(KEY_DELETE);
   EXPECT_EQ(edit->getTextUTF8(), "abc") << "delete at the end";
   key(KEY_BACKSPACE);
   EXPECT_EQ(edit->getTextUTF8(), "ab");
   typeChar('Z');
   EXPECT_EQ(edit->getTextUTF8(), "abZ");
   // The profile has tab set, yet the editor types the tab character into its text. Return adds a
   // newline.
   key(KEY_TAB);
   key(KEY_RETURN);
   typeChar('q');
   EXPECT_EQ(edit->getTextUTF8(), "abZ\t\nq");
   edit->reflow();
   EXPECT_EQ(lineCount(edit), 2) << "the newline breaks the line";
   // Fails only if the key was both taken and changed the text. Whether the editor takes Shift+Tab
   // at all is left open.
   EXPECT_FALSE(key(KEY_TAB, SI_MAKE, SI_LSHIFT) && edit->getTextUTF8() != "abZ\t\nq");
   EXPECT_EQ(edit->getTextUTF8(), "abZ\t\nq") << "shift-tab is not typed";

   // Ctrl+X without a selection changes nothing and is still taken.
   EXPECT_TRUE(ctrl('X'));
   EXPECT_EQ(edit->getTextUTF8(), "abZ\t\nq");

   // Typing over a selection replaces all of it.
   edit->setText("hello world", 11);
   edit->reflow();
   const std::vector<AtomView> laid = atoms(edit);
   moveTo(10 + 1, 10 + laid[0].y + 5);
   press();
   moveTo(10 + laid[0].width - 1, 10 + laid[0].y + 5);
   release();
   ASSERT_TRUE(edit->isSelectionActive());
   typeChar('X');
   EXPECT_EQ(edit->getTextUTF8().substr(0, 1), "X");
   // The drag may leave the last "d" outside the selection, so "X" and one leftover character are
   // both allowed for.
   EXPECT_LE(edit->getTextUTF8().size(), 2u);

   // An empty line between two newlines is a line of its own for the keys.
   edit->setText("ab\n\ncd", 6);
   edit->reflow();
   // The offsets are a 0, b 1, newlines 2 and 3, c 4 and d 5, so 3 is the empty line. Home must
   // stay there, Left then leads to 2 on the first line, and Down from 3 goes to 4.
   edit->setCursorPosition(3);
   key(KEY_HOME);
   EXPECT_EQ(edit->getCursorPosition(), 3);
   key(KEY_LEFT);
   key(KEY_HOME);
   EXPECT_EQ(edit->getCursorPosition(), 0);
   edit->setCursorPosition(3);
   key(KEY_DOWN);
   EXPECT_EQ(edit->getCursorPosition(), 4);
   key(KEY_END);
   EXPECT_EQ(edit->getCursorPosition(), 6);

   // With maxChars 10 and nine characters, nothing more goes in.
   edit = make<GuiMLTextEditCtrl>("123456789", 300, "maxChars = 10;");
   edit->takeFirstResponder();
   key(KEY_END);
   typeChar('x');
   // The text must stay below maxChars, as with insertChars: a tenth character would reach 10, so
   // it is refused.
   EXPECT_EQ(edit->getTextUTF8(), "123456789");
}

TEST_F(GuiMLTextTest, UpAndDownKeepTheColumnAndScrollTheCursorIntoView)
{
   run("new GuiControl(Screen) { new GuiScrollCtrl(Scroller) { profile = RichProfile; position = \"0 0\";"
       "  extent = \"300 60\"; hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOn\";"
       "  new GuiMLTextEditCtrl(Rich) { profile = RichProfile; extent = \"260 20\"; }; }; };"
       "Canvas.setContent(Screen);");
   GuiMLTextEditCtrl* edit = find<GuiMLTextEditCtrl>("Rich");
   GuiScrollCtrl* scroller = find<GuiScrollCtrl>("Scroller");
   ASSERT_TRUE(edit && scroller);
   std::string text = "abcdefgh\nab\nabcdefgh";
   for (int i = 0; i < 12; i++)
      text += "\nline";
   edit->setText(text.c_str(), U32(text.size()));
   edit->reflow();
   edit->takeFirstResponder();
   // The first line covers 0 to 7 and "ab" is 9 and 10. Down from column 6 stops at 11, the short
   // line's end, and the next Down goes to 12 + 6 = 18, so the wanted column outlives the short
   // line.
   edit->setCursorPosition(6);
   key(KEY_UP);
   EXPECT_EQ(edit->getCursorPosition(), 6) << "up from the first line stays";
   key(KEY_DOWN);
   EXPECT_EQ(edit->getCursorPosition(), 11) << "the short line's end";
   key(KEY_DOWN);
   // The column is kept by pixels: a glyph wider than its advance may end
   // one character short.
   EXPECT_NEAR(edit->getCursorPosition(), 18, 1) << "back to the column where the moves began";
   EXPECT_EQ(scroller->getScrollPosition().y, 0);
   // Twelve lines remain below the third, so fourteen moves are sure to reach the last one, with
   // two to spare.
   for (int i = 0; i < 14; i++)
      key(KEY_DOWN);
   EXPECT_GT(scroller->getScrollPosition().y, 0) << "the cursor stays visible";
   const S32 end = edit->getCursorPosition();
   key(KEY_DOWN);
   EXPECT_EQ(edit->getCursorPosition(), end) << "down from the last line stays";
   EXPECT_GE(edit->getExtent().y, 60) << "the editor covers its scroll control";
   // The first frame may still have layout work to do. After the second the text must be clean, or
   // every frame would lay it out anew.
   renderWithoutSwap();
   renderWithoutSwap();
   EXPECT_FALSE(edit->isDirty()) << "a laid-out text is not laid out again every frame";
}

TEST(StripMLControlChars, DropsTheLayoutTagsAndKeepsTheRest)
{
   struct Case
   {
      const char* in;
      // A limit of 0 means no limit; any other value is the greatest number of bytes kept.
      U32 limit;
      // A null here stands for the first 63 characters of `hundred`, the one result not written
      // out in the table.
      const char* out;
   };
   const std::string hundred(100, 'x');
   // Only some tags are dropped: a colour of six digits goes while one of eight stays, and bitmap
   // goes while bitmapk stays. Text inside a link or clip is kept, but tabs, newlines and control
   // characters are not. With a limit of 5 the last case keeps four bytes, since a fifth would
   // split a character.
   const Case cases[] = {
      {"<font:Arial:14>a<color:ff0000>b<tag:3>c<bitmap:x.png>d", 0, "abcd"},
      {"<spush><spop><sbreak><just:left><just:right><just:center>e", 0, "e"},
      {"<a:gamelink:x>l</a><lmargin%:5><lmargin:5><rmargin%:5><rmargin:5>m", 0, "lm"},
      {"<clip:5>c</clip><div:1><tab:5,6>t", 0, "ct"},
      {"tab\there\nnew\x01line", 0, "tabherenewline"},
      {"<br><color:ff0000ff><shadowcolor:000000><shadow:1:1><bitmapk:x.png>", 0,
       "<br><color:ff0000ff><shadowcolor:000000><shadow:1:1><bitmapk:x.png>"},
      {"a < b <c>", 0, "a < b <c>"},
      {"<font:Arial", 0, "<font:Arial"},
      {hundred.c_str(), 63, nullptr},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 5, "\xC3\xA9\xC3\xA9"},
   };
   for (const Case& c : cases) {
      const std::string out = stripMLControlChars(c.in, c.limit);
      EXPECT_EQ(out, c.out ? std::string(c.out) : hundred.substr(0, 63)) << c.in;
   }
}
}
