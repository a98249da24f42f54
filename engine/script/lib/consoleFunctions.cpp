// The script library's text, list, output and meta-scripting functions.
#include <cstring>
#include <string>

#include "script/codeBlock.h"
#include "script/consoleConstructor.h"
#include "script/consoleInternal.h"
#include "script/scriptFiles.h"
#include "script/scriptScanner.h"
#include "core/resManager.h"
#include "base/platformAssert.h"
#include "base/str.h"
#include "platform/platformTime.h"

// Gives scripts their text handling, list access, console output and control of the interpreter.
// Results are either a pointer into the argument, when the answer is its tail or the whole of it,
// or a copy made by returnCopy in a console return buffer. Word, field and record functions run
// the same unit helpers and differ in the separator set they pass. The output functions join their
// arguments into one text first, and the meta-scripting ones hand over to Con or to
// gInterpreterState.
DefineConsoleLibrary(consoleFunctions)

namespace
{
// Takes a length because callers pass slices that do not end in a null; the terminator is added
// here, in the extra byte asked for.
char* returnCopy(const char* text, dsize_t len)
{
   char* ret = Con::getReturnBuffer(len + 1);
   std::memcpy(ret, text, len);
   ret[len] = 0;
   return ret;
}

// A carriage return is not in the set, so trimming stops at one.
bool isTrimChar(char c)
{
   return c == ' ' || c == '\t' || c == '\n';
}

// The sets nest: a newline ends a word, a field and a record, a tab ends a word and a field, a
// space ends a word. The first character of each set also matters, as setUnit pads with it.
const char* const WordSeps = " \t\n";
const char* const FieldSeps = "\t\n";
const char* const RecordSeps = "\n";

bool isSep(char c, const char* set)
{
   // strchr also finds the terminating null of the set, so a null character has to be ruled out
   // first.
   return c && std::strchr(set, c) != nullptr;
}

// Moves past `count` units; null when the text runs out first.
const char* skipUnits(const char* text, S32 count, const char* set)
{
   // Each separator ends exactly one unit, so two in a row hold an empty unit between them: in "a
   // b" with two spaces, word 1 is empty and word 2 is "b". A count of 0 gives the text back even
   // when it is empty.
   for (S32 i = 0; i < count; i++) {
      if (!*text)
         return nullptr;
      dsize_t span = Str::spanExcluding(text, set);
      if (!text[span])
         return nullptr;
      text += span + 1;
   }
   return text;
}

const char* getUnit(const char* text, S32 index, const char* set)
{
   if (index < 0)
      return "";
   const char* start = skipUnits(text, index, set);
   if (!start)
      return "";
   return returnCopy(start, Str::spanExcluding(start, set));
}

// The separators inside the range are kept as they stand and the one after the last unit is left
// out: words 1 to 2 of "a b c d" are "b c". An endIndex past the last unit takes the text to its
// end.
const char* getUnits(const char* text, S32 index, S32 endIndex, const char* set)
{
   if (index < 0 || endIndex < index)
      return "";
   const char* start = skipUnits(text, index, set);
   if (!start)
      return "";
   const char* end = start;
   for (S32 i = index; i <= endIndex; i++) {
      end += Str::spanExcluding(end, set);
      // Stopping before the step over the separator keeps `end` from passing the terminator, and
      // leaves the closing separator out of the copy.
      if (!*end || i == endIndex)
         break;
      end++;
   }
   return returnCopy(start, dsize_t(end - start));
}

// Counts separators, plus one for a last unit that no separator closes: "a b" has one separator
// and counts 2, "a b " has two and also counts 2.
S32 countUnits(const char* text, const char* set)
{
   if (!*text)
      return 0;
   S32 count = 0;
   const char* p = text;
   for (; *p; p++)
      if (isSep(*p, set))
         count++;
   // p[-1] is the last character; the early return for an empty text guarantees there is one.
   if (!isSep(p[-1], set))
      count++;
   return count;
}

// Replaces one unit and keeps everything around it, separators included. An index past the end
// extends the text with empty units, and a negative index is taken as 0.
const char* setUnit(const char* text, S32 index, const char* replace, const char* set)
{
   if (index < 0)
      index = 0;
   std::string out;
   const char* p = text;
   S32 i = 0;
   for (; i < index; i++) {
      dsize_t span = Str::spanExcluding(p, set);
      // The text ran out before the wanted unit. Leaving without counting this unit makes the
      // padding loop add the separator that closes it too: setting word 4 of "a b" to "x" breaks
      // off at i = 1 and pads three spaces, giving "a b   x".
      if (!p[span]) {
         out.append(p, span);
         p += span;
         break;
      }
      out.append(p, span + 1);
      p += span + 1;
   }
   for (; i < index; i++)
      out += set[0];
   out += replace;
   // What follows the old unit starts with its separator, so none has to be added after the
   // replacement.
   if (*p)
      out += p + Str::spanExcluding(p, set);
   return returnCopy(out.c_str(), out.size());
}

// Takes one separator away with the unit, so no empty unit stays behind: the one after it, or for
// the last unit the one before it. Removing word 1 of "a b c" gives "a c", removing word 2 gives
// "a b". With no such unit the argument itself comes back uncopied.
const char* removeUnit(const char* text, S32 index, const char* set)
{
   if (index < 0)
      return text;
   const char* start = skipUnits(text, index, set);
   if (!start || !*text)
      return text;
   const char* end = start + Str::spanExcluding(start, set);
   std::string out;
   if (*end)
      out.assign(text, start).append(end + 1);
   else if (start > text)
      out.assign(text, start - 1);
   return returnCopy(out.c_str(), out.size());
}

// A tagged text starts with a byte of value 1, followed by the tag, a space and the text proper.
// getTag and detag split it at that first space.
bool isTagged(const char* text)
{
   return text[0] == 1;
}
} // namespace

