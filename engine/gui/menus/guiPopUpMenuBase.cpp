/*
 * Runs a drop-down menu: mEntries holds the choices, mChosenIndex the chosen one, and the
 * inherited text shows it. onAction builds a list, a scroll control and a background, sizes them
 * to fit above or below the menu and pushes them on the canvas as a dialog. closeList turns the
 * selected row back into an entry index, stores the choice, calls the script and disposes of the
 * three. mChosenIndex counts entries, not list rows; the two differ while the rows are reversed,
 * and mReverseLastRow converts between them. Script callbacks may delete the menu, so state is
 * stored before they run and checked after.
 */
#include "gui/menus/guiPopUpMenuBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "base/log.h"
#include "base/str.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfileRender.h"
#include "gui/menus/guiPopUpBackgroundCtrl.h"
#include "gui/menus/guiPopupTextListCtrl.h"
#include "platform/platformGL.h"
#include "script/consoleTypes.h"
#include "script/lib/mathTypes.h"
#include "sim/simBase.h"
#include "xgl/dgl.h"
#include "xgl/gFont.h"

namespace
{
/// The first two tab-separated pieces of a text, when it has two or more.
bool splitAtTab(const std::string& text, std::string& first, std::string& second)
{
   const size_t tab = text.find('\t');
   if (tab == std::string::npos)
      return false;
   first = text.substr(0, tab);
   const size_t end = text.find('\t', tab + 1);
   // For "a\tb\tc" the pieces are "a" and "b"; the rest is dropped. With a single tab the second
   // piece runs to the end.
   second = text.substr(tab + 1, end == std::string::npos ? std::string::npos : end - tab - 1);
   return true;
}

void drawColorBox(const RectI& box, const ColorI& color)
{
   xglDrawRectFill(box, color);
   xglDrawRect(box, ColorI(0, 0, 0, 255));
}

void drawDownArrow(S32 x0, S32 y0, const ColorI& color)
{
   // Blending is still on and texturing still off when this returns.
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glColor4ub(color.red, color.green, color.blue, color.alpha);
   glBegin(GL_TRIANGLES);
   // The triangle is 8 pixels wide and 8 high with its point down: from (88, 6) it runs to (96, 6)
   // and (92, 14).
   glVertex2f(F32(x0), F32(y0));
   glVertex2f(F32(x0) + 8.0f, F32(y0));
   glVertex2f(F32(x0) + 4.0f, F32(y0) + 8.0f);
   glEnd();
}
}

GuiPopUpMenuBase::GuiPopUpMenuBase()
{
   mActive = true;
   mBitmapName = StringTable->insert("", false);
}

GuiPopUpMenuBase::~GuiPopUpMenuBase() = default;

void GuiPopUpMenuBase::declareFields()
{
   Parent::declareFields();
   addField("maxPopupHeight", TypeS32, Offset(mMaxPopupHeight, GuiPopUpMenuBase));
   addField("sbUsesNAColor", TypeBool, Offset(mSbUsesNAColor, GuiPopUpMenuBase));
   addField("reverseTextList", TypeBool, Offset(mReverseTextList, GuiPopUpMenuBase));
   addField("bitmap", TypeFilename, Offset(mBitmapName, GuiPopUpMenuBase));
   addField("bitmapBounds", TypePoint2I, Offset(mBitmapBounds, GuiPopUpMenuBase));
}

GuiPopupTextListCtrl* GuiPopUpMenuBase::getList() const
{
   return mList;
}

GuiScrollCtrl* GuiPopUpMenuBase::getScroll() const
{
   return mScroll;
}

GuiPopUpBackgroundCtrl* GuiPopUpMenuBase::getBackground() const
{
   return mBackground;
}

// ==========================================================================
// Life cycle
// ==========================================================================
bool GuiPopUpMenuBase::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mChosenIndex = -1;
   mReplaceText = true;
   return true;
}

