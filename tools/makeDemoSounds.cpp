// Makes the demo game's sounds: catch.wav (a rising chirp when a star is
// caught), bump.wav (a low thud when a rock hits) and music.ogg (a short
// loop of a tune of our own, Ogg Vorbis). Built on request only:
//    cmake --build build --target makeDemoSounds && build/tests/makeDemoSounds demo/sounds
#include "support/testSounds.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr double Pi = 3.14159265358979323846;

void putLE(std::string& out, uint32_t value, int bytes)
{
   for (int i = 0; i < bytes; i++)
      out.push_back(char((value >> (8 * i)) & 0xff));
}

std::string wav(long rate, const std::vector<float>& samples)
{
   std::string out = "RIFF";
   putLE(out, uint32_t(36 + samples.size() * 2), 4);
   out += "WAVEfmt ";
   putLE(out, 16, 4);
   putLE(out, 1, 2);                    // PCM
   putLE(out, 1, 2);                    // mono
   putLE(out, uint32_t(rate), 4);
   putLE(out, uint32_t(rate * 2), 4);
   putLE(out, 2, 2);
   putLE(out, 16, 2);
   out += "data";
   putLE(out, uint32_t(samples.size() * 2), 4);
   for (float s : samples)
      putLE(out, uint32_t(uint16_t(int16_t(std::lround(std::fmax(-1.0, std::fmin(1.0, s)) * 32000.0)))), 2);
   return out;
}

// A pitch sliding from `from` to `to` Hz over `seconds`, fading out.
std::vector<float> chirp(long rate, double seconds, double from, double to, double volume)
{
   std::vector<float> out;
   double phase = 0.0;
   const size_t n = size_t(seconds * rate);
   for (size_t i = 0; i < n; i++) {
      const double t = double(i) / double(n);
      phase += 2.0 * Pi * (from + (to - from) * t) / double(rate);
      out.push_back(float(volume * std::sin(phase) * (1.0 - t) * std::fmin(1.0, i / 60.0)));
   }
   return out;
}

double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Eight bars of a pentatonic tune over a bass line, 120 beats a minute:
// the tune on the left and right alike, the bass a little to the left.
std::vector<float> music(long rate)
{
   // Semitones from A4 per eighth note; 99 rests.
   const int tune[] = {-9, -5, -2, 0,  -2, -5, -7, 99, -9, -5, -2, 3,  0,  -2, -5, 99,
                       -2, 0,  3,  5,  3,  0,  -2, 99, -5, -2, -5, -7, -9, 99, -9, 99,
                       -9, -5, -2, 0,  -2, -5, -7, 99, -9, -5, -2, 3,  5,  3,  0,  99,
                       3,  0,  -2, -5, -2, -5, -7, 99, -9, -7, -5, -7, -9, 99, 99, 99};
   const int bass[] = {-33, -33, -28, -28, -31, -31, -26, -26, -33, -33, -28, -28, -26, -26, -28, -28};
   const size_t eighth = size_t(rate / 4);
   const size_t count = sizeof(tune) / sizeof(tune[0]);
   std::vector<float> out(count * eighth * 2, 0.0f);
   for (size_t n = 0; n < count; n++) {
      const int note = tune[n];
      const int low = bass[(n / 4) % (sizeof(bass) / sizeof(bass[0]))];
      for (size_t i = 0; i < eighth; i++) {
         const double t = double(i) / double(rate);
         const double fade = std::exp(-t * 6.0) * std::fmin(1.0, i / 40.0);
         double lead = 0.0;
         if (note != 99) {
            const double f = noteHz(note);
            lead = 0.28 * fade * (std::sin(2 * Pi * f * t) + 0.3 * std::sin(4 * Pi * f * t));
         }
         const size_t k = n * eighth + i;
         const double bt = double(k % (eighth * 2)) / double(rate);
         const double b = 0.22 * std::exp(-bt * 3.0) * std::sin(2 * Pi * noteHz(low) * bt) *
                          std::fmin(1.0, (k % (eighth * 2)) / 40.0);
         out[2 * k] = float(lead + b * 1.0);
         out[2 * k + 1] = float(lead + b * 0.6);
      }
   }
   return out;
}

bool put(const std::filesystem::path& path, const std::string& bytes)
{
   std::ofstream out(path, std::ios::binary);
   out << bytes;
   return bool(out) && !bytes.empty();
}
}

int main(int argc, char** argv)
{
   if (argc != 2) {
      std::fprintf(stderr, "usage: makeDemoSounds <folder>\n");
      return 1;
   }
   const std::filesystem::path dir = argv[1];
   std::filesystem::create_directories(dir);
   const long rate = 22050;
   const bool ok = put(dir / "catch.wav", wav(rate, chirp(rate, 0.18, 660.0, 1320.0, 0.7))) &&
                   put(dir / "bump.wav", wav(rate, chirp(rate, 0.3, 180.0, 60.0, 0.9))) &&
                   put(dir / "music.ogg", TestSounds::ogg(2, rate, music(rate), {0.2f, 7, "Falling Stars", 4096}));
   return ok ? 0 : 1;
}
