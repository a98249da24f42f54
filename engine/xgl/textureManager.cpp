/*
 * Keeps one shared, reference-counted entry for each named texture of a given kind and clamp mode.
 * A request tries the hash first, then the file search, then setUp, which prepares the bitmap by
 * kind, uploads it through createGLName and keeps or frees it. Handles count the references and
 * free an entry at zero unless it is held. Large pictures are cut into chunks, which are nameless
 * entries of the same list. create() must run before textures are loaded or registered; kill() and
 * resurrect() drop and rebuild the GL textures while named entries, and the handles on them, stay
 * valid.
 */
#include "xgl/textureManager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "script/console.h"
#include "script/consoleTypes.h"
#include "core/resManager.h"
#include "base/platformAssert.h"
#include "platform/gameInterface.h"
#include "platform/platformGL.h"
#include "base/str.h"
#include "xgl/gBitmap.h"

namespace
{
constexpr U32 HashSize = 1023;

// One registered listener. The key, not the position in the vector, identifies it, so removing one
// listener leaves the keys of the others good.
struct Callback
{
   TextureEventCallback callback;
   void* userData;
   U32 key;
};

// sCreated spans create() to destroy(); sKilled is set between kill() and resurrect(), when the
// entries exist without GL names.
bool sCreated = false;
bool sKilled = false;
// Set for the length of resurrect(), so that glAllowed() permits uploads even while the game has
// rendering switched off.
bool sResurrecting = false;
// Buckets chained through hashNext, holding named entries only. sList holds every entry, named or
// not.
TextureObject** sHash = nullptr;
TextureObject* sList = nullptr;
ChunkedTexture* sChunkedList = nullptr;
std::vector<Callback> sCallbacks;
U32 sNextKey = 0;
GLenum sCompressionHint = GL_FASTEST;

bool sForce16Bit = false;
bool sForcePaletted = false;
bool sAllowCompression = false;
bool sDisableSubImage = false;
bool sTrilinear = false;
F32 sAnisotropy = 0.0f;

const char* const sNormalExtensions[] = {"", ".jpg", ".png", ".gif", ".bmp"};
const char* const sPalettedExtensions[] = {"", ".bm8", ".bmp", ".jpg", ".png", ".gif"};

bool glAllowed()
{
   // With no game object there is nobody to forbid GL, so the answer is yes. Code here that
   // creates, changes or deletes a GL texture for an entry asks this first.
   return !Game || Game->isRenderingEnabled() || sResurrecting;
}

U32 nextPow2(U32 v)
{
   // The smallest power of two not below v: 300 gives 512, 256 stays 256, and 0 gives 1, so a
   // texture side is never zero.
   U32 p = 1;
   while (p < v)
      p <<= 1;
   return p;
}

U32 hashOf(InternedString name)
{
   // Interned names are equal exactly when their pointers are, so the pointer itself is hashed.
   // The two low bits, which vary least between aligned addresses, are dropped.
   return U32((reinterpret_cast<uintptr_t>(name) >> 2) % HashSize);
}

TextureObject* find(InternedString name, TextureKind kind, bool clamp)
{
   // Nameless entries are never put in the hash, so they cannot be found or shared. One name may
   // have several entries, differing in kind or clamp.
   if (!name)
      return nullptr;
   for (TextureObject* e = sHash[hashOf(name)]; e; e = e->hashNext)
      if (e->name == name && e->kind == kind && e->clamp == clamp)
         return e;
   return nullptr;
}

void notify(U32 event)
{
   // The loop runs over the live vector, so a callback must not register or unregister listeners
   // while it is being called.
   for (const Callback& c : sCallbacks)
      c.callback(event, c.userData);
}

// "a/b/c/n" -> "a/b/n"; false when the name has fewer than two slashes.
bool parentPath(const char* name, char* out, U32 size)
{
   // For "a/b/c/n", `last` is at index 5 and `prev` at 3: the first three characters, "a/b", are
   // copied and "/n" is appended. "/x/n" gives "/n", with nothing copied in front.
   const char* last = std::strrchr(name, '/');
   if (!last || last == name)
      return false;
   const char* prev = last - 1;
   while (prev >= name && *prev != '/')
      prev--;
   if (prev < name)
      return false;
   const U32 head = U32(prev - name);
   // The 1 is for the terminator. A result that would not fit counts as having no parent.
   if (head + std::strlen(last) + 1 > size)
      return false;
   std::memcpy(out, name, head);
   std::strcpy(out + head, last);
   return true;
}

/// The first file of a search that exists but could not be read, and why.
struct Refusal
{
   // Empty until a refusal is noted; callers test this to tell an unreadable file from a missing
   // one.
   std::string path;
   std::string why;
   /// The file the search's bitmap came from, when it gave one.
   std::string found;
};

/// The bitmap of the file at `path`; null when there is none or, noted in
/// `refusal` (when given), when it cannot be read.
GBitmap* loadInstance(const char* path, Refusal* refusal)
{
   // Looking the file up first keeps a missing file from being noted as a refusal.
   if (!ResourceManager || !ResourceManager->find(path))
      return nullptr;
   auto refuse = [&](const char* why) {
      // The first refusal of a search is kept, so the report names the file nearest to what was
      // asked for, not a later fallback.
      if (refusal && refusal->path.empty()) {
         refusal->path = path;
         refusal->why = why;
      }
      return nullptr;
   };
   // A file no reader takes is named once below, not at every request.
   if (!ResourceManager->findCreateFunction(path))
      return refuse("no picture reader for its file type");
   // Cleared before the load so that a reason left by an earlier file is not given for this one.
   GBitmap::clearReadRefusal();
   ResourceInstance* instance = ResourceManager->loadInstance(path);
   if (GBitmap* bitmap = dynamic_cast<GBitmap*>(instance))
      return bitmap;
   // Noted before the delete: an instance of another type means the file was read but is no
   // picture, while null means its reader gave nothing.
   const bool other = instance != nullptr;
   delete instance;
   return refuse(other ? "not a picture" : GBitmap::getReadRefusal());
}

/// `bitmap`, the RGB picture of name.jpg, with the grey of name.alpha.jpg as
/// its alpha when that file is there and of its size; otherwise unchanged.
GBitmap* mergeAlphaFile(GBitmap* bitmap, const char* name)
{
   // Takes over `bitmap`: the caller must go on with the returned pointer, because a successful
   // merge deletes the original.
   char path[1024];
   Str::format(path, sizeof(path), "%s.alpha.jpg", name);
   GBitmap* alpha = loadInstance(path, nullptr);
   // One byte per pixel is required because the loop reads a single alpha byte for each pixel.
   // With an equal width and height, one index serves all three pictures.
   if (alpha && alpha->getWidth() == bitmap->getWidth() && alpha->getHeight() == bitmap->getHeight() &&
       alpha->getBytesPerPixel() == 1) {
      GBitmap* merged = new GBitmap(bitmap->getWidth(), bitmap->getHeight(), false, GBitmap::RGBA);
      const U64 pixels = U64(bitmap->getWidth()) * bitmap->getHeight();
      const U8* rgb = bitmap->getBits();
      const U8* a = alpha->getBits();
      U8* out = merged->getBits();
      for (U64 p = 0; p < pixels; p++) {
         out[p * 4 + 0] = rgb[p * 3 + 0];
         out[p * 4 + 1] = rgb[p * 3 + 1];
         out[p * 4 + 2] = rgb[p * 3 + 2];
         out[p * 4 + 3] = a[p];
      }
      delete bitmap;
      bitmap = merged;
   }
   delete alpha;
   return bitmap;
}

/// The bitmap search, without a word: callers that try several names report
/// once, for the name they were asked for.
GBitmap* searchBitmap(const char* name, bool searchParents, Refusal& refusal)
{
   if (!name || !*name)
      return nullptr;
   // The paletted list, which tries .bm8 first, is used only when the preference asks for it and
   // the driver can take such textures.
   const bool paletted = sForcePaletted && xglHasPalettedTexture();
   const char* const* exts = paletted ? sPalettedExtensions : sNormalExtensions;
   const U32 count = paletted ? 6 : 5;
   char path[1024];
   for (U32 i = 0; i < count; i++) {
      // The 12 spare bytes leave room for the terminator and for the ten characters of
      // ".alpha.jpg", which mergeAlphaFile appends to the same name. A longer name ends the
      // search, parents included.
      if (std::strlen(name) + std::strlen(exts[i]) + 12 > sizeof(path))
         return nullptr;
      // The first extension is empty, so a name that already carries its extension is tried as
      // written before any other.
      Str::format(path, sizeof(path), "%s%s", name, exts[i]);
      GBitmap* bitmap = loadInstance(path, &refusal);
      if (!bitmap)
         continue;
      refusal.found = path;
      // Reached with ".jpg" only when the name was given without an extension. A request for
      // "x.jpg" matches the empty extension and gets no alpha merged.
      if (!paletted && std::strcmp(exts[i], ".jpg") == 0 && bitmap->getFormat() == GBitmap::RGB)
         bitmap = mergeAlphaFile(bitmap, name);
      // The readers load a grey PNG or JPEG as coverage (Alpha), which font
      // sheets and alpha files need; a file asked for as a texture is a
      // picture, and its grey levels are what it shows. A .dbm keeps the
      // format it was saved in.
      const size_t length = std::strlen(path);
      // The length test keeps the pointer from starting before the path when the path is shorter
      // than four characters.
      const bool native = length >= 4 && Str::compareNoCase(path + length - 4, ".dbm") == 0;
      // Only the label changes; the pixels stay as they are, one byte each. chooseFormats then
      // uploads them as luminance instead of alpha.
      if (bitmap->getFormat() == GBitmap::Alpha && !native)
         bitmap->format = GBitmap::Luminance;
      return bitmap;
   }
   char parent[1024];
   // Each step drops the innermost directory: "a/b/c/n" is followed by "a/b/n" and "a/n", where it
   // ends. `refusal` is passed along, so an unreadable file nearer the start is still the one
   // reported.
   if (searchParents && parentPath(name, parent, sizeof(parent)))
      return searchBitmap(parent, true, refusal);
   return nullptr;
}

/// Names asked for and not got, each said once: a control asks for its
/// picture when its field is set and again when it wakes.
std::unordered_set<InternedString> sReported;

void reportUnloaded(const char* name, const Refusal& refusal)
{
   // insert() gives false for a name already in the set, which ends the call without a message.
   if (!sReported.insert(StringTable->insert(name)).second)
      return;
   if (refusal.path.empty())
      Con::errorf("Could not locate texture: %s", name);
   else
      Con::errorf("Could not read texture %s: not supported (%s)", refusal.path.c_str(), refusal.why.c_str());
}

void noteLoaded(const char* name)
{
   // A name that loads is forgotten here, so that if it fails again later the failure is reported
   // anew.
   if (!sReported.empty())
      sReported.erase(StringTable->insert(name));
}

/// False, with the reason in `refusal`, when the bitmap's texture (padded to
/// powers of two) would be larger than the GL takes: the upload would fail
/// and leave a texture that draws as a white box.
bool fitsTexture(const GBitmap* bitmap, TextureKind kind, Refusal& refusal)
{
   // Without a context there is no limit to ask for; a bitmap that is never
   // downloaded has none.
   if (kind == BitmapNoDownloadTexture || !glAllowed())
      return true;
   // Stays 0 if the query sets nothing, and a limit of 0 or less is taken as unknown and lets the
   // bitmap through.
   GLint limit = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
   if (limit <= 0)
      return true;
   const U32 w = bitmap->getWidth(), h = bitmap->getHeight();
   // The padded size is what counts. With a limit of 2048, a width of 1500 pads to 2048 and fits,
   // while 2100 pads to 4096 and does not.
   const bool wide = nextPow2(w) > U32(limit);
   if (!wide && nextPow2(h) <= U32(limit))
      return true;
   // An earlier refusal stays. Otherwise the size is given as the reason, against the file the
   // bitmap came from.
   if (refusal.path.empty()) {
      char why[160];
      Str::format(why, sizeof(why), "picture of %u x %u pixels, %s than the %d pixels a texture may have here", w, h,
                  wide ? "wider" : "taller", limit);
      refusal.path = refusal.found;
      refusal.why = why;
   }
   return false;
}

struct Formats
{
   GLenum format;
   GLenum internalFormat;
   GLenum type;
};

/// The formats of `bitmap`'s pixels, for a texture of `levels` levels.
Formats chooseFormats(const GBitmap* bitmap, U32 levels)
{
   // The defaults stand for a bitmap format that has no case below.
   Formats f{GL_RGB, GL_RGB8, GL_UNSIGNED_BYTE};
   switch (bitmap->getFormat()) {
   case GBitmap::Palettized: f = {GL_COLOR_INDEX, GL_COLOR_INDEX8_EXT, GL_UNSIGNED_BYTE}; break;
   case GBitmap::Intensity: f = {GL_INTENSITY, GL_INTENSITY, GL_UNSIGNED_BYTE}; break;
   case GBitmap::RGB: f = {GL_RGB, GLenum(sForce16Bit ? GL_RGB5 : GL_RGB8), GL_UNSIGNED_BYTE}; break;
   case GBitmap::RGBA: f = {GL_RGBA, GLenum(sForce16Bit ? GL_RGBA4 : GL_RGBA8), GL_UNSIGNED_BYTE}; break;
   case GBitmap::Alpha: f = {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE}; break;
   case GBitmap::RGB565:
   case GBitmap::RGB5551: f = {GL_RGBA, GL_RGB5_A1, GL_UNSIGNED_SHORT_5_5_5_1}; break;
   case GBitmap::Luminance: f = {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE}; break;
   }
   // Only pictures with more than one level are compressed, so single-level ones keep their exact
   // pixels. For RGB and RGBA this replaces the internal format chosen above, the 16-bit one
   // included.
   if (levels > 1 && sAllowCompression && xglHasTextureCompression()) {
      if (bitmap->getFormat() == GBitmap::RGB)
         f.internalFormat = GL_COMPRESSED_RGB;
      else if (bitmap->getFormat() == GBitmap::RGBA)
         f.internalFormat = GL_COMPRESSED_RGBA;
   }
   return f;
}

bool singleLevelKind(TextureKind kind)
{
   // Relies on the order of TextureKind: the first three kinds upload a single level. A new kind
   // placed among them would change this and the range tests in setUp.
   return kind <= BitmapNoDownloadTexture;
}

GLenum preferredMinFilter()
{
   return sTrilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

void applyWrap(bool clamp)
{
   // Works on the bound texture, so the caller must bind first. Where the driver lacks edge
   // clamping, plain GL_CLAMP is used.
   const GLint mode = clamp ? GLint(xglHasEdgeClamp() ? GL_CLAMP_TO_EDGE : GL_CLAMP) : GLint(GL_REPEAT);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

void loadPalette(const GBitmap* bitmap)
{
   // Sets the colour table of the bound texture; does nothing for a bitmap that is not palettized
   // or has no palette. The table is always handed over as 256 RGBA entries, and paletteType
   // decides whether alpha is kept.
   const GPalette* palette = bitmap->getPalette();
   if (bitmap->getFormat() != GBitmap::Palettized || !palette)
      return;
   glColorTableEXT(GL_TEXTURE_2D, palette->paletteType != 0 ? GL_RGBA : GL_RGB, 256, GL_RGBA, GL_UNSIGNED_BYTE,
                   palette->colors);
}

// Uploads levels first..last of `source` (or its padded level 0) as GL
// levels 0.., counting the texels handed over.
void uploadLevels(const GBitmap* source, U32 first, U32 last, const Formats& f, bool sub)
{
   // Rows of odd-sized levels are tightly packed in a GBitmap.
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   // Levels are renumbered so that the first one uploaded becomes GL level 0: with first = 2,
   // bitmap level 2 goes to GL level 0 and level 3 to level 1. This is how a mip reduction makes a
   // smaller texture.
   for (U32 level = first; level <= last; level++) {
      const U32 w = source->getWidth(level);
      const U32 h = source->getHeight(level);
      if (sub)
         glTexSubImage2D(GL_TEXTURE_2D, GLint(level - first), 0, 0, GLsizei(w), GLsizei(h), f.format, f.type,
                         source->getBits(level));
      else
         glTexImage2D(GL_TEXTURE_2D, GLint(level - first), GLint(f.internalFormat), GLsizei(w), GLsizei(h), 0,
                      f.format, f.type, source->getBits(level));
      TextureManager::texelsLoaded += S32(w * h);
   }
}

/// What goes up to GL for a bitmap: the bitmap itself, or temporary copies
/// of it with its palette applied (where the driver takes no colour-index
/// textures, as no current one does) and padded to powers of two.
class UploadSource
{
public:
   // The palette is applied before the padding, so the padded copy is already in colour. When
   // neither copy is needed, mSource is the caller's bitmap, which must therefore outlive this
   // object.
   explicit UploadSource(const GBitmap* bitmap)
   {
      if (bitmap->getFormat() == GBitmap::Palettized && !xglHasPalettedTexture())
         mColour = bitmap->createUnpalettedBitmap();
      const GBitmap* full = mColour ? mColour : bitmap;
      mPadded = full->createPaddedBitmap();
      mSource = mPadded ? mPadded : full;
   }
   ~UploadSource()
   {
      delete mPadded;
      delete mColour;
   }
   // Two copies would delete the same temporary bitmaps twice.
   UploadSource(const UploadSource&) = delete;
   UploadSource& operator=(const UploadSource&) = delete;

   // Owned by this object or by the caller of the constructor; it must not be kept after this
   // object is gone.
   const GBitmap* get() const { return mSource; }
   /// A padded copy carries level 0 only.
   bool padded() const { return mPadded != nullptr; }

private:
   GBitmap* mColour = nullptr;
   GBitmap* mPadded = nullptr;
   const GBitmap* mSource = nullptr;
};

// Declared here because registerTextureObject calls it ahead of its definition, which in turn
// needs the mip reductions of TextureManager.
void setUp(TextureObject* entry, GBitmap* bitmap, TextureKind kind, bool clamp);

// Makes a new GL texture for the entry and leaves it bound. It does not delete an earlier glName,
// so callers clear that first. False when GL is not allowed, in which case the entry is unchanged.
bool createGLName(GBitmap* bitmap, bool clamp, U32 firstLevel, TextureKind kind, TextureObject* entry)
{
   if (!glAllowed())
      return false;
   GLuint name = 0;
   glGenTextures(1, &name);
   entry->glName = name;
   glBindTexture(GL_TEXTURE_2D, name);

   const UploadSource upload(bitmap);
   const GBitmap* source = upload.get();
   // The level count comes from the original bitmap, as a padded copy has just one level and would
   // otherwise never be compressed.
   const Formats f = chooseFormats(source, bitmap->getNumMipLevels());
   loadPalette(source);

   // With firstLevel = 1 and a bitmap of 10 levels, levels 1 to 9 go up; a single-level kind sends
   // just firstLevel.
   U32 last = singleLevelKind(kind) ? firstLevel : bitmap->getNumMipLevels() - 1;
   if (upload.padded()) {
      firstLevel = 0;
      last = 0;
   }
   uploadLevels(source, firstLevel, last, f, false);

   // Read from the entry, so a texture set to nearest filtering gets it back when it is created
   // again after a display change.
   if (entry->filterNearest) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   }
   else {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      GLenum minFilter = GL_LINEAR;
      // Without every level down to 1x1 a mipmapped filter would leave
      // the texture incomplete.
      if (source->getNumMipLevels() > 1 && !singleLevelKind(kind) && !upload.padded()) {
         // Detail textures blend between levels whatever the trilinear preference says.
         minFilter = (kind == DetailTexture || kind == InvertedDetailTexture) ? GL_LINEAR_MIPMAP_LINEAR
                                                                              : preferredMinFilter();
         // sAnisotropy is a factor on the driver's maximum; adding 1 makes a factor of 0 come out
         // as 1.0, plain filtering without anisotropy.
         if (xglHasAnisotropicFilter())
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, gGLState.maxAnisotropy * sAnisotropy + 1.0f);
      }
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
   }
   applyWrap(clamp);
   return entry->glName != 0;
}

void deleteGLName(TextureObject* entry)
{
   // The name is forgotten whether or not GL may be called, so no later code binds it.
   if (entry->glName && glAllowed())
      glDeleteTextures(1, &entry->glName);
   entry->glName = 0;
}

// Takes the entry out of the list and its hash chain without freeing it. It reads entry->name and
// the neighbours, so it must run before the entry is deleted.
void unlink(TextureObject* entry)
{
   if (entry->prev)
      entry->prev->next = entry->next;
   else
      sList = entry->next;
   if (entry->next)
      entry->next->prev = entry->prev;
   if (entry->name) {
      // Walking the links themselves instead of the entries lets the head of a bucket be removed
      // in the same way as one further down the chain.
      for (TextureObject** walk = &sHash[hashOf(entry->name)]; *walk; walk = &(*walk)->hashNext)
         if (*walk == entry) {
            *walk = entry->hashNext;
            break;
         }
   }
}

void releaseAllChunks()
{
   // The records stay in their list, so buildChunks can fill them again later.
   for (ChunkedTexture* c = sChunkedList; c; c = c->next)
      c->releaseChunks();
}
}

