#pragma once
// A started console and Sim, a resource folder of its own, and the audio layer
// opened on OpenAL Soft's null device (real mixing, no sound card).
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "audio/audio.h"
#include "audio/audioBuffer.h"
#include "core/resManager.h"
#include "script/compiledEval.h"
#include "support/scopedEnv.h"
#include "support/simFixture.h"
#include "support/tempDir.h"
#include "support/testSounds.h"

class AudioTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      mOldCwd = std::filesystem::current_path().string();
      ASSERT_EQ(chdir(mDir.path().c_str()), 0);
      ResourceManager::create();
      AudioBuffer::registerResourceTypes();
      if (openDevice()) {
         ASSERT_TRUE(alxOpen()) << "OpenAL Soft's null device did not open";
      }
   }

   void TearDown() override
   {
      alxClose();
      ResourceManager::destroy();
      EXPECT_EQ(chdir(mOldCwd.c_str()), 0);
      SimTest::TearDown();
   }

   /// Tests that open the device another way say so.
   virtual bool openDevice() { return true; }

   void put(const std::string& name, const std::string& bytes) { mDir.put(name, bytes); }

   /// A mono 16-bit WAV of `ms` milliseconds at 22,050 Hz.
   void putTone(const std::string& name, U32 ms = 100)
   {
      put(name, TestSounds::wav(1, 22050, 16, TestSounds::pcm16(TestSounds::sine(22050 * ms / 1000, 50.0))));
   }

   static void sleepMs(U32 ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
   /// Waits for a short sound to play out, then lets the layer update. The
   /// mixer runs on its own thread: a busy machine can hold it back.
   static void updateWhenPlayedOut(AudioHandle handle)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (alxIsPlayingHandle(handle) && std::chrono::steady_clock::now() < deadline)
         sleepMs(10);
      alxUpdate();
   }

   static AudioDescriptionRecord describe(F32 volume, bool looping = false, bool streaming = false)
   {
      AudioDescriptionRecord d;
      d.volume = volume;
      d.isLooping = looping;
      d.isStreaming = streaming;
      return d;
   }

   TempDir mDir;

private:
   ScopedEnv mDrivers{"ALSOFT_DRIVERS", "null"};
   std::string mOldCwd;
};
