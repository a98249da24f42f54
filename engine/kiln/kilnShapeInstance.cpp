/*
 * Ties a shared shape to the state of one placed copy and draws that copy with fixed-function
 * OpenGL. Construction builds object and decal instances that point into the shape, then runs a
 * first animation. To draw, a caller picks a level with setCurrentDetail and calls render, which
 * blends neighbouring levels by calling renderDetail once or twice. renderDetail fills the static
 * KilnMesh::smRenderData, sets the GL state and draws meshes, detail maps and decals in that
 * order. snapshot uses the same path to make a picture with alpha.
 */
#include "kiln/kilnShapeInstance.h"

#include <cmath>

#include "base/log.h"
#include "base/str.h"
#include "kiln/kilnDecalMesh.h"
#include "platform/platformGL.h"
#include "kiln/kilnLastDetail.h"
#include "kiln/kilnMaterialList.h"
#include "kiln/kilnMesh.h"
#include "kiln/kilnSettings.h"
#include "kiln/kilnThread.h"
#include "platform/platformVideo.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"
#include "xgl/dgl.h"
#include "xgl/gBitmap.h"

namespace
{
// The node transform pushed for the objects drawn so far in a detail draw.
const MatrixF* sPushedTransform = nullptr;

// Compares addresses, not contents, so consecutive objects on one node share a single push. Null
// stands for no node transform and leaves the caller's matrix in effect. No more than one matrix
// is pushed at a time.
void pushTransform(const MatrixF* transform)
{
   if (transform == sPushedTransform)
      return;
   if (sPushedTransform)
      glPopMatrix();
   sPushedTransform = transform;
   if (transform) {
      glPushMatrix();
      F32 gl[16];
      // OpenGL reads a matrix column by column, so it is given the transposed copy.
      transform->transposeTo(gl);
      glMultMatrixf(gl);
   }
}

// Has to end each run of draws. Otherwise the modelview stack keeps an extra matrix, and the stale
// address could match in the next draw and suppress its push.
void popTransform()
{
   if (sPushedTransform)
      glPopMatrix();
   sPushedTransform = nullptr;
}

bool startsWithNoCase(const char* text, const char* prefix)
{
   return Str::compareNoCaseN(text, prefix, Str::length(prefix)) == 0;
}
}

// ==========================================================================
// Construction
// ==========================================================================
KilnShapeInstance::KilnShapeInstance(const ResourceHandle& resource, bool loadMaterials)
   : mShapeResource(resource), mShape(resource.get<KilnShape>())
{
   buildInstanceData(loadMaterials);
}

// No resource handle is held in this case, so the caller must keep the shape alive for as long as
// the instance.
KilnShapeInstance::KilnShapeInstance(KilnShape* shape, bool loadMaterials) : mShape(shape)
{
   buildInstanceData(loadMaterials);
}

// The threads in mThreads are owned and deleted, while mTransitionThreads is just emptied. The
// material list is deleted only if cloneMaterialList made it; otherwise it belongs to someone
// else.
KilnShapeInstance::~KilnShapeInstance()
{
   while (!mThreads.empty()) {
      delete mThreads.last();
      mThreads.pop_back();
   }
   mTransitionThreads.clear();
   if (mOwnMaterialList)
      delete mMaterialList;
   mMaterialList = nullptr;
}

