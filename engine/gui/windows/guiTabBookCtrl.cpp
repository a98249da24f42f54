/*
 * Lays out a strip of tabs along one side of the control and shows one child page at a time in the
 * area that is left. Layout turns the labels and settings into tab rectangles, then into a strip
 * and a page area, and the pages are fitted to that area. A selection either walks all the pages
 * or, when the rest are known to stand hidden and fitted, handles just the ones touched since. The
 * hooks for child changes feed that knowledge by marking pages as touched or the tabs as due for
 * measuring. Selecting runs a script callback that may change the book, so counters and a saved
 * page order let the selection notice this and finish correctly.
 */
#include "gui/windows/guiTabBookCtrl.h"

#include <algorithm>

#include "base/str.h"
#include "gui/core/guiEditorHook.h"
#include "gui/core/guiProfileRender.h"
#include "gui/windows/guiTabPageCtrl.h"
#include "script/consoleTypes.h"
#include "sim/simBase.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiTabBookCtrl);

namespace
{
const EnumTable::Enums sPositionEnums[] = {
   {GuiTabBookCtrl::AlignTop, "Top"},
   {GuiTabBookCtrl::AlignLeft, "Left"},
   {GuiTabBookCtrl::AlignBottom, "Bottom"},
   {GuiTabBookCtrl::AlignRight, "Right"},
};
// The count must match the rows above when a position is added.
const EnumTable sPositionTable(4, sPositionEnums);

// True when the tabs are stacked down a vertical edge. Their length then runs along y and their
// lines stack along x, so the layout and drawing code swap axes on this answer.
bool sideTabs(S32 position)
{
   return position == GuiTabBookCtrl::AlignLeft || position == GuiTabBookCtrl::AlignRight;
}
}

GuiTabBookCtrl::GuiTabBookCtrl()
{
   mExtent.set(400, 300);
   mHearsChildScripts = true;
}

GuiTabBookCtrl::~GuiTabBookCtrl() = default;

void GuiTabBookCtrl::declareFields()
{
   Parent::declareFields();
   addField("TabPosition", TypeEnum, Offset(mTabPosition, GuiTabBookCtrl), 1, &sPositionTable);
   addField("TabHeight", TypeS32, Offset(mTabHeight, GuiTabBookCtrl));
   addField("TabMargin", TypeS32, Offset(mTabMargin, GuiTabBookCtrl));
   addField("MinTabWidth", TypeS32, Offset(mMinTabWidth, GuiTabBookCtrl));
}

bool GuiTabBookCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   // Having some pieces is enough to set the flag; drawTab and onRender each check for the number
   // they need and fill with plain colours otherwise.
   mUseTabBitmaps = profile && profile->constructBitmapArray() > 0;
   // Labels are measured in the profile's font, which exists only now: tabs
   // laid out while asleep took the smallest length.
   layoutTabs();
   // Measuring with the real font can change how many lines of tabs there are, and with that the
   // page area, so the pages are fitted after the layout.
   fitPages();
   return true;
}

// ==========================================================================
// Pages
// ==========================================================================
GuiTabPageCtrl* GuiTabBookCtrl::createPage()
{
   GuiTabPageCtrl* page = new GuiTabPageCtrl;
   page->setFieldValue("profile", "GuiTabPageProfile");
   // The id used in the name below is read after registration. A page that fails to register is
   // freed here and the caller gets null.
   if (!page->registerObject()) {
      delete page;
      return nullptr;
   }
   char name[64];
   // Both ids go into the name: page 1204 in book 1203 becomes "TabBookPage1203_1204".
   Str::format(name, sizeof(name), "TabBookPage%d_%d", S32(getId()), S32(page->getId()));
   page->assignName(name);
   addObject(page);
   return page;
}

