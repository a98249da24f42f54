// What reaches the speakers: OpenAL Soft's wave-file device records the mix,
// and the samples of a generated WAV and Ogg are found in the recording.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "audio/audioDataBlock.h"
#include "audio/audioFixture.h"
#include "audio/realSoundFiles.h"

namespace
{
class AudioCaptureTest : public AudioTest
{
protected:
   bool openDevice() override { return false; }

   /// Opens the layer on a device that writes mono floats to a file.
   void openRecording(U32 frequency = 22050)
   {
      std::ofstream(mDir / "alsoft.conf") << "[general]\n"
                                             "channels=mono\n"
                                             "sample-type=float32\n"
                                             "frequency="
                                          << frequency
                                          << "\n"
                                             "dither=false\n"
                                             "[wave]\n"
                                             "file="
                                          << (mDir / "captured.wav") << "\n";
      mConf = std::make_unique<ScopedEnv>("ALSOFT_CONF", (mDir / "alsoft.conf").c_str());
      mDrivers = std::make_unique<ScopedEnv>("ALSOFT_DRIVERS", "wave");
      ASSERT_TRUE(alxOpen());
   }

   /// Closes the device (which completes the file) and reads its samples.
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

   /// Where the sound starts in the recording, the gain it was played with,
   /// and how much of the recording the scaled sound leaves unexplained.
   struct Match
   {
      size_t offset = 0;
      double gain = 0;
      double residual = 1;
   };
   static Match find(const std::vector<float>& recorded, const std::vector<int16_t>& sound, size_t length)
   {
      Match best;
      if (recorded.size() < length)
         return best;
      for (size_t offset = 0; offset + length <= recorded.size(); offset++) {
         double xy = 0, xx = 0, yy = 0;
         for (size_t i = 0; i < length; i++) {
            const double x = sound[i] / 32768.0, y = recorded[offset + i];
            xy += x * y;
            xx += x * x;
            yy += y * y;
         }
         if (xx == 0 || yy == 0)
            continue;
         const double gain = xy / xx;
         const double residual = (yy - gain * xy) / yy;
         if (residual < best.residual)
            best = {offset, gain, residual};
      }
      return best;
   }

   std::unique_ptr<ScopedEnv> mConf;
   std::unique_ptr<ScopedEnv> mDrivers;
};
}

TEST_F(AudioCaptureTest, WavBufferAndOggStreamReachTheOutput)
{
   const std::vector<int16_t> tone = TestSounds::sine(4410, 37.0, 9000.0);
   const std::vector<int16_t> chirp = [] {
      std::vector<int16_t> s(6615);
      for (size_t i = 0; i < s.size(); i++)
         s[i] = int16_t(8000.0 * std::sin(0.0004 * double(i * i)));
      return s;
   }();
   put("tone.wav", TestSounds::wav(1, 22050, 16, TestSounds::pcm16(tone)));
   put("chirp.ogg", TestSounds::ogg(1, 22050, chirp));
   openRecording();

   const AudioDescriptionRecord oneShot = describe(1.0f);
   ASSERT_NE(alxPlayHandle(alxCreateSourceFromData(&oneShot, "tone.wav")), NULL_AUDIOHANDLE);
   sleepMs(400);
   alxUpdate();
   const AudioDescriptionRecord music = describe(1.0f, false, true);
   ASSERT_NE(alxPlayHandle(alxCreateSourceFromData(&music, "chirp.ogg")), NULL_AUDIOHANDLE);
   sleepMs(500);
   alxUpdate();

   const std::vector<float> recorded = recording();
   ASSERT_GT(recorded.size(), 4410u);
   // The WAV plays sample for sample; the Ogg through its lossy codec.
   const Match wav = find(recorded, tone, 2000);
   EXPECT_LT(wav.residual, 1e-4);
   EXPECT_NEAR(wav.gain, 1.0, 0.05);
   std::vector<int16_t> chirpMiddle(chirp.begin() + 2000, chirp.end());
   const Match ogg = find(recorded, chirpMiddle, 2000);
   EXPECT_LT(ogg.residual, 0.02);
   EXPECT_NEAR(ogg.gain, 1.0, 0.1);
   EXPECT_GT(ogg.offset, wav.offset + tone.size());
}

TEST_F(AudioCaptureTest, StreamedTwentyFourBitFilePlaysItsSixteenBitTone)
{
   // Made by sox (tests/scripts/audio/files): one tone at 8,000 Hz, 24 and 16 bits wide.
   RealSoundFiles::put(mDir, "mono24.wav");
   RealSoundFiles::put(mDir, "mono16.wav");
   const std::vector<int16_t> tone = RealSoundFiles::samplesOf("mono16.wav");
   ASSERT_EQ(tone.size(), 2000u);
   openRecording(8000);

   const AudioDescriptionRecord music = describe(1.0f, false, true);
   ASSERT_NE(alxPlayHandle(alxCreateSourceFromData(&music, "mono24.wav")), NULL_AUDIOHANDLE);
   sleepMs(400);
   alxUpdate();

   const Match played = find(recording(), tone, 1500);
   EXPECT_LT(played.residual, 1e-4);
   EXPECT_NEAR(played.gain, 1.0, 0.05);
}
