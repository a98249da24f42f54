// The script face of the texture manager.
#include "base/str.h"
#include "script/consoleConstructor.h"
#include "xgl/textureManager.h"

// Exposes the texture manager's settings and cache controls to scripts. Each console function is a
// thin wrapper that converts its single argument, if it takes one, and passes it to a static
// member of TextureManager. The argument counts include the function's own name, so 2 means one
// argument, found in argv[1]. The last two functions are registered after the group has ended.
DefineConsoleLibrary(textureManagerFunctions)

namespace
{
// Numbers outside 0 to 5 are pulled to the nearer end, so "7" gives 5 and "-2" gives 0.
S32 clampReduction(const char* text)
{
   const S32 v = Str::toInt(text);
   return v < 0 ? 0 : (v > 5 ? 5 : v);
}
}

ConsoleFunctionGroupBegin(OpenGLTex, "Functions controlling OpenGL parameters.");

ConsoleFunction(setOpenGLMipReduction, void, 2, 2, "( n ) Sets mipmap reduction level, n ranges from 0-5.")
{
   TextureManager::mipReduction = clampReduction(argv[1]);
}

ConsoleFunction(setOpenGLSkyMipReduction, void, 2, 2, "setOpenGLSkyMipReduction(0-5);")
{
   TextureManager::skyMipReduction = clampReduction(argv[1]);
}

ConsoleFunction(setOpenGLInteriorMipReduction, void, 2, 2, "setOpenGLInteriorMipReduction(0-5);")
{
   TextureManager::interiorMipReduction = clampReduction(argv[1]);
}

ConsoleFunction(setOpenGLTextureCompressionHint, void, 2, 2,
                "setTextureCompressionHint(GL_DONT_CARE|GL_FASTEST|GL_NICEST);")
{
   TextureManager::setCompressionHint(argv[1]);
}

ConsoleFunction(setOpenGLAnisotropy, void, 2, 2, "setOpenGLAnisotropy(0-1);")
{
   TextureManager::setAnisotropy(Str::toFloat(argv[1]));
}

ConsoleFunctionGroupEnd(OpenGLTex);

ConsoleFunction(clearTextureHolds, S32, 1, 1, "clearTextureHolds();")
{
   return TextureManager::clearTextureHolds();
}

ConsoleFunction(flushTextureCache, void, 1, 1, "Flush the texture cache.")
{
   TextureManager::flush();
}
