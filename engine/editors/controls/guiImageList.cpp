/*
 * Loads textures by path and owns one heap entry for each. Ids and vector positions are different
 * things: public calls take ids, and indexOf turns them into positions by a linear search. As the
 * entries are allocated singly, a handle pointer given out survives growth of the vector, but not
 * removal of its entry.
 */
#include "editors/controls/guiImageList.h"

#include "base/str.h"

IMPLEMENT_CONOBJECT(GuiImageList);

GuiImageList::GuiImageList() = default;

GuiImageList::~GuiImageList()
{
   while (!mEntries.empty())
      remove(mEntries.front()->id);
}

S32 GuiImageList::insert(const char* path, TextureKind kind)
{
   GuiImageListEntry* entry = new GuiImageListEntry;
   entry->path = StringTable->insert(path ? path : "", false);
   if (!*entry->path) {
      delete entry;
      return -1;
   }
   // The entry joins the list only once its texture is known to exist, so a failure deletes it and
   // uses up no id.
   entry->handle.set(entry->path, kind, false);
   entry->texture = entry->handle.getObject();
   if (!entry->texture) {
      delete entry;
      return -1;
   }
   // A removed id is not given out again: after inserting three images and removing 2, the next
   // one gets 4.
   entry->id = ++mNextId;
   mEntries.push_back(entry);
   return entry->id;
}

S32 GuiImageList::indexOf(S32 id) const
{
   for (size_t i = 0; i < mEntries.size(); i++)
      if (mEntries[i]->id == id)
         return S32(i);
   return -1;
}

GuiImageListEntry* GuiImageList::findByPath(const char* path) const
{
   // One path may be inserted twice; the older entry is then the one found.
   for (GuiImageListEntry* entry : mEntries)
      if (path && Str::compareNoCase(entry->path, path) == 0)
         return entry;
   return nullptr;
}

bool GuiImageList::remove(S32 id)
{
   const S32 index = indexOf(id);
   if (index < 0)
      return false;
   delete mEntries[index];
   mEntries.erase(mEntries.begin() + index);
   return true;
}

bool GuiImageList::clear()
{
   while (!mEntries.empty())
      remove(mEntries.front()->id);
   // Numbering restarts at 1, so an id kept from before the clear may name a different image
   // afterwards.
   mNextId = 0;
   return true;
}

S32 GuiImageList::getIndex(const char* path) const
{
   GuiImageListEntry* entry = findByPath(path);
   return entry ? entry->id : -1;
}

const char* GuiImageList::getImagePath(S32 id) const
{
   const S32 index = indexOf(id);
   return index < 0 ? nullptr : mEntries[index]->path;
}

TextureHandle* GuiImageList::getTextureHandle(S32 id)
{
   const S32 index = indexOf(id);
   return index < 0 ? nullptr : &mEntries[index]->handle;
}

TextureHandle* GuiImageList::getTextureHandle(const char* path)
{
   GuiImageListEntry* entry = findByPath(path);
   return entry ? &entry->handle : nullptr;
}

TextureObject* GuiImageList::getTextureObject(S32 id)
{
   const S32 index = indexOf(id);
   return index < 0 ? nullptr : mEntries[index]->texture;
}

TextureObject* GuiImageList::getTextureObject(const char* path)
{
   GuiImageListEntry* entry = findByPath(path);
   return entry ? entry->texture : nullptr;
}
