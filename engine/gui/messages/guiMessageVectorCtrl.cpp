/*
 * Lays out a message vector's lines as wrapped rows, draws them and reports clicks on URLs to
 * script. Once attached, the control hears of each change through spectatorCallback; an inserted
 * line is searched for URLs, wrapped, and split into runs, and the control's height then follows
 * the row total. The layout holds only byte offsets, so drawing and hit testing read the text from
 * the vector again and need mLines to match it index for index. Row positions come from marks that
 * are settled only when asked for.
 */
#include "gui/messages/guiMessageVectorCtrl.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "base/log.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "script/consoleTypes.h"
#include "sim/simBase.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiMessageVectorCtrl);

namespace
{
// Line feeds are not listed because wrapLine has split the text at them before it looks for a
// break.
bool isBreak(char c)
{
   return c == ' ' || c == '\t';
}

/// Length in bytes of the UTF-8 character that starts at `text`.
S32 charLength(const char* text, S32 room)
{
   // Counting starts at one, so a malformed byte still moves the caller forward. For the bytes C3
   // A9 the second one matches the continuation pattern and the result is 2; with a room of 1 it
   // stays 1.
   S32 n = 1;
   while (n < room && (U8(text[n]) & 0xC0) == 0x80)
      n++;
   return n;
}
}

GuiMessageVectorCtrl::GuiMessageVectorCtrl()
{
   for (InternedString& match : mAllowedMatches)
      match = StringTable->insert("");
}

GuiMessageVectorCtrl::~GuiMessageVectorCtrl()
{
   // A control freed without passing through sleep (never added) still lets
   // go of its vector, so the vector never calls into freed memory.
   if (MessageVector* vector = mAttachedVector)
      if (vector->isSpectator(this))
         vector->unregisterSpectator(this);
}

void GuiMessageVectorCtrl::declareFields()
{
   Parent::declareFields();
   addField("lineSpacing", TypeS32, Offset(mLineSpacing, GuiMessageVectorCtrl));
   addField("lineContinuedIndex", TypeS32, Offset(mLineContinuedIndex, GuiMessageVectorCtrl));
   // Scripts fill this as an array of kMatchCount elements. findUrls reads it when a line is laid
   // out, so a new value counts for lines laid out after it.
   addField("allowedMatches", TypeString, Offset(mAllowedMatches, GuiMessageVectorCtrl), kMatchCount);
   addField("matchColor", TypeColorI, Offset(mMatchColor, GuiMessageVectorCtrl));
   addField("maxColorIndex", TypeS32, Offset(mMaxColorIndex, GuiMessageVectorCtrl));
}

bool GuiMessageVectorCtrl::onAdd()
{
   return Parent::onAdd();
}

void GuiMessageVectorCtrl::onRemove()
{
   Parent::onRemove();
}

void GuiMessageVectorCtrl::afterFieldsApplied()
{
   Parent::afterFieldsApplied();
}

// ==========================================================================
// Attaching
// ==========================================================================
bool GuiMessageVectorCtrl::attach(MessageVector* vector)
{
   // Attaching needs an awake control because onSleep is where the attachment is let go.
   if (!vector || !mAwake)
      return false;
   if (mAttachedVector) {
      Con::warnf("GuiMessageVectorCtrl::attach: overriding attachment");
      detach();
   }
   // The pointer must be set before registering: lineInserted reads the text through it, and
   // registering can replay the lines the vector already holds.
   mAttachedVector = vector;
   vector->registerSpectator(&GuiMessageVectorCtrl::spectatorCallback, this);
   return true;
}

void GuiMessageVectorCtrl::detach()
{
   MessageVector* vector = mAttachedVector;
   if (!vector) {
      Con::warnf("GuiMessageVectorCtrl::detach: not attached!");
      return;
   }
   // The local copy stays usable even if a report during this call clears the member. Nothing is
   // taken out of mLines here; lines leave it only through lineDeleted and vectorDeleted.
   vector->unregisterSpectator(this);
   mAttachedVector = nullptr;
}