bool GuiPopUpMenuBase::onWake()
{
   // The Variable carries the chosen id, not the shown text: the text
   // control's copy of the Variable into the text is undone.
   const std::string shown = mText;
   if (!Parent::onWake())
      return false;
   if (getVariable())
      Str::copy(mText, shown.c_str());
   // onSleep dropped the textures, so each wake loads them again.
   loadStateBitmaps(mBitmapName);
   if (GuiControlProfile* profile = mProfile) {
      // hasBitmapFrame and onRender read the rectangles that this prepares.
      profile->constructBitmapArray();
      if (auto* children = dynamic_cast<GuiControlProfile*>(profile->mProfileForChildren.getObject()))
         children->constructBitmapArray();
   }
   return true;
}

void GuiPopUpMenuBase::onSleep()
{
   mNormalTexture = TextureHandle();
   mPressedTexture = TextureHandle();
   Parent::onSleep();
   // An open list can't outlive the menu's sleep. closeList looks at mAwake before it takes the
   // keyboard focus back.
   closeList();
}

void GuiPopUpMenuBase::onPreRender()
{
   // No mirroring of the Variable (the chosen id) into the shown text.
}

// ==========================================================================
// Entries and schemes
// ==========================================================================
void GuiPopUpMenuBase::addEntry(const char* text, S32 id, U32 scheme)
{
   if (!text)
      return;
   Entry entry;
   entry.text = text;
   entry.id = id;
   entry.scheme = U16(scheme);
   // The byte after the first '~' is widened with its sign: 'A' gives 65, while byte 0xE9 is -23
   // and is stored as 65513. A '~' at the very end gives 0, from the terminator.
   if (const char* tilde = std::strchr(text, '~'))
      entry.ascii = U16(S16(S8(tilde[1])));
   const size_t bar = entry.text.find('|');
   if (bar != std::string::npos) {
      // Red, green and blue follow the label, each after a '|'; a missing
      // component reads as 0.
      S32 rgb[3] = {0, 0, 0};
      // Reads the caller's text, not the copy, which is cut at the bar below. "Red|255|0" keeps
      // the label "Red" and gives 255, 0 and, with no third number, 0.
      const char* p = text + bar;
      for (S32& component : rgb) {
         if (!p)
            break;
         component = Str::toInt(p + 1);
         p = std::strchr(p + 1, '|');
      }
      entry.text.resize(bar);
      entry.usesColorBox = true;
      // The components are cut to 8 bits, so they belong in 0 to 255: 300 would become 44.
      entry.colorBox = ColorI(U8(rgb[0]), U8(rgb[1]), U8(rgb[2]), 255);
   }
   mEntries.push_back(std::move(entry));
   // An open list gets the row at its end at once. The row takes the label from mEntries, so the
   // entry must be stored first.
   if (mListOpen && mList) {
      mList->addEntry(U32(id), mEntries.back().text.c_str());
      onListEntryAdded();
   }
}

void GuiPopUpMenuBase::addScheme(U32 id, const ColorI& fontColor, const ColorI& fontColorHL,
                                 const ColorI& fontColorSEL)
{
   // 0 is what an entry without a scheme carries, so no scheme may use it.
   if (id == 0)
      return;
   Scheme scheme;
   scheme.id = id;
   scheme.fontColor = fontColor;
   scheme.fontColorHL = fontColorHL;
   scheme.fontColorSEL = fontColorSEL;
   // A repeated id is stored as well, but getEntryTextColor stops at the first match, so the
   // earlier scheme stays in force.
   mSchemes.push_back(scheme);
}

void GuiPopUpMenuBase::clearEntries()
{
   // Schemes are kept. Rows of an open list stay too; closeList discards a row number that no
   // longer has an entry.
   mEntries.clear();
   setText("");
   mChosenIndex = -1;
   mReverseLastRow = 0;
}

