// Reading video files without a screen or a sound card: the picture
// rectangle of every pixel format converted to RGB, frame times, sound
// mixed down to stereo in bounded buffers, the sound clock's bookkeeping,
// the frame-drop rule, and every way loading a file fails.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "core/resManager.h"
#include "support/consoleFixture.h"
#include "support/tempDir.h"
#include "xgl/gBitmap.h"
#include "xgl/theoraClip.h"
#include "xgl/theoraDecoder.h"
#include "xgl/theoraTexture.h"

namespace
{
using TheoraClip::Yuv;
using TheoraClip::kYuvRed;
using TheoraClip::kYuvBlue;
using TheoraClip::kYuvWhite;

// What the engine's conversion makes of the clips' colours.
std::vector<U8> rgbOf(const Yuv& c)
{
   std::vector<U8> rgb(3);
   TheoraDecoder::yuvToRgb(c.y, c.u, c.v, rgb.data());
   return rgb;
}

bool near(const U8* got, const std::vector<U8>& want, int tolerance = 12)
{
   for (int i = 0; i < 3; i++)
      if (std::abs(int(got[i]) - int(want[i])) > tolerance)
         return false;
   return true;
}

/// Red above blue inside the picture, white around it.
TheoraClip::Video splitPicture(th_pixel_fmt format)
{
   TheoraClip::Video v;
   v.pictureWidth = 50;
   v.pictureHeight = 30;
   v.pictureX = 6;
   v.pictureY = 4;
   v.frames = 4;
   v.pixelFormat = format;
   v.pixel = [](uint32_t, uint32_t, uint32_t y) { return y < 15 ? kYuvRed : kYuvBlue; };
   v.outside = kYuvWhite;
   return v;
}

/// Decodes from an in-memory file.
struct Opened
{
   explicit Opened(const std::string& bytes)
      : data(bytes), stream(U32(data.size()), data.data(), true, false), ok(decoder.open(&stream))
   {
   }
   std::string data;
   MemStream stream;
   TheoraDecoder decoder;
   bool ok;
};

class TheoraDecoderTest : public ConsoleTest
{
};
} // namespace

TEST_F(TheoraDecoderTest, ConvertsOnlyThePictureRectangleInEveryPixelFormat)
{
   for (th_pixel_fmt format : {TH_PF_420, TH_PF_422, TH_PF_444}) {
      SCOPED_TRACE(int(format));
      const TheoraClip::Video clip = splitPicture(format);
      Opened file(TheoraClip::encode(&clip, nullptr));
      ASSERT_TRUE(file.ok);
      const TheoraDecoder::VideoInfo& info = file.decoder.getVideoInfo();
      EXPECT_EQ(info.frameWidth, 64u);
      EXPECT_EQ(info.frameHeight, 48u);
      EXPECT_EQ(info.pictureWidth, 50u);
      EXPECT_EQ(info.pictureHeight, 30u);
      EXPECT_EQ(info.pictureX, 6u);
      EXPECT_EQ(info.pictureY, 4u);
      EXPECT_FALSE(file.decoder.hasSound());

      // A guard band after the picture's bytes shows any write past them.
      const U32 bytes = 50 * 30 * 3;
      std::vector<U8> rgb(bytes + 64, 0xA5);
      std::vector<std::pair<F64, F64>> times;
      F64 start = 0, end = 0;
      while (file.decoder.decodeFrame(&start, &end)) {
         times.emplace_back(start, end);
         file.decoder.convertFrame(rgb.data(), 50 * 3);
      }
      // Each frame is up from its own start until the next one's.
      ASSERT_EQ(times.size(), 4u);
      for (size_t i = 0; i < times.size(); i++) {
         EXPECT_NEAR(times[i].first, i / 10.0, 1e-9);
         EXPECT_NEAR(times[i].second, (i + 1) / 10.0, 1e-9);
      }
      for (U32 i = bytes; i < rgb.size(); i++)
         ASSERT_EQ(rgb[i], 0xA5) << "written past the picture at " << i;

      // Rows 0-13 red, 16-29 blue, whatever the chroma layout; no pixel
      // from the white frame around the picture.
      for (U32 y = 0; y < 30; y++)
         for (U32 x = 0; x < 50; x++) {
            if (y == 14 || y == 15)
               continue;
            const U8* p = &rgb[(y * 50 + x) * 3];
            ASSERT_TRUE(near(p, rgbOf(y < 15 ? kYuvRed : kYuvBlue)))
               << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
         }
   }
}

