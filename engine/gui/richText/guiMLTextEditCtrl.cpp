/*
 * Turns key presses into edits of the marked-up text held by the base control, and draws the
 * cursor over it. A key enters through onKeyDown, which handles the clipboard and plain editing
 * keys itself or passes them to the deletion, movement and character handlers. Those change the
 * text through the base class's insertChars and deleteChars, and share the cursor position, the
 * selection and a remembered column for moving up and down. An insertion removes the selection
 * first, so that typed or pasted text replaces it. Movement needs the laid-out lines, so it
 * reflows pending edits before looking at them.
 */
#include "gui/richText/guiMLTextEditCtrl.h"

#include <algorithm>
#include <string>

#include "base/str.h"
#include "core/unicode.h"
#include "platform/platformWindow.h"
#include "script/consoleTypes.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiMLTextEditCtrl);

namespace
{
// Being constexpr, the result can serve as a case label in onKeyDown. It counts on the letter keys
// having consecutive codes and on a capital letter: 'C' gives KEY_A + 2.
constexpr U8 letterKey(char letter)
{
   return U8(KEY_A + (letter - 'A'));
}
}

GuiMLTextEditCtrl::GuiMLTextEditCtrl()
{
   mEscapeCommand = StringTable->insert("", false);
   mIsEditCtrl = true;
   mActive = true;
   mVertMoveAnchorValid = false;
}

GuiMLTextEditCtrl::~GuiMLTextEditCtrl() = default;

void GuiMLTextEditCtrl::declareFields()
{
   Parent::declareFields();
   addField("escapeCommand", TypeString, Offset(mEscapeCommand, GuiMLTextEditCtrl));
}

void GuiMLTextEditCtrl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   // Only the height is raised; the width asked for is passed on unchanged. A control without a
   // parent takes the extent as given.
   Point2I extent = newExtent;
   if (GuiControl* parent = getParentControl())
      extent.y = std::max(extent.y, parent->getExtent().y);
   Parent::resizeControl(newPosition, extent);
}

void GuiMLTextEditCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The text is drawn first so that the cursor line lands on top of it. Without the keyboard
   // focus no cursor is drawn.
   Parent::onRender(offset, updateRect);
   if (!isFirstResponder())
      return;
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   Point2I top, bottom;
   ColorI color;
   getCursorPositionAndColor(top, bottom, color);
   xglDrawLine(offset + top, offset + bottom, profile->mCursorColor);
}

// Finds the first line whose end reaches the cursor, so a cursor exactly at a line's end belongs
// to that line. With lines covering 0 to 5 and 6 to 10, position 5 gives the first and 6 the
// second. A cursor past every line gets the last one, and an empty list gives null.
GuiMLTextCtrl::Line* GuiMLTextEditCtrl::cursorLine()
{
   Line* line = mLineList;
   for (Line* walk = mLineList; walk; walk = walk->next) {
      line = walk;
      if (S32(walk->textStart + walk->len) >= mCursorPosition)
         break;
   }
   return line;
}

void GuiMLTextEditCtrl::removeSelection()
{
   if (!mSelectionActive)
      return;
   mSelectionActive = false;
   // The selection's end is the last selected character, while deleteChars stops before its second
   // argument. A selection from 3 to 5 is therefore deleted as 3 to 6.
   deleteChars(U32(mSelectionStart), U32(mSelectionEnd) + 1);
   mCursorPosition = mSelectionStart;
}

// A selection goes as a whole whichever of the two keys was pressed. Otherwise backspace takes the
// character before the cursor and delete the one after it; at the matching end of the text nothing
// is deleted, yet the key still counts as handled.
bool GuiMLTextEditCtrl::handleDeletion(const GuiEvent& event)
{
   if (mSelectionActive) {
      removeSelection();
   } else if (event.keyCode == KEY_BACKSPACE) {
      if (mCursorPosition > 0) {
         deleteChars(U32(mCursorPosition - 1), U32(mCursorPosition));
         // deleteChars already moved a cursor that stood after the range.
      }
   } else if (mCursorPosition < S32(mTextBuffer.getLength())) {
      deleteChars(U32(mCursorPosition), U32(mCursorPosition + 1));
   }
   setUpdate();
   return true;
}