// The order matters: materials come before the detail map scan that queries them, mesh objects
// before the decals that point at them, and all of these before the first animation. The instances
// keep raw addresses into the shape's vectors and into mMeshObjects, so those vectors must not be
// resized while the instance exists.
void KilnShapeInstance::buildInstanceData(bool loadMaterials)
{
   if (!mShape)
      return;
   KilnShape& shape = *mShape;
   if (loadMaterials)
      setMaterialList(shape.materialList);

   mNodeTransforms.setSize(shape.nodes.size());
   for (MatrixF& m : mNodeTransforms)
      m.setIdentity();
   mMeshObjects.setSize(shape.objects.size());
   for (U32 i = 0; i < shape.objects.size(); i++) {
      const KilnShape::Object& object = shape.objects[i];
      MeshObjectInstance& instance = mMeshObjects[i];
      instance.nodeIndex = object.nodeIndex;
      instance.meshList = object.numMeshes ? shape.meshes.address() + object.startMeshIndex : nullptr;
      instance.object = &object;
   }
   mDecalObjects.setSize(shape.decals.size());
   for (U32 i = 0; i < shape.decals.size(); i++) {
      const KilnShape::Decal& decal = shape.decals[i];
      DecalObjectInstance& instance = mDecalObjects[i];
      const MeshObjectInstance& target = mMeshObjects[U32(decal.objectIndex)];
      instance.decal = &decal;
      instance.targetObject = &target;
      instance.nodeIndex = target.nodeIndex;
      instance.meshList = decal.numMeshes ? shape.meshes.address() + decal.startMeshIndex : nullptr;
      for (S32 d = 0; d < decal.numMeshes; d++) {
         // The slot refers to the shape's own mesh table. Linking a decal mesh to its target, or
         // clearing the slot when the target has no mesh at that level, therefore affects other
         // instances of the shape too.
         KilnMesh*& slot = instance.meshList[d];
         if (!slot)
            continue;
         if (KilnMesh* over = target.getMesh(d))
            static_cast<KilnDecalMesh*>(slot)->targetMesh = over;
         else
            slot = nullptr;
      }
   }
   if (loadMaterials) {
      mIflMaterials.setSize(shape.iflMaterials.size());
      for (U32 i = 0; i < shape.iflMaterials.size(); i++) {
         mIflMaterials[i].iflMaterial = &shape.iflMaterials[i];
         // -1 means that no frame has been chosen yet; renderDetail then leaves the material slot
         // alone.
         mIflMaterials[i].frame = -1;
      }
   }

   // Meshes whose materials carry detail maps draw them in an extra step.
   mMaxDetailMapDetail = -1;
   // Ends with mMaxDetailMapDetail at the highest level number that has such a mesh. If none is
   // found it stays -1, and chooseDetailMapMethod then picks no detail maps at any level. The flag
   // is set on the shared mesh, and one matching primitive is enough for it.
   if (loadMaterials && mMaterialList)
      for (U32 d = 0; d < shape.details.size(); d++) {
         const KilnShape::Detail& detail = shape.details[d];
         if (detail.subtree < 0)
            continue;
         const S32 first = shape.subtreeFirstObject[U32(detail.subtree)];
         const S32 end = first + shape.subtreeNumObjects[U32(detail.subtree)];
         for (S32 o = first; o < end; o++) {
            KilnMesh* mesh = mMeshObjects[U32(o)].getMesh(detail.objectDetail);
            if (!mesh)
               continue;
            for (const DrawPrimitive& prim : mesh->primitives) {
               if (prim.matIndex & DrawPrimitive::NoMaterial)
                  continue;
               if (mMaterialList->getDetailMapIndex(prim.matIndex & DrawPrimitive::MaterialMask) >= 0) {
                  mesh->setFlags(KilnMesh::HasDetailTexture);
                  if (S32(d) > mMaxDetailMapDetail)
                     mMaxDetailMapDetail = S32(d);
                  break;
               }
            }
         }
      }

   mDirtyFlags.setSize(shape.subtreeFirstNode.size());
   for (U32& flags : mDirtyFlags)
      flags = 0;
   animateSubtrees(true);

   // Passes this instance to the shape, so it has to come after the node transforms have been
   // animated.
   if (loadMaterials)
      shape.setupBillboardDetails(this);
   checkCollisionNames();
}

// Reports and changes nothing: it looks at the levels named Collision-1 to Collision-16 and logs
// objects with a mesh there whose names start with neither prefix.
void KilnShapeInstance::checkCollisionNames() const
{
   const KilnShape& shape = *mShape;
   char fileName[256];
   Str::copyN(fileName, shape.getResourceName(), sizeof(fileName) - 1);
   fileName[sizeof(fileName) - 1] = 0;
   // The message adds .kln itself, so 'crate.kln' is cut to 'crate' here.
   if (char* dot = Str::findLastChar(fileName, '.'))
      if (Str::compareNoCase(dot, ".kln") == 0)
         *dot = 0;
   for (S32 i = 1; i <= 16; i++) {
      char name[32];
      Str::format(name, sizeof(name), "Collision-%d", i);
      const S32 d = shape.findDetail(name);
      if (d < 0)
         continue;
      const KilnShape::Detail& detail = shape.details[U32(d)];
      if (detail.subtree < 0)
         continue;
      const S32 first = shape.subtreeFirstObject[U32(detail.subtree)];
      const S32 end = first + shape.subtreeNumObjects[U32(detail.subtree)];
      for (S32 o = first; o < end; o++) {
         if (!mMeshObjects[U32(o)].getMesh(detail.objectDetail))
            continue;
         const char* objectName = shape.getName(shape.objects[U32(o)].nameIndex);
         if (!startsWithNoCase(objectName, "Col") && !startsWithNoCase(objectName, "LOSCol"))
            Con::errorf("%s.kln - Collision mesh names should start with Col or LOSCol, encountered '%s' in detail "
                        "level %d",
                        fileName, objectName, d);
      }
   }
}

