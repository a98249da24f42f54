#pragma once
// A tile whose behaviour is code: created by class name when a script or a
// tile layer file puts it into a cell. The tile map ticks it, the layer asks
// it to draw itself into its cell's quad, and the layer's record carries its
// small stream.
#include "plx/core/plxBaseDatablock.h"
#include "plx/core/plxVersionHandler.h"
#include "plx/util/plxMath.h"
#include "sim/simObject.h"
#include "math/mRect.h"

struct plxDebugStats;

class plxActiveTileDatablock : public plxBaseDatablock
{
   typedef plxBaseDatablock Parent;

public:
   DECLARE_CONOBJECT(plxActiveTileDatablock);
};

class plxActiveTile : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(plxActiveTile);

   bool onAdd() override;

   /// Runs when the tile is created for a cell and again when its layer resets.
   virtual void setupTile() {}
   /// Once per scene step, with the scene tick's arguments.
   virtual void tickTile(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) {}
   /// Draws into the cell's quad A, B, C, D (world corners in draw order).
   virtual void renderTile(const RectF& viewPort, const RectF& viewIntersection, const plxVector& a,
                           const plxVector& b, const plxVector& c, const plxVector& d)
   {
   }
   virtual bool loadStream(Stream& stream, const plxLoadContext& context);
   virtual bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID);
   plxActiveTileDatablock* getActiveDatablock() const { return datablock; }

protected:
   plxActiveTileDatablock* datablock = nullptr;

private:
   static bool loadVersion1(plxActiveTile&, Stream&, const plxLoadContext&) { return true; }
   static bool saveVersion1(plxActiveTile&, Stream&, U32, S32) { return true; }
   static const plxVersionTable<plxActiveTile>& streamVersionTable();
   U32 serialiseKey = 0;
};
