#include "xgl/dgl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/log.h"
#include "core/fileStream.h"
#include "platform/platformGL.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"
#include "core/scratchReservation.h"
#include "core/unicode.h"
#include "xgl/fontSupport.h"
#include "script/scriptFiles.h"
#include "xgl/gBitmap.h"
#include "xgl/gFont.h"
#include "xgl/textureManager.h"


// Enumerants of the fixed-function pipeline this layer needs beyond the
// shared list (public values of the OpenGL interface).
#ifndef GL_ZERO
#define GL_ZERO 0
#endif
#ifndef GL_ONE
#define GL_ONE 1
#endif
#ifndef GL_SRC_ALPHA
#define GL_SRC_ALPHA 0x0302
#endif
#ifndef GL_ONE_MINUS_SRC_ALPHA
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#endif
#ifndef GL_CULL_FACE
#define GL_CULL_FACE 0x0B44
#endif
#ifndef GL_LIGHTING
#define GL_LIGHTING 0x0B50
#endif
#ifndef GL_MODELVIEW_STACK_DEPTH
#define GL_MODELVIEW_STACK_DEPTH 0x0BA3
#endif
#ifndef GL_PROJECTION_STACK_DEPTH
#define GL_PROJECTION_STACK_DEPTH 0x0BA4
#endif
#ifndef GL_TEXTURE_STACK_DEPTH
#define GL_TEXTURE_STACK_DEPTH 0x0BA5
#endif
#ifndef GL_MODELVIEW_MATRIX
#define GL_MODELVIEW_MATRIX 0x0BA6
#endif
#ifndef GL_PROJECTION_MATRIX
#define GL_PROJECTION_MATRIX 0x0BA7
#endif
#ifndef GL_TEXTURE_MATRIX
#define GL_TEXTURE_MATRIX 0x0BA8
#endif
#ifndef GL_TEXTURE_ENV
#define GL_TEXTURE_ENV 0x2300
#endif
#ifndef GL_TEXTURE_ENV_MODE
#define GL_TEXTURE_ENV_MODE 0x2200
#endif
#ifndef GL_TEXTURE_ENV_COLOR
#define GL_TEXTURE_ENV_COLOR 0x2201
#endif
#ifndef GL_MODULATE
#define GL_MODULATE 0x2100
#endif
#ifndef GL_REPLACE
#define GL_REPLACE 0x1E01
#endif
#ifndef GL_NORMAL_ARRAY
#define GL_NORMAL_ARRAY 0x8075
#endif
#ifndef GL_FOG_COORDINATE_ARRAY_EXT
#define GL_FOG_COORDINATE_ARRAY_EXT 0x8457
#endif
#ifndef GL_TEXTURE1_ARB
#define GL_TEXTURE1_ARB 0x84C1
#endif
#ifndef GL_POLYGON_MODE
#define GL_POLYGON_MODE 0x0B40
#endif
#ifndef GL_POLYGON_STIPPLE
#define GL_POLYGON_STIPPLE 0x0B42
#endif
#ifndef GL_FOG
#define GL_FOG 0x0B60
#endif
#ifndef GL_STENCIL_TEST
#define GL_STENCIL_TEST 0x0B90
#endif
#ifndef GL_COLOR_LOGIC_OP
#define GL_COLOR_LOGIC_OP 0x0BF2
#endif
#ifndef GL_SCISSOR_BOX
#define GL_SCISSOR_BOX 0x0C10
#endif
#ifndef GL_TEXTURE_1D
#define GL_TEXTURE_1D 0x0DE0
#endif

namespace
{
ColorI sModulation(255, 255, 255, 255);
ColorI sTextReset(255, 255, 255, 255);
ColorI sTextSaved(255, 255, 255, 255);
RectI sClip(0, 0, 0, 0);
RectI sViewport(0, 0, 0, 0);
F64 sFrustum[6] = {0.0, 1.0, 0.0, 0.0, 0.0, 0.0}; // left, right, bottom, top, near, far
bool sOrtho = false;
F32 sScreenScale = 0.0f;
F32 sWorldToScreen = 0.0f;

// GL's viewport counts rows from the bottom of the window.
void setGLViewport(const RectI& r)
{
   U32 w = 0, h = 0;
   Platform::getWindowSize(w, h);
   glViewport(r.point.x, S32(h) - r.point.y - r.extent.y, r.extent.x, r.extent.y);
}

void beginUntextured(const ColorI& c)
{
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glColor4ub(c.red, c.green, c.blue, c.alpha);
}

// Turns (x, y) in the screen plane by m and moves it to the centre.
Point2F turn(const MatrixF& m, F32 x, F32 y, F32 cx, F32 cy)
{
   Point3F out;
   m.mulP(Point3F(x, y, 0.0f), &out);
   return Point2F(out.x + cx, out.y + cy);
}
} // namespace

