#pragma once
// A zip archive's central directory, read once into a list of records that
// the resource manager turns into entries of a volume. An archive data.zip in
// the folder game holding images/a.png yields the directory game/data/images
// and the file name a.png.
#include "base/stringTable.h"
#include "base/tVector.h"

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

   /// Reads the archive's central directory; an archive with an archive
   /// comment is not readable. Records of directories, of methods other than
   /// stored and deflated, and of names that are too long, absolute or climb
   /// out with ".." are left out.
   bool openAggregate(const char* path);
   void closeAggregate();

   const char* getPath() const { return mZipFileName; }
   const Vector<FileEntry>& entries() const { return mZipFileList; }
   Vector<FileEntry>::const_iterator begin() const { return mZipFileList.begin(); }
   Vector<FileEntry>::const_iterator end() const { return mZipFileList.end(); }

private:
   bool createZipDirectory(Stream& stream);
   void enterZipDirRecord(const ZipDirFileHeader& record);

   char* mZipFileName = nullptr;
   Vector<FileEntry> mZipFileList;
};
