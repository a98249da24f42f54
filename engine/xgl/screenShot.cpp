#include "xgl/screenShot.h"

#include <cstring>

#include "base/log.h"
#include "core/fileStream.h"
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "script/scriptFiles.h"
#include "xgl/gBitmap.h"

void xglScreenShot(const char* fileName, const char* format, bool backBuffer)
{
   // A script names the file: it stays inside the game's folders.
   char path[1024];
   FileStream stream;
   if (!ScriptFiles::confinedPath(path, sizeof(path), fileName) || !stream.open(path, File::Write)) {
      Con::printf("Failed to open file '%s'.", fileName);
      return;
   }
   // The canvas always covers the current video mode.
   const Resolution res = Video::getResolution();
   const U32 width = res.w, height = res.h;
   if (!width || !height)
      return;
   const U64 rowBytes = U64(width) * 3;
   U8* buffer = new U8[rowBytes * height];

   // Rows of the buffer are packed: GL's default pack alignment of 4 would
   // pad each row of a width not a multiple of 4 and write past the buffer.
   GLint alignment = 4;
   glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadBuffer(backBuffer ? GL_BACK : GL_FRONT);
   glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGB, GL_UNSIGNED_BYTE, buffer);
   glPixelStorei(GL_PACK_ALIGNMENT, alignment ? alignment : 4);

   // GL's rows run bottom-up; the bitmap's top-down.
   GBitmap bitmap(width, height, false, GBitmap::RGB);
   for (U32 y = 0; y < height; y++)
      std::memcpy(bitmap.getAddress(0, S32(height - 1 - y)), buffer + rowBytes * y, rowBytes);

   if (!std::strcmp(format, "JPEG"))
      bitmap.writeJPEG(stream);
   else
      bitmap.writePNG(stream, false);
   stream.close();
   delete[] buffer;
}
