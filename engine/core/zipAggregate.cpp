#include "core/zipAggregate.h"

#include <cstdio>
#include <cstring>

#include "core/fileStream.h"
#include "core/zipCryptRStream.h"
#include "core/zipHeaders.h"

namespace
{
/// The end record is followed by the archive comment, of at most 65,535
/// bytes: it starts within this many bytes of the end.
constexpr U32 EndRecordReach = ZipEOCDRecord::FixedSize + 0xFFFF;

/// Removes the "." segments of an entry name in place: tools that archive
/// the folder they stand in (bsdtar) name every entry "./text/lines.txt",
/// which other readers take as "text/lines.txt".
void dropDotSegments(char* name)
{
   char* out = name;
   for (const char* part = name; *part;)
   {
      const char* slash = std::strchr(part, '/');
      const dsize_t length = slash ? dsize_t(slash - part) : std::strlen(part);
      const bool dot = length == 1 && part[0] == '.';
      if (!dot)
      {
         std::memmove(out, part, length + (slash ? 1 : 0));
         out += length + (slash ? 1 : 0);
      }
      if (!slash)
         break;
      part = slash + 1;
   }
   *out = '\0';
}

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
   mIdentity = File::Identity();
   mZipFileList.clear();
   mLeftOutCount = 0;
   mLeftOutKinds = 0;
   mLeftOutMethods.clear();
   mLeftOutExample.clear();
}

bool ZipAggregate::failWith(const char* reason)
{
   mFailure = reason;
   return false;
}

bool ZipAggregate::openAggregate(const char* path)
{
   closeAggregate();
   mFailure = nullptr;
   if (!path)
      return failWith("no archive named");
   mZipFileName = new char[std::strlen(path) + 1];
   std::strcpy(mZipFileName, path);

   // Through the gate like any file of the game: an archive that is a link
   // leading out of the game's folders is not read. Stream positions are
   // 32-bit, so an archive reaching 4 GB cannot be read either.
   FileStream* stream = new FileStream;
   bool ok;
   if (!stream->open(path, File::Read, true))
      ok = failWith(stream->getStatus() == Stream::IllegalCall ? "it leads outside the game's folders or is no ordinary file"
                                                               : "it cannot be opened");
   else if (!stream->getFileIdentity(mIdentity) || mIdentity.length > 0xFFFFFFFF)
      ok = failWith("it is 4 GB or larger, and archives that big are not read");
   else
      ok = createZipDirectory(*stream);
   delete stream;
   if (!ok)
   {
      const char* reason = mFailure;
      closeAggregate();
      mFailure = reason;
   }
   return ok;
}

bool ZipAggregate::readEndRecords(Stream& stream, U64& count, U64& offset, U64& size)
{
   const U32 streamSize = stream.getStreamSize();
   const U32 window = streamSize < EndRecordReach ? streamSize : EndRecordReach;
   const char* const noEnd = "no end record in its last 65,557 bytes: it is no zip archive, or it was cut short";
   if (window < ZipEOCDRecord::FixedSize)
      return failWith(noEnd);
   const U32 base = streamSize - window;
   Vector<U8> tail;
   tail.setSize(window);
   if (!stream.setPosition(base) || !stream.read(window, tail.address()) || stream.getPosition() != base + window)
      return failWith(noEnd);

   // The last signature whose comment ends the file is the end record; one
   // followed by a few stray bytes is taken when there is no such record.
   S64 found = -1, straggler = -1;
   for (S64 at = S64(window) - ZipEOCDRecord::FixedSize; at >= 0 && found < 0; at--)
   {
      const U8* p = tail.address() + at;
      if (p[0] != 0x50 || p[1] != 0x4B || p[2] != 0x05 || p[3] != 0x06)
         continue;
      const U64 end = U64(at) + ZipEOCDRecord::FixedSize + (p[20] | (p[21] << 8));
      if (end == window)
         found = at;
      else if (end < window && straggler < 0)
         straggler = at;
   }
   if (found < 0)
      found = straggler;
   ZipEOCDRecord eocd;
   const U32 eocdAt = base + U32(found);
   if (found < 0 || !stream.setPosition(eocdAt) || !eocd.readFromStream(stream))
      return failWith(noEnd);

   const char* const split = "it spans several disks, and split archives are not read";
   count = eocd.totalEntries;
   offset = eocd.centralDirOffset;
   size = eocd.centralDirSize;
   ZipEOCD64Locator locator;
   ZipEOCD64Record eocd64;
   if (eocdAt >= ZipEOCD64Locator::FixedSize && stream.setPosition(eocdAt - ZipEOCD64Locator::FixedSize) &&
       locator.readFromStream(stream))
   {
      if (locator.endRecordOffset >= eocdAt || !stream.setPosition(U32(locator.endRecordOffset)) ||
          !eocd64.readFromStream(stream))
         return failWith("its Zip64 end record cannot be read");
      if (locator.totalDisks > 1 || eocd64.diskNumber != eocd64.centralDirDisk ||
          eocd64.numEntriesThisDisk != eocd64.totalEntries)
         return failWith(split);
      count = eocd64.totalEntries;
      offset = eocd64.centralDirOffset;
      size = eocd64.centralDirSize;
   }
   else if (eocd.diskNumber != eocd.centralDirDisk || eocd.numEntriesThisDisk != eocd.totalEntries)
      return failWith(split);
   if (offset > eocdAt || !stream.setPosition(U32(offset)))
      return failWith("its directory lies outside the file");
   return true;
}

