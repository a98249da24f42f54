/*
 * Fills an object's rectangle with repeated copies of one image and slides them by a running
 * texture offset. Fields, script calls and stream loading change the object through the same
 * setters, which hold the repeats at or above a small floor. Speeds are kept in world units and
 * the offset in texture periods; toPeriods converts using the current repeat and object size, so
 * both should be in place before a position is set. Each tick advances the offset, and drawing
 * turns offset and repeats into texture coordinates.
 */
#include "plx/content/plxScroller.h"

#include <cmath>

#include "plx/content/plxContentDraw.h"
#include "plx/content/plxContentStream.h"
#include "plx/core/plxSceneObjectDatablock.h"
#include "script/consoleTypes.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(plxScroller);

namespace
{
// Field callbacks get a bare address. It is read as a SimObject first, so that the second cast can
// apply any base-class offset; casting straight to plxScroller would skip that adjustment.
plxScroller* scroller(void* object)
{
   return static_cast<plxScroller*>(static_cast<SimObject*>(object));
}

// Floor that setRepeat puts under both values: setRepeat(0, 2) stores 0.0001 and 2.
constexpr F32 kMinRepeat = 0.0001f;
}

plxScroller::plxScroller()
{
   // The level-file writer leaves out fields that still hold these texts.
   if (plxSceneObjectDatablock* defaults = plxSceneObjectDatablock::getDefaultDatablock()) {
      // These texts agree with the member initialisers in the class. If one side changes alone, a
      // field left out of a level file comes back with a different value.
      static const char* const kDefaults[][2] = {{"repeatX", "1"}, {"repeatY", "1"},         {"scrollX", "0"},
                                                 {"scrollY", "0"}, {"scrollPositionX", "0"}, {"scrollPositionY", "0"}};
      for (const auto& entry : kDefaults)
         defaults->setDataField(StringTable->insert(entry[0]), nullptr, entry[1]);
   }
}

void plxScroller::declareFields()
{
   Parent::declareFields();
   typedef plxScroller O;
   const AbstractClassRep::GetDataNotify get = &AbstractClassRep::defaultGetNotify;
   addAccessorField("imageMap", TypeString, Offset(imageMapName, O),
                    [](void* o, const char* d) {
                       // The setter's result is dropped: a refused name leaves both the handle and
                       // the stored text as they were.
                       scroller(o)->setImageMap(d);
                       return false;
                    },
                    get);
   addAccessorField("repeatX", TypeF32, Offset(repeatX, O),
                    [](void* o, const char* d) {
                       // setRepeat takes both axes, so the other one is passed back as it stands;
                       // the two fields can then be set in either order.
                       scroller(o)->setRepeat(Str::toFloat(d), scroller(o)->repeatY);
                       return false;
                    },
                    get);
   addAccessorField("repeatY", TypeF32, Offset(repeatY, O),
                    [](void* o, const char* d) {
                       scroller(o)->setRepeat(scroller(o)->repeatX, Str::toFloat(d));
                       return false;
                    },
                    get);
   addAccessorField("scrollX", TypeF32, Offset(scrollX, O),
                    [](void* o, const char* d) {
                       scroller(o)->setScroll(Str::toFloat(d), scroller(o)->scrollY);
                       return false;
                    },
                    get);
   addAccessorField("scrollY", TypeF32, Offset(scrollY, O),
                    [](void* o, const char* d) {
                       scroller(o)->setScroll(scroller(o)->scrollX, Str::toFloat(d));
                       return false;
                    },
                    get);
   addAccessorField("scrollPositionX", TypeF32, Offset(scrollPositionX, O),
                    [](void* o, const char* d) {
                       scroller(o)->setScrollPositionX(Str::toFloat(d));
                       return false;
                    },
                    get);
   addAccessorField("scrollPositionY", TypeF32, Offset(scrollPositionY, O),
                    [](void* o, const char* d) {
                       scroller(o)->setScrollPositionY(Str::toFloat(d));
                       return false;
                    },
                    get);
}