void GuiMessageVectorCtrl::spectatorCallback(void* userData, MessageVectorChange change, U32 index)
{
   // userData is the pointer attach registered, so the cast goes back to the same type. The
   // handlers are virtual, so a derived control can step in on each change.
   GuiMessageVectorCtrl* self = static_cast<GuiMessageVectorCtrl*>(userData);
   switch (change) {
   case lineAdded: self->lineInserted(index); break;
   case lineRemoved: self->lineDeleted(index); break;
   case vectorRemoved: self->vectorDeleted(); break;
   }
}

// ==========================================================================
// Following the vector
// ==========================================================================
S32 GuiMessageVectorCtrl::getRowHeight() const
{
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   // Without a font only the spacing remains, which may be zero or negative; callers that divide
   // by the height or rely on row order check for that first.
   return (font ? S32(font->getHeight()) : 0) + mLineSpacing;
}

void GuiMessageVectorCtrl::settleMarks() const
{
   // Each mark is the previous mark plus the previous line's row count. Lines of 2, 1 and 3 rows
   // with mFirstMark 0 get the marks 0, 2 and 3. Only the lines from mMarksValid on are visited,
   // so settling again without a change costs nothing.
   for (size_t i = mMarksValid; i < mLines.size(); i++)
      mLines[i].mark = i == 0 ? mFirstMark : mLines[i - 1].mark + S64(mLines[i - 1].rows.size());
   mMarksValid = mLines.size();
}

S32 GuiMessageVectorCtrl::getLineFirstRow(U32 i) const
{
   settleMarks();
   // With mFirstMark at -2, a line marked 1 starts at row 3.
   return S32(mLines[i].mark - mFirstMark);
}

U32 GuiMessageVectorCtrl::lineOfRow(S32 row) const
{
   settleMarks();
   const S64 mark = mFirstMark + row;
   auto after = std::upper_bound(mLines.begin(), mLines.end(), mark,
                                 [](S64 value, const Line& line) { return value < line.mark; });
   return after == mLines.begin() ? 0 : U32(after - mLines.begin() - 1);
}

void GuiMessageVectorCtrl::fitHeight()
{
   // An empty box keeps the height of one row. The resize can make the parent resize this control
   // in turn and reach rewrapLines, so callers bring the lines, marks and row total up to date
   // first.
   resizeControl(mPosition, Point2I(mExtent.x, std::max(totalRows(), 1) * getRowHeight()));
}

void GuiMessageVectorCtrl::lineInserted(U32 index)
{
   MessageVector* vector = mAttachedVector;
   // The vector must already hold the new line, as its text is read from there. An index equal to
   // mLines.size() is an append.
   if (!vector || index >= vector->getNumLines() || index > mLines.size())
      return;
   // Without a scroll control above there is nothing to follow.
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl());
   // This has to be asked before fitHeight, since the growth itself moves the content's bottom
   // away from the view.
   const bool atBottom = scroll && scroll->showsContentBottom();

   const char* text = vector->getLine(index).text;
   Line line;
   line.urls = findUrls(text);
   line.rows = wrapLine(text);
   line.layout = buildLineElements(line.rows, line.urls);
   const S32 rows = S32(line.rows.size());
   if (index == 0 && mMarksValid > 0) {
      // Row 0 moves up to the new line; the marks below stay true.
      mFirstMark -= rows;
      line.mark = mFirstMark;
      mLines.push_front(std::move(line));
      mMarksValid++;
   } else {
      mLines.insert(mLines.begin() + S64(index), std::move(line));
      // Marks before the insertion point still hold; those after it have shifted. With 5 valid
      // marks, inserting at 2 leaves 2, while appending at 5 leaves all 5 and only the new line to
      // settle.
      mMarksValid = std::min<size_t>(mMarksValid, index);
   }
   mTotalRows += rows;
   fitHeight();
   // The resize may have changed the parent, so the scroll control is used only if it still is the
   // parent.
   if (atBottom && getParentControl() == scroll)
      scroll->scrollTo(0, INT_MAX);
}

