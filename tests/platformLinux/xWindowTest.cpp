// The real executable and the real window under a private X server: a key
// typed into the window runs the script bound to it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/platformAlert.h"
#include "support/engineProcess.h"
#include "support/tempDir.h"
#include "xSession.h"

namespace
{
class XWindowTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      if (!xsession::Server::available())
         GTEST_SKIP() << "Xvfb or xdotool is not installed";
      ASSERT_TRUE(mServer.start()) << "Xvfb did not start";
   }
   std::vector<std::string> xEnv() const { return {"DISPLAY=" + mServer.display(), "SDL_VIDEODRIVER=x11"}; }

   xsession::Server mServer;
   TempDir mDir;
};

TEST_F(XWindowTest, KeyTypedIntoTheWindowRunsItsBinding)
{
   const std::string quessa = engineProcess::path();
   ASSERT_FALSE(quessa.empty()) << "the quessa executable is not built";
   mDir.put("keys.cs", "echo(\"window open:\" SPC createCanvas(\"Quessa Key Window\"));\n"
                       "GlobalActionMap.bindCmd(keyboard, \"q\", \"echo(\\\"q reached the script\\\"); quit();\", \"\");\n"
                       // Never outlives the test, whatever happens to the keys.
                       "schedule(60000, 0, quit);\n");
   const std::string log = mDir / "out.txt";
   std::vector<std::string> env = xEnv();
   env.push_back("QUESSA_RUNTIME_DIR=" + mDir.path());
   env.push_back("QUESSA_HEADLESS_ALERTS=1");
   const pid_t game = xsession::spawn({quessa, "keys.cs"}, env, log, -1, mDir.path());
   ASSERT_GT(game, 0);

   int status = 0;
   const std::string id =
      xsession::capture({"timeout", "45", "xdotool", "search", "--sync", "--name", "^Quessa Key Window$"}, env, 50,
                        &status);
   bool done = false;
   if (!id.empty()) {
      const std::string window = id.substr(0, id.find('\n'));
      xsession::capture({"timeout", "5", "xdotool", "windowfocus", "--sync", window}, env, 8);
      // Typed again until the game ends, in case its window took the focus
      // after the first key went by.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
      while (!(done = xsession::ended(game, status)) && std::chrono::steady_clock::now() < deadline) {
         xsession::capture({"timeout", "5", "xdotool", "key", "q"}, env, 8);
         std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
   }
   if (!done)
      status = xsession::waitFor(game, 1);
   const std::string out = mDir.get("out.txt");
   ASSERT_FALSE(id.empty()) << "the window never appeared\n" << out;
   EXPECT_EQ(status, 0) << out;
   EXPECT_NE(out.find("window open: 1"), std::string::npos) << out;
   EXPECT_NE(out.find("q reached the script"), std::string::npos) << out;
}

TEST_F(XWindowTest, AlertsOfTestRunsNeverWaitForAClick)
{
   // The box would wait for ever on this display: the child must come back.
   const pid_t child = fork();
   if (child == 0) {
      setenv("DISPLAY", mServer.display().c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      setenv("QUESSA_HEADLESS_ALERTS", "1", 1);
      Platform::alertOK("Error", "Nobody is there to click.");
      _exit(Platform::alertOKCancel("Question", "Go on?") ? 3 : 0);
   }
   ASSERT_GT(child, 0);
   EXPECT_EQ(xsession::waitFor(child, 10), 0);
}
}
