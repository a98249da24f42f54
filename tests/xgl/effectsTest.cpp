// The drawing library's effects: the vector field's grid, flips, files and
// drawing through it; lens flares placed along the light's line; the
// camera-facing curve ribbon; and the coloured strip batcher. Drawing is read
// back from the shared offscreen canvas.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/resManager.h"
#include "math/mSplinePatch.h"
#include "platform/platformGL.h"
#include "support/consoleFixture.h"
#include "support/sharedCanvas.h"
#include "support/tempDir.h"
#include "xgl/curveRibbon.h"
#include "xgl/dgl.h"
#include "xgl/gBitmap.h"
#include "xgl/lensFlare.h"
#include "xgl/textureManager.h"
#include "xgl/vectorField.h"
#include "support/offscreenGL.h"

namespace
{
constexpr GLenum kPolygonMode = 0x0B40, kFill = 0x1B02, kTextureEnvMode = 0x2200, kTextureEnv = 0x2300,
                 kModulate = 0x2100, kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303;

// want sets how many points are compared, so got must point at no fewer than that. Points beyond
// them go unchecked.
void expectPoints(const Point2F* got, std::vector<Point2F> want, const char* what)
{
   for (size_t i = 0; i < want.size(); i++) {
      EXPECT_FLOAT_EQ(got[i].x, want[i].x) << what << " " << i;
      EXPECT_FLOAT_EQ(got[i].y, want[i].y) << what << " " << i;
   }
}

/// Adds 10 to the x of every vector and records the points it was called for.
std::vector<Point2I> sInitCalls;
// v refers to the field's own vector, so the shift stays in the grid being built. The expected
// resolution and extents are fixed here, which ties this function to grids three points wide over
// a unit extent. It just appends to sInitCalls, so a test clears that list before building its
// field.
void shiftInit(S32 x, S32 y, const VectorField* field, F32 extentX, F32 extentY, Point2F& v)
{
   sInitCalls.push_back(Point2I(x, y));
   EXPECT_EQ(field->getResolution().x, 3);
   EXPECT_FLOAT_EQ(extentX, 1.0f);
   EXPECT_FLOAT_EQ(extentY, 1.0f);
   v.x += 10.0f;
}

// Runs each test inside a temporary folder, so the relative field file names used below resolve
// there and not in the folder the program was started from.
class VectorFieldTest : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      // Must be read before the chdir, since TearDown returns to this path.
      mOldCwd = std::filesystem::current_path().string();
      ASSERT_EQ(chdir(mDir.path().c_str()), 0);
      ResourceManager::create();
   }
   void TearDown() override
   {
      ResourceManager::destroy();
      // The folder is left here because mDir is destroyed only after TearDown, and the process
      // should not still be standing in it then.
      EXPECT_EQ(chdir(mOldCwd.c_str()), 0);
      ConsoleTest::TearDown();
   }

   TempDir mDir;

private:
   std::string mOldCwd;
};
} // namespace

