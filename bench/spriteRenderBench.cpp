// The sprite scene of bench/sprites/sprites.cs inside one process, for a
// profiler: rotating 32 x 32 static sprites of one image in an 800 x 600
// window whose world units are pixels; per frame the scene steps once and
// the canvas draws the scene window, as a game's frame does. Prints the
// milliseconds per frame over 3 seconds after 1 second of warm-up, and the
// CPU time a frame takes in the whole process and in its main thread, for
// 1,000 and 10,000 sprites (or the counts given). The comparison with LOVE,
// whole process against whole process, is bench/spriteCompare.py.
//   SDL_VIDEODRIVER=offscreen build/bench/spriteRenderBench [--frames N] [count ...]
// --frames N counts N frames after ten warm-up frames instead of timing
// them, for runs under callgrind.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "offscreenFrames.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "gui/core/guiCanvas.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxGLWindow.h"
#include "plx/content/plxStaticSprite.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/view/plxSceneWindow.h"
#include "sim/simBase.h"
#include "xgl/gBitmap.h"
#include "xgl/gFont.h"
#include "xgl/textureManager.h"

namespace
{
bool start()
{
   startConsole();
   Sim::init();
   ResourceManager::create();
   GBitmap::registerResourceTypes();
   GFont::registerResourceTypes();
   if (!openOffscreenVideo("spriteRenderBench"))
      return false;
   TextureManager::create();
   return true;
}

/// A 32 x 32 ball with transparent corners.
bool writeImage(const char* path)
{
   GBitmap bitmap(32, 32, false, GBitmap::RGBA);
   for (U32 y = 0; y < 32; y++)
      for (U32 x = 0; x < 32; x++) {
         const F32 dx = F32(x) - 15.5f, dy = F32(y) - 15.5f;
         const U8 alpha = dx * dx + dy * dy <= 256.0f ? 255 : 0;
         bitmap.setColor(x, y, ColorI(U8(255 - x * 6), U8(64 + y * 5), U8((x * y) & 255), alpha));
      }
   FileStream stream;
   return stream.open(path, File::Write) && bitmap.writePNG(stream);
}

/// CPU milliseconds used so far by the whole process or by this thread.
double cpuMs(int who)
{
   rusage usage{};
   getrusage(who, &usage);
   return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

struct FrameCost
{
   double wall, process, thread;
};

/// Frames counted by time, or exactly `fixedFrames` after ten warm-up
/// frames when that is not 0 (for a profiler that runs the frames slowly).
FrameCost frameCost(GuiCanvas* canvas, plxSceneGraph* scene, U32 fixedFrames)
{
   using Clock = std::chrono::steady_clock;
   auto frame = [&] {
      glClear(GL_COLOR_BUFFER_BIT);
      scene->updateScene(1.0f / 60.0f);
      canvas->renderFrame(false, true);
   };
   if (fixedFrames)
      for (U32 i = 0; i < 10; i++)
         frame();
   else
      for (const auto warm = Clock::now(); Clock::now() - warm < std::chrono::seconds(1);)
         frame();
   const double process = cpuMs(RUSAGE_SELF), thread = cpuMs(RUSAGE_THREAD);
   const auto begin = Clock::now();
   U32 frames = 0;
   while (fixedFrames ? frames < fixedFrames : Clock::now() - begin < std::chrono::seconds(3)) {
      frame();
      frames++;
   }
   const double wall = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
   return {wall / frames, (cpuMs(RUSAGE_SELF) - process) / frames, (cpuMs(RUSAGE_THREAD) - thread) / frames};
}
}

int main(int argc, char** argv)
{
   const std::filesystem::path dir = std::filesystem::temp_directory_path() / "spriteRenderBench";
   std::filesystem::create_directories(dir);
   if (chdir(dir.c_str()) != 0 || !start()) {
      std::fprintf(stderr, "spriteRenderBench: no GL context\n");
      return 1;
   }
   if (!writeImage((dir / "sprite.png").c_str()))
      return 1;
   plxImageMapDatablock* frames = new plxImageMapDatablock;
   frames->setDataField(StringTable->insert("imageName"), nullptr, "sprite");
   frames->setDataField(StringTable->insert("imageMode"), nullptr, "FULL");
   frames->setDataField(StringTable->insert("filterMode"), nullptr, "NONE");
   if (!frames->registerObject("BenchFrames")) {
      std::fprintf(stderr, "spriteRenderBench: the image map was refused\n");
      return 1;
   }

   GuiCanvas* canvas = new GuiCanvas;
   Canvas = canvas;
   if (!canvas->registerObject("Canvas")) {
      std::fprintf(stderr, "spriteRenderBench: the canvas was refused\n");
      return 1;
   }
   Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { fontType = \"Arial\"; fontSize = 14; };"
                 "new plxSceneWindow(BenchView) { profile = GuiDefaultProfile; position = \"0 0\"; extent = \"800 600\"; };"
                 "Canvas.setContent(BenchView);",
                 false);
   plxSceneWindow* window = static_cast<plxSceneWindow*>(Sim::findObject("BenchView"));
   if (!window)
      return 1;

   std::vector<int> counts;
   U32 fixedFrames = 0;
   for (int i = 1; i < argc; i++)
      if (std::string(argv[i]) == "--frames" && i + 1 < argc)
         fixedFrames = U32(std::atoi(argv[++i]));
      else
         counts.push_back(std::atoi(argv[i]));
   if (counts.empty())
      counts = {1000, 10000};
   for (int count : counts) {
      plxSceneGraph* scene = new plxSceneGraph;
      scene->registerObject();
      window->attachSceneGraph(scene);
      window->setCurrentCameraArea(RectF(0, 0, 800, 600));
      // The places and speeds of the game script.
      for (int i = 0; i < count; i++) {
         plxStaticSprite* sprite = new plxStaticSprite;
         sprite->registerObject();
         scene->addToScene(sprite);
         sprite->setImageMap("BenchFrames", 0);
         sprite->setSizeVector(plxVector(32, 32));
         sprite->setPositionVector(plxVector(F32(16 + (i * 37) % 768), F32(16 + (i * 91) % 568)));
         sprite->getPhysics().setAutoRotation(F32(30 + (i % 7) * 20));
         sprite->updateSpatialConfig(true);
      }
      const FrameCost cost = frameCost(canvas, scene, fixedFrames);
      std::printf("static sprites %5d: %.3f ms per frame; CPU per frame %.3f ms, of it the main thread %.3f ms\n",
                  count, cost.wall, cost.process, cost.thread);
      window->detachSceneGraph();
      scene->deleteObject();
   }

   frames->deleteObject();
   Sim::shutdown();
   TextureManager::preDestroy();
   TextureManager::destroy();
   Video::destroy();
   GLBinding::unbind();
   GLWindow::stopVideo();
   return 0;
}
