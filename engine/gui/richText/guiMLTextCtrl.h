#pragma once
// Multi-line text with inline markup (QuessaML): fonts, colours, shadows,
// links, margins, justification, tab stops, clipping and bitmaps that text
// flows around. The text is laid out lazily into lines of atoms ("reflow")
// and the control takes the height of the laid-out text, so it usually sits
// in a scroll control, which it asks to show tags, the ends or the cursor.
#include <memory>
#include <string>

#include "base/dataChunker.h"
#include "core/utf16Buffer.h"
#include "gui/core/guiControl.h"
#include "gui/richText/markupFonts.h"
#include "math/mColor.h"
#include "xgl/gFont.h"
#include "xgl/textureManager.h"

class AudioProfile;

class GuiMLTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum Justification
   {
      LeftJustify,
      RightJustify,
      CenterJustify,
   };
   enum
   {
      /// How far from its '<' a tag is looked at.
      TagWindow = 1023,
   };

   struct FontEntry
   {
      std::string faceName;
      U32 size;
      GFontHandle fontRes;
      FontEntry* next;
      /// Named by the markup: the font comes from the shared markup fonts,
      /// which `usedFace` (the face that stands for it) finds again.
      bool fromMarkup;
      std::string usedFace;
      /// The last layout used it.
      bool used;
   };
   struct BitmapEntry
   {
      char* bitmapName;
      U32 bitmapNameLen;
      TextureHandle bitmapHandle;
      BitmapEntry* next;
   };
   struct Style
   {
      ColorI color;
      ColorI shadowColor;
      ColorI linkColor;
      ColorI linkColorHL;
      Point2I shadowOffset;
      FontEntry* font;
      bool used;
      Style* next;
   };
   struct URL
   {
      bool mouseDown;
      U32 textStart;
      U32 len;
      bool noUnderline;
   };
   struct Atom
   {
      U32 textStart;
      U32 len;
      S32 xStart;
      S32 yStart;
      U32 width;
      U32 baseLine;
      U32 descent;
      Style* style;
      bool isClipped;
      URL* url;
      Atom* next;
   };
   struct Line
   {
      S32 y;
      S32 height;
      S32 divStyle;
      U32 textStart;
      U32 len;
      Atom* atomList;
      Line* next;
   };
   struct BitmapRef
   {
      S32 x;
      S32 y;
      S32 width;
      S32 height;
      BitmapRef* nextBlocker;
      BitmapEntry* bitmap;
      BitmapRef* next;
   };
   struct LineTag
   {
      U32 id;
      S32 y;
      LineTag* next;
   };

   GuiMLTextCtrl();
   ~GuiMLTextCtrl() override;
   DECLARE_CONOBJECT(GuiMLTextCtrl);
   static void declareFields();

   bool onAdd() override;
   void afterFieldsApplied() override;
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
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
   bool onKeyDown(const GuiEvent& event) override;

   /// Lays the text out again: lines, atoms, bitmaps and tags.
   virtual void reflow();

   // ---- Text ----
   /// At most maxChars bytes of the UTF-8 text (never a character cut in two).
   void setText(const char* text, U32 length);
   /// Appends unless maxChars is set and the text alone reaches it.
   void addText(const char* text, U32 length, bool reformat);
   /// The text as UTF-8 into the buffer; the smaller of size and the length.
   U32 getText(char* buffer, U32 size) const;
   /// The whole text with its markup as UTF-8.
   std::string getTextUTF8() const;
   U32 getTextLength() const { return mTextBuffer.getLength(); }
   const UTF16Buffer& getTextBuffer() const { return mTextBuffer; }
   /// True when the position had to be clamped.
   bool setCursorPosition(S32 position);
   S32 getCursorPosition() const { return mCursorPosition; }
   void insertChars(const char* text, U32 length, U32 position);
   void deleteChars(U32 start, U32 end);
   void copyToClipboard(U32 start, U32 end);

   // ---- Layout queries (local coordinates) ----
   S32 getTextPosition(const Point2I& localPoint);
   Atom* findHitAtom(const Point2I& localPoint);
   void getCursorPositionAndColor(Point2I& cursorTop, Point2I& cursorBottom, ColorI& color);
   void ensureCursorOnScreen();
   void scrollToTag(U32 id);
   void scrollToTop();
   void scrollToBottom();

   const Line* getLines() const { return mLineList; }
   const BitmapRef* getBitmapRefs() const { return mBitmapList; }
   bool isDirty() const { return mDirty; }
   bool isSelectionActive() const { return mSelectionActive; }
   S32 getSelectionStart() const { return mSelectionStart; }
   S32 getSelectionEnd() const { return mSelectionEnd; }
   void setAlpha(F32 alpha) { mAlpha = alpha; }
   S32 getMaxChars() const { return mMaxChars; }

