#pragma once
// The records of a zip archive that the archive reader needs: the local and
// central headers, the end record and the Zip64 end records that stand in
// for it when a count, size or offset does not fit its 16 or 32 bits. Every
// number is little-endian; sizes and lengths come from the file and are
// checked against the stream before anything is read with them.
#include <string>

#include "base/types.h"

class Stream;

namespace Zip
{
/// Longest entry name kept; records with longer names are read past but
/// flagged, and the archive reader leaves them out.
constexpr U32 MaxNameLength = 1023;

/// Which compression methods the reader understands; AES marks entries
/// encrypted with AES, whose real method is kept in an extra field.
enum Method : U16
{
   Stored = 0,
   Deflated = 8,
   AesEncrypted = 99,
};

/// The name archivers give a compression method, for messages.
const char* methodName(U16 method);

/// Deflate turns at most 258 bytes into 2 bits: a record claiming more than
/// this many bytes per stored byte describes data no deflate stream holds.
constexpr U64 MaxDeflateRatio = 1032;

/// General purpose flag bits.
enum Flags : U16
{
   Encrypted = 1 << 0,
   /// Sizes and CRC follow the data; the encryption check byte is then the
   /// high byte of the modification time.
   DataDescriptor = 1 << 3,
   /// The name and comment are UTF-8; without it they are in code page 437.
   Utf8Names = 1 << 11,
};

/// The entry name as the engine's UTF-8 text. A name flagged as UTF-8 is
/// taken as it is; so is an unflagged one that is valid UTF-8, as zip on
/// Linux writes names without the flag. Any other is decoded from code page
/// 437, the archives' original character set.
std::string nameAsUtf8(const char* name, U16 flags);

/// Which system made the record ("version made by", high byte): those whose
/// external attributes hold a Unix file mode in their upper 16 bits.
enum Host : U8
{
   HostUnix = 3,
   HostDarwin = 19,
};

/// Whether a central directory record stands for a symbolic link: its data
/// is then the link's target.
bool isSymbolicLink(U16 versionMadeBy, U32 externalAttributes);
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

/// A central directory record. Sizes and the local header offset are those
/// of the Zip64 extra field where the 32-bit fields say to look there, so
/// they may exceed 32 bits.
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
   U64 compressedSize = 0;
   U64 uncompressedSize = 0;
   U16 fileNameLength = 0;
   U16 extraFieldLength = 0;
   U16 fileCommentLength = 0;
   U32 diskNumberStart = 0;
   U16 internalAttributes = 0;
   U32 externalAttributes = 0;
   U64 localHeaderOffset = 0;
   char fileName[Zip::MaxNameLength + 1] = {};
   bool nameTooLong = false;

   /// As ZipLocalFileHeader::readFromStream; the file comment is skipped too.
   /// Saturated fields without a Zip64 extra field to fill them keep their
   /// 32-bit value.
   bool readFromStream(Stream& stream);

private:
   bool readZip64Extra(Stream& stream, U32 extraStart);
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

/// Stands right before the end record of a Zip64 archive and says where the
/// Zip64 end record is.
struct ZipEOCD64Locator
{
   static constexpr U32 Signature = 0x07064B50;
   static constexpr U32 FixedSize = 20;

   U32 endRecordDisk = 0;
   U64 endRecordOffset = 0;
   U32 totalDisks = 0;

   bool readFromStream(Stream& stream);
};

/// The Zip64 end record: the end record's counts, size and offset at full
/// width. Its extensible data is skipped.
struct ZipEOCD64Record
{
   static constexpr U32 Signature = 0x06064B50;
   static constexpr U32 FixedSize = 56;

   U64 recordSize = 0;
   U16 versionMadeBy = 0;
   U16 versionNeeded = 0;
   U32 diskNumber = 0;
   U32 centralDirDisk = 0;
   U64 numEntriesThisDisk = 0;
   U64 totalEntries = 0;
   U64 centralDirSize = 0;
   U64 centralDirOffset = 0;

   bool readFromStream(Stream& stream);
};
