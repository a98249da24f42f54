/*
 * Packs values into a byte buffer bit by bit, lowest bit of each byte first, and unpacks them
 * again. Numbers go through writeBits and readBits, which share the position mBitNum with the flag
 * calls but have separate read and write limits. A transfer that would pass its limit moves
 * nothing and sets mError. The data does not describe its own layout, so the reader must repeat
 * the writer's calls with the same widths and ranges. Strings are Huffman coded, and the resizing
 * streams at the end own a heap buffer that they enlarge.
 */
#include "core/bitStream.h"

#include <cstdlib>
#include <cstring>

#include "core/huffmanProcessor.h"
#include "core/intMath.h"
#include "core/unicode.h"
#include "base/platformAssert.h"

namespace
{
/// 2^n - 1 in 32-bit arithmetic (all ones for 32 bits).
U32 maxForBits(U32 bitCount)
{
   // Shifting a 32-bit value by 32 is undefined, hence the separate case. Three bits give 7.
   return bitCount >= 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1;
}

/// Values are stored as little-endian bytes whatever the host order.
void toBytes(U32 value, U8 out[4])
{
   for (U32 i = 0; i < 4; i++)
      out[i] = U8(value >> (8 * i));
}

U32 fromBytes(const U8 in[4])
{
   return U32(in[0]) | (U32(in[1]) << 8) | (U32(in[2]) << 16) | (U32(in[3]) << 24);
}

/// Float to integer conversion that cannot leave the target range.
U32 truncToU32(F32 f, U32 maxValue)
{
   // Written as a negation so that NaN also gives 0.
   if (!(f > 0.0f))
      return 0;
   // Compared as F64 because F32 cannot hold 0xFFFFFFFF: it rounds up to 2^32, and converting that
   // to U32 is undefined.
   if (F64(f) >= F64(maxValue))
      return maxValue;
   return U32(f);
}

F32 clampF(F32 f, F32 lo, F32 hi)
{
   if (!(f >= lo)) // catches NaN too
      return lo;
   return f > hi ? hi : f;
}

U8 sPacketBuffer[BitStream::PacketSize];
}

void BitStream::setBuffer(void* buffer, S32 bufferSize, S32 writeLimit)
{
   if (bufferSize < 0)
      bufferSize = 0;
   // A negative or oversized limit means the whole buffer may be written.
   if (writeLimit < 0 || writeLimit > bufferSize)
      writeLimit = bufferSize;
   mBuffer = static_cast<U8*>(buffer);
   mBufferSize = U32(bufferSize);
   mBitNum = 0;
   mReadLimitBits = U32(bufferSize) << 3;
   mWriteLimitBits = U32(writeLimit) << 3;
   mError = false;
   mHasCompressionPoint = false;
}

bool BitStream::setPosition(U32 bytePosition)
{
   // Positions beyond the buffer are harmless: every transfer checks its limit.
   mBitNum = bytePosition > (0xFFFFFFFFu >> 3) ? 0xFFFFFFFFu : bytePosition << 3;
   return true;
}

void BitStream::writeBits(U32 bitCount, const void* data)
{
   if (bitCount == 0)
      return;
   // The sum is 64-bit so that a position near the top of the U32 range cannot wrap and pass the
   // check.
   if (U64(mBitNum) + bitCount > mWriteLimitBits)
   {
      mError = true;
      return;
   }
   const U8* src = static_cast<const U8*>(data);
   U8* dst = mBuffer + (mBitNum >> 3);
   U32 shift = mBitNum & 7;

   // Keep the bits below the position in the first byte, append the source
   // bits, and leave the bits above the last one written clear.
   U32 acc = dst[0] & ((1u << shift) - 1);
   // Writing 6 bits at position 5 starts with 5 kept bits and reaches 11: one full byte is stored
   // and the other 3 bits go into the next byte.
   U32 accBits = shift;
   U32 srcBytes = (bitCount + 7) >> 3;
   for (U32 i = 0; i < srcBytes; i++)
   {
      U32 b = src[i];
      // Source bits above bitCount are masked off, so callers need not clear them.
      if (i == srcBytes - 1 && (bitCount & 7))
         b &= (1u << (bitCount & 7)) - 1;
      acc |= b << accBits;
      accBits += (i == srcBytes - 1 && (bitCount & 7)) ? (bitCount & 7) : 8;
      while (accBits >= 8)
      {
         *dst++ = U8(acc);
         acc >>= 8;
         accBits -= 8;
      }
   }
   if (accBits)
      *dst = U8(acc);
   mBitNum += bitCount;
}

