/*
 * Builds a whole Ogg file in memory and returns its bytes as a string. For each track asked for,
 * encode opens an encoder and a logical stream, then drains the codec headers into two strings
 * that go ahead of all data. Next it feeds in the frames or samples and collects finished pages,
 * each tagged with a time in seconds taken from its granule position. The page lists of both
 * tracks are merged by that time and appended after the headers.
 */
#pragma once
// Tiny Ogg files made in the test with libtheoraenc and libvorbisenc: a
// Theora video whose pixels a function gives, an optional Vorbis track, or
// a track alone. The pages of the two streams are interleaved by time.
#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TheoraClip
{
struct Yuv
{
   uint8_t y, u, v;
};

// Studio-range colours the clips are drawn in.
inline const Yuv kYuvRed{81, 90, 240}, kYuvBlue{41, 240, 110}, kYuvWhite{235, 128, 128};

struct Video
{
   uint32_t pictureWidth = 64;
   uint32_t pictureHeight = 48;
   uint32_t pictureX = 0;
   uint32_t pictureY = 0;
   uint32_t fps = 10;
   uint32_t frames = 10;
   th_pixel_fmt pixelFormat = TH_PF_420;
   /// The colour of picture pixel (x, y) in frame f.
   std::function<Yuv(uint32_t f, uint32_t x, uint32_t y)> pixel = [](uint32_t, uint32_t, uint32_t) {
      return Yuv{128, 128, 128};
   };
   /// The colour of the frame around the picture.
   Yuv outside{235, 128, 128};
};

struct Sound
{
   // Samples are copied to the encoder channel by channel in the order given, so more than two
   // channels must be in Vorbis order.
   int channels = 1;
   long rate = 22050;
   /// Interleaved samples in [-1, 1].
   std::vector<float> samples;
};

namespace Detail
{
struct Page
{
   double time;
   std::string bytes;
};

// A page only points into libogg's buffers, which later calls on the stream may reuse, so the
// bytes are copied out at once.
inline std::string bytesOf(const ogg_page& page)
{
   return std::string(reinterpret_cast<const char*>(page.header), size_t(page.header_len)) +
          std::string(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

/// Every page the stream can give now (all of them when flushing).
template <class TimeOf>
void drain(ogg_stream_state& stream, bool flush, std::vector<Page>& out, TimeOf timeOf)
{
   ogg_page page;
   // Without flushing, libogg holds packets back until a page is reasonably full; flushing forces
   // out the remainder. Both calls return zero once nothing is left.
   while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
      out.push_back({timeOf(ogg_page_granulepos(&page)), bytesOf(page)});
}
} // namespace Detail

/// The Ogg file of a video, a sound track, or both.
inline std::string encode(const Video* video, const Sound* sound)
{
   using namespace Detail;
   // Ogg wants the opening page of every stream before any other page, so those gather in first
   // and the remaining header pages in headers.
   std::string first, headers;
   std::vector<Page> videoPages, soundPages;

   th_info info;
   th_comment comment;
   th_enc_ctx* encoder = nullptr;
   ogg_stream_state videoStream;
   ogg_packet packet;
   th_comment_init(&comment);
   if (video) {
      th_info_init(&info);
      info.pic_width = video->pictureWidth;
      info.pic_height = video->pictureHeight;
      info.pic_x = video->pictureX;
      info.pic_y = video->pictureY;
      // Theora frames are whole 16-pixel blocks, so offset plus size is rounded up: 6 + 50 gives
      // 64 and 4 + 30 gives 48.
      info.frame_width = (video->pictureX + video->pictureWidth + 15) & ~15u;
      info.frame_height = (video->pictureY + video->pictureHeight + 15) & ~15u;
      info.fps_numerator = video->fps;
      info.fps_denominator = 1;
      info.aspect_numerator = info.aspect_denominator = 1;
      info.colorspace = TH_CS_UNSPECIFIED;
      info.pixel_fmt = video->pixelFormat;
      info.quality = 63;
      // The low six bits of a granule position count frames since the last keyframe, which limits
      // keyframes to 64 frames apart.
      info.keyframe_granule_shift = 6;
      encoder = th_encode_alloc(&info);
      // The serial must differ from the sound stream's, and the tests look for both values.
      ogg_stream_init(&videoStream, 0x7e0);
      bool firstPacket = true;
      // All header packets have to be taken before the first frame goes in. The first is flushed
      // by itself because the opening page may hold nothing else.
      while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
         ogg_stream_packetin(&videoStream, &packet);
         if (firstPacket) {
            ogg_page page;
            while (ogg_stream_flush(&videoStream, &page))
               first += bytesOf(page);
            firstPacket = false;
         }
      }
      // Flushing here ends the headers on their own page, so that frame data starts on a fresh
      // one.
      ogg_page page;
      while (ogg_stream_flush(&videoStream, &page))
         headers += bytesOf(page);
   }

   vorbis_info soundInfo;
   vorbis_comment soundComment;
   vorbis_dsp_state dsp;
   vorbis_block block;
   ogg_stream_state soundStream;
   if (sound) {
      vorbis_info_init(&soundInfo);
      vorbis_encode_init_vbr(&soundInfo, sound->channels, sound->rate, 0.9f);
      vorbis_comment_init(&soundComment);
      vorbis_analysis_init(&dsp, &soundInfo);
      vorbis_block_init(&dsp, &block);
      ogg_stream_init(&soundStream, 0x50d);
      ogg_packet id, commentPacket, code;
      // All three headers come at once, but only the identification packet may be on the opening
      // page.
      vorbis_analysis_headerout(&dsp, &soundComment, &id, &commentPacket, &code);
      ogg_stream_packetin(&soundStream, &id);
      ogg_page page;
      while (ogg_stream_flush(&soundStream, &page))
         first += bytesOf(page);
      ogg_stream_packetin(&soundStream, &commentPacket);
      ogg_stream_packetin(&soundStream, &code);
      while (ogg_stream_flush(&soundStream, &page))
         headers += bytesOf(page);
   }

   if (video) {
      // Bit 0 of the format means full chroma width and bit 1 full height. A 64x48 frame has 32x24
      // chroma in 4:2:0, 32x48 in 4:2:2 and 64x48 in 4:4:4.
      const uint32_t xShift = (info.pixel_fmt & 1) ? 0 : 1, yShift = (info.pixel_fmt & 2) ? 0 : 1;
      const uint32_t w = info.frame_width, h = info.frame_height;
      std::vector<uint8_t> planes[3] = {std::vector<uint8_t>(w * h), std::vector<uint8_t>((w >> xShift) * (h >> yShift)),
                                        std::vector<uint8_t>((w >> xShift) * (h >> yShift))};
      auto timeOf = [&](ogg_int64_t granule) { return granule < 0 ? 0.0 : th_granule_time(encoder, granule); };
      for (uint32_t f = 0; f < video->frames; f++) {
         for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x++) {
               const bool inside = x >= info.pic_x && x < info.pic_x + info.pic_width && y >= info.pic_y &&
                                   y < info.pic_y + info.pic_height;
               // The pixel function sees picture coordinates: with an offset of (6, 4), frame
               // pixel (6, 4) is its (0, 0).
               const Yuv c = inside ? video->pixel(f, x - info.pic_x, y - info.pic_y) : video->outside;
               planes[0][y * w + x] = c.y;
               // The chroma sample takes the top left pixel it covers.
               if (!(x & ((1u << xShift) - 1)) && !(y & ((1u << yShift) - 1))) {
                  planes[1][(y >> yShift) * (w >> xShift) + (x >> xShift)] = c.u;
                  planes[2][(y >> yShift) * (w >> xShift) + (x >> xShift)] = c.v;
               }
            }
         th_ycbcr_buffer buffer;
         for (int p = 0; p < 3; p++) {
            buffer[p].width = int(p ? w >> xShift : w);
            buffer[p].height = int(p ? h >> yShift : h);
            buffer[p].stride = buffer[p].width;
            buffer[p].data = planes[p].data();
         }
         th_encode_ycbcr_in(encoder, buffer);
         // The flag is true on the last frame only, which lets the encoder mark the end of the
         // stream.
         while (th_encode_packetout(encoder, f + 1 == video->frames, &packet) > 0)
            ogg_stream_packetin(&videoStream, &packet);
         drain(videoStream, false, videoPages, timeOf);
      }
      drain(videoStream, true, videoPages, timeOf);
   }

   if (sound) {
      auto timeOf = [&](ogg_int64_t granule) { return granule < 0 ? 0.0 : vorbis_granule_time(&dsp, granule); };
      const size_t frames = sound->samples.size() / size_t(sound->channels);
      const size_t piece = 1024;
      for (size_t at = 0;; at += piece) {
         // The inner min keeps the unsigned subtraction from wrapping. With 4000 frames the pieces
         // are 1024 three times, then 928, and at 4096 the result is 0.
         const size_t n = std::min(piece, frames - std::min(at, frames));
         if (n) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; i++)
               for (int c = 0; c < sound->channels; c++)
                  buffer[c][i] = sound->samples[(at + i) * size_t(sound->channels) + size_t(c)];
         }
         // Writing zero samples tells Vorbis the sound is over, so the loop needs this last empty
         // pass to get the remaining blocks out before it breaks.
         vorbis_analysis_wrote(&dsp, int(n));
         while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
               ogg_stream_packetin(&soundStream, &packet);
         }
         drain(soundStream, false, soundPages, timeOf);
         if (!n)
            break;
      }
      drain(soundStream, true, soundPages, timeOf);
   }

   std::vector<Page> pages = videoPages;
   pages.insert(pages.end(), soundPages.begin(), soundPages.end());
   // Stability matters: pages with equal times keep their order within a stream, and video goes
   // before sound.
   std::stable_sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) { return a.time < b.time; });
   std::string out = first + headers;
   for (const Page& page : pages)
      out += page.bytes;

   if (video) {
      ogg_stream_clear(&videoStream);
      th_encode_free(encoder);
      th_info_clear(&info);
   }
   th_comment_clear(&comment);
   if (sound) {
      ogg_stream_clear(&soundStream);
      // Block, then dsp, then info: each is cleared before the state it refers to.
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
      vorbis_comment_clear(&soundComment);
      vorbis_info_clear(&soundInfo);
   }
   return out;
}
} // namespace TheoraClip
