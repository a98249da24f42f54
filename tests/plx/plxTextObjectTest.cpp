// Text objects: the font picked for a line's pixels, cursor and selection
// edits, the layout's line breaks, wrapping and alignment, the object fitted
// to its text, the rescaling setters with their zero guards, and the text
// drawn and clipped to the object.
#include <cmath>

#include <gtest/gtest.h>

#include "plx/content/plxTextObject.h"
#include "plxSpriteFixture.h"

namespace
{
// Remembers the text objects a test makes, so that their fonts can be dropped before SpriteTest
// takes the drawing set-up down.
class TextObjectTest : public SpriteTest
{
protected:
   void TearDown() override
   {
      // Fonts write their caches as they go, from their sheets' textures:
      // they must go before the textures do.
      for (const SimObjectPtr<plxTextObject>& t : made)
         if (t)
            t->removeAllFontSizes();
      // Runs after the objects have let go of their fonts and before SpriteTest::TearDown, so
      // fonts that are freed here can still read their textures.
      if (ResourceManager)
         ResourceManager->purge();
      SpriteTest::TearDown();
   }

   /// A text object of the given size at the origin with the font in `sizes`.
   plxTextObject* textObject(std::initializer_list<S32> sizes, F32 w = 100, F32 h = 20)
   {
      // The position is the object's centre. At the origin a 60 x 40 object therefore has its left
      // edge at -30 and its top at -20, the numbers the layout tests compare with.
      plxTextObject* t = makeKind<plxTextObject>();
      made.push_back(t);
      t->setSizeVector(plxVector(w, h));
      t->setPositionVector(plxVector(0, 0));
      t->updateSpatialConfig(true);
      // The result is not checked, because setFont returns false while there are no sizes. The
      // name has to be set first all the same, since addFontSize refuses to work without one.
      t->setFont("Arial");
      for (S32 size : sizes)
         EXPECT_TRUE(t->addFontSize(size));
      return t;
   }

   static UTF16Buffer utf16(const char* text) { return UTF16Buffer::constructFromUTF8(text); }

   // These pointers go null when a test deletes its object, which is why TearDown checks each
   // before using it.
   std::vector<SimObjectPtr<plxTextObject>> made;
};
}

TEST_F(TextObjectTest, TheFontForALineIsTheSmallestThatIsBigEnough)
{
   // Made without textObject(), which would already have set a font name, so that the refusals
   // before setFont can be seen.
   plxTextObject* t = makeKind<plxTextObject>();
   made.push_back(t);
   EXPECT_FALSE(t->addFontSize(16));
   EXPECT_TRUE(wasPrinted(
      "plxTextObject::addFontSize - Unable to create font at size 16. The font name hasn't been set yet."));
   EXPECT_EQ(t->findFontForSize(10), nullptr);
   EXPECT_FALSE(t->setFont("Arial")) << "no sizes yet";
   for (S32 size : {16, 8, 32})
      ASSERT_TRUE(t->addFontSize(size));
   // 20 lies between 16 and 32 and takes the larger. 40 is above every size and falls back to 32,
   // the largest. For 0 and -3 the answer is 16, the size added first, not the smallest one.
   const struct
   {
      S32 pixels;
      S32 want;
   } cases[] = {{20, 32}, {40, 32}, {8, 8}, {9, 16}, {16, 16}, {0, 16}, {-3, 16}};
   for (const auto& c : cases)
      EXPECT_EQ(t->findFontForSize(c.pixels)->size, c.want) << c.pixels;
   EXPECT_FALSE(t->addFontSize(0));
   EXPECT_TRUE(wasPrinted("plxTextObject::addFontSize - Unable to create font Arial at size 0. Font generation failed."));
   // A new face makes every size again, in the same order.
   EXPECT_TRUE(t->setFont("Courier New"));
   ASSERT_EQ(t->getFonts().size(), 3u);
   EXPECT_EQ(t->getFonts()[1].size, 8);
   EXPECT_EQ(call(t, {"addAutoFontSize", "600", "0", "3"}), "0") << "no camera height, no size";
}

