#include "core/zipAggregate.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "core/fileStream.h"
#include "core/zipCryptRStream.h"
#include "core/zipHeaders.h"
#include "core/zipSubStream.h"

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

/// The name inside the archive that a link named `linkName` leads to: its
/// target taken from the link's own folder, with "." and ".." worked out.
/// False for an absolute target or one that climbs out of the archive.
bool resolveLinkTarget(const std::string& linkName, const std::string& target, std::string& resolved)
{
   if (target.empty() || target[0] == '/')
      return false;
   std::vector<std::string> parts;
   auto walk = [&parts](const std::string& text) {
      for (size_t at = 0; at <= text.size();)
      {
         size_t slash = text.find('/', at);
         if (slash == std::string::npos)
            slash = text.size();
         const std::string part = text.substr(at, slash - at);
         at = slash + 1;
         if (part.empty() || part == ".")
            continue;
         if (part != "..")
            parts.push_back(part);
         else if (parts.empty())
            return false;
         else
            parts.pop_back();
      }
      return true;
   };
   const size_t folderEnd = linkName.rfind('/');
   if (folderEnd != std::string::npos && !walk(linkName.substr(0, folderEnd)))
      return false;
   if (!walk(target) || parts.empty())
      return false;
   resolved.clear();
   for (const std::string& part : parts)
      resolved += (resolved.empty() ? "" : "/") + part;
   return true;
}

bool hasSignatureAt(Stream& stream, U64 at, U32 signature)
{
   U8 bytes[4];
   if (at + 4 > stream.getStreamSize() || !stream.setPosition(U32(at)) || !stream.read(4, bytes) ||
       stream.getPosition() != at + 4)
      return false;
   return (U32(bytes[0]) | (U32(bytes[1]) << 8) | (U32(bytes[2]) << 16) | (U32(bytes[3]) << 24)) == signature;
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
   mArchiveStart = 0;
   mLinks.clear();
   mLeftOutCount = 0;
   mLeftOutKinds = 0;
   mLeftOutMethods.clear();
   mLeftOutExample.clear();
}

bool ZipAggregate::failWith(const std::string& reason)
{
   mFailure = reason;
   return false;
}

bool ZipAggregate::openAggregate(const char* path)
{
   closeAggregate();
   mFailure.clear();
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
      const std::string reason = mFailure;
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
   U64 lastDisk = eocd.diskNumber;
   U32 directoryEnd = eocdAt;
   ZipEOCD64Locator locator;
   ZipEOCD64Record eocd64;
   if (eocdAt >= ZipEOCD64Locator::FixedSize && stream.setPosition(eocdAt - ZipEOCD64Locator::FixedSize) &&
       locator.readFromStream(stream))
   {
      // Bytes in front of the archive move the Zip64 end record away from
      // where the locator says; it still stands right before the locator.
      const U32 locatorAt = eocdAt - ZipEOCD64Locator::FixedSize;
      U64 recordAt = locator.endRecordOffset;
      if (recordAt >= locatorAt || !stream.setPosition(U32(recordAt)) || !eocd64.readFromStream(stream))
      {
         recordAt = locatorAt >= ZipEOCD64Record::FixedSize ? locatorAt - ZipEOCD64Record::FixedSize : locatorAt;
         if (recordAt >= locatorAt || !stream.setPosition(U32(recordAt)) || !eocd64.readFromStream(stream))
            return failWith("its Zip64 end record cannot be read");
      }
      if (eocd64.diskNumber != eocd64.centralDirDisk || eocd64.numEntriesThisDisk != eocd64.totalEntries)
         return failWith(split);
      count = eocd64.totalEntries;
      offset = eocd64.centralDirOffset;
      size = eocd64.centralDirSize;
      lastDisk = locator.totalDisks > 1 ? locator.totalDisks - 1 : eocd64.diskNumber;
      directoryEnd = U32(recordAt);
   }
   else if (eocd.diskNumber != eocd.centralDirDisk || eocd.numEntriesThisDisk != eocd.totalEntries)
      return failWith(split);
   // The last part of a split archive (zip -s) may hold the whole
   // directory, but the entries lie in the parts before it.
   if (lastDisk > 0)
   {
      char text[128];
      std::snprintf(text, sizeof(text), "it is the last of %llu parts of a split archive, and split archives are not read",
                    static_cast<unsigned long long>(lastDisk + 1));
      return failWith(text);
   }
   return findDirectory(stream, directoryEnd, count, offset, size);
}

