// Script face of plxSceneObjectSet (and so of plxSceneObjectGroup): the
// members moved, sized, turned, flipped, layered and grouped as one.
#include <cmath>

#include "plx/core/plxMethodTable.h"
#include "plx/core/plxSceneObjectSet.h"

DefineConsoleLibrary(plxSceneObjectSetFunctions)

namespace
{
typedef plxSceneObjectSet S;
// Rows take functions of differing results: the actions return nothing, while the queries return a
// number, a flag or a packed vector.
typedef plxMethods<S> M;

// A row holds the script name, the function, its usage text and the limits on its argument count.
// setWidth and setHeight pass the present size for the other side, so only one axis scales:
// setWidth of 20 on a set 10 by 4 asks for 20 by 4.
const plxMethod kMethods[] = {
   M::row("setPositionX", [](S* s, const plxArgs& a) {
      // The present y is passed back in, so the set slides along x alone.
      s->moveCentreTo(plxVector(a.getFloat(0), s->getBoundsCentre().y));
   }, "(x position)", 1, 1),
   M::row("setPositionY", [](S* s, const plxArgs& a) {
      s->moveCentreTo(plxVector(s->getBoundsCentre().x, a.getFloat(0)));
   }, "(y position)", 1, 1),
   M::row("setWidth", [](S* s, const plxArgs& a) { s->resizeMembers(a.getFloat(0), s->getBounds().extent.y); },
          "(width)", 1, 1),
   M::row("setHeight", [](S* s, const plxArgs& a) { s->resizeMembers(s->getBounds().extent.x, a.getFloat(0)); },
          "(height)", 1, 1),
   M::row("setRotation", [](S* s, const plxArgs& a) {
      // The angle asked for is absolute, so only the difference is turned: from a stored 30 to 90
      // is 60 degrees, about 1.047 radians. As the stored angle restarts at zero when a member is
      // added or removed, the present pose then counts as zero.
      s->rotateMembers(F32((a.getFloat(0) - s->getStoredRotation()) * M_PI / 180.0));
   }, "(rotation) - Rotates the members to a set rotation.", 1, 1),
   M::row("setFlipX", [](S* s, const plxArgs&) { s->flipMembersX(); }, "(flipX)", 1, 1),
   M::row("setFlipY", [](S* s, const plxArgs&) { s->flipMembersY(); }, "(flipY)", 1, 1),
   M::row("setGraphGroup", [](S* s, const plxArgs& a) { s->setMembersGraphGroup(a.getInt(0)); }, "(graph group)", 1, 1),
   M::row("setLayer", [](S* s, const plxArgs& a) { s->setMembersLayer(a.getInt(0)); }, "(layer)", 1, 1),
   M::row("getPosition", [](S* s, const plxArgs&) { return plxResult::vector(s->getBoundsCentre()); },
          "() - Returns position.", 0, 0),
   M::row("getPositionX", [](S* s, const plxArgs&) { return s->getBoundsCentre().x; }, "() - Returns x position.", 0, 0),
   M::row("getPositionY", [](S* s, const plxArgs&) { return s->getBoundsCentre().y; }, "() - Returns y position.", 0, 0),
   M::row("getSize", [](S* s, const plxArgs&) {
      // If the first read has to work the bounds out again, the second finds them ready.
      return plxResult::vector(plxVector(s->getBounds().extent.x, s->getBounds().extent.y));
   }, "() - Returns size.", 0, 0),
   M::row("getWidth", [](S* s, const plxArgs&) { return s->getBounds().extent.x; }, "() - Returns width.", 0, 0),
   M::row("getHeight", [](S* s, const plxArgs&) { return s->getBounds().extent.y; }, "() - Returns height.", 0, 0),
   M::row("getRotation", [](S* s, const plxArgs&) { return s->getSetRotation(); }, "() - Returns rotation.", 0, 0),
   M::row("getFlipX", [](S* s, const plxArgs&) { return s->getFlipX(); }, "() - Returns flipX.", 0, 0),
   M::row("getFlipY", [](S* s, const plxArgs&) { return s->getFlipY(); }, "() - Returns flipY.", 0, 0),
   M::row("getGraphGroup", [](S* s, const plxArgs&) { return s->getMembersGraphGroup(); },
          "() - Returns graph group.", 0, 0),
   M::row("getLayer", [](S* s, const plxArgs&) { return s->getMembersLayer(); }, "() - Returns layer.", 0, 0),
};
}

// Must stay below kMethods: statics of one source file are constructed in the order they are
// written, and this one is handed the rows.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxSceneObjectSet", kMethods);
