#pragma once
// An ordered list of material names, each with the texture loaded for it.
// Shapes keep their materials in one; it travels in a binary form (a version
// byte, a count and counted names) or as lines of text.
#include "base/tVector.h"
#include "base/types.h"
#include "core/resourceObject.h"
#include "xgl/textureManager.h"

class GBitmap;
class Stream;

class MaterialList : public ResourceInstance
{
public:
   enum Constants : U32
   {
      BinaryVersion = 1,
      /// Longest line of the text form, terminator included.
      MaxLineLength = 1024,
   };

   MaterialList() = default;
   MaterialList(const MaterialList& other);
   MaterialList(U32 count, const char** names);
   MaterialList& operator=(const MaterialList&) = delete;
   ~MaterialList() override;

   /// Frees the list, then holds copies of the names with empty textures.
   void set(U32 count, const char** names);
   /// Appends a material; returns its index.
   U32 push_back(const char* name);
   U32 push_back(const char* name, const TextureHandle& texture);
   /// Appends a material whose texture is the bitmap, registered under the name.
   U32 push_back(const char* name, GBitmap* bitmap);

   /// Loads the texture of one material, from "path/name" when a path is
   /// given. A material that already holds a texture keeping its bitmap
   /// is left alone.
   virtual void loadMaterial(U32 index, const char* path = nullptr);
   /// Loads every material; false when a named material found no texture.
   bool load(const char* path = nullptr);
   /// Forgets every name and texture.
   virtual void free();
   /// Lets go of the textures but keeps the names.
   void releaseTextures();

   U32 size() const { return mNames.size(); }
   bool empty() const { return mNames.empty(); }
   /// Null for a material without a name.
   const char* getMaterialName(U32 index) const { return index < mNames.size() ? mNames[index] : nullptr; }
   TextureHandle& getMaterial(U32 index) { return mTextures[index]; }
   const TextureHandle& getMaterial(U32 index) const { return mTextures[index]; }

   void setClampToEdge(bool clamp) { mClampToEdge = clamp; }
   bool getClampToEdge() const { return mClampToEdge; }
   void setTextureKind(TextureKind kind) { mTextureKind = kind; }
   TextureKind getTextureKind() const { return mTextureKind; }

   /// Either form, told apart by the first byte.
   bool read(Stream& stream);
   bool readText(Stream& stream);
   bool write(Stream& stream) const;
   bool writeText(Stream& stream) const;

protected:
   Vector<char*> mNames;
   Vector<TextureHandle> mTextures;
   bool mClampToEdge = false;
   TextureKind mTextureKind = BitmapTexture;

private:
   bool readText(Stream& stream, S32 firstByte);
   void appendBareName(const char* name);
};

/// A list read from its text form, or null.
MaterialList* constructMaterialList(Stream& stream);