// A page is listed, given a tab, fitted and selected at once. A child of another kind is taken out
// again and handed to the active page or, with no active page, to the book's parent; with no
// parent either, it is left out of the book.
void GuiTabBookCtrl::onChildAdded(GuiControl* child)
{
   GuiTabPageCtrl* page = dynamic_cast<GuiTabPageCtrl*>(child);
   if (!page) {
      Con::warnf("GuiTabBookCtrl::onChildAdded - attempting to add NON GuiTabPageCtrl as child page");
      removeObject(child);
      if (GuiTabPageCtrl* active = mActivePage)
         active->addObject(child);
      else {
         Con::warnf("GuiTabBookCtrl::onChildAdded - unable to find active page to reassign ownership of new child "
                    "control to, placing on parent");
         if (GuiControl* parent = getParentControl())
            parent->addObject(child);
      }
      return;
   }
   // Has to run before the list grows, so that a selection whose callback adds a page still holds
   // the order it began with.
   keepPagesForSelections();
   TabEntry entry;
   entry.page = page;
   mPages.push_back(entry);
   numberTab(mPages.size() - 1);
   mPageChanges++;
   // Keeps a lower bound of the pages' minimum extents on each axis, for pagesKeepExtent. A bound
   // of (8, 20) and a page with (5, 30) give (5, 20). Removing a page leaves it alone, as a bound
   // that is too low still holds.
   mPageMinBound.set(std::min(mPageMinBound.x, page->getMinExtent().x),
                     std::min(mPageMinBound.y, page->getMinExtent().y));
   // One page that does not move quietly rules out the short selection until a walk finds that all
   // of them do.
   if (!page->movesQuietly())
      mPagesFitted = false;
   // The new tab may open another line and shrink the page area, so the layout comes before the
   // page takes its size from mPageRect.
   layoutTabs();
   page->resizeControl(mPageRect.point, mPageRect.extent);
   selectPage(page);
}

void GuiTabBookCtrl::onChildRemoved(GuiControl* child)
{
   if (GuiTabPageCtrl* page = dynamic_cast<GuiTabPageCtrl*>(child)) {
      // A page knows its place, so a book emptied from its last page
      // searches nothing.
      size_t at = tabIndexOf(page);
      // The remembered place is checked against the list, and a plain search takes over if it does
      // not match.
      if (at >= mPages.size() || mPages[at].page != page)
         for (at = 0; at < mPages.size() && mPages[at].page != page; at++) {
         }
      if (at < mPages.size()) {
         if (mActivePage.getObject() == child)
            mActivePage = nullptr;
         if (mHoverPage.getObject() == child)
            mHoverPage = nullptr;
         // Its entry may stay in mTouched; takeTouched drops it because the page's group is no
         // longer this book.
         page->mTouched = false;
         keepPagesForSelections();
         // Renumbers whichever side of the gap is shorter. The steps balance when a page's index
         // is read as mTabIndex minus mTabBase. Removing index 1 of 5 raises page 0 to 1 and the
         // base to 1, so it still reads 0, while the stored 2 to 4 now read 1 to 3. Removing index
         // 3 of 5 just lowers the last page from 4 to 3.
         if (at < mPages.size() - 1 - at) {
            for (size_t i = 0; i < at; i++)
               mPages[i].page->mTabIndex++;
            mTabBase++;
         } else
            for (size_t i = at + 1; i < mPages.size(); i++)
               mPages[i].page->mTabIndex--;
         mPages.erase(mPages.begin() + std::ptrdiff_t(at));
         // A selection in progress compares this counter to learn that the list changed under it.
         mPageChanges++;
         // The tabs after it move.
         mTabsLaid = false;
      }
   }
   // If the active page was the one removed, its pointer was cleared above and the first remaining
   // page takes its place.
   if (mPages.empty())
      mActivePage = nullptr;
   else if (!mActivePage)
      mActivePage = mPages.front().page;
}

// The short way returns false before it has hidden or shown anything, so the full walk can start
// from scratch. The page must not be null.
void GuiTabBookCtrl::selectPage(GuiTabPageCtrl* page)
{
   if (!selectFittedPage(page))
      walkPages(page);
}

// Gives each running selection a copy of the page order as it was before the first change. Call it
// before altering mPages; the taken flag stops later changes from replacing the copy, and a
// selection during which nothing changes pays for no copy.
void GuiTabBookCtrl::keepPagesForSelections()
{
   for (PagesBefore* before : mSelectionsRunning)
      if (!before->taken) {
         before->taken = true;
         before->pages.reserve(mPages.size());
         for (const TabEntry& tab : mPages)
            before->pages.push_back(tab.page);
      }
}