TEST_F(TextObjectTest, SelectionsAndEditsKeepTheCursorInTheText)
{
   plxTextObject* t = textObject({12});
   t->setText("Hello world");
   EXPECT_EQ(t->getCursor(), 11);
   // The ends may come in either order: the lower one becomes the cursor and is returned, the
   // higher one the selection end. Equal ends leave no selection, shown as -1, and ends outside
   // the text are clamped to 0 and its length, 11.
   EXPECT_EQ(t->setSelection(5, 2), 2);
   EXPECT_EQ(t->getSelectionEnd(), 5);
   t->setSelection(3, 3);
   EXPECT_EQ(t->getSelectionEnd(), -1);
   t->setSelection(-4, 99);
   EXPECT_EQ(t->getCursor(), 0);
   EXPECT_EQ(t->getSelectionEnd(), 11);

   t->setCursorPosition(0);
   t->deletePreviousCharacter();
   EXPECT_EQ(t->getTextBuffer().getLength(), 11u) << "backspace at the start deletes nothing";
   // From 5 the backspace removes the "o" and moves the cursor to 4. Deleting forward then removes
   // the space and leaves the cursor there, giving "Hellworld". Inserting three units at 4 moves
   // it to 7.
   t->setCursorPosition(5);
   t->deletePreviousCharacter();
   t->deleteNextCharacter();
   EXPECT_EQ(t->getCursor(), 4);
   t->insertCharacter(utf16("p, "));
   EXPECT_EQ(get(t, "text"), "Hellp, world");
   EXPECT_EQ(t->getCursor(), 7);
   t->setSelection(0, 7);
   t->deleteSelectedText();
   EXPECT_EQ(get(t, "text"), "world");
   EXPECT_EQ(t->getCursor(), 0);
   EXPECT_EQ(t->getCharacterRects().size(), 6u) << "one rectangle per unit and the terminator";
}

TEST_F(TextObjectTest, WordWrapBreaksAtSpacesAndInsideWordsTooWideForALine)
{
   plxTextObject* t = textObject({16}, 60, 40);
   // Wrapping turns the automatic size off. Otherwise the object would widen to fit its text and
   // no line would need to break.
   t->setWordWrap(true);
   EXPECT_FALSE(t->getAutoSize());
   set(t, "lineHeight", "10");
   t->setText("aaaa bbbb cccc");
   const Vector<plxTextObject::CharRect>& r = t->getCharacterRects();
   EXPECT_EQ(r[0].x, -30.0f) << "lines start at the left edge";
   EXPECT_EQ(r[0].y, -20.0f);
   // The space that breaks stays at the end of the upper line.
   S32 line2 = t->getFirstCharacterOfLine(2);
   // Lines are counted from 1, so this is the start of the second line. The check also keeps the
   // index line2 - 1 below from wrapping round.
   ASSERT_GT(line2, 0);
   EXPECT_EQ(t->getTextBuffer().getChar(U32(line2 - 1)), ' ');
   EXPECT_EQ(r[U32(line2 - 1)].y, r[0].y);
   EXPECT_EQ(r[U32(line2)].x, -30.0f);
   EXPECT_EQ(r[U32(line2)].y, -10.0f);
   // The last rectangle belongs to the terminator and is left out. Spaces are skipped too, because
   // the one that breaks a line stays on it and may reach past the right edge at 30.
   for (U32 i = 0; i + 1 < r.size(); i++) {
      if (t->getTextBuffer().getChar(i) != ' ') {
         EXPECT_LE(r[i].x + r[i].width, 30.001f) << "unit " << i << " inside the object";
      }
   }

   // One word far wider than the object breaks between its letters.
   t->setText("mmmmmmmmmmmmmmmmmmmm");
   EXPECT_GT(t->getLineCount(), 1);
   EXPECT_EQ(t->getCharacterRects()[U32(t->getFirstCharacterOfLine(2))].x, -30.0f);
   EXPECT_EQ(t->getLineOfCharacter(0), 1);
}

