#pragma once
// A book of pages with a strip of tabs along one side, one tab per page;
// clicking a tab shows its page and hides the others. Tabs wrap into more
// rows (or columns, at the sides) when they do not fit, and every filled row
// is stretched to the book's full length.
#include <vector>

#include "gui/windows/guiTabPageCtrl.h"


class GuiTabBookCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum TabPosition
   {
      AlignTop = 0,
      AlignBottom = 1,
      AlignLeft = 2,
      AlignRight = 3,
   };
   struct TabEntry
   {
      GuiTabPageCtrl* page = nullptr;
      S32 tabRow = -1;
      S32 tabColumn = -1;
      /// Local to the book.
      RectI tabRect;
   };

   GuiTabBookCtrl();
   ~GuiTabBookCtrl() override;
   DECLARE_CONOBJECT(GuiTabBookCtrl);
   static void declareFields();

   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void childResized(GuiControl* child) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void setUpdate() override;
   bool onWake() override;
   void onPreRender() override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onMouseDownEditor(const GuiEvent& event, Point2I offset) override;

   /// A new page, named after the book and itself, added as the visible one.
   GuiTabPageCtrl* createPage();
   void selectPage(GuiTabPageCtrl* page);
   /// Indexes outside the pages do nothing.
   void selectPage(S32 index);
   /// The tab at a local point, or null.
   const TabEntry* findTabAt(const Point2I& point) const;

   const std::vector<TabEntry>& getPages() const { return mPages; }
   GuiTabPageCtrl* getActivePage() const { return mActivePage; }
   GuiTabPageCtrl* getHoverPage() const { return mHoverPage; }
   const RectI& getPageRect() const { return mPageRect; }
   const RectI& getTabStripRect() const { return mTabStripRect; }

protected:
   void layoutTabs();
   /// The tabs of a filled row (or column) share what is left of its length.
   void balanceTabRow(S32 row, S32 used, bool columns);
   S32 tabLength(GuiTabPageCtrl* page) const;
   void drawTab(const TabEntry& tab, const Point2I& offset);
   void fitPages();

   S32 mTabPosition = AlignTop;
   S32 mTabHeight = 24;
   S32 mTabMargin = 7;
   S32 mMinTabWidth = 64;

   std::vector<TabEntry> mPages;
   SimObjectPtr<GuiTabPageCtrl> mActivePage;
   SimObjectPtr<GuiTabPageCtrl> mHoverPage;
   RectI mPageRect;
   RectI mTabStripRect;
   bool mUseTabBitmaps = false;
   S32 mLastTabPosition = AlignTop;
   S32 mLastTabHeight = 24;
};