// The page is made active and visible before the script hears of it, so onTabSelected finds the
// book already switched. The callback may do anything to the book, and callers must check
// isRemoved() afterwards.
void GuiTabBookCtrl::showPage(GuiTabPageCtrl* page)
{
   mActivePage = page;
   page->setVisibility(true);
   char label[GuiTextCtrl::MAX_STRING_LENGTH + 1];
   // The script gets a local copy, cut at MAX_STRING_LENGTH, so rewriting the page's text in the
   // callback leaves the argument intact. The extra byte holds the terminator.
   Str::copyN(label, page->getText(), GuiTextCtrl::MAX_STRING_LENGTH);
   label[GuiTextCtrl::MAX_STRING_LENGTH] = 0;
   Con::executefObject(this, 2, "onTabSelected", label);
}

void GuiTabBookCtrl::hidePage(GuiTabPageCtrl* page)
{
   // While this is set, notePageTouched ignores the page. Otherwise a report caused by the hiding
   // itself would list the page again for the next selection.
   mHiding = page;
   page->setVisibility(false);
   mHiding = nullptr;
}

void GuiTabBookCtrl::walkPages(GuiTabPageCtrl* page)
{
   // The callback may change the book, delete pages or the book itself: the
   // pages are walked from a copy, nothing is freed before the walk ends, and
   // a page that left the book is passed over.
   Sim::DeleteGuard guard;
   const std::vector<TabEntry> tabs(mPages.begin(), mPages.end());
   // The walk deals with the whole list, so earlier touches are dropped now; pages touched from
   // here on stay noted for the next selection.
   takeTouched();
   // A selection made inside the callback raises mWalks again, which is how this one sees below
   // that it was overtaken.
   const U32 walk = ++mWalks;
   const U32 changes = mPageChanges;
   const RectI area = mPageRect;
   for (const TabEntry& tab : tabs) {
      if (isRemoved())
         return;
      GuiTabPageCtrl* each = tab.page;
      if (each->isRemoved() || each->getGroup() != this)
         continue;
      if (each == page)
         showPage(each);
      else
         hidePage(each);
   }
   if (isRemoved())
      return;
   // Every page now stands hidden in the page area, unless the callback
   // changed the book meanwhile.
   bool quiet = true;
   for (size_t i = 0; i < mPages.size(); i++) {
      numberTab(i);
      quiet = quiet && mPages[i].page->movesQuietly();
   }
   // The short way is allowed next time only if the pages move quietly, no other selection ran,
   // the list kept its pages and the page area did not move. If one of these fails, the next
   // selection walks again.
   mPagesFitted = quiet && walk == mWalks && changes == mPageChanges && mPageRect == area;
   mFittedRect = area;
   mPlacesDue = false;
   if (GuiTabPageCtrl* active = mActivePage)
      notePageTouched(active);
}