namespace TextureManager
{
S32 texelsLoaded = 0;
S32 mipReduction = 0;
S32 skyMipReduction = 0;
S32 interiorMipReduction = 0;

void create()
{
   AssertFatal(!sCreated, "TextureManager::create - already created!");
   // The settings are read at upload time. Textures already in GL keep their old format and filter
   // until they are created again, as flush() does.
   Con::addVariable("$pref::OpenGL::force16BitTexture", TypeBool, &sForce16Bit);
   Con::addVariable("$pref::OpenGL::forcePalettedTexture", TypeBool, &sForcePaletted);
   Con::addVariable("$pref::OpenGL::allowCompression", TypeBool, &sAllowCompression);
   Con::addVariable("$pref::OpenGL::disableSubImage", TypeBool, &sDisableSubImage);
   Con::addVariable("$pref::OpenGL::textureTrilinear", TypeBool, &sTrilinear);
   Con::addVariable("$pref::OpenGL::textureAnisotropy", TypeF32, &sAnisotropy);
   // The parentheses zero the buckets, and find() depends on null to end a chain.
   sHash = new TextureObject*[HashSize]();
   sList = nullptr;
   sKilled = false;
   sCreated = true;
}

bool isCreated()
{
   return sCreated;
}

bool isActive()
{
   return sCreated && !sKilled;
}

void preDestroy()
{
   AssertFatal(sCreated, "TextureManager::preDestroy - nothing to destroy!");
   // Frees the GL textures but keeps the entries, so handles still point at something. destroy()
   // later finds each glName at 0 and makes no GL call for it.
   for (TextureObject* e = sList; e; e = e->next)
      deleteGLName(e);
}

void destroy()
{
   AssertFatal(sCreated, "TextureManager::destroy - nothing to destroy!");
   // Chunks go first: their handles count down entries of sList, which must still exist at that
   // point.
   releaseAllChunks();
   // The records are freed whatever their reference count.
   while (ChunkedTexture* c = sChunkedList) {
      sChunkedList = c->next;
      delete[] c->chunks;
      delete c->bitmap;
      delete c;
   }
   // freeTexture unlinks the head each time, which moves sList on and ends the loop. The hash goes
   // afterwards because unlink still reads it.
   while (sList)
      freeTexture(sList);
   delete[] sHash;
   sHash = nullptr;
   sCallbacks.clear();
   sReported.clear();
   // From here on TextureHandle::release() sees no manager and merely drops its pointer, so
   // handles that outlive the manager do not touch freed entries.
   sCreated = false;
   sKilled = false;
}

GBitmap* loadBitmap(const char* name, bool searchParents)
{
   if (!name || !*name)
      return nullptr;
   Refusal refusal;
   // The search itself prints nothing; success or failure is recorded once, under the name that
   // was asked for.
   GBitmap* bitmap = searchBitmap(name, searchParents, refusal);
   if (bitmap)
      noteLoaded(name);
   else
      reportUnloaded(name, refusal);
   return bitmap;
}

TextureObject* registerTextureObject(const char* name, GBitmap* bitmap, TextureKind kind, bool clamp)
{
   // The entry takes charge of `bitmap`, and setUp may delete it before this returns, depending on
   // the kind. With TerrainTexture it is let go without being deleted, so it stays with the
   // caller.
   AssertFatal(sCreated && bitmap, "TextureManager::registerTextureObject - no manager or no bitmap");
   InternedString interned = (name && *name) ? StringTable->insert(name) : nullptr;
   TextureObject* entry = find(interned, kind, clamp);
   if (entry) {
      // An entry with the same name, kind and clamp is filled again in place, so existing handles
      // show the new picture. The test keeps a bitmap registered a second time from being deleted
      // just before its upload.
      if (entry->bitmap != bitmap)
         delete entry->bitmap;
      entry->bitmap = nullptr;
      deleteGLName(entry);
   }
   else {
      // Starts with no references; the handle that takes the entry adds the first.
      entry = new TextureObject;
      entry->name = interned;
      entry->kind = kind;
      entry->next = sList;
      if (sList)
         sList->prev = entry;
      sList = entry;
      // Without a name the entry is only listed, so each nameless registration makes an entry of
      // its own.
      if (interned) {
         TextureObject*& bucket = sHash[hashOf(interned)];
         entry->hashNext = bucket;
         bucket = entry;
      }
   }
   setUp(entry, bitmap, kind, clamp);
   return entry;
}
}

