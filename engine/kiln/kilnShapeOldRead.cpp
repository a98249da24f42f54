// Shape files below version 19: one stream of records, turned here into the
// three parts (words, halves, bytes) of the current layout, so that the one
// assembly builds every version. Records are widened to their current size;
// the assembly and initialisation fill the added fields. Like the current
// reader, this one holds every count against what the stream still has.
#include "kiln/kilnShape.h"

#include <cmath>
#include <cstring>

#include "core/stream.h"
#include "kiln/kilnMaterialList.h"

namespace
{
// Takes an old shape's records in file order and deals each value out to the words, halves or
// bytes, in the order in which the assembly takes them back. OldShapeReader holds the stream, the
// parts and one failure flag that stays set; after a failure its reads and counts give 0, so loops
// run out by themselves. readOldShape drives it, calls readOldMesh for meshes and skins, and sends
// sequences and materials straight to the shape. Values that the file stores later than the
// assembly wants them get zeros first and are patched by position. Keyframe data below version 17
// is reordered near the end, once the parts no longer grow.
class OldShapeReader
{
public:
   OldShapeReader(Stream& stream, Vector<U32>& words, Vector<U16>& halves, Vector<U8>& bytes)
      : mStream(stream), w(words), h(halves), b(bytes)
   {
   }

   bool ok() const { return mOk; }
   void fail() { mOk = false; }

   // Reads from the file (0 once it failed).
   U32 word()
   {
      U32 value = 0;
      if (mOk && !mStream.read(&value))
         mOk = false;
      return mOk ? value : 0;
   }
   S16 half()
   {
      S16 value = 0;
      if (mOk && !mStream.read(&value))
         mOk = false;
      return mOk ? value : 0;
   }
   U8 byte()
   {
      U8 value = 0;
      if (mOk && !mStream.read(&value))
         mOk = false;
      return mOk ? value : 0;
   }
   /// A count of records of at least bytesEach bytes that the stream can hold.
   U32 count(U32 bytesEach)
   {
      const S32 n = S32(word());
      // A position at or past the end leaves 0 bytes, so the subtraction cannot wrap to a huge
      // remainder.
      const U32 size = mStream.getStreamSize(), at = mStream.getPosition();
      const U64 left = size > at ? size - at : 0;
      // The product is taken in 64 bits: 0x40000000 records of 16 bytes would wrap to 0 in 32 bits
      // and pass.
      if (n < 0 || U64(n) * bytesEach > left) {
         mOk = false;
         return 0;
      }
      return U32(n);
   }