TEST_F(TextObjectTest, AlignmentMovesLinesAndJustifySpreadsOnlyWrappedLines)
{
   plxTextObject* t = textObject({16}, 60, 40);
   t->setWordWrap(true);
   set(t, "lineHeight", "10");
   t->setText("aa bb cc dd ee ff");
   const S32 second = t->getFirstCharacterOfLine(2);
   ASSERT_GT(second, 3);
   // The unit at second - 1 is the space that broke the line, so second - 2 is the last visible
   // letter. Its right end is kept as a number because changing the alignment lays the rectangles
   // out again.
   const F32 leftEnd = t->getCharacterRects()[U32(second - 2)].x + t->getCharacterRects()[U32(second - 2)].width;

   set(t, "textAlign", "Right");
   const Vector<plxTextObject::CharRect>& r = t->getCharacterRects();
   // This is the terminator's rectangle, so its right end is the end of the last line.
   const plxTextObject::CharRect& last = r.last();
   EXPECT_NEAR(last.x + last.width, 30.0f, 1e-4) << "the last line ends at the right edge";

   set(t, "textAlign", "Center");
   const plxTextObject::CharRect& lastCentred = t->getCharacterRects().last();
   const F32 lineLeft = t->getCharacterRects()[U32(t->getFirstCharacterOfLine(t->getLineCount()))].x;
   // Both sides are the free room with its sign turned. If the line ran from -20 to 20, each would
   // come to -10.
   EXPECT_NEAR(-30.0f - lineLeft + 0.0f, -(30.0f - (lastCentred.x + lastCentred.width)) + 0.0f, 1e-3)
      << "equal room on both sides";

   set(t, "textAlign", "Justify");
   const Vector<plxTextObject::CharRect>& j = t->getCharacterRects();
   EXPECT_EQ(j[0].x, -30.0f);
   // The same letter as in leftEnd: alignment moves the units but leaves the line breaks where
   // they were.
   const F32 justifiedEnd = j[U32(second - 2)].x + j[U32(second - 2)].width;
   EXPECT_GT(justifiedEnd, leftEnd) << "the wrapped line is spread";
   EXPECT_NEAR(justifiedEnd, 30.0f, 0.01f) << "to the right edge";
   const S32 lastLine = t->getFirstCharacterOfLine(t->getLineCount());
   EXPECT_EQ(j[U32(lastLine)].x, -30.0f) << "the last line stays at the left";
   // The characters of the spread line still touch: no gaps for a selection.
   for (S32 i = 0; i + 1 < second - 1; i++)
      EXPECT_NEAR(j[U32(i)].x + j[U32(i)].width, j[U32(i + 1)].x, 1e-3) << i;
}

TEST_F(TextObjectTest, TheObjectFitsItsTextAndKeepsTheAlignedCorner)
{
   plxTextObject* t = textObject({16}, 10, 10);
   t->setText("Hello");
   const plxVector one = t->getSize();
   EXPECT_GT(one.x, 10.0f);
   EXPECT_FLOAT_EQ(one.y, 12.0f);
   // The 10 x 10 object had its top left corner at -5, -5. Left-aligned text keeps that corner, so
   // the object grows to the right and downwards and its centre moves.
   EXPECT_VEC_NEAR(t->getPosition() - t->getSize() * 0.5f, -5, -5);
   set(t, "lineSpacing", "3");
   t->setText("Hello\nHello, Hello");
   // The spacing counts for each line, the last included: 2 * (12 + 3) = 30.
   EXPECT_FLOAT_EQ(t->getSize().y, 30.0f);
   EXPECT_GT(t->getSize().x, one.x);
   EXPECT_EQ(t->getLineCount(), 2);

   plxTextObject* right = textObject({16}, 10, 10);
   set(right, "textAlign", "Right");
   right->setText("Hello");
   // Right-aligned text keeps the right edge, which was at 0 + 10 / 2 = 5, and grows to the left.
   // The top edge stays at -5 as before.
   EXPECT_NEAR(right->getPosition().x + right->getSize().x * 0.5f, 5.0f, 1e-4);
   EXPECT_NEAR(right->getPosition().y - right->getSize().y * 0.5f, -5.0f, 1e-4);
}

