#pragma once
// Textures shared by name: bitmaps found through the resource manager,
// prepared by kind, uploaded to GL, and recreated when the display device
// changes. Everything here runs on the main thread.
#include "base/stringTable.h"
#include "base/types.h"

class GBitmap;

/// What happens to a bitmap before and after its upload.
enum TextureKind : U32
{
   BitmapTexture = 0,
   BitmapKeepTexture = 1,
   BitmapNoDownloadTexture = 2,
   RegisteredTexture = 3,
   MeshTexture = 4,
   TerrainTexture = 5,
   SkyTexture = 6,
   InteriorTexture = 7,
   DetailTexture = 8,
   InvertedDetailTexture = 9,
   ZeroBorderTexture = 10,
   BumpTexture = 11,
};

struct TextureObject
{
   TextureObject* next = nullptr;
   TextureObject* prev = nullptr;
   TextureObject* hashNext = nullptr;
   U32 glName = 0;
   InternedString name = nullptr;
   GBitmap* bitmap = nullptr;
   U32 texWidth = 0;
   U32 texHeight = 0;
   U32 bitmapWidth = 0;
   U32 bitmapHeight = 0;
   U32 downloadWidth = 0;
   U32 downloadHeight = 0;
   TextureKind kind = BitmapTexture;
   bool filterNearest = false;
   bool clamp = false;
   bool holding = false;
   S32 refCount = 0;
};

typedef void (*TextureEventCallback)(U32 event, void* userData);

namespace TextureManager
{
enum Event : U32
{
   Kill = 0,
   Resurrect = 1,
};

void create();
void preDestroy();
void destroy();
bool isCreated();
/// Created, and its textures not killed for a display change.
bool isActive();

TextureObject* loadTexture(const char* name, TextureKind kind, bool clamp, bool checkOnly = false);
TextureObject* registerTextureObject(const char* name, GBitmap* bitmap, TextureKind kind, bool clamp);
TextureObject* registerTexture(const char* name, GBitmap* bitmap, bool clamp);
/// The caller owns the result; null when no file of the name is found.
GBitmap* loadBitmap(const char* name, bool searchParents);
void freeTexture(TextureObject* entry);
void refresh(TextureObject* entry, GBitmap* bitmap);

void kill();
void resurrect();
void flush();
S32 clearTextureHolds();

U32 registerEventCallback(TextureEventCallback callback, void* userData);
void unregisterEventCallback(U32 key);

/// "GL_FASTEST", "GL_NICEST" (without regard to case) or anything else for
/// no preference; passed to the driver when it compresses textures.
void setCompressionHint(const char* hint);
/// The share of the driver's maximum anisotropy new textures get, clamped to
/// 0 and that maximum; the bound texture gets it at once.
void setAnisotropy(F32 value);

/// Texels handed to GL so far, every level of every upload; bound to
/// "Video::numTexelsLoaded" by the game.
extern S32 texelsLoaded;
/// The three mip reductions, 0..5.
extern S32 mipReduction;
extern S32 skyMipReduction;
extern S32 interiorMipReduction;
}

class TextureHandle
{
public:
   TextureHandle() = default;
   TextureHandle(const char* name, TextureKind kind = BitmapTexture, bool clamp = false) { set(name, kind, clamp); }
   TextureHandle(const char* name, GBitmap* bitmap, TextureKind kind, bool clamp = false) { set(name, bitmap, kind, clamp); }
   TextureHandle(const char* name, GBitmap* bitmap, bool clamp = false);
   TextureHandle(TextureObject* entry);
   TextureHandle(const TextureHandle& other);
   TextureHandle& operator=(const TextureHandle& other);
   ~TextureHandle() { release(); }

   bool set(const char* name, TextureKind kind = BitmapTexture, bool clamp = false);
   bool set(const char* name, GBitmap* bitmap, TextureKind kind, bool clamp = false);

   U32 getGLTextureName() const { return object ? object->glName : 0; }
   GBitmap* getBitmap() const { return object ? object->bitmap : nullptr; }
   U32 getWidth() const { return object ? object->downloadWidth : 0; }
   U32 getHeight() const { return object ? object->downloadHeight : 0; }
   TextureObject* getObject() const { return object; }
   explicit operator bool() const { return object != nullptr; }

   void setFilterNearest();
   void setClamp(bool clamp);
   void refresh();
   void refresh(GBitmap* bitmap);

private:
   void acquire(TextureObject* entry);
   void release();
   void take(TextureObject* entry);

   TextureObject* object = nullptr;
};

class ChunkedTexture
{
public:
   enum : U32
   {
      ChunkSize = 256,
   };

   static ChunkedTexture* load(const char* name);
   static ChunkedTexture* registerTexture(const char* name, GBitmap* bitmap, bool keepBitmap);

   TextureHandle getChunkTexture(U32 column, U32 row) const;
   void buildChunks();
   void releaseChunks();

   ChunkedTexture* next = nullptr;
   InternedString name = nullptr;
   U32 chunksAcross = 1;
   U32 chunksDown = 1;
   U32 width = 0;
   U32 height = 0;
   TextureHandle* chunks = nullptr;
   S32 refCount = 0;
   GBitmap* bitmap = nullptr;
};

class ChunkedTextureHandle
{
public:
   ChunkedTextureHandle() = default;
   explicit ChunkedTextureHandle(const char* name) { acquire(ChunkedTexture::load(name)); }
   ChunkedTextureHandle(ChunkedTexture* texture) { acquire(texture); }
   ChunkedTextureHandle(const ChunkedTextureHandle& other) { acquire(other.object); }
   ChunkedTextureHandle& operator=(const ChunkedTextureHandle& other);
   ~ChunkedTextureHandle() { release(); }

   TextureHandle getChunkTexture(U32 column, U32 row) const
   {
      return object ? object->getChunkTexture(column, row) : TextureHandle();
   }
   ChunkedTexture* getObject() const { return object; }

private:
   void acquire(ChunkedTexture* texture);
   void release();

   ChunkedTexture* object = nullptr;
};