// ---------------------------------------------------------------- colour state

void xglSetModulationColor(const ColorF& color)
{
   ColorF c = color;
   c.clamp();
   sModulation = sTextReset = c.toColorI();
}

ColorI xglGetModulationColor()
{
   return sModulation;
}

ColorF xglGetModulationColorF()
{
   return sModulation.toColorF();
}

void xglResetModulationColor()
{
   sModulation.set(255, 255, 255, 255);
}

void xglSetTextResetColor(const ColorF& color)
{
   ColorF c = color;
   c.clamp();
   sTextReset = c.toColorI();
}

bool xglApplyTextColorCode(U16 c, const ColorI* colorTable, U32 maxColorIndex, ColorI& current)
{
   S32 entry = -1;
   if (c >= 1 && c <= 7)
      entry = c - 1;
   else if (c == 11)
      entry = 7;
   else if (c == 12)
      entry = 8;
   else if (c == 14)
      entry = 9;
   if (entry >= 0) {
      if (colorTable && U32(entry) <= maxColorIndex)
         current = sModulation = colorTable[entry];
      return true;
   }
   switch (c) {
   case 15:
      current = sModulation = sTextReset;
      return true;
   case 16:
      sTextSaved = sModulation;
      return true;
   case 17:
      current = sModulation = sTextSaved;
      return true;
   default:
      return false;
   }
}

// ---------------------------------------------------------------- lines and rectangles

// A line names every pixel from one end to the other, both included. GL
// lights a pixel when a segment leaves the diamond around its centre, so a
// segment from centre to centre leaves out its last pixel, and drivers break
// the tie of a vertex on a centre or a diamond's corner differently
// (llvmpipe leaves out the first pixel of some lines too). Each segment
// therefore starts a little before its first centre, inside that pixel's
// diamond, and ends beyond its last pixel's diamond but short of the next
// one's edge, whatever the slope: no vertex lies on a tie, and a line from
// a point to itself lights that point.

namespace
{
constexpr F32 kStartBack = 0.125f;
constexpr F32 kEndPast = 0.6f;

/// The segment lighting (x1, y1) to (x2, y2), inside a GL_LINES batch.
void segment(S32 x1, S32 y1, S32 x2, S32 y2)
{
   // Always from the left (or top) end: where the line passes exactly
   // between two pixel centres, a line and its reverse pick the same one.
   if (x1 > x2 || (x1 == x2 && y1 > y2)) {
      std::swap(x1, x2);
      std::swap(y1, y2);
   }
   const F32 dx = F32(S64(x2) - x1), dy = F32(S64(y2) - y1);
   const F32 major = std::max(std::fabs(dx), std::fabs(dy));
   // One step along the line's longer axis (any direction for a point).
   const F32 ux = major > 0.0f ? dx / major : 1.0f, uy = major > 0.0f ? dy / major : 0.0f;
   glVertex2f(F32(x1) + 0.5f - kStartBack * ux, F32(y1) + 0.5f - kStartBack * uy);
   glVertex2f(F32(x2) + 0.5f + kEndPast * ux, F32(y2) + 0.5f + kEndPast * uy);
}
}

void xglDrawLineXY(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color)
{
   beginUntextured(color);
   glBegin(GL_LINES);
   segment(x1, y1, x2, y2);
   glEnd();
}

void xglDrawLine(const Point2I& start, const Point2I& end, const ColorI& color)
{
   xglDrawLineXY(start.x, start.y, end.x, end.y, color);
}

void xglDrawRectCorners(const Point2I& ul, const Point2I& lr, const ColorI& color)
{
   beginUntextured(color);
   const S32 left = std::min(ul.x, lr.x), right = std::max(ul.x, lr.x);
   const S32 top = std::min(ul.y, lr.y), bottom = std::max(ul.y, lr.y);
   // The top and bottom rows whole, the sides between them: no pixel twice,
   // so a translucent outline blends evenly.
   glBegin(GL_LINES);
   segment(left, top, right, top);
   if (bottom > top)
      segment(left, bottom, right, bottom);
   if (S64(bottom) - top > 1) {
      segment(left, top + 1, left, bottom - 1);
      if (right > left)
         segment(right, top + 1, right, bottom - 1);
   }
   glEnd();
}

void xglDrawRect(const RectI& rect, const ColorI& color)
{
   xglDrawRectCorners(rect.point, rect.lastPoint(), color);
}