TEST_F(TheoraDecoderTest, ConversionTableGivesStudioRangeBlackAndWhiteAndClamps)
{
   struct Case
   {
      Yuv in;
      U8 r, g, b;
   } cases[] = {
      {{16, 128, 128}, 0, 0, 0},
      {{235, 128, 128}, 254, 254, 254},
      {{0, 128, 128}, 0, 0, 0},       // below black clamps at 0
      {{255, 255, 255}, 255, 125, 255}, // red and blue clamp at 255
      {{81, 90, 240}, 254, 0, 0},
   };
   for (const Case& c : cases) {
      U8 rgb[3];
      TheoraDecoder::yuvToRgb(c.in.y, c.in.u, c.in.v, rgb);
      EXPECT_EQ(rgb[0], c.r) << int(c.in.y) << " " << int(c.in.u) << " " << int(c.in.v);
      EXPECT_EQ(rgb[1], c.g) << int(c.in.y) << " " << int(c.in.u) << " " << int(c.in.v);
      EXPECT_EQ(rgb[2], c.b) << int(c.in.y) << " " << int(c.in.u) << " " << int(c.in.v);
   }
}

TEST_F(TheoraDecoderTest, SoundComesInWholeBoundedFramesAndIsMixedDownToStereo)
{
   // Six channels in Vorbis order (front left, centre, front right, rear
   // left, rear right, low frequency): a tone on the front left alone, then
   // on the centre alone.
   TheoraClip::Sound six;
   six.channels = 6;
   six.rate = 22050;
   const size_t frames = 22050;
   six.samples.assign(frames * 6, 0.0f);
   for (size_t i = 0; i < frames; i++)
      six.samples[i * 6 + (i < frames / 2 ? 0 : 1)] = 0.5f * std::sin(0.05 * double(i));
   const TheoraClip::Video clip = splitPicture(TH_PF_420);
   Opened file(TheoraClip::encode(&clip, &six));
   ASSERT_TRUE(file.ok);
   ASSERT_TRUE(file.decoder.hasSound());
   EXPECT_EQ(file.decoder.getSoundInfo().channels, 6u);
   EXPECT_EQ(file.decoder.getSoundInfo().outputChannels, 2u);

   std::vector<S16> all, buffer(TheoraTexture::SoundBufferSamples);
   U32 got = 0;
   while (file.decoder.decodeSound(buffer.data(), U32(buffer.size()), &got)) {
      ASSERT_LE(got, 4096u);
      all.insert(all.end(), buffer.begin(), buffer.begin() + got * 2);
   }
   ASSERT_GE(all.size(), frames * 2 - 4096);
   auto energy = [&](size_t from, size_t to, int channel) {
      double e = 0;
      for (size_t i = from; i < to; i++)
         e += double(all[i * 2 + channel]) * all[i * 2 + channel];
      return e;
   };
   const size_t q = frames / 4;
   // Front left reaches only the left; the centre both sides alike.
   EXPECT_GT(energy(q / 2, q, 0), 100.0 * (energy(q / 2, q, 1) + 1));
   const double left = energy(3 * q, 3 * q + q / 2, 0), right = energy(3 * q, 3 * q + q / 2, 1);
   EXPECT_GT(left, 0);
   EXPECT_NEAR(left / right, 1.0, 0.05);

   // Mono stays mono, up to 8,192 frames a buffer.
   TheoraClip::Sound mono;
   mono.samples.assign(30000, 0.25f);
   Opened monoFile(TheoraClip::encode(&clip, &mono));
   ASSERT_TRUE(monoFile.ok);
   EXPECT_EQ(monoFile.decoder.getSoundInfo().outputChannels, 1u);
   U32 largest = 0;
   while (monoFile.decoder.decodeSound(buffer.data(), U32(buffer.size()), &got))
      largest = std::max(largest, got);
   EXPECT_LE(largest, 8192u);
   EXPECT_GT(largest, 0u);
}