bool plxScroller::setImageMap(const char* name)
{
   const InternedString interned = StringTable->insert(name ? name : "");
   // An object of another class becomes null here, so the validity check below answers for a wrong
   // type too.
   plxImageMapDatablock* map = dynamic_cast<plxImageMapDatablock*>(Sim::findObject(interned));
   if (!plxImageMapDatablock::isValid(map)) {
      Con::warnf("plxScroller::setImageMap() - Invalid plxImageMapDatablock datablock (%s)", interned);
      return false;
   }
   // Repeating lets texture coordinates run past the edge, which repeats the whole texture and not
   // one cell of it; hence the demand for a full-image map.
   if (map->getImageMode() != plxImageMapDatablock::FULL) {
      Con::warnf("plxScroller::setImageMap() - plxImageMapDatablock datablock *must* be in FULL mode! (%s)", interned);
      return false;
   }
   // Handle and text change together, and only after both checks have passed.
   imageMap = map;
   imageMapName = fieldText(name);
   return true;
}

const char* plxScroller::getImageMapName() const
{
   // The name comes from the live handle and not from the stored text, so it is null once the
   // image map is gone; saving then records no image.
   plxImageMapDatablock* map = imageMap.getValid();
   return map ? plxContentStream::storedName(map) : nullptr;
}

void plxScroller::setRepeat(F32 x, F32 y)
{
   // The warning does not end the call: the values still go on to be raised to the floor.
   if (plxMath::isLessOrEqual(x, 0.0f) || plxMath::isLessOrEqual(y, 0.0f))
      Con::warnf("plxScroller::setRepeat() - Repeats must be greater than zero!");
   // Not a number fails every comparison and would pass a plain maximum.
   repeatX = x > kMinRepeat ? x : kMinRepeat;
   repeatY = y > kMinRepeat ? y : kMinRepeat;
}

void plxScroller::setScroll(F32 x, F32 y)
{
   scrollX = x;
   scrollY = y;
}

void plxScroller::setScrollPolar(F32 angle, F32 speed)
{
   // Whole turns are dropped first: 450 degrees becomes 90, which at speed 10 gives about (10, 0).
   const F32 radians = plxMath::fmod(angle, 360.0f) * F32(M_PI / 180.0);
   scrollX = std::sin(radians) * speed;
   // Screen y grows downwards, so the cosine is negated to make heading 0 point up: speed 10 gives
   // (0, -10).
   scrollY = -std::cos(radians) * speed;
}

F32 plxScroller::toPeriods(F32 worldUnits, F32 repeat, F32 side, F32 from)
{
   // An object of no extent has no texture period to measure against.
   if (plxMath::isNearZero(side))
      return from;
   // One period is side / repeat world units. With repeat 2 and side 100, 25 units are 0.5
   // periods; starting from 0.75 that makes 1.25, which wraps to 0.25.
   const F32 periods = plxMath::fmod(from + repeat / side * worldUnits, 1.0f);
   // An infinite or undefined result would stay in the offset for good, so the previous offset is
   // kept instead.
   return std::isfinite(periods) ? periods : from;
}

void plxScroller::setScrollPosition(F32 x, F32 y)
{
   // Starting from 0 makes this an absolute position. It is converted with the repeat and size of
   // this moment; later changes to either do not rescale it.
   scrollPositionX = toPeriods(x, repeatX, getSize().x, 0.0f);
   scrollPositionY = toPeriods(y, repeatY, getSize().y, 0.0f);
}

// One component at a time: the other keeps its stored offset, which is in
// texture periods already and must not pass the world-unit conversion again.
void plxScroller::setScrollPositionX(F32 x)
{
   scrollPositionX = toPeriods(x, repeatX, getSize().x, 0.0f);
}

void plxScroller::setScrollPositionY(F32 y)
{
   scrollPositionY = toPeriods(y, repeatY, getSize().y, 0.0f);
}

void plxScroller::integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats)
{
   if (!imageMap.getValid())
      return;
   // Moved before the base step, so that nothing here touches the object after it, as that step
   // can run script. At speed 50, 0.1 seconds, repeat 2 and width 100, the offset grows by 0.1.
   scrollPositionX = toPeriods(scrollX * elapsed, repeatX, getSize().x, scrollPositionX);
   scrollPositionY = toPeriods(scrollY * elapsed, repeatY, getSize().y, scrollPositionY);
   Parent::integrateObject(sceneTime, elapsed, debugStats);
}

