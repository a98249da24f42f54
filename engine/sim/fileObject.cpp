#include "sim/fileObject.h"

#include <string>

#include "script/consoleConstructor.h"
#include "script/scriptFiles.h"
#include "sim/simDictionary.h"
#include "core/unicode.h"
#include "base/str.h"

DefineConsoleLibrary(fileObject)

IMPLEMENT_CONOBJECT(FileObject);

FileObject::~FileObject()
{
   closeFile();
}

bool FileObject::closeFile()
{
   const bool written = mStream.close();
   delete[] mBuffer;
   mBuffer = nullptr;
   mSize = 0;
   mPosition = 0;
   return written;
}

void FileObject::onRemove()
{
   // delete() called from a script frees the object only after the call;
   // what it wrote is in place when delete() returns, as after close().
   closeFile();
   Parent::onRemove();
}

bool FileObject::openRead(const char* path)
{
   char expanded[1024];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), path))
      expanded[0] = 0;
   closeFile();
   // The size is what the opened resource delivers: looked up under the
   // name as the script spelled it, a "~/" or "./" name would find nothing.
   std::string text;
   if (!expanded[0])
      return false;
   // A log that a killed run was appending to reads without the cut end it
   // left.
   Platform::repairAppended(expanded);
   if (!ScriptFiles::readAll(expanded, text))
      return false;
   // A byte order mark is no part of the first line, as exec leaves it out
   // of a script.
   const U32 mark = utf8ByteOrderMarkLength(text.data(), U32(text.size()));
   mSize = U32(text.size()) - mark;
   mBuffer = new char[mSize + 1];
   std::memcpy(mBuffer, text.data() + mark, mSize);
   mBuffer[mSize] = 0;
   mPosition = 0;
   return true;
}

// Scripts write only inside the game's folders (see ScriptFiles); the file
// is opened through the resource manager so that it becomes a known resource.
// A file written anew takes its name when the object closes it, once all of
// it is on the disk: a game's saved file survives a full disk whole. What
// an append adds goes to the end of the file as it stands at the close
// (another object may have appended meanwhile), on a line of its own, whole
// or not at all; a failed one is told by the stream's line.
bool FileObject::openWrite(const char* path, bool append)
{
   closeFile();
   if (!ScriptFiles::openForWrite(mStream, path, append ? File::WriteAppend : File::WriteReplace,
                                  append ? "FileObject::openForAppend" : "FileObject::openForWrite"))
      return false;
   if (append)
      mStream.setPosition(mStream.getStreamSize());
   return true;
}

const char* FileObject::nextLine()
{
   if (!mBuffer)
      return "";
   char* line = mBuffer + mPosition;
   U32 i = mPosition;
   while (i < mSize && mBuffer[i] != '\r' && mBuffer[i] != '\n')
      i++;
   if (i < mSize) {
      bool cr = mBuffer[i] == '\r';
      mBuffer[i++] = 0;
      if (cr && i < mSize && mBuffer[i] == '\n')
         i++;
   }
   mPosition = i;
   return line;
}

void FileObject::writeText(const char* text)
{
   mStream.write(U32(Str::length(text)), text);
}

void FileObject::writeLine(const char* text)
{
   writeText(text);
   writeText("\r\n");
}

ConsoleMethod(FileObject, openForRead, bool, 3, 3, "(string filename)")
{
   return object->openRead(argv[2]);
}

ConsoleMethod(FileObject, openForWrite, bool, 3, 3, "(string filename)")
{
   return object->openWrite(argv[2]);
}

ConsoleMethod(FileObject, openForAppend, bool, 3, 3, "(string filename)")
{
   return object->openWrite(argv[2], true);
}

ConsoleMethod(FileObject, isEOF, bool, 2, 2, "Are we at the end of the file?")
{
   return object->isEOF();
}

ConsoleMethod(FileObject, readLine, const char*, 2, 2, "Read a line from the file.")
{
   return object->nextLine();
}

ConsoleMethod(FileObject, writeLine, void, 3, 3, "(string text)Write a line to the file, if it was opened for writing.")
{
   object->writeLine(argv[2]);
}

ConsoleMethod(FileObject, close, bool, 2, 2, "Close the file.")
{
   return object->closeFile();
}

ConsoleMethod(FileObject, writeObject, void, 3, 4, "FileObject.writeObject(SimObject, object prepend)")
{
   SimObject* target = Sim::findObject(argv[2]);
   if (!target) {
      Con::printf("FileObject::writeObject - Invalid Object!");
      return;
   }
   object->writeText(argc > 3 ? argv[3] : "\r\n");
   target->write(object->stream(), 0, 0);
   object->writeText("\r\n");
}