TEST_F(VectorFieldTest, GridVectorsFlipsAndStripIndices)
{
   // Points are stored row by row: (x, y) is at index y * 3 + x. Three columns over an extent of 1
   // are 0.5 apart and two rows are 1 apart, so index 4 is (1, 1) with the value (0.5, 1).
   const std::vector<Point2F> grid = {{0, 0}, {0.5f, 0}, {1, 0}, {0, 1}, {0.5f, 1}, {1, 1}};
   VectorField plain(Point2I(3, 2), 1.0f, 1.0f);
   expectPoints(plain.getVectors(), grid, "vectors");
   expectPoints(plain.getBaseGrid(), grid, "grid");
   expectPoints(plain.getInitialVectors(), grid, "initial");
   // Each column gives its upper and lower index in turn, x and then x + 3, which zigzags between
   // the two rows as a triangle strip needs.
   const U16 strip[] = {0, 3, 1, 4, 2, 5};
   EXPECT_EQ(std::memcmp(plain.getStripIndices(), strip, sizeof(strip)), 0);

   // A flip mirrors the components and not the storage order: index 0 still belongs to grid point
   // (0, 0) but now holds x = 1 - 0 = 1.
   VectorField flipX(Point2I(3, 2), 1.0f, 1.0f, VectorField::FlipX);
   expectPoints(flipX.getVectors(), {{1, 0}, {0.5f, 0}, {0, 0}, {1, 1}, {0.5f, 1}, {0, 1}}, "flip x");
   expectPoints(flipX.getInitialVectors(), grid, "initial before the flip");
   VectorField flipY(Point2I(3, 2), 1.0f, 1.0f, VectorField::FlipY);
   expectPoints(flipY.getVectors(), {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0}, {0.5f, 0}, {1, 0}}, "flip y");

   sInitCalls.clear();
   VectorField shifted(Point2I(3, 2), 1.0f, 1.0f, VectorField::FlipNone, &shiftInit);
   ASSERT_EQ(sInitCalls.size(), 6u);
   EXPECT_EQ(sInitCalls[1], Point2I(0, 1)); // x outer, y inner
   // Index 4 starts at 0.5 and becomes 10.5. The initial vectors are taken after the init function
   // has run but before a flip, while the base grid keeps the plain 0.5.
   EXPECT_FLOAT_EQ(shifted.getVectors()[4].x, 10.5f);
   EXPECT_FLOAT_EQ(shifted.getInitialVectors()[4].x, 10.5f);
   EXPECT_FLOAT_EQ(shifted.getBaseGrid()[4].x, 0.5f);

   // Grids whose indices or sizes cannot be held are not made.
   for (Point2I bad : {Point2I(0, 4), Point2I(4, -1), Point2I(VectorField::MaxWidth + 1, 2),
                       Point2I(VectorField::MaxWidth, 0x7FFFFFFF)})
      EXPECT_FALSE(VectorField(bad, 1.0f, 1.0f).isValid()) << bad.x << "x" << bad.y;
}

TEST_F(VectorFieldTest, FileKeepsTheFieldColumnByColumnAndLoadsDrawable)
{
   // The two extents differ and x is flipped, so a file written in row order or with its
   // components swapped would not match the checks below.
   VectorField field(Point2I(3, 2), 2.0f, 4.0f, VectorField::FlipX);
   // Nothing here makes the fields folder first, so saving has to create it.
   ASSERT_TRUE(field.saveVectorField("fields/twist.vf"));
   const std::string bytes = mDir.get("fields/twist.vf");
   // Two 32-bit counts take 8 bytes, and six vectors of two 32-bit floats take 48, which makes 56.
   ASSERT_EQ(bytes.size(), 8u + 6 * 8);
   U32 header[2];
   F32 first[4];
   std::memcpy(header, bytes.data(), 8);
   std::memcpy(first, bytes.data() + 8, 16);
   EXPECT_EQ(header[0], 3u);
   EXPECT_EQ(header[1], 2u);
   // (0, 0) then (0, 1): x outer, y inner.
   EXPECT_FLOAT_EQ(first[0], field.getVectors()[0].x);
   // The second vector in the file is grid point (0, 1), which in memory is index 1 * 3 + 0 = 3.
   EXPECT_FLOAT_EQ(first[2], field.getVectors()[3].x);
   EXPECT_FLOAT_EQ(first[3], field.getVectors()[3].y);

   VectorField loaded("fields/twist.vf");
   ASSERT_TRUE(loaded.isValid());
   EXPECT_EQ(loaded.getResolution(), Point2I(3, 2));
   for (S32 i = 0; i < 6; i++) {
      EXPECT_EQ(loaded.getVectors()[i], field.getVectors()[i]) << i;
      // The file holds the flipped vectors alone, so after loading they are the initial vectors
      // too; the unflipped ones cannot be recovered from it.
      EXPECT_EQ(loaded.getInitialVectors()[i], field.getVectors()[i]) << i;
   }
   // A loaded field gets a grid over a unit extent, so it can be drawn.
   ASSERT_NE(loaded.getBaseGrid(), nullptr);
   EXPECT_FLOAT_EQ(loaded.getExtentX(), 1.0f);
   expectPoints(loaded.getBaseGrid(), {{0, 0}, {0.5f, 0}, {1, 0}, {0, 1}, {0.5f, 1}, {1, 1}}, "loaded grid");

   // Three damaged copies of the good file: one stops 3 bytes before the end of its last vector,
   // one claims 65535 by 65535 points but carries data for six, and one ends inside the header.
   // The length of 8 given for the huge header matters, because without it the string would end at
   // the first zero byte.
   struct Bad
   {
      const char* name;
      std::string bytes;
   } bad[] = {
      {"short.vf", bytes.substr(0, bytes.size() - 3)},
      {"huge.vf", std::string("\xff\xff\x00\x00\xff\xff\x00\x00", 8) + bytes.substr(8)},
      {"header.vf", bytes.substr(0, 6)},
   };
   for (const Bad& b : bad) {
      mDir.put(b.name, b.bytes);
      // The field begins with a grid of its own, so the checks also show that a failed load leaves
      // no old grid in use.
      VectorField f(Point2I(2, 2), 1.0f, 1.0f);
      EXPECT_FALSE(f.loadVectorField(b.name)) << b.name;
      EXPECT_FALSE(f.isValid()) << b.name;
   }
   VectorField missing("nowhere.vf");
   EXPECT_FALSE(missing.isValid());
   // Field files are written only inside the game's tree.
   EXPECT_FALSE(field.saveVectorField("../escape.vf"));
   EXPECT_FALSE(field.saveVectorField("/tmp/escape.vf"));
}

