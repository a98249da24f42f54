/*
 * Reads meshes from the shape allocator into the shape's block, checks them and draws them through
 * GL vertex arrays. The reader calls assembleMeshFromType, which builds the object in place and
 * lets assemble take the words in file order, with guards around the body. Arrays can be shared
 * with an earlier mesh through records kept per mesh index, so meshes must be read in order after
 * resetSharedLists. Drawing goes from render to renderArrays to drawPrimitives, which calls
 * setMaterial when the material changes. The static smRenderData remembers what was last sent to
 * GL, so a change made elsewhere must be matched there.
 */
#include "kiln/kilnMesh.h"

#include <cmath>
#include <cstring>
#include <new>

#include "kiln/kilnDecalMesh.h"
#include "platform/platformGL.h"
#include "kiln/kilnMaterialList.h"
#include "kiln/kilnSettings.h"
#include "kiln/kilnShapeAlloc.h"
#include "kiln/kilnSkinMesh.h"
#include "kiln/kilnSortedMesh.h"
#include "xgl/textureManager.h"

// One state for every mesh of the draw in progress, not one per mesh: a material set by one mesh
// carries over to the next.
KilnMeshRenderData KilnMesh::smRenderData;
S32 KilnMesh::smCurrentMeshIndex = 0;

namespace
{
// Where each array of each mesh read so far lies: in the file (always) and
// in the block (second pass, when copied).
struct SharedRecord
{
   const U32* file[KilnMesh::SharedArrayCount];
   U32* block[KilnMesh::SharedArrayCount];
   U32 words[KilnMesh::SharedArrayCount];
   bool present[KilnMesh::SharedArrayCount];
   // Chooses what a child does: true lets it reuse the block pointer, false makes it copy from the
   // file data instead.
   bool copied;
};
Vector<SharedRecord> sSharedLists;

// The saved tail of a frame while merged vertices are morphed.
Vector<Point3F> sMergeSave;

// Stands in for the real object when the block gives no room, so the same virtual assemble still
// consumes the mesh's words. Each kind has one static instance that every use overwrites, so
// nothing may be kept in it.
KilnMesh& dummyMesh(U32 kind)
{
   static KilnMesh standard;
   static KilnSkinMesh skin;
   static KilnDecalMesh decal;
   static KilnSortedMesh sorted;
   switch (kind) {
   case KilnMesh::SkinMeshType:
      return skin;
   case KilnMesh::DecalMeshType:
      return decal;
   case KilnMesh::SortedMeshType:
      return sorted;
   default:
      return standard;
   }
}

template <class T>
KilnMesh* constructMesh(void* at)
{
   return new (at) T;
}
}

// ==========================================================================
// Assembly
// ==========================================================================
void KilnMesh::resetSharedLists(U32 count)
{
   sSharedLists.setSize(count);
   // Zeroing makes every present flag false, so a child cannot match an array that its parent has
   // not recorded.
   if (count)
      std::memset(static_cast<void*>(sSharedLists.address()), 0, sizeof(SharedRecord) * count);
}

U32 KilnMesh::getCount()
{
   const S32 n = gKilnShapeAlloc.get32();
   if (n < 0) {
      gKilnShapeAlloc.fail();
      return 0;
   }
   return U32(n);
}

