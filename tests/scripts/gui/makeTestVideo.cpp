// Writes the video the GUI scripts play into the file it is given: half a
// second of a 64 x 48 red picture at 10 frames a second over a second of a
// 440 Hz tone (mono, 22,050 Hz).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "xgl/theoraClip.h"

int main(int argc, char** argv)
{
   if (argc != 2) {
      std::fprintf(stderr, "usage: makeTestVideo <file>\n");
      return 1;
   }
   const std::filesystem::path path = argv[1];
   std::filesystem::create_directories(path.parent_path());

   TheoraClip::Video picture;
   picture.frames = 5;
   picture.pixel = [](uint32_t, uint32_t, uint32_t) { return TheoraClip::Yuv{81, 90, 240}; };
   TheoraClip::Sound tone;
   for (int i = 0; i < 22050; i++)
      tone.samples.push_back(float(0.5 * std::sin(2.0 * M_PI * 440.0 * i / 22050.0)));

   const std::string bytes = TheoraClip::encode(&picture, &tone);
   std::ofstream out(path, std::ios::binary);
   out << bytes;
   return out && !bytes.empty() ? 0 : 1;
}
