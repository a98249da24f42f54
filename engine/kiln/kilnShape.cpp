/*
 * Turns a freshly read shape into one that can be drawn, and looks after it until it is destroyed.
 * The function registered for ".kln" files reads a stream into a new shape; checkIndices and
 * checkSequence test the file's numbers against the array sizes, and init derives links, fades,
 * counts and the translucency split from them. init indexes meshes, objects and subtrees directly,
 * so those ranges must already hold when it runs. Imports of sequences only append to vectors,
 * which lets markSequences record the sizes and rollBackSequences cut back to them.
 */
#include "kiln/kilnShape.h"

#include <algorithm>
#include <cmath>

#include "base/str.h"
#include "core/resManager.h"
#include "kiln/kilnDecalMesh.h"
#include "kiln/kilnLastDetail.h"
#include "kiln/kilnMaterialList.h"
#include "kiln/kilnMesh.h"
#include "kiln/kilnSettings.h"

S32 KilnShape::smReadVersion = -1;

namespace
{
// A failed read deletes the partly filled shape and gives null, so the caller receives either a
// shape whose read succeeded or nothing.
ResourceInstance* constructKilnShape(Stream& stream)
{
   KilnShape* shape = new KilnShape;
   if (!shape->read(stream)) {
      delete shape;
      return nullptr;
   }
   return shape;
}

// Linear search; when several records share a name index, the lowest record wins.
template <class T>
S32 findRecord(const KilnArray<T>& records, S32 nameIndex)
{
   for (U32 i = 0; i < records.size(); i++)
      if (records[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

bool inRange(S32 index, U32 count)
{
   return index >= 0 && U32(index) < count;
}

// The members of a set lie below limit.
bool setFits(const KilnIntegerSet& set, U32 limit)
{
   return set.end() <= S32(limit);
}

// Keyframes of members items: base + members x keyframes entries.
bool keysFit(S32 base, U32 members, S32 keyframes, U32 available)
{
   // Without members no keyframe is read, so the base may hold any value.
   if (!members)
      return true;
   // Worked in 64 bits so that large file values cannot wrap: base 10 with 3 members and 4
   // keyframes needs 22 entries.
   return base >= 0 && keyframes >= 0 && S64(base) + S64(members) * keyframes <= S64(available);
}
}

void KilnShape::registerResourceType()
{
   // Without a resource manager nothing is registered, so this has to be called after the manager
   // exists.
   if (ResourceManager)
      ResourceManager->registerExtension(".kln", &constructKilnShape);
}

// Tests the largest flag first, so flags 3 (uniform and aligned) give AlignedScale, 2. init
// compares the results as numbers.
U32 KilnShape::Sequence::scaleKind() const
{
   if (flags & ArbitraryScale)
      return ArbitraryScale;
   if (flags & AlignedScale)
      return AlignedScale;
   if (flags & UniformScale)
      return UniformScale;
   return 0;
}

KilnShape::KilnShape() = default;

KilnShape::~KilnShape()
{
   delete materialList;
   materialList = nullptr;
   freeShapeData();
   // The shape owns these renderers. Slots of levels that are not billboards hold null, which
   // delete accepts.
   for (KilnLastDetail* detail : billboardDetails)
      delete detail;
   billboardDetails.clear();
}

// Can run twice: the second time the mesh array is empty and the block pointer is null.
void KilnShape::freeShapeData()
{
   // Meshes live in the block: run their destructors without freeing them.
   for (KilnMesh*& mesh : meshes) {
      if (mesh)
         mesh->~KilnMesh();
      mesh = nullptr;
   }
   // Has to follow the loop above, because both the meshes and the array of pointers to them lie
   // in this block.
   delete[] shapeData;
   shapeData = nullptr;
   // Every array pointed into the block.
   nodes = {};
   objects = {};
   decals = {};
   iflMaterials = {};
   objectStates = {};
   decalStates = {};
   subtreeFirstNode = subtreeFirstObject = subtreeFirstDecal = {};
   detailFirstSkin = {};
   subtreeNumNodes = subtreeNumObjects = subtreeNumDecals = {};
   details = {};
   defaultRotations = {};
   defaultTranslations = {};
   subtreeFirstTranslucentObject = {};
   meshes = {};
   alphaIn = alphaOut = {};
}

const char* KilnShape::getName(S32 index) const
{
   // A null entry also gives "", so callers can use the result without a null test.
   return inRange(index, names.size()) && names[U32(index)] ? names[U32(index)] : "";
}

S32 KilnShape::findName(const char* text) const
{
   if (!text)
      return -1;
   for (U32 i = 0; i < names.size(); i++)
      if (names[i] && Str::compareNoCase(names[i], text) == 0)
         return S32(i);
   return -1;
}

S32 KilnShape::findNode(S32 nameIndex) const
{
   return findRecord(nodes, nameIndex);
}

S32 KilnShape::findObject(S32 nameIndex) const
{
   return findRecord(objects, nameIndex);
}

S32 KilnShape::findDecal(S32 nameIndex) const
{
   return findRecord(decals, nameIndex);
}

S32 KilnShape::findIflMaterial(S32 nameIndex) const
{
   return findRecord(iflMaterials, nameIndex);
}

S32 KilnShape::findDetail(S32 nameIndex) const
{
   return findRecord(details, nameIndex);
}

// Sequences live in a growing vector, not in the shape's block, so findRecord does not take them.
S32 KilnShape::findSequence(S32 nameIndex) const
{
   for (U32 i = 0; i < sequences.size(); i++)
      if (sequences[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

const char* KilnShape::getResourcePath() const
{
   return sourceResource && sourceResource->path ? sourceResource->path : "";
}

const char* KilnShape::getResourceName() const
{
   return sourceResource && sourceResource->name ? sourceResource->name : "";
}

// ==========================================================================
// Initialisation
// ==========================================================================
S32 KilnShape::skippedDetails() const
{
   // The file's level may be any number, the lowest 32-bit one included.
   return std::clamp(smallestVisibleDetail, 0, std::max(KilnSettings::skipLoadDLs, 0));
}

// Runs again after imports and rollbacks, so links, scale bits and polygon counts are reset before
// they are rebuilt.
void KilnShape::init()
{
   // Links: the file's values are never trusted; chains follow index order.
   for (Node& node : nodes)
      node.firstObject = node.firstChild = node.nextSibling = -1;
   // Appends each node to the end of its parent's child list. If nodes 1, 2 and 3 have parent 0,
   // then firstChild of 0 is 1, nextSibling of 1 is 2, that of 2 is 3, and 3 keeps -1.
   for (U32 i = 0; i < nodes.size(); i++) {
      const S32 parent = nodes[i].parentIndex;
      // Roots (-1) and a node that names itself as parent join no list.
      if (!inRange(parent, nodes.size()) || parent == S32(i))
         continue;
      // Points at the field to fill, either firstChild or the last sibling's nextSibling, so an
      // empty list needs no case of its own.
      S32* link = &nodes[U32(parent)].firstChild;
      // The limit ends the walk after as many steps as there are nodes, the longest a chain can
      // be.
      for (U32 steps = 0; *link >= 0 && steps < nodes.size(); steps++)
         link = &nodes[U32(*link)].nextSibling;
      *link = S32(i);
   }
   for (Object& object : objects)
      object.nextSibling = object.firstDecal = -1;
   for (U32 i = 0; i < objects.size(); i++) {
      const S32 node = objects[i].nodeIndex;
      // An object without a node stays out of these lists but can still be reached through its
      // subtree's object range.
      if (!inRange(node, nodes.size()))
         continue;
      S32* link = &nodes[U32(node)].firstObject;
      for (U32 steps = 0; *link >= 0 && steps < objects.size(); steps++)
         link = &objects[U32(*link)].nextSibling;
      *link = S32(i);
   }
   for (Decal& decal : decals)
      decal.nextSibling = -1;
   for (U32 i = 0; i < decals.size(); i++) {
      const S32 object = decals[i].objectIndex;
      if (!inRange(object, objects.size()))
         continue;
      S32* link = &objects[U32(object)].firstDecal;
      for (U32 steps = 0; *link >= 0 && steps < decals.size(); steps++)
         link = &decals[U32(*link)].nextSibling;
      *link = S32(i);
   }

   // The shape's scale kind is the largest any sequence uses.
   flags &= ~U32(AnyScale);
   // Each kind is a single bit, 1, 2 or 4, so the larger number replaces the smaller: kinds 1 and
   // 4 leave 4, not 5. Clearing the bits beforehand lets the kind drop after a rollback.
   for (const Sequence& sequence : sequences) {
      const U32 kind = sequence.scaleKind();
      if (kind > (flags & AnyScale))
         flags = (flags & ~U32(AnyScale)) | kind;
   }

   // Fades toward the next detail level.
   const U32 detailCount = details.size();
   // Take sizes 100, 50 and -1, where the second level is a billboard. Level 0 gets 0.15 and 0.1
   // because a billboard follows, level 1 gets 0 and -1 as the last level of non-negative size,
   // and level 2 gets 0 and 0.
   for (U32 k = 0; k < detailCount && k < alphaIn.size() && k < alphaOut.size(); k++) {
      if (details[k].size < 0.0f) {
         alphaIn[k] = alphaOut[k] = 0.0f;
      } else if (k + 1 == detailCount || details[k + 1].size < 0.0f) {
         alphaIn[k] = 0.0f;
         alphaOut[k] = -1.0f;
      } else if (details[k + 1].subtree < 0) {
         alphaIn[k] = 0.15f;
         alphaOut[k] = 0.1f;
      } else {
         alphaIn[k] = alphaOut[k] = -1.0f;
      }
   }

   // Levels whose meshes were not loaded draw the first kept level.
   for (S32 k = skippedDetails() - 1; k >= 0; k--)
      if (U32(k) + 1 < detailCount) {
         // Going from the last skipped level down to 0 passes the first kept level along. With two
         // skipped, level 1 copies level 2 and level 0 then copies level 1; the opposite order
         // would give level 0 the old values of level 1.
         details[U32(k)].subtree = details[U32(k) + 1].subtree;
         details[U32(k)].objectDetail = details[U32(k) + 1].objectDetail;
      }

   // Polygon counts.
   for (Detail& detail : details) {
      // Billboard levels have no subtree to count and keep the polygon count they came with.
      if (detail.subtree < 0)
         continue;
      detail.polyCount = 0;
      const U32 s = U32(detail.subtree);
      const S32 first = subtreeFirstObject[s];
      for (S32 o = first; o < first + subtreeNumObjects[s]; o++) {
         const Object& object = objects[U32(o)];
         // An object may have fewer meshes than the level asks for, or a null mesh; either adds no
         // polygons.
         if (detail.objectDetail >= 0 && detail.objectDetail < object.numMeshes)
            if (KilnMesh* mesh = meshes[U32(object.startMeshIndex + detail.objectDetail)])
               detail.polyCount += mesh->getNumPolys();
      }
   }

   // Merge buffer: each object's meshes share one run as long as its
   // largest merge list.
   S32 mergeTotal = 0;
   for (const Object& object : objects) {
      S32 largest = 0;
      for (S32 m = 0; m < object.numMeshes; m++)
         if (KilnMesh* mesh = meshes[U32(object.startMeshIndex + m)]) {
            // All meshes of one object get the same start. If an object has merge lists of 10 and
            // 30 entries, both start at 0 and the next object's meshes start at 30.
            mesh->mergeBufferStart = mergeTotal;
            if (S32(mesh->mergeIndices.size()) > largest)
               largest = S32(mesh->mergeIndices.size());
         }
      mergeTotal += largest;
   }

   // Translucency: where each subtree's translucent objects begin.
   for (U32 i = 0; i < subtreeFirstTranslucentObject.size(); i++) {
      const S32 first = subtreeFirstObject[i];
      const S32 end = first + subtreeNumObjects[i];
      // Starting at the end gives a subtree without translucency an empty run. With first object 4
      // and 3 objects this is 7; if object 5 is the first with a translucent primitive it becomes
      // 5.
      subtreeFirstTranslucentObject[i] = end;
      bool found = false;
      for (S32 j = first; j < end && !found; j++) {
         const Object& object = objects[U32(j)];
         for (S32 m = 0; m < object.numMeshes && !found; m++) {
            const KilnMesh* mesh = meshes[U32(object.startMeshIndex + m)];
            if (!mesh || !materialList)
               continue;
            for (const DrawPrimitive& prim : mesh->primitives) {
               // matIndex holds flag bits beside the material number, so this flag is tested
               // before the mask extracts the number.
               if (prim.matIndex & DrawPrimitive::NoMaterial)
                  continue;
               const U32 materialFlags = materialList->getFlags(prim.matIndex & DrawPrimitive::MaterialMask);
               // Auxiliary maps are passed over even when their translucent flag is set.
               if (materialFlags & KilnMaterialList::AuxiliaryMap)
                  continue;
               if (materialFlags & KilnMaterialList::Translucent) {
                  flags |= HasTranslucency;
                  subtreeFirstTranslucentObject[i] = j;
                  found = true;
                  // Leaves the primitive loop only; found ends the two loops around it.
                  break;
               }
            }
         }
      }
   }
}

void KilnShape::setupBillboardDetails(KilnShapeInstance* instance)
{
   // A filled list means the work is done. A shape without billboard levels keeps an empty list
   // and simply scans its levels again on the next call.
   if (!billboardDetails.empty() || details.empty())
      return;
   for (U32 i = 0; i < details.size(); i++) {
      if (details[i].subtree >= 0)
         continue;
      // Grows the list only as far as the latest billboard level, with null in the gaps, so a
      // renderer's index equals its detail index. The list can be shorter than details.
      if (billboardDetails.size() <= i) {
         const U32 old = billboardDetails.size();
         billboardDetails.setSize(i + 1);
         for (U32 j = old; j <= i; j++)
            billboardDetails[j] = nullptr;
      }
      // For a billboard level objectDetail is a packed word, not a mesh number. 0x20000384 gives 4
      // equator steps, 7 polar steps, angle 0, detail 0 and dim 64, without poles. The unsigned
      // type keeps the top bit from spreading in the shifts.
      const U32 p = U32(details[i].objectDetail);
      const S32 equatorSteps = S32(p & 0x7F);
      const S32 polarSteps = S32((p >> 7) & 0x3F);
      // The six-bit field counts steps of this size in radians: 32 gives about 0.785.
      const F32 polarAngle = F32((p >> 13) & 0x3F) * 0.024543693f;
      const S32 detail = S32((p >> 19) & 0xF);
      const S32 dim = S32((p >> 23) & 0xFF);
      const bool includePoles = (p & 0x80000000u) != 0;
      billboardDetails[i] = new KilnLastDetail(instance, equatorSteps, polarSteps, polarAngle, includePoles, detail, dim);
   }
}

// ==========================================================================
// Checks of what a file gave
// ==========================================================================
bool KilnShape::checkSequence(const Sequence& sequence) const
{
   // NaN passes a "less than zero" test, so finiteness is tested separately.
   if (sequence.numKeyframes < 0 || !std::isfinite(sequence.duration) || sequence.duration < 0.0f)
      return false;
   if (!setFits(sequence.rotationMatters, nodes.size()) || !setFits(sequence.translationMatters, nodes.size()) ||
       !setFits(sequence.scaleMatters, nodes.size()))
      return false;
   if (!setFits(sequence.visMatters, objects.size()) || !setFits(sequence.frameMatters, objects.size()) ||
       !setFits(sequence.matFrameMatters, objects.size()))
      return false;
   if (!setFits(sequence.decalMatters, decals.size()) || !setFits(sequence.iflMatters, iflMaterials.size()))
      return false;

   const S32 keys = sequence.numKeyframes;
   if (!keysFit(sequence.baseRotation, sequence.rotationMatters.count(), keys, nodeRotations.size()))
      return false;
   if (!keysFit(sequence.baseTranslation, sequence.translationMatters.count(), keys, nodeTranslations.size()))
      return false;
   // The limit comes from the vector for the sequence's scale kind, chosen in the same order as
   // scaleKind; without a scale flag it is the uniform one. An arbitrary scale needs a factor and
   // a rotation per key, so the shorter vector decides.
   U32 scales = nodeUniformScales.size();
   if (sequence.testFlag(Sequence::ArbitraryScale))
      scales = nodeArbitraryScaleFactors.size() < nodeArbitraryScaleRotations.size()
                  ? nodeArbitraryScaleFactors.size()
                  : nodeArbitraryScaleRotations.size();
   else if (sequence.testFlag(Sequence::AlignedScale))
      scales = nodeAlignedScales.size();
   if (!keysFit(sequence.baseScale, sequence.scaleMatters.count(), keys, scales))
      return false;
   // Visibility, frame and material frame share one ObjectState record, so the three sets are
   // combined before counting instead of being checked one by one.
   KilnIntegerSet objectSet = sequence.visMatters;
   objectSet.overlap(sequence.frameMatters);
   objectSet.overlap(sequence.matFrameMatters);
   if (!keysFit(sequence.baseObjectState, objectSet.count(), keys, objectStates.size()))
      return false;
   if (!keysFit(sequence.baseDecalState, sequence.decalMatters.count(), keys, decalStates.size()))
      return false;
   // Members are read at keyframes 0 to n - 1: a sequence that animates
   // anything needs at least one.
   if (keys == 0 && (sequence.rotationMatters.testAll() || sequence.translationMatters.testAll() ||
                     sequence.scaleMatters.testAll() || objectSet.testAll() || sequence.decalMatters.testAll()))
      return false;
   // A ground frame is a rotation and a translation at the same index, so only indices present in
   // both vectors count.
   const U32 groundFrames = groundRotations.size() < groundTranslations.size() ? groundRotations.size()
                                                                               : groundTranslations.size();
   // With one member, keysFit is a plain range test: first plus count must not pass the available
   // entries. The first index is ignored when the count is zero.
   if (sequence.numGroundFrames < 0 ||
       (sequence.numGroundFrames > 0 && !keysFit(sequence.firstGroundFrame, 1, sequence.numGroundFrames, groundFrames)))
      return false;
   if (sequence.numTriggers < 0 ||
       (sequence.numTriggers > 0 && !keysFit(sequence.firstTrigger, 1, sequence.numTriggers, triggers.size())))
      return false;
   return true;
}

bool KilnShape::checkIndices() const
{
   const U32 numNodes = nodes.size(), numObjects = objects.size(), numDecals = decals.size();
   const U32 numMeshes = meshes.size();
   for (const Node& node : nodes)
      if (node.parentIndex < -1 || node.parentIndex >= S32(numNodes))
         return false;
   for (const Object& object : objects) {
      if (object.nodeIndex < -1 || object.nodeIndex >= S32(numNodes) || object.numMeshes < 0)
         return false;
      // The array with a null pointer only lends its holds test and is never dereferenced. An
      // object without meshes may have any start index.
      if (object.numMeshes && !KilnArray<KilnMesh*>{nullptr, numMeshes}.holds(object.startMeshIndex, object.numMeshes))
         return false;
   }
   for (const Decal& decal : decals) {
      // Unlike an object, which may have node -1, a decal must belong to an existing object.
      if (!inRange(decal.objectIndex, numObjects) || decal.numMeshes < 0)
         return false;
      if (decal.numMeshes && !KilnArray<KilnMesh*>{nullptr, numMeshes}.holds(decal.startMeshIndex, decal.numMeshes))
         return false;
      for (S32 m = 0; m < decal.numMeshes; m++) {
         const KilnMesh* mesh = meshes[U32(decal.startMeshIndex + m)];
         if (mesh && mesh->getMeshType() != KilnMesh::DecalMeshType)
            return false;
      }
   }
   // A decal mesh is only ever drawn through its decal.
   for (const Object& object : objects)
      for (S32 m = 0; m < object.numMeshes; m++) {
         // The range test in the first object loop makes this index valid, so that loop has to
         // stay ahead of this one.
         const KilnMesh* mesh = meshes[U32(object.startMeshIndex + m)];
         if (mesh && mesh->getMeshType() == KilnMesh::DecalMeshType)
            return false;
      }
   // Without a material list the count is 0 and any animated material fails, so the materials must
   // be loaded before this check.
   const U32 materialCount = materialList ? materialList->size() : 0;
   for (const IflMaterial& ifl : iflMaterials)
      if (!inRange(ifl.materialSlot, materialCount))
         return false;
   const U32 numSubtrees = subtreeFirstNode.size();
   for (U32 s = 0; s < numSubtrees; s++) {
      const KilnArray<Node> n{nullptr, numNodes};
      const KilnArray<Object> o{nullptr, numObjects};
      const KilnArray<Decal> d{nullptr, numDecals};
      if (!n.holds(subtreeFirstNode[s], subtreeNumNodes[s]) || !o.holds(subtreeFirstObject[s], subtreeNumObjects[s]) ||
          !d.holds(subtreeFirstDecal[s], subtreeNumDecals[s]))
         return false;
   }
   // -1 is allowed and marks a billboard level, which has no subtree.
   for (const Detail& detail : details)
      if (detail.subtree < -1 || detail.subtree >= S32(numSubtrees))
         return false;
   if (smallestVisibleDetail >= S32(details.size()) && !details.empty())
      return false;
   // The first object and decal states are the rest states.
   if (objectStates.size() < numObjects || decalStates.size() < numDecals)
      return false;
   for (const KilnMesh* mesh : meshes)
      if (mesh && !mesh->check(*this))
         return false;
   for (const Sequence& sequence : sequences)
      if (!checkSequence(sequence))
         return false;
   return true;
}

// ==========================================================================
// Taking back a batch of sequence imports
// ==========================================================================
KilnShape::SequenceMark KilnShape::markSequences() const
{
   SequenceMark mark;
   mark.sequences = sequences.size();
   mark.rotations = nodeRotations.size();
   mark.translations = nodeTranslations.size();
   mark.uniformScales = nodeUniformScales.size();
   mark.alignedScales = nodeAlignedScales.size();
   // One number stands for both the factors and the rotations, so the two vectors must be equally
   // long when the mark is taken. The same holds for the ground frames below.
   mark.arbitraryScales = nodeArbitraryScaleFactors.size();
   mark.groundFrames = groundTranslations.size();
   mark.triggers = triggers.size();
   mark.names = names.size();
   return mark;
}

void KilnShape::rollBackSequences(const SequenceMark& mark)
{
   // Only ever shrinks: setting a larger size would add entries to a vector already shorter than
   // its mark.
   auto cut = [](auto& vector, U32 size) {
      if (vector.size() > size)
         vector.setSize(size);
   };
   cut(sequences, mark.sequences);
   cut(nodeRotations, mark.rotations);
   cut(nodeTranslations, mark.translations);
   cut(nodeUniformScales, mark.uniformScales);
   cut(nodeAlignedScales, mark.alignedScales);
   cut(nodeArbitraryScaleFactors, mark.arbitraryScales);
   cut(nodeArbitraryScaleRotations, mark.arbitraryScales);
   cut(groundTranslations, mark.groundFrames);
   cut(groundRotations, mark.groundFrames);
   cut(triggers, mark.triggers);
   cut(names, mark.names);
   // The dropped sequences may have raised the shape's scale kind, so it is worked out again from
   // those that remain.
   init();
}
