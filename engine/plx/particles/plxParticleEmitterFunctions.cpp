// Script face of plxParticleEmitter.
#include "plx/core/plxSceneObject.h"
#include "plx/particles/plxGraphMethods.h"
#include "plx/particles/plxParticleEffect.h"
#include "plx/particles/plxParticleEmitter.h"
#include "script/console.h"

// Lets scripts drive an emitter through a constant table of rows, each pairing a script name with
// a small function, its usage text and the least and most arguments it takes. A row's function
// turns its script arguments into C++ values, calls the emitter and hands back a result where
// there is one, so no state is kept here. Enumerated settings cross as names and are converted by
// the emitter's own static functions. Two tables are registered at the end under the same class
// name, this one and the shared graph methods, and script sees them as one set.
DefineConsoleLibrary(plxParticleEmitterFunctions)

namespace
{
typedef plxParticleEmitter O;
typedef plxMethods<O> M;

// Expands to two rows, a setter and a getter, joined by a comma but with none after the second, so
// a use in the table supplies its own. FLAG(FixedAspect, "getFixedAspect", ...) makes a script
// method setFixedAspect that calls o->setFixedAspect, and a getter that calls o->getFixedAspect.
// The quoted getter is only the name script uses; the C++ getter is pasted from the first
// argument, so the emitter must have both methods under that name.
#define FLAG(setter, getter, setUsage, getUsage)                                                          \
   M::row("set" #setter, [](O* o, const plxArgs& a) { o->set##setter(a.getBool(0)); }, setUsage, 1, 1), \
      M::row(getter, [](O* o, const plxArgs&) { return o->get##setter(); }, getUsage, 0, 0)
// Works as FLAG does but reads the argument as a float. A setting whose script name or return type
// strays from the set/get pattern needs rows written out by hand.
#define FLOAT(setter, getter, setUsage, getUsage)                                                          \
   M::row("set" #setter, [](O* o, const plxArgs& a) { o->set##setter(a.getFloat(0)); }, setUsage, 1, 1), \
      M::row(getter, [](O* o, const plxArgs&) { return o->get##setter(); }, getUsage, 0, 0)

// The two numbers closing a row bound its argument count, and a row whose upper bound is higher
// tests for the optional ones itself: setImageMap takes 1 to 2 and uses frame 0 when the second is
// absent. getParticleOrientation and getParticleOrientationMode give the same answer under two
// names. getAlignKeepAligned returns 1.0 or 0.0 rather than a bool, which is why it is not a FLAG.
// getParentEffect gives 0 when the emitter has no effect.
const plxMethod kMethods[] = {
   M::row("getParentEffect",
          [](O* o, const plxArgs&) { return S32(o->getParentEffect() ? o->getParentEffect()->getId() : 0); },
          "Returns the effect containing this emitter.", 0, 0),
   M::row("setVisible", [](O* o, const plxArgs& a) { o->setVisible(a.getBool(0)); },
          "(status?) - Set the Emitters Visibility.", 1, 1),
   M::row("getVisible", [](O* o, const plxArgs&) { return o->getVisible(); }, "Get the Emitters Visibility.", 0, 0),
   M::row("setEmitterName", [](O* o, const plxArgs& a) { o->setEmitterName(a[0]); },
          "(emitterName$) - Set the Emitters Name.", 1, 1),
   M::row("getEmitterName", [](O* o, const plxArgs&) -> const char* { return o->getEmitterName(); },
          "Get the Emitters Name.", 0, 0),
   FLAG(FixedAspect, "getFixedAspect", "(fixedAspect) - Set Fixed-Aspect.", "Get Fixed-Aspect."),
   FLOAT(FixedForceAngle, "getFixedForceAngle", "(fixedForceAngle) - Set Fixed-Force Angle.",
         "Get Fixed-Force-Direction."),
   M::row("setParticleOrientationMode",
          [](O* o, const plxArgs& a) { o->setParticleOrientationMode(O::orientationFromName(a[0])); },
          "(particleOrientationMode$) - Set Particle Orientation.", 1, 1),
   M::row("getParticleOrientation",
          [](O* o, const plxArgs&) { return O::orientationToName(o->getParticleOrientationMode()); },
          "Get Particle Orientation.", 0, 0),
   M::row("getParticleOrientationMode",
          [](O* o, const plxArgs&) { return O::orientationToName(o->getParticleOrientationMode()); },
          "Get Particle Orientation.", 0, 0),
   FLOAT(AlignAngleOffset, "getAlignAngleOffset", "(alignAngleOffset) - Set Align-Orientation Angle Offset.",
         "Get Align-Orientation Angle-Offset."),
   M::row("setAlignKeepAligned", [](O* o, const plxArgs& a) { o->setAlignKeepAligned(a.getBool(0)); },
          "(keepAligned) - Set Align-Orientation Keep-Aligned Flag.", 1, 1),
   M::row("getAlignKeepAligned", [](O* o, const plxArgs&) { return o->getAlignKeepAligned() ? 1.0f : 0.0f; },
          "Get Align-Orientation Keep-Aligned Flag.", 0, 0),
   FLOAT(RandomAngleOffset, "getRandomAngleOffset", "(randomAngle) - Set Random-Orientation Angle-Offset.",
         "Get Random-Orientation Angle-Offset."),
   FLOAT(RandomArc, "getRandomArc", "(randomArc) - Set Random-Orientation Arc.", "Get Random-Orientation Arc."),
   FLOAT(FixedAngleOffset, "getFixedAngleOffset", "(randomAngle) - Set Fixed-Orientation Angle-Offset.",
         "Get Fixed-Orientation Angle-Offset."),
   M::row("setEmitterType", [](O* o, const plxArgs& a) { o->setEmitterType(O::typeFromName(a[0])); },
          "(emitterType$) - Set Emitter Type.", 1, 1),
   M::row("getEmitterType", [](O* o, const plxArgs&) { return O::typeToName(o->getEmitterType()); },
          "Get Emitter Type.", 0, 0),
   M::row("setImageMap", [](O* o, const plxArgs& a) { return o->setImageMap(a[0], U32(a.has(1) ? a.getInt(1) : 0)); },
          "(imageMapName$, [int frame]) - Set the ImageMap/Frame.", 1, 2),
   M::row("getImageMapNameFrame",
          [](O* o, const plxArgs&) -> const char* {
             // The image map and the animation are alternatives, so this answers with an empty
             // string while an animation is in use, and getAnimationName does the same in the
             // opposite case.
             if (o->getUsingAnimation())
                return "";
             // The name comes first and the frame after a space, as in "smoke 3". The frame is
             // unsigned, so it is cast to match %d.
             return plxResult::format(256, "%s %d", o->getImageMapName(), S32(o->getFrame()));
          },
          "Get ImageMap Name and Frame.", 0, 0),
   M::row("setAnimationName", [](O* o, const plxArgs& a) { return o->setAnimationName(a[0]); },
          "(animationName$) - Set the Animation.", 1, 1),
   M::row("getAnimationName",
          [](O* o, const plxArgs&) -> const char* { return o->getUsingAnimation() ? o->getAnimationName() : ""; },
          "Get Animation Name.", 0, 0),
   M::row("getUsingAnimation", [](O* o, const plxArgs&) { return o->getUsingAnimation(); },
          "Get Using Animation Flag.", 0, 0),
   M::row("setPivotPoint",
          [](O* o, const plxArgs& a) {
             plxVector pivot;
             // Input that cannot be read as a vector leaves the emitter's pivot as it was, with a
             // warning.
             if (!a.readVector(0, pivot)) {
                Con::warnf("plxParticleEmitter::setPivotPoint() - Invalid number of parameters!");
                return;
             }
             o->setPivotPoint(pivot);
          },
          "(pivotX / pivotY) - Set the Pivot-Point.", 1, 2),
   M::row("getPivotPoint", [](O* o, const plxArgs&) { return plxResult::vector(o->getPivotPoint()); },
          "Get Pivot-Point.", 0, 0),
   FLAG(UseEffectEmission, "getUseEffectEmission", "(useEffectEmission) - Set Use-Effect-Emission Flag.",
        "Get Use-Effect-Emission Flag."),
   FLAG(LinkEmissionRotation, "getLinkEmissionRotation", "(linkEmissionRotation) - Set Link-Emission-Rotation Flag.",
        "Get Link-Emission-Rotation Flag."),
   FLAG(IntenseParticles, "getIntenseParticles", "(intenseParticles) - Set Intense-Particles Flag.",
        "Get Intense-Particles Flag."),
   FLAG(SingleParticle, "getSingleParticle", "(singleParticle) - Set Single-Particle Flag.",
        "Get Single-Particle Flag."),
   FLAG(AttachPositionToEmitter, "getAttachPositionToEmitter",
        "(attachPositionToEmitter) - Set Attach-Position-To-Emitter Flag.", "Get Attach-Position-To-Emitter Flag."),
   FLAG(AttachRotationToEmitter, "getAttachRotationToEmitter",
        "(attachRotationToEmitter) - Set Attach-Rotation-To-Emitter Flag.", "Get Attach-Rotation-To-Emitter Flag."),
   FLAG(FirstInFrontOrder, "getFirstInFrontOrder", "(firstInFrontOrder) - Set First-InFront-Order Flag.",
        "Get First-In-Front-Order Flag."),
   M::row("setBlending",
          [](O* o, const plxArgs& a) {
             // A factor the script left out goes on as null, which keeps it distinct from an empty
             // name the script did pass.
             o->setBlending(a.getBool(0), a.has(1) ? a[1] : nullptr, a.has(2) ? a[2] : nullptr);
          },
          "(blendStatus?, [srcBlendFactor], [dstBlendFactor]) - Sets the Rendering Blend Options.", 1, 3),
   M::row("getBlending",
          [](O* o, const plxArgs&) -> const char* {
             // The fields follow the argument order of setBlending: the status as 1 or 0, then the
             // source and destination factor names. The factors are reported even while blending
             // is off.
             return plxResult::format(128, "%d %s %s", o->getBlending() ? 1 : 0,
                                      plxSceneObject::srcBlendFactorToName(o->getSrcBlendFactor()),
                                      plxSceneObject::dstBlendFactorToName(o->getDstBlendFactor()));
          },
          "Gets the Rendering Blend Options.", 0, 0),
   M::row("setEmitterCollisionStatus", [](O* o, const plxArgs& a) { o->setCollisionStatus(a.getBool(0)); },
          "Set the emitter collision status.", 1, 1),
   M::row("getEffectCollisionStatus", [](O* o, const plxArgs&) { return o->getCollisionStatus(); },
          "Get the emitter collision status.", 0, 0),
   M::row("loadEmitter", [](O* o, const plxArgs& a) { return o->loadEmitter(a[0]); },
          "(emitterFile$) - Loads a Particle Emitter.", 1, 1),
   M::row("saveEmitter", [](O* o, const plxArgs& a) { return o->saveEmitter(a[0]); },
          "(emitterFile$) - Save a Particle Emitter.", 1, 1),
};
#undef FLAG
#undef FLOAT
}

// Statics in one source file are initialised from top to bottom, so kMethods has to stay above
// this line.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxParticleEmitter", kMethods);
// These rows come from a template shared by classes that own graphs, so a change to them belongs
// there and not in the table above.
static plxMethodTable sGraphMethodTable(sConsoleLibrary, "plxParticleEmitter", plxGraphMethods<O, true>::rows);
