// Opaque and translucent solid rectangles on the offscreen GL context, as
// GUI backdrops and panels draw them: per frame one window-sized backdrop,
// 20 panels of 200 x 150 and 500 small boxes of 6 x 6, each kind alone.
// Prints the median milliseconds per frame of 100 frames after 10 warm-up
// frames. Run with LP_NUM_THREADS=0 to see the cost the drawing thread pays.
//   SDL_VIDEODRIVER=offscreen build/bench/rectFillBench
#include <cstdio>

#include "offscreenFrames.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxGLWindow.h"
#include "xgl/dgl.h"

int main()
{
   startConsole();
   if (!openOffscreenVideo("rectFillBench")) {
      std::fprintf(stderr, "rectFillBench: no GL context\n");
      return 1;
   }
   xglSetClipRect(RectI(0, 0, 800, 600));
   struct Kind
   {
      const char* what;
      int count;
      S32 width, height;
   };
   const Kind kinds[] = {{"1 backdrop 800 x 600", 1, 800, 600},
                         {"20 panels 200 x 150", 20, 200, 150},
                         {"500 boxes 6 x 6", 500, 6, 6}};
   for (const Kind& kind : kinds)
      for (const U8 alpha : {U8(255), U8(128)}) {
         const ColorI colour(40, 60, 110, alpha);
         const double ms = medianFrameMs([&] {
            for (int i = 0; i < kind.count; i++)
               xglDrawRectFill(RectI((i * 37) % (801 - kind.width), (i * 53) % (601 - kind.height), kind.width,
                                     kind.height),
                               colour);
         });
         std::printf("%-22s %-11s %.3f ms per frame (median of 100)\n", kind.what,
                     alpha == 255 ? "opaque" : "translucent", ms);
      }
   Video::destroy();
   GLBinding::unbind();
   GLWindow::stopVideo();
   return 0;
}
