// Script face of plxSceneObject: the method table every 2D object kind
// inherits through its namespace chain.
#include <cmath>
#include <cstdio>

#include "plx/core/plxMethodTable.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "plx/view/plxSceneWindow.h"
#include "plx/core/plxSceneObjectDatablock.h"
#include "plx/util/plxUtility.h"
#include "base/str.h"

// Stands ahead of the plxMethodTable objects below, each of which is given sConsoleLibrary, the
// class name and one array of rows.
DefineConsoleLibrary(plxSceneObjectFunctions)

namespace
{
typedef plxSceneObject O;
// Shorthand for the rows below. A row holds the script name, a lambda taking the object and its
// arguments, the usage text, and the lowest and highest number of user arguments. The object
// itself is not counted, so index 0 is the first argument the script wrote.
typedef plxMethods<O> M;

/// Warns "plxSceneObject::<method>() - Invalid number of parameters!".
void warnParameters(const plxArgs& a)
{
   // The name comes from the call, so helpers shared by several rows still report the method that
   // script used.
   Con::warnf("plxSceneObject::%s() - Invalid number of parameters!", a.method());
}

/// A vector that must use every user argument from `index` on.
bool readWholeVector(const plxArgs& a, S32 index, plxVector& out)
{
   // readVector returns how many arguments the vector took, or 0 when there is none. With index 0,
   // \"10 20\" takes one argument and 10, 20 takes two, and both match the count. \"10 20\"
   // followed by a stray 5 takes one of two, so it is refused.
   const S32 used = a.readVector(index, out);
   if (used == 0 || index + used != a.count()) {
      warnParameters(a);
      return false;
   }
   return true;
}

/// A vector followed by up to `options` optional arguments; returns the
/// index of the first option, or -1 (with the warning) when the form is wrong.
S32 readVectorWithOptions(const plxArgs& a, S32 index, S32 options, plxVector& out)
{
   // Missing options are fine and surplus ones are not. For setPositionTarget(10, 20, true) the
   // vector takes 2 arguments, the limit is 0 + 2 + 4 = 6, the count is 3, and the result 2 is the
   // index of the first option. Callers read from there on with defaults, so an index past the
   // last argument is valid.
   const S32 used = a.readVector(index, out);
   if (used == 0 || a.count() > index + used + options) {
      warnParameters(a);
      return -1;
   }
   return index + used;
}

/// One argument of `want` numbers (or of `alt` numbers when given), or that
/// many numeric arguments; the numbers go to `out`. 0 when the form is wrong.
U32 readNumbers(const plxArgs& a, S32 index, U32 minCount, U32 maxCount, F32* out)
{
   // Accepts from minCount to maxCount numbers, so out must have room for maxCount. Slots beyond
   // the returned count are left as they were, which lets a caller preload defaults.
   const S32 given = a.count() - index;
   // A lone argument is treated as a list, whatever it holds. \"1 0 0\" gives three numbers, while
   // a single 1 gives one number and fails when minCount is 3.
   if (given == 1) {
      const U32 n = a.elements(index);
      if (n < minCount || n > maxCount)
         return 0;
      for (U32 i = 0; i < n; i++)
         out[i] = Str::toFloat(plxUtility::extractStringElement(a[index], i));
      return n;
   }
   // The comparison is made on signed values because given is zero or negative when index lies at
   // or past the end. As an unsigned number a negative count would look huge.
   if (given < S32(minCount) || given > S32(maxCount))
      return 0;
   for (S32 i = 0; i < given; i++)
      out[i] = a.getFloat(index + i);
   return U32(given);
}

const char* flagPair(bool a, bool b)
{
   // Formats the flags as 1 or 0, so true and false give \"1 0\". The casts make the argument
   // types match %d.
   return plxResult::format(32, "%d %d", S32(a), S32(b));
}

F32 polarAngle(const plxVector& v)
{
   // Zero degrees points along negative y and the angle grows towards positive x: (0, -1) gives 0,
   // (1, 0) gives 90 and (-1, 0) gives -90. The arguments are therefore x first and negated y
   // second, not the usual y and x.
   return F32(std::atan2(v.x, -v.y) * 180.0 / M_PI);
}

// Shared by setDebugOn and setDebugOff. Modes come as separate arguments or as one list in a
// single argument, and are gathered into a bit mask before the object is touched. Modes 0 and 2,
// for example, give 1 | 4 = 5.
void setDebugModes(O* o, const plxArgs& a, bool on)
{
   const char* which = on ? "setDebugOn" : "setDebugOff";
   U32 count = U32(a.count());
   // The rows allow at most 8 arguments, and the second test applies the same limit of 8 to the
   // list form. An empty first argument is refused in both forms.
   if (a.elements(0) == 0 || (a.count() == 1 && a.elements(0) > 8)) {
      Con::warnf("plxSceneObject::%s() - Invalid number of parameters!", which);
      return;
   }
   // From here on count is the number of modes: the number of elements in the list form, the
   // number of arguments otherwise.
   if (a.count() == 1)
      count = a.elements(0);
   U32 mask = 0;
   // A bad mode is skipped and does not cancel the rest of the call. \"0 9 2\" warns about 9 and
   // still applies the mask 5.
   for (U32 i = 0; i < count; i++) {
      const S32 mode = a.count() == 1 ? Str::toInt(plxUtility::extractStringElement(a[0], i)) : a.getInt(S32(i));
      // A mode outside 0..7 names no debug bit (and no valid shift).
      if (mode < 0 || mode > 7)
         Con::warnf("plxSceneObject::%s() - Invalid debug mode specified (%d); skipped!", which, mode);
      else
         mask |= 1u << mode;
   }
   // Just the bits in the mask are switched, so modes that the call does not name keep their
   // state.
   if (on)
      o->enableDebugModes(mask);
   else
      o->disableDebugModes(mask);
}

void setBlendColour(O* o, const plxArgs& a)
{
   // Alpha is preset to 1 because readNumbers leaves unread slots alone. Three numbers therefore
   // give an opaque colour and a fourth one overrides the preset.
   F32 c[4] = {0, 0, 0, 1.0f};
   // A result of 0 means the form was wrong, and the object keeps its colour. The warning names
   // setBlendColour for both spellings of the method.
   if (!readNumbers(a, 0, 3, 4, c)) {
      Con::warnf("plxSceneObject::setBlendColour() - Invalid Number of parameters!");
      return;
   }
   o->setBlendColour(ColorF(c[0], c[1], c[2], c[3]));
}

const char* getBlendColour(O* o, const plxArgs&)
{
   const ColorF& c = o->getBlendColour();
   // Red, green, blue, alpha is the same order that setBlendColour reads.
   return plxResult::format(64, "%f %f %f %f", F64(c.red), F64(c.green), F64(c.blue), F64(c.alpha));
}

/// The target options shared by the target methods: autoStop, callback,
/// snap, margin, from `index` on.
struct TargetOptions
{
   bool autoStop, callback, snap;
   F32 margin;
   // Each option has its own default, so a script may stop after any of them. rotateTo(90, 45,
   // false) reads from index 2: autoStop is false, callback stays false, snap stays true and
   // margin stays 0.1. The index may lie past the last argument, in which case all four defaults
   // apply.
   TargetOptions(const plxArgs& a, S32 index)
      : autoStop(a.getBool(index, true)), callback(a.getBool(index + 1, false)), snap(a.getBool(index + 2, true)),
        margin(a.getFloat(index + 3, 0.1f))
   {
   }
};

// Takes a vertex count followed by the vertices in one of three layouts, picked by how many
// numbers the first vertex argument holds. The vertices are collected and checked first and the
// object is changed in the last line, so a refused call leaves the old polygon in place.
void setCollisionPolyCustom(O* o, const plxArgs& a)
{
   const S32 count = a.getInt(0);
   // Bounding count here also keeps count * 2 in the checks below small enough not to overflow.
   if (count > S32(plxPhysics::MaxPolygonVertices) || count < 0) {
      Con::warnf("plxSceneObject::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                 count, S32(plxPhysics::MaxPolygonVertices));
      return;
   }
   if (count == 0) {
      Con::warnf("plxSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", count);
      return;
   }
   Vector<plxVector> vertices;
   // One number in this argument means loose coordinates, two mean one vertex per argument, and
   // more mean one list with everything in it.
   const U32 e = a.elements(1);
   const S32 given = a.count() - 1;
   if (e == 0) {
      Con::warnf("plxSceneObject::setCollisionPolyCustom() - Invalid Polygon Edge Count '%d' (>0).", 0);
      return;
   }
   if (e == 1) {
      // Loose coordinates need two arguments per vertex. A triangle takes 6: vertex 0 reads
      // arguments 1 and 2, and vertex 2 reads arguments 5 and 6.
      if (given != count * 2) {
         Con::warnf("plxSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!", given,
                    count * 2);
         return;
      }
      for (S32 i = 0; i < count; i++)
         vertices.push_back(plxVector(a.getFloat(1 + i * 2), a.getFloat(2 + i * 2)));
   } else if (e == 2) {
      // Here each argument is a whole vertex, so a triangle needs 3 arguments after the count.
      if (given != count) {
         Con::warnf("plxSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon '%d'; expected '%d'!", given, count);
         return;
      }
      for (S32 i = 0; i < count; i++) {
         // The first vertex argument chose this layout, but the others may still hold more or
         // fewer numbers, so each one is checked before it is parsed.
         if (a.elements(1 + i) != 2) {
            Con::warnf("plxSceneObject::setCollisionPolyCustom() - Invalid vertex found at vertex '%d'", i);
            return;
         }
         plxVector v;
         vertices.push_back(plxUtility::parseStringElementVector(v, a[1 + i], 0));
      }
   } else {
      // The whole polygon sits in one string. Four vertices need 8 numbers, and vertex i starts at
      // element i * 2, so at 0, 2, 4 and 6.
      if (e != U32(count * 2)) {
         Con::warnf("plxSceneObject::setCollisionPolyCustom() - Invalid Custom Polygon Items '%d'; expected '%d'!", S32(e),
                    count * 2);
         return;
      }
      for (S32 i = 0; i < count; i++) {
         plxVector v;
         vertices.push_back(plxUtility::parseStringElementVector(v, a[1], U32(i * 2)));
      }
   }
   // The address points into a local vector that dies when this function returns, so the object
   // must not keep the pointer.
   o->setCollisionPolyCustom(U32(count), vertices.address());
}

const char* getCollisionPoly(O* o, const plxArgs&)
{
   // Lists the basis vertices. The getCollisionPolyCount row counts a different list, the one from
   // getCollisionPoly() on the physics object.
   const Vector<plxVector>& basis = o->getPhysics().getCollisionPolyBasis();
   // Eighteen characters is the length of \"-1.00000 -1.00000 \", one vertex with a sign, one
   // digit before the point and a trailing space on each number. The extra byte is for the
   // terminator, so a square asks for 4 * 18 + 1 = 73 bytes. Longer numbers can use up the space,
   // which the loop checks for.
   const U32 size = basis.size() * 18 + 1;
   char* buffer = Con::getReturnBuffer(size);
   if (!buffer) {
      Con::printf("plxSceneObject::getCollisionPoly() - Unable to allocate buffer!");
      return "";
   }
   // Terminated at once so that an empty basis returns an empty string and not the buffer's
   // earlier content.
   buffer[0] = 0;
   U32 used = 0;
   for (const plxVector& v : basis) {
      const int n = std::snprintf(buffer + used, size - used, "%0.5f %0.5f ", F64(v.x), F64(v.y));
      // snprintf returns the length it wanted to write, so a value that reaches the remaining
      // space means the vertex was cut off. Writing a zero at used drops that partial vertex and
      // returns the whole ones before it.
      if (n < 0 || used + U32(n) >= size) {
         Con::warnf("plxSceneObject::getCollisionPoly() - Error writing to buffer!");
         buffer[used] = 0;
         return buffer;
      }
      used += U32(n);
   }
   return buffer;
}

// Takes a mode, then bounds in one of three layouts, then an optional callback flag. The object is
// changed only once the whole form has been accepted.
void setWorldLimit(O* o, const plxArgs& a)
{
   const plxWorldLimitMode mode = O::worldLimitModeFromName(a[0]);
   Con::checkEnumText(O::worldLimitTable(), a[0], "plxSceneObject::setWorldLimit()");
   // With a mode alone, the object's present bounds are passed back in and the callback is turned
   // off. A mode that needs bounds is refused, while the off and invalid modes go through.
   if (a.count() == 1) {
      if (mode != plxLimitOff && mode != plxLimitInvalid) {
         Con::warnf("plxSceneObject::setWorldLimit() - Must specify bounds with this limit mode!");
         return;
      }
      o->setWorldLimit(mode, o->getWorldLimitMin(), o->getWorldLimitMax(), false);
      return;
   }
   F32 bounds[4];
   // Index of the callback flag, which depends on how many arguments the bounds used.
   S32 next;
   // All four bounds in one string, in the order minX, minY, maxX, maxY. The flag then follows at
   // index 2.
   if (a.elements(1) == 4) {
      for (U32 i = 0; i < 4; i++)
         bounds[i] = Str::toFloat(plxUtility::extractStringElement(a[1], i));
      next = 2;
   } else if (a.elements(1) == 2 && a.elements(2) == 2) {
      // Two corner strings, read side by side: \"-50 -40\" and \"50 40\" fill slots 0 and 2 with
      // -50 and 50, then slots 1 and 3 with -40 and 40.
      for (U32 i = 0; i < 2; i++) {
         bounds[i] = Str::toFloat(plxUtility::extractStringElement(a[1], i));
         bounds[2 + i] = Str::toFloat(plxUtility::extractStringElement(a[2], i));
      }
      next = 3;
   } else if (a.elements(1) == 1 && a.count() >= 5) {
      // Four loose numbers. The mode and the numbers make 5 arguments, so the branch asks for at
      // least that many before reading indices 1 to 4.
      for (S32 i = 0; i < 4; i++)
         bounds[i] = a.getFloat(1 + i);
      next = 5;
   } else {
      warnParameters(a);
      return;
   }
   // Nothing but the flag may follow the bounds. With one bounds string next is 2, so 3 arguments
   // pass and 4 are refused.
   if (a.count() > next + 1) {
      warnParameters(a);
      return;
   }
   o->setWorldLimit(mode, plxVector(bounds[0], bounds[1]), plxVector(bounds[2], bounds[3]), a.getBool(next, false));
}

// Returns the id from the object's mount call, or -1 when the parent is not found or the arguments
// do not fit.
S32 mountMethod(O* o, const plxArgs& a)
{
   // The cast gives null both for an unknown name and for an object of another type, so one test
   // covers both.
   plxSceneObject* parent = dynamic_cast<plxSceneObject*>(Sim::findObject(a[0]));
   if (!parent) {
      Con::warnf("plxSceneObject::mount() - Couldn't find/Invalid object '%s'.", a[0]);
      return -1;
   }
   plxVector offset;
   // When just the parent is given, index 1 lies past the last argument. The reads below then
   // return their defaults and the offset stays as constructed.
   S32 next = 1;
   if (a.count() > 1) {
      // The five options are force, track rotation, send to mount, owned and inherit. For mount(p,
      // \"1 0\", 5) the vector takes one argument, next is 2, the force is 5 and the four flags
      // default to true. A two-number offset with all options makes 1 + 2 + 5 = 8 arguments, the
      // row's maximum.
      next = readVectorWithOptions(a, 1, 5, offset);
      if (next < 0)
         return -1;
   }
   const S32 id = o->mount(parent, offset, a.getFloat(next, 0.0f), a.getBool(next + 1, true), a.getBool(next + 2, true),
                           a.getBool(next + 3, true), a.getBool(next + 4, true));
   // Both objects are refreshed, but only after a successful mount, because a failed one gives
   // neither of them anything new to take in.
   if (id != -1) {
      o->updateSpatialConfig(true);
      parent->updateSpatialConfig(true);
   }
   return id;
}

// Sets the rotation target, stops the present turning, then starts turning at a constant speed
// along the shorter way round.
void rotateTo(O* o, const plxArgs& a)
{
   const F32 target = a.getFloat(0);
   // The sign of the speed is dropped because the direction is worked out below from the two
   // angles.
   const F32 speed = std::fabs(a.getFloat(1));
   if (speed == 0.0f)
      Con::warnf("plxSceneObject::rotateTo() - 'angularSpeed' must be greater than zero!");
   const TargetOptions options(a, 2);
   plxPhysics& physics = o->getPhysics();
   // The target is stored before the early return further down, so it is set even when the object
   // already faces that way.
   physics.setRotationTarget(target, options.autoStop, options.callback, options.snap, options.margin);
   // Auto rotation is cleared as well as the current spin, so that it cannot go on driving the
   // object after the new velocity is set. Both steps must come before setAngularVelocity, or the
   // stop would cancel the new motion.
   physics.setAutoRotation(0.0f);
   physics.stopAngularMotion();
   auto wrap360 = [](F32 v) {
      // fmod keeps the sign of its input, so negative angles need the extra turn: 450 becomes 90,
      // and -90 stays -90 and then becomes 270. The comparisons below rely on both angles lying
      // within one turn.
      v = std::fmod(v, 360.0f);
      return v < 0.0f ? v + 360.0f : v;
   };
   const F32 current = wrap360(physics.getRotation());
   const F32 goal = wrap360(target);
   // Already at the goal, so no velocity is given and the object stays stopped with its target
   // set.
   if (current == goal)
      return;
   // Compares the direct arc with the one that crosses zero. From 350 to 10 the direct arc is 340
   // and the other is 10 + 360 - 350 = 20, so the object turns the positive way. From 10 to 350
   // the same two lengths give the negative way. At exactly half a turn, 0 to 180 goes negative
   // and 180 to 0 goes positive.
   bool positive;
   if (current >= goal)
      positive = !(current - goal < goal + 360.0f - current);
   else
      positive = goal - current < current + 360.0f - goal;
   physics.setAngularVelocity(positive ? speed : -speed);
}

const plxMethod kMethods[] = {
   // Scene membership.
   M::row("addToScene", [](O* o, const plxArgs& a) {
      // An unknown name and an object that is not a scene both end up as null here and take the
      // warning path.
      plxSceneGraph* scene = dynamic_cast<plxSceneGraph*>(Sim::findObject(a[0]));
      if (!scene) {
         Con::warnf("plxSceneObject::addToScene() - Couldn't find/Invalid object '%s'.", a[0]);
         return;
      }
      scene->addToScene(o);
   }, "(sceneGraph) - Adds the object to a scene.", 1, 1),
   M::row("removeFromScene", [](O* o, const plxArgs&) {
      // An object need not be in a scene, so the pointer is tested before it is used. Calling this
      // twice gives a warning the second time.
      plxSceneGraph* scene = o->getSceneGraph();
      if (!scene) {
         Con::warnf("plxSceneObject::removeFromScene() - Object is not in Scene! (%s)", o->getIdString());
         return;
      }
      scene->removeFromScene(o);
   }, "() - Removes the object from its scene.", 0, 0),
   M::row("getSceneGraph", [](O* o, const plxArgs&) {
      // Returns 0 when the object is in no scene, so script can test the result like any other
      // object id.
      return o->getSceneGraph() ? S32(o->getSceneGraph()->getId()) : 0;
   }, "() - Gets the object's scene.", 0, 0),

   // State flags.
   M::row("setEnabled", [](O* o, const plxArgs& a) { o->setEnabled(a.getBool(0)); }, "(status?) - Sets Enabled.", 1, 1),
   M::row("getEnabled", [](O* o, const plxArgs&) { return o->getEnabled(); }, "() - Gets Enabled.", 0, 0),
   M::row("setVisible", [](O* o, const plxArgs& a) { o->setVisibleFlag(a.getBool(0)); }, "(status?) - Sets Visible.", 1, 1),
   M::row("getVisible", [](O* o, const plxArgs&) { return o->getVisible(); }, "() - Gets Visible.", 0, 0),
   M::row("setPaused", [](O* o, const plxArgs& a) { o->setPaused(a.getBool(0)); }, "(status?) - Sets Paused.", 1, 1),
   M::row("getPaused", [](O* o, const plxArgs&) { return o->getPaused(); }, "() - Gets Paused.", 0, 0),
   M::row("getIsChild", [](O* o, const plxArgs&) { return o->getIsChild(); }, "() - Gets whether another object manages this one.", 0, 0),
   M::row("setUseMouseEvents", [](O* o, const plxArgs& a) { o->setUseMouseEvents(a.getBool(0)); },
          "(mouseStatus) - Sets whether mouses-events are monitored by this object.", 1, 1),
   M::row("getUseMouseEvents", [](O* o, const plxArgs&) { return o->getUseMouseEvents(); }, "() - Gets UseMouseEvents.", 0, 0),

   // Area.
   M::row("setArea", [](O* o, const plxArgs& a) {
      // Filled in the order x1, y1, x2, y2, whichever layout is used. The array starts
      // uninitialised and is read only when ok is still true.
      F32 c[4];
      bool ok = true;
      if (a.count() == 1 && a.elements(0) == 4)
         for (U32 i = 0; i < 4; i++)
            c[i] = Str::toFloat(plxUtility::extractStringElement(a[0], i));
      else if (a.count() == 2 && a.elements(0) == 2 && a.elements(1) == 2)
         for (U32 i = 0; i < 2; i++) {
            // For \"0 0\" and \"10 5\", the first pass stores x1 = 0 and x2 = 10 and the second
            // stores y1 = 0 and y2 = 5.
            c[i] = Str::toFloat(plxUtility::extractStringElement(a[0], i));
            c[2 + i] = Str::toFloat(plxUtility::extractStringElement(a[1], i));
         }
      else if (a.count() == 4)
         for (S32 i = 0; i < 4; i++)
            c[i] = a.getFloat(i);
      else
         ok = false;
      // Three arguments, or strings with the wrong number of elements, fit none of the layouts.
      // The object keeps its area.
      if (!ok) {
         warnParameters(a);
         return;
      }
      o->setArea(plxVector(c[0], c[1]), plxVector(c[2], c[3]));
      // Comes after the setter so that the refresh works from the new area. The position, rotation
      // and flip rows below follow the same order.
      o->updateSpatialConfig(true);
   }, "(x1 / y1 / x2 / y2) - Sets the objects area.", 1, 4),
   M::row("getArea", [](O* o, const plxArgs&) {
      // The rectangle is stored as a corner and an extent, so the far corner has to be added up. A
      // corner of (-5, -5) with an extent of (10, 10) is reported as -5, -5, 5, 5.
      const RectF& r = o->getAreaRect();
      return plxResult::format(64, "%f %f %f %f", F64(r.point.x), F64(r.point.y), F64(r.point.x + r.extent.x),
                               F64(r.point.y + r.extent.y));
   }, "() - Gets the objects area.", 0, 0),
   M::row("getAreaMin", [](O* o, const plxArgs&) {
      const RectF& r = o->getAreaRect();
      return plxResult::vector(plxVector(r.point.x, r.point.y));
   }, "() - Gets the objects area minimum.", 0, 0),
   M::row("getAreaMax", [](O* o, const plxArgs&) {
      // The maximum is the corner plus the extent, the same sum that getArea uses for its last two
      // numbers.
      const RectF& r = o->getAreaRect();
      return plxResult::vector(plxVector(r.point.x + r.extent.x, r.point.y + r.extent.y));
   }, "() - Gets the objects area maximum.", 0, 0),

   // Position.
   M::row("setPosition", [](O* o, const plxArgs& a) {
      plxVector p;
      // A wrong form has already been warned about, and returning here keeps the old position.
      if (!readWholeVector(a, 0, p))
         return;
      o->setPositionVector(p);
      o->updateSpatialConfig(true);
   }, "(x / y) - Sets the objects position.", 1, 2),
   M::row("getPosition", [](O* o, const plxArgs&) { return plxResult::vector(o->getPosition()); }, "() - Gets the objects position.", 0, 0),
   M::row("setPositionX", [](O* o, const plxArgs& a) {
      // The object takes a whole vector, so the y it already has is read and written back
      // unchanged. The other single-axis setters in this table work the same way.
      o->setPositionVector(plxVector(a.getFloat(0), o->getPosition().y));
      o->updateSpatialConfig(true);
   }, "(x) - Sets the objects x position.", 1, 1),
   M::row("setPositionY", [](O* o, const plxArgs& a) {
      o->setPositionVector(plxVector(o->getPosition().x, a.getFloat(0)));
      o->updateSpatialConfig(true);
   }, "(y) - Sets the objects y position.", 1, 1),
   M::row("getPositionX", [](O* o, const plxArgs&) { return o->getPosition().x; }, "() - Gets the objects x position.", 0, 0),
   M::row("getPositionY", [](O* o, const plxArgs&) { return o->getPosition().y; }, "() - Gets the objects y position.", 0, 0),

   // Rotation.
   M::row("setRotation", [](O* o, const plxArgs& a) {
      o->setRotation(a.getFloat(0));
      o->updateSpatialConfig(true);
   }, "(rotation) - Sets the objects rotation.", 1, 1),
   M::row("getRotation", [](O* o, const plxArgs&) { return o->getRotation(); }, "() - Gets the objects rotation.", 0, 0),
   M::row("setMountRotation", [](O* o, const plxArgs& a) {
      o->setMountRotation(a.getFloat(0));
      o->updateSpatialConfig(true);
   }, "(rotation) - Sets the mount rotation.", 1, 1),
   M::row("getMountRotation", [](O* o, const plxArgs&) { return o->getMountRotation(); }, "() - Gets the mount rotation.", 0, 0),
   M::row("setAutoRotation", [](O* o, const plxArgs& a) { o->getPhysics().setAutoRotation(a.getFloat(0)); },
          "(speed) - Sets the auto rotation.", 1, 1),
   M::row("getAutoRotation", [](O* o, const plxArgs&) { return o->getPhysics().getAutoRotation(); }, "() - Gets the auto rotation.", 0, 0),
   M::row("setAutoMountRotation", [](O* o, const plxArgs& a) { o->setAutoMountRotation(a.getFloat(0)); },
          "(speed) - Sets the auto mount rotation.", 1, 1),
   M::row("getAutoMountRotation", [](O* o, const plxArgs&) { return o->getAutoMountRotation(); },
          "() - Gets the auto mount rotation.", 0, 0),

   // Flipping.
   M::row("setFlipX", [](O* o, const plxArgs& a) {
      o->setFlipX(a.getBool(0));
      o->updateSpatialConfig(true);
   }, "(flipX?) - Sets FlipX.", 1, 1),
   M::row("setFlipY", [](O* o, const plxArgs& a) {
      o->setFlipY(a.getBool(0));
      o->updateSpatialConfig(true);
   }, "(flipY?) - Sets FlipY.", 1, 1),
   M::row("getFlipX", [](O* o, const plxArgs&) { return o->getFlipX(); }, "() - Gets FlipX.", 0, 0),
   M::row("getFlipY", [](O* o, const plxArgs&) { return o->getFlipY(); }, "() - Gets FlipY.", 0, 0),
   M::row("setFlip", [](O* o, const plxArgs& a) {
      // Both axes are set in one call, so a single refresh covers them.
      o->setFlip(a.getBool(0), a.getBool(1));
      o->updateSpatialConfig(true);
   }, "(flipX?, flipY?) - Sets Flipping for each axis.", 2, 2),
   M::row("getFlip", [](O* o, const plxArgs&) { return flagPair(o->getFlipX(), o->getFlipY()); }, "() - Gets Flipping for each axis.", 0, 0),

   // Sort point.
   M::row("setSortPoint", [](O* o, const plxArgs& a) {
      plxVector p;
      // Unlike setPosition, this row asks for no spatial refresh after storing the point.
      if (readWholeVector(a, 0, p))
         o->setSortPointVector(p);
   }, "(x / y) - Sets the sort point.", 1, 2),
   M::row("setSortPointX", [](O* o, const plxArgs& a) { o->setSortPointVector(plxVector(a.getFloat(0), o->getSortPoint().y)); },
          "(x) - Sets the sort point x.", 1, 1),
   M::row("setSortPointY", [](O* o, const plxArgs& a) { o->setSortPointVector(plxVector(o->getSortPoint().x, a.getFloat(0))); },
          "(y) - Sets the sort point y.", 1, 1),
   M::row("getSortPoint", [](O* o, const plxArgs&) { return plxResult::vector(o->getSortPoint()); }, "() - Gets the sort point.", 0, 0),
   M::row("getSortPointX", [](O* o, const plxArgs&) { return o->getSortPoint().x; }, "() - Gets the sort point x.", 0, 0),
   M::row("getSortPointY", [](O* o, const plxArgs&) { return o->getSortPoint().y; }, "() - Gets the sort point y.", 0, 0),

   // Size.
   M::row("setSize", [](O* o, const plxArgs& a) {
      plxVector size;
      // One plain number makes a square: setSize(5) gives 5 by 5. A single \"5 8\" holds two
      // elements, so it goes on to readWholeVector and gives 5 by 8.
      if (a.count() == 1 && a.elements(0) == 1)
         size.set(a.getFloat(0), a.getFloat(0));
      else if (!readWholeVector(a, 0, size))
         return;
      o->setSizeVector(size);
      o->updateSpatialConfig(true);
   }, "(width [/ height]) - Sets the objects size.", 1, 2),
   M::row("getSize", [](O* o, const plxArgs&) { return plxResult::vector(o->getSize()); }, "() - Gets the objects size.", 0, 0),
   M::row("setSizeX", [](O* o, const plxArgs& a) { o->setSizeVector(plxVector(a.getFloat(0), o->getSize().y)); },
          "(width) - Sets the objects width.", 1, 1),
   M::row("setSizeY", [](O* o, const plxArgs& a) { o->setSizeVector(plxVector(o->getSize().x, a.getFloat(0))); },
          "(height) - Sets the objects height.", 1, 1),
   M::row("getSizeX", [](O* o, const plxArgs&) { return o->getSize().x; }, "() - Gets the objects width.", 0, 0),
   M::row("getSizeY", [](O* o, const plxArgs&) { return o->getSize().y; }, "() - Gets the objects height.", 0, 0),
   M::row("setWidth", [](O* o, const plxArgs& a) {
      // Writes the same vector as the setSizeX row, with the height kept, and then asks for a
      // spatial refresh.
      o->setSizeVector(plxVector(a.getFloat(0), o->getSize().y));
      o->updateSpatialConfig(true);
   }, "(width) - Sets the objects width.", 1, 1),
   M::row("setHeight", [](O* o, const plxArgs& a) {
      // The width is read back and kept, and the refresh follows the write.
      o->setSizeVector(plxVector(o->getSize().x, a.getFloat(0)));
      o->updateSpatialConfig(true);
   }, "(height) - Sets the objects height.", 1, 1),
   M::row("getWidth", [](O* o, const plxArgs&) { return o->getSize().x; }, "() - Gets the objects width.", 0, 0),
   M::row("getHeight", [](O* o, const plxArgs&) { return o->getSize().y; }, "() - Gets the objects height.", 0, 0),

   // Forward movement.
   M::row("setForwardMovementOnly", [](O* o, const plxArgs& a) { o->getPhysics().setForwardMovementOnly(a.getBool(0)); },
          "(forwardMovementOnly?) - Sets the object to have 'forward' movement only.", 1, 1),
   M::row("getForwardMovementOnly", [](O* o, const plxArgs&) { return o->getPhysics().getForwardMovementOnly(); },
          "() - Gets forward movement only.", 0, 0),
   M::row("setForwardSpeed", [](O* o, const plxArgs& a) {
      const F32 speed = a.getFloat(0);
      // Refused before the mode is looked at, so a negative speed warns in either mode.
      if (speed < 0.0f) {
         Con::warnf("plxSceneObject::setForwardSpeed() - Negative speed is not allowed!");
         return;
      }
      // Without forward-only movement the call does nothing and gives no warning. With it, the
      // speed becomes the y component of the linear velocity and x is set to zero.
      if (o->getPhysics().getForwardMovementOnly())
         o->getPhysics().setLinearVelocity(plxVector(0.0f, speed));
   }, "(speed) - Sets the forward speed.", 1, 1),

   // Targets.
   M::row("setPositionTarget", [](O* o, const plxArgs& a) {
      plxVector target;
      // Four options may follow the target, which with a two-number vector gives the row's maximum
      // of 6 arguments.
      const S32 next = readVectorWithOptions(a, 0, 4, target);
      if (next < 0)
         return;
      const TargetOptions options(a, next);
      o->getPhysics().setPositionTarget(target, options.autoStop, options.callback, options.snap, options.margin);
   }, "(positionTarget, [autoStop?], [callback?], [snap?], [targetMargin] ) - Sets the objects position-target.", 1, 6),
   M::row("setPositionTargetOff", [](O* o, const plxArgs&) { o->getPhysics().setPositionTargetOff(); },
          "() - Clears the position-target.", 0, 0),
   M::row("setRotationTarget", [](O* o, const plxArgs& a) {
      // The rotation target is one number, so the options start at index 1 without any vector
      // parsing.
      const TargetOptions options(a, 1);
      o->getPhysics().setRotationTarget(a.getFloat(0), options.autoStop, options.callback, options.snap, options.margin);
   }, "(rotationTarget, [autoStop?], [callback?], [snap?], [targetMargin] ) - Sets the objects rotation-target.", 1, 5),
   M::row("setRotationTargetOff", [](O* o, const plxArgs&) { o->getPhysics().setRotationTargetOff(); },
          "() - Clears the rotation-target.", 0, 0),
   M::row("moveTo", [](O* o, const plxArgs& a) {
      plxVector target;
      // The speed is counted as the first of five trailing arguments, so this call also accepts a
      // form without it. For moveTo(\"100 0\", 20) it returns 1, the index of the 20.
      const S32 speedAt = readVectorWithOptions(a, 0, 5, target);
      if (speedAt < 0)
         return;
      // The speed is mandatory, which has to be checked separately. moveTo(100, 0) reads both
      // numbers as the target, leaves nothing at index 2 and is refused.
      if (!a.has(speedAt)) {
         warnParameters(a);
         return;
      }
      const TargetOptions options(a, speedAt + 1);
      plxPhysics& physics = o->getPhysics();
      physics.setPositionTarget(target, options.autoStop, options.callback, options.snap, options.margin);
      // The old motion is stopped before the new velocity is set; the other way round, the stop
      // would cancel the move.
      physics.stopLinearMotion();
      // The difference gives the direction and setLength gives the speed. From (0, 0) to (30, 40)
      // at speed 10, the vector of length 50 shrinks to (6, 8).
      plxVector velocity = target - physics.getPosition();
      velocity.setLength(a.getFloat(speedAt));
      physics.setLinearVelocity(velocity);
   }, "(positionTarget, linearSpeed, [autoStop?], [callback?], [snap?], [targetMargin] ) - Moves-To/Sets the objects position-target.", 2, 7),
   M::row("rotateTo", [](O* o, const plxArgs& a) { rotateTo(o, a); },
          "(rotationTarget, angularSpeed, [autoStop?], [callback?], [snap?], [targetMargin] ) - Rotates-To/Sets the objects rotation-target.", 2, 6),
};
}

// Stands after kMethods because objects at file level are initialised in the order of their
// definition, and the table needs its rows ready.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxSceneObject", kMethods);

namespace
{
// Further rows for the same script class, added by sCollisionMethodTable at the end. The send flag
// comes before the receive flag in setters and getters alike.
const plxMethod kCollisionMethods[] = {
   // Collision activity.
   M::row("setCollisionActive", [](O* o, const plxArgs& a) { o->setCollisionActive(a.getBool(0), a.getBool(1)); },
          "(send, receive) - Sets the collision check directions.", 2, 2),
   M::row("setCollisionActiveSend", [](O* o, const plxArgs& a) { o->setCollisionActiveSend(a.getBool(0)); },
          "(status?) - Sets collision send.", 1, 1),
   M::row("getCollisionActiveSend", [](O* o, const plxArgs&) { return o->getCollisionActiveSend(); },
          "() - Gets collision send.", 0, 0),
   M::row("setCollisionActiveReceive", [](O* o, const plxArgs& a) { o->setCollisionActiveReceive(a.getBool(0)); },
          "(status?) - Sets collision receive.", 1, 1),
   M::row("getCollisionActiveReceive", [](O* o, const plxArgs&) { return o->getCollisionActiveReceive(); },
          "() - Gets collision receive.", 0, 0),
   M::row("getCollisionActive", [](O* o, const plxArgs&) {
      // Send first, then receive, matching the argument order of setCollisionActive.
      return flagPair(o->getCollisionActiveSend(), o->getCollisionActiveReceive());
   }, "() - Gets the collision check directions.", 0, 0),

   // Collision physics.
   M::row("setCollisionPhysics", [](O* o, const plxArgs& a) { o->setCollisionPhysics(a.getBool(0), a.getBool(1)); },
          "(send, receive) - Sets the collision physics directions.", 2, 2),
   M::row("setCollisionPhysicsSend", [](O* o, const plxArgs& a) {
      // Only the first flag is meant to change, so the current receive flag is read and passed
      // back through the combined setter.
      o->setCollisionPhysics(a.getBool(0), o->getCollisionPhysicsReceive());
   }, "(status?) - Sets collision physics send.", 1, 1),
   M::row("getCollisionPhysicsSend", [](O* o, const plxArgs&) { return o->getCollisionPhysicsSend(); },
          "() - Gets collision physics send.", 0, 0),
   M::row("setCollisionPhysicsReceive", [](O* o, const plxArgs& a) {
      // The mirror case: the current send flag is passed back unchanged.
      o->setCollisionPhysics(o->getCollisionPhysicsSend(), a.getBool(0));
   }, "(status?) - Sets collision physics receive.", 1, 1),
   M::row("getCollisionPhysicsReceive", [](O* o, const plxArgs&) { return o->getCollisionPhysicsReceive(); },
          "() - Gets collision physics receive.", 0, 0),
   M::row("getCollisionPhysics", [](O* o, const plxArgs&) {
      return flagPair(o->getCollisionPhysicsSend(), o->getCollisionPhysicsReceive());
   }, "() - Gets the collision physics directions.", 0, 0),

   // Collision masks.
   M::row("setCollisionMasks", [](O* o, const plxArgs& a) {
      // Leaving out the layer mask selects all 32 layers, as ~0u has each bit set. It does not
      // keep the mask the object had.
      o->setCollisionMasks(U32(a.getInt(0)), a.has(1) ? U32(a.getInt(1)) : ~0u);
   }, "(groupMask, [layerMask]) - Sets the collision masks.", 1, 2),
   M::row("getCollisionMasks", [](O* o, const plxArgs&) {
      // The masks are printed as signed numbers, so a full mask reads -1. setCollisionMasks
      // converts back to unsigned, so -1 restores the full mask.
      return plxResult::format(32, "%d %d", S32(o->getCollisionGroups()), S32(o->getCollisionLayers()));
   }, "() - Gets the collision masks.", 0, 0),
   M::row("setCollisionAgainst", [](O* o, const plxArgs& a) {
      // Changes the masks of this object only; the other one is just read for its group and layer.
      plxSceneObject* other = dynamic_cast<plxSceneObject*>(Sim::findObject(a[0]));
      if (!other) {
         Con::warnf("plxSceneObject::setCollisionAgainst() - Couldn't find/Invalid object '%s'.", a[0]);
         return;
      }
      // With the flag the old masks are replaced, and without it the new bits are added. A group
      // mask of 1 combined with another object's mask of 8 becomes 9, or just 8 when clearing.
      if (a.getBool(1, false))
         o->setCollisionMasks(other->getGraphGroupMask(), other->getLayerMask());
      else
         o->setCollisionMasks(o->getCollisionGroups() | other->getGraphGroupMask(),
                              o->getCollisionLayers() | other->getLayerMask());
   }, "(plxSceneObject, [clearMasks?]) - Sets the collision masks against a specific object.", 1, 2),
   M::row("setCollisionGroups", [](O* o, const plxArgs& a) {
      // The layer mask is passed back unchanged. The text is a format string for the warning about
      // a bad entry, so its %d must stay.
      o->setCollisionMasks(a.readBitList("plxSceneObject::setCollisionGroups() - Invalid group specified (%d); skipped!"),
                           o->getCollisionLayers());
   }, "(groups$) - Sets the collision group(s).", 1, 32),
   M::row("setCollisionLayers", [](O* o, const plxArgs& a) {
      // Same pattern with the roles swapped: the group mask is kept and the layer mask is built
      // from the arguments.
      o->setCollisionMasks(o->getCollisionGroups(),
                           a.readBitList("plxSceneObject::setCollisionLayers() - Invalid layer specified (%d); skipped!"));
   }, "(layers$) - Sets the collision layers(s).", 1, 32),
   M::row("getCollisionGroups", [](O* o, const plxArgs&) { return plxResult::bitList(o->getCollisionGroups()); },
          "() - Gets the collision groups.", 0, 0),
   M::row("getCollisionLayers", [](O* o, const plxArgs&) { return plxResult::bitList(o->getCollisionLayers()); },
          "() - Gets the collision layers.", 0, 0),

   // Collision shape and modes.
   M::row("setCollisionCircleSuperscribed", [](O* o, const plxArgs& a) {
      o->getPhysics().setCollisionCircleSuperscribed(a.getBool(0));
   }, "(status?) - Sets whether the collision circle passes through the corners.", 1, 1),
   M::row("getCollisionCircleSuperscribed", [](O* o, const plxArgs&) { return o->getPhysics().getCollisionCircleSuperscribed(); },
          "() - Gets whether the collision circle passes through the corners.", 0, 0),
   M::row("setCollisionDetection", [](O* o, const plxArgs& a) {
      // The outcome of the text check is not used here, and the setter on the next line runs in
      // either case.
      Con::checkEnumText(plxCollisionModes::detectionTable, a[0], "plxSceneObject::setCollisionDetection()");
      o->getPhysics().setCollisionDetection(plxCollisionModes::detectionFromName(a[0]));
   }, "(mode) - Sets the collision detection mode.", 1, 1),
   M::row("getCollisionDetection", [](O* o, const plxArgs&) {
      return plxCollisionModes::detectionToName(o->getPhysics().getCollisionDetection());
   }, "() - Gets the collision detection mode.", 0, 0),
   M::row("setCollisionResponse", [](O* o, const plxArgs& a) {
      Con::checkEnumText(plxCollisionModes::responseTable, a[0], "plxSceneObject::setCollisionResponse()");
      o->getPhysics().setCollisionResponse(plxCollisionModes::responseFromName(a[0]));
   }, "(mode) - Sets the collision response mode.", 1, 1),
   M::row("getCollisionResponse", [](O* o, const plxArgs&) {
      return plxCollisionModes::responseToName(o->getPhysics().getCollisionResponse());
   }, "() - Gets the collision response mode.", 0, 0),
   M::row("setCollisionMaxIterations", [](O* o, const plxArgs& a) { o->getPhysics().setCollisionMaxIterations(U32(a.getInt(0))); },
          "(count) - Sets the collision iterations per step.", 1, 1),
   M::row("getCollisionMaxIterations", [](O* o, const plxArgs&) { return S32(o->getPhysics().getCollisionMaxIterations()); },
          "() - Gets the collision iterations per step.", 0, 0),
   M::row("setCollisionPolyScale", [](O* o, const plxArgs& a) {
      plxVector scale;
      // One plain number scales both axes alike, so 0.5 gives 0.5 by 0.5. Anything else has to be
      // a complete vector, and a wrong form keeps the old scale.
      if (a.count() == 1 && a.elements(0) == 1)
         scale.set(a.getFloat(0), a.getFloat(0));
      else if (!readWholeVector(a, 0, scale))
         return;
      o->setCollisionPolyScale(scale);
   }, "(widthScale / [heightScale]) - Sets the collision-polygon scale.", 1, 2),
   M::row("getCollisionPolyScale", [](O* o, const plxArgs&) { return plxResult::vector(o->getPhysics().getCollisionPolyScale()); },
          "() - Gets the collision-polygon scale.", 0, 0),
   M::row("setCollisionCircleScale", [](O* o, const plxArgs& a) { o->setCollisionCircleScale(a.getFloat(0)); },
          "(scale) - Sets the collision-circle scale.", 1, 1),
   M::row("getCollisionCircleScale", [](O* o, const plxArgs&) { return o->getPhysics().getCollisionCircleScale(); },
          "() - Gets the collision-circle scale.", 0, 0),

   // Collision callback and suppress.
   M::row("setCollisionCallback", [](O* o, const plxArgs& a) { o->setCollisionCallback(a.getBool(0)); },
          "(status?) - Sets the collision callback.", 1, 1),
   M::row("getCollisionCallback", [](O* o, const plxArgs&) { return o->getCollisionCallback(); },
          "() - Gets the collision callback.", 0, 0),
   M::row("setCollisionSuppress", [](O* o, const plxArgs& a) { o->setCollisionSuppress(a.getBool(0)); },
          "(status?) - Sets collision suppression.", 1, 1),
   M::row("getCollisionSuppress", [](O* o, const plxArgs&) { return o->getCollisionSuppress(); },
          "() - Gets collision suppression.", 0, 0),

   // Layer and group.
   M::row("setLayer", [](O* o, const plxArgs& a) { o->setLayer(a.getInt(0)); }, "(layer) - Sets the objects layer (0-31).", 1, 1),
   M::row("getLayer", [](O* o, const plxArgs&) { return o->getLayer(); }, "() - Gets the objects layer.", 0, 0),
   M::row("setGraphGroup", [](O* o, const plxArgs& a) { o->setGroup(a.getInt(0)); }, "(group) - Sets the objects group (0-31).", 1, 1),
   M::row("getGraphGroup", [](O* o, const plxArgs&) { return o->getGraphGroup(); }, "() - Gets the objects group.", 0, 0),

   // Collision polygon.
   M::row("setCollisionPolyPrimitive", [](O* o, const plxArgs& a) {
      const S32 edges = a.getInt(0);
      // Zero and negative counts are sorted out while the value is still signed. The cast to U32
      // below would turn -1 into a huge count.
      if (edges <= 0) {
         Con::warnf("plxSceneObject::setCollisionPolyPrimitive() - Invalid Polygon Edge Count '%d' (>1).", edges);
         return;
      }
      if (edges > S32(plxPhysics::MaxPolygonVertices)) {
         Con::warnf("plxSceneObject::setCollisionPolyPrimitive() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                    edges, S32(plxPhysics::MaxPolygonVertices));
         return;
      }
      o->getPhysics().setCollisionPolyPrimitive(U32(edges));
   }, "(poly-count) - Sets Primitive Collision Polygon.", 1, 1),
   M::row("setCollisionPolyCustom", [](O* o, const plxArgs& a) { setCollisionPolyCustom(o, a); },
          "(poly-count, poly-Definition$) - Sets Custom Collision Polygon.", 2, 65),
   M::row("getCollisionPolyCount", [](O* o, const plxArgs&) { return S32(o->getPhysics().getCollisionPoly().size()); },
          "() - Gets the collision polygon's vertex count.", 0, 0),
   M::row("getCollisionPoly", [](O* o, const plxArgs& a) { return getCollisionPoly(o, a); },
          "() - Gets the collision polygon.", 0, 0),

   // World limit.
   M::row("setWorldLimit", [](O* o, const plxArgs& a) { setWorldLimit(o, a); },
          "(limitMode, [minX / minY / maxX / maxY], [callback?]) - Set World Limit.", 1, 6),
   M::row("getWorldLimit", [](O* o, const plxArgs&) { return o->getWorldLimitText(); }, "() - Gets the World Limit.", 0, 0),
   M::row("setDefaultWorldLimit", [](O* o, const plxArgs&) { o->applyDefaultWorldLimit(); },
          "() - Sets the World Limit around the object.", 0, 0),

   // Lifetime.
   M::row("setLifetime", [](O* o, const plxArgs& a) { o->setLifetime(a.getFloat(0)); }, "(lifetime) - Sets the lifetime.", 1, 1),
   M::row("getLifetime", [](O* o, const plxArgs&) { return o->getLifetime(); }, "() - Gets the lifetime.", 0, 0),
};

// Some of these rows go through a setter on the scene object and others call its physics object
// directly. Check which route a row takes before changing how a value is stored.
const plxMethod kPhysicsMethods[] = {
   // Forces and impulses.
   M::row("setImpulseForce", [](O* o, const plxArgs& a) {
      plxVector impulse;
      // One option is allowed, the gravitic flag, and next is its index: 1 after \"5 0\" and 2
      // after 5, 0.
      const S32 next = readVectorWithOptions(a, 0, 1, impulse);
      if (next < 0)
         return;
      // A gravitic impulse is scaled by the mass here, before it is added. An impulse of (2, 0) on
      // a mass of 3 is applied as (6, 0).
      if (a.getBool(next, false))
         impulse *= o->getPhysics().getMass();
      o->getPhysics().addImpulse(impulse);
   }, "(impulseForceX / impulseForceY, [gravitic?]) - Apply an instantaneous force.", 1, 3),
   M::row("setImpulseForcePolar", [](O* o, const plxArgs& a) {
      // Angle first, then strength, the same order that getLinearVelocityPolar reports. The
      // gravitic scaling matches setImpulseForce.
      plxVector impulse = plxMath::polarVector(a.getFloat(0), a.getFloat(1));
      if (a.getBool(2, false))
         impulse *= o->getPhysics().getMass();
      o->getPhysics().addImpulse(impulse);
   }, "(angle, force, [gravitic?]) - Apply an instantaneous polar force.", 2, 3),
   M::row("setConstantForceX", [](O* o, const plxArgs& a) {
      // Keeps the current y of the force. No gravitic flag is passed, unlike in setConstantForce.
      o->setConstantForceVector(plxVector(a.getFloat(0), o->getPhysics().getConstantForce().y));
   }, "(forceX) - Sets the constant force x.", 1, 1),
   M::row("setConstantForceY", [](O* o, const plxArgs& a) {
      // Keeps the current x of the force and replaces y.
      o->setConstantForceVector(plxVector(o->getPhysics().getConstantForce().x, a.getFloat(0)));
   }, "(forceY) - Sets the constant force y.", 1, 1),
   M::row("setGraviticConstantForce", [](O* o, const plxArgs& a) { o->setConstantForceGravitic(a.getBool(0)); },
          "(gravitic?) - Sets whether the constant force is gravitic.", 1, 1),
   M::row("getConstantForceX", [](O* o, const plxArgs&) { return o->getPhysics().getConstantForce().x; },
          "() - Gets the constant force x.", 0, 0),
   M::row("getConstantForceY", [](O* o, const plxArgs&) { return o->getPhysics().getConstantForce().y; },
          "() - Gets the constant force y.", 0, 0),
   M::row("getGraviticConstantForce", [](O* o, const plxArgs&) { return o->getPhysics().getConstantForceGravitic(); },
          "() - Gets whether the constant force is gravitic.", 0, 0),
   M::row("setConstantForce", [](O* o, const plxArgs& a) {
      plxVector force;
      const S32 next = readVectorWithOptions(a, 0, 1, force);
      if (next < 0)
         return;
      // The flag is handed on with the force, not multiplied in here as setImpulseForce does.
      // Leaving it out passes false, so a later call without the flag turns gravitic off.
      o->getPhysics().setConstantForce(force, a.getBool(next, false));
   }, "(forceX / forceY, [gravitic?]) - Apply a continuous force.", 1, 3),
   M::row("setConstantForcePolar", [](O* o, const plxArgs& a) {
      // Has no vector to parse, so the flag has the fixed index 2. Leaving it out passes false
      // here as well.
      o->getPhysics().setConstantForce(plxMath::polarVector(a.getFloat(0), a.getFloat(1)), a.getBool(2, false));
   }, "(angle, force, [gravitic?]) - Apply a continuous polar force.", 2, 3),
   M::row("stopConstantForce", [](O* o, const plxArgs&) { o->getPhysics().setConstantForce(plxVector(), false); },
          "() - Stops the constant force.", 0, 0),
   M::row("getConstantForce", [](O* o, const plxArgs&) { return plxResult::vector(o->getPhysics().getConstantForce()); },
          "() - Gets the constant force.", 0, 0),
   M::row("setForceScale", [](O* o, const plxArgs& a) { o->getPhysics().setForceScale(a.getFloat(0)); },
          "(scale) - Sets the force scale.", 1, 1),
   M::row("getForceScale", [](O* o, const plxArgs&) { return o->getPhysics().getForceScale(); }, "() - Gets the force scale.", 0, 0),

   // Rest.
   M::row("setAtRest", [](O* o, const plxArgs&) { o->getPhysics().halt(); }, "() - Stops the object.", 0, 0),
   M::row("getAtRest", [](O* o, const plxArgs&) { return o->getPhysics().isAtRest(); }, "() - Gets whether the object rests.", 0, 0),
   M::row("setPhysicsSuppress", [](O* o, const plxArgs& a) { o->getPhysics().setPhysicsSuppress(a.getBool(0)); },
          "(status?) - Sets physics suppression.", 1, 1),
   M::row("getPhysicsSuppress", [](O* o, const plxArgs&) { return o->getPhysics().getPhysicsSuppress(); },
          "() - Gets physics suppression.", 0, 0),

   // Material.
   M::row("setFriction", [](O* o, const plxArgs& a) { o->setDynamicFriction(a.getFloat(0)); }, "(friction) - Sets the friction.", 1, 1),
   M::row("setRestitution", [](O* o, const plxArgs& a) { o->setRestitution(a.getFloat(0)); },
          "(restitution) - Sets the restitution.", 1, 1),
   M::row("setDensity", [](O* o, const plxArgs& a) { o->setDensity(a.getFloat(0)); }, "(density) - Sets the density.", 1, 1),
   M::row("setAutoMassInertia", [](O* o, const plxArgs& a) { o->getPhysics().setAutoMassInertia(a.getBool(0)); },
          "(status?) - Sets automatic mass and inertia.", 1, 1),
   M::row("setMass", [](O* o, const plxArgs& a) { o->getPhysics().setMass(a.getFloat(0)); }, "(mass) - Sets the mass.", 1, 1),
   M::row("setInertialMoment", [](O* o, const plxArgs& a) { o->getPhysics().setInertialMoment(a.getFloat(0)); },
          "(inertia) - Sets the inertial moment.", 1, 1),
   M::row("setDamping", [](O* o, const plxArgs& a) { o->setDamping(a.getFloat(0)); }, "(damping) - Sets the damping.", 1, 1),
   M::row("setImmovable", [](O* o, const plxArgs& a) { o->getPhysics().setImmovable(a.getBool(0, true)); },
          "([status?]) - Sets the object immovable.", 0, 1),
   M::row("getImmovable", [](O* o, const plxArgs&) { return o->getPhysics().getImmovable(); }, "() - Gets immovable.", 0, 0),
   M::row("getFriction", [](O* o, const plxArgs&) { return o->getPhysics().getFriction(); }, "() - Gets the friction.", 0, 0),
   M::row("getRestitution", [](O* o, const plxArgs&) { return o->getPhysics().getRestitution(); }, "() - Gets the restitution.", 0, 0),
   M::row("getDensity", [](O* o, const plxArgs&) { return o->getPhysics().getDensity(); }, "() - Gets the density.", 0, 0),
   M::row("getAutoMassInertia", [](O* o, const plxArgs&) { return o->getPhysics().getAutoMassInertia(); },
          "() - Gets automatic mass and inertia.", 0, 0),
   M::row("getMass", [](O* o, const plxArgs&) { return o->getPhysics().getMass(); }, "() - Gets the mass.", 0, 0),
   M::row("getInertialMoment", [](O* o, const plxArgs&) { return o->getPhysics().getInertialMoment(); },
          "() - Gets the inertial moment.", 0, 0),
   M::row("getDamping", [](O* o, const plxArgs&) { return o->getPhysics().getDamping(); }, "() - Gets the damping.", 0, 0),

   // Linear velocity.
   M::row("setLinearVelocity", [](O* o, const plxArgs& a) {
      plxVector v;
      // The first read rules out a missing vector and the second checks that nothing is left over.
      // Both fill v with the same numbers, so reading twice does no harm.
      if (a.readVector(0, v) == 0 || a.readVector(0, v) != a.count()) {
         Con::warnf("plxSceneObject::setLinearVelocity - Invalid number of parameters!");
         return;
      }
      o->setLinearVelocityVector(v);
   }, "(velocityX / velocityY) - Sets the linear velocity.", 1, 2),
   M::row("setLinearVelocityPolar", [](O* o, const plxArgs& a) {
      o->setLinearVelocityVector(plxMath::polarVector(a.getFloat(0), a.getFloat(1)));
   }, "(angle, speed) - Sets the linear velocity by angle and speed.", 2, 2),
   M::row("getLinearVelocityPolar", [](O* o, const plxArgs&) {
      // For a velocity of (3, -4) the angle is atan2(3, 4), about 36.87 degrees, and the speed is
      // 5.
      const plxVector& v = o->getPhysics().getLinearVelocity();
      return plxResult::format(32, "%f %f", F64(polarAngle(v)), F64(v.len()));
   }, "() - Gets the linear velocity as angle and speed.", 0, 0),
   M::row("getLinearVelocity", [](O* o, const plxArgs&) { return plxResult::vector(o->getPhysics().getLinearVelocity()); },
          "() - Gets the linear velocity.", 0, 0),
   M::row("getLinearVelocityX", [](O* o, const plxArgs&) { return o->getPhysics().getLinearVelocity().x; },
          "() - Gets the linear velocity x.", 0, 0),
   M::row("getLinearVelocityY", [](O* o, const plxArgs&) { return o->getPhysics().getLinearVelocity().y; },
          "() - Gets the linear velocity y.", 0, 0),
   M::row("setLinearVelocityX", [](O* o, const plxArgs& a) {
      // The current y is read from the physics object and written back, so the vertical motion
      // goes on unchanged.
      o->setLinearVelocityVector(plxVector(a.getFloat(0), o->getPhysics().getLinearVelocity().y));
   }, "(velocityX) - Sets the linear velocity x.", 1, 1),
   M::row("setLinearVelocityY", [](O* o, const plxArgs& a) {
      // The current x is kept in the same way.
      o->setLinearVelocityVector(plxVector(o->getPhysics().getLinearVelocity().x, a.getFloat(0)));
   }, "(velocityY) - Sets the linear velocity y.", 1, 1),

   // Angular velocity and limits.
   M::row("setAngularVelocity", [](O* o, const plxArgs& a) { o->getPhysics().setAngularVelocity(a.getFloat(0)); },
          "(velocity) - Sets the angular velocity.", 1, 1),
   M::row("getAngularVelocity", [](O* o, const plxArgs&) { return o->getPhysics().getAngularVelocity(); },
          "() - Gets the angular velocity.", 0, 0),
   M::row("setMinLinearVelocity", [](O* o, const plxArgs& a) { o->getPhysics().setMinLinearVelocity(a.getFloat(0)); },
          "(velocity) - Sets the minimum linear velocity.", 1, 1),
   M::row("getMinLinearVelocity", [](O* o, const plxArgs&) { return o->getPhysics().getMinLinearVelocity(); },
          "() - Gets the minimum linear velocity.", 0, 0),
   M::row("setMinAngularVelocity", [](O* o, const plxArgs& a) { o->getPhysics().setMinAngularVelocity(a.getFloat(0)); },
          "(velocity) - Sets the minimum angular velocity.", 1, 1),
   M::row("getMinAngularVelocity", [](O* o, const plxArgs&) { return o->getPhysics().getMinAngularVelocity(); },
          "() - Gets the minimum angular velocity.", 0, 0),
   M::row("setMaxLinearVelocity", [](O* o, const plxArgs& a) { o->getPhysics().setMaxLinearVelocity(a.getFloat(0)); },
          "(velocity) - Sets the maximum linear velocity.", 1, 1),
   M::row("getMaxLinearVelocity", [](O* o, const plxArgs&) { return o->getPhysics().getMaxLinearVelocity(); },
          "() - Gets the maximum linear velocity.", 0, 0),
   M::row("setMaxAngularVelocity", [](O* o, const plxArgs& a) { o->getPhysics().setMaxAngularVelocity(a.getFloat(0)); },
          "(velocity) - Sets the maximum angular velocity.", 1, 1),
   M::row("getMaxAngularVelocity", [](O* o, const plxArgs&) { return o->getPhysics().getMaxAngularVelocity(); },
          "() - Gets the maximum angular velocity.", 0, 0),
};

const plxMethod kPresentationMethods[] = {
   // Blending.
   M::row("setBlendingStatus", [](O* o, const plxArgs& a) { o->setBlendingStatus(a.getBool(0)); },
          "(status?) - Sets whether blending is on.", 1, 1),
   M::row("setSrcBlendFactor", [](O* o, const plxArgs& a) { o->setSrcBlendFactor(O::srcBlendFactorFromName(a[0])); },
          "(factor) - Sets the source blend factor.", 1, 1),
   M::row("setDstBlendFactor", [](O* o, const plxArgs& a) { o->setDstBlendFactor(O::dstBlendFactorFromName(a[0])); },
          "(factor) - Sets the destination blend factor.", 1, 1),
   M::row("getBlendingStatus", [](O* o, const plxArgs&) { return o->getBlendingStatus(); },
          "() - Gets whether blending is on.", 0, 0),
   M::row("getSrcBlendFactor", [](O* o, const plxArgs&) { return O::srcBlendFactorToName(o->getSrcBlendFactor()); },
          "() - Gets the source blend factor.", 0, 0),
   M::row("getDstBlendFactor", [](O* o, const plxArgs&) { return O::dstBlendFactorToName(o->getDstBlendFactor()); },
          "() - Gets the destination blend factor.", 0, 0),
   M::row("setBlending", [](O* o, const plxArgs& a) {
      // The OpenGL values for SRC_ALPHA and ONE_MINUS_SRC_ALPHA, which are also the starting
      // values in plxSceneObjectDatablock. A factor that is left out is set to these and does not
      // keep the object's current one.
      S32 src = 0x302, dst = 0x303;
      if (a.has(1)) {
         src = O::srcBlendFactorFromName(a[1]);
         // The lookup returns -1 for an unknown name. After the warnings the default is put back,
         // so the -1 does not reach setBlending.
         if (src == -1) {
            Con::warnf("plxSceneObject::setBlending() - Invalid srcBlendFactor '%s', defaulting to SRC_ALPHA!", a[1]);
            Con::checkEnumText(O::srcBlendTable(), a[1], "plxSceneObject::setBlending()");
            src = 0x302;
         }
      }
      if (a.has(2)) {
         dst = O::dstBlendFactorFromName(a[2]);
         // Checked apart from the source factor, so one bad name does not discard a good one.
         if (dst == -1) {
            Con::warnf("plxSceneObject::setBlending() - Invalid dstBlendFactor '%s', defaulting to ONE_MINUS_SRC_ALPHA!",
                       a[2]);
            Con::checkEnumText(O::dstBlendTable(), a[2], "plxSceneObject::setBlending()");
            dst = 0x303;
         }
      }
      // Runs even after a warning: the status is still applied, with the default in place of the
      // bad factor.
      o->setBlending(a.getBool(0), src, dst);
   }, "(blendStatus?, [srcBlendFactor], [dstBlendFactor]) - Sets the Rendering Blend Options.", 1, 3),
   M::row("getBlending", [](O* o, const plxArgs&) {
      // Status, source and destination come out in the order in which setBlending takes them.
      return plxResult::format(128, "%d %s %s", S32(o->getBlendingStatus()), O::srcBlendFactorToName(o->getSrcBlendFactor()),
                               O::dstBlendFactorToName(o->getDstBlendFactor()));
   }, "() - Gets the Rendering Blend Options.", 0, 0),
   M::row("setBlendColour", [](O* o, const plxArgs& a) { setBlendColour(o, a); },
          "(blend R / G / B / [A]) - Sets the Rendering Blend Colour.", 1, 4),
   M::row("setBlendColor", [](O* o, const plxArgs& a) { setBlendColour(o, a); },
          "(blend R / G / B / [A]) - Sets the Rendering Blend Colour.", 1, 4),
   M::row("setBlendAlpha", [](O* o, const plxArgs& a) { o->setBlendAlphaValue(a.getFloat(0)); },
          "(alpha) - Sets the Rendering Blend Alpha.", 1, 1),
   M::row("getBlendColour", [](O* o, const plxArgs& a) { return getBlendColour(o, a); },
          "() - Gets the Rendering Blend Colour.", 0, 0),
   M::row("getBlendColor", [](O* o, const plxArgs& a) { return getBlendColour(o, a); },
          "() - Gets the Rendering Blend Colour.", 0, 0),
   M::row("getBlendAlpha", [](O* o, const plxArgs&) { return o->getBlendColour().alpha; },
          "() - Gets the Rendering Blend Alpha.", 0, 0),

   // Points.
   M::row("getLocalPoint", [](O* o, const plxArgs& a) -> const char* {
      // A lambda needs one type for all its returns, so it is written out above to cover both the
      // empty string and the formatted vector. The empty string is the answer to a wrong form,
      // after the warning.
      plxVector p;
      if (!readWholeVector(a, 0, p))
         return "";
      return plxResult::vector(o->worldToLocalPoint(p));
   }, "(worldX / worldY) - Gets a world point in the object's local units.", 1, 2),
   M::row("getWorldPoint", [](O* o, const plxArgs& a) -> const char* {
      plxVector p;
      if (!readWholeVector(a, 0, p))
         return "";
      // The opposite conversion to the getLocalPoint row, with the same handling of a wrong form.
      return plxResult::vector(o->localToWorldPoint(p));
   }, "(localX / localY) - Gets a local point in world units.", 1, 2),
   M::row("getIsPointInObject", [](O* o, const plxArgs& a) {
      plxVector p;
      // A wrong form also answers false, so only the warning tells it apart from a point outside
      // the object.
      if (!readWholeVector(a, 0, p))
         return false;
      return o->isPointInObject(p);
   }, "(worldX / worldY) - Gets whether a world point lies in the object.", 1, 2),

   // Debug.
   M::row("setDebugOn", [](O* o, const plxArgs& a) { setDebugModes(o, a, true); }, "(debugMode) - Sets Debug On Mode(s).", 1, 8),
   M::row("setDebugOff", [](O* o, const plxArgs& a) { setDebugModes(o, a, false); }, "(debugMask) - Sets Debug Off Mask.", 1, 8),

   // Attached GUI.
   M::row("attachGui", [](O* o, const plxArgs& a) {
      // Both lookups have to succeed before anything is attached, so a bad name leaves the object
      // as it was.
      GuiControl* control = dynamic_cast<GuiControl*>(Sim::findObject(a[0]));
      if (!control) {
         Con::warnf("plxSceneObject::attachGui() - Couldn't find GuiControl %s!", a[0]);
         return;
      }
      // A window of another type fails the cast and is reported as not found.
      plxSceneWindow* window = dynamic_cast<plxSceneWindow*>(Sim::findObject(a[1]));
      if (!window) {
         Con::warnf("plxSceneObject::attachGui() - Couldn't find plxSceneWindow %s!", a[1]);
         return;
      }
      // The size flag defaults to false when the script leaves it out.
      o->attachGui(control, window, a.getBool(2, false));
   }, "(guiObject, plxSceneWindow, [sizeControl?]) - Attach a GUI Control.", 2, 3),
   M::row("detachGui", [](O* o, const plxArgs&) { o->detachGui(); }, "() - Detach a GUI Control.", 0, 0),

   // Path.
   M::row("getAttachedToPath", [](O* o, const plxArgs&) { return S32(o->getAttachedPathId()); },
          "() - Gets the path the object is attached to.", 0, 0),
};

// The property rows here ask getIsMounted first. On an unmounted object the getters return 0 or
// false, and the setters do nothing and give no warning, so mount has to come before them.
const plxMethod kMountMethods[] = {
   // Mounting.
   M::row("mount", [](O* o, const plxArgs& a) { return mountMethod(o, a); },
          "(plxSceneObject, [offsetX / offsetY], [mountForce], [trackRotation?], [sendToMount?], [ownedByMount?], [inheritAttributes?] ) - Mounts onto a specified object.",
          1, 8),
   M::row("getMountForce", [](O* o, const plxArgs&) { return o->getIsMounted() ? o->getMountForce() : 0.0f; },
          "() - Gets the mount force.", 0, 0),
   M::row("setMountForce", [](O* o, const plxArgs& a) {
      // A force set before mounting is lost; pass it to mount in that case.
      if (o->getIsMounted())
         o->setMountForce(a.getFloat(0));
   }, "(force) - Sets the mount force.", 1, 1),
   M::row("getMountTrackRotation", [](O* o, const plxArgs&) { return o->getIsMounted() && o->getMountTrackRotation(); },
          "() - Gets whether the mount tracks rotation.", 0, 0),
   M::row("setMountTrackRotation", [](O* o, const plxArgs& a) {
      if (o->getIsMounted())
         o->setMountTrackRotation(a.getBool(0));
   }, "(status?) - Sets whether the mount tracks rotation.", 1, 1),
   M::row("getMountOwned", [](O* o, const plxArgs&) { return o->getIsMounted() && o->getMountOwned(); },
          "() - Gets whether the mount owns the object.", 0, 0),
   M::row("setMountOwned", [](O* o, const plxArgs& a) {
      if (o->getIsMounted())
         o->setMountOwned(a.getBool(0));
   }, "(status?) - Sets whether the mount owns the object.", 1, 1),
   M::row("getMountInheritAttributes", [](O* o, const plxArgs&) { return o->getIsMounted() && o->getMountInheritAttributes(); },
          "() - Gets whether the object inherits the mount's attributes.", 0, 0),
   M::row("setMountInheritAttributes", [](O* o, const plxArgs& a) {
      if (o->getIsMounted())
         o->setMountInheritAttributes(a.getBool(0));
   }, "(status?) - Sets whether the object inherits the mount's attributes.", 1, 1),
   M::row("dismount", [](O* o, const plxArgs&) { o->dismount(); }, "() - Dismounts the object.", 0, 0),
   M::row("getIsMounted", [](O* o, const plxArgs&) { return o->getIsMounted(); }, "() - Gets whether the object is mounted.", 0, 0),
   M::row("getMountedParent", [](O* o, const plxArgs&) { return o->getMountParent() ? S32(o->getMountParent()->getId()) : 0; },
          "() - Gets the mount parent.", 0, 0),

   // Link points.
   M::row("addLinkPoint", [](O* o, const plxArgs& a) {
      plxVector offset;
      // No arguments at all is a valid call and uses the offset as constructed. When there are
      // arguments, they must form exactly one vector, and -1 reports that they do not.
      if (a.count() > 0 && (a.readVector(0, offset) == 0 || a.readVector(0, offset) != a.count())) {
         warnParameters(a);
         return -1;
      }
      // The result is the id that the other link point rows take as their first argument.
      return o->addMountNode(offset);
   }, "([offsetX / offsetY]) - Adds a Link-Point.", 0, 2),
   M::row("removeLinkPoint", [](O* o, const plxArgs& a) { o->removeMountNode(a.getInt(0)); },
          "(mountID) - Removes a Link-Point.", 1, 1),
   M::row("removeAllLinkPoints", [](O* o, const plxArgs&) { o->removeAllMountNodes(); }, "() - Removes every Link-Point.", 0, 0),
   M::row("setLinkPoint", [](O* o, const plxArgs& a) {
      plxVector offset;
      // The vector starts at index 1, behind the id. For (2, \"1 0\") it uses one argument, and 1
      // + 1 matches the count of 2.
      if (readWholeVector(a, 1, offset))
         o->setMountNodeOffset(a.getInt(0), offset);
   }, "(mountID, offsetX / offsetY) - Sets a Link-Point Position.", 2, 3),
   M::row("getLinkPoint", [](O* o, const plxArgs& a) { return o->getMountNodeWorldPoint(a.getInt(0)); },
          "(mountID) - Gets a Link-Point's world position.", 1, 1),
   M::row("getLinkCount", [](O* o, const plxArgs&) { return S32(o->getMountNodes().size()); },
          "() - Gets the number of Link-Points.", 0, 0),

   // Deletion, copies and timers.
   M::row("safeDelete", [](O* o, const plxArgs&) { o->safeDeleteObject(); }, "() - Deletes the object safely.", 0, 0),
   M::row("clone", [](O* o, const plxArgs& a) {
      // Filled in by clone, and read only when clone reports success. A failure gives script the
      // id 0.
      plxSceneObject* copy = nullptr;
      return o->clone(a.getBool(0, false), copy) ? S32(copy->getId()) : 0;
   }, "(copyFields?) - Clone Object.", 0, 1),
   M::row("copy", [](O* o, const plxArgs& a) {
      // The argument is the source and the object the method is called on is the one that gets
      // overwritten.
      plxSceneObject* source = dynamic_cast<plxSceneObject*>(Sim::findObject(a[0]));
      if (!source) {
         Con::warnf("plxSceneObject::copy() - Couldn't find/Invalid object '%s'.", a[0]);
         return false;
      }
      // Copying the fields is off unless asked for, as in the clone row.
      return o->copy(source, a.getBool(1, false));
   }, "(plxSceneObject, [copyFields?]) - Copies one object from another.", 1, 2),
   M::row("loadCopy", [](O* o, const plxArgs& a) { return o->loadCopy(a[0]); },
          "(objectFile$) - Loads a copy of the object from disk.", 1, 1),
   M::row("saveCopy", [](O* o, const plxArgs& a) { return o->saveCopy(a[0]); },
          "(objectFile$) - Saves a copy of the object to disk.", 1, 1),
   M::row("setTimerOn", [](O* o, const plxArgs& a) { o->setTimerOn(a[0]); },
          "(timePeriod) - Starts a periodic timer for this object.", 1, 1),
   M::row("setTimerOff", [](O* o, const plxArgs&) { o->setTimerOff(); }, "() - Stops the periodic timer.", 0, 0),

   // Configuration and namespaces.
   M::row("getConfigDatablock", [](O* o, const plxArgs&) { return o->getConfigDatablockName(); },
          "() - Gets the configuration datablock.", 0, 0),
   M::row("setConfigDatablock", [](O* o, const plxArgs& a) {
      // No argument and the word NONE in any letter case both clear the datablock. compareNoCase
      // returns 0 for equal strings, hence the negation, and has(0) comes first so that the
      // comparison is made only when there is an argument.
      if (!a.has(0) || !Str::compareNoCase(a[0], "NONE"))
         o->applyConfigDatablock(nullptr);
      else
         o->applyConfigDatablock(a[0]);
   }, "([datablock]) - Sets the configuration datablock.", 0, 1),
   M::row("getClassNamespace", [](O* o, const plxArgs&) {
      // The namespace may be null, and script is given an empty string in its place.
      return o->getClassNamespace() ? o->getClassNamespace() : "";
   }, "() - Gets the class namespace.", 0, 0),
   M::row("getSuperClassNamespace", [](O* o, const plxArgs&) {
      // Same replacement of null as in getClassNamespace.
      return o->getSuperClassNamespace() ? o->getSuperClassNamespace() : "";
   }, "() - Gets the superclass namespace.", 0, 0),
   M::row("setClassNamespace", [](O* o, const plxArgs& a) { o->setClassNamespace(a[0]); },
          "([namespace]) - Sets the class namespace.", 0, 1),
   M::row("setSuperClassNamespace", [](O* o, const plxArgs& a) { o->setSuperClassNamespace(a[0]); },
          "([namespace]) - Sets the superclass namespace.", 0, 1),
};
}

// These four add their rows to the same class name as sMethodTable, so script sees one set of
// methods. They stand after the arrays they refer to, for the same reason of initialisation order.
static plxMethodTable sCollisionMethodTable(sConsoleLibrary, "plxSceneObject", kCollisionMethods);
static plxMethodTable sPhysicsMethodTable(sConsoleLibrary, "plxSceneObject", kPhysicsMethods);
static plxMethodTable sPresentationMethodTable(sConsoleLibrary, "plxSceneObject", kPresentationMethods);
static plxMethodTable sMountMethodTable(sConsoleLibrary, "plxSceneObject", kMountMethods);
