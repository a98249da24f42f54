#include "core/zipHeaders.h"

#include "core/stream.h"

namespace
{
/// Little-endian fields out of a record read in one piece.
class FieldReader
{
public:
   explicit FieldReader(const U8* bytes) : mBytes(bytes) {}
   U16 u16()
   {
      U16 v = U16(mBytes[mAt] | (mBytes[mAt + 1] << 8));
      mAt += 2;
      return v;
   }
   U32 u32()
   {
      U32 v = U32(mBytes[mAt]) | (U32(mBytes[mAt + 1]) << 8) | (U32(mBytes[mAt + 2]) << 16) | (U32(mBytes[mAt + 3]) << 24);
      mAt += 4;
      return v;
   }

private:
   const U8* mBytes;
   U32 mAt = 0;
};

/// Reads exactly size bytes, or fails: a stream that runs out early must not
/// leave a record half made of zeros.
bool readExactly(Stream& stream, U32 size, void* buffer)
{
   U32 start = stream.getPosition();
   if (U64(start) + size > stream.getStreamSize())
      return false;
   if (size == 0)
      return true;
   return stream.read(size, buffer) && stream.getPosition() == start + size;
}

/// The name follows the fixed part; one that does not fit is not read but
/// flagged, so the reader can leave the record out and go on.
bool readName(Stream& stream, U16 length, char* name, bool* tooLong)
{
   *tooLong = length > Zip::MaxNameLength;
   name[0] = 0;
   if (*tooLong)
      return U64(stream.getPosition()) + length <= stream.getStreamSize();
   if (!readExactly(stream, length, name))
      return false;
   name[length] = 0;
   return true;
}


bool fail(Stream& stream, U32 start)
{
   stream.setPosition(start);
   return false;
}
}

bool ZipLocalFileHeader::readFromStream(Stream& stream)
{
   U32 start = stream.getPosition();
   U8 fixed[FixedSize];
   if (!readExactly(stream, FixedSize, fixed))
      return fail(stream, start);
   FieldReader f(fixed);
   signature = f.u32();
   if (signature != Signature)
      return fail(stream, start);
   versionNeeded = f.u16();
   flags = f.u16();
   compressMethod = f.u16();
   modTime = f.u16();
   modDate = f.u16();
   crc32 = f.u32();
   compressedSize = f.u32();
   uncompressedSize = f.u32();
   fileNameLength = f.u16();
   extraFieldLength = f.u16();
   if (!readName(stream, fileNameLength, fileName, &nameTooLong))
      return fail(stream, start);
   if (!stream.setPosition(start + FixedSize + fileNameLength + extraFieldLength))
      return fail(stream, start);
   return true;
}

U8 ZipLocalFileHeader::getCryptCheckByte() const
{
   return (flags & Zip::DataDescriptor) ? U8(modTime >> 8) : U8(crc32 >> 24);
}

bool ZipDirFileHeader::readFromStream(Stream& stream)
{
   U32 start = stream.getPosition();
   U8 fixed[FixedSize];
   if (!readExactly(stream, FixedSize, fixed))
      return fail(stream, start);
   FieldReader f(fixed);
   signature = f.u32();
   if (signature != Signature)
      return fail(stream, start);
   versionMadeBy = f.u16();
   versionNeeded = f.u16();
   flags = f.u16();
   compressMethod = f.u16();
   modTime = f.u16();
   modDate = f.u16();
   crc32 = f.u32();
   compressedSize = f.u32();
   uncompressedSize = f.u32();
   fileNameLength = f.u16();
   extraFieldLength = f.u16();
   fileCommentLength = f.u16();
   diskNumberStart = f.u16();
   internalAttributes = f.u16();
   externalAttributes = f.u32();
   localHeaderOffset = f.u32();
   if (!readName(stream, fileNameLength, fileName, &nameTooLong))
      return fail(stream, start);
   U64 end = U64(start) + FixedSize + fileNameLength + extraFieldLength + fileCommentLength;
   if (end > stream.getStreamSize() || !stream.setPosition(U32(end)))
      return fail(stream, start);
   return true;
}

bool ZipEOCDRecord::readFromStream(Stream& stream)
{
   U32 start = stream.getPosition();
   U8 fixed[FixedSize];
   if (!readExactly(stream, FixedSize, fixed))
      return fail(stream, start);
   FieldReader f(fixed);
   signature = f.u32();
   if (signature != Signature)
      return fail(stream, start);
   diskNumber = f.u16();
   centralDirDisk = f.u16();
   numEntriesThisDisk = f.u16();
   totalEntries = f.u16();
   centralDirSize = f.u32();
   centralDirOffset = f.u32();
   commentLength = f.u16();
   if (!stream.setPosition(start + FixedSize + commentLength))
      return fail(stream, start);
   return true;
}
