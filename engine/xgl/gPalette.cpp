/*
 * Converts the 256 colours to and from two byte layouts. Both layouts pass through a 1024-byte
 * buffer holding four bytes per colour in the order red, green, blue, alpha, so the stored form
 * does not depend on how ColorI orders its members. The path overloads open a file and leave the
 * format to the stream overloads. Success is judged from the stream's status once everything has
 * been transferred.
 */
#include "xgl/gPalette.h"

#include <cstring>

#include "core/fileStream.h"
#include "core/stream.h"

GPalette::GPalette()
{
   for (ColorI& c : colors)
      c.set(0, 0, 0, 0);
}

bool GPalette::read(Stream& stream)
{
   U32 version = 0;
   stream.read(&version);
   stream.read(&paletteType);
   U8 bytes[1024] = {};
   stream.read(sizeof(bytes), bytes);
   // The colours are replaced before the status is tested, so a false result does not mean the old
   // palette is still there.
   for (U32 i = 0; i < 256; i++)
      colors[i].set(bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]);
   return stream.getStatus() == Stream::Ok;
}

bool GPalette::write(Stream& stream) const
{
   stream.write(U32(1));
   stream.write(paletteType);
   U8 bytes[1024];
   for (U32 i = 0; i < 256; i++) {
      bytes[i * 4] = colors[i].red;
      bytes[i * 4 + 1] = colors[i].green;
      bytes[i * 4 + 2] = colors[i].blue;
      bytes[i * 4 + 3] = colors[i].alpha;
   }
   stream.write(sizeof(bytes), bytes);
   return stream.getStatus() == Stream::Ok;
}

bool GPalette::readMSPal(Stream& stream)
{
   char id[4] = {};
   U32 size = 0;
   // After "RIFF" come the total size, "PAL " and "data". Without that wrapper the first tag must
   // already be "PAL ", and the "data" tag lands in size. Either way the next value is the chunk
   // size.
   stream.read(4, id);
   stream.read(&size);
   if (!std::memcmp(id, "RIFF", 4)) {
      stream.read(4, id);
      char chunk[4];
      stream.read(4, chunk);
   }
   // A wrong tag returns before any colour or the type has changed.
   if (std::memcmp(id, "PAL ", 4) != 0)
      return false;
   U32 chunkSize = 0, versionAndCount = 0;
   stream.read(&chunkSize);
   stream.read(&versionAndCount);
   U8 bytes[1024] = {};
   stream.read(sizeof(bytes), bytes);
   for (U32 i = 0; i < 256; i++)
      colors[i].set(bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], 0);
   paletteType = 0;
   return stream.getStatus() == Stream::Ok;
}

bool GPalette::writeMSPal(Stream& stream) const
{
   stream.write(4, "RIFF");
   // Counts what follows this value: "PAL ", "data", the chunk size, and version with count take 4
   // bytes each, and the colours 1024, giving 1040. The chunk size below covers only the last two,
   // 4 + 1024 = 1028.
   stream.write(U32(1040));
   stream.write(4, "PAL ");
   stream.write(4, "data");
   stream.write(U32(1028));
   stream.write(U16(0x0300));
   stream.write(U16(256));
   U8 bytes[1024];
   for (U32 i = 0; i < 256; i++) {
      bytes[i * 4] = colors[i].red;
      bytes[i * 4 + 1] = colors[i].green;
      bytes[i * 4 + 2] = colors[i].blue;
      bytes[i * 4 + 3] = colors[i].alpha;
   }
   stream.write(sizeof(bytes), bytes);
   return stream.getStatus() == Stream::Ok;
}

bool GPalette::readMSPal(const char* path)
{
   FileStream stream;
   if (!stream.open(path, File::Read))
      return false;
   return readMSPal(stream);
}

bool GPalette::writeMSPal(const char* path) const
{
   FileStream stream;
   if (!stream.open(path, File::WriteReplace))
      return false;
   if (!writeMSPal(stream)) {
      stream.discard();
      return false;
   }
   return stream.close();
}