namespace
{
void setUp(TextureObject* entry, GBitmap* bitmap, TextureKind kind, bool clamp)
{
   using namespace TextureManager;
   // Halves the values in place, before the levels are built from them: a byte of 200 becomes 100,
   // or for the inverted kind 255 - 200 = 55, halved to 27. Running this twice on one bitmap would
   // halve it twice.
   if (kind == DetailTexture || kind == InvertedDetailTexture) {
      const U64 bytes = U64(bitmap->getWidth()) * bitmap->getHeight() * bitmap->getBytesPerPixel();
      U8* bits = bitmap->getBits();
      for (U64 i = 0; i < bytes; i++)
         bits[i] = U8((kind == InvertedDetailTexture ? U8(~bits[i]) : bits[i]) >> 1);
   }
   entry->bitmap = bitmap;
   entry->bitmapWidth = bitmap->getWidth() ? bitmap->getWidth() : 1;
   entry->bitmapHeight = bitmap->getHeight() ? bitmap->getHeight() : 1;
   entry->texWidth = nextPow2(entry->bitmapWidth);
   entry->texHeight = nextPow2(entry->bitmapHeight);
   entry->clamp = clamp;
   // A mesh texture outlives its last handle, so it need not be loaded again; clearTextureHolds()
   // ends that.
   entry->holding = kind == MeshTexture;

   // Levels are built for kind 4 and for 6 and up. The first four kinds and terrain use the levels
   // the bitmap came with.
   const bool builds = !(kind <= RegisteredTexture || kind == TerrainTexture);
   if (builds && bitmap->getFormat() != GBitmap::Palettized)
      bitmap->extrudeMipLevels(kind == BumpTexture);

   U32 first = 0;
   // Kinds that always start from full size. The mip reductions thus act on registered, mesh, sky,
   // interior and bump textures, and there only when the bitmap has more than one level.
   const bool levelZero = bitmap->getNumMipLevels() < 2 || kind <= BitmapNoDownloadTexture ||
                          kind == TerrainTexture || (kind >= DetailTexture && kind <= ZeroBorderTexture);
   if (!levelZero)
      first = U32(kind == SkyTexture ? skyMipReduction
                                     : (kind == InteriorTexture ? interiorMipReduction : mipReduction));
   // A reduction beyond the chain falls back to the smallest level. The test for zero levels keeps
   // the unsigned subtraction from wrapping.
   if (bitmap->getNumMipLevels() && first > bitmap->getNumMipLevels() - 1)
      first = bitmap->getNumMipLevels() - 1;
   // A 512 x 256 bitmap with a full chain and a reduction of 2 gives 128 x 64, which the handle's
   // getWidth and getHeight report. Neither side drops below 1.
   entry->downloadWidth = (entry->texWidth >> first) ? (entry->texWidth >> first) : 1;
   entry->downloadHeight = (entry->texHeight >> first) ? (entry->texHeight >> first) : 1;

   if (kind != BitmapNoDownloadTexture)
      createGLName(bitmap, clamp, first, kind, entry);

   // Decides who holds the pixels after the upload. Keep, no-download and registered kinds retain
   // their bitmap in the entry; the others delete it, so resurrect() has to find their file again
   // by name.
   if (kind == TerrainTexture)
      entry->bitmap = nullptr;
   else if (kind != BitmapKeepTexture && kind != BitmapNoDownloadTexture && kind != RegisteredTexture) {
      delete entry->bitmap;
      entry->bitmap = nullptr;
   }
}
}

