#pragma once
// A zip archive's central directory, read once into a list of records that
// the resource manager turns into entries of a volume. An archive data.zip in
// the folder game holding images/a.png yields the directory game/data/images
// and the file name a.png.
#include <string>
#include <vector>

#include "base/stringTable.h"
#include "base/tVector.h"
#include "platform/platformFile.h"

class Stream;
struct ZipDirFileHeader;

class ZipAggregate
{
public:
   struct FileEntry
   {
      enum Flags : U32
      {
         Uncompressed = 0,
         Compressed = 1,
      };

      InternedString path = nullptr;     ///< directory, interned as spelt
      InternedString fileName = nullptr; ///< interned as spelt
      U32 fileOffset = 0;                ///< offset of the local header
      U32 fileSize = 0;                  ///< uncompressed size
      U32 compressedFileSize = 0;
      U32 flags = Uncompressed;
   };

   ZipAggregate() = default;
   ~ZipAggregate();
   ZipAggregate(const ZipAggregate&) = delete;
   ZipAggregate& operator=(const ZipAggregate&) = delete;

   /// Reads the archive's central directory, found before an archive comment
   /// of any length, with the Zip64 end records where the archive has them.
   /// An archive with bytes in front of it (a stub joined before it with cat)
   /// is read where its end record says its directory ends, as unzip reads
   /// it; one part of a split archive is refused. Names are UTF-8 or code
   /// page 437 (see Zip::nameAsUtf8). A symbolic link reads as the file it
   /// names inside the archive. Records of folders (every name ending in
   /// "/", whatever its sizes and attributes) are skipped; records
   /// the engine cannot read are left out and counted (see describeLeftOut):
   /// methods other than stored and deflated, AES, traditional encryption
   /// with another password than the game's, sizes past 4 GB or beyond what
   /// their data can hold, names that are too long, absolute or climb out
   /// with "..", and links that lead to no file of the archive.
   bool openAggregate(const char* path);
   void closeAggregate();

   const char* getPath() const { return mZipFileName; }
   /// Which file the directory was read from: its entries are read from
   /// that file only.
   const File::Identity& getIdentity() const { return mIdentity; }
   const Vector<FileEntry>& entries() const { return mZipFileList; }
   Vector<FileEntry>::const_iterator begin() const { return mZipFileList.begin(); }
   Vector<FileEntry>::const_iterator end() const { return mZipFileList.end(); }

   /// Why the last openAggregate failed, for the line naming the archive.
   const char* getFailure() const { return mFailure.empty() ? nullptr : mFailure.c_str(); }
   /// How many records were left out, why, and the name of the first, as in
   /// "2 entries are not read (compressed with LZMA, Deflate64), such as
   /// other.txt"; empty when none was.
   std::string describeLeftOut() const;

private:
   enum LeftOutKind : U32
   {
      LeftAes = 1 << 0,
      LeftPassword = 1 << 1,
      LeftPast4GB = 1 << 2,
      LeftOversized = 1 << 3,
      LeftBadName = 1 << 4,
      LeftLink = 1 << 5,
   };

   /// A symbolic link read from the directory, resolved once every record is in.
   struct PendingLink
   {
      std::string name; ///< as named in the archive
      InternedString path = nullptr;
      InternedString fileName = nullptr;
      /// What it names, as a name inside the archive.
      std::string target;
   };

   bool createZipDirectory(Stream& stream);
   bool readEndRecords(Stream& stream, U64& count, U64& offset, U64& size);
   bool findDirectory(Stream& stream, U32 directoryEnd, U64 count, U64& offset, U64 size);
   void enterZipDirRecord(Stream& stream, const ZipDirFileHeader& record);
   bool passwordOpens(Stream& stream, const ZipDirFileHeader& record) const;
   bool readLinkTarget(Stream& stream, const ZipDirFileHeader& record, std::string& target) const;
   void resolveLinks();
   /// The directory and file name of an entry named `name` in the archive;
   /// with `intern` false, null when no entry can have that name.
   void splitResourcePath(const std::string& name, bool intern, InternedString& path, InternedString& fileName) const;
   void leaveOut(const std::string& name, U32 kind, U16 method = 0);
   bool failWith(const std::string& reason);

   char* mZipFileName = nullptr;
   File::Identity mIdentity;
   Vector<FileEntry> mZipFileList;
   /// Bytes in front of the archive: every offset it records is this much
   /// further into the file.
   U32 mArchiveStart = 0;
   std::vector<PendingLink> mLinks;
   std::string mFailure;
   U32 mLeftOutCount = 0;
   U32 mLeftOutKinds = 0;
   std::vector<std::string> mLeftOutMethods;
   std::string mLeftOutExample;
};