void* KilnMesh::getSharedData32(S32 parentMesh, U32 words, SharedArray which, bool skip)
{
   KilnShapeAlloc& alloc = gKilnShapeAlloc;
   // Null when the current index has no record; the array is then still read but cannot be shared.
   SharedRecord* own = smCurrentMeshIndex >= 0 && U32(smCurrentMeshIndex) < sSharedLists.size()
                          ? &sSharedLists[U32(smCurrentMeshIndex)]
                          : nullptr;
   const U32* file = nullptr;
   U32* block = nullptr;
   // A mesh without a parent takes its words from the file. A child has none of its own there and
   // must not advance the reader.
   if (parentMesh < 0) {
      file = alloc.getPointer32(words);
      if (!file)
         return nullptr;
      block = static_cast<U32*>(skip ? nullptr : alloc.allocShape32(words));
      if (block && words)
         std::memcpy(block, file, U64(words) * 4);
   } else if (words) {
      // The parent must be an earlier mesh whose array holds at least as much.
      if (parentMesh >= smCurrentMeshIndex || U32(parentMesh) >= sSharedLists.size()) {
         alloc.fail();
         return nullptr;
      }
      const SharedRecord& parent = sSharedLists[U32(parentMesh)];
      // A child may use less than the parent holds: 300 words of a 900-word array share its first
      // 300. Asking for more fails the read.
      if (!parent.present[which] || parent.words[which] < words) {
         alloc.fail();
         return nullptr;
      }
      file = parent.file[which];
      if (parent.copied) {
         block = parent.block[which];
      } else {
         // The parent was skipped and has no block copy, so the child makes its own from the
         // parent's file data.
         block = static_cast<U32*>(skip ? nullptr : alloc.allocShape32(words));
         if (block)
            std::memcpy(block, file, U64(words) * 4);
      }
   }
   // Recorded even when skipped, because a later child can still copy through the file pointer.
   // The child's own record lets it serve as a parent in turn.
   if (own) {
      own->file[which] = file;
      own->block[which] = block;
      own->words[which] = words;
      own->present[which] = true;
      own->copied = !skip;
   }
   return block;
}

bool KilnMesh::assemblePrimitives(bool skip, bool convertToTriangles)
{
   KilnShapeAlloc& alloc = gKilnShapeAlloc;
   const U32 numPrims = getCount();
   // Each primitive has two 16-bit halves, start and count. The bound is tested before doubling,
   // since a count of 0x80000001 would wrap to 2 and pass as a tiny array.
   const U16* halves = alloc.getPointer16(numPrims <= alloc.remaining16() / 2 ? numPrims * 2 : U32_MAX);
   const U32* mats = alloc.getPointer32(numPrims);
   const U32 numIndices = getCount();
   const U16* fileIndices = alloc.getPointer16(numIndices);
   if (alloc.failed())
      return false;

   // Every primitive must lie inside the indices and be of a known kind.
   for (U32 p = 0; p < numPrims; p++) {
      const U32 start = halves[2 * p], count = halves[2 * p + 1];
      // Both halves are at most 65535, so their 32-bit sum cannot wrap. Type value 3 is neither
      // triangles, strip nor fan.
      if (start + count > numIndices || (mats[p] & DrawPrimitive::TypeMask) == (3u << DrawPrimitive::TypeShift)) {
         alloc.fail();
         return false;
      }
   }

   // The rewritten form is produced twice: once to count, once to store.
   U32 outPrims = 0, outIndices = 0;
   DrawPrimitive* primOut = nullptr;
   U16* indexOut = nullptr;
   // Both passes must take the same branches, because the first one's totals size the arrays that
   // the second one fills.
   for (int pass = 0; pass < 2; pass++) {
      U32 np = 0, ni = 0;
      // Counts even when there is no output, so the first pass learns the size without writing.
      auto emit = [&](U16 index) {
         if (indexOut)
            indexOut[ni] = index;
         ni++;
      };
      if (convertToTriangles) {
         U32 p = 0;
         while (p < numPrims) {
            const U32 material = mats[p] & ~DrawPrimitive::TypeMask;
            const U32 first = ni;
            // Neighbouring primitives of one material merge into a single triangle list. Strips of
            // 4 and 5 indices give 2 + 3 triangles, one primitive of 15 indices when no triangle
            // is degenerate.
            for (; p < numPrims && (mats[p] & ~DrawPrimitive::TypeMask) == material; p++) {
               const U16* s = fileIndices + halves[2 * p];
               const U32 count = halves[2 * p + 1];
               if ((mats[p] & DrawPrimitive::TypeMask) == DrawPrimitive::Triangles) {
                  for (U32 j = 0; j + 3 <= count; j += 3) {
                     emit(s[j]);
                     emit(s[j + 1]);
                     emit(s[j + 2]);
                  }
               } else {
                  for (U32 j = 2; j < count; j++) {
                     // Every second triangle swaps its first two corners to keep the winding: the
                     // strip 0 1 2 3 becomes 0 1 2 and 2 1 3.
                     const U16 a = (j & 1) ? s[j - 1] : s[j - 2];
                     const U16 b = (j & 1) ? s[j - 2] : s[j - 1];
                     const U16 c = s[j];
                     // Repeated indices give a triangle without area, often just a join between
                     // strips, and it is dropped.
                     if (a == b || b == c || a == c)
                        continue;
                     emit(a);
                     emit(b);
                     emit(c);
                  }
               }
            }
            // A run whose triangles were all dropped leaves no primitive behind.
            if (ni > first) {
               // Start and length are stored in 16 bits, so a converted list that outgrows them
               // fails the read instead of being cut short.
               if (first > U16_MAX || ni - first > U16_MAX) {
                  alloc.fail();
                  return false;
               }
               if (primOut) {
                  primOut[np].start = U16(first);
                  primOut[np].numElements = U16(ni - first);
                  primOut[np].matIndex = material | DrawPrimitive::Triangles;
               }
               np++;
            }
         }
      } else {
         for (U32 p = 0; p < numPrims; p++) {
            const U32 count = halves[2 * p + 1];
            // A strip or fan needs three indices to draw anything.
            if ((mats[p] & DrawPrimitive::TypeMask) != DrawPrimitive::Triangles && count < 3)
               continue;
            if (primOut) {
               primOut[np].start = halves[2 * p];
               primOut[np].numElements = U16(count);
               primOut[np].matIndex = mats[p];
            }
            np++;
         }
         // The index list is kept whole, including indices of dropped primitives, so the starts
         // copied above remain valid.
         for (U32 i = 0; i < numIndices; i++)
            emit(fileIndices[i]);
      }
      if (pass == 0) {
         outPrims = np;
         outIndices = ni;
         primOut = static_cast<DrawPrimitive*>(skip ? nullptr : alloc.allocShape32(outPrims * 2));
         indexOut = static_cast<U16*>(skip ? nullptr : alloc.allocShape16(outIndices));
         // An odd number of 16-bit indices would leave the next 32-bit array off its boundary.
         alloc.align32();
         // With no output for either array there is nothing to store, and the first pass already
         // has the counts.
         if (!primOut && !indexOut)
            break;
      }
   }
   primitives.set(primOut, outPrims);
   indices.set(indexOut, outIndices);
   return !alloc.failed();
}

