/*
 * Keeps material names and their textures in two parallel vectors, where one index addresses both.
 * Names are private heap copies, made on append and deleted by free. Entries arrive through
 * push_back, directly or from the binary and text readers, which first strip any folders from the
 * name. Reading only fills in names; load or loadMaterial fetches the textures afterwards, using
 * the texture kind and clamp setting the list holds at that moment.
 */
#include "xgl/materialList.h"

#include <cstring>

#include "base/str.h"
#include "core/stream.h"

namespace
{
char* copyName(const char* name)
{
   // Null stays null, so an unnamed material remains distinct from one named "". The result must
   // be released with delete[].
   if (!name)
      return nullptr;
   const dsize_t size = std::strlen(name) + 1;
   char* copy = new char[size];
   std::memcpy(copy, name, size);
   return copy;
}
}

MaterialList::MaterialList(const MaterialList& other)
   : ResourceInstance(), mClampToEdge(other.mClampToEdge), mTextureKind(other.mTextureKind)
{
   for (U32 i = 0; i < other.mNames.size(); i++) {
      // Each name is copied again because both lists delete their own in free.
      mNames.push_back(copyName(other.mNames[i]));
      mTextures.push_back(other.mTextures[i]);
   }
}

MaterialList::MaterialList(U32 count, const char** names)
{
   set(count, names);
}

MaterialList::~MaterialList()
{
   // Qualified because virtual dispatch in a destructor does not reach a derived override; a
   // subclass must release its own additions itself.
   MaterialList::free();
}

void MaterialList::set(U32 count, const char** names)
{
   free();
   // A null array still makes count entries, all unnamed.
   for (U32 i = 0; i < count; i++)
      push_back(names ? names[i] : nullptr);
}

U32 MaterialList::push_back(const char* name)
{
   mNames.push_back(copyName(name));
   // An empty handle goes in with every name to keep the two vectors the same length.
   mTextures.push_back(TextureHandle());
   return mNames.size() - 1;
}

U32 MaterialList::push_back(const char* name, const TextureHandle& texture)
{
   const U32 index = push_back(name);
   mTextures[index] = texture;
   return index;
}

U32 MaterialList::push_back(const char* name, GBitmap* bitmap)
{
   const U32 index = push_back(name);
   mTextures[index].set(name, bitmap, mTextureKind, mClampToEdge);
   return index;
}

void MaterialList::loadMaterial(U32 index, const char* path)
{
   if (index >= mNames.size())
      return;
   TextureHandle& texture = mTextures[index];
   // Only a texture that still has its bitmap counts as loaded; one without it is set again.
   if (texture.getBitmap())
      return;
   const char* name = mNames[index];
   if (!name || !name[0])
      return;
   if (path && path[0]) {
      char full[1024];
      Str::format(full, sizeof(full), "%s/%s", path, name);
      texture.set(full, mTextureKind, mClampToEdge);
   } else {
      texture.set(name, mTextureKind, mClampToEdge);
   }
}

bool MaterialList::load(const char* path)
{
   bool all = true;
   for (U32 i = 0; i < mNames.size(); i++) {
      loadMaterial(i, path);
      // Unnamed entries have nothing to load and do not count as failures. The loop goes on after
      // a miss, so the other materials still get their textures.
      if (mNames[i] && mNames[i][0] && !mTextures[i])
         all = false;
   }
   return all;
}

void MaterialList::free()
{
   for (char* name : mNames)
      delete[] name;
   mNames.clear();
   mTextures.clear();
}

void MaterialList::releaseTextures()
{
   for (TextureHandle& texture : mTextures)
      texture = TextureHandle();
}

void MaterialList::appendBareName(const char* name)
{
   const char* bare = name;
   // Both kinds of slash separate folders: "skins\red/base.png" is stored as "base.png".
   for (const char* p = name; *p; p++)
      if (*p == '/' || *p == '\\')
         bare = p + 1;
   push_back(bare);
}

bool MaterialList::read(Stream& stream)
{
   free();
   U8 first = 0;
   // A first byte other than the version belongs to a text list and is handed on, since it has
   // already been consumed. If even that byte cannot be read, the count below fails too and the
   // result is false.
   if (stream.read(&first) && first != BinaryVersion)
      return readText(stream, first);
   U32 count = 0;
   if (!stream.read(&count))
      return false;
   for (U32 i = 0; i < count; i++) {
      char name[256];
      stream.readString(name);
      // An empty name is refused, but the names before it stay in the list.
      if (!name[0])
         return false;
      appendBareName(name);
   }
   return stream.getStatus() == Stream::Ok;
}

bool MaterialList::readText(Stream& stream)
{
   free();
   return readText(stream, -1);
}

bool MaterialList::readText(Stream& stream, S32 firstByte)
{
   char line[MaxLineLength];
   // The first pass rebuilds the line around the consumed byte: 'b' followed by "rick.png" gives
   // "brick.png". Later passes read whole lines. With firstByte -1 there is nothing to put back.
   for (bool first = firstByte >= 0;; first = false) {
      if (first) {
         if (firstByte == '\n')
            break;
         U32 offset = 0;
         // A carriage return is dropped, leaving only the rest of its line ending to read; the
         // line is then empty and ends the list.
         if (firstByte != '\r')
            line[offset++] = char(firstByte);
         stream.readLine(reinterpret_cast<U8*>(line + offset), sizeof(line) - offset);
      } else {
         stream.readLine(reinterpret_cast<U8*>(line), sizeof(line));
      }
      if (!line[0])
         break;
      appendBareName(line);
   }
   // Running out of data is a normal end here, since a text list need not finish with a blank
   // line.
   return stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS;
}

bool MaterialList::write(Stream& stream) const
{
   stream.write(U8(BinaryVersion));
   stream.write(U32(mNames.size()));
   for (const char* name : mNames)
      stream.writeString(name ? name : "");
   return stream.getStatus() == Stream::Ok;
}

bool MaterialList::writeText(Stream& stream) const
{
   for (const char* name : mNames)
      stream.writeLine(reinterpret_cast<const U8*>(name ? name : ""));
   // The blank line tells readText where the list stops.
   stream.writeLine(reinterpret_cast<const U8*>(""));
   return stream.getStatus() == Stream::Ok;
}

MaterialList* constructMaterialList(Stream& stream)
{
   MaterialList* list = new MaterialList;
   if (!list->readText(stream)) {
      delete list;
      return nullptr;
   }
   return list;
}