template <class Less> void GuiPopUpMenuBase::sortKeepingChoice(Less less)
{
   // Sorts positions instead of the entries, so that the chosen entry can be followed by its old
   // index. For C, A, B with C chosen (0) the order becomes 1, 2, 0 and the choice moves to 2. The
   // sort is stable, so equal entries keep their order.
   std::vector<U32> order(mEntries.size());
   std::iota(order.begin(), order.end(), 0u);
   std::stable_sort(order.begin(), order.end(),
                    [&](U32 a, U32 b) { return less(mEntries[a], mEntries[b]); });
   std::vector<Entry> sorted;
   sorted.reserve(mEntries.size());
   S32 chosen = -1;
   for (U32 i = 0; i < order.size(); i++) {
      if (S32(order[i]) == mChosenIndex)
         chosen = S32(i);
      // The entry is moved out, so mEntries is hollow until the swap; no comparison may follow
      // this loop's start.
      sorted.push_back(std::move(mEntries[order[i]]));
   }
   mEntries.swap(sorted);
   mChosenIndex = chosen;
}

void GuiPopUpMenuBase::sortEntries()
{
   sortKeepingChoice(
      [](const Entry& a, const Entry& b) { return Str::compareNoCase(a.text.c_str(), b.text.c_str()) < 0; });
}

void GuiPopUpMenuBase::sortEntriesById()
{
   sortKeepingChoice([](const Entry& a, const Entry& b) { return a.id < b.id; });
}

// ==========================================================================
// Choosing from script
// ==========================================================================
void GuiPopUpMenuBase::raiseSelect(U32 index)
{
   if (!hasMethod("onSelect") || index >= mEntries.size())
      return;
   char id[16];
   Str::format(id, sizeof(id), "%d", mEntries[index].id);
   // A copy, because the callback may change or clear the entries while it still uses the text.
   const std::string text = mEntries[index].text;
   Con::executefObject(this, 3, "onSelect", id, text.c_str());
}

bool GuiPopUpMenuBase::runCommand()
{
   if (mConsoleCommand && mConsoleCommand[0]) {
      // Set just before the command runs, so the script can tell which control it is running for.
      Con::setIntVariable("$ThisControl", S32(getId()));
      evaluateField(mConsoleCommand, "command");
   }
   // False tells the caller that the command removed this control.
   return !isRemoved();
}

void GuiPopUpMenuBase::setSelected(S32 id, bool notify)
{
   // The callbacks below may delete this control, and isRemoved is still asked afterwards.
   Sim::DeleteGuard guard;
   for (U32 i = 0; i < mEntries.size(); i++) {
      if (mEntries[i].id != id)
         continue;
      // The index is the entry's own: only list rows are ever reversed.
      mChosenIndex = S32(i);
      if (mReplaceText)
         setText(mEntries[i].text.c_str());
      // A match raises onSelect but doesn't run the command; the command belongs to the path for
      // an unknown id below. With several entries of one id the first is chosen.
      if (notify)
         raiseSelect(i);
      return;
   }
   if (mReplaceText)
      setText("");
   mChosenIndex = -1;
   if (notify)
      callIfDefined("onCancel");
   // An id of -1 clears the choice without running the command; other unknown ids run it after
   // onCancel, unless that removed the control.
   if (!isRemoved() && id != -1 && notify)
      runCommand();
}

void GuiPopUpMenuBase::setFirstSelected()
{
   Sim::DeleteGuard guard;
   // An empty menu counts as a cancel: the text is cleared, onCancel is called and then the
   // command runs.
   if (mEntries.empty()) {
      if (mReplaceText)
         setText("");
      mChosenIndex = -1;
      Con::executefObject(this, 1, "onCancel");
      if (!isRemoved())
         runCommand();
      return;
   }
   mChosenIndex = 0;
   if (mReplaceText)
      setText(mEntries[0].text.c_str());
   raiseSelect(0);
}

void GuiPopUpMenuBase::setNoneSelected()
{
   // Unlike setSelected with an unknown id, this calls no script.
   if (mReplaceText)
      setText("");
   mChosenIndex = -1;
}

