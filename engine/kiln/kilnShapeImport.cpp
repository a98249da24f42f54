// Appending the sequences of a sequence file to a loaded shape: the file's
// nodes are matched to the shape's by name, its keyframes are appended to
// the shape's vectors and its sequences re-pointed at them. A file that
// fails anywhere leaves the shape exactly as it was.
#include "kiln/kilnShape.h"

#include <cstring>

#include "base/log.h"
#include "core/stream.h"

namespace
{
const char* const kBadFile = "Error: bad shape file.";

// Yields 0 when the position is at or past the end, where an unsigned subtraction would wrap to a
// huge number.
U64 bytesLeft(Stream& stream)
{
   const U32 size = stream.getStreamSize();
   const U32 at = stream.getPosition();
   return size > at ? size - at : 0;
}

// A word count of records of at least bytesEach bytes that the stream holds.
bool readCount(Stream& stream, U32 bytesEach, U32& count)
{
   // The product is taken in 64 bits so that a huge count cannot wrap below the limit. With 100
   // bytes left and 12 per record, 8 records (96) pass and 9 (108) do not. This bounds the loops
   // and the setSize call that use the count.
   S32 value = 0;
   if (!stream.read(&value) || value < 0 || U64(value) * bytesEach > bytesLeft(stream))
      return false;
   count = U32(value);
   return true;
}

bool readName(Stream& stream, char name[KilnShape::MaxNameLength + 1])
{
   U32 length = 0;
   if (!readCount(stream, 1, length) || length > KilnShape::MaxNameLength)
      return false;
   if (length && !stream.read(length, name))
      return false;
   name[length] = 0;
   // A zero byte inside the name ends strlen early and refuses the name, as later string lookups
   // would see just the part before it.
   return std::strlen(name) == length;
}

bool readQuat(Stream& stream, Quat16& q)
{
   return stream.read(&q.x) && stream.read(&q.y) && stream.read(&q.z) && stream.read(&q.w);
}

bool readPoint(Stream& stream, Point3F& p)
{
   return stream.read(&p.x) && stream.read(&p.y) && stream.read(&p.z);
}

// Regroups data stored keyframe by keyframe into data stored member by member. Two members over
// three keyframes arrive as A0 B0 A1 B1 A2 B2 and end as A0 A1 A2 B0 B1 B2: B0 has k 0 and m 1, so
// it moves from base + 1 to base + 3. If the run does not fit the vector the result is false and
// the data is untouched.
template <class T>
bool reorderKeys(Vector<T>& data, S32 base, U32 members, S32 keyframes)
{
   if (!members || !keyframes)
      return true;
   if (base < 0 || U64(base) + U64(members) * U32(keyframes) > data.size())
      return false;
   // Reading from a copy is needed because the writes overwrite entries not yet moved: A1 lands
   // where B0 was.
   Vector<T> copy;
   copy.setSize(members * U32(keyframes));
   for (U32 i = 0; i < copy.size(); i++)
      copy[i] = data[U32(base) + i];
   for (U32 k = 0; k < U32(keyframes); k++)
      for (U32 m = 0; m < members; m++)
         data[U32(base) + m * U32(keyframes) + k] = copy[k * members + m];
   return true;
}
}

