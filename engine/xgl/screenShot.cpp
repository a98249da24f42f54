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
   if (!ScriptFiles::confinedPathOrWarn(path, sizeof(path), fileName, "screenShot")) {
      Con::printf("Failed to open file '%s'.", fileName);
      return;
   }
   // The picture is what the window shows: the canvas covers the video
   // mode. Without one (a window size the display device refused) nothing is
   // drawn, and there is no picture to take.
   const Resolution res = Video::getResolution();
   const U32 width = res.w, height = res.h;
   if (!width || !height) {
      Con::errorf("screenShot - no video mode is set, so there is no picture to take; '%s' was not written.",
                  fileName);
      return;
   }
   // The picture writers take fewer rows than this; say so before anything
   // is read back or opened.
   if (height >= GBitmap::MaxWriteRows) {
      Con::errorf("screenShot - the window is %u pixels high, and pictures of %u rows or more are not written; "
                  "'%s' was not written.",
                  height, U32(GBitmap::MaxWriteRows), fileName);
      return;
   }
   // Written beside the name and kept only whole: a failed picture leaves
   // no file, and an earlier one under the name as it was. Opened as every
   // other writer opens its file: the folders on the way are made, and a
   // refusal has a line giving its reason before this one.
   FileStream stream;
   if (!ScriptFiles::openAnywhereForWrite(stream, path, File::WriteReplace)) {
      Con::printf("Failed to open file '%s'.", fileName);
      return;
   }
   const U64 rowBytes = U64(width) * 3;
   U8* buffer = new U8[rowBytes * height]();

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
   delete[] buffer;

   const bool written = !std::strcmp(format, "JPEG") ? bitmap.writeJPEG(stream) : bitmap.writePNG(stream, false);
   if (!written) {
      // The stream's own line names a refused write; an encoder that gave up
      // alone needs one.
      if (!stream.hasFailed())
         Con::errorf("screenShot - could not encode the picture; '%s' was not written.", fileName);
      stream.discard();
      return;
   }
   stream.close();
}
