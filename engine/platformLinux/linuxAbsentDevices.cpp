// The GL-over-Direct3D and Voodoo2 devices. Their libraries do not exist on
// this platform, so both probes fail at the library load and the devices are
// never installed.
#include "platform/platformGL.h"
#include "platform/platformVideo.h"
#include "platformLinux/linuxGLWindow.h"

DisplayDevice* createD3DDevice()
{
   if (GLBinding::isGLLoaded())
      GLBinding::unbind();
   if (!GLBinding::bind("opengl2d3d.dll", "glu2d3d.dll")) {
      GLBinding::unbind();
      return nullptr;
   }
   // A library of that name was found after all; nothing here can drive it.
   GLBinding::unbind();
   return nullptr;
}

DisplayDevice* createVoodoo2Device()
{
   void* glide = GLWindow::loadLibrary("glide2x");
   if (!glide)
      return nullptr;
   GLWindow::freeLibrary(glide);
   return nullptr;
}