namespace
{
/// From this many pixels on, an opaque fill is worth the checks and state
/// changes that make it cheaper; below, they cost more than they save.
constexpr S64 kLargeFillPixels = 64 * 64;

/// The window pixels, counted from the bottom left, that the rectangle from
/// (x1, y1) to (x2, y2) covers under the current matrices, viewport and
/// scissor box, when they place it on whole pixels without turning it:
/// false otherwise.
bool windowPixelsOf(S32 x1, S32 y1, S32 x2, S32 y2, RectI& pixels)
{
   GLfloat p[16], m[16];
   GLint viewport[4];
   glGetFloatv(GL_PROJECTION_MATRIX, p);
   glGetFloatv(GL_MODELVIEW_MATRIX, m);
   glGetIntegerv(GL_VIEWPORT, viewport);
   // projection x modelview, column-major like GL's.
   F64 c[16];
   for (U32 col = 0; col < 4; col++)
      for (U32 row = 0; row < 4; row++) {
         F64 sum = 0;
         for (U32 k = 0; k < 4; k++)
            sum += F64(p[k * 4 + row]) * F64(m[col * 4 + k]);
         c[col * 4 + row] = sum;
      }
   // No turn, no shear and no perspective: x depends on x alone, y on y.
   if (c[4] != 0 || c[1] != 0 || c[3] != 0 || c[7] != 0 || c[15] != 1)
      return false;
   const S32 xs[2] = {x1, x2}, ys[2] = {y1, y2};
   F64 wx[2], wy[2];
   for (U32 i = 0; i < 2; i++) {
      wx[i] = viewport[0] + (c[0] * xs[i] + c[12] + 1.0) * 0.5 * viewport[2];
      wy[i] = viewport[1] + (c[5] * ys[i] + c[13] + 1.0) * 0.5 * viewport[3];
      // The flat rectangle's depth must lie inside the clip volume.
      for (U32 j = 0; j < 2; j++) {
         const F64 z = c[2] * xs[i] + c[6] * ys[j] + c[14];
         if (!(z >= -1.0 && z <= 1.0))
            return false;
      }
   }
   // Edges on whole pixels cover exactly the pixels between them.
   const F64 left = std::min(wx[0], wx[1]), right = std::max(wx[0], wx[1]);
   const F64 bottom = std::min(wy[0], wy[1]), top = std::max(wy[0], wy[1]);
   for (F64 edge : {left, right, bottom, top})
      if (!(std::fabs(edge) < 1e6 && std::fabs(edge - std::round(edge)) < 1e-4))
         return false;
   pixels = RectI(S32(std::lround(left)), S32(std::lround(bottom)), S32(std::lround(right - left)),
                  S32(std::lround(top - bottom)));
   // A draw is clipped to the viewport and the scissor box; a clear only to
   // the scissor box.
   if (!pixels.intersect(RectI(viewport[0], viewport[1], viewport[2], viewport[3])))
      return false;
   if (glIsEnabled(GL_SCISSOR_TEST)) {
      GLint box[4];
      glGetIntegerv(GL_SCISSOR_BOX, box);
      if (!pixels.intersect(RectI(box[0], box[1], box[2], box[3])))
         return false;
   }
   return true;
}

/// Fills an opaque rectangle that covers the whole window by clearing the
/// window, when nothing in the state would make drawing it give other
/// pixels; false when it must be drawn. A software renderer clears a window
/// at a fraction of what drawing over it costs (a clear of part of the
/// window is no cheaper there than the draw).
bool clearWholeWindow(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color)
{
   // What colours, tests or drops the fragments of a draw but not a clear.
   static const GLenum drawOnly[] = {GL_LIGHTING, GL_FOG, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_STENCIL_TEST,
                                     GL_CULL_FACE, GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE, GL_TEXTURE_1D,
                                     GL_TEXTURE_2D};
   for (GLenum cap : drawOnly)
      if (glIsEnabled(cap))
         return false;
   GLint polygonMode[2] = {0, 0};
   glGetIntegerv(GL_POLYGON_MODE, polygonMode);
   if (polygonMode[0] != GL_FILL || polygonMode[1] != GL_FILL)
      return false;
   U32 width = 0, height = 0;
   Platform::getWindowSize(width, height);
   RectI pixels;
   if (!windowPixelsOf(x1, y1, x2, y2, pixels) || pixels != RectI(0, 0, S32(width), S32(height)))
      return false;
   GLfloat clearColour[4];
   glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
   glClearColor(color.red / 255.0f, color.green / 255.0f, color.blue / 255.0f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
   glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
   return true;
}
} // namespace

void xglDrawRectFillCorners(const Point2I& ul, const Point2I& lr, const ColorI& color)
{
   // The state a drawn fill leaves, however the pixels are set.
   beginUntextured(color);
   const S64 area = std::abs(S64(lr.x) - ul.x) * std::abs(S64(lr.y) - ul.y);
   if (color.alpha != 255 || area < kLargeFillPixels) {
      glRecti(ul.x, ul.y, lr.x, lr.y);
      return;
   }
   // Opaque, blending gives the colour itself; without it the renderer
   // need not read the pixels it covers.
   if (clearWholeWindow(ul.x, ul.y, lr.x, lr.y, color))
      return;
   glDisable(GL_BLEND);
   glRecti(ul.x, ul.y, lr.x, lr.y);
   glEnable(GL_BLEND);
}

void xglDrawRectFill(const RectI& rect, const ColorI& color)
{
   xglDrawRectFillCorners(rect.point, rect.endPoint(), color);
}

// ---------------------------------------------------------------- bitmaps

void xglDrawBitmapRegionStretched(const XglTexture& texture, const RectI& d, const RectI& s, U32 flip, F32 rotation,
                                  bool useEnvColor)
{
   if (d.extent.x <= 0 || d.extent.y <= 0)
      return;
   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, texture.glName);
   if (useEnvColor) {
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
      ColorF env = sModulation.toColorF();
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, &env.red);
   } else {
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   }
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

   // A texture of zero size would divide by zero; treat it as 1 (nothing sensible to show anyway).
   F32 tw = F32(texture.textureWidth ? texture.textureWidth : 1);
   F32 th = F32(texture.textureHeight ? texture.textureHeight : 1);
   F32 uLeft = F32(s.point.x) / tw, uRight = F32(s.point.x + s.extent.x) / tw;
   F32 vTop = F32(s.point.y) / th, vBottom = F32(s.point.y + s.extent.y) / th;

   F32 w = F32(d.extent.x), h = F32(d.extent.y);
   Point2F tl, tr, bl, br;
   if (rotation == 0.0f) {
      F32 x = F32(d.point.x), y = F32(d.point.y);
      tl.set(x, y);
      tr.set(x + w, y);
      bl.set(x, y + h);
      br.set(x + w, y + h);
   } else {
      MatrixF m(EulerF(0.0f, 0.0f, F32(rotation * M_PI / 180.0)));
      F32 cx = F32(d.point.x) + w / 2, cy = F32(d.point.y) + h / 2;
      tl = turn(m, -w / 2, -h / 2, cx, cy);
      tr = turn(m, w / 2, -h / 2, cx, cy);
      bl = turn(m, -w / 2, h / 2, cx, cy);
      br = turn(m, w / 2, h / 2, cx, cy);
   }
   if (flip & XglFlipX)
      std::swap(uLeft, uRight);
   if (flip & XglFlipY)
      std::swap(vTop, vBottom);

   glColor4ub(sModulation.red, sModulation.green, sModulation.blue, sModulation.alpha);
   glBegin(GL_TRIANGLE_FAN);
   glTexCoord2f(uLeft, vBottom);
   glVertex2f(bl.x, bl.y);
   glTexCoord2f(uRight, vBottom);
   glVertex2f(br.x, br.y);
   glTexCoord2f(uRight, vTop);
   glVertex2f(tr.x, tr.y);
   glTexCoord2f(uLeft, vTop);
   glVertex2f(tl.x, tl.y);
   glEnd();

   if (useEnvColor) {
      const F32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, clear);
   }
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
}

