#pragma once
// The script debugger's source view: one script file as a list of lines,
// with the lines where breakpoints can be and are set, the line where
// execution stopped, a dragged text selection, text search, and the script
// variable under the mouse pointer. It talks to the debugger scripts only
// through its callbacks and the script function DbgSetCursorWatch.
#include <string>
#include <vector>

#include "gui/containers/guiArrayCtrl.h"

class DbgFileView : public GuiArrayCtrl
{
   typedef GuiArrayCtrl Parent;

public:
   /// Pixels from the cell's left edge to the text.
   static constexpr S32 kTextOffset = 44;
   /// Longest variable name or search text kept.
   static constexpr U32 kMaxName = 255;

   struct FileLine
   {
      bool breakPosition = false;
      bool breakOnLine = false;
      std::string text;
   };

   DbgFileView();
   ~DbgFileView() override;
   DECLARE_CONOBJECT(DbgFileView);

   bool onWake() override;
   void onPreRender() override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseUp(const GuiEvent& event) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   bool openFile(const char* fileName);
   void setCurrentLine(S32 line, bool selected);
   /// "<file>\t<line>" of the stop ("" for the file before any stop).
   std::string getCurrentLine() const;
   void clearBreakPositions();
   void setBreakPosition(S32 line);
   void setBreakPointStatus(S32 line, bool set);
   bool findString(const char* text);
   void scrollToLine(S32 line);
   /// The character under a pixel offset into the text of a line; -1 none.
   S32 findColumn(S32 row, S32 offset);
   /// Looks for a "$" or "%" variable under the canvas cursor.
   bool findMouseOverVariable();

   const std::vector<FileLine>& getLines() const { return mFileLines; }
   InternedString getFileName() const { return mFileName; }
   S32 getHighlightStart() const { return mHighlightStart; }
   S32 getHighlightEnd() const { return mHighlightEnd; }
   S32 getFindLineNumber() const { return mFindLineNumber; }
   const std::string& getMouseOverVariable() const { return mMouseOverVariable; }
   bool isDragging() const { return mMouseDragging; }

protected:
   void computeCellSize();
   /// Row and pixel offset into the text of a line under a canvas point;
   /// false outside the lines.
   bool textPointAt(const Point2I& canvasPoint, S32& row, S32& x);
   /// Width in pixels of the first n characters of a line's text.
   S32 prefixWidth(const std::string& text, S32 n);

   std::vector<FileLine> mFileLines;
   InternedString mFileName = nullptr;
   InternedString mPCFileName = nullptr;
   S32 mPCCurrentLine = -1;
   bool mMouseDragging = false;
   S32 mBlockStart = 0;
   S32 mHighlightStart = -1;
   S32 mHighlightEnd = -1;
   std::string mMouseOverVariable;
   S32 mVarStart = 0;
   S32 mVarEnd = 0;
   std::string mFindString;
   S32 mFindLineNumber = -1;
};
