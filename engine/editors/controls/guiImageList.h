#pragma once
// A list of textures loaded by path, each known to scripts by a number the
// list hands out (1, 2, 3 ... until the list is cleared).
#include <vector>

#include "sim/simObject.h"
#include "xgl/textureManager.h"

struct GuiImageListEntry
{
   InternedString path = nullptr;
   TextureHandle handle;
   TextureObject* texture = nullptr;
   S32 id = 0;
};

class GuiImageList : public SimObject
{
   typedef SimObject Parent;

public:
   GuiImageList();
   ~GuiImageList() override;
   DECLARE_CONOBJECT(GuiImageList);

   /// The new entry's id, or -1 (nothing changed) for an empty path or an
   /// image that cannot be loaded.
   S32 insert(const char* path, TextureKind kind = BitmapTexture);
   bool remove(S32 id);
   bool clear();
   U32 count() const { return U32(mEntries.size()); }
   /// The id of the first entry of that path (letter case ignored), or -1.
   S32 getIndex(const char* path) const;
   /// The path of the entry with that id, or null.
   const char* getImagePath(S32 id) const;

   TextureHandle* getTextureHandle(S32 id);
   TextureHandle* getTextureHandle(const char* path);
   TextureObject* getTextureObject(S32 id);
   TextureObject* getTextureObject(const char* path);

protected:
   S32 indexOf(S32 id) const;
   GuiImageListEntry* findByPath(const char* path) const;

   std::vector<GuiImageListEntry*> mEntries;
   S32 mNextId = 0;
};