TEST_F(TextObjectTest, RescalingSettersScaleTheObjectAndSkipRatiosOfNothing)
{
   plxTextObject* t = textObject({16}, 10, 10);
   t->setText("abc");
   const plxVector fitted = t->getSize();
   set(t, "lineHeight", "24");
   // Not before its first tick.
   EXPECT_VEC_NEAR(t->getSize(), fitted.x, fitted.y);
   scene->updateScene(0.1f);
   set(t, "lineHeight", "48");
   // The line height went from 24 to 48, so both sides double. The earlier change to 24 was stored
   // without scaling the object, which is why the ratio starts from 24.
   EXPECT_VEC_NEAR(t->getSize(), fitted.x * 2, fitted.y * 2);
   set(t, "aspectRatio", "2");
   // Going from 1 to 2, the aspect ratio scales the width alone: 2 * 2 = 4 times the fitted width,
   // with the height left at twice.
   EXPECT_VEC_NEAR(t->getSize(), fitted.x * 4, fitted.y * 2);

   // From a height of 0 there is no ratio: the size stays as it is.
   set(t, "lineHeight", "0");
   const plxVector before = t->getSize();
   set(t, "lineHeight", "10");
   EXPECT_VEC_NEAR(t->getSize(), before.x, before.y);
   EXPECT_EQ(t->getLineHeight(), 10.0f);

   // A resize scales the text with it, unless locked or of no extent.
   t->setSizeVector(plxVector(before.x, before.y * 2));
   // Doubling the height takes the line height from 10 to 20. The width did not change, so the
   // aspect ratio halves from 2 to 1 to make up for it.
   EXPECT_FLOAT_EQ(t->getLineHeight(), 20.0f);
   EXPECT_FLOAT_EQ(t->getAspectRatio(), 1.0f);
   // One resize goes down to no extent and the next comes up from it. Dividing by the old size in
   // the second would leave an infinite or undefined scale, which the check below would catch.
   t->setSizeVector(plxVector(0, 0));
   t->setSizeVector(plxVector(5, 5));
   EXPECT_TRUE(std::isfinite(t->getLineHeight()) && std::isfinite(t->getAspectRatio()));
   const F32 locked = t->getLineHeight();
   t->setTextScaleLock(true);
   t->setSizeVector(plxVector(50, 50));
   EXPECT_FLOAT_EQ(t->getLineHeight(), locked);

   // The cursor blinks while the object ticks.
   t->integrateObject(0, 0.8f, nullptr);
   EXPECT_EQ(t->getCursorColour().alpha, 0.0f);
}

TEST_F(TextObjectTest, TextIsDrawnInItsColourAndClippedToTheObject)
{
   plxTextObject* t = textObject({24}, 200, 40);
   t->setWordWrap(true);
   set(t, "lineHeight", "40");
   set(t, "textColor", "1 0 0 1");
   // Centred here, the 200 x 40 object covers x from 200 to 400 and y from 180 to 220, the bounds
   // used in the loop below. The scan goes 50 units past it at the sides and 30 above and below.
   t->setPositionVector(plxVector(300, 200));
   t->setText("HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH");
   worldView(0, 0, 1);
   draw(t);
   U32 inside = 0, outside = 0, wrong = 0;
   for (F32 y = 150; y < 250; y += 1)
      for (F32 x = 150; x < 450; x += 2) {
         const ColorI c = pixelAt(x + 0.5f, y + 0.5f);
         const bool lit = c.red > 0 || c.green > 0 || c.blue > 0;
         if (!lit)
            continue;
         if (c.green > 0 || c.blue > 0)
            wrong++;
         if (x >= 200 && x < 400 && y >= 180 && y < 220)
            inside++;
         else
            outside++;
      }
   // Guards the two checks after it: with nothing drawn, both of their counts would be 0 as well.
   EXPECT_GT(inside, 100u);
   EXPECT_EQ(outside, 0u) << "the lines below the object are hidden";
   EXPECT_EQ(wrong, 0u) << "drawn in the text colour";

   // Without fonts nothing is drawn.
   t->removeAllFontSizes();
   worldView(0, 0, 1);
   draw(t);
   EXPECT_EQ(pixelAt(260, 200), ColorI(0, 0, 0, 255));
}

