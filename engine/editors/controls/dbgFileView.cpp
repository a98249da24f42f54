/*
 * Shows a script file as a one-column grid and turns mouse input and script calls into marks on
 * it. openFile splits the text into mFileLines, which the other methods index by row; line numbers
 * passed in count from 1, rows from 0. The mouse handlers use textPointAt and findColumn to get
 * from a pixel to a character, and onRenderCell uses prefixWidth for the way back. Search,
 * dragging and double clicks share one highlight range, whose end is exclusive and which is drawn
 * on the selected row.
 */
#include "editors/controls/dbgFileView.h"

#include <algorithm>
#include <cstdio>

#include "base/log.h"
#include "base/str.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "gui/core/guiCanvas.h"
#include "sim/simDictionary.h"
#include "xgl/dgl.h"
#include "xgl/gFont.h"

IMPLEMENT_CONOBJECT(DbgFileView);

namespace
{
/// Width of the gutter a click toggles a breakpoint in.
constexpr S32 kGutterClick = 12;
/// Longest stretch of a line that is measured for a character position.
constexpr S32 kMeasuredChars = 512;

// Colons count, so a name with namespaces such as $a::b is one word; a dot ends it.
bool isVariableChar(char c)
{
   return Str::isAlnum(c) || c == '_' || c == ':';
}

/// A case-blind search of `pattern` in `text` from `from`; -1 when absent.
S32 findNoCase(const std::string& text, const std::string& pattern, S32 from)
{
   if (pattern.empty() || from < 0)
      return -1;
   for (S32 i = from; i + S32(pattern.size()) <= S32(text.size()); i++)
      if (Str::compareNoCaseN(text.c_str() + i, pattern.c_str(), pattern.size()) == 0)
         return i;
   return -1;
}
}

DbgFileView::DbgFileView()
{
   mSize.set(1, 0);
}

DbgFileView::~DbgFileView() = default;

// ==========================================================================
// The file
// ==========================================================================
bool DbgFileView::openFile(const char* fileName)
{
   if (!fileName || !*fileName)
      return false;
   // Interned names can be compared by pointer, here and in onRenderCell. Asking for the open file
   // again keeps its lines and breakpoint marks.
   InternedString name = StringTable->insert(fileName);
   if (name == mFileName)
      return true;

   // The whole file is read before any member changes, so a failed open leaves the current file in
   // view.
   std::string contents;
   bool read = false;
   if (ResourceManager) {
      if (Stream* stream = ResourceManager->openStream(fileName)) {
         const U32 size = ResourceManager->getSize(fileName);
         contents.assign(size, '\0');
         read = size == 0 || stream->read(size, contents.data());
         ResourceManager->closeStream(stream);
      }
   }
   if (!read) {
      Con::printf("DbgFileView: unable to open file %s.", fileName);
      return false;
   }

   mFileName = name;
   mFileLines.clear();
   setGridSize(Point2I(1, 0));
   size_t start = 0;
   while (start < contents.size()) {
      size_t end = contents.find('\n', start);
      if (end == std::string::npos)
         end = contents.size();
      FileLine line;
      for (size_t i = start; i < end; i++) {
         // Tabs become three spaces and carriage returns are dropped, so columns count characters
         // of this converted text, not of the file.
         if (contents[i] == '\t')
            line.text += "   ";
         else if (contents[i] != '\r')
            line.text += contents[i];
      }
      mFileLines.push_back(std::move(line));
      start = end + 1;
   }
   computeCellSize();
   setGridSize(Point2I(1, S32(mFileLines.size())));
   return true;
}

// One cell size serves all rows: the widest line plus the 44 pixels before the text. Without a
// font the old size stays; onWake calls this again, which covers a file opened before there was
// one.
void DbgFileView::computeCellSize()
{
   GFont* gfont = font();
   if (!gfont)
      return;
   S32 width = 1;
   for (const FileLine& line : mFileLines)
      width = std::max(width, S32(gfont->measureText(line.text.c_str())) + kTextOffset);
   mCellSize.set(width, S32(gfont->getHeight()) + 2);
}

