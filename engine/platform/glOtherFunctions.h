// No include guard: it is read once per expansion.
// The entry points bound beside the OpenGL 1.1 core, one X-macro line each.
// Includers define the macros they need and get empty ones for the rest.
#ifndef GL_VB_FUNCTION
#define GL_VB_FUNCTION(ret, name, params, args)
#endif
#ifndef GL_EXT_FUNCTION
// The first argument groups entry points: lines with the same value belong together, such as the
// four 0x20 lines, which hold two gl and two wgl names. Each value is a single bit, so an
// expansion can gather the groups into one mask and test it with a bitwise and: 0x01 | 0x04 is
// 0x05, which includes glLockArraysEXT (0x04) and leaves out glColorTableEXT (0x10). The values
// 0x01 to 0x80 already fill eight bits, so a further group would need 0x100 and a mask wider than
// a byte.
#define GL_EXT_FUNCTION(set, ret, name, params, args)
#endif
#ifndef GLU_FUNCTION
// The params argument is a parenthesised, typed parameter list, and args is the same names in the
// same order without types. An expansion can therefore write ret name params to declare a function
// and follow a function pointer with args to forward the call; for gluOrtho2D the forwarded part
// is (left, right, bottom, top). The outer parentheses keep the inner commas from splitting the
// list into more macro arguments. When a signature changes, both lists must change together.
#define GLU_FUNCTION(ret, name, params, args)
#endif
#ifndef WGL_CONTEXT_FUNCTION
// Here the second argument is a name without its wgl prefix, unlike the full names in the other
// lists. An expansion that needs the real entry point has to build it by token pasting or from a
// string: wgl##base turns CopyContext into wglCopyContext. A line added with the prefix already in
// place would come out of that as wglwgl and match nothing.
#define WGL_CONTEXT_FUNCTION(ret, base, params, args)
#endif
#ifndef WGL_FUNCTION
// Nothing is included here, so types such as GLDeviceContext, GLPixelFormat and S32 must be
// declared before an expansion that uses them. An empty macro throws its arguments away unread, so
// an includer needs only the types of the lists it really expands.
#define WGL_FUNCTION(ret, name, params, args)
#endif
#ifndef WGLEXT_FUNCTION
// These set bits are numbered apart from those of GL_EXT_FUNCTION, and the same values recur: 0x02
// marks the swap interval pair here but the compressed texture calls there. The two kinds of bits
// must not be mixed in one mask, or one group would pass for the other.
#define WGLEXT_FUNCTION(set, ret, name, params, args)
#endif

// The entries follow one another with no separator, so a macro must supply its own semicolon or
// comma. A function without parameters is written (void), (), which declares it with (void) and
// forwards an empty argument list. This list has no set argument, so its eight functions carry no
// group bit to tell them apart. If one expansion fills a table by position and another reads it,
// both depend on the line order here. The #undef lines at the end drop the includer's macros too,
// so they must be defined again before each further inclusion.
GL_VB_FUNCTION(GLint, glAvailableVertexBufferEXT, (void), ())
GL_VB_FUNCTION(GLint, glAllocateVertexBufferEXT, (GLsizei size, GLint format, GLboolean preserve), (size, format, preserve))
GL_VB_FUNCTION(void*, glLockVertexBufferEXT, (GLint handle, GLsizei size), (handle, size))
GL_VB_FUNCTION(void, glUnlockVertexBufferEXT, (GLint handle), (handle))
GL_VB_FUNCTION(void, glSetVertexBufferEXT, (GLint handle), (handle))
GL_VB_FUNCTION(void, glOffsetVertexBufferEXT, (GLint handle, GLuint offset), (handle, offset))
GL_VB_FUNCTION(void, glFillVertexBufferEXT, (GLint handle, GLint first, GLsizei count), (handle, first, count))
GL_VB_FUNCTION(void, glFreeVertexBufferEXT, (GLint handle), (handle))