void GuiMessageVectorCtrl::lineDeleted(U32 index)
{
   if (index >= mLines.size())
      return;
   // The row count is taken from the stored layout, before the line is erased. The vector's text
   // is not needed for a removal.
   mTotalRows -= S32(mLines[index].rows.size());
   if (index == 0 && mMarksValid > 0) {
      // Row 0 moves down to the next line, which keeps its mark.
      mFirstMark += S64(mLines.front().rows.size());
      mLines.pop_front();
      mMarksValid--;
   } else {
      mLines.erase(mLines.begin() + S64(index));
      mMarksValid = std::min<size_t>(mMarksValid, index);
   }
   fitHeight();
}

void GuiMessageVectorCtrl::vectorDeleted()
{
   // The vector is reporting its own end, so there is nothing to unregister from. The counters go
   // back to their starting values along with the lines.
   mAttachedVector = nullptr;
   // Whatever the vector did not take back itself goes with it.
   mLines.clear();
   mMarksValid = 0;
   mFirstMark = 0;
   mTotalRows = 0;
   resizeControl(mPosition, Point2I(mExtent.x, getRowHeight()));
}

// ==========================================================================
// Layout of one line
// ==========================================================================
std::vector<GuiMessageVectorCtrl::UrlMatch> GuiMessageVectorCtrl::findUrls(const char* text) const
{
   std::vector<UrlMatch> urls;
   if (!text)
      return urls;
   // Lowering replaces bytes one for one, so offsets found in the copy hold in the original text.
   std::string lowered(text);
   for (char& c : lowered)
      if (c >= 'A' && c <= 'Z')
         c = char(c - 'A' + 'a');
   std::string patterns[kMatchCount];
   for (S32 m = 0; m < kMatchCount; m++)
      if (mAllowedMatches[m] && *mAllowedMatches[m])
         patterns[m] = std::string(mAllowedMatches[m]) + "://";

   size_t position = 0;
   for (;;) {
      size_t best = std::string::npos;
      S32 bestMatch = -1;
      for (S32 m = 0; m < kMatchCount; m++) {
         if (patterns[m].empty())
            continue;
         const size_t at = lowered.find(patterns[m], position);
         // The earliest match wins, and the lower match index wins a tie.
         if (at != std::string::npos && (best == std::string::npos || at < best)) {
            best = at;
            bestMatch = m;
         }
      }
      if (bestMatch < 0)
         break;
      size_t end = best;
      while (end < lowered.size() && lowered[end] != '\n' && lowered[end] != ' ' && lowered[end] != '\t')
         end++;
      urls.push_back(UrlMatch{bestMatch, S32(best), S32(end) - 1});
      position = end;
   }
   return urls;
}

std::vector<GuiMessageVectorCtrl::WrapRow> GuiMessageVectorCtrl::wrapLine(const char* text)
{
   std::vector<WrapRow> pieces;
   const S32 length = text ? S32(std::strlen(text)) : 0;
   S32 start = 0;
   for (S32 i = 0; i < length; i++)
      if (text[i] == '\n') {
         // The line feed belongs to neither piece. The text "ab\n\ncd" gives {0,1}, {3,2} and
         // {4,5}, where last below first marks an empty row.
         pieces.push_back(WrapRow{start, i - 1});
         start = i + 1;
      }
   // A closing line feed adds no extra empty row.
   if (start < length)
      pieces.push_back(WrapRow{start, length - 1});
   if (pieces.empty())
      pieces.push_back(WrapRow{0, -1});

   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   if (!font)
      return pieces;
   S32 width = mExtent.x;
   for (size_t p = 0; p < pieces.size(); p++) {
      // The width shrinks once and stays so for all later rows, including those begun by a line
      // feed. At a width of 200 and an indent of 10, the first row has 200 and the others 190.
      if (p == 1)
         width -= mLineContinuedIndex;
      const S32 first = pieces[p].first;
      const S32 count = pieces[p].last - first + 1;
      // A piece of one byte cannot be split, so it stays even if it is too wide.
      if (count < 2 || S32(font->measureTextNExact(text + first, U32(count))) <= width)
         continue;
      // The longest run of whole characters that fits.
      S32 fits = 0;
      while (fits < count) {
         const S32 next = fits + charLength(text + first + fits, count - fits);
         if (S32(font->measureTextNExact(text + first, U32(next))) > width)
            break;
         fits = next;
      }
      // The cut keeps bytes [0, cut]: the last fitting character, or the
      // first one when none fits (a row always takes something).
      S32 cut = fits > 0 ? fits - 1 : charLength(text + first, count) - 1;
      // The cut moves back to the last space or tab, which stays at the end of its row; a word
      // with none before it is cut where it stops fitting. If 8 bytes of "hello world" fit, the
      // cut goes from 7 back to 5, giving {0,5} and {6,10}.
      if (!isBreak(text[first + cut])) {
         S32 back = cut - 1;
         while (back >= 0 && !isBreak(text[first + back]))
            back--;
         if (back >= 0)
            cut = back;
      }
      // A single wide character can take the whole piece, which leaves nothing for another row.
      if (cut >= count - 1)
         continue;
      const WrapRow rest{first + cut + 1, pieces[p].last};
      pieces[p].last = first + cut;
      // The rest becomes the next piece and is measured on the next pass. Each cut keeps at least
      // one byte, so the loop ends.
      pieces.insert(pieces.begin() + S64(p) + 1, rest);
   }
   return pieces;
}

