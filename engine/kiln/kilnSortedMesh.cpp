/*
 * Draws a mesh in an order chosen by the camera position. render() works out the camera in mesh
 * space, collectClusters() follows the frame's clusters from there into a shared scratch list, and
 * their primitives are drawn in that order. assemble() reads the arrays in stream order, and
 * check() has to pass before drawing because render() indexes the frame arrays and primitives
 * without testing them.
 */
#include "kiln/kilnSortedMesh.h"

#include "platform/platformGL.h"
#include "kiln/kilnMaterialList.h"
#include "kiln/kilnShapeAlloc.h"

namespace
{
Vector<S32> sClusterWalk;

template <class T>
void readArray(KilnArray<T>& array, bool skip)
{
   KilnShapeAlloc& alloc = gKilnShapeAlloc;
   const S32 count = alloc.get32();
   if (count < 0) {
      alloc.fail();
      return;
   }
   // A cluster is eight words, so three of them ask for 24; a product that would overflow becomes
   // U32_MAX instead of a small wrapped size.
   constexpr U32 words = sizeof(T) / 4;
   const U32 total = U32(count) <= U32_MAX / words ? U32(count) * words : U32_MAX;
   // Skipping still steps over the words, to keep the stream in place, but gives the array a null
   // address.
   T* at = static_cast<T*>(skip ? (alloc.getPointer32(total), nullptr) : alloc.copyToShape32(total));
   array.set(at, U32(count));
}
}

void KilnSortedMesh::assemble(bool skip)
{
   KilnShapeAlloc& alloc = gKilnShapeAlloc;
   // Sorted meshes keep their strips: the cluster ranges count primitives.
   assembleBody(skip, false);
   alloc.checkGuard();
   readArray(clusters, skip);
   readArray(startCluster, skip);
   readArray(firstVerts, skip);
   readArray(numVerts, skip);
   readArray(firstTVerts, skip);
   alwaysWriteDepth = alloc.get32() != 0;
   alloc.checkGuard();
}

bool KilnSortedMesh::check(const KilnShape& shape) const
{
   if (numFrames < 0 || numMatFrames < 0 || vertsPerFrame < 0)
      return false;
   // Indices are tested against the whole vertex array, since frames may differ in vertex count;
   // the offset of each frame is added to the test below.
   if (!checkPrimitives(shape, S32(verts.size())))
      return false;
   if (mergeIndices.size())
      return false;
   if (norms.size() != verts.size())
      return false;
   for (const Cluster& c : clusters) {
      if (c.startPrimitive < 0 || c.startPrimitive > c.endPrimitive || U32(c.endPrimitive) > primitives.size())
         return false;
      if (c.frontCluster < -1 || c.frontCluster >= S32(clusters.size()) || c.backCluster < -1 ||
          c.backCluster >= S32(clusters.size()))
         return false;
   }
   // Every frame names where its clusters, vertices and coordinates start;
   // the primitives' indices count from there.
   if (startCluster.size() < U32(numFrames) || firstVerts.size() < U32(numFrames) || numVerts.size() < U32(numFrames))
      return false;
   // render() looks this array up by frame or by material frame, so it must cover both.
   if (firstTVerts.size() < U32(numFrames) || firstTVerts.size() < U32(numMatFrames))
      return false;
   S32 largest = -1;
   for (U16 i : indices)
      largest = S32(i) > largest ? S32(i) : largest;
   for (S32 f = 0; f < numFrames; f++) {
      if (startCluster[f] < -1 || startCluster[f] >= S32(clusters.size()))
         return false;
      // With a first vertex of 100 and 150 vertices in all, a largest index of 49 reaches vertex
      // 149 and passes, while 50 fails. The sums are 64-bit so that they cannot wrap.
      if (firstVerts[f] < 0 || numVerts[f] < 0 || S64(firstVerts[f]) + numVerts[f] > S64(verts.size()) ||
          S64(firstVerts[f]) + largest >= S64(verts.size()))
         return false;
   }
   for (S32 t : firstTVerts)
      if (t < 0 || S64(t) + largest >= S64(tverts.size()))
         return false;
   return true;
}

