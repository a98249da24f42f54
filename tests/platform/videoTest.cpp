// The video layer over a recording device: selection rules, resolution
// lists, mode stepping, gamma and focus changes.
#include <cstdio>
#include <string>
#include <vector>

#include "script/consoleConstructor.h"
#include "platform/platformVideo.h"
#include "videoFixture.h"

namespace
{
// Calls from all fake devices in the order they came. It stands outside the devices because their
// destructors write to it too.
std::vector<std::string> sCalls;
// Kept apart from sCalls so that a gamma change after an activation does not hide the activation
// from sCalls.back().
std::vector<std::string> sGamma;

// Does no drawing: it logs what the video layer asks of it and reports each mode as set, so a case
// can compare the log with the rules it expects.
class FakeDevice : public DisplayDevice
{
public:
   FakeDevice(const char* name, std::vector<Resolution> modes)
   {
      mDeviceName = name;
      for (const Resolution& r : modes)
         mResolutionList.push_back(r);
   }
   ~FakeDevice() override { sCalls.push_back(std::string("free ") + mDeviceName); }
   void initDevice() override {}
   bool activate(U32 w, U32 h, U32 bpp, bool fs) override
   {
      // The call is logged and the mode stored before activateResult is returned, so a refused
      // activation still shows in the log.
      record("activate", w, h, bpp, fs);
      // The device tells the video layer which mode it is in. getRes and the mode stepping below
      // start from this value.
      Video::setCurrentResolution(Resolution(w, h, bpp));
      Video::setFullScreenFlag(fs);
      return activateResult;
   }
   void shutdown() override { sCalls.push_back(std::string("shutdown ") + mDeviceName); }
   bool setScreenMode(U32 w, U32 h, U32 bpp, bool fs, bool, bool) override
   {
      record("mode", w, h, bpp, fs);
      Video::setCurrentResolution(Resolution(w, h, bpp));
      Video::setFullScreenFlag(fs);
      return true;
   }
   void swapBuffers() override {}
   const char* getDriverInfo() override { return "fake"; }
   bool getGammaCorrection(F32& g) override
   {
      g = deviceGamma;
      return true;
   }
   bool setGammaCorrection(F32 g) override
   {
      char text[32];
      // Two decimals make the float comparable as text, free of rounding noise.
      std::snprintf(text, sizeof(text), "gamma %.2f", g);
      sGamma.push_back(text);
      return true;
   }
   bool setVerticalSync(bool) override { return false; }
   bool activateResult = true;
   F32 deviceGamma = 1.0f;

private:
   void record(const char* what, U32 w, U32 h, U32 bpp, bool fs)
   {
      char text[96];
      // An entry reads like "mode OpenGL 800 600 16 fs": the call, the device, width, height,
      // depth, and full screen or window.
      std::snprintf(text, sizeof(text), "%s %s %u %u %u %s", what, mDeviceName, w, h, bpp, fs ? "fs" : "w");
      sCalls.push_back(text);
   }
};

// Calls a script function straight through the registration list, without the script compiler. The
// result comes back as script would see it: a bool as "1" or "0", a void function as "". An
// unregistered name gives "missing", which no expected value here equals.
const char* call(const char* name, std::vector<const char*> args)
{
   for (ConsoleConstructor* c = ConsoleConstructor::first; c; c = c->next)
      if (!c->group && !c->className && std::string(c->funcName) == name) {
         // Handlers find their own name in argv[0], so setRes with three values is called with
         // argc 4.
         args.insert(args.begin(), name);
         S32 argc = S32(args.size());
         if (c->sc)
            return c->sc(nullptr, argc, args.data());
         if (c->bc)
            return c->bc(nullptr, argc, args.data()) ? "1" : "0";
         if (c->vc)
            c->vc(nullptr, argc, args.data());
         return "";
      }
   return "missing";
}

class VideoTest : public VideoConsoleTest
{
protected:
   void SetUp() override
   {
      VideoConsoleTest::SetUp();
      clearPrefs();
      // The two sizes differ so that the log shows which one was used; a windowed redirect must
      // come out as 800 600 32.
      Con::setVariable("$pref::Video::resolution", "1024 768 32");
      Con::setVariable("$pref::Video::windowedRes", "800 600 32");
      Video::init();
      Video::clearMode();
      // The gamma setting outlives a case. 0.5 is its neutral value, at which the device's own
      // gamma is applied unchanged.
      call("videoSetGammaCorrection", {"0.5"});
      // Cleared last, so that nothing logged by the steps above counts as part of a case.
      sCalls.clear();
      sGamma.clear();
   }
   void TearDown() override
   {
      Video::destroy();
      // Other video tests in the process (a real device) must not inherit them.
      clearPrefs();
      VideoConsoleTest::TearDown();
   }
   static void clearPrefs()
   {
      for (const char* pref : {"$pref::Video::allowOpenGL", "$pref::Video::allowD3D", "$pref::Video::preferOpenGL",
                               "$pref::Video::appliedPref", "$pref::Video::clipHigh", "$pref::Video::only16"})
         Con::setVariable(pref, "");
   }
   // The video layer owns the device once it is installed and frees it when it drops it. The
   // returned pointer is good only until then.
   FakeDevice* install(const char* name, std::vector<Resolution> modes = {{640, 480, 16}, {800, 600, 32}})
   {
      FakeDevice* device = new FakeDevice(name, modes);
      Video::installDevice(device);
      return device;
   }
};
}

