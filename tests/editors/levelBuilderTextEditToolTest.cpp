// The level builder's text tool: typing and the tool's own history inside
// an edit, the single "Text Changed" step it leaves behind, the keys that
// move and delete, refusals, clicks that begin, place and end an edit, the
// side handles, and steps that lose their object.
#include <gtest/gtest.h>

#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "editors/levelBuilder/tools/levelBuilderTextEditTool.h"
#include "platform/event.h"
#include "plx/content/plxTextObject.h"
#include "plx/plxSpriteFixture.h"

namespace
{
// Feeds the text tool hand-made key and mouse events and checks the text, cursor and selection of
// a real text object. Two histories matter throughout: the tool's own, which holds steps while an
// edit runs, and the scene edit's, which gets one "Text Changed" step when the edit finishes. Key
// events go through key() or type(), which turn lower case letters into key codes by their offset
// from KEY_A, while status() pairs a world point with its pixel for clicks and drags. The fixture
// makes the text tool active and a plain pointer the default, and releases the fonts of surviving
// texts at the end.
U8 letter(char c)
{
   return U8(KEY_A + (c - 'a'));
}

// Copies through a fixed 512-byte buffer, so it suits only short texts like those used here.
std::string utf8(const UTF16Buffer& text)
{
   char out[512];
   text.toUTF8(out, sizeof(out));
   return out;
}

class TextEditToolTest : public SpriteTest
{
protected:
   void SetUp() override
   {
      SpriteTest::SetUp();
      // A skip in the base SetUp returns only from that function, so it has to be checked here
      // before the rest builds on it.
      if (IsSkipped())
         return;
      edit = make<LevelBuilderSceneEdit>("TextEdit", Sim::getRootGroup());
      window = make<LevelBuilderSceneWindow>("TextWindow", Sim::getRootGroup());
      window->setSceneEdit(edit);
      window->attachSceneGraph(scene);
      window->resizeControl(Point2I(0, 0), Point2I(400, 300));
      // 400 by 300 pixels show 100 by 75 units around the origin, which makes 4 pixels per unit.
      window->setCurrentCameraPosition(0, 0, 100, 75);
      pointer = make<LevelBuilderBaseEditTool>("TextPointer", Sim::getRootGroup());
      ASSERT_TRUE(edit->addTool(pointer, true));
      tool = make<LevelBuilderTextEditTool>("TextTool", Sim::getRootGroup());
      ASSERT_TRUE(edit->addTool(tool, false));
      ASSERT_TRUE(edit->activateTool(tool));
   }
   // The order matters: texts let go of their font sizes first, then the resource manager is
   // purged, then the base tears down. Pointers to texts a test deleted have gone null and are
   // passed over. After a skipped SetUp the list is empty.
   void TearDown() override
   {
      for (const SimObjectPtr<plxTextObject>& t : made)
         if (t)
            t->removeAllFontSizes();
      if (ResourceManager)
         ResourceManager->purge();
      SpriteTest::TearDown();
   }

   // Passing false for fonts gives a text without a font size, which the tool refuses to type
   // into.
   plxTextObject* text(const char* value, bool fonts = true)
   {
      plxTextObject* t = makeKind<plxTextObject>();
      made.push_back(t);
      scene->addToScene(t);
      t->setSizeVector(plxVector(40, 10));
      t->setPositionVector(plxVector(0, 0));
      if (fonts) {
         t->setFont("Arial");
         EXPECT_TRUE(t->addFontSize(16));
      }
      t->setWordWrap(true);
      // Set again once the font and the wrap mode are in place, so that the text is laid out from
      // a known 40 by 10.
      t->setSizeVector(plxVector(40, 10));
      t->setText(value);
      t->updateSpatialConfig(true);
      return t;
   }

   // Key code and character are separate: shortcuts and cursor keys send a code with no character,
   // while typing needs both. The result is whether the tool took the key.
   bool key(U8 code, U16 ascii = 0, U8 modifier = 0)
   {
      GuiEvent e;
      e.keyCode = code;
      e.ascii = ascii;
      e.modifier = modifier;
      return tool->onKeyDown(window, e);
   }
   // The key code comes from the lower case letter, but the character keeps its case, so 'Q'
   // arrives as a capital.
   bool type(char c, U8 modifier = 0) { return key(letter(char(std::tolower(c))), U16(c), modifier); }

