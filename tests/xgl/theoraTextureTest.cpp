// Video played into a texture on a real GL context: frames read back from
// the screen after drawing the texture, the sound track found in what
// OpenAL Soft's wave-file device recorded, frames never shown before their
// time on the playback clock, stopping, and a texture kept across files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "audio/audio.h"
#include "audio/audioFixture.h"
#include "core/resManager.h"
#include "game/theoraSound.h"
#include "platform/platformGL.h"
#include "support/sharedCanvas.h"
#include "support/simFixture.h"
#include "support/tempDir.h"
#include "xgl/dgl.h"
#include "xgl/gBitmap.h"
#include "xgl/textureManager.h"
#include "xgl/theoraClip.h"
#include "xgl/theoraDecoder.h"
#include "xgl/theoraTexture.h"
#include "support/offscreenGL.h"

namespace
{
using TheoraClip::Yuv;
using TheoraClip::kYuvRed;
using Clock = std::chrono::steady_clock;

const U32 kFps = 10;

/// The grey of frame f's lower half: each frame is told by its brightness.
Yuv frameGrey(U32 f)
{
   return Yuv{uint8_t(40 + 12 * f), 128, 128};
}

/// Red over a grey that names the frame.
TheoraClip::Video numberedFrames(U32 frames)
{
   TheoraClip::Video v;
   v.pictureWidth = 64;
   v.pictureHeight = 48;
   v.fps = kFps;
   v.frames = frames;
   v.pixel = [](uint32_t f, uint32_t, uint32_t y) { return y < 24 ? kYuvRed : frameGrey(f % 15); };
   return v;
}

class TheoraTextureTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      if (!openSharedCanvas())
         GTEST_SKIP() << "no GL context can be made on this machine";
      mOldCwd = std::filesystem::current_path().string();
      ASSERT_EQ(chdir(mDir.path().c_str()), 0);
      ResourceManager::create();
      TextureManager::create();
      TheoraSound::install();
      mStarted = true;
   }

   void TearDown() override
   {
      if (mStarted) {
         alxClose();
         TextureManager::preDestroy();
         TextureManager::destroy();
         ResourceManager::destroy();
         EXPECT_EQ(chdir(mOldCwd.c_str()), 0);
      }
      SimTest::TearDown();
   }

   /// Opens the audio layer on a device that records 22,050 Hz mono floats.
   void openRecording()
   {
      std::ofstream(mDir / "alsoft.conf") << "[general]\nchannels=mono\nsample-type=float32\nfrequency=22050\n"
                                             "dither=false\n[wave]\nfile="
                                          << (mDir / "captured.wav") << "\n";
      mConf = std::make_unique<ScopedEnv>("ALSOFT_CONF", (mDir / "alsoft.conf").c_str());
      mDrivers = std::make_unique<ScopedEnv>("ALSOFT_DRIVERS", "wave");
      ASSERT_TRUE(alxOpen());
   }

   /// Closes the device, which completes the file, and reads its samples.
   std::vector<float> recording()
   {
      alxClose();
      const std::string file = mDir.get("captured.wav");
      std::vector<float> samples;
      const size_t data = file.find("data");
      if (data == std::string::npos || data + 8 > file.size())
         return samples;
      uint32_t size = 0;
      std::memcpy(&size, file.data() + data + 4, 4);
      size = std::min<uint32_t>(size, uint32_t(file.size() - data - 8));
      samples.resize(size / 4);
      std::memcpy(samples.data(), file.data() + data + 8, samples.size() * 4);
      return samples;
   }

   /// The smallest share of the recording's energy that the sound, scaled
   /// at its best, leaves unexplained at any offset.
   static double residual(const std::vector<float>& recorded, const std::vector<float>& sound)
   {
      double best = 1;
      for (size_t offset = 0; offset + sound.size() <= recorded.size(); offset++) {
         double xy = 0, xx = 0, yy = 0;
         for (size_t i = 0; i < sound.size(); i++) {
            xy += double(sound[i]) * recorded[offset + i];
            xx += double(sound[i]) * sound[i];
            yy += double(recorded[offset + i]) * recorded[offset + i];
         }
         if (xx > 0 && yy > 0)
            best = std::min(best, (yy - xy * xy / xx) / yy);
      }
      return best;
   }

   /// Draws the video over the top left of the screen and reads two points.
   static void drawAndRead(TheoraTexture& video, ColorI& top, ColorI& bottom)
   {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      xglSetClipRect(RectI(0, 0, 800, 600));
      xglSetModulationColor(ColorF(1, 1, 1, 1));
      video.refresh();
      xglDrawBitmapStretched(xglTextureOf(video.getTexture()), RectI(0, 0, 256, 192));
      top = pixel(128, 40);
      bottom = pixel(128, 150);
   }

   static ColorI pixel(S32 x, S32 y)
   {
      return backBufferPixel(x, y, 600);
   }

   static bool near(const ColorI& got, const Yuv& want)
   {
      U8 rgb[3];
      TheoraDecoder::yuvToRgb(want.y, want.u, want.v, rgb);
      return std::abs(got.red - rgb[0]) <= 8 && std::abs(got.green - rgb[1]) <= 8 && std::abs(got.blue - rgb[2]) <= 8;
   }

   /// The frame whose grey the colour is, or -1.
   static S32 frameOf(const ColorI& c)
   {
      for (U32 f = 0; f < 15; f++)
         if (near(c, frameGrey(f)))
            return S32(f);
      return -1;
   }

   TempDir mDir;
   std::unique_ptr<ScopedEnv> mConf;
   std::unique_ptr<ScopedEnv> mDrivers;