void xglDrawBitmap(const XglTexture& texture, const Point2I& at, U32 flip)
{
   RectI whole(0, 0, S32(texture.bitmapWidth), S32(texture.bitmapHeight));
   RectI dest(at.x, at.y, whole.extent.x, whole.extent.y);
   xglDrawBitmapRegionStretched(texture, dest, whole, flip);
}

void xglDrawBitmapStretched(const XglTexture& texture, const RectI& dest, U32 flip, F32 rotation, bool useEnvColor)
{
   RectI whole(0, 0, S32(texture.bitmapWidth), S32(texture.bitmapHeight));
   xglDrawBitmapRegionStretched(texture, dest, whole, flip, rotation, useEnvColor);
}

void xglDrawBitmapRegion(const XglTexture& texture, const Point2I& at, const RectI& source, U32 flip)
{
   RectI dest(at, source.extent);
   xglDrawBitmapRegionStretched(texture, dest, source, flip);
}

void xglDrawRotatedSquare(const Point2F& center, F32 size, F32 angle)
{
   F32 half = size / 2;
   MatrixF m(EulerF(0.0f, 0.0f, angle));
   const F32 corners[4][2] = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
   const F32 uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
   glBegin(GL_TRIANGLE_FAN);
   for (S32 i = 0; i < 4; i++) {
      Point2F p = turn(m, corners[i][0], corners[i][1], center.x, center.y);
      glTexCoord2f(uv[i][0], uv[i][1]);
      glVertex2fv(&p.x);
   }
   glEnd();
}

