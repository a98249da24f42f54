// The texture manager against real bitmap files in a temporary resource
// folder. Without a GL context the uploads reach the binding's stubs: the
// texel counter still shows what was handed over, names stay 0.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/consoleFixture.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxGLWindow.h"
#include "support/tempDir.h"
#include "xgl/gBitmap.h"
#include "xgl/textureManager.h"
#include "support/sharedCanvas.h"

namespace
{
// Gives each test a temporary working folder and its own resource and texture managers, so
// relative texture names find the files the test wrote. Settings that outlive the managers are
// reset in SetUp or saved there and put back in TearDown.
class TextureManagerTest : public ConsoleTest
{
protected:
   // The console comes first because the preferences are read from it, and the folder is entered
   // before the resource manager is created. The three mip reductions are static and some tests
   // change them, so each test sets them to 0 again.
   void SetUp() override
   {
      ConsoleTest::SetUp();
      oldCwd = std::filesystem::current_path().string();
      ASSERT_EQ(chdir(dir.path().c_str()), 0);
      ResourceManager::create();
      GBitmap::registerResourceTypes();
      TextureManager::create();
      TextureManager::mipReduction = 0;
      TextureManager::skyMipReduction = 0;
      TextureManager::interiorMipReduction = 0;
      // The values are stored in the order of kPrefs, since TearDown pairs the two by index.
      for (const char* name : kPrefs)
         savedPrefs.push_back(Con::getVariable(name));
   }

   // Undoes SetUp in reverse: textures, resources, preferences, folder, console. The texture
   // manager is taken down while the resource manager still exists.
   void TearDown() override
   {
      if (TextureManager::isCreated()) {
         TextureManager::preDestroy();
         TextureManager::destroy();
      }
      ResourceManager::destroy();
      // Runs over the saved values, not over kPrefs. If SetUp stopped early nothing was saved, and
      // nothing is overwritten.
      for (size_t i = 0; i < savedPrefs.size(); i++)
         Con::setVariable(kPrefs[i], savedPrefs[i].c_str());
      // Leaves the temporary folder before the dir member is destroyed.
      EXPECT_EQ(chdir(oldCwd.c_str()), 0);
      ConsoleTest::TearDown();
   }

   /// A real GL context through SDL's offscreen driver, when the machine has one.
   static bool openGL() { return openSharedCanvas(); }

   // Fills a new bitmap, which the caller owns, with values that change from texel to texel and
   // from channel to channel, so a shifted or swapped texel shows. Sums wrap at 256: x 99, y 59,
   // channel 0 gives 198 + 177 = 375, stored as 119.
   static GBitmap* gradient(U32 w, U32 h, GBitmap::BitmapFormat format = GBitmap::RGB)
   {
      GBitmap* bitmap = new GBitmap(w, h, false, format);
      for (U32 y = 0; y < h; y++)
         for (U32 x = 0; x < w; x++) {
            U8* p = bitmap->getAddress(S32(x), S32(y));
            for (U32 b = 0; b < bitmap->getBytesPerPixel(); b++)
               p[b] = U8(x * 2 + y * 3 + b * 50);
         }
      return bitmap;
   }

   // Takes over the bitmap and deletes it after writing, so gradient(...) can be passed straight
   // in. A bitmap that is still needed must not be given to it. The stream is closed so that the
   // file is complete before a test loads it.
   void writeFile(const std::string& rel, GBitmap* bitmap, bool jpeg = false)
   {
      std::filesystem::create_directories(std::filesystem::path(dir / rel).parent_path());
      FileStream stream;
      ASSERT_TRUE(stream.open((dir / rel).c_str(), File::Write));
      ASSERT_TRUE(jpeg ? bitmap->writeJPEG(stream) : bitmap->writePNG(stream));
      stream.close();
      delete bitmap;
   }

   // Texture settings a test may change; the next test starts from the defaults.
   static constexpr const char* kPrefs[] = {
      "$pref::OpenGL::textureTrilinear",  "$pref::OpenGL::textureAnisotropy", "$pref::OpenGL::force16BitTexture",
      "$pref::OpenGL::forcePalettedTexture", "$pref::OpenGL::allowCompression", "$pref::OpenGL::disableSubImage",
   };
   // Entry i belongs to kPrefs[i].
   std::vector<std::string> savedPrefs;
   TempDir dir;
   std::string oldCwd;
};

// Counts the texels of a square mip chain from level first down to 1 by 1. For size 256 and first
// 2 that is 4096 + 1024 + 256 + 64 + 16 + 4 + 1 = 5461. The size has to be a power of two for the
// halving to match the real levels.
U32 chainTexels(U32 size, U32 first)
{
   U32 total = 0;
   for (U32 s = size >> first; s; s >>= 1)
      total += s * s;
   return total;
}
}

