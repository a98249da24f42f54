// Streamed sounds: WAV and Vorbis streams on the null device, the factory,
// streams that play out, lose their source and come back.
#include <gtest/gtest.h>

#include <set>

#include "audio/audioFixture.h"
#include "audio/audioStreamSource.h"
#include "support/conCapture.h"

using namespace AudioHandleBits;

namespace
{
class AudioStreamTest : public AudioTest
{
protected:
   AudioHandle stream(const char* file, F32 volume = 1.0f, bool looping = false)
   {
      const AudioDescriptionRecord d = describe(volume, looping, true);
      return alxCreateSourceFromData(&d, file);
   }

   void putOgg(const std::string& name, U32 ms, int channels = 1)
   {
      std::vector<int16_t> samples;
      for (int16_t s : TestSounds::sine(22050 * ms / 1000, 60.0))
         for (int c = 0; c < channels; c++)
            samples.push_back(s);
      put(name, TestSounds::ogg(channels, 22050, samples));
   }
};
}

TEST(AudioStreamFactoryTest, NamesChooseTheKind)
{
   struct Case
   {
      const char* name;
      const char* kind;
   } cases[] = {
      {"OGGMIXEDSTREAM", "mixed"}, {"music.ogg", "vorbis"}, {"Music.OGG", "vorbis"}, {"a.wav", "wav"},
      {".wav", "wav"},           {"wav", nullptr},        {"song.mp3", nullptr}, {"", nullptr},
   };
   for (const Case& c : cases) {
      AudioStreamSource* source = AudioStreamSourceFactory::create(c.name);
      const char* kind = !source                                            ? nullptr
                         : dynamic_cast<OggMixedStreamSource*>(source)      ? "mixed"
                         : dynamic_cast<VorbisStreamSource*>(source)        ? "vorbis"
                         : dynamic_cast<WavStreamSource*>(source)           ? "wav"
                                                                            : "other";
      EXPECT_STREQ(kind, c.kind) << c.name;
      if (source) {
         EXPECT_STREQ(source->mFilename, c.name);
      }
      delete source;
   }
}

TEST_F(AudioStreamTest, ShortWavStreamQueuesOneBufferAndEndsItsData)
{
   putTone("short.wav", 100);
   const AudioHandle handle = stream("short.wav");
   ASSERT_NE(handle, NULL_AUDIOHANDLE);
   EXPECT_TRUE(handle & Streaming);
   auto* wav = dynamic_cast<WavStreamSource*>(alxFindAudioStreamSource(handle));
   ASSERT_NE(wav, nullptr);
   EXPECT_EQ(wav->getQueuedCount(), 1u);
   EXPECT_TRUE(wav->isEndOfData());
   EXPECT_EQ(wav->getFormat(), AL_FORMAT_MONO16);
   {
      // Its length, and how far it has read: all of it at once.
      ConCapture capture;
      EXPECT_NEAR(alxGetStreamDuration(handle), 0.1f, 1e-6f);
      EXPECT_NEAR(alxGetStreamPosition(handle), 0.1f, 1e-6f);
      EXPECT_TRUE(capture.take().empty());
   }
   EXPECT_EQ(alxGetStreamDuration(NULL_AUDIOHANDLE), -1.0f);
}

TEST_F(AudioStreamTest, WavStreamFindsItsSamplesBehindOtherChunks)
{
   const std::string samples = TestSounds::pcm16(TestSounds::sine(40000, 50.0));
   put("chunky.wav", TestSounds::riff(TestSounds::chunk("LIST", "notes") +
                                      TestSounds::chunk("fmt ", TestSounds::fmtBody(1, 2, 22050, 16)) +
                                      TestSounds::chunk("data", samples)));
   auto* wav = dynamic_cast<WavStreamSource*>(alxFindAudioStreamSource(alxPlayHandle(stream("chunky.wav"))));
   ASSERT_NE(wav, nullptr);
   EXPECT_EQ(wav->getFormat(), AL_FORMAT_STEREO16);
   EXPECT_EQ(wav->getQueuedCount(), 3u); // 80,000 bytes in 32 KB buffers
   EXPECT_TRUE(wav->isEndOfData());

   // A header that promises more than the file holds plays what is there.
   put("cut.wav", TestSounds::riff(TestSounds::chunk("fmt ", TestSounds::fmtBody(1, 1, 22050, 16)) +
                                   TestSounds::chunk("data", samples.substr(0, 1000), 900000)));
   auto* cut = dynamic_cast<WavStreamSource*>(alxFindAudioStreamSource(stream("cut.wav")));
   ASSERT_NE(cut, nullptr);
   EXPECT_EQ(cut->getQueuedCount(), 1u);
   EXPECT_TRUE(cut->isEndOfData());
}