bool ZipAggregate::findDirectory(Stream& stream, U32 directoryEnd, U64 count, U64& offset, U64 size)
{
   if (offset > directoryEnd)
      return failWith("its directory lies outside the file");
   if (count == 0 || hasSignatureAt(stream, offset, ZipDirFileHeader::Signature))
      return stream.setPosition(U32(offset));
   // Not where the end record says: bytes put in front of the archive (a
   // self-extractor's stub) move everything by as much, and the directory
   // still ends where the end records begin.
   if (size <= directoryEnd && directoryEnd - size > offset &&
       hasSignatureAt(stream, directoryEnd - size, ZipDirFileHeader::Signature))
   {
      mArchiveStart = U32(directoryEnd - size - offset);
      offset += mArchiveStart;
      return stream.setPosition(U32(offset));
   }
   return failWith("its directory is not where its end record says");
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
   resolveLinks();
   stream.setPosition(U32(offset + size));
   return true;
}

void ZipAggregate::enterZipDirRecord(Stream& stream, const ZipDirFileHeader& record)
{
   if (record.nameTooLong || record.fileNameLength == 0)
      return leaveOut(record.fileName, LeftBadName);
   std::string name = Zip::nameAsUtf8(record.fileName, record.flags);
   if (name.empty())
      return leaveOut(name, LeftBadName);
   for (char& c : name)
      if (c == '\\')
         c = '/';
   // A name ending in "/" is a folder, whatever its record says besides:
   // jar deflates its folders into 2 bytes and marks them as no folder.
   if (name.back() == '/')
      return;

   U32 flags;
   if (record.compressMethod == Zip::Deflated)
      flags = FileEntry::Compressed;
   else if (record.compressMethod == Zip::Stored)
      flags = FileEntry::Uncompressed;
   else if (record.compressMethod == Zip::AesEncrypted)
      return leaveOut(name, LeftAes);
   else
      return leaveOut(name, 0, record.compressMethod);

   const std::string shown = name;
   name.push_back('\0');
   dropDotSegments(name.data());
   name.resize(std::strlen(name.c_str()));
   if (name.empty() || name.size() > Zip::MaxNameLength || isUnsafeName(name.c_str()))
      return leaveOut(shown, LeftBadName);

   const U64 limit = 0xFFFFFFFF;
   if (record.uncompressedSize > limit || record.compressedSize > limit || record.localHeaderOffset + mArchiveStart > limit)
      return leaveOut(shown, LeftPast4GB);
   // Sizes come from the file: one that its stored bytes cannot hold would
   // have readers wait for data that never comes, or reserve room for it.
   if (flags == FileEntry::Compressed ? record.uncompressedSize / Zip::MaxDeflateRatio > record.compressedSize
                                      : record.uncompressedSize > record.compressedSize)
      return leaveOut(shown, LeftOversized);
   if ((record.flags & Zip::Encrypted) && !passwordOpens(stream, record))
      return leaveOut(shown, LeftPassword);

   FileEntry entry;
   splitResourcePath(name, true, entry.path, entry.fileName);
   if (Zip::isSymbolicLink(record.versionMadeBy, record.externalAttributes))
   {
      // Its data is the path of what it links to: found once every record
      // is in, as the target may come later.
      PendingLink link;
      std::string target;
      if (!readLinkTarget(stream, record, target) || !resolveLinkTarget(name, target, link.target))
         return leaveOut(shown, LeftLink);
      link.name = name;
      link.path = entry.path;
      link.fileName = entry.fileName;
      mLinks.push_back(link);
      return;
   }
   entry.fileOffset = U32(record.localHeaderOffset + mArchiveStart);
   entry.fileSize = U32(record.uncompressedSize);
   entry.compressedFileSize = U32(record.compressedSize);
   entry.flags = flags;
   mZipFileList.push_back(entry);
}

void ZipAggregate::splitResourcePath(const std::string& name, bool intern, InternedString& path,
                                     InternedString& fileName) const
{
   // archive path without its extension, a slash, the entry name
   const char* dot = std::strrchr(mZipFileName, '.');
   const dsize_t baseLength = dot ? dsize_t(dot - mZipFileName) : std::strlen(mZipFileName);
   const std::string full = std::string(mZipFileName, baseLength) + "/" + name;
   const dsize_t slash = dsize_t(full.rfind('/'));
   // As spelt: names that differ only in case are two entries.
   if (intern)
   {
      path = StringTable->insertn(full.c_str(), slash, true);
      fileName = StringTable->insert(full.c_str() + slash + 1, true);
   }
   else
   {
      path = StringTable->lookupn(full.c_str(), slash, true);
      fileName = StringTable->lookup(full.c_str() + slash + 1, true);
   }
}