namespace TextureManager
{
TextureObject* registerTexture(const char* name, GBitmap* bitmap, bool clamp)
{
   // RegisteredTexture keeps its bitmap, so a picture made in memory can be uploaded again without
   // a file.
   return registerTextureObject(name, bitmap, RegisteredTexture, clamp);
}

TextureObject* loadTexture(const char* name, TextureKind kind, bool clamp, bool checkOnly)
{
   if (!name || !*name || !sCreated)
      return nullptr;
   InternedString interned = StringTable->insert(name);
   // A texture already loaded is shared as it is, without looking at the file again.
   if (TextureObject* entry = find(interned, kind, clamp))
      return entry;
   Refusal refusal;
   // Takes over the bitmap: it ends up with the entry or, when too large, is deleted here.
   auto take = [&](GBitmap* bitmap) -> TextureObject* {
      if (!fitsTexture(bitmap, kind, refusal)) {
         delete bitmap;
         if (!checkOnly)
            reportUnloaded(name, refusal);
         return nullptr;
      }
      noteLoaded(interned);
      return registerTextureObject(interned, bitmap, kind, clamp);
   };
   // The asked-for directory alone comes first, so the nearest file wins over one further up.
   if (GBitmap* bitmap = searchBitmap(interned, false, refusal))
      return take(bitmap);
   char parent[1024];
   // Each parent goes through the whole of loadTexture, its cache included, so "a/b/c/n" and
   // "a/b/d/n" share one entry when both fall back to "a/b/n". With checkOnly these attempts print
   // nothing.
   if (parentPath(interned, parent, sizeof(parent)))
      if (TextureObject* entry = loadTexture(parent, kind, clamp, true))
         return entry;
   if (checkOnly)
      return nullptr;
   // The attempts on the parents kept their refusals to themselves. This search covers all the
   // directories with one `refusal`, so the report can say which file was unreadable or too large.
   if (GBitmap* bitmap = searchBitmap(interned, true, refusal))
      return take(bitmap);
   reportUnloaded(name, refusal);
   return nullptr;
}

void freeTexture(TextureObject* entry)
{
   // Does not look at refCount: no handle may still point at the entry while the manager exists.
   // The GL texture and bitmap go first, then the links, then the entry itself.
   deleteGLName(entry);
   delete entry->bitmap;
   unlink(entry);
   delete entry;
}

void refresh(TextureObject* entry, GBitmap* bitmap)
{
   // `bitmap` is only read and stays with its owner.
   if (!entry || !bitmap || !glAllowed())
      return;
   if (!entry->glName)
      glGenTextures(1, &entry->glName);
   glBindTexture(GL_TEXTURE_2D, entry->glName);
   const UploadSource upload(bitmap);
   const GBitmap* source = upload.get();
   const Formats f = chooseFormats(source, bitmap->getNumMipLevels());
   loadPalette(source);
   // Refreshing starts from level 0 whatever the mip reduction. A padded copy, or a kind that
   // shows one level, sends just that level.
   const U32 last = (singleLevelKind(entry->kind) || upload.padded()) ? 0 : bitmap->getNumMipLevels() - 1;
   // A sub-image upload writes into the storage the texture already has; with disableSubImage set,
   // each level is defined anew instead.
   uploadLevels(source, 0, last, f, !sDisableSubImage);
}

void kill()
{
   if (!sCreated || sKilled)
      return;
   sKilled = true;
   // Listeners are told first, while the GL textures still exist.
   notify(Kill);
   releaseAllChunks();
   // The names are gathered and deleted in one GL call. The entries stay and are marked as having
   // no texture, so their handles survive the display change.
   std::vector<GLuint> names;
   names.reserve(4096);
   for (TextureObject* e = sList; e; e = e->next) {
      if (e->kind == BitmapNoDownloadTexture)
         continue;
      if (e->glName)
         names.push_back(e->glName);
      e->glName = 0;
   }
   if (!names.empty() && glAllowed())
      glDeleteTextures(GLsizei(names.size()), names.data());
}

void resurrect()
{
   if (!sCreated || !sKilled)
      return;
   sKilled = false;
   sResurrecting = true;
   // Chunk textures have no name and keep no bitmap, so any left in the list would end in the
   // error below. They are rebuilt from their records afterwards.
   releaseAllChunks();
   for (TextureObject* e = sList; e;) {
      TextureObject* next = e->next;
      if (e->kind == BitmapNoDownloadTexture) {
         e = next;
         continue;
      }
      // A registered bitmap still has its levels and was never altered, so it is uploaded directly
      // without another setUp.
      if (e->bitmap && e->kind == RegisteredTexture)
         createGLName(e->bitmap, e->clamp, 0, e->kind, e);
      else if (e->bitmap && e->kind != BitmapKeepTexture)
         setUp(e, e->bitmap, e->kind, e->clamp);
      else {
         // The remaining entries have no bitmap or are of the keep kind; both are read from their
         // file again, parents included.
         Refusal refusal;
         GBitmap* bitmap = e->name ? searchBitmap(e->name, true, refusal) : nullptr;
         // A kept bitmap that was never a file must not be lost with the
         // device: it is uploaded again as it is.
         if (e->bitmap && !bitmap)
            bitmap = e->bitmap;
         else {
            // Reached with a bitmap only when the file gave a new one to replace it.
            delete e->bitmap;
            e->bitmap = nullptr;
         }
         if (bitmap)
            setUp(e, bitmap, e->kind, e->clamp);
         else
            Con::errorf("Error resurrecting the texture cache.\nPossible cause: a bitmap was deleted during the "
                        "course of gameplay.");
      }
      e = next;
   }
   // After the loop above, so that the new nameless chunk entries are not taken for textures to
   // reload. A record without its bitmap reads it from the file and drops it again once the chunks
   // are built.
   for (ChunkedTexture* c = sChunkedList; c; c = c->next) {
      const bool reloaded = !c->bitmap;
      if (reloaded) {
         Refusal refusal;
         c->bitmap = searchBitmap(c->name, true, refusal);
      }
      if (c->bitmap)
         c->buildChunks();
      if (reloaded) {
         delete c->bitmap;
         c->bitmap = nullptr;
      }
   }
   // Sent when everything is back and with sResurrecting still set, so listeners may upload
   // textures of their own.
   notify(Resurrect);
   sResurrecting = false;
}

void flush()
{
   // Rebuilds every GL texture, which brings changed preferences and mip reductions into effect.
   // After an earlier kill(), the first call does nothing and the second restores.
   kill();
   resurrect();
}

S32 clearTextureHolds()
{
   // Collected first because freeTexture would unlink and delete entries under the loop.
   std::vector<TextureObject*> collected;
   for (TextureObject* e = sList; e; e = e->next) {
      if (!e->holding)
         continue;
      // A texture in use just loses its hold, and its last handle then frees it. Unused ones are
      // freed now and counted in the result.
      if (e->refCount > 0)
         e->holding = false;
      else
         collected.push_back(e);
   }
   for (TextureObject* e : collected)
      freeTexture(e);
   return S32(collected.size());
}

U32 registerEventCallback(TextureEventCallback callback, void* userData)
{
   const U32 key = sNextKey++;
   sCallbacks.push_back({callback, userData, key});
   return key;
}

void unregisterEventCallback(U32 key)
{
   for (auto it = sCallbacks.begin(); it != sCallbacks.end(); ++it)
      if (it->key == key) {
         // Erasing invalidates the iterator, so the function leaves at once. An unknown key
         // changes nothing.
         sCallbacks.erase(it);
         return;
      }
}
}

