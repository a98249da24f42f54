#pragma once
// A book of pages with a strip of tabs along one side, one tab per page;
// clicking a tab shows its page and hides the others. Tabs wrap into more
// rows (or columns, at the sides) when they do not fit, and every filled row
// is stretched to the book's full length.
#include <deque>
#include <vector>

#include "gui/windows/guiTabPageCtrl.h"

class GFont;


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
   void onChildFieldModified(GuiControl* child) override;
   void onChildScripted(GuiControl* child) override;
   void onFieldModified(const char* fieldName) override;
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
   /// A page's state changed in a way that hiding it would undo (its focus
   /// among its children): selecting another page hides it again.
   void notePageTouched(GuiTabPageCtrl* page);

   const std::deque<TabEntry>& getPages() const { return mPages; }
   GuiTabPageCtrl* getActivePage() const { return mActivePage; }
   GuiTabPageCtrl* getHoverPage() const { return mHoverPage; }
   const RectI& getPageRect() const { return mPageRect; }
   const RectI& getTabStripRect() const { return mTabStripRect; }

protected:
   void settleLayout() override;

   void layoutTabs();
   /// The tabs mPages[from, to), a filled row (or column), share what is
   /// left of its length.
   void balanceTabRow(size_t from, size_t to, S32 used, bool columns);
   /// Puts a tab at `pen` in row (or column) `line`.
   void placeTab(TabEntry& tab, S32 line, S32 pen, S32 length);
   /// The strip and page area for `lines` rows (or columns) of tabs.
   void setStripRects(S32 lines);
   S32 tabLength(GuiTabPageCtrl* page) const;
   void drawTab(const TabEntry& tab, const Point2I& offset);
   void fitPages();

   // ---- Tabs laid out ----
   // The last layout's state, while what it read stands: laying out again
   // would give the same tabs, and a tab added after them goes where the
   // layout would put it, without every label measured again.
   bool tabsHold() const;
   bool mTabsLaid = false;
   size_t mLaidCount = 0;
   /// The row being filled: its number, where its first tab is, where the
   /// next tab goes.
   S32 mLaidLine = 0;
   size_t mLaidLineStart = 0;
   S32 mLaidPen = 0;
   Point2I mLaidExtent;
   S32 mLaidPosition = AlignTop;
   S32 mLaidTabHeight = 0;
   S32 mLaidTabMargin = 0;
   S32 mLaidMinTabWidth = 0;
   GuiControlProfile* mLaidProfile = nullptr;
   GFont* mLaidFont = nullptr;

   // ---- Pages selected ----
   // Selecting a page hides every other one and fits it to the page area.
   // A page already hidden and fitted, none of whose children has its
   // focus, is hidden and fitted again to no effect: only the pages touched
   // since the last selection (the one shown, those scripts or focus
   // changes reached) are visited, those before the selected one before its
   // callback and those after it after, and the others' move with the page
   // area is put off (settleLayout).
   /// Walks every page, as a selection does.
   void walkPages(GuiTabPageCtrl* page);
   /// Selects a page by visiting the touched pages only; false when every
   /// page must be walked.
   bool selectFittedPage(GuiTabPageCtrl* page);
   /// What a walk would do after the selected page's callback changed the
   /// book: the pages after it (in `pages`, the order the selection began
   /// with) hidden.
   void hidePagesAfter(const std::vector<GuiTabPageCtrl*>& pages, GuiTabPageCtrl* page);
   /// The pages as a selection running its callback found them, taken when
   /// the pages first change meanwhile.
   struct PagesBefore
   {
      bool taken = false;
      std::vector<GuiTabPageCtrl*> pages;
   };
   /// The page order is about to change: selections running keep the one
   /// they began with.
   void keepPagesForSelections();
   std::vector<PagesBefore*> mSelectionsRunning;
   /// A touched page and its index when a selection took it.
   struct Touched
   {
      size_t at;
      SimObjectPtr<GuiTabPageCtrl> page;
   };
   /// Whether a page fitted to `from` keeps its extent when fitted to `to`.
   bool pagesKeepExtent(const Point2I& from, const Point2I& to) const;
   /// The shown page of a selection: shown and announced.
   void showPage(GuiTabPageCtrl* page);
   void hidePage(GuiTabPageCtrl* page);
   std::vector<SimObjectPtr<GuiTabPageCtrl>> takeTouched();
   std::vector<SimObjectPtr<GuiTabPageCtrl>> mTouched;
   /// Every page stands hidden (the touched ones aside) in mFittedRect; its
   /// indexes are noted in the pages.
   bool mPagesFitted = false;
   RectI mFittedRect;
   /// Pages whose move to mFittedRect was put off.
   bool mPlacesDue = false;
   /// The least minimum extent of any page, each axis.
   Point2I mPageMinBound = Point2I(S32_MAX, S32_MAX);
   /// The page a selection is hiding (its own report is no touch).
   GuiTabPageCtrl* mHiding = nullptr;
   /// Selections and pages added or removed so far: a selection can tell
   /// whether another ran, or the pages changed, inside its callback.
   U32 mWalks = 0;
   U32 mPageChanges = 0;

   S32 mTabPosition = AlignTop;
   S32 mTabHeight = 24;
   S32 mTabMargin = 7;
   S32 mMinTabWidth = 64;

   /// A deque, so that a book emptied from its first page moves no other.
   std::deque<TabEntry> mPages;
   // A page knows its place as a number: its index plus mTabBase. Taking a
   // page out renumbers the pages on the shorter side of it (those before
   // it count from a base one higher), so a book emptied from either end
   // renumbers none.
   size_t mTabBase = 0;
   size_t tabIndexOf(const GuiTabPageCtrl* page) const { return page->mTabIndex - mTabBase; }
   void numberTab(size_t index) { mPages[index].page->mTabIndex = mTabBase + index; }
   SimObjectPtr<GuiTabPageCtrl> mActivePage;
   SimObjectPtr<GuiTabPageCtrl> mHoverPage;
   RectI mPageRect;
   RectI mTabStripRect;
   bool mUseTabBitmaps = false;
   S32 mLastTabPosition = AlignTop;
   S32 mLastTabHeight = 24;
};
