// The real executable and the real window under a private X server: a key
// typed into the window runs the script bound to it, and the system's arrow
// shows over the window until the game sets a cursor of its own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <unistd.h>

#include <chrono>
#include <string>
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
      ASSERT_TRUE(mServer.start()) << "Xvfb took no clients within " << xsession::kPatienceSeconds << " s";
      mEnv = {"DISPLAY=" + mServer.display(), "SDL_VIDEODRIVER=x11", "QUESSA_RUNTIME_DIR=" + mDir.path(),
              "QUESSA_HEADLESS_ALERTS=1"};
   }
   /// Starts the game script `name` on this display, its output to out.txt.
   pid_t startGame(const std::string& name)
   {
      return xsession::spawn({engineProcess::path(), name}, mEnv, mDir / "out.txt", -1, mDir.path());
   }
   /// The id of the window titled `title`, focused; "" when it never appeared.
   std::string focusWindow(const std::string& title)
   {
      const std::string id =
         xsession::capture({"timeout", xsession::kPatience, "xdotool", "search", "--sync", "--name", "^" + title + "$"},
                           mEnv, xsession::kPatienceSeconds + 5);
      if (id.empty())
         return id;
      const std::string window = id.substr(0, id.find('\n'));
      xsession::capture({"timeout", "5", "xdotool", "windowfocus", "--sync", window}, mEnv, 8);
      return window;
   }
   /// Types `key` until the game ends, in case its window took the focus
   /// after the first one went by; the game's exit status.
   int typeUntilEnded(pid_t game, const std::string& key)
   {
      int status = -1;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(xsession::kPatienceSeconds);
      while (!xsession::ended(game, status)) {
         if (std::chrono::steady_clock::now() > deadline)
            return xsession::waitFor(game, 1);
         xsession::capture({"timeout", "5", "xdotool", "key", key}, mEnv, 8);
         std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
      return status;
   }

   xsession::Server mServer;
   TempDir mDir;
   std::vector<std::string> mEnv;
};

TEST_F(XWindowTest, KeyTypedIntoTheWindowRunsItsBinding)
{
   ASSERT_FALSE(engineProcess::path().empty()) << "the quessa executable is not built";
   mDir.put("keys.cs", "echo(\"window open:\" SPC createCanvas(\"Quessa Key Window\"));\n"
                       "GlobalActionMap.bindCmd(keyboard, \"q\", \"echo(\\\"q reached the script\\\"); quit();\", \"\");\n"
                       // Never outlives the test, whatever happens to the keys.
                       "schedule(60000, 0, quit);\n");
   const pid_t game = startGame("keys.cs");
   ASSERT_GT(game, 0);
   const std::string window = focusWindow("Quessa Key Window");
   const int status = window.empty() ? xsession::waitFor(game, 1) : typeUntilEnded(game, "q");
   const std::string out = mDir.get("out.txt");
   ASSERT_FALSE(window.empty()) << "the window never appeared\n" << out;
   EXPECT_EQ(status, 0) << out;
   EXPECT_NE(out.find("window open: 1"), std::string::npos) << out;
   EXPECT_NE(out.find("q reached the script"), std::string::npos) << out;
}

// The pointer's picture as the X server shows it: true when any pixel of it
// can be seen.
bool pointerVisible(const std::string& display)
{
   Display* x = XOpenDisplay(display.c_str());
   if (!x)
      return false;
   bool seen = false;
   if (XFixesCursorImage* image = XFixesGetCursorImage(x)) {
      for (int i = 0; i < image->width * image->height && !seen; i++)
         seen = (image->pixels[i] >> 24) != 0;
      XFree(image);
   }
   XCloseDisplay(x);
   return seen;
}

TEST_F(XWindowTest, TheSystemArrowShowsUntilTheGameSetsACursor)
{
   ASSERT_FALSE(engineProcess::path().empty()) << "the quessa executable is not built";
   mDir.put("cursor.cs",
            "createCanvas(\"Quessa Cursor Window\");\n"
            "new GuiControl(Screen);\n"
            "Canvas.setContent(Screen);\n"
            // Says so once the pointer's move reached the game, a few frames on.
            "function watchMouse() {\n"
            "   if (Canvas.getCursorPos() !$= \"0 0\") schedule(300, 0, echo, \"mouse seen\");\n"
            "   else schedule(50, 0, watchMouse);\n"
            "}\n"
            "watchMouse();\n"
            "GlobalActionMap.bindCmd(keyboard, \"c\", \"new GuiCursor(GameArrow); Canvas.setCursor(GameArrow);"
            " schedule(300, 0, echo, \\\"cursor set\\\");\", \"\");\n"
            "GlobalActionMap.bindCmd(keyboard, \"q\", \"quit();\", \"\");\n"
            "schedule(60000, 0, quit);\n");
   const pid_t game = startGame("cursor.cs");
   ASSERT_GT(game, 0);
   // Bounded waits for a line of the game's output, doing `step` meanwhile.
   auto awaitLine = [&](const std::string& line, const std::vector<std::string>& step) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(xsession::kPatienceSeconds);
      while (mDir.get("out.txt").find(line) == std::string::npos) {
         if (std::chrono::steady_clock::now() > deadline)
            return false;
         xsession::capture(step, mEnv, 8);
         std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
      return true;
   };
   const std::string window = focusWindow("Quessa Cursor Window");
   if (window.empty())
      xsession::waitFor(game, 1);
   ASSERT_FALSE(window.empty()) << "the window never appeared\n" << mDir.get("out.txt");

   // The pointer moves over the window, which hides it for a game's cursor.
   EXPECT_TRUE(awaitLine("mouse seen", {"timeout", "5", "xdotool", "mousemove", "--window", window, "100", "100"}))
      << mDir.get("out.txt");
   EXPECT_TRUE(pointerVisible(mServer.display())) << "no pointer over a game that has no cursor";

   // Once the game draws its own cursor the system's goes.
   EXPECT_TRUE(awaitLine("cursor set", {"timeout", "5", "xdotool", "key", "c"})) << mDir.get("out.txt");
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(xsession::kPatienceSeconds);
   for (int x = 101; pointerVisible(mServer.display()) && std::chrono::steady_clock::now() < deadline; x++) {
      xsession::capture({"timeout", "5", "xdotool", "mousemove", "--window", window, std::to_string(x), "100"}, mEnv,
                        8);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
   EXPECT_FALSE(pointerVisible(mServer.display())) << "the system pointer stays over the game's own cursor";
   EXPECT_EQ(typeUntilEnded(game, "q"), 0) << mDir.get("out.txt");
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
   EXPECT_EQ(xsession::waitFor(child, xsession::kPatienceSeconds), 0);
}
}
