#pragma once
// One record of properties per material name (detail texture, environment
// map, sound, colours), filled by scripts through addMaterialMapping and read
// by shapes when they pick how a material looks and sounds.
#include "base/stringTable.h"
#include "base/tVector.h"
#include "math/mColor.h"
#include "sim/simObject.h"

class MaterialPropertyMap : public SimObject
{
   typedef SimObject Parent;

public:
   struct MapEntry
   {
      InternedString name;
      InternedString detailMap;
      InternedString environmentMap;
      /// Two values that no mapping parameter sets.
      U32 unset[2];
      F32 environmentCoefficient;
      /// The sound type, -1 for none.
      S32 sound;
      ColorF color;
      ColorF color2;
   };

   MaterialPropertyMap() = default;
   DECLARE_CONOBJECT(MaterialPropertyMap);

   /// The record of the name, compared without case, or null.
   const MapEntry* getMapEntry(const char* name) const;
   /// Its index, or -1.
   S32 getIndexFromName(const char* name) const;
   const MapEntry* getMapEntryFromIndex(S32 index) const;
   U32 getEntryCount() const { return mEntries.size(); }

   /// argv[0] is the material name, the rest its parameters
   /// ("detail:", "environment:", "color:", "sound:").
   bool addMapping(S32 argc, const char** argv);

private:
   Vector<MapEntry> mEntries;
};
