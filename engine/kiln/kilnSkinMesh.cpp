/*
 * Loads a skinned mesh from the shape stream, validates it and blends its vertices for drawing.
 * assemble() fills the rest vertices, bone lists and influence lists; check() then tests the
 * indices that updateSkin() follows without testing. render() has updateSkin() build one blended
 * frame from the current node transforms, in scratch arrays shared by the skins, and passes it to
 * renderArrays(). Bounds are measured on the rest vertices instead, so they need no blending.
 */
#include "kiln/kilnSkinMesh.h"

#include <cstring>

#include "kiln/kilnSettings.h"
#include "kiln/kilnShapeAlloc.h"

namespace
{
// Blended vertices and normals and the bone transforms of the skin drawn
// last: reused by every skin, so drawing allocates nothing once they grew.
Vector<Point3F> sSkinVerts;
Vector<Point3F> sSkinNorms;
Vector<MatrixF> sBoneTransforms;

// The shift halves the float's exponent and the subtraction negates it, which gives a rough guess;
// one Newton step refines it. For value 4 an exact guess of 0.5 stays put: 0.5 * (1.5 - 0.5 * 4 *
// 0.25) = 0.5.
F32 fastInverseSqrt(F32 value)
{
   U32 bits;
   std::memcpy(&bits, &value, sizeof(bits));
   bits = 0x5F375A84u - (bits >> 1);
   F32 y;
   std::memcpy(&y, &bits, sizeof(y));
   return y * (1.5f - 0.5f * value * y * y);
}
}

void KilnSkinMesh::assemble(bool skip)
{
   KilnShapeAlloc& alloc = gKilnShapeAlloc;
   assembleBody(skip, KilnSettings::useTriangles);
   alloc.checkGuard();

   const U32 numInitial = getCount();
   // Three words a point. A count above U32_MAX / 3 would wrap, as 0x60000000 would to 0x20000000
   // words, so it turns into a request for U32_MAX words.
   const U32 vertWords = numInitial <= U32_MAX / 3 ? numInitial * 3 : U32_MAX;
   initialVerts.set(static_cast<Point3F*>(getSharedData32(parentMesh, vertWords, SharedInitialVerts, skip)),
                    numInitial);
   initialNorms.set(static_cast<Point3F*>(getSharedData32(parentMesh, vertWords, SharedInitialNorms, skip)),
                    numInitial);
   // From this version on, a mesh with its own data has one byte a vertex here; it is passed over
   // unused so that the next count is read from the right place.
   if (KilnShape::smReadVersion >= 22 && parentMesh < 0)
      alloc.getPointer8(numInitial);

   const U32 numTransforms = getCount();
   const U32 matrixWords = numTransforms <= U32_MAX / 16 ? numTransforms * 16 : U32_MAX;
   initialTransforms.set(
      static_cast<MatrixF*>(getSharedData32(parentMesh, matrixWords, SharedInitialTransforms, skip)), numTransforms);

   const U32 numInfluences = getCount();
   vertexIndex.set(static_cast<S32*>(getSharedData32(parentMesh, numInfluences, SharedVertexIndex, skip)),
                   numInfluences);
   boneIndex.set(static_cast<S32*>(getSharedData32(parentMesh, numInfluences, SharedBoneIndex, skip)),
                 numInfluences);
   weight.set(static_cast<F32*>(getSharedData32(parentMesh, numInfluences, SharedWeight, skip)), numInfluences);

   const U32 numBones = getCount();
   nodeIndex.set(static_cast<S32*>(getSharedData32(parentMesh, numBones, SharedNodeIndex, skip)), numBones);
   alloc.checkGuard();
}