void xglDrawBillboard(const Point3F& position, F32 size, F32 angle)
{
   MatrixF modelview;
   xglGetModelviewMatrix(&modelview);
   modelview.transpose();
   MatrixF spin(EulerF(0.0f, angle, 0.0f));
   F32 half = size / 2;
   const Point3F corners[4] = {Point3F(-half, 0, -half), Point3F(-half, 0, half), Point3F(half, 0, half),
                               Point3F(half, 0, -half)};
   const F32 uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
   glBegin(GL_TRIANGLE_FAN);
   for (S32 i = 0; i < 4; i++) {
      Point3F a, b;
      spin.mulP(corners[i], &a);
      modelview.mulP(a, &b);
      b += position;
      glTexCoord2f(uv[i][0], uv[i][1]);
      glVertex3fv(&b.x);
   }
   glEnd();
}

// ---------------------------------------------------------------- text

XglTexture xglTextureOf(const TextureHandle& handle)
{
   XglTexture texture;
   if (const TextureObject* object = handle.getObject()) {
      texture.glName = object->glName;
      texture.bitmapWidth = object->bitmapWidth;
      texture.bitmapHeight = object->bitmapHeight;
      texture.textureWidth = object->texWidth;
      texture.textureHeight = object->texHeight;
   }
   return texture;
}

U32 xglDrawTextN16(GFont* font, const Point2I& start, const UTF16* text, U32 n, const ColorI* colorTable,
                   U32 maxColorIndex, F32 rotation)
{
   if (!n || !font || !text)
      return U32(start.x);
   PROFILE_SCOPE(DrawText);
   const MatrixF turnBy(EulerF(0.0f, 0.0f, F32(rotation * M_PI / 180.0)));
   const bool turned = rotation != 0.0f;
   ColorI current = sModulation;

   // One quad per glyph at most; runs that share a sheet go out in one call.
   // Callers may pass a count far beyond the text ("up to the terminator"),
   // so the vertices are sized by the text itself.
   U32 length = 0;
   while (length < n && text[length] && length < (1u << 26))
      length++;
   n = length;
   ScratchReservation<XglTextVertex> vertices(n * 4);
   XglTextVertex* v = vertices.ptr();
   glDisable(GL_LIGHTING);
   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnable(GL_BLEND);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glVertexPointer(2, GL_FLOAT, sizeof(XglTextVertex), &v[0].x);
   glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(XglTextVertex), &v[0].r);
   glTexCoordPointer(2, GL_FLOAT, sizeof(XglTextVertex), &v[0].u);

   const TextureObject* sheet = nullptr;
   U32 count = 0;
   auto drawGathered = [&]() {
      if (count && sheet) {
         glBindTexture(GL_TEXTURE_2D, sheet->glName);
         glDrawArrays(GL_QUADS, 0, GLsizei(count));
      }
      count = 0;
   };
   auto corner = [&](F32 x, F32 y, F32 u, F32 t) {
      XglTextVertex& out = v[count++];
      if (turned) {
         Point3F p;
         turnBy.mulP(Point3F(x, y, 0.0f), &p);
         x = p.x;
         y = p.y;
      }
      out.x = x + F32(start.x);
      out.y = y + F32(start.y);
      out.u = u;
      out.v = t;
      out.r = current.red;
      out.g = current.green;
      out.b = current.blue;
      out.a = current.alpha;
   };

   S32 pen = 0;
   for (U32 i = 0; i < n && text[i]; i++) {
      const UTF16 c = text[i];
      if (xglApplyTextColorCode(c, colorTable, maxColorIndex, current))
         continue;
      if (c == '\t') {
         pen += 3 * (font->hasGlyph(' ') ? font->getCharInfo(' ').advance : 0);
         continue;
      }
      if (!font->hasGlyph(c))
         continue;
      // A copy: adding a glyph may move the font's records.
      const GFont::CharInfo glyph = font->getCharInfo(c);
      if (glyph.sheetIndex == -1) {
         pen += glyph.advance + glyph.originX;
         continue;
      }
      const TextureObject* glyphSheet = font->getSheetTexture(U32(glyph.sheetIndex)).getObject();
      if (glyphSheet != sheet) {
         drawGathered();
         sheet = glyphSheet;
      }
      if (!glyph.width || !glyph.height || !sheet) {
         pen += glyph.advance;
         continue;
      }
      const F32 x0 = F32(pen + glyph.originX);
      const F32 y0 = F32(S32(font->getBaseline()) - glyph.originY);
      const F32 x1 = x0 + F32(glyph.width);
      const F32 y1 = y0 + F32(glyph.height);
      const F32 tw = F32(sheet->texWidth ? sheet->texWidth : GFont::SheetSize);
      const F32 th = F32(sheet->texHeight ? sheet->texHeight : GFont::SheetSize);
      const F32 uLeft = F32(glyph.sheetX) / tw;
      const F32 uRight = F32(glyph.sheetX + S32(glyph.width)) / tw;
      const F32 vTop = F32(glyph.sheetY) / th;
      const F32 vBottom = F32(glyph.sheetY + S32(glyph.height)) / th;
      corner(x0, y1, uLeft, vBottom);
      corner(x1, y1, uRight, vBottom);
      corner(x1, y0, uRight, vTop);
      corner(x0, y0, uLeft, vTop);
      pen += glyph.advance;
   }
   drawGathered();

   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   return U32(pen);
}

