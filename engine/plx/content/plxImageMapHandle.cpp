#include "plx/content/plxImageMapHandle.h"

void plxImageMapHandle::set(plxImageMapDatablock* imageMap)
{
   plxImageMapDatablock* old = get();
   if (old == imageMap)
      return;
   if (old) {
      old->unregisterReference(&cell);
      cell = nullptr;
      old->releaseReference();
   }
   if (imageMap) {
      cell = imageMap;
      imageMap->registerReference(&cell);
      imageMap->addReference();
   }
}