void BitStream::readBits(U32 bitCount, void* data)
{
   if (bitCount == 0)
      return;
   if (U64(mBitNum) + bitCount > mReadLimitBits)
   {
      mError = true;
      return;
   }
   U8* out = static_cast<U8*>(data);
   const U8* src = mBuffer + (mBitNum >> 3);
   U32 shift = mBitNum & 7;
   U32 outBytes = (bitCount + 7) >> 3;
   if (shift == 0)
      std::memcpy(out, src, outBytes);
   else
   {
      // Counts the bytes the bits really touch, so the loop does not read past them: 5 bits at
      // shift 3 lie in one byte, 6 bits need two.
      U32 srcBytes = (shift + bitCount + 7) >> 3;
      for (U32 i = 0; i < outBytes; i++)
      {
         U32 v = U32(src[i]) >> shift;
         if (i + 1 < srcBytes)
            v |= U32(src[i + 1]) << (8 - shift);
         // The last output byte can carry bits that belong to the next value; readInt masks them
         // off.
         out[i] = U8(v);
      }
   }
   mBitNum += bitCount;
}

bool BitStream::writeFlag(bool value)
{
   if (U64(mBitNum) + 1 > mWriteLimitBits)
   {
      mError = true;
      return false;
   }
   // Changes this one bit and keeps the higher bits of the byte, whereas writeBits clears those.
   U8 mask = U8(1u << (mBitNum & 7));
   if (value)
      mBuffer[mBitNum >> 3] |= mask;
   else
      mBuffer[mBitNum >> 3] &= U8(~mask);
   mBitNum++;
   return value;
}

bool BitStream::readFlag()
{
   if (U64(mBitNum) + 1 > mReadLimitBits)
   {
      mError = true;
      return false;
   }
   bool value = (mBuffer[mBitNum >> 3] >> (mBitNum & 7)) & 1;
   mBitNum++;
   return value;
}

bool BitStream::_read(U32 size, void* buffer)
{
   // A larger size would overflow when turned into bits. Like an overrun, it shows in mError and
   // not in the return value.
   if (size > (0xFFFFFFFFu >> 3))
      mError = true;
   else
      readBits(size << 3, buffer);
   return true;
}

bool BitStream::_write(U32 size, const void* buffer)
{
   if (size > (0xFFFFFFFFu >> 3))
      mError = true;
   else
      writeBits(size << 3, buffer);
   return true;
}

void BitStream::clear()
{
   if (mBuffer)
      std::memset(mBuffer, 0, mBufferSize);
}

bool BitStream::writeToStream(Stream& stream)
{
   U32 bytes = getPosition();
   // setPosition accepts positions past the end, so the count is held to the buffer.
   if (bytes > mBufferSize)
      bytes = mBufferSize;
   return stream.write(bytes, mBuffer);
}

void BitStream::writeInt(S32 value, U32 bitCount)
{
   AssertFatal(bitCount <= 32, "BitStream::writeInt: more than 32 bits");
   U8 bytes[4];
   toBytes(U32(value), bytes);
   writeBits(bitCount, bytes);
}

S32 BitStream::readInt(U32 bitCount)
{
   AssertFatal(bitCount <= 32, "BitStream::readInt: more than 32 bits");
   // Zeroed because a failed read leaves the array untouched; the result is then 0.
   U8 bytes[4] = {};
   readBits(bitCount, bytes);
   U32 value = fromBytes(bytes);
   if (bitCount != 32)
      value &= maxForBits(bitCount);
   return S32(value);
}

void BitStream::writeSignedInt(S32 value, U32 bitCount)
{
   AssertFatal(bitCount >= 1, "BitStream::writeSignedInt: no room for the sign");
   // Unsigned negation also works for S32_MIN, which has no positive S32 counterpart. In 4 bits,
   // -5 becomes a set flag and then 5 in 3 bits; magnitude bits beyond the width are lost.
   U32 magnitude = value < 0 ? 0u - U32(value) : U32(value);
   writeFlag(value < 0);
   writeInt(S32(magnitude), bitCount - 1);
}