GL_EXT_FUNCTION(0x01, void, glActiveTextureARB, (GLenum texture), (texture))
GL_EXT_FUNCTION(0x01, void, glClientActiveTextureARB, (GLenum texture), (texture))
GL_EXT_FUNCTION(0x01, void, glMultiTexCoord2fARB, (GLenum texture, GLfloat s, GLfloat t), (texture, s, t))
GL_EXT_FUNCTION(0x01, void, glMultiTexCoord2fvARB, (GLenum texture, const GLfloat* v), (texture, v))
GL_EXT_FUNCTION(0x02, void, glCompressedTexImage3DARB, (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLsizei imageSize, const GLvoid* data), (target, level, internalFormat, width, height, depth, border, imageSize, data))
GL_EXT_FUNCTION(0x02, void, glCompressedTexImage2DARB, (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height, GLint border, GLsizei imageSize, const GLvoid* data), (target, level, internalFormat, width, height, border, imageSize, data))
GL_EXT_FUNCTION(0x02, void, glCompressedTexImage1DARB, (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLint border, GLsizei imageSize, const GLvoid* data), (target, level, internalFormat, width, border, imageSize, data))
GL_EXT_FUNCTION(0x02, void, glCompressedTexSubImage3DARB, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize, const GLvoid* data), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, imageSize, data))
GL_EXT_FUNCTION(0x02, void, glCompressedTexSubImage2DARB, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLsizei imageSize, const GLvoid* data), (target, level, xoffset, yoffset, width, height, format, imageSize, data))
GL_EXT_FUNCTION(0x02, void, glCompressedTexSubImage1DARB, (GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLsizei imageSize, const GLvoid* data), (target, level, xoffset, width, format, imageSize, data))
GL_EXT_FUNCTION(0x02, void, glGetCompressedTexImageARB, (GLenum target, GLint level, GLvoid* image), (target, level, image))
GL_EXT_FUNCTION(0x04, void, glLockArraysEXT, (GLint first, GLsizei count), (first, count))
GL_EXT_FUNCTION(0x04, void, glUnlockArraysEXT, (void), ())
GL_EXT_FUNCTION(0x08, void, glFogCoordfEXT, (GLfloat coord), (coord))
GL_EXT_FUNCTION(0x08, void, glFogCoordPointerEXT, (GLenum type, GLsizei stride, const GLvoid* pointer), (type, stride, pointer))
GL_EXT_FUNCTION(0x10, void, glColorTableEXT, (GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type, const GLvoid* table), (target, internalFormat, width, format, type, table))
GL_EXT_FUNCTION(0x20, void, glVertexArrayRangeNV, (GLsizei length, const GLvoid* pointer), (length, pointer))
GL_EXT_FUNCTION(0x20, void, glFlushVertexArrayRangeNV, (void), ())
GL_EXT_FUNCTION(0x20, void*, wglAllocateMemoryNV, (GLsizei size, GLfloat readFrequency, GLfloat writeFrequency, GLfloat priority), (size, readFrequency, writeFrequency, priority))
GL_EXT_FUNCTION(0x20, void, wglFreeMemoryNV, (void* pointer), (pointer))
GL_EXT_FUNCTION(0x40, void, glBlendColorEXT, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha), (red, green, blue, alpha))
GL_EXT_FUNCTION(0x80, void, glBlendEquationEXT, (GLenum mode), (mode))

