#pragma once
// A script's handle on a text file: reading takes the whole file into memory
// at open and hands out its lines; writing goes through a file stream.
#include "sim/simObject.h"
#include "core/fileStream.h"

class FileObject : public SimObject
{
   typedef SimObject Parent;

public:
   FileObject() = default;
   ~FileObject() override;
   DECLARE_CONOBJECT(FileObject);

   void onRemove() override;

   bool openRead(const char* path);
   bool openWrite(const char* path, bool append = false);
   /// The next line without its end (CR LF, CR or LF); valid until the next
   /// open or close.
   const char* nextLine();
   bool isEOF() const { return mPosition == mSize; }
   void writeLine(const char* text);
   /// Writes raw bytes; ignored unless the file is open for writing.
   void writeText(const char* text);
   Stream& stream() { return mStream; }
   /// False when what was written could not be kept (the stream's line
   /// says why); true otherwise, also for a file opened for reading.
   bool closeFile();

private:
   char* mBuffer = nullptr;
   U32 mSize = 0;
   U32 mPosition = 0;
   FileStream mStream;
};
