#pragma once
// Tiny sound files made on the spot: RIFF WAV files chunk by chunk, and Ogg
// Vorbis files through libvorbisenc (link it where this is used).
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace TestSounds
{
inline void putU16(std::string& out, uint32_t v)
{
   out += char(v & 0xff);
   out += char((v >> 8) & 0xff);
}

inline void putU32(std::string& out, uint32_t v)
{
   putU16(out, v & 0xffff);
   putU16(out, v >> 16);
}

/// One chunk: tag, little-endian size, body and the pad byte of an odd body.
inline std::string chunk(const char* tag, const std::string& body, uint32_t declaredSize = UINT32_MAX)
{
   std::string out(tag, 4);
   putU32(out, declaredSize == UINT32_MAX ? uint32_t(body.size()) : declaredSize);
   out += body;
   if (body.size() & 1)
      out += '\0';
   return out;
}

inline std::string fmtBody(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits)
{
   std::string body;
   putU16(body, formatTag);
   putU16(body, channels);
   putU32(body, rate);
   putU32(body, rate * channels * bits / 8);
   putU16(body, channels * bits / 8);
   putU16(body, bits);
   return body;
}

/// "RIFF", the size of what follows, "WAVE" and the chunks as given.
inline std::string riff(const std::string& chunks)
{
   std::string out = "RIFF";
   putU32(out, uint32_t(chunks.size() + 4));
   return out + "WAVE" + chunks;
}

/// 16-bit samples as little-endian bytes.
inline std::string pcm16(const std::vector<int16_t>& samples)
{
   std::string out;
   for (int16_t s : samples)
      putU16(out, uint16_t(s));
   return out;
}

/// A canonical PCM WAV file.
inline std::string wav(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data)
{
   return riff(chunk("fmt ", fmtBody(1, channels, rate, bits)) + chunk("data", data));
}

/// `count` samples of a sine of `period` samples at `amplitude`.
inline std::vector<int16_t> sine(size_t count, double period, double amplitude = 12000.0)
{
   std::vector<int16_t> out(count);
   for (size_t i = 0; i < count; i++)
      out[i] = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * double(i) / period)));
   return out;
}

/// How an Ogg Vorbis file is made: the encoder's quality, the stream's serial
/// number, an optional TITLE comment and how many frames go to the encoder at
/// a time (pages break where the packets happen to arrive, so files that must
/// stay byte for byte the same keep their own).
struct OggOptions
{
   float quality = 0.9f;
   int serial = 1;
   const char* title = nullptr;
   size_t framesPerWrite = 1024;
};

/// An Ogg Vorbis file of interleaved samples in [-1, 1] (frames x channels).
inline std::string ogg(int channels, long rate, const std::vector<float>& samples, const OggOptions& options)
{
   vorbis_info vi;
   vorbis_info_init(&vi);
   if (vorbis_encode_init_vbr(&vi, channels, rate, options.quality) != 0) {
      vorbis_info_clear(&vi);
      return std::string();
   }
   vorbis_comment vc;
   vorbis_comment_init(&vc);
   if (options.title)
      vorbis_comment_add_tag(&vc, "TITLE", options.title);
   vorbis_dsp_state vd;
   vorbis_analysis_init(&vd, &vi);
   vorbis_block vb;
   vorbis_block_init(&vd, &vb);
   ogg_stream_state os;
   ogg_stream_init(&os, options.serial);

   std::string out;
   auto flushPages = [&](bool force) {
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
   flushPages(true);

   const size_t frames = samples.size() / size_t(channels);
   size_t done = 0;
   while (true) {
      const size_t piece = std::min<size_t>(options.framesPerWrite, frames - done);
      if (piece) {
         float** buffer = vorbis_analysis_buffer(&vd, int(piece));
         for (size_t f = 0; f < piece; f++)
            for (int c = 0; c < channels; c++)
               buffer[c][f] = samples[(done + f) * size_t(channels) + size_t(c)];
         vorbis_analysis_wrote(&vd, int(piece));
         done += piece;
      }
      else
         vorbis_analysis_wrote(&vd, 0);
      while (vorbis_analysis_blockout(&vd, &vb) == 1) {
         vorbis_analysis(&vb, nullptr);
         vorbis_bitrate_addblock(&vb);
         ogg_packet packet;
         while (vorbis_bitrate_flushpacket(&vd, &packet)) {
            ogg_stream_packetin(&os, &packet);
            flushPages(false);
         }
      }
      if (!piece)
         break;
   }
   flushPages(true);

   ogg_stream_clear(&os);
   vorbis_block_clear(&vb);
   vorbis_dsp_clear(&vd);
   vorbis_comment_clear(&vc);
   vorbis_info_clear(&vi);
   return out;
}

/// An Ogg Vorbis file of interleaved 16-bit samples (frames x channels).
inline std::string ogg(int channels, long rate, const std::vector<int16_t>& samples, float quality = 0.9f)
{
   std::vector<float> scaled(samples.size());
   for (size_t i = 0; i < samples.size(); i++)
      scaled[i] = float(samples[i]) / 32768.0f;
   return ogg(channels, rate, scaled, OggOptions{quality});
}
}