TEST_F(TextureManagerTest, HandlesShareOneEntryPerNameKindAndClamp)
{
   writeFile("art/rock.png", gradient(16, 16));
   {
      TextureHandle a("art/rock", BitmapTexture, false);
      TextureHandle b("art/rock", BitmapTexture, false);
      TextureHandle otherKind("art/rock", BitmapKeepTexture, false);
      TextureHandle otherClamp("art/rock", BitmapTexture, true);
      ASSERT_TRUE(a);
      EXPECT_EQ(a.getObject(), b.getObject());
      // Only handles count as references; the raw pointer from getObject does not.
      EXPECT_EQ(a.getObject()->refCount, 2);
      EXPECT_NE(a.getObject(), otherKind.getObject());
      EXPECT_NE(a.getObject(), otherClamp.getObject());

      TextureHandle copy = a;
      EXPECT_EQ(a.getObject()->refCount, 3);
      // Assignment gives up the old entry and takes the new one: a's entry falls from 3 to 2 while
      // the other rises from 1 to 2.
      copy = otherKind;
      EXPECT_EQ(a.getObject()->refCount, 2);
      EXPECT_EQ(otherKind.getObject()->refCount, 2);
      const TextureHandle& self = copy;
      // Assigning a handle to itself must leave the count at 2, with no reference gained or lost.
      copy = self;
      EXPECT_EQ(otherKind.getObject()->refCount, 2);
   }
   // Every reference is gone, so the entries are too: without the file no
   // entry answers the request any more.
   std::filesystem::remove(dir / "art/rock.png");
   EXPECT_EQ(TextureManager::loadTexture("art/rock", BitmapTexture, false, true), nullptr);
}

TEST_F(TextureManagerTest, HoldingEntriesOutliveTheirReferencesUntilHoldsAreCleared)
{
   writeFile("mesh.png", gradient(8, 8));
   writeFile("held.png", gradient(8, 8));
   // A raw pointer that outlives the handle h. It stays valid only because the entry is holding,
   // so it must not be used once the holds are cleared below.
   TextureObject* held;
   {
      TextureHandle h("held", MeshTexture);
      held = h.getObject();
      ASSERT_TRUE(held && held->holding);
   }
   // The entry is found again with no handle left. loadTexture returns it without adding a
   // reference, so the count stays 0.
   EXPECT_EQ(TextureManager::loadTexture("held", MeshTexture, false), held);
   EXPECT_EQ(held->refCount, 0);

   TextureHandle referenced("mesh", MeshTexture);
   // The result 1 stands for "held", which nothing refers to any more. "mesh" still has a handle
   // and only loses its holding flag.
   EXPECT_STREQ(Con::evaluate("return clearTextureHolds();"), "1");
   // The referenced one stops holding and goes with its last reference.
   EXPECT_FALSE(referenced.getObject()->holding);
   std::filesystem::remove(dir / "mesh.png");
   // Assigning an empty handle drops the last reference, which now frees the entry.
   referenced = TextureHandle();
   EXPECT_EQ(TextureManager::loadTexture("mesh", MeshTexture, false, true), nullptr);
   EXPECT_EQ(TextureManager::clearTextureHolds(), 0);
}