void KilnMesh::assembleBody(bool skip, bool convertToTriangles)
{
   KilnShapeAlloc& alloc = gKilnShapeAlloc;
   // The order of reads from here on is the file layout. Moving, adding or dropping one shifts
   // everything after it.
   alloc.checkGuard();
   numFrames = alloc.get32();
   numMatFrames = alloc.get32();
   parentMesh = alloc.get32();
   F32 box[6];
   for (F32& v : box)
      v = alloc.getF32();
   bounds.set(Point3F(box[0], box[1], box[2]), Point3F(box[3], box[4], box[5]));
   center.x = alloc.getF32();
   center.y = alloc.getF32();
   center.z = alloc.getF32();
   radius = F32(alloc.get32());

   const U32 numVerts = getCount();
   // Tested before multiplying, because 0x55555556 vertices times 3 would wrap to 2 words.
   const U32 vertWords = numVerts <= U32_MAX / 3 ? numVerts * 3 : U32_MAX;
   verts.set(static_cast<Point3F*>(getSharedData32(parentMesh, vertWords, SharedVerts, skip)), numVerts);
   const U32 numTVerts = getCount();
   const U32 tvertWords = numTVerts <= U32_MAX / 2 ? numTVerts * 2 : U32_MAX;
   tverts.set(static_cast<Point2F*>(getSharedData32(parentMesh, tvertWords, SharedTVerts, skip)), numTVerts);
   // Normals have no count of their own: there is one per vertex, so the vertex word count is used
   // again.
   norms.set(static_cast<Point3F*>(getSharedData32(parentMesh, vertWords, SharedNorms, skip)), numVerts);
   // Encoded normals are never used: the float normals always are.
   if (KilnShape::smReadVersion >= 22 && parentMesh < 0)
      alloc.getPointer8(numVerts);
   encodedNorms.set(nullptr, 0);

   assemblePrimitives(skip, convertToTriangles);

   const U32 numMerge = getCount();
   // A skipped mesh still moves the reader past the merge indices, but copies nothing.
   mergeIndices.set(static_cast<U16*>(skip ? (alloc.getPointer16(numMerge), nullptr) : alloc.copyToShape16(numMerge)),
                    numMerge);
   alloc.align32();
   vertsPerFrame = alloc.get32();
   const U32 flags = U32(alloc.get32());
   // The kind comes from the type word and stays as it is. Flags from the type word and the body
   // are joined, except UseEncodedNormals, which is cleared because no encoded normals are kept.
   meshType = (meshType & TypeMask) | ((meshType | flags) & FlagMask & ~UseEncodedNormals);
}