S32 BitStream::readSignedInt(U32 bitCount)
{
   AssertFatal(bitCount >= 1, "BitStream::readSignedInt: no room for the sign");
   bool negative = readFlag();
   U32 magnitude = U32(readInt(bitCount - 1));
   return S32(negative ? 0u - magnitude : magnitude);
}

namespace
{
/// Bits of value - min for a range: log2 of the next power of two of its size.
U32 rangeBits(U32 rangeStart, U32 rangeEnd)
{
   AssertFatal(rangeEnd >= rangeStart, "BitStream: empty range");
   U32 span = rangeEnd - rangeStart;
   // Adding 1 to the full span would wrap to 0. The range 10 to 14 has span 4, so its 5 values
   // round up to 8 and take 3 bits.
   if (span == 0xFFFFFFFFu)
      return 32;
   return U32(floorLog2(nextPowerOfTwo(span + 1)));
}
}

void BitStream::writeRangedU32(U32 value, U32 rangeStart, U32 rangeEnd)
{
   AssertFatal(value >= rangeStart && value <= rangeEnd, "BitStream::writeRangedU32: value out of range");
   // Sends the offset from the start: 12 in the range 10 to 14 goes out as 2.
   writeInt(S32(value - rangeStart), rangeBits(rangeStart, rangeEnd));
}

U32 BitStream::readRangedU32(U32 rangeStart, U32 rangeEnd)
{
   return U32(readInt(rangeBits(rangeStart, rangeEnd))) + rangeStart;
}

void BitStream::writeFloat(F32 f, U32 bitCount)
{
   U32 maxValue = maxForBits(bitCount);
   // The fraction is dropped: 0.5 in 8 bits scales to 127.5, is sent as 127 and reads back as
   // about 0.498. Both 0 and 1 come back exactly.
   writeInt(S32(truncToU32(clampF(f, 0.0f, 1.0f) * F32(maxValue), maxValue)), bitCount);
}

F32 BitStream::readFloat(U32 bitCount)
{
   return F32(U32(readInt(bitCount))) / F32(maxForBits(bitCount));
}

void BitStream::writeSignedFloat(F32 f, U32 bitCount)
{
   U32 maxValue = maxForBits(bitCount);
   // Maps -1..1 onto 0..1 first. The ends come back exactly, but 0 in 8 bits is sent as 127 and
   // reads back as about -0.004.
   F32 scaled = (clampF(f, -1.0f, 1.0f) + 1.0f) * 0.5f * F32(maxValue);
   writeInt(S32(truncToU32(scaled, maxValue)), bitCount);
}

F32 BitStream::readSignedFloat(U32 bitCount)
{
   return F32(U32(readInt(bitCount))) * 2.0f / F32(maxForBits(bitCount)) - 1.0f;
}

bool BitStream::writeString(const char* text, S32 maxLength)
{
   if (!text)
      text = "";
   if (maxLength > 255)
      maxLength = 255;
   if (maxLength < 0)
      maxLength = 0;
   // A longer text loses whole characters only: the peer reads valid UTF-8.
   if (::strnlen(text, U32(maxLength) + 1) > U32(maxLength))
      maxLength = S32(utf8CutPoint(text, U32(maxLength)));

   if (mStringBuffer)
   {
      // Sends just the part that differs from the previous string. After "player1", "player2"
      // shares 6 characters, so a set flag, the number 6 and "2" are sent.
      S32 common = 0;
      while (common < maxLength && text[common] && text[common] == mStringBuffer[common])
         common++;
      // Updated even when no prefix is used, since the reader's copy changes with each string too.
      // strncpy adds no zero when the text fills maxLength, so one is set by hand.
      std::strncpy(mStringBuffer, text, U32(maxLength));
      mStringBuffer[maxLength] = 0;

      if (writeFlag(common > 2))
      {
         writeInt(common, 8);
         text += common;
         maxLength -= common;
      }
   }
   return HuffmanProcessor::get().writeHuffBuffer(this, text, maxLength);
}

