/*
 * Declares, sends and applies a list of extra sequence files for one shape. Each entry is a file
 * name, optionally followed by a space or tab and a new name for the sequence. packData sends the
 * filled entries, unpackData keeps those that confinedName accepts, and preload opens the files
 * and imports them into the shape, which other datablocks may share. The shape's
 * sequencesConstructed flag stops a second import.
 */
#include "kiln/kilnShapeConstructor.h"

#include "base/str.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "kiln/kilnShape.h"
#include "script/consoleTypes.h"
#include "script/scriptFiles.h"

IMPLEMENT_CO_DATABLOCK_V1(KilnShapeConstructor);

namespace
{
// Both confinedName and preload cut the file name at the first such character and must go on
// agreeing, otherwise the path checked would not be the path opened.
bool isSeparator(char c)
{
   return c == ' ' || c == '\t';
}

// A file name that came from the network may only name the game's own files.
InternedString confinedName(const char* name)
{
   if (!name[0])
      return nullptr;
   char path[256];
   Str::copyN(path, name, sizeof(path) - 1);
   path[sizeof(path) - 1] = 0;
   for (char* c = path; *c; c++)
      if (isSeparator(*c)) {
         *c = 0;
         break;
      }
   if (!ScriptFiles::isConfinedPath(path)) {
      Con::warnf("KilnShapeConstructor: refused the file '%s' from the server", name);
      return nullptr;
   }
   // Keeps the whole text, new name included: for 'anims/run.seq jog' the check above sees
   // 'anims/run.seq' and the field holds both words.
   return StringTable->insert(name, false);
}
}

KilnShapeConstructor::KilnShapeConstructor() = default;

void KilnShapeConstructor::declareFields()
{
   Parent::declareFields();
   addGroup("Media");
   addField("baseShape", TypeFilename, Offset(mBaseShape, KilnShapeConstructor));
   endGroup("Media");
   addGroup("Sequences");
   for (U32 i = 0; i < MaxSequences; i++) {
      char name[32];
      Str::format(name, sizeof(name), "sequence%u", i);
      addField(name, TypeFilename, Offset(mSequences, KilnShapeConstructor) + i * sizeof(InternedString));
   }
   endGroup("Sequences");
}

void KilnShapeConstructor::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeString(mBaseShape ? mBaseShape : "");
   U32 count = 0;
   for (InternedString sequence : mSequences)
      if (sequence && sequence[0])
         count++;
   // Seven bits hold up to 127, which is MaxSequences; a larger maximum needs a wider count here
   // and in unpackData.
   stream->writeInt(S32(count), 7);
   for (InternedString sequence : mSequences)
      if (sequence && sequence[0])
         stream->writeString(sequence);
}

void KilnShapeConstructor::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   char text[256];
   stream->readString(text);
   mBaseShape = confinedName(text);
   const U32 count = U32(stream->readInt(7));
   for (U32 i = 0; i < MaxSequences; i++) {
      if (i < count) {
         stream->readString(text);
         mSequences[i] = confinedName(text);
      } else {
         // Clears slots past the count, so names from an earlier unpack do not linger.
         mSequences[i] = nullptr;
      }
   }
}

bool KilnShapeConstructor::preload(bool server, char errorBuffer[256])
{
   if (!Parent::preload(server, errorBuffer))
      return false;
   mShape = ResourceHandle(mBaseShape ? mBaseShape : "");
   KilnShape* shape = mShape.get<KilnShape>();
   if (!shape)
      return false;
   if (shape->sequencesConstructed)
      return true;

   // Either every listed file is imported or none is: a later preload of a
   // datablock for this shape then imports them all once.
   const KilnShape::SequenceMark mark = shape->markSequences();
   bool failed = false;
   for (U32 i = 0; i < MaxSequences; i++) {
      const char* field = mSequences[i];
      if (!field || !field[0])
         break;
      char fileName[256];
      Str::copyN(fileName, field, sizeof(fileName) - 1);
      fileName[sizeof(fileName) - 1] = 0;
      char* rename = nullptr;
      for (char* c = fileName; *c; c++)
         if (isSeparator(*c)) {
            *c = 0;
            rename = c + 1;
            break;
         }

      Stream* stream = ResourceManager ? ResourceManager->openStream(fileName) : nullptr;
      if (!stream || stream->getStatus() != Stream::Ok) {
         if (stream)
            ResourceManager->closeStream(stream);
         Str::format(errorBuffer, 256, "Missing sequence %s for %s", field, mBaseShape ? mBaseShape : "");
         failed = true;
         // The remaining files are still tried, but nothing is kept: the rollback after the loop
         // undoes them.
         continue;
      }
      const bool imported = shape->importSequences(*stream) && stream->getStatus() == Stream::Ok;
      ResourceManager->closeStream(stream);
      if (!imported) {
         Str::format(errorBuffer, 256, "Load sequence %s failed for %s", field, mBaseShape ? mBaseShape : "");
         // A refused import has already undone its own file; this also undoes the files imported
         // earlier in the loop.
         shape->rollBackSequences(mark);
         return false;
      }

      if (rename) {
         while (isSeparator(*rename))
            rename++;
         if (*rename && !shape->sequences.empty()) {
            S32 nameIndex = shape->findName(rename);
            if (nameIndex < 0) {
               shape->names.push_back(StringTable->insert(rename, false));
               nameIndex = S32(shape->names.size()) - 1;
            }
            // The new name goes to the last sequence in the shape, so of a file with several
            // sequences just the final one is renamed.
            shape->sequences.last().nameIndex = nameIndex;
         }
      }
   }
   if (failed) {
      shape->rollBackSequences(mark);
      return false;
   }
   shape->sequencesConstructed = true;
   return true;
}
