/*
 * Binds the GL, GLU and WGL functions named in the platform's function lists at run time. Most
 * have two pointers: one in GLLibrary for the address that was found, and one in GLDispatch that a
 * debugging mode may redirect. Both begin at stubs that log the name and return zero. bind loads
 * the libraries and fills the core, GLU and WGL entries; initExtensions comes later, with a
 * context current, and fills the extension entries; unbind puts the stubs back. Outline and
 * metrics modes exclude each other and put wrappers into GLDispatch, which rebinding overwrites,
 * so reinstallDebugWrappers has to follow.
 */
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "base/settings.h"
#include "platform/platformGL.h"
#include "platformLinux/linuxGLWindow.h"

GLExtensionState gGLState;

namespace
{
enum class StubKind
{
   GL,
   WGLContext,
   WGL,
   WGLExt,
};

void reportMissing(StubKind kind, const char* name)
{
   switch (kind) {
   case StubKind::GL: Con::printf("Could not load this GL function: %s", name); break;
   // This kind is reported by its base name, so the message supplies the wgl prefix itself.
   case StubKind::WGLContext: Con::printf("Could not load this WGLD3D function: wgl%s", name); break;
   case StubKind::WGL: Con::printf("Could not load this WGL function: %s", name); break;
   case StubKind::WGLExt: Con::printf("Could not load this WGLEXT function: %s", name); break;
   }
}

// One stub per function, with the function's own arguments; each names the
// function and yields zero.
namespace Stub
{
// The cast of zero to the return type also compiles for void functions, so one macro body serves
// the whole list. GL_FUNCTION has to stay defined until the second header is done, because the
// vertex-buffer, extension and GLU macros expand to it.
#define GL_FUNCTION(ret, name, params, args) \
   ret name params { reportMissing(StubKind::GL, #name); return (ret)0; }
#define GL_VB_FUNCTION(ret, name, params, args) GL_FUNCTION(ret, name, params, args)
#define GL_EXT_FUNCTION(set, ret, name, params, args) GL_FUNCTION(ret, name, params, args)
#define GLU_FUNCTION(ret, name, params, args) GL_FUNCTION(ret, name, params, args)
#define WGL_CONTEXT_FUNCTION(ret, base, params, args) \
   ret wgl##base params { reportMissing(StubKind::WGLContext, #base); return (ret)0; }
#define WGL_FUNCTION(ret, name, params, args) \
   ret name params { reportMissing(StubKind::WGL, #name); return (ret)0; }
#define WGLEXT_FUNCTION(set, ret, name, params, args) \
   ret name params { reportMissing(StubKind::WGLExt, #name); return (ret)0; }
#include "platform/glCoreFunctions.h"
#include "platform/glOtherFunctions.h"
#undef GL_FUNCTION
}
}

namespace GLDispatch
{
// Pointers start at the stubs rather than at null, so a call made before binding, or to a function
// the driver lacks, ends in a log line and a zero result.
#define GL_FUNCTION(ret, name, params, args) name##_fn name = &Stub::name;
#define GL_VB_FUNCTION(ret, name, params, args) GL_FUNCTION(ret, name, params, args)
#define GL_EXT_FUNCTION(set, ret, name, params, args) GL_FUNCTION(ret, name, params, args)
#define GLU_FUNCTION(ret, name, params, args) GL_FUNCTION(ret, name, params, args)
#define WGL_CONTEXT_FUNCTION(ret, base, params, args) wgl##base##_fn wgl##base = &Stub::wgl##base;
#define WGL_FUNCTION(ret, name, params, args) GL_FUNCTION(ret, name, params, args)
#define WGLEXT_FUNCTION(set, ret, name, params, args) GL_FUNCTION(ret, name, params, args)
#include "platform/glCoreFunctions.h"
#include "platform/glOtherFunctions.h"
#undef GL_FUNCTION
}

namespace GLLibrary
{
// Second set of pointers, which the debugging wrappers call through; going through GLDispatch
// there would lead a wrapper back to itself. No WGLEXT_FUNCTION is defined for this set, so those
// functions have a dispatch pointer alone.
#define GL_FUNCTION(ret, name, params, args) name##_fn name = &Stub::name;
#define GL_VB_FUNCTION(ret, name, params, args) GL_FUNCTION(ret, name, params, args)
#define GL_EXT_FUNCTION(set, ret, name, params, args) GL_FUNCTION(ret, name, params, args)
#define GLU_FUNCTION(ret, name, params, args) GL_FUNCTION(ret, name, params, args)
#define WGL_CONTEXT_FUNCTION(ret, base, params, args) wgl##base##_fn wgl##base = &Stub::wgl##base;
#define WGL_FUNCTION(ret, name, params, args) GL_FUNCTION(ret, name, params, args)
#include "platform/glCoreFunctions.h"
#include "platform/glOtherFunctions.h"
#undef GL_FUNCTION
}

namespace
{
/// One function of a group: where it goes and what it falls back to.
struct GLEntry
{
   const char* name;
   void** dispatch;
   void** library; // null for the single-entry WGL extension functions
   void* stub;
   // Bit that selects the entry in bindExtensions or bindWGLExtensions. Groups that are bound as a
   // whole carry 0 and don't look at it.
   U32 set;
};

// Takes the addresses of the two pointer variables, not their values, so a row stays valid through
// every rebinding. The casts drop the function types, which lets one loop handle functions of any
// signature.
#define ENTRY(name, set) {#name, (void**)&GLDispatch::name, (void**)&GLLibrary::name, (void*)&Stub::name, set}

const GLEntry kCore[] = {
#define GL_FUNCTION(ret, name, params, args) ENTRY(name, 0),
#include "platform/glCoreFunctions.h"
#undef GL_FUNCTION
};

// From here on just the macro of the wanted group is defined before the include. The header has to
// undefine its group macros again, since the next use defines them with another body; GL_FUNCTION
// is the one undefined by hand.
const GLEntry kVertexBuffer[] = {
#define GL_VB_FUNCTION(ret, name, params, args) ENTRY(name, 0),
#include "platform/glOtherFunctions.h"
};

const GLEntry kExtensions[] = {
#define GL_EXT_FUNCTION(set, ret, name, params, args) ENTRY(name, set),
#include "platform/glOtherFunctions.h"
};

const GLEntry kGLU[] = {
#define GLU_FUNCTION(ret, name, params, args) ENTRY(name, 0),
#include "platform/glOtherFunctions.h"
};

// The context functions carry their base name; the prefix is added at lookup.
const GLEntry kWGLContext[] = {
#define WGL_CONTEXT_FUNCTION(ret, base, params, args) \
   {#base, (void**)&GLDispatch::wgl##base, (void**)&GLLibrary::wgl##base, (void*)&Stub::wgl##base, 0},
#include "platform/glOtherFunctions.h"
};

const GLEntry kWGL[] = {
#define WGL_FUNCTION(ret, name, params, args) ENTRY(name, 0),
#include "platform/glOtherFunctions.h"
};

// Written out instead of using ENTRY because there is no GLLibrary pointer to take the address of;
// setEntry checks for the null.
const GLEntry kWGLExt[] = {
#define WGLEXT_FUNCTION(set, ret, name, params, args) {#name, (void**)&GLDispatch::name, nullptr, (void*)&Stub::name, set},
#include "platform/glOtherFunctions.h"
};
#undef ENTRY

// Handles owned by this code: bind opens them and unbind closes them. Null means not loaded, and
// isGLLoaded and isGLULoaded report just that.
void* sGLLibrary = nullptr;
void* sGLULibrary = nullptr;
bool sOutlineOn = false;
bool sMetricsOn = false;

// Overwrites the dispatch pointer even when a debugging wrapper sits there. A caller that may
// touch glDrawArrays, glDrawElements or wglSwapBuffers therefore has to call
// reinstallDebugWrappers when it is done.
void setEntry(const GLEntry& entry, void* address)
{
   if (entry.library)
      *entry.library = address;
   *entry.dispatch = address;
}

template <size_t N>
void resetGroup(const GLEntry (&group)[N])
{
   for (const GLEntry& entry : group)
      setEntry(entry, entry.stub);
}

void reinstallDebugWrappers();

// ---- the debugging modes ----

void emitEdge(S32 a, S32 b, bool elements, GLenum type, const GLvoid* indices, S32 first)
{
   // Turns a position within the draw call into a vertex number. Without elements position 2 of a
   // draw starting at 10 is vertex 12; with them it is whatever index 2 of the array holds, read
   // at the width given by type, and first is not used.
   auto vertex = [&](S32 i) -> GLint {
      if (!elements)
         return first + i;
      if (type == GL_UNSIGNED_BYTE)
         return ((const U8*)indices)[i];
      if (type == GL_UNSIGNED_SHORT)
         return ((const U16*)indices)[i];
      return GLint(((const U32*)indices)[i]);
   };
   // glArrayElement takes the vertex from the client arrays the caller has already set up, so
   // color and texture coordinates follow along with the position.
   GLLibrary::glArrayElement(vertex(a));
   GLLibrary::glArrayElement(vertex(b));
}

/// Draws the edges of `count` vertices of `mode` as lines; false when the
/// mode goes to the library function as it is.
bool drawOutline(GLenum mode, S32 count, bool elements, GLenum type, const GLvoid* indices, S32 first)
{
   // These modes are left to the library call. The test must come before glBegin, because
   // glDrawArrays and glDrawElements are not allowed between glBegin and glEnd.
   if (mode == GL_POINTS || mode == GL_LINES || mode == GL_LINE_LOOP || mode == GL_LINE_STRIP || mode == GL_POLYGON)
      return false;
   auto edge = [&](S32 a, S32 b) { emitEdge(a, b, elements, type, indices, first); };
   glBegin(GL_LINES);
   switch (mode) {
   case GL_TRIANGLES:
      // Leftover vertices are dropped as GL itself does: with count 7, t runs over 0 and 1, and
      // vertex 6 is not drawn.
      for (S32 t = 0; 3 * t + 2 < count; t++) {
         edge(3 * t, 3 * t + 1);
         edge(3 * t + 1, 3 * t + 2);
         edge(3 * t, 3 * t + 2);
      }
      break;
   case GL_TRIANGLE_STRIP:
      // Each vertex is joined to the next and to the one after that, and the test stops the last
      // pair from reaching past the end. Count 4 gives 0-1, 0-2, 1-2, 1-3 and 2-3, so the shared
      // edge 1-2 is drawn once.
      for (S32 i = 0; i < count - 1; i++) {
         edge(i, i + 1);
         if (i + 2 != count)
            edge(i, i + 2);
      }
      break;
   case GL_TRIANGLE_FAN:
      // Spokes run from vertex 0 and rim edges join neighbours. Count 4 gives 0-1, 1-2, 0-2, 2-3
      // and 0-3.
      for (S32 i = 1; i < count; i++) {
         edge(0, i);
         if (i + 1 != count)
            edge(i, i + 1);
      }
      break;
   case GL_QUADS:
      for (S32 q = 0; 4 * q + 3 < count; q++) {
         edge(4 * q, 4 * q + 1);
         edge(4 * q + 1, 4 * q + 2);
         edge(4 * q + 2, 4 * q + 3);
         edge(4 * q, 4 * q + 3);
      }
      break;
   case GL_QUAD_STRIP:
      if (count >= 4) {
         edge(0, 1);
         // Each further pair of vertices adds two rails and a rung, after the first rung 0-1.
         // Count 6 takes two steps, p = 2 and p = 4; an odd seventh vertex is ignored by the
         // integer division.
         for (S32 step = 0, p = 2; step < (count - 2) / 2; step++, p += 2) {
            edge(p - 2, p);
            edge(p - 1, p + 1);
            edge(p, p + 1);
         }
      }
      break;
   default: break;
   }
   glEnd();
   return true;
}

void outlineDrawArrays(GLenum mode, GLint first, GLsizei count)
{
   // A polygon's outline is the closed loop through its vertices, so changing the mode is enough:
   // drawOutline declines GL_LINE_LOOP and the library draws it directly.
   if (mode == GL_POLYGON)
      mode = GL_LINE_LOOP;
   if (!drawOutline(mode, count, false, 0, nullptr, first))
      GLLibrary::glDrawArrays(mode, first, count);
}

void outlineDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
   if (mode == GL_POLYGON)
      mode = GL_LINE_LOOP;
   if (!drawOutline(mode, count, true, type, indices, 0))
      GLLibrary::glDrawElements(mode, count, type, indices);
}

S32 outlineSwapBuffers(GLDeviceContext* dc)
{
   // Lines cover little of the screen, so without a clear the earlier frames would show through
   // between them. The clear follows the swap so that it empties the buffer of the coming frame,
   // not the finished one.
   S32 result = GLLibrary::wglSwapBuffers(dc);
   glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   return result;
}

void countPrimitive(GLenum mode, GLsizei count)
{
   // The bucket picks one of four counter pairs, and a value outside 0 to 3 switches counting off
   // while the draw call still goes ahead.
   S32 bucket = gGLState.metricsBucket;
   if (bucket < 0 || bucket > 3)
      return;
   S32 triangles = 0;
   // A list of 7 vertices counts as 2 triangles, and a strip or fan of 6 as 4. For other modes the
   // draw call is counted but adds no triangles.
   if (mode == GL_TRIANGLES)
      triangles = count / 3;
   else if (mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN)
      triangles = count - 2;
   // A strip or fan of fewer than three vertices draws nothing.
   if (triangles < 0)
      triangles = 0;
   gGLState.primitiveCounts[bucket] += 1;
   gGLState.triangleCounts[bucket] += triangles;
}

void metricsDrawArrays(GLenum mode, GLint first, GLsizei count)
{
   countPrimitive(mode, count);
   GLLibrary::glDrawArrays(mode, first, count);
}

void metricsDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices)
{
   countPrimitive(mode, count);
   GLLibrary::glDrawElements(mode, count, type, indices);
}

void reinstallDebugWrappers()
{
   // Only installs wrappers; with both modes off it changes nothing, and the enable functions do
   // the restoring. Safe to repeat, since the wrappers read GLLibrary at the time of the call and
   // so follow a new binding.
   if (sOutlineOn) {
      GLDispatch::glDrawArrays = &outlineDrawArrays;
      GLDispatch::glDrawElements = &outlineDrawElements;
      GLDispatch::wglSwapBuffers = &outlineSwapBuffers;
   }
   else if (sMetricsOn) {
      GLDispatch::glDrawArrays = &metricsDrawArrays;
      GLDispatch::glDrawElements = &metricsDrawElements;
   }
}

bool has(const char* ext, const char* name)
{
   // The list is null when glGetString fails or is still a stub, and that counts as not supported.
   return ext && std::strstr(ext, name);
}
}

bool GLBinding::isGLLoaded()
{
   return sGLLibrary != nullptr;
}

bool GLBinding::isGLULoaded()
{
   return sGLULibrary != nullptr;
}

bool GLBinding::bindCore()
{
   bool ok = true;
   for (const GLEntry& entry : kCore) {
      // With no library loaded findSymbol yields null for each name, so the result is false. A
      // missing function keeps the pointers it had, which after start or unbind are the stubs.
      void* address = GLWindow::findSymbol(sGLLibrary, entry.name);
      if (address)
         setEntry(entry, address);
      else {
         Con::errorf(" Missing OpenGL function '%s'", entry.name);
         ok = false;
      }
   }
   // The vertex-buffer functions are optional: a missing one keeps its stub.
   for (const GLEntry& entry : kVertexBuffer)
      if (void* address = GLWindow::findSymbol(sGLLibrary, entry.name))
         setEntry(entry, address);
   reinstallDebugWrappers();
   return ok;
}

bool GLBinding::bindGLU()
{
   bool ok = true;
   for (const GLEntry& entry : kGLU) {
      void* address = GLWindow::findSymbol(sGLULibrary, entry.name);
      if (address)
         setEntry(entry, address);
      else {
         Con::errorf(" Missing GLU function '%s'", entry.name);
         ok = false;
      }
   }
   return ok;
}

// Binds the entries whose set bit is in the mask; the rest keep their pointers and are not
// reported. The lookup needs a current GL context, so this cannot run as early as bindCore.
bool GLBinding::bindExtensions(U32 sets)
{
   bool ok = true;
   for (const GLEntry& entry : kExtensions) {
      if (!(entry.set & sets))
         continue;
      void* address = wglGetProcAddress(entry.name);
      if (address)
         setEntry(entry, address);
      else {
         Con::errorf(" Missing OpenGL extension '%s'", entry.name);
         ok = false;
      }
   }
   return ok;
}

bool GLBinding::bindWGL(const char* prefix)
{
   bool ok = true;
   for (const GLEntry& entry : kWGLContext) {
      char name[200];
      // The prefix changes the name looked up, not the place it is stored: wgl or wd3d before the
      // same base name both fill the wgl pointer. findWGLFunction compares whole names, so the
      // prefix has to match its table exactly.
      std::snprintf(name, sizeof(name), "%s%s", prefix, entry.name);
      void* address = GLWindow::findWGLFunction(name);
      if (address)
         setEntry(entry, address);
      else {
         Con::errorf(" Missing WGL function '%s'", name);
         ok = false;
      }
   }
   for (const GLEntry& entry : kWGL) {
      void* address = GLWindow::findWGLFunction(entry.name);
      if (address)
         setEntry(entry, address);
      else {
         Con::errorf(" Missing WGL function '%s'", entry.name);
         ok = false;
      }
   }
   // The kWGL loop may have replaced the dispatch pointer for wglSwapBuffers, which outline mode
   // redirects.
   reinstallDebugWrappers();
   return ok;
}

bool GLBinding::bindWGLExtensions(U32 sets)
{
   bool ok = true;
   for (const GLEntry& entry : kWGLExt) {
      if (!(entry.set & sets))
         continue;
      void* address = wglGetProcAddress(entry.name);
      if (address)
         setEntry(entry, address);
      else {
         Con::errorf(" Missing WGLEXT function '%s'", entry.name);
         ok = false;
      }
   }
   return ok;
}

bool GLBinding::bind(const char* glLibraryName, const char* gluLibraryName)
{
   // When both libraries are open nothing is bound again, even if other names are passed; call
   // unbind first to change libraries.
   if (sGLLibrary && sGLULibrary)
      return true;
   if (!sGLLibrary) {
      sGLLibrary = GLWindow::loadLibrary(glLibraryName);
      if (!sGLLibrary)
         return false;
   }
   // If this load fails, the GL library stays open and none of its functions are bound yet. A
   // later call skips the GL load, tries GLU again and then does all the binding.
   if (!sGLULibrary) {
      sGLULibrary = GLWindow::loadLibrary(gluLibraryName);
      if (!sGLULibrary)
         return false;
   }
   // Missing functions are logged but do not fail the bind, as their stubs can still be called. A
   // true result therefore means that both libraries are open, not that every function was found.
   if (!bindCore())
      Con::errorf("You are missing some OpenGL functions.  That's bad.");
   if (!bindGLU())
      Con::errorf("You are missing some GLU functions.  That's bad.");
   if (!bindWGL(std::strstr(glLibraryName, "d3d") ? "wd3d" : "wgl"))
      Con::errorf("You are missing some WGL Functions.  That's REALLY bad.");
   return true;
}

void GLBinding::unbind()
{
   GLWindow::freeLibrary(sGLLibrary);
   GLWindow::freeLibrary(sGLULibrary);
   sGLLibrary = nullptr;
   sGLULibrary = nullptr;
   // The pointers lead into libraries that may now be unmapped, so every group goes back to its
   // stubs before anything can call through them.
   resetGroup(kCore);
   resetGroup(kVertexBuffer);
   resetGroup(kExtensions);
   resetGroup(kGLU);
   resetGroup(kWGLContext);
   resetGroup(kWGL);
   resetGroup(kWGLExt);
   // The swap-interval entries are stubs again, so the flag that announces them has to go as well.
   // The other flags keep their values until initExtensions runs again.
   gGLState.extSwapControl = false;
   reinstallDebugWrappers();
}

bool GLBinding::initExtensions()
{
   const char* ext = (const char*)glGetString(GL_EXTENSIONS);
   GLExtensionState& s = gGLState;
   s.metricsBucket = 0;
   U32 sets = 0;
   // Stores the flag and collects the set bits for one bindExtensions call. Multitexture and
   // texture compression alone, for example, give 0x01 | 0x02 = 0x03.
   auto test = [&](bool& flag, const char* name, U32 set) {
      flag = has(ext, name);
      if (flag)
         sets |= set;
   };
   test(s.extPalettedTexture, "GL_EXT_paletted_texture", 0x10);
   test(s.extCompiledVertexArray, "GL_EXT_compiled_vertex_array", 0x04);
   test(s.extMultitexture, "GL_ARB_multitexture", 0x01);
   test(s.extBlendColor, "GL_EXT_blend_color", 0x40);
   test(s.extBlendMinmax, "GL_EXT_blend_minmax", 0x80);
   test(s.extFogCoord, "GL_EXT_fog_coord", 0x08);
   // A set of 0 records the flag without asking for any functions to be bound.
   test(s.extS3TC, "GL_EXT_texture_compression_s3tc", 0);
   test(s.extTextureCompression, "GL_ARB_texture_compression", 0x02);
   test(s.extVertexArrayRange, "NV_vertex_array_range", 0x20);
   test(s.extFXT1, "3DFX_texture_compression_FXT1", 0);
   if (!bindExtensions(sets))
      Con::warnf("You are missing some OpenGL Extensions.  This is bad.");

   s.extPackedPixels = has(ext, "GL_EXT_packed_pixels");
   s.extTexEnvCombine = has(ext, "GL_EXT_texture_env_combine");
   s.extEdgeClamp = has(ext, "GL_EXT_texture_edge_clamp") || has(ext, "GL_SGIS_texture_edge_clamp");
   s.extTexEnvAdd = has(ext, "GL_ARB_texture_env_add") || has(ext, "GL_EXT_texture_env_add");
   s.extAnisotropicFilter = has(ext, "GL_EXT_texture_filter_anisotropic");

   // Queried only when the extension is there, since the enum is otherwise invalid for GL; without
   // it maxAnisotropy keeps its earlier value.
   if (s.extAnisotropicFilter)
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &s.maxAnisotropy);
   if (s.extMultitexture)
      glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &s.maxTextureUnits);
   else
      s.maxTextureUnits = 1;

   // Swap control lives in the context layer here, which names it in its
   // own extension string rather than in the GL one.
   const char* contextExt = wglGetProcAddress("wglGetExtensionsStringARB")
                               ? ((wglGetExtensionsStringARB_fn)wglGetProcAddress("wglGetExtensionsStringARB"))(wglGetCurrentDC())
                               : nullptr;
   s.extSwapControl = has(ext, "WGL_EXT_swap_control") || has(contextExt, "WGL_EXT_swap_control");
   // This mask picks rows of kWGLExt and is numbered apart from the GL one, where 0x02 stands for
   // texture compression.
   if (!bindWGLExtensions(s.extSwapControl ? 0x02 : 0))
      Con::warnf("You are missing some WGLEXT Functions.  That's possibly VERY bad.");

   struct Item
   {
      bool on;
      const char* text;
   };
   char multitexture[64], anisotropy[80];
   std::snprintf(multitexture, sizeof(multitexture), "  ARB_multitexture (Max Texture Units: %d)", s.maxTextureUnits);
   std::snprintf(anisotropy, sizeof(anisotropy), "  EXT_texture_filter_anisotropic (Max anisotropy: %g)", s.maxAnisotropy);
   const Item items[] = {
      {s.extMultitexture, "  ARB_multitexture"},
      {s.extBlendColor, "  EXT_blend_color"},
      {s.extBlendMinmax, "  EXT_blend_minmax"},
      {s.extPalettedTexture, "  EXT_paletted_texture"},
      {s.extCompiledVertexArray, "  EXT_compiled_vertex_array"},
      {s.extVertexArrayRange, "  NV_vertex_array_range"},
      {s.extTexEnvCombine, "  EXT_texture_env_combine"},
      {s.extPackedPixels, "  EXT_packed_pixels"},
      {s.extFogCoord, "  EXT_fog_coord"},
      {s.extTextureCompression, "  ARB_texture_compression"},
      {s.extS3TC, "  EXT_texture_compression_s3tc"},
      {s.extFXT1, "  3DFX_texture_compression_FXT1"},
      {s.extTexEnvAdd, "  (ARB|EXT)_texture_env_add"},
      {s.extAnisotropicFilter, "  EXT_texture_filter_anisotropic"},
      {s.extSwapControl, "  WGL_EXT_swap_control"},
   };
   const U32 count = sizeof(items) / sizeof(items[0]);
   Con::printf("OpenGL Init: Enabled Extensions");
   for (U32 i = 0; i < count; i++) {
      if (!items[i].on)
         continue;
      // Rows 0 and 13 are printed with their limits, so the positions of multitexture and
      // anisotropy in items must match these numbers. The disabled list below uses the plain text
      // for every row.
      const char* text = i == 0 ? multitexture : (i == 13 ? anisotropy : items[i].text);
      Con::printf("%s", text);
   }
   Con::warnf("OpenGL Init: Disabled Extensions");
   for (const Item& item : items)
      if (!item.on)
         Con::warnf("%s", item.text);
   Con::printf("%s", "");

   Settings::setBool("$FogCoordSupported", s.extFogCoord);
   Settings::setBool("$TextureCompressionSupported", s.extTextureCompression);
   Settings::setBool("$AnisotropySupported", s.extAnisotropicFilter);
   Settings::setBool("$PalettedTextureSupported", s.extPalettedTexture);
   Settings::setBool("$SwapIntervalSupported", s.extSwapControl);

   // The preference cannot be met without the extension, so it is turned off and 16-bit textures
   // are forced in its place.
   if (!s.extPalettedTexture && Settings::getBool("$pref::OpenGL::forcePalettedTexture")) {
      Settings::setBool("$pref::OpenGL::forcePalettedTexture", false);
      Settings::setBool("$pref::OpenGL::force16BitTexture", true);
   }
   return true;
}

void GLBinding::enableOutline(bool on)
{
   // Both modes redirect the same draw calls, so one is refused while the other is on; the caller
   // has to switch that one off first. The refusal is silent, and isOutlineOn tells whether it
   // took.
   if (on == sOutlineOn || (on && sMetricsOn))
      return;
   sOutlineOn = on;
   if (on)
      reinstallDebugWrappers();
   else {
      // Restores from GLLibrary and not from a saved copy, so the pointers are right even if the
      // libraries were bound anew while the mode was on.
      GLDispatch::glDrawArrays = GLLibrary::glDrawArrays;
      GLDispatch::glDrawElements = GLLibrary::glDrawElements;
      GLDispatch::wglSwapBuffers = GLLibrary::wglSwapBuffers;
   }
}

void GLBinding::enableMetrics(bool on)
{
   if (on == sMetricsOn || (on && sOutlineOn))
      return;
   sMetricsOn = on;
   if (on)
      reinstallDebugWrappers();
   else {
      // Swapping is left alone, as metrics mode does not wrap it.
      GLDispatch::glDrawArrays = GLLibrary::glDrawArrays;
      GLDispatch::glDrawElements = GLLibrary::glDrawElements;
   }
}

bool GLBinding::isOutlineOn()
{
   return sOutlineOn;
}

bool GLBinding::isMetricsOn()
{
   return sMetricsOn;
}
