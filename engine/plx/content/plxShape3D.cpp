/*
 * Shows an animated 3D model inside the rectangle of a 2D scene object. setShape builds the model
 * instance and, if the shape has sequences, the one thread that the animation calls act on. Each
 * tick advances that thread, reports triggers to script and turns the model by its angular
 * velocity; drawing sets up a projection of its own and then hands the scene's matrices back.
 * Script speaks in x, y, z and degrees, while the members hold x, z, y and radians. The quaternion
 * is the rotation that is drawn; the Euler angles beside it serve the level-file field.
 */
#include "plx/content/plxShape3D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/log.h"
#include "base/str.h"
#include "core/resManager.h"
#include "kiln/kilnMaterialList.h"
#include "kiln/kilnShape.h"
#include "kiln/kilnShapeInstance.h"
#include "kiln/kilnThread.h"
#include "math/mMatrix.h"
#include "platform/platformFile.h"
#include "platform/platformGL.h"
#include "platform/platformWindow.h"
#include "platform/profiler.h"
#include "plx/content/plxContentDraw.h"
#include "plx/content/plxContentStream.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObjectDatablock.h"
#include "plx/util/plxUtility.h"
#include "plx/view/plxSceneWindow.h"
#include "script/console.h"
#include "script/consoleTypes.h"
#include "script/lib/mathTypes.h"
#include "xgl/dgl.h"
#include "xgl/textureManager.h"

IMPLEMENT_CONOBJECT(plxShape3D);

namespace
{
// About 57.2958. Saving multiplies by it and loading divides by it, so the two must use the same
// constant.
constexpr F32 kDegreesPerRadian = F32(180.0 / M_PI);
constexpr F32 kRadiansPerDegree = F32(M_PI / 180.0);

plxShape3D* shape3D(void* object)
{
   return static_cast<plxShape3D*>(static_cast<SimObject*>(object));
}

/// Script order (x, y, z) and the held order (x, z, y) are each other's swap.
Point3F swapped(const Point3F& p)
{
   // (1, 2, 3) becomes (1, 3, 2), and a second pass gives (1, 2, 3) again, so one function serves
   // both directions.
   return Point3F(p.x, p.z, p.y);
}

Point3F parsePoint(const char* text)
{
   // Null is parsed as an empty text; the zeros stand wherever the parser writes nothing.
   Point3F p(0.0f, 0.0f, 0.0f);
   plxUtility::parseStringElementPoint3F(p, text ? text : "", 0);
   return p;
}

bool isZero(const Point3F& p)
{
   // Uses a tolerance, so a leftover of rounding size counts as standing still.
   return plxMath::isNearZero(p.x) && plxMath::isNearZero(p.y) && plxMath::isNearZero(p.z);
}
}

plxShape3D::plxShape3D()
{
   // The level-file writer leaves out fields that still hold these texts.
   // The recorded "1" of the intra-detail is what a shape loads with, not
   // the 0 the object starts with, so a saved object keeps its 0.
   if (plxSceneObjectDatablock* defaults = plxSceneObjectDatablock::getDefaultDatablock()) {
      static const char* const kDefaults[][2] = {{"detailLevel", "0"},
                                                 {"intraDetailLevel", "1"},
                                                 {"shapeAngularVelocity", "0 0 0"},
                                                 {"shapeOffset", "0 0 0"},
                                                 {"shapeRotation", "0 0 0"},
                                                 {"shapeScale", "1 1 1"}};
      for (const auto& entry : kDefaults)
         defaults->setDataField(StringTable->insert(entry[0]), nullptr, entry[1]);
   }
}

plxShape3D::~plxShape3D()
{
   // After onRemove has run, this finds null pointers and does nothing; it matters for an object
   // deleted without passing through there.
   destroyShapeInstance();
}

