#pragma once
// The materials of a shape: the shared material list's names and textures,
// plus per material its flags, auxiliary maps, detail scale and reflection
// amount. Shape instances may hold a private copy (for skins).
#include "base/tVector.h"
#include "xgl/materialList.h"

class KilnMaterialList : public MaterialList
{
   typedef MaterialList Parent;

public:
   enum Flags : U32
   {
      SWrap = 1,
      TWrap = 2,
      Translucent = 4,
      Additive = 8,
      Subtractive = 16,
      SelfIlluminating = 32,
      NeverEnvMap = 64,
      NoMipMap = 128,
      MipMapZeroBorder = 256,
      IflMaterial = 1u << 27,
      IflFrame = 1u << 28,
      DetailMapOnly = 1u << 29,
      BumpMapOnly = 1u << 30,
      ReflectanceMapOnly = 1u << 31,
      AuxiliaryMap = DetailMapOnly | BumpMapOnly | ReflectanceMapOnly,
   };

   KilnMaterialList() = default;
   KilnMaterialList(const KilnMaterialList& other);
   KilnMaterialList(U32 count, const char** names, const U32* flags, const S32* reflectanceMaps,
                    const S32* bumpMaps, const S32* detailMaps, const F32* detailScales,
                    const F32* reflectionAmounts);
   ~KilnMaterialList() override;

   /// Texture kind by the material's flags: 0 without mip levels, 11 with
   /// zero-border mip levels, else 4.
   void loadMaterial(U32 index, const char* path = nullptr) override;
   void free() override;

   /// Appends a material; a reflectance of -1 means the material itself.
   U32 push_back(const char* name, U32 flags, S32 reflectanceMap = -1, S32 bumpMap = -1, S32 detailMap = -1,
                 F32 detailScale = 1.0f, F32 reflectionAmount = 1.0f);
   U32 getFlags(U32 index) const { return index < mFlags.size() ? mFlags[index] : 0; }
   void setFlags(U32 index, U32 value)
   {
      if (index < mFlags.size())
         mFlags[index] = value;
   }
   S32 getReflectanceMap(U32 index) const { return index < mReflectanceMaps.size() ? mReflectanceMaps[index] : -1; }
   S32 getBumpMap(U32 index) const { return index < mBumpMaps.size() ? mBumpMaps[index] : -1; }
   S32 getDetailMapIndex(U32 index) const { return index < mDetailMaps.size() ? mDetailMaps[index] : -1; }
   F32 getDetailScale(U32 index) const { return index < mDetailScales.size() ? mDetailScales[index] : 1.0f; }
   F32 getReflectionAmount(U32 index) const
   {
      return index < mReflectionAmounts.size() ? mReflectionAmounts[index] : 1.0f;
   }
   /// The texture of the material's detail map, or null.
   TextureHandle* getDetailMap(U32 index);
   /// Copies the texture handle and name of material from into slot to.
   void copyMaterial(U32 to, U32 from);

   /// The shared list's names, then the six arrays, in the layout of the
   /// shape version being read. False on a short stream or a map index
   /// outside the list.
   bool read(Stream& stream);

private:
   void pushExtras(U32 flags, S32 reflectanceMap, S32 bumpMap, S32 detailMap, F32 detailScale,
                   F32 reflectionAmount);

   Vector<U32> mFlags;
   Vector<S32> mReflectanceMaps;
   Vector<S32> mBumpMaps;
   Vector<S32> mDetailMaps;
   Vector<F32> mDetailScales;
   Vector<F32> mReflectionAmounts;
};