// ---------------------------------------------------------------------------
// String functions
// ---------------------------------------------------------------------------
ConsoleFunctionGroupBegin(StringFunctions, "General string manipulation functions.");

ConsoleFunction(strcmp, S32, 3, 3, "(string one, string two)Case sensitive string compare.")
{
   return Str::compare(argv[1], argv[2]);
}

ConsoleFunction(stricmp, S32, 3, 3, "(string one, string two)Case insensitive string compare.")
{
   return Str::compareNoCase(argv[1], argv[2]);
}

ConsoleFunction(strlen, S32, 2, 2, "(string str)Calculate the length of a string in characters.")
{
   // A length in bytes, so a character encoded in several bytes counts as several.
   return S32(gTextValueStack.textLength(argv[1]));
}

ConsoleFunction(strstr, S32, 3, 3,
                "(string one, string two) Returns the start of the sub string two in one or -1 if not found.")
{
   const char* found = Str::findSubstring(argv[1], argv[2]);
   return found ? S32(found - argv[1]) : -1;
}

ConsoleFunction(strpos, S32, 3, 4, "(string hay, string needle, int offset=0) Find needle in hay, starting offset bytes in.")
{
   const char* hay = argv[1];
   const char* needle = argv[2];
   S32 offset = argc == 4 ? Str::toInt(argv[3]) : 0;
   if (offset < 0)
      return -1;
   // (A long text walked by offset is measured once, where it was lent.)
   S32 hayLen = S32(gTextValueStack.textLength(hay));
   S32 needleLen = S32(Str::length(needle));
   // Compared as "offset <= hayLen - needleLen": an offset near the top of
   // the range added to the needle's length would overflow.
   if (needleLen > hayLen)
      return -1;
   // Positions count from the start of hay, not from the offset: "ab" in "abcab" from offset 1
   // tries 1, 2 and 3 and returns 3. An empty needle matches at the offset itself, as long as that
   // is not past the end.
   for (S32 p = offset; p <= hayLen - needleLen; p++)
      if (!std::memcmp(hay + p, needle, needleLen))
         return p;
   return -1;
}

