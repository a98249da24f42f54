#pragma once
// Every OpenGL, GLU and WGL call of the engine goes through the dispatch
// entries declared here, by the function's own name. Nothing links a
// rendering library: GLBinding fills the entries at run time from the library
// a display device chooses, and until then each entry points at a stub that
// names the missing function and returns zero.
//
// The entries live in a namespace so that their symbols never interpose the
// GL library's own exports; the using-directive at the end lets callers write
// glClear(...) as usual. Do not include the system GL headers beside this one.
#include "base/types.h"

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
typedef int GLsizei;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;

#include "platform/glConstants.h"

/// A window's drawing surface as the context functions see it.
struct GLDeviceContext;
/// A rendering context; null when none.
typedef void* GLRenderContext;

/// A pixel-format description: what a device asks for and what a format offers.
struct GLPixelFormat
{
   enum Flags : U32
   {
      DrawToWindow = 0x4,
      SupportOpenGL = 0x20,
      Generic = 0x40,
      DoubleBuffer = 0x1,
      Stereo = 0x2,
   };
   U32 flags = 0;
   bool rgba = true;
   U8 colorBits = 0;
   U8 depthBits = 0;
   U8 stencilBits = 0;
   U8 alphaBits = 0;
};

#define GL_FUNCTION(ret, name, params, args) typedef ret(*name##_fn) params;
#define GL_VB_FUNCTION(ret, name, params, args) typedef ret(*name##_fn) params;
#define GL_EXT_FUNCTION(set, ret, name, params, args) typedef ret(*name##_fn) params;
#define GLU_FUNCTION(ret, name, params, args) typedef ret(*name##_fn) params;
#define WGL_CONTEXT_FUNCTION(ret, base, params, args) typedef ret(*wgl##base##_fn) params;
#define WGL_FUNCTION(ret, name, params, args) typedef ret(*name##_fn) params;
#define WGLEXT_FUNCTION(set, ret, name, params, args) typedef ret(*name##_fn) params;
#include "platform/glCoreFunctions.h"
#include "platform/glOtherFunctions.h"
#undef GL_FUNCTION

/// What every caller calls.
namespace GLDispatch
{
#define GL_FUNCTION(ret, name, params, args) extern name##_fn name;
#define GL_VB_FUNCTION(ret, name, params, args) extern name##_fn name;
#define GL_EXT_FUNCTION(set, ret, name, params, args) extern name##_fn name;
#define GLU_FUNCTION(ret, name, params, args) extern name##_fn name;
#define WGL_CONTEXT_FUNCTION(ret, base, params, args) extern wgl##base##_fn wgl##base;
#define WGL_FUNCTION(ret, name, params, args) extern name##_fn name;
#define WGLEXT_FUNCTION(set, ret, name, params, args) extern name##_fn name;
#include "platform/glCoreFunctions.h"
#include "platform/glOtherFunctions.h"
#undef GL_FUNCTION
}

/// The addresses that were loaded; the debugging modes call through these.
namespace GLLibrary
{
#define GL_FUNCTION(ret, name, params, args) extern name##_fn name;
#define GL_VB_FUNCTION(ret, name, params, args) extern name##_fn name;
#define GL_EXT_FUNCTION(set, ret, name, params, args) extern name##_fn name;
#define GLU_FUNCTION(ret, name, params, args) extern name##_fn name;
#define WGL_CONTEXT_FUNCTION(ret, base, params, args) extern wgl##base##_fn wgl##base;
#define WGL_FUNCTION(ret, name, params, args) extern name##_fn name;
#include "platform/glCoreFunctions.h"
#include "platform/glOtherFunctions.h"
#undef GL_FUNCTION
}

using namespace GLDispatch;

/// The capabilities of the current rendering context, for the drawing,
/// texture and shape code.
struct GLExtensionState
{
   bool extMultitexture;
   bool extBlendColor;
   bool extBlendMinmax;
   bool extPackedPixels;
   bool extTexEnvAdd;
   bool extCompiledVertexArray;
   bool extTexEnvCombine;
   bool extVertexArrayRange;
   bool extFogCoord;
   bool extEdgeClamp;
   bool extTextureCompression;
   bool extS3TC;
   bool extFXT1;
   bool extAnisotropicFilter;
   bool extPalettedTexture;
   bool extVertexBuffer;
   bool extSwapControl;
   S32 triangleCounts[4];
   S32 primitiveCounts[4];
   S32 metricsBucket;
   F32 maxAnisotropy;
   S32 maxTextureUnits;
   bool disabledPalettedTexture;
   bool disabledCompiledVertexArray;
   bool disabledTexEnvCombine;
   bool disabledMultitexture;
   bool disabledFogCoord;
   bool disabledTextureCompression;
};
extern GLExtensionState gGLState;

namespace GLBinding
{
/// Loads both libraries (unless both are loaded) and binds the core, GLU and
/// WGL groups; false only when a library cannot be loaded.
bool bind(const char* glLibraryName, const char* gluLibraryName);
/// Frees both libraries and returns every entry to its stub.
void unbind();
/// Reads the extension string of the current context; always true.
bool initExtensions();

bool bindCore();
bool bindGLU();
bool bindExtensions(U32 sets);
bool bindWGL(const char* prefix);
bool bindWGLExtensions(U32 sets);

bool isGLLoaded();
bool isGLULoaded();

/// The debugging modes behind the script functions of the same names.
void enableOutline(bool on);
void enableMetrics(bool on);
bool isOutlineOn();
bool isMetricsOn();
}

// The support queries of the drawing and texture code: support AND NOT disabled.
inline bool xglHasARBMultitexture() { return gGLState.extMultitexture && !gGLState.disabledMultitexture; }
inline bool xglHasFogCoord() { return gGLState.extFogCoord && !gGLState.disabledFogCoord; }
inline bool xglHasCompiledVertexArray() { return gGLState.extCompiledVertexArray && !gGLState.disabledCompiledVertexArray; }
inline bool xglHasPalettedTexture() { return gGLState.extPalettedTexture && !gGLState.disabledPalettedTexture; }
inline bool xglHasTextureCompression() { return gGLState.extTextureCompression && !gGLState.disabledTextureCompression; }
inline bool xglHasTexEnvCombine() { return gGLState.extTexEnvCombine && !gGLState.disabledTexEnvCombine; }
inline bool xglHasEdgeClamp() { return gGLState.extEdgeClamp; }
inline bool xglHasAnisotropicFilter() { return gGLState.extAnisotropicFilter; }
