#pragma once
// A scene object that shows UTF-16 text inside its rectangle in world units.
// It keeps bitmap fonts at several pixel sizes and draws with the one that
// best matches how many screen pixels a line takes, so text stays sharp as
// the camera zooms. It lays the text out itself (line feeds, optional word
// wrap, alignment with justification), can fit its size to the text, and
// keeps a cursor and a selection for the level builder's text tool.
#include <vector>

#include "core/utf16Buffer.h"
#include "plx/core/plxSceneObject.h"
#include "xgl/gFont.h"

class plxTextObject : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   enum TextAlign : S32
   {
      Left = 0,
      Center = 1,
      Right = 2,
      Justify = 3,
   };

   /// One laid-out text unit, relative to the object's position.
   struct CharRect
   {
      F32 x = 0.0f;
      F32 y = 0.0f;
      F32 width = 0.0f;
      F32 height = 0.0f;
   };

   struct FontEntry
   {
      GFontHandle font;
      S32 size = 0;
   };

   plxTextObject();
   ~plxTextObject() override;
   DECLARE_CONOBJECT(plxTextObject);
   static void declareFields();

   void setSizeVector(const plxVector& size) override;
   void integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;

   virtual bool setFont(const char* name);
   virtual void setTextBuffer(const UTF16Buffer& buffer);
   virtual void setText(const char* utf8);
   /// Inserts at the cursor; the cursor after the inserted units.
   virtual S32 insertCharacter(const UTF16Buffer& text);
   virtual void renderText(GFont* font);
   virtual void renderCursor(GFont* font);

   // Fonts.
   bool addFontSize(S32 size);
   void removeFontSize(S32 size);
   void removeAllFontSizes();
   /// The entry whose size best serves a line of `pixels` screen pixels; null
   /// when the list is empty.
   const FontEntry* findFontForSize(S32 pixels) const;
   const std::vector<FontEntry>& getFonts() const { return fonts; }
   InternedString getFontName() const { return fontName; }

   // Text, cursor and selection.
   const UTF16Buffer& getTextBuffer() const { return text; }
   S32 setSelection(S32 start, S32 end);
   void setCursorPosition(S32 index) { setSelection(index, -1); }
   void deleteSelectedText();
   void deletePreviousCharacter();
   void deleteNextCharacter();
   S32 getCursor() const { return cursor; }
   S32 getSelectionEnd() const { return selectionEnd; }
   void setCursorShown(bool on) { cursorShown = on; }
   void setCursorAfterPrevious(bool on) { cursorAfterPrevious = on; }
   void setTextScaleLock(bool on) { textScaleLock = on; }
   void markLayoutDirty() { layoutDirty = true; }
   const ColorF& getCursorColour() const { return cursorColour; }

   // Geometry (each lays the text out first when needed).
   const Vector<CharRect>& getCharacterRects();
   RectF getCharacterBounds(S32 index);
   S32 getCharacterIndexAt(const plxVector& worldPoint);
   void setCursorAtPoint(const plxVector& worldPoint) { setCursorPosition(getCharacterIndexAt(worldPoint)); }
   S32 getLineOfCharacter(S32 index);
   S32 getFirstCharacterOfLine(S32 line);
   S32 getLineCount();
   RectF getTextBounds();
   void fitHeightToText();
   /// The size follows the text: widest line by number of lines.
   void fitSizeToText();

   // Settings with their side effects.
   void setWordWrap(bool on);
   void setLineHeight(F32 value);
   void setAspectRatio(F32 value);
   void setTextAlign(TextAlign align)
   {
      textAlign = align;
      layoutDirty = true;
   }
   bool getWordWrap() const { return wordWrap; }
   bool getHideOverflow() const { return hideOverflow; }
   bool getCursorAfterPrevious() const { return cursorAfterPrevious; }
   bool getCursorShown() const { return cursorShown; }
   bool getTextScaleLock() const { return textScaleLock; }
   F32 getLineHeight() const { return lineHeight; }
   F32 getAspectRatio() const { return aspectRatio; }
   TextAlign getTextAlign() const { return textAlign; }
   bool getAutoSize() const { return autoSize; }

   static const EnumTable& textAlignTable();

private:
   /// World units per font pixel, vertically, for a font of `pixelHeight`.
   F32 scaleFor(U32 pixelHeight);
   F32 advanceOf(GFont* font, UTF16 unit);
   void layout();
   void alignLine(U32 a, U32 b, F32 halfWidth);
   void refreshFontSizeList();

   bool layoutDirty = true;
   bool wordWrap = false;
   bool hideOverflow = true;
   TextAlign textAlign = Left;
   F32 lineHeight = 12.0f;
   F32 aspectRatio = 1.0f;
   F32 lineSpacing = 0.0f;
   F32 characterSpacing = 0.0f;
   std::vector<FontEntry> fonts;
   UTF16Buffer text;
   Vector<CharRect> rects;
   InternedString fontName = nullptr;
   S32 cursor = 0;
   S32 selectionEnd = -1;
   bool cursorShown = false;
   bool cursorAfterPrevious = false;
   ColorF cursorColour = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   F32 blinkTimer = 0.0f;
   bool autoSize = true;
   bool textScaleLock = false;
   // What the "text" and "fontSizes" fields address; they read back through
   // their own get functions.
   [[maybe_unused]] InternedString textFieldScratch = nullptr;
   Vector<S32> fontSizeList;
};