TEST_F(AudioStreamTest, LoopingWavStreamRewindsWithoutReopening)
{
   putTone("loop.wav", 60);
   const AudioHandle handle = alxPlayHandle(stream("loop.wav", 1.0f, true));
   ASSERT_NE(handle, NULL_AUDIOHANDLE);
   AudioStreamSource* source = alxFindAudioStreamSource(handle);
   // The source runs dry before the first update: the loop still goes on.
   sleepMs(200);
   for (S32 i = 0; i < 8; i++) {
      sleepMs(40);
      alxUpdate();
   }
   EXPECT_EQ(alxFindAudioStreamSource(handle), source);
   EXPECT_TRUE(alxIsPlayingHandle(handle));
   EXPECT_FALSE(static_cast<WavStreamSource*>(source)->isPlayedOut());
}

TEST_F(AudioStreamTest, VorbisStreamReportsPositionAndDuration)
{
   putOgg("music.ogg", 1500, 2);
   const AudioHandle handle = alxPlayHandle(stream("music.ogg"));
   ASSERT_NE(handle, NULL_AUDIOHANDLE);
   auto* vorbis = dynamic_cast<VorbisStreamSource*>(alxFindAudioStreamSource(handle));
   ASSERT_NE(vorbis, nullptr);
   EXPECT_EQ(vorbis->getFormat(), AL_FORMAT_STEREO16);
   EXPECT_NEAR(alxGetStreamDuration(handle), 1.5f, 0.01f);
   // Decoding runs ahead of playback: the whole short file is queued at once.
   EXPECT_NEAR(alxGetStreamPosition(handle), 1.5f, 0.01f);
   EXPECT_TRUE(alxIsPlayingHandle(handle));

   // A file that is not Ogg Vorbis makes no stream, and says so.
   put("fake.ogg", std::string(5000, 'x'));
   ConCapture capture;
   EXPECT_EQ(stream("fake.ogg"), NULL_AUDIOHANDLE);
   EXPECT_EQ(capture.take(),
             std::vector<std::string>{"Sound file \"fake.ogg\" not supported (not an Ogg Vorbis file)"});
   EXPECT_TRUE(alxIsPlayingHandle(handle));
}

TEST_F(AudioStreamTest, PlayedOutStreamLeavesItsSourceToTheNextStream)
{
   putOgg("short.ogg", 80);
   putTone("loop.wav", 100);
   // 3.3 s of 44.1 kHz stereo: more than the 16 buffers hold, so it is refilled.
   std::vector<int16_t> long_;
   for (int16_t s : TestSounds::sine(145530, 90.0)) {
      long_.push_back(s);
      long_.push_back(s);
   }
   put("long.wav", TestSounds::wav(2, 44100, 16, TestSounds::pcm16(long_)));

   const AudioHandle first = alxPlayHandle(stream("short.ogg"));
   ASSERT_NE(first, NULL_AUDIOHANDLE);
   for (S32 i = 0; i < Audio::MaxSources - 1; i++) {
      const AudioDescriptionRecord d = describe(0.5f, true);
      ASSERT_NE(alxPlayHandle(alxCreateSourceFromData(&d, "loop.wav")), NULL_AUDIOHANDLE);
   }
   updateWhenPlayedOut(first);
   EXPECT_FALSE(alxIsPlayingHandle(first));
   ASSERT_NE(alxFindAudioStreamSource(first), nullptr);
   EXPECT_TRUE(alxFindAudioStreamSource(first)->isPlayedOut());
   EXPECT_NEAR(alxGetStreamDuration(first), 0.08f, 0.01f);

   // The next stream gets the first one's source and plays all of its data:
   // every sample read, and never heard in less time than it lasts (a busy
   // machine may take longer, so only the wait for its end is bounded).
   const auto start = std::chrono::steady_clock::now();
   const AudioHandle second = alxPlayHandle(stream("long.wav"));
   ASSERT_NE(second, NULL_AUDIOHANDLE);
   while (alxIsPlayingHandle(second) && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
      sleepMs(100);
      alxUpdate();
   }
   const F64 played = std::chrono::duration<F64>(std::chrono::steady_clock::now() - start).count();
   EXPECT_GE(played, 3.3 - 0.35);
   EXPECT_TRUE(alxFindAudioStreamSource(second)->isPlayedOut());
   EXPECT_NEAR(alxFindAudioStreamSource(second)->GetElapsedTime(), 145530 / 44100.0, 0.01);
   alxStopSource(first);
   EXPECT_EQ(alxFindAudioStreamSource(first), nullptr);
}

