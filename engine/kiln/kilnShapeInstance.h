#pragma once
// One drawable copy of a shared shape: everything that differs between
// copies of the same shape (detail level, animation threads and the pose
// they produce, ifl frames, trigger states, an optional private material
// list, the fade alpha). It draws itself through the shape's meshes.
#include "base/tVector.h"
#include "core/resourceObject.h"
#include "kiln/kilnIntegerSet.h"
#include "kiln/kilnQuat16.h"
#include "kiln/kilnShape.h"
#include "math/mMatrix.h"

class GBitmap;
class KilnMaterialList;
class KilnMesh;
class KilnThread;

class KilnShapeInstance
{
public:
   struct ObjectInstance
   {
      S32 nodeIndex = -1;
      /// The object's run of the shape's meshes (null without meshes).
      KilnMesh** meshList = nullptr;
   };

   struct MeshObjectInstance : ObjectInstance
   {
      const KilnShape::Object* object = nullptr;
      S32 frame = 0;
      S32 matFrame = 0;
      F32 visibility = 1.0f;

      /// The mesh drawn at object detail d, or null.
      KilnMesh* getMesh(S32 d) const;
      void render(S32 objectDetail, KilnMaterialList* materials, const KilnShapeInstance& instance) const;
      void renderDetailMap(S32 objectDetail, KilnMaterialList* materials, const KilnShapeInstance& instance) const;
   };

   struct DecalObjectInstance : ObjectInstance
   {
      const KilnShape::Decal* decal = nullptr;
      const MeshObjectInstance* targetObject = nullptr;
      S32 frame = 0;

      void render(S32 objectDetail, KilnMaterialList* materials, const KilnShapeInstance& instance) const;
   };

   struct IflMaterialInstance
   {
      const KilnShape::IflMaterial* iflMaterial = nullptr;
      S32 frame = -1;
   };

   /// Dirty bits of a subtree: what the next animate rebuilds.
   enum DirtyFlags : U32
   {
      TransformDirty = 1,
      VisDirty = 2,
      FrameDirty = 4,
      MatFrameDirty = 8,
      DecalDirty = 16,
      IflDirty = 32,
      ThreadDirty = 64,
      AllDirtyMask = 127,
   };

   /// Locks the resource and builds the instance on its shape.
   explicit KilnShapeInstance(const ResourceHandle& resource, bool loadMaterials = true);
   /// An instance on a shape the caller keeps alive (no resource lock).
   explicit KilnShapeInstance(KilnShape* shape, bool loadMaterials = true);
   virtual ~KilnShapeInstance();
   KilnShapeInstance(const KilnShapeInstance&) = delete;
   KilnShapeInstance& operator=(const KilnShapeInstance&) = delete;

   KilnShape* getShape() const { return mShape; }
   KilnMaterialList* getMaterialList() const { return mMaterialList; }
   bool ownMaterialList() const { return mOwnMaterialList; }
   /// Takes a list the instance does not own; loads its textures when a
   /// display device exists.
   void setMaterialList(KilnMaterialList* list);
   /// A private copy of the materials (for skins); null when one is held.
   KilnMaterialList* cloneMaterialList();

   S32 getCurrentDetail() const { return mCurrentDetail; }
   F32 getCurrentIntraDetail() const { return mCurrentIntraDetail; }
   /// A detail outside the shape's levels draws nothing.
   void setCurrentDetail(S32 detail, F32 intraDetail = 1.0f);
   S32 getNumDetails() const;
   void setAlphaAlways(F32 alpha);
   bool getAlphaAlways() const { return mAlphaAlways; }
   F32 getAlphaAlwaysValue() const { return mAlphaAlwaysValue; }
   S32 getMaxDetailMapDetail() const { return mMaxDetailMapDetail; }
   bool getAllReflectanceMapsSelf() const { return mAllReflectanceMapsSelf; }
   void setAllowDetailMaps(bool allow) { mAllowDetailMaps = allow; }

   virtual void render(const Point3F* objectScale = nullptr);
   virtual void renderDetail(S32 detail, F32 intraDetail, const Point3F* objectScale = nullptr);

   /// A width x height RGBA picture of one detail seen along a rotation,
   /// for billboards; null without a window.
   GBitmap* snapshot(U32 width, U32 height, bool mips, const MatrixF& viewRotation, S32 detail, F32 intraDetail,
                     bool antialias);

