// The script face of the drawing layer's file utility.
#include <cstdlib>

#include "script/consoleConstructor.h"
#include "xgl/dgl.h"

DefineConsoleLibrary(dglFunctions)

ConsoleFunction(png2jpg, S32, 2, 3, "png2jpg(pngName,[quality=0-100])")
{
   return xglConvertPngToJpeg(argv[1], argc > 2 ? std::atoi(argv[2]) : 90);
}
