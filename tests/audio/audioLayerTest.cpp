// The audio layer on OpenAL Soft's null device: handles, scores, stealing,
// culling and restarting, parameters by handle, buffers and their files.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "audio/audioFixture.h"
#include "audio/audioStreamSource.h"
#include "math/mMatrix.h"
#include "support/conCapture.h"

using namespace AudioHandleBits;

namespace
{
// Runs on an open null device. The tests fill the sources with sounds of chosen volumes, then
// check which handles still play, which wait and which are gone.
class AudioLayerTest : public AudioTest
{
protected:
   // Creates a sound and starts it at once. A null result can come from either step: the sound was
   // not made, or it could not be played.
   AudioHandle play(F32 volume, bool looping = false, const char* file = "tone.wav")
   {
      const AudioDescriptionRecord d = describe(volume, looping);
      const AudioHandle handle = alxCreateSourceFromData(&d, file);
      return handle ? alxPlayHandle(handle) : NULL_AUDIOHANDLE;
   }
};

// Has the console, the Sim and the resource folder of the other tests, but the device is left
// unopened.
class ClosedAudioTest : public AudioTest
{
protected:
   bool openDevice() override { return false; }
};
}

// The table has 128 steps and the linear volume picks one by truncation: 0.5 * 128 is entry 64,
// and 0.999 * 128 = 127.87 is entry 127, still below full gain. Input outside 0 to 1 is held at
// the ends.
TEST(AudioVolumeTest, LinearVolumeAndGainConvertThroughTheTable)
{
   EXPECT_EQ(alxLinearToGain(-0.5f), 0.0f);
   EXPECT_EQ(alxLinearToGain(0.0f), 0.0f);
   EXPECT_EQ(alxLinearToGain(0.5f), 0.123f);
   EXPECT_EQ(alxLinearToGain(0.999f), 0.99f);
   EXPECT_EQ(alxLinearToGain(1.0f), 1.0f);
   EXPECT_EQ(alxGainToLinear(0.0f), 0.0f);
   EXPECT_EQ(alxGainToLinear(2.0f), 1.0f);
   EXPECT_EQ(alxGainToLinear(0.5f), 117.0f / 128.0f);
   // Every entry of the table finds its own index again.
   for (S32 i = 1; i < 128; i++)
      EXPECT_EQ(alxGainToLinear(alxLinearToGain(F32(i) / 128.0f)), F32(i) / 128.0f) << i;
}

// A name matches only if it supports the whole requested use: AL_POSITION is refused as a single
// Float, AL_DIRECTION for the listener. Failure is -1, also for a null name.
TEST(AudioEnumTest, NamesMatchWithoutCaseAndOnlyForTheirUses)
{
   using namespace Audio;
   EXPECT_EQ(getEnum("al_gain_linear", Source | Set | Float), AL_GAIN_LINEAR);
   EXPECT_EQ(getEnum("AL_POSITION", Listener | Set | Float3), AL_POSITION);
   EXPECT_EQ(getEnum("AL_POSITION", Source | Get | Float), -1);
   EXPECT_EQ(getEnum("AL_DIRECTION", Listener | Get | Float3), -1);
   EXPECT_EQ(getEnum("AL_LOOPING", Source | Get | Int), AL_LOOPING);
   EXPECT_EQ(getEnum("AL_VENDOR", Context | Get), AL_VENDOR);
   EXPECT_EQ(getEnum("AL_NOTHING", Source), -1);
   EXPECT_EQ(getEnum(nullptr, Source), -1);
}

