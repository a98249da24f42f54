#pragma once
// The counted reference a user (sprite, tile, particle, animation) keeps to
// an image map: holding one keeps the image map's page textures built, and
// the handle empties itself when the image map is deleted.
#include "plx/content/plxImageMapDatablock.h"

class plxImageMapHandle
{
public:
   plxImageMapHandle() = default;
   explicit plxImageMapHandle(plxImageMapDatablock* imageMap) { set(imageMap); }
   plxImageMapHandle(const plxImageMapHandle& other) { set(other.get()); }
   plxImageMapHandle& operator=(const plxImageMapHandle& other)
   {
      set(other.get());
      return *this;
   }
   plxImageMapHandle& operator=(plxImageMapDatablock* imageMap)
   {
      set(imageMap);
      return *this;
   }
   ~plxImageMapHandle() { set(nullptr); }

   /// Moves the reference: the old image map loses a user, the new one gains
   /// one. Holding it already changes nothing.
   void set(plxImageMapDatablock* imageMap);

   plxImageMapDatablock* get() const { return static_cast<plxImageMapDatablock*>(cell); }
   plxImageMapDatablock* operator->() const { return get(); }
   operator plxImageMapDatablock*() const { return get(); }
   /// The image map when it is set and valid, else null.
   plxImageMapDatablock* getValid() const
   {
      return plxImageMapDatablock::isValid(get()) ? get() : nullptr;
   }

private:
   SimObject* cell = nullptr;
   /// The cell's entry on the image map's notify list (valid while the cell
   /// is set: the image map clears the cell when it drops the entry). Many
   /// users share one image map, so letting go of it must not search its list.
   NotifyEntry* entry = nullptr;
};