void plxScroller::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   if (plxImageMapDatablock* map = imageMap.getValid()) {
      using plxMath::isNearEqual;
      using plxMath::isNearZero;
      const GLint clamp = plxContentDraw::clampMode();
      // A still, unrepeated axis is clamped, because repeat mode would let filtering blend the
      // opposite edge into the border. The axes are judged separately: a sideways scroll keeps top
      // and bottom clamped.
      const bool clampS = isNearEqual(repeatX, 1.0f) && isNearZero(scrollX) && isNearZero(scrollPositionX);
      const bool clampT = isNearEqual(repeatY, 1.0f) && isNearZero(scrollY) && isNearZero(scrollPositionY);
      // Setting the wrap binds every page: frame 0's page is bound after it.
      map->setTextureWrap(clampS ? clamp : GL_REPEAT, clampT ? clamp : GL_REPEAT);

      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, map->getFrameTexture(0).getGLTextureName());
      const ImageMapTexCoords& t = map->getFrameTexCoords(0);
      const F32 sLeft = t.left + scrollPositionX;
      const F32 tTop = t.top + scrollPositionY;
      // Only the far edge is multiplied by the repeat, while the offset shifts both. For a frame
      // from 0 to 1, repeat 3 and offset 0.25 run from 0.25 to 3.25, three copies.
      const F32 sRight = t.right * repeatX + scrollPositionX;
      const F32 tBottom = t.bottom * repeatY + scrollPositionY;
      setBlendOptions();
      plxContentDraw::modulate();
      plxContentDraw::quad(getWorldCorners(), sLeft, tTop, sRight, tBottom);
      // The matrices stay as the view set them: objects drawn after this one
      // still need the camera's transform.
      glDisable(GL_TEXTURE_2D);
      // The wrap belongs to the image map's textures, which other objects may draw from, so it
      // goes back to clamp.
      map->setTextureWrap(clamp, clamp);
   }
   Parent::renderObject(viewPort, viewIntersection);
}

// ==========================================================================
// The "2DSC" stream
// ==========================================================================
const plxVersionTable<plxScroller>& plxScroller::streamVersionTable()
{
   static const plxVersionHandler<plxScroller> rows[] = {
      {4, false, &plxScroller::loadVersion4, &plxScroller::saveVersion4},
   };
   static const plxVersionTable<plxScroller> table{"plxScroller", plxHeaderId("2DSC"), rows, 1};
   return table;
}

bool plxScroller::saveStream(Stream& stream, U32 key, S32 id)
{
   // A refused key counts as success and nothing is written.
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return Parent::saveStream(stream, key, id) && streamVersionTable().save(*this, stream, key, id);
}

bool plxScroller::loadStream(Stream& stream, const plxLoadContext& context)
{
   return Parent::loadStream(stream, context) && streamVersionTable().load(*this, stream, context);
}

bool plxScroller::saveVersion4(plxScroller& o, Stream& s, U32, S32)
{
   // The flag written before the name tells the loader whether a string follows. The scroll offset
   // is not part of the record, and the order here must match loadVersion4.
   const char* name = o.getImageMapName();
   return s.write(o.repeatX) && s.write(o.repeatY) && s.write(o.scrollX) && s.write(o.scrollY) &&
          s.write(name != nullptr) && (!name || s.writeString(name));
}

bool plxScroller::loadVersion4(plxScroller& o, Stream& s, const plxLoadContext&)
{
   // Everything is read into locals first, so a short or refused record leaves the object
   // unchanged.
   F32 rx = 1.0f, ry = 1.0f, sx = 0.0f, sy = 0.0f;
   bool has = false;
   char name[256] = "";
   if (!s.read(&rx) || !s.read(&ry) || !s.read(&sx) || !s.read(&sy) || !s.read(&has) ||
       (has && !plxContentStream::readName(s, name)))
      return false;
   // No writer of ours stores a speed that is not a number or infinite; it
   // would make every later offset undefined.
   if (!std::isfinite(sx) || !std::isfinite(sy))
      return false;
   // The result is ignored: an image map that cannot be found costs the picture, not the whole
   // load.
   if (has)
      o.setImageMap(name);
   o.setRepeat(rx, ry);
   o.setScroll(sx, sy);
   return true;
}
