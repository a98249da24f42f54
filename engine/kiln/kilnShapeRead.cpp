// Reading a shape file: the header and the three-part data buffer, the
// sequence records and the material list that follow it, and the two-pass
// assembly that builds the shape's block from the buffer. Shape files come
// from mods and downloads, so every count is held against what the file
// holds and every index against its array before anything uses it.
#include "kiln/kilnShape.h"

#include <cmath>
#include <cstring>

#include "base/log.h"
#include "base/str.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "kiln/kilnMaterialList.h"
#include "kiln/kilnMesh.h"
#include "kiln/kilnShapeAlloc.h"

namespace
{
// Turns a shape file into a usable shape, or frees what was built and reports one error.
// KilnShape::read takes the version, gets the three parts from readOldShape or from the buffer,
// and has the sequences and materials read before assemble runs, since assemble adjusts the
// sequences of older versions. assemble walks the parts twice with the same code, first to measure
// the block and then to fill it, and hands older skins to convertSkins, which makes objects of
// them. checkIndices and init follow in that order. initIflMaterials is a later step of its own
// that adds animation frames to the material list.
const char* const kBadShapeFile = "Error: bad shape file.";

U64 bytesLeft(Stream& stream)
{
   const U32 size = stream.getStreamSize();
   const U32 at = stream.getPosition();
   return size > at ? size - at : 0;
}

// Words of a little-endian byte buffer, as native values.
void wordsFromBytes(const U8* bytes, U32* words, U32 count)
{
   // Built up by shifts, so the result does not depend on the byte order of the machine: bytes 01
   // 02 00 00 give 0x0201, which is 513.
   for (U32 i = 0; i < count; i++)
      words[i] = U32(bytes[4 * i]) | U32(bytes[4 * i + 1]) << 8 | U32(bytes[4 * i + 2]) << 16 |
                 U32(bytes[4 * i + 3]) << 24;
}

void halvesFromBytes(const U8* bytes, U16* halves, U32 count)
{
   for (U32 i = 0; i < count; i++)
      halves[i] = U16(bytes[2 * i] | bytes[2 * i + 1] << 8);
}

/// A count from the header: negative or beyond what the part could hold
/// fails the pass.
U32 headerCount(KilnShapeAlloc& alloc, U32 limit)
{
   const S32 value = alloc.get32();
   // The sign is tested first, because a negative value cast to U32 would be compared as a huge
   // one. The 0 returned lets the rest of the pass run on with nothing to read until failed() is
   // looked at.
   if (value < 0 || U32(value) > limit) {
      alloc.fail();
      return 0;
   }
   return U32(value);
}

U32 times(U32 count, U32 width)
{
   // A product that does not fit becomes U32_MAX instead of wrapping: 0x40000000 times 4 would
   // otherwise be 0 and look like an empty request. The width must not be 0.
   return count <= U32_MAX / width ? count * width : U32_MAX;
}

/// Sizes a vector to count elements copied from the file's words.
template <class T>
void copyInto(Vector<T>& vector, const void* from, U32 count)
{
   // The source must hold count times sizeof(T) bytes, so T has to be exactly as wide as its
   // record in the file. With a count of 0 the source is not touched.
   vector.setSize(count);
   if (count)
      std::memcpy(static_cast<void*>(vector.address()), from, U64(count) * sizeof(T));
}

template <class T>
T* records(KilnShapeAlloc& alloc, U32 count, U32 words)
{
   // The width in words must equal the size of T, as the callers lay an array of T over the result
   // without any conversion.
   return static_cast<T*>(alloc.copyToShape32(times(count, words), true));
}
}

