// The script face of text lists.
#include "gui/lists/guiTextListCtrl.h"

#include <cstring>

#include "base/str.h"
#include "script/consoleConstructor.h"

// Turns script calls into calls on the GuiTextListCtrl in object, converting the text arguments
// with Str. Some calls name a row by id, which is read as a signed number and kept as U32, others
// by row number counted from 0. When several rows share an id, the topmost is meant, as that is
// the one findEntryById returns. Queries for a row that isn't there give -1, "" or false.
DefineConsoleLibrary(guiTextListCtrlFunctions)

namespace
{
/// The rows may change before the caller reads the text.
const char* returnCopy(const std::string& text)
{
   // One byte more than the text, for the terminator that memcpy takes along.
   char* buffer = Con::getReturnBuffer(text.size() + 1);
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}
}

ConsoleMethod(GuiTextListCtrl, getSelectedId, S32, 2, 2, "Get the ID of the currently selected item.")
{
   return object->getSelectedId();
}

ConsoleMethod(GuiTextListCtrl, setSelectedById, void, 3, 3,
              "(int id)Finds the specified entry by id, then marks its row as selected.")
{
   const S32 index = object->findEntryById(U32(Str::toInt(argv[2])));
   // An unknown id leaves the selection as it is.
   if (index >= 0)
      object->setSelectedCell(Point2I(0, index));
}

ConsoleMethod(GuiTextListCtrl, setSelectedRow, void, 3, 3, "(int rowNum)Selects the specified row.")
{
   object->setSelectedCell(Point2I(0, Str::toInt(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, getSelectedRow, S32, 2, 2, "getSelectedRow - returns row index (not ID)")
{
   return object->getSelectedRow();
}

ConsoleMethod(GuiTextListCtrl, clearSelection, void, 2, 2, "Set the selection to nothing.")
{
   object->setSelectedCell(Point2I(-1, -1));
}

ConsoleMethod(GuiTextListCtrl, addRow, S32, 4, 5, "(int id, string text, int index=0)Returns row number of the new item.")
{
   // Taken before the add: with 3 rows, an appended one becomes row 3.
   const S32 before = S32(object->rowCount());
   const U32 id = U32(Str::toInt(argv[2]));
   if (argc == 5)
      object->insertEntry(id, argv[3], Str::toInt(argv[4]));
   else
      object->addEntry(id, argv[3]);
   return before;
}

ConsoleMethod(GuiTextListCtrl, setRowById, void, 4, 4, "(int id, string text)")
{
   // An id not yet in the list gets a new row at the end.
   object->setEntry(U32(Str::toInt(argv[2])), argv[3]);
}

ConsoleMethod(GuiTextListCtrl, sort, void, 3, 4,
              "(int columnID, bool increasing=false)Performs a standard (alphabetical) sort on the values in the "
              "specified column.")
{
   // The order is ascending when the script gives no direction.
   object->sort(Str::toInt(argv[2]), argc == 4 ? Str::toBool(argv[3]) : true);
}

ConsoleMethod(GuiTextListCtrl, sortNumerical, void, 3, 4,
              "(int columnID, bool increasing=false)Perform a numerical sort on the values in the specified column.")
{
   // As with sort, no direction means ascending.
   object->sortNumerical(Str::toInt(argv[2]), argc == 4 ? Str::toBool(argv[3]) : true);
}

ConsoleMethod(GuiTextListCtrl, clear, void, 2, 2, "Clear the list.")
{
   object->clear();
}

ConsoleMethod(GuiTextListCtrl, rowCount, S32, 2, 2, "Get the number of rows.")
{
   return S32(object->rowCount());
}

ConsoleMethod(GuiTextListCtrl, getRowId, S32, 3, 3, "(int index)Get the row ID for an index.")
{
   const U32 index = U32(Str::toInt(argv[2]));
   // A negative index has turned into a huge unsigned one, -1 into 4294967295, so one test refuses
   // both ends.
   return index < object->rowCount() ? S32(object->entryAt(index).id) : -1;
}

ConsoleMethod(GuiTextListCtrl, getRowTextById, const char*, 3, 3, "(int id)Get the text of a row with the specified id.")
{
   const S32 index = object->findEntryById(U32(Str::toInt(argv[2])));
   // An empty row and an unknown id both read as "".
   return index >= 0 ? returnCopy(object->entryAt(U32(index)).text) : "";
}

ConsoleMethod(GuiTextListCtrl, getRowNumById, S32, 3, 3, "(int id)Get the row number for a specified id.")
{
   return object->findEntryById(U32(Str::toInt(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, getRowText, const char*, 3, 3, "(int index)Get the text of the row with the specified index.")
{
   const U32 index = U32(Str::toInt(argv[2]));
   return index < object->rowCount() ? returnCopy(object->entryAt(index).text) : "";
}

ConsoleMethod(GuiTextListCtrl, removeRowById, void, 3, 3, "(int id)Remove row with the specified id.")
{
   // An unknown id is looked up as -1, which removeEntryByIndex ignores.
   object->removeEntry(U32(Str::toInt(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, removeRow, void, 3, 3, "(int index)Remove a row from the table, based on its index.")
{
   object->removeEntryByIndex(Str::toInt(argv[2]));
}

ConsoleMethod(GuiTextListCtrl, scrollVisible, void, 3, 3, "(int rowNum)Scroll so the specified row is visible.")
{
   object->scrollCellVisible(Point2I(0, Str::toInt(argv[2])));
}

ConsoleMethod(GuiTextListCtrl, findTextIndex, S32, 3, 3,
              "(string needle)Find needle in the list, and return the row number it was found in.")
{
   // Compares whole row texts, tabs included and case ignored; a part of the text doesn't match.
   return object->findEntryByText(argv[2]);
}

ConsoleMethod(GuiTextListCtrl, setRowActive, void, 4, 4, "(int rowNum, bool active)Mark a specified row as active/not.")
{
   // The number is a row id, whatever the usage says.
   object->setEntryActive(U32(Str::toInt(argv[2])), Str::toBool(argv[3]));
}

ConsoleMethod(GuiTextListCtrl, isRowActive, bool, 3, 3, "(int rowNum)Is the specified row currently active?")
{
   // The number is a row id here too; an unknown one reads as false.
   return object->isEntryActive(U32(Str::toInt(argv[2])));
}
