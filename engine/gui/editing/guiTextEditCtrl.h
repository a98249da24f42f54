#pragma once
// The single-line editable text box: UTF-16 text with a blinking cursor, a
// selection, sideways scrolling, a command history, one-step undo, the
// clipboard, a password display, a numbers-only mode and the control-key
// shortcuts. Every edit runs the control's command and writes the bound
// script global. The console edit line and the text-edit slider build on it.
#include <string>
#include <vector>

#include "audio/audioDataBlock.h"
#include "core/utf16Buffer.h"
#include "gui/controls/guiTextCtrl.h"

class GuiTextEditCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   GuiTextEditCtrl();
   ~GuiTextEditCtrl() override;
   DECLARE_CONOBJECT(GuiTextEditCtrl);
   static void declareFields();

   bool onAdd() override;
   void onFieldModified(const char* fieldName) override;
   void getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& event) override;
   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   const char* getScriptValue() override;
   void setScriptValue(const char* value) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void takeFirstResponder() override;
   void onLoseFirstResponder() override;
   bool onKeyDown(const GuiEvent& event) override;
   void setText(const char* text) override;

   virtual void drawText(const RectI& rect, bool focused);

   /// The text as UTF-8 (the whole text: the buffer grows to hold it).
   std::string getTextUTF8() const;
   void selectAllText();
   void setCursorPos(S32 position);
   S32 getCursorPos() const { return mCursorPos; }
   S32 getBlockStart() const { return mBlockStart; }
   S32 getBlockEnd() const { return mBlockEnd; }
   bool isInsertOn() const { return mInsertOn; }
   bool isCursorOn() const { return mCursorOn; }
   void forceValidateText();
   void execConsoleCallback();
   void playDeniedSound();
   void saveUndoState();
   void onUndo();
   void updateHistory(const UTF16Buffer& text, bool moveIndex);
   /// The character index under a canvas point: -1 left of the control, -2
   /// right of it.
   S32 setCursorPosFromPoint(const Point2I& point);
   /// The kept history entries, oldest first.
   const std::vector<std::string>& getHistory() const { return mHistory; }

   /// How many text edits are awake (the input method is on while any is).
   static S32 awakeCount() { return smAwakeCount; }

protected:
   /// The text as drawn: the text itself, or the mask once per character.
   UTF16Buffer shownText() const;
   /// Removes the selection, puts the cursor at its start and clears it.
   void cutSelection();
   void clearSelection() { mBlockStart = mBlockEnd = 0; }
   bool hasSelection() const { return mBlockEnd > 0; }
   void copyOrCut(bool cut);
   void paste();
   bool keyTyped(const GuiEvent& event);
   bool historyAllowed() const { return !mPassword && mHistorySize > 0 && !mHistory.empty(); }

   UTF16Buffer mTextBuffer;
   InternedString mValidateCommand;
   InternedString mEscapeCommand;
   SimObjectPtr<AudioProfile> mDeniedSound;
   S32 mBlinkFrameCount = 0;
   U32 mLastBlinkTime = 0;
   bool mCursorOn = false;
   SimObjectPtr<GuiCursor> mTextEditCursor;
   bool mInsertOn = true;
   S32 mMouseDragStart = 0;
   Point2I mTextDrawOffset = Point2I(0, 0);
   bool mTextDrawOffsetReset = true;
   bool mDragHit = false;
   bool mTabComplete = false;
   S32 mScrollDir = 0;
   UTF16Buffer mUndoText;
   S32 mUndoBlockStart = 0;
   S32 mUndoBlockEnd = 0;
   S32 mUndoCursorPos = 0;
   S32 mBlockStart = 0;
   S32 mBlockEnd = 0;
   S32 mCursorPos = 0;
   bool mHistoryDirty = false;
   S32 mHistoryLast = -1;
   S32 mHistoryIndex = 0;
   S32 mHistorySize = 0;
   bool mPassword = false;
   InternedString mPasswordMask;
   bool mSinkAllKeyEvents = false;
   /// Sized at onAdd; growable entries, so a long line is kept whole.
   std::vector<std::string> mHistory;

private:
   static S32 smAwakeCount;
};