// ==========================================================================
// Sequence records
// ==========================================================================
bool KilnShape::Sequence::read(Stream& stream, bool readNameIndex)
{
   const S32 version = smReadVersion;
   bool ok = true;
   // This reader and the two after it do nothing once a read has failed, so the fields can be
   // listed in file order with a single test at the end.
   auto word = [&](S32& value) {
      if (ok)
         ok = stream.read(&value);
   };
   auto real = [&](F32& value) {
      if (ok)
         ok = stream.read(&value);
   };
   auto set = [&](KilnIntegerSet& value) {
      if (ok)
         ok = value.read(stream);
   };

   if (readNameIndex)
      word(nameIndex);
   flags = 0;
   if (version > 21) {
      S32 f = 0;
      word(f);
      flags = U32(f);
   }
   if (version > 16) {
      word(numKeyframes);
   } else {
      S32 first = 0, end = 0;
      word(first);
      word(end);
      // A damaged file's range can be anything: one that no count fits
      // reads as negative, which the sequence check refuses.
      const S64 count = S64(end) - S64(first);
      // The range runs from first up to, not including, end: 10 and 25 give 15 keyframes. The
      // difference is made in 64 bits, where -2000000000 to 2000000000 gives 4000000000 and is
      // turned into -1.
      numKeyframes = count >= 0 && count <= S32_MAX ? S32(count) : -1;
      // Kept for readOldShape, which uses it to find the bases of this sequence in the keyframe
      // table. Below version 17 the record itself has no bases.
      oldFirstKeyframe = first;
   }
   real(duration);
   if (version < 22) {
      bool blend = false, cyclic = false, makePath = false;
      ok = ok && stream.read(&blend) && stream.read(&cyclic) && stream.read(&makePath);
      // Older files keep these as three separate bools. They are folded into flags so that later
      // code has one form to test.
      flags |= (blend ? U32(Blend) : 0u) | (cyclic ? U32(Cyclic) : 0u) | (makePath ? U32(MakePath) : 0u);
   }
   word(priority);
   word(firstGroundFrame);
   word(numGroundFrames);
   if (version > 21) {
      word(baseRotation);
      word(baseTranslation);
      word(baseScale);
      word(baseObjectState);
      word(baseDecalState);
   } else if (version > 16) {
      word(baseRotation);
      // From version 17 to 21 a single base is stored for both, because rotations and translations
      // then shared one list of transforms.
      baseTranslation = baseRotation;
      word(baseObjectState);
      word(baseDecalState);
   }
   if (version > 8) {
      word(firstTrigger);
      word(numTriggers);
   } else {
      firstTrigger = numTriggers = 0;
   }
   toolBegin = 0.0f;
   if (version > 7)
      real(toolBegin);

   // Takes the two sets that only files below version 17 hold. Their contents are not used, but
   // skipping the reads would leave the later sets out of step with the stream.
   KilnIntegerSet dropped;
   set(rotationMatters);
   if (version > 21) {
      set(translationMatters);
      set(scaleMatters);
   } else {
      // The set of rotated nodes stands for translation too, as one transform carried both. No
      // scale is stored in these versions.
      translationMatters = rotationMatters;
      scaleMatters.clearAll();
   }
   if (version < 17)
      set(dropped);
   decalMatters.clearAll();
   iflMatters.clearAll();
   if (version > 10)
      set(decalMatters);
   if (version > 5)
      set(iflMatters);
   set(visMatters);
   set(frameMatters);
   set(matFrameMatters);
   if (version < 17)
      set(dropped);

   // Worked out from the sets, not read from the file: a sequence whose rotation and visibility
   // tests both pass gets 1 + 2 = 3. Code that changes the sets later has to renew these bits.
   dirtyFlags = 0;
   if (rotationMatters.testAll() || translationMatters.testAll() || scaleMatters.testAll())
      dirtyFlags |= 1;
   if (visMatters.testAll())
      dirtyFlags |= 2;
   if (frameMatters.testAll())
      dirtyFlags |= 4;
   if (matFrameMatters.testAll())
      dirtyFlags |= 8;
   if (decalMatters.testAll())
      dirtyFlags |= 16;
   if (iflMatters.testAll())
      dirtyFlags |= 32;
   return ok && stream.getStatus() == Stream::Ok;
}