TEST_F(TextObjectTest, PointsFindCharactersAndTheCursorIsDrawnWhereItStands)
{
   plxTextObject* t = textObject({16}, 10, 10);
   t->setText("ab\ncd");
   const RectF b = t->getCharacterBounds(1);
   // A quarter of the way into the "b" still means index 1. The extra 1 in y keeps the point
   // inside the first line instead of on its edge.
   EXPECT_EQ(t->getCharacterIndexAt(plxVector(b.point.x + b.extent.x * 0.25f, b.point.y + 1)), 1);
   EXPECT_EQ(t->getCharacterIndexAt(plxVector(b.point.x + b.extent.x * 0.75f, b.point.y + 1)), 2)
      << "right of the middle goes after it";
   const plxVector top = t->getPosition() - t->getSize() * 0.5f;
   // Points above the text give its start and points below it give its end, 5 units for "ab" and
   // "cd" with the line break between them.
   EXPECT_EQ(t->getCharacterIndexAt(top - plxVector(0, 5)), 0);
   EXPECT_EQ(t->getCharacterIndexAt(top + t->getSize() + plxVector(0, 5)), 5);
   // The line break is unit 2 and belongs to the first line, so the second starts at 3. A line
   // past the last one gives the text's length.
   EXPECT_EQ(t->getFirstCharacterOfLine(2), 3);
   EXPECT_EQ(t->getFirstCharacterOfLine(7), 5);
   const RectF bounds = t->getTextBounds();
   EXPECT_NEAR(bounds.extent.y, 24.0f, 1e-4);
   // Turned half way round, the same world point falls on the other side.
   const plxVector onB(b.point.x + b.extent.x * 0.25f, b.point.y + 1);
   t->setRotation(180);
   // Half a turn maps a point p to 2 * centre - p, so this world point falls on the same spot of
   // the "b" as before.
   const plxVector turned = t->getPosition() * 2.0f - onB;
   EXPECT_EQ(t->getCharacterIndexAt(turned), 1);
   t->setRotation(0);

   // The cursor: a bar half a unit wide in its colour at the cursor's left edge.
   t->setCursorShown(true);
   t->setCursorPosition(1);
   t->setPositionVector(plxVector(100, 100));
   t->updateSpatialConfig(true);
   set(t, "textColor", "0 0 0 0");
   // Read again because the object has moved; b still holds the bounds from its old place.
   const RectF at = t->getCharacterBounds(1);
   // One step of 0.8 hides the cursor and the second brings it back, so it is drawn at full alpha.
   t->integrateObject(0, 0.8f, nullptr);
   t->integrateObject(0, 0.8f, nullptr);
   ASSERT_EQ(t->getCursorColour().alpha, 1.0f);
   worldView(90, 80, 0.1f);
   // The cursor is expected in black, which would not show on a black background. The text colour
   // has no alpha, so no letter can darken the pixels that are read.
   glClearColor(1, 1, 1, 1);
   glClear(GL_COLOR_BUFFER_BIT);
   draw(t);
   // At 0.1 units to the pixel, 0.05 is half a pixel into the bar. The second point, 1.0 to the
   // right, is beyond the bar's half unit and has to stay white.
   EXPECT_EQ(pixelAt(at.point.x + 0.05f, at.point.y + at.extent.y * 0.5f), ColorI(0, 0, 0, 255));
   EXPECT_EQ(pixelAt(at.point.x + 1.0f, at.point.y + at.extent.y * 0.5f), ColorI(255, 255, 255, 255));
}
