#pragma once
// A chat box: shows a message vector's lines, wrapped to the control's width
// (continuation rows indented), with URL-like words in a match colour,
// underlined, and a script method called when one is clicked. It grows to
// the height of all its rows and is meant to sit inside a scroll control,
// which it keeps at the bottom while the view follows the newest line.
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
      S32 firstRow = 0;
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
   U32 getLineCount() const { return U32(mLineRows.size()); }
   const std::vector<UrlMatch>& getLineUrls(U32 i) const { return mLineUrls[i]; }
   const std::vector<WrapRow>& getLineRows(U32 i) const { return mLineRows[i]; }
   const LineLayout& getLineLayout(U32 i) const { return mLineLayouts[i]; }
   S32 getRowHeight() const;

   /// Where the URLs of a text are (allowed matches followed by "://", up
   /// to the next space, tab or line feed).
   std::vector<UrlMatch> findUrls(const char* text) const;
   /// The display rows of a text at the control's width.
   std::vector<WrapRow> wrapLine(const char* text);
   static LineLayout buildLineElements(const std::vector<WrapRow>& rows, const std::vector<UrlMatch>& urls);

private:
   static void spectatorCallback(void* userData, MessageVectorChange change, U32 index);
   void recomputeFirstRows();
   S32 totalRows() const;
   void fitHeight();

   SimObjectPtr<MessageVector> mAttachedVector;
   S32 mLineSpacing = 0;
   S32 mLineContinuedIndex = 10;
   InternedString mAllowedMatches[kMatchCount] = {};
   ColorI mMatchColor = ColorI(0, 0, 255, 255);
   S32 mMaxColorIndex = 9;

   bool mUrlMouseDown = false;
   S32 mDownLine = -1;
   S32 mDownUrl = -1;

   std::vector<std::vector<UrlMatch>> mLineUrls;
   std::vector<std::vector<WrapRow>> mLineRows;
   std::vector<LineLayout> mLineLayouts;
};