// ==========================================================================
// The file
// ==========================================================================
bool KilnShape::read(Stream& stream)
{
   KilnReadVersionScope versionScope;
   U32 versionWord = 0;
   if (!stream.read(&versionWord)) {
      Con::errorf("%s", kBadShapeFile);
      return false;
   }
   // The low byte is the shape version and the upper half the exporter's: 0x00740018 gives version
   // 24 and exporter 116. smReadVersion is shared, and the sequence reader and assemble take the
   // version from it, so it must be set before either runs.
   smReadVersion = S32(versionWord & 0xFF);
   exporterVersion = S32(versionWord) >> 16;
   if (smReadVersion > CurrentVersion) {
      Con::errorf("Error: attempt to load a version %i kln-shape, can currently only load version %i and before.",
                  smReadVersion, S32(CurrentVersion));
      return false;
   }
   readVersion = smReadVersion;

   Vector<U32> part32;
   Vector<U16> part16;
   Vector<U8> part8;
   if (smReadVersion < 19) {
      Con::printf("... Shape with old version.");
      if (!readOldShape(stream, part32, part16, part8)) {
         Con::errorf("%s", kBadShapeFile);
         return false;
      }
   } else {
      U32 sizeAll = 0, start16 = 0, start8 = 0;
      stream.read(&sizeAll);
      stream.read(&start16);
      stream.read(&start8);
      // The three numbers count 4-byte words from the start of the buffer. Their order is checked
      // so that the subtractions below cannot wrap, and the 64-bit size test comes first so that
      // sizeAll * 4 fits when the buffer is allocated.
      if (stream.getStatus() != Stream::Ok || U64(sizeAll) * 4 > bytesLeft(stream) || start16 > start8 ||
          start8 > sizeAll) {
         Con::errorf("%s", kBadShapeFile);
         return false;
      }
      Vector<U8> bytes;
      bytes.setSize(sizeAll * 4);
      if (sizeAll && !stream.read(sizeAll * 4, bytes.address())) {
         Con::errorf("%s", kBadShapeFile);
         return false;
      }
      // With sizeAll 10, start16 6 and start8 8 this gives 6 words, (8 - 6) * 2 = 4 halves and (10
      // - 8) * 4 = 8 bytes.
      part32.setSize(start16);
      wordsFromBytes(bytes.address(), part32.address(), start16);
      part16.setSize((start8 - start16) * 2);
      halvesFromBytes(bytes.address() + U64(start16) * 4, part16.address(), part16.size());
      part8.setSize((sizeAll - start8) * 4);
      if (part8.size())
         std::memcpy(part8.address(), bytes.address() + U64(start8) * 4, part8.size());
      if (!readSequencesAndMaterials(stream)) {
         Con::errorf("%s", kBadShapeFile);
         return false;
      }
   }

   // checkIndices runs only on a finished assembly, since it needs the arrays in place, and init
   // only after both have passed. On failure the half-built data is freed before returning.
   if (!assemble(part32.address(), part32.size(), part16.address(), part16.size(), part8.address(), part8.size()) ||
       !checkIndices()) {
      freeShapeData();
      Con::errorf("%s", kBadShapeFile);
      return false;
   }
   init();
   return true;
}

bool KilnShape::readSequencesAndMaterials(Stream& stream)
{
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   // A sequence record holds far more than 8 bytes: a count beyond the
   // stream is a damaged file, not a reason to allocate.
   if (U64(count) * 8 > bytesLeft(stream))
      return false;
   sequences.setSize(count);
   // Each record's length depends on its version and sets, so one that fails leaves no way to find
   // the next, and reading stops.
   for (Sequence& sequence : sequences)
      if (!sequence.read(stream, true))
         return false;
   delete materialList;
   materialList = new KilnMaterialList;
   return materialList->read(stream);
}

