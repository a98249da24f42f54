// The video control on the offscreen window, with clips encoded in the test:
// a Theora picture with a Vorbis track plays in the control, its colour read
// back from the screen and its sound found in what OpenAL Soft's wave device
// recorded; the end of playback, stop, sleeping with stopOnSleep, and a
// control without a file.
#include "guiFixture.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include "audio/audio.h"
#include "audio/audioFixture.h"
#include "game/theoraSound.h"
#include "gui/game/guiTheoraCtrl.h"
#include "xgl/theoraClip.h"
#include "xgl/theoraDecoder.h"

namespace
{
using Clock = std::chrono::steady_clock;
using TheoraClip::Yuv;

const Yuv kPictureYuv{81, 90, 240}; // a red
const ColorI kBackground(0, 0, 255);

class GuiTheoraCtrlTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      canvas->setCursorShown(false);
      TheoraSound::install();
      mStarted = true;
   }
   void TearDown() override
   {
      if (mStarted)
         alxClose();
      GuiTest::TearDown();
   }

   static ColorI pictureColour()
   {
      U8 rgb[3];
      TheoraDecoder::yuvToRgb(kPictureYuv.y, kPictureYuv.u, kPictureYuv.v, rgb);
      return ColorI(rgb[0], rgb[1], rgb[2]);
   }

   static TheoraClip::Video redClip(U32 frames)
   {
      TheoraClip::Video v;
      v.fps = 10;
      v.frames = frames;
      v.pixel = [](uint32_t, uint32_t, uint32_t) { return kPictureYuv; };
      return v;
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

   /// The loudest stretch of the recording, as a peak level.
   static float peak(const std::vector<float>& samples)
   {
      float best = 0;
      for (float s : samples)
         best = std::max(best, std::abs(s));
      return best;
   }

   /// Draws frames until the condition holds or 20 seconds pass.
   template <class Condition>
   bool renderUntil(Condition condition)
   {
      const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
      while (Clock::now() < deadline) {
         renderWithoutSwap();
         if (condition())
            return true;
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return false;
   }

   std::unique_ptr<ScopedEnv> mConf;
   std::unique_ptr<ScopedEnv> mDrivers;
   bool mStarted = false;
};
} // namespace

TEST_F(GuiTheoraCtrlTest, VideoPlaysInTheControlWithItsSoundThenShowsTheBackground)
{
   // Two seconds of picture and of a 440 Hz tone: long enough that a frame
   // is shown even when a busy machine makes the player drop late ones.
   TheoraClip::Sound tone;
   for (size_t i = 0; i < 44100; i++)
      tone.samples.push_back(float(0.5 * std::sin(2.0 * M_PI * 440.0 * double(i) / 22050.0)));
   const TheoraClip::Video clip = redClip(20);
   mDir.put("clip.ogg", TheoraClip::encode(&clip, &tone));
   openRecording();

   run("new GuiControl(Screen) { new GuiTheoraCtrl(Video) { theoraFile = \"clip.ogg\";"
       " position = \"100 100\"; extent = \"320 240\"; backgroundColor = \"0 0 255 255\"; }; };"
       "Canvas.setContent(Screen);");
   GuiTheoraCtrl* video = find<GuiTheoraCtrl>("Video");
   ASSERT_TRUE(video->getVideo().isReady()) << "the wake loads the file";
   EXPECT_TRUE(video->getVideo().hasSound());
   EXPECT_EQ(field(video, "done"), "0");

   EXPECT_TRUE(renderUntil([&] { return near(pixel(260, 220), pictureColour()); }))
      << "the picture is stretched over the control";
   EXPECT_TRUE(near(pixel(90, 90), ColorI(0, 0, 0))) << "nothing outside it";

   EXPECT_TRUE(renderUntil([&] { return field(video, "done") == "1"; })) << "playback ends";
   EXPECT_GT(std::stof(run("return Video.getCurrentTime();")), 0.3f) << "the clock ran with the sound";
   renderWithoutSwap();
   EXPECT_TRUE(near(pixel(260, 220), kBackground)) << "after the end the background shows";

   const std::vector<float> recorded = recording();
   EXPECT_GT(peak(recorded), 0.3f) << "the tone reached the speakers";
}

TEST_F(GuiTheoraCtrlTest, StopAndStopOnSleepEndPlaybackAndSetDone)
{
   const TheoraClip::Video clip = redClip(300);
   mDir.put("long.ogg", TheoraClip::encode(&clip, nullptr));
   run("new GuiControl(Screen) {"
       "  new GuiTheoraCtrl(Stopped) { theoraFile = \"long.ogg\"; extent = \"64 48\"; };"
       "  new GuiTheoraCtrl(Sleeper) { theoraFile = \"long.ogg\"; stopOnSleep = true; position = \"100 0\"; };"
       "  new GuiTheoraCtrl(Keeper) { theoraFile = \"long.ogg\"; position = \"200 0\"; };"
       "};"
       "Canvas.setContent(Screen);");
   GuiTheoraCtrl* stopped = find<GuiTheoraCtrl>("Stopped");
   GuiTheoraCtrl* sleeper = find<GuiTheoraCtrl>("Sleeper");
   GuiTheoraCtrl* keeper = find<GuiTheoraCtrl>("Keeper");
   EXPECT_TRUE(stopped->getVideo().isPlaying());

   run("Stopped.stop();");
   EXPECT_FALSE(stopped->getVideo().isPlaying());
   EXPECT_EQ(field(stopped, "done"), "1");

   run("Screen.remove(Sleeper); Screen.remove(Keeper);");
   EXPECT_FALSE(sleeper->getVideo().isPlaying());
   EXPECT_EQ(field(sleeper, "done"), "1");
   EXPECT_TRUE(keeper->getVideo().isPlaying()) << "without stopOnSleep the video plays on";
   EXPECT_EQ(field(keeper, "done"), "0");

   // A wake does not restart a loaded video; setFile does.
   run("Screen.add(Sleeper);");
   EXPECT_FALSE(sleeper->getVideo().isPlaying());
   run("Sleeper.setFile(\"long.ogg\");");
   EXPECT_TRUE(sleeper->getVideo().isPlaying());
   EXPECT_EQ(field(sleeper, "done"), "0");

   // Fields written by an editor restart the video.
   stopped->afterFieldsApplied();
   EXPECT_TRUE(stopped->getVideo().isPlaying());
   EXPECT_EQ(field(stopped, "done"), "0");
}

TEST_F(GuiTheoraCtrlTest, WithoutAFileOnlyTheBackgroundIsDrawnAndDoneStaysClear)
{
   run("new GuiControl(Screen) {"
       "  new GuiTheoraCtrl(Empty) { extent = \"50 50\"; backgroundColor = \"0 0 255 255\"; };"
       "  new GuiTheoraCtrl(Missing) { theoraFile = \"none.ogg\"; position = \"100 0\"; extent = \"50 50\";"
       "     backgroundColor = \"0 0 255 255\"; };"
       "};");
   run("Canvas.setContent(Screen);");
   EXPECT_TRUE(wasPrinted("TheoraTexture::setFile - Theora file 'none.ogg' not found."));
   for (int frame = 0; frame < 3; frame++)
      renderWithoutSwap();
   for (const char* name : {"Empty", "Missing"}) {
      EXPECT_EQ(field(find(name), "done"), "0") << name;
      EXPECT_EQ(run(std::string("return ") + name + ".getCurrentTime();"), "0") << name;
   }
   EXPECT_TRUE(near(pixel(25, 25), kBackground));
   EXPECT_TRUE(near(pixel(125, 25), kBackground));
}