   // Writes to the parts.
   void put32(U32 value) { w.push_back(value); }
   void put16(U16 value) { h.push_back(value); }
   void put8(U8 value) { b.push_back(value); }
   /// Copies n words of the file to the 32-bit part.
   void copy32(U64 n)
   {
      // Stops at the first failure, so the part may then hold fewer than n words. Code that
      // indexes into the run checks ok() first.
      for (U64 i = 0; i < n && mOk; i++)
         put32(word());
   }
   void guard()
   {
      // Each part gets its own running number. The assembly calls checkGuard at the matching
      // places, so a guard added, moved or dropped here needs the same change there.
      put32(mGuard32++);
      put16(U16(mGuard16++));
      put8(U8(mGuard8++));
   }

private:
   Stream& mStream;
   bool mOk = true;
   U32 mGuard32 = 0, mGuard16 = 0, mGuard8 = 0;

public:
   // The parts are open to callers because some values are patched by position after later records
   // are read.
   Vector<U32>& w;
   Vector<U16>& h;
   Vector<U8>& b;
};

// Header words of the layout below version 22.
enum Header : U32
{
   // The order is the one in which assemble takes the header for these versions; a name moved here
   // would put a count under another count's place.
   HNodes,
   HObjects,
   HDecals,
   HSubtrees,
   HIfl,
   HTransforms,
   HObjectStates,
   HDecalStates,
   HTriggers,
   HDetails,
   HMeshes,
   HSkins,
   HNames,
   HSmallestSize,
   HSmallestDetail,
   HeaderWords,
};

// An old mesh body in the layout the mesh assembly reads. Kind 1 is a skin.
void readOldMesh(OldShapeReader& r, U32 kind, S32 version)
{
   r.guard();
   r.copy32(2); // frames, texture frames
   // The file has no value for this word or the ten zeros after it, but the layout has a place for
   // them here.
   r.put32(U32(-1));
   for (int i = 0; i < 10; i++)
      r.put32(0);
   const U32 numVerts = r.count(12);
   r.put32(numVerts);
   r.copy32(U64(numVerts) * 3);
   const U32 numTVerts = r.count(8);
   r.put32(numTVerts);
   r.copy32(U64(numTVerts) * 2);
   const U32 numNorms = r.count(12);
   // The layout carries no count for the normals. They are read back by the vertex count, so a
   // different number would shift everything after them.
   if (numNorms != numVerts)
      r.fail();
   r.copy32(U64(numNorms) * 3);

   // Eight bytes is the size of a record from version 18 on, two halves and a word. Older records
   // take twelve, so for them this is only a lower bound.
   const U32 numPrims = r.count(8);
   r.put32(numPrims);
   for (U32 p = 0; p < numPrims && r.ok(); p++) {
      U32 start, elements;
      if (version < 18) {
         start = r.word();
         elements = r.word();
      } else {
         // Going through U16 keeps values above 32767 positive: a half read as -1 becomes 65535,
         // not a huge 32-bit number.
         start = U16(r.half());
         elements = U16(r.half());
      }
      // The layout has 16 bits for these. Without the test, an old 32-bit start of 70000 would be
      // cut to 4464 and point at other elements.
      if (start > U16_MAX || elements > U16_MAX)
         r.fail();
      r.put16(U16(start));
      r.put16(U16(elements));
      r.put32(r.word());
   }
   const U32 numIndices = r.count(version < 18 ? 4 : 2);
   r.put32(numIndices);
   for (U32 i = 0; i < numIndices && r.ok(); i++) {
      const U32 index = version < 18 ? r.word() : U16(r.half());
      // Same limit as for the primitives: the indices go to the 16-bit part whatever their width
      // in the file.
      if (index > U16_MAX)
         r.fail();
      r.put16(U16(index));
   }
   r.put32(0); // merge indices
   r.copy32(2); // vertices per frame, flags
   r.guard();

   if (kind == 1) {
      const U32 numInitial = r.count(12);
      r.put32(numInitial);
      r.copy32(U64(numInitial) * 3);
      // The second list has its own count in the file but none in the layout, so it must match the
      // first.
      if (r.count(12) != numInitial)
         r.fail();
      r.copy32(U64(numInitial) * 3);
      const U32 numTransforms = r.count(64);
      r.put32(numTransforms);
      r.copy32(U64(numTransforms) * 16);
      const U32 numInfluences = r.count(4);
      r.put32(numInfluences);
      r.copy32(numInfluences);
      // Bone indices and weights each carry a count of their own; both must
      // match the influences.
      if (r.count(4) != numInfluences)
         r.fail();
      r.copy32(numInfluences);
      // The file stores the weights after the bones, the layout before them. Zeros hold the place
      // here, and the position is kept so that the weights can be filled in once the bones are
      // read.
      const U32 weights = r.w.size();
      for (U32 i = 0; i < numInfluences && r.ok(); i++)
         r.put32(0);
      const U32 numBones = r.count(4);
      r.put32(numBones);
      r.copy32(numBones);
      if (r.count(4) != numInfluences)
         r.fail();
      // Patched by index from the start of the part, not through a pointer, since the bone list
      // written in between may have moved the storage.
      for (U32 i = 0; i < numInfluences && r.ok(); i++)
         r.w[weights + i] = r.word();
      r.guard();
   } else if (kind == 3) {
      const U32 numClusters = r.count(32);
      r.put32(numClusters);
      r.copy32(U64(numClusters) * 8);
      for (int list = 0; list < 4 && r.ok(); list++) {
         const U32 n = r.count(4);
         r.put32(n);
         r.copy32(n);
      }
      // One byte in the file becomes a whole word, reduced to 0 or 1.
      r.put32(r.byte() ? 1 : 0);
      r.guard();
   } else if (kind == 2) {
      const U32 numStarts = r.count(4);
      r.put32(numStarts);
      r.copy32(numStarts);
      // Two more lists stand in the stream from version 17 on. The layout has no place for them,
      // but they must be read through to reach the material index.
      if (version >= 17)
         for (int list = 0; list < 2 && r.ok(); list++) {
            const U32 n = r.count(4);
            for (U32 i = 0; i < n && r.ok(); i++)
               r.word();
         }
      r.copy32(1); // material index
      r.guard();
   }
}

// Reorders a run of keyframe data from keyframe by keyframe to item by item.
template <class T>
bool reorderKeys(T* data, U64 available, S32 base, U32 members, S32 keyframes)
{
   // With no members or no keyframes there is nothing to move, and the base is not looked at.
   if (!members || !keyframes)
      return true;
   // Here available and base count items of T, not bytes. The sum is made in 64 bits, so the later
   // 32-bit products fit once it passes.
   if (base < 0 || U64(base) + U64(members) * U32(keyframes) > available)
      return false;
   // Source and target are the same run, so the move needs a copy to read from.
   Vector<T> copy;
   copy.setSize(members * U32(keyframes));
   std::memcpy(static_cast<void*>(copy.address()), data + base, sizeof(T) * copy.size());
   // With 2 members and 3 keyframes the run a0 b0 a1 b1 a2 b2 becomes a0 a1 a2 b0 b1 b2: for k =
   // 1, m = 0, copy[2] goes to place 1.
   for (U32 k = 0; k < U32(keyframes); k++)
      for (U32 m = 0; m < members; m++)
         data[U32(base) + m * U32(keyframes) + k] = copy[k * members + m];
   return true;
}

// Twelve bytes moved as one item by reorderKeys: a translation or an object state.
struct Word3
{
   U32 v[3];
};
// Eight bytes moved as one item by reorderKeys: a rotation of four halves.
struct Half4
{
   U16 v[4];
};
}

