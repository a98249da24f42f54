/*
 * Loads a decal's primitives, 16-bit indices and per-frame texture planes from the shape buffers,
 * checks them, and draws them over another mesh's vertices. The read order in assemble is the
 * stored layout, so no step can move. check tests what the decal holds itself; vertex indices can
 * only be tested in renderDecal, where the target mesh is known. Each draw rebuilds its texture
 * coordinates in one shared buffer, which the next decal overwrites.
 */
#include "kiln/kilnDecalMesh.h"

#include "platform/platformGL.h"
#include "kiln/kilnMaterialList.h"
#include "kiln/kilnShapeAlloc.h"

namespace
{
// Generated texture coordinates of the decal drawn last.
Vector<Point2F> sDecalTVerts;
}

// With skip set, every value is still read so the buffers move past this mesh, but nothing is
// copied into shape memory and the arrays get null pointers.
void KilnDecalMesh::assemble(bool skip)
{
   KilnShapeAlloc& alloc = gKilnShapeAlloc;
   const S32 version = KilnShape::smReadVersion;
   if (version < 20) {
      // The body of an older mesh: no vertices, so the frame counts,
      // parent, bounds and empty array counts are all that stand before
      // the primitives.
      alloc.checkGuard();
      alloc.getPointer32(15);
   }

   const U32 numPrims = getCount();
   DrawPrimitive* prims = static_cast<DrawPrimitive*>(skip ? nullptr : alloc.allocShape32(numPrims * 2));
   // Doubling a huge count would wrap: 0x80000001 * 2 gives 2. Such a count becomes U32_MAX
   // instead of a small, plausible request.
   const U16* halves = alloc.getPointer16(numPrims <= alloc.remaining16() / 2 ? numPrims * 2 : U32_MAX);
   const U32* mats = alloc.getPointer32(numPrims);
   if (prims && halves && mats)
      for (U32 p = 0; p < numPrims; p++) {
         prims[p].start = halves[2 * p];
         prims[p].numElements = halves[2 * p + 1];
         prims[p].matIndex = mats[p];
      }
   primitives.set(prims, numPrims);
   alloc.align32();

   const U32 numIndices = getCount();
   indices.set(static_cast<U16*>(skip ? (alloc.getPointer16(numIndices), nullptr) : alloc.copyToShape16(numIndices)),
               numIndices);
   // Indices take two bytes, so an odd count ends in the middle of a word; the 32-bit data that
   // follows needs a word boundary.
   alloc.align32();
   if (version < 20) {
      alloc.getPointer32(3);
      alloc.checkGuard();
   }

   const U32 numFramesHere = getCount();
   startPrimitive.set(
      static_cast<S32*>(skip ? (alloc.getPointer32(numFramesHere), nullptr) : alloc.copyToShape32(numFramesHere)),
      numFramesHere);
   if (version >= 20) {
      const U32 planeWords = numFramesHere <= U32_MAX / 4 ? numFramesHere * 4 : U32_MAX;
      texGenS.set(static_cast<Point4F*>(skip ? (alloc.getPointer32(planeWords), nullptr) : alloc.copyToShape32(planeWords)),
                  numFramesHere);
      texGenT.set(static_cast<Point4F*>(skip ? (alloc.getPointer32(planeWords), nullptr) : alloc.copyToShape32(planeWords)),
                  numFramesHere);
   } else {
      texGenS.set(nullptr, 0);
      texGenT.set(nullptr, 0);
   }
   materialIndex = alloc.get32();
   alloc.checkGuard();
}

bool KilnDecalMesh::check(const KilnShape& shape) const
{
   for (const DrawPrimitive& p : primitives) {
      if (U32(p.start) + p.numElements > indices.size())
         return false;
      if ((p.matIndex & DrawPrimitive::TypeMask) == DrawPrimitive::TypeMask)
         return false;
   }
   // A start equal to the primitive count is allowed: that frame simply has nothing to draw.
   for (S32 start : startPrimitive)
      if (start < 0 || U32(start) > primitives.size())
         return false;
   // Without a material list the count is 0, so only a decal flagged NoMaterial passes.
   const U32 materialCount = shape.materialList ? shape.materialList->size() : 0;
   if (!(U32(materialIndex) & DrawPrimitive::NoMaterial) &&
       (materialIndex < 0 || U32(materialIndex) >= materialCount))
      return false;
   return true;
}

void KilnDecalMesh::renderDecal(const KilnMesh* target, S32 frame, KilnMaterialList* materials)
{
   // Meshes read before version 20 have no planes, so they leave here undrawn.
   if (!target || indices.empty() || startPrimitive.empty() || texGenS.empty() || target->vertsPerFrame <= 0)
      return;
   if (frame < 0 || U32(frame) >= startPrimitive.size() || U32(frame) >= texGenS.size())
      frame = 0;
   const S32 targetFrame = target->numFrames > 0 ? (frame < target->numFrames ? frame : 0) : 0;
   const U32 perFrame = U32(target->vertsPerFrame);
   const Point3F* v = target->verts.address() + U64(targetFrame) * perFrame;
   const Point3F* n = target->norms.address() + U64(targetFrame) * perFrame;

   for (U16 index : indices)
      if (index >= perFrame)
         return;
   // Only the vertices the decal names get coordinates.
   const Point4F& s = texGenS[U32(frame)];
   const Point4F& t = texGenT[U32(frame)];
   sDecalTVerts.setSize(perFrame);
   for (U16 index : indices) {
      const Point3F& p = v[index];
      // Each plane gives one coordinate as a dot product plus an offset: s = (0.5, 0, 0, 0.5) at x
      // = 1 gives 1.0.
      sDecalTVerts[index].set(s.x * p.x + s.y * p.y + s.z * p.z + s.w, t.x * p.x + t.y * p.y + t.z * p.z + t.w);
   }
   setArrays(v, n, sDecalTVerts.address());
   setMaterial(U32(materialIndex) & ~DrawPrimitive::TypeMask, materials);
   const U32 first = U32(startPrimitive[U32(frame)]);
   // A frame ends where the next begins. With starts 0, 2, 5 and 7 primitives, frame 1 draws 2 to
   // 4 and frame 2 draws 5 and 6.
   const U32 last = U32(frame) + 1 < startPrimitive.size() ? U32(startPrimitive[U32(frame) + 1]) : primitives.size();
   for (U32 p = first; p < last && p < primitives.size(); p++) {
      const DrawPrimitive& prim = primitives[p];
      // The type bits count up from GL_TRIANGLES: 0 triangles, 1 strip, 2 fan.
      const GLenum mode = GL_TRIANGLES + (prim.matIndex >> DrawPrimitive::TypeShift);
      glDrawElements(mode, prim.numElements, GL_UNSIGNED_SHORT, indices.address() + prim.start);
   }
}
