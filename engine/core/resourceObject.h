#pragma once
// The resource entry as far as the resource dictionary sees it: its key, the
// archive strings, its flags and its chain link. The resource manager extends
// this record with the rest of an entry (purge and resource lists, sizes,
// instance, lock count, CRC); the dictionary relies only on these fields.
#include "platform/types.h"
#include "core/stringTable.h"

class ResourceObject
{
public:
   enum Flags : U32
   {
      ZipEntry = 1 << 0,   ///< an entry of a mounted zip archive
      LooseFile = 1 << 1,  ///< a file on disk
      AddedEntry = 1 << 2, ///< created in memory, or not confirmed by the last scan
   };

   ResourceObject* nextEntry = nullptr; ///< next entry of the dictionary chain
   U32 flags = AddedEntry;
   InternedString path = nullptr;       ///< directory, null at the root
   InternedString name = nullptr;
   InternedString zipPath = nullptr;
   InternedString zipName = nullptr;
};
