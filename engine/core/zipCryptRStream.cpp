/*
 * Decrypts one encrypted archive entry as it is read, with the inner stream holding the only
 * position. setPassword has to run before attachStream, which decrypts the 12 header bytes and so
 * brings the keys to their state for the first data byte. The keys depend on all plaintext before
 * them, so _read works strictly forward. setPosition therefore moves ahead by decrypting and
 * discarding, and goes back by starting again at the header.
 */
#include "core/zipCryptRStream.h"

#include <cstdlib>
#include <cstring>

#include "core/crc.h"

namespace
{
constexpr U32 HeaderSize = 12;

U32 crcByte(U32 crc, U8 c)
{
   // calculateCRC applies no inversions, so one byte of it is exactly the
   // register update the key schedule wants.
   return calculateCRC(&c, 1, crc);
}
}

const char* Zip::getArchivePassword()
{
   const char* configured = std::getenv("QUESSA_ZIP_PASSWORD");
   return configured ? configured : "quessak204";
}

ZipCryptRStream::ZipCryptRStream() = default;

ZipCryptRStream::~ZipCryptRStream()
{
   std::memset(mPassword, 0, sizeof(mPassword));
   std::memset(mKeys, 0, sizeof(mKeys));
}

void ZipCryptRStream::setPassword(const char* password)
{
   mKeys[0] = 0x12345678;
   mKeys[1] = 0x23456789;
   mKeys[2] = 0x34567890;
   if (!password)
      password = "";
   std::strncpy(mPassword, password, sizeof(mPassword) - 1);
   mPassword[sizeof(mPassword) - 1] = 0;
   for (const char* c = password; *c; c++)
      updateKeys(U8(*c));
}

// Takes the decrypted byte, not the encrypted one. Each key feeds the next, so the three steps
// keep their order.
void ZipCryptRStream::updateKeys(U8 plain)
{
   mKeys[0] = crcByte(mKeys[0], plain);
   mKeys[1] = (mKeys[1] + (mKeys[0] & 0xFF)) * 134775813u + 1;
   mKeys[2] = crcByte(mKeys[2], U8(mKeys[1] >> 24));
}

U8 ZipCryptRStream::decryptByte() const
{
   // With 0x7890 in the low half of the third key, t is 0x7892 and the result is 0xAB. The keys
   // stay as they are until updateKeys moves them on.
   U32 t = (mKeys[2] & 0xFFFF) | 2;
   return U8(((t * (t ^ 1)) >> 8) & 0xFF);
}

bool ZipCryptRStream::attachStream(Stream* stream)
{
   if (!stream)
      return false;
   mStream = stream;
   mStreamStartPos = stream->getPosition();
   U8 header[HeaderSize];
   if (!stream->read(HeaderSize, header) || stream->getPosition() != mStreamStartPos + HeaderSize)
   {
      mStream = nullptr;
      return false;
   }
   for (U8& c : header)
   {
      c ^= decryptByte();
      updateKeys(c);
   }
   if (mHasCheckByte && header[HeaderSize - 1] != mCheckByte)
   {
      mStream = nullptr;
      return false;
   }
   mFileStartPos = stream->getPosition();
   setStatus(Ok);
   return true;
}

void ZipCryptRStream::detachStream()
{
   mStream = nullptr;
   // With the keys wiped, setPassword must run again before another attach.
   std::memset(mKeys, 0, sizeof(mKeys));
   setStatus(Closed);
}

bool ZipCryptRStream::_read(U32 size, void* buffer)
{
   if (!mStream)
      return false;
   U32 position = mStream->getPosition();
   if (position >= mFileEndPos)
      return false;
   // A request across the end is shortened and still succeeds; the inner position tells how much
   // came.
   if (size > mFileEndPos - position)
      size = mFileEndPos - position;
   if (!mStream->read(size, buffer))
      return false;
   // Only what actually arrived is decrypted, so the keys stay in step.
   U32 got = mStream->getPosition() - position;
   U8* bytes = static_cast<U8*>(buffer);
   for (U32 i = 0; i < got && i < size; i++)
   {
      bytes[i] ^= decryptByte();
      updateKeys(bytes[i]);
   }
   return true;
}

bool ZipCryptRStream::setPosition(U32 position)
{
   if (!mStream || position > mFileEndPos)
      return false;
   if (position < mStream->getPosition())
   {
      Stream* inner = mStream;
      // setPassword copies into mPassword, so it needs a source that is not its own destination.
      char password[sizeof(mPassword)];
      std::memcpy(password, mPassword, sizeof(password));
      detachStream();
      setPassword(password);
      std::memset(password, 0, sizeof(password));
      if (!inner->setPosition(mStreamStartPos) || !attachStream(inner))
         return false;
   }
   // With the header at 100 the data starts at 112: going back to 105 restarts, stands at 112 and
   // is refused here.
   if (position < mStream->getPosition())
      return false; // inside the encryption header

   U8 scratch[1024];
   bool ok = true;
   while (mStream->getPosition() < position)
   {
      U32 before = mStream->getPosition();
      U32 step = position - before;
      if (step > sizeof(scratch))
         step = sizeof(scratch);
      ok = read(step, scratch);
      if (!ok || mStream->getPosition() == before)
         return false;
   }
   return ok;
}
