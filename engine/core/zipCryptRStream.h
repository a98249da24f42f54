#pragma once
// Reads an entry encrypted with the traditional zip encryption. Positions are
// those of the inner stream (the whole archive): the entry's encrypted bytes
// run from the header position to the end position set by the user.
#include "core/filterStream.h"

namespace Zip
{
/// The password of encrypted archive entries: the environment variable
/// QUESSA_ZIP_PASSWORD, or the built-in default when it is unset. It is a
/// secret: never print or log it.
const char* getArchivePassword();
}

class ZipCryptRStream : public FilterStream
{
public:
   ZipCryptRStream();
   /// Leaves the inner stream alone.
   ~ZipCryptRStream() override;

   /// Resets the keys and feeds the password into them.
   void setPassword(const char* password);
   /// Where the encrypted data ends in the inner stream (header position +
   /// compressed size, which includes the 12-byte header). Set before attaching.
   void setFileEndPos(U32 position) { mFileEndPos = position; }
   /// The value the decrypted header's last byte must have (see
   /// ZipLocalFileHeader::getCryptCheckByte); a wrong password then fails
   /// the attach instead of yielding garbage.
   void setCheckByte(U8 value)
   {
      mCheckByte = value;
      mHasCheckByte = true;
   }

   /// Reads and decrypts the 12-byte header at the inner stream's position.
   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() override { return mStream; }

   /// An inner position between the data start and the end position; going
   /// back restarts decryption from the header.
   bool setPosition(U32 position) override;

protected:
   /// Never reads past the end position.
   bool _read(U32 size, void* buffer) override;

private:
   void updateKeys(U8 plain);
   U8 decryptByte() const;

   Stream* mStream = nullptr;
   U32 mStreamStartPos = 0;
   U32 mFileStartPos = 0;
   U32 mFileEndPos = 0;
   U32 mKeys[3] = {};
   char mPassword[256] = {};
   U8 mCheckByte = 0;
   bool mHasCheckByte = false;
};