bool DbgFileView::onWake()
{
   if (!Parent::onWake())
      return false;
   computeCellSize();
   setGridSize(Point2I(1, S32(mFileLines.size())));
   mMouseOverVariable.clear();
   mMouseDragging = false;
   return true;
}

// ==========================================================================
// Script operations
// ==========================================================================
void DbgFileView::setCurrentLine(S32 line, bool selected)
{
   // Only a selected line becomes the stop marker. A negative line with selected set removes the
   // marker without scrolling, and onPreRender then sends an empty watch.
   if (selected) {
      mPCFileName = mFileName;
      mPCCurrentLine = line;
      mHighlightStart = mHighlightEnd = -1;
   }
   if (line < 0)
      return;
   scrollToLine(line);
}

std::string DbgFileView::getCurrentLine() const
{
   char buffer[64];
   std::snprintf(buffer, sizeof(buffer), "\t%d", mPCCurrentLine);
   return std::string(mPCFileName ? mPCFileName : "") + buffer;
}

void DbgFileView::clearBreakPositions()
{
   for (FileLine& line : mFileLines)
      line.breakPosition = line.breakOnLine = false;
   setUpdate();
}

void DbgFileView::setBreakPosition(S32 line)
{
   // Lines count from 1; anything outside the file is ignored.
   if (line < 1 || line > S32(mFileLines.size()))
      return;
   mFileLines[line - 1].breakPosition = true;
   setUpdate();
}

void DbgFileView::setBreakPointStatus(S32 line, bool set)
{
   if (line < 1 || line > S32(mFileLines.size()))
      return;
   mFileLines[line - 1].breakOnLine = set;
   setUpdate();
}

void DbgFileView::scrollToLine(S32 line)
{
   GuiControl* parent = getParentControl();
   if (!parent)
      return;
   const S32 h = mCellSize.y;
   const S32 y = h * (line - 1) + mPosition.y;
   const S32 parentHeight = parent->getExtent().y;
   if (y < 0 || y >= parentHeight - h) {
      const S32 newY = std::min(0, std::max(parentHeight - mExtent.y, h * (5 - line)));
      resizeControl(Point2I(mPosition.x, newY), mExtent);
   }
   selectCell(Point2I(0, line - 1));
}

bool DbgFileView::findString(const char* text)
{
   if (!text || !*text)
      return false;
   S32 line = 0;
   S32 column = 0;
   // The same text, compared without case, goes on one character after the highlight's start, so
   // overlapping matches are found: "aa" in "aaa" matches at 0, then at 1. Other text starts at
   // the top.
   if (mFindLineNumber >= 0 && Str::compareNoCase(text, mFindString.c_str()) == 0) {
      line = mFindLineNumber;
      column = mHighlightStart + 1;
   }
   mFindString.assign(text, std::min<size_t>(Str::length(text), kMaxName));
   for (; line < S32(mFileLines.size()); line++, column = 0) {
      const S32 match = findNoCase(mFileLines[line].text, mFindString, std::max(column, 0));
      if (match >= 0) {
         mFindLineNumber = line;
         scrollToLine(line + 1);
         mHighlightStart = match;
         mHighlightEnd = match + S32(mFindString.size());
         return true;
      }
   }
   // There is no wrap-around: a search that runs out clears its state, so the next call starts at
   // the first line.
   mHighlightStart = mHighlightEnd = -1;
   mFindLineNumber = -1;
   setSelectedCell(Point2I(-1, -1));
   return false;
}

// ==========================================================================
// Positions in the text
// ==========================================================================
S32 DbgFileView::prefixWidth(const std::string& text, S32 n)
{
   GFont* gfont = font();
   if (!gfont || n <= 0)
      return 0;
   return S32(gfont->measureTextN(text.c_str(), U32(std::min<size_t>(n, text.size()))));
}