TEST_F(AudioLayerTest, OneShotPlaysAndIsFreedOnceFinished)
{
   putTone("tone.wav", 60);
   const AudioDescriptionRecord d = describe(1.0f);
   const AudioHandle created = alxCreateSourceFromData(&d, "tone.wav");
   ASSERT_NE(created, NULL_AUDIOHANDLE);
   // A plain one-shot that got a source carries none of these state bits, so playing it can return
   // the same handle value.
   EXPECT_EQ(created & (NotStarted | StreamNotPlayed | Looping | Streaming), 0u);
   EXPECT_FALSE(alxIsPlayingHandle(created));
   EXPECT_EQ(alxPlayHandle(created), created);
   EXPECT_TRUE(alxIsPlayingHandle(created));
   // The source is given back in alxUpdate, not at the moment the sound ends. After that the
   // handle is dead and playing it again returns null.
   updateWhenPlayedOut(created);
   EXPECT_FALSE(alxIsPlayingHandle(created));
   EXPECT_EQ(alxPlayHandle(created), NULL_AUDIOHANDLE);

   // Not played in the frame it was made: a one-shot keeps its source and
   // plays when asked frames later; a loop gives up its source but still
   // plays when asked.
   const AudioHandle late = alxCreateSourceFromData(&d, "tone.wav");
   const AudioDescriptionRecord looping = describe(1.0f, true);
   const AudioHandle lateLoop = alxCreateSourceFromData(&looping, "tone.wav");
   // Three updates without a play call let both sounds pass the frame they were made in.
   for (S32 frame = 0; frame < 3; frame++)
      alxUpdate();
   EXPECT_FALSE(alxIsPlayingHandle(late));
   EXPECT_EQ(alxPlayHandle(late), late);
   EXPECT_TRUE(alxIsPlayingHandle(late));
   EXPECT_EQ(alxPlayHandle(lateLoop), lateLoop);
   EXPECT_TRUE(alxIsPlayingHandle(lateLoop));
}

TEST_F(AudioLayerTest, APreparedOneShotGivesItsSourceOnlyToALouderSound)
{
   putTone("tone.wav", 3000);
   const AudioDescriptionRecord quiet = describe(0.2f);
   const AudioHandle prepared = alxCreateSourceFromData(&quiet, "tone.wav");
   ASSERT_NE(prepared, NULL_AUDIOHANDLE);
   // Starts at 1 because the prepared sound already holds a source; together they fill all of
   // them. The tone lasts 3 seconds so that none ends during the test.
   for (S32 i = 1; i < Audio::MaxSources; i++)
      ASSERT_NE(play(1.0f), NULL_AUDIOHANDLE) << i;
   alxUpdate();
   // Equal volume is not enough to take a source; the new sound must be strictly louder than the
   // one it replaces.
   EXPECT_EQ(play(0.2f), NULL_AUDIOHANDLE) << "no louder than the prepared sound";
   ASSERT_NE(play(1.0f), NULL_AUDIOHANDLE) << "louder: takes the prepared sound's source";
   // A one-shot that loses its source is gone for good. Unlike a loop, it does not wait for
   // another.
   EXPECT_EQ(alxPlayHandle(prepared), NULL_AUDIOHANDLE);
}

TEST_F(AudioLayerTest, SoundsThatCannotBeHeardAreNotMade)
{
   putTone("tone.wav");
   // From here on, one reason at a time makes the sound impossible: volume, file, description,
   // channel number, channel volume. Volume returns to 1 first, so that it cannot explain the
   // later refusals.
   AudioDescriptionRecord d = describe(0.04f);
   EXPECT_EQ(alxCreateSourceFromData(&d, "tone.wav"), NULL_AUDIOHANDLE);
   d.volume = 1.0f;
   EXPECT_EQ(alxCreateSourceFromData(&d, "missing.wav"), NULL_AUDIOHANDLE);
   EXPECT_EQ(alxCreateSourceFromData(&d, ""), NULL_AUDIOHANDLE);
   EXPECT_EQ(alxCreateSourceFromData(nullptr, "tone.wav"), NULL_AUDIOHANDLE);
   d.type = 32;
   EXPECT_EQ(alxCreateSourceFromData(&d, "tone.wav"), NULL_AUDIOHANDLE);
   d.type = -1;
   EXPECT_EQ(alxCreateSourceFromData(&d, "tone.wav"), NULL_AUDIOHANDLE);
   d.type = 5;
   ASSERT_TRUE(alxSetChannelVolume(5, 0.0f));
   EXPECT_EQ(alxCreateSourceFromData(&d, "tone.wav"), NULL_AUDIOHANDLE);
   EXPECT_FALSE(alxSetChannelVolume(32, 1.0f));
   // An excessive volume on a valid channel is accepted and clamped to 1, while channel 32 is
   // refused outright.
   EXPECT_TRUE(alxSetChannelVolume(3, 7.0f));
   EXPECT_EQ(alxGetChannelVolume(3), 1.0f);

   alxClose();
   // Type goes back to 0 because channel 5 is muted; the closed device is then the reason left for
   // the refusal.
   d.type = 0;
   EXPECT_EQ(alxCreateSourceFromData(&d, "tone.wav"), NULL_AUDIOHANDLE);
}

