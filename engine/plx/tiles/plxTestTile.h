#pragma once
// A sample active tile: a quad in a colour of its own that ramps from dark
// to full once a second, each tile at its own phase.
#include "plx/tiles/plxActiveTile.h"

class plxTestTileDatablock : public plxActiveTileDatablock
{
   typedef plxActiveTileDatablock Parent;

public:
   DECLARE_CONOBJECT(plxTestTileDatablock);
};

class plxTestTile : public plxActiveTile
{
   typedef plxActiveTile Parent;

public:
   DECLARE_CONOBJECT(plxTestTile);

   bool onAdd() override;
   void setupTile() override;
   void tickTile(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) override;
   void renderTile(const RectF& viewPort, const RectF& viewIntersection, const plxVector& a, const plxVector& b,
                   const plxVector& c, const plxVector& d) override;
   bool loadStream(Stream& stream, const plxLoadContext& context) override;
   bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID) override;

   F32 getTime() const { return time; }
   void setTime(F32 t) { time = t; }
   /// How bright the tile is now, 0 up to (not including) 1.
   F32 getBrightness() const;
   const F32* getColour() const { return colour; }

private:
   static bool loadVersion1(plxTestTile& o, Stream& s, const plxLoadContext&) { return s.read(&o.time); }
   static bool saveVersion1(plxTestTile& o, Stream& s, U32, S32) { return s.write(o.time); }
   static const plxVersionTable<plxTestTile>& streamVersionTable();

   F32 time = 0.0f;
   F32 phase = 0.0f;
   F32 colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
   plxTestTileDatablock* testDatablock = nullptr;
   U32 serialiseKey = 0;
};
