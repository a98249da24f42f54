// The script face of the debugger's source view.
#include "editors/controls/dbgFileView.h"

#include "base/str.h"
#include "script/consoleConstructor.h"

// Passes script calls on a source view to the object behind it, turning the text arguments into
// line numbers and flags on the way. The two numbers in a declaration bound argc, which counts two
// leading entries before the script's own arguments: a method taking one line number declares 3, 3
// and reads it from argv[2].
DefineConsoleLibrary(dbgFileViewFunctions)

ConsoleMethod(DbgFileView, setCurrentLine, void, 4, 4, "(int line, bool selected)Set the current highlighted line.")
{
   object->setCurrentLine(Str::toInt(argv[2]), Str::toBool(argv[3]));
}

ConsoleMethod(DbgFileView, getCurrentLine, const char*, 2, 2,
              "()Get the currently executing file and line, if any.\n\n@returns A string containing the file, a tab, "
              "and then the line number. Use getField() with this.")
{
   const std::string line = object->getCurrentLine();
   // The text lives in a local string that dies on return, so it is copied into a return buffer,
   // with one byte more than its length for the terminator.
   char* buffer = Con::getReturnBuffer(line.size() + 1);
   Str::copy(buffer, line.c_str());
   return buffer;
}

ConsoleMethod(DbgFileView, open, bool, 3, 3,
              "(string filename)Open a file for viewing.\n\n@note This loads the file from the local system.")
{
   return object->openFile(argv[2]);
}

ConsoleMethod(DbgFileView, clearBreakPositions, void, 2, 2, "()Clear all break points in the current file.")
{
   object->clearBreakPositions();
}

ConsoleMethod(DbgFileView, setBreakPosition, void, 3, 3, "(int line)Set a breakpoint at the specified line.")
{
   object->setBreakPosition(Str::toInt(argv[2]));
}

ConsoleMethod(DbgFileView, setBreak, void, 3, 3, "(int line)Set a breakpoint at the specified line.")
{
   // Shares its path with removeBreak, which passes false; setBreakPosition goes to a different
   // method of the view.
   object->setBreakPointStatus(Str::toInt(argv[2]), true);
}

ConsoleMethod(DbgFileView, removeBreak, void, 3, 3, "(int line)Remove a breakpoint from the specified line.")
{
   object->setBreakPointStatus(Str::toInt(argv[2]), false);
}

ConsoleMethod(DbgFileView, findString, bool, 3, 3,
              "(string findThis)Find the specified string in the currently viewed file and scroll it into view.")
{
   return object->findString(argv[2]);
}
