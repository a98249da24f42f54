#pragma once
// The shared, read-only description of one 3D shape: its node hierarchy, the
// objects hung on the nodes with one mesh per object detail, the detail
// levels, the animation sequences and their keyframes, triggers, animated
// materials, names and materials. One is built per ".kln" file by the
// resource manager and every shape instance refers to it.
//
// The fixed arrays all lie in one block (`shapeData`) that the reader sizes
// in a counting pass and fills in a copying pass; the keyframe data and
// everything that may grow after loading lives in vectors.
#include "base/stringTable.h"
#include "base/tVector.h"
#include "core/resourceObject.h"
#include "kiln/kilnIntegerSet.h"
#include "kiln/kilnQuat16.h"
#include "math/mBox.h"
#include "math/mPoint3.h"

/// A keyframe of the files below version 17: where a sequence's transforms,
/// object states and decal states start in the old shared lists.
struct KilnOldKeyframe
{
   S32 transformBase;
   S32 objectStateBase;
   S32 decalStateBase;
};

class KilnMesh;
class KilnMaterialList;
class KilnLastDetail;
class KilnShapeInstance;
class Stream;

/// A run of elements inside the shape's block: pointer and count.
template <class T>
struct KilnArray
{
   T* ptr = nullptr;
   U32 count = 0;

   void set(T* p, U32 n)
   {
      ptr = p;
      count = p ? n : 0;
   }
   U32 size() const { return count; }
   bool empty() const { return count == 0; }
   T* address() const { return ptr; }
   T& operator[](U32 i) const { return ptr[i]; }
   T* begin() const { return ptr; }
   T* end() const { return ptr + count; }
   /// True when [first, first + n) lies inside the array.
   bool holds(S64 first, S64 n) const { return first >= 0 && n >= 0 && first + n <= S64(count); }
};

class KilnShape : public ResourceInstance
{
public:
   enum Constants : S32
   {
      /// The newest shape and sequence file version this reader knows.
      CurrentVersion = 24,
      /// Longest name a file may hold.
      MaxNameLength = 255,
   };

   struct Node
   {
      S32 nameIndex;
      S32 parentIndex;
      S32 firstObject;
      S32 firstChild;
      S32 nextSibling;
   };
   struct Object
   {
      S32 nameIndex;
      S32 numMeshes;
      S32 startMeshIndex;
      S32 nodeIndex;
      S32 nextSibling;
      S32 firstDecal;
   };
   struct Decal
   {
      S32 nameIndex;
      S32 numMeshes;
      S32 startMeshIndex;
      S32 objectIndex;
      S32 nextSibling;
   };
   struct IflMaterial
   {
      S32 nameIndex;
      S32 materialSlot;
      S32 firstFrame;
      S32 firstFrameOffTime;
      S32 numFrames;
   };
   struct ObjectState
   {
      F32 visibility;
      S32 frameIndex;
      S32 matFrameIndex;
   };
   struct Trigger
   {
      enum : U32
      {
         StateMask = 0x3FFFFFFF,
         InvertOnReverse = 1u << 30,
         StateOn = 1u << 31,
      };
      U32 state;
      F32 pos;
   };
   struct Detail
   {
      S32 nameIndex;
      S32 subtree;
      S32 objectDetail;
      F32 size;
      F32 averageError;
      F32 maxError;
      S32 polyCount;
   };

   struct Sequence
   {
      enum Flags : U32
      {
         UniformScale = 1,
         AlignedScale = 2,
         ArbitraryScale = 4,
         Blend = 8,
         Cyclic = 16,
         MakePath = 32,
         AnyScale = UniformScale | AlignedScale | ArbitraryScale,
      };

      S32 nameIndex = -1;
      S32 numKeyframes = 0;
      F32 duration = 0.0f;
      S32 baseRotation = 0;
      S32 baseTranslation = 0;
      S32 baseScale = 0;
      S32 baseObjectState = 0;
      S32 baseDecalState = 0;
      S32 firstGroundFrame = 0;
      S32 numGroundFrames = 0;
      S32 firstTrigger = 0;
      S32 numTriggers = 0;
      F32 toolBegin = 0.0f;
      KilnIntegerSet rotationMatters;
      KilnIntegerSet translationMatters;
      KilnIntegerSet scaleMatters;
      KilnIntegerSet visMatters;
      KilnIntegerSet frameMatters;
      KilnIntegerSet matFrameMatters;
      KilnIntegerSet decalMatters;
      KilnIntegerSet iflMatters;
      S32 priority = 0;
      U32 flags = 0;
      U32 dirtyFlags = 0;
      /// Files below version 17: the first entry of the old keyframe list.
      S32 oldFirstKeyframe = 0;

      bool testFlag(U32 flag) const { return (flags & flag) != 0; }
      /// The scale kind the sequence animates: one of the three scale
      /// flags (the largest one set), or 0.
      U32 scaleKind() const;
      /// The record as the shape file and sequence files store it, in the
      /// layout of the version being read; computes `dirtyFlags`.
      bool read(Stream& stream, bool readNameIndex = true);
   };

   /// Shape flags: the largest scale kind any sequence uses, and two states.
   enum ShapeFlags : U32
   {
      UniformScale = 1,
      AlignedScale = 2,
      ArbitraryScale = 4,
      AnyScale = 7,
      IflInit = 64,
      HasTranslucency = 128,
   };