TEST_F(VideoTest, DeviceSelectionFollowsTheInterfacePreferences)
{
   install("OpenGL");
   install("D3D");
   // OpenGL not allowed: the request goes to D3D at the preferred mode.
   EXPECT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
   // The request asked for 640 480 16, but the redirect takes its mode from windowedRes.
   EXPECT_EQ(sCalls.back(), "activate D3D 800 600 32 w");
   EXPECT_TRUE(printed("Activating the D3D display device..."));

   // The redirected request drops the disallowed OpenGL device for good.
   EXPECT_EQ(sCalls.front(), "free OpenGL");
   EXPECT_STREQ(Video::getDeviceList(), "D3D");
   // Activation applies the neutral setting: 1.0 + (0.5 - 0.5) = 1.00.
   EXPECT_EQ(sGamma, (std::vector<std::string>{"gamma 1.00"}));
}

TEST_F(VideoTest, OpenGLIsNeverRedirectedToAnAbsentDevice)
{
   install("OpenGL");
   // allowOpenGL is not set here either, but with no D3D device installed the request keeps both
   // its device and its own mode.
   EXPECT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
   EXPECT_EQ(sCalls.back(), "activate OpenGL 640 480 16 w");
   EXPECT_FALSE(printed("\"D3D\" display device not found!"));
}

TEST_F(VideoTest, FirstOpenGLRequestGoesToD3DUntilThePreferenceIsApplied)
{
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   Con::setBoolVariable("$pref::Video::allowD3D", true);
   install("OpenGL");
   install("D3D");
   // Both interfaces are allowed and OpenGL is not preferred, so this first request is redirected
   // and marks the preference as applied. The same request below then goes through with its own
   // mode.
   Video::setDevice("OpenGL", 640, 480, 16, false);
   EXPECT_EQ(sCalls.back(), "activate D3D 800 600 32 w");
   EXPECT_TRUE(Con::getBoolVariable("$pref::Video::appliedPref"));
   Video::setDevice("OpenGL", 640, 480, 16, false);
   EXPECT_EQ(sCalls.back(), "activate OpenGL 640 480 16 w");
   EXPECT_TRUE(printed("Deactivating the previous display device..."));
   // Unlike a disallowed device, one that was merely passed over stays in the list.
   EXPECT_STREQ(Video::getDeviceList(), "OpenGL\tD3D");
}

TEST_F(VideoTest, FailuresAndUnknownNames)
{
   FakeDevice* device = install("OpenGL");
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   EXPECT_FALSE(Video::setDevice("Nope", 640, 480, 16, false));
   EXPECT_TRUE(printed("\"Nope\" display device not found!", 1));
   EXPECT_STREQ(call("getResolutionList", {"Nope"}), "");
   EXPECT_STREQ(call("isDeviceFullScreenOnly", {"Nope"}), "0");

   // A failed activation leaves the device current and touches no gamma.
   device->activateResult = false;
   EXPECT_FALSE(Video::setDevice("OpenGL", 640, 480, 16, false));
   EXPECT_EQ(Video::getCurrentDevice(), device);
   EXPECT_EQ(sCalls.back(), "activate OpenGL 640 480 16 w");
}

TEST_F(VideoTest, ResolutionListsAreTabJoinedAndFilteredForGood)
{
   FakeDevice* device = install("OpenGL", {{640, 480, 16}, {1152, 864, 32}, {1280, 1024, 32}, {800, 600, 16}});
   EXPECT_STREQ(device->getResolutionList(), "640 480 16\t1152 864 32\t1280 1024 32\t800 600 16");
   Con::setBoolVariable("$pref::Video::clipHigh", true);
   // The limit lies between the two large modes: 1280x1024 goes and 1152x864 stays.
   EXPECT_STREQ(call("getResolutionList", {"OpenGL"}), "640 480 16\t1152 864 32\t800 600 16");
   Con::setBoolVariable("$pref::Video::clipHigh", false);
   Con::setBoolVariable("$pref::Video::only16", true);
   // Now the depth decides, and the 32-bit 1152x864 goes. 1280x1024 is 32-bit too, so this filter
   // would also drop it.
   EXPECT_STREQ(device->getResolutionList(), "640 480 16\t800 600 16");
   EXPECT_STREQ(Video::getResolutionList(), ""); // no current device
}