void KilnMesh::assemble(bool skip)
{
   assembleBody(skip, KilnSettings::useTriangles);
   gKilnShapeAlloc.checkGuard();
}

KilnMesh* KilnMesh::assembleMeshFromType(U32 type, bool skip)
{
   KilnShapeAlloc& alloc = gKilnShapeAlloc;
   const U32 kind = type & TypeMask;
   // A null mesh has no body, so nothing is read for it.
   if (kind == NullMeshType)
      return nullptr;
   if (kind > NullMeshType) {
      alloc.fail();
      return nullptr;
   }
   U64 size = sizeof(KilnMesh);
   KilnMesh* (*construct)(void*) = &constructMesh<KilnMesh>;
   switch (kind) {
   case SkinMeshType:
      size = sizeof(KilnSkinMesh);
      construct = &constructMesh<KilnSkinMesh>;
      break;
   case DecalMeshType:
      size = sizeof(KilnDecalMesh);
      construct = &constructMesh<KilnDecalMesh>;
      break;
   case SortedMeshType:
      size = sizeof(KilnSortedMesh);
      construct = &constructMesh<KilnSortedMesh>;
      break;
   default:
      break;
   }
   if (skip)
      alloc.setMultiplier(0);
   void* at = alloc.allocShapeNative(size);
   // Without room in the block the dummy reads the body instead. The null return further down
   // keeps that dummy from reaching the caller.
   KilnMesh* mesh = at ? construct(at) : &dummyMesh(kind);
   mesh->meshType = type & (TypeMask | FlagMask);
   mesh->assemble(skip);
   // Set back for every mesh, since a skipped one must not affect the allocations of the next.
   alloc.setMultiplier(1);
   if (!at)
      return nullptr;
   // Older files carry no bounds for their meshes.
   if (KilnShape::smReadVersion < 19 && kind != DecalMeshType && !alloc.failed()) {
      MatrixF identity(true);
      mesh->computeBounds(identity, mesh->bounds, 0, &mesh->center, &mesh->radius);
   }
   return mesh;
}

// ==========================================================================
// Checks
// ==========================================================================
bool KilnMesh::checkPrimitives(const KilnShape& shape, S32 vertexCount) const
{
   // Without a material list just primitives marked NoMaterial can pass.
   const U32 materialCount = shape.materialList ? shape.materialList->size() : 0;
   for (const DrawPrimitive& p : primitives) {
      if (U32(p.start) + p.numElements > indices.size())
         return false;
      if (!(p.matIndex & DrawPrimitive::NoMaterial) && (p.matIndex & DrawPrimitive::MaterialMask) >= materialCount)
         return false;
      if ((p.matIndex & DrawPrimitive::TypeMask) == DrawPrimitive::TypeMask)
         return false;
      // Each index is followed here once, so that drawing can hand the indices to GL without
      // testing them.
      for (U32 i = p.start; i < U32(p.start) + p.numElements; i++)
         if (S32(indices[i]) >= vertexCount)
            return false;
   }
   return true;
}