// Selects by handling just the touched pages. False means nothing was done and a walk is needed;
// true means the selection is over, even when the book was removed halfway.
bool GuiTabBookCtrl::selectFittedPage(GuiTabPageCtrl* page)
{
   if (!mPagesFitted || mPages.empty() || isRemoved() || page->isRemoved() || page->getGroup() != this ||
       !pagesKeepExtent(mFittedRect.extent, mPageRect.extent))
      return false;
   const size_t at = tabIndexOf(page);
   if (at >= mPages.size() || mPages[at].page != page)
      return false;
   Sim::DeleteGuard guard;
   // The touched pages in their order: those before it are hidden and
   // fitted before its callback, as every page would be; the others stand
   // so already, and only their move with the page area is left, for later.
   std::vector<Touched> touched;
   // Indexes are taken now, because sorting and splitting around the chosen page depend on them.
   for (const SimObjectPtr<GuiTabPageCtrl>& each : takeTouched())
      touched.push_back({tabIndexOf(each), each});
   std::sort(touched.begin(), touched.end(), [](const Touched& a, const Touched& b) { return a.at < b.at; });
   const U32 walk = ++mWalks;
   const U32 changes = mPageChanges;
   // The order the selection begins with, should the pages change before
   // it ends.
   PagesBefore before;
   // The record lives on this stack frame, so it must leave the list on each way out. The guard
   // below sees to that, and as selections nest, the last one in is the first one out.
   mSelectionsRunning.push_back(&before);
   struct Running
   {
      std::vector<PagesBefore*>& running;
      ~Running() { running.pop_back(); }
   } running{mSelectionsRunning};
   size_t next = 0;
   // With pages 1 and 4 touched and page 3 chosen, page 1 is hidden here, and next stops at page
   // 4, which waits until after the callback.
   for (; next < touched.size() && touched[next].at < at; next++) {
      if (isRemoved())
         return true;
      GuiTabPageCtrl* each = touched[next].page;
      if (each && !each->isRemoved() && each->getGroup() == this)
         hidePage(each);
   }
   if (isRemoved())
      return true;
   // Only the place can differ in effect here, since the extents were compared on entry. The moves
   // are put off, and settleLayout makes them later.
   if (mPageRect.point != mFittedRect.point) {
      mPlacesDue = true;
      deferLayout();
   }
   // Set after the comparison above and before the callback, so that a layout settled from within
   // the callback uses the current area.
   mFittedRect = mPageRect;
   showPage(page);
   if (isRemoved())
      return true;
   if (before.taken || walk != mWalks || changes != mPageChanges || mFittedRect != mPageRect || !mPagesFitted) {
      // The callback changed the book: the pages after it are hidden as a
      // walk would, from the order it began with.
      mPagesFitted = false;
      // No copy was taken, so the list itself did not change and still has the order the selection
      // began with.
      if (!before.taken)
         for (const TabEntry& tab : mPages)
            before.pages.push_back(tab.page);
      hidePagesAfter(before.pages, page);
   } else {
      // Nothing changed but the pages the callback touched: those after it
      // are hidden with the ones touched before, in their order, and those
      // before it stay touched, as a walk would leave them.
      std::vector<Touched> after(touched.begin() + std::ptrdiff_t(next), touched.end());
      std::vector<SimObjectPtr<GuiTabPageCtrl>> since;
      // Takes out what the callback touched, so the loop can put back just the pages that should
      // stay noted.
      since.swap(mTouched);
      for (const SimObjectPtr<GuiTabPageCtrl>& each : since) {
         if (!each || each->isRemoved() || each->getGroup() != this) {
            if (each)
               each->mTouched = false;
         } else if (tabIndexOf(each) > at) {
            // The flag is cleared because this selection hides the page itself. Pages up to and
            // including the chosen one go back on the list with their flag still set.
            each->mTouched = false;
            after.push_back({tabIndexOf(each), each});
         } else
            mTouched.push_back(each);
      }
      // Nothing moved the pages: the indexes taken before the callback
      // hold.
      std::sort(after.begin(), after.end(), [](const Touched& a, const Touched& b) { return a.at < b.at; });
      for (size_t i = 0; i < after.size(); i++) {
         if (isRemoved())
            return true;
         GuiTabPageCtrl* each = after[i].page;
         // A page touched both before the selection and again by the callback is in the list
         // twice. Sorting put the two side by side, so the second is passed over.
         if (i > 0 && after[i - 1].at == after[i].at)
            continue;
         if (each && each != page && !each->isRemoved() && each->getGroup() == this)
            hidePage(each);
      }
      if (isRemoved())
         return true;
      // Hiding the later pages may have changed the book too; if so, the next selection must walk.
      if (walk != mWalks || changes != mPageChanges || mFittedRect != mPageRect)
         mPagesFitted = false;
   }
   // The page on show is the one not hidden, so it counts as touched and the next selection of
   // another page will hide it.
   if (GuiTabPageCtrl* active = mActivePage)
      notePageTouched(active);
   return true;
}

// Hides the pages that follow the given one in the saved order, skipping those that have left the
// book. The list holds plain pointers, so the caller's DeleteGuard must still be in force. If the
// page is not in the list, nothing happens.
void GuiTabBookCtrl::hidePagesAfter(const std::vector<GuiTabPageCtrl*>& pages, GuiTabPageCtrl* page)
{
   auto from = std::find(pages.begin(), pages.end(), page);
   if (from == pages.end())
      return;
   // The pages put off before the callback stand where a walk would have
   // put them before those after it are hidden in the page area as it is.
   if (from + 1 != pages.end())
      settleLayout();
   for (auto it = from + 1; it != pages.end(); ++it) {
      if (isRemoved())
         return;
      GuiTabPageCtrl* each = *it;
      if (each->isRemoved() || each->getGroup() != this)
         continue;
      hidePage(each);
   }
}

