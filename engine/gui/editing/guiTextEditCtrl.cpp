/*
 * Edits one line of text held as UTF-16, with a cursor, a selected block, one undo state and an
 * optional history of entered lines. Keys arrive in onKeyDown, which moves the cursor, edits the
 * buffer or passes printable characters to keyTyped; an edit saves the undo state first, and
 * typing and deleting then report through execConsoleCallback. Cursor and block are indices in
 * UTF-16 units, the block's end being exclusive. drawText keeps the horizontal scroll offset, and
 * mouse hits are resolved against that same offset, so they match what was last drawn.
 */
#include "gui/editing/guiTextEditCtrl.h"

#include <algorithm>

#include "audio/audio.h"
#include "base/str.h"
#include "core/unicode.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiCursor.h"
#include "gui/core/guiProfileRender.h"
#include "gui/richText/stripMLControlChars.h"
#include "platform/platformTime.h"
#include "platform/platformWindow.h"
#include "script/consoleTypes.h"
#include "sim/simDictionary.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiTextEditCtrl);

// Shared by the boxes: onWake and onSleep must stay balanced for the input method to be switched
// off again.
S32 GuiTextEditCtrl::smAwakeCount = 0;

namespace
{
// Relies on the letter key codes being consecutive, so 'C' is KEY_A + 2. It is constexpr because
// the results serve as case labels.
constexpr U8 letterKey(char letter)
{
   return U8(KEY_A + (letter - 'A'));
}

// Gives the pixel width of count units from start. A missing font or an empty run counts as 0
// wide, so callers can ask about an empty prefix.
U32 measure(GFont* font, const UTF16Buffer& text, U32 start, U32 count)
{
   if (!font || !count)
      return 0;
   return font->measureTextN16(text.getPtr() + start, count);
}
}

GuiTextEditCtrl::GuiTextEditCtrl()
{
   mActive = true;
   mValidateCommand = StringTable->insert("", false);
   mEscapeCommand = mValidateCommand;
   mPasswordMask = StringTable->insert("*", false);
   AudioProfile* denied = nullptr;
   // The sound is optional: if no object has this name, mDeniedSound is left alone and a refused
   // key is silent unless the field is set.
   if (Sim::findObject("InputDeniedSound", denied))
      mDeniedSound = denied;
}

GuiTextEditCtrl::~GuiTextEditCtrl() = default;

void GuiTextEditCtrl::declareFields()
{
   Parent::declareFields();
   addField("validate", TypeString, Offset(mValidateCommand, GuiTextEditCtrl));
   addField("escapeCommand", TypeString, Offset(mEscapeCommand, GuiTextEditCtrl));
   addField("historySize", TypeS32, Offset(mHistorySize, GuiTextEditCtrl));
   addField("password", TypeBool, Offset(mPassword, GuiTextEditCtrl));
   addField("tabComplete", TypeBool, Offset(mTabComplete, GuiTextEditCtrl));
   addField("deniedSound", TypeAudioProfilePtr, Offset(mDeniedSound, GuiTextEditCtrl));
   addField("sinkAllKeyEvents", TypeBool, Offset(mSinkAllKeyEvents, GuiTextEditCtrl));
   addField("passwordMask", TypeString, Offset(mPasswordMask, GuiTextEditCtrl));
}

bool GuiTextEditCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The size given at registration is the history's size for the control's
   // life. A password box keeps none: its text must not outlive the box.
   if (mHistorySize > 0 && !mPassword)
      mHistory.assign(U32(mHistorySize), std::string());
   const std::string initial = mText;
   // Brings the base class's text into the UTF-16 buffer, which is what editing and drawing use,
   // and puts the cursor at its end.
   setText(initial.c_str());
   return true;
}

void GuiTextEditCtrl::onFieldModified(const char* fieldName)
{
   Parent::onFieldModified(fieldName);
   if (!Str::compareNoCase(fieldName, "text")) {
      // A copy: the base text is also where setText stores.
      const std::string text = mText;
      setText(text.c_str());
   }
}

