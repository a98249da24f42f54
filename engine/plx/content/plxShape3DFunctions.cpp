// Script face of plxShape3D.
#include <string>

#include "plx/content/plxShape3D.h"
#include "plx/core/plxMethodTable.h"
#include "plx/util/plxUtility.h"
#include "base/log.h"
#include "base/str.h"

DefineConsoleLibrary(plxShape3DFunctions)

namespace
{
typedef plxShape3D O;
typedef plxMethods<O> M;

/// A vector as one "x y z" argument or three numbers; with `allowOne`, also
/// one number for all three. Anything else is refused with `warning`.
bool readPoint(const plxArgs& a, bool allowOne, const char* warning, Point3F& out)
{
   // Elements are counted only for a lone argument; otherwise the count stays 0 and neither
   // one-argument form can match. Two arguments fit none of the three forms, so such a call ends
   // at the warning.
   const U32 elements = a.count() == 1 ? a.elements(0) : 0;
   if (a.count() == 1 && elements == 3) {
      plxUtility::parseStringElementPoint3F(out, a[0], 0);
      return true;
   }
   if (a.count() == 3) {
      // The point is written only on paths that return true, so a caller must leave on false
      // before it uses the value.
      out.set(a.getFloat(0), a.getFloat(1), a.getFloat(2));
      return true;
   }
   if (allowOne && a.count() == 1 && elements == 1) {
      // One number serves all three axes: "2" becomes (2, 2, 2).
      const F32 v = a.getFloat(0);
      out.set(v, v, v);
      return true;
   }
   Con::warnf("%s", warning);
   return false;
}

// Formats the point as it stands, with no axis swap and no change to degrees, so the getter rows
// below show the object's held values: angles in radians, y into the screen, z up. The text has
// the form readPoint accepts as one argument: (1, 2.5, 0) gives "1.000000 2.500000 0.000000".
const char* point(const Point3F& p)
{
   return plxResult::format(64, "%f %f %f", F64(p.x), F64(p.y), F64(p.z));
}

// Each row ties a script name to a handler, its usage text and the least and most arguments it
// takes. Handlers rely on those limits when they read required arguments such as a[0]; an optional
// one is read with a default.
const plxMethod kMethods[] = {
   M::row("setShape", [](O* o, const plxArgs& a) { return o->setShape(a[0]); },
          "( shapeFile$ ) - Loads a shape into the object.", 1, 1),
   M::row("setSkin", [](O* o, const plxArgs& a) { return o->setSkin(a[0], a[1]); },
          "( skinSet$, skinName$ ) - Changes the skin to the specified texture", 2, 2),
   M::row("getTextureFileList",
          [](O* o, const plxArgs&) -> const char* {
             const Vector<InternedString> files = o->getTextureFileList();
             if (files.empty())
                return "";
             // Collects the names in a string that grows as needed, since the length of the list
             // is not known beforehand.
             std::string joined;
             for (U32 i = 0; i < files.size(); i++) {
                if (i)
                   joined += '\t';
                // The tab goes in front of each name but the first, so there is no trailing tab
                // that a script would read as an empty last entry.
                joined += files[i];
             }
             // The joined string dies with this call, so its text is formatted into a result sized
             // for it plus the closing null. Returning its own pointer would leave the script with
             // freed memory.
             return plxResult::format(U32(joined.size()) + 1, "%s", joined.c_str());
          },
          "() - Retrieves a tab separated list of all textures used by this shape.", 0, 0),
   M::row("playAnimation",
          [](O* o, const plxArgs& a) { return o->playAnimation(a[0], a.getFloat(1, 0.0f), a.getFloat(2, 0.0f)); },
          "( animationName, [startTime], [transitionTime] ) - Plays an Animation by Sequence Name.", 1, 3),
   M::row("playAnimationSequence",
          [](O* o, const plxArgs& a) {
             // A missing start time or transition time counts as 0, which means the start of the
             // sequence and no fade.
             return o->playAnimationSequence(a.getInt(0), a.getFloat(1, 0.0f), a.getFloat(2, 0.0f));
          },
          "( sequence, [startTime], [transitionTime]  ) - Plays an Animation by Sequence Index.", 1, 3),
   M::row("setTimeScale", [](O* o, const plxArgs& a) { return o->setTimeScale(a.getFloat(0)); },
          "( timeScale ) - Set the animation time-scale.", 1, 1),
   M::row("setShapeRotation",
          [](O* o, const plxArgs& a) {
             Point3F p;
             if (!readPoint(a, false, "plxShape3D::setShapeRotation() - Invalid number of parameters!", p))
                return false;
             // The angles go on in degrees and script order; converting them here as well would
             // apply the change twice. The setter returns nothing, so the row reports success
             // itself.
             o->setShapeRotation(p);
             return true;
          },
          "(x / y / z) - Sets Shape Rotation", 1, 3),
   M::row("setShapeAngularVelocity",
          [](O* o, const plxArgs& a) {
             Point3F p;
             if (!readPoint(a, false, "plxShape3D::setShapeAngularVelocity() - Invalid number of parameters!", p))
                return false;
             o->setShapeAngularVelocity(p);
             return true;
          },
          "(x / y / z) - Sets Shape Angular Velocity.", 1, 3),
   M::row("setShapeOffset",
          [](O* o, const plxArgs& a) {
             Point3F p;
             if (!readPoint(a, false, "plxShape3D::setShapeOffset() - Invalid number of parameters!", p))
                return false;
             o->setShapeOffset(p);
             return true;
          },
          "(x / y / z) - Sets Shape Offset.", 1, 3),
   // The usage text is the one scripts have always been shown.
   M::row("setShapeScale",
          [](O* o, const plxArgs& a) {
             Point3F p;
             // The one row that accepts a single number, for a uniform scale.
             if (!readPoint(a, true, "plxShape3D::setShapeScale() - Invalid number of parameters!", p))
                return false;
             // The object may still refuse a well-formed scale, when a component is negative, so
             // its answer is passed on instead of a fixed true.
             return o->setShapeScale(p);
          },
          "(x [/ y / z]) - Sets Shape Offset.", 1, 3),
   M::row("setTriggerActive", [](O* o, const plxArgs& a) { return o->setTriggerActive(a.getBool(0)); },
          "(status) - Sets Trigger Status.", 1, 1),
   M::row("setDetailLevel", [](O* o, const plxArgs& a) { return o->setDetailLevel(a.getInt(0), a.getFloat(1, 0.0f)); },
          "(detailLevel, [intraDetail] ) - Sets Current Detail Level.", 1, 2),
   M::row("getDetailLevelCount", [](O* o, const plxArgs&) { return o->getDetailLevelCount(); },
          "Get Detail Level Count.", 0, 0),
   M::row("getCurrentDetailLevel", [](O* o, const plxArgs&) { return o->getCurrentDetailLevel(); },
          "Get Detail Level.", 0, 0),
   M::row("getCurrentIntraDetailLevel", [](O* o, const plxArgs&) { return o->getCurrentIntraDetailLevel(); },
          "Get Intra-Detail-Level.", 0, 0),
   M::row("getShapeAngularVelocity", [](O* o, const plxArgs&) { return point(o->getAngularVelocity()); }, "()", 0, 0),
   M::row("getShapeRotation", [](O* o, const plxArgs&) { return point(o->getShapeRotation()); }, "()", 0, 0),
   M::row("getShapeOffset", [](O* o, const plxArgs&) { return point(o->getShapeOffset()); }, "()", 0, 0),
   M::row("getShapeScale", [](O* o, const plxArgs&) { return point(o->getShapeScale()); }, "()", 0, 0),
};
}

// The array is handed over whole, so a new script method needs only a new row above.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxShape3D", kMethods);
