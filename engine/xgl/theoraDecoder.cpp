/*
 * Splits an Ogg file into pages, queues each page on the Theora or Vorbis stream it belongs to,
 * and decodes packets from those queues into RGB pictures and 16-bit sound. Decoding starts with a
 * successful open, which parses the headers and builds the codec states. decodeFrame and
 * decodeSound each drain their own queue and call demultiplex when it runs dry, so a read made for
 * one also fills the queue of the other. They share the page sync and the file position, and
 * nothing here locks, so the caller must keep their calls from overlapping. convertFrame works on
 * the picture decodeFrame last left in the decoder.
 */
#include "xgl/theoraDecoder.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstddef>

#include "base/log.h"
#include "core/stream.h"

// libvorbis keeps pointers between these members: dsp refers to vorbisInfo and block to dsp. A
// State therefore has to stay where it was allocated, and teardown runs from block to dsp to the
// info record.
struct TheoraDecoder::State
{
   ogg_sync_state sync;
   ogg_page page;
   ogg_stream_state theoraStream;
   ogg_stream_state vorbisStream;
   th_info info;
   th_comment comment;
   // Filled from the header packets and needed only until th_decode_alloc has run. open frees it
   // then; close does so if the headers failed earlier.
   th_setup_info* setup = nullptr;
   th_dec_ctx* decoder = nullptr;
   vorbis_info vorbisInfo;
   vorbis_comment vorbisComment;
   vorbis_dsp_state dsp;
   vorbis_block block;

   // The flags from here to blockReady record which library states are initialised and still
   // owned, so dropSound and close clear only what exists.
   bool syncReady = false;
   bool headersReady = false; ///< the info and comment records are initialised
   bool theoraStreamReady = false;
   bool vorbisStreamReady = false;
   bool dspReady = false;
   bool blockReady = false;
   bool open = false;
   // False until a packet has decoded, which keeps convertFrame from asking a fresh decoder for a
   // picture.
   bool frameDecoded = false;
   // Header packets accepted so far, up to 3 for each codec. If vorbisHeaders is still 0 after the
   // opening pages, no sound headers are waited for.
   S32 theoraHeaders = 0;
   S32 vorbisHeaders = 0;

   TheoraDecoder::VideoInfo video;
   TheoraDecoder::SoundInfo sound;
   /// Left and right weights of each track channel when mixing down.
   F32 mixLeft[256] = {};
   F32 mixRight[256] = {};
};

namespace
{
/// The conversion tables: integer BT.601 studio-range coefficients in 8.8
/// fixed point, and a clamp over every sum they can make.
struct YuvTables
{
   S32 luma[256];
   S32 redV[256];
   S32 greenU[256];
   S32 greenV[256];
   S32 blueU[256];
   U8 clamp[1024]; ///< index value + 384, for values -384 to 639