GLU_FUNCTION(void, gluOrtho2D, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top), (left, right, bottom, top))
GLU_FUNCTION(void, gluPerspective, (GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar), (fovy, aspect, zNear, zFar))
GLU_FUNCTION(void, gluPickMatrix, (GLdouble x, GLdouble y, GLdouble width, GLdouble height, GLint* viewport), (x, y, width, height, viewport))
GLU_FUNCTION(void, gluLookAt, (GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY, GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ), (eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ))
GLU_FUNCTION(GLint, gluProject, (GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model, const GLdouble* proj, const GLint* view, GLdouble* winX, GLdouble* winY, GLdouble* winZ), (objX, objY, objZ, model, proj, view, winX, winY, winZ))
GLU_FUNCTION(GLint, gluUnProject, (GLdouble winX, GLdouble winY, GLdouble winZ, const GLdouble* model, const GLdouble* proj, const GLint* view, GLdouble* objX, GLdouble* objY, GLdouble* objZ), (winX, winY, winZ, model, proj, view, objX, objY, objZ))
GLU_FUNCTION(GLint, gluScaleImage, (GLenum format, GLsizei widthIn, GLsizei heightIn, GLenum typeIn, const GLvoid* dataIn, GLsizei widthOut, GLsizei heightOut, GLenum typeOut, GLvoid* dataOut), (format, widthIn, heightIn, typeIn, dataIn, widthOut, heightOut, typeOut, dataOut))
GLU_FUNCTION(GLint, gluBuild1DMipmaps, (GLenum target, GLint internalFormat, GLsizei width, GLenum format, GLenum type, const GLvoid* data), (target, internalFormat, width, format, type, data))
GLU_FUNCTION(GLint, gluBuild2DMipmaps, (GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* data), (target, internalFormat, width, height, format, type, data))

WGL_CONTEXT_FUNCTION(S32, CopyContext, (GLRenderContext source, GLRenderContext dest, GLuint mask), (source, dest, mask))
WGL_CONTEXT_FUNCTION(GLRenderContext, CreateContext, (GLDeviceContext* dc), (dc))
WGL_CONTEXT_FUNCTION(S32, DeleteContext, (GLRenderContext rc), (rc))
WGL_CONTEXT_FUNCTION(GLRenderContext, GetCurrentContext, (void), ())
WGL_CONTEXT_FUNCTION(GLDeviceContext*, GetCurrentDC, (void), ())
WGL_CONTEXT_FUNCTION(void*, GetProcAddress, (const char* name), (name))
WGL_CONTEXT_FUNCTION(S32, MakeCurrent, (GLDeviceContext* dc, GLRenderContext rc), (dc, rc))
WGL_CONTEXT_FUNCTION(S32, ShareLists, (GLRenderContext first, GLRenderContext second), (first, second))
WGL_CONTEXT_FUNCTION(S32, DescribeLayerPlane, (GLDeviceContext* dc, S32 pixelFormat, S32 layerPlane, U32 bytes, void* descriptor), (dc, pixelFormat, layerPlane, bytes, descriptor))

WGL_FUNCTION(S32, wglChoosePixelFormat, (GLDeviceContext* dc, const GLPixelFormat* descriptor), (dc, descriptor))
WGL_FUNCTION(S32, wglDescribePixelFormat, (GLDeviceContext* dc, S32 pixelFormat, U32 bytes, GLPixelFormat* descriptor), (dc, pixelFormat, bytes, descriptor))
WGL_FUNCTION(S32, wglGetPixelFormat, (GLDeviceContext* dc), (dc))
WGL_FUNCTION(S32, wglSetPixelFormat, (GLDeviceContext* dc, S32 pixelFormat, const GLPixelFormat* descriptor), (dc, pixelFormat, descriptor))
WGL_FUNCTION(S32, wglSwapBuffers, (GLDeviceContext* dc), (dc))

WGLEXT_FUNCTION(0x01, const char*, wglGetExtensionsStringARB, (GLDeviceContext* dc), (dc))
WGLEXT_FUNCTION(0x02, S32, wglSwapIntervalEXT, (S32 interval), (interval))
WGLEXT_FUNCTION(0x02, S32, wglGetSwapIntervalEXT, (void), ())
WGLEXT_FUNCTION(0x04, S32, wglGetDeviceGammaRamp3DFX, (GLDeviceContext* dc, void* ramp), (dc, ramp))
WGLEXT_FUNCTION(0x04, S32, wglSetDeviceGammaRamp3DFX, (GLDeviceContext* dc, void* ramp), (dc, ramp))

#undef GL_VB_FUNCTION
#undef GL_EXT_FUNCTION
#undef GLU_FUNCTION
#undef WGL_CONTEXT_FUNCTION
#undef WGL_FUNCTION
#undef WGLEXT_FUNCTION