TEST_F(TheoraDecoderTest, SoundClockCollectsBuffersUpToTheOnePlaying)
{
   MagicalZandel sync;
   sync.postBuffer(1, 0.25);
   sync.postBuffer(2, 0.5);
   sync.postBuffer(3, 1.0);
   sync.postBuffer(1, 2.0); // buffer 1 comes round again
   EXPECT_EQ(sync.getBufferCount(), 4u);

   // Buffer 2 plays: it and buffer 1's older entry are done.
   EXPECT_DOUBLE_EQ(sync.advancetime(2), 0.75);
   EXPECT_EQ(sync.getBufferCount(), 2u);
   EXPECT_DOUBLE_EQ(sync.advancetime(2), 0.0); // asked twice, counted once
   EXPECT_DOUBLE_EQ(sync.advancetime(1), 3.0); // the oldest entry of 1 is the newest entry
   EXPECT_EQ(sync.getBufferCount(), 0u);

   printed().clear();
   EXPECT_DOUBLE_EQ(sync.advancetime(7), 0.0);
   EXPECT_TRUE(wasPrinted("MagicalZandel::advancetime - no last occurrence for buffer 7 found!"));

   // Off the main thread the warning waits for the main thread to print it.
   printed().clear();
   std::thread([&] { sync.advancetime(8); }).join();
   EXPECT_FALSE(wasPrinted("MagicalZandel::advancetime - no last occurrence for buffer 8 found!"));
   sync.printDeferredWarnings();
   EXPECT_TRUE(wasPrinted("MagicalZandel::advancetime - no last occurrence for buffer 8 found!"));

   sync.postBuffer(5, 1.0);
   sync.reset();
   EXPECT_EQ(sync.getBufferCount(), 0u);
   sync.postBuffer(8, 0.5); // forgotten as the last one asked for by the reset
   EXPECT_DOUBLE_EQ(sync.advancetime(8), 0.5);
}

TEST_F(TheoraDecoderTest, FramesAreShownOnTimeOrAfterASecondWithoutOne)
{
   // The frame's end time: a frame whose time has begun but is not over is
   // still the one to show.
   struct Case
   {
      F64 frameEnd, clock, lastShown;
      bool shown;
   } cases[] = {
      {2.0, 1.5, 1.4, true},   // not yet over (or not yet due): shown
      {0.04, 0.0, 0.0, true},  // the first frame at the start
      {2.0, 2.0, 1.9, false},  // over just now, a frame shown recently: dropped
      {2.0, 2.5, 2.4, false},  // late
      {2.0, 3.5, 2.4, true},   // late, but over a second since the last one
      {0.1, 1.0, 0.0, true},   // exactly a second
   };
   for (const Case& c : cases)
      EXPECT_EQ(TheoraTexture::shouldShowFrame(c.frameEnd, c.clock, c.lastShown), c.shown)
         << c.frameEnd << " " << c.clock << " " << c.lastShown;
}

// ---------------------------------------------------------------- loading failures

namespace
{
/// The file with the first byte of the first header page after the opening
/// one of stream `serial` changed, and the page's checksum made good again,
/// so the damage reaches the codec.
std::string damageHeaderPage(const std::string& file, int serial)
{
   ogg_sync_state sync;
   ogg_sync_init(&sync);
   char* buffer = ogg_sync_buffer(&sync, long(file.size()));
   std::memcpy(buffer, file.data(), file.size());
   ogg_sync_wrote(&sync, long(file.size()));
   std::string out;
   ogg_page page;
   bool damaged = false;
   while (ogg_sync_pageout(&sync, &page) > 0) {
      if (!damaged && ogg_page_serialno(&page) == serial && !ogg_page_bos(&page)) {
         page.body[0] ^= 0xFF;
         ogg_page_checksum_set(&page);
         damaged = true;
      }
      out += TheoraClip::Detail::bytesOf(page);
   }
   ogg_sync_clear(&sync);
   return out;
}

class TheoraLoadTest : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      mOldCwd = std::filesystem::current_path().string();
      ASSERT_EQ(chdir(mDir.path().c_str()), 0);
      ResourceManager::create();
      TextureManager::create();
   }
   void TearDown() override
   {
      TextureManager::preDestroy();
      TextureManager::destroy();
      ResourceManager::destroy();
      EXPECT_EQ(chdir(mOldCwd.c_str()), 0);
      ConsoleTest::TearDown();
   }

   TempDir mDir;