TEST_F(AudioLayerTest, SeventeenthSoundTakesTheQuietestSourceOrIsNotMade)
{
   putTone("tone.wav", 3000);
   std::vector<AudioHandle> handles;
   for (S32 i = 0; i < Audio::MaxSources; i++) {
      // Volumes run from 0.2 to 0.95 in steps of 0.05, so handles[0] is the one quietest sound and
      // the first to be replaced.
      handles.push_back(play(0.2f + 0.05f * F32(i)));
      ASSERT_NE(handles.back(), NULL_AUDIOHANDLE) << i;
   }
   // 0.3 beats the 0.2 of handles[0] and takes its source. The quietest left is handles[1] at
   // 0.25, which the last request merely equals.
   const AudioHandle louder = play(0.3f);
   ASSERT_NE(louder, NULL_AUDIOHANDLE);
   EXPECT_TRUE(alxIsPlayingHandle(louder));
   EXPECT_FALSE(alxIsPlayingHandle(handles[0]));
   for (S32 i = 1; i < Audio::MaxSources; i++)
      EXPECT_TRUE(alxIsPlayingHandle(handles[i])) << i;
   // No playing sound is quieter than this one.
   EXPECT_EQ(play(0.25f), NULL_AUDIOHANDLE);
}

TEST_F(AudioLayerTest, LoopWithoutASourceWaitsForOne)
{
   putTone("tone.wav", 3000);
   putTone("loop.wav", 100);
   std::vector<AudioHandle> loud;
   for (S32 i = 0; i < Audio::MaxSources; i++)
      loud.push_back(play(0.9f));

   const AudioDescriptionRecord d = describe(0.5f, true);
   const AudioHandle loop = alxCreateSourceFromData(&d, "loop.wav");
   ASSERT_NE(loop, NULL_AUDIOHANDLE);
   EXPECT_TRUE(loop & Looping);
   // Playing a loop that has no source succeeds and returns its handle: the loop is now waiting,
   // and alxIsPlayingHandle stays false until it gets a source. Its parameters are readable
   // meanwhile.
   EXPECT_EQ(alxPlayHandle(loop), loop);
   EXPECT_FALSE(alxIsPlayingHandle(loop));
   EXPECT_EQ(alxGetSourceiValue(loop, AL_LOOPING), 1);

   alxStopSource(loud[3]);
   // The update hands the freed source to the waiting loop.
   alxUpdate();
   EXPECT_TRUE(alxIsPlayingHandle(loop));

   // Too quiet to ever come back, though sources are free.
   const AudioDescriptionRecord faint = describe(0.04f, true);
   // At this volume a one-shot would be refused, but a loop is still made, since its volume may
   // rise later.
   const AudioHandle whisper = alxCreateSourceFromData(&faint, "loop.wav");
   ASSERT_NE(whisper, NULL_AUDIOHANDLE);
   EXPECT_EQ(alxPlayHandle(whisper), whisper);
   // Frees one more source, so that the low volume is what keeps the loop silent.
   alxStopSource(loud[4]);
   alxUpdate();
   EXPECT_FALSE(alxIsPlayingHandle(whisper));
}