bool ZipAggregate::readLinkTarget(Stream& stream, const ZipDirFileHeader& record, std::string& target) const
{
   // A target is a path: one longer than any name of the archive, or
   // encrypted, leads nowhere the engine goes.
   if ((record.flags & Zip::Encrypted) || record.uncompressedSize == 0 || record.uncompressedSize > Zip::MaxNameLength)
      return false;
   const U32 size = U32(record.uncompressedSize);
   char text[Zip::MaxNameLength + 1];
   const U32 resume = stream.getPosition();
   ZipLocalFileHeader local;
   bool read = false;
   if (stream.setPosition(U32(record.localHeaderOffset + mArchiveStart)) && local.readFromStream(stream))
   {
      const U32 dataAt = stream.getPosition();
      if (record.compressMethod == Zip::Stored)
         read = U64(dataAt) + size <= stream.getStreamSize() && stream.read(size, text) &&
                stream.getPosition() == dataAt + size;
      else
      {
         ZipSubRStream inflate;
         if (inflate.attachStream(&stream))
         {
            inflate.setUncompressedSize(size);
            read = inflate.read(size, text) && inflate.getPosition() == size;
            inflate.detachStream();
         }
      }
   }
   stream.setPosition(resume);
   if (!read || std::memchr(text, 0, size))
      return false;
   target.assign(text, size);
   return true;
}

void ZipAggregate::resolveLinks()
{
   if (mLinks.empty())
      return;
   using Key = std::pair<InternedString, InternedString>;
   std::map<Key, U32> files, links;
   for (U32 i = 0; i < mZipFileList.size(); i++)
      files.emplace(Key(mZipFileList[i].path, mZipFileList[i].fileName), i);
   for (U32 i = 0; i < U32(mLinks.size()); i++)
      links.emplace(Key(mLinks[i].path, mLinks[i].fileName), i);

   // A link may lead to another link. Each is followed once: a chain walked
   // gives its end to every link on it, and one that comes back to a link
   // still being walked goes round in a loop.
   constexpr S64 Unknown = -1, Walking = -2, Nowhere = -3;
   std::vector<S64> leadsTo(mLinks.size(), Unknown);
   std::vector<U32> chain;
   for (U32 first = 0; first < U32(mLinks.size()); first++)
   {
      chain.clear();
      S64 end = Unknown;
      for (U32 at = first; end == Unknown;)
      {
         if (leadsTo[at] != Unknown)
         {
            end = leadsTo[at] == Walking ? Nowhere : leadsTo[at];
            break;
         }
         leadsTo[at] = Walking;
         chain.push_back(at);
         Key key;
         splitResourcePath(mLinks[at].target, false, key.first, key.second);
         const auto file = key.first && key.second ? files.find(key) : files.end();
         const auto next = key.first && key.second ? links.find(key) : links.end();
         if (file != files.end())
            end = file->second;
         else if (next != links.end())
            at = next->second;
         else
            end = Nowhere;
      }
      for (U32 link : chain)
         leadsTo[link] = end;
   }

   for (U32 i = 0; i < U32(mLinks.size()); i++)
   {
      if (leadsTo[i] < 0)
      {
         leaveOut(mLinks[i].name, LeftLink);
         continue;
      }
      FileEntry entry = mZipFileList[U32(leadsTo[i])];
      entry.path = mLinks[i].path;
      entry.fileName = mLinks[i].fileName;
      mZipFileList.push_back(entry);
   }
   mLinks.clear();
}

bool ZipAggregate::passwordOpens(Stream& stream, const ZipDirFileHeader& record) const
{
   // The check byte of the encryption header tells a wrong password at once;
   // an entry whose header cannot be read is left to fail when opened.
   const U32 resume = stream.getPosition();
   ZipLocalFileHeader local;
   bool opens = true;
   if (stream.setPosition(U32(record.localHeaderOffset + mArchiveStart)) && local.readFromStream(stream))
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

void ZipAggregate::leaveOut(const std::string& name, U32 kind, U16 method)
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
   if (mLeftOutExample.empty() && !name.empty())
      mLeftOutExample = name;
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
      {LeftLink, "links that lead to no file inside the archive"},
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