// Measures ever longer prefixes until one ends beyond the offset: with 8 pixel characters, offset
// 20 passes 8 and 16 and stops at 24, which is column 2. An offset past the text, or past its
// first 512 characters, gives -1.
S32 DbgFileView::findColumn(S32 row, S32 offset)
{
   if (row < 0 || row >= S32(mFileLines.size()))
      return -1;
   const std::string& text = mFileLines[row].text;
   const S32 length = std::min(S32(text.size()), kMeasuredChars);
   for (S32 k = 0; k < length; k++)
      if (offset < prefixWidth(text, k + 1))
         return k;
   return -1;
}

bool DbgFileView::textPointAt(const Point2I& canvasPoint, S32& row, S32& x)
{
   const Point2I local = globalToLocalCoord(canvasPoint);
   // Negative values must be turned away before the divisions, which round toward zero: -5 / 16
   // would be row 0.
   if (local.x < 0 || local.y < 0 || mCellSize.x <= 0 || mCellSize.y <= 0)
      return false;
   row = local.y / mCellSize.y;
   const S32 column = local.x / mCellSize.x;
   if (row >= S32(mFileLines.size()) || column >= mSize.x)
      return false;
   // Measured from the control's left edge, gutter included, so callers take off kTextOffset
   // before calling findColumn.
   x = local.x;
   return true;
}

bool DbgFileView::findMouseOverVariable()
{
   GuiCanvas* canvas = getRoot();
   S32 row, x;
   if (!canvas || !textPointAt(canvas->getCursorPosition(), row, x)) {
      mMouseOverVariable.clear();
      return false;
   }
   const std::string& text = mFileLines[row].text;
   S32 at = findColumn(row, x - kTextOffset);
   if (at < 0) {
      mMouseOverVariable.clear();
      return false;
   }
   // Walks left to the sign that starts the name. In "  $a::b = 1;" with the pointer on b (6), at
   // stops at 2 and end at 7, giving "$a::b". A pointer on the sign itself does not move.
   while (at >= 0 && isVariableChar(text[at]))
      at--;
   if (at < 0 || (text[at] != '$' && text[at] != '%')) {
      mMouseOverVariable.clear();
      return false;
   }
   S32 end = at + 1;
   while (end < S32(text.size()) && isVariableChar(text[end]))
      end++;
   // A name longer than the debugger takes is cut, never overrun.
   mMouseOverVariable = text.substr(at, std::min<size_t>(end - at, kMaxName));
   mVarStart = at;
   mVarEnd = end;
   return true;
}

// ==========================================================================
// Input
// ==========================================================================
void DbgFileView::onPreRender()
{
   setUpdate();
   // Copied first because findMouseOverVariable overwrites the member; a name is sent only when it
   // differs from this one, while the empty watch is sent each time.
   const std::string previous = mMouseOverVariable;
   const bool found = findMouseOverVariable();
   // The watch function belongs to the debugger scripts; without them there
   // is nobody to tell.
   if (!Con::isFunction("DbgSetCursorWatch"))
      return;
   if (found && mPCCurrentLine >= 0) {
      if (Str::compareNoCase(previous.c_str(), mMouseOverVariable.c_str()) != 0)
         Con::executef(2, "DbgSetCursorWatch", mMouseOverVariable.c_str());
   } else
      Con::executef(2, "DbgSetCursorWatch", "");
}

void DbgFileView::onMouseDown(const GuiEvent& event)
{
   Sim::DeleteGuard guard;
   if (!mActive) {
      Parent::onMouseDown(event);
      return;
   }
   S32 row, x;
   if (!textPointAt(event.mousePoint, row, x)) {
      Parent::onMouseDown(event);
      return;
   }
   if (x <= kGutterClick) {
      const FileLine& line = mFileLines[row];
      if (line.breakPosition) {
         const char* callback = line.breakOnLine ? "onRemoveBreakPoint" : "onSetBreakPoint";
         if (hasMethod(callback)) {
            char number[16];
            std::snprintf(number, sizeof(number), "%d", row + 1);
            Con::executefObject(this, 3, callback, number);
         }
      }
      return;
   }
   // Kept before the parent handler runs, since that may select another row: a double click sets a
   // watch only if its row was already selected.
   const S32 previousRow = mSelectedCell.y;
   Parent::onMouseDown(event);
   // The parent handler may lead to this control's removal, as may the callback below; its members
   // are left alone after that.
   if (isRemoved())
      return;
   mHighlightStart = mHighlightEnd = -1;
   if (previousRow == mSelectedCell.y && event.mouseClickCount > 1 && !mMouseOverVariable.empty()) {
      if (hasMethod("onSetWatch")) {
         const std::string name = mMouseOverVariable;
         Con::executefObject(this, 3, "onSetWatch", name.c_str());
         if (isRemoved())
            return;
      }
      mHighlightStart = mVarStart;
      mHighlightEnd = mVarEnd;
      return;
   }
   const S32 column = findColumn(mSelectedCell.y, x - kTextOffset);
   if (column >= 0) {
      mouseLock();
      takeFirstResponder();
      mMouseDragging = true;
      mBlockStart = column;
   }
}