private:
   std::string mOldCwd;
};
} // namespace

TEST_F(TheoraLoadTest, FilesThatCannotPlayLeaveTheTextureUnloaded)
{
   const TheoraClip::Video clip = splitPicture(TH_PF_420);
   TheoraClip::Sound sound;
   sound.samples.assign(4000, 0.1f);
   const std::string good = TheoraClip::encode(&clip, &sound);
   const std::string videoOnly = TheoraClip::encode(&clip, nullptr);
   const std::string junk(10000, 'x');

   struct Case
   {
      const char* name;
      std::string bytes;
      const char* error;
   } cases[] = {
      {"soundOnly.ogg", TheoraClip::encode(nullptr, &sound), "TheoraTexture::parseHeaders - No theora stream headers found."},
      {"empty.ogg", "", "TheoraTexture::parseHeaders - No theora stream headers found."},
      {"junk.ogg", junk, "TheoraTexture::parseHeaders - No theora stream headers found."},
      // Both first pages, then the file ends before the other headers.
      {"cut.ogg", good.substr(0, 120), "TheoraTexture::parseHeaders - End of file while searching for codec headers."},
      {"badTheora.ogg", damageHeaderPage(videoOnly, 0x7e0),
       "TheoraPlayer::parseHeaders - Error parsing Theora stream headers; corrupt stream?  (failed to decode)"},
      {"badVorbis.ogg", damageHeaderPage(good, 0x50d),
       "Error parsing Vorbis stream headers; corrupt stream? (bad synthesis_headerin)"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      mDir.put(c.name, c.bytes);
      printed().clear();
      TheoraTexture video;
      EXPECT_FALSE(video.setFile(c.name));
      EXPECT_TRUE(wasPrinted(c.error));
      EXPECT_TRUE(wasPrinted("TheoraTexture::setFile - Failed to parse Ogg headers"));
      EXPECT_FALSE(video.isReady());
      EXPECT_FALSE(video.getTexture());
      EXPECT_FALSE(video.play());
   }

   printed().clear();
   TheoraTexture video;
   EXPECT_FALSE(video.setFile("missing.ogg", true));
   EXPECT_TRUE(wasPrinted("TheoraTexture::setFile - Theora file 'missing.ogg' not found."));
   EXPECT_FALSE(video.isReady());

   // A good file after a failed one loads, and without a sound output the
   // video is kept mute.
   TheoraTexture::setSoundTrackFactory(nullptr);
   mDir.put("good.ogg", good);
   printed().clear();
   EXPECT_TRUE(video.setFile("good.ogg"));
   EXPECT_TRUE(wasPrinted("TheoraTexture - Loading file 'good.ogg'"));
   EXPECT_TRUE(wasPrinted("   Ogg logical stream 7e0 is Theora 64x48 10.00 fps video"));
   EXPECT_TRUE(wasPrinted("      - Frame content is 50x30 with offset (6,4)."));
   EXPECT_TRUE(wasPrinted("   Ogg logical stream 50d is Vorbis 1 channel 22050 Hz audio."));
   EXPECT_TRUE(wasPrinted("Could not alxCreateSource for oggMixedStream.\n"));
   EXPECT_TRUE(video.isReady());
   EXPECT_FALSE(video.hasSound());
   EXPECT_EQ(video.getWidth(), 50u);
   EXPECT_EQ(video.getHeight(), 30u);
   ASSERT_TRUE(video.getTexture());
   EXPECT_EQ(video.getTexture().getBitmap()->getWidth(), 50u);
}