bool KilnMesh::check(const KilnShape& shape) const
{
   if (numFrames < 0 || numMatFrames < 0 || vertsPerFrame < 0)
      return false;
   // Widened to 64 bits so that the products with the frame counts below cannot overflow.
   const S64 perFrame = vertsPerFrame;
   // render falls back to frame 0, so a mesh with vertices must have at least one frame of each
   // sort.
   if (perFrame > 0 && (numFrames < 1 || numMatFrames < 1))
      return false;
   if (S64(verts.size()) < perFrame * numFrames || S64(norms.size()) < perFrame * numFrames)
      return false;
   if (S64(tverts.size()) < perFrame * numMatFrames)
      return false;
   // Merged vertices are the tail of a frame, so there cannot be more of them than the frame
   // holds.
   if (mergeIndices.size() > U32(vertsPerFrame))
      return false;
   for (U16 m : mergeIndices)
      if (S32(m) >= vertsPerFrame)
         return false;
   return checkPrimitives(shape, vertsPerFrame);
}

// ==========================================================================
// Measures
// ==========================================================================
S32 KilnMesh::getNumPolys() const
{
   S32 count = 0;
   for (const DrawPrimitive& p : primitives) {
      // Six indices are 2 triangles as a list but 4 as a strip or fan. Degenerate strip triangles
      // are counted too.
      if ((p.matIndex & DrawPrimitive::TypeMask) == DrawPrimitive::Triangles)
         count += p.numElements / 3;
      else if (p.numElements > 2)
         count += p.numElements - 2;
   }
   return count;
}

