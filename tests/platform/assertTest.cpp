/*
 * Checks how a failed assertion ends the process or lets it go on, depending on its severity and
 * on whether a handler is installed. The fatal cases run in death-test child processes, so the
 * handler they create and the exit they cause never reach the test process. What a child printed
 * to stderr is matched against a pattern. Warnings return to the caller, so they run in the test
 * process itself with its output captured.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "game/scriptLibraries.h"
#include "script/console.h"
#include "base/platformAssert.h"

namespace
{
// Reports whether the dialog saw the report in progress, then declines it.
class Declining : public PlatformAssert
{
public:
   // The printed line is the only trace a child process leaves of the title, the retry flag and
   // the busy state.
   bool displayMessage(const char* title, const char* message, bool retry) override
   {
      std::fprintf(stderr, "[%s|%s|retry=%d|busy=%d]\n", title, message, int(retry), int(isAssertInProgress()));
      return false;
   }
};

void failFatal()
{
   PlatformAssert::create(new Declining());
   PlatformAssert::raise(PlatformAssert::Fatal, "core/thing.cpp", 42, "bad thing");
}

void failISV()
{
   PlatformAssert::create(new Declining());
   PlatformAssert::raise(PlatformAssert::FatalISV, "core/other.cpp", 7, "no way on");
}
}

TEST(AssertDeathTest, DeclinedFatalChecksEndWithExitCodeOne)
{
   EXPECT_EXIT(failFatal(), ::testing::ExitedWithCode(1),
               "\\[Fatal: \\(core/thing.cpp @ 42\\)\\|bad thing\\|retry=1\\|busy=1\\]");
   // An ISV failure offers no retry, so the flag prints as 0 where the plain fatal one prints 1.
   EXPECT_EXIT(failISV(), ::testing::ExitedWithCode(1),
               "\\[Fatal-ISV: \\(core/other.cpp @ 7\\)\\|no way on\\|retry=0\\|busy=1\\]");
}

TEST(AssertDeathTest, DisableAssertsEndsAtOnceWithoutTheDialog)
{
   // With $FP::DisableAsserts set, the dialog never shows (it would print).
   EXPECT_EXIT(
      {
         Con::init();
         ScriptLibraries::registerAll();
         Con::setVariable("$FP::DisableAsserts", "1");
         PlatformAssert::create(new Declining());
         PlatformAssert::raise(PlatformAssert::Fatal, "core/thing.cpp", 42, "bad thing");
      },
      ::testing::ExitedWithCode(1), ::testing::Not(::testing::HasSubstr("retry=")));
}

TEST(AssertDeathTest, DefaultHandlerWithoutDisplayEndsWithExitCodeOne)
{
   // Headless, the alert prints and declines: no dialog can block a test run.
   EXPECT_EXIT(
      {
         PlatformAssert::create();
         AssertFatal(1 + 1 == 3, "arithmetic");
      },
      ::testing::ExitedWithCode(1), "Fatal: \\(.*assertTest.cpp @ [0-9]+\\): arithmetic");
}

TEST(AssertDeathTest, WithoutHandlerAFatalCheckPrintsAndStops)
{
   // The empty pattern accepts any output; just the abnormal end of the child is checked.
   EXPECT_DEATH(AssertISV(false, "early"), "");
   ::testing::internal::CaptureStdout();
   EXPECT_TRUE(PlatformAssert::raise(PlatformAssert::Warning, "a.cpp", 3, "careful"));
   EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nWarning: (a.cpp @ 3) careful\n");
}

TEST(Assert, WarningsNeverStop)
{
   PlatformAssert::create(new Declining());
   ::testing::internal::CaptureStderr();
   AssertWarn(false, "just so you know");
   // Declining prints whenever its dialog is shown, so empty output proves the warning never got
   // that far.
   EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
   EXPECT_FALSE(isAssertInProgress());
   // This handler was created in the test process, not in a child, and would otherwise stay for
   // later tests.
   PlatformAssert::destroy();
}

TEST(Assert, FormatTempTextSharesOneBuffer)
{
   const char* first = formatTempText("%s-%d", "x", 5);
   EXPECT_STREQ(first, "x-5");
   const char* second = formatTempText("%05d", 42);
   // This compares addresses, not text: the second call overwrote the buffer, so first now reads
   // 00042 too.
   EXPECT_EQ(first, second);
   EXPECT_STREQ(second, "00042");
}