TEST_F(TextureManagerTest, KindsDecideLevelsBitmapAndDownloadSize)
{
   // Three different values, so that the texel count of each kind reveals which setting it
   // follows, if it follows one.
   TextureManager::mipReduction = 2;
   TextureManager::skyMipReduction = 1;
   TextureManager::interiorMipReduction = 3;
   // Texels is what one load adds to the upload counter, and downloadSize is the width and height
   // the handle reports afterwards.
   struct Case
   {
      TextureKind kind;
      U32 texels;
      bool keepsBitmap;
      U32 downloadSize;
   };
   // With 256 by 256 bitmaps, the first two kinds upload one level of 65536 texels. The
   // no-download kind uploads nothing yet still reports 256. Mesh and bump start at 256 >> 2 = 64,
   // sky at 128 and interior at 32. Detail and zero-border ignore the reductions and upload the
   // full chain of 87381 texels.
   const Case cases[] = {
      {BitmapTexture, 256 * 256, false, 256},
      {BitmapKeepTexture, 256 * 256, true, 256},
      {BitmapNoDownloadTexture, 0, true, 256},
      {MeshTexture, chainTexels(256, 2), false, 64},
      {SkyTexture, chainTexels(256, 1), false, 128},
      {InteriorTexture, chainTexels(256, 3), false, 32},
      {DetailTexture, chainTexels(256, 0), false, 256},
      {ZeroBorderTexture, chainTexels(256, 0), false, 256},
      {BumpTexture, chainTexels(256, 2), false, 64},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(int(c.kind));
      // The counter only accumulates, so each case measures the difference from its own starting
      // value.
      const S32 before = TextureManager::texelsLoaded;
      TextureHandle h("square", gradient(256, 256), c.kind);
      EXPECT_EQ(U32(TextureManager::texelsLoaded - before), c.texels);
      EXPECT_EQ(h.getBitmap() != nullptr, c.keepsBitmap);
      EXPECT_EQ(h.getWidth(), c.downloadSize);
      EXPECT_EQ(h.getHeight(), c.downloadSize);
   }

   // The caller keeps a kind-5 bitmap; every level it has is uploaded.
   GBitmap* own = new GBitmap(64, 64, true, GBitmap::RGB);
   S32 before = TextureManager::texelsLoaded;
   {
      // The handle lives in an inner block, so it is gone before own is deleted. The reductions
      // set above do not touch this kind: all levels from 64 down to 1 go up, 5461 texels in all.
      TextureHandle terrain("ground", own, TerrainTexture);
      EXPECT_EQ(terrain.getBitmap(), nullptr);
      EXPECT_EQ(U32(TextureManager::texelsLoaded - before), chainTexels(64, 0));
   }
   delete own;

   // A registered texture keeps its bitmap and is not given mip levels.
   before = TextureManager::texelsLoaded;
   GBitmap* plain = gradient(32, 32);
   // This constructor takes a bool in third place instead of a kind, and the entry becomes a
   // RegisteredTexture. The test does not delete the bitmap, since the entry holds that very
   // object.
   TextureHandle registered("plain", plain, false);
   EXPECT_EQ(registered.getObject()->kind, RegisteredTexture);
   EXPECT_EQ(registered.getBitmap(), plain);
   EXPECT_EQ(plain->getNumMipLevels(), 1u);
   EXPECT_EQ(TextureManager::texelsLoaded - before, 32 * 32);
}

TEST_F(TextureManagerTest, OddSizesArePaddedToPowersOfTwo)
{
   const S32 before = TextureManager::texelsLoaded;
   // Each side grows to the next power of two, 100 to 128 and 60 to 64. The entry remembers both
   // the texture size and the bitmap size.
   TextureHandle h("odd", gradient(100, 60), BitmapKeepTexture);
   const TextureObject* e = h.getObject();
   EXPECT_EQ(e->texWidth, 128u);
   EXPECT_EQ(e->texHeight, 64u);
   EXPECT_EQ(e->bitmapWidth, 100u);
   EXPECT_EQ(e->bitmapHeight, 60u);
   EXPECT_EQ(TextureManager::texelsLoaded - before, 128 * 64);
   // The kept bitmap is the caller's size, not the padded copy.
   EXPECT_EQ(h.getBitmap()->getWidth(), 100u);

   // Refreshing uploads the padded size again; a bitmap of another size is refused.
   h.refresh();
   EXPECT_EQ(TextureManager::texelsLoaded - before, 2 * 128 * 64);
   // 64 by 64 matches the padded height but not the 100 by 60 of the original, so refresh uploads
   // nothing. A refused bitmap stays with the caller, who deletes it.
   GBitmap* other = gradient(64, 64);
   h.refresh(other);
   EXPECT_EQ(TextureManager::texelsLoaded - before, 2 * 128 * 64);
   delete other;
}