bool ZipAggregate::createZipDirectory(Stream& stream)
{
   U32 start = stream.getPosition();
   U64 count = 0, offset = 0, size = 0;
   if (!readEndRecords(stream, count, offset, size))
   {
      stream.setPosition(start);
      return false;
   }

   ZipDirFileHeader* record = new ZipDirFileHeader; // 1 KB name buffer: keep it off the stack
   for (U64 i = 0; i < count; i++)
   {
      if (!record->readFromStream(stream))
      {
         delete record;
         stream.setPosition(start);
         mZipFileList.clear();
         return failWith("a record of its directory cannot be read");
      }
      enterZipDirRecord(stream, *record);
   }
   delete record;
   stream.setPosition(U32(offset + size));
   return true;
}

void ZipAggregate::enterZipDirRecord(Stream& stream, const ZipDirFileHeader& record)
{
   if (record.nameTooLong || record.fileNameLength == 0)
      return leaveOut(record, LeftBadName);
   U32 nameLength = U32(std::strlen(record.fileName));
   if (nameLength && record.fileName[nameLength - 1] == '/' && record.compressedSize == 0 && record.uncompressedSize == 0)
      return;

   U32 flags;
   if (record.compressMethod == Zip::Deflated)
      flags = FileEntry::Compressed;
   else if (record.compressMethod == Zip::Stored)
      flags = FileEntry::Uncompressed;
   else if (record.compressMethod == Zip::AesEncrypted)
      return leaveOut(record, LeftAes);
   else
      return leaveOut(record, 0, record.compressMethod);

   char name[Zip::MaxNameLength + 1];
   std::strcpy(name, record.fileName);
   for (char* c = name; *c; c++)
      if (*c == '\\')
         *c = '/';
   dropDotSegments(name);
   if (!name[0] || isUnsafeName(name))
      return leaveOut(record, LeftBadName);

   const U64 limit = 0xFFFFFFFF;
   if (record.uncompressedSize > limit || record.compressedSize > limit || record.localHeaderOffset > limit)
      return leaveOut(record, LeftPast4GB);
   // Sizes come from the file: one that its stored bytes cannot hold would
   // have readers wait for data that never comes, or reserve room for it.
   if (flags == FileEntry::Compressed ? record.uncompressedSize / Zip::MaxDeflateRatio > record.compressedSize
                                      : record.uncompressedSize > record.compressedSize)
      return leaveOut(record, LeftOversized);
   if ((record.flags & Zip::Encrypted) && !passwordOpens(stream, record))
      return leaveOut(record, LeftPassword);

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
   entry.fileOffset = U32(record.localHeaderOffset);
   entry.fileSize = U32(record.uncompressedSize);
   entry.compressedFileSize = U32(record.compressedSize);
   entry.flags = flags;
   mZipFileList.push_back(entry);
}

bool ZipAggregate::passwordOpens(Stream& stream, const ZipDirFileHeader& record) const
{
   // The check byte of the encryption header tells a wrong password at once;
   // an entry whose header cannot be read is left to fail when opened.
   const U32 resume = stream.getPosition();
   ZipLocalFileHeader local;
   bool opens = true;
   if (stream.setPosition(U32(record.localHeaderOffset)) && local.readFromStream(stream))
   {
      ZipCryptRStream crypt;
      crypt.setPassword(Zip::getArchivePassword());
      crypt.setFileEndPos(stream.getPosition() + U32(record.compressedSize));
      crypt.setCheckByte(local.getCryptCheckByte());
      opens = crypt.attachStream(&stream);
      crypt.detachStream();
   }
   stream.setPosition(resume);
   return opens;
}

void ZipAggregate::leaveOut(const ZipDirFileHeader& record, U32 kind, U16 method)
{
   mLeftOutCount++;
   mLeftOutKinds |= kind;
   if (!kind)
   {
      char text[32];
      const char* known = Zip::methodName(method);
      if (!known)
         std::snprintf(text, sizeof(text), "method %u", unsigned(method));
      const std::string named = known ? known : text;
      bool listed = false;
      for (const std::string& m : mLeftOutMethods)
         listed = listed || m == named;
      if (!listed)
         mLeftOutMethods.push_back(named);
   }
   if (mLeftOutExample.empty() && record.fileName[0])
      mLeftOutExample = record.fileName;
}

std::string ZipAggregate::describeLeftOut() const
{
   if (!mLeftOutCount)
      return std::string();
   std::string why;
   auto add = [&why](const std::string& part) { why += (why.empty() ? "" : "; ") + part; };
   if (!mLeftOutMethods.empty())
   {
      std::string methods;
      for (const std::string& m : mLeftOutMethods)
         methods += (methods.empty() ? "" : ", ") + m;
      add("compressed with " + methods);
   }
   const struct
   {
      U32 kind;
      const char* text;
   } kinds[] = {
      {LeftAes, "encrypted with AES"},
      {LeftPassword, "encrypted with another password"},
      {LeftPast4GB, "past 4 GB"},
      {LeftOversized, "claiming more bytes than their data holds"},
      {LeftBadName, "named outside the archive's folder, or too long"},
   };
   for (const auto& k : kinds)
      if (mLeftOutKinds & k.kind)
         add(k.text);
   char counted[64];
   std::snprintf(counted, sizeof(counted), "%u %s", unsigned(mLeftOutCount),
                 mLeftOutCount == 1 ? "entry is not read" : "entries are not read");
   std::string text = std::string(counted) + " (" + why + ")";
   if (!mLeftOutExample.empty())
      text += ", such as " + mLeftOutExample;
   return text;
}