// ==========================================================================
// Materials
// ==========================================================================
void KilnShapeInstance::setMaterialList(KilnMaterialList* list)
{
   // Frees an earlier clone first, so list must not be that clone. The new list is borrowed: this
   // instance will not delete it.
   if (mOwnMaterialList)
      delete mMaterialList;
   mMaterialList = list;
   mOwnMaterialList = false;
   // Textures are loaded only when a video device exists. Without one the list is still stored,
   // and its flags are still scanned below.
   if (mMaterialList && Video::getCurrentDevice()) {
      const char* path = mShape ? mShape->getResourcePath() : "";
      if (mShape && mMaterialList == mShape->materialList)
         mShape->initIflMaterials(path);
      mMaterialList->setTextureKind(MeshTexture);
      mMaterialList->setClampToEdge(true);
      mMaterialList->load(path);
   }
   // Stays true when each material that can reflect names itself as its reflectance map. Materials
   // with either flag below are left out, and an empty or null list counts as true.
   mAllReflectanceMapsSelf = true;
   if (mMaterialList)
      for (U32 i = 0; i < mMaterialList->size(); i++) {
         const U32 flags = mMaterialList->getFlags(i);
         if (flags & (KilnMaterialList::AuxiliaryMap | KilnMaterialList::NeverEnvMap))
            continue;
         if (mMaterialList->getReflectanceMap(i) != S32(i))
            mAllReflectanceMapsSelf = false;
      }
}

// Gives this instance a private copy to change without touching the list it borrowed. The result
// is null if there is no list or if a clone exists already, so a second call does not return the
// first clone.
KilnMaterialList* KilnShapeInstance::cloneMaterialList()
{
   if (mOwnMaterialList || !mMaterialList)
      return nullptr;
   mMaterialList = new KilnMaterialList(*mMaterialList);
   mOwnMaterialList = true;
   return mMaterialList;
}

// ==========================================================================
// Detail level
// ==========================================================================
S32 KilnShapeInstance::getNumDetails() const
{
   return mShape ? S32(mShape->details.size()) : 0;
}

void KilnShapeInstance::setCurrentDetail(S32 detail, F32 intraDetail)
{
   // A detail the shape does not have would index its fades and levels.
   if (detail < -1 || detail >= getNumDetails())
      detail = -1;
   mCurrentDetail = detail;
   // Clamps to the range 0 to 1. A NaN fails both comparisons and becomes 0.
   mCurrentIntraDetail = intraDetail > 1.0f ? 1.0f : (intraDetail >= 0.0f ? intraDetail : 0.0f);
   // The smaller of the two limits applies. With skipRenderDLs 2 and smallestVisibleDetail 1, skip
   // is 1: a request for level 0 becomes level 1 with an intra detail of 1.0, while level 1 stays
   // as asked.
   const S32 skip = mShape && mShape->smallestVisibleDetail < KilnSettings::skipRenderDLs
                       ? mShape->smallestVisibleDetail
                       : KilnSettings::skipRenderDLs;
   if (detail >= 0 && detail < skip && skip < getNumDetails()) {
      mCurrentDetail = skip;
      mCurrentIntraDetail = 1.0f;
   }
}

void KilnShapeInstance::setAlphaAlways(F32 alpha)
{
   // From 0.99 up the override is off, and render then works with an alpha of 1.0 instead of the
   // stored value.
   mAlphaAlwaysValue = alpha;
   mAlphaAlways = alpha < 0.99f;
}

// ==========================================================================
// Drawing
// ==========================================================================
KilnMesh* KilnShapeInstance::MeshObjectInstance::getMesh(S32 d) const
{
   // Null covers both a level outside the object's range and an empty slot, so callers need a
   // single test.
   return meshList && object && d >= 0 && d < object->numMeshes ? meshList[d] : nullptr;
}

void KilnShapeInstance::MeshObjectInstance::render(S32 objectDetail, KilnMaterialList* materials,
                                                   const KilnShapeInstance& instance) const
{
   KilnMesh* mesh = getMesh(objectDetail);
   if (visibility <= 0.01f || !mesh)
      return;
   pushTransform(nodeIndex >= 0 ? &instance.mNodeTransforms[U32(nodeIndex)] : nullptr);
   if (visibility > 0.99f) {
      mesh->render(frame, matFrame, materials);
   } else {
      // Reached for a visibility above 0.01 and up to 0.99. The fade lives in KilnMesh's static
      // state, so it must be cleared again or the next object would be drawn faded too.
      KilnMesh::setFade(visibility);
      mesh->render(frame, matFrame, materials);
      KilnMesh::clearFade();
   }
}