TEST_F(TextureManagerTest, LoadSearchesExtensionsParentsAndAlphaFiles)
{
   // The file lies in ui while the request below names ui/skin, so it is found only by moving up
   // to the parent folder. The requests without an extension also have to find both .png and .jpg
   // files.
   writeFile("ui/knob.png", gradient(4, 4));
   writeFile("button.jpg", gradient(16, 8), true);
   writeFile("button.alpha.jpg", gradient(16, 8, GBitmap::Alpha), true);
   writeFile("plate.jpg", gradient(16, 8), true);
   // This alpha picture is 8 by 8 beside a plate of 16 by 8. Sizes that differ cannot be merged,
   // so the plate stays RGB, while the button, whose alpha file has the same size, becomes RGBA.
   writeFile("plate.alpha.jpg", gradient(8, 8, GBitmap::Alpha), true);

   TextureHandle knob("ui/skin/knob", BitmapKeepTexture);
   ASSERT_TRUE(knob);
   EXPECT_EQ(knob.getBitmap()->getWidth(), 4u);

   TextureHandle button("button", BitmapKeepTexture);
   ASSERT_TRUE(button.getBitmap());
   EXPECT_EQ(button.getBitmap()->getFormat(), GBitmap::RGBA);

   TextureHandle plate("plate", BitmapKeepTexture);
   ASSERT_TRUE(plate.getBitmap());
   EXPECT_EQ(plate.getBitmap()->getFormat(), GBitmap::RGB);

   TextureHandle missing("nowhere/at/all", BitmapTexture);
   EXPECT_FALSE(missing);
   EXPECT_TRUE(wasPrinted("Could not locate texture: nowhere/at/all"));
   // An empty name yields no texture.
   EXPECT_EQ(TextureManager::loadTexture("", BitmapTexture, false), nullptr);
}

TEST_F(TextureManagerTest, KillAndResurrectRecreateEveryTexture)
{
   writeFile("a.png", gradient(32, 32));
   // Without a context every texture name is 0, so the checks for non-zero names depend on this
   // flag. The texel counts hold either way.
   const bool gl = openGL();
   std::vector<U32> events;
   // A lambda without captures converts to a plain function pointer, so the vector travels through
   // the data argument.
   auto record = [](U32 event, void* data) { static_cast<std::vector<U32>*>(data)->push_back(event); };
   const U32 key = TextureManager::registerEventCallback(record, &events);
   // Registered on the same vector and removed at once. Had it stayed, every event would appear
   // twice in the list.
   const U32 other = TextureManager::registerEventCallback(record, &events);
   TextureManager::unregisterEventCallback(other);

   TextureHandle loaded("a", BitmapTexture);
   TextureHandle kept("k", gradient(16, 16), BitmapKeepTexture);
   TextureHandle bitmapOnly("b", gradient(16, 16), BitmapNoDownloadTexture);
   TextureHandle registered("r", gradient(8, 8), true);
   const TextureObject* loadedEntry = loaded.getObject();
   if (gl) {
      EXPECT_NE(loaded.getGLTextureName(), 0u);
      EXPECT_NE(registered.getGLTextureName(), 0u);
   }
   EXPECT_EQ(bitmapOnly.getGLTextureName(), 0u);

   TextureManager::kill();
   // A second kill does nothing: the event list checked below holds a single 0.
   TextureManager::kill();
   EXPECT_EQ(loaded.getGLTextureName(), 0u);
   EXPECT_EQ(registered.getGLTextureName(), 0u);
   // A registered bitmap has to survive the kill, because the texture is rebuilt from it.
   EXPECT_NE(registered.getBitmap(), nullptr);

   const S32 before = TextureManager::texelsLoaded;
   Con::evaluate("flushTextureCache();");  // nothing more to kill: resurrects
   TextureManager::resurrect();            // nothing to do: already live
   // The loaded texture comes from its file again, the others from memory
   // (the kept one has no file and keeps its bitmap).
   EXPECT_EQ(TextureManager::texelsLoaded - before, 32 * 32 + 16 * 16 + 8 * 8);
   // The entry itself survives and only its GL name is replaced, so existing handles need no
   // update.
   EXPECT_EQ(loaded.getObject(), loadedEntry);
   EXPECT_NE(kept.getBitmap(), nullptr);
   if (gl) {
      EXPECT_NE(loaded.getGLTextureName(), 0u);
      EXPECT_NE(kept.getGLTextureName(), 0u);
      EXPECT_NE(registered.getGLTextureName(), 0u);
      EXPECT_TRUE(glIsTexture(loaded.getGLTextureName()));
   }
   EXPECT_EQ(bitmapOnly.getGLTextureName(), 0u);
   // One 0 from the kill and one 1 from the resurrection, although each was asked for twice.
   EXPECT_EQ(events, (std::vector<U32>{0, 1}));

   TextureManager::unregisterEventCallback(key);
   // Flushing kills and resurrects again, but the callback is gone, so the list keeps its two
   // events.
   TextureManager::flush();
   EXPECT_EQ(events.size(), 2u);
}