   // Leaves the pick list empty; a test that wants to hit an object adds it. The window point is
   // cut to whole pixels, so it can be off by up to a quarter of a unit.
   LevelBuilderMouseStatus status(F32 wx, F32 wy)
   {
      LevelBuilderMouseStatus s;
      s.worldPoint.set(wx, wy);
      const plxVector p = window->worldToWindowPoint(plxVector(wx, wy));
      s.guiEvent.mousePoint.set(S32(p.x), S32(p.y));
      return s;
   }

   UndoManager* history() { return edit->getUndoManager(); }
   UndoManager* own() { return tool->getUndoManager(); }
   std::string content(plxTextObject* t) { return utf8(t->getTextBuffer()); }

   LevelBuilderSceneEdit* edit = nullptr;
   LevelBuilderSceneWindow* window = nullptr;
   LevelBuilderBaseEditTool* pointer = nullptr;
   LevelBuilderTextEditTool* tool = nullptr;
   std::vector<SimObjectPtr<plxTextObject>> made;
};
}

TEST_F(TextEditToolTest, TypedCharactersStepBackInTheEditAndLeaveOneTextChangedStep)
{
   plxTextObject* t = text("ab");
   t->setRotation(30.0f);
   tool->editObject(t);
   EXPECT_EQ(t->getRotation(), 0.0f) << "edited upright";
   EXPECT_TRUE(t->getCursorShown());
   EXPECT_TRUE(t->getTextScaleLock());

   EXPECT_TRUE(type('x'));
   EXPECT_TRUE(type('y'));
   EXPECT_EQ(content(t), "abxy");
   EXPECT_EQ(own()->getUndoCount(), 2u);
   // Ctrl+z steps the tool's own history, one typed character at a time: "abxy", "abx", "ab".
   // Ctrl+y then brings back the x.
   EXPECT_TRUE(key(letter('z'), 0, SI_LCTRL));
   EXPECT_TRUE(key(letter('z'), 0, SI_LCTRL));
   EXPECT_EQ(content(t), "ab");
   EXPECT_TRUE(key(letter('y'), 0, SI_LCTRL));
   EXPECT_EQ(content(t), "abx");

   tool->finishEdit();
   EXPECT_EQ(own()->getUndoCount(), 0u) << "the own history lives only during the edit";
   EXPECT_NEAR(t->getRotation(), 30.0f, 1e-4);
   EXPECT_FALSE(t->getCursorShown());
   EXPECT_FALSE(t->getTextScaleLock());
   // However many characters were typed or undone, the scene's history gets one step, from "ab" to
   // "abx".
   ASSERT_EQ(history()->getUndoCount(), 1u);
   EXPECT_STREQ(history()->getNextUndoName(), "Text Changed");
   // The tool claims the edit's undo while active: the step is stepped directly.
   history()->undoLast();
   EXPECT_EQ(content(t), "ab");
   history()->redoLast();
   EXPECT_EQ(content(t), "abx");

   // An edit without a change still leaves its step, with equal texts.
   tool->editObject(t);
   tool->finishEdit();
   ASSERT_EQ(history()->getUndoCount(), 2u);
   // Steps are indexed from the oldest, so 1 is the one just added.
   auto* same = dynamic_cast<UndoTextEdit*>(history()->getUndoAction(1));
   ASSERT_NE(same, nullptr);
   EXPECT_EQ(utf8(same->getBefore()), utf8(same->getAfter()));
}