void GuiTextEditCtrl::setText(const char* text)
{
   Parent::setText(text);
   // The base class keeps its own copy, so both have to change together; a null text empties the
   // buffer.
   mTextBuffer.assignUTF8(text && text[0] ? text : "");
   mCursorPos = S32(mTextBuffer.getLength());
}

std::string GuiTextEditCtrl::getTextUTF8() const
{
   // One UTF-16 unit needs at most 3 bytes in UTF-8, as a surrogate pair takes 4 bytes for its two
   // units. Five units therefore get 16 bytes including the terminator, and the string is then cut
   // to what was written.
   std::string out(mTextBuffer.getLength() * 3 + 1, '\0');
   const U32 written = mTextBuffer.toUTF8(reinterpret_cast<UTF8*>(out.data()), U32(out.size()));
   out.resize(written);
   return out;
}

const char* GuiTextEditCtrl::getScriptValue()
{
   const std::string text = getTextUTF8();
   if (mPassword) {
      // A password is handed over in a transient buffer, never interned for
      // the rest of the run.
      char* out = Con::getReturnBuffer(text.size() + 1);
      Str::copyN(out, text.c_str(), U32(text.size()));
      // The count given to copyN covers only the text, so the terminator goes into the extra byte
      // requested above.
      out[text.size()] = 0;
      return out;
   }
   return StringTable->insert(text.c_str(), true);
}

void GuiTextEditCtrl::setScriptValue(const char* value)
{
   // Only the edit buffer changes here; unlike setText, this does not store into the base class's
   // text.
   mTextBuffer.assignUTF8(value ? value : "");
   mCursorPos = S32(mTextBuffer.getLength());
}

void GuiTextEditCtrl::selectAllText()
{
   // The cursor stays where it is; only the block grows to cover the text.
   mBlockStart = 0;
   mBlockEnd = S32(mTextBuffer.getLength());
   setUpdate();
}

void GuiTextEditCtrl::setCursorPos(S32 position)
{
   const S32 clamped = std::clamp(position, 0, S32(mTextBuffer.getLength()));
   if (clamped != mCursorPos) {
      mCursorPos = clamped;
      setUpdate();
   }
}

// Runs the script's check but takes no verdict from it: a script that rejects the text has to
// change it itself.
void GuiTextEditCtrl::forceValidateText()
{
   if (mValidateCommand && mValidateCommand[0])
      evaluateField(mValidateCommand, "validate");
}

void GuiTextEditCtrl::execConsoleCallback()
{
   if (mConsoleCommand && mConsoleCommand[0]) {
      Con::setIntVariable("$ThisControl", S32(getId()));
      evaluateField(mConsoleCommand, "command");
   }
   // Written after the command, so the variable receives any change the command made to the text.
   // A command that reads the variable still sees its earlier value.
   if (mConsoleVariable && mConsoleVariable[0])
      setVariable(getTextUTF8().c_str());
}

void GuiTextEditCtrl::playDeniedSound()
{
   if (AudioProfile* profile = mDeniedSound) {
      const AudioHandle handle = alxCreateSourceFromProfile(profile);
      if (handle)
         alxPlayHandle(handle);
   }
}

// Has to be called before an edit. There is a single state, so each call replaces the one before
// it.
void GuiTextEditCtrl::saveUndoState()
{
   mUndoText = mTextBuffer;
   mUndoBlockStart = mBlockStart;
   mUndoBlockEnd = mBlockEnd;
   mUndoCursorPos = mCursorPos;
}

// Swaps instead of copying, so a second undo brings the undone edit back, with its cursor and
// block.
void GuiTextEditCtrl::onUndo()
{
   std::swap(mTextBuffer, mUndoText);
   std::swap(mBlockStart, mUndoBlockStart);
   std::swap(mBlockEnd, mUndoBlockEnd);
   std::swap(mCursorPos, mUndoCursorPos);
}