S32 GuiPopUpMenuBase::getSelected() const
{
   // No choice reads as 0, the same answer as for an entry whose id is 0.
   if (mChosenIndex < 0 || mChosenIndex >= S32(mEntries.size()))
      return 0;
   return mEntries[mChosenIndex].id;
}

const char* GuiPopUpMenuBase::getTextById(S32 id) const
{
   for (const Entry& entry : mEntries)
      if (entry.id == id)
         return entry.text.c_str();
   return "";
}

S32 GuiPopUpMenuBase::findText(const char* text) const
{
   // Returns the id, not the index, of the first entry whose text matches exactly, case included.
   if (!text)
      return -1;
   for (const Entry& entry : mEntries)
      if (entry.text == text)
         return entry.id;
   return -1;
}

bool GuiPopUpMenuBase::getEntryTextColor(S32 id, bool selected, bool mouseOver, ColorI& color) const
{
   const Entry* entry = nullptr;
   for (const Entry& e : mEntries)
      if (e.id == id) {
         entry = &e;
         break;
      }
   if (!entry)
      return false;
   // An entry whose scheme was never added falls through to the profile's colours.
   if (entry->scheme != 0)
      for (const Scheme& scheme : mSchemes)
         if (scheme.id == entry->scheme) {
            color = selected ? scheme.fontColorSEL : mouseOver ? scheme.fontColorHL : scheme.fontColor;
            return true;
         }
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return false;
   // A row neither selected nor under the mouse takes the NA colour here, as the closed menu's
   // text does. color is left alone when false is returned.
   color = selected ? profile->fontColorSEL() : mouseOver ? profile->fontColorHL() : profile->fontColorNA();
   return true;
}

bool GuiPopUpMenuBase::getEntryColorBox(S32 id, ColorI& color) const
{
   for (const Entry& entry : mEntries)
      if (entry.id == id) {
         // The first entry with the id decides, even if a later one has a colour.
         if (!entry.usesColorBox)
            return false;
         color = entry.colorBox;
         return true;
      }
   return false;
}

void GuiPopUpMenuBase::loadStateBitmaps(const char* name)
{
   mBitmapName = fieldText(name ? name : "");
   // While asleep just the name is kept, and onWake loads the textures. "ui/drop" loads
   // "ui/drop_n" for the normal look and "ui/drop_d" for the pressed one, which falls back to the
   // normal texture.
   if (mAwake && mBitmapName[0]) {
      const std::string base = mBitmapName;
      mNormalTexture = TextureHandle((base + "_n").c_str(), BitmapTexture, true);
      mPressedTexture = TextureHandle((base + "_d").c_str(), BitmapTexture, true);
      if (!mPressedTexture)
         mPressedTexture = mNormalTexture;
   } else if (!mBitmapName[0]) {
      mNormalTexture = TextureHandle();
      mPressedTexture = TextureHandle();
   }
   setUpdate();
}

void GuiPopUpMenuBase::setEnumContent(const char* className, const char* fieldName)
{
   // Classes form a linked list; class and field names are compared without regard to case.
   AbstractClassRep* rep = AbstractClassRep::getClassList();
   while (rep && Str::compareNoCase(rep->getClassName(), className) != 0)
      rep = rep->nextClass;
   if (!rep) {
      Con::warnf("failed to locate class rep for '%s'", className);
      return;
   }
   const AbstractClassRep::Field* field = nullptr;
   for (const AbstractClassRep::Field& f : rep->getFieldList())
      if (f.pFieldname && Str::compareNoCase(f.pFieldname, fieldName) == 0) {
         field = &f;
         break;
      }
   if (!field) {
      Con::warnf("failed to locate field '%s' for class '%s'", fieldName, className);
      return;
   }
   // The table is read below, so a field that isn't an enumeration or has none ends here.
   if (field->type != TypeEnum || !field->table) {
      Con::warnf("field '%s' is not an enumeration for class '%s'", fieldName, className);
      return;
   }
   // The labels become texts and the enumeration values ids, added behind the entries already
   // there.
   for (S32 i = 0; i < field->table->size; i++)
      addEntry(field->table->table[i].label, field->table->table[i].index, 0);
}