TEST_F(TextEditToolTest, KeysEditMoveAndSelectWithoutOwnSteps)
{
   plxTextObject* t = text("hello");
   t->setWordWrap(false);
   tool->editObject(t);
   // At the end, backspace takes the "o"; at the start, delete takes the "h", leaving "ell".
   t->setCursorPosition(5);
   EXPECT_TRUE(key(KEY_BACKSPACE));
   t->setCursorPosition(0);
   EXPECT_TRUE(key(KEY_DELETE));
   EXPECT_EQ(content(t), "ell");
   EXPECT_EQ(own()->getUndoCount(), 0u) << "deletions are no steps of their own";

   struct Case
   {
      U8 code;
      U8 modifier;
      // The cursor expected after the key. The cases run in order from 0, each starting where the
      // last one ended. With wrapping off the text is one line, so home and end go to the same
      // places with and without ctrl.
      S32 cursor;
   } moves[] = {{KEY_RIGHT, 0, 1}, {KEY_RIGHT, 0, 2}, {KEY_LEFT, 0, 1}, {KEY_END, SI_LCTRL, 3},
                {KEY_HOME, SI_LCTRL, 0}, {KEY_END, 0, 3}, {KEY_HOME, 0, 0}};
   for (const Case& c : moves) {
      EXPECT_TRUE(key(c.code, 0, c.modifier));
      EXPECT_EQ(t->getCursor(), c.cursor) << "key " << int(c.code);
   }

   // Shift gives the shifted character; ctrl with another letter gives none;
   // alt is swallowed.
   EXPECT_TRUE(type('Q', SI_LSHIFT));
   EXPECT_TRUE(key(letter('q'), 0, SI_LCTRL));
   EXPECT_TRUE(key(letter('q'), 'q', SI_LALT));
   EXPECT_EQ(content(t), "Qell");
   EXPECT_TRUE(key(KEY_RETURN));
   // Return puts a line feed at the cursor, right after the "Q".
   EXPECT_EQ(t->getTextBuffer().getChar(1), UTF16(10));
   EXPECT_TRUE(key(KEY_ESCAPE));
   // The "Q" and the return are the two steps; escape is taken but adds none.
   EXPECT_EQ(own()->getUndoCount(), 2u);

   // Ctrl+a and a character replace the whole text.
   EXPECT_TRUE(key(letter('a'), 0, SI_LCTRL));
   // The selection covers all characters, so typing one removes them and leaves just "z".
   EXPECT_TRUE(type('z'));
   EXPECT_EQ(content(t), "z");

   GuiEvent up;
   up.keyCode = KEY_TAB;
   EXPECT_FALSE(tool->onKeyUp(window, up)) << "tab passes";
   up.keyCode = letter('k');
   EXPECT_TRUE(tool->onKeyUp(window, up));
   tool->finishEdit();
   auto* step = dynamic_cast<UndoTextEdit*>(history()->getUndoAction(0));
   ASSERT_NE(step, nullptr);
   // The step spans the whole edit, so it also covers the deletions that had no step of their own.
   EXPECT_EQ(utf8(step->getBefore()), "hello");
   EXPECT_EQ(utf8(step->getAfter()), "z");
}

TEST_F(TextEditToolTest, KeysAreLeftAloneWithoutAnEditOrAFont)
{
   EXPECT_FALSE(type('a')) << "nothing edited";
   plxTextObject* bare = text("x", false);
   tool->editObject(bare);
   // The edit does begin without a font; it is the keys that are refused.
   ASSERT_EQ(tool->getEditedObject(), bare);
   EXPECT_FALSE(type('a')) << "no font size";
   EXPECT_EQ(content(bare), "x");

   // A scene object that is not a text object is ignored; a name of nothing warns.
   plxSceneObject* plain = makeObject(scene, "PlainObject");
   // Ended first, so that an edited object found below could only come from the two script calls.
   tool->finishEdit();
   Con::evaluate("TextTool.editObject(PlainObject); TextTool.editObject(NoSuchThing);");
   EXPECT_EQ(tool->getEditedObject(), nullptr);
   (void)plain;
}

TEST_F(TextEditToolTest, StepsLeaveWhenTheirObjectIsDeleted)
{
   plxTextObject* t = text("one");
   tool->editObject(t);
   type('s');
   tool->finishEdit();
   ASSERT_EQ(history()->getUndoCount(), 1u);
   plxTextObject* other = text("two");
   tool->editObject(other);
   type('s');
   ASSERT_EQ(own()->getUndoCount(), 1u);

   // This text's edit is finished, so its step sits in the scene's history while the tool is busy
   // with the other one.
   t->deleteObject();
   EXPECT_EQ(history()->getUndoCount(), 0u) << "a step about a deleted object goes";
   // Deleting the text under edit ends the edit with no "Text Changed" step, since there would be
   // nothing to apply it to.
   other->deleteObject();
   EXPECT_EQ(tool->getEditedObject(), nullptr);
   EXPECT_EQ(own()->getUndoCount(), 0u);
   EXPECT_EQ(history()->getUndoCount(), 0u);
}

