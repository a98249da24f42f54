#pragma once
// A stream packed at bit granularity into a caller's byte buffer. Packets,
// ghost and datablock updates and chunk-file headers go through it, so every
// encoding here is a wire format both ends must share bit for bit.
//
// Bit i of the stream is bit (i mod 8) of byte (i div 8); multi-bit values are
// stored least significant bit first. Overruns never touch memory outside the
// limits: they set the error flag and do nothing, and callers test the flag
// after a sequence of transfers. The stream status stays Closed throughout.
// Normals, compressed points and transforms travel through math/mathIO.h,
// class ids through script/consoleObject.h.
#include "core/stream.h"
#include "platform/platformNet.h"

class BitStream : public Stream
{
public:
   /// writeLimit below 0 means the whole buffer.
   BitStream(void* buffer, S32 bufferSize, S32 writeLimit = -1) { setBuffer(buffer, bufferSize, writeLimit); }

   /// Position 0, read limit the whole buffer, write limit writeLimit bytes
   /// (never beyond the buffer); error flag and compression point cleared.
   void setBuffer(void* buffer, S32 bufferSize, S32 writeLimit = -1);
   U8* getBuffer() { return mBuffer; }
   U32 getBitPosition() const { return mBitNum; }
   /// Back to a position taken with getBitPosition (to take back a write).
   void setBitPosition(U32 bitPosition) { mBitNum = bitPosition; }

   bool hasError() const { return mError; }
   void clearError() { mError = false; }
   void setErrorFlag() { mError = true; }

   virtual void writeBits(U32 bitCount, const void* data);
   /// The bits beyond bitCount in the last destination byte are whatever
   /// followed in the stream; integer reads mask them off.
   virtual void readBits(U32 bitCount, void* data);
   virtual bool writeFlag(bool value);
   virtual bool readFlag();

   bool hasCapability(Capability) const override { return true; }
   /// Whole bytes, rounded up.
   U32 getPosition() const override { return (mBitNum + 7) >> 3; }
   bool setPosition(U32 bytePosition) override;
   U32 getStreamSize() override { return mBufferSize; }

   /// Compressed text (Huffman coded when that is shorter), reusing a prefix
   /// of the previous text when a string buffer is set on both ends.
   bool writeString(const char* text, S32 maxLength = 255) override;
   /// A text that would not fit 256 bytes sets the error flag and reads as
   /// "", as does one cut short by the end of the stream.
   void readString(char buffer[256]) override;

   S32 getRemainingBytes() const { return S32(mReadLimitBits >> 3) - S32(getPosition()); }
   void clear();
   bool writeToStream(Stream& stream);

   /// The caller's 256-byte buffer that keeps the last text for prefix reuse.
   void setStringBuffer(char buffer[256]) { mStringBuffer = buffer; }
   char* getStringBuffer() const { return mStringBuffer; }
   /// The reference point of compressed points (math/mathIO.h); a cleared
   /// point keeps its coordinates, which a reader still adds.
   void setCompressionPoint(F32 x, F32 y, F32 z)
   {
      mCompressionPoint[0] = x;
      mCompressionPoint[1] = y;
      mCompressionPoint[2] = z;
      mHasCompressionPoint = true;
   }
   void clearCompressionPoint() { mHasCompressionPoint = false; }
   bool hasCompressionPoint() const { return mHasCompressionPoint; }
   /// x, y and z.
   const F32* getCompressionPoint() const { return mCompressionPoint; }

   void writeInt(S32 value, U32 bitCount);
   /// Masked to bitCount bits (unless 32); a failed read yields 0.
   S32 readInt(U32 bitCount);
   void writeSignedInt(S32 value, U32 bitCount);
   S32 readSignedInt(U32 bitCount);
   void writeRangedU32(U32 value, U32 rangeStart, U32 rangeEnd);
   U32 readRangedU32(U32 rangeStart, U32 rangeEnd);

   /// f in [0, 1] (clamped), quantised to bitCount bits.
   void writeFloat(F32 f, U32 bitCount);
   F32 readFloat(U32 bitCount);
   /// f in [-1, 1] (clamped), quantised to bitCount bits.
   void writeSignedFloat(F32 f, U32 bitCount);
   F32 readSignedFloat(U32 bitCount);

   /// The shared stream over the 1,500-byte packet buffer: readSize bytes to
   /// read (a whole packet when 0; never more than the buffer), 1,500 to write.
   static BitStream* getPacketStream(U32 readSize = 0);
   /// Sends the bytes written so far to the packet stream as one datagram.
   static Net::Error sendPacketStream(const NetAddress* address);

   static constexpr U32 PacketSize = 1500;

protected:
   bool _read(U32 size, void* buffer) override;
   bool _write(U32 size, const void* buffer) override;

   U8* mBuffer = nullptr;
   U32 mBitNum = 0;
   U32 mBufferSize = 0;
   bool mError = false;
   U32 mReadLimitBits = 0;
   U32 mWriteLimitBits = 0;
   char* mStringBuffer = nullptr;
   bool mHasCompressionPoint = false;
   F32 mCompressionPoint[3] = {0.0f, 0.0f, 0.0f};
};

/// A bit stream that owns its buffer and grows it on validate().
class ResizeBitStream : public BitStream
{
public:
   /// initialSize 0 means 2 x minSpace bytes.
   ResizeBitStream(U32 minSpace = 1500, U32 initialSize = 0);
   ~ResizeBitStream() override;
   ResizeBitStream(const ResizeBitStream&) = delete;
   ResizeBitStream& operator=(const ResizeBitStream&) = delete;

   /// Grows to position + 2 x minSpace bytes once fewer than minSpace are free.
   void validate();

protected:
   void resize(U32 newSize);
   U32 mMinSpace;
};

/// A resizable bit stream that makes room before every write.
class InfiniteBitStream : public ResizeBitStream
{
public:
   InfiniteBitStream() : ResizeBitStream(1500, 3000) {}

   /// Grows to exactly position + minSpace + upcomingBytes when that is more
   /// than the buffer holds.
   void validate(U32 upcomingBytes);
   /// Shrinks (or grows) to position + 2 x minSpace, keeping what was written.
   void compact();

   void writeBits(U32 bitCount, const void* data) override;
   bool writeFlag(bool value) override;
};