// Hands over the touched pages and leaves the list empty. Pages that were deleted, removed or
// moved to another group are filtered out.
std::vector<SimObjectPtr<GuiTabPageCtrl>> GuiTabBookCtrl::takeTouched()
{
   std::vector<SimObjectPtr<GuiTabPageCtrl>> touched;
   touched.swap(mTouched);
   std::erase_if(touched, [this](const SimObjectPtr<GuiTabPageCtrl>& page) {
      return !page || page->isRemoved() || page->getGroup() != this;
   });
   // With the flag down, a page touched again during the selection is listed anew; notePageTouched
   // would otherwise skip it.
   for (GuiTabPageCtrl* page : touched)
      page->mTouched = false;
   return touched;
}

// Lists a page for the next selection to deal with. The flag on the page keeps it from being
// listed twice without searching the list.
void GuiTabBookCtrl::notePageTouched(GuiTabPageCtrl* page)
{
   if (page == mHiding || page->mTouched || page->getGroup() != this)
      return;
   page->mTouched = true;
   mTouched.push_back(page);
}

// Tells whether pages fitted to one extent would come out the same size in the other. With a bound
// of 100 in x, going from 40 to 60 changes nothing, as pages are 100 or wider in both cases, while
// 40 to 120 may.
bool GuiTabBookCtrl::pagesKeepExtent(const Point2I& from, const Point2I& to) const
{
   // A page takes the area's extent raised to its minimum extent: below
   // every page's minimum, one extent is as good as another.
   return (from.x == to.x || (from.x <= mPageMinBound.x && to.x <= mPageMinBound.x)) &&
          (from.y == to.y || (from.y <= mPageMinBound.y && to.y <= mPageMinBound.y));
}

void GuiTabBookCtrl::settleLayout()
{
   if (!mPlacesDue)
      return;
   // Cleared first, so a call that comes back here while the pages are moving returns at once.
   mPlacesDue = false;
   // Pages touched since they were put off were settled before (a script
   // or the canvas reaching them settles first) and stand where they were
   // put since.
   for (const TabEntry& tab : mPages) {
      GuiTabPageCtrl* page = tab.page;
      // Only the place is changed. The short selection put the move off because the extent was
      // already right.
      if (!page->mTouched && page->getPosition() != mFittedRect.point)
         page->resizeControl(mFittedRect.point, page->getExtent());
   }
}

void GuiTabBookCtrl::selectPage(S32 index)
{
   // An index outside the list is ignored: with three pages, 0 to 2 select and -1 or 3 do nothing.
   if (index >= 0 && index < S32(mPages.size()))
      selectPage(mPages[size_t(index)].page);
}

// Takes a point in the book's own coordinates and returns the tab under it, or null. The result
// points into mPages, so use it before pages are added or removed.
const GuiTabBookCtrl::TabEntry* GuiTabBookCtrl::findTabAt(const Point2I& point) const
{
   // layoutTabs places nothing while the height is zero or less, so rectangles left from an
   // earlier layout must not be hit.
   if (mPages.empty() || mTabHeight <= 0)
      return nullptr;
   for (const TabEntry& tab : mPages)
      if (tab.tabRect.pointInRect(point))
         return &tab;
   return nullptr;
}

// ==========================================================================
// Layout
// ==========================================================================
S32 GuiTabBookCtrl::tabLength(GuiTabPageCtrl* page) const
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   // An empty label measures 0, so its tab takes the smallest length.
   const char* label = page->getText();
   S32 textWidth = 0;
   if (font && label && label[0])
      textWidth = S32(font->measureText(label));
   // The margin counts on both ends. With a minimum of 64 and a margin of 7, a label 40 wide gives
   // 54 and so takes 64, while one 80 wide takes 94.
   return std::max(mMinTabWidth, textWidth + 2 * mTabMargin);
}