void KilnShapeInstance::MeshObjectInstance::renderDetailMap(S32 objectDetail, KilnMaterialList* materials,
                                                            const KilnShapeInstance& instance) const
{
   KilnMesh* mesh = getMesh(objectDetail);
   if (visibility <= 0.01f || !mesh || !(mesh->getFlags() & KilnMesh::HasDetailTexture))
      return;
   pushTransform(nodeIndex >= 0 ? &instance.mNodeTransforms[U32(nodeIndex)] : nullptr);
   mesh->render(frame, matFrame, materials);
}

void KilnShapeInstance::DecalObjectInstance::render(S32 objectDetail, KilnMaterialList* materials,
                                                    const KilnShapeInstance& instance) const
{
   if (!meshList || !decal || objectDetail < 0 || objectDetail >= decal->numMeshes || !targetObject)
      return;
   auto* mesh = static_cast<KilnDecalMesh*>(meshList[objectDetail]);
   // A decal has no visibility of its own here; it disappears together with its target object.
   if (!mesh || targetObject->visibility <= 0.01f)
      return;
   pushTransform(nodeIndex >= 0 ? &instance.mNodeTransforms[U32(nodeIndex)] : nullptr);
   mesh->renderDecal(targetObject->getMesh(objectDetail), frame, materials);
}

void KilnShapeInstance::render(const Point3F* objectScale)
{
   if (!mShape || mCurrentDetail < 0 || mCurrentDetail >= getNumDetails())
      return;
   PROFILE_SCOPE(KilnShapeInstanceRender);
   // The metrics mode counts shape triangles apart from everything else.
   struct MetricsBucket
   {
      MetricsBucket() { gGLState.metricsBucket = 3; }
      ~MetricsBucket() { gGLState.metricsBucket = 0; }
   } bucket;
   const S32 d = mCurrentDetail;
   const F32 i = mCurrentIntraDetail;
   const F32 aIn = mShape->alphaIn[U32(d)];
   const F32 aOut = mShape->alphaOut[U32(d)];
   const F32 a = mAlphaAlways ? mAlphaAlwaysValue : 1.0f;
   // A next level of size 0 takes no part in the blend.
   const bool nextExists = d + 1 < getNumDetails() && mShape->details[U32(d) + 1].size > 0.0f;

   if (i > aIn + aOut) {
      renderDetail(d, i, objectScale);
   } else if (i > aOut) {
      // Fading in the next, coarser level behind this one.
      if (nextExists) {
         // i is above aOut and at most aIn + aOut here, so aIn is greater than 0 and can be
         // divided by.
         setAlphaAlways(a * (aIn + aOut - i) / aIn);
         renderDetail(d + 1, 0.0f, objectScale);
      }
      // renderDetail takes its alpha from the members, so the value for level d has to be set
      // between the two calls.
      setAlphaAlways(a);
      renderDetail(d, i, objectScale);
   } else {
      if (nextExists)
         renderDetail(d + 1, 0.0f, objectScale);
      // An aOut of 0 cannot be divided by; the level gets alpha 0 instead. The line after the draw
      // puts the caller's alpha back for the next frame.
      setAlphaAlways(aOut > 0.0f ? a * i / aOut : 0.0f);
      renderDetail(d, i, objectScale);
      setAlphaAlways(a);
   }
}

// Picks the method by strength and by the texture units available. On the last level with detail
// maps the strength falls with the intra detail: 0.25 gives 0.5, while anything above 0.5 gives 1.
// Full strength needs two units and a strength up to 0.9 needs three. The remaining cases, such as
// 0.95, or 0.5 with two units, use a separate pass if mAllowDetailMaps is set and no detail maps
// if not.
void KilnShapeInstance::chooseDetailMapMethod(S32 detail, F32 intraDetail)
{
   KilnMeshRenderData& rd = KilnMesh::smRenderData;
   rd.detailMapMethod = KilnMeshRenderData::NoDetailMaps;
   rd.baseTextureUnit = 0;
   rd.detailTextureUnit = 1;
   if (detail > mMaxDetailMapDetail)
      return;
   F32 strength = 1.0f;
   if (detail == mMaxDetailMapDetail)
      strength = intraDetail > 0.5f ? 1.0f : 2.0f * intraDetail;
   rd.detailMapStrength = strength;
   const S32 units = xglHasARBMultitexture() ? gGLState.maxTextureUnits : 1;
   const KilnMeshRenderData::DetailMapMethod fallback =
      mAllowDetailMaps ? KilnMeshRenderData::DetailMapsSeparatePass : KilnMeshRenderData::NoDetailMaps;
   if (units < 2 || !xglHasTexEnvCombine())
      rd.detailMapMethod = fallback;
   else if (strength > 0.99f)
      rd.detailMapMethod = KilnMeshRenderData::DetailMapsSecondUnit;
   else if (strength <= 0.9f && units >= 3)
      rd.detailMapMethod = KilnMeshRenderData::DetailMapsExtraUnits;
   else
      rd.detailMapMethod = fallback;
   // In this method the detail map is sampled first, in unit 0, so the material texture moves to
   // unit 1.
   if (rd.detailMapMethod == KilnMeshRenderData::DetailMapsExtraUnits) {
      rd.baseTextureUnit = 1;
      rd.detailTextureUnit = 0;
   }
}