GuiMessageVectorCtrl::LineLayout GuiMessageVectorCtrl::buildLineElements(const std::vector<WrapRow>& rows,
                                                                          const std::vector<UrlMatch>& urls)
{
   LineLayout layout;
   for (const WrapRow& row : rows) {
      std::vector<LineElement> runs;
      S32 at = row.first;
      // Splits the row at URL borders. Rows {0,5} and {6,12} with a URL {4,9} give plain 0-3 and
      // URL 4-5, then URL 6-9 and plain 10-12. Both URL runs carry the same index, so either part
      // can be clicked.
      while (at <= row.last) {
         S32 inside = -1;
         S32 nextStart = row.last + 1;
         for (size_t u = 0; u < urls.size(); u++) {
            if (urls[u].first <= at && at <= urls[u].last) {
               inside = S32(u);
               break;
            }
            if (urls[u].first > at)
               nextStart = std::min(nextStart, urls[u].first);
         }
         const S32 end = inside >= 0 ? std::min(urls[size_t(inside)].last, row.last) : nextStart - 1;
         runs.push_back(LineElement{inside, at, end});
         at = end + 1;
      }
      // An empty row still gets one run, with last below first; drawing and hit testing count it
      // as zero bytes.
      if (runs.empty())
         runs.push_back(LineElement{-1, row.first, row.last});
      layout.rows.push_back(std::move(runs));
   }
   return layout;
}

// ==========================================================================
// Waking, sleeping and resizing
// ==========================================================================
bool GuiMessageVectorCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   if (profile && profile->getFont())
      return true;
   // No font, no rows: the wake fails, and the woken state is left cleanly
   // before the control goes.
   onSleep();
   return false;
}

void GuiMessageVectorCtrl::onSleep()
{
   // The test avoids detach's warning when nothing is attached. Waking does not attach again, so
   // the vector must be attached anew after each sleep.
   if (mAttachedVector)
      detach();
   Parent::onSleep();
}

void GuiMessageVectorCtrl::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   // The parent goes first because it may change mExtent, and the wrap width is read from there.
   Parent::parentResized(oldParentExtent, newParentExtent);
   rewrapLines();
}