void plxShape3D::declareFields()
{
   Parent::declareFields();
   typedef plxShape3D O;
   const AbstractClassRep::GetDataNotify get = &AbstractClassRep::defaultGetNotify;
   addAccessorField("shape", TypeString, Offset(shapeFile, O),
                    [](void* o, const char* d) {
                       shape3D(o)->setShape(d);
                       return false;
                    },
                    get);
   addAccessorField("animation", TypeString, Offset(animationName, O),
                    [](void* o, const char* d) {
                       // Playing needs a loaded shape with a thread, so the shape field has to be
                       // applied before this one. Otherwise the call only prints a message and the
                       // name is not stored.
                       shape3D(o)->playAnimation(d, 0.0f, 0.0f);
                       return false;
                    },
                    get);
   addAccessorField("detailLevel", TypeS32, Offset(detailLevel, O),
                    [](void* o, const char* d) {
                       // Setting the level also puts the intra-detail back to 1. A file that gives
                       // both must therefore set detailLevel first, or its intra-detail is lost.
                       shape3D(o)->detailLevel = Str::toInt(d);
                       shape3D(o)->intraDetail = 1.0f;
                       return false;
                    },
                    get);
   addAccessorField("intraDetailLevel", TypeF32, Offset(intraDetail, O),
                    [](void* o, const char* d) {
                       shape3D(o)->intraDetail = Str::toFloat(d);
                       return false;
                    },
                    get);
   // These four take held-order values as they are (radians for the two
   // rotations), so a level file gives back exactly what was written.
   addAccessorField("shapeAngularVelocity", TypePoint3F, Offset(angularVelocity, O),
                    [](void* o, const char* d) {
                       // Goes through the setter so that the flag which switches the turning on
                       // follows the value.
                       shape3D(o)->setAngularVelocityHeld(parsePoint(d));
                       return false;
                    },
                    get);
   addAccessorField("shapeOffset", TypePoint3F, Offset(offset, O),
                    [](void* o, const char* d) {
                       shape3D(o)->offset = parsePoint(d);
                       return false;
                    },
                    get);
   addAccessorField("shapeRotation", TypePoint3F, Offset(rotationAngles, O),
                    [](void* o, const char* d) {
                       // The setter also rebuilds the quaternion; storing the angles alone would
                       // not turn the model.
                       shape3D(o)->setRotationAngles(parsePoint(d));
                       return false;
                    },
                    get);
   addAccessorField("shapeScale", TypePoint3F, Offset(scale, O),
                    [](void* o, const char* d) {
                       // A negative component is refused as a whole, and the previous scale stays.
                       shape3D(o)->setScaleHeld(parsePoint(d));
                       return false;
                    },
                    get);
}

void plxShape3D::onRemove()
{
   destroyShapeInstance();
   Parent::onRemove();
}

void plxShape3D::destroyShapeInstance()
{
   // The thread is destroyed through the instance that made it, so this has to come before the
   // delete. Both pointers end up null, which makes a second call do nothing.
   if (shapeInstance && thread)
      shapeInstance->destroyThread(thread);
   thread = nullptr;
   delete shapeInstance;
   shapeInstance = nullptr;
}

// ==========================================================================
// Shape, skin and textures
// ==========================================================================
bool plxShape3D::setShape(const char* fileName)
{
   // Null is refused before anything is torn down, so the present shape stays.
   if (!fileName) {
      Con::warnf("plxShape3D::setShape() - Invalid Shape filename specified!");
      return false;
   }
   // The old instance goes before the new file is looked for: if loading fails, the object is left
   // showing no model, not the previous one.
   destroyShapeInstance();
   char expanded[256];
   Con::expandScriptFilename(expanded, sizeof(expanded), fileName);
   ResourceHandle resource(expanded);
   if (!resource.get<KilnShape>()) {
      Con::warnf("plxShape3D::setShape() - Could not load shape '%s'.", expanded);
      return false;
   }
   shapeFile = fieldText(expanded);
   shapeInstance = new KilnShapeInstance(resource, true);
   // Only a starting state; renderObject sets the held detail again before it draws.
   shapeInstance->setCurrentDetail(0, 1.0f);
   // A shape without sequences gets no thread, and the animation calls read a null thread as
   // having nothing to play.
   if (!shapeInstance->getShape()->sequences.empty())
      thread = shapeInstance->addThread();
   shapeInstance->setTriggerStateBits(~0u, false);
   return true;
}

const char* plxShape3D::getShapeFolder() const
{
   // Empty without a shape, so callers can put it into a path without a null check.
   return shapeInstance && shapeInstance->getShape() ? shapeInstance->getShape()->getResourcePath() : "";
}

