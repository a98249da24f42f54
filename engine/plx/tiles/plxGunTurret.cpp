/*
 * Draws one image-map frame over the cell, turned about its centre by an angle taken from the
 * direction to a tracked object. setImageMap, setFrame and setTrackObject fill the state that
 * renderTile reads on each draw, and setImageMap has to succeed before setFrame can. Version 1 of
 * the stream is empty, so image map, frame and target are not saved and must be set again after a
 * load.
 */
#include "plx/tiles/plxGunTurret.h"

#include <cmath>

#include "plx/content/plxContentDraw.h"

IMPLEMENT_CONOBJECT(plxGunTurret);

bool plxGunTurret::setImageMap(const char* name, U32 newFrame)
{
   if (!name || !*name)
      return false;
   plxImageMapDatablock* map = plxImageMapDatablock::findValid(name, "plxGunTurret::setImageMap()");
   if (!map)
      return false;
   // Frames count from 0: a map of 4 frames takes 0 to 3.
   if (newFrame >= map->getImageMapFrameCount()) {
      Con::warnf("plxGunTurret::setImageMap() - Invalid Frame #%d for plxImageMapDatablock Datablock! (%s)",
                 S32(newFrame), name);
      return false;
   }
   // Stored only after both checks, so a refused call keeps the old map and frame together.
   imageMap = map;
   frame = newFrame;
   return true;
}

bool plxGunTurret::setFrame(U32 newFrame)
{
   plxImageMapDatablock* map = imageMap.getValid();
   if (!map) {
      Con::warnf("plxGunTurret::setFrame() - Cannot set Frame without existing plxImageMapDatablock Datablock!");
      return false;
   }
   if (newFrame >= map->getImageMapFrameCount()) {
      Con::warnf("plxGunTurret::setFrame() - Invalid Frame #%d for plxImageMapDatablock Datablock! (%s)", S32(newFrame),
                 getIdString());
      return false;
   }
   frame = newFrame;
   return true;
}

bool plxGunTurret::setTrackObject(const char* name)
{
   // The cast gives null both when nothing is found and when the object is no plxSceneObject; the
   // old target then stays.
   plxSceneObject* object = dynamic_cast<plxSceneObject*>(Sim::findObject(name));
   if (!object) {
      Con::warnf("plxGunTurret::setTrackObject() - Track Object is invalid! (%s)", name);
      return false;
   }
   trackObject = object;
   return true;
}

void plxGunTurret::renderTile(const RectF&, const RectF&, const plxVector& a, const plxVector& b, const plxVector& c,
                              const plxVector& d)
{
   plxImageMapDatablock* map = imageMap.getValid();
   plxSceneObject* target = trackObject;
   // Either may be unset or gone by now, and then the cell stays empty.
   if (!map || !target)
      return;
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, map->getFrameTexture(S32(frame)).getGLTextureName());
   plxContentDraw::modulate();
   const ImageMapTexCoords& t = map->getFrameTexCoords(S32(frame));

   // a and c are opposite corners, so their midpoint is the cell's centre.
   const plxVector centre((a.x + c.x) * 0.5f, (a.y + c.y) * 0.5f);
   const plxVector aim = target->getPosition();
   // With y pointing down the screen this turns the frame's top edge to the target.
   const F32 angle = std::atan2(aim.x - centre.x, centre.y - aim.y);
   const F32 m0 = std::cos(angle), m1 = std::sin(angle), m2 = -std::sin(angle), m3 = std::cos(angle);
   plxVector corners[4] = {a, b, c, d};
   // Each corner turns relative to the centre, so the quad stays in place but can reach past its
   // cell: a 2 by 2 cell at 45 degrees extends about 1.41 from the centre.
   for (plxVector& p : corners) {
      const plxVector r(p.x - centre.x, p.y - centre.y);
      p = plxVector(centre.x + m0 * r.x + m1 * r.y, centre.y + m2 * r.x + m3 * r.y);
   }
   plxContentDraw::quad(corners, t.left, t.top, t.right, t.bottom);
   glDisable(GL_TEXTURE_2D);
}

const plxVersionTable<plxGunTurret>& plxGunTurret::streamVersionTable()
{
   static const plxVersionHandler<plxGunTurret> rows[] = {
      {1, false, &plxGunTurret::loadVersion1, &plxGunTurret::saveVersion1},
   };
   static const plxVersionTable<plxGunTurret> table{"plxGunTurret", plxHeaderId("2DAT"), rows, 1};
   return table;
}

bool plxGunTurret::saveStream(Stream& stream, U32 key, S32 id)
{
   // This serialiseKey is separate from the private one in plxActiveTile, so claiming it here does
   // not stop the Parent from claiming the key for its own record.
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return Parent::saveStream(stream, key, id) && streamVersionTable().save(*this, stream, key, id);
}

bool plxGunTurret::loadStream(Stream& stream, const plxLoadContext& context)
{
   // The base record comes first, as saveStream wrote it.
   return Parent::loadStream(stream, context) && streamVersionTable().load(*this, stream, context);
}