TEST_F(AudioLayerTest, TwentyLoopsAreCulledAndRestarted)
{
   putTone("loop.wav", 100);
   std::vector<AudioHandle> loops;
   for (S32 i = 0; i < 20; i++) {
      // Volumes rise from 0.2 to 0.77. The first 16 loops fill the sources, and each of the last
      // four takes the source of the quietest one then playing: loops 0, 1, 2 and 3 in turn.
      loops.push_back(play(0.2f + 0.03f * F32(i), true, "loop.wav"));
      ASSERT_NE(loops.back(), NULL_AUDIOHANDLE) << i;
   }
   // The four quietest lost their sources to louder loops.
   for (S32 i = 0; i < 20; i++)
      EXPECT_EQ(alxIsPlayingHandle(loops[i]), i >= 4) << i;

   // Four sources become free for the four culled loops, so a lack of sources cannot be what holds
   // them back in the next check.
   for (S32 i = 16; i < 20; i++)
      alxStopSource(loops[i]);
   alxSourcefValue(loops[0], AL_GAIN_LINEAR, 0.05f); // too quiet to return
   alxUpdate();
   for (S32 i = 0; i < 4; i++)
      EXPECT_FALSE(alxIsPlayingHandle(loops[i])) << "back within 500 ms: " << i;

   // A culled loop may return only after CullRestartDelay; the extra 50 ms keeps the wait clear of
   // the limit. Loops 1 to 3 then come back, while loop 0 stays out at 0.05.
   sleepMs(Audio::CullRestartDelay + 50);
   alxUpdate();
   EXPECT_FALSE(alxIsPlayingHandle(loops[0]));
   for (S32 i = 1; i < 16; i++)
      EXPECT_TRUE(alxIsPlayingHandle(loops[i])) << i;
   for (S32 i = 16; i < 20; i++)
      EXPECT_EQ(alxPlayHandle(loops[i]), NULL_AUDIOHANDLE) << "stopped loops stay stopped: " << i;
}

TEST_F(AudioLayerTest, ParametersReachTheSourceOrTheWaitingRecord)
{
   putTone("loop.wav", 100);
   const AudioHandle playing = play(0.8f, true, "loop.wav");
   alxSourcefValue(playing, AL_GAIN_LINEAR, 0.5f);
   EXPECT_EQ(alxGetSourcefValue(playing, AL_GAIN_LINEAR), 0.5f);
   // AL_GAIN_LINEAR and AL_GAIN are two views of one setting: linear 0.5 goes through the volume
   // table and reads back as gain 0.123.
   EXPECT_EQ(alxGetSourcefValue(playing, AL_GAIN), 0.123f);
   alxSourcefValue(playing, AL_PITCH, 1.5f);
   EXPECT_EQ(alxGetSourcefValue(playing, AL_PITCH), 1.5f);
   alxSource3fValue(playing, AL_POSITION, 1.0f, 2.0f, 3.0f);
   F32 x = 0, y = 0, z = 0;
   alxGetSource3fValue(playing, AL_POSITION, &x, &y, &z);
   EXPECT_EQ(Point3F(x, y, z), Point3F(1.0f, 2.0f, 3.0f));

   // A loop with no source keeps what is set in its record.
   std::vector<AudioHandle> loud;
   // These loops also push out `playing`, now at 0.5, and leave all sources at full volume. The
   // next loop, at 0.5, therefore gets a handle but no source.
   for (S32 i = 0; i < Audio::MaxSources; i++)
      loud.push_back(play(1.0f, true, "loop.wav"));
   const AudioDescriptionRecord d = describe(0.5f, true);
   const AudioHandle waiting = alxCreateSourceFromData(&d, "loop.wav");
   ASSERT_NE(waiting, NULL_AUDIOHANDLE);
   ASSERT_FALSE(alxIsPlayingHandle(waiting));
   alxSourcefValue(waiting, AL_PITCH, 0.75f);
   // The reverse conversion: a gain of 0.123 written here must read back as linear 0.5 from the
   // record.
   alxSourcefValue(waiting, AL_GAIN, 0.123f);
   alxSourcefValue(waiting, AL_REFERENCE_DISTANCE, 4.0f);
   alxSource3fValue(waiting, AL_DIRECTION, 0.0f, 0.0f, -1.0f);
   alxSourceiValue(waiting, AL_CONE_INNER_ANGLE, 90);
   EXPECT_EQ(alxGetSourcefValue(waiting, AL_PITCH), 0.75f);
   EXPECT_EQ(alxGetSourcefValue(waiting, AL_GAIN_LINEAR), 0.5f);
   EXPECT_EQ(alxGetSourcefValue(waiting, AL_REFERENCE_DISTANCE), 4.0f);
   EXPECT_EQ(alxGetSourceiValue(waiting, AL_CONE_INNER_ANGLE), 90);
   alxGetSource3fValue(waiting, AL_DIRECTION, &x, &y, &z);
   EXPECT_EQ(Point3F(x, y, z), Point3F(0.0f, 0.0f, -1.0f));

   MatrixF transform;
   // Builds an identity matrix: elements 0, 5, 10 and 15 are 1.
   for (S32 i = 0; i < 16; i++)
      transform[i] = (i % 5 == 0) ? 1.0f : 0.0f;
   transform.setPosition(Point3F(5.0f, 6.0f, 7.0f));
   // One call sets both vectors: the position comes from the matrix, and the direction becomes its
   // Y axis, replacing the (0, 0, -1) set before.
   alxSourceMatrixF(waiting, &transform);
   alxGetSource3fValue(waiting, AL_POSITION, &x, &y, &z);
   EXPECT_EQ(Point3F(x, y, z), Point3F(5.0f, 6.0f, 7.0f));
   alxGetSource3fValue(waiting, AL_DIRECTION, &x, &y, &z);
   EXPECT_EQ(Point3F(x, y, z), Point3F(0.0f, 1.0f, 0.0f));

   alxListenerfValue(AL_GAIN_LINEAR, 0.5f);
   EXPECT_EQ(alxGetListenerfValue(AL_GAIN), 0.123f);
   EXPECT_EQ(alxGetListenerfValue(AL_GAIN_LINEAR), 0.5f);
}