bool plxShape3D::setSkin(const char* skinSet, const char* skinName)
{
   if (!shapeInstance) {
      Con::warnf("plxShape3D::setSkin() - Cannot set skin without a shape! SkinSet:%s/SkinName:%s", skinSet, skinName);
      return false;
   }
   char base[1024];
   Str::format(base, sizeof(base), "%s/%s", getShapeFolder(), skinSet);
   // Other objects showing the same shape keep their textures.
   shapeInstance->cloneMaterialList();
   KilnMaterialList* materials = shapeInstance->getMaterialList();
   // A shape without materials has nothing to change, which counts as success.
   if (!materials)
      return true;
   for (U32 i = 0; i < materials->size(); i++) {
      const char* name = materials->getMaterialName(i);
      // A material without a name gives no skin path and keeps its texture.
      if (!name)
         continue;
      char path[1024];
      // The ending from the last dot on is kept. With folder "cars", set "red", skin "old" and
      // material "base.door", the path is "cars/red/red.old.door"; a material without a dot gets
      // "cars/red/red".
      if (const char* dot = Str::findLastChar(name, '.')) {
         char skin[512];
         Str::format(skin, sizeof(skin), "%s%s", skinName, dot);
         Str::format(path, sizeof(path), "%s/%s.%s", base, skinSet, skin);
      } else {
         Str::format(path, sizeof(path), "%s/%s", base, skinSet);
      }
      materials->getMaterial(i).set(path, MeshTexture, false);
   }
   return true;
}

// Gathers files from two sources: the materials' loaded textures and the shape's IFL entries.
// Nothing removes duplicates, so a texture used by two materials is listed twice. Without a shape
// the list is empty.
Vector<InternedString> plxShape3D::getTextureFileList()
{
   Vector<InternedString> files;
   if (!shapeInstance)
      return files;
   shapeInstance->cloneMaterialList();
   const char* folder = getShapeFolder();
   if (KilnMaterialList* materials = shapeInstance->getMaterialList()) {
      // Tried in this order, and the first file found ends the search: with both wall.jpg and
      // wall.png on disk, only wall.jpg is listed.
      static const char* const kExtensions[] = {".jpg", ".png", ".gif", ".bmp", ".bm8"};
      for (U32 i = 0; i < materials->size(); i++) {
         const TextureObject* texture = materials->getMaterial(i).getObject();
         if (!texture || !texture->name)
            continue;
         for (const char* extension : kExtensions) {
            // The texture's name is treated as having no ending, so each candidate is put together
            // and looked up on disk.
            const std::string path = std::string(texture->name) + extension;
            if (Platform::isFile(path.c_str())) {
               files.push_back(StringTable->insert(path.c_str()));
               break;
            }
         }
      }
   }
   const KilnShape* shape = shapeInstance->getShape();
   for (const KilnShapeInstance::IflMaterialInstance& ifl : shapeInstance->getIflMaterials()) {
      if (!ifl.iflMaterial)
         continue;
      char path[1024];
      // The name comes from the shape's own name table and is joined to the shape's folder; unlike
      // the textures above, it is listed without looking on disk.
      Str::format(path, sizeof(path), "%s/%s", folder, shape->getName(ifl.iflMaterial->nameIndex));
      files.push_back(StringTable->insert(path));
   }
   return files;
}

// ==========================================================================
// Animation
// ==========================================================================
bool plxShape3D::playAnimation(const char* name, F32 startTime, F32 transitionTime)
{
   if (!shapeInstance) {
      Con::printf("plxShape3D::playAnimation() - Cannot play animation without valid shape!");
      return false;
   }
   if (!thread) {
      Con::printf("plxShape3D::playAnimation() - Cannot play animation; shape has no animations!");
      return false;
   }
   // Null is searched for as an empty name, so it ends in the same warning as an unknown sequence.
   const S32 index = shapeInstance->findSequence(name ? name : "");
   if (index < 0) {
      Con::warnf("plxShape3D::playAnimationName() - Attempt to play invalid sequence name '%s'.", name ? name : "");
      return false;
   }
   startSequence(index, startTime, transitionTime);
   // Stored only once the sequence has started; a failed call leaves the field's text alone.
   animationName = fieldText(name);
   return true;
}