// Reads the file in its stored order: node names, old keyframe table, transforms, sequences,
// triggers. New data is appended straight to the shape's vectors, so a failure has to leave
// through failWith, which cuts them back to the mark.
bool KilnShape::importSequences(Stream& stream)
{
   KilnReadVersionScope versionScope;
   const SequenceMark mark = markSequences();
   auto failWith = [&](const char* message) {
      // A null message means that the caller has already logged its own.
      if (message)
         Con::errorf("%s", message);
      rollBackSequences(mark);
      return false;
   };

   S32 version = 0;
   if (!stream.read(&version))
      return failWith(kBadFile);
   smReadVersion = version;
   if (version > CurrentVersion) {
      Con::errorf("Sequence import failed:  shape exporter newer than running executable.");
      return failWith(nullptr);
   }

   // Node map: the k-th use of a name is the k-th shape node of that name.
   U32 fileNodes = 0;
   if (!readCount(stream, 4, fileNodes))
      return failWith(kBadFile);
   Vector<S32> nodeMap;
   Vector<S32> mappedNames;
   for (U32 i = 0; i < fileNodes; i++) {
      char name[MaxNameLength + 1];
      if (!readName(stream, name))
         return failWith(kBadFile);
      S32 nameIndex = findName(name);
      if (nameIndex < 0) {
         names.push_back(StringTable ? StringTable->insert(name, false) : nullptr);
         nameIndex = S32(names.size()) - 1;
      }
      U32 occurrence = 0;
      // Counts the earlier file nodes of this name. If 'Bone' comes twice in the file, the second
      // one has occurrence 1.
      for (S32 earlier : mappedNames)
         if (earlier == nameIndex)
            occurrence++;
      S32 node = -1;
      U32 seen = 0;
      // seen goes up just on a name match, because && skips the rest otherwise. For occurrence 1
      // the first match compares 0 and goes on, and the second compares 1 and ends the loop.
      for (U32 n = 0; n < nodes.size() && node < 0; n++)
         if (nodes[n].nameIndex == nameIndex && seen++ == occurrence)
            node = S32(n);
      if (node < 0) {
         if (occurrence)
            Con::errorf("Sequence import failed: sequence node \"%s\" duplicated more in sequence than in shape.",
                        name);
         else
            Con::errorf("Sequence import failed:  sequence node \"%s\" not found in base shape.", name);
         return failWith(nullptr);
      }
      nodeMap.push_back(node);
      mappedNames.push_back(nameIndex);
   }

   S32 ignored = 0, oldObjectCount = 0;
   if (!stream.read(&ignored) || !stream.read(&oldObjectCount))
      return failWith(kBadFile);
   Vector<KilnOldKeyframe> keyframes;
   // Before version 17 a sequence finds its starting indices through this table; its
   // oldFirstKeyframe picks the entry further down.
   if (version < 17) {
      U32 numKeys = 0;
      if (!readCount(stream, 12, numKeys))
         return failWith(kBadFile);
      keyframes.setSize(numKeys);
      for (KilnOldKeyframe& key : keyframes)
         if (!stream.read(&key.transformBase) || !stream.read(&key.objectStateBase) ||
             !stream.read(&key.decalStateBase))
            return failWith(kBadFile);
   }

   // Where the file's keyframes land in the shape's vectors. Older files
   // count their transforms with the rest pose first.
   const S64 transformAdjust = version < 22 ? S64(fileNodes) : 0;
   // The offsets are taken before anything is appended, as each push changes the sizes. In a
   // version 21 file with 10 nodes, index 10 is the first after the rest pose; if the shape holds
   // 100 rotations, it becomes 10 + 100 - 10 = 100. An offset can be negative, hence the signed
   // type.
   const S64 rotationOffset = S64(nodeRotations.size()) - transformAdjust;
   const S64 translationOffset = S64(nodeTranslations.size()) - transformAdjust;
   const S32 uniformOffset = S32(nodeUniformScales.size());
   const S32 alignedOffset = S32(nodeAlignedScales.size());
   const S32 arbitraryOffset = S32(nodeArbitraryScaleFactors.size());
   // Older files have no separate ground vectors; their ground frames are copied out of the node
   // transforms below, which sets firstGroundFrame afresh.
   const S32 groundOffset = version < 22 ? 0 : S32(groundTranslations.size());
   const S32 triggerOffset = S32(triggers.size());

   U32 count = 0;
   if (version >= 22) {
      if (!readCount(stream, 8, count))
         return failWith(kBadFile);
      for (U32 i = 0; i < count; i++) {
         Quat16 q;
         if (!readQuat(stream, q))
            return failWith(kBadFile);
         nodeRotations.push_back(q);
      }
      if (!readCount(stream, 12, count))
         return failWith(kBadFile);
      for (U32 i = 0; i < count; i++) {
         Point3F p;
         if (!readPoint(stream, p))
            return failWith(kBadFile);
         nodeTranslations.push_back(p);
      }
      if (!readCount(stream, 4, count))
         return failWith(kBadFile);
      for (U32 i = 0; i < count; i++) {
         F32 s;
         if (!stream.read(&s))
            return failWith(kBadFile);
         nodeUniformScales.push_back(s);
      }
      if (!readCount(stream, 12, count))
         return failWith(kBadFile);
      for (U32 i = 0; i < count; i++) {
         Point3F p;
         if (!readPoint(stream, p))
            return failWith(kBadFile);
         nodeAlignedScales.push_back(p);
      }
      // One count covers two arrays, first all rotations and then all factors: 8 + 12 = 20 bytes
      // per entry.
      if (!readCount(stream, 20, count))
         return failWith(kBadFile);
      for (U32 i = 0; i < count; i++) {
         Quat16 q;
         if (!readQuat(stream, q))
            return failWith(kBadFile);
         nodeArbitraryScaleRotations.push_back(q);
      }
      for (U32 i = 0; i < count; i++) {
         Point3F p;
         if (!readPoint(stream, p))
            return failWith(kBadFile);
         nodeArbitraryScaleFactors.push_back(p);
      }
      if (!readCount(stream, 20, count))
         return failWith(kBadFile);
      for (U32 i = 0; i < count; i++) {
         Point3F p;
         if (!readPoint(stream, p))
            return failWith(kBadFile);
         groundTranslations.push_back(p);
      }
      for (U32 i = 0; i < count; i++) {
         Quat16 q;
         if (!readQuat(stream, q))
            return failWith(kBadFile);
         groundRotations.push_back(q);
      }
   } else {
      // Here a record holds a rotation and a translation side by side, so both vectors grow by the
      // same count.
      if (!readCount(stream, 20, count))
         return failWith(kBadFile);
      for (U32 i = 0; i < count; i++) {
         Quat16 q;
         Point3F p;
         if (!readQuat(stream, q) || !readPoint(stream, p))
            return failWith(kBadFile);
         nodeRotations.push_back(q);
         nodeTranslations.push_back(p);
      }
   }

   U32 numSequences = 0;
   if (!stream.read(&ignored) || !readCount(stream, 16, numSequences))
      return failWith(kBadFile);
   for (U32 i = 0; i < numSequences; i++) {
      char name[MaxNameLength + 1];
      if (!readName(stream, name))
         return failWith(kBadFile);
      Sequence sequence;
      if (!sequence.read(stream, false))
         return failWith(kBadFile);
      sequence.nameIndex = findName(name);
      if (sequence.nameIndex < 0) {
         names.push_back(StringTable ? StringTable->insert(name, false) : nullptr);
         sequence.nameIndex = S32(names.size()) - 1;
      }
      if (version >= 17) {
         sequence.baseRotation = S32(sequence.baseRotation + rotationOffset);
         sequence.baseTranslation = S32(sequence.baseTranslation + translationOffset);
      }
      // Each kind of scale has its own vector, so the flags decide which offset applies; arbitrary
      // scale wins if both flags are set.
      if (version >= 22) {
         if (sequence.testFlag(Sequence::ArbitraryScale))
            sequence.baseScale += arbitraryOffset;
         else if (sequence.testFlag(Sequence::AlignedScale))
            sequence.baseScale += alignedOffset;
         else
            sequence.baseScale += uniformOffset;
      }
      // The file's node sets name the file's nodes.
      KilnIntegerSet* nodeSets[3] = {&sequence.rotationMatters, &sequence.translationMatters, &sequence.scaleMatters};
      // Builds a new set instead of editing this one, because a mapped number could be met again
      // later in the walk. If nodeMap[2] is 7, member 2 becomes 7; a member beyond the end of
      // nodeMap fails the file.
      for (KilnIntegerSet* set : nodeSets) {
         KilnIntegerSet mapped;
         for (S32 m = set->start(); m < S32(KilnIntegerSet::MaxSize); set->next(m)) {
            if (U32(m) >= nodeMap.size())
               return failWith(kBadFile);
            mapped.set(U32(nodeMap[U32(m)]));
         }
         *set = mapped;
      }
      // The triggers follow the sequences in the file, but the offset is already right: they will
      // be appended behind those the shape held at the start.
      sequence.firstTrigger += triggerOffset;
      sequence.firstGroundFrame += groundOffset;

      if (version < 17 && sequence.numKeyframes > 0) {
         if (sequence.oldFirstKeyframe < 0 || U32(sequence.oldFirstKeyframe) >= keyframes.size())
            return failWith(kBadFile);
         const KilnOldKeyframe& key = keyframes[U32(sequence.oldFirstKeyframe)];
         const U32 rotated = sequence.rotationMatters.count();
         KilnIntegerSet objectSet = sequence.visMatters;
         objectSet.overlap(sequence.frameMatters);
         objectSet.overlap(sequence.matFrameMatters);
         sequence.baseRotation = sequence.baseTranslation = rotated ? S32(key.transformBase + rotationOffset) : 0;
         sequence.baseObjectState = objectSet.testAll() ? key.objectStateBase : 0;
         sequence.baseDecalState = sequence.decalMatters.testAll() ? key.decalStateBase : 0;
         // Old files group the transforms by keyframe, while the shape keeps each node's keyframes
         // together.
         if (!reorderKeys(nodeTranslations, sequence.baseTranslation, rotated, sequence.numKeyframes) ||
             !reorderKeys(nodeRotations, sequence.baseRotation, rotated, sequence.numKeyframes))
            return failWith(kBadFile);
      }
      if (version < 22) {
         const S64 first = S64(sequence.firstGroundFrame) + rotationOffset;
         // Checked in 64 bits, where adding the frame count cannot overflow. With no ground
         // frames, first is not used and may have any value.
         if (sequence.numGroundFrames < 0 ||
             (sequence.numGroundFrames > 0 &&
              (first < 0 || first + sequence.numGroundFrames > S64(nodeTranslations.size()))))
            return failWith(kBadFile);
         const U32 groundStart = groundTranslations.size();
         for (S32 j = 0; j < sequence.numGroundFrames; j++) {
            groundTranslations.push_back(nodeTranslations[U32(first + j)]);
            groundRotations.push_back(nodeRotations[U32(first + j)]);
         }
         // From here on the sequence refers to the copies. If 40 ground frames existed and 5 were
         // copied, the sequence starts at 40 and ends at 44.
         sequence.firstGroundFrame = S32(groundStart);
      }
      sequences.push_back(sequence);
   }

   if (version >= 9) {
      if (!readCount(stream, 8, count))
         return failWith(kBadFile);
      for (U32 i = 0; i < count; i++) {
         Trigger trigger;
         if (!stream.read(&trigger.state) || !stream.read(&trigger.pos))
            return failWith(kBadFile);
         triggers.push_back(trigger);
      }
   }

   // Waits until the triggers are in, so that the check sees complete vectors. Starting at the
   // mark leaves out sequences that were there before.
   for (U32 i = mark.sequences; i < sequences.size(); i++)
      if (!checkSequence(sequences[i]))
         return failWith(kBadFile);
   // Runs after the last step that can fail, so a rejected file does not get this far.
   init();
   return true;
}
