// The script face of message vectors and the chat boxes that show them.
#include "gui/messages/guiMessageVectorCtrl.h"
#include "gui/messages/messageVector.h"

#include "base/log.h"
#include "base/str.h"
#include "script/consoleConstructor.h"
#include "sim/simBase.h"

// In the methods below argv[2] is the first script argument, and the two numbers in each
// declaration bound argc. A method declared 3, 4 therefore takes one required and one optional
// argument, and argc > 3 tells whether the optional one was passed.
DefineConsoleLibrary(guiMessageVectorFunctions)

ConsoleMethod(MessageVector, clear, void, 2, 2, "Clear the message vector.")
{
   // Deleting from the back leaves the indexes of the remaining lines unchanged.
   while (object->getNumLines())
      object->deleteLine(object->getNumLines() - 1);
}

// Both arguments are required, whatever the usage says.
ConsoleMethod(MessageVector, pushBackLine, void, 4, 4, "(string msg, int tag=0)Push a line onto the back of the list.")
{
   // Inserting at the line count appends.
   object->insertLine(object->getNumLines(), argv[2], Str::toInt(argv[3]));
}

ConsoleMethod(MessageVector, popBackLine, bool, 2, 2, "()Pop a line from the back of the list; destroys the line.")
{
   // The empty case must be caught first: the count is unsigned, so 0 - 1 would wrap to a huge
   // index.
   if (!object->getNumLines()) {
      Con::errorf("MessageVector::popBackLine(): underflow");
      return false;
   }
   object->deleteLine(object->getNumLines() - 1);
   return true;
}

ConsoleMethod(MessageVector, pushFrontLine, void, 3, 4, "(string msg, int tag=0)Push a line onto the front of the vector.")
{
   object->insertLine(0, argv[2], argc > 3 ? Str::toInt(argv[3]) : 0);
}

ConsoleMethod(MessageVector, popFrontLine, bool, 2, 2, "()Pop a line from the front of the vector, destroying the line.")
{
   if (!object->getNumLines()) {
      Con::errorf("MessageVector::popFrontLine(): underflow");
      return false;
   }
   object->deleteLine(0);
   return true;
}

ConsoleMethod(MessageVector, insertLine, bool, 4, 5,
              "(int insertPos, string msg, int tag=0)Insert a new line into the vector at the specified position.")
{
   // A negative position turns into a very large unsigned number and fails the range check below.
   const U32 position = U32(Str::toInt(argv[2]));
   // The position just past the end is allowed and appends: with 3 lines, 0 to 3 are accepted.
   if (position > object->getNumLines())
      return false;
   object->insertLine(position, argv[3], argc > 4 ? Str::toInt(argv[4]) : 0);
   return true;
}

ConsoleMethod(MessageVector, deleteLine, bool, 3, 3, "(int deletePos)Delete the line at the specified position.")
{
   const U32 position = U32(Str::toInt(argv[2]));
   // Here the line must exist, so with 3 lines only 0 to 2 pass.
   if (position >= object->getNumLines())
      return false;
   object->deleteLine(position);
   return true;
}

ConsoleMethod(MessageVector, dump, void, 3, 4, "(string filename, string header=NULL)Dump the message vector to a file, optionally with a header.")
{
   // A null header stands for no header given.
   object->dumpToFile(argv[2], argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(MessageVector, getNumLines, S32, 2, 2, "Get the number of lines in the vector.")
{
   return S32(object->getNumLines());
}

ConsoleMethod(MessageVector, getLineTextByTag, const char*, 3, 3, "(int tag)Scan through the lines in the vector, returning the first line that has a matching tag.")
{
   const S32 tag = Str::toInt(argv[2]);
   // Tags need not be unique; the lowest index wins. The line's own text pointer is returned, with
   // no copy made here.
   for (U32 i = 0; i < object->getNumLines(); i++)
      if (object->getLine(i).tag == tag)
         return object->getLine(i).text;
   return "";
}

ConsoleMethod(MessageVector, getLineIndexByTag, S32, 3, 3, "(int tag)Scan through the vector, returning the line number of the first line that matches the specified tag; else returns -1 if no match was found.")
{
   const S32 tag = Str::toInt(argv[2]);
   for (U32 i = 0; i < object->getNumLines(); i++)
      if (object->getLine(i).tag == tag)
         return S32(i);
   // No line can have the index -1, so a miss is always distinct from a match.
   return -1;
}

ConsoleMethod(MessageVector, getLineText, const char*, 3, 3, "(int line)Get the text at a specified line.")
{
   const U32 line = U32(Str::toInt(argv[2]));
   // The unsigned comparison also catches negative line numbers.
   if (line >= object->getNumLines()) {
      Con::errorf("MessageVector::getLineText(con): out of bounds line");
      return "";
   }
   return object->getLine(line).text;
}

ConsoleMethod(MessageVector, getLineTag, S32, 3, 3, "(int line)Get the tag of a specified line.")
{
   const U32 line = U32(Str::toInt(argv[2]));
   if (line >= object->getNumLines()) {
      Con::errorf("MessageVector::getLineTag(con): out of bounds line");
      // Zero is also the tag a line gets when insertLine or pushFrontLine is called without one,
      // so only the logged error tells a bad index from an untagged line.
      return 0;
   }
   return object->getLine(line).tag;
}

ConsoleMethod(GuiMessageVectorCtrl, attach, bool, 3, 3, "(MessageVector item)Make this gui control display messages from the specified MessageVector")
{
   MessageVector* vector = nullptr;
   if (!Sim::findObject(argv[2], vector)) {
      Con::warnf("Could not find MessageVector: %s", argv[2]);
      return false;
   }
   // A box shows a vector only while on screen; refusing in silence left
   // chat boxes blank with nothing to say why.
   if (!object->isAwake()) {
      Con::warnf("GuiMessageVectorCtrl::attach: %s is not on screen yet: attach it in its onWake",
                 object->getName() ? object->getName() : object->getIdString());
      return false;
   }
   // Both of attach's own conditions hold by now; a vector attached earlier is replaced, with a
   // warning.
   return object->attach(vector);
}

ConsoleMethod(GuiMessageVectorCtrl, detach, void, 2, 2, "()Stop listing messages from the MessageVector previously attached to, if any.")
{
   // Checked here so that a call on an unattached box logs this message and does not reach the
   // control's own warning.
   if (!object->isAttached()) {
      Con::warnf("GuiMessageVectorCtrl: double detach");
      return;
   }
   object->detach();
}