bool plxShape3D::playAnimationSequence(S32 sequence, F32 startTime, F32 transitionTime)
{
   if (!shapeInstance) {
      Con::printf("plxShape3D::playAnimationSequence() - Cannot play animation sequence without valid shape!");
      return false;
   }
   if (!thread) {
      Con::printf("plxShape3D::playAnimationSequence() - Cannot play animation; shape has no animations!");
      return false;
   }
   const U32 count = shapeInstance->getShape()->sequences.size();
   // As an unsigned number -1 becomes 4294967295, so this one comparison refuses negative indices
   // as well as those past the end.
   if (U32(sequence) >= count) {
      Con::warnf("plxShape3D::playAnimationSequence() - Attempt to play animation sequence %d; object only has %d "
                 "animation sequences!",
                 sequence, S32(count));
      return false;
   }
   startSequence(sequence, startTime, transitionTime);
   return true;
}

void plxShape3D::startSequence(S32 index, F32 startTime, F32 transitionTime)
{
   // Expects a loaded shape, a thread and an index in range; both callers check these first.
   const KilnShape::Sequence& sequence = shapeInstance->getShape()->sequences[U32(index)];
   // On a looping sequence the end is the same moment as the start, so the start time is held just
   // short of 1: asking for 1 gives 0.9999. A sequence that does not loop may start at 1.
   if (startTime > 0.9999f && sequence.testFlag(KilnShape::Sequence::Cyclic)) {
      Con::warnf("plxShape3D::playAnimation() - Cannot set start-time to >1 on cyclic animations!");
      startTime = 0.9999f;
   } else if (startTime < 0.0f) {
      Con::warnf("plxShape3D::playAnimation() - Cannot set start-time to <0!");
      startTime = 0.0f;
   }
   // ~0u covers all 32 trigger bits. They are cleared so that triggers raised by the previous
   // sequence are not reported under the new one.
   shapeInstance->setTriggerStateBits(~0u, false);
   // A positive time blends from the current pose over that span; zero or less jumps straight to
   // the new sequence.
   if (transitionTime > 0.0f)
      shapeInstance->transitionToSequence(thread, index, startTime, transitionTime, true);
   else
      shapeInstance->setSequence(thread, index, startTime);
}

bool plxShape3D::setTimeScale(F32 timeScale)
{
   if (!shapeInstance) {
      Con::printf("plxShape3D::setTimeScale() - Cannot set time-scale without valid shape!");
      return false;
   }
   if (!thread) {
      Con::printf("plxShape3D::setTimeScale() - Cannot set time-scale; shape has no animations!");
      return false;
   }
   // The factor lives in the thread and not in a member here, so it does not carry over when
   // setShape makes a new thread.
   shapeInstance->setTimeScale(thread, timeScale);
   return true;
}

bool plxShape3D::setTriggerActive(bool active)
{
   if (!shapeInstance) {
      Con::printf("plxShape3D::setTriggerActive() - Cannot set trigger status without valid shape!");
      return false;
   }
   triggersActive = active;
   // Cleared when switching on as well as off, so triggers gathered while reporting was off are
   // not delivered late.
   shapeInstance->setTriggerStateBits(~0u, false);
   return true;
}

// ==========================================================================
// Detail levels
// ==========================================================================
bool plxShape3D::setDetailLevel(S32 detail, F32 intra)
{
   if (!shapeInstance) {
      Con::printf("plxShape3D::setDetailLevel() - Cannot set current detail-level without valid shape!");
      return false;
   }
   const S32 count = shapeInstance->getNumDetails();
   // The same unsigned comparison as for sequences: with 3 details, 0 to 2 pass, while 3 and -1
   // are refused.
   if (U32(detail) >= U32(count)) {
      Con::printf("plxShape3D::setDetailLevel() - Cannot set detail (%d); valid detail levels are 0 to %d!", detail,
                  count - 1);
      return false;
   }
   // Written as a negated range because not-a-number fails both comparisons and is then refused;
   // testing for below 0 or above 1 would let it through.
   if (!(intra >= 0.0f && intra <= 1.0f)) {
      Con::printf("plxShape3D::setDetailLevel() - Cannot set intra-detail (%f); must be in the range 0.0 to 1.0!",
                  F64(intra));
      return false;
   }
   // Only the members change here; renderObject hands them to the instance at the next draw.
   detailLevel = detail;
   intraDetail = intra;
   return true;
}

S32 plxShape3D::getDetailLevelCount() const
{
   if (!shapeInstance) {
      Con::printf("plxShape3D::getDetailLevelCount() - Cannot retrieve detail-level count without valid shape!");
      return 0;
   }
   return shapeInstance->getNumDetails();
}

