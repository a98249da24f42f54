#pragma once
// Image maps need a GL context (validation asks it for the largest texture)
// and bitmap files found through the resource manager: every test runs in a
// folder of its own with the shared offscreen canvas, and writes its source
// images there as small PNGs.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/fileStream.h"
#include "core/resManager.h"
#include "plx/content/plxImageMapDatablock.h"
#include "support/sharedCanvas.h"
#include "support/tempDir.h"
#include "plxFixture.h"
#include "xgl/gBitmap.h"
#include "xgl/textureManager.h"

class ImageMapTest : public PlxTest
{
protected:
   void SetUp() override
   {
      PlxTest::SetUp();
      oldCwd = std::filesystem::current_path().string();
      ASSERT_EQ(chdir(dir.path().c_str()), 0);
      ResourceManager::create();
      GBitmap::registerResourceTypes();
      for (const char* pref : kPrefs)
         Con::setVariable(pref, "");
      if (!openSharedCanvas())
         GTEST_SKIP() << "no GL context can be made on this machine";
      TextureManager::create();
   }

   void TearDown() override
   {
      PlxTest::TearDown();
      if (TextureManager::isCreated()) {
         TextureManager::preDestroy();
         TextureManager::destroy();
      }
      ResourceManager::destroy();
      for (const char* pref : kPrefs)
         Con::setVariable(pref, "");
      EXPECT_EQ(chdir(oldCwd.c_str()), 0);
   }

   /// An RGB bitmap whose every pixel tells where it is: red and green from
   /// x and y, blue from `tag`.
   static GBitmap* pattern(U32 w, U32 h, U8 tag = 0)
   {
      GBitmap* bitmap = new GBitmap(w, h, false, GBitmap::RGB);
      for (U32 y = 0; y < h; y++)
         for (U32 x = 0; x < w; x++)
            bitmap->setColor(x, y, colourAt(x, y, tag));
      return bitmap;
   }
   static ColorI colourAt(U32 x, U32 y, U8 tag = 0) { return ColorI(U8(x * 5 + 1), U8(y * 5 + 1), tag, 255); }

   /// Writes the bitmap as "<name>.png" in the test's folder and frees it.
   void writeImage(const std::string& name, GBitmap* bitmap)
   {
      FileStream stream;
      ASSERT_TRUE(stream.open((dir / (name + ".png")).c_str(), File::Write));
      ASSERT_TRUE(bitmap->writePNG(stream));
      stream.close();
      delete bitmap;
   }

   typedef std::initializer_list<std::pair<const char*, const char*>> Fields;

   /// A new image map with the fields given, registered under `name`; null
   /// (and freed) when it refuses to be added.
   plxImageMapDatablock* makeImageMap(const char* name, Fields fields)
   {
      plxImageMapDatablock* map = new plxImageMapDatablock;
      for (const auto& [field, value] : fields)
         set(map, field, value);
      if (!map->registerObject(name)) {
         delete map;
         return nullptr;
      }
      Sim::getRootGroup()->addObject(map);
      return map;
   }

   /// The error code and the lines printed by adding an image map that fails.
   S32 failureOf(Fields fields)
   {
      printed().clear();
      plxImageMapDatablock* map = makeImageMap("Failing", fields);
      EXPECT_EQ(map, nullptr);
      if (map)
         map->deleteObject();
      return plxImageMapDatablock::getLastError();
   }

   static constexpr const char* kPrefs[] = {
      "$pref::PLX::imageMapPreloadDefault",     "$pref::PLX::imageMapAllowUnloadDefault",
      "$pref::PLX::imageMapFixedMaxTextureSize", "$pref::PLX::imageMapFixedMaxTextureError",
      "$pref::PLX::imageMapShowPacking",        "$pref::PLX::imageMapDumpTextures",
      "$pref::PLX::imageMapEchoErrors",
   };
   TempDir dir;
   std::string oldCwd;
};
