/*
 * Parses the fixed-layout records of a zip archive from a stream and interprets their names,
 * methods and link attributes. Each readFromStream loads its fixed part in one read through
 * FixedPart, checks the signature, takes the fields in file order and then moves past whatever
 * variable data it handles. A failed read goes back to the record's start, so a caller can try
 * something else there. Directory records also replace saturated sizes and offsets with the values
 * from their Zip64 extra field.
 */
#include "core/zipHeaders.h"

#include "core/stream.h"
#include "core/unicode.h"

namespace
{
/// Little-endian fields out of a record read in one piece.
class FieldReader
{
public:
   // Keeps only the pointer and checks no bounds: the fields taken must add up to no more than the
   // bytes behind it.
   explicit FieldReader(const U8* bytes) : mBytes(bytes) {}
   U16 u16()
   {
      // The bytes 50 4B give 0x4B50, whatever the byte order of the machine.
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
      // The low half is read in its own statement because C++ does not fix the order in which the
      // two operands of | are evaluated.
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
   // Added in 64 bits, so a start near 4 GB plus size cannot wrap round and pass the test.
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
   // A name that is too long leaves an empty string. It must still fit in the stream, but the
   // position stays before it, so callers work out the record's end from the lengths.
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
   // The base is built before mBytes, so it may only store the address here; the bytes arrive in
   // read().
   explicit FixedPart(Stream& stream) : FieldReader(mBytes), mStream(stream), mStart(stream.getPosition()) {}
   bool read(U32 signature)
   {
      // Taking the signature with u32() also moves the reader to offset 4, where the first field
      // starts.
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

namespace
{
/// Code page 437 from 0x80 up; below it is ASCII.
constexpr UTF16 kCodePage437[128] = {
   0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
   0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
   0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
   0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
   0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
   0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
   0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
   0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
   0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
   0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
   0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
   0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
   0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
   0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
   0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
   0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

/// Strict UTF-8: no over-long forms, surrogates or values past U+10FFFF.
bool isValidUtf8(const U8* s)
{
   // The terminating zero is no continuation byte, so a sequence cut short at the end fails before
   // anything past it is read.
   while (*s)
   {
      if (*s < 0x80)
      {
         s++;
         continue;
      }
      U32 count, value;
      // C0 and C1 could only start over-long forms, so two-byte sequences need no range check
      // later.
      if (*s >= 0xC2 && *s <= 0xDF)
         count = 1, value = *s & 0x1F;
      else if (*s >= 0xE0 && *s <= 0xEF)
         count = 2, value = *s & 0x0F;
      else if (*s >= 0xF0 && *s <= 0xF4)
         count = 3, value = *s & 0x07;
      else
         return false;
      for (U32 i = 1; i <= count; i++)
      {
         if ((s[i] & 0xC0) != 0x80)
            return false;
         // For C3 A9 the value goes from 3 to (3 << 6) | 0x29, which is 0xE9.
         value = (value << 6) | (s[i] & 0x3F);
      }
      // E0 80 80 yields 0 and is refused as over-long; F4 90 80 80 yields 0x110000 and is past the
      // last code point.
      if ((count == 2 && (value < 0x800 || isSurrogateRange(value))) || (count == 3 && (value < 0x10000 || value > 0x10FFFF)))
         return false;
      s += count + 1;
   }
   return true;
}
}

// A name flagged as UTF-8 is returned unchecked. An unflagged one is converted only when it is not
// valid UTF-8: a lone 0x82 takes table entry 2, U+00E9, and becomes C3 A9.
std::string Zip::nameAsUtf8(const char* name, U16 flags)
{
   const U8* raw = reinterpret_cast<const U8*>(name);
   if ((flags & Utf8Names) || isValidUtf8(raw))
      return name;
   std::string text;
   for (; *raw; raw++)
   {
      if (*raw < 0x80)
      {
         text += char(*raw);
         continue;
      }
      UTF8 bytes[4];
      const U32 n = oneUTF32toUTF8(kCodePage437[*raw - 0x80], bytes);
      text.append(bytes, n);
   }
   return text;
}

// The high byte of versionMadeBy names the host system, and only for the two Unix-like ones are
// the upper 16 attribute bits taken as a file mode. Attributes of 0xA1FF0000 give the mode
// 0120777, whose type bits are those of a link.
bool Zip::isSymbolicLink(U16 versionMadeBy, U32 externalAttributes)
{
   const U8 host = U8(versionMadeBy >> 8);
   constexpr U32 FileTypeMask = 0170000, SymbolicLinkType = 0120000;
   return (host == HostUnix || host == HostDarwin) && ((externalAttributes >> 16) & FileTypeMask) == SymbolicLinkType;
}

// Null for a number not listed, so callers need their own text for it.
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
   // Skips the extra field unread and leaves the stream at the first byte of the entry's data, or
   // at its encryption header.
   if (!stream.setPosition(f.start() + FixedSize + fileNameLength + extraFieldLength))
      return f.fail();
   return true;
}

// With a data descriptor the CRC follows the data and was not known when the encryption header was
// written, so the high byte of the time serves instead. Otherwise a CRC of 0xAABBCCDD gives 0xAA.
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
   // The extra field is searched by moving the stream, so the jump to the record's end comes last;
   // the next directory record starts there.
   if (!readZip64Extra(stream, f.start() + FixedSize + fileNameLength) || !stream.setPosition(U32(end)))
      return f.fail();
   return true;
}

// Returns false only when the stream fails; an absent or unusable field is no error. The fixed
// fields and extraFieldLength must be filled in first, as they decide what is looked for and
// where.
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
      // A field claiming to run past the extra data ends the search, since nothing after it can be
      // located.
      if (at + 4 + size > extraEnd)
         break;
      // Both sizes without offset or disk need 16 bytes; all four need 28, the size of the values
      // buffer. A longer field is accepted and its remainder ignored.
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
      // Steps over the 4-byte head and the contents: a field of size 5 moves the search on by 9.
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
   // The stream ends up behind the archive comment; a comment it cannot seek past fails the whole
   // record.
   if (!stream.setPosition(f.start() + FixedSize + commentLength))
      return f.fail();
   return true;
}

// Has no variable part, so success leaves the stream right behind the locator. The offset is
// stored as recorded, without moving to the record it points at.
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
   // Signature and this field make up the 12 uncounted bytes of the 56 read here, so a value under
   // 44 could not cover the remaining fields and is refused below.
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
   // A larger record is accepted, but the stream then stands after the fixed part, not after the
   // additional data.
   return true;
}