// ---------------------------------------------------------------- drawing

namespace
{
/// A straight line from a to b.
class LinePatch : public SplinePatch
{
public:
   LinePatch(const Point3F& a, const Point3F& b) : mA(a), mB(b) {}
   // This overload goes by the points passed in and the other by the stored ends. In both, t = 0
   // gives the first point and t = 1 the second.
   void calc(const Point3F* points, F32 t, Point3F& result) override { result = points[0] + (points[1] - points[0]) * t; }
   void calc(F32 t, Point3F& result) override { result = mA + (mB - mA) * t; }

private:
   Point3F mA, mB;
};

// Adds a cleared canvas and a texture manager to the temporary folder, so a drawing test can also
// save a field and load it back.
class EffectsDrawTest : public VectorFieldTest
{
protected:
   void SetUp() override
   {
      VectorFieldTest::SetUp();
      if (!openSharedCanvas())
         GTEST_SKIP() << "no GL context can be made on this machine";
      TextureManager::create();
      // Set once the manager exists. TearDown runs even when SetUp has skipped the test, and must
      // not destroy a manager that was not created.
      mCreated = true;
      xglSetCanonicalState();
      xglSetClipRect(RectI(0, 0, kScreenWidth, kScreenHeight));
      xglSetViewport(RectI(0, 0, kScreenWidth, kScreenHeight));
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
   }
   void TearDown() override
   {
      if (mCreated) {
         TextureManager::preDestroy();
         TextureManager::destroy();
      }
      VectorFieldTest::TearDown();
   }

   // Counts y from the top of the screen, unlike GL, whose rows start at the bottom.
   static ColorI pixel(S32 x, S32 y)
   {
      return backBufferPixel(x, y, kScreenHeight);
   }

   // Each channel may be off by up to 23, which leaves room for filtering and rounding but still
   // tells the plain colours used here apart.
   static void expectAt(S32 x, S32 y, const ColorI& want, const char* what)
   {
      const ColorI got = pixel(x, y);
      EXPECT_TRUE(std::abs(got.red - want.red) < 24 && std::abs(got.green - want.green) < 24 &&
                  std::abs(got.blue - want.blue) < 24)
         << what << " at " << x << "," << y << ": " << S32(got.red) << " " << S32(got.green) << " " << S32(got.blue);
   }