U32 xglDrawText16(GFont* font, const Point2I& start, const UTF16* text, const ColorI* colorTable, U32 maxColorIndex,
                  F32 rotation)
{
   return xglDrawTextN16(font, start, text, text ? Str::lengthUTF16(text) : 0, colorTable, maxColorIndex, rotation);
}

U32 xglDrawTextN(GFont* font, const Point2I& start, const char* text, U32 n, const ColorI* colorTable,
                 U32 maxColorIndex, F32 rotation)
{
   PROFILE_SCOPE(DrawText_UTF8);
   // Exactly the n bytes asked for: the whole text would draw more
   // characters than n whenever it holds anything beyond ASCII.
   FontSupport::Utf16Prefix units(text, n);
   return xglDrawTextN16(font, start, units.units(), text ? units.count() : 0, colorTable, maxColorIndex,
                         rotation);
}

U32 xglDrawText(GFont* font, const Point2I& start, const char* text, const ColorI* colorTable, U32 maxColorIndex,
                F32 rotation)
{
   return xglDrawTextN(font, start, text, text ? U32(std::strlen(text)) : 0, colorTable, maxColorIndex, rotation);
}

// ---------------------------------------------------------------- clip, viewport, frustum

void xglSetClipRect(const RectI& rect)
{
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   glOrtho(rect.point.x, rect.point.x + rect.extent.x, rect.extent.y, 0, 0, 1);
   glTranslatef(0.0f, F32(-rect.point.y), 0.0f);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   setGLViewport(rect);
   sClip = rect;
}

const RectI& xglGetClipRect()
{
   return sClip;
}

void xglSetViewport(const RectI& rect)
{
   sViewport = rect;
   setGLViewport(rect);
   sScreenScale = F32(rect.extent.x) / 640.0f;
   sWorldToScreen = F32(F64(rect.extent.x) * sFrustum[4] / (sFrustum[1] - sFrustum[0]));
}

const RectI& xglGetViewport()
{
   return sViewport;
}