   // Names, through the shape.
   S32 findName(const char* name) const { return mShape ? mShape->findName(name) : -1; }
   const char* getName(S32 index) const { return mShape ? mShape->getName(index) : ""; }
   S32 findSequence(const char* name) const { return mShape ? mShape->findSequence(name) : -1; }

   // Threads (animation).
   KilnThread* addThread();
   void destroyThread(KilnThread* thread);
   U32 getThreadCount() const { return mThreads.size(); }
   KilnThread* getThread(U32 i) const { return i < mThreads.size() ? mThreads[i] : nullptr; }
   void setSequence(KilnThread* thread, S32 seq, F32 pos);
   void transitionToSequence(KilnThread* thread, S32 seq, F32 pos, F32 duration, bool continuePlay);
   void setTimeScale(KilnThread* thread, F32 scale);
   F32 getTimeScale(KilnThread* thread) const;
   void advanceTime(F32 seconds, KilnThread* thread);
   void advanceTime(F32 seconds);
   void setPos(KilnThread* thread, F32 pos);

   void setTriggerState(U32 stateNum, bool on);
   void setTriggerStateBits(U32 bits, bool on);
   bool getTriggerState(U32 stateNum, bool clearState = true);
   U32 getTriggerStates() const { return mTriggerStates; }

   /// Animates the current detail level.
   void animate() { animate(mCurrentDetail); }
   void animate(S32 detail);
   void animateNodeSubtrees(bool forceFull = true);
   void animateSubtrees(bool forceFull = true);
   void setDirty(U32 flags);
   void clearDirty(U32 flags);
   U32 getDirty(U32 subtree) const { return subtree < mDirtyFlags.size() ? mDirtyFlags[subtree] : 0; }
   bool isScaleAnimated() const { return mScaleAnimated; }

   const Vector<MatrixF>& getNodeTransforms() const { return mNodeTransforms; }
   const Vector<MeshObjectInstance>& getMeshObjects() const { return mMeshObjects; }
   const Vector<DecalObjectInstance>& getDecalObjects() const { return mDecalObjects; }
   const Vector<IflMaterialInstance>& getIflMaterials() const { return mIflMaterials; }

private:
   friend class KilnThread;
   friend struct MeshObjectInstance;

   void buildInstanceData(bool loadMaterials);
   void checkCollisionNames() const;
   void chooseDetailMapMethod(S32 detail, F32 intraDetail);
   void setupDetailMapUnits();
   void restoreDetailMapUnits();

   // Animation.
   void sortThreads();
   void updateTransitions();
   void clearTransition(KilnThread* thread);
   void updateScaleAnimated(const KilnShape::Sequence* newSequence);
   void animateNodes(S32 subtree);
   void animateVisibility(S32 subtree);
   void animateFrames(S32 subtree);
   void animateMatFrames(S32 subtree);
   void animateDecals(S32 subtree);
   void animateIfls();
   void handleTransitionNodes(S32 first, S32 end);
   void bringTransformsUpToDate();

   ResourceHandle mShapeResource;
   KilnShape* mShape = nullptr;
   KilnMaterialList* mMaterialList = nullptr;
   bool mOwnMaterialList = false;
   bool mAllReflectanceMapsSelf = true;
   bool mAllowDetailMaps = true;
   S32 mMaxDetailMapDetail = -1;
   bool mAlphaAlways = false;
   F32 mAlphaAlwaysValue = 1.0f;
   S32 mCurrentDetail = 0;
   F32 mCurrentIntraDetail = 1.0f;

   Vector<MeshObjectInstance> mMeshObjects;
   Vector<DecalObjectInstance> mDecalObjects;
   Vector<IflMaterialInstance> mIflMaterials;
   Vector<MatrixF> mNodeTransforms;

   Vector<KilnThread*> mThreads;
   Vector<KilnThread*> mTransitionThreads;
   KilnIntegerSet mTransitionRotationNodes;
   KilnIntegerSet mTransitionTranslationNodes;
   KilnIntegerSet mTransitionScaleNodes;
   Vector<Quat16> mNodeReferenceRotations;
   Vector<Point3F> mNodeReferenceTranslations;
   Vector<F32> mNodeReferenceUniformScales;
   Vector<Point3F> mNodeReferenceScaleFactors;
   Vector<Quat16> mNodeReferenceArbitraryScaleRots;
   bool mScaleAnimated = false;
   U32 mTriggerStates = 0;
   Vector<U32> mDirtyFlags;
};