TEST_F(TextureManagerTest, UploadsReachTheDriverPaddedAndReduced)
{
   if (!openGL())
      GTEST_SKIP() << "no GL context can be made on this machine";
   TextureHandle odd("odd", gradient(100, 60, GBitmap::RGBA), BitmapKeepTexture);
   ASSERT_NE(odd.getGLTextureName(), 0u);
   glBindTexture(GL_TEXTURE_2D, odd.getGLTextureName());
   // Sized for the padded texture of 128 by 64 with four bytes per texel, since glGetTexImage
   // writes the whole level.
   std::vector<U8> pixels(128 * 64 * 4);
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
   const GBitmap* source = odd.getBitmap();
   auto at = [&](U32 x, U32 y) { return &pixels[(y * 128 + x) * 4]; };
   // The points cover the inside, the last source column and row (99 and 59) and the padding
   // beyond them. Padding repeats the nearest edge texel, so (127, 63) has to equal (99, 59) of
   // the source.
   for (U32 y : {0u, 30u, 59u, 63u})
      for (U32 x : {0u, 99u, 100u, 127u}) {
         const U8* expected = source->getAddress(S32(std::min(x, 99u)), S32(std::min(y, 59u)));
         EXPECT_EQ(std::vector<U8>(at(x, y), at(x, y) + 4), std::vector<U8>(expected, expected + 4))
            << x << "," << y;
      }

   TextureManager::mipReduction = 2;
   TextureHandle mesh("mesh", gradient(256, 256), MeshTexture);
   glBindTexture(GL_TEXTURE_2D, mesh.getGLTextureName());
   GLint width = 0;
   // With a reduction of 2 the driver's level 0 is the 64-wide level of the source. Level 6 is
   // then 64 >> 6 = 1, the end of the chain.
   glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, 0x1000 /* width */, &width);
   EXPECT_EQ(width, 64);
   glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, 0x1000, &width);
   EXPECT_EQ(width, 1);
   GLint minFilter = 0;
   glGetTexParameteriv(GL_TEXTURE_2D, 0x2801, &minFilter);
   EXPECT_EQ(minFilter, 0x2701);

   // Detail textures are halved before upload.
   GBitmap* white = new GBitmap(4, 4, false, GBitmap::RGBA);
   // Every byte, alpha included, is 200, so halving must give 100 in the texel read back.
   std::memset(white->getBits(), 200, 4 * 4 * 4);
   TextureHandle detail("detail", white, DetailTexture);
   glBindTexture(GL_TEXTURE_2D, detail.getGLTextureName());
   U8 texel[4 * 4 * 4] = {};
   glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
   EXPECT_EQ(texel[0], 100);
}