// Stores a line unless it equals the newest one, so repeated calls with the same text add nothing.
// With moveIndex the browsing position goes one past the newest line, from where Up reaches that
// line first.
void GuiTextEditCtrl::updateHistory(const UTF16Buffer& text, bool moveIndex)
{
   if (!historyAllowed())
      return;
   std::string line(text.getLength() * 3 + 1, '\0');
   line.resize(text.toUTF8(reinterpret_cast<UTF8*>(line.data()), U32(line.size())));
   const S32 size = S32(mHistory.size());
   // mHistoryLast is -1 while nothing is stored, so that case is tested before it is used as an
   // index.
   if (mHistoryLast == -1 || line != mHistory[U32(mHistoryLast)]) {
      // A full history drops its oldest line and keeps its size: a, b, c plus d becomes b, c, d
      // with mHistoryLast still 2. The browsing index moves down by one to stay on the same line.
      if (mHistoryLast == size - 1) {
         mHistory.erase(mHistory.begin());
         mHistory.push_back(std::string());
         if (mHistoryIndex > 0)
            mHistoryIndex--;
      } else
         mHistoryLast++;
      mHistory[U32(mHistoryLast)] = line;
   }
   if (moveIndex)
      mHistoryIndex = mHistoryLast + 1;
}

// Gives the text as drawn. A password yields one mask unit for each unit of the real text, so
// cursor and block indices fit both strings. Measuring and hit testing must use this text, not the
// real one.
UTF16Buffer GuiTextEditCtrl::shownText() const
{
   if (!mPassword)
      return mTextBuffer;
   UTF16 mask = '*';
   if (mPasswordMask && mPasswordMask[0]) {
      // Just the first UTF-16 unit of the mask is used; an empty mask or a failed conversion
      // leaves the asterisk.
      UTF16 units[3] = {};
      if (convertUTF8toUTF16(reinterpret_cast<const UTF8*>(mPasswordMask), units, 3))
         mask = units[0];
   }
   std::vector<UTF16> units(mTextBuffer.getLength() + 1, mask);
   // The buffer is built from a bare pointer, so the units need a terminating 0.
   units.back() = 0;
   return UTF16Buffer(units.data());
}

// Needs a selection and, for undo to work, a saved state; the callers see to both. The cursor
// moves to where the block began, which has to be read before the selection is cleared.
void GuiTextEditCtrl::cutSelection()
{
   mTextBuffer.cut(U32(mBlockStart), U32(mBlockEnd - mBlockStart));
   mCursorPos = mBlockStart;
   clearSelection();
}