void DbgFileView::onMouseDragged(const GuiEvent& event)
{
   if (!mMouseDragging || mSelectedCell.y < 0 || mSelectedCell.y >= S32(mFileLines.size()))
      return;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   const S32 column = findColumn(mSelectedCell.y, local.x - kTextOffset);
   // The pointer is past the measured text, so the range runs to the line's end; onRenderCell
   // accepts the extra 1 and prefixWidth clamps it.
   if (column < 0) {
      mHighlightStart = mBlockStart;
      mHighlightEnd = S32(mFileLines[mSelectedCell.y].text.size()) + 1;
   } else if (column < mBlockStart) {
      // The character first pressed stays in the range both ways: from column 5, dragging to 2
      // gives 2 to 6, and dragging to 9 gives 5 to 10.
      mHighlightStart = column;
      mHighlightEnd = mBlockStart + 1;
   } else {
      mHighlightStart = mBlockStart;
      mHighlightEnd = column + 1;
   }
   setUpdate();
}

void DbgFileView::onMouseUp(const GuiEvent& event)
{
   mouseUnlock();
   mMouseDragging = false;
}

// ==========================================================================
// Drawing
// ==========================================================================
void DbgFileView::onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver)
{
   GuiControlProfile* profile = mProfile;
   GFont* gfont = font();
   if (!profile || !gfont || cell.y < 0 || cell.y >= S32(mFileLines.size()))
      return;
   const FileLine& line = mFileLines[cell.y];
   // The breakpoint mark sits at 4, the arrow at 12 and the text at 44 pixels. These steps must
   // add up to kTextOffset (4 + 8 + 32), or clicks would hit the wrong characters.
   Point2I pen(offset.x + 4, offset.y);
   if (line.breakOnLine) {
      xglSetModulationColor(profile->fontColorHL().toColorF());
      xglDrawText(gfont, pen, "#");
   } else if (line.breakPosition) {
      xglSetModulationColor(profile->fontColor().toColorF());
      xglDrawText(gfont, pen, "-");
   }
   pen.x += 8;
   if (mFileName == mPCFileName && cell.y == mPCCurrentLine - 1) {
      xglSetModulationColor(profile->fontColorHL().toColorF());
      xglDrawText(gfont, pen, "=>");
   }
   pen.x += 32;
   if (selected) {
      // Without a range the whole row is filled. A range ending beyond this line's text, such as
      // one left from a longer row, is not drawn.
      if (mHighlightStart < 0)
         xglDrawRectFill(RectI(pen.x - 2, offset.y - 3, mCellSize.x + 4, mCellSize.y + 6), profile->mFillColorHL);
      else if (mHighlightEnd <= S32(line.text.size()) + 1) {
         const S32 start = prefixWidth(line.text, mHighlightStart);
         const S32 width = prefixWidth(line.text, mHighlightEnd) - start + 2;
         xglDrawRectFill(RectI(pen.x + start, offset.y - 3, width, mCellSize.y + 6), profile->mFillColorHL);
      }
   }
   xglSetModulationColor((line.breakOnLine ? profile->fontColorHL() : profile->fontColor()).toColorF());
   xglDrawText(gfont, pen, line.text.c_str());
}
