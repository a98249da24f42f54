// The run-time OpenAL binding: inert stand-ins until a library is bound, a
// silent failure without one, a whole-or-nothing core table and optional
// extension entries.
#include <gtest/gtest.h>

#include "audio/audioFixture.h"
#include "platform/platformAudio.h"
#include "support/besideTest.h"
#include "support/conCapture.h"

namespace
{
class OpenALBindingTest : public ConsoleTest
{
protected:
   void TearDown() override
   {
      unbindOpenAL();
      ConsoleTest::TearDown();
   }
   ScopedEnv mDrivers{"ALSOFT_DRIVERS", "null"};
};

void expectInert()
{
   EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
   EXPECT_EQ(alGetEnumValue("AL_GAIN"), AL_INVALID_ENUM);
   EXPECT_EQ(alcGetError(nullptr), ALC_INVALID_DEVICE);
   EXPECT_EQ(alcOpenDevice(nullptr), nullptr);
   EXPECT_EQ(alGetString(AL_VENDOR), nullptr);
   EXPECT_EQ(alIsBuffer(1), AL_FALSE);
   EXPECT_EQ(alGetFloat(AL_GAIN), 0.0f);
   ALuint sources[2] = {7, 7};
   alGenSources(2, sources); // does nothing
   EXPECT_EQ(sources[0], 7u);
}
}

TEST_F(OpenALBindingTest, UnboundTableIsInert)
{
   expectInert();
   EXPECT_NE(EAXSet, nullptr);
   EXPECT_EQ(EAXGet(nullptr, 0, 0, nullptr, 0), 0);
}

TEST_F(OpenALBindingTest, MissingLibraryFailsSilently)
{
   ConCapture capture;
   EXPECT_FALSE(bindOpenAL("libquessa-no-such-sound-library.so"));
   EXPECT_TRUE(capture.take().empty());
   expectInert();
}

TEST_F(OpenALBindingTest, LibraryLackingOneFunctionReportsItOnceAndStaysInert)
{
   ConCapture capture;
   EXPECT_FALSE(bindOpenAL(besideTest(QUESSA_FAKE_OPENAL).c_str()));
   EXPECT_EQ(capture.take(), std::vector<std::string>{" Missing OpenAL function 'alDopplerVelocity'"});
   expectInert();
}

TEST_F(OpenALBindingTest, RealLibraryBindsSilentlyWithoutTheEaxExtension)
{
   // No Linux driver has Creative's extension: it is not asked for, and
   // binding says nothing about it.
   ConCapture capture;
   ASSERT_TRUE(bindOpenAL());
   EXPECT_TRUE(capture.take().empty());
   EXPECT_EQ(EAXSet, nullptr);
   EXPECT_EQ(EAXGet, nullptr);
   ALCdevice* device = alcOpenDevice(nullptr);
   ASSERT_NE(device, nullptr);
   EXPECT_TRUE(alcCloseDevice(device));

   // Binding again drops the first binding; unbinding restores every stand-in.
   ASSERT_TRUE(bindOpenAL());
   unbindOpenAL();
   expectInert();
   EXPECT_NE(EAXSet, nullptr);
}