   /// A 64 x 64 texture, red on its left half and green on its right.
   static TextureHandle halves()
   {
      GBitmap* bitmap = new GBitmap(64, 64, false, GBitmap::RGB);
      for (U32 y = 0; y < 64; y++)
         for (U32 x = 0; x < 64; x++) {
            U8* p = bitmap->getAddress(S32(x), S32(y));
            p[0] = x < 32 ? 255 : 0;
            p[1] = x < 32 ? 0 : 255;
            p[2] = 0;
         }
      return TextureHandle(TextureManager::registerTexture(nullptr, bitmap, true));
   }

   // Plain white, so that when it is modulated by a colour the result is that colour.
   static TextureHandle white()
   {
      GBitmap* bitmap = new GBitmap(16, 16, false, GBitmap::RGB);
      std::memset(bitmap->getBits(), 255, 16 * 16 * 3);
      return TextureHandle(TextureManager::registerTexture(nullptr, bitmap, true));
   }

   // Makes world coordinates equal clip coordinates: on the 800 x 600 canvas a point lands at x =
   // (wx + 1) * 400, y = (1 - wy) * 300, so (0.5, 0) is pixel 600,300. The modelview matrix is
   // left current.
   static void identityMatrices()
   {
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
   }

   bool mCreated = false;
};
} // namespace