// ==========================================================================
// Keys
// ==========================================================================
bool GuiTextEditCtrl::onKeyDown(const GuiEvent& event)
{
   setUpdate();
   const S32 length = S32(mTextBuffer.getLength());
   const bool shift = event.modifier & SI_SHIFT;
   const bool ctrl = event.modifier & SI_CTRL;
   // Replays a shortcut as another key. The new event carries only the given key and modifier, so
   // Ctrl+A arrives as a plain Home and does not enter the Ctrl rows again.
   auto as = [&](U8 keyCode, U8 modifier) {
      GuiEvent redirected;
      redirected.keyCode = keyCode;
      redirected.modifier = modifier;
      return onKeyDown(redirected);
   };

   // Handled ahead of the modifier rows, so Shift or Ctrl makes no difference. At the start of the
   // text with nothing selected the key is consumed without running the command.
   if (event.keyCode == KEY_BACKSPACE) {
      saveUndoState();
      if (hasSelection())
         cutSelection();
      else if (mCursorPos > 0) {
         mTextBuffer.cut(U32(mCursorPos - 1), 1);
         mCursorPos--;
      } else
         return true;
      mHistoryDirty = true;
      execConsoleCallback();
      return true;
   }

   if (shift) {
      switch (event.keyCode) {
      case KEY_TAB:
         if (mTabComplete) {
            Con::executefObject(this, 2, "onTabComplete", "1");
            return true;
         }
         break;
      case KEY_END:
         mBlockStart = mCursorPos;
         mBlockEnd = length;
         mCursorPos = length;
         return true;
      case KEY_HOME:
         mBlockEnd = mCursorPos;
         mBlockStart = 0;
         mCursorPos = 0;
         return true;
      case KEY_LEFT:
         if (mCursorPos > 0 && length > 0) {
            // With the cursor at the block's right end the block shrinks: 2 to 5 becomes 2 to 4.
            // Otherwise it grows to the left.
            if (mCursorPos == mBlockEnd) {
               mCursorPos--;
               mBlockEnd--;
               if (mBlockEnd == mBlockStart)
                  clearSelection();
            } else {
               const S32 old = mCursorPos;
               mCursorPos--;
               mBlockStart = mCursorPos;
               // An end of 0 stands for no block yet, so the old cursor position becomes its end:
               // from cursor 5, the first press selects 4 to 5 and the next 3 to 5.
               if (mBlockEnd == 0)
                  mBlockEnd = old;
            }
         }
         return true;
      case KEY_RIGHT:
         if (mCursorPos < length) {
            // The mirror of Shift+Left: at the block's left end the block shrinks from that side,
            // otherwise its right end moves on with the cursor.
            if (mCursorPos == mBlockStart && hasSelection()) {
               mCursorPos++;
               mBlockStart++;
               if (mBlockStart == mBlockEnd)
                  clearSelection();
            } else {
               if (!hasSelection())
                  mBlockStart = mBlockEnd = mCursorPos;
               mBlockEnd++;
               mCursorPos++;
            }
         }
         return true;
      default:
         break;
      }
   } else if (ctrl) {
      switch (event.keyCode) {
      case letterKey('A'): return as(KEY_HOME, 0);
      case letterKey('B'): return as(KEY_LEFT, 0);
      case letterKey('D'): return as(KEY_DELETE, 0);
      case letterKey('E'): return as(KEY_END, 0);
      case letterKey('F'): return as(KEY_RIGHT, 0);
      case letterKey('N'): return as(KEY_DOWN, 0);
      case letterKey('P'): return as(KEY_UP, 0);
      // Keeps a Ctrl modifier on purpose, so the replayed key lands in the Ctrl+Delete row below,
      // which empties the box.
      case letterKey('U'): return as(KEY_DELETE, SI_LCTRL);
      case letterKey('C'):
         copyOrCut(false);
         return true;
      case letterKey('X'):
         copyOrCut(true);
         return true;
      case letterKey('V'):
         paste();
         return true;
      case letterKey('Z'):
         // Undo is held back while the mouse button is down, since a drag is still setting the
         // cursor and block from the text as it stands.
         if (!mDragHit) {
            onUndo();
            return true;
         }
         break;
      case KEY_DELETE:
         saveUndoState();
         mTextBuffer.assignUTF8("");
         mCursorPos = 0;
         clearSelection();
         execConsoleCallback();
         return true;
      default:
         break;
      }
   } else {
      switch (event.keyCode) {
      case KEY_ESCAPE:
         if (mEscapeCommand && mEscapeCommand[0]) {
            evaluateField(mEscapeCommand, "escapeCommand");
            return true;
         }
         return Parent::onKeyDown(event);
      case KEY_RETURN:
      case KEY_NUMPADENTER: {
         GuiControlProfile* profile = mProfile;
         const bool returnTab = profile && profile->mReturnTab;
         // For a profile that tabs on Return, validation runs first, so history, the alternate
         // command and onReturn see the text as validation left it. Focus moves last, after those
         // handlers have finished.
         if (returnTab)
            onLoseFirstResponder();
         updateHistory(mTextBuffer, true);
         mHistoryDirty = false;
         if (mAltConsoleCommand && mAltConsoleCommand[0]) {
            Con::setIntVariable("$ThisControl", S32(getId()));
            evaluateField(mAltConsoleCommand, "altCommand");
         }
         callIfDefined("onReturn");
         if (returnTab)
            if (GuiCanvas* root = getRoot())
               root->tabNext();
         return true;
      }
      case KEY_LEFT:
         clearSelection();
         if (mCursorPos > 0)
            mCursorPos--;
         return true;
      case KEY_RIGHT:
         clearSelection();
         if (mCursorPos < length)
            mCursorPos++;
         return true;
      case KEY_HOME:
         clearSelection();
         mCursorPos = 0;
         return true;
      case KEY_END:
         clearSelection();
         mCursorPos = length;
         return true;
      case KEY_UP:
         // An unfinished line is stored before browsing, without moving the index, so Down can
         // return to it. With a and b stored, index 2 and c typed, c goes into slot 2, Up shows b
         // and Down shows c again.
         if (mHistoryDirty) {
            updateHistory(mTextBuffer, false);
            mHistoryDirty = false;
         }
         if (!historyAllowed())
            return true;
         mHistoryIndex--;
         // At the oldest line the index stays at 0 and the text is left as it is.
         if (mHistoryIndex < 0)
            mHistoryIndex = 0;
         else if (mHistoryIndex <= mHistoryLast)
            setText(mHistory[U32(mHistoryIndex)].c_str());
         return true;
      case KEY_DOWN:
         if (mHistoryDirty) {
            updateHistory(mTextBuffer, false);
            mHistoryDirty = false;
         }
         mHistoryIndex++;
         // Beyond the newest line comes an empty box, with the index resting one past the end so
         // that Up returns to the newest line.
         if (mHistoryIndex > mHistoryLast) {
            mHistoryIndex = mHistoryLast + 1;
            setText("");
         } else
            setText(mHistory[U32(mHistoryIndex)].c_str());
         return true;
      case KEY_INSERT:
         mInsertOn = !mInsertOn;
         return true;
      case KEY_DELETE:
         saveUndoState();
         if (hasSelection()) {
            mHistoryDirty = true;
            cutSelection();
            execConsoleCallback();
         } else if (mCursorPos < length) {
            mHistoryDirty = true;
            mTextBuffer.cut(U32(mCursorPos), 1);
            execConsoleCallback();
         }
         return true;
      default:
         break;
      }
   }

   // Keys no row above took.
   switch (event.keyCode) {
   case KEY_TAB:
      if (mTabComplete) {
         Con::executefObject(this, 2, "onTabComplete", "0");
         return true;
      }
      return Parent::onKeyDown(event);
   case KEY_ESCAPE:
   case KEY_UP:
   case KEY_DOWN:
      return Parent::onKeyDown(event);
   default:
      break;
   }
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   // Only characters the font can draw are typed. Other keys go to the parent, unless the box is
   // set to swallow them.
   if (event.ascii && font && font->hasGlyph(event.ascii))
      return keyTyped(event);
   return mSinkAllKeyEvents ? true : Parent::onKeyDown(event);
}

