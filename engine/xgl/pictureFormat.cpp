/*
 * Names a picture's format from its first bytes, trying fixed signatures first and the TGA field
 * checks last, because those rest on plausible values and not on a distinct mark. identifyOther
 * reads the head from a stream, restores the position and reports a format only when it differs
 * from the expected one. Every test checks the available length before it looks at the bytes, so a
 * short file simply matches less.
 */
#include "xgl/pictureFormat.h"

#include <cstring>

#include "core/stream.h"
#include "xgl/gBitmap.h"

namespace
{
U32 le16(const U8* p)
{
   // Built byte by byte, so neither the machine's byte order nor the alignment of p matters.
   return U32(p[0]) | (U32(p[1]) << 8);
}

U32 le32(const U8* p)
{
   return le16(p) | (le16(p + 2) << 16);
}

bool startsWith(const U8* head, U32 length, const char* signature, U32 size)
{
   return length >= size && std::memcmp(head, signature, size) == 0;
}

/// A TGA file has no signature: its 18-byte header is taken as one when
/// every field holds a value the format allows, and an uncompressed picture
/// has as many bytes as its header asks.
bool isTga(const U8* h, U32 length, U64 fileSize)
{
   if (length < 18)
      return false;
   const U32 idLength = h[0], mapType = h[1], imageType = h[2];
   const U32 mapLength = le16(h + 5), mapDepth = h[7];
   const U32 width = le16(h + 12), height = le16(h + 14), depth = h[16], descriptor = h[17];
   // Types 1 and 9 use a colour map; of the others, 2 and 10 hold true colour, 3 and 11 grey.
   const bool mapped = imageType == 1 || imageType == 9;
   const bool known = mapped || imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11;
   if (!known || mapType != (mapped ? 1u : 0u) || !width || !height)
      return false;
   if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
      return false;
   // The top two bits must be clear, and the low four, the alpha bits per pixel, may not exceed 8.
   if ((descriptor & 0xC0) || (descriptor & 0x0F) > 8)
      return false;
   // A mapped picture needs a map with a valid entry depth; any other must have all its map fields
   // at zero.
   if (mapped ? (!mapLength || (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32))
              : (le16(h + 3) || mapLength || mapDepth))
      return false;
   // Bits round up to whole bytes, so 15 takes 2. A 64 by 64 picture of 8 bits with 256 map
   // entries of 24 bits needs 18 + 768 + 4096 = 4882 bytes. Types above 8 are run-length coded, so
   // their dimensions give no minimum size.
   const U64 header = 18 + U64(idLength) + U64(mapLength) * ((mapDepth + 7) / 8);
   return imageType > 8 || fileSize >= header + U64(width) * height * ((depth + 7) / 8);
}
}

const char* PictureFormat::identify(const U8* head, U32 length, U64 fileSize)
{
   if (startsWith(head, length, "\x89PNG\r\n\x1A\n", 8))
      return "PNG";
   if (startsWith(head, length, "\xFF\xD8\xFF", 3))
      return "JPEG";
   if (startsWith(head, length, "GIF87a", 6) || startsWith(head, length, "GIF89a", 6))
      return "GIF";
   // The info header's size tells a BMP from text that starts with "BM".
   if (startsWith(head, length, "BM", 2) && length >= 18)
   {
      // The size field occupies bytes 14 to 17, hence the demand for 18 bytes above.
      const U32 infoSize = le32(head + 14);
      if (infoSize == 12 || infoSize == 16 || infoSize == 40 || infoSize == 52 || infoSize == 56 ||
          infoSize == 64 || infoSize == 108 || infoSize == 124)
         return "BMP";
   }
   // RIFF is a general container, so the form name at byte 8, after the size, must match too.
   if (startsWith(head, length, "RIFF", 4) && length >= 12 && std::memcmp(head + 8, "WEBP", 4) == 0)
      return "WebP";
   // Little-endian and big-endian files have different marks. Each contains a zero byte, so the
   // length is passed and not measured as a string.
   if (startsWith(head, length, "II*\0", 4) || startsWith(head, length, "MM\0*", 4))
      return "TIFF";
   if (startsWith(head, length, "8BPS", 4))
      return "PSD";
   if (startsWith(head, length, "DDS ", 4))
      return "DDS";
   if (isTga(head, length, fileSize))
      return "TGA";
   return nullptr;
}

const char* PictureFormat::identifyOther(Stream& stream, const char* expected)
{
   const U32 start = stream.getPosition();
   U8 head[HeadSize];
   const U32 length = GBitmap::readAvailable(stream, HeadSize, head);
   const U64 size = stream.getStreamSize();
   // The caller's reader can then start from the same place, whatever the answer.
   stream.setPosition(start);
   const char* found = identify(head, length, size);
   return found && std::strcmp(found, expected) != 0 ? found : nullptr;
}