S32 plxShape3D::getCurrentDetailLevel() const
{
   if (!shapeInstance) {
      Con::printf("plxShape3D::getDetailLevel() - Cannot retrieve detail-level without valid shape!");
      return 0;
   }
   // Asks the instance, so a level given to setDetailLevel shows up here only after the object has
   // been drawn.
   return shapeInstance->getCurrentDetail();
}

F32 plxShape3D::getCurrentIntraDetailLevel() const
{
   if (!shapeInstance) {
      Con::printf("plxShape3D::getDetailIntraLevel() - Cannot retrieve detail intra-level without valid shape!");
      return 0.0f;
   }
   return shapeInstance->getCurrentIntraDetail();
}

// ==========================================================================
// Rotation, angular velocity, offset and scale
// ==========================================================================
void plxShape3D::setRotationAngles(const Point3F& radians)
{
   // Angles and quaternion are set together: the first is what the field reads, the second is what
   // the ticks turn and the drawing uses.
   rotationAngles = radians;
   rotation.setFromEuler(radians);
}

void plxShape3D::setAngularVelocityHeld(const Point3F& radiansPerSecond)
{
   angularVelocity = radiansPerSecond;
   // Lets a tick skip the quaternion work while the model is not turning.
   angularVelocityActive = !isZero(radiansPerSecond);
}

bool plxShape3D::setScaleHeld(const Point3F& heldScale)
{
   // Nothing is stored until all three components have passed. Tiny negatives within the near-zero
   // tolerance are accepted, and so is zero; a scale of zero on every axis makes renderObject skip
   // the model.
   for (F32 component : {heldScale.x, heldScale.y, heldScale.z})
      if (component < 0.0f && !plxMath::isNearZero(component)) {
         Con::warnf("plxShape3D::setShapeScale() - Scale components cannot be negative!");
         return false;
      }
   scale = heldScale;
   return true;
}

void plxShape3D::setShapeRotation(const Point3F& degrees)
{
   // Script's (0, 0, 90) degrees becomes about (0, 1.5708, 0): radians, with y and z exchanged.
   setRotationAngles(swapped(degrees * kRadiansPerDegree));
}

void plxShape3D::setShapeAngularVelocity(const Point3F& degreesPerSecond)
{
   setAngularVelocityHeld(swapped(degreesPerSecond * kRadiansPerDegree));
}

void plxShape3D::setShapeOffset(const Point3F& scriptOffset)
{
   offset = swapped(scriptOffset);
}

bool plxShape3D::setShapeScale(const Point3F& scriptScale)
{
   return setScaleHeld(swapped(scriptScale));
}

// Works the angles out anew from the quaternion, since ticks turn only that. The result is in
// radians and held order, with no conversion for script. It is a reference to the member behind
// the shapeRotation field, so a later call changes what the caller sees.
const Point3F& plxShape3D::getShapeRotation()
{
   const F32 x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
   const F32 roll = std::atan2(2.0f * (w * x + y * z), 1.0f - 2.0f * (x * x + y * y));
   // Rounding can carry the sine a hair past 1.
   const F32 pitch = std::asin(std::clamp(2.0f * (w * y - z * x), -1.0f, 1.0f));
   // For a quaternion with z and w both about 0.7071, this is atan2(1, 0), about 1.5708, and the
   // stored z angle is its negative.
   const F32 yaw = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z));
   rotationAngles.set(-roll, -pitch, -yaw);
   return rotationAngles;
}