ConsoleFunction(ltrim, const char*, 2, 2, "(string value)")
{
   // The end of the text is unchanged, so a pointer into the argument serves as the result and no
   // copy is made.
   const char* p = argv[1];
   while (isTrimChar(*p))
      p++;
   return p;
}

ConsoleFunction(rtrim, const char*, 2, 2, "(string value)")
{
   // The new end needs a terminator, which must not be written into the argument; hence the copy.
   dsize_t len = Str::length(argv[1]);
   while (len && isTrimChar(argv[1][len - 1]))
      len--;
   return returnCopy(argv[1], len);
}

ConsoleFunction(trim, const char*, 2, 2, "(string)")
{
   const char* p = argv[1];
   while (isTrimChar(*p))
      p++;
   dsize_t len = Str::length(p);
   while (len && isTrimChar(p[len - 1]))
      len--;
   return returnCopy(p, len);
}

ConsoleFunction(stripChars, const char*, 3, 3, "(string value, string chars) Remove all the characters in chars from value.")
{
   // The second argument is a set of characters, not a text to match: stripping "an" from "banana"
   // leaves "b".
   std::string out;
   for (const char* p = argv[1]; *p; p++)
      if (!std::strchr(argv[2], *p))
         out += *p;
   return returnCopy(out.c_str(), out.size());
}

ConsoleFunction(stripColorCodes, const char*, 2, 2, "(stringtoStrip) - remove QuessaML color codes from the string.")
{
   // The stripping edits its text in place, so it is given a copy and the argument stays as the
   // caller had it.
   char* ret = returnCopy(argv[1], Str::length(argv[1]));
   Con::stripColorChars(ret);
   return ret;
}

ConsoleFunction(strlwr, const char*, 2, 2, "(string) Convert string to lower case.")
{
   return Str::toLower(returnCopy(argv[1], Str::length(argv[1])));
}

ConsoleFunction(strupr, const char*, 2, 2, "(string) Convert string to upper case.")
{
   return Str::toUpper(returnCopy(argv[1], Str::length(argv[1])));
}

ConsoleFunction(strchr, const char*, 3, 3, "(string,char)")
{
   // Just the first character of the second argument counts. The result runs from the match to the
   // end, so "." in "a.b.c" gives ".b.c"; an empty second argument gives an empty text.
   const char* found = argv[2][0] ? Str::findChar(argv[1], argv[2][0]) : nullptr;
   return found ? found : "";
}

ConsoleFunction(strreplace, const char*, 4, 4, "(string source, string from, string to)")
{
   const char* source = argv[1];
   const char* from = argv[2];
   const char* to = argv[3];
   dsize_t fromLen = Str::length(from);
   // An empty `from` would never move the search forward.
   if (!fromLen)
      return source;
   std::string out;
   const char* p = source;
   while (const char* hit = Str::findSubstring(p, from)) {
      out.append(p, hit);
      out += to;
      // The search goes on in the source behind the match, so inserted text is not searched again
      // and matches do not overlap: replacing "aa" with "b" in "aaa" gives "ba".
      p = hit + fromLen;
   }
   out += p;
   return returnCopy(out.c_str(), out.size());
}

ConsoleFunction(getSubStr, const char*, 4, 4,
                "getSubStr(string str, int start, int numChars) Returns the substring of str, starting at start, and "
                "continuing to either the end of the string, or numChars characters, whichever comes first.")
{
   S32 start = Str::toInt(argv[2]);
   S32 count = Str::toInt(argv[3]);
   if (start < 0 || count < 0) {
      Con::errorfType(ConsoleLogEntry::Script,
                      "getSubStr(...): error, starting position and desired length must be >= 0: (%d, %d)", start, count);
      return "";
   }
   // (A long text read a piece at a time is measured once, where it was lent.)
   S32 len = S32(gTextValueStack.textLength(argv[1]));
   if (start > len)
      return "";
   // Compared by subtraction, since start + count could overflow for a large count. For "hello"
   // with start 3 and count 10, the count becomes 2 and the result is "lo".
   if (count > len - start)
      count = len - start;
   return returnCopy(argv[1] + start, dsize_t(count));
}