   KilnArray<Node> nodes;
   KilnArray<Object> objects;
   KilnArray<Decal> decals;
   KilnArray<IflMaterial> iflMaterials;
   KilnArray<ObjectState> objectStates;
   KilnArray<S32> decalStates;
   KilnArray<S32> subtreeFirstNode;
   KilnArray<S32> subtreeFirstObject;
   KilnArray<S32> subtreeFirstDecal;
   KilnArray<S32> detailFirstSkin;
   KilnArray<S32> subtreeNumNodes;
   KilnArray<S32> subtreeNumObjects;
   KilnArray<S32> subtreeNumDecals;
   KilnArray<Detail> details;
   KilnArray<Quat16> defaultRotations;
   KilnArray<Point3F> defaultTranslations;
   KilnArray<S32> subtreeFirstTranslucentObject;
   KilnArray<KilnMesh*> meshes;
   KilnArray<F32> alphaIn;
   KilnArray<F32> alphaOut;

   Vector<Sequence> sequences;
   Vector<Quat16> nodeRotations;
   Vector<Point3F> nodeTranslations;
   Vector<F32> nodeUniformScales;
   Vector<Point3F> nodeAlignedScales;
   Vector<Quat16> nodeArbitraryScaleRotations;
   Vector<Point3F> nodeArbitraryScaleFactors;
   Vector<Quat16> groundRotations;
   Vector<Point3F> groundTranslations;
   Vector<Trigger> triggers;
   Vector<F32> iflFrameOffTimes;
   Vector<KilnLastDetail*> billboardDetails;
   Vector<InternedString> names;

   U8* shapeData = nullptr;
   KilnMaterialList* materialList = nullptr;

   F32 radius = 0.0f;
   F32 tubeRadius = 0.0f;
   Point3F center = Point3F(0, 0, 0);
   Box3F bounds = Box3F(0, 0, 0, 0, 0, 0);
   S32 exporterVersion = 0;
   F32 smallestVisibleSize = 0.0f;
   S32 smallestVisibleDetail = 0;
   S32 readVersion = -1;
   U32 flags = 0;
   bool sequencesConstructed = false;

   KilnShape();
   ~KilnShape() override;
   KilnShape(const KilnShape&) = delete;
   KilnShape& operator=(const KilnShape&) = delete;

   /// The name at index; "" for an index outside the names.
   const char* getName(S32 index) const;
   /// Index of the first name equal to text ignoring case, or -1.
   S32 findName(const char* text) const;
   S32 findNode(S32 nameIndex) const;
   S32 findObject(S32 nameIndex) const;
   S32 findDecal(S32 nameIndex) const;
   S32 findIflMaterial(S32 nameIndex) const;
   S32 findDetail(S32 nameIndex) const;
   S32 findSequence(S32 nameIndex) const;
   S32 findNode(const char* name) const { return findNode(findName(name)); }
   S32 findObject(const char* name) const { return findObject(findName(name)); }
   S32 findDetail(const char* name) const { return findDetail(findName(name)); }
   S32 findSequence(const char* name) const { return findSequence(findName(name)); }

   /// The scale kind of the shape (one of the three scale flags, or 0).
   U32 getScaleKind() const { return flags & AnyScale; }

   /// Links, fades, polygon counts, merge-buffer starts and the translucency
   /// split; run after every read and after sequences are appended.
   void init();
   /// How many levels, from the first, leave their meshes unloaded: the
   /// file's smallest visible level or the library setting, whichever is
   /// less, and never fewer than none.
   S32 skippedDetails() const;
   /// Creates the billboard renderers once, with pictures taken by instance.
   void setupBillboardDetails(KilnShapeInstance* instance);

   /// Reads a shape file; on success the shape is initialised.
   bool read(Stream& stream);
   /// Appends the sequences of a sequence file; on failure the shape is left
   /// as it was and an error line says why.
   bool importSequences(Stream& stream);
   /// Loads the frame lists of the animated materials, once.
   void initIflMaterials(const char* path);

   /// The folder the shape was loaded from ("" for none) and its file name.
   const char* getResourcePath() const;
   const char* getResourceName() const;

   /// What a failed batch of sequence imports takes back.
   struct SequenceMark
   {
      U32 sequences, rotations, translations, uniformScales, alignedScales, arbitraryScales, groundFrames,
         triggers, names;
   };
   SequenceMark markSequences() const;
   /// Drops every sequence, keyframe, trigger and name added since the mark
   /// and initialises the shape again.
   void rollBackSequences(const SequenceMark& mark);

   /// Registers the reader for ".kln" files with the resource manager.
   static void registerResourceType();

   /// The format version of the file being read; every assembly step and
   /// mesh body consults it. Main thread only.
   static S32 smReadVersion;

   /// True when every index the records hold points inside its array.
   bool checkIndices() const;
   /// True when a sequence's keyframes and sets lie inside the shape.
   bool checkSequence(const Sequence& sequence) const;

private:
   friend class KilnShapeAssembly;

   bool assemble(const U32* part32, U32 size32, const U16* part16, U32 size16, const U8* part8, U32 size8);
   bool readOldShape(Stream& stream, Vector<U32>& part32, Vector<U16>& part16, Vector<U8>& part8);
   bool readSequencesAndMaterials(Stream& stream);
   /// Turns the skins of files below version 23 into objects.
   void convertSkins(U32 firstSkin, U32 numSkins, const S32* detailNumSkins, U32 numObjects, U32 numSubtrees);
   void freeShapeData();
};

/// Saves the version being read and puts it back at the end of the scope.
class KilnReadVersionScope
{
public:
   KilnReadVersionScope() : mSaved(KilnShape::smReadVersion) {}
   ~KilnReadVersionScope() { KilnShape::smReadVersion = mSaved; }

private:
   S32 mSaved;
};