bool GuiMLTextEditCtrl::handleMove(const GuiEvent& event)
{
   // A move drops the selection but leaves its text alone.
   mSelectionActive = false;
   // After an edit the line list still describes the old text, so it is laid out again before the
   // cursor's line is looked up.
   if (mDirty)
      reflow();
   Line* line = cursorLine();
   switch (event.keyCode) {
   case KEY_HOME:
      if (line)
         mCursorPosition = S32(line->atomList ? line->atomList->textStart : line->textStart);
      mVertMoveAnchorValid = false;
      break;
   case KEY_END:
      if (line)
         mCursorPosition = S32(line->textStart + line->len);
      mVertMoveAnchorValid = false;
      break;
   case KEY_LEFT:
      if (mCursorPosition > 0)
         mCursorPosition--;
      mVertMoveAnchorValid = false;
      break;
   case KEY_RIGHT:
      if (mCursorPosition < S32(mTextBuffer.getLength()))
         mCursorPosition++;
      mVertMoveAnchorValid = false;
      break;
   case KEY_UP:
   case KEY_DOWN: {
      const bool up = event.keyCode == KEY_UP;
      if (!line || (up && line == mLineList) || (!up && !line->next))
         break;
      // The x position is taken at the first vertical move and reused by the following ones, so
      // passing through a short line does not lose the column. Horizontal moves and typed
      // characters forget it.
      if (!mVertMoveAnchorValid) {
         Point2I top, bottom;
         ColorI color;
         getCursorPositionAndColor(top, bottom, color);
         mVertMoveAnchor = top.x;
         mVertMoveAnchorValid = true;
      }
      // Aims just outside the current line, so that the hit test finds its neighbour. For a line
      // at y 20 with height 12, up aims at 19 and down at 33.
      const Point2I target(mVertMoveAnchor, up ? line->y - 1 : line->y + line->height + 1);
      if (setCursorPosition(getTextPosition(target)))
         mVertMoveAnchorValid = false;
      break;
   }
   default:
      break;
   }
   ensureCursorOnScreen();
   setUpdate();
   return true;
}

// A key that carries no character goes to the base class with the selection untouched. The others
// replace the selection.
bool GuiMLTextEditCtrl::handleCharacter(const GuiEvent& event)
{
   if (!event.ascii)
      return Parent::onKeyDown(event);
   removeSelection();
   // The zero ends the one-unit string for the converter. A single UTF-16 unit takes at most three
   // bytes in UTF-8, so eight leave room for the terminator.
   const UTF16 units[2] = {event.ascii, 0};
   UTF8 bytes[8];
   const U32 length = convertUTF16toUTF8(units, bytes, sizeof(bytes));
   insertChars(reinterpret_cast<const char*>(bytes), length, U32(mCursorPosition));
   mVertMoveAnchorValid = false;
   return true;
}

bool GuiMLTextEditCtrl::onKeyDown(const GuiEvent& event)
{
   setUpdate();
   const bool shift = event.modifier & SI_SHIFT;
   const bool ctrl = event.modifier & SI_CTRL;
   if (ctrl) {
      switch (event.keyCode) {
      case letterKey('C'):
         if (mSelectionActive) {
            copyToClipboard(U32(mSelectionStart), U32(mSelectionEnd) + 1);
            // Copying keeps the selection and puts the cursor just behind its last character.
            mCursorPosition = mSelectionEnd + 1;
         }
         return true;
      case letterKey('X'):
         if (mSelectionActive) {
            copyToClipboard(U32(mSelectionStart), U32(mSelectionEnd) + 1);
            removeSelection();
         }
         return true;
      case letterKey('V'): {
         const char* clip = Platform::getClipboard();
         if (!clip || !clip[0])
            return true;
         // The clipboard text is copied before the text is edited, so the insertion works from a
         // string this call owns.
         const std::string pasted = clip;
         removeSelection();
         insertChars(pasted.c_str(), U32(pasted.size()), U32(mCursorPosition));
         return true;
      }
      default:
         return handleCharacter(event);
      }
   }
   if (shift) {
      if (event.keyCode == KEY_TAB)
         return Parent::onKeyDown(event);
      return handleCharacter(event);
   }
   // The editing and movement keys act only with no modifier at all; with another one held they
   // fall through to handleCharacter.
   if (event.modifier == 0) {
      switch (event.keyCode) {
      case KEY_BACKSPACE:
      case KEY_DELETE:
         return handleDeletion(event);
      case KEY_TAB:
         removeSelection();
         insertChars("\t", 1, U32(mCursorPosition));
         return true;
      case KEY_RETURN:
         removeSelection();
         insertChars("\n", 1, U32(mCursorPosition));
         return true;
      case KEY_ESCAPE:
         // With a command set, escape runs it and goes no further; without one the base class gets
         // the key.
         if (mEscapeCommand && mEscapeCommand[0]) {
            evaluateField(mEscapeCommand, "escapeCommand");
            return true;
         }
         return Parent::onKeyDown(event);
      case KEY_HOME:
      case KEY_END:
      case KEY_LEFT:
      case KEY_RIGHT:
      case KEY_UP:
      case KEY_DOWN:
         return handleMove(event);
      default:
         break;
      }
   }
   return handleCharacter(event);
}