protected:
   /// Drops every font and bitmap and the layout, so the next reflow loads
   /// them again.
   void freeResources();
   void freeLineBuffers();
   void playDeniedSound();
   GuiControl* scrollParent() const;

   FontEntry* allocFont(const char* face, U32 faceLen, U32 size, bool fromMarkup);
   /// Lets go of the fonts the markup made for the layout before, keeping
   /// their names, so a new layout takes only what it uses.
   void releaseMarkupFonts();
   /// Forgets the fonts the new layout did not use.
   void dropUnusedFonts();
   BitmapEntry* allocBitmap(const char* name, U32 nameLen);
   Style* allocStyle(Style* copyFrom);
   Atom* buildTextAtom(U32 start, U32 len);
   /// The current style, copied first when laid-out text already uses it.
   Style* editableStyle();
   /// Ends the line at textStart; the next one starts at nextStart when
   /// that lies further on (past a newline or a break tag).
   void emitNewLine(U32 textStart, U32 nextStart = 0);
   void processEmitAtoms();
   Atom* splitAtomListEmit(Atom* list, S32 width);
   void emitBitmapToken(BitmapEntry* bitmap, U32 textStart, bool bitmapBreak);
   void emitTag(U32 id);
   void drawAtomText(bool selected, U32 start, U32 end, Atom* atom, Line* line, Point2I offset);

   UTF16Buffer mTextBuffer;
   InternedString mInitialText;
   S32 mMaxChars = -1;
   S32 mLineSpacingPixels = 2;
   bool mAllowColorChars = false;
   SimObjectPtr<AudioProfile> mDeniedSound;
   F32 mAlpha = 1.0f;
   bool mIsEditCtrl = false;
   bool mDirty = true;

   S32 mCursorPosition = 0;
   bool mSelectionActive = false;
   S32 mSelectionStart = 0;
   S32 mSelectionEnd = 0;
   S32 mSelectionAnchor = 0;
   Point2I mSelectionAnchorDropped = Point2I(0, 0);
   S32 mVertMoveAnchor = 0;
   bool mVertMoveAnchorValid = false;
   URL* mHitURL = nullptr;

   FontEntry* mFontList = nullptr;
   std::shared_ptr<MarkupFonts> mMarkupFonts;
   /// A font tag was refused for want of room since the control woke.
   bool mToldFontsFull = false;
   BitmapEntry* mBitmapList2 = nullptr;
   Line* mLineList = nullptr;
   BitmapRef* mBitmapList = nullptr;
   LineTag* mTagList = nullptr;
   DataChunker mViewChunker;
   DataChunker mResourceChunker;

   // Layout state while a reflow runs.
   U32 mScanPos = 0;
   Style* mCurStyle = nullptr;
   S32 mCurLMargin = 0;
   S32 mCurRMargin = 0;
   S32 mCurJustify = LeftJustify;
   S32 mCurDiv = 0;
   S32 mCurY = 0;
   S32 mCurX = 0;
   S32 mCurClipX = 0;
   S32 mMaxY = 0;
   URL* mCurURL = nullptr;
   Atom* mLineAtoms = nullptr;
   Atom** mLineAtomPtr = nullptr;
   Atom* mEmitList = nullptr;
   Atom** mEmitPtr = nullptr;
   Line** mLineInsert = nullptr;
   BitmapRef** mBitmapInsert = nullptr;
   BitmapRef* mBlockList = nullptr;
   BitmapRef mSentinel{};
   U32 mLineStart = 0;
   Vector<S32> mTabStops;
   U32 mCurTabStop = 0;
   /// Atoms placed by the placing now running, to see a line take none.
   bool mPlacedAny = false;
};