private:
   std::string mOldCwd;
   bool mStarted = false;
};
} // namespace

TEST_F(TheoraTextureTest, VideoAndSoundPlayInStepIntoTheTextureAndTheSpeakers)
{
   // 1.5 s of a chirp under a second of numbered frames.
   TheoraClip::Sound chirp;
   chirp.rate = 22050;
   for (size_t i = 0; i < 33075; i++)
      chirp.samples.push_back(float(0.4 * std::sin(0.00002 * double(i) * double(i))));
   const TheoraClip::Video clip = numberedFrames(10);
   mDir.put("clip.ogg", TheoraClip::encode(&clip, &chirp));
   openRecording();

   TheoraTexture video;
   ASSERT_TRUE(video.setFile("clip.ogg", true));
   EXPECT_TRUE(video.hasSound());
   std::map<S32, F32> firstSeenAt; // frame -> playback clock when first drawn
   bool upright = false;
   const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
   while (video.isPlaying() && Clock::now() < deadline) {
      ColorI top, bottom;
      drawAndRead(video, top, bottom);
      const F32 now = video.getCurrentTime();
      const S32 f = frameOf(bottom);
      if (f >= 0 && near(top, kYuvRed)) {
         upright = true;
         firstSeenAt.emplace(f, now);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   }
   EXPECT_FALSE(video.isPlaying());
   ColorI top, bottom;
   drawAndRead(video, top, bottom);
   firstSeenAt.emplace(frameOf(bottom), video.getCurrentTime());
   EXPECT_TRUE(upright) << "never saw red above a frame's grey";
   // The clock is the sound played: no frame is up before its time on it.
   for (const auto& [frame, clock] : firstSeenAt)
      EXPECT_GE(clock, F32(frame) / kFps - 0.01f) << "frame " << frame;
   // Frames go by up to the end (a late one may be dropped on a busy machine).
   EXPECT_GE(firstSeenAt.size(), 2u);
   EXPECT_GE(firstSeenAt.rbegin()->first, 8);
   // Playback lasts as long as the sound, which outlasts the picture (its
   // last reading may come a buffer before the sound's end).
   EXPECT_GT(video.getCurrentTime(), 1.25f);

   // The chirp went through the sound source to the device, its end too.
   const std::vector<float> recorded = recording();
   for (size_t from : {8000, 30000}) {
      const std::vector<float> piece(chirp.samples.begin() + from, chirp.samples.begin() + from + 2000);
      EXPECT_LT(residual(recorded, piece), 0.05) << "from sample " << from;
   }
}

TEST_F(TheoraTextureTest, MuteVideoFollowsTheTickClockAndStops)
{
   const TheoraClip::Video clip = numberedFrames(6);
   mDir.put("mute.ogg", TheoraClip::encode(&clip, nullptr));
   TheoraTexture video;
   const Clock::time_point start = Clock::now();
   ASSERT_TRUE(video.setFile("mute.ogg", true));
   EXPECT_FALSE(video.hasSound());
   std::map<S32, double> firstSeenAfter;
   while (video.isPlaying() && Clock::now() - start < std::chrono::seconds(20)) {
      ColorI top, bottom;
      drawAndRead(video, top, bottom);
      const double after = std::chrono::duration<double>(Clock::now() - start).count();
      if (const S32 f = frameOf(bottom); f >= 0)
         firstSeenAfter.emplace(f, after);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   }
   EXPECT_FALSE(video.isPlaying());
   for (const auto& [frame, after] : firstSeenAfter)
      EXPECT_GE(after, double(frame) / kFps - 0.005) << "frame " << frame;
   // The last frame shown stays in the texture after the end.
   ColorI top, bottom;
   drawAndRead(video, top, bottom);
   EXPECT_GE(frameOf(bottom), 4);
   EXPECT_TRUE(near(top, kYuvRed));

   // A long video stops when asked, and plays again from where it was.
   const TheoraClip::Video longClip = numberedFrames(300);
   mDir.put("long.ogg", TheoraClip::encode(&longClip, nullptr));
   ASSERT_TRUE(video.setFile("long.ogg", true));
   std::this_thread::sleep_for(std::chrono::milliseconds(250));
   EXPECT_TRUE(video.isPlaying());
   video.stop();
   EXPECT_FALSE(video.isPlaying());
   EXPECT_TRUE(video.play());
   EXPECT_TRUE(video.isPlaying());
   video.stop();
   EXPECT_FALSE(video.isPlaying());
}

TEST_F(TheoraTextureTest, KeptTextureServesTheNextFileOfTheSameSize)
{
   const TheoraClip::Video first = numberedFrames(2);
   TheoraClip::Video wider = numberedFrames(2);
   wider.pictureWidth = 80;
   mDir.put("a.ogg", TheoraClip::encode(&first, nullptr));
   mDir.put("b.ogg", TheoraClip::encode(&first, nullptr));
   mDir.put("c.ogg", TheoraClip::encode(&wider, nullptr));

   TheoraTexture video;
   ASSERT_TRUE(video.setFile("a.ogg"));
   const TextureObject* texture = video.getTexture().getObject();
   U32 glName = 0;
   video.refresh(glName);
   EXPECT_NE(glName, 0u);
   EXPECT_EQ(glName, texture->glName);

   ASSERT_TRUE(video.setFile("b.ogg", false, true));
   EXPECT_EQ(video.getTexture().getObject(), texture);

   ASSERT_TRUE(video.setFile("c.ogg", false, true));
   ASSERT_TRUE(video.getTexture());
   EXPECT_EQ(video.getTexture().getBitmap()->getWidth(), 80u);

   // Without keeping, a failed load leaves no texture behind.
   EXPECT_FALSE(video.setFile("none.ogg"));
   EXPECT_FALSE(video.getTexture());
}

TEST_F(TheoraTextureTest, PlaybackEndsWhenTheSoundIsTakenAway)
{
   // Two frames over half a minute of sound: the sound keeps playback going
   // until the audio layer closes under it.
   TheoraClip::Sound hum;
   hum.rate = 8000;
   for (size_t i = 0; i < 8000 * 30; i++)
      hum.samples.push_back(float(0.2 * std::sin(0.07 * double(i))));
   const TheoraClip::Video clip = numberedFrames(2);
   mDir.put("hum.ogg", TheoraClip::encode(&clip, &hum));
   mDrivers = std::make_unique<ScopedEnv>("ALSOFT_DRIVERS", "null");
   ASSERT_TRUE(alxOpen());
   TheoraTexture video;
   ASSERT_TRUE(video.setFile("hum.ogg", true));
   ASSERT_TRUE(video.hasSound());
   const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
   ColorI top, bottom;
   do {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      drawAndRead(video, top, bottom);
   } while (frameOf(bottom) != 1 && Clock::now() < deadline);
   ASSERT_EQ(frameOf(bottom), 1);
   EXPECT_TRUE(video.isPlaying());

   alxClose();
   while (video.isPlaying() && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   EXPECT_FALSE(video.isPlaying());
}