S32 KilnSortedMesh::getNumPolys() const
{
   S32 count = 0;
   for (const Cluster& c : clusters)
      for (S32 p = c.startPrimitive; p < c.endPrimitive && U32(p) < primitives.size(); p++) {
         const DrawPrimitive& prim = primitives[U32(p)];
         // A list of 9 elements is 3 triangles; a strip or fan of 9 is 7.
         if ((prim.matIndex & DrawPrimitive::TypeMask) == DrawPrimitive::Triangles)
            count += prim.numElements / 3;
         else if (prim.numElements > 2)
            count += prim.numElements - 2;
      }
   return count;
}

void KilnSortedMesh::collectClusters(S32 frame, const Point3F& camera, Vector<S32>& out) const
{
   out.clear();
   if (frame < 0 || U32(frame) >= startCluster.size())
      return;
   S32 c = startCluster[U32(frame)];
   // A damaged tree may loop: no walk is longer than the cluster count.
   for (U32 steps = 0; c >= 0 && U32(c) < clusters.size() && steps < clusters.size(); steps++) {
      out.push_back(c);
      const Cluster& cluster = clusters[U32(c)];
      // Equal children need no plane test. Otherwise, with normal (0, 0, 1) and k 2, a camera at z
      // 5 goes on to the front child and one at z 2 or below to the back child.
      if (cluster.frontCluster == cluster.backCluster)
         c = cluster.frontCluster;
      else
         c = cluster.k < mDot(cluster.normal, camera) ? cluster.frontCluster : cluster.backCluster;
   }
}

void KilnSortedMesh::render(S32 frame, S32 matFrame, KilnMaterialList* materials)
{
   if (verts.empty() || clusters.empty())
      return;
   if (frame < 0 || frame >= numFrames)
      frame = 0;
   if (matFrame < 0 || matFrame >= numMatFrames)
      matFrame = 0;

   // The camera in mesh space: the modelview's inverse applied to the origin.
   F32 gl[16];
   glGetFloatv(GL_MODELVIEW_MATRIX, gl);
   MatrixF modelview;
   // OpenGL returns the matrix column by column, so row r, column c sits at c * 4 + r.
   for (S32 r = 0; r < 4; r++)
      for (S32 c = 0; c < 4; c++)
         modelview(r, c) = gl[c * 4 + r];
   modelview.inverse();
   const Point3F camera = modelview.getPosition();

   const U32 firstVert = U32(firstVerts[U32(frame)]);
   const U32 firstTVert = U32(matFrame ? firstTVerts[U32(matFrame)] : firstTVerts[U32(frame)]);
   setArrays(verts.address() + firstVert, norms.address() + firstVert, tverts.address() + firstTVert);
   const bool lock = xglHasCompiledVertexArray();
   // The range starts at 0 because the array pointers already begin at the frame's first vertex.
   if (lock)
      glLockArraysEXT(0, numVerts[U32(frame)]);
   if (alwaysWriteDepth)
      glDepthMask(GL_TRUE);

   collectClusters(frame, camera, sClusterWalk);
   for (S32 c : sClusterWalk) {
      const Cluster& cluster = clusters[U32(c)];
      for (S32 p = cluster.startPrimitive; p < cluster.endPrimitive; p++) {
         const DrawPrimitive& prim = primitives[U32(p)];
         const U32 material = prim.matIndex & ~DrawPrimitive::TypeMask;
         if (S32(material) != smRenderData.lastMatIndex) {
            setMaterial(material, materials);
            // A material change may leave depth writes off, so they are switched on again before
            // the next primitive.
            if (alwaysWriteDepth)
               glDepthMask(GL_TRUE);
         }
         // Type codes 0, 1 and 2 land on GL_TRIANGLES, GL_TRIANGLE_STRIP and GL_TRIANGLE_FAN,
         // which are consecutive.
         const GLenum mode = GL_TRIANGLES + (prim.matIndex >> DrawPrimitive::TypeShift);
         glDrawElements(mode, prim.numElements, GL_UNSIGNED_SHORT, indices.address() + prim.start);
      }
   }

   if (alwaysWriteDepth && (smRenderData.lastFlags & KilnMaterialList::Translucent))
      glDepthMask(GL_FALSE);
   if (lock)
      glUnlockArraysEXT();
}