// --------------------------------------------------------------------------
// Handles

TextureHandle::TextureHandle(const char* name, GBitmap* bitmap, bool clamp)
{
   acquire(TextureManager::registerTexture(name, bitmap, clamp));
}

TextureHandle::TextureHandle(TextureObject* entry)
{
   acquire(entry);
}

TextureHandle::TextureHandle(const TextureHandle& other)
{
   acquire(other.object);
}

TextureHandle& TextureHandle::operator=(const TextureHandle& other)
{
   // Handles to the same entry need no change of count; this covers self-assignment too. Otherwise
   // `other` still holds its own reference, so the entry cannot be freed by the release.
   if (this != &other && object != other.object) {
      TextureObject* entry = other.object;
      release();
      acquire(entry);
   }
   return *this;
}

void TextureHandle::acquire(TextureObject* entry)
{
   // Overwrites `object` without a release, so the handle must be empty when this is called. A
   // null entry leaves it empty.
   object = entry;
   if (object)
      object->refCount++;
}

void TextureHandle::release()
{
   if (!object)
      return;
   // destroy() has already freed the entries, so the count must not be touched any more.
   if (!TextureManager::isCreated()) {
      object = nullptr;
      return;
   }
   TextureObject* entry = object;
   object = nullptr;
   entry->refCount--;
   // A held entry may rest at zero references, so it is only checked, not freed.
   if (entry->holding) {
      AssertFatal(entry->refCount >= 0, formatTempText("Texture holding out of balance: %d (0x%x)", entry->refCount,
                                                     U32(entry->refCount)));
   }
   else if (entry->refCount <= 0)
      TextureManager::freeTexture(entry);
}