void xglSetFrustum(F64 left, F64 right, F64 bottom, F64 top, F64 nearPlane, F64 farPlane, bool ortho)
{
   sFrustum[0] = left;
   sFrustum[1] = right;
   sFrustum[2] = bottom;
   sFrustum[3] = top;
   sFrustum[4] = nearPlane;
   sFrustum[5] = farPlane;
   sOrtho = ortho;
   if (ortho) {
      glOrtho(left, right, bottom, top, nearPlane, farPlane);
      sWorldToScreen = F32(F64(sViewport.extent.x) / (right - left));
   } else {
      glFrustum(left, right, bottom, top, nearPlane, farPlane);
      sWorldToScreen = F32(F64(sViewport.extent.x) * nearPlane / (right - left));
   }
   // Engine axes (x right, y forward, z up) to GL's (x, z, -y).
   static const F32 axisConversion[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
   glMultMatrixf(axisConversion);
}

void xglGetFrustum(F64* left, F64* right, F64* bottom, F64* top, F64* nearPlane, F64* farPlane)
{
   *left = sFrustum[0];
   *right = sFrustum[1];
   *bottom = sFrustum[2];
   *top = sFrustum[3];
   *nearPlane = sFrustum[4];
   *farPlane = sFrustum[5];
}

bool xglIsOrtho()
{
   return sOrtho;
}

F32 xglGetScreenScale()
{
   return sScreenScale;
}

F32 xglScreenRadius(F32 distance, F32 radius)
{
   return radius / distance * sWorldToScreen;
}

void xglLoadMatrix(const MatrixF& m)
{
   F32 gl[16];
   m.transposeTo(gl);
   glLoadMatrixf(gl);
}

void xglMultMatrix(const MatrixF& m)
{
   F32 gl[16];
   m.transposeTo(gl);
   glMultMatrixf(gl);
}

void xglGetModelviewMatrix(MatrixF* m)
{
   glGetFloatv(GL_MODELVIEW_MATRIX, *m);
   m->transpose();
}

void xglGetProjectionMatrix(MatrixF* m)
{
   glGetFloatv(GL_PROJECTION_MATRIX, *m);
   m->transpose();
}

bool xglPointToScreen(const Point3F& world, Point3F& screen)
{
   GLdouble model[16], proj[16];
   glGetDoublev(GL_MODELVIEW_MATRIX, model);
   glGetDoublev(GL_PROJECTION_MATRIX, proj);
   // A flipped viewport makes the window y grow downward like the screen's.
   GLint view[4] = {sViewport.point.x, sViewport.point.y + sViewport.extent.y, sViewport.extent.x,
                    -sViewport.extent.y};
   GLdouble x = 0, y = 0, z = 0;
   if (!gluProject(world.x, world.y, world.z, model, proj, view, &x, &y, &z))
      return false;
   screen.set(F32(x), F32(y), F32(z));
   return true;
}

// ---------------------------------------------------------------- state checks and shapes

void xglSetCanonicalState()
{
   glDisable(GL_BLEND);
   glDisable(GL_CULL_FACE);
   glDisable(GL_LIGHTING);
   glBlendFunc(GL_ONE, GL_ZERO);
   if (xglHasARBMultitexture()) {
      glActiveTextureARB(GL_TEXTURE1_ARB);
      glDisable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      glActiveTextureARB(GL_TEXTURE0_ARB);
   }
   glDisable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
   glDisableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   if (xglHasFogCoord())
      glDisableClientState(GL_FOG_COORDINATE_ARRAY_EXT);
}

bool xglIsInCanonicalState()
{
   bool ok = !glIsEnabled(GL_BLEND) && !glIsEnabled(GL_CULL_FACE) && !glIsEnabled(GL_LIGHTING);
   GLint src = 0, dst = 0, mode = 0;
   glGetIntegerv(GL_BLEND_SRC, &src);
   glGetIntegerv(GL_BLEND_DST, &dst);
   ok = ok && src == GL_ONE && dst == GL_ZERO;
   if (xglHasARBMultitexture()) {
      glActiveTextureARB(GL_TEXTURE1_ARB);
      glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
      ok = ok && !glIsEnabled(GL_TEXTURE_2D) && mode == GL_REPLACE;
      glActiveTextureARB(GL_TEXTURE0_ARB);
   }
   glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
   ok = ok && !glIsEnabled(GL_TEXTURE_2D) && mode == GL_REPLACE;
   ok = ok && !glIsEnabled(GL_COLOR_ARRAY) && !glIsEnabled(GL_VERTEX_ARRAY) && !glIsEnabled(GL_NORMAL_ARRAY) &&
        !glIsEnabled(GL_TEXTURE_COORD_ARRAY);
   if (xglHasFogCoord())
      ok = ok && !glIsEnabled(GL_FOG_COORDINATE_ARRAY_EXT);
   return ok;
}

void xglGetTransformState(XglTransformState* state)
{
   glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &state->modelviewDepth);
   glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &state->projectionDepth);
   glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &state->textureDepth);
   if (xglHasARBMultitexture())
      glActiveTextureARB(GL_TEXTURE0_ARB);
   glGetFloatv(GL_TEXTURE_MATRIX, state->texture0);
   if (xglHasARBMultitexture()) {
      glActiveTextureARB(GL_TEXTURE1_ARB);
      glGetFloatv(GL_TEXTURE_MATRIX, state->texture1);
      glActiveTextureARB(GL_TEXTURE0_ARB);
   }
   state->viewport = sViewport;
}

bool xglCheckTransformState(const XglTransformState& state)
{
   XglTransformState now;
   xglGetTransformState(&now);
   bool ok = now.modelviewDepth == state.modelviewDepth && now.projectionDepth == state.projectionDepth &&
             now.textureDepth == state.textureDepth;
   for (S32 i = 0; i < 16; i++)
      ok = ok && now.texture0[i] == state.texture0[i] && now.texture1[i] == state.texture1[i];
   return ok && now.viewport.point == state.viewport.point && now.viewport.extent == state.viewport.extent;
}