bool KilnSkinMesh::check(const KilnShape& shape) const
{
   if (numFrames < 0 || numMatFrames < 0 || vertsPerFrame < 0)
      return false;
   if (vertsPerFrame > 0 && numMatFrames < 1)
      return false;
   // The blended frame is built over the rest vertices.
   if (initialVerts.size() < U32(vertsPerFrame) || initialNorms.size() != initialVerts.size())
      return false;
   if (S64(tverts.size()) < S64(vertsPerFrame) * numMatFrames)
      return false;
   if (initialTransforms.size() != nodeIndex.size())
      return false;
   for (S32 node : nodeIndex)
      if (node < 0 || U32(node) >= shape.nodes.size())
         return false;
   for (U32 i = 0; i < vertexIndex.size(); i++) {
      if (vertexIndex[i] < 0 || U32(vertexIndex[i]) >= initialVerts.size())
         return false;
      if (boneIndex[i] < 0 || U32(boneIndex[i]) >= nodeIndex.size())
         return false;
   }
   if (mergeIndices.size() > U32(vertsPerFrame))
      return false;
   for (U16 m : mergeIndices)
      if (S32(m) >= vertsPerFrame)
         return false;
   return checkPrimitives(shape, vertsPerFrame);
}

void KilnSkinMesh::updateSkin(const MatrixF* nodeTransforms, Point3F*& vertsOut, Point3F*& normsOut)
{
   const U32 count = initialVerts.size();
   sSkinVerts.setSize(count);
   sSkinNorms.setSize(count);
   sBoneTransforms.setSize(nodeIndex.size());
   for (U32 b = 0; b < nodeIndex.size(); b++) {
      // A rest vertex goes through the initial transform first and the node's current transform
      // second; without node transforms the initial one acts alone.
      if (nodeTransforms)
         sBoneTransforms[b].mul(nodeTransforms[nodeIndex[b]], initialTransforms[b]);
      else
         sBoneTransforms[b] = initialTransforms[b];
   }
   // Vertices without any influence stay at the origin with a zero normal.
   for (U32 v = 0; v < count; v++) {
      sSkinVerts[v].set(0, 0, 0);
      sSkinNorms[v].set(0, 0, 0);
   }
   // A vertex's influences are consecutive: its sums restart when they begin.
   S32 previous = -1;
   for (U32 i = 0; i < vertexIndex.size(); i++) {
      const S32 v = vertexIndex[i];
      const MatrixF& bone = sBoneTransforms[U32(boneIndex[i])];
      Point3F p, n;
      bone.mulP(initialVerts[U32(v)], &p);
      bone.mulV(initialNorms[U32(v)], &n);
      if (v != previous) {
         sSkinVerts[U32(v)].set(0, 0, 0);
         sSkinNorms[U32(v)].set(0, 0, 0);
         previous = v;
      }
      sSkinVerts[U32(v)] += p * weight[i];
      sSkinNorms[U32(v)] += n * weight[i];
   }
   for (U32 v = 0; v < count; v++) {
      Point3F& n = sSkinNorms[v];
      // Normals that blend to a length of 0.1 or less, such as opposed ones that cancel, are left
      // as they are.
      const F32 lengthSquared = n.lenSquared();
      if (lengthSquared > 0.01f)
         n *= fastInverseSqrt(lengthSquared);
   }
   // Both pointers lead into the shared scratch, so they hold only until the next skin is blended.
   vertsOut = sSkinVerts.address();
   normsOut = sSkinNorms.address();
}

void KilnSkinMesh::render(S32 frame, S32 matFrame, KilnMaterialList* materials)
{
   if (!vertsPerFrame || initialVerts.empty())
      return;
   Point3F* v = nullptr;
   Point3F* n = nullptr;
   updateSkin(smRenderData.nodeTransforms, v, n);
   if (matFrame < 0 || matFrame >= numMatFrames)
      matFrame = 0;
   renderArrays(v, n, tverts.address() + U64(matFrame) * U32(vertsPerFrame), materials);
}

void KilnSkinMesh::computeBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* centerOut,
                                 F32* radiusOut)
{
   // Measured over the rest vertices, which the plain arrays do not hold.
   const KilnArray<Point3F> saved = verts;
   const S32 savedPerFrame = vertsPerFrame;
   // The base class measures verts and vertsPerFrame, so the rest vertices stand in for them as a
   // single frame, hence frame 0 below, until the saved values return.
   verts = initialVerts;
   vertsPerFrame = S32(initialVerts.size());
   KilnMesh::computeBounds(transform, box, 0, centerOut, radiusOut);
   verts = saved;
   vertsPerFrame = savedPerFrame;
}