// ==========================================================================
// The list
// ==========================================================================
GuiControlProfile* GuiPopUpMenuBase::childProfile() const
{
   GuiControlProfile* profile = mProfile;
   // The profile for children wins; without one the menu's own is used, which may be null.
   if (profile)
      if (auto* children = dynamic_cast<GuiControlProfile*>(profile->mProfileForChildren.getObject()))
         return children;
   return profile;
}

void GuiPopUpMenuBase::createListControls()
{
   // The list is made first because the background is given a pointer to it.
   GuiPopupTextListCtrl* list = new GuiPopupTextListCtrl(this);
   adoptListControls(list, new GuiPopUpBackgroundCtrl(this, list));
}

void GuiPopUpMenuBase::adoptListControls(GuiPopupTextListCtrl* list, GuiPopUpBackgroundCtrl* background)
{
   GuiControlProfile* profile = childProfile();
   list->setControlProfile(profile);
   GuiScrollCtrl* scroll = new GuiScrollCtrl;
   scroll->setControlProfile(profile);
   scroll->setFieldValue("hScrollBar", "AlwaysOff");
   scroll->setFieldValue("vScrollBar", "dynamic");
   // Nothing is registered yet; onAction does that once the sizes are set.
   mList = list;
   mScroll = scroll;
   mBackground = background;
}

void GuiPopUpMenuBase::reverseListRows()
{
   GuiPopupTextListCtrl* list = mList;
   // onAction has already filled the list from first to last, so those rows go before they are
   // added from last to first.
   list->clear();
   const S32 count = S32(mEntries.size());
   for (S32 i = count - 1; i >= 0; i--)
      list->addEntry(U32(mEntries[i].id), mEntries[i].text.c_str());
   // With 5 entries, entry 1 lands on row 3. mReverseLastRow becomes 4, and closeList gets the
   // entry back as 4 - 3 = 1.
   if (mChosenIndex >= 0 && mChosenIndex < count)
      list->setSelectedRowQuietly(count - mChosenIndex - 1);
   mReverseLastRow = count - 1;
}