TEST_F(AudioStreamTest, CulledStreamComesBackInAStolenSource)
{
   putOgg("music.ogg", 3000);
   putTone("loop.wav", 100);
   const AudioHandle music = alxPlayHandle(stream("music.ogg", 0.4f, true));
   ASSERT_NE(music, NULL_AUDIOHANDLE);
   std::vector<AudioHandle> loops;
   for (S32 i = 0; i < Audio::MaxSources - 1; i++) {
      const AudioDescriptionRecord d = describe(0.5f, true);
      loops.push_back(alxPlayHandle(alxCreateSourceFromData(&d, "loop.wav")));
   }
   // A louder sound takes the stream's source.
   const AudioDescriptionRecord shot = describe(0.45f, true);
   const AudioHandle thief = alxPlayHandle(alxCreateSourceFromData(&shot, "loop.wav"));
   ASSERT_NE(thief, NULL_AUDIOHANDLE);
   EXPECT_FALSE(alxIsPlayingHandle(music));
   ASSERT_NE(alxFindAudioStreamSource(music), nullptr);

   // Once a playing loop turns quieter than the stream, the stream takes its source.
   alxSourcefValue(loops[2], AL_GAIN_LINEAR, 0.2f);
   sleepMs(Audio::CullRestartDelay + 50);
   alxUpdate();
   EXPECT_TRUE(alxIsPlayingHandle(music));
   EXPECT_FALSE(alxIsPlayingHandle(loops[2]));
   EXPECT_NE(alxFindAudioStreamSource(music), nullptr);
   for (S32 i = 0; i < 2; i++) {
      sleepMs(40);
      alxUpdate();
   }
   EXPECT_TRUE(alxIsPlayingHandle(music));
}

TEST_F(AudioStreamTest, MixedStreamHandsOutEveryBufferBeforeAskingForPlayedOnes)
{
   const AudioDescriptionRecord d = describe(1.0f, false, true);
   const AudioHandle handle = alxCreateSourceFromData(&d, "oggMixedStream");
   ASSERT_NE(handle, NULL_AUDIOHANDLE);
   auto* mixed = dynamic_cast<OggMixedStreamSource*>(alxFindAudioStreamSource(handle));
   ASSERT_NE(mixed, nullptr);
   EXPECT_EQ(alxGetStreamDuration(handle), 1.0f);
   EXPECT_EQ(alxGetStreamPosition(handle), 0.0f);

   std::set<ALuint> seen;
   for (S32 i = 0; i < OggMixedStreamSource::NumBuffers; i++) {
      const ALuint buffer = mixed->getAvailableBuffer();
      ASSERT_NE(buffer, 0u);
      seen.insert(buffer);
   }
   EXPECT_EQ(seen.size(), size_t(OggMixedStreamSource::NumBuffers));
   EXPECT_EQ(mixed->getAvailableBuffer(), 0u); // none played yet

   const std::vector<int16_t> samples(64, 0);
   const ALuint first = *seen.begin();
   alBufferData(first, AL_FORMAT_MONO16, samples.data(), ALsizei(samples.size() * 2), 22050);
   EXPECT_TRUE(mixed->queueBuffer(first));
   EXPECT_EQ(alxPlayHandle(handle), handle);
   // The device plays on its own thread: a loaded machine may take a while.
   ALuint played = 0;
   for (int tries = 0; tries < 200 && !played; tries++) {
      sleepMs(10);
      played = mixed->getAvailableBuffer();
   }
   EXPECT_EQ(played, first);

   alxStopSource(handle);
   EXPECT_EQ(alxFindAudioStreamSource(handle), nullptr);
}