// ==========================================================================
// Ticks
// ==========================================================================
void plxShape3D::integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats)
{
   PROFILE_SCOPE(PLX_plxShape3D_integrateObject);
   Parent::integrateObject(sceneTime, elapsed, debugStats);
   // The base step runs script (world limits, lifetimes) that may have
   // removed the object.
   if (isRemoved())
      return;
   // The shape turns in 3D only; the object's own rectangle stays upright.
   if (getRotation() != 0.0f) {
      setRotation(0.0f);
      updateSpatialConfig(true);
   }

   if (shapeInstance && thread) {
      // The order matters: time moves first, then the pose is worked out from it, and the triggers
      // are looked at last.
      shapeInstance->advanceTime(elapsed, thread);
      shapeInstance->animate();
      if (triggersActive && shapeInstance->getTriggerStates()) {
         // The callbacks may replace the shape or remove the object: stop
         // as soon as the instance read from is no longer ours.
         Sim::DeleteGuard guard;
         // Kept for comparison after each callback, because a callback that calls setShape deletes
         // this instance and stores another in the member.
         KilnShapeInstance* instance = shapeInstance;
         // Triggers are numbered from 1 to 32, and script receives that number as text.
         for (U32 n = 1; n <= 32; n++) {
            if (!instance->getTriggerState(n, true))
               continue;
            char number[16];
            Str::format(number, sizeof(number), "%u", n);
            Con::executefObject(this, 2, "onAnimationTrigger", number);
            if (isRemoved() || shapeInstance != instance)
               return;
         }
      }
   }

   if (angularVelocityActive) {
      // The turn for this tick: 2 radians per second over 0.1 seconds is a step of 0.2 radians
      // about that axis.
      const QuatF step(EulerF(angularVelocity * elapsed));
      rotation.mul(step);
      // Repeated multiplication lets rounding pull the length away from 1, which would slowly
      // distort the model, so it is corrected at every step.
      rotation.normalize();
   }
}

// ==========================================================================
// Drawing
// ==========================================================================
bool plxShape3D::coveredCanvasRect(RectI& out) const
{
   // Without a scene or a window being rendered the answer is false, and renderObject then leaves
   // the viewport as it is.
   plxSceneGraph* scene = getSceneGraph();
   plxSceneWindow* window = scene ? scene->getRenderingWindow() : nullptr;
   if (!window)
      return false;
   const RectF& area = getAreaRect();
   const plxVector a = window->worldToWindowPoint(plxVector(area.point.x, area.point.y));
   const plxVector b = window->worldToWindowPoint(plxVector(area.point.x + area.extent.x, area.point.y + area.extent.y));
   // Corners far outside any window are kept where whole pixels can hold
   // them; corners that are no number cover nothing.
   if (!a.isFinite() || !b.isFinite()) {
      // An empty rectangle with a true result makes renderObject skip the model, whereas false
      // would have it drawn in the current viewport.
      out = RectI(0, 0, 0, 0);
      return true;
   }
   // Converting a float beyond the integer range is undefined in C++, so the limit has to be
   // applied before the cast.
   auto pixel = [](F32 v) { return S32(std::clamp(v, -1.0e6f, 1.0e6f)); };
   const Point2I topLeft = window->localToGlobalCoord(Point2I(pixel(a.x), pixel(a.y)));
   const Point2I bottomRight = window->localToGlobalCoord(Point2I(pixel(b.x), pixel(b.y)));
   // Corners (100, 50) and (300, 200) give an extent of 200 by 150. Corners in reversed order give
   // a negative extent, which the caller treats as nothing to draw.
   out = RectI(topLeft, bottomRight - topLeft);
   return true;
}

