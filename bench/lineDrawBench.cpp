// One-pixel lines and outlines on the offscreen GL context, as a busy editor
// screen draws them: per frame 2,000 rows and columns (borders, separators),
// 500 outlines and 500 slanted lines (guides, graph and path segments) of
// 20 to 200 pixels. Prints the median milliseconds per frame of 100 frames
// after 10 warm-up frames, for each kind alone.
//   SDL_VIDEODRIVER=offscreen build/bench/lineDrawBench
#include <cstdio>

#include "offscreenFrames.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxGLWindow.h"
#include "xgl/dgl.h"

namespace
{
bool start()
{
   startConsole();
   return openOffscreenVideo("lineDrawBench");
}

S32 length(int i)
{
   return 20 + (i * 37) % 181;
}
}

int main()
{
   if (!start()) {
      std::fprintf(stderr, "lineDrawBench: no GL context\n");
      return 1;
   }
   xglSetClipRect(RectI(0, 0, 800, 600));
   const ColorI colour(200, 220, 255, 255);
   const double rows = medianFrameMs([&] {
      for (int i = 0; i < 2000; i++) {
         const S32 x = (i * 13) % 600, y = (i * 7) % 600;
         if (i % 2)
            xglDrawLineXY(x, y, x + length(i), y, colour);
         else
            xglDrawLineXY(x, y, x, y + length(i) / 2, colour);
      }
   });
   const double outlines = medianFrameMs([&] {
      for (int i = 0; i < 500; i++)
         xglDrawRect(RectI((i * 13) % 600, (i * 7) % 500, length(i), length(i) / 2), colour);
   });
   const double slanted = medianFrameMs([&] {
      for (int i = 0; i < 500; i++) {
         const S32 x = (i * 13) % 600, y = (i * 7) % 400;
         xglDrawLineXY(x, y, x + length(i), y + length(i * 3) / 2, colour);
      }
   });
   std::printf("2000 rows and columns: %.3f ms per frame (median of 100)\n", rows);
   std::printf(" 500 outlines:         %.3f ms per frame (median of 100)\n", outlines);
   std::printf(" 500 slanted lines:    %.3f ms per frame (median of 100)\n", slanted);
   Video::destroy();
   GLBinding::unbind();
   GLWindow::stopVideo();
   return 0;
}