void GuiMessageVectorCtrl::rewrapLines()
{
   // Every line is wrapped again for the new width, in place: the same rows
   // as letting go of the vector and attaching it again, without the replay.
   // A parent that fits itself to the box resizes it again while the box
   // grows, and a replay begun there went on inside the one that grew it.
   MessageVector* vector = mAttachedVector;
   if (!vector)
      return;
   // A resize during a replay can find fewer lines laid out here than the vector holds.
   const size_t lines = std::min<size_t>(mLines.size(), vector->getNumLines());
   S32 total = 0;
   for (size_t i = 0; i < lines; i++) {
      const char* text = vector->getLine(U32(i)).text;
      Line& line = mLines[i];
      line.urls = findUrls(text);
      line.rows = wrapLine(text);
      line.layout = buildLineElements(line.rows, line.urls);
      total += S32(line.rows.size());
   }
   // Row counts may have changed in every line, so no mark holds; settling starts again from
   // mFirstMark.
   mMarksValid = 0;
   mTotalRows = total;
   fitHeight();
   // The replay ended with the view at the bottom, following every line.
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl()))
      scroll->scrollTo(0, INT_MAX);
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiMessageVectorCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
   MessageVector* vector = mAttachedVector;
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   if (!vector || !font)
      return;
   const S32 rowHeight = getRowHeight();
   const S32 fontHeight = S32(font->getHeight());
   const S32 baseline = S32(font->getBaseline());
   const ColorI fontColor = profile->fontColor();
   const S32 updateTop = updateRect.point.y;
   const S32 updateBottom = updateRect.point.y + updateRect.extent.y;
   const U32 lines = std::min<U32>(vector->getNumLines(), U32(mLines.size()));
   // Rows lie top to bottom, so only the lines from the one holding the
   // first row that reaches into the update rectangle are visited, up to
   // the first line that starts below it.
   U32 first = 0;
   if (rowHeight > 0 && lines > 0) {
      const S64 above = S64(updateTop) - fontHeight - offset.y;
      // Rounds up to the first row whose text reaches the update rectangle. With its top at 100, a
      // font height of 14, rows of 16 and no offset, above is 86 and the row is 6, which covers 96
      // to 110; row 5 ends at 94.
      const S64 firstRow = above <= 0 ? 0 : (above + rowHeight - 1) / rowHeight;
      first = lineOfRow(S32(std::min<S64>(firstRow, totalRows())));
   }
   // The loop reads the marks directly, and lineOfRow, which would settle them, is skipped when
   // the row height is not positive.
   settleMarks();
   for (U32 i = first; i < lines; i++) {
      const char* text = vector->getLine(i).text;
      const Line& line = mLines[i];
      const LineLayout& layout = line.layout;
      const S32 firstRow = S32(line.mark - mFirstMark);
      if (rowHeight > 0 && offset.y + firstRow * rowHeight > updateBottom)
         break;
      // Each line starts in the profile's colour; a colour change in one run carries over to the
      // line's later runs.
      ColorI current = fontColor;
      for (size_t r = 0; r < layout.rows.size(); r++) {
         const S32 y = offset.y + (firstRow + S32(r)) * rowHeight;
         if (y > updateBottom || y + fontHeight < updateTop)
            continue;
         S32 x = offset.x + (r == 0 ? 0 : mLineContinuedIndex);
         for (const LineElement& run : layout.rows[r]) {
            const U32 n = U32(std::max(0, run.last - run.first + 1));
            if (run.url < 0) {
               xglSetModulationColor(current.toColorF());
               xglSetTextResetColor(fontColor.toColorF());
               const U32 drawn = xglDrawTextN(font, Point2I(x, y), text + run.first, n, profile->mFontColors,
                                              U32(std::max(0, mMaxColorIndex)));
               // The colour the draw leaves behind is read back, so text after a URL goes on in
               // the colour that was in force before it.
               current = xglGetModulationColor();
               x += n ? S32(drawn) : 0;
            }
            else {
               xglSetModulationColor(mMatchColor.toColorF());
               xglSetTextResetColor(fontColor.toColorF());
               // The profile's colour table is not passed for a URL, and current is left alone.
               const U32 drawn = xglDrawTextN(font, Point2I(x, y), text + run.first, n, nullptr, 9);
               xglSetModulationColor(current.toColorF());
               const S32 width = n ? S32(drawn) : 0;
               const S32 lineY = y + baseline + 1;
               xglDrawLine(Point2I(x, lineY), Point2I(x + width, lineY), mMatchColor);
               x += width;
            }
         }
      }
   }
   xglResetModulationColor();
}

