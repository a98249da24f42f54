/*
 * Holds a grid of 2D vectors beside the regular grid it started from, and draws the mesh with the
 * vectors as texture coordinates. A field is filled either by computing it from a resolution and
 * extent or by reading it from a stream, and both ways go through allocate(), which frees the old
 * arrays first. The arrays share one layout, row after row, so an index means the same point in
 * the vectors, the grid and the initial copy. Drawing reads them and changes only GL state.
 */
#include "xgl/vectorField.h"

#include <cstring>
#include <utility>

#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "base/str.h"
#include "platform/platformGL.h"
#include "script/scriptFiles.h"

#ifndef GL_SRC_ALPHA
#define GL_SRC_ALPHA 0x0302
#endif
#ifndef GL_ONE_MINUS_SRC_ALPHA
#define GL_ONE_MINUS_SRC_ALPHA 0x0303
#endif
#ifndef GL_POLYGON_MODE
#define GL_POLYGON_MODE 0x0B40
#endif
#ifndef GL_LINE
#define GL_LINE 0x1B01
#endif
#ifndef GL_FILL
#define GL_FILL 0x1B02
#endif
#ifndef GL_POINT_SMOOTH
#define GL_POINT_SMOOTH 0x0B10
#endif

namespace
{
/// Arrays whose byte size needs more than 32 bits are refused.
bool fits32(U64 count, U64 elementSize)
{
   // The product is taken in 64 bits, so it cannot wrap for the sizes used here. With 8-byte
   // vectors a grid 32768 wide may have 16383 rows; one more makes exactly 2^32 bytes and is
   // refused.
   return count * elementSize <= U64(0xFFFFFFFFu);
}

/// Grid coordinate i of n points spread over extent; a single point sits at 0.
F32 gridCoordinate(S32 i, S32 n, F32 extent)
{
   // The last point lands exactly on the extent: with n = 5 and extent 2, i = 3 gives 1.5 and i =
   // 4 gives 2. The test also keeps n = 1 from dividing by zero.
   return n > 1 ? F32(i) / F32(n - 1) * extent : 0.0f;
}

// Must be paired with popOrtho(), as both matrix stacks grow by one. The origin is the lower left
// corner.
void pushOrtho(F32 extentX, F32 extentY)
{
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   gluOrtho2D(0.0, extentX, 0.0, extentY);
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
}

// Leaves the modelview matrix mode current, whatever mode was set before pushOrtho().
void popOrtho()
{
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
}
} // namespace

VectorField::VectorField(const Point2I& resolution, F32 extentX, F32 extentY, U32 flipFlags,
                         VectorFieldInitFn initFn)
{
   if (allocate(resolution.x, resolution.y))
      initVectorField(extentX, extentY, flipFlags, initFn);
}

VectorField::VectorField(const char* fileName)
{
   loadVectorField(fileName);
}

VectorField::~VectorField()
{
   release();
}

// Clearing the pointers and sizes makes a second call harmless, which matters because the loaders,
// allocate() and the destructor all come through here.
void VectorField::release()
{
   delete[] mVectors;
   delete[] mBaseGrid;
   delete[] mStripIndices;
   delete[] mInitialVectors;
   mVectors = mBaseGrid = mInitialVectors = nullptr;
   mStripIndices = nullptr;
   mWidth = mHeight = 0;
   mExtentX = mExtentY = 0.0f;
}

bool VectorField::allocate(S32 width, S32 height)
{
   release();
   // The largest strip index is 2 * width - 1, so width 32768 reaches 65535, the last value a U16
   // holds.
   if (width < 1 || height < 1 || width > MaxWidth)
      return false;
   const U64 count = U64(width) * U64(height);
   if (!fits32(count, sizeof(Point2F)))
      return false;
   mWidth = width;
   mHeight = height;
   mVectors = new Point2F[count];
   mInitialVectors = new Point2F[count];
   // One strip's indices serve every pair of rows, because drawing moves the array pointers
   // instead. For width 3 they are 0, 3, 1, 4, 2, 5.
   mStripIndices = new U16[2 * U64(width)];
   // One quad strip between two neighbouring rows: 0, w, 1, w + 1, ...
   for (S32 x = 0; x < width; x++) {
      mStripIndices[2 * x] = U16(x);
      mStripIndices[2 * x + 1] = U16(x + width);
   }
   return true;
}