// ==========================================================================
// Assembly
// ==========================================================================
bool KilnShape::assemble(const U32* part32, U32 size32, const U16* part16, U32 size16, const U8* part8, U32 size8)
{
   // One shared allocator serves each assembly, and its state runs from setRead to the end of the
   // second pass. A second shape must not be assembled in between.
   KilnShapeAlloc& alloc = gKilnShapeAlloc;
   const S32 version = smReadVersion;
   alloc.setRead(part32, size32, part16, size16, part8, size8, true);

   // Both passes have to make the same requests in the same order, because the block is sized by
   // the first and filled by the second. Work that differs between them hangs on writing and must
   // not take from the parts or the block.
   for (int pass = 0; pass < 2; pass++) {
      if (pass == 1) {
         shapeData = alloc.doAlloc();
         alloc.setRead(part32, size32, part16, size16, part8, size8, false);
      }
      const bool writing = pass == 1;

      // Header counts.
      const U32 numNodes = headerCount(alloc, size32);
      const U32 numObjects = headerCount(alloc, size32);
      const U32 numDecals = headerCount(alloc, size32);
      const U32 numSubtrees = headerCount(alloc, size32);
      const U32 numIflMaterials = headerCount(alloc, size32);
      U32 numNodeRotations = 0, numNodeTranslations = 0, numUniformScales = 0, numAlignedScales = 0,
          numArbitraryScales = 0;
      if (version < 22) {
         const U32 transforms = headerCount(alloc, size32);
         if (transforms < numNodes)
            alloc.fail();
         // Below version 22 one count covers the rest pose and the keyframes: 50 transforms with
         // 20 nodes leave 30 for the keyframes. With fewer transforms than nodes the result is 0
         // and does not wrap.
         numNodeRotations = numNodeTranslations = transforms - (transforms < numNodes ? transforms : numNodes);
      } else {
         numNodeRotations = headerCount(alloc, size16);
         numNodeTranslations = headerCount(alloc, size32);
         numUniformScales = headerCount(alloc, size32);
         numAlignedScales = headerCount(alloc, size32);
         numArbitraryScales = headerCount(alloc, size32);
      }
      const U32 numGroundFrames = version > 23 ? headerCount(alloc, size32) : 0;
      const U32 numObjectStates = headerCount(alloc, size32);
      const U32 numDecalStates = headerCount(alloc, size32);
      const U32 numTriggers = headerCount(alloc, size32);
      const U32 numDetails = headerCount(alloc, size32);
      const U32 numMeshes = headerCount(alloc, size32);
      const U32 numSkins = version < 23 ? headerCount(alloc, size32) : 0;
      const U32 numNames = headerCount(alloc, size8);
      smallestVisibleSize = F32(alloc.get32());
      smallestVisibleDetail = alloc.get32();
      alloc.checkGuard();

      radius = alloc.getF32();
      tubeRadius = alloc.getF32();
      center.x = alloc.getF32();
      center.y = alloc.getF32();
      center.z = alloc.getF32();
      F32 box[6];
      for (F32& v : box)
         v = alloc.getF32();
      bounds.set(Point3F(box[0], box[1], box[2]), Point3F(box[3], box[4], box[5]));
      alloc.checkGuard();

      // Records, each straight from the file into the block.
      nodes.set(records<Node>(alloc, numNodes, 5), numNodes);
      alloc.checkGuard();
      objects.set(records<Object>(alloc, numObjects, 6), numObjects);
      // Room directly behind the objects, where convertSkins appends the ones it makes. It makes
      // at most one for each skin, so numSkins records of six words are enough.
      alloc.allocShape32(times(numSkins, 6));
      alloc.checkGuard();
      decals.set(records<Decal>(alloc, numDecals, 5), numDecals);
      alloc.checkGuard();
      iflMaterials.set(records<IflMaterial>(alloc, numIflMaterials, 5), numIflMaterials);
      alloc.checkGuard();
      subtreeFirstNode.set(records<S32>(alloc, numSubtrees, 1), numSubtrees);
      subtreeFirstObject.set(records<S32>(alloc, numSubtrees, 1), numSubtrees);
      subtreeFirstDecal.set(records<S32>(alloc, numSubtrees, 1), numSubtrees);
      alloc.checkGuard();
      subtreeNumNodes.set(records<S32>(alloc, numSubtrees, 1), numSubtrees);
      subtreeNumObjects.set(records<S32>(alloc, numSubtrees, 1), numSubtrees);
      subtreeNumDecals.set(records<S32>(alloc, numSubtrees, 1), numSubtrees);
      alloc.checkGuard();
      // Not in the file, so the space is only reserved here and has no values yet.
      subtreeFirstTranslucentObject.set(static_cast<S32*>(alloc.allocShape32(numSubtrees)), numSubtrees);

      // Below version 16 a table decides which mesh slots hold a mesh.
      U32 meshSlots = numMeshes;
      const S32* meshTable = nullptr;
      if (version < 16) {
         // The table's length then sets the number of slots, which may differ from the header's
         // mesh count. A negative entry means that the slot has no mesh data to read.
         meshSlots = headerCount(alloc, size32);
         meshTable = reinterpret_cast<const S32*>(alloc.getPointer32(meshSlots));
      }

      // Rest pose.
      defaultRotations.set(static_cast<Quat16*>(alloc.copyToShape16(times(numNodes, 4), true)), numNodes);
      alloc.align32();
      defaultTranslations.set(records<Point3F>(alloc, numNodes, 3), numNodes);

      // Keyframe transforms go to vectors, which sequences may extend.
      const U32* translations = alloc.getPointer32(times(numNodeTranslations, 3));
      const U16* rotations = alloc.getPointer16(times(numNodeRotations, 4));
      if (writing && translations && rotations) {
         copyInto(nodeTranslations, translations, numNodeTranslations);
         copyInto(nodeRotations, rotations, numNodeRotations);
      }
      alloc.checkGuard();
      if (version > 21) {
         const U32* uniform = alloc.getPointer32(numUniformScales);
         const U32* aligned = alloc.getPointer32(times(numAlignedScales, 3));
         const U32* factors = alloc.getPointer32(times(numArbitraryScales, 3));
         const U16* scaleRotations = alloc.getPointer16(times(numArbitraryScales, 4));
         if (writing && uniform && aligned && factors && scaleRotations) {
            copyInto(nodeUniformScales, uniform, numUniformScales);
            copyInto(nodeAlignedScales, aligned, numAlignedScales);
            copyInto(nodeArbitraryScaleFactors, factors, numArbitraryScales);
            copyInto(nodeArbitraryScaleRotations, scaleRotations, numArbitraryScales);
         }
         alloc.align32();
         alloc.checkGuard();
      }
      if (version > 23) {
         const U32* groundTrans = alloc.getPointer32(times(numGroundFrames, 3));
         const U16* groundRots = alloc.getPointer16(times(numGroundFrames, 4));
         if (writing && groundTrans && groundRots) {
            copyInto(groundTranslations, groundTrans, numGroundFrames);
            copyInto(groundRotations, groundRots, numGroundFrames);
         }
         alloc.checkGuard();
      } else if (version < 22 && writing && !alloc.failed()) {
         // Older sequences move over the ground through node transforms
         // (counted with the rest pose first).
         for (Sequence& sequence : sequences) {
            // The index in the file counts the rest pose, while nodeTranslations starts behind it:
            // with 20 nodes, frame 50 is entry 30. The range is held against the vector in 64 bits
            // before it is used.
            const S64 first = S64(sequence.firstGroundFrame) - S64(numNodes);
            if (sequence.numGroundFrames < 0 ||
                (sequence.numGroundFrames > 0 &&
                 (first < 0 || first + sequence.numGroundFrames > S64(nodeTranslations.size())))) {
               alloc.fail();
               break;
            }
            const U32 groundStart = groundTranslations.size();
            for (S32 j = 0; j < sequence.numGroundFrames; j++) {
               groundTranslations.push_back(nodeTranslations[U32(first + j)]);
               groundRotations.push_back(nodeRotations[U32(first + j)]);
            }
            // The ground frames now have lists of their own, so the sequence points there. This
            // rewrites the sequence in place and must happen once only, hence the test on writing
            // above.
            sequence.firstGroundFrame = S32(groundStart);
            sequence.baseScale = 0;
            // The bases lose the rest pose for the same reason as the ground frames.
            sequence.baseRotation -= S32(numNodes);
            sequence.baseTranslation -= S32(numNodes);
         }
      }

      objectStates.set(records<ObjectState>(alloc, numObjectStates, 3), numObjectStates);
      // Matches the room behind the objects: convertSkins inserts one state of three words for
      // each object it makes.
      alloc.allocShape32(times(numSkins, 3));
      alloc.checkGuard();
      decalStates.set(records<S32>(alloc, numDecalStates, 1), numDecalStates);
      alloc.checkGuard();
      const U32* triggerWords = alloc.getPointer32(times(numTriggers, 2));
      if (writing && triggerWords) {
         copyInto(triggers, triggerWords, numTriggers);
      }
      alloc.checkGuard();
      details.set(records<Detail>(alloc, numDetails, 7), numDetails);
      alloc.checkGuard();
      // The code below follows detail, object and decal records in both passes, so a failed pass
      // has to end before it gets there.
      if (alloc.failed())
         return false;

      // Meshes. Levels before skipDetail are read through but not kept.
      S32 skipDetail = skippedDetails();
      Vector<S32> skipped;
      if (skipDetail > 0 && U32(skipDetail) < numDetails && details[U32(skipDetail)].subtree >= 0 &&
          U32(details[U32(skipDetail)].subtree) < numSubtrees) {
         const S32 s = details[U32(skipDetail)].subtree;
         const S32 k = details[U32(skipDetail)].objectDetail;
         // One mark for each slot: -1 while no owner has been seen, 1 to skip the mesh, 0 to keep
         // it.
         skipped.setSize(meshSlots);
         for (S32& v : skipped)
            v = -1;
         // First owner of each mesh: objects in order, then decals.
         auto mark = [&](S32 start, S32 count, bool skipThis, S32 limit) {
            for (S32 m = 0; m < count; m++) {
               const S64 slot = S64(start) + m;
               if (slot < 0 || slot >= S64(meshSlots))
                  continue;
               // The first owner decides, and later ones that share the mesh change nothing. With
               // a limit of 2, an object whose four meshes start at slot 10 marks 10 and 11 as
               // skipped and 12 and 13 as kept.
               if (skipped[U32(slot)] < 0)
                  skipped[U32(slot)] = skipThis && m < limit ? 1 : 0;
            }
         };
         // The last subtree has no next one, so its range is left open at the top.
         const S32 nextFirstObject = U32(s) + 1 < numSubtrees ? subtreeFirstObject[U32(s) + 1] : S32_MAX;
         const S32 nextFirstDecal = U32(s) + 1 < numSubtrees ? subtreeFirstDecal[U32(s) + 1] : S32_MAX;
         for (U32 o = 0; o < numObjects; o++) {
            const bool before = S32(o) < subtreeFirstObject[U32(s)];
            const bool inside = !before && S32(o) < nextFirstObject;
            // Subtrees before the chosen one lose all their meshes, the chosen one only those
            // below the detail k, and later ones none.
            mark(objects[o].startMeshIndex, objects[o].numMeshes, before || inside, before ? S32_MAX : k);
         }
         for (U32 d = 0; d < numDecals; d++) {
            const bool before = S32(d) < subtreeFirstDecal[U32(s)];
            const bool inside = !before && S32(d) < nextFirstDecal;
            mark(decals[d].startMeshIndex, decals[d].numMeshes, before || inside, before ? S32_MAX : k);
         }
      } else {
         // Set back to 0 so that the skins further down are not skipped either when the level
         // cannot be used.
         skipDetail = 0;
      }

      KilnMesh::resetSharedLists(numMeshes > numSkins ? numMeshes : numSkins);
      if (meshSlots > numMeshes)
         KilnMesh::resetSharedLists(meshSlots);
      // Each object made from skins may take one slot per detail, and there are at most numSkins
      // of them: 3 skins and 4 details need up to 12. Without details one slot per skin is still
      // needed to hold them.
      const U64 skinRoom = U64(numSkins) * (numDetails ? numDetails : 1);
      const U64 slotCount = skinRoom + meshSlots;
      KilnMesh** slots = static_cast<KilnMesh**>(alloc.allocShapeNative(slotCount * sizeof(KilnMesh*)));
      meshes.set(slots, meshSlots);
      for (U32 i = 0; i < meshSlots && !alloc.failed(); i++) {
         if (meshTable && meshTable[i] < 0)
            continue;
         const bool skip = !skipped.empty() && skipped[i] > 0;
         KilnMesh::smCurrentMeshIndex = S32(i);
         const U32 type = U32(alloc.get32());
         // A skipped mesh is still assembled, since its data must be read through to reach the
         // next one. Only its slot stays null.
         KilnMesh* mesh = KilnMesh::assembleMeshFromType(type, skip);
         if (slots)
            slots[i] = skip ? nullptr : mesh;
      }
      alloc.checkGuard();

      // Names: interned when the table exists, else kept in the block.
      const U8* nameBytes = alloc.getPointer8(0);
      // Counts the bytes used by the names. The pointer was fetched with length 0, so the read
      // position has not moved yet; it moves by the full length after the loop.
      U32 nameLength = 0;
      for (U32 n = 0; n < numNames && nameBytes; n++) {
         const U32 left = alloc.remaining8() - nameLength;
         const U8* text = nameBytes + nameLength;
         // The search stops at the end of the part, so a last name without a zero fails the pass.
         // For the names ab and c the length grows to 3 and then to 5.
         const void* end = std::memchr(text, 0, left);
         if (!end) {
            alloc.fail();
            break;
         }
         const U32 length = U32(static_cast<const U8*>(end) - text);
         if (writing && StringTable)
            names.push_back(StringTable->insertn(reinterpret_cast<const char*>(text), length, false));
         nameLength += length + 1;
      }
      if (StringTable) {
         alloc.getPointer8(nameLength);
      } else {
         const U8* copy = static_cast<const U8*>(alloc.copyToShape8(nameLength));
         // Without a table the names point into the block and last only as long as it does. Each
         // step goes past one string and its zero.
         for (U32 at = 0; writing && copy && at < nameLength; at += U32(std::strlen(reinterpret_cast<const char*>(copy + at))) + 1)
            names.push_back(reinterpret_cast<const char*>(copy + at));
      }
      alloc.align32();
      alloc.checkGuard();

      // Skins of older files stand apart from the objects.
      if (version < 23) {
         detailFirstSkin.set(records<S32>(alloc, numDetails, 1), numDetails);
         const S32* detailNumSkins = records<S32>(alloc, numDetails, 1);
         alloc.checkGuard();
         // convertSkins uses both lists to index the skin slots, so negative values are refused
         // before it runs.
         for (U32 j = 0; j < numDetails && detailNumSkins && detailFirstSkin.address(); j++)
            if (detailFirstSkin[j] < 0 || detailNumSkins[j] < 0)
               alloc.fail();
         KilnMesh::resetSharedLists(numSkins);
         const U32 a = meshSlots;
         // Skins are stored detail by detail, so those before the first skin of the kept level are
         // dropped: a first skin of 5 skips skins 0 to 4.
         const S32 skipSkin = skipDetail > 0 && detailFirstSkin.address() ? detailFirstSkin[U32(skipDetail)] : 0;
         for (U32 i = 0; i < numSkins && !alloc.failed(); i++) {
            const bool skip = S32(i) < skipSkin;
            KilnMesh::smCurrentMeshIndex = S32(i);
            // The type is given here because skins have no type word in the data, unlike the
            // meshes above.
            KilnMesh* mesh = KilnMesh::assembleMeshFromType(KilnMesh::SkinMeshType, skip);
            if (slots)
               slots[a + i] = skip ? nullptr : mesh;
         }
         alloc.checkGuard();
         if (writing && !alloc.failed()) {
            // The skins lie behind the mesh slots, and the list is widened to cover them before
            // convertSkins regroups them.
            meshes.set(slots, a + numSkins);
            if (numSkins)
               convertSkins(a, numSkins, detailNumSkins, numObjects, numSubtrees);
         }
      }

      alloc.align32();
      alphaIn.set(static_cast<F32*>(alloc.allocShape32(numDetails)), numDetails);
      alphaOut.set(static_cast<F32*>(alloc.allocShape32(numDetails)), numDetails);
      if (alloc.failed())
         return false;
   }
   return true;
}

