/*
 * Swaps the counted reference in a fixed order: the old image map is let go completely before the
 * new one is registered.
 */
#include "plx/content/plxImageMapHandle.h"

void plxImageMapHandle::set(plxImageMapDatablock* imageMap)
{
   plxImageMapDatablock* old = get();
   if (old == imageMap)
      return;
   if (old) {
      old->unregisterReference(entry);
      cell = nullptr;
      entry = nullptr;
      old->releaseReference();
   }
   if (imageMap) {
      cell = imageMap;
      entry = imageMap->registerReference(&cell);
      imageMap->addReference();
   }
}
