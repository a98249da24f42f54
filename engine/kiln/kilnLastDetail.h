#pragma once
// A billboard detail level: pictures of the shape taken once from a fixed
// set of directions, one of which is drawn on a square facing the viewer.
#include "base/tVector.h"
#include "math/mPoint3.h"

class GBitmap;
class KilnShapeInstance;
class KilnShape;
class MatrixF;
class TextureHandle;

class KilnLastDetail
{
public:
   S32 numEquatorSteps = 0;
   S32 numPolarSteps = 0;
   F32 polarAngle = 0.0f;
   bool includePoles = false;
   S32 detail = 0;
   S32 dim = 0;
   S32 bitmapIndex = 0;
   F32 rotationAngle = 0.0f;
   Vector<GBitmap*> bitmaps;
   Vector<TextureHandle*> textures;
   Point3F corners[4];

   /// Takes the pictures with the instance and makes their textures.
   KilnLastDetail(KilnShapeInstance* instance, S32 equatorSteps, S32 polarSteps, F32 polarAngle, bool includePoles,
                  S32 detail, S32 dim);
   ~KilnLastDetail();
   KilnLastDetail(const KilnLastDetail&) = delete;
   KilnLastDetail& operator=(const KilnLastDetail&) = delete;

   /// Draws the square at the shape's centre in the current transform.
   void render(F32 alpha);
   /// Picks the picture for a modelview whose translation is the shape's
   /// centre: sets bitmapIndex and rotationAngle.
   void chooseView(const MatrixF& modelview);
   U32 getPictureCount() const { return bitmaps.size(); }

private:
   const KilnShape* mShape = nullptr;
};