TEST_F(TextEditToolTest, ClicksBeginPlaceAndEndAnEdit)
{
   Con::evaluate("function LevelBuilderSceneEdit::createTextObject(%this, %p) { $created = %p; }");
   Con::setVariable("$created", "");
   LevelBuilderMouseStatus s = status(-30, -20);
   EXPECT_TRUE(tool->onMouseDown(window, s));
   // A press that picks nothing asks the script to create a text, passing the world point as a
   // string.
   EXPECT_STREQ(Con::getVariable("$created"), "-30.000000 -20.000000");

   plxTextObject* t = text("abcdef");
   s = status(0, 0);
   // With the text in the pick list, the same kind of press acquires it.
   s.pickList.push_back(t);
   EXPECT_TRUE(tool->onMouseDown(window, s));
   EXPECT_EQ(tool->getEditedObject(), t) << "acquired, and so edited";
   EXPECT_TRUE(edit->isAcquiredObject(t));
   tool->onMouseUp(window, s);

   // A click inside places the cursor at the character under it.
   const RectF first = t->getCharacterBounds(0);
   // A quarter of the way into the character lies in its left half, so the cursor goes in front of
   // it.
   s = status(first.point.x + first.extent.x * 0.25f, first.point.y + first.extent.y * 0.5f);
   EXPECT_TRUE(tool->onMouseDown(window, s));
   EXPECT_EQ(t->getCursor(), 0);
   // A drag selects from the press to the pointer.
   const RectF third = t->getCharacterBounds(3);
   LevelBuilderMouseStatus d = status(third.point.x + third.extent.x * 0.25f, third.point.y + third.extent.y * 0.5f);
   EXPECT_TRUE(tool->onMouseDragged(window, d));
   // The cursor stays at the press while the selection end follows the pointer, in front of
   // character 3.
   EXPECT_EQ(t->getCursor(), 0);
   EXPECT_EQ(t->getSelectionEnd(), 3);
   tool->onMouseUp(window, d);
   EXPECT_EQ(own()->getUndoCount(), 0u) << "no scale step without a handle";

   // A click outside ends the edit: the default tool takes over.
   EXPECT_TRUE(tool->onMouseDown(window, status(45, 30)));
   EXPECT_EQ(tool->getEditedObject(), nullptr);
   EXPECT_EQ(edit->getActiveTool(), pointer);
   // Nothing was typed, yet ending the edit still records its step.
   EXPECT_EQ(history()->getUndoCount(), 1u);
}

TEST_F(TextEditToolTest, OnlyTheSideHandlesResizeAndTheHeightFollowsTheText)
{
   plxTextObject* t = text("a few words to wrap");
   tool->editObject(t);
   // With snapping off the dragged edge follows the pointer, so the width can be compared with the
   // distance dragged.
   edit->setSnapToGridX(false);
   edit->setSnapToGridY(false);
   // Area and size are taken before the drag, because both change with it.
   const RectF area = t->getAreaRect();
   const plxVector size = t->getSize();

   // The top handle is no handle here: the press lands inside the text.
   LevelBuilderMouseStatus top = status(area.point.x + area.extent.x / 2, area.point.y + 1);
   tool->onMouseDown(window, top);
   EXPECT_EQ(tool->getSizingFlags(), 0);

   LevelBuilderMouseStatus right = status(area.point.x + area.extent.x, area.point.y + area.extent.y / 2);
   tool->onMouseDown(window, right);
   ASSERT_EQ(tool->getSizingFlags(), LevelBuilderBaseEditTool::SizeRight);
   LevelBuilderMouseStatus drag = status(area.point.x + area.extent.x - 20, area.point.y + area.extent.y / 2);
   EXPECT_TRUE(tool->onMouseDragged(window, drag));
   EXPECT_NEAR(t->getSize().x, size.x - 20, 0.5);
   EXPECT_GT(t->getSize().y, size.y) << "a narrower wrapped text grows taller";
   // The release is what records the resize, in the tool's own history, so ctrl+z can take it back
   // while the edit is still running.
   tool->onMouseUp(window, drag);
   ASSERT_EQ(own()->getUndoCount(), 1u);
   EXPECT_STREQ(own()->getNextUndoName(), "Scale Objects");
   key(letter('z'), 0, SI_LCTRL);
   EXPECT_NEAR(t->getSize().x, size.x, 1e-3);
   tool->finishEdit();
}
