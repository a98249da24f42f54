#pragma once
// Lens flares: textured screen-space squares strung along the line from a
// light through the centre of the view, each at its own place on that line.
#include "base/tVector.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "xgl/textureManager.h"

struct LensFlareInstance
{
   ColorF color{1.0f, 1.0f, 1.0f, 1.0f};
   TextureHandle texture;
   /// Side of the square in pixels.
   F32 size = 0.0f;
   /// Place on the line: 0 mirrors the light through the view centre, 0.5 is
   /// the centre and 1 lies one unit from it towards the light.
   F32 offset = 0.0f;
};

class LensFlare
{
public:
   LensFlare() = default;
   ~LensFlare();
   LensFlare(const LensFlare&) = delete;
   LensFlare& operator=(const LensFlare&) = delete;

   /// Keeps a copy of the instance.
   void addFlare(const LensFlareInstance& instance);
   /// Draws every flare, in the order added, for a camera and a light.
   void render(const MatrixF& camera, const Point3F& lightPosition) const;

   U32 getFlareCount() const { return mFlares.size(); }
   /// The view centre the flares line up through: the camera's position plus
   /// the vector in its elements 4 to 6.
   static Point3F getViewCenter(const MatrixF& camera);
   /// Where a flare at `offset` lies, for a camera and a light.
   static Point3F getFlarePosition(const MatrixF& camera, const Point3F& lightPosition, F32 offset);

private:
   static void renderFlare(const LensFlareInstance& flare, const Point3F& position);

   Vector<LensFlareInstance*> mFlares;
};