// Shares a finished line's spare length equally among its tabs. Tabs of 100, 120 and 130 in a
// length of 400 use 350, so each grows by 16 and they shift by 0, 16 and 32; the 2 left by the
// division stay empty at the end. A tab too long for the line gets a negative share and shrinks:
// 500 in 400 loses 100.
void GuiTabBookCtrl::balanceTabRow(size_t from, size_t to, S32 used, bool columns)
{
   // The range is empty when the very first tab is already longer than the line. Returning also
   // avoids dividing by zero.
   if (from >= to)
      return;
   const S32 count = S32(to - from);
   const S32 length = columns ? mExtent.y : mExtent.x;
   const S32 share = (length - used) / count;
   S32 given = 0;
   for (size_t i = from; i < to; i++) {
      RectI& rect = mPages[i].tabRect;
      if (columns) {
         rect.point.y += given;
         rect.extent.y += share;
      } else {
         rect.point.x += given;
         rect.extent.x += share;
      }
      given += share;
   }
}

void GuiTabBookCtrl::placeTab(TabEntry& tab, S32 line, S32 pen, S32 length)
{
   switch (mTabPosition) {
   case AlignBottom: tab.tabRect = RectI(pen, mExtent.y - (line + 1) * mTabHeight, length, mTabHeight); break;
   case AlignLeft: tab.tabRect = RectI(mTabHeight * line, pen, mTabHeight, length); break;
   case AlignRight: tab.tabRect = RectI(mExtent.x - (line + 1) * mTabHeight, pen, mTabHeight, length); break;
   default: tab.tabRect = RectI(pen, mTabHeight * line, length, mTabHeight); break;
   }
   const bool columns = sideTabs(mTabPosition);
   tab.tabRow = columns ? -1 : line;
   tab.tabColumn = columns ? line : -1;
}

// Compares what the last layout was built from with the present values. Labels are not compared,
// so a change to one must clear mTabsLaid, as onChildFieldModified does.
bool GuiTabBookCtrl::tabsHold() const
{
   GuiControlProfile* profile = mProfile;
   return mTabsLaid && mLaidExtent == mExtent && mLaidPosition == mTabPosition && mLaidTabHeight == mTabHeight &&
          mLaidTabMargin == mTabMargin && mLaidMinTabWidth == mMinTabWidth && mLaidProfile == profile &&
          mLaidFont == (profile ? profile->getFont() : nullptr);
}

void GuiTabBookCtrl::layoutTabs()
{
   if (mPages.empty() || mTabHeight <= 0) {
      // The old rectangles stay, but are marked stale so that a full layout follows once there are
      // pages and a positive height.
      mTabsLaid = false;
      return;
   }
   const bool columns = sideTabs(mTabPosition);
   const S32 length = columns ? mExtent.y : mExtent.x;
   // Laid out already: the tabs stand as a layout would put them, but for
   // one added since, which goes where the layout would put it.
   size_t from = 0;
   S32 pen = 0;
   S32 line = 0;
   size_t lineStart = 0;
   // Resumes only when the count is unchanged or one higher. The saved pen, line and line start
   // are what the loop would hold on reaching the new tab.
   if (tabsHold() && mLaidCount <= mPages.size() && mPages.size() <= mLaidCount + 1) {
      from = mLaidCount;
      pen = mLaidPen;
      line = mLaidLine;
      lineStart = mLaidLineStart;
   }
   if (from == mPages.size() && from > 0)
      return;
   for (size_t i = from; i < mPages.size(); i++) {
      TabEntry& tab = mPages[i];
      const S32 tabLen = tabLength(tab.page);
      if (pen + tabLen > length) {
         balanceTabRow(lineStart, i, pen, columns);
         line++;
         pen = 0;
         lineStart = i;
      }
      placeTab(tab, line, pen, tabLen);
      pen += tabLen;
   }
   setStripRects(line + 1);

   GuiControlProfile* profile = mProfile;
   mTabsLaid = true;
   mLaidCount = mPages.size();
   mLaidLine = line;
   mLaidLineStart = lineStart;
   mLaidPen = pen;
   mLaidExtent = mExtent;
   mLaidPosition = mTabPosition;
   mLaidTabHeight = mTabHeight;
   mLaidTabMargin = mTabMargin;
   mLaidMinTabWidth = mMinTabWidth;
   mLaidProfile = profile;
   mLaidFont = profile ? profile->getFont() : nullptr;
}

