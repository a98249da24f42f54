#pragma once
// The immediate-mode drawing layer: free functions that GUI controls, scene
// views and shapes use to draw through the GL dispatch. They keep a small
// global drawing state (modulation and text colours, clip rectangle,
// viewport, frustum, screen scales). Screen coordinates are pixels with y
// growing downward. Main thread only: nothing here is locked.
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"
#include "base/types.h"

class GFont;
class TextureHandle;

/// What the bitmap calls need of a texture: its GL name, the size of the
/// picture in it and the (power-of-two) size of the texture itself. The
/// texture manager's handles convert to this.
struct XglTexture
{
   U32 glName = 0;
   U32 bitmapWidth = 0;
   U32 bitmapHeight = 0;
   U32 textureWidth = 0;
   U32 textureHeight = 0;
};

/// One vertex of a run of text quads, as the vertex arrays read it (20 bytes).
struct XglTextVertex
{
   F32 x, y;
   F32 u, v;
   U8 r, g, b, a;
};
static_assert(sizeof(XglTextVertex) == 20, "text vertices are read with a 20-byte stride");

/// What the bitmap calls need of a managed texture (all 0 for an empty handle).
XglTexture xglTextureOf(const TextureHandle& handle);

// Colour state.
void xglSetModulationColor(const ColorF& color);
ColorI xglGetModulationColor();
ColorF xglGetModulationColorF();
void xglResetModulationColor();
void xglSetTextResetColor(const ColorF& color);

/// The in-text colour codes. For a colour-code character c, updates the
/// modulation colour (and `current`) the way text drawing does and returns
/// true; for any other character returns false and changes nothing. Code 9
/// (tab) is not a colour code.
bool xglApplyTextColorCode(U16 c, const ColorI* colorTable, U32 maxColorIndex, ColorI& current);

// Lines and rectangles (untextured, blended; blending stays on afterwards).
void xglDrawLineXY(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color);
void xglDrawLine(const Point2I& start, const Point2I& end, const ColorI& color);
void xglDrawRectCorners(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
void xglDrawRect(const RectI& rect, const ColorI& color);
void xglDrawRectFillCorners(const Point2I& upperLeft, const Point2I& lowerRight, const ColorI& color);
void xglDrawRectFill(const RectI& rect, const ColorI& color);

// Bitmaps. Flip flags: 1 horizontal, 2 vertical. Rotations in degrees.
enum XglFlip : U32
{
   XglFlipNone = 0,
   XglFlipX = 1,
   XglFlipY = 2,
};
void xglDrawBitmapRegionStretched(const XglTexture& texture, const RectI& dest, const RectI& source, U32 flip = 0,
                                  F32 rotation = 0.0f, bool useEnvColor = false);
void xglDrawBitmap(const XglTexture& texture, const Point2I& at, U32 flip = 0);
void xglDrawBitmapStretched(const XglTexture& texture, const RectI& dest, U32 flip = 0, F32 rotation = 0.0f,
                            bool useEnvColor = false);
void xglDrawBitmapRegion(const XglTexture& texture, const Point2I& at, const RectI& source, U32 flip = 0);
/// The currently bound texture on a square turned by `angle` radians.
void xglDrawRotatedSquare(const Point2F& center, F32 size, F32 angle);
/// A camera-facing textured square at a 3D position, turned by `angle` radians.
void xglDrawBillboard(const Point3F& position, F32 size, F32 angle);

// Text in a GFont with the in-text colour codes; each returns the pen advance
// in pixels (start.x when n is 0). The UTF-8 forms take n bytes, the UTF-16
// forms n units. Callers pass 9 as maxColorIndex.
U32 xglDrawTextN16(GFont* font, const Point2I& start, const UTF16* text, U32 n, const ColorI* colorTable = nullptr,
                   U32 maxColorIndex = 9, F32 rotation = 0.0f);
U32 xglDrawText16(GFont* font, const Point2I& start, const UTF16* text, const ColorI* colorTable = nullptr,
                  U32 maxColorIndex = 9, F32 rotation = 0.0f);
U32 xglDrawTextN(GFont* font, const Point2I& start, const char* text, U32 n, const ColorI* colorTable = nullptr,
                 U32 maxColorIndex = 9, F32 rotation = 0.0f);
U32 xglDrawText(GFont* font, const Point2I& start, const char* text, const ColorI* colorTable = nullptr,
                U32 maxColorIndex = 9, F32 rotation = 0.0f);

// Clip, viewport, frustum and matrices.
void xglSetClipRect(const RectI& rect);
const RectI& xglGetClipRect();
void xglSetViewport(const RectI& rect);
const RectI& xglGetViewport();
void xglSetFrustum(F64 left, F64 right, F64 bottom, F64 top, F64 nearPlane, F64 farPlane, bool ortho = false);
void xglGetFrustum(F64* left, F64* right, F64* bottom, F64* top, F64* nearPlane, F64* farPlane);
bool xglIsOrtho();
F32 xglGetScreenScale();
F32 xglScreenRadius(F32 distance, F32 radius);
void xglLoadMatrix(const MatrixF& m);
void xglMultMatrix(const MatrixF& m);
void xglGetModelviewMatrix(MatrixF* m);
void xglGetProjectionMatrix(MatrixF* m);
bool xglPointToScreen(const Point3F& world, Point3F& screen);

// State checks and debug shapes.
void xglSetCanonicalState();
bool xglIsInCanonicalState();
struct XglTransformState
{
   S32 modelviewDepth = 0;
   S32 projectionDepth = 0;
   S32 textureDepth = 0;
   F32 texture0[16] = {};
   F32 texture1[16] = {};
   RectI viewport;
};
void xglGetTransformState(XglTransformState* state);
bool xglCheckTransformState(const XglTransformState& state);
void xglWireCube(const Point3F& extent, const Point3F& center);
void xglSolidCube(const Point3F& extent, const Point3F& center);

/// Converts a 24- or 32-bit PNG file into "<name>.jpg" at `quality` (0-100),
/// and its alpha channel, if any, into "<name>.alpha.jpg" (the name is the
/// PNG's up to its first ".png"). 0 on success, -1 with a printed error.
S32 xglConvertPngToJpeg(const char* pngName, S32 quality);

