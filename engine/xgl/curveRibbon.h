#pragma once
// A textured ribbon along a spline that always turns its face to the camera,
// and a batcher that draws runs of coloured triangle strips with few calls.
#include "base/types.h"
#include "math/mColor.h"
#include "math/mPoint3.h"

class SplinePatch;

struct CurveRibbonDesc
{
   /// Nothing is drawn without a camera position or a curve.
   const Point3F* cameraPosition = nullptr;
   U32 segments = 0;
   F32 width = 0.0f;
   SplinePatch* curve = nullptr;
   F32 textureStart = 0.0f;
   /// Texture repeats per unit of curve length.
   F32 textureScale = 1.0f;
   ColorF color{1.0f, 1.0f, 1.0f, 1.0f};
   /// The ribbon's first point is fully transparent.
   bool fadeIn = false;
};

/// Draws the ribbon in the descriptor's colour. A ribbon needs at least two
/// points along the curve: fewer segments draw nothing.
void xglDrawCurveRibbon(const CurveRibbonDesc& desc);
/// The same in the current colour.
void xglDrawCurveRibbon(const Point3F* cameraPosition, U32 segments, F32 width, SplinePatch* curve,
                        F32 textureStart, F32 textureScale);

/// Collects strips of consecutive vertices of the caller's vertex array and
/// draws them, each in its own colour, when the batch is full, when a strip
/// does not continue the last one, or on flush.
class ColoredStripBatch
{
public:
   enum
   {
      MaxIndices = 1024,
      MaxStrips = 512,
   };

   /// Strips of fewer than 3 vertices are ignored. A strip too long for any
   /// batch is drawn on its own at once.
   void addStrip(U32 firstVertex, U32 vertexCount, const ColorI& color);
   void flush();

   U32 getIndexCount() const { return mIndexCount; }
   U32 getStripCount() const { return mStripCount; }

private:
   U32 mIndices[MaxIndices];
   U32 mStripStarts[MaxStrips];
   ColorI mStripColors[MaxStrips];
   U32 mIndexCount = 0;
   U32 mStripCount = 0;
};