bool GuiTextEditCtrl::keyTyped(const GuiEvent& event)
{
   const UTF16 ch = event.ascii;
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mNumbersOnly) {
      // Digits pass, and a minus only at position 0. While inserting, a second minus in front of
      // an existing one is refused; overtyping just replaces it. A decimal point is refused as
      // well. Refusal comes before the undo state is saved, so that state survives.
      bool taken = ch >= '0' && ch <= '9';
      if (ch == '-')
         taken = mCursorPos == 0 && !(mInsertOn && mTextBuffer.getChar(0) == '-');
      if (!taken) {
         playDeniedSound();
         return true;
      }
   }
   saveUndoState();
   if (hasSelection())
      cutSelection();
   // Room is measured after the selection went, so typing over a selection
   // in a full box replaces it instead of only deleting it.
   const S32 now = S32(mTextBuffer.getLength());
   // Inserting lengthens the text, so the length is what counts; overtyping replaces a unit, so
   // the cursor is. With a limit of 5 and 5 units present, a key at position 2 is refused when
   // inserting but accepted when overtyping.
   const bool room = mInsertOn ? now < mMaxStrLen : (mCursorPos < mMaxStrLen);
   if (room) {
      const UTF16 units[2] = {ch, 0};
      const UTF16Buffer typed(units);
      // At the end there is nothing to replace, so both modes append.
      if (mCursorPos >= now)
         mTextBuffer.append(typed);
      else if (mInsertOn)
         mTextBuffer.insert(U32(mCursorPos), typed);
      else {
         mTextBuffer.cut(U32(mCursorPos), 1);
         mTextBuffer.insert(U32(mCursorPos), typed);
      }
      mCursorPos++;
   } else
      playDeniedSound();
   mHistoryDirty = true;
   execConsoleCallback();
   return true;
}