ConsoleFunction(stripTrailingSpaces, const char*, 2, 2, "stripTrailingSpaces( string )")
{
   // Underscores go as well as spaces; tabs and newlines stay.
   dsize_t len = Str::length(argv[1]);
   while (len && (argv[1][len - 1] == ' ' || argv[1][len - 1] == '_'))
      len--;
   return len ? returnCopy(argv[1], len) : "";
}

ConsoleFunctionGroupEnd(StringFunctions);

// ---------------------------------------------------------------------------
// Words, fields and records
// ---------------------------------------------------------------------------
ConsoleFunctionGroupBegin(FieldManipulators, "Functions to manipulate data returned in the form of \"x y z\".");

ConsoleFunction(getWord, const char*, 3, 3, "(string text, int index)")
{
   return getUnit(argv[1], Str::toInt(argv[2]), WordSeps);
}

ConsoleFunction(getWords, const char*, 3, 4, "(string text, int index, int endIndex=INF)")
{
   // An omitted end index becomes 1000000, and getUnits stops at the end of the text if that comes
   // first. getFields and getRecords use the same bound.
   return getUnits(argv[1], Str::toInt(argv[2]), argc == 4 ? Str::toInt(argv[3]) : 1000000, WordSeps);
}

ConsoleFunction(setWord, const char*, 4, 4, "newText = setWord(text, index, replace)")
{
   return setUnit(argv[1], Str::toInt(argv[2]), argv[3], WordSeps);
}

ConsoleFunction(removeWord, const char*, 3, 3, "newText = removeWord(text, index)")
{
   return removeUnit(argv[1], Str::toInt(argv[2]), WordSeps);
}

ConsoleFunction(getWordCount, S32, 2, 2, "getWordCount(text)")
{
   return countUnits(argv[1], WordSeps);
}

ConsoleFunction(getField, const char*, 3, 3, "getField(text, index)")
{
   return getUnit(argv[1], Str::toInt(argv[2]), FieldSeps);
}

ConsoleFunction(getFields, const char*, 3, 4, "getFields(text, index [,endIndex])")
{
   return getUnits(argv[1], Str::toInt(argv[2]), argc == 4 ? Str::toInt(argv[3]) : 1000000, FieldSeps);
}

ConsoleFunction(setField, const char*, 4, 4, "newText = setField(text, index, replace)")
{
   return setUnit(argv[1], Str::toInt(argv[2]), argv[3], FieldSeps);
}

ConsoleFunction(removeField, const char*, 3, 3, "newText = removeField(text, index)")
{
   return removeUnit(argv[1], Str::toInt(argv[2]), FieldSeps);
}

ConsoleFunction(getFieldCount, S32, 2, 2, "getFieldCount(text)")
{
   return countUnits(argv[1], FieldSeps);
}

ConsoleFunction(getRecord, const char*, 3, 3, "getRecord(text, index)")
{
   return getUnit(argv[1], Str::toInt(argv[2]), RecordSeps);
}

ConsoleFunction(getRecords, const char*, 3, 4, "getRecords(text, index [,endIndex])")
{
   return getUnits(argv[1], Str::toInt(argv[2]), argc == 4 ? Str::toInt(argv[3]) : 1000000, RecordSeps);
}

ConsoleFunction(setRecord, const char*, 4, 4, "newText = setRecord(text, index, replace)")
{
   return setUnit(argv[1], Str::toInt(argv[2]), argv[3], RecordSeps);
}

ConsoleFunction(removeRecord, const char*, 3, 3, "newText = removeRecord(text, index)")
{
   return removeUnit(argv[1], Str::toInt(argv[2]), RecordSeps);
}

ConsoleFunction(getRecordCount, S32, 2, 2, "getRecordCount(text)")
{
   return countUnits(argv[1], RecordSeps);
}

ConsoleFunction(firstWord, const char*, 2, 2, "firstWord(text)")
{
   // Splits at a space alone, unlike getWord, which also splits at tabs and newlines.
   const char* blank = Str::findChar(argv[1], ' ');
   return blank ? returnCopy(argv[1], dsize_t(blank - argv[1])) : argv[1];
}

