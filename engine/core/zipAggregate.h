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

      InternedString path = nullptr;     ///< directory, interned without case
      InternedString fileName = nullptr; ///< interned without case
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
   /// Records of directories are skipped; records the engine cannot read are
   /// left out and counted (see describeLeftOut): methods other than stored
   /// and deflated, AES, traditional encryption with another password than
   /// the game's, sizes past 4 GB or beyond what their data can hold, and
   /// names that are too long, absolute or climb out with "..".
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
   const char* getFailure() const { return mFailure; }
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
   };

   bool createZipDirectory(Stream& stream);
   bool readEndRecords(Stream& stream, U64& count, U64& offset, U64& size);
   void enterZipDirRecord(Stream& stream, const ZipDirFileHeader& record);
   bool passwordOpens(Stream& stream, const ZipDirFileHeader& record) const;
   void leaveOut(const ZipDirFileHeader& record, U32 kind, U16 method = 0);
   bool failWith(const char* reason);

   char* mZipFileName = nullptr;
   File::Identity mIdentity;
   Vector<FileEntry> mZipFileList;
   const char* mFailure = nullptr;
   U32 mLeftOutCount = 0;
   U32 mLeftOutKinds = 0;
   std::vector<std::string> mLeftOutMethods;
   std::string mLeftOutExample;
};