void GuiTextEditCtrl::copyOrCut(bool cut)
{
   // A password is not put on the clipboard, where other programs could read it.
   if (mPassword || !hasSelection())
      return;
   saveUndoState();
   const UTF16Buffer selected = mTextBuffer.substring(U32(mBlockStart), U32(mBlockEnd - mBlockStart));
   std::string text(selected.getLength() * 3 + 1, '\0');
   text.resize(selected.toUTF8(reinterpret_cast<UTF8*>(text.data()), U32(text.size())));
   Platform::setClipboard(text.c_str());
   if (cut)
      cutSelection();
   else
      clearSelection();
}

void GuiTextEditCtrl::paste()
{
   // The whole paste without markup: only the box's own limit cuts it.
   const std::string clean = stripMLControlChars(Platform::getClipboard());
   if (clean.empty())
      return;
   UTF16Buffer pasted = UTF16Buffer::constructFromUTF8(reinterpret_cast<const UTF8*>(clean.c_str()));
   // Saved before the selection goes, so one undo restores both the replaced text and the block.
   saveUndoState();
   if (hasSelection())
      cutSelection();
   const S32 length = S32(mTextBuffer.getLength());
   // Counted after the cut, so the removed block's room is available. With a limit of 10 and 7
   // units left, a paste of 5 keeps its first 3. A text already over the limit gives 0, not a
   // negative room.
   const S32 room = std::max(0, mMaxStrLen - length);
   if (S32(pasted.getLength()) > room)
      pasted = pasted.substring(0, U32(room));
   if (mCursorPos >= length)
      mTextBuffer.append(pasted);
   else
      mTextBuffer.insert(U32(mCursorPos), pasted);
   mCursorPos += S32(pasted.getLength());
}

// ==========================================================================
// Focus, mouse and frames
// ==========================================================================
void GuiTextEditCtrl::onLoseFirstResponder()
{
   Platform::disableIME();
   // The history gets the line as the user left it, before the validation scripts can change it.
   updateHistory(mTextBuffer, true);
   forceValidateText();
   callIfDefined("onValidate");
   setUpdate();
}

void GuiTextEditCtrl::takeFirstResponder()
{
   Parent::takeFirstResponder();
   Platform::enableIME();
}

bool GuiTextEditCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Counted only once the parent has woken, so a failed wake adds nothing. The first box awake
   // turns the input method on, and the last to sleep turns it off.
   if (smAwakeCount++ == 0)
      Platform::enableIME();
   return true;
}

void GuiTextEditCtrl::onSleep()
{
   Parent::onSleep();
   if (--smAwakeCount == 0)
      Platform::disableIME();
}

void GuiTextEditCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   Parent::parentResized(oldParentExtent, newParentExtent);
   // Makes the next drawText justify the text afresh, since the old scroll offset belongs to the
   // former place and size.
   mTextDrawOffsetReset = true;
}

void GuiTextEditCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& event)
{
   cursor = nullptr;
   showCursor = true;
   // Looked up on demand and tried again on later calls until the object exists. Outside the box,
   // or without that object, the cursor is left null.
   if (!mTextEditCursor) {
      GuiCursor* found = nullptr;
      if (Sim::findObject("TextEditCursor", found))
         mTextEditCursor = found;
   }
   if (mTextEditCursor) {
      const RectI bounds(localToGlobalCoord(Point2I(0, 0)), mExtent);
      if (bounds.pointInRect(event.mousePoint))
         cursor = mTextEditCursor;
   }
}

// Moves nothing, despite its name: it returns the index under the point, -1 when left of the box
// or -2 when right of it. Callers must handle both marks before using the result as an index.
S32 GuiTextEditCtrl::setCursorPosFromPoint(const Point2I& point)
{
   const S32 left = localToGlobalCoord(Point2I(0, 0)).x;
   S32 x = point.x - left;
   setUpdate();
   if (x < 0)
      return -1;
   if (x >= mExtent.x)
      return -2;
   // Measured from where the text was last drawn, so scrolling and justification are already
   // accounted for.
   x = point.x - mTextDrawOffset.x;
   const S32 length = S32(mTextBuffer.getLength());
   if (length == 0)
      return 0;
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   if (!font)
      return 0;
   const UTF16Buffer shown = shownText();
   S32 sum = 0;
   for (S32 i = 0; i < length; i++) {
      sum += S32(font->getCharInfo(shown.getChar(U32(i))).advance);
      // Picks the first character whose right edge lies beyond the point: with advances of 8 and x
      // at 20, the sums 8, 16, 24 give index 2. A point past the last character gives the length.
      if (sum > x)
         return i;
   }
   return length;
}