void TextureHandle::take(TextureObject* entry)
{
   // The new entry has been looked up before the old one is released. Setting the same name again
   // therefore gives the same entry and leaves it alone, instead of freeing and reloading it.
   if (entry != object) {
      release();
      acquire(entry);
   }
}

bool TextureHandle::set(const char* name, TextureKind kind, bool clamp)
{
   // A failed load gives null, which releases the old texture and leaves the handle empty.
   take(TextureManager::loadTexture(name, kind, clamp));
   return object != nullptr;
}

bool TextureHandle::set(const char* name, GBitmap* bitmap, TextureKind kind, bool clamp)
{
   take(TextureManager::registerTextureObject(name, bitmap, kind, clamp));
   return object != nullptr;
}

void TextureHandle::setFilterNearest()
{
   if (!object)
      return;
   // Stored in the shared entry, so every handle to this texture is affected, and createGLName
   // applies it again when the texture is recreated.
   object->filterNearest = true;
   if (object->glName && glAllowed()) {
      glBindTexture(GL_TEXTURE_2D, object->glName);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   }
}

void TextureHandle::setClamp(bool clamp)
{
   if (!object)
      return;
   // clamp is part of what find() compares, so from now on requests with the new value match this
   // entry. The hash bucket depends on the name alone and stays right.
   object->clamp = clamp;
   if (object->glName && glAllowed()) {
      glBindTexture(GL_TEXTURE_2D, object->glName);
      applyWrap(clamp);
   }
}

