#include "core/zipAggregate.h"

#include <cstdio>
#include <cstring>

#include "core/fileStream.h"
#include "core/zipHeaders.h"

namespace
{
/// Names that could reach outside the archive's own folder when the entry is
/// later written out or joined to another path.
bool isUnsafeName(const char* name)
{
   if (name[0] == '/')
      return true;
   if (std::strlen(name) >= 2 && name[1] == ':')
      return true;
   for (const char* part = name; *part;)
   {
      const char* slash = std::strchr(part, '/');
      dsize_t length = slash ? dsize_t(slash - part) : std::strlen(part);
      if (length == 2 && part[0] == '.' && part[1] == '.')
         return true;
      if (!slash)
         break;
      part = slash + 1;
   }
   return false;
}
}

ZipAggregate::~ZipAggregate()
{
   closeAggregate();
}

void ZipAggregate::closeAggregate()
{
   delete[] mZipFileName;
   mZipFileName = nullptr;
   mZipFileList.clear();
}

bool ZipAggregate::openAggregate(const char* path)
{
   closeAggregate();
   if (!path)
      return false;
   mZipFileName = new char[std::strlen(path) + 1];
   std::strcpy(mZipFileName, path);

   FileStream* stream = new FileStream;
   bool ok = stream->open(path, File::Read) && createZipDirectory(*stream);
   delete stream;
   if (!ok)
   {
      delete[] mZipFileName;
      mZipFileName = nullptr;
      mZipFileList.clear();
   }
   return ok;
}

bool ZipAggregate::createZipDirectory(Stream& stream)
{
   U32 start = stream.getPosition();
   U32 size = stream.getStreamSize();

   // The end record is looked for only in the last 22 bytes, so an archive
   // that carries an archive comment is not mounted.
   ZipEOCDRecord eocd;
   if (size < ZipEOCDRecord::FixedSize || !stream.setPosition(size - ZipEOCDRecord::FixedSize) || !eocd.readFromStream(stream))
   {
      stream.setPosition(start);
      return false;
   }
   if (eocd.diskNumber != eocd.centralDirDisk || eocd.numEntriesThisDisk != eocd.totalEntries)
   {
      stream.setPosition(start);
      return false;
   }
   if (!stream.setPosition(eocd.centralDirOffset))
   {
      stream.setPosition(start);
      return false;
   }

   ZipDirFileHeader* record = new ZipDirFileHeader; // 1 KB name buffer: keep it off the stack
   for (U32 i = 0; i < eocd.totalEntries; i++)
   {
      if (!record->readFromStream(stream))
      {
         delete record;
         stream.setPosition(start);
         mZipFileList.clear();
         return false;
      }
      enterZipDirRecord(*record);
   }
   delete record;
   stream.setPosition(eocd.centralDirOffset + eocd.centralDirSize);
   return true;
}

void ZipAggregate::enterZipDirRecord(const ZipDirFileHeader& record)
{
   if (record.nameTooLong || record.fileNameLength == 0)
      return;
   U32 nameLength = U32(std::strlen(record.fileName));
   if (nameLength && record.fileName[nameLength - 1] == '/' && record.compressedSize == 0 && record.uncompressedSize == 0)
      return;

   U32 flags;
   if (record.compressMethod == Zip::Deflated)
      flags = FileEntry::Compressed;
   else if (record.compressMethod == Zip::Stored)
      flags = FileEntry::Uncompressed;
   else
      return;

   char name[Zip::MaxNameLength + 1];
   std::strcpy(name, record.fileName);
   for (char* c = name; *c; c++)
      if (*c == '\\')
         *c = '/';
   if (isUnsafeName(name))
      return;

   // archive path without its extension, a slash, the entry name
   const char* dot = std::strrchr(mZipFileName, '.');
   dsize_t baseLength = dot ? dsize_t(dot - mZipFileName) : std::strlen(mZipFileName);
   Vector<char> full;
   full.setSize(U32(baseLength + 1 + std::strlen(name) + 1));
   std::memcpy(full.address(), mZipFileName, baseLength);
   full[U32(baseLength)] = '/';
   std::strcpy(full.address() + baseLength + 1, name);

   char* text = full.address();
   char* slash = std::strrchr(text, '/');
   FileEntry entry;
   entry.path = StringTable->insertn(text, dsize_t(slash - text));
   entry.fileName = StringTable->insert(slash + 1);
   entry.fileOffset = record.localHeaderOffset;
   entry.fileSize = record.uncompressedSize;
   entry.compressedFileSize = record.compressedSize;
   entry.flags = flags;
   mZipFileList.push_back(entry);
}
