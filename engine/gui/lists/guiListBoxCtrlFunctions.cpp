// The script face of list boxes.
#include "gui/lists/guiListBoxCtrl.h"

#include <cstring>
#include <string>

#include "base/str.h"
#include "script/consoleConstructor.h"

// Lets scripts drive a list box: a call's arguments arrive as text, are converted with Str and go
// to the GuiListBoxCtrl in object, and results go back as numbers or text. argv[2] holds the first
// script argument, so argc is 3 when one is given; optional arguments are recognised by comparing
// argc. Colours are parsed and setSelected's index is checked here, before the list is touched.
DefineConsoleLibrary(guiListBoxCtrlFunctions)

namespace
{
/// A colour of exactly three numbers (red, green, blue from 0 to 1) apart by
/// spaces, tabs or newlines; alpha is 1.
bool parseColor(const char* text, ColorF& color)
{
   F32 channels[3] = {};
   S32 count = 0;
   const char* p = text;
   while (*p) {
      while (*p == ' ' || *p == '\t' || *p == '\n')
         p++;
      // Spaces at the end of the text stop here; otherwise "1 0 0 " would count an empty fourth
      // number.
      if (!*p)
         break;
      const char* start = p;
      while (*p && *p != ' ' && *p != '\t' && *p != '\n')
         p++;
      // Numbers past the third are counted but not stored, so "1 0 0 1" ends with a count of 4 and
      // is refused without writing outside channels.
      if (count < 3)
         channels[count] = Str::toFloat(std::string(start, size_t(p - start)).c_str());
      count++;
   }
   // On failure color keeps the value the caller gave it.
   if (count != 3)
      return false;
   color = ColorF(channels[0], channels[1], channels[2], 1.0f);
   return true;
}
}

ConsoleMethod(GuiListBoxCtrl, setMultipleSelection, void, 3, 3, "listBox.setMultipleSelection([true/false])")
{
   object->setMultipleSelection(Str::toBool(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, clearItems, void, 2, 2, "clearItems() - Clears all the items in the listbox")
{
   object->clearItems();
}

ConsoleMethod(GuiListBoxCtrl, clearSelection, void, 2, 2,
              "clearSelection() - sets all currently selected items to unselected")
{
   object->clearSelection();
}

ConsoleMethod(GuiListBoxCtrl, setSelected, void, 3, 4,
              "setSelected(index, [true]/false) - sets the item at the index specified to selected or not")
{
   const S32 index = Str::toInt(argv[2]);
   const bool select = argc == 4 ? Str::toBool(argv[3]) : true;
   // The check must come before itemAt, which gets an unsigned index: -1 would turn into
   // 4294967295. An empty list refuses any index.
   if (index < 0 || index >= S32(object->getItemCount())) {
      Con::warnf(select ? "GuiListBoxCtrl::addSelection- index out of range!"
                        : "GuiListBoxCtrl::removeSelection - index out of range!");
      return;
   }
   if (select)
      object->addSelection(object->itemAt(U32(index)), index);
   else
      object->removeSelection(object->itemAt(U32(index)), index);
}

ConsoleMethod(GuiListBoxCtrl, getItemCount, S32, 2, 2, "getItemCount() - returns the number of items in the list")
{
   return S32(object->getItemCount());
}

ConsoleMethod(GuiListBoxCtrl, getSelCount, S32, 2, 2, "getSelCount() - returns the number of items currently selected")
{
   return S32(object->getSelCount());
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItem, S32, 2, 2,
              "getSelectedItem() - returns the selected items index. If multiple selections exist it returns the "
              "first selected item")
{
   return object->getSelectedItem();
}

ConsoleMethod(GuiListBoxCtrl, getSelectedItems, const char*, 2, 2,
              "getSelectedItems() - returns a space delimited list of the selected items indexes in the list")
{
   const std::vector<S32> indexes = object->getSelectedItems();
   // No selection reads as "-1", an index that no item has.
   if (indexes.empty())
      return "-1";
   // 16 characters hold the longest S32, "-2147483648", with its terminator.
   if (indexes.size() == 1)
      return Con::formatReturnBuffer(16, "%d", indexes[0]);
   std::string list;
   // A space follows each index, the last one too: items 2 and 5 give "2 5 ".
   for (S32 index : indexes)
      list += std::to_string(index) + " ";
   // The text is copied out because list dies on return; the extra byte is for the terminator.
   char* buffer = Con::getReturnBuffer(list.size() + 1);
   std::memcpy(buffer, list.c_str(), list.size() + 1);
   return buffer;
}

ConsoleMethod(GuiListBoxCtrl, findItemText, S32, 3, 4,
              "listBox.findItemText( myItemText, [?caseSensitive - false] ) - Returns index of item with matching text")
{
   // Case is ignored unless the script asks otherwise.
   return object->findItemText(argv[2], argc == 4 ? Str::toBool(argv[3]) : false);
}

ConsoleMethod(GuiListBoxCtrl, setCurSel, void, 3, 3, "setCurSel(index) - sets the currently selected item at the specified index")
{
   object->setCurSel(Str::toInt(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, setCurSelRange, void, 3, 4,
              "setCurSelRange(start,[stop]) - sets the current selection range from index start to stop.  if no stop "
              "is specified it sets from start index to the end of the list")
{
   object->setCurSelRange(Str::toInt(argv[2]), argc == 4 ? Str::toInt(argv[3]) : 999999);
}

ConsoleMethod(GuiListBoxCtrl, addItem, void, 3, 4, "addItem(text, color) - adds an item to the end of the list with an optional color")
{
   // The item count is the index just past the last item: with 3 items the new one goes in at 3.
   const S32 end = S32(object->getItemCount());
   if (argc == 3) {
      object->insertItem(end, argv[2], 0);
      return;
   }
   ColorF color;
   // A colour that can't be read adds no item at all, rather than one without a colour.
   if (!parseColor(argv[3], color)) {
      Con::warnf("GuiListBoxCtrl::addItem() - Invalid number of parameters for the color!");
      return;
   }
   object->insertItem(end, argv[2], 0, color);
}

ConsoleMethod(GuiListBoxCtrl, setItemColor, void, 4, 4, "(index, color)")
{
   ColorF color;
   // A bad colour returns before the item is touched.
   if (!parseColor(argv[3], color)) {
      Con::warnf("GuiListBoxCtrl::setItemColor() - Invalid number of parameters for the color!");
      return;
   }
   object->setItemColor(Str::toInt(argv[2]), color);
}

ConsoleMethod(GuiListBoxCtrl, clearItemColor, void, 3, 3, "(index)")
{
   object->clearItemColor(Str::toInt(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, insertItem, void, 4, 4, "insertItem( text, index ) - inserts an item into the list at the specified index")
{
   // Scripts give the text first and the index second; the method takes them the other way round.
   object->insertItem(Str::toInt(argv[3]), argv[2], 0);
}

ConsoleMethod(GuiListBoxCtrl, deleteItem, void, 3, 3, "deleteItem(itemIndex)")
{
   object->deleteItem(Str::toInt(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, getItemText, const char*, 3, 3, "getItemText(index) - returns the text of the item at the specified index")
{
   return object->getItemText(Str::toInt(argv[2]));
}

ConsoleMethod(GuiListBoxCtrl, setItemText, void, 4, 4, "setItemText(index, newtext) - sets the items text at the specified index")
{
   object->setItemText(Str::toInt(argv[2]), argv[3]);
}
