#pragma once
// The three records of a zip archive that the archive reader needs. Every
// number is little-endian; sizes and lengths come from the file and are
// checked against the stream before anything is read with them.
#include "base/types.h"

class Stream;

namespace Zip
{
/// Longest entry name kept; records with longer names are read past but
/// flagged, and the archive reader leaves them out.
constexpr U32 MaxNameLength = 1023;

/// Which compression methods the reader understands.
enum Method : U16
{
   Stored = 0,
   Deflated = 8,
};

/// General purpose flag bits.
enum Flags : U16
{
   Encrypted = 1 << 0,
   /// Sizes and CRC follow the data; the encryption check byte is then the
   /// high byte of the modification time.
   DataDescriptor = 1 << 3,
};
}

struct ZipLocalFileHeader
{
   static constexpr U32 Signature = 0x04034B50;
   static constexpr U32 FixedSize = 30;

   U32 signature = 0;
   U16 versionNeeded = 0;
   U16 flags = 0;
   U16 compressMethod = 0;
   U16 modTime = 0;
   U16 modDate = 0;
   U32 crc32 = 0;
   U32 compressedSize = 0;
   U32 uncompressedSize = 0;
   U16 fileNameLength = 0;
   U16 extraFieldLength = 0;
   /// Empty when the name is longer than MaxNameLength (see nameTooLong).
   char fileName[Zip::MaxNameLength + 1] = {};
   bool nameTooLong = false;

   /// Reads the record at the stream's position and leaves the stream just
   /// after its name and extra field; on failure the position is restored.
   bool readFromStream(Stream& stream);
   /// The value the last byte of the 12-byte encryption header must have.
   U8 getCryptCheckByte() const;
};

struct ZipDirFileHeader
{
   static constexpr U32 Signature = 0x02014B50;
   static constexpr U32 FixedSize = 46;

   U32 signature = 0;
   U16 versionMadeBy = 0;
   U16 versionNeeded = 0;
   U16 flags = 0;
   U16 compressMethod = 0;
   U16 modTime = 0;
   U16 modDate = 0;
   U32 crc32 = 0;
   U32 compressedSize = 0;
   U32 uncompressedSize = 0;
   U16 fileNameLength = 0;
   U16 extraFieldLength = 0;
   U16 fileCommentLength = 0;
   U16 diskNumberStart = 0;
   U16 internalAttributes = 0;
   U32 externalAttributes = 0;
   U32 localHeaderOffset = 0;
   char fileName[Zip::MaxNameLength + 1] = {};
   bool nameTooLong = false;

   /// As ZipLocalFileHeader::readFromStream; the file comment is skipped too.
   bool readFromStream(Stream& stream);
};

struct ZipEOCDRecord
{
   static constexpr U32 Signature = 0x06054B50;
   static constexpr U32 FixedSize = 22;

   U32 signature = 0;
   U16 diskNumber = 0;
   U16 centralDirDisk = 0;
   U16 numEntriesThisDisk = 0;
   U16 totalEntries = 0;
   U32 centralDirSize = 0;
   U32 centralDirOffset = 0;
   U16 commentLength = 0;

   /// Reads the record at the stream's position; the stream is left after
   /// the archive comment. On failure the position is restored.
   bool readFromStream(Stream& stream);
};
