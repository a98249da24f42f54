/*
 * Stores one record per material name and fills it from script parameters of the form
 * "keyword:value". addMapping finds or creates the record, then applies the parameters from left
 * to right, so a repeated keyword takes its last value. The lookups share one case-insensitive
 * search by name, and because addMapping uses it too, a name never gets a second record.
 */
#include "xgl/materialPropertyMap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/log.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(MaterialPropertyMap);

namespace
{
bool hasPrefix(const char* text, const char* prefix)
{
   return Str::compareNoCaseN(text, prefix, std::strlen(prefix)) == 0;
}

const char* skipBlanks(const char* text)
{
   while (*text == ' ' || *text == '\t')
      text++;
   return text;
}
} // namespace

const MaterialPropertyMap::MapEntry* MaterialPropertyMap::getMapEntry(const char* name) const
{
   const S32 index = getIndexFromName(name);
   // Points at the stored record, not a copy, so mapping the same name again changes what the
   // caller sees.
   return index >= 0 ? &mEntries[U32(index)] : nullptr;
}

S32 MaterialPropertyMap::getIndexFromName(const char* name) const
{
   if (!name)
      return -1;
   for (U32 i = 0; i < mEntries.size(); i++)
      if (Str::compareNoCase(mEntries[i].name, name) == 0)
         return S32(i);
   return -1;
}

const MaterialPropertyMap::MapEntry* MaterialPropertyMap::getMapEntryFromIndex(S32 index) const
{
   // Accepts the -1 that getIndexFromName returns for an unknown name and answers null.
   return index >= 0 && U32(index) < mEntries.size() ? &mEntries[U32(index)] : nullptr;
}

bool MaterialPropertyMap::addMapping(S32 argc, const char** argv)
{
   if (argc < 1 || !argv[0])
      return false;
   const InternedString name = StringTable->insert(argv[0]);
   S32 index = getIndexFromName(name);
   if (index >= 0) {
      Con::warnfType(ConsoleLogEntry::General, "Warning, overwriting material properties for: %s", name);
   } else {
      MapEntry entry = {};
      entry.name = name;
      entry.sound = -1;
      entry.color = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
      entry.color2 = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
      mEntries.push_back(entry);
      index = S32(mEntries.size()) - 1;
   }
   MapEntry& entry = mEntries[U32(index)];
   // A reused record loses its map names here, while its sound, colours and coefficient keep their
   // earlier values until a parameter replaces them.
   entry.detailMap = nullptr;
   entry.environmentMap = nullptr;
   entry.unset[0] = entry.unset[1] = 0;

   for (S32 i = 1; i < argc; i++) {
      const char* param = argv[i] ? argv[i] : "";
      if (hasPrefix(param, "detail:")) {
         entry.detailMap = StringTable->insert(skipBlanks(param + 7));
      } else if (hasPrefix(param, "environment:")) {
         // The map's name runs to the next space; the coefficient follows
         // it, and is 0 when nothing follows.
         const char* start = skipBlanks(param + 12);
         // Only a space ends the name, not a tab. "environment: shiny 0.25" gives the map "shiny"
         // and the coefficient 0.25. Names are cut to 255 characters to leave room for the
         // terminator.
         const char* space = std::strchr(start, ' ');
         char map[256];
         const dsize_t length = std::min<dsize_t>(space ? dsize_t(space - start) : std::strlen(start), sizeof(map) - 1);
         std::memcpy(map, start, length);
         map[length] = 0;
         entry.environmentMap = StringTable->insert(map);
         entry.environmentCoefficient = space ? Str::toFloat(space + 1) : 0.0f;
      } else if (hasPrefix(param, "color:")) {
         // Three shared channels, then one alpha for each colour: "color: 0.5 0.4 0.3 1 0" gives
         // color an alpha of 1 and color2 an alpha of 0. Numbers left out stay 0, the alphas
         // included.
         F32 c[5] = {};
         const char* at = param + 6;
         for (F32& value : c) {
            char* end = nullptr;
            value = std::strtof(at, &end);
            // strtof leaves end at its start when it finds no number, which stops the loop at the
            // end of the text.
            if (end == at)
               break;
            at = end;
         }
         entry.color = ColorF(c[0], c[1], c[2], c[3]);
         entry.color2 = ColorF(c[0], c[1], c[2], c[4]);
      } else if (hasPrefix(param, "sound:")) {
         entry.sound = Str::toInt(skipBlanks(param + 6));
      } else if (param[0]) {
         Con::warnf("Warning, misunderstood material parameter: %s in materialEntry %s", param, name);
      }
   }
   return true;
}