TEST_F(VideoTest, ScriptModeFunctions)
{
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   install("OpenGL", {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}, {800, 600, 32}});
   Video::setDevice("OpenGL", 800, 600, 16, false);
   EXPECT_STREQ(call("getRes", {}), "800 600 16");

   // 24 is neither 16 nor 32, so the mode comes out at the current depth, 16.
   call("setRes", {"1024", "768", "24"});
   EXPECT_EQ(sCalls.back(), "mode OpenGL 1024 768 16 w");
   call("setRes", {"1024", "768", "32"});
   EXPECT_EQ(sCalls.back(), "mode OpenGL 1024 768 32 w");

   EXPECT_STREQ(call("switchBitDepth", {}), "0");
   EXPECT_TRUE(printed("Can only switch bit depth in full-screen mode!", 1));
   call("toggleFullScreen", {});
   EXPECT_EQ(sCalls.back(), "mode OpenGL 1024 768 32 fs");
   // The size stays at 1024x768 and only the depth flips, from 32 to 16.
   call("switchBitDepth", {});
   EXPECT_EQ(sCalls.back(), "mode OpenGL 1024 768 16 fs");

   // Stepping through the list at the current depth.
   call("prevResolution", {});
   // At 16 bits the list reads 640x480, 800x600, 1024x768, so the step back lands on 800x600; the
   // 32-bit 800x600 at the end of the list is passed over.
   EXPECT_EQ(sCalls.back(), "mode OpenGL 800 600 16 fs");
   call("nextResolution", {});
   EXPECT_EQ(sCalls.back(), "mode OpenGL 1024 768 16 fs");

   // Only the width is given. Height 768, depth 16 and full screen are filled in from the current
   // mode.
   call("setDisplayDevice", {"OpenGL", "640"});
   EXPECT_EQ(sCalls.back(), "activate OpenGL 640 768 16 fs");
}

TEST_F(VideoTest, GammaIsAnOffsetFromTheDeviceGamma)
{
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   install("OpenGL");
   Video::setDevice("OpenGL", 640, 480, 16, false);
   sGamma.clear();
   call("videoSetGammaCorrection", {"0.5"});
   // 0.5 is already the setting, and an unchanged value does not reach the device.
   EXPECT_TRUE(sGamma.empty());
   call("videoSetGammaCorrection", {"0.2"});
   // The device gamma plus the distance below neutral: 1.0 + (0.5 - 0.2) = 1.30.
   EXPECT_EQ(sGamma, (std::vector<std::string>{"gamma 1.30"}));
   call("videoSetGammaCorrection", {"7"});
   // 7 is held to 1, which gives 1.0 + (0.5 - 1.0) = 0.50.
   EXPECT_EQ(sGamma.back(), "gamma 0.50");
}

TEST_F(VideoTest, BaseGammaIsAskedOfTheDevicesInstalledSinceTheLastDestroy)
{
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   install("OpenGL")->deviceGamma = 0.8f;
   Video::setDevice("OpenGL", 640, 480, 16, false);
   Video::destroy();
   install("OpenGL");
   sGamma.clear();
   Video::setDevice("OpenGL", 640, 480, 16, false);
   // A base gamma remembered from the destroyed device would show here as "gamma 0.80".
   EXPECT_EQ(sGamma, (std::vector<std::string>{"gamma 1.00"}));
}

TEST_F(VideoTest, FocusLossShutsDownOnlyAFullScreenDevice)
{
   Con::setBoolVariable("$pref::Video::allowOpenGL", true);
   install("OpenGL");
   Video::setDevice("OpenGL", 640, 480, 16, false);
   sCalls.clear();
   Video::deactivate();
   EXPECT_TRUE(Video::isDeactivated());
   // The layer counts as deactivated, yet a windowed device is left running, so reactivating has
   // nothing to start either.
   EXPECT_TRUE(sCalls.empty());
   Video::reactivate();
   EXPECT_TRUE(sCalls.empty());

   Video::setScreenMode(800, 600, 32, true);
   sCalls.clear();
   Video::deactivate();
   EXPECT_EQ(sCalls, (std::vector<std::string>{"shutdown OpenGL"}));
   Video::reactivate();
   // Nobody passes a mode to reactivate; it brings back the one in force before the focus was
   // lost.
   EXPECT_EQ(sCalls.back(), "activate OpenGL 800 600 32 fs");
   EXPECT_FALSE(Video::isDeactivated());
   EXPECT_FALSE(Video::isReactivating());
}