void GuiPopUpMenuBase::onAction()
{
   // One open list at a time, and only over a canvas.
   GuiCanvas* root = getRoot();
   if (mListOpen || !root)
      return;
   createListControls();
   GuiPopupTextListCtrl* list = mList;
   GuiScrollCtrl* scroll = mScroll;
   GuiPopUpBackgroundCtrl* background = mBackground;
   if (!list || !scroll || !background)
      return;

   // Covering the whole canvas lets the background catch presses off the list, and makes its
   // coordinates those of the canvas.
   background->resizeControl(Point2I(0, 0), root->getExtent());

   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   GuiControlProfile* scrollProfile = scroll->getControlProfile();
   const S32 borderThickness = scrollProfile ? scrollProfile->mBorderThickness : 0;
   Point2I margin(0, 0);
   // The margin is read as text, two numbers apart by a space; what can't be read stays 0.
   if (const char* text = scroll->getDataField(StringTable->insert("childMargin"), nullptr))
      std::sscanf(text, "%d %d", &margin.x, &margin.y);
   const S32 bar = scroll->getBarThickness() + 2 * borderThickness;
   const S32 textOffsetX = profile ? profile->mTextOffset.x : 0;

   S32 width = mExtent.x;
   S32 maxText = 0;
   if (font)
      for (const Entry& entry : mEntries)
         maxText = std::max(maxText, S32(font->measureText(entry.text.c_str())));
   // Widens the box when the longest text doesn't fit beside the scroll bar. With a menu 100 wide,
   // a text offset of 4, no margin and a bar of 18 there is room for 78; a text of 90 makes the
   // width 4 + 18 + 90 + 2 = 114.
   if (maxText > width - textOffsetX - 2 * margin.x - bar)
      width = 2 * margin.x + textOffsetX + bar + maxText + (margin.x == 0 ? 2 : 0);

   // The same height as setGridSize uses, font height plus 2; without a font 14 is assumed.
   const S32 cellHeight = (font ? S32(font->getHeight()) : 14) + 2;
   list->setCellSize(Point2I(width, cellHeight));
   for (const Entry& entry : mEntries)
      list->addEntry(U32(entry.id), entry.text.c_str());

   const Point2I corner = localToGlobalCoord(Point2I(0, 0));
   const S32 frame = 2 * (borderThickness + margin.y);
   const S32 listHeight = S32(list->rowCount()) * cellHeight;
   const S32 below = root->getExtent().y - (corner.y + mExtent.y) - frame;
   mReverseLastRow = 0;
   bool scrollToChoice = false;
   Point2I at(corner.x, corner.y + mExtent.y);
   S32 height;
   // Three cases: the list fits below; or there is at least as much room below as above, so it
   // opens downwards and scrolls; or it opens upwards. Without a frame, on a canvas 600 high, a
   // menu 20 high at y 500 has 80 below. A list of 160 then opens upwards, from 340 to 500.
   if (below >= listHeight + frame) {
      height = listHeight + frame;
      if (mChosenIndex >= 0)
         list->setSelectedRowQuietly(mChosenIndex);
   } else if (below >= corner.y) {
      height = below;
      if (mChosenIndex >= 0)
         list->setSelectedRowQuietly(mChosenIndex);
      scrollToChoice = true;
   } else {
      // Opening upwards, reversed rows put the first entry next to the menu.
      if (mReverseTextList)
         reverseListRows();
      if (corner.y >= listHeight + frame)
         height = listHeight + frame;
      else {
         height = corner.y;
         scrollToChoice = true;
      }
      at.y = corner.y - height;
   }
   // A box wider than the menu that would pass the canvas's right edge moves left until its right
   // edge meets the menu's.
   if (at.x + width > background->getExtent().x && width > mExtent.x)
      at.x -= width - mExtent.x;
   scroll->resizeControl(at, Point2I(width, height));

   list->registerObject();
   scroll->registerObject();
   background->registerObject();
   scroll->addObject(list);
   background->addObject(scroll);
   mClosingByBackground = false;
   root->pushDialogControl(background, 99);
   // Asks the member again after the push, since the plain pointer in list can't tell whether the
   // list is still there.
   if (!mList)
      return;
   if (scrollToChoice)
      list->scrollCellVisible(list->getSelectedCell());
   list->takeFirstResponder();
   // From here on closeList and addEntry treat the list as open.
   mListOpen = true;
}