void plxShape3D::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   PROFILE_SCOPE(PLX_plxShape3D_renderObject);
   // The model is drawn with direct OpenGL calls, so under the D3D setting only the base drawing
   // runs. An unset variable counts as not D3D.
   const char* device = Con::getVariable("$pref::Video::displayDevice");
   if (!shapeInstance || (device && Str::compareNoCase(device, "D3D") == 0)) {
      Parent::renderObject(viewPort, viewIntersection);
      return;
   }
   KilnShape* shape = shapeInstance->getShape();
   // Half the model's x extent: bounds from -2 to 4 give 3. The height comes from z, because the
   // view looks along y.
   const F32 halfWidth = (shape->bounds.max.x - shape->bounds.min.x) * 0.5f;
   const F32 halfHeight = (shape->bounds.max.z - shape->bounds.min.z) * 0.5f;
   const F32 largestScale = std::max(scale.x, std::max(scale.y, scale.z));
   // The bounding radius times the largest axis scale gives enough depth however the model is
   // turned: radius 5 with scale (1, 2, 1) gives 10.
   const F32 depth = shape->radius * largestScale;
   // A shape of no extent, or scaled to nothing, has no projection to draw
   // through (the driver refuses an empty one).
   if (!(halfWidth > 0.0f && halfHeight > 0.0f && depth > 0.0f)) {
      // The test is a negation, so a size that is not a number ends up here too.
      Parent::renderObject(viewPort, viewIntersection);
      return;
   }

   // 1. The rectangle of the window the object covers.
   const RectI savedViewport = xglGetViewport();
   RectI covered;
   if (coveredCanvasRect(covered)) {
      // An object of no area on screen has nothing to draw into.
      if (covered.extent.x <= 0 || covered.extent.y <= 0) {
         Parent::renderObject(viewPort, viewIntersection);
         return;
      }
      // The viewport takes the full rectangle even where it reaches outside the view, since
      // shrinking it would squash the model; the scissor does the cutting.
      xglSetViewport(covered);
      // Limited to the viewport in force before, so that the model does not draw over neighbouring
      // parts of the canvas. No overlap leaves an empty scissor.
      RectI scissor = covered;
      if (!scissor.intersect(savedViewport))
         scissor = RectI(covered.point, Point2I(0, 0));
      U32 windowWidth = 0, windowHeight = 0;
      Platform::getWindowSize(windowWidth, windowHeight);
      glEnable(GL_SCISSOR_TEST);
      // OpenGL counts scissor rows from the bottom, the canvas from the top: in a window 600 high,
      // a box at y 100 and 200 high starts at row 300.
      glScissor(scissor.point.x, S32(windowHeight) - scissor.point.y - scissor.extent.y, std::max(scissor.extent.x, 0),
                std::max(scissor.extent.y, 0));
   }

   // 2. The whole rectangle at middle depth, so the shape draws over
   // whatever depth earlier drawing left there.
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   // OpenGL writes depth only while the depth test is enabled, so the test is switched on and
   // GL_ALWAYS makes it pass.
   glEnable(GL_DEPTH_TEST);
   glDepthFunc(GL_ALWAYS);
   // Colour writing is off for the rectangle, so what is already on screen stays visible around
   // the model.
   glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
   glBegin(GL_QUADS);
   glVertex3f(-1.0f, -1.0f, 0.0f);
   glVertex3f(-1.0f, 1.0f, 0.0f);
   glVertex3f(1.0f, 1.0f, 0.0f);
   glVertex3f(1.0f, -1.0f, 0.0f);
   glEnd();
   glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

   // 3. Looking along the shape's y axis, its x across and z up the rectangle.
   xglSetFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, -depth, 10.0f * depth, true);

   // 4. Turned, scaled, and moved so that its centre (plus the offset, across
   // and up in units of the object's size) sits in the middle.
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
   MatrixF turn;
   // OpenGL applies the last matrix given to a vertex first: it is moved, then scaled, then
   // turned. That is why the model turns and grows about its centre.
   rotation.toMatrix(&turn);
   xglMultMatrix(turn);
   glScalef(scale.x, scale.y, scale.z);
   const plxVector& size = getSize();
   // An offset of 5 on an object 10 wide becomes 0.5. With no width there is nothing to measure
   // by, so the offset is dropped instead of dividing by zero.
   const F32 across = plxMath::isNearZero(size.x) ? 0.0f : offset.x / size.x;
   const F32 up = plxMath::isNearZero(size.y) ? 0.0f : offset.z / size.y;
   // The y offset lies along the depth axis, for which the flat rectangle has no size, so it is
   // used undivided.
   glTranslatef(-shape->center.x - across, -shape->center.y - offset.y, -shape->center.z - up);

   // 5. The shape itself, at the held detail and the object's alpha.
   glDepthFunc(GL_LEQUAL);
   shapeInstance->setCurrentDetail(detailLevel, intraDetail);
   shapeInstance->setAlphaAlways(getBlendColour().alpha);
   shapeInstance->render();
   plxContentDraw::modulate();

   // 6. Everything back as the scene had it.
   glMatrixMode(GL_MODELVIEW);
   // One pop for each push above, on the matching stack; the model-view matrix is left current for
   // what is drawn next.
   glPopMatrix();
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glDisable(GL_DEPTH_TEST);
   // Done without asking whether step 1 changed anything: if it did not, the saved viewport is
   // still the one in force.
   xglSetViewport(savedViewport);
   glDisable(GL_SCISSOR_TEST);
   // Runs after the restore, so the base drawing works under the scene's matrices and viewport.
   Parent::renderObject(viewPort, viewIntersection);
}

