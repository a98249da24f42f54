#include <gtest/gtest.h>

#include <string>

#include "core/memStream.h"
#include "xgl/pictureFormat.h"

namespace
{
/// A TGA header: uncompressed true colour (type 2) unless changed.
std::string tgaHeader(U8 type = 2, U8 depth = 24, U16 width = 4, U16 height = 2)
{
   std::string h(18, '\0');
   h[2] = char(type);
   h[12] = char(width & 0xFF);
   h[13] = char(width >> 8);
   h[14] = char(height & 0xFF);
   h[15] = char(height >> 8);
   h[16] = char(depth);
   return h;
}

const char* identify(const std::string& bytes)
{
   const U32 length = bytes.size() < PictureFormat::HeadSize ? U32(bytes.size()) : PictureFormat::HeadSize;
   return PictureFormat::identify(reinterpret_cast<const U8*>(bytes.data()), length, bytes.size());
}
}

// Formats without a signature, or with a short one, must not claim files of
// other kinds: a damaged picture is called damaged, not another format.
TEST(PictureFormat, TellsFormatsWithoutClaimingOtherFiles)
{
   struct Case
   {
      const char* what;
      std::string bytes;
      const char* format; // null: none
   } cases[] = {
      {"PNG", std::string("\x89PNG\r\n\x1A\n", 8) + std::string(10, '\0'), "PNG"},
      {"JPEG", "\xFF\xD8\xFF\xE0 rest of it", "JPEG"},
      {"WebP", std::string("RIFF\x10\0\0\0WEBPVP8L....", 20), "WebP"},
      {"a RIFF sound", std::string("RIFF\x10\0\0\0WAVEfmt ....", 20), nullptr},
      {"BMP", std::string("BM") + std::string(12, '\0') + std::string("\x28\0\0\0", 4), "BMP"},
      {"text starting with BM", "BMX 1 and BMX 2 are bicycles", nullptr},
      {"uncompressed TGA", tgaHeader() + std::string(4 * 2 * 3, 'p'), "TGA"},
      {"uncompressed TGA cut short", tgaHeader() + std::string(4 * 2 * 3 - 1, 'p'), nullptr},
      {"run-length TGA", tgaHeader(10) + "rle", "TGA"},
      {"TGA of an unknown depth", tgaHeader(2, 20) + std::string(64, 'p'), nullptr},
      {"TGA of no width", tgaHeader(2, 24, 0) + std::string(64, 'p'), nullptr},
      {"colour-mapped TGA without its map", tgaHeader(1, 8) + std::string(64, 'p'), nullptr},
      {"text", "This is no picture at all.", nullptr},
      {"empty", "", nullptr},
   };
   for (const Case& c : cases)
   {
      const char* found = identify(c.bytes);
      if (c.format)
         EXPECT_STREQ(found, c.format) << c.what;
      else
         EXPECT_EQ(found, nullptr) << c.what << " taken as " << found;
   }

   // The reader of the expected format gets the stream back at its start.
   const std::string jpeg = "\xFF\xD8\xFF\xE0 rest";
   MemStream stream(U32(jpeg.size()), const_cast<char*>(jpeg.data()));
   EXPECT_STREQ(PictureFormat::identifyOther(stream, "PNG"), "JPEG");
   EXPECT_EQ(stream.getPosition(), 0u);
   EXPECT_EQ(PictureFormat::identifyOther(stream, "JPEG"), nullptr);
}