ConsoleFunction(restWords, const char*, 2, 2, "restWords(text)")
{
   // Drops just the first space; a second one right behind it begins the result.
   const char* blank = Str::findChar(argv[1], ' ');
   return blank ? blank + 1 : "";
}

// The token is cut out of the argument text in place, as callers loop on the
// returned rest without copying.
ConsoleFunction(NextToken, const char*, 4, 4, "nextToken(str,token,delim)")
{
   // A variable's long text lent to the call is the variable's own: the
   // token is cut out of a copy.
   char* str = const_cast<char*>(argv[1]);
   if (gTextValueStack.isLent(str)) {
      const dsize_t len = gTextValueStack.textLength(str);
      // The returned rest points into this copy, so it cannot live in a local buffer. The extra
      // byte carries the terminator over.
      char* copy = Con::getArgBuffer(len + 1);
      std::memcpy(copy, str, len + 1);
      str = copy;
   }
   const char* token = argv[2];
   const char* delim = argv[3];
   // Delimiters before the token are skipped and so are those behind it, so a run of them yields
   // no empty token, unlike the word functions: ",,a,,b" with "," gives "a" and leaves "b".
   while (*str && std::strchr(delim, *str))
      str++;
   char* end = str;
   while (*end && !std::strchr(delim, *end))
      end++;
   char* rest = end;
   // Writing the null ends the token where its delimiter stood. At the end of the text nothing is
   // written and the rest is empty, which tells a looping caller to stop.
   if (*rest) {
      *rest++ = 0;
      while (*rest && std::strchr(delim, *rest))
         rest++;
   }
   // The token goes to a local variable when the innermost frame has a scopeName, otherwise to
   // Con::setVariable. This happens even when the token is empty.
   const FrameStack& stack = gInterpreterState.stack;
   if (stack.size() && stack[stack.size() - 1]->scopeName)
      Con::setLocalVariable(token, str);
   else
      Con::setVariable(token, str);
   return rest;
}

ConsoleFunctionGroupEnd(FieldManipulators);

// ---------------------------------------------------------------------------
// Tagged strings
// ---------------------------------------------------------------------------
ConsoleFunctionGroupBegin(TaggedStrings, "Functions dealing with tagging/detagging strings.");

ConsoleFunction(detag, const char*, 2, 2, "detag(textTagString)")
{
   if (!isTagged(argv[1]))
      return argv[1];
   // For the byte 1 followed by "12 hello" this gives "hello", where getTag gives "12". Without a
   // space there is no text behind the tag.
   const char* blank = Str::findChar(argv[1], ' ');
   return blank ? blank + 1 : "";
}

ConsoleFunction(getTag, const char*, 2, 2, "getTag(textTagString)")
{
   if (!isTagged(argv[1]))
      return argv[1];
   const char* blank = Str::findChar(argv[1], ' ');
   if (!blank)
      return argv[1] + 1;
   // Both the leading mark byte and the space are left out of the length.
   return returnCopy(argv[1] + 1, dsize_t(blank - argv[1] - 1));
}

ConsoleFunctionGroupEnd(TaggedStrings);

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------
namespace
{
std::string joinArgs(S32 argc, const char** argv)
{
   // Starts at 1 because argv[0] is the function's name. Nothing is put between the arguments, so
   // echo("a", "b") prints "ab".
   std::string text;
   for (S32 i = 1; i < argc; i++)
      text += argv[i];
   return text;
}
} // namespace

ConsoleFunction(expandFilename, const char*, 2, 2, "(string filename)")
{
   char* ret = Con::getReturnBuffer(1024);
   // A failed expansion gives an empty text, not whatever the buffer held.
   if (!Con::expandScriptFilename(ret, 1024, argv[1]))
      ret[0] = 0;
   return ret;
}

ConsoleFunctionGroupBegin(Output, "Functions to output to the console.");

