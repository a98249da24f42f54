/*
 * Keeps six arrays beside the shared material list, one entry per material, and fills them either
 * through push_back or from a shape stream through read. Both routes leave the arrays as long as
 * the list itself, so one index serves names, textures, flags and maps alike. Auxiliary maps are
 * stored as indices into this same list. Loading picks a texture kind from the flags, and
 * copyMaterial replaces one slot's texture and name.
 */
#include "kiln/kilnMaterialList.h"

#include <cstring>

#include "base/str.h"
#include "core/stream.h"
#include "kiln/kilnShape.h"

KilnMaterialList::KilnMaterialList(const KilnMaterialList& other)
   : MaterialList(other), mFlags(other.mFlags), mReflectanceMaps(other.mReflectanceMaps),
     mBumpMaps(other.mBumpMaps), mDetailMaps(other.mDetailMaps), mDetailScales(other.mDetailScales),
     mReflectionAmounts(other.mReflectionAmounts)
{
}

KilnMaterialList::KilnMaterialList(U32 count, const char** names, const U32* flags, const S32* reflectanceMaps,
                                   const S32* bumpMaps, const S32* detailMaps, const F32* detailScales,
                                   const F32* reflectionAmounts)
{
   // The names array may be null as a whole, but the other arrays are indexed unconditionally and
   // must hold count entries whenever count is above zero.
   for (U32 i = 0; i < count; i++)
      push_back(names ? names[i] : nullptr, flags[i], reflectanceMaps[i], bumpMaps[i], detailMaps[i],
                detailScales[i], reflectionAmounts[i]);
}

KilnMaterialList::~KilnMaterialList()
{
   // The qualified name states what holds in a destructor anyway: the call stops at this class's
   // version and goes on to the parent's from there.
   KilnMaterialList::free();
}

void KilnMaterialList::loadMaterial(U32 index, const char* path)
{
   if (index >= size())
      return;
   const U32 flags = getFlags(index);
   // The texture kind belongs to the list, not to a material, so it is swapped just around the
   // parent's load and then put back. NoMipMap wins when a material also carries MipMapZeroBorder.
   const TextureKind saved = getTextureKind();
   if (flags & NoMipMap)
      setTextureKind(BitmapTexture);
   else if (flags & MipMapZeroBorder)
      setTextureKind(TextureKind(11));
   else
      setTextureKind(MeshTexture);
   Parent::loadMaterial(index, path);
   setTextureKind(saved);
}

void KilnMaterialList::free()
{
   mFlags.clear();
   mReflectanceMaps.clear();
   mBumpMaps.clear();
   mDetailMaps.clear();
   mDetailScales.clear();
   mReflectionAmounts.clear();
   Parent::free();
}

void KilnMaterialList::pushExtras(U32 flags, S32 reflectanceMap, S32 bumpMap, S32 detailMap, F32 detailScale,
                                  F32 reflectionAmount)
{
   // Each array grows by one entry per call. Pairing this with one Parent::push_back is what keeps
   // them in step with the names.
   mFlags.push_back(flags);
   mReflectanceMaps.push_back(reflectanceMap);
   mBumpMaps.push_back(bumpMap);
   mDetailMaps.push_back(detailMap);
   mDetailScales.push_back(detailScale);
   mReflectionAmounts.push_back(reflectionAmount);
}

U32 KilnMaterialList::push_back(const char* name, U32 flags, S32 reflectanceMap, S32 bumpMap, S32 detailMap,
                                F32 detailScale, F32 reflectionAmount)
{
   // The parent goes first because the index it returns is needed below.
   const U32 index = Parent::push_back(name);
   // A negative reflectance becomes the new material's own index: -1 for the third material is
   // stored as 2. Negative bump and detail maps are stored unchanged and mean none.
   pushExtras(flags, reflectanceMap < 0 ? S32(index) : reflectanceMap, bumpMap, detailMap, detailScale,
              reflectionAmount);
   return index;
}

TextureHandle* KilnMaterialList::getDetailMap(U32 index)
{
   const S32 detail = getDetailMapIndex(index);
   // Covers both a material without a detail map (-1) and an index beyond the list.
   if (detail < 0 || U32(detail) >= size())
      return nullptr;
   return &getMaterial(U32(detail));
}

