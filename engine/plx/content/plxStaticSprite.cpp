/*
 * Draws one frame of an image map over the object's four world corners and keeps that choice in
 * fields and in the stream. The shown map and frame change in setImageMap() and setFrame(); script
 * fields and loading go through them, so a stored frame was in range of its map when it was set.
 * Rendering takes one of two paths, the shared quad batch or direct GL calls, and then hands over
 * to the base class. Saving writes the base record first and the sprite's own after it, and
 * loading reads in that order.
 */
#include "plx/content/plxStaticSprite.h"

#include "plx/content/plxContentDraw.h"
#include "plx/content/plxContentStream.h"
#include "plx/core/plxQuadBatch.h"
#include "script/consoleTypes.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(plxStaticSprite);

namespace
{
// The pointer is treated as a SimObject address, so the cast passes through SimObject to let the
// compiler adjust for the position of the base class.
plxStaticSprite* staticSprite(void* object)
{
   return static_cast<plxStaticSprite*>(static_cast<SimObject*>(object));
}
}

void plxStaticSprite::declareFields()
{
   Parent::declareFields();
   typedef plxStaticSprite O;
   const AbstractClassRep::GetDataNotify get = &AbstractClassRep::defaultGetNotify;
   // The setters store what they accept; a refused value leaves the field as it was.
   addAccessorField("imageMap", TypeString, Offset(imageMapName, O),
                    [](void* o, const char* d) {
                       // Each accepted map puts the frame back to 0, so a frame has to be set
                       // after the map it belongs to.
                       staticSprite(o)->setImageMap(d, 0);
                       return false;
                    },
                    get);
   addAccessorField("frame", TypeS32, Offset(frame, O),
                    [](void* o, const char* d) {
                       // A negative number wraps to a huge U32, -1 to 4294967295, and fails the
                       // range check in setFrame().
                       staticSprite(o)->setFrame(U32(Str::toInt(d)));
                       return false;
                    },
                    get);
}

bool plxStaticSprite::setImageMap(const char* name, U32 newFrame)
{
   if (!name || !*name)
      return false;
   plxImageMapDatablock* map = plxImageMapDatablock::findValid(name, "plxStaticSprite::setImageMap()");
   if (!map)
      return false;
   // Frames count from 0, so a map of 4 frames takes 0 to 3. The checks come before the first
   // write, which keeps name, map and frame in step when a call is refused.
   if (newFrame >= map->getImageMapFrameCount()) {
      Con::warnf("plxStaticSprite::setImageMap() - Invalid Frame #%d for plxImageMapDatablock Datablock! (%s)",
                 S32(newFrame), name);
      return false;
   }
   imageMapName = fieldText(name);
   imageMap = map;
   frame = newFrame;
   return true;
}

bool plxStaticSprite::setFrame(U32 newFrame)
{
   plxImageMapDatablock* map = imageMap.getValid();
   if (!map) {
      Con::warnf("plxStaticSprite::setFrame() - Cannot set Frame without existing plxImageMapDatablock Datablock!");
      return false;
   }
   if (newFrame >= map->getImageMapFrameCount()) {
      Con::warnf("plxStaticSprite::setFrame() - Invalid Frame #%d for plxImageMapDatablock Datablock! (%s)",
                 S32(newFrame), getIdString());
      return false;
   }
   frame = newFrame;
   return true;
}

const char* plxStaticSprite::getImageMapName() const
{
   // The name comes from the live datablock and not from imageMapName, which keeps its text after
   // the datablock is gone.
   plxImageMapDatablock* map = imageMap.getValid();
   return map ? plxContentStream::storedName(map) : nullptr;
}

namespace
{
// Every static sprite of a scene pass shares it: sprites of one texture page
// in a row draw with one call.
plxQuadBatch& staticSpriteBatch()
{
   static plxQuadBatch batch;
   return batch;
}
}

bool plxStaticSprite::drawsThroughQuadBatch() const
{
   return plxQuadBatch::isCollecting() && hasBatchBlending() && imageMap.getValid();
}

void plxStaticSprite::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   plxImageMapDatablock* map = imageMap.getValid();
   if (map && drawsThroughQuadBatch()) {
      staticSpriteBatch().addQuadOfTexture(getWorldCorners(), map, S32(frame), getBlendColour());
      Parent::renderObject(viewPort, viewIntersection);
      return;
   }
   if (map) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, map->getFrameTexture(S32(frame)).getGLTextureName());
      plxContentDraw::modulate();
      setBlendOptions();
      const ImageMapTexCoords& t = map->getFrameTexCoords(S32(frame));
      plxContentDraw::quad(getWorldCorners(), t.left, t.top, t.right, t.bottom);
      glDisable(GL_TEXTURE_2D);
   }
   Parent::renderObject(viewPort, viewIntersection);
}

// ==========================================================================
// The "2DSS" stream
// ==========================================================================
const plxVersionTable<plxStaticSprite>& plxStaticSprite::streamVersionTable()
{
   static const plxVersionHandler<plxStaticSprite> rows[] = {
      {3, false, &plxStaticSprite::loadVersion3, &plxStaticSprite::saveVersion3},
   };
   static const plxVersionTable<plxStaticSprite> table{"plxStaticSprite", plxHeaderId("2DSS"), rows, 1};
   return table;
}

bool plxStaticSprite::saveStream(Stream& stream, U32 key, S32 id)
{
   // When the key can't be claimed, the save ends with success and writes no record, not even the
   // base one.
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return Parent::saveStream(stream, key, id) && streamVersionTable().save(*this, stream, key, id);
}

bool plxStaticSprite::loadStream(Stream& stream, const plxLoadContext& context)
{
   return Parent::loadStream(stream, context) && streamVersionTable().load(*this, stream, context);
}

bool plxStaticSprite::saveVersion3(plxStaticSprite& o, Stream& s, U32, S32)
{
   // The flag goes first because name and frame follow only for a valid map; loadVersion3() reads
   // it to know whether to stop.
   const char* name = o.getImageMapName();
   if (!s.write(name != nullptr))
      return false;
   return !name || (s.writeString(name) && s.write(o.frame));
}

bool plxStaticSprite::loadVersion3(plxStaticSprite& o, Stream& s, const plxLoadContext&)
{
   bool has = false;
   if (!s.read(&has))
      return false;
   if (!has)
      return true;
   char name[256];
   U32 shown = 0;
   if (!plxContentStream::readName(s, name) || !s.read(&shown))
      return false;
   // A name that no longer resolves is reported and the sprite shows nothing;
   // the record itself was sound.
   o.setImageMap(name, shown);
   return true;
}