// Splits the book between the tab strip and the pages. Two lines of 24 on top of a book 300 high
// give a strip of 48 and a page area starting at 48 with height 252.
void GuiTabBookCtrl::setStripRects(S32 lines)
{
   const S32 strip = lines * mTabHeight;
   switch (mTabPosition) {
   case AlignBottom:
      mTabStripRect = RectI(0, mExtent.y - strip, mExtent.x, strip);
      mPageRect = RectI(0, 0, mExtent.x, mExtent.y - strip);
      break;
   case AlignLeft:
      mTabStripRect = RectI(0, 0, strip, mExtent.y);
      mPageRect = RectI(strip, 0, mExtent.x - strip, mExtent.y);
      break;
   case AlignRight:
      mTabStripRect = RectI(mExtent.x - strip, 0, strip, mExtent.y);
      mPageRect = RectI(0, 0, mExtent.x - strip, mExtent.y);
      break;
   default:
      mTabStripRect = RectI(0, 0, mExtent.x, strip);
      mPageRect = RectI(0, strip, mExtent.x, mExtent.y - strip);
      break;
   }
}

void GuiTabBookCtrl::fitPages()
{
   Vector<SimObject*> children;
   // Works from a snapshot, since resizing a child may change the set of children; the group check
   // passes over those that have left.
   snapshot(children);
   for (SimObject* object : children)
      if (GuiControl* child = dynamic_cast<GuiControl*>(object); child && child->getGroup() == this)
         child->resizeControl(mPageRect.point, mPageRect.extent);
   // Every page stands in the page area now; which are hidden is the last
   // selection's business.
   mFittedRect = mPageRect;
   mPlacesDue = false;
}

void GuiTabBookCtrl::setUpdate()
{
   Parent::setUpdate();
   layoutTabs();
}

void GuiTabBookCtrl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   // The parent goes first because the layout reads mExtent, and the pages go last because they
   // need the new mPageRect.
   Parent::resizeControl(newPosition, newExtent);
   layoutTabs();
   fitPages();
}

void GuiTabBookCtrl::childResized(GuiControl* child)
{
   // Pages always fill the page area.
   if (child && child->getGroup() == this) {
      // Noted before it is put back in the page area, so that the next selection hides and checks
      // this page again.
      if (GuiTabPageCtrl* page = dynamic_cast<GuiTabPageCtrl*>(child))
         notePageTouched(page);
      child->resizeControl(mPageRect.point, mPageRect.extent);
   }
}

void GuiTabBookCtrl::onChildFieldModified(GuiControl* child)
{
   Parent::onChildFieldModified(child);
   // A label, size, place or minimum extent written: the tabs are measured
   // again, and the page is hidden and fitted again by the next selection.
   mTabsLaid = false;
   if (GuiTabPageCtrl* page = dynamic_cast<GuiTabPageCtrl*>(child); page && page->getGroup() == this) {
      // A written minimum extent can lower the bound, which would otherwise let pagesKeepExtent
      // treat two different sizes as equal.
      mPageMinBound.set(std::min(mPageMinBound.x, page->getMinExtent().x),
                        std::min(mPageMinBound.y, page->getMinExtent().y));
      notePageTouched(page);
   }
}

void GuiTabBookCtrl::onChildScripted(GuiControl* child)
{
   Parent::onChildScripted(child);
   // A script that reached the page may have shown or moved it, so it can no longer be taken as
   // hidden and fitted.
   if (GuiTabPageCtrl* page = dynamic_cast<GuiTabPageCtrl*>(child); page && page->getGroup() == this)
      notePageTouched(page);
}

void GuiTabBookCtrl::onFieldModified(const char* fieldName)
{
   Parent::onFieldModified(fieldName);
   mTabsLaid = false;
}

void GuiTabBookCtrl::onPreRender()
{
   // Catches a position or height changed since the last frame; in other frames this costs two
   // comparisons.
   if (mTabPosition == mLastTabPosition && mTabHeight == mLastTabHeight)
      return;
   mLastTabPosition = mTabPosition;
   mLastTabHeight = mTabHeight;
   layoutTabs();
   // Resizing to the present rectangle changes no size, but it fits the pages to the new page
   // area.
   resizeControl(mPosition, mExtent);
}

// ==========================================================================
// Mouse
// ==========================================================================
void GuiTabBookCtrl::onMouseDown(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (!mTabStripRect.pointInRect(local))
      return;
   if (const TabEntry* tab = findTabAt(local))
      selectPage(tab->page);
}