TEST_F(TextureManagerTest, FilesUploadAsThePicturesTheyShow)
{
   if (!openGL())
      GTEST_SKIP() << "no GL context can be made on this machine";
   // A grey file is a picture of grey levels, opaque; its mip levels are
   // its means, not white.
   GBitmap* grey = new GBitmap(4, 4, false, GBitmap::Alpha);
   // The upper two rows are 40 and the lower two 200, which makes the mean easy to check: (8 * 40
   // + 8 * 200) / 16 = 120.
   for (U32 i = 0; i < 16; i++)
      grey->getBits()[i] = i < 8 ? 40 : 200;
   writeFile("grey.png", grey);
   TextureHandle picture("grey", BitmapKeepTexture);
   ASSERT_TRUE(picture.getBitmap());
   // The bitmap was written in the Alpha format, but a grey file is loaded as Luminance, which
   // keeps it opaque.
   EXPECT_EQ(picture.getBitmap()->getFormat(), GBitmap::Luminance);
   // Count must be the number of texels in that level, because glGetTexImage fills the whole level
   // whatever the vector holds. A pack alignment of 1 keeps short rows of one-byte texels from
   // being padded to four bytes.
   auto texels = [](const TextureHandle& texture, GLint level, U32 count, GLenum format = GL_RGBA) {
      const U32 size = format == GL_RGBA ? 4 : 1;
      std::vector<U8> pixels(count * size);
      glBindTexture(GL_TEXTURE_2D, texture.getGLTextureName());
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, pixels.data());
      return pixels;
   };
   glBindTexture(GL_TEXTURE_2D, picture.getGLTextureName());
   GLint internal = 0;
   glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, 0x1003 /* internal format */, &internal);
   EXPECT_EQ(internal, GLint(GL_LUMINANCE)) << "grey levels: no alpha, every colour channel the level";
   std::vector<U8> shown = texels(picture, 0, 16, GL_LUMINANCE);
   EXPECT_EQ(shown.front(), 40);
   EXPECT_EQ(shown.back(), 200);
   TextureHandle mesh("grey", MeshTexture);
   // Level 2 of a 4 by 4 picture is its single last texel, the mean of 120.
   EXPECT_EQ(texels(mesh, 2, 1, GL_LUMINANCE)[0], 120);

   // A palette bitmap goes up as its colours where the driver takes no
   // colour-index textures, every level it holds.
   GBitmap* indexed = new GBitmap(2, 2, true, GBitmap::Palettized);
   GPalette* palette = new GPalette;
   palette->colors[1].set(200, 40, 40, 255);
   palette->colors[2].set(40, 40, 200, 255);
   indexed->setPalette(palette);
   std::memset(indexed->getBits(), 1, 4);
   indexed->getBits(0)[1] = 2;
   indexed->getBits(1)[0] = 2;
   const bool paletted = xglHasPalettedTexture();
   // Switched off for this one upload to force the conversion to colours even where the driver
   // takes palettes. The state is shared by all textures, so it is restored straight after.
   gGLState.extPalettedTexture = false;
   TextureHandle colours("indexed", indexed, RegisteredTexture);
   gGLState.extPalettedTexture = paletted;
   ASSERT_NE(colours.getGLTextureName(), 0u);
   shown = texels(colours, 0, 4);
   EXPECT_EQ(std::vector<U8>(shown.begin(), shown.begin() + 8), (std::vector<U8>{200, 40, 40, 255, 40, 40, 200, 255}));
   // Index 2 was stored in level 1 by hand. Getting that colour back shows that the stored level
   // was uploaded and not a mean of level 0.
   EXPECT_EQ(texels(colours, 1, 1), (std::vector<U8>{40, 40, 200, 255}));
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
   for (const PrintedLine& line : printed())
      EXPECT_EQ(line.text.find("Could not load this GL function"), std::string::npos) << line.text;
}