// ==========================================================================
// The "2DS3" stream
// ==========================================================================
const plxVersionTable<plxShape3D>& plxShape3D::streamVersionTable()
{
   static const plxVersionHandler<plxShape3D> rows[] = {
      {1, false, &plxShape3D::loadVersion1, &plxShape3D::saveVersion1},
   };
   static const plxVersionTable<plxShape3D> table{"plxShape3D", plxHeaderId("2DS3"), rows, 1};
   return table;
}

bool plxShape3D::saveStream(Stream& stream, U32 key, S32 id)
{
   // Success is reported without writing when the key is refused, so the caller goes on with its
   // next object.
   if (!plxStreamHeader::claimKey(serialiseKey, key))
      return true;
   return Parent::saveStream(stream, key, id) && streamVersionTable().save(*this, stream, key, id);
}

bool plxShape3D::loadStream(Stream& stream, const plxLoadContext& context)
{
   return Parent::loadStream(stream, context) && streamVersionTable().load(*this, stream, context);
}

namespace
{
bool writePoint(Stream& s, const Point3F& p)
{
   // The chain stops at the first failed write; readPoint takes the components in the same order.
   return s.write(p.x) && s.write(p.y) && s.write(p.z);
}

bool readPoint(Stream& s, Point3F& p)
{
   return s.read(&p.x) && s.read(&p.y) && s.read(&p.z);
}
}

bool plxShape3D::saveVersion1(plxShape3D& o, Stream& s, U32, S32)
{
   const QuatF& q = o.rotation;
   // A null file name is stored as an empty string, which the loader takes as having no shape.
   // Points go out in script order, the velocity in degrees. The four quaternion parts are
   // multiplied by the same factor, and loadVersion1 has to divide it out again.
   return s.writeString(o.shapeFile ? o.shapeFile : "") && s.write(o.triggersActive) && s.write(o.detailLevel) &&
          s.write(o.intraDetail) && s.write(q.x * kDegreesPerRadian) && s.write(q.y * kDegreesPerRadian) &&
          s.write(q.z * kDegreesPerRadian) && s.write(q.w * kDegreesPerRadian) &&
          writePoint(s, swapped(o.angularVelocity) * kDegreesPerRadian) && writePoint(s, swapped(o.offset)) &&
          writePoint(s, swapped(o.scale));
}

bool plxShape3D::loadVersion1(plxShape3D& o, Stream& s, const plxLoadContext&)
{
   char name[256];
   if (!plxContentStream::readName(s, name))
      return false;
   // A record saved without a shape names none: the object is left without
   // one rather than reporting a load of nothing.
   if (name[0]) {
      // The result is ignored: a shape file that cannot be loaded does not fail the record, and
      // the remaining values are still read.
      o.setShape(name);
   } else {
      o.destroyShapeInstance();
      o.shapeFile = nullptr;
   }

   // The remaining values go into locals first, so a record that breaks off changes none of the
   // settings below.
   bool triggers = false;
   S32 detail = 0;
   F32 intra = 0.0f;
   QuatF q;
   Point3F velocity, shapeOffset, shapeScale;
   if (!s.read(&triggers) || !s.read(&detail) || !s.read(&intra) || !s.read(&q.x) || !s.read(&q.y) || !s.read(&q.z) ||
       !s.read(&q.w) || !readPoint(s, velocity) || !readPoint(s, shapeOffset) || !readPoint(s, shapeScale))
      return false;
   o.triggersActive = triggers;
   // There may be no instance, either because the record names no shape or because loading it
   // failed.
   if (o.shapeInstance)
      o.shapeInstance->setTriggerStateBits(~0u, false);
   // Assigned directly, because setDetailLevel refuses when no shape is loaded and the saved
   // values would be lost.
   o.detailLevel = detail;
   o.intraDetail = intra;
   // Takes out the factor that saving put in: a stored w of about 57.2958 becomes 1.
   o.rotation.set(q.x / kDegreesPerRadian, q.y / kDegreesPerRadian, q.z / kDegreesPerRadian, q.w / kDegreesPerRadian);
   // The shapeRotation field reads the angles of what was loaded.
   o.getShapeRotation();
   // The script-side setters are used because the record holds script order and degrees. They
   // convert back to the held form, and this one also sets the flag that starts the turning.
   o.setShapeAngularVelocity(velocity);
   o.setShapeOffset(shapeOffset);
   o.setShapeScale(shapeScale);
   return true;
}
