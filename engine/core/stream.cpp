/*
 * Builds the typed and text transfers of a stream on its raw read and write. Numbers pass through
 * readLE and writeLE, which turn a value into bytes with the lowest first; strings are a length
 * followed by their bytes, and lines end at LF. Results are passed up as they come, so a caller
 * learns of a short transfer from the returned bool where there is one, else only from the
 * stream's status.
 */
#include "core/stream.h"

#include <cstring>

namespace
{
template <typename T>
bool readLE(Stream& s, T* value)
{
   static_assert(sizeof(T) <= 4);
   U8 bytes[sizeof(T)] = {};
   bool ok = s.read(sizeof(T), bytes);
   U32 bits = 0;
   // The shifts make the result independent of the host's byte order: bytes 34 12 give 0x34 | 0x12
   // << 8 = 0x1234.
   for (U32 i = 0; i < sizeof(T); i++)
      bits |= U32(bytes[i]) << (8 * i);
   if constexpr (sizeof(T) == 1)
      *value = T(U8(bits));
   else if constexpr (sizeof(T) == 2)
      *value = T(U16(bits));
   else
      std::memcpy(value, &bits, sizeof(T));   // also carries F32 bit patterns
   return ok;
}

template <typename T>
bool writeLE(Stream& s, T value)
{
   static_assert(sizeof(T) <= 4);
   U32 bits = 0;
   // Copies the bit pattern instead of converting the value: 1.0f is 0x3F800000 and goes out as 00
   // 00 80 3F.
   std::memcpy(&bits, &value, sizeof(T));
   U8 bytes[sizeof(T)];
   for (U32 i = 0; i < sizeof(T); i++)
      bytes[i] = U8(bits >> (8 * i));
   return s.write(sizeof(T), bytes);
}
}

const char* Stream::getStatusString(Status status)
{
   switch (status)
   {
      case Ok:
         return "StreamOk";
      case IOError:
         return "StreamIOError";
      case EOS:
         return "StreamEOS";
      case IllegalCall:
         return "StreamIllegalCall";
      case Closed:
         return "StreamClosed";
      case UnknownError:
         return "StreamUnknownError";
   }
   return "Invalid Stream::Status";
}

bool Stream::read(S8* value) { return readLE(*this, value); }
bool Stream::read(U8* value) { return readLE(*this, value); }
bool Stream::read(S16* value) { return readLE(*this, value); }
bool Stream::read(U16* value) { return readLE(*this, value); }
bool Stream::read(S32* value) { return readLE(*this, value); }
bool Stream::read(U32* value) { return readLE(*this, value); }
bool Stream::read(F32* value) { return readLE(*this, value); }
bool Stream::write(S8 value) { return writeLE(*this, value); }
bool Stream::write(U8 value) { return writeLE(*this, value); }
bool Stream::write(S16 value) { return writeLE(*this, value); }
bool Stream::write(U16 value) { return writeLE(*this, value); }
bool Stream::write(S32 value) { return writeLE(*this, value); }
bool Stream::write(U32 value) { return writeLE(*this, value); }
bool Stream::write(F32 value) { return writeLE(*this, value); }

bool Stream::read(bool* value)
{
   U8 byte = 0;
   bool ok = read(&byte);
   *value = byte != 0;
   return ok;
}

bool Stream::write(bool value)
{
   return write(U8(value ? 1 : 0));
}

void Stream::readString(char buffer[256])
{
   U8 length = 0;
   if (!read(&length))
   {
      buffer[0] = 0;
      return;
   }
   // Bytes a short read never delivered must not surface as old memory.
   std::memset(buffer, 0, length);
   read(length, buffer);
   // The length is at most 255, so the terminator lands at worst on the last of the 256 bytes.
   buffer[length] = 0;
}

InternedString Stream::readInternedString(bool caseSensitive)
{
   char buffer[256];
   readString(buffer);
   return StringTable->insert(buffer, caseSensitive);
}

bool Stream::writeString(const char* text, S32 maxLength)
{
   // The length travels in one byte, so no length above 255 can be told.
   U32 length = text ? U32(std::strlen(text)) : 0;
   // A negative limit becomes 0 and one of 300 becomes 255, so the cast to U8 below loses nothing.
   U32 cap = maxLength < 0 ? 0 : maxLength > 255 ? 255 : U32(maxLength);
   if (length > cap)
      length = cap;
   bool ok = write(U8(length));
   // The write stands before ok so that it is issued even when the length byte failed. A null text
   // comes here with length 0.
   return write(length, text) && ok;
}

bool Stream::readLongString(U32 maxLength, char* buffer)
{
   U32 length = 0;
   if (!read(&length))
      return false;
   // This exit and the one above leave buffer untouched, without a terminator, so the result must
   // be checked before the text is used.
   if (length > maxLength)
   {
      setStatus(IOError);
      return false;
   }
   std::memset(buffer, 0, length);
   bool ok = read(length, buffer);
   buffer[length] = 0;
   return ok;
}

bool Stream::writeLongString(U32 maxLength, const char* text)
{
   U32 length = text ? U32(std::strlen(text)) : 0;
   if (length > maxLength)
      length = maxLength;
   bool ok = write(length);
   return write(length, text) && ok;
}

void Stream::readLine(U8* buffer, U32 bufferSize)
{
   if (!buffer || bufferSize == 0)
      return;
   U32 stored = 0;
   for (;;)
   {
      // One byte is kept for the terminator. With bufferSize 4, "abc" fills the buffer: a
      // following CR LF is consumed, while a following "d" is read and then stepped back over. A
      // stream that cannot seek leaves the LF unread, and the next call returns an empty line for
      // it.
      if (stored + 1 >= bufferSize)
      {
         // Full. A line that ends right here still has its terminator taken
         // (CRs are dropped anyway); any other byte starts the next call.
         if (!hasCapability(StreamPosition))
            break;
         U8 next = 0;
         bool got;
         while ((got = read(&next)) && next == '\r')
            ;
         if (got && next != '\n')
            setPosition(getPosition() - 1);
         break;
      }
      U8 c;
      if (!read(&c))
         break;
      if (c == '\r')
         continue;
      if (c == '\n')
         break;
      buffer[stored++] = c;
   }
   buffer[stored] = 0;
}

bool Stream::writeLine(const U8* text)
{
   bool ok = true;
   // A null text writes just the line end.
   if (text)
      ok = write(U32(std::strlen(reinterpret_cast<const char*>(text))), text);
   return write(2, "\r\n") && ok;
}