TEST_F(TextureManagerTest, EveryNameNotGotIsReportedOnceWithItsReason)
{
   writeFile("art/pic.png", gradient(4, 4));
   writeFile("art/photo.jpeg", gradient(8, 8), true);
   // The extension promises a PNG but the content is not one, so the file is located and then
   // fails to be read. That must be reported differently from a missing file.
   dir.put("art/broken.png", "not a png");
   dir.put("art/picture.tga", "TGA");

   struct Case
   {
      const char* asked;
      const char* line; // null: it loads
   };
   const Case cases[] = {
      {"art/photo.jpeg", nullptr},
      {"art/pic", nullptr},
      {"art/nothing", "Could not locate texture: art/nothing"},
      {"art/sub/nothing", "Could not locate texture: art/sub/nothing"},
      {"art/broken", "Could not read texture art/broken.png: not supported (not a PNG file)"},
      {"art/picture.tga", "Could not read texture art/picture.tga: not supported (no picture reader for its file type)"},
   };
   for (const Case& c : cases) {
      printed().clear();
      // Asked for as a texture, as a bitmap and as a texture again: named once.
      TextureHandle first(c.asked, BitmapKeepTexture);
      // The caller owns a bitmap from loadBitmap. When loading fails the pointer is null, and
      // deleting null does nothing.
      delete TextureManager::loadBitmap(c.asked, true);
      TextureHandle again(c.asked, BitmapTexture);
      EXPECT_EQ(bool(first), c.line == nullptr) << c.asked;
      // (Without a GL context the binding's stubs have their own say.)
      std::vector<std::string> lines;
      // Keeps the lines that contain the requested name. A report on art/broken.png still matches
      // the request art/broken.
      for (const PrintedLine& line : printed())
         if (line.text.find(c.asked) != std::string::npos)
            lines.push_back(line.text);
      // Comparing the whole list also catches a second report of the same name, and any report on
      // a name that loads.
      EXPECT_EQ(lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.asked;
   }
}

TEST_F(TextureManagerTest, ChunkedTexturesCutLargeBitmaps)
{
   writeFile("backdrop.png", gradient(600, 300));
   ChunkedTextureHandle h("backdrop");
   ChunkedTexture* t = h.getObject();
   ASSERT_TRUE(t);
   EXPECT_EQ(t->chunksAcross, 3u);
   EXPECT_EQ(t->chunksDown, 2u);
   EXPECT_EQ(t->bitmap, nullptr);
   // Chunks are at most 256 on a side and the last column and row take what is left: 600 = 256 +
   // 256 + 88 and 300 = 256 + 44. The table runs row by row, so chunk i sits at column i % 3 and
   // row i / 3.
   const U32 sizes[6][2] = {{256, 256}, {256, 256}, {88, 256}, {256, 44}, {256, 44}, {88, 44}};
   for (U32 i = 0; i < 6; i++) {
      TextureHandle chunk = h.getChunkTexture(i % 3, i / 3);
      ASSERT_TRUE(chunk);
      EXPECT_EQ(chunk.getObject()->bitmapWidth, sizes[i][0]) << i;
      EXPECT_EQ(chunk.getObject()->bitmapHeight, sizes[i][1]) << i;
      EXPECT_TRUE(chunk.getObject()->clamp);
   }
   // Loading the same name again returns the object that already exists.
   EXPECT_EQ(ChunkedTexture::load("backdrop"), t);
   // Columns run from 0 to 2, and a position outside the grid gives an empty handle.
   EXPECT_FALSE(h.getChunkTexture(3, 0));
   // Kill drops the chunks; resurrect reads the file again and rebuilds them.
   TextureManager::kill();
   EXPECT_FALSE(h.getChunkTexture(0, 0));
   TextureManager::resurrect();
   EXPECT_EQ(h.getChunkTexture(2, 1).getObject()->bitmapWidth, 88u);
   // The bitmap read again for the rebuild is not kept either.
   EXPECT_EQ(t->bitmap, nullptr);
}

TEST_F(TextureManagerTest, ScriptFunctionsClampTheirSettings)
{
   struct Case
   {
      const char* call;
      // Points at the static setting, so the loop reads the value after the script call has
      // changed it.
      const S32* setting;
      S32 expected;
   };
   // Reductions are held within 0 to 5: 9 and 7 become 5, -1 becomes 0, and 2 and 3 pass
   // unchanged.
   const Case cases[] = {
      {"setOpenGLMipReduction(9);", &TextureManager::mipReduction, 5},
      {"setOpenGLMipReduction(-1);", &TextureManager::mipReduction, 0},
      {"setOpenGLMipReduction(3);", &TextureManager::mipReduction, 3},
      {"setOpenGLSkyMipReduction(7);", &TextureManager::skyMipReduction, 5},
      {"setOpenGLInteriorMipReduction(2);", &TextureManager::interiorMipReduction, 2},
   };
   for (const Case& c : cases) {
      Con::evaluate(c.call);
      EXPECT_EQ(*c.setting, c.expected) << c.call;
   }
   // Anisotropy is clamped to what the device offers (nothing without GL).
   const F32 deviceMax = gGLState.maxAnisotropy;
   // Replaces the device limit so the outcome does not depend on the machine. The same request for
   // 5 gives 0 under a limit of 0 and 2 under a limit of 2.
   gGLState.maxAnisotropy = 0;
   Con::evaluate("$pref::OpenGL::textureTrilinear = 1; setOpenGLAnisotropy(5);");
   EXPECT_STREQ(Con::getVariable("$pref::OpenGL::textureAnisotropy"), "0");
   gGLState.maxAnisotropy = 2;
   Con::evaluate("setOpenGLAnisotropy(5);");
   EXPECT_STREQ(Con::getVariable("$pref::OpenGL::textureAnisotropy"), "2");
   // The limit belongs to the shared GL state, so later tests need the real value back.
   gGLState.maxAnisotropy = deviceMax;
   EXPECT_STREQ(Con::evaluate("return clearTextureHolds();"), "0");
}
