/*
 * Carries a GUI test from script to pixels. SetUp moves into a temporary folder, creates the
 * managers, opens the window and registers a canvas; the test then builds a screen with run(),
 * looks controls up with find() and feeds input through moveTo(), press() and key(), which hand
 * events straight to the canvas. What reaches a probe control lands in the shared probeLog(), and
 * renderWithoutSwap() leaves a frame that pixel() reads back. A derived fixture calls
 * GuiTest::SetUp first, returns if the test was skipped, and calls GuiTest::TearDown last.
 */
#pragma once
// A started Sim over the shared offscreen GL window, a resource folder of the
// test's own, and a fresh canvas object named "Canvas" for every test (the
// Sim's shut-down deletes it). Screens are built with script text, as games
// build them; probe controls record what reaches them.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/fileStream.h"
#include "core/resManager.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformGL.h"
#include "platform/platformWindow.h"
#include "support/sharedCanvas.h"
#include "support/simFixture.h"
#include "support/tempDir.h"
#include "xgl/dgl.h"
#include "xgl/gBitmap.h"
#include "xgl/gFont.h"
#include "xgl/textureManager.h"
#include "support/offscreenGL.h"

/// What the probe controls heard, in order, as "<name>:<event>".
inline std::vector<std::string>& probeLog()
{
   // One log serves the whole process and outlives each test, so GuiTest::SetUp empties it.
   static std::vector<std::string> log;
   return log;
}

/// A control that records its handlers and takes every mouse press.
class GuiProbeCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiProbeCtrl() { mActive = true; }
   DECLARE_CONOBJECT(GuiProbeCtrl);

   // A control named Box that is pressed logs "Box:down"; one without a name logs "?:down".
   void note(const char* what)
   {
      probeLog().push_back(std::string(getName() ? getName() : "?") + ":" + what);
   }
   bool onWake() override
   {
      const bool ok = Parent::onWake();
      note("wake");
      return ok;
   }
   void onChildAdded(GuiControl* child) override
   {
      // An unnamed child still leaves the space, so the entry then ends in "childAdded ".
      note((std::string("childAdded ") + (child->getName() ? child->getName() : "")).c_str());
   }
   void parentResized(const Point2I& oldExtent, const Point2I& newExtent) override
   {
      // Logged before the base class reacts, so entries caused by its reaction come later.
      note("parentResized");
      Parent::parentResized(oldExtent, newExtent);
   }
   void onMouseDown(const GuiEvent& event) override
   {
      lastClickCount = event.mouseClickCount;
      note("down");
      // With both flags set the control holds the mouse when its deletion is requested. The
      // deletion goes through deleteWhenSafe because this handler is still running on the object.
      if (captureOnDown)
         mouseLock();
      if (deleteOnDown)
         GuiCanvas::deleteWhenSafe(this);
   }
   void onMouseUp(const GuiEvent&) override
   {
      note("up");
      // Unlocks on every release, whether or not the press had locked the mouse.
      mouseUnlock();
   }
   void onMouseDragged(const GuiEvent&) override { note("dragged"); }
   void onMouseMove(const GuiEvent&) override { note("move"); }
   void onMouseEnter(const GuiEvent&) override { note("enter"); }
   void onMouseLeave(const GuiEvent&) override { note("leave"); }
   void onRightMouseDown(const GuiEvent& event) override
   {
      lastClickCount = event.mouseClickCount;
      note("rightDown");
   }
   void onMiddleMouseDown(const GuiEvent& event) override
   {
      lastClickCount = event.mouseClickCount;
      note("middleDown");
   }
   bool onMouseWheelUp(const GuiEvent&) override
   {
      note("wheelUp");
      return true;
   }
   bool onMouseWheelDown(const GuiEvent&) override
   {
      note("wheelDown");
      return true;
   }
   bool onKeyDown(const GuiEvent& event) override
   {
      lastKey = event.keyCode;
      note("keyDown");
      // The key is recorded even when it is refused, which is the default.
      return takeKeys;
   }
   void onLoseFirstResponder() override
   {
      note("lostFocus");
      Parent::onLoseFirstResponder();
   }
   void acceleratorKeyPress(U32) override { note("accelerator"); }
   void acceleratorKeyRelease(U32) override { note("acceleratorUp"); }

   // Tests set these switches before sending input; the last two fields hold what the latest press
   // or key brought, whichever button it was.
   bool captureOnDown = false;
   bool deleteOnDown = false;
   bool takeKeys = false;
   U8 lastClickCount = 0;
   U8 lastKey = 0;
};

class GuiTest : public SimTest
{
protected:
   static constexpr S32 kWidth = 800;
   static constexpr S32 kHeight = 600;

   void SetUp() override
   {
      SimTest::SetUp();
      // Must be read before the chdir, as TearDown returns here.
      mOldCwd = std::filesystem::current_path().string();
      ASSERT_EQ(chdir(mDir.path().c_str()), 0);
      ResourceManager::create();
      GBitmap::registerResourceTypes();
      GFont::registerResourceTypes();
      TextureManager::create();
      // The skip ends this function alone and leaves `canvas` null, so derived fixtures must check
      // IsSkipped() before using it.
      if (!openSharedCanvas())
         GTEST_SKIP() << "no GL context can be made on this machine";
      Platform::setWindowSize(kWidth, kHeight);
      probeLog().clear();
      canvas = new GuiCanvas;
      Canvas = canvas;
      ASSERT_TRUE(canvas->registerObject("Canvas"));
      run("new GuiControlProfile(GuiDefaultProfile) { fontType = \"Arial\"; fontSize = 14; "
          "fontColor = \"255 255 255\"; fillColor = \"0 0 0\"; borderColor = \"255 0 0\"; modal = true; };");
      // Drops what set-up printed, so a test's checks on messages see its own output.
      printed().clear();
   }