TEST_F(EffectsDrawTest, TextureIsDrawnThroughTheFieldAndItsGridShown)
{
   const TextureHandle texture = halves();
   glEnable(GL_TEXTURE_2D);
   // renderField is not told which texture to use, so it depends on this binding, which also
   // serves the two later fields.
   glBindTexture(GL_TEXTURE_2D, texture.getGLTextureName());
   VectorField straight(Point2I(16, 12), 1.0f, 1.0f);
   straight.renderField(true);
   expectAt(200, 300, ColorI(255, 0, 0), "left half");
   expectAt(600, 300, ColorI(0, 255, 0), "right half");

   // Reversed x components mirror the picture.
   VectorField mirrored(Point2I(16, 12), 1.0f, 1.0f, VectorField::FlipX);
   // The canvas is not cleared between the fields. Each expects the opposite colours to the
   // picture before it, so a field that drew nothing would fail.
   mirrored.renderField(true);
   expectAt(200, 300, ColorI(0, 255, 0), "mirrored left");
   expectAt(600, 300, ColorI(255, 0, 0), "mirrored right");

   // A field straight from a file draws too.
   ASSERT_TRUE(straight.saveVectorField("straight.vf"));
   VectorField loaded("straight.vf");
   loaded.renderField(true);
   expectAt(200, 300, ColorI(255, 0, 0), "loaded left");
   expectAt(600, 300, ColorI(0, 255, 0), "loaded right");
   glDisable(GL_TEXTURE_2D);

   GLint depth[2] = {};
   glGetIntegerv(0x0BA3, &depth[0]); // projection stack depth
   glGetIntegerv(0x0BA4, &depth[1]); // modelview stack depth
   glClear(GL_COLOR_BUFFER_BIT);
   // Three points each way cut the screen into four cells of 400 x 300. Pixel 400,300 is therefore
   // the middle point, and 200,150 the centre of the top left cell, well away from the lines.
   VectorField coarse(Point2I(3, 3), 1.0f, 1.0f);
   coarse.visualizeField(1.0f);
   // A red dot on the middle grid point, white grid lines, black cells.
   expectAt(400, 300, ColorI(255, 0, 0), "grid point");
   // The middle grid line falls on a pixel boundary: one of the two rows.
   EXPECT_TRUE(pixel(200, 299).green > 200 || pixel(200, 300).green > 200) << "grid line";
   expectAt(200, 150, ColorI(0, 0, 0), "inside a cell");
   GLint modes[2] = {};
   // GL returns two values here, for front and back faces. The canvas is shared, so a line mode
   // left behind would turn later filled shapes into outlines.
   glGetIntegerv(kPolygonMode, modes);
   EXPECT_EQ(modes[0], GLint(kFill));
   EXPECT_EQ(modes[1], GLint(kFill));
   GLint after[2] = {};
   glGetIntegerv(0x0BA3, &after[0]);
   glGetIntegerv(0x0BA4, &after[1]);
   EXPECT_EQ(after[0], depth[0]);
   EXPECT_EQ(after[1], depth[1]);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(EffectsDrawTest, FlaresLieAlongTheLightsLineThroughTheViewCentre)
{
   // A camera at (0, -1, 0): its view centre is the origin.
   MatrixF camera(true);
   // Element 7 is row 1, column 3 of the row-major matrix, the y of the position. The view centre
   // expected below lies one unit ahead of the camera along y.
   camera[7] = -1.0f;
   const Point3F light(0.5f, 0.0f, 0.0f);
   // Offset 0.5 is the view centre, 0.75 the light itself, and 0 and 1 lie twice the light's
   // distance to either side. With the light at x = 0.5 that gives -1, 0 and 1.
   const Point3F placed[] = {LensFlare::getFlarePosition(camera, light, 0.0f),
                             LensFlare::getFlarePosition(camera, light, 0.5f),
                             LensFlare::getFlarePosition(camera, light, 1.0f)};
   EXPECT_EQ(LensFlare::getViewCenter(camera), Point3F(0, 0, 0));
   EXPECT_EQ(placed[0], Point3F(-1, 0, 0));
   EXPECT_EQ(placed[1], Point3F(0, 0, 0));
   EXPECT_EQ(placed[2], Point3F(1, 0, 0));

   // With identity matrices the world square [-1, 1] fills the viewport.
   identityMatrices();
   glEnable(GL_TEXTURE_2D);
   glTexEnvi(kTextureEnv, kTextureEnvMode, kModulate);
   LensFlare flares;
   LensFlareInstance flare;
   flare.texture = white();
   flare.size = 40.0f;
   flare.color = ColorF(1, 0, 0, 1);
   flare.offset = 0.5f;
   flares.addFlare(flare);
   // The same object is changed and added again, so the test relies on the first flare keeping the
   // red and the offset it was added with.
   flare.color = ColorF(0, 1, 0, 1);
   flare.offset = 0.75f;
   flares.addFlare(flare);
   EXPECT_EQ(flares.getFlareCount(), 2u);
   identityMatrices();
   flares.render(camera, light);
   glDisable(GL_TEXTURE_2D);
   expectAt(400, 300, ColorI(255, 0, 0), "flare at the centre");
   expectAt(600, 300, ColorI(0, 255, 0), "flare three quarters along");
   expectAt(500, 300, ColorI(0, 0, 0), "between the flares");
}

TEST_F(EffectsDrawTest, RibbonFacesTheCameraAndFadesIn)
{
   identityMatrices();
   glEnable(GL_BLEND);
   // The fade is carried by alpha alone; without blending the transparent end would be drawn in
   // full green.
   glBlendFunc(kSrcAlpha, kOneMinusSrcAlpha);
   LinePatch line(Point3F(-0.5f, 0, 0), Point3F(0.5f, 0, 0));
   const Point3F camera(0, 0, 5);
   CurveRibbonDesc desc;
   // The description holds pointers to the camera position and the curve, so both must outlive the
   // drawing calls.
   desc.cameraPosition = &camera;
   desc.segments = 10;
   desc.width = 0.2f;
   desc.curve = &line;
   desc.color = ColorF(0, 1, 0, 1);
   desc.fadeIn = true;
   xglDrawCurveRibbon(desc);
   glDisable(GL_BLEND);
   // A band 0.2 high along x from -0.5 to 0.5: screen x 200-600, y 270-330.
   expectAt(400, 300, ColorI(0, 255, 0), "middle of the ribbon");
   expectAt(580, 290, ColorI(0, 255, 0), "near the end");
   expectAt(400, 250, ColorI(0, 0, 0), "above the ribbon");
   // The ribbon's 400 pixels are shared out among ten points, so x = 204 is close enough to the
   // first one to be still almost transparent.
   EXPECT_LT(pixel(204, 300).green, 40) << "the first point is transparent";

   // Without a camera, a curve or two points, nothing is drawn.
   glClear(GL_COLOR_BUFFER_BIT);
   // Each case starts again from the complete description and spoils one thing. Blending is off by
   // now, so even a transparent ribbon would leave a mark.
   CurveRibbonDesc none = desc;
   none.fadeIn = false;
   none.cameraPosition = nullptr;
   xglDrawCurveRibbon(none);
   none = desc;
   none.curve = nullptr;
   xglDrawCurveRibbon(none);
   none = desc;
   none.segments = 1;
   xglDrawCurveRibbon(none);
   expectAt(400, 300, ColorI(0, 0, 0), "nothing drawn");
   // The plain form draws in the current colour.
   glColor4f(0, 0, 1, 1);
   xglDrawCurveRibbon(&camera, 4, 0.2f, &line, 0.0f, 1.0f);
   expectAt(400, 300, ColorI(0, 0, 255), "current colour");
}

TEST_F(EffectsDrawTest, StripBatchJoinsContinuingStripsAndDrawsEachInItsColour)
{
   // Quads of four vertices side by side along x, 40 pixels apart.
   std::vector<F32> vertices;
   // Makes 1200 vertices, enough for the long strip below, which reads up to index 1103. The first
   // 20 quads form one row at y = 0; the rest repeat the same x positions at y = 0.5, clear of the
   // pixels checked.
   for (S32 q = 0; q < 300; q++) {
      const F32 x = -0.95f + 0.1f * F32(q % 20), y = q < 20 ? 0.0f : 0.5f;
      // The corners run bottom left, top left, bottom right, top right, the order in which a
      // triangle strip fills the quad.
      const F32 quad[] = {x, y, x, y + 0.05f, x + 0.05f, y, x + 0.05f, y + 0.05f};
      vertices.insert(vertices.end(), std::begin(quad), std::end(quad));
   }
   identityMatrices();
   glEnableClientState(GL_VERTEX_ARRAY);
   // GL keeps the address and not the data, so the vector must not grow or go away while the batch
   // still has strips to draw.
   glVertexPointer(2, GL_FLOAT, 0, vertices.data());

   ColoredStripBatch batch;
   // Two vertices make no triangle, so the strip is dropped and adds no index.
   batch.addStrip(0, 2, ColorI(255, 255, 255));
   EXPECT_EQ(batch.getIndexCount(), 0u);
   batch.addStrip(0, 4, ColorI(255, 0, 0));
   // Starts at vertex 4, where the strip before it ended, so both wait in one batch while each
   // keeps its own colour.
   batch.addStrip(4, 4, ColorI(0, 255, 0));
   EXPECT_EQ(batch.getStripCount(), 2u);
   EXPECT_EQ(batch.getIndexCount(), 8u);
   expectAt(410, 290, ColorI(0, 0, 0), "nothing drawn before a flush");
   // The batch would continue at vertex 8, so starting at 40 draws the two waiting strips and
   // opens a new batch holding these four indices alone.
   batch.addStrip(40, 4, ColorI(0, 0, 255)); // quad 10: does not continue
   EXPECT_EQ(batch.getStripCount(), 1u);
   EXPECT_EQ(batch.getIndexCount(), 4u);
   batch.flush();
   EXPECT_EQ(batch.getIndexCount(), 0u);
   // Quad q covers screen x 20 + 40 q to 40 + 40 q, y 280-300.
   expectAt(30, 290, ColorI(255, 0, 0), "first strip");
   expectAt(70, 290, ColorI(0, 255, 0), "second strip");
   expectAt(430, 290, ColorI(0, 0, 255), "third strip");

   // A strip longer than any batch is drawn by itself.
   glClear(GL_COLOR_BUFFER_BIT);
   // Left waiting so that the long strip has to draw it first, which keeps the strips in the order
   // they were added.
   batch.addStrip(0, 4, ColorI(255, 0, 0));
   batch.addStrip(4, 1100, ColorI(255, 255, 0));
   EXPECT_EQ(batch.getIndexCount(), 0u);
   expectAt(30, 290, ColorI(255, 0, 0), "flushed before the long strip");
   expectAt(70, 290, ColorI(255, 255, 0), "long strip");
   // The context outlives this test but the vertex data does not, so the array must not stay
   // enabled for later drawing.
   glDisableClientState(GL_VERTEX_ARRAY);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
