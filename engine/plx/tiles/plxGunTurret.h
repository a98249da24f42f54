#pragma once
// A sample active tile: an image-map frame turned so that its top edge faces
// a tracked scene object.
#include "plx/content/plxImageMapHandle.h"
#include "plx/core/plxSceneObject.h"
#include "plx/tiles/plxActiveTile.h"

class plxGunTurret : public plxActiveTile
{
   typedef plxActiveTile Parent;

public:
   DECLARE_CONOBJECT(plxGunTurret);

   void renderTile(const RectF& viewPort, const RectF& viewIntersection, const plxVector& a, const plxVector& b,
                   const plxVector& c, const plxVector& d) override;
   bool loadStream(Stream& stream, const plxLoadContext& context) override;
   bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID) override;

   bool setImageMap(const char* name, U32 frame);
   bool setFrame(U32 frame);
   bool setTrackObject(const char* name);
   plxImageMapDatablock* getImageMap() const { return imageMap.getValid(); }
   U32 getFrame() const { return frame; }
   plxSceneObject* getTrackObject() const { return trackObject; }

private:
   static bool loadVersion1(plxGunTurret&, Stream&, const plxLoadContext&) { return true; }
   static bool saveVersion1(plxGunTurret&, Stream&, U32, S32) { return true; }
   static const plxVersionTable<plxGunTurret>& streamVersionTable();

   // Held through a handle that empties itself, so a deleted image map is
   // never drawn from.
   plxImageMapHandle imageMap;
   U32 frame = 0;
   SimObjectPtr<plxSceneObject> trackObject;
   U32 serialiseKey = 0;
};