   void TearDown() override
   {
      // Profiles hold fonts and textures: the Sim goes before their managers.
      Sim::shutdown();
      ResourceManager::destroy();
      // A failed chdir in SetUp returns before this manager is created.
      if (TextureManager::isCreated()) {
         TextureManager::preDestroy();
         TextureManager::destroy();
      }
      // Leaves the temporary folder while `mDir` still exists. EXPECT rather than ASSERT lets the
      // base TearDown run even if this fails.
      EXPECT_EQ(chdir(mOldCwd.c_str()), 0);
      SimTest::TearDown();
   }

   // Gives back the script's return value as text, such as "0" from a script that returns 0.
   static std::string run(const std::string& script) { return Con::evaluate(script.c_str(), false); }

   template <class T = GuiControl>
   static T* find(const char* name)
   {
      // Starts as null, so a lookup that finds nothing yields null.
      T* object = nullptr;
      Sim::findObject(name, object);
      return object;
   }

   static std::string field(SimObject* object, const char* name)
   {
      return object->getDataField(StringTable->insert(name), nullptr);
   }

   /// Writes an RGBA picture (rows from the top) as a PNG below the folder.
   void writePng(const std::string& name, U32 width, U32 height, const std::vector<ColorI>& pixels)
   {
      // `pixels` needs width * height entries; in a picture 221 wide, (0, 1) is entry 221.
      GBitmap bitmap(width, height, false, GBitmap::RGBA);
      for (U32 y = 0; y < height; y++)
         for (U32 x = 0; x < width; x++)
            bitmap.setColor(x, y, pixels[y * width + x]);
      FileStream stream;
      // A failure here leaves only this helper, and the test goes on. Subfolders in `name` must
      // already exist.
      ASSERT_TRUE(stream.open((mDir / name).c_str(), File::Write));
      ASSERT_TRUE(bitmap.writePNG(stream));
   }

   /// A frame drawn into the back buffer, cleared to black first (the canvas
   /// itself draws only what its controls cover).
   void renderWithoutSwap()
   {
      xglSetClipRect(RectI(0, 0, kWidth, kHeight));
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      canvas->renderFrame(false, false);
   }
   static ColorI pixel(S32 x, S32 y)
   {
      // Passes the fixture's fixed height, so it fits a window that is still 600 high.
      return backBufferPixel(x, y, kHeight);
   }
   static bool near(const ColorI& a, const ColorI& b, S32 tolerance = 8)
   {
      // The limit is inclusive and applies per channel, with alpha ignored: by default 100 matches
      // 108 but not 109.
      auto close = [&](S32 u, S32 v) { return std::abs(u - v) <= tolerance; };
      return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
   }

   /// An input event as the window layer posts it.
   static InputEvent keyEvent(U16 keyCode, U8 action, U8 modifier = 0, U16 ascii = 0)
   {
      InputEvent e;
      e.deviceType = KeyboardDeviceType;
      e.objType = SI_KEY;
      e.objInst = keyCode;
      e.action = action;
      e.modifier = modifier;
      e.ascii = ascii;
      e.fValue = action == SI_BREAK ? 0.0f : 1.0f;
      return e;
   }
   static InputEvent buttonEvent(U16 button, U8 action)
   {
      InputEvent e;
      e.deviceType = MouseDeviceType;
      e.objType = SI_BUTTON;
      e.objInst = button;
      e.action = action;
      e.fValue = action == SI_MAKE ? 1.0f : 0.0f;
      return e;
   }
   static InputEvent axisEvent(U16 axis, F32 value)
   {
      InputEvent e;
      e.deviceType = MouseDeviceType;
      // An axis goes into objType, whereas keys and buttons put their code into objInst.
      e.objType = axis;
      e.action = SI_MOVE;
      e.fValue = value;
      return e;
   }
   // The event carries no position, so call moveTo() first to choose what is pressed.
   bool press(U16 button = KEY_BUTTON0)
   {
      const InputEvent e = buttonEvent(button, SI_MAKE);
      return canvas->processInputEvent(&e);
   }
   bool release(U16 button = KEY_BUTTON0)
   {
      const InputEvent e = buttonEvent(button, SI_BREAK);
      return canvas->processInputEvent(&e);
   }
   void moveTo(S32 x, S32 y)
   {
      MouseMoveEvent e;
      e.xPos = x;
      e.yPos = y;
      canvas->processMouseMoveEvent(&e);
   }
   // Sends a single event; letting the key go takes a second call with SI_BREAK.
   bool key(U16 keyCode, U8 action = SI_MAKE, U8 modifier = 0)
   {
      const InputEvent e = keyEvent(keyCode, action, modifier);
      return canvas->processInputEvent(&e);
   }

   GuiCanvas* canvas = nullptr;
   TempDir mDir;
   std::string mOldCwd;
};