// ==========================================================================
// URL clicks
// ==========================================================================
std::pair<S32, S32> GuiMessageVectorCtrl::hitTestUrl(const Point2I& canvasPoint)
{
   const std::pair<S32, S32> none(-1, -1);
   MessageVector* vector = mAttachedVector;
   GuiControlProfile* profile = mProfile;
   GFont* font = profile ? profile->getFont() : nullptr;
   const S32 rowHeight = getRowHeight();
   if (!vector || !font || mLines.empty() || rowHeight <= 0)
      return none;
   const Point2I local = globalToLocalCoord(canvasPoint);
   if (local.x < 0 || local.y < 0 || local.x >= mExtent.x || local.y >= mExtent.y)
      return none;
   // The spacing under a row counts as part of it: with rows of 16 and a font height of 14, y 15
   // is still row 0.
   const S32 row = local.y / rowHeight;
   if (row >= totalRows())
      return none;
   const U32 line = lineOfRow(row);
   const LineLayout& layout = mLines[line].layout;
   const size_t rowInLine = size_t(row - getLineFirstRow(line));
   if (rowInLine >= layout.rows.size() || line >= vector->getNumLines())
      return none;
   S32 x = rowInLine == 0 ? 0 : mLineContinuedIndex;
   // The indent of a continuation row is not part of the line.
   if (local.x < x)
      return none;
   const char* text = vector->getLine(line).text;
   for (const LineElement& run : layout.rows[rowInLine]) {
      const U32 n = U32(std::max(0, run.last - run.first + 1));
      x += S32(font->measureTextN(text + run.first, n));
      // The first run whose right edge lies past the point is hit. With a plain run of 40 and a
      // URL of 60, x 70 is in the URL.
      if (x > local.x)
         return {S32(line), run.url};
   }
   return {S32(line), -1};
}

void GuiMessageVectorCtrl::onMouseDown(const GuiEvent& event)
{
   Sim::DeleteGuard guard;
   GuiCanvas* root = getRoot();
   // Remembering the earlier holder shows whether the capture changed during this press; only an
   // ancestor that newly took it is made to let go.
   GuiControl* lockedBefore = root ? root->getMouseLockedControl() : nullptr;
   Parent::onMouseDown(event);
   if (isRemoved())
      return;
   mouseUnlock();
   // The press went up to the parent; a scroll control there takes the
   // capture, and the release would never come back here. It is taken back.
   if (root) {
      GuiControl* locked = root->getMouseLockedControl();
      if (locked && locked != lockedBefore && locked != this && locked->controlIsChild(this))
         locked->mouseUnlock();
   }
   mUrlMouseDown = true;
   const std::pair<S32, S32> hit = hitTestUrl(event.mousePoint);
   mDownLine = hit.first;
   mDownUrl = hit.second;
}

void GuiMessageVectorCtrl::onMouseUp(const GuiEvent& event)
{
   // The click's script may delete this control: it is freed once we are out.
   Sim::DeleteGuard guard;
   Parent::onMouseUp(event);
   if (isRemoved())
      return;
   mouseUnlock();
   if (mUrlMouseDown) {
      const std::pair<S32, S32> hit = hitTestUrl(event.mousePoint);
      MessageVector* vector = mAttachedVector;
      // Press and release must land on the same URL of the same line; moving off in between
      // cancels the click.
      if (hit.second != -1 && hit.first == mDownLine && hit.second == mDownUrl && vector &&
          U32(hit.first) < vector->getNumLines()) {
         const UrlMatch& url = mLines[size_t(hit.first)].urls[size_t(hit.second)];
         // The URL is copied before the script runs, since the script may change or delete the
         // line it came from. Ends 4 and 13 give 10 bytes.
         const std::string clicked(vector->getLine(U32(hit.first)).text + url.first, size_t(url.last - url.first + 1));
         Con::executefObject(this, 2, "urlClickCallback", clicked.c_str());
      }
   }
   if (isRemoved())
      return;
   // Clearing the press keeps a later release without its own press from counting as a click.
   mDownLine = -1;
   mDownUrl = -1;
   mUrlMouseDown = false;
}