void GuiPopUpMenuBase::closeList()
{
   if (!mListOpen)
      return;
   // Callbacks below may delete this control or reopen the list: the pieces
   // of this opening are held here.
   Sim::DeleteGuard guard;
   SimObjectPtr<GuiPopUpMenuBase> self = this;
   SimObjectPtr<GuiPopupTextListCtrl> list = mList.getObject();
   SimObjectPtr<GuiScrollCtrl> scroll = mScroll.getObject();
   SimObjectPtr<GuiPopUpBackgroundCtrl> background = mBackground.getObject();
   // Cleared before any callback runs, so that a list reopened by one puts its own pieces here and
   // this call doesn't touch them.
   mList = nullptr;
   mScroll = nullptr;
   mBackground = nullptr;

   const S32 row = list ? list->getSelectedRow() : -1;
   mChosenIndex = row;
   // Turns a reversed row back. Unreversed, mReverseLastRow is 0, so row 0 stays 0 and higher rows
   // skip this. After 3 reversed rows, one appended while the list was open is row 3, above
   // mReverseLastRow of 2, and is entry 3 already.
   if (mReverseLastRow >= row && row != -1)
      mChosenIndex = mReverseLastRow - row;
   // Entries cleared while the list was open leave rows with nothing behind.
   if (mChosenIndex >= S32(mEntries.size()))
      mChosenIndex = -1;
   if (mChosenIndex != -1) {
      // Text and Variable are set before the callbacks, which can then read the new choice.
      if (mReplaceText)
         setText(mEntries[mChosenIndex].text.c_str());
      setIntVariable(mEntries[mChosenIndex].id);
   }
   // Down before the callbacks: one that calls closeList returns at once, and one that opens the
   // list isn't turned away.
   mListOpen = false;
   if (list)
      list->mouseUnlock();

   if (mChosenIndex != -1)
      raiseSelect(U32(mChosenIndex));
   else
      callIfDefined("onCancel");
   // The command runs after a choice and after a cancel alike, unless the callback removed this
   // control.
   if (self && !isRemoved())
      runCommand();

   if (background) {
      if (GuiCanvas* root = background->getRoot())
         root->popDialogControl(background);
      if (scroll && scroll->getGroup() == background)
         background->removeObject(scroll);
   }
   // Possibly called from the list's own handler: deleted once the pass ends,
   // with any mouse capture inside them released first.
   if (list)
      GuiCanvas::deleteWhenSafe(list);
   if (scroll)
      GuiCanvas::deleteWhenSafe(scroll);
   if (background)
      GuiCanvas::deleteWhenSafe(background);
   // self turns null if a callback deleted the menu, so it is asked first. A sleeping menu doesn't
   // take the keyboard.
   if (self && !isRemoved() && mAwake)
      takeFirstResponder();
}

// ==========================================================================
// Input
// ==========================================================================
void GuiPopUpMenuBase::onMouseDown(const GuiEvent&)
{
   onAction();
}

void GuiPopUpMenuBase::onMouseUp(const GuiEvent&) {}

void GuiPopUpMenuBase::onMouseEnter(const GuiEvent&)
{
   mHovered = true;
}

void GuiPopUpMenuBase::onMouseLeave(const GuiEvent&)
{
   mHovered = false;
}

bool GuiPopUpMenuBase::onKeyDown(const GuiEvent& event)
{
   // False leaves the key to others while the menu can't use it.
   if (!mVisible || !mActive || !mAwake)
      return false;
   if (event.keyCode == KEY_RETURN && event.modifier == 0) {
      onAction();
      return true;
   }
   // Goes past the parent class straight to GuiControl, so the parent's own key handling doesn't
   // run.
   return GuiControl::onKeyDown(event);
}

// ==========================================================================
// Drawing
// ==========================================================================
bool GuiPopUpMenuBase::hasBitmapFrame() const
{
   GuiControlProfile* profile = mProfile;
   // The frame needs both a profile for children and bitmap rectangles; otherwise onRender draws
   // fills, lines and the arrow itself.
   return profile && profile->mProfileForChildren && !profile->getBitmapArrayRects().empty();
}