ConsoleFunction(echo, void, 2, 0, "echo(text [, ... ])")
{
   // The text is passed as an argument of "%s", so a percent sign in it is printed and not read as
   // a format; warn and error do the same.
   Con::printf("%s", joinArgs(argc, argv).c_str());
}

ConsoleFunction(warn, void, 2, 0, "warn(text [, ... ])")
{
   Con::warnf("%s", joinArgs(argc, argv).c_str());
}

ConsoleFunction(error, void, 2, 0, "error(text [, ... ])")
{
   Con::errorf("%s", joinArgs(argc, argv).c_str());
}

// A control character can take four characters as an escape, so the buffer is
// sized for that rather than for two.
ConsoleFunction(expandEscape, const char*, 2, 2, "expandEscape(text)")
{
   U32 size = U32(Str::length(argv[1]) * 4 + 1);
   char* ret = Con::getReturnBuffer(size);
   expandEscape(ret, size, argv[1]);
   return ret;
}

ConsoleFunction(collapseEscape, const char*, 2, 2, "collapseEscape(text)")
{
   // Collapsing works in place, hence on a copy of the argument.
   char* ret = returnCopy(argv[1], Str::length(argv[1]));
   collapseEscape(ret);
   return ret;
}

ConsoleFunction(setLogMode, void, 2, 2, "setLogMode(mode);")
{
   Con::setLogMode(Str::toInt(argv[1]));
}

ConsoleFunction(setEchoFileLoads, void, 2, 2, "setEchoFileLoads(bool);")
{
   if (ResourceManager)
      ResourceManager->setFileNameEcho(Str::toBool(argv[1]));
}

ConsoleFunctionGroupEnd(Output);

ConsoleFunction(quit, void, 1, 1, "quit() End execution of Quessa.")
{
   Platform::postQuitMessage(0);
}

ConsoleFunction(quitWithErrorMessage, void, 2, 2,
                "quitWithErrorMessage(msg) - Quit, showing the provided error message. This is equivalent to an AssertISV.")
{
   if (PlatformAssert::raise(PlatformAssert::FatalISV, "console/consoleFunctions", 765, argv[1]))
      Platform::debugBreak();
}

// ---------------------------------------------------------------------------
// Meta-scripting
// ---------------------------------------------------------------------------
ConsoleFunctionGroupBegin(MetaScripting, "Functions that let you manipulate the scripting engine programmatically.");

ConsoleFunction(call, const char*, 2, 0, "call(funcName [,args ...])")
{
   // Moving on by one puts the called function's name at element 0, where functions expect it:
   // call("f", 1, 2) passes on three elements, "f" first.
   return Con::executeFunction(argc - 1, argv + 1);
}

ConsoleFunction(eval, const char*, 2, 2, "eval(consoleString)")
{
   return Con::evaluate(argv[1], false, nullptr);
}

ConsoleFunction(export, bool, 2, 4, "export(searchString [, fileName [,append]])")
{
   // The file is named as save and FileObject name theirs, and lies where
   // theirs may: inside a folder of the game, or in the data folder.
   const char* fileName = nullptr;
   // Declared outside the block below because fileName points into it until the export is done.
   // Without a file argument fileName stays null.
   char expanded[1024];
   if (argc > 2) {
      if (!ScriptFiles::confinedPathOrWarn(expanded, sizeof(expanded), argv[2], "export"))
         return false;
      fileName = expanded;
   }
   bool append = argc > 3 && Str::toBool(argv[3]);
   return gInterpreterState.globalVars.exportVariables(argv[1], fileName, append);
}

ConsoleFunction(deleteVariables, void, 2, 2, "deleteVariables(wildCard)")
{
   gInterpreterState.globalVars.deleteVariables(argv[1]);
}

ConsoleFunction(trace, void, 2, 2, "trace(bool)")
{
   gInterpreterState.setTrace(Str::toBool(argv[1]));
   // Reports the state as read back after the change, not the argument.
   Con::printf("Console trace is %s", gInterpreterState.traceOn ? "on." : "off.");
}

ConsoleFunctionGroupEnd(MetaScripting);
