// Writes the images the 2D content scripts cut into frames into the folder it
// is given. Every pixel tells where it is (red 1 + 5x, green 1 + 5y), so no
// pixel is black, and black serves as the key colour:
//   cells.png  100 x 70
//   square.png  64 x 32 (both sides powers of two)
//   odd.png     50 x 30
//   keyed.png   20 x 12: a black row on top, a strip of frames 6, 7 and 4
//               wide (rows 1-4) split by black columns, a black row, then
//               one frame 20 x 4 (rows 6-9) closed by black rows 10 and 11.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace
{
struct Image
{
   int width;
   int height;
   std::vector<unsigned char> rgb;

   Image(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3)
   {
      for (int y = 0; y < h; y++)
         for (int x = 0; x < w; x++)
            set(x, y, (unsigned char)(1 + 5 * x), (unsigned char)(1 + 5 * y), 0);
   }
   void set(int x, int y, unsigned char r, unsigned char g, unsigned char b)
   {
      unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
      p[0] = r;
      p[1] = g;
      p[2] = b;
   }
   void black(int x, int y) { set(x, y, 0, 0, 0); }
};

bool write(const std::filesystem::path& path, const Image& image)
{
   FILE* file = std::fopen(path.c_str(), "wb");
   if (!file)
      return false;
   png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
   png_infop info = png ? png_create_info_struct(png) : nullptr;
   bool ok = png && info && !setjmp(png_jmpbuf(png));
   if (ok) {
      png_init_io(png, file);
      png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(png, info);
      for (int y = 0; y < image.height; y++)
         png_write_row(png, &image.rgb[size_t(y) * image.width * 3]);
      png_write_end(png, nullptr);
   }
   png_destroy_write_struct(&png, &info);
   return std::fclose(file) == 0 && ok;
}
}

int main(int argc, char** argv)
{
   if (argc != 2) {
      std::fprintf(stderr, "usage: makeTestImages <folder>\n");
      return 1;
   }
   const std::filesystem::path dir = argv[1];
   std::filesystem::create_directories(dir);

   Image keyed(20, 12);
   for (int x = 0; x < 20; x++) {
      keyed.black(x, 0);
      keyed.black(x, 5);
      keyed.black(x, 10);
      keyed.black(x, 11);
   }
   for (int y = 1; y < 5; y++) {
      keyed.black(6, y);
      keyed.black(7, y);
      keyed.black(15, y);
   }
   const bool ok = write(dir / "cells.png", Image(100, 70)) && write(dir / "square.png", Image(64, 32)) &&
                   write(dir / "odd.png", Image(50, 30)) && write(dir / "keyed.png", keyed);
   return ok ? 0 : 1;
}