void TextureHandle::refresh()
{
   // Works only for kinds that keep their bitmap; for others use the overload that is given one.
   if (object && object->bitmap)
      TextureManager::refresh(object, object->bitmap);
}

void TextureHandle::refresh(GBitmap* bitmap)
{
   // The size must equal that of the bitmap the entry was set up with, since the sizes recorded in
   // the entry are not updated here.
   if (object && bitmap && bitmap->getWidth() == object->bitmapWidth && bitmap->getHeight() == object->bitmapHeight)
      TextureManager::refresh(object, bitmap);
}

// --------------------------------------------------------------------------
// Chunked textures

ChunkedTexture* ChunkedTexture::load(const char* name)
{
   if (!name || !*name)
      return nullptr;
   InternedString interned = StringTable->insert(name);
   for (ChunkedTexture* c = sChunkedList; c; c = c->next)
      if (c->name == interned)
         return c;
   // The bitmap is not kept after the chunks are cut, so resurrect() reads the file again by this
   // name.
   GBitmap* bitmap = TextureManager::loadBitmap(interned, true);
   return bitmap ? registerTexture(interned, bitmap, false) : nullptr;
}

ChunkedTexture* ChunkedTexture::registerTexture(const char* name, GBitmap* bitmap, bool keepBitmap)
{
   InternedString interned = StringTable->insert(name);
   ChunkedTexture* record = nullptr;
   for (ChunkedTexture* c = sChunkedList; c; c = c->next)
      if (c->name == interned)
         record = c;
   // A known record is refilled in place, so handles to it stay valid. Its old bitmap is deleted
   // unless the same one is passed in again.
   if (record) {
      if (record->bitmap != bitmap)
         delete record->bitmap;
   }
   else {
      record = new ChunkedTexture;
      record->name = interned;
      record->next = sChunkedList;
      sChunkedList = record;
   }
   record->bitmap = bitmap;
   record->buildChunks();
   // Without its bitmap the record can be rebuilt only from a file of its name, so a picture made
   // in memory needs keepBitmap.
   if (!keepBitmap) {
      delete record->bitmap;
      record->bitmap = nullptr;
   }
   return record;
}