void BitStream::readString(char buffer[256])
{
   if (mStringBuffer)
   {
      if (readFlag())
      {
         // The new ending is decoded straight behind the kept prefix, which rebuilds the full
         // string in mStringBuffer.
         U32 prefix = U32(readInt(8));
         // The prefix and the count both come from the peer; together they
         // may not pass the end of the 256-byte buffers.
         if (!HuffmanProcessor::get().readHuffBuffer(this, mStringBuffer + prefix, 256 - prefix))
         {
            mStringBuffer[0] = 0;
            buffer[0] = 0;
            return;
         }
         std::memcpy(buffer, mStringBuffer, 256);
         buffer[255] = 0;
         return;
      }
      HuffmanProcessor::get().readHuffBuffer(this, buffer, 256);
      // Remembered as the base for the next string's prefix, matching what the writer stored.
      std::memcpy(mStringBuffer, buffer, 256);
      return;
   }
   HuffmanProcessor::get().readHuffBuffer(this, buffer, 256);
}

namespace
{
BitStream& sharedPacketStream()
{
   // Built on first use; each later call returns the same stream.
   static BitStream packetStream(sPacketBuffer, BitStream::PacketSize);
   return packetStream;
}
}

BitStream* BitStream::getPacketStream(U32 readSize)
{
   BitStream& packetStream = sharedPacketStream();
   if (readSize == 0 || readSize > PacketSize)
      readSize = PacketSize;
   // Each call restarts the one shared stream, so finish with a packet before asking for another.
   // setBuffer resets both limits, so the read limit must be narrowed after it. Old bytes stay in
   // the buffer.
   packetStream.setBuffer(sPacketBuffer, S32(PacketSize), S32(PacketSize));
   packetStream.mReadLimitBits = readSize << 3;
   packetStream.mStringBuffer = nullptr;
   return &packetStream;
}

Net::Error BitStream::sendPacketStream(const NetAddress* address)
{
   // Sends the shared buffer up to the shared stream's position, so it must be called on the
   // stream from getPacketStream.
   return Net::sendto(address, sPacketBuffer, S32(sharedPacketStream().getPosition()));
}

// --- ResizeBitStream ---------------------------------------------------------

ResizeBitStream::ResizeBitStream(U32 minSpace, U32 initialSize)
   : BitStream(nullptr, 0), mMinSpace(minSpace)
{
   if (initialSize == 0)
      initialSize = 2 * minSpace;
   U8* buffer = static_cast<U8*>(std::calloc(initialSize ? initialSize : 1, 1));
   AssertFatal(buffer, "ResizeBitStream: out of memory");
   setBuffer(buffer, S32(initialSize));
}

ResizeBitStream::~ResizeBitStream()
{
   std::free(mBuffer);
}

void ResizeBitStream::resize(U32 newSize)
{
   U32 keep = mBitNum;
   // realloc may move the data, so pointers into the old buffer must not be kept across a resize.
   U8* grown = static_cast<U8*>(std::realloc(mBuffer, newSize ? newSize : 1));
   AssertFatal(grown, "ResizeBitStream: out of memory");
   // realloc leaves the added bytes undefined, so they are cleared here.
   if (newSize > mBufferSize)
      std::memset(grown + mBufferSize, 0, newSize - mBufferSize);
   mBuffer = grown;
   mBufferSize = newSize;
   mReadLimitBits = mWriteLimitBits = newSize << 3;
   mBitNum = keep;
}

void ResizeBitStream::validate()
{
   // Call before writing, to have at least mMinSpace bytes free. With mMinSpace 100, position 950
   // and size 1000, the buffer grows to 1150.
   if (getPosition() + mMinSpace > mBufferSize)
      resize(getPosition() + 2 * mMinSpace);
}

void InfiniteBitStream::validate(U32 upcomingBytes)
{
   // Grows to just the size needed, keeping mMinSpace bytes free beyond the coming write.
   if (getPosition() + mMinSpace + upcomingBytes > mBufferSize)
      resize(getPosition() + mMinSpace + upcomingBytes);
}

void InfiniteBitStream::compact()
{
   // Can shrink the buffer as well as grow it; bytes more than twice mMinSpace past the position
   // are dropped.
   resize(getPosition() + 2 * mMinSpace);
}

void InfiniteBitStream::writeBits(U32 bitCount, const void* data)
{
   // The added 1 covers a part byte: 12 bits ask for 2 bytes. Growing first keeps the base call
   // within its write limit.
   validate(bitCount / 8 + 1);
   BitStream::writeBits(bitCount, data);
}

bool InfiniteBitStream::writeFlag(bool value)
{
   validate(1);
   return BitStream::writeFlag(value);
}