void VectorField::initVectorField(F32 extentX, F32 extentY, U32 flipFlags, VectorFieldInitFn initFn)
{
   if (!mVectors)
      return;
   mExtentX = extentX;
   mExtentY = extentY;
   const U64 count = U64(mWidth) * U64(mHeight);
   // A grid from an earlier call is reused; it still has the right size, since a change of
   // resolution goes through release().
   if (!mBaseGrid)
      mBaseGrid = new Point2F[count];
   for (S32 x = 0; x < mWidth; x++)
      for (S32 y = 0; y < mHeight; y++) {
         const U64 i = U64(x) + U64(y) * U64(mWidth);
         const Point2F point(gridCoordinate(x, mWidth, extentX), gridCoordinate(y, mHeight, extentY));
         mBaseGrid[i] = point;
         mVectors[i] = point;
         // The initialiser runs column by column, so vectors of later points are not yet set when
         // it looks at the field.
         if (initFn)
            initFn(x, y, this, extentX, extentY, mVectors[i]);
      }
   // Copied before the flips, so the initial vectors stay unflipped.
   std::memcpy(mInitialVectors, mVectors, count * sizeof(Point2F));

   // Vector i takes the component of vector count - 1 - i: swapping the two
   // halves reverses the sequence of that component in place.
   for (U64 i = 0; i < count / 2; i++) {
      // Reversing the whole sequence pairs (x, y) with (width - 1 - x, height - 1 - y): in a 3 x 2
      // grid, index 0 swaps with 5, the opposite corner. With an odd count the middle vector stays
      // put.
      Point2F& a = mVectors[i];
      Point2F& b = mVectors[count - 1 - i];
      if (flipFlags & FlipX)
         std::swap(a.x, b.x);
      if (flipFlags & FlipY)
         std::swap(a.y, b.y);
   }
}

// ---------------------------------------------------------------- files

bool VectorField::writeVectorField(Stream& stream) const
{
   // An empty field writes a 0 x 0 header, which readVectorField() refuses.
   bool ok = stream.write(U32(mWidth)) && stream.write(U32(mHeight));
   for (S32 x = 0; ok && x < mWidth; x++)
      for (S32 y = 0; ok && y < mHeight; y++) {
         const Point2F& v = mVectors[x + y * mWidth];
         ok = stream.write(v.x) && stream.write(v.y);
      }
   return ok;
}

bool VectorField::saveVectorField(const char* fileName) const
{
   // Field files stay inside the game's tree; the resource manager writes
   // only into a folder, and the game's own is ".".
   if (!fileName || !ResourceManager || !ScriptFiles::isConfinedPath(fileName))
      return false;
   char local[1024];
   if (!std::strchr(fileName, '/'))
      Str::format(local, sizeof(local), "./%s", fileName);
   else
      Str::format(local, sizeof(local), "%s", fileName);
   FileStream stream;
   if (!ResourceManager->openFileForWrite(stream, local))
      return false;
   if (!writeVectorField(stream)) {
      stream.discard();
      return false;
   }
   // An error reported only on closing also fails the save.
   return stream.close();
}

bool VectorField::readVectorField(Stream& stream)
{
   release();
   U32 width = 0, height = 0;
   if (!stream.read(&width) || !stream.read(&height))
      return false;
   // Never trust the header for more vectors than the file holds.
   const U64 available = U64(stream.getStreamSize()) - U64(stream.getPosition());
   // The order matters: allocate() runs last, once the header is known to fit the bytes left. Each
   // vector takes 8 bytes, so a 64 x 64 field needs 32768 after the header.
   if (width > U32(MaxWidth) || height > 0x7FFFFFFFu || U64(width) * height * 8 > available ||
       !allocate(S32(width), S32(height)))
      return false;
   // The loop order must match writeVectorField(): the file runs down columns while memory runs
   // along rows.
   for (U32 x = 0; x < width; x++)
      for (U32 y = 0; y < height; y++) {
         Point2F& v = mVectors[x + U64(y) * width];
         if (!stream.read(&v.x) || !stream.read(&v.y)) {
            release();
            return false;
         }
      }
   // A field straight from a file has no grid to draw on: lay a regular one
   // over a unit extent, and let the loaded vectors be its initial ones.
   const U64 count = U64(width) * height;
   mExtentX = mExtentY = 1.0f;
   mBaseGrid = new Point2F[count];
   for (S32 x = 0; x < mWidth; x++)
      for (S32 y = 0; y < mHeight; y++)
         mBaseGrid[x + U64(y) * mWidth].set(gridCoordinate(x, mWidth, 1.0f), gridCoordinate(y, mHeight, 1.0f));
   // The file holds the vectors as they were when written, so any flips or later moves are now
   // part of the initial ones.
   std::memcpy(mInitialVectors, mVectors, count * sizeof(Point2F));
   return true;
}