void KilnMaterialList::copyMaterial(U32 to, U32 from)
{
   // Equal slots must leave here: the code below deletes the target's name before it reads the
   // source's. Flags, maps and amounts of the target are not changed by this method.
   if (to >= size() || from >= size() || to == from)
      return;
   getMaterial(to) = getMaterial(from);
   delete[] mNames[to];
   const char* name = mNames[from];
   if (name) {
      const dsize_t length = std::strlen(name) + 1;
      mNames[to] = new char[length];
      std::memcpy(mNames[to], name, length);
   } else {
      mNames[to] = nullptr;
   }
}

bool KilnMaterialList::read(Stream& stream)
{
   free();
   if (!Parent::read(stream))
      return false;
   // The layout depends on this global, so it must hold the file's version before read is called.
   const S32 version = KilnShape::smReadVersion;
   const U32 count = size();
   // Every array below holds count values of 4 bytes: a count the stream
   // cannot hold fails before anything is sized from it.
   const U64 left = U64(stream.getStreamSize()) - stream.getPosition();
   // Counts the arrays this version stores. Version 5 has 1 + 3 = 4, version 21 has all 6, so 100
   // materials at version 21 need 2400 bytes.
   U32 arrays = (version > 1) + (version > 4 ? 3 : 0) + (version >= 12) + (version >= 21);
   if (U64(count) * 4 * arrays > left)
      return false;

   mFlags.setSize(count);
   mReflectanceMaps.setSize(count);
   mBumpMaps.setSize(count);
   mDetailMaps.setSize(count);
   mDetailScales.setSize(count);
   mReflectionAmounts.setSize(count);
   bool ok = true;
   // Defaults are written first, so a version that lacks an array still gets usable values:
   // wrapping both ways, reflectance from itself, no bump or detail map.
   for (U32 i = 0; i < count; i++)
      mFlags[i] = SWrap | TWrap;
   if (version > 1)
      for (U32 i = 0; ok && i < count; i++)
         ok = stream.read(&mFlags[i]);
   for (U32 i = 0; i < count; i++) {
      mReflectanceMaps[i] = S32(i);
      mBumpMaps[i] = -1;
      mDetailMaps[i] = -1;
      mDetailScales[i] = 1.0f;
      mReflectionAmounts[i] = 1.0f;
   }
   // The arrays lie one after another, not interleaved per material, so each needs its own loop in
   // this order.
   if (version > 4) {
      for (U32 i = 0; ok && i < count; i++)
         ok = stream.read(&mReflectanceMaps[i]);
      for (U32 i = 0; ok && i < count; i++)
         ok = stream.read(&mBumpMaps[i]);
      for (U32 i = 0; ok && i < count; i++)
         ok = stream.read(&mDetailMaps[i]);
   }
   if (version >= 12)
      for (U32 i = 0; ok && i < count; i++)
         ok = stream.read(&mDetailScales[i]);
   if (version >= 21)
      for (U32 i = 0; ok && i < count; i++)
         ok = stream.read(&mReflectionAmounts[i]);
   if (!ok)
      return false;

   for (U32 i = 0; i < count; i++) {
      // A map index is used to look up a texture while drawing.
      const S32 maps[3] = {mReflectanceMaps[i], mBumpMaps[i], mDetailMaps[i]};
      for (S32 map : maps)
         if (map < -1 || map >= S32(count))
            return false;
      // With NeverEnvMap set, KilnMesh::setMaterial uses a reflection amount of 1 instead of the
      // stored one.
      if (version < 16 && (mFlags[i] & Translucent))
         mFlags[i] |= NeverEnvMap;
      // Before version 6 the name alone marks an animated material, whatever its case: "fire.IFL"
      // matches. This must run before the name is dropped below.
      if (version < 6 && mNames[i]) {
         const char* dot = Str::findLastChar(mNames[i], '.');
         if (dot && Str::compareNoCase(dot, ".ifl") == 0)
            mFlags[i] |= IflMaterial;
      }
      // An animated material has no texture of its own: its frames do.
      if (mFlags[i] & IflMaterial) {
         delete[] mNames[i];
         mNames[i] = nullptr;
      }
   }
   return true;
}