bool KilnShape::readOldShape(Stream& stream, Vector<U32>& part32, Vector<U16>& part16, Vector<U8>& part8)
{
   const S32 version = smReadVersion;
   part32.clear();
   part16.clear();
   part8.clear();
   OldShapeReader r(stream, part32, part16, part8);
   // The counts are learned one by one as the stream is read, but the header stands at the front
   // of the words. Zeros keep its place until the end.
   U32 header[HeaderWords] = {};
   for (U32 i = 0; i < HeaderWords; i++)
      r.put32(0);
   r.guard();

   r.copy32(11); // radius, tube radius, centre, bounds
   r.guard();

   // Below version 17 a node has one byte after its two words; it is read and dropped. The three
   // -1 words bring the record to the five that the assembly copies.
   const U32 numNodes = r.count(version < 17 ? 9 : 8);
   header[HNodes] = numNodes;
   for (U32 i = 0; i < numNodes && r.ok(); i++) {
      r.copy32(2);
      for (int k = 0; k < 3; k++)
         r.put32(U32(-1));
      if (version < 17)
         r.byte();
   }
   r.guard();
   const U32 numObjects = r.count(16);
   header[HObjects] = numObjects;
   for (U32 i = 0; i < numObjects && r.ok(); i++) {
      r.copy32(4);
      r.put32(U32(-1));
      r.put32(U32(-1));
   }
   r.guard();
   const U32 numDecals = r.count(16);
   header[HDecals] = numDecals;
   for (U32 i = 0; i < numDecals && r.ok(); i++) {
      r.copy32(4);
      r.put32(U32(-1));
   }
   r.guard();
   const U32 numIfl = r.count(8);
   header[HIfl] = numIfl;
   for (U32 i = 0; i < numIfl && r.ok(); i++) {
      r.copy32(2);
      for (int k = 0; k < 3; k++)
         r.put32(0);
   }
   r.guard();

   // Subtrees: the first indices, then counts derived from them.
   const U32 numSubtrees = r.count(12);
   // The second and third lists below have a count of their own in the file, which is passed over
   // in favour of this one.
   header[HSubtrees] = numSubtrees;
   const U32 firsts = part32.size();
   for (int list = 0; list < 3 && r.ok(); list++) {
      if (list)
         r.word();
      r.copy32(numSubtrees);
   }
   r.guard();
   // After a failure the lists may be shorter than numSubtrees, and the lookups below would run
   // past the end.
   if (r.ok()) {
      const U32 totals[3] = {numNodes, numObjects, numDecals};
      for (int list = 0; list < 3; list++) {
         const U32 at = part32.size();
         for (U32 i = 0; i < numSubtrees; i++)
            r.put32(0);
         S64 following = totals[list];
         // Walking back from the total, each count is the next first index minus its own. With 10
         // nodes and firsts 0 and 4, the last gets 10 - 4 = 6 and the first 4 - 0 = 4.
         for (S32 i = S32(numSubtrees) - 1; i >= 0; i--) {
            const S32 first = S32(part32[firsts + U32(list) * numSubtrees + U32(i)]);
            part32[at + U32(i)] = U32(S32(following - first));
            following = first;
         }
      }
   }
   r.guard();

   if (version < 16) {
      const U32 tableSize = r.count(4);
      r.put32(tableSize);
      r.copy32(tableSize);
   }
   // Kept aside, not written to the parts: the sequences look up their data bases here once
   // everything is read.
   Vector<KilnOldKeyframe> keyframes;
   if (version < 17) {
      const U32 numKeys = r.count(12);
      keyframes.setSize(numKeys);
      for (KilnOldKeyframe& key : keyframes) {
         key.transformBase = S32(r.word());
         key.objectStateBase = S32(r.word());
         key.decalStateBase = S32(r.word());
      }
   }

   // Transforms: the rest pose first, then the keyframes.
   const U32 numTransforms = r.count(20);
   header[HTransforms] = numTransforms;
   // The file mixes rotation and translation in each record, while the layout keeps them in
   // different parts. Both starts are noted so that the same transform index finds its half in
   // either.
   const U32 rotationStart = part16.size();
   const U32 translationStart = part32.size();
   for (U32 i = 0; i < numTransforms && r.ok(); i++) {
      for (int k = 0; k < 4; k++)
         r.put16(U16(r.half()));
      r.copy32(3);
   }
   r.guard();
   const U32 numObjectStates = r.count(12);
   header[HObjectStates] = numObjectStates;
   const U32 objectStateStart = part32.size();
   r.copy32(U64(numObjectStates) * 3);
   r.guard();
   const U32 numDecalStates = r.count(4);
   header[HDecalStates] = numDecalStates;
   if (version < 14 && numDecals)
      r.fail();
   const U32 decalStateStart = part32.size();
   r.copy32(numDecalStates);
   r.guard();
   const U32 numTriggers = r.count(8);
   header[HTriggers] = numTriggers;
   r.copy32(U64(numTriggers) * 2);
   r.guard();

   const U32 numDetails = r.count(16);
   header[HDetails] = numDetails;
   S32 smallestSize = 0, smallestDetail = 0;
   for (U32 i = 0; i < numDetails && r.ok(); i++) {
      r.copy32(3);
      // The size is copied as raw bits to keep it exact and turned into a float only for the test
      // below.
      const U32 sizeBits = r.word();
      r.put32(sizeBits);
      F32 size;
      std::memcpy(&size, &sizeBits, sizeof(size));
      const F32 avg = -1.0f;
      U32 avgBits;
      std::memcpy(&avgBits, &avg, sizeof(avgBits));
      r.put32(avgBits);
      r.put32(avgBits);
      // The halved average pair and this zero bring the four words of the file to the seven of a
      // detail record.
      r.put32(0);
      // The last detail whose size is not negative is the smallest visible.
      if (std::isfinite(size) && std::trunc(size) >= 0.0f && size < 2147483648.0f) {
         // The test on the whole part lets -0.5 count as 0, and its upper limit keeps this cast
         // defined. Sizes 200, 50 and -1 give size 50 at detail 1.
         smallestSize = S32(size);
         smallestDetail = S32(i);
      }
   }
   header[HSmallestSize] = U32(smallestSize);
   header[HSmallestDetail] = U32(smallestDetail);
   r.guard();

   // Sequences go straight to the shape.
   const U32 numSequences = r.count(16);
   sequences.setSize(numSequences);
   // Sequences read from the same stream, so the next count follows on from where the last one
   // stops.
   for (U32 i = 0; i < numSequences && r.ok(); i++)
      if (!sequences[i].read(stream, true))
         r.fail();

   const U32 numMeshes = r.count(4);
   header[HMeshes] = numMeshes;
   for (U32 i = 0; i < numMeshes && r.ok(); i++) {
      const U32 type = r.word();
      r.put32(type);
      // The low three bits give the kind. Kind 4 is an empty slot: its type word is passed on, and
      // no body follows.
      if ((type & 7) != 4)
         readOldMesh(r, type & 7, version);
   }
   r.guard();

   const U32 numNames = r.count(4);
   header[HNames] = numNames;
   for (U32 i = 0; i < numNames && r.ok(); i++) {
      const U32 length = r.count(1);
      if (length > MaxNameLength) {
         r.fail();
         break;
      }
      for (U32 k = 0; k < length && r.ok(); k++) {
         const U8 c = r.byte();
         // A name ends at its terminator: a zero inside would split it.
         if (!c)
            r.fail();
         r.put8(c);
      }
      // The file gives lengths, while the assembly finds the end of a name by its zero.
      r.put8(0);
   }
   r.guard();

   if (r.ok() && r.word()) {
      delete materialList;
      materialList = new KilnMaterialList;
      if (!materialList->read(stream))
         r.fail();
   }

   const U32 numSkins = r.count(4);
   header[HSkins] = numSkins;
   // The layout wants the first skin and the skin count of each detail before the skins, but the
   // file has the firsts after them and no counts. Both lists are reserved here.
   const U32 skinArrays = part32.size();
   for (U32 i = 0; i < 2 * numDetails; i++)
      r.put32(0);
   r.guard();
   for (U32 i = 0; i < numSkins && r.ok(); i++)
      readOldMesh(r, 1, version);
   r.guard();
   if (numSkins && r.ok()) {
      r.word();
      for (U32 j = 0; j < numDetails && r.ok(); j++)
         part32[skinArrays + j] = r.word();
      U32 following = numSkins;
      // Counts come from the firsts as for subtrees: firsts 0 and 2 with 5 skins give 2 and 3.
      // Firsts out of order, such as 3 and 1, give -2 for the first detail, which the assembly
      // refuses.
      for (S32 j = S32(numDetails) - 1; j >= 0; j--) {
         const U32 first = part32[skinArrays + U32(j)];
         part32[skinArrays + numDetails + U32(j)] = following - first;
         following = first;
      }
   }
   if (!r.ok())
      return false;

   if (materialList && exporterVersion < 116)
      for (U32 i = 0; i < materialList->size(); i++) {
         const U32 materialFlags = materialList->getFlags(i);
         if ((materialFlags & KilnMaterialList::Translucent) &&
             !(materialFlags & (KilnMaterialList::SWrap | KilnMaterialList::TWrap)))
            materialList->setFlags(i, materialFlags | KilnMaterialList::MipMapZeroBorder);
      }

   // Old keyframes were stored keyframe by keyframe.
   if (version < 17)
      for (Sequence& sequence : sequences) {
         if (sequence.numKeyframes < 1)
            continue;
         // The index comes from the file, so it is held against the table before the lookup.
         if (sequence.oldFirstKeyframe < 0 || U32(sequence.oldFirstKeyframe) >= keyframes.size())
            return false;
         const KilnOldKeyframe& key = keyframes[U32(sequence.oldFirstKeyframe)];
         KilnIntegerSet objectSet = sequence.visMatters;
         objectSet.overlap(sequence.frameMatters);
         objectSet.overlap(sequence.matFrameMatters);
         const U32 rotated = sequence.rotationMatters.count();
         const U32 objectMembers = objectSet.count();
         const U32 decalMembers = sequence.decalMatters.count();
         // One base serves both, because a keyframe stored rotation and translation together. It
         // still counts the rest pose, as the runs handed to reorderKeys do; assemble takes the
         // nodes off later.
         sequence.baseRotation = sequence.baseTranslation = rotated ? key.transformBase : 0;
         sequence.baseObjectState = objectMembers ? key.objectStateBase : 0;
         sequence.baseDecalState = decalMembers ? key.decalStateBase : 0;
         const S32 n = sequence.numKeyframes;
         if (!reorderKeys(reinterpret_cast<Word3*>(part32.address() + translationStart), numTransforms,
                          sequence.baseTranslation, rotated, n) ||
             !reorderKeys(reinterpret_cast<Half4*>(part16.address() + rotationStart), numTransforms,
                          sequence.baseRotation, rotated, n) ||
             !reorderKeys(reinterpret_cast<Word3*>(part32.address() + objectStateStart), numObjectStates,
                          sequence.baseObjectState, objectMembers, n) ||
             !reorderKeys(part32.address() + decalStateStart, numDecalStates, sequence.baseDecalState, decalMembers, n))
            return false;
      }

   // Only now are the counts complete. The assembly reads these words first.
   for (U32 i = 0; i < HeaderWords; i++)
      part32[i] = header[i];
   return true;
}