// Makes no GL call unless the method uses several units. Texture environment settings outlast the
// draw, so a change made here needs its counterpart in restoreDetailMapUnits.
void KilnShapeInstance::setupDetailMapUnits()
{
   const KilnMeshRenderData& rd = KilnMesh::smRenderData;
   auto unit = [](S32 i) { glActiveTextureARB(GL_TEXTURE0_ARB + GLenum(i)); };
   auto clientUnit = [](S32 i) { glClientActiveTextureARB(GL_TEXTURE0_ARB + GLenum(i)); };
   if (rd.detailMapMethod == KilnMeshRenderData::DetailMapsSecondUnit) {
      // Unit 1: previous x detail texel x 2, alpha from before.
      unit(1);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
      // The doubling makes a mid grey texel neutral, as 0.5 x 2 = 1: darker texels darken the
      // surface and lighter ones brighten it.
      glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 2.0f);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
      clientUnit(1);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      clientUnit(0);
      unit(0);
   } else if (rd.detailMapMethod == KilnMeshRenderData::DetailMapsExtraUnits) {
      // Unit 0: the detail map pulled toward a flat 0.5 by the strength.
      const F32 c = 0.5f * (1.0f - rd.detailMapStrength);
      const F32 constant[4] = {c, c, c, 1.0f - c};
      unit(0);
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_ONE_MINUS_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GL_CONSTANT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_ONE_MINUS_SRC_ALPHA);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
      // This alpha does not reach the final colour, because unit 1 replaces it with the alpha of
      // the material texel.
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_CONSTANT);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
      // Unit 1: previous x material texel x 2, the texel's alpha.
      unit(1);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
      glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 2.0f);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
      // Unit 2: the lighting.
      unit(2);
      // OpenGL passes the colour unchanged through a unit whose texturing is off, so it is
      // switched on even though neither source below reads a texel.
      glEnable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PREVIOUS);
      glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
      glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
      clientUnit(0);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      // Unit 1 stays selected, unlike in the other method, which ends on unit 0. This matches the
      // baseTextureUnit that chooseDetailMapMethod set.
      clientUnit(1);
      unit(1);
   }
}

// Runs after the meshes and before the passes that use one texture, which extra units left on
// would still colour. It ends with unit 0 selected for both textures and client arrays, because
// renderDetail then disables its own arrays and texturing on the selected unit.
void KilnShapeInstance::restoreDetailMapUnits()
{
   KilnMeshRenderData& rd = KilnMesh::smRenderData;
   if (rd.detailMapMethod != KilnMeshRenderData::DetailMapsSecondUnit &&
       rd.detailMapMethod != KilnMeshRenderData::DetailMapsExtraUnits)
      return;
   const S32 detailUnit = rd.detailTextureUnit;
   glActiveTextureARB(GL_TEXTURE0_ARB + GLenum(detailUnit));
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
   glDisable(GL_TEXTURE_2D);
   // The texture matrix belongs to the active unit, so the reset has to happen while the detail
   // unit is still selected.
   if (rd.lastDetailScale != 1.0f) {
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
   }
   const S32 scaledUnit = rd.detailMapMethod == KilnMeshRenderData::DetailMapsSecondUnit ? 1 : 1;
   glActiveTextureARB(GL_TEXTURE0_ARB + GLenum(scaledUnit));
   // A scale left at 2 would double the colours of later draws that use this unit.
   glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
   if (rd.detailMapMethod == KilnMeshRenderData::DetailMapsExtraUnits) {
      const F32 zero[4] = {0, 0, 0, 0};
      glActiveTextureARB(GL_TEXTURE0_ARB);
      glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, zero);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glActiveTextureARB(GL_TEXTURE0_ARB + 1);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glDisable(GL_TEXTURE_2D);
      glActiveTextureARB(GL_TEXTURE0_ARB + 2);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glDisable(GL_TEXTURE_2D);
   }
   glClientActiveTextureARB(GL_TEXTURE0_ARB + GLenum(detailUnit));
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glClientActiveTextureARB(GL_TEXTURE0_ARB);
   glActiveTextureARB(GL_TEXTURE0_ARB);
}