void KilnShape::convertSkins(U32 firstSkin, U32 numSkins, const S32* detailNumSkins, U32 numObjects,
                             U32 numSubtrees)
{
   KilnMesh** slots = meshes.address();
   // Slots of skipped skins are null and do not count, so the loop below ends when the kept ones
   // are used up.
   U32 present = 0;
   for (U32 i = 0; i < numSkins; i++)
      if (slots[firstSkin + i])
         present++;

   Vector<KilnMesh*> collected;
   U32 placed = 0, newObjects = 0;
   while (placed < present) {
      // Each round makes one object with at most one skin from each detail. If detail 0 has skins
      // 0 and 1 and detail 1 has skin 2, the first round takes 0 and 2, and the second takes 1
      // alone.
      Object object = {0, 0, S32(firstSkin + collected.size()), -1, -1, -1};
      const U32 placedBefore = placed;
      for (U32 j = 0; j < details.size(); j++) {
         bool found = false;
         const S64 end = S64(detailFirstSkin[j]) + detailNumSkins[j];
         for (S64 s = detailFirstSkin[j]; s < S64(numSkins) && s < end; s++)
            if (KilnMesh*& skin = slots[firstSkin + U32(s)]) {
               collected.push_back(skin);
               // Clearing the slot marks the skin as taken, so the next round finds the one after
               // it.
               skin = nullptr;
               placed++;
               found = true;
               break;
            }
         // The null keeps a mesh's place in the object equal to its detail number. Nulls at the
         // end carry nothing and are trimmed below.
         if (!found)
            collected.push_back(nullptr);
         object.numMeshes++;
      }
      while (object.numMeshes > 0 && !collected.last()) {
         collected.pop_back();
         object.numMeshes--;
      }
      if (object.numMeshes > 0)
         objects[numObjects + newObjects++] = object;
      // Skins that no detail's range reaches are left out.
      if (placed == placedBefore)
         break;
   }
   // Written back only now, as the loop above still reads the slots.
   for (U32 i = 0; i < collected.size(); i++)
      slots[firstSkin + i] = collected[i];
   meshes.set(slots, firstSkin + collected.size());
   objects.set(objects.address(), numObjects + newObjects);
   // The new objects stand at the end of the array, which is also the end of the range when there
   // is one subtree.
   if (numSubtrees == 1)
      subtreeNumObjects[0] += S32(newObjects);

   // One rest state per new object, after the existing objects' rest states.
   if (newObjects) {
      ObjectState* states = objectStates.address();
      const U32 count = objectStates.size();
      const U32 restEnd = numObjects < count ? numObjects : count;
      // The regions overlap, so this must be memmove. With 4 objects, 10 states and 2 new objects,
      // states 4 to 9 move to 6 to 11, and places 4 and 5 take the new rest states.
      std::memmove(states + restEnd + newObjects, states + restEnd, sizeof(ObjectState) * (count - restEnd));
      for (U32 i = 0; i < newObjects; i++)
         states[restEnd + i] = {1.0f, 0, 0};
      objectStates.set(states, count + newObjects);
      // The keyframe states have moved up by this much, so a base of 4 becomes 6 in that example.
      for (Sequence& sequence : sequences)
         sequence.baseObjectState += S32(newObjects);
   }
}

