// The real executable in a real window under a private X server: clicks,
// a drag from one control to another and an accelerator key, made with
// xdotool, reach the controls of a screen the game script builds.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platformLinux/xSession.h"
#include "support/engineProcess.h"
#include "support/tempDir.h"

namespace
{
// Each note is echoed and also appended to $round with a semicolon, so a finished round reads as
// one string in event order. endRound looks for the six expected notes as an unbroken run: extra
// notes before or after do no harm, but a gap or a stray note between them clears $round and the
// next round starts afresh.
const char* const kGame = R"(
$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "800 600 32";
$pref::Video::displayDevice = "OpenGL";
$DisableSystemProfiling = true;
echo("window open:" SPC createCanvas("Quessa GUI Window"));
new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; modal = true; };
$round = "";
function note(%line) { echo(%line); $round = $round @ %line @ ";"; }
function Near::onMouseDown(%this) { note("down on Near"); }
function Near::onMouseUp(%this) { note("up on Near"); }
function Near::onMouseLeave(%this) { note("left Near"); }
function Far::onMouseEnter(%this) { note("entered Far"); }
function Far::onMouseUp(%this) { note("up on Far"); }
// A busy machine can drop the first events of a round before the window
// takes them: the game ends only after one whole round, else waits for the next.
function endRound()
{
   echo("accelerator ran");
   if (strstr($round, "down on Near;up on Near;down on Near;left Near;entered Far;up on Far;") >= 0)
      quit();
   $round = "";
}
new GuiControl(Screen) {
   new GuiBitmapCtrl(Near) { position = "20 20"; extent = "100 100"; };
   new GuiBitmapCtrl(Far) { position = "300 20"; extent = "100 100"; };
   new GuiControl(Quitter) { accelerator = "ctrl k"; command = "endRound();"; };
};
Canvas.setContent(Screen);
Quitter.setActive(true);
schedule(60000, 0, quit);
)";
}

TEST(GuiXWindowTest, ClicksDragsAndAcceleratorsReachTheControlsOfTheRealWindow)
{
   if (!xsession::Server::available())
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
   xsession::Server server;
   ASSERT_TRUE(server.start()) << "Xvfb took no clients within " << xsession::kPatienceSeconds << " s";
   const std::string quessa = engineProcess::path();
   ASSERT_FALSE(quessa.empty()) << "the quessa executable is not built";
   TempDir dir;
   dir.put("gui.cs", kGame);
   const std::vector<std::string> env = {"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11",
                                         "QUESSA_RUNTIME_DIR=" + dir.path(), "QUESSA_HEADLESS_ALERTS=1"};
   const pid_t game = xsession::spawn({quessa, "gui.cs"}, env, dir / "out.txt", -1, dir.path());
   ASSERT_GT(game, 0);

   int status = 0;
   // With --sync, xdotool waits until a matching window exists, and timeout bounds that wait. The
   // anchored pattern accepts only the whole title.
   const std::string id = xsession::capture(
      {"timeout", xsession::kPatience, "xdotool", "search", "--sync", "--name", "^Quessa GUI Window$"}, env,
      xsession::kPatienceSeconds + 5, &status);
   bool done = false;
   // A missing window is not asserted yet: an assertion returns at once, before the game has been
   // waited for and its output read.
   if (!id.empty()) {
      // xdotool prints one id per line; the first is used.
      const std::string window = id.substr(0, id.find('\n'));
      // Key events sent without a window id go to the focused window, so ctrl+k depends on this.
      xsession::capture({"timeout", "5", "xdotool", "windowfocus", "--sync", window}, env, 8);
      // The arguments are taken by value, since the prefix is inserted into them.
      auto xdo = [&](std::vector<std::string> args) {
         args.insert(args.begin(), {"timeout", "5", "xdotool"});
         xsession::capture(args, env, 8);
      };
      // Done again until the game ends, in case the window was not ready
      // for the first round.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(xsession::kPatienceSeconds);
      while (!(done = xsession::ended(game, status)) && std::chrono::steady_clock::now() < deadline) {
         // Window point 70,70 lies in Near, which covers 20 to 120 both ways; 350,70 lies in Far,
         // which spans 300 to 400 across.
         xdo({"mousemove", "--window", window, "70", "70"});
         xdo({"click", "1"});
         // The button stays down during the move, so Far must get the release although Near took
         // the press.
         xdo({"mousedown", "1"});
         xdo({"mousemove", "--window", window, "350", "70"});
         xdo({"mouseup", "1"});
         xdo({"mousemove", "--window", window, "70", "70"});
         // This runs endRound, which quits or clears $round.
         xdo({"key", "ctrl+k"});
         // Gives the game time to act on the key before it is polled again.
         std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
   }
   // When the loop saw the end, the status it received is kept.
   if (!done)
      status = xsession::waitFor(game, 1);
   const std::string out = dir.get("out.txt");
   ASSERT_FALSE(id.empty()) << "the window never appeared\n" << out;
   EXPECT_EQ(status, 0) << out;
   EXPECT_NE(out.find("window open: 1"), std::string::npos) << out;
   // In the order they happened within one round.
   size_t at = 0;
   // The search resumes at the last match, not behind it; neighbouring texts differ, so none can
   // match the same place twice. A missing text leaves the position alone and the rest are still
   // checked.
   for (const char* line : {"down on Near", "up on Near", "down on Near", "left Near", "entered Far", "up on Far",
                            "accelerator ran"}) {
      const size_t found = out.find(line, at);
      EXPECT_NE(found, std::string::npos) << "missing \"" << line << "\" in order\n" << out;
      if (found != std::string::npos)
         at = found;
   }
}
