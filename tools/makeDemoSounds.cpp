// Makes the demo game's sounds: catch.wav (a rising chirp when a star is
// caught), bump.wav (a low thud when a rock hits) and music.ogg (a short
// loop of a tune of our own, Ogg Vorbis). Built on request only:
//    cmake --build build --target makeDemoSounds && build/tests/makeDemoSounds demo/sounds
#include <vorbis/vorbisenc.h>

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

// Stereo samples, interleaved.
std::string ogg(long rate, const std::vector<float>& samples)
{
   std::string out;
   vorbis_info vi;
   vorbis_info_init(&vi);
   if (vorbis_encode_init_vbr(&vi, 2, rate, 0.2f) != 0) {
      vorbis_info_clear(&vi);
      return out;
   }
   vorbis_comment vc;
   vorbis_comment_init(&vc);
   vorbis_comment_add_tag(&vc, "TITLE", "Falling Stars");
   vorbis_dsp_state vd;
   vorbis_analysis_init(&vd, &vi);
   vorbis_block vb;
   vorbis_block_init(&vd, &vb);
   ogg_stream_state os;
   ogg_stream_init(&os, 7);
   auto drain = [&](bool force) {
      ogg_page page;
      while (force ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
         out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
         out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
      }
   };
   ogg_packet header, comments, codebooks;
   vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
   ogg_stream_packetin(&os, &header);
   ogg_stream_packetin(&os, &comments);
   ogg_stream_packetin(&os, &codebooks);
   drain(true);
   const size_t frames = samples.size() / 2;
   size_t done = 0;
   bool ended = false;
   while (!ended) {
      if (done < frames) {
         const size_t piece = std::min<size_t>(4096, frames - done);
         float** buffer = vorbis_analysis_buffer(&vd, int(piece));
         for (size_t i = 0; i < piece; i++) {
            buffer[0][i] = samples[2 * (done + i)];
            buffer[1][i] = samples[2 * (done + i) + 1];
         }
         vorbis_analysis_wrote(&vd, int(piece));
         done += piece;
      } else
         vorbis_analysis_wrote(&vd, 0);
      while (vorbis_analysis_blockout(&vd, &vb) == 1) {
         vorbis_analysis(&vb, nullptr);
         vorbis_bitrate_addblock(&vb);
         ogg_packet packet;
         while (vorbis_bitrate_flushpacket(&vd, &packet)) {
            ogg_stream_packetin(&os, &packet);
            drain(false);
            if (packet.e_o_s)
               ended = true;
         }
      }
   }
   drain(true);
   ogg_stream_clear(&os);
   vorbis_block_clear(&vb);
   vorbis_dsp_clear(&vd);
   vorbis_comment_clear(&vc);
   vorbis_info_clear(&vi);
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
                   put(dir / "music.ogg", ogg(rate, music(rate)));
   return ok ? 0 : 1;
}