TEST_F(AudioLayerTest, HandleNumbersWrapBelowTheFlagBits)
{
   putTone("tone.wav", 40);
   // The next number is 0x0fffffff, the last that fits below the flags. Counting on would spill
   // into a flag bit, so numbering restarts at 1; 0 is skipped because a handle of 0 means
   // failure.
   Audio::setHandleCounter(0x0ffffffe);
   const AudioHandle last = play(1.0f);
   const AudioHandle wrapped = play(1.0f);
   EXPECT_EQ(last & Number, 0x0fffffffu);
   EXPECT_EQ(wrapped & Number, 1u);
   // The wrapped handle is an ordinary one-shot: played out, it is freed.
   updateWhenPlayedOut(wrapped);
   EXPECT_EQ(alxPlayHandle(wrapped), NULL_AUDIOHANDLE);
   EXPECT_EQ(alxFindAudioStreamSource(wrapped), nullptr);
}

TEST_F(AudioLayerTest, BuffersAreSharedFoundByNameAndReloadedAfterReopening)
{
   putTone("tone.wav", 250);
   put("only.ogg", TestSounds::ogg(1, 22050, TestSounds::sine(2205, 50.0)));

   ResourceHandle first = AudioBuffer::find("tone.wav");
   ResourceHandle second = AudioBuffer::find("TONE.WAV");
   ASSERT_TRUE(first);
   // Names that differ in case lead to one shared buffer, so its samples are loaded once for both
   // handles.
   EXPECT_EQ(first.getInstance(), second.getInstance());
   AudioBuffer* buffer = first.get<AudioBuffer>();
   const ALuint id = buffer->getALBuffer();
   ASSERT_NE(id, 0u);
   EXPECT_EQ(buffer->getALBuffer(), id);
   EXPECT_NEAR(alxGetWaveLen(id), 250.0f, 0.5f);
   {
      ConCapture capture;
      // Buffer 0 gives length 0 and one console line, not an error from the device.
      EXPECT_EQ(alxGetWaveLen(0), 0.0f);
      EXPECT_EQ(capture.take(), std::vector<std::string>{"alxGetWaveLen: invalid buffer"});
   }

   // A missing ".wav" is looked for as ".ogg".
   ResourceHandle fallback = AudioBuffer::find("only.wav");
   ASSERT_TRUE(fallback);
   EXPECT_STREQ(fallback.get<AudioBuffer>()->getFilename(), "only.ogg");
   EXPECT_NEAR(alxGetWaveLen(fallback.get<AudioBuffer>()->getALBuffer()), 100.0f, 0.5f);
   EXPECT_FALSE(AudioBuffer::find("nothing.wav"));

   // The buffer died with the device: reopening loads it again.
   alxClose();
   EXPECT_EQ(buffer->getALBuffer(), 0u);
   ASSERT_TRUE(alxOpen());
   // The new id may or may not equal the old one, so the test checks the length of the sound
   // instead.
   const ALuint reloaded = buffer->getALBuffer();
   ASSERT_NE(reloaded, 0u);
   EXPECT_NEAR(alxGetWaveLen(reloaded), 250.0f, 0.5f);
}

