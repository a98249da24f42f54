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
const EnumTable sPositionTable(4, sPositionEnums);

bool sideTabs(S32 position)
{
   return position == GuiTabBookCtrl::AlignLeft || position == GuiTabBookCtrl::AlignRight;
}
}

GuiTabBookCtrl::GuiTabBookCtrl()
{
   mExtent.set(400, 300);
   mPages.reserve(12);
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
   mUseTabBitmaps = profile && profile->constructBitmapArray() > 0;
   // Labels are measured in the profile's font, which exists only now: tabs
   // laid out while asleep took the smallest length.
   layoutTabs();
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
   if (!page->registerObject()) {
      delete page;
      return nullptr;
   }
   char name[64];
   Str::format(name, sizeof(name), "TabBookPage%d_%d", S32(getId()), S32(page->getId()));
   page->assignName(name);
   addObject(page);
   return page;
}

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
   TabEntry entry;
   entry.page = page;
   mPages.push_back(entry);
   layoutTabs();
   page->resizeControl(mPageRect.point, mPageRect.extent);
   selectPage(page);
}

void GuiTabBookCtrl::onChildRemoved(GuiControl* child)
{
   for (size_t i = 0; i < mPages.size(); i++)
      if (mPages[i].page == child) {
         if (mActivePage.getObject() == child)
            mActivePage = nullptr;
         if (mHoverPage.getObject() == child)
            mHoverPage = nullptr;
         mPages.erase(mPages.begin() + std::ptrdiff_t(i));
         break;
      }
   if (mPages.empty())
      mActivePage = nullptr;
   else if (!mActivePage)
      mActivePage = mPages.front().page;
}

void GuiTabBookCtrl::selectPage(GuiTabPageCtrl* page)
{
   // The callback may change the book, delete pages or the book itself: the
   // pages are walked from a copy, nothing is freed before the walk ends, and
   // a page that left the book is passed over.
   Sim::DeleteGuard guard;
   const std::vector<TabEntry> tabs = mPages;
   for (const TabEntry& tab : tabs) {
      if (isRemoved())
         return;
      GuiTabPageCtrl* each = tab.page;
      if (each->isRemoved() || each->getGroup() != this)
         continue;
      if (each == page) {
         mActivePage = each;
         each->setVisibility(true);
         char label[GuiTextCtrl::MAX_STRING_LENGTH + 1];
         Str::copyN(label, each->getText(), GuiTextCtrl::MAX_STRING_LENGTH);
         label[GuiTextCtrl::MAX_STRING_LENGTH] = 0;
         Con::executefObject(this, 2, "onTabSelected", label);
      } else
         each->setVisibility(false);
   }
}

void GuiTabBookCtrl::selectPage(S32 index)
{
   if (index >= 0 && index < S32(mPages.size()))
      selectPage(mPages[size_t(index)].page);
}

const GuiTabBookCtrl::TabEntry* GuiTabBookCtrl::findTabAt(const Point2I& point) const
{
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
   return std::max(mMinTabWidth, textWidth + 2 * mTabMargin);
}

void GuiTabBookCtrl::balanceTabRow(S32 row, S32 used, bool columns)
{
   S32 count = 0;
   for (const TabEntry& tab : mPages)
      if ((columns ? tab.tabColumn : tab.tabRow) == row)
         count++;
   if (count == 0)
      return;
   const S32 length = columns ? mExtent.y : mExtent.x;
   const S32 share = (length - used) / count;
   S32 given = 0;
   for (TabEntry& tab : mPages) {
      if ((columns ? tab.tabColumn : tab.tabRow) != row)
         continue;
      if (columns) {
         tab.tabRect.point.y += given;
         tab.tabRect.extent.y += share;
      } else {
         tab.tabRect.point.x += given;
         tab.tabRect.extent.x += share;
      }
      given += share;
   }
}

void GuiTabBookCtrl::layoutTabs()
{
   if (mPages.empty() || mTabHeight <= 0)
      return;
   const bool columns = sideTabs(mTabPosition);
   const S32 length = columns ? mExtent.y : mExtent.x;
   S32 pen = 0;
   S32 line = 0;
   for (TabEntry& tab : mPages) {
      const S32 tabLen = tabLength(tab.page);
      if (pen + tabLen > length) {
         balanceTabRow(line, pen, columns);
         line++;
         pen = 0;
      }
      switch (mTabPosition) {
      case AlignBottom: tab.tabRect = RectI(pen, mExtent.y - (line + 1) * mTabHeight, tabLen, mTabHeight); break;
      case AlignLeft: tab.tabRect = RectI(mTabHeight * line, pen, mTabHeight, tabLen); break;
      case AlignRight: tab.tabRect = RectI(mExtent.x - (line + 1) * mTabHeight, pen, mTabHeight, tabLen); break;
      default: tab.tabRect = RectI(pen, mTabHeight * line, tabLen, mTabHeight); break;
      }
      tab.tabRow = columns ? -1 : line;
      tab.tabColumn = columns ? line : -1;
      pen += tabLen;
   }
   const S32 strip = (line + 1) * mTabHeight;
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
   snapshot(children);
   for (SimObject* object : children)
      if (GuiControl* child = dynamic_cast<GuiControl*>(object); child && child->getGroup() == this)
         child->resizeControl(mPageRect.point, mPageRect.extent);
}

void GuiTabBookCtrl::setUpdate()
{
   Parent::setUpdate();
   layoutTabs();
}

void GuiTabBookCtrl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resizeControl(newPosition, newExtent);
   layoutTabs();
   fitPages();
}

void GuiTabBookCtrl::childResized(GuiControl* child)
{
   // Pages always fill the page area.
   if (child && child->getGroup() == this)
      child->resizeControl(mPageRect.point, mPageRect.extent);
}

void GuiTabBookCtrl::onPreRender()
{
   if (mTabPosition == mLastTabPosition && mTabHeight == mLastTabHeight)
      return;
   mLastTabPosition = mTabPosition;
   mLastTabHeight = mTabHeight;
   layoutTabs();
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
      mHoverPage = tab ? tab->page : nullptr;
   }
   Parent::onMouseMove(event);
}

void GuiTabBookCtrl::onMouseLeave(const GuiEvent&)
{
   mHoverPage = nullptr;
}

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
   const RectI rect(tab.tabRect.point + offset, tab.tabRect.extent);
   const bool active = tab.page == mActivePage.getObject();
   const bool hovered = tab.page == mHoverPage.getObject();
   const bool side = sideTabs(mTabPosition);
   if (mUseTabBitmaps && profile->getBitmapArrayRects().size() >= 9) {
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
   if (labelWidth <= along) {
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         free = along - labelWidth;
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         free = (along - labelWidth) / 2;
   }
   Point2I at;
   F32 rotation = 0.0f;
   if (side) {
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
   if (!profile) {
      renderChildControls(offset, updateRect);
      return;
   }
   const ColorF saved = xglGetModulationColorF();
   const RectI bounds(offset, mExtent);
   const S32 pieces = S32(profile->getBitmapArrayRects().size());
   if (mUseTabBitmaps && pieces >= 20)
      renderBitmapArrayFrameAt(bounds, 19, profile);
   else
      xglDrawRectFill(bounds, profile->mFillColor);
   for (const TabEntry& tab : mPages)
      drawTab(tab, offset);
   renderChildControls(offset, updateRect);
   xglSetModulationColor(saved);
}