void KilnMesh::computeBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* centerOut, F32* radiusOut)
{
   const Point3F* v = verts.address();
   U32 count = verts.size();
   // A frame that is negative or does not fit leaves the range at every vertex, so the box then
   // covers all frames together.
   if (frame >= 0 && vertsPerFrame > 0 && U64(frame + 1) * U32(vertsPerFrame) <= count) {
      v += U64(frame) * U32(vertsPerFrame);
      count = U32(vertsPerFrame);
   }
   if (!count) {
      box.set(Point3F(0, 0, 0), Point3F(0, 0, 0));
      if (centerOut)
         *centerOut = Point3F(0, 0, 0);
      if (radiusOut)
         *radiusOut = 0.0f;
      return;
   }
   Point3F lo(F32_MAX, F32_MAX, F32_MAX), hi(-F32_MAX, -F32_MAX, -F32_MAX);
   for (U32 i = 0; i < count; i++) {
      Point3F p;
      transform.mulP(v[i], &p);
      // fmin and fmax return the other operand when one is NaN, so a broken coordinate does not
      // spread into the box.
      lo.set(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
      hi.set(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
   }
   box.set(lo, hi);
   const Point3F mid = box.getCenter();
   if (centerOut)
      *centerOut = mid;
   if (radiusOut) {
      // A second walk is needed because the radius is measured from the box centre, known only
      // after the first. It is the farthest vertex's distance, not half the box diagonal.
      F32 r2 = 0.0f;
      for (U32 i = 0; i < count; i++) {
         Point3F p;
         transform.mulP(v[i], &p);
         r2 = std::fmax(r2, (p - mid).lenSquared());
      }
      *radiusOut = std::sqrt(r2);
   }
}

// ==========================================================================
// Drawing
// ==========================================================================
void KilnMesh::setArrays(const Point3F* v, const Point3F* n, const Point2F* t)
{
   glVertexPointer(3, GL_FLOAT, 0, v);
   glNormalPointer(GL_FLOAT, 0, n);
   glTexCoordPointer(2, GL_FLOAT, 0, t);
   const KilnMeshRenderData& rd = smRenderData;
   if (rd.detailMapMethod == KilnMeshRenderData::DetailMapsSecondUnit ||
       rd.detailMapMethod == KilnMeshRenderData::DetailMapsExtraUnits) {
      // The detail map reads the same coordinates in its own unit.
      glClientActiveTextureARB(GL_TEXTURE0_ARB + GLenum(rd.detailTextureUnit));
      glTexCoordPointer(2, GL_FLOAT, 0, t);
      glClientActiveTextureARB(GL_TEXTURE0_ARB + GLenum(rd.baseTextureUnit));
   }
}

bool KilnMesh::setupBillboard() const
{
   if (!(meshType & Billboard))
      return false;
   F32 gl[16];
   glGetFloatv(GL_MODELVIEW_MATRIX, gl);
   // GL keeps columns; the rotation columns are gl[0..2], gl[4..6], gl[8..10].
   Point3F x, y, z;
   // Keeps the modelview's z column and turns the other two axes about it. The first choice of x
   // is the view's y axis crossed with z, which shrinks to nothing as z nears that axis. For z =
   // (0, 1, 0) the other branch gives y = (0, 0, -1) and x = (1, 0, 0).
   if (meshType & BillboardZAxis) {
      z.set(gl[8], gl[9], gl[10]);
      if (std::fabs(z.y) < 0.99f) {
         x.set(z.z, 0.0f, -z.x);
         x.normalize();
         mCross(z, x, &y);
      } else {
         y.set(0.0f, z.z, -z.y);
         y.normalize();
         mCross(y, z, &x);
      }
   } else {
      x.set(1, 0, 0);
      y.set(0, 1, 0);
      z.set(0, 0, 1);
   }
   gl[0] = x.x, gl[1] = x.y, gl[2] = x.z;
   gl[4] = y.x, gl[5] = y.y, gl[6] = y.z;
   gl[8] = z.x, gl[9] = z.y, gl[10] = z.z;
   // A true return tells the caller to pop this matrix. The translation in gl[12..14] is left
   // alone, so the mesh turns in place.
   glPushMatrix();
   glLoadMatrixf(gl);
   if (const Point3F* s = smRenderData.objectScale)
      glScalef(s->x, s->y, s->z);
   return true;
}

void KilnMesh::drawPrimitives(U32 first, U32 last, KilnMaterialList* materials) const
{
   for (U32 p = first; p < last && p < primitives.size(); p++) {
      const DrawPrimitive& prim = primitives[p];
      const U32 material = prim.matIndex & ~DrawPrimitive::TypeMask;
      // Consecutive primitives with the same material skip the state work. The comparison includes
      // the NoMaterial bit but not the primitive type.
      if (S32(material) != smRenderData.lastMatIndex)
         setMaterial(material, materials);
      // GL numbers triangles, strip and fan as 4, 5 and 6, so type values 0, 1 and 2 can simply be
      // added.
      const GLenum mode = GL_TRIANGLES + (prim.matIndex >> DrawPrimitive::TypeShift);
      glDrawElements(mode, prim.numElements, GL_UNSIGNED_SHORT, indices.address() + prim.start);
   }
}

void KilnMesh::renderArrays(Point3F* v, const Point3F* n, const Point2F* t, KilnMaterialList* materials)
{
   const bool billboard = setupBillboard();

   // Detail morph: the last vertices slide toward the ones they merge into.
   const U32 merged = mergeIndices.size();
   const U32 perFrame = U32(vertsPerFrame);
   if (merged && merged <= perFrame) {
      const F32 f = smRenderData.intraDetail;
      sMergeSave.setSize(merged);
      const U32 firstMerged = perFrame - merged;
      // The whole tail is saved before any vertex moves, because a target may itself be a merged
      // vertex and must be read at its original place.
      for (U32 i = 0; i < merged; i++)
         sMergeSave[i] = v[firstMerged + i];
      for (U32 i = 0; i < merged; i++) {
         const U32 into = mergeIndices[i];
         // With 10 vertices and 3 merged, the tail starts at 7, so target 8 is read from
         // sMergeSave[1] and target 2 straight from v.
         const Point3F target = into >= firstMerged ? sMergeSave[into - firstMerged] : v[into];
         // intraDetail 1 leaves the vertex where it is and 0 puts it on its target; 0.25 leaves a
         // quarter of the way still to go.
         v[firstMerged + i] = sMergeSave[i] * f + target * (1.0f - f);
      }
   }

   setArrays(v, n, t);
   const bool lock = xglHasCompiledVertexArray();
   // Locking lets GL process the vertices ahead of the draw, so the morph must be finished by now
   // and v must not change until the unlock.
   if (lock)
      glLockArraysEXT(0, vertsPerFrame);
   drawPrimitives(0, primitives.size(), materials);
   if (lock)
      glUnlockArraysEXT();

   if (merged && merged <= perFrame) {
      const U32 firstMerged = perFrame - merged;
      // The morph was written into the caller's own array, so it is undone before that array is
      // drawn again. GL has consumed client data once the draw call returns.
      for (U32 i = 0; i < merged; i++)
         v[firstMerged + i] = sMergeSave[i];
   }
   if (billboard)
      glPopMatrix();
}

void KilnMesh::render(S32 frame, S32 matFrame, KilnMaterialList* materials)
{
   if (!vertsPerFrame || verts.empty())
      return;
   // Frames come from animation data: hold them inside the mesh.
   if (frame < 0 || frame >= numFrames)
      frame = 0;
   if (matFrame < 0 || matFrame >= numMatFrames)
      matFrame = 0;
   const U64 vertexStart = U64(frame) * U32(vertsPerFrame);
   // Texture coordinates advance with matFrame but step by the same vertsPerFrame, one pair per
   // vertex.
   const U64 texStart = U64(matFrame) * U32(vertsPerFrame);
   renderArrays(verts.address() + vertexStart, norms.address() + vertexStart, tverts.address() + texStart,
                materials);
}

// ==========================================================================
// Material state
// ==========================================================================
void KilnMesh::resetMaterials()
{
   KilnMeshRenderData& rd = smRenderData;
   // These assignments send nothing to GL. They describe a state with no texture, blending off and
   // both wraps on (3), and setMaterial works out later changes from it, so GL must really be in
   // that state.
   rd.lastMatIndex = S32(DrawPrimitive::NoMaterial);
   rd.lastFlags = 3;
   rd.lastDetailScale = 1.0f;
   rd.lastReflection = 1.0f;
}

void KilnMesh::updateConstant(bool force)
{
   KilnMeshRenderData& rd = smRenderData;
   const F32 f = rd.fadeSet ? rd.fadeFactor : 1.0f;
   const F32 a = rd.alphaAlways ? rd.alphaAlwaysValue : 1.0f;
   // Fade 0.5 with reflection amount 0.8 and no overall alpha gives 0.4.
   const F32 p = f * rd.lastReflection * a;
   // The comparison is with the value last sent, not last requested, so a slow fade made of tiny
   // steps still gets through once the steps add up.
   if (!force && std::fabs(p - rd.lastConstant) <= 0.001f)
      return;
   rd.lastConstant = p;
   const F32 color[4] = {1.0f, 1.0f, 1.0f, p};
   // Sent both as colour and as material, since GL takes the colour when lighting is off and the
   // material when it is on.
   glColor4fv(color);
   glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, color);
}

void KilnMesh::setFade(F32 fade)
{
   // Only the constant changes here. Blending follows when setMaterial next runs and finds
   // fadeSet.
   smRenderData.fadeSet = true;
   smRenderData.fadeFactor = fade;
   updateConstant(false);
}

void KilnMesh::clearFade()
{
   smRenderData.fadeSet = false;
   smRenderData.fadeFactor = 1.0f;
   updateConstant(false);
}

void KilnMesh::setMaterial(U32 matIndex, KilnMaterialList* materials)
{
   KilnMeshRenderData& rd = smRenderData;
   const bool newNone = (matIndex & DrawPrimitive::NoMaterial) != 0;
   const bool oldNone = (U32(rd.lastMatIndex) & DrawPrimitive::NoMaterial) != 0;
   if (newNone || oldNone) {
      if (newNone) {
         glDisable(GL_TEXTURE_2D);
         glDisable(GL_BLEND);
         glDepthMask(GL_TRUE);
         // Matches the blending just turned off, so the next translucent material sees a change
         // and turns it on again.
         rd.lastFlags &= ~KilnMaterialList::Translucent;
         rd.lastMatIndex = S32(matIndex);
         return;
      }
      glEnable(GL_TEXTURE_2D);
   }

   const U32 m = matIndex & DrawPrimitive::MaterialMask;
   U32 flags = materials ? materials->getFlags(m) : 0;
   // A fade or an overall alpha needs blending even for a material that is opaque by itself.
   if (rd.alphaAlways || rd.fadeSet)
      flags |= KilnMaterialList::Translucent;
   // NeverEnvMap has no GL state of its own here; it just chooses the reflection amount at the
   // end.
   const U32 changed = (rd.lastFlags ^ flags) & ~U32(KilnMaterialList::NeverEnvMap);
   rd.lastFlags = flags;
   rd.lastMatIndex = S32(matIndex);

   // A material without a texture (or no list at all) draws untextured,
   // never with whatever texture was bound last.
   glBindTexture(GL_TEXTURE_2D, materials && m < materials->size() ? materials->getMaterial(m).getGLTextureName() : 0);

   if (changed) {
      if (changed & KilnMaterialList::Translucent) {
         if (flags & KilnMaterialList::Translucent) {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
         } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
         }
      }
      if (changed & (KilnMaterialList::Additive | KilnMaterialList::Subtractive)) {
         // Additive wins when both bits are set.
         if (flags & KilnMaterialList::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
         else if (flags & KilnMaterialList::Subtractive)
            glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
         else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      }
      if (changed & KilnMaterialList::SelfIlluminating) {
         const bool selfLit = (flags & KilnMaterialList::SelfIlluminating) != 0;
         // Here the unit after the base brings in the lighting. A lit material multiplies the
         // previous unit's result by the primary colour there; a self-lit one uses plain modulate.
         if (rd.detailMapMethod == KilnMeshRenderData::DetailMapsExtraUnits) {
            glActiveTextureARB(GL_TEXTURE0_ARB + GLenum(rd.baseTextureUnit + 1));
            if (selfLit) {
               glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            } else {
               glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
               glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
               glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
               glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
               glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
               glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
               glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
            }
            glActiveTextureARB(GL_TEXTURE0_ARB + GLenum(rd.baseTextureUnit));
         }
         if (selfLit)
            glDisable(GL_LIGHTING);
         else if (rd.lightingWasOn)
            glEnable(GL_LIGHTING);
      }
   }

   // Wrap modes belong to the bound texture object, not to the unit, so they are set after every
   // bind and not only when the flags change.
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (flags & KilnMaterialList::SWrap) ? GL_REPEAT : GL_CLAMP);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (flags & KilnMaterialList::TWrap) ? GL_REPEAT : GL_CLAMP);

   if (rd.detailMapMethod == KilnMeshRenderData::DetailMapsSecondUnit ||
       rd.detailMapMethod == KilnMeshRenderData::DetailMapsExtraUnits) {
      glActiveTextureARB(GL_TEXTURE0_ARB + GLenum(rd.detailTextureUnit));
      TextureHandle* detail = materials ? materials->getDetailMap(m) : nullptr;
      if (detail && *detail) {
         glEnable(GL_TEXTURE_2D);
         glBindTexture(GL_TEXTURE_2D, detail->getGLTextureName());
         const F32 scale = materials->getDetailScale(m);
         // The scale sits in this unit's texture matrix, so 4 repeats the detail map four times as
         // often as the base coordinates would. The matrix is rewritten only when the scale really
         // differs.
         if (std::fabs(scale - rd.lastDetailScale) > 0.001f) {
            rd.lastDetailScale = scale;
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
            glScalef(scale, scale, scale);
            // Back to modelview, because setupBillboard pushes and loads its matrix without
            // choosing a mode.
            glMatrixMode(GL_MODELVIEW);
         }
      } else {
         glDisable(GL_TEXTURE_2D);
      }
      glActiveTextureARB(GL_TEXTURE0_ARB + GLenum(rd.baseTextureUnit));
   }

   // Must come before updateConstant, which multiplies this amount into the alpha it sends.
   rd.lastReflection = (flags & KilnMaterialList::NeverEnvMap) || !materials ? 1.0f : materials->getReflectionAmount(m);
   updateConstant(false);
}