void GuiPopUpMenuBase::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   const RectI r(offset, mExtent);
   const bool bitmapFrame = hasBitmapFrame();
   const S32 l = offset.x, t = offset.y;
   // The last pixel inside the rectangle, so the border lines stay within the control.
   const S32 r2 = r.lastPoint().x, b = r.lastPoint().y;
   auto drawTexture = [&](const TextureHandle& texture) {
      if (texture) {
         xglSetModulationColor(ColorF(1.0f, 1.0f, 1.0f, 1.0f));
         xglDrawBitmapStretched(xglTextureOf(texture), RectI(offset, mBitmapBounds));
      }
   };
   auto drawBevel = [&]() {
      xglDrawLineXY(l, t, l, b, ColorI(255, 255, 255, 255));
      xglDrawLineXY(l, t, r2, t, ColorI(255, 255, 255, 255));
      xglDrawLineXY(l + 1, b, r2, b, profile->mBorderColor);
      xglDrawLineXY(r2, t + 1, r2, b - 1, profile->mBorderColor);
   };
   // Open wins over hovered, and hovered over idle; the bitmap bar takes 3, 2 and 1 for them.
   if (mListOpen) {
      if (bitmapFrame)
         renderBitmapArrayBar(r, 3, profile);
      else
         xglDrawRectFill(r, profile->mFillColor);
      drawTexture(mPressedTexture ? mPressedTexture : mNormalTexture);
      if (!bitmapFrame)
         drawBevel();
   } else if (mHovered) {
      if (bitmapFrame)
         renderBitmapArrayBar(r, 2, profile);
      else
         xglDrawRectFill(r, profile->mFillColorHL);
      drawTexture(mNormalTexture);
      if (!bitmapFrame)
         drawBevel();
   } else {
      if (bitmapFrame)
         renderBitmapArrayBar(r, 1, profile);
      else
         xglDrawRectFill(r, profile->mFillColorNA);
      drawTexture(mNormalTexture);
      if (!bitmapFrame)
         xglDrawRect(r, profile->mBorderColorNA);
   }

   GFont* font = profile->getFont();
   if (font) {
      const std::string text = mText;
      const S32 textWidth = S32(font->measureText(mText));
      const auto& rects = profile->getBitmapArrayRects();
      // The third rectangle's width is kept free for the arrow at the right.
      const S32 arrowWidth = bitmapFrame && rects.size() > 2 ? rects[2].extent.x : 0;
      Point2I start(0, S32(U32(mExtent.y - S32(font->getHeight())) / 2));
      switch (profile->mAlignment) {
      case GuiControlProfile::RightJustify: start.x = mExtent.x - arrowWidth - textWidth; break;
      case GuiControlProfile::CenterJustify: start.x = (mExtent.x - arrowWidth - textWidth) / 2; break;
      default:
         // A text too wide for the control is pushed left so that its end shows before the arrow:
         // 120 pixels in a control of 100 without a bitmap frame start at 100 - 120 - 12 = -32.
         if (textWidth <= mExtent.x)
            start.x = profile->mTextOffset.x;
         else
            start.x = mExtent.x - textWidth - (bitmapFrame ? arrowWidth : 12);
         break;
      }
      ColorI box;
      if (mChosenIndex >= 0 && mChosenIndex < S32(mEntries.size()) &&
          getEntryColorBox(mEntries[mChosenIndex].id, box)) {
         // The box is 15 by 10 and centred in height: in a control 20 high it starts at 5. The
         // text then moves right by the text offset and the box's width.
         drawColorBox(RectI(offset + Point2I(profile->mTextOffset.x, (mExtent.y - 10) / 2), Point2I(15, 10)), box);
         start.x += profile->mTextOffset.x + 15;
      }
      const ColorI color = mActive && mListOpen ? profile->fontColor() : profile->fontColorNA();
      xglSetModulationColor(color.toColorF());
      std::string first, second;
      if (splitAtTab(text, first, second)) {
         xglDrawText(font, offset + start, first.c_str(), profile->mFontColors, 9);
         // The second piece ends where the arrow's space begins: 30 pixels in a control of 100
         // without a bitmap frame start at 100 - 12 - 30 = 58.
         const S32 x = mExtent.x - (bitmapFrame ? arrowWidth : 12) - S32(font->measureText(second.c_str()));
         xglDrawText(font, offset + Point2I(x, start.y), second.c_str(), profile->mFontColors, 9);
      } else
         xglDrawText(font, offset + start, mText, profile->mFontColors, 9);
   }

   if (!bitmapFrame) {
      // The arrow is 8 wide and starts 12 from the right edge, leaving 4 free; in a control 20
      // high it runs from 6 to 14.
      const Point2I arrow = offset + Point2I(mExtent.x - 12, mExtent.y / 2 - 4);
      drawDownArrow(arrow.x, arrow.y, profile->fontColor());
   }
   // Children come last and so lie over the menu's own drawing.
   renderChildControls(offset, updateRect);
}