void GuiTextEditCtrl::onMouseDown(const GuiEvent& event)
{
   mDragHit = false;
   if (event.mouseClickCount < 2)
      clearSelection();
   else
      selectAllText();
   S32 index = setCursorPosFromPoint(event.mousePoint);
   if (index == -1)
      index = 0;
   else if (index == -2)
      index = S32(mTextBuffer.getLength());
   mCursorPos = index;
   // The fixed end of the block while dragging; onMouseDragged spans from here to the cursor.
   mMouseDragStart = index;
   mouseLock();
   mDragHit = true;
   takeFirstResponderOnClick();
}

void GuiTextEditCtrl::onMouseDragged(const GuiEvent& event)
{
   const S32 index = setCursorPosFromPoint(event.mousePoint);
   // Outside the box the cursor is not set from the point. The direction is noted instead, and
   // onPreRender moves the cursor one unit per frame.
   if (index == -1)
      mScrollDir = -1;
   else if (index == -2)
      mScrollDir = 1;
   else {
      mScrollDir = 0;
      mCursorPos = index;
   }
   // Sorted so that dragging leftwards works too: a start of 6 and a cursor at 2 select 2 to 6.
   mBlockStart = std::max(0, std::min(mMouseDragStart, mCursorPos));
   mBlockEnd = std::max(mMouseDragStart, mCursorPos);
   if (mBlockStart >= mBlockEnd)
      clearSelection();
   Parent::onMouseDragged(event);
}

void GuiTextEditCtrl::onMouseUp(const GuiEvent&)
{
   mScrollDir = 0;
   mDragHit = false;
   mouseUnlock();
}

void GuiTextEditCtrl::onPreRender()
{
   if (!isFirstResponder())
      return;
   mBlinkFrameCount++;
   const U32 now = Platform::getVirtualMilliseconds();
   // Needs both 500 milliseconds and more than 3 frames, so at a low frame rate each blink phase
   // still lasts several frames.
   if (now - mLastBlinkTime > 500 && mBlinkFrameCount > 3) {
      mCursorOn = !mCursorOn;
      mLastBlinkTime = now;
      mBlinkFrameCount = 0;
      setUpdate();
   }
   if (mDragHit) {
      if (mScrollDir == -1 && mCursorPos > 0)
         mCursorPos--;
      else if (mScrollDir == 1 && mCursorPos < S32(mTextBuffer.getLength()))
         mCursorPos++;
   }
}

void GuiTextEditCtrl::onRender(Point2I offset, const RectI&)
{
   const RectI rect(offset, mExtent);
   GuiControlProfile* profile = mProfile;
   if (profile) {
      if (profile->mOpaque)
         xglDrawRectFill(rect, profile->mFillColor);
      if (profile->mBorder)
         renderProfileBorder(rect, profile);
   }
   drawText(rect, isFirstResponder());
}