// Draws one level in up to three passes: meshes, then detail maps if they need a separate pass,
// then decals. The passes share the depth buffer filled by the first, so their order is fixed. A
// level of -1, which setCurrentDetail can leave behind for snapshot, draws nothing.
void KilnShapeInstance::renderDetail(S32 detail, F32 intraDetail, const Point3F* objectScale)
{
   if (!mShape || detail < 0 || detail >= getNumDetails())
      return;
   KilnShape& shape = *mShape;
   KilnMeshRenderData& rd = KilnMesh::smRenderData;
   rd.nodeTransforms = mNodeTransforms.address();
   rd.intraDetail = intraDetail;
   rd.objectScale = objectScale;
   rd.alphaAlways = mAlphaAlways;
   rd.alphaAlwaysValue = mAlphaAlwaysValue;

   const KilnShape::Detail& level = shape.details[U32(detail)];
   // A negative subtree means that the level has no objects and is shown by a billboard. It is
   // handled before any of the mesh state below is set, and a level without a billboard draws
   // nothing.
   if (level.subtree < 0) {
      PROFILE_SCOPE(KilnShapeInstanceRenderBillboards);
      if (U32(detail) < shape.billboardDetails.size() && shape.billboardDetails[U32(detail)])
         shape.billboardDetails[U32(detail)]->render(mAlphaAlways ? mAlphaAlwaysValue : 1.0f);
      return;
   }
   const U32 s = U32(level.subtree);
   const S32 objectDetail = level.objectDetail;

   if (mMaterialList) {
      PROFILE_SCOPE(KilnShapeInstanceMaterials);
      // Copies the current frame over the animated slot: with firstFrame 12 and frame 3, material
      // 15 goes into materialSlot. This is repeated for each draw because instances that share a
      // list write to the same slots.
      for (const IflMaterialInstance& ifl : mIflMaterials)
         if (ifl.frame >= 0)
            mMaterialList->copyMaterial(U32(ifl.iflMaterial->materialSlot), U32(ifl.iflMaterial->firstFrame + ifl.frame));
   }

   // Has to precede setupDetailMapUnits, which acts on the method chosen here.
   chooseDetailMapMethod(detail, intraDetail);

   // Common state of a shape draw.
   KilnMesh::resetMaterials();
   rd.fadeSet = false;
   rd.fadeFactor = 1.0f;
   glEnable(GL_CULL_FACE);
   // Clockwise triangles count as front faces in these passes, the opposite of OpenGL's default,
   // which is put back after the meshes.
   glFrontFace(GL_CW);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_BLEND);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   glDepthMask(GL_TRUE);
   // Kept so that lighting can be switched on again after a pass that turned it off, and left off
   // if the caller had it off.
   rd.lightingWasOn = glIsEnabled(GL_LIGHTING);
   KilnMesh::updateConstant(true);
   glDisable(GL_TEXTURE_2D);
   setupDetailMapUnits();

   const S32 first = shape.subtreeFirstObject[s];
   const S32 end = first + shape.subtreeNumObjects[s];
   {
      PROFILE_SCOPE(KilnShapeInstanceMeshes);
      for (S32 o = first; o < end; o++)
         mMeshObjects[U32(o)].render(objectDetail, mMaterialList, *this);
      // Removes the last object's matrix, so the next pass starts from the caller's modelview
      // matrix.
      popTransform();
   }

   restoreDetailMapUnits();
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glDepthMask(GL_TRUE);
   glDisable(GL_CULL_FACE);
   glFrontFace(GL_CCW);
   if (rd.lightingWasOn && !glIsEnabled(GL_LIGHTING))
      glEnable(GL_LIGHTING);

   if (rd.detailMapMethod == KilnMeshRenderData::DetailMapsSeparatePass) {
      // Detail maps modulate what is drawn, on the same depths.
      PROFILE_SCOPE(KilnShapeInstanceDE);
      KilnMesh::resetMaterials();
      rd.detailMapPass = true;
      // The extra units have been restored by now, so the method is set to none while this pass
      // runs and put back at its end.
      const KilnMeshRenderData::DetailMapMethod method = rd.detailMapMethod;
      rd.detailMapMethod = KilnMeshRenderData::NoDetailMaps;
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_NORMAL_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glEnable(GL_BLEND);
      // Multiplies what is on screen by the incoming colour: 0.6 on screen and 0.5 drawn give 0.3.
      // The same triangles are drawn again, so equal depths must pass, and depth writes would add
      // nothing.
      glBlendFunc(GL_ZERO, GL_SRC_COLOR);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      // With lighting off the current colour is used, and white leaves the texel unchanged.
      glDisable(GL_LIGHTING);
      glColor4f(1, 1, 1, 1);
      for (S32 o = first; o < end; o++)
         mMeshObjects[U32(o)].renderDetailMap(objectDetail, mMaterialList, *this);
      popTransform();
      glMatrixMode(GL_TEXTURE);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_NORMAL_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_TRUE);
      glDisable(GL_TEXTURE_2D);
      if (rd.lightingWasOn)
         glEnable(GL_LIGHTING);
      rd.detailMapPass = false;
      rd.detailMapMethod = method;
   }

   const S32 firstDecal = shape.subtreeFirstDecal[s];
   const S32 endDecal = firstDecal + shape.subtreeNumDecals[s];
   if (rd.renderDecals && endDecal > firstDecal) {
      KilnMesh::resetMaterials();
      rd.detailMapMethod = KilnMeshRenderData::NoDetailMaps;
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_NORMAL_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Equal depths must pass for decals lying exactly on the mesh surface. With depth writes
      // off, overlapping decals do not hide one another.
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      for (S32 d = firstDecal; d < endDecal; d++)
         mDecalObjects[U32(d)].render(objectDetail, mMaterialList, *this);
      popTransform();
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_NORMAL_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
   }
   glActiveTextureARB(GL_TEXTURE0_ARB);
   // Both point at memory owned by others, so they are not left behind in the static render data.
   rd.nodeTransforms = nullptr;
   rd.objectScale = nullptr;
}

