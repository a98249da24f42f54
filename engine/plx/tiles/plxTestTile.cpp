/*
 * Fills the cell's quad with a random colour whose brightness climbs from 0 towards 1 and then
 * drops back. setupTile picks colour and phase and restarts the time, tickTile advances the time,
 * and renderTile scales the colour by getBrightness. The stream holds the time alone, not phase or
 * colour.
 */
#include "plx/tiles/plxTestTile.h"

#include <cmath>

#include "platform/platformGL.h"
#include "math/mRandom.h"

IMPLEMENT_CO_DATABLOCK_V1(plxTestTileDatablock);
IMPLEMENT_CONOBJECT(plxTestTile);

extern MRandomLCG gRandGen;

bool plxTestTile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The Parent has checked its own datablock field; testDatablock is a second one and needs its
   // own check. Null is accepted.
   if (testDatablock && !testDatablock->getIsAdded()) {
      Con::warnf("plxTestTile::onAdd() - plxTestTile Datablock is invalid! (%s)",
                 testDatablock->getName() ? testDatablock->getName() : "UNKNOWN!");
      return false;
   }
   return true;
}

void plxTestTile::setupTile()
{
   time = 0.0f;
   phase = gRandGen.randF();
   colour[2] = gRandGen.randF();
   colour[1] = gRandGen.randF();
   colour[0] = gRandGen.randF();
   colour[3] = 1.0f;
}

void plxTestTile::tickTile(F32, F32 elapsed, plxDebugStats*)
{
   // Wrapped to stay below 1: 0.9 plus a step of 0.3 gives 0.2, with the overshoot kept.
   time = std::fmod(time + elapsed, 1.0f);
}

F32 plxTestTile::getBrightness() const
{
   // The sum of two fractions can pass 1, so it wraps again: phase 0.7 and time 0.5 give 0.2.
   return std::fmod(phase + time, 1.0f);
}

void plxTestTile::renderTile(const RectF&, const RectF&, const plxVector& a, const plxVector& b, const plxVector& c,
                             const plxVector& d)
{
   const F32 k = getBrightness();
   glDisable(GL_TEXTURE_2D);
   glColor4f(k * colour[0], k * colour[1], k * colour[2], 1.0f);
   glBegin(GL_QUADS);
   glVertex2f(a.x, a.y);
   glVertex2f(b.x, b.y);
   glVertex2f(c.x, c.y);
   glVertex2f(d.x, d.y);
   glEnd();
   // GL keeps the current colour after this call, so without white here a later modulated texture
   // would be tinted.
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glEnable(GL_TEXTURE_2D);
}

const plxVersionTable<plxTestTile>& plxTestTile::streamVersionTable()
{
   static const plxVersionHandler<plxTestTile> rows[] = {
      {1, false, &plxTestTile::loadVersion1, &plxTestTile::saveVersion1},
   };
   static const plxVersionTable<plxTestTile> table{"plxTestTile", plxHeaderId("2DAT"), rows, 1};
   return table;
}

bool plxTestTile::saveStream(Stream& stream, U32 key, S32 id)
{
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return Parent::saveStream(stream, key, id) && streamVersionTable().save(*this, stream, key, id);
}

bool plxTestTile::loadStream(Stream& stream, const plxLoadContext& context)
{
   return Parent::loadStream(stream, context) && streamVersionTable().load(*this, stream, context);
}