void GuiTabBookCtrl::onMouseMove(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mTabStripRect.pointInRect(local)) {
      const TabEntry* tab = findTabAt(local);
      // A spot in the strip that no tab covers, such as the end of the last line, clears the
      // hover.
      mHoverPage = tab ? tab->page : nullptr;
   }
   Parent::onMouseMove(event);
}

void GuiTabBookCtrl::onMouseLeave(const GuiEvent&)
{
   mHoverPage = nullptr;
}

// Returns true only when a tab was hit.
bool GuiTabBookCtrl::onMouseDownEditor(const GuiEvent& event, Point2I)
{
   bool handled = false;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   if (mTabStripRect.pointInRect(local))
      if (const TabEntry* tab = findTabAt(local)) {
         selectPage(tab->page);
         handled = true;
      }
   // While the editor works inside this book, the page on show is what the
   // designer edits next.
   GuiEditorHook* editor = GuiEditor::activeGuiEditor();
   // Runs after the selection above, so a click on a tab passes the newly shown page to the
   // editor.
   if (GuiEditor::guiEditorAwake() && editor && editor->getCurrentAddSet() == this)
      if (GuiTabPageCtrl* page = mActivePage)
         editor->setSelection(page);
   return handled;
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiTabBookCtrl::drawTab(const TabEntry& tab, const Point2I& offset)
{
   GuiControlProfile* profile = mProfile;
   // Tab rectangles are relative to the book; the offset moves them to where it is drawn.
   const RectI rect(tab.tabRect.point + offset, tab.tabRect.extent);
   const bool active = tab.page == mActivePage.getObject();
   const bool hovered = tab.page == mHoverPage.getObject();
   const bool side = sideTabs(mTabPosition);
   if (mUseTabBitmaps && profile->getBitmapArrayRects().size() >= 9) {
      // Active gives 1, plain 2 and hovered 3, with active winning over hovered. Side tabs add 3,
      // so a hovered side tab uses 6.
      const S32 state = (active ? 1 : hovered ? 3 : 2) + (side ? 3 : 0);
      renderBitmapArrayBar(rect, state, profile);
   } else
      xglDrawRectFill(rect, active ? profile->mFillColor : hovered ? profile->mFillColorHL : profile->mFillColorNA);

   GFont* font = profile->getFont();
   const char* label = tab.page->getText();
   if (!font || !label)
      return;
   const S32 labelWidth = S32(font->measureText(label));
   const S32 fontHeight = S32(font->getHeight());
   const S32 along = side ? rect.extent.y : rect.extent.x;
   S32 free = 0;
   // A label longer than its tab keeps 0 and begins at the tab's start whatever the alignment. One
   // of 60 in a tab of 100 starts at 40 when right justified and at 20 when centred.
   if (labelWidth <= along) {
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         free = along - labelWidth;
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         free = (along - labelWidth) / 2;
   }
   Point2I at;
   F32 rotation = 0.0f;
   if (side) {
      // The text is turned, so the font height is spent along x: a tab 24 wide and a font 14 high
      // give 14 + 5 = 19.
      at = Point2I(fontHeight + (rect.extent.x - fontHeight) / 2, free);
      rotation = -90.0f;
   } else
      at = Point2I(free, (rect.extent.y - fontHeight) / 2);
   xglSetModulationColor(profile->fontColor().toColorF());
   xglDrawText(font, rect.point + at + profile->mTextOffset, label, profile->mFontColors, 9, rotation);
}

void GuiTabBookCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   // drawTab uses the profile without checking it, so a book with none draws only its children.
   if (!profile) {
      renderChildControls(offset, updateRect);
      return;
   }
   // drawTab changes the modulation colour for its labels; it is put back at the end so that later
   // drawing is not tinted.
   const ColorF saved = xglGetModulationColorF();
   const RectI bounds(offset, mExtent);
   const S32 pieces = S32(profile->getBitmapArrayRects().size());
   // The frame starts at piece 19, so at least 20 pieces must exist.
   if (mUseTabBitmaps && pieces >= 20)
      renderBitmapArrayFrameAt(bounds, 19, profile);
   else
      xglDrawRectFill(bounds, profile->mFillColor);
   for (const TabEntry& tab : mPages)
      drawTab(tab, offset);
   renderChildControls(offset, updateRect);
   xglSetModulationColor(saved);
}
