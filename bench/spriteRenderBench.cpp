// Drawing many static sprites of one image map, each moving and turning
// every frame, on the offscreen GL context: per frame the scene steps once
// and the canvas draws a scene window showing the whole scene, as a game's
// frame does. Prints the median milliseconds per frame of 100 frames after
// 10 warm-up frames, for 1,000 and 10,000 sprites.
//   SDL_VIDEODRIVER=offscreen build/bench/spriteRenderBench
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "offscreenFrames.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "gui/core/guiCanvas.h"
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

/// Sixteen 16 x 16 frames in a 64 x 64 picture.
bool writeImage(const char* path)
{
   GBitmap bitmap(64, 64, false, GBitmap::RGB);
   for (U32 y = 0; y < 64; y++)
      for (U32 x = 0; x < 64; x++)
         bitmap.setColor(x, y, ColorI(U8(x * 4), U8(y * 4), U8((x ^ y) * 4), 255));
   FileStream stream;
   return stream.open(path, File::Write) && bitmap.writePNG(stream);
}
}

int main()
{
   const std::filesystem::path dir = std::filesystem::temp_directory_path() / "spriteRenderBench";
   std::filesystem::create_directories(dir);
   if (chdir(dir.c_str()) != 0 || !start()) {
      std::fprintf(stderr, "spriteRenderBench: no GL context\n");
      return 1;
   }
   if (!writeImage((dir / "frames.png").c_str()))
      return 1;
   plxImageMapDatablock* frames = new plxImageMapDatablock;
   frames->setDataField(StringTable->insert("imageName"), nullptr, "frames");
   frames->setDataField(StringTable->insert("cellWidth"), nullptr, "16");
   frames->setDataField(StringTable->insert("cellHeight"), nullptr, "16");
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

   for (int count : {1000, 10000}) {
      plxSceneGraph* scene = new plxSceneGraph;
      scene->registerObject();
      window->attachSceneGraph(scene);
      window->setCurrentCameraArea(RectF(-1000, -750, 2000, 1500));
      for (int i = 0; i < count; i++) {
         plxStaticSprite* sprite = new plxStaticSprite;
         sprite->registerObject();
         scene->addToScene(sprite);
         sprite->setImageMap("BenchFrames", U32(i % 16));
         sprite->setSizeVector(plxVector(16, 16));
         sprite->setPositionVector(plxVector(F32((i * 37) % 1800) - 900.0f, F32((i * 91) % 1400) - 700.0f));
         sprite->getPhysics().setLinearVelocity(plxVector(F32(i % 17) * 3.0f - 24.0f, F32(i % 13) * 4.0f - 24.0f));
         sprite->getPhysics().setAngularVelocity(F32(i % 7) * 10.0f + 5.0f);
         sprite->updateSpatialConfig(true);
      }
      std::printf("static sprites %5d: %.3f ms per frame (median of 100)\n", count, medianFrameMs([&] {
                     scene->updateScene(1.0f / 60.0f);
                     canvas->renderFrame(false, false);
                  }));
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