namespace
{
const F32 sCube[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1},
                         {1, -1, -1},  {1, -1, 1},  {1, 1, -1},  {1, 1, 1}};
const S32 sCubeFaces[6][4] = {{0, 2, 6, 4}, {0, 2, 3, 1}, {0, 1, 5, 4}, {3, 2, 6, 7}, {7, 6, 4, 5}, {3, 7, 5, 1}};

void drawCube(const Point3F& extent, const Point3F& center, GLenum mode)
{
   for (S32 f = 0; f < 6; f++) {
      glBegin(mode);
      for (S32 v = 0; v < 4; v++) {
         const F32* c = sCube[sCubeFaces[f][v]];
         glVertex3f(c[0] * extent.x + center.x, c[1] * extent.y + center.y, c[2] * extent.z + center.z);
      }
      glEnd();
   }
}
} // namespace

void xglWireCube(const Point3F& extent, const Point3F& center)
{
   glDisable(GL_CULL_FACE);
   drawCube(extent, center, GL_LINE_LOOP);
}

void xglSolidCube(const Point3F& extent, const Point3F& center)
{
   drawCube(extent, center, GL_TRIANGLE_FAN);
}

// ---------------------------------------------------------------- png2jpg

namespace
{
// The name up to the first ".png" (with case) plus the new ending.
std::string convertedName(const char* pngName, const char* ending)
{
   std::string name(pngName);
   size_t at = name.find(".png");
   if (at != std::string::npos)
      name.erase(at);
   return name + ending;
}

bool writeConverted(const GBitmap& bitmap, const std::string& name, const char* what)
{
   FileStream out;
   if (!out.open(name.c_str(), File::WriteReplace)) {
      Con::printf("Error: unable to open file: %s for writing\n", name.c_str());
      return false;
   }
   const bool png = name.find(".png") != std::string::npos;
   if (!(png ? bitmap.writePNG(out) : bitmap.writeJPEG(out))) {
      out.discard();
      Con::printf("Error: couldn't write %s as a %s\n", what, png ? "png" : "jpg");
      return false;
   }
   return out.close();
}
} // namespace

S32 xglConvertPngToJpeg(const char* pngName, S32 quality)
{
   GBitmap::jpegQuality = quality;
   Con::printf("Converting file: %s", pngName);
   // A script names the file: it is read as a game file and the converted
   // files are written beside it, all inside the game's folders.
   char path[1024];
   Stream* in = ScriptFiles::confinedPath(path, sizeof(path), pngName) ? ScriptFiles::open(path) : nullptr;
   if (!in) {
      Con::printf("Error: unable to open file: %s for reading\n", pngName);
      return -1;
   }
   const std::string rgbName = convertedName(path, ".jpg");
   const std::string alphaName = convertedName(path, ".alpha.jpg");
   GBitmap source;
   const bool read = source.readPNG(*in);
   ScriptFiles::close(in);
   if (!read) {
      Con::printf("Error: unable to read %s as a .PNG\n", pngName);
      return -1;
   }
   if (source.getFormat() != GBitmap::RGB && source.getFormat() != GBitmap::RGBA) {
      Con::printf("Error: %s is not a 24 or 32-bit .PNG\n", pngName);
      return -1;
   }

   const bool hasAlpha = source.getFormat() == GBitmap::RGBA;
   GBitmap rgb, alpha;
   if (hasAlpha) {
      const U32 w = source.getWidth() ? source.getWidth() : 1;
      const U32 h = source.getHeight() ? source.getHeight() : 1;
      rgb.allocateBitmap(w, h, false, GBitmap::RGB);
      alpha.allocateBitmap(w, h, false, GBitmap::Alpha);
      for (U32 y = 0; y < source.getHeight(); y++)
         for (U32 x = 0; x < source.getWidth(); x++) {
            const U8* p = source.getAddress(S32(x), S32(y));
            std::memcpy(rgb.getAddress(S32(x), S32(y)), p, 3);
            *alpha.getAddress(S32(x), S32(y)) = p[3];
         }
      Con::printf("texture: width=%i, height=%i\n", S32(w), S32(h));
   }
   if (!writeConverted(hasAlpha ? rgb : source, rgbName, "RGB"))
      return -1;
   if (hasAlpha) {
      GBitmap::jpegQuality = 60;
      if (!writeConverted(alpha, alphaName, "alpha"))
         return -1;
   }
   return 0;
}
