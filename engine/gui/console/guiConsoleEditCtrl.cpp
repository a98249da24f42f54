/*
 * Handles two kinds of key before the plain text edit sees them: Tab completes the text at the
 * cursor, and the page keys go to a scroll control among the siblings. The completion runs on a
 * UTF-8 copy of the text, and the result and its cursor are converted back for the UTF-16 buffer.
 */
#include "gui/console/guiConsoleEditCtrl.h"

#include <algorithm>
#include <vector>

#include "base/str.h"
#include "core/unicode.h"
#include "script/console.h"
#include "script/consoleTypes.h"

IMPLEMENT_CONOBJECT(GuiConsoleEditCtrl);

GuiConsoleEditCtrl::GuiConsoleEditCtrl()
{
   mSinkAllKeyEvents = true;
}

GuiConsoleEditCtrl::~GuiConsoleEditCtrl() = default;

void GuiConsoleEditCtrl::declareFields()
{
   Parent::declareFields();
   addGroup("Misc");
   addField("useSiblingScroller", TypeBool, Offset(mUseSiblingScroller, GuiConsoleEditCtrl));
   endGroup("Misc");
}

void GuiConsoleEditCtrl::tabComplete(bool forward)
{
   const std::string text = getTextUTF8();
   // The completion works on bytes; the cursor counts UTF-16 units.
   const UTF16Buffer before = mTextBuffer.substring(0, U32(mCursorPos));
   // One UTF-16 unit needs at most 3 bytes of UTF-8, and the last byte is for the terminator; "é"
   // before the cursor is 1 unit but 2 bytes.
   std::vector<char> prefix(before.getLength() * 3 + 1);
   const U32 cursorBytes = before.toUTF8(reinterpret_cast<UTF8*>(prefix.data()), U32(prefix.size()));

   std::vector<char> line(std::max<size_t>(1025, text.size() + 1), 0);
   std::copy(text.begin(), text.end(), line.begin());
   const U32 newCursor = Con::tabComplete(line.data(), cursorBytes, U32(line.size() - 1), forward);
   setText(line.data());
   const std::string head(line.data(), std::min<size_t>(newCursor, Str::length(line.data())));
   const UTF16Buffer headUnits = UTF16Buffer::constructFromUTF8(reinterpret_cast<const UTF8*>(head.c_str()));
   // Clamped against the buffer as setText left it, so it has to follow that call.
   mCursorPos = std::min(S32(headUnits.getLength()), S32(mTextBuffer.getLength()));
}

bool GuiConsoleEditCtrl::onKeyDown(const GuiEvent& event)
{
   setUpdate();
   if (event.keyCode == KEY_TAB) {
      tabComplete(!(event.modifier & SI_SHIFT));
      return true;
   }
   if ((event.keyCode == KEY_PAGE_UP || event.keyCode == KEY_PAGE_DOWN) && mUseSiblingScroller) {
      // The search runs from the last child back, and only while no scroller is remembered.
      if (!mSiblingScroller)
         if (GuiControl* parent = getParentControl())
            for (S32 i = S32(parent->childCount()) - 1; i >= 0; i--) {
               GuiControl* sibling = parent->childAt(U32(i));
               if (!sibling)
                  break;
               if (sibling->getClassRep() && sibling->getClassRep()->isClass("GuiScrollCtrl")) {
                  mSiblingScroller = sibling;
                  break;
               }
            }
      if (GuiControl* scroller = mSiblingScroller)
         return scroller->onKeyDown(event);
      // No scroller was found: the flag goes off, so later page keys skip the search and reach the
      // text edit.
      mUseSiblingScroller = false;
   }
   return Parent::onKeyDown(event);
}