   YuvTables()
   {
      for (S32 i = 0; i < 256; i++) {
         // Luma 16 gives 0 and 235 gives (298 * 219) >> 8 = 254. The chroma terms add 128 before
         // the shift to round to nearest, and come to 0 at the neutral value 128.
         luma[i] = (298 * (i - 16)) >> 8;
         redV[i] = (409 * (i - 128) + 128) >> 8;
         greenU[i] = (100 * (i - 128) + 128) >> 8;
         greenV[i] = (208 * (i - 128) + 128) >> 8;
         blueU[i] = (516 * (i - 128) + 128) >> 8;
      }
      for (S32 i = 0; i < 1024; i++) {
         const S32 v = i - 384;
         clamp[i] = U8(v < 0 ? 0 : (v > 255 ? 255 : v));
      }
   }
   // Does no range test of its own. The widest sums are those for blue, from -19 - 258 = -277 to
   // 278 + 256 = 534, so any sum of the table terms stays inside the 1024 entries.
   U8 clamped(S32 v) const { return clamp[v + 384]; }
};

const YuvTables& yuvTables()
{
   // Built on the first call and shared by later ones; the language guarantees a single
   // initialisation even when threads arrive together.
   static const YuvTables tables;
   return tables;
}

/// Vorbis channel orders for three to eight channels (front left, centre,
/// front right, sides, rears, low frequency), as shares of left and right.
void setMixWeights(TheoraDecoder::State& s, U32 channels)
{
   const F32 h = 0.70710678f;
   struct Weight
   {
      F32 left, right;
   };
   static const Weight FL{1, 0}, FR{0, 1}, C{h, h}, SL{h, 0}, SR{0, h}, RC{0.5f, 0.5f}, LFE{0, 0};
   // Indexed by channels - 3, so the function must not be called for mono or stereo; open calls it
   // only for more than two channels.
   const Weight layouts[6][8] = {
      {FL, C, FR},
      {FL, FR, SL, SR},
      {FL, C, FR, SL, SR},
      {FL, C, FR, SL, SR, LFE},
      {FL, C, FR, SL, SR, RC, LFE},
      {FL, C, FR, SL, SR, SL, SR, LFE},
   };
   // Dividing by these sums makes the weights of each side add up to 1. Six channels give a left
   // sum of 1 + 0.707 + 0.707 = 2.414, so front left ends at 0.414, and centre and left side at
   // 0.293 each.
   F32 leftSum = 0, rightSum = 0;
   for (U32 c = 0; c < channels && c < 256; c++) {
      // Orders past eight channels are the application's: alternate sides.
      const Weight w = channels <= 8 ? layouts[channels - 3][c] : ((c & 1) ? FR : FL);
      s.mixLeft[c] = w.left;
      s.mixRight[c] = w.right;
      leftSum += w.left;
      rightSum += w.right;
   }
   // Full scale on every channel at once must not clip.
   for (U32 c = 0; c < channels && c < 256; c++) {
      s.mixLeft[c] /= leftSum;
      s.mixRight[c] /= rightSum;
   }
}

// Decoded sound can overshoot full scale. An input of 1.5 becomes 49150 and is held at 32767,
// where a bare cast to S16 would wrap to a negative value and be heard as a click.
S16 toSample(F32 x)
{
   S32 v = S32(x * 32767.0f);
   return S16(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}
} // namespace

TheoraDecoder::TheoraDecoder() : mState(new State)
{
}

TheoraDecoder::~TheoraDecoder()
{
   close();
   delete mState;
}

bool TheoraDecoder::isOpen() const
{
   return mState->open;
}

// False until open has finished, and false again after dropSound, which clears the stream flag.
bool TheoraDecoder::hasSound() const
{
   return mState->open && mState->vorbisStreamReady;
}

// The reference stays valid for the decoder's lifetime, but close resets the values behind it and
// the next open replaces them.
const TheoraDecoder::VideoInfo& TheoraDecoder::getVideoInfo() const
{
   return mState->video;
}

const TheoraDecoder::SoundInfo& TheoraDecoder::getSoundInfo() const
{
   return mState->sound;
}

// Releases in the reverse order of set-up, because block depends on dsp. The Vorbis info and
// comment records stay until close. With the flags cleared, a second call frees nothing and
// queuePage passes over the sound pages.
void TheoraDecoder::dropSound()
{
   State& s = *mState;
   if (s.blockReady)
      vorbis_block_clear(&s.block);
   if (s.dspReady)
      vorbis_dsp_clear(&s.dsp);
   if (s.vorbisStreamReady)
      ogg_stream_clear(&s.vorbisStream);
   s.blockReady = s.dspReady = s.vorbisStreamReady = false;
   s.vorbisHeaders = 0;
   s.sound = SoundInfo();
}

// Copes with a partly built state, which is why open calls it both before starting and after a
// failure. dropSound comes first because dsp still points at vorbisInfo, which is cleared further
// down.
void TheoraDecoder::close()
{
   State& s = *mState;
   dropSound();
   if (s.decoder)
      th_decode_free(s.decoder);
   s.decoder = nullptr;
   if (s.setup)
      th_setup_free(s.setup);
   s.setup = nullptr;
   if (s.theoraStreamReady)
      ogg_stream_clear(&s.theoraStream);
   s.theoraStreamReady = false;
   if (s.headersReady) {
      th_comment_clear(&s.comment);
      th_info_clear(&s.info);
      vorbis_comment_clear(&s.vorbisComment);
      vorbis_info_clear(&s.vorbisInfo);
   }
   s.headersReady = false;
   if (s.syncReady)
      ogg_sync_clear(&s.sync);
   s.syncReady = false;
   s.open = false;
   s.frameDecoded = false;
   s.theoraHeaders = 0;
   s.video = VideoInfo();
   mStream = nullptr;
}

bool TheoraDecoder::open(Stream* stream)
{
   close();
   if (!stream)
      return false;
   State& s = *mState;
   mStream = stream;
   ogg_sync_init(&s.sync);
   s.syncReady = true;
   th_info_init(&s.info);
   th_comment_init(&s.comment);
   vorbis_info_init(&s.vorbisInfo);
   vorbis_comment_init(&s.vorbisComment);
   s.headersReady = true;

   if (!parseHeaders()) {
      close();
      return false;
   }

   const th_info& info = s.info;
   // The picture must lie inside the frame, and the frame be one the process
   // can hold, before the decoder allocates anything for it.
   const bool sane = info.frame_width && info.frame_height && info.frame_width <= MaxFrameSide &&
                     info.frame_height <= MaxFrameSide && info.pic_width && info.pic_height &&
                     U64(info.pic_x) + info.pic_width <= info.frame_width &&
                     U64(info.pic_y) + info.pic_height <= info.frame_height && info.pixel_fmt != TH_PF_RSVD;
   // s.decoder is null after the close above, so a header that fails the test and an allocation
   // that is refused both end in the error below. The setup is freed either way, as an allocated
   // decoder no longer needs it.
   if (sane)
      s.decoder = th_decode_alloc(&s.info, s.setup);
   th_setup_free(s.setup);
   s.setup = nullptr;
   if (!s.decoder) {
      Con::errorf("TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream?  (failed to decode)");
      close();
      return false;
   }
   s.video.serial = U32(s.theoraStream.serialno);
   s.video.frameWidth = info.frame_width;
   s.video.frameHeight = info.frame_height;
   s.video.pictureWidth = info.pic_width;
   s.video.pictureHeight = info.pic_height;
   s.video.pictureX = info.pic_x;
   s.video.pictureY = info.pic_y;
   s.video.fpsNumerator = info.fps_numerator;
   s.video.fpsDenominator = info.fps_denominator;

   // Sound that cannot be set up does not fail the open: the track is dropped and the video is
   // still usable.
   if (s.vorbisStreamReady) {
      if (vorbis_synthesis_init(&s.dsp, &s.vorbisInfo) == 0) {
         s.dspReady = true;
         s.blockReady = vorbis_block_init(&s.dsp, &s.block) == 0;
      }
      if (!s.blockReady || s.vorbisInfo.channels < 1 || s.vorbisInfo.rate < 1)
         dropSound();
      else {
         const U32 channels = U32(s.vorbisInfo.channels);
         s.sound.serial = U32(s.vorbisStream.serialno);
         s.sound.channels = channels;
         s.sound.outputChannels = channels == 1 ? 1 : 2;
         s.sound.rate = U32(s.vorbisInfo.rate);
         // decodeSound copies one or two channels straight through, so only larger layouts need
         // weights.
         if (channels > 2)
            setMixWeights(s, channels);
      }
   }
   s.open = true;
   return true;
}

// Asks for no more than is left: at position 8192 of 10000 bytes, count is 1808. A failed read
// returns false just as the end of the file does. ogg_sync_wrote is reached only after a
// successful read, so the sync never counts bytes that were not filled.
bool TheoraDecoder::readPiece()
{
   State& s = *mState;
   const U32 position = mStream->getPosition();
   const U32 size = mStream->getStreamSize();
   const U32 count = size > position ? std::min<U32>(ReadSize, size - position) : 0;
   if (!count)
      return false;
   char* buffer = ogg_sync_buffer(&s.sync, long(count));
   if (!buffer || !mStream->read(count, buffer))
      return false;
   ogg_sync_wrote(&s.sync, long(count));
   return true;
}

void TheoraDecoder::queuePage()
{
   State& s = *mState;
   // Each stream takes only the pages of its own serial number.
   if (s.theoraStreamReady)
      ogg_stream_pagein(&s.theoraStream, &s.page);
   if (s.vorbisStreamReady)
      ogg_stream_pagein(&s.vorbisStream, &s.page);
}

// True means that a page was handed round, not that the caller's stream received it. Callers go
// back to their own packet queue and ask again if it is still empty.
bool TheoraDecoder::demultiplex()
{
   State& s = *mState;
   for (;;) {
      const int got = ogg_sync_pageout(&s.sync, &s.page);
      if (got > 0) {
         queuePage();
         return true;
      }
      // A negative answer skipped bytes to find the next page: look again.
      if (got == 0 && !readPiece())
         return false;
   }
}

bool TheoraDecoder::parseHeaders()
{
   State& s = *mState;
   mStream->setPosition(0);
   s.theoraHeaders = s.vorbisHeaders = 0;
   ogg_packet packet;

   // The first pages of the file begin its logical streams: find the first
   // Theora one and the first Vorbis one among them.
   if (readPiece()) {
      for (;;) {
         const int got = ogg_sync_pageout(&s.sync, &s.page);
         if (got < 0)
            continue;
         if (got == 0) {
            if (!readPiece())
               break;
            continue;
         }
         // The first page without the beginning-of-stream mark ends the search. It may already
         // carry packets of a chosen stream, so it is queued before leaving; otherwise they would
         // be lost.
         if (!ogg_page_bos(&s.page)) {
            queuePage();
            break;
         }
         // The codec is known only once a packet has been taken out, and that needs a stream
         // state. On a match the struct assignment hands the buffers of trial over to State, so
         // trial must not be cleared then; in the other case it is cleared here.
         ogg_stream_state trial;
         ogg_stream_init(&trial, ogg_page_serialno(&s.page));
         ogg_stream_pagein(&trial, &s.page);
         const bool hasPacket = ogg_stream_packetout(&trial, &packet) > 0;
         // A packet that is not a Theora header falls through to the Vorbis test. Once a codec has
         // its stream, its test is skipped, so later streams of the same kind are discarded.
         if (hasPacket && !s.theoraHeaders && th_decode_headerin(&s.info, &s.comment, &s.setup, &packet) > 0) {
            s.theoraStream = trial;
            s.theoraStreamReady = true;
            s.theoraHeaders = 1;
         }
         else if (hasPacket && !s.vorbisHeaders &&
                  vorbis_synthesis_headerin(&s.vorbisInfo, &s.vorbisComment, &packet) == 0) {
            s.vorbisStream = trial;
            s.vorbisStreamReady = true;
            s.vorbisHeaders = 1;
         }
         else
            ogg_stream_clear(&trial);
         if (s.theoraHeaders && s.vorbisHeaders)
            break;
      }
   }

   if (!s.theoraHeaders) {
      Con::errorf("TheoraTexture::parseHeaders - No theora stream headers found.");
      return false;
   }

   // Then the rest of each stream's three header packets.
   for (;;) {
      int got;
      // Stops at three headers so that the data packets behind them stay queued for decodeFrame.
      while (s.theoraHeaders < 3 && (got = ogg_stream_packetout(&s.theoraStream, &packet)) != 0) {
         if (got < 0) {
            Con::errorf("TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream? (nothing read?)");
            return false;
         }
         // Zero means that a video data packet came before the headers were complete, which is as
         // fatal here as a negative error code.
         if (th_decode_headerin(&s.info, &s.comment, &s.setup, &packet) <= 0) {
            Con::errorf("TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream?  (failed to decode)");
            return false;
         }
         s.theoraHeaders++;
      }
      // Skipped when no Vorbis stream was found. A broken header in a stream that was found fails
      // the whole open, not just the sound.
      while (s.vorbisHeaders && s.vorbisHeaders < 3 &&
             (got = ogg_stream_packetout(&s.vorbisStream, &packet)) != 0) {
         if (got < 0) {
            Con::errorf("Error parsing vorbis stream headers; corrupt stream? (nothing read?)");
            return false;
         }
         if (vorbis_synthesis_headerin(&s.vorbisInfo, &s.vorbisComment, &packet) != 0) {
            Con::errorf("Error parsing Vorbis stream headers; corrupt stream? (bad synthesis_headerin)");
            return false;
         }
         s.vorbisHeaders++;
      }
      if (s.theoraHeaders >= 3 && (!s.vorbisHeaders || s.vorbisHeaders >= 3))
         return true;

      // Pages already held in the sync are used up before more of the file is read. A negative
      // result only skipped bytes, so the loop goes round again.
      got = ogg_sync_pageout(&s.sync, &s.page);
      if (got > 0)
         queuePage();
      else if (got == 0 && !readPiece()) {
         Con::errorf("TheoraTexture::parseHeaders - End of file while searching for codec headers.");
         return false;
      }
   }
}

// Loops until a packet yields a frame, fetching pages when the queue is empty. TH_DUPFRAME counts
// as a frame because it takes up its own time although the picture is unchanged. At 30000/1001
// frames a second, frame 30 starts at 30 * 1001 / 30000 = 1.001 seconds and ends at about 1.034. A
// frame rate numerator of 0 makes both times 0.
bool TheoraDecoder::decodeFrame(F64* start, F64* end)
{
   State& s = *mState;
   if (!s.open)
      return false;
   ogg_packet packet;
   for (;;) {
      const int got = ogg_stream_packetout(&s.theoraStream, &packet);
      if (got > 0) {
         ogg_int64_t granule = -1;
         const int decoded = th_decode_packetin(s.decoder, &packet, &granule);
         // A packet that does not decode is skipped like a lost one.
         if (decoded == 0 || decoded == TH_DUPFRAME) {
            s.frameDecoded = true;
            // The granule's time is when the frame ends; it is shown from
            // its own start, found from its index.
            const F64 duration =
               s.video.fpsNumerator ? F64(s.video.fpsDenominator) / F64(s.video.fpsNumerator) : 0.0;
            *start = F64(std::max<ogg_int64_t>(th_granule_frame(s.decoder, granule), 0)) * duration;
            *end = *start + duration;
            return true;
         }
         continue;
      }
      if (got < 0)
         continue;
      if (!demultiplex())
         return false;
   }
}

// For y 81, u 90, v 240 the luma term is 75 and the red term 179, giving red 254. Green comes to
// 75 + 15 - 91 = -1 and blue to 75 - 77 = -2, and both are clamped to 0.
void TheoraDecoder::yuvToRgb(U8 y, U8 u, U8 v, U8* rgb)
{
   const YuvTables& t = yuvTables();
   const S32 l = t.luma[y];
   rgb[0] = t.clamped(l + t.redV[v]);
   rgb[1] = t.clamped(l - t.greenU[u] - t.greenV[v]);
   rgb[2] = t.clamped(l + t.blueU[u]);
}

void TheoraDecoder::convertFrame(U8* rgb, U32 pitch)
{
   State& s = *mState;
   if (!s.open || !s.frameDecoded)
      return;
   th_ycbcr_buffer planes;
   if (th_decode_ycbcr_out(s.decoder, planes) != 0)
      return;
   const YuvTables& t = yuvTables();
   // Chroma planes are halved across for 4:2:0 and 4:2:2, down for 4:2:0.
   const U32 xShift = (s.info.pixel_fmt & 1) ? 0 : 1;
   // The format values are 0 for 4:2:0, 2 for 4:2:2 and 3 for 4:4:4, so bit 0 marks full chroma
   // width and bit 1 full chroma height. The reserved value 1 was refused by open.
   const U32 yShift = (s.info.pixel_fmt & 2) ? 0 : 1;
   const VideoInfo& v = s.video;
   // Only the picture rectangle is read, and only where the planes have it.
   const U32 right = v.pictureX + v.pictureWidth, bottom = v.pictureY + v.pictureHeight;
   // The chroma planes are tested at the last column and row read. With halved chroma and right =
   // 321, that column is 320 >> 1 = 160, so the plane must be at least 161 wide. right - 1 cannot
   // wrap because open refuses an empty picture. On a mismatch rgb is left untouched.
   if (right > U32(planes[0].width) || bottom > U32(planes[0].height) ||
       ((right - 1) >> xShift) >= U32(planes[1].width) || ((bottom - 1) >> yShift) >= U32(planes[1].height) ||
       planes[2].width != planes[1].width || planes[2].height != planes[1].height)
      return;

   for (U32 row = 0; row < v.pictureHeight; row++) {
      const U32 fy = v.pictureY + row;
      // The stride is a signed int and may be negative, so row offsets are computed in a signed
      // type of pointer width.
      const U8* lumaRow = planes[0].data + std::ptrdiff_t(fy) * planes[0].stride;
      const U8* uRow = planes[1].data + std::ptrdiff_t(fy >> yShift) * planes[1].stride;
      const U8* vRow = planes[2].data + std::ptrdiff_t(fy >> yShift) * planes[2].stride;
      U8* out = rgb + std::ptrdiff_t(row) * pitch;
      // No real column has this value, so the first pixel of each row loads its chroma terms, even
      // when an odd pictureX starts the row in the middle of a shared pair.
      U32 chromaColumn = ~0u;
      S32 red = 0, green = 0, blue = 0;
      for (U32 col = 0; col < v.pictureWidth; col++, out += 3) {
         const U32 fx = v.pictureX + col;
         // Neighbouring pixels share a chroma sample: its terms are read once.
         if ((fx >> xShift) != chromaColumn) {
            chromaColumn = fx >> xShift;
            const U8 cu = uRow[chromaColumn], cv = vRow[chromaColumn];
            red = t.redV[cv];
            green = -t.greenU[cu] - t.greenV[cv];
            blue = t.blueU[cu];
         }
         const S32 l = t.luma[lumaRow[fx]];
         out[0] = t.clamped(l + red);
         out[1] = t.clamped(l + green);
         out[2] = t.clamped(l + blue);
      }
   }
}

bool TheoraDecoder::decodeSound(S16* samples, U32 maxSamples, U32* frames)
{
   State& s = *mState;
   *frames = 0;
   if (!hasSound())
      return false;
   const U32 channels = s.sound.channels;
   const U32 outputChannels = s.sound.outputChannels;
   // Only whole sample frames are written: room for 4097 values in stereo gives 2048 frames. Room
   // for less than one frame returns false, the same answer as the end of the sound.
   const U32 maxFrames = maxSamples / outputChannels;
   if (!maxFrames)
      return false;
   ogg_packet packet;
   for (;;) {
      float** pcm = nullptr;
      // Samples already decoded are delivered before another packet is fed in. Those beyond count
      // stay in dsp for the next call, since vorbis_synthesis_read consumes only what was copied.
      const int available = vorbis_synthesis_pcmout(&s.dsp, &pcm);
      if (available > 0) {
         const U32 count = std::min<U32>(U32(available), maxFrames);
         S16* out = samples;
         for (U32 i = 0; i < count; i++) {
            if (channels <= 2) {
               for (U32 c = 0; c < channels; c++)
                  *out++ = toSample(pcm[c][i]);
               continue;
            }
            F32 left = 0, right = 0;
            for (U32 c = 0; c < channels && c < 256; c++) {
               left += pcm[c][i] * s.mixLeft[c];
               right += pcm[c][i] * s.mixRight[c];
            }
            *out++ = toSample(left);
            *out++ = toSample(right);
         }
         vorbis_synthesis_read(&s.dsp, int(count));
         *frames = count;
         return true;
      }
      const int got = ogg_stream_packetout(&s.vorbisStream, &packet);
      if (got > 0) {
         // A packet that fails to decode is skipped. The first good one yields no samples yet,
         // because Vorbis overlaps each block with the one before, so the loop simply goes on to
         // the next.
         if (vorbis_synthesis(&s.block, &packet) == 0)
            vorbis_synthesis_blockin(&s.dsp, &s.block);
         continue;
      }
      if (got < 0)
         continue;
      if (!demultiplex())
         return false;
   }
}