// ==========================================================================
// Animated materials
// ==========================================================================
void KilnShape::initIflMaterials(const char* path)
{
   if ((flags & IflInit) || !materialList)
      return;
   // Set before the work starts: a second call would append the same frames to the material list
   // again.
   flags |= IflInit;
   for (IflMaterial& ifl : iflMaterials) {
      // Frames are appended to the end of the list, so those of one material stand in a row from
      // here.
      ifl.firstFrame = S32(materialList->size());
      ifl.firstFrameOffTime = S32(iflFrameOffTimes.size());
      ifl.numFrames = 0;

      char name[512];
      Str::copyN(name, getName(ifl.nameIndex), sizeof(name) - 1);
      name[sizeof(name) - 1] = 0;
      for (char* c = name; *c; c++)
         if (*c == '\\')
            *c = '/';
      char fullPath[1024];
      Str::format(fullPath, sizeof(fullPath), "%s/%s", path ? path : "", name);
      Stream* stream = ResourceManager ? ResourceManager->openStream(fullPath) : nullptr;
      if (!stream || stream->getStatus() != Stream::Ok) {
         if (stream)
            ResourceManager->closeStream(stream);
         // Without a list file the material falls back to its own slot with 0 frames, and the
         // other materials are still loaded.
         ifl.firstFrame = ifl.materialSlot;
         continue;
      }
      U32 totalTicks = 0;
      while (stream->getStatus() == Stream::Ok) {
         char line[512];
         stream->readLine(reinterpret_cast<U8*>(line), sizeof(line));
         for (char* c = line; *c; c++)
            if (*c == '\t')
               *c = ' ';
         char* text = line;
         while (*text == ' ')
            text++;
         if (!*text)
            continue;
         // A line is a name and an optional duration. Cutting at the space first means that the
         // search for a dot sees only the name, so "fire01.png 3" gives fire01 and 3.
         char* space = Str::findChar(text, ' ');
         S32 ticks = 0;
         if (space) {
            *space = 0;
            ticks = Str::toInt(space + 1);
         }
         if (char* dot = Str::findChar(text, '.'))
            *dot = 0;
         // A duration that is absent, zero or negative counts as one tick, so each frame's end
         // lies after the one before it.
         totalTicks += ticks > 0 ? U32(ticks) : 1;
         materialList->push_back(text, KilnMaterialList::IflFrame, -1, -1, -1, 1.0f, 1.0f);
         // The time at which the frame ends, in seconds from the start at 30 ticks a second:
         // durations of 3 and 6 give 0.1 and 0.3.
         iflFrameOffTimes.push_back(F32(totalTicks) * (1.0f / 30.0f));
         ifl.numFrames++;
      }
      ResourceManager->closeStream(stream);
   }
}