bool VectorField::loadVectorField(const char* fileName)
{
   // Needed here as well, since a file that fails to open never reaches readVectorField() and the
   // old field would survive.
   release();
   Stream* stream = (fileName && ResourceManager) ? ResourceManager->openStream(fileName) : nullptr;
   if (!stream)
      return false;
   const bool read = readVectorField(*stream);
   ResourceManager->closeStream(stream);
   return read;
}

// ---------------------------------------------------------------- drawing

void VectorField::renderField(bool textured) const
{
   if (!mVectors || !mBaseGrid)
      return;
   pushOrtho(mExtentX, mExtentY);
   glEnableClientState(GL_VERTEX_ARRAY);
   if (textured)
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   // A grid of h rows gives h - 1 strips, so a single row draws nothing.
   for (S32 y = 0; y + 1 < mHeight; y++) {
      const U64 row = U64(y) * U64(mWidth);
      if (textured)
         glTexCoordPointer(2, GL_FLOAT, 0, mVectors + row);
      // Both pointers must move by the same row offset. In a grid 4 wide, the second strip's
      // indices 0, 4, 1, 5 then reach points 4, 8, 5, 9.
      glVertexPointer(2, GL_FLOAT, 0, mBaseGrid + row);
      glDrawElements(GL_QUAD_STRIP, 2 * mWidth, GL_UNSIGNED_SHORT, mStripIndices);
   }
   if (textured)
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisable(GL_BLEND);
   popOrtho();
}

void VectorField::visualizeField(F32 alpha) const
{
   if (!mVectors || !mBaseGrid)
      return;
   pushOrtho(mExtentX, mExtentY);
   // Texturing stays disabled after the call.
   glDisable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

   // GL returns two values here, front and back, and both are put back after the wireframe.
   GLint modes[2] = {GL_FILL, GL_FILL};
   glGetIntegerv(GL_POLYGON_MODE, modes);
   glPolygonMode(GL_FRONT, GL_LINE);
   glPolygonMode(GL_BACK, GL_LINE);
   glColor4f(1.0f, 1.0f, 1.0f, alpha);
   glEnableClientState(GL_VERTEX_ARRAY);
   for (S32 y = 0; y + 1 < mHeight; y++) {
      glVertexPointer(2, GL_FLOAT, 0, mBaseGrid + U64(y) * U64(mWidth));
      glDrawElements(GL_QUAD_STRIP, 2 * mWidth, GL_UNSIGNED_SHORT, mStripIndices);
   }
   glDisableClientState(GL_VERTEX_ARRAY);
   glPolygonMode(GL_FRONT, GLenum(modes[0]));
   glPolygonMode(GL_BACK, GLenum(modes[1]));

   const U64 count = U64(mWidth) * U64(mHeight);
   glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
   glBegin(GL_LINES);
   // Uses the initial vectors, so changes made since through getVectors() do not show; a vector
   // equal to its grid point gives a line of no length.
   for (U64 i = 0; i < count; i++) {
      glVertex2f(mBaseGrid[i].x, mBaseGrid[i].y);
      glVertex2f(mInitialVectors[i].x, mInitialVectors[i].y);
   }
   glEnd();

   glPointSize(3.0f);
   glEnable(GL_POINT_SMOOTH);
   glColor4f(1.0f, 0.0f, 0.0f, alpha);
   glBegin(GL_POINTS);
   for (U64 i = 0; i < count; i++)
      glVertex2f(mBaseGrid[i].x, mBaseGrid[i].y);
   glEnd();
   glPointSize(1.0f);
   glDisable(GL_POINT_SMOOTH);
   glDisable(GL_BLEND);
   popOrtho();
}
