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
   U64 u64()
   {
      const U64 low = u32();
      return low | (U64(u32()) << 32);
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

/// The fixed part of a record, read in one piece and checked against its
/// signature; its fields are then taken in order after the signature.
/// A failure puts the stream back where the record starts.
template <U32 Size>
class FixedPart : public FieldReader
{
public:
   explicit FixedPart(Stream& stream) : FieldReader(mBytes), mStream(stream), mStart(stream.getPosition()) {}
   bool read(U32 signature)
   {
      if (!readExactly(mStream, Size, mBytes) || u32() != signature)
         return fail();
      return true;
   }
   bool fail()
   {
      mStream.setPosition(mStart);
      return false;
   }
   U32 start() const { return mStart; }

private:
   U8 mBytes[Size] = {};
   Stream& mStream;
   U32 mStart;
};

/// A 32-bit field with every bit set hands its value to the Zip64 extra field.
constexpr U32 Saturated32 = 0xFFFFFFFF;
constexpr U16 Saturated16 = 0xFFFF;
constexpr U16 Zip64ExtraId = 0x0001;
}

const char* Zip::methodName(U16 method)
{
   switch (method)
   {
   case 0: return "stored";
   case 1: return "Shrink";
   case 6: return "Implode";
   case 8: return "Deflate";
   case 9: return "Deflate64";
   case 12: return "BZip2";
   case 14: return "LZMA";
   case 93: return "Zstandard";
   case 95: return "XZ";
   case 96: return "JPEG";
   case 97: return "WavPack";
   case 98: return "PPMd";
   case AesEncrypted: return "AES";
   default: return nullptr;
   }
}

bool ZipLocalFileHeader::readFromStream(Stream& stream)
{
   FixedPart<FixedSize> f(stream);
   if (!f.read(Signature))
      return false;
   signature = Signature;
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
      return f.fail();
   if (!stream.setPosition(f.start() + FixedSize + fileNameLength + extraFieldLength))
      return f.fail();
   return true;
}

U8 ZipLocalFileHeader::getCryptCheckByte() const
{
   return (flags & Zip::DataDescriptor) ? U8(modTime >> 8) : U8(crc32 >> 24);
}

bool ZipDirFileHeader::readFromStream(Stream& stream)
{
   FixedPart<FixedSize> f(stream);
   if (!f.read(Signature))
      return false;
   signature = Signature;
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
      return f.fail();
   U64 end = U64(f.start()) + FixedSize + fileNameLength + extraFieldLength + fileCommentLength;
   if (end > stream.getStreamSize())
      return f.fail();
   if (!readZip64Extra(stream, f.start() + FixedSize + fileNameLength) || !stream.setPosition(U32(end)))
      return f.fail();
   return true;
}

bool ZipDirFileHeader::readZip64Extra(Stream& stream, U32 extraStart)
{
   // Only the saturated fields are in the Zip64 field, in this order.
   const bool wantUncompressed = uncompressedSize == Saturated32;
   const bool wantCompressed = compressedSize == Saturated32;
   const bool wantOffset = localHeaderOffset == Saturated32;
   const bool wantDisk = diskNumberStart == Saturated16;
   if (!wantUncompressed && !wantCompressed && !wantOffset && !wantDisk)
      return true;
   const U32 extraEnd = extraStart + extraFieldLength;
   for (U32 at = extraStart; at + 4 <= extraEnd;)
   {
      U8 head[4];
      if (!stream.setPosition(at) || !readExactly(stream, 4, head))
         return false;
      FieldReader h(head);
      const U16 id = h.u16();
      const U16 size = h.u16();
      if (at + 4 + size > extraEnd)
         break;
      const U32 needed = (wantUncompressed + wantCompressed + wantOffset) * 8 + wantDisk * 4;
      if (id == Zip64ExtraId && size >= needed)
      {
         U8 values[28];
         if (!readExactly(stream, needed, values))
            return false;
         FieldReader v(values);
         if (wantUncompressed)
            uncompressedSize = v.u64();
         if (wantCompressed)
            compressedSize = v.u64();
         if (wantOffset)
            localHeaderOffset = v.u64();
         if (wantDisk)
            diskNumberStart = v.u32();
         return true;
      }
      at += 4 + size;
   }
   // No usable Zip64 field: the saturated values stay, and the archive
   // reader judges the record by them.
   return true;
}

bool ZipEOCDRecord::readFromStream(Stream& stream)
{
   FixedPart<FixedSize> f(stream);
   if (!f.read(Signature))
      return false;
   signature = Signature;
   diskNumber = f.u16();
   centralDirDisk = f.u16();
   numEntriesThisDisk = f.u16();
   totalEntries = f.u16();
   centralDirSize = f.u32();
   centralDirOffset = f.u32();
   commentLength = f.u16();
   if (!stream.setPosition(f.start() + FixedSize + commentLength))
      return f.fail();
   return true;
}

bool ZipEOCD64Locator::readFromStream(Stream& stream)
{
   FixedPart<FixedSize> f(stream);
   if (!f.read(Signature))
      return false;
   endRecordDisk = f.u32();
   endRecordOffset = f.u64();
   totalDisks = f.u32();
   return true;
}

bool ZipEOCD64Record::readFromStream(Stream& stream)
{
   FixedPart<FixedSize> f(stream);
   if (!f.read(Signature))
      return false;
   recordSize = f.u64();
   versionMadeBy = f.u16();
   versionNeeded = f.u16();
   diskNumber = f.u32();
   centralDirDisk = f.u32();
   numEntriesThisDisk = f.u64();
   totalEntries = f.u64();
   centralDirSize = f.u64();
   centralDirOffset = f.u64();
   // The record size counts what follows its first 12 bytes.
   if (recordSize < FixedSize - 12)
      return f.fail();
   return true;
}