TEST_F(AudioLayerTest, FailedLoadIsRetriedOnTheNextRequest)
{
   put("broken.wav", "RIFF....WAVEjunk");
   // Finding the file succeeds although its content is no usable WAV; the failure shows when the
   // samples are asked for. It must not be remembered, because the same handle loads once the file
   // is good.
   ResourceHandle handle = AudioBuffer::find("broken.wav");
   ASSERT_TRUE(handle);
   EXPECT_EQ(handle.get<AudioBuffer>()->getALBuffer(), 0u);
   putTone("broken.wav", 100);
   EXPECT_NE(handle.get<AudioBuffer>()->getALBuffer(), 0u);
}

TEST_F(ClosedAudioTest, BufferWithoutAContextStaysUnloaded)
{
   putTone("tone.wav");
   // The resource is found without a device; a buffer id, however, needs an open context, so it
   // stays 0.
   ResourceHandle handle = AudioBuffer::find("tone.wav");
   ASSERT_TRUE(handle);
   EXPECT_EQ(handle.get<AudioBuffer>()->getALBuffer(), 0u);
   EXPECT_FALSE(alxIsOpen());
}

TEST_F(AudioLayerTest, VideoThreadFeedsItsStreamWhileTheMainThreadUpdates)
{
   putTone("tone.wav", 3000);
   AudioDescriptionRecord d = describe(1.0f, false, true);
   // The name picks a stream that code feeds by hand, not a file.
   const AudioHandle handle = alxCreateSourceFromData(&d, "oggMixedStream");
   ASSERT_NE(handle, NULL_AUDIOHANDLE);
   auto* mixed = dynamic_cast<OggMixedStreamSource*>(alxFindAudioStreamSource(handle));
   ASSERT_NE(mixed, nullptr);

   std::atomic<bool> stop{false};
   std::atomic<S32> queued{0};
   std::thread video([&] {
      const std::vector<int16_t> silence(512, 0);
      bool started = false;
      while (!stop) {
         // Returns 0 while all buffers are still queued. The thread then yields and asks again
         // until the mixer has played one.
         const ALuint buffer = mixed->getAvailableBuffer();
         if (!buffer) {
            std::this_thread::yield();
            continue;
         }
         alBufferData(buffer, AL_FORMAT_MONO16, silence.data(), ALsizei(silence.size() * 2), 22050);
         if (mixed->queueBuffer(buffer))
            queued++;
         // Eight buffers of 512 samples at 22,050 Hz are about 186 ms, a reserve that keeps the
         // source from running dry right after it starts.
         if (!started && queued >= 8)
            started = alxPlayHandle(handle) != NULL_AUDIOHANDLE;
      }
   });
   // Meanwhile the main thread makes, updates and stops other sounds.
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
   // 160 is more than the 128 buffers of the stream, so at least 32 must have been played and
   // handed out again. The deadline ends the loop if that does not happen.
   while (queued < 160 && std::chrono::steady_clock::now() < deadline) {
      const AudioHandle other = play(0.5f);
      alxUpdate();
      alxStopSource(other);
      sleepMs(5);
   }
   stop = true;
   // The thread uses `mixed` until it ends, and alxStopSource below removes that stream, so the
   // join has to come first.
   video.join();
   // Buffers came back from the source after the 128 it was first given.
   EXPECT_GE(queued, 160);
   alxStopSource(handle);
   EXPECT_EQ(alxFindAudioStreamSource(handle), nullptr);
}
