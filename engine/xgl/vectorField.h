#pragma once
// A grid of 2D vectors used as texture coordinates over a regular mesh: a
// texture drawn through the field comes out bent wherever a vector leaves
// its grid point. Screen distortion effects build one, move its vectors and
// draw it every frame; the field files keep a grid of vectors between runs.
#include "base/types.h"
#include "math/mPoint2.h"

class Stream;
class VectorField;

/// Fills the vector of grid point (x, y); `vector` holds the point's regular
/// texture coordinate when called.
typedef void (*VectorFieldInitFn)(S32 x, S32 y, const VectorField* field, F32 extentX, F32 extentY,
                                  Point2F& vector);

class VectorField
{
public:
   enum FlipFlags : U32
   {
      FlipNone = 0,
      FlipX = 1, ///< the x components are taken from the reversed sequence
      FlipY = 2, ///< likewise the y components
   };

   /// The widest grid whose quad-strip indices fit 16 bits.
   static constexpr S32 MaxWidth = 32768;

   VectorField(const Point2I& resolution, F32 extentX, F32 extentY, U32 flipFlags = FlipNone,
               VectorFieldInitFn initFn = nullptr);
   /// Reads a field file; an unreadable file leaves an empty field.
   explicit VectorField(const char* fileName);
   ~VectorField();
   VectorField(const VectorField&) = delete;
   VectorField& operator=(const VectorField&) = delete;

   /// Lays out the regular grid over the extent, sets every vector to its grid
   /// point (then the initialiser's value), keeps a copy, and applies the flips.
   void initVectorField(F32 extentX, F32 extentY, U32 flipFlags = FlipNone, VectorFieldInitFn initFn = nullptr);

   /// The file: U32 width and height, then the vectors column by column
   /// (x outer, y inner) as two F32, all little-endian.
   bool saveVectorField(const char* fileName) const;
   bool writeVectorField(Stream& stream) const;
   /// Reads a file written by saveVectorField. A loaded field gets a regular
   /// grid over the extent (1, 1) so it can be drawn at once; false when the
   /// file cannot be opened or holds no whole field (the field is then empty).
   bool loadVectorField(const char* fileName);
   bool readVectorField(Stream& stream);

   /// Draws the mesh in a projection over the extent, with the vectors as
   /// texture coordinates when `textured`; the caller binds the texture.
   void renderField(bool textured) const;
   /// Draws the grid as lines, a green line from every grid point to its
   /// initial vector and a red dot on every grid point.
   void visualizeField(F32 alpha) const;

   bool isValid() const { return mVectors != nullptr; }
   Point2I getResolution() const { return Point2I(mWidth, mHeight); }
   F32 getExtentX() const { return mExtentX; }
   F32 getExtentY() const { return mExtentY; }
   /// Index x + y * width; null for an empty field.
   Point2F* getVectors() { return mVectors; }
   const Point2F* getVectors() const { return mVectors; }
   const Point2F* getBaseGrid() const { return mBaseGrid; }
   const Point2F* getInitialVectors() const { return mInitialVectors; }
   const U16* getStripIndices() const { return mStripIndices; }
   Point2F& vectorAt(S32 x, S32 y) { return mVectors[x + y * mWidth]; }

private:
   /// Frees everything and allocates the vectors, strip indices and initial
   /// copy for a resolution; false (leaving the field empty) for a grid that
   /// is not at least 1 x 1, too wide for the indices, or too large.
   bool allocate(S32 width, S32 height);
   void release();

   S32 mWidth = 0;
   S32 mHeight = 0;
   Point2F* mVectors = nullptr;
   Point2F* mBaseGrid = nullptr;
   U16* mStripIndices = nullptr;
   F32 mExtentX = 0.0f;
   F32 mExtentY = 0.0f;
   Point2F* mInitialVectors = nullptr;
};
