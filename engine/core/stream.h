#pragma once
// The one byte-stream interface of the engine. Files, archive entries, memory
// blocks and packets all read and write through it; everything stored is
// little-endian at its natural width, field by field.
#include "base/stringTable.h"
#include "base/types.h"

class Stream
{
public:
   /// Same numbering as File::Status.
   enum Status
   {
      Ok = 0,
      IOError = 1,
      EOS = 2,
      IllegalCall = 3,
      Closed = 4,
      UnknownError = 5,
   };

   enum Capability
   {
      StreamWrite = 1 << 0,
      StreamRead = 1 << 1,
      StreamPosition = 1 << 2,
   };

   Stream() : mStatus(Closed) {}
   virtual ~Stream() {}

   Status getStatus() const { return mStatus; }
   static const char* getStatusString(Status status);

   /// Raw transfer of size bytes. Derived streams implement _read/_write, so
   /// that the typed overloads below stay visible on every stream type.
   bool read(U32 size, void* buffer) { return _read(size, buffer); }
   bool write(U32 size, const void* buffer) { return _write(size, buffer); }

   virtual bool hasCapability(Capability capability) const = 0;
   virtual U32 getPosition() const = 0;
   virtual bool setPosition(U32 position) = 0;
   virtual U32 getStreamSize() = 0;
   /// Bytes from the position to the end of the stream.
   U32 getBytesLeft()
   {
      const U32 size = getStreamSize();
      const U32 position = getPosition();
      return position < size ? size - position : 0;
   }
   /// Whether `count` records of at least `leastBytes` bytes each can still
   /// follow. A count read from a stream is checked with it before anything
   /// is made or looped for it: a short file cannot then ask for more work
   /// than its own size.
   bool canHold(U64 count, U32 leastBytes) { return count * leastBytes <= getBytesLeft(); }

   /// One length byte, then that many bytes; buffer must hold 256 bytes.
   virtual void readString(char buffer[256]);
   /// readString, then the text interned.
   InternedString readInternedString(bool caseSensitive = false);
   /// The text's length (capped at maxLength and at 255) as one byte, then
   /// its bytes without a terminator. True when both writes succeeded.
   virtual bool writeString(const char* text, S32 maxLength = 255);

   /// A 32-bit length, then the bytes. A length above maxLength sets IOError,
   /// reads nothing more and returns false; buffer holds maxLength + 1 bytes.
   bool readLongString(U32 maxLength, char* buffer);
   bool writeLongString(U32 maxLength, const char* text);

   /// One line of text: CR is dropped, LF ends the line, a failed read ends
   /// it too. At most bufferSize - 1 bytes are stored and the text is always
   /// terminated; the rest of a longer line is left for the next call.
   void readLine(U8* buffer, U32 bufferSize);
   /// The text followed by CR LF.
   bool writeLine(const U8* text);

   // Typed transfers: little-endian at the stated width, a truth value as one
   // byte (any non-zero byte reads as true). Each returns the raw transfer's
   // result; a value whose bytes are missing reads with those bytes as 0.
   bool read(S8* value);
   bool read(U8* value);
   bool read(S16* value);
   bool read(U16* value);
   bool read(S32* value);
   bool read(U32* value);
   bool read(F32* value);
   bool read(bool* value);
   bool write(S8 value);
   bool write(U8 value);
   bool write(S16 value);
   bool write(U16 value);
   bool write(S32 value);
   bool write(U32 value);
   bool write(F32 value);
   bool write(bool value);
   // Colours and points travel through math/mathIO.h.
   /// A plain char would silently widen to a 32-bit write, and a pointer
   /// would become a truth value; say U8 or S8, or give a size.
   bool write(char value) = delete;
   bool read(char* value) = delete;
   template <class T>
   bool write(const T* value) = delete;

protected:
   virtual bool _read(U32 size, void* buffer) = 0;
   virtual bool _write(U32 size, const void* buffer) = 0;

   void setStatus(Status status) { mStatus = status; }

private:
   Status mStatus;
};