void GuiTextEditCtrl::drawText(const RectI& r, bool focused)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   if (!font)
      return;
   const S32 length = S32(mTextBuffer.getLength());
   // The text may have become shorter since the cursor was set, and the measuring below reads that
   // many units.
   mCursorPos = std::min(mCursorPos, length);
   const UTF16Buffer shown = shownText();

   const Point2I textOffset = profile->mTextOffset;
   const S32 margin = textOffset.x ? textOffset.x : 3;
   const S32 fontHeight = S32(font->getHeight());
   // Centres the line in the height: a box 30 high with a 16 pixel font and no offset starts the
   // text 7 pixels down.
   const S32 top = r.point.y + textOffset.y + (r.extent.y - 2 * textOffset.y - fontHeight) / 2;
   const S32 width = S32(measure(font, shown, 0, U32(length)));
   // Justification applies only to text that fits; longer text starts at the left margin and
   // scrolls.
   const bool fits = width < r.extent.x - margin;
   S32 justified = r.point.x + margin;
   if (fits) {
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         justified = r.point.x + r.extent.x - margin - width;
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         justified = r.point.x + (r.extent.x - width) / 2;
   }
   const ColorI textColor = mActive ? profile->fontColor() : profile->fontColorNA();

   mTextDrawOffset.y = top;
   if (mTextDrawOffsetReset) {
      mTextDrawOffset.x = justified;
      mTextDrawOffsetReset = false;
   }
   if (fits)
      mTextDrawOffset.x = justified;
   else if (profile->mAlignment != GuiControlProfile::LeftJustify &&
            mTextDrawOffset.x + width < r.point.x + r.extent.x - margin)
      mTextDrawOffset.x = r.point.x + r.extent.x - margin - width;

   Point2I cursorStart, cursorEnd;
   if (focused) {
      const S32 before = S32(measure(font, shown, 0, U32(mCursorPos)));
      const S32 at = mCursorPos < length ? S32(font->getCharInfo(shown.getChar(U32(mCursorPos))).width) : margin;
      const S32 quarter = r.extent.x / 4;
      // Scrolls by a quarter of the box when the cursor passes the right edge, or pins the text's
      // end to the margin when less than a quarter follows. At width 200, margin 3 and 210 pixels
      // before the cursor, the offset goes from 3 to -47, putting the cursor at 163. One draw
      // makes one step at most.
      if (mTextDrawOffset.x + before + at >= r.point.x + r.extent.x - margin) {
         if (before + quarter > width)
            mTextDrawOffset.x = r.point.x + r.extent.x - margin - width;
         else
            mTextDrawOffset.x -= quarter;
      } else if (mTextDrawOffset.x + before < r.point.x + margin) {
         if (before - quarter < 0)
            mTextDrawOffset.x = r.point.x + margin;
         else
            mTextDrawOffset.x += quarter;
      }
      const S32 x = mTextDrawOffset.x + before;
      // A font as tall as the box or taller gets a cursor of the box's height, so it does not
      // stick out.
      if (fontHeight < r.extent.y) {
         cursorStart = Point2I(x, top);
         cursorEnd = Point2I(x, top + fontHeight);
      } else {
         cursorStart = Point2I(x, r.point.y);
         cursorEnd = Point2I(x, r.point.y + r.extent.y);
      }
   } else
      clearSelection();

   // Replacing the text can leave a block that no longer fits it. Such a block would read past the
   // end, and a reversed one would turn into a huge unsigned count below.
   if (mBlockStart > length || mBlockEnd > length || mBlockStart > mBlockEnd)
      clearSelection();

   const ColorI* colors = profile->mFontColors;
   Point2I pen = mTextDrawOffset;
   // Draws up to three runs, moving the pen along: a block of 2 to 5 in 8 units gives runs of 2, 3
   // and 3. With both ends at 0 only the last run is drawn, and it is the whole text.
   if (mBlockStart > 0) {
      xglSetModulationColor(textColor.toColorF());
      xglDrawTextN16(font, pen, shown.getPtr(), U32(mBlockStart), colors);
      pen.x += S32(measure(font, shown, 0, U32(mBlockStart)));
   }
   if (mBlockEnd > 0) {
      const U32 count = U32(mBlockEnd - mBlockStart);
      const S32 selectedWidth = S32(measure(font, shown, U32(mBlockStart), count));
      // The highlight goes down before its text, which would otherwise be covered, and fills the
      // box's height rather than the line's.
      xglDrawRectFillCorners(Point2I(pen.x, r.point.y), Point2I(pen.x + selectedWidth, r.point.y + r.extent.y - 1),
                             profile->mFillColorHL);
      xglSetModulationColor(profile->fontColorHL().toColorF());
      xglDrawTextN16(font, pen, shown.getPtr() + mBlockStart, count, colors);
      pen.x += selectedWidth;
   }
   if (mBlockEnd < length) {
      xglSetModulationColor(textColor.toColorF());
      xglDrawTextN16(font, pen, shown.getPtr() + mBlockEnd, U32(length - mBlockEnd), colors);
   }
   if (focused && mCursorOn)
      xglDrawLine(cursorStart, cursorEnd, profile->mCursorColor);
}