// ==========================================================================
// Pictures for billboards
// ==========================================================================
GBitmap* KilnShapeInstance::snapshot(U32 width, U32 height, bool mips, const MatrixF& viewRotation, S32 detail,
                                     F32 intraDetail, bool antialias)
{
   // Draws the level twice, over black and over white, and works out colour and alpha from the
   // difference. The window must be at least as large as the picture, or the result is null. The
   // caller owns the returned bitmap. The instance keeps the detail level chosen here.
   if (!mShape || !width || !height)
      return nullptr;
   setCurrentDetail(detail, intraDetail);
   animate();

   U32 windowWidth = 0, windowHeight = 0;
   Platform::getWindowSize(windowWidth, windowHeight);
   if (!windowWidth || !windowHeight)
      return nullptr;
   U32 samples = 1;
   // The loop body runs at most once, so samples is 1 or 2. In a 640 x 480 window a 64 x 64
   // picture is captured at 128 x 128, while a 300 x 300 one stays at 1 because 600 rows do not
   // fit.
   if (antialias)
      for (U32 s = 2; s * width <= windowWidth && s * height <= windowHeight && s <= 2; s *= 2)
         samples = s;
   const U32 captureWidth = samples * width, captureHeight = samples * height;
   if (captureWidth > windowWidth || captureHeight > windowHeight)
      return nullptr;

   F32 savedClear[4];
   glGetFloatv(GL_COLOR_CLEAR_VALUE, savedClear);
   GLint savedViewport[4];
   glGetIntegerv(GL_VIEWPORT, savedViewport);
   glViewport(GLint(windowWidth / 2 - captureWidth / 2), GLint(windowHeight / 2 - captureHeight / 2),
              GLsizei(captureWidth), GLsizei(captureHeight));
   const F64 r = mShape->radius;
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   // Through the drawing layer, which turns the engine's axes (y forward,
   // z up) into GL's: the camera looks along the view's second column.
   xglSetFrustum(-r, r, -r, r, 1.0, 20.0 * r, true);
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   MatrixF view = viewRotation;
   const Point3F forward = view.getColumn3(1);
   // The camera stands 10 radii from the centre, so a sphere of that radius covers depths from 9r
   // to 11r, inside the range 1 to 20r if r is above 1/9. The position must be set before inverse
   // turns the camera's placement into a view matrix.
   view.setPosition(mShape->center - forward * (10.0f * F32(r)));
   view.inverse();
   F32 gl[16];
   view.transposeTo(gl);
   glLoadMatrixf(gl);

   glDisable(GL_CULL_FACE);
   glDisable(GL_LIGHTING);
   glEnable(GL_DEPTH_TEST);
   glDepthFunc(GL_LEQUAL);
   // The indexing below expects rows without padding. A row of 33 pixels takes 99 bytes, which
   // OpenGL's default alignment of 4 would stretch to 100.
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   Vector<U8> black, white;
   black.setSize(captureWidth * captureHeight * 3);
   white.setSize(captureWidth * captureHeight * 3);
   const GLint x = GLint(windowWidth / 2 - captureWidth / 2), y = GLint(windowHeight / 2 - captureHeight / 2);
   glClearColor(0, 0, 0, 0);
   // glClear ignores the viewport, so the window's buffer is cleared beyond the captured area too.
   glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   renderDetail(mCurrentDetail, mCurrentIntraDetail, nullptr);
   glReadPixels(x, y, GLsizei(captureWidth), GLsizei(captureHeight), GL_RGB, GL_UNSIGNED_BYTE, black.address());
   glClearColor(1, 1, 1, 1);
   glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   renderDetail(mCurrentDetail, mCurrentIntraDetail, nullptr);
   glReadPixels(x, y, GLsizei(captureWidth), GLsizei(captureHeight), GL_RGB, GL_UNSIGNED_BYTE, white.address());
   glDisable(GL_DEPTH_TEST);
   glClearColor(savedClear[0], savedClear[1], savedClear[2], savedClear[3]);

   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
   glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);

   // Over black a sample shows colour x alpha, over white that plus
   // (1 - alpha): the two together give both.
   GBitmap* picture = new GBitmap(width, height, false, GBitmap::RGBA);
   for (U32 py = 0; py < height; py++)
      for (U32 px = 0; px < width; px++) {
         // glReadPixels delivers the bottom row first, and the rows are taken over in that order.
         U8* out = picture->getAddress(S32(px), S32(py));
         if (samples == 1) {
            const U8* a = &black[(py * captureWidth + px) * 3];
            const U8* b = &white[(py * captureWidth + px) * 3];
            // w is 765 times the alpha, because an untouched pixel differs by 255 in each of three
            // channels. Red at half alpha reads 128, 0, 0 over black and 255, 127, 127 over white:
            // w = 128 - 509 + 765 = 384, the alpha is 384 / 3 = 128 and the red is 128 / 0.502 =
            // 255.
            const S32 w = S32(a[0] + a[1] + a[2]) - S32(b[0] + b[1] + b[2]) + 765;
            // Nothing was drawn on this pixel, and f would be 0 in the division below.
            if (!w) {
               out[0] = out[1] = out[2] = out[3] = 0;
               continue;
            }
            const F32 f = F32(w) / 765.0f;
            for (int c = 0; c < 3; c++) {
               const F32 v = F32(a[c]) / f;
               out[c] = U8(v > 255.0f ? 255.0f : v);
            }
            out[3] = U8(w / 3);
            continue;
         }
         S32 totalW = 0, covered = 0;
         S32 sums[3] = {0, 0, 0};
         for (U32 sy = 0; sy < samples; sy++)
            for (U32 sx = 0; sx < samples; sx++) {
               const U32 index = ((py * samples + sy) * captureWidth + px * samples + sx) * 3;
               const U8* a = &black[index];
               const U8* b = &white[index];
               const S32 w = S32(a[0] + a[1] + a[2]) - S32(b[0] + b[1] + b[2]) + 765;
               totalW += w;
               if (w) {
                  covered++;
                  for (int c = 0; c < 3; c++)
                     sums[c] += a[c];
               }
            }
         // q is three times the summed alpha, so 3 x sum / q gives a colour weighted by alpha. One
         // opaque sample of red 200 among four gives totalW 765, q 3 and 3 x 200 / 3 = 200: the
         // empty samples do not darken it.
         const F32 q = F32(totalW) / 255.0f;
         for (int c = 0; c < 3; c++) {
            const F32 v = q > 0.01f ? 3.0f * F32(sums[c]) / q : 0.0f;
            out[c] = U8(v > 255.0f ? 255.0f : (v < 0.0f ? 0.0f : v));
         }
         // Averages over the covered samples alone, so the example above gives 765 / 3 = 255. With
         // none covered there is nothing to divide by, and the alpha is 0.
         out[3] = covered ? U8(totalW / (3 * covered)) : 0;
      }
   // Comes last because the smaller levels are derived from the finished picture.
   if (mips)
      picture->extrudeMipLevels();
   return picture;
}