void ChunkedTexture::releaseChunks()
{
   // Destroys the handles, which frees each chunk texture that nobody else holds. Deleting null is
   // harmless, so this may be called repeatedly.
   delete[] chunks;
   chunks = nullptr;
}

void ChunkedTexture::buildChunks()
{
   // Needs `bitmap` set. A 600 x 300 picture gives (600 + 255) / 256 = 3 columns and 2 rows; the
   // last column is 600 - 512 = 88 wide and the last row 44 high.
   releaseChunks();
   width = bitmap->getWidth();
   height = bitmap->getHeight();
   chunksAcross = width ? (width + ChunkSize - 1) / ChunkSize : 1;
   chunksDown = height ? (height + ChunkSize - 1) / ChunkSize : 1;
   chunks = new TextureHandle[chunksAcross * chunksDown];
   for (U32 r = 0; r < chunksDown; r++)
      for (U32 c = 0; c < chunksAcross; c++) {
         // An empty picture still yields one chunk, of at least 1 x 1. The comparison comes before
         // the subtraction because the numbers are unsigned.
         const U32 w = width > ChunkSize * c ? std::min<U32>(ChunkSize, width - ChunkSize * c) : 1;
         const U32 h = height > ChunkSize * r ? std::min<U32>(ChunkSize, height - ChunkSize * r) : 1;
         GBitmap* piece = new GBitmap(w, h, false, bitmap->getFormat());
         // Each piece gets its own copy of the palette, as the piece is deleted after its upload
         // while the whole bitmap is still in use.
         if (bitmap->getPalette())
            piece->setPalette(new GPalette(*bitmap->getPalette()));
         piece->copyRect(bitmap, RectI(S32(ChunkSize * c), S32(ChunkSize * r), S32(w), S32(h)), Point2I(0, 0));
         // Without a name the chunk is shared with nothing else, and BitmapTexture frees the piece
         // once uploaded. Clamping keeps filtering at a seam from taking in the opposite edge.
         chunks[c + r * chunksAcross].set(nullptr, piece, BitmapTexture, true);
      }
}

TextureHandle ChunkedTexture::getChunkTexture(U32 column, U32 row) const
{
   // Also covers the time between kill() and resurrect(), when there are no chunks: the caller
   // gets an empty handle.
   if (!chunks || column >= chunksAcross || row >= chunksDown)
      return TextureHandle();
   return chunks[column + row * chunksAcross];
}

ChunkedTextureHandle& ChunkedTextureHandle::operator=(const ChunkedTextureHandle& other)
{
   if (object != other.object) {
      ChunkedTexture* texture = other.object;
      release();
      acquire(texture);
   }
   return *this;
}

void ChunkedTextureHandle::acquire(ChunkedTexture* texture)
{
   object = texture;
   if (object)
      object->refCount++;
}

void ChunkedTextureHandle::release()
{
   ChunkedTexture* texture = object;
   object = nullptr;
   // A record leaves the list and is freed with its last handle. One that load() returned and no
   // handle ever took stays until destroy().
   if (!texture || --texture->refCount > 0)
      return;
   for (ChunkedTexture** walk = &sChunkedList; *walk; walk = &(*walk)->next)
      if (*walk == texture) {
         *walk = texture->next;
         break;
      }
   texture->releaseChunks();
   delete texture->bitmap;
   delete texture;
}

void TextureManager::setCompressionHint(const char* hint)
{
   if (Str::compareNoCase(hint, "GL_FASTEST") == 0)
      sCompressionHint = GL_FASTEST;
   else if (Str::compareNoCase(hint, "GL_NICEST") == 0)
      sCompressionHint = GL_NICEST;
   else
      sCompressionHint = GL_DONT_CARE;
   // The hint is meaningful only to a driver that has texture compression, so it is not sent to
   // others.
   if (xglHasTextureCompression())
      glHint(GL_TEXTURE_COMPRESSION_HINT, sCompressionHint);
}

void TextureManager::setAnisotropy(F32 value)
{
   if (value < 0.0f)
      value = 0.0f;
   if (value > gGLState.maxAnisotropy)
      value = gGLState.maxAnisotropy;
   // Kept for textures created later; those already uploaded, apart from the bound one, stay as
   // they are until created again.
   sAnisotropy = value;
   if (xglHasAnisotropicFilter())
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, gGLState.maxAnisotropy * value);
}
