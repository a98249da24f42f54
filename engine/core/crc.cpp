/*
 * Builds a 256-entry table at compile time and folds data into the sum one byte at a time; the
 * stream version feeds the same loop in pieces of up to 4 KB.
 */
#include "core/crc.h"

#include "core/stream.h"

namespace
{
struct CRCTable
{
   U32 entries[256];

   constexpr CRCTable() : entries()
   {
      for (U32 i = 0; i < 256; ++i)
      {
         U32 value = i;
         for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
         entries[i] = value;
      }
   }
};

constexpr CRCTable kTable;
}

U32 calculateCRC(const void* data, dsize_t length, U32 crc)
{
   // The sum goes in and comes out unaltered, so data split over several calls, each given the
   // previous result, sums as one run.
   const U8* bytes = static_cast<const U8*>(data);
   for (dsize_t i = 0; i < length; ++i)
      crc = (crc >> 8) ^ kTable.entries[(crc ^ bytes[i]) & 0xff];
   return crc;
}

U32 calculateCRCStream(Stream* stream, U32 crc)
{
   U8 piece[4096];
   stream->setPosition(0);
   U32 remaining = stream->getStreamSize();
   while (remaining)
   {
      const U32 count = remaining < sizeof(piece) ? remaining : U32(sizeof(piece));
      // A failed read ends the sum at the bytes that did arrive.
      const U32 before = stream->getPosition();
      const bool ok = stream->read(count, piece);
      // Measured by position, because read() returns only success or failure.
      const U32 arrived = stream->getPosition() - before;
      crc = calculateCRC(piece, arrived, crc);
      if (!ok || arrived != count)
         break;
      remaining -= count;
   }
   stream->setPosition(0);
   return crc;
}
