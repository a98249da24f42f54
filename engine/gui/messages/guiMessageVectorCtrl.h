#pragma once
// A chat box: shows a message vector's lines, wrapped to the control's width
// (continuation rows indented), with URL-like words in a match colour,
// underlined, and a script method called when one is clicked. It grows to
// the height of all its rows and is meant to sit inside a scroll control,
// which it keeps at the bottom while the view follows the newest line.
#include <deque>
#include <vector>

#include "gui/core/guiControl.h"
#include "gui/messages/messageVector.h"

class GuiMessageVectorCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   static constexpr S32 kMatchCount = 16;

   struct UrlMatch
   {
      S32 matchIndex;
      S32 first;
      S32 last;
   };
   struct WrapRow
   {
      S32 first;
      S32 last;
   };
   /// One run of a row: plain text (url -1) or part of URL `url`.
   struct LineElement
   {
      S32 url;
      S32 first;
      S32 last;
   };
   struct LineLayout
   {
      std::vector<std::vector<LineElement>> rows;
   };

   GuiMessageVectorCtrl();
   ~GuiMessageVectorCtrl() override;
   DECLARE_CONOBJECT(GuiMessageVectorCtrl);
   static void declareFields();

   bool onAdd() override;
   void onRemove() override;
   void afterFieldsApplied() override;
   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;

   virtual void lineInserted(U32 index);
   virtual void lineDeleted(U32 index);
   virtual void vectorDeleted();

   /// False for no vector or a sleeping control.
   bool attach(MessageVector* vector);
   void detach();
   bool isAttached() const { return mAttachedVector != nullptr; }
   MessageVector* getAttachedVector() const { return mAttachedVector; }

   /// (line, URL index) under a canvas point; (-1, -1) off every row, and
   /// URL -1 on plain text.
   std::pair<S32, S32> hitTestUrl(const Point2I& canvasPoint);

   // What the layout holds for line i (for views and tests).
   U32 getLineCount() const { return U32(mLines.size()); }
   const std::vector<UrlMatch>& getLineUrls(U32 i) const { return mLines[i].urls; }
   const std::vector<WrapRow>& getLineRows(U32 i) const { return mLines[i].rows; }
   const LineLayout& getLineLayout(U32 i) const { return mLines[i].layout; }
   /// The number of the line's first display row, counted over all lines.
   S32 getLineFirstRow(U32 i) const;
   S32 getRowHeight() const;

   /// Where the URLs of a text are (allowed matches followed by "://", up
   /// to the next space, tab or line feed).
   std::vector<UrlMatch> findUrls(const char* text) const;
   /// The display rows of a text at the control's width.
   std::vector<WrapRow> wrapLine(const char* text);
   static LineLayout buildLineElements(const std::vector<WrapRow>& rows, const std::vector<UrlMatch>& urls);

private:
   /// One line as laid out. Its first row is kept as a mark on a running
   /// count that only the lines' own order fixes: lines come and go at both
   /// ends of a chat log, and the marks of the others stay true without
   /// being visited (a line leaving the front moves the count's start).
   struct Line
   {
      std::vector<UrlMatch> urls;
      std::vector<WrapRow> rows;
      LineLayout layout;
      S64 mark = 0;
   };

   static void spectatorCallback(void* userData, MessageVectorChange change, U32 index);
   /// Marks lines from `mMarksValid` on, so every line's mark is true.
   void settleMarks() const;
   S32 totalRows() const { return mTotalRows; }
   void fitHeight();
   void rewrapLines();
   /// The last line whose first row is at or above `row`.
   U32 lineOfRow(S32 row) const;

   SimObjectPtr<MessageVector> mAttachedVector;
   S32 mLineSpacing = 0;
   S32 mLineContinuedIndex = 10;
   InternedString mAllowedMatches[kMatchCount] = {};
   ColorI mMatchColor = ColorI(0, 0, 255, 255);
   S32 mMaxColorIndex = 9;

   bool mUrlMouseDown = false;
   S32 mDownLine = -1;
   S32 mDownUrl = -1;

   mutable std::deque<Line> mLines;
   /// The mark of row 0: a line's first row is its mark less this.
   S64 mFirstMark = 0;
   /// Lines [0, mMarksValid) carry true marks.
   mutable size_t mMarksValid = 0;
   S32 mTotalRows = 0;
};
