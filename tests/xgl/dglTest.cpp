// The drawing layer on a real GL context (SDL's offscreen driver): shapes and
// bitmaps read back from the back buffer, the clip and viewport rules, and
// the colour state that text drawing shares with bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <initializer_list>
#include <cstring>

#include "support/consoleFixture.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxGLWindow.h"
#include "xgl/dgl.h"
#include "support/sharedCanvas.h"
#include "support/offscreenGL.h"
#include "support/testColours.h"

namespace
{

// Draws through the xgl calls into a canvas shared by the tests and judges the result by pixels
// read from the back buffer or by the GL state left behind. SetUp puts colour, matrices, clip and
// background into a known state, because GL state outlives a single test. The tests then draw,
// probe pixels with y counted downward, and mostly finish by asking GL for a pending error. The
// colour tests at the end use no fixture, since modulation and text codes can be checked without
// drawing.
class DglTest : public ConsoleTest
{
protected:
   // A skip here returns at once and the test body does not run, so the GL calls below are reached
   // only with a context. The modelview matrix must be identity, or a transform left by an earlier
   // test would shift the screen coordinates that the probes rely on.
   void SetUp() override
   {
      ConsoleTest::SetUp();
      if (!openSharedCanvas())
         GTEST_SKIP() << "no GL context can be made on this machine";
      xglSetModulationColor(ColorF(1, 1, 1, 1));
      xglSetCanonicalState();
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      xglSetClipRect(RectI(0, 0, kScreenWidth, kScreenHeight));
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   /// The pixel at screen (x, y), y counted downward from the top.
   static ColorI pixel(S32 x, S32 y)
   {
      // GL counts rows from the bottom, so the helper is given the screen height to turn y around.
      return backBufferPixel(x, y, kScreenHeight, true);
   }
   static bool near(const ColorI& a, const ColorI& b)
   {
      // Three steps per channel absorb rounding in blending: a wanted 128 accepts 125 to 131.
      // Alpha is not compared.
      auto close = [](S32 u, S32 v) { return std::abs(u - v) <= 3; };
      return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
   }
   static void expectAt(S32 x, S32 y, const ColorI& want)
   {
      ColorI got = pixel(x, y);
      // The channels are widened so that the failure message prints numbers and not characters.
      EXPECT_TRUE(near(got, want)) << "at " << x << "," << y << ": " << S32(got.red) << " " << S32(got.green) << " "
                                   << S32(got.blue);
   }
};

} // namespace

// The probes sit on both sides of each edge. A rectangle ends before point + extent, so the fill
// from x 10 with width 30 lights 39 and leaves 40 black.
TEST_F(DglTest, RectanglesAndLinesCoverTheNamedPixelsWithYDown)
{
   // A fill of (10, 20, 30, 40) covers x 10-39 and y 20-59.
   xglDrawRectFill(RectI(10, 20, 30, 40), kRed);
   // An outline of (100, 100, 5, 5) covers the ring of pixels 100-104.
   xglDrawRect(RectI(100, 100, 5, 5), kGreen);
   // A horizontal line from x 200 to 300 on row 50.
   xglDrawLine(Point2I(200, 50), Point2I(300, 50), kBlue);
   // Half-transparent white over black blends to grey.
   xglDrawRectFill(RectI(400, 400, 10, 10), ColorI(255, 255, 255, 128));
   // Filling leaves blending switched on, so code that needs it off afterwards must turn it off
   // itself.
   EXPECT_TRUE(glIsEnabled(GL_BLEND));

   struct Probe
   {
      S32 x, y;
      ColorI want;
   };
   // The last probe is the blended box: white at alpha 128 over black gives 255 * 128 / 255 = 128
   // in each channel.
   const Probe probes[] = {
      {10, 20, kRed},    {39, 59, kRed},     {9, 20, kBlack},     {40, 20, kBlack},    {10, 19, kBlack},
      {10, 60, kBlack},  {102, 100, kGreen}, {102, 104, kGreen},  {100, 102, kGreen},  {104, 102, kGreen},
      {102, 102, kBlack}, {105, 102, kBlack}, {102, 105, kBlack}, {99, 102, kBlack},   {250, 50, kBlue},
      {250, 49, kBlack}, {250, 51, kBlack},  {199, 50, kBlack},   {405, 405, ColorI(128, 128, 128)},
   };
   for (const Probe& p : probes)
      expectAt(p.x, p.y, p.want);
   // GL keeps an error flag until it is read, so one check at the end covers all the calls before
   // it.
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The plain blended rectangle is the reference. A glClear would ignore blending, matrices and
// viewport while obeying the scissor box, so the cases vary these conditions to catch a fill that
// takes too large or too small an area.
TEST_F(DglTest, OpaqueFillsGiveExactlyThePixelsOfABlendedFill)
{
   // Each case fills over a picture of stripes and a half-transparent box,
   // once through the drawing layer and once as a plain blended rectangle;
   // the two frames must match pixel for pixel, whatever covers the fill.
   struct Case
   {
      const char* what;
      RectI fill;
      U8 alpha;
      std::function<void()> setUp;
   };
   const RectI window(0, 0, kScreenWidth, kScreenHeight);
   const Case cases[] = {
      {"the whole window", window, 255, [] {}},
      {"more than the window", RectI(-20, -10, kScreenWidth + 40, kScreenHeight + 20), 255, [] {}},
      {"a panel", RectI(101, 47, 203, 151), 255, [] {}},
      {"a small box", RectI(5, 5, 6, 6), 255, [] {}},
      {"the whole window, translucent", window, 100, [] {}},
      {"the whole window inside a clip rectangle", window, 255,
       [] { xglSetClipRect(RectI(100, 50, 300, 200)); }},
      {"the whole window under a scissor box", window, 255,
       [] {
          // The scissor box is in window coordinates from the bottom left, so it limits x to
          // 10-309 and GL rows to 20-219 whatever the matrices are.
          glEnable(GL_SCISSOR_TEST);
          glScissor(10, 20, 300, 200);
       }},
      {"the whole window moved half a pixel", window, 255,
       [] {
          // The left edge lands on x 0.5, the centre of the first pixel column, so the rule for
          // centres lying exactly on an edge decides whether that column is filled.
          glMatrixMode(GL_MODELVIEW);
          glTranslatef(0.5f, 0, 0);
       }},
      {"the whole window turned", window, 255,
       [] {
          glMatrixMode(GL_MODELVIEW);
          // GL applies the last transform first: the window centre goes to the origin, the turn of
          // 10 degrees happens there, and the centre goes back. The turned rectangle no longer
          // reaches the window's corners, where the background must survive.
          glTranslatef(400, 300, 0);
          glRotatef(10, 0, 0, 1);
          glTranslatef(-400, -300, 0);
       }},
   };
   const ColorI colour(40, 60, 110, 255);
   // Builds one complete picture and returns its pixels. Both renderings go through the same steps
   // apart from the fill itself, so a difference in the result can come only from that fill.
   auto frame = [&](const Case& c, bool throughLayer) {
      xglSetCanonicalState();
      xglSetClipRect(window);
      glClearColor(0.25f, 0.5f, 0.75f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      // Stripes 20 wide alternate with gaps of the clear colour. The red value changes with x, up
      // to 760 / 4 = 190 in a window 800 wide, which still fits in a U8.
      for (S32 x = 0; x < kScreenWidth; x += 40)
         xglDrawRectFill(RectI(x, 0, 20, kScreenHeight), ColorI(U8(x / 4), 200, 30, 255));
      xglDrawRectFill(RectI(200, 100, 300, 300), ColorI(255, 255, 255, 128));
      // The background fills left blending on. With it off, the layer has to enable it itself, or
      // the translucent case would come out opaque.
      glDisable(GL_BLEND);
      // The case's clip, scissor or transform is applied only now, so that it limits the fill and
      // not the background.
      c.setUp();
      const ColorI fill(colour.red, colour.green, colour.blue, c.alpha);
      if (throughLayer)
         xglDrawRectFill(c.fill, fill);
      else {
         // All the state the reference depends on is set here. At alpha 255 the factors are 1 and
         // 0, so the colour replaces the background; at 100 the stripes show through.
         glEnable(GL_BLEND);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         glDisable(GL_TEXTURE_2D);
         glColor4ub(fill.red, fill.green, fill.blue, fill.alpha);
         // glRecti takes two opposite corners, not a corner and a size.
         glRecti(c.fill.point.x, c.fill.point.y, c.fill.point.x + c.fill.extent.x, c.fill.point.y + c.fill.extent.y);
      }
      // Four bytes a pixel keep every row a multiple of four long, so GL's default packing adds no
      // padding.
      std::vector<U8> pixels(size_t(kScreenWidth) * kScreenHeight * 4);
      glReadBuffer(GL_BACK);
      glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      // The scissor test must be off before the next frame, because glClear obeys it and would
      // leave old pixels outside the box. The clip rectangle needs no undoing here, as each frame
      // sets it again at the start.
      glDisable(GL_SCISSOR_TEST);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      return pixels;
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::vector<U8> drawn = frame(c, false);
      const std::vector<U8> filled = frame(c, true);
      size_t differing = 0;
      // Each comparison adds 0 or 1, giving one count of differing bytes instead of a failure for
      // every pixel. Alpha bytes count too, and no tolerance is allowed.
      for (size_t i = 0; i < drawn.size(); i++)
         differing += drawn[i] != filled[i];
      EXPECT_EQ(differing, 0u);
   }

   // The state left behind is a drawn fill's, and the clear colour and the
   // scissor test are the caller's.
   glClearColor(0.25f, 0.5f, 0.75f, 1);
   // Blending is turned off first, so that finding it on afterwards proves the fill enabled it.
   glDisable(GL_BLEND);
   xglDrawRectFill(window, colour);
   EXPECT_TRUE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
   EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
   GLfloat clear[4] = {}, current[4] = {};
   glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
   glGetFloatv(GL_CURRENT_COLOR, current);
   // Exact comparison works because 0.25, 0.5, 0.75 and 1 have exact binary forms.
   EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4), (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 1}));
   // The current colour must be the fill's, here its blue of 110, even if no vertex was needed to
   // cover the window.
   EXPECT_NEAR(current[2], 110 / 255.0f, 1e-6);
   GLint blend[2] = {};
   glGetIntegerv(GL_BLEND_SRC, &blend[0]);
   glGetIntegerv(GL_BLEND_DST, &blend[1]);
   EXPECT_EQ(blend[0], GL_SRC_ALPHA);
   EXPECT_EQ(blend[1], GL_ONE_MINUS_SRC_ALPHA);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DglTest, OnePixelLinesAndOutlinesLightExactlyThePixelsTheyName)
{
   // Each shape alone on a black screen; every pixel of the box around it
   // (one pixel wider on each side) must be lit exactly when it is named.
   auto expectLit = [](const std::string& what, const RectI& box, const std::function<bool(S32, S32)>& named) {
      std::string wrong;
      // The bounds include a border of one pixel: a box from x 10 with width 11 is scanned from 9
      // to 21.
      for (S32 y = box.point.y - 1; y <= box.point.y + box.extent.y; y++)
         for (S32 x = box.point.x - 1; x <= box.point.x + box.extent.x; x++)
            if (near(pixel(x, y), kWhite) != named(x, y))
               wrong += " " + std::to_string(x) + "," + std::to_string(y);
      EXPECT_EQ(wrong, "") << what << ": pixels lit that are not named, or named and dark";
   };
   // Both ends of a line are lit, hence the + 1: from (10, 10) to (20, 10) the box is 11 by 1.
   // Taking the minimum makes reversed lines work too.
   auto around = [](S32 x1, S32 y1, S32 x2, S32 y2) {
      return RectI(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
   };

   struct Line
   {
      const char* what;
      S32 x1, y1, x2, y2;
   };
   const Line lines[] = {
      {"horizontal", 10, 10, 20, 10},         {"vertical", 30, 5, 30, 15},        {"diagonal", 40, 10, 46, 16},
      {"rising", 60, 16, 66, 10},             {"a point to itself", 80, 12, 80, 12},
      {"reversed horizontal", 110, 10, 100, 10}, {"reversed vertical", 120, 15, 120, 5},
      {"reversed diagonal", 146, 16, 140, 10},
   };
   for (const Line& l : lines) {
      glClear(GL_COLOR_BUFFER_BIT);
      xglDrawLineXY(l.x1, l.y1, l.x2, l.y2, kWhite);
      // The number of steps is the longer axis. It is 0 for a point to itself, so the predicate
      // below avoids dividing by it. In this table each delta is 0 or plus or minus the step
      // count, so the integer division is exact: the diagonal from (40, 10) has (43, 13) at step
      // 3.
      const S32 steps = std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1));
      expectLit(l.what, around(l.x1, l.y1, l.x2, l.y2), [&](S32 x, S32 y) {
         for (S32 i = 0; i <= steps; i++)
            if (l.x1 + (steps ? (l.x2 - l.x1) * i / steps : 0) == x && l.y1 + (steps ? (l.y2 - l.y1) * i / steps : 0) == y)
               return true;
         return false;
      });
   }

   // A shallow line and its reverse light the same pixels, ends included.
   glClear(GL_COLOR_BUFFER_BIT);
   xglDrawLineXY(200, 10, 230, 17, kWhite);
   // The forward line's own pixels become the expectation for the reverse, so no particular
   // rounding of the slope is assumed.
   std::vector<Point2I> forward;
   for (S32 y = 9; y <= 18; y++)
      for (S32 x = 199; x <= 231; x++)
         if (near(pixel(x, y), kWhite))
            forward.push_back(Point2I(x, y));
   glClear(GL_COLOR_BUFFER_BIT);
   xglDrawLineXY(230, 17, 200, 10, kWhite);
   expectLit("a shallow line reversed", around(200, 10, 230, 17),
             [&](S32 x, S32 y) { return std::find(forward.begin(), forward.end(), Point2I(x, y)) != forward.end(); });
   // Columns 200 to 230 make 31 pixels; a gap or a column lit twice would change the count.
   EXPECT_EQ(forward.size(), 31u) << "one pixel a column";
   EXPECT_TRUE(std::find(forward.begin(), forward.end(), Point2I(230, 17)) != forward.end()) << "the end is lit";

   // A fan of every slope from one centre: one pixel a step along the
   // longer axis, both ends lit, nothing outside the line's box, and the
   // same pixels drawn either way.
   auto litIn = [](const RectI& box) {
      // Reads the box in one call, which matters when 96 lines are each read twice.
      std::vector<U8> rgba(size_t(box.extent.x) * box.extent.y * 4);
      glReadBuffer(GL_BACK);
      // GL wants the lower edge counted from the bottom: for a box at y 286 with height 29 on a
      // 600-row screen that is 600 - 286 - 29 = 285.
      glReadPixels(box.point.x, kScreenHeight - box.point.y - box.extent.y, box.extent.x, box.extent.y, GL_RGBA,
                   GL_UNSIGNED_BYTE, rgba.data());
      std::vector<Point2I> lit;
      // Row 0 of the data is the bottom row of the box, so it becomes y 286 + 29 - 1 = 314. Red
      // alone decides, since only black and white are drawn here.
      for (S32 row = 0; row < box.extent.y; row++)
         for (S32 x = 0; x < box.extent.x; x++)
            if (rgba[(size_t(row) * box.extent.x + x) * 4] > 128)
               lit.push_back(Point2I(box.point.x + x, box.point.y + box.extent.y - 1 - row));
      std::sort(lit.begin(), lit.end(), [](const Point2I& a, const Point2I& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
      return lit;
   };
   const Point2I centre(400, 300);
   for (S32 i = 0; i < 96; i++) {
      // Four sides of 24 ends walk once round a square reaching 12 pixels from the centre, without
      // repeating a corner. For i = 30, side is 1 and t is -6, so the end is 6 right and 12 below
      // the centre.
      const S32 side = i / 24, t = i % 24 - 12;
      const Point2I end = centre + (side == 0 ? Point2I(12, t) : side == 1 ? Point2I(-t, 12) : side == 2 ? Point2I(-12, -t)
                                                                                                           : Point2I(t, -12));
      // The box reaches 14 pixels each way while the lines reach 12, leaving a border of two where
      // an overshoot would show.
      const RectI box(centre.x - 14, centre.y - 14, 29, 29);
      xglDrawRectFill(box, kBlack);
      xglDrawLine(centre, end, kWhite);
      const std::vector<Point2I> forward = litIn(box);
      xglDrawRectFill(box, kBlack);
      xglDrawLine(end, centre, kWhite);
      EXPECT_EQ(litIn(box), forward) << "to " << end.x << "," << end.y << " and back";
      // The longer axis always spans 12 steps, so 13 pixels are expected, ends included.
      EXPECT_EQ(forward.size(), 13u) << "to " << end.x << "," << end.y;
      for (const Point2I& p : {centre, end})
         EXPECT_TRUE(std::find(forward.begin(), forward.end(), p) != forward.end())
            << "to " << end.x << "," << end.y << ": " << p.x << "," << p.y << " dark";
      for (const Point2I& p : forward)
         EXPECT_TRUE(p.x >= std::min(centre.x, end.x) && p.x <= std::max(centre.x, end.x) &&
                     p.y >= std::min(centre.y, end.y) && p.y <= std::max(centre.y, end.y))
            << "to " << end.x << "," << end.y << ": " << p.x << "," << p.y << " lit";
   }

   // Outlines: the ring from the point to point + extent - 1, however thin.
   const RectI rects[] = {RectI(100, 100, 5, 5), RectI(120, 100, 1, 1), RectI(130, 100, 1, 4), RectI(140, 100, 4, 1),
                          RectI(150, 100, 2, 2)};
   for (const RectI& r : rects) {
      glClear(GL_COLOR_BUFFER_BIT);
      xglDrawRect(r, kWhite);
      // These are the last pixels inside: width 5 at x 100 gives right = 104. In the 1x1, 1x4, 4x1
      // and 2x2 cases every pixel belongs to the ring; only the 5x5 outline has a dark middle.
      const S32 right = r.point.x + r.extent.x - 1, bottom = r.point.y + r.extent.y - 1;
      expectLit("outline " + std::to_string(r.extent.x) + "x" + std::to_string(r.extent.y), r, [&](S32 x, S32 y) {
         const bool inside = x >= r.point.x && x <= right && y >= r.point.y && y <= bottom;
         return inside && (x == r.point.x || x == right || y == r.point.y || y == bottom);
      });
   }

   // Nothing is drawn twice: a half-transparent outline and line blend evenly.
   glClear(GL_COLOR_BUFFER_BIT);
   // A pixel blended twice would reach about 128 + 128 * 127 / 255 = 192, far outside the
   // tolerance. The probes include three corners, where the sides of the outline meet.
   xglDrawRect(RectI(300, 100, 4, 3), ColorI(255, 255, 255, 128));
   xglDrawLineXY(300, 120, 306, 126, ColorI(255, 255, 255, 128));
   for (const Point2I& p : {Point2I(300, 100), Point2I(303, 100), Point2I(303, 102), Point2I(300, 101), Point2I(300, 120),
                            Point2I(303, 123), Point2I(306, 126)})
      expectAt(p.x, p.y, ColorI(128, 128, 128));
}

TEST_F(DglTest, ClipRectSetsViewportFromTheWindowTopAndKeepsScreenCoordinates)
{
   // The clip starts 50 rows below the top and is 100 high, so in GL's bottom-up rows the viewport
   // starts at 600 - 50 - 100 = 450.
   xglSetClipRect(RectI(100, 50, 200, 100));
   GLint vp[4] = {};
   glGetIntegerv(GL_VIEWPORT, vp);
   EXPECT_EQ(vp[0], 100);
   EXPECT_EQ(vp[1], kScreenHeight - 50 - 100);
   EXPECT_EQ(vp[2], 200);
   EXPECT_EQ(vp[3], 100);
   EXPECT_EQ(xglGetClipRect().point, Point2I(100, 50));
   EXPECT_EQ(xglGetClipRect().extent, Point2I(200, 100));

   // Drawing stays in screen coordinates and nothing lands outside the clip.
   xglDrawRectFill(RectI(0, 0, kScreenWidth, kScreenHeight), kRed);
   xglDrawRectFill(RectI(100, 50, 10, 10), kGreen);
   // The red fill asks for the whole window but may light only x 100-299 and y 50-149. The green
   // box proves that (100, 50) still means the same screen pixel and not an offset within the
   // clip.
   const struct
   {
      S32 x, y;
      ColorI want;
   } probes[] = {{105, 55, kGreen}, {110, 55, kRed}, {299, 149, kRed}, {99, 50, kBlack},
                 {300, 149, kBlack}, {100, 49, kBlack}, {100, 150, kBlack}};
   for (const auto& p : probes)
      expectAt(p.x, p.y, p.want);
}

TEST_F(DglTest, BitmapsStretchFlipRotateAndModulate)
{
   // A 2x2 picture in the top-left of a 4x4 texture: red green / blue white.
   U8 texels[4 * 4 * 4] = {};
   const ColorI picture[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};
   // Texture rows are 4 wide though the picture is 2, so texel (1, 1) lies at byte (1 * 4 + 1) * 4
   // = 20. The unused texels stay zero, so sampling past the bitmap would show as a wrong colour.
   for (S32 y = 0; y < 2; y++)
      for (S32 x = 0; x < 2; x++)
         std::memcpy(&texels[(y * 4 + x) * 4], &picture[y][x], 4);
   GLuint name = 0;
   glGenTextures(1, &name);
   glBindTexture(GL_TEXTURE_2D, name);
   const GLenum kMin = 0x2801, kMag = 0x2800, kNearest = 0x2600;
   // Nearest sampling keeps the quadrants flat. GL's default minifying filter also expects
   // mipmaps, and with only level 0 uploaded the texture would be incomplete.
   glTexParameteri(GL_TEXTURE_2D, kMin, kNearest);
   glTexParameteri(GL_TEXTURE_2D, kMag, kNearest);
   glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
   XglTexture tex;
   tex.glName = name;
   // The bitmap is half the texture each way, so a correct draw uses texture coordinates only up
   // to 2 / 4 = 0.5.
   tex.bitmapWidth = tex.bitmapHeight = 2;
   tex.textureWidth = tex.textureHeight = 4;

   // Quadrant centres of a 100x100 destination at (x, 100).
   auto quadrants = [](S32 x) {
      return std::array<ColorI, 4>{pixel(x + 25, 125), pixel(x + 75, 125), pixel(x + 25, 175), pixel(x + 75, 175)};
   };
   auto expectQuadrants = [&](S32 x, std::array<ColorI, 4> want, const char* what) {
      SCOPED_TRACE(what);
      std::array<ColorI, 4> got = quadrants(x);
      for (S32 i = 0; i < 4; i++)
         EXPECT_TRUE(near(got[i], want[i])) << "quadrant " << i;
   };

   xglDrawBitmapStretched(tex, RectI(0, 100, 100, 100));
   xglDrawBitmapStretched(tex, RectI(150, 100, 100, 100), XglFlipX);
   xglDrawBitmapStretched(tex, RectI(300, 100, 100, 100), XglFlipX | XglFlipY);
   xglDrawBitmapStretched(tex, RectI(450, 100, 100, 100), XglFlipNone, 90.0f);
   // Modulation multiplies the channels: red and white texels come out red, while green and blue
   // turn black.
   xglSetModulationColor(ColorF(1, 0, 0, 1));
   xglDrawBitmapStretched(tex, RectI(600, 100, 100, 100));
   // Without this the later plain and region draws would be tinted red too, and the white probes
   // below would fail.
   xglResetModulationColor();
   // A destination without area draws nothing.
   xglDrawBitmapStretched(tex, RectI(0, 300, 0, 100));
   // A negative extent counts as no area, just like a zero one.
   xglDrawBitmapStretched(tex, RectI(0, 300, 100, -5));
   // The plain form is drawn at the bitmap's own size; a region at the source's.
   xglDrawBitmap(tex, Point2I(0, 400));
   // The source is the single white texel at (1, 1), drawn one pixel wide, so (11, 400) must stay
   // black.
   xglDrawBitmapRegion(tex, Point2I(10, 400), RectI(1, 1, 1, 1));

   // Expected colours are listed top left, top right, bottom left, bottom right.
   expectQuadrants(0, {kRed, kGreen, kBlue, kWhite}, "plain");
   expectQuadrants(150, {kGreen, kRed, kWhite, kBlue}, "flipped horizontally");
   expectQuadrants(300, {kWhite, kBlue, kGreen, kRed}, "flip 3 turns by 180 degrees");
   std::array<ColorI, 4> turned = quadrants(450);
   // A quarter turn moves every quadrant to a neighbour, in one direction.
   const bool clockwise = near(turned[0], kBlue) && near(turned[1], kRed) && near(turned[2], kWhite) &&
                          near(turned[3], kGreen);
   // In the other direction the top left shows what was top right, green. All four quadrants must
   // agree on one direction, which rules out a flip passing as a turn.
   const bool counter = near(turned[0], kGreen) && near(turned[1], kWhite) && near(turned[2], kRed) &&
                        near(turned[3], kBlue);
   EXPECT_TRUE(clockwise || counter);
   expectQuadrants(600, {kRed, kBlack, kBlack, kRed}, "modulated by red");
   expectAt(50, 350, kBlack);
   expectAt(0, 400, kRed);
   expectAt(1, 401, kWhite);
   expectAt(2, 400, kBlack);
   expectAt(10, 400, kWhite);
   expectAt(11, 400, kBlack);
   // Bitmap draws leave blending off, unlike rectangle fills, which leave it on.
   EXPECT_FALSE(glIsEnabled(GL_BLEND));
   EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
   glDeleteTextures(1, &name);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(DglTest, ViewportFrustumAndPointToScreenUseEngineAxesAndYDown)
{
   // The last argument chooses between perspective (false) and orthographic (true).
   xglSetFrustum(-1, 1, -0.75, 0.75, 1, 100, false);
   xglSetViewport(RectI(0, 0, kScreenWidth, kScreenHeight));
   // The scale is the viewport width over 640, so 800 gives 1.25.
   EXPECT_FLOAT_EQ(xglGetScreenScale(), 800.0f / 640.0f);
   // Perspective: viewport width * near / (right - left).
   EXPECT_FLOAT_EQ(xglScreenRadius(10.0f, 1.0f), 1.0f / 10.0f * 400.0f);
   EXPECT_FALSE(xglIsOrtho());
   // The values come back in the order they were set: index 2 is the bottom and index 5 the far
   // distance.
   F64 f[6];
   xglGetFrustum(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
   EXPECT_EQ(f[2], -0.75);
   EXPECT_EQ(f[5], 100.0);

   glMatrixMode(GL_PROJECTION);
   // The projection is reset before the frustum is set again, so nothing left by the clip
   // rectangle or the first call enters the points projected below.
   glLoadIdentity();
   xglSetFrustum(-1, 1, -0.75, 0.75, 1, 100, false);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   Point3F centre, right, up;
   // The view looks along world y. At distance 10, one unit to the right is 0.1 of the half-width,
   // 400 + 0.1 * 400 = 440; one unit up is 0.1 / 0.75 of the half-height, 300 - 40 = 260.
   ASSERT_TRUE(xglPointToScreen(Point3F(0, 10, 0), centre));
   ASSERT_TRUE(xglPointToScreen(Point3F(1, 10, 0), right));
   ASSERT_TRUE(xglPointToScreen(Point3F(0, 10, 1), up));
   EXPECT_NEAR(centre.x, 400.0f, 0.01f);
   EXPECT_NEAR(centre.y, 300.0f, 0.01f);
   // One unit right at distance 10 is a tenth of the half-width away.
   EXPECT_NEAR(right.x, 440.0f, 0.01f);
   EXPECT_NEAR(right.y, 300.0f, 0.01f);
   // z is up in the world and y grows downward on the screen.
   EXPECT_NEAR(up.y, 260.0f, 0.01f);

   // Orthographic: viewport width / (right - left).
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   xglSetFrustum(-2, 2, -1.5, 1.5, 0, 10, true);
   glMatrixMode(GL_MODELVIEW);
   EXPECT_TRUE(xglIsOrtho());
   // The viewport is 800 wide and the volume 4 wide, giving 200 pixels a unit.
   EXPECT_FLOAT_EQ(xglScreenRadius(1.0f, 1.0f), 200.0f);
}

TEST_F(DglTest, MatricesTravelTransposedAndStateChecksSeeChanges)
{
   MatrixF m(EulerF(0.3f, 0.0f, 1.2f), Point3F(5, 6, 7));
   glMatrixMode(GL_MODELVIEW);
   xglLoadMatrix(m);
   F32 raw[16];
   // GL's raw floats are read before the round trip, because a transpose missing in both
   // directions would cancel out there and go unnoticed.
   glGetFloatv(0x0BA6, raw);
   // GL keeps the translation in its last column-major column.
   EXPECT_FLOAT_EQ(raw[12], 5.0f);
   EXPECT_FLOAT_EQ(raw[13], 6.0f);
   EXPECT_FLOAT_EQ(raw[14], 7.0f);
   MatrixF back;
   xglGetModelviewMatrix(&back);
   for (S32 i = 0; i < 16; i++)
      EXPECT_NEAR(back[i], m[i], 1e-6f) << i;
   // The stack now holds m * m. It takes the origin first to m's translation (5, 6, 7) and then
   // through m once more, which is what twice computes.
   xglMultMatrix(m);
   xglGetModelviewMatrix(&back);
   Point3F moved;
   back.mulP(Point3F(0, 0, 0), &moved);
   Point3F twice;
   m.mulP(Point3F(5, 6, 7), &twice);
   EXPECT_NEAR(moved.x, twice.x, 1e-4f);
   EXPECT_NEAR(moved.z, twice.z, 1e-4f);
   // The engine matrix must go before the fill below, which expects screen coordinates.
   glLoadIdentity();

   xglSetCanonicalState();
   EXPECT_TRUE(xglIsInCanonicalState());
   xglDrawRectFill(RectI(0, 0, 1, 1), kRed); // leaves blending on
   EXPECT_FALSE(xglIsInCanonicalState());
   xglSetCanonicalState();
   // Client state belongs to the canonical state as well, so a vertex array left enabled breaks it
   // and setting the state again has to turn it off.
   glEnableClientState(GL_VERTEX_ARRAY);
   EXPECT_FALSE(xglIsInCanonicalState());
   xglSetCanonicalState();
   EXPECT_TRUE(xglIsInCanonicalState());

   xglSetViewport(RectI(0, 0, kScreenWidth, kScreenHeight));
   XglTransformState saved;
   xglGetTransformState(&saved);
   EXPECT_TRUE(xglCheckTransformState(saved));
   // A push copies the top matrix, so the values are unchanged and only the stack depth can reveal
   // the difference.
   glPushMatrix();
   EXPECT_FALSE(xglCheckTransformState(saved));
   glPopMatrix();
   EXPECT_TRUE(xglCheckTransformState(saved));
   xglSetViewport(RectI(0, 0, 10, 10));
   EXPECT_FALSE(xglCheckTransformState(saved));
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The colour state needs no GL context.
TEST(DglColorTest, ModulationResetAndTextCodes)
{
   // Channels are clamped and stored as bytes: 2.0 becomes 255, -1.0 becomes 0, and 0.5 * 255 =
   // 127.5 rounds to 128. Reading back as floats therefore gives 128 / 255, not 0.5.
   xglSetModulationColor(ColorF(2.0f, 0.5f, -1.0f, 1.0f));
   EXPECT_EQ(xglGetModulationColor(), ColorI(255, 128, 0, 255));
   EXPECT_NEAR(xglGetModulationColorF().green, 128 / 255.0f, 1e-5f);
   xglResetModulationColor();
   EXPECT_EQ(xglGetModulationColor(), ColorI(255, 255, 255, 255));

   // Entry i has blue i + 1, so a code that picks a neighbouring entry is noticed.
   const ColorI table[10] = {ColorI(0, 0, 1), ColorI(0, 0, 2), ColorI(0, 0, 3), ColorI(0, 0, 4), ColorI(0, 0, 5),
                             ColorI(0, 0, 6), ColorI(0, 0, 7), ColorI(0, 0, 8), ColorI(0, 0, 9), ColorI(0, 0, 10)};
   ColorI current = xglGetModulationColor();
   // Code 15 brings back the colour last set, not white.
   EXPECT_TRUE(xglApplyTextColorCode(15, table, 9, current));
   // Setting the modulation colour also set the colour that code 15 returns to, while the reset to
   // white left that one alone.
   EXPECT_EQ(current, ColorI(255, 128, 0, 255));
   EXPECT_EQ(xglGetModulationColor(), current);

   struct Code
   {
      U16 c;
      S32 entry;
   };
   // Code 7 reaches entry 6; codes 11, 12 and 14 continue with 7, 8 and 9, because the values
   // between them are not colour codes.
   for (const Code& code : {Code{1, 0}, Code{7, 6}, Code{11, 7}, Code{12, 8}, Code{14, 9}}) {
      SCOPED_TRACE(code.c);
      EXPECT_TRUE(xglApplyTextColorCode(code.c, table, 9, current));
      EXPECT_EQ(current, table[code.entry]);
      EXPECT_EQ(xglGetModulationColor(), table[code.entry]);
   }
   // Entries above the highest index, or codes without a table, are ignored.
   EXPECT_TRUE(xglApplyTextColorCode(14, table, 8, current));
   // The result is still true: the character is consumed as a code although no colour changes. The
   // current colour stays table[9], left by code 14 at the end of the loop.
   EXPECT_TRUE(xglApplyTextColorCode(1, nullptr, 9, current));
   EXPECT_EQ(current, table[9]);
   EXPECT_EQ(xglGetModulationColor(), table[9]);
   // 8, 9 (tab), 10, 13 and ordinary characters are not codes.
   for (U16 c : std::initializer_list<U16>{8, 9, 10, 13, 'A', 18})
      EXPECT_FALSE(xglApplyTextColorCode(c, table, 9, current)) << c;

   // Save (16) and restore (17).
   EXPECT_TRUE(xglApplyTextColorCode(16, table, 9, current));
   // Code 2 changes the colour between save and restore, so the restore has something to undo.
   xglApplyTextColorCode(2, table, 9, current);
   EXPECT_TRUE(xglApplyTextColorCode(17, table, 9, current));
   EXPECT_EQ(current, table[9]);

   // The reset colour alone; resetting the modulation leaves it.
   xglSetTextResetColor(ColorF(0.0f, 1.0f, 0.0f, 0.5f));
   xglResetModulationColor();
   xglApplyTextColorCode(15, table, 9, current);
   EXPECT_EQ(current, ColorI(0, 255, 0, 128));
   // This sets the modulation and, as seen above, the text reset colour too, so the green does not
   // leak into later tests.
   xglSetModulationColor(ColorF(1, 1, 1, 1));
}
