#pragma once
// The one way every persistent 2D class writes itself to a stream and reads
// itself back: a 4-character header ID, a version, then the body of that
// version from the class's table of rows. Old rows stay loadable; the last
// row writes. A serialise key per save pass keeps an object from being
// written twice in one pass.
#include "core/stream.h"
#include "base/tVector.h"

class plxSceneGraph;
class plxSceneObject;

/// Four characters in file order as the 32-bit little-endian header word.
constexpr U32 plxHeaderId(const char (&id)[5])
{
   return U32(U8(id[0])) | U32(U8(id[1])) << 8 | U32(U8(id[2])) << 16 | U32(U8(id[3])) << 24;
}

/// What a load receives besides the stream and hands on to the version's
/// load function unchanged: the scene being loaded into, the objects loaded
/// so far in this load, and whether this is an object copy.
struct plxLoadContext
{
   plxSceneGraph* sceneGraph = nullptr;
   Vector<plxSceneObject*>* loadedObjects = nullptr;
   bool isCopy = false;
};

/// One row of a class's version table.
template <class T>
struct plxVersionHandler
{
   U32 version;
   bool deprecated;
   bool (*load)(T& object, Stream& stream, const plxLoadContext& context);
   bool (*save)(T& object, Stream& stream, U32 serialiseKey, S32 serialiseID);
};

namespace plxStreamHeader
{
/// "$pref::PLX::warnFileDeprecated" (false when unset).
bool warnDeprecated();
/// True when the level has not yet been written under this key (and records
/// it); false means it was written in this pass already.
bool claimKey(U32& lastSerialiseKey, U32 serialiseKey);
bool write(Stream& stream, const char* className, U32 headerId, U32 version);
/// Reads the header word and the version; false (with the class's warning
/// for a wrong header) when either is missing or the header differs.
bool read(Stream& stream, const char* className, U32 headerId, U32& version);
void warnNoHandler(const char* className, const char* operation, U32 version);
void warnDeprecatedVersion(const char* className, bool saving, U32 version);
}

/// A class's rows with its name and header ID.
template <class T>
struct plxVersionTable
{
   const char* className;
   U32 headerId;
   const plxVersionHandler<T>* rows;
   U32 rowCount;

   const plxVersionHandler<T>* find(U32 version) const
   {
      for (U32 i = 0; i < rowCount; i++)
         if (rows[i].version == version)
            return &rows[i];
      return nullptr;
   }
   U32 newestVersion() const { return rows[rowCount - 1].version; }

   /// The header, the newest version and its body (what follows any base
   /// record and serialise ID).
   bool save(T& object, Stream& stream, U32 serialiseKey, S32 serialiseID) const
   {
      const U32 version = newestVersion();
      if (!plxStreamHeader::write(stream, className, headerId, version))
         return false;
      const plxVersionHandler<T>* row = find(version);
      if (!row) {
         plxStreamHeader::warnNoHandler(className, "saveStream", version);
         return false;
      }
      if (row->deprecated && plxStreamHeader::warnDeprecated())
         plxStreamHeader::warnDeprecatedVersion(className, true, version);
      return row->save(object, stream, serialiseKey, serialiseID);
   }

   /// The header, then the body of the version found there.
   bool load(T& object, Stream& stream, const plxLoadContext& context) const
   {
      U32 version;
      if (!plxStreamHeader::read(stream, className, headerId, version))
         return false;
      const plxVersionHandler<T>* row = find(version);
      if (!row) {
         plxStreamHeader::warnNoHandler(className, "loadStream", version);
         return false;
      }
      if (row->deprecated && plxStreamHeader::warnDeprecated())
         plxStreamHeader::warnDeprecatedVersion(className, false, version);
      return row->load(object, stream, context);
   }
};
