/*
 * Ties a scene object's stored state to its script fields, its physics body, the scene that holds
 * it and the datablock that configures it. Script assignments come in through the accessors set up
 * in declareFields, and most of those call the same setters that C++ code uses. Geometry and
 * motion are held in the physics member, while layer, group and collision settings are held here
 * and reported on to the scene or the collision bookkeeping. Registration links the script
 * namespaces before the onAdd callback runs, and removal runs the script first and then takes the
 * links apart. The world limit, its walls and the collision lists are also kept here, the latter
 * two built on first request.
 */
#include "plx/core/plxSceneObject.h"

#include <cmath>
#include <string>

#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObjectDatablock.h"
#include "plx/util/plxConsoleTypes.h"
#include "plx/util/plxUtility.h"
#include "script/consoleTypes.h"
#include "sim/simTypes.h"
#include "script/lib/mathTypes.h"
#include "core/stream.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(plxSceneObject);

// ==========================================================================
// Enumerations
// ==========================================================================
namespace
{
// The seven rows here must agree with the count given in worldLimitTable, since an EnumTable is
// told its length and does not work it out from the array.
const EnumTable::Enums kWorldLimitEnums[] = {
   {plxLimitOff, "OFF"},       {plxLimitNull, "NULL"},     {plxLimitRigid, "RIGID"}, {plxLimitBounce, "BOUNCE"},
   {plxLimitClamp, "CLAMP"},   {plxLimitSticky, "STICKY"}, {plxLimitKill, "KILL"},
};
// The numbers are the OpenGL blend factor constants, so a stored factor needs no translation
// between script text and OpenGL. Source and destination have separate tables because the colour
// factors differ: a source factor may refer to the destination colour, and a destination factor to
// the source colour.
const EnumTable::Enums kSrcBlendEnums[] = {
   {0, "ZERO"},          {1, "ONE"},
   {0x306, "DST_COLOR"}, {0x307, "ONE_MINUS_DST_COLOR"},
   {0x302, "SRC_ALPHA"}, {0x303, "ONE_MINUS_SRC_ALPHA"},
   {0x304, "DST_ALPHA"}, {0x305, "ONE_MINUS_DST_ALPHA"},
   {0x308, "SRC_ALPHA_SATURATE"},
};
const EnumTable::Enums kDstBlendEnums[] = {
   {0, "ZERO"},          {1, "ONE"},
   {0x300, "SRC_COLOR"}, {0x301, "ONE_MINUS_SRC_COLOR"},
   {0x302, "SRC_ALPHA"}, {0x303, "ONE_MINUS_SRC_ALPHA"},
   {0x304, "DST_ALPHA"}, {0x305, "ONE_MINUS_DST_ALPHA"},
};

// Walks the table in order and ignores case, so "clamp" and "CLAMP" give the same value. The
// caller chooses what an unlisted label yields, because 0 is a real value in the blend tables
// ("ZERO") and could not stand for failure.
S32 labelToValue(const EnumTable& table, const char* label, S32 unknown)
{
   for (S32 i = 0; i < table.size; i++)
      if (!Str::compareNoCase(table.table[i].label, label))
         return table.table[i].index;
   return unknown;
}

// A value without a row gives an empty string and not null, so the result can go straight into a
// format call. A blend factor of -1 therefore reads back as empty text.
const char* valueToLabel(const EnumTable& table, S32 value)
{
   for (S32 i = 0; i < table.size; i++)
      if (table.table[i].index == value)
         return table.table[i].label;
   return "";
}

// The field system hands over the object as an untyped pointer to its SimObject part. Going
// through SimObject first lets the second cast apply any offset between that base and
// plxSceneObject, which a direct cast from void* would leave out.
plxSceneObject* self(void* object)
{
   return static_cast<plxSceneObject*>(static_cast<SimObject*>(object));
}

plxVector vectorOf(const char* text)
{
   plxVector v;
   return plxUtility::parseStringElementVector(v, text, 0);
}

/// Every point of a list as "%.3f %.3f " without the last blank.
template <class List, class Point>
const char* pointListText(const List& list, Point pointOf)
{
   // Returning the literal here avoids asking the console for a buffer of zero bytes.
   if (list.empty())
      return "";
   const U32 size = list.size() * 64;
   char* buffer = Con::getReturnBuffer(size);
   buffer[0] = 0;
   U32 used = 0;
   for (const auto& entry : list) {
      const plxVector p = pointOf(entry);
      // Each pass starts on the terminator left by the one before and is limited to the space that
      // remains. The points (0.5, -1) and (1, 1) come out as "0.500 -1.000 1.000 1.000 ", and the
      // last blank is cut after the loop.
      Str::format(buffer + used, size - used, "%.3f %.3f ", F64(p.x), F64(p.y));
      // The length is measured from the text really written, so the next pass continues at the
      // true end even if the format call had to cut its output.
      used += U32(Str::length(buffer + used));
   }
   if (used)
      buffer[used - 1] = 0;
   return buffer;
}
}

// The table is built on the first call and then lives until the program ends. That lifetime is
// needed because declareFields hands its address to the field system, and building it on demand
// avoids relying on the order of static initialisers.
const EnumTable& plxSceneObject::worldLimitTable()
{
   static const EnumTable table(7, kWorldLimitEnums);
   return table;
}

const EnumTable& plxSceneObject::srcBlendTable()
{
   static const EnumTable table(9, kSrcBlendEnums);
   return table;
}

const EnumTable& plxSceneObject::dstBlendTable()
{
   static const EnumTable table(8, kDstBlendEnums);
   return table;
}

// An unknown name becomes plxLimitInvalid, the one mode that setWorldLimit turns down.
plxWorldLimitMode plxSceneObject::worldLimitModeFromName(const char* name)
{
   return plxWorldLimitMode(labelToValue(worldLimitTable(), name, plxLimitInvalid));
}

const char* plxSceneObject::worldLimitModeToName(S32 mode)
{
   return valueToLabel(worldLimitTable(), mode);
}

// Unknown names give -1, which no row of the table uses, so callers can tell it from the factor
// "ZERO", whose value is 0.
S32 plxSceneObject::srcBlendFactorFromName(const char* name)
{
   return labelToValue(srcBlendTable(), name, -1);
}

S32 plxSceneObject::dstBlendFactorFromName(const char* name)
{
   return labelToValue(dstBlendTable(), name, -1);
}

const char* plxSceneObject::srcBlendFactorToName(S32 value)
{
   return valueToLabel(srcBlendTable(), value);
}

const char* plxSceneObject::dstBlendFactorToName(S32 value)
{
   return valueToLabel(dstBlendTable(), value);
}

// ==========================================================================
// Construction
// ==========================================================================
plxSceneObject::plxSceneObject() : blendColor(1.0f, 1.0f, 1.0f, 1.0f)
{
   // The body is bound to its owner first, and only then is this object registered as its watcher,
   // which is how changes to the body's geometry reach onSpatialsDirtied.
   physics.initialise(this, nullptr);
   physics.setSpatialsWatcher(this);
}

// Builds four square bodies that stand around the world limit, each paired with a ready collision
// record against the object's own body. The records point into both the object and this structure,
// so neither may be moved in memory while the walls exist; holding the structure through a
// unique_ptr keeps its address fixed.
plxSceneObject::WorldLimitWalls::WorldLimitWalls(plxSceneObject* object)
{
   for (U32 i = 0; i < 4; i++) {
      plxPhysics& wall = walls[i];
      wall.initialise(object, nullptr);
      wall.setDensity(0.0f);
      wall.setFriction(0.0f);
      wall.setCollisionPolyPrimitive(4);
      // The side of 10000 matches the largest width and height setWorldLimit accepts, so a wall
      // centred on its edge covers the whole of it.
      wall.setSize(plxVector(10000.0f, 10000.0f));
      wall.setCollisionDetection(plxDetectPolygon);
      wall.setCollisionResponse(plxResponseNone);
      plxCollisionStatus& record = status[i];
      record.sourcePhysics = &object->physics;
      record.destinationPhysics = &wall;
      // Only the source, which is the object itself, is marked to be changed by a collision. The
      // wall has to stay where placeWorldLimitWalls put it.
      record.applySource = true;
      record.applyDestination = false;
   }
}

// Walls are created the first time someone asks, so objects that never need them carry only a null
// pointer. The pointer must be assigned before placeWorldLimitWalls is called, because that method
// returns at once when there are no walls.
plxSceneObject::WorldLimitWalls& plxSceneObject::worldLimitWallRecords()
{
   if (!worldLimitWalls) {
      worldLimitWalls = std::make_unique<WorldLimitWalls>(this);
      placeWorldLimitWalls();
   }
   return *worldLimitWalls;
}

// Creates the lists on first use and hands back the same ones afterwards. They are not emptied
// here, so a caller finds them as the last user left them.
plxSceneObject::CollisionLists& plxSceneObject::collisionLists()
{
   if (!collisionWork)
      collisionWork = std::make_unique<CollisionLists>();
   return *collisionWork;
}

// This implementation ignores its three arguments and offers the object's single body. The list is
// filled once and then reused, which works because the address of the physics member does not
// change during the object's life.
const Vector<plxPhysics*>& plxSceneObject::getCollisionPhysicsList(const plxPhysics&, F32, const RectF&)
{
   if (collisionPhysicsList.empty())
      collisionPhysicsList.push_back(&physics);
   return collisionPhysicsList;
}

// onRemove already leaves the scene, so the first step matters for an object that is still in one
// when it is destroyed. Leaving the datablock happens here and not in onRemove, and without it the
// datablock would go on listing a dead member.
plxSceneObject::~plxSceneObject()
{
   if (plxSceneGraph* scene = getSceneGraph())
      scene->removeFromScene(this);
   if (plxSceneObjectDatablock* datablock = getConfigDatablock())
      datablock->removeMember(this);
}

// Gives null while the object is in no scene, which the callers here test for unless they demand a
// scene. The unchecked cast relies on the reference only ever being given a plxSceneGraph.
plxSceneGraph* plxSceneObject::getSceneGraph() const
{
   return static_cast<plxSceneGraph*>(sceneGraph.getObject());
}

// Collision bookkeeping is told of every change, but the scene lists the object as stale only
// while its edit count is above zero.
void plxSceneObject::onSpatialsDirtied()
{
   noteCollisionChange();
   if (plxSceneGraph* scene = getSceneGraph(); scene && scene->getEditCount() > 0)
      scene->listStaleSpatials(this);
}

plxSceneObject* plxSceneObject::getNextObject() const
{
   return static_cast<plxSceneObject*>(nextNode);
}

// ==========================================================================
// Persistent fields
// ==========================================================================
bool plxSceneObject::setFieldSceneGraph(void* object, const char* data)
{
   // An unknown name gives a null object and an object of another type fails the dynamic cast;
   // either way the object stays in its present scene. Joining goes through addToScene so that the
   // scene does its own part too, where writing the pointer alone would not.
   if (plxSceneGraph* scene = dynamic_cast<plxSceneGraph*>(Sim::findObject(data)))
      scene->addToScene(self(object));
   return false;
}

// The datablock's values are copied at the moment this field is assigned, so the order of
// assignments counts: fields set later override the datablock, while fields set earlier can be
// replaced by it.
bool plxSceneObject::setFieldConfig(void* object, const char* data)
{
   self(object)->applyConfigDatablock(data);
   return false;
}

// Only the name is stored. linkNamespaces reads it, so on an object that is already registered a
// new name has no effect on method lookup until the namespaces are linked again.
bool plxSceneObject::setFieldSuperClass(void* object, const char* data)
{
   self(object)->superClassNamespace = fieldText(data);
   return false;
}

bool plxSceneObject::setFieldClass(void* object, const char* data)
{
   self(object)->classNamespace = fieldText(data);
   return false;
}

// Registers the script fields with a setter for each. Going through setters and not writing raw
// memory keeps range checks, derived values and change notices working for script as they do for
// C++. The captureless lambdas convert to plain function pointers, so they cannot hold state and
// must recover the object through self.
void plxSceneObject::declareFields()
{
   typedef plxSceneObject O;
   typedef AbstractClassRep::SetDataNotify Set;
   const AbstractClassRep::GetDataNotify get = &AbstractClassRep::defaultGetNotify;
   // Shortens the common case of one element with the default getter. The two point lists below
   // bypass this helper because they need getters of their own.
   auto field = [&](const char* name, S32 type, dsize_t offset, Set set, const EnumTable* table = nullptr) {
      addAccessorField(name, type, offset, set, get, 1, table);
   };

   field("scenegraph", TypeSimObjectPtr, Offset(sceneGraph, O), &setFieldSceneGraph);
   field("config", TypeSimObjectName, Offset(configDatablock, O), &setFieldConfig);
   field("superclass", TypeString, Offset(superClassNamespace, O), &setFieldSuperClass);
   field("class", TypeString, Offset(classNamespace, O), &setFieldClass);
   field("UseMouseEvents", TypeBool, Offset(useMouseEvents, O), [](void* o, const char* d) {
      self(o)->useMouseEvents = Str::toBool(d);
      return false;
   });
   field("Enabled", TypeBool, Offset(enabled, O), [](void* o, const char* d) {
      self(o)->setEnabledFlag(Str::toBool(d));
      return false;
   });
   field("Paused", TypeBool, Offset(paused, O), [](void* o, const char* d) {
      self(o)->setPaused(Str::toBool(d));
      return false;
   });
   field("Visible", TypeBool, Offset(visible, O), [](void* o, const char* d) {
      self(o)->visible = Str::toBool(d);
      return false;
   });
   field("Lifetime", TypeF32, Offset(lifetime, O), [](void* o, const char* d) {
      self(o)->setLifetime(Str::toFloat(d));
      return false;
   });
   // Position, size, rotation and both flips follow their setter with updateSpatialConfig(true).
   // The setters do not make that call themselves, so C++ code that changes several of them can
   // make it once at the end.
   field("Position", TypePoint2F, Offset(physics.position, O), [](void* o, const char* d) {
      self(o)->setPositionVector(vectorOf(d));
      self(o)->updateSpatialConfig(true);
      return false;
   });
   field("Size", TypePoint2F, Offset(physics.size, O), [](void* o, const char* d) {
      self(o)->setSizeVector(vectorOf(d));
      self(o)->updateSpatialConfig(true);
      return false;
   });
   field("Rotation", TypeF32, Offset(physics.rotation, O), [](void* o, const char* d) {
      self(o)->setRotation(Str::toFloat(d));
      self(o)->updateSpatialConfig(true);
      return false;
   });
   field("AutoRotation", TypeF32, Offset(physics.autoRotation, O), [](void* o, const char* d) {
      self(o)->physics.setAutoRotation(Str::toFloat(d));
      return false;
   });
   field("FlipX", TypeBool, Offset(flipX, O), [](void* o, const char* d) {
      self(o)->setFlipX(Str::toBool(d));
      self(o)->updateSpatialConfig(true);
      return false;
   });
   field("FlipY", TypeBool, Offset(flipY, O), [](void* o, const char* d) {
      self(o)->setFlipY(Str::toBool(d));
      self(o)->updateSpatialConfig(true);
      return false;
   });
   field("SortPoint", TypePoint2F, Offset(sortPoint, O), [](void* o, const char* d) {
      self(o)->setSortPointVector(vectorOf(d));
      return false;
   });
   field("Layer", TypeS32, Offset(layer, O), [](void* o, const char* d) {
      self(o)->setLayer(Str::toInt(d));
      return false;
   });
   field("GraphGroup", TypeS32, Offset(graphGroup, O), [](void* o, const char* d) {
      self(o)->setGroup(Str::toInt(d));
      return false;
   });
   field("MountRotation", TypeF32, Offset(mountRotation, O), [](void* o, const char* d) {
      self(o)->setMountRotation(Str::toFloat(d));
      return false;
   });
   field("AutoMountRotation", TypeF32, Offset(autoMountRotation, O), [](void* o, const char* d) {
      self(o)->setAutoMountRotation(Str::toFloat(d));
      return false;
   });
   field("WorldLimitMode", TypeEnum, Offset(worldLimitMode, O), [](void* o, const char* d) {
      self(o)->worldLimitMode = worldLimitModeFromName(d);
      self(o)->noteStepChange();
      return false;
   }, &worldLimitTable());
   field("WorldLimitMin", TypePoint2F, Offset(worldLimitMin, O), [](void* o, const char* d) {
      self(o)->setWorldLimitMin(vectorOf(d));
      return false;
   });
   field("WorldLimitMax", TypePoint2F, Offset(worldLimitMax, O), [](void* o, const char* d) {
      self(o)->setWorldLimitMax(vectorOf(d));
      return false;
   });
   field("WorldLimitCallback", TypeBool, Offset(worldLimitCallback, O), [](void* o, const char* d) {
      self(o)->worldLimitCallback = Str::toBool(d);
      return false;
   });
   // The two active flags go through setters because the object may not be allowed to send or
   // receive at all. The two physics flags further down have no such condition and no notice to
   // give, so they are stored directly.
   field("CollisionActiveSend", TypeBool, Offset(collisionActiveSend, O), [](void* o, const char* d) {
      self(o)->setCollisionActiveSend(Str::toBool(d));
      return false;
   });
   field("CollisionActiveReceive", TypeBool, Offset(collisionActiveReceive, O), [](void* o, const char* d) {
      self(o)->setCollisionActiveReceive(Str::toBool(d));
      return false;
   });
   field("CollisionPhysicsSend", TypeBool, Offset(collisionPhysicsSend, O), [](void* o, const char* d) {
      self(o)->collisionPhysicsSend = Str::toBool(d);
      return false;
   });
   field("CollisionPhysicsReceive", TypeBool, Offset(collisionPhysicsReceive, O), [](void* o, const char* d) {
      self(o)->collisionPhysicsReceive = Str::toBool(d);
      return false;
   });
   // Both masks are set by one method, so each of these two fields passes the other mask back
   // unchanged. Writing the member directly would skip the collision notice.
   field("CollisionGroups", TypeS32, Offset(collisionGroups, O), [](void* o, const char* d) {
      self(o)->setCollisionMasks(U32(Str::toInt(d)), self(o)->collisionLayers);
      return false;
   });
   field("CollisionLayers", TypeS32, Offset(collisionLayers, O), [](void* o, const char* d) {
      self(o)->setCollisionMasks(self(o)->collisionGroups, U32(Str::toInt(d)));
      return false;
   });
   field("CollisionCallback", TypeBool, Offset(collisionCallback, O), [](void* o, const char* d) {
      self(o)->setCollisionCallback(Str::toBool(d));
      return false;
   });
   field("CollisionPolyScale", TypePoint2F, Offset(physics.polyScale, O), [](void* o, const char* d) {
      self(o)->setCollisionPolyScale(vectorOf(d));
      return false;
   });
   field("CollisionCircleScale", TypeF32, Offset(physics.circleScale, O), [](void* o, const char* d) {
      self(o)->setCollisionCircleScale(Str::toFloat(d));
      return false;
   });
   field("CollisionMaxIterations", TypeS32, Offset(physics.collisionMaxIterations, O), [](void* o, const char* d) {
      self(o)->physics.setCollisionMaxIterations(U32(Str::toInt(d)));
      return false;
   });
   field("CollisionDetectionMode", TypeEnum, Offset(physics.detectionMode, O), [](void* o, const char* d) {
      self(o)->physics.setCollisionDetection(plxCollisionModes::detectionFromName(d));
      return false;
   }, &plxCollisionModes::detectionTable);
   field("CollisionResponseMode", TypeEnum, Offset(physics.responseMode, O), [](void* o, const char* d) {
      self(o)->physics.setCollisionResponse(plxCollisionModes::responseFromName(d));
      return false;
   }, &plxCollisionModes::responseTable);
   field("CollisionCircleSuperscribed", TypeBool, Offset(physics.circleSuperscribed, O), [](void* o, const char* d) {
      self(o)->physics.setCollisionCircleSuperscribed(Str::toBool(d));
      return false;
   });
   // The offset names a scratch member because a registered field must have one; neither accessor
   // reads or writes it. The real points are held by the physics body, which the getter asks for
   // its basis polygon.
   addAccessorField("CollisionPolyList", TypePoint2FVector, Offset(pointListFieldScratch, O),
                    [](void* o, const char* d) {
                       // Two numbers make a vertex and the integer division drops an odd one at
                       // the end: seven numbers give three vertices. Vertices beyond
                       // MaxPolygonVertices are ignored.
                       const U32 pairs = plxUtility::countStringElements(d) / 2;
                       const U32 count = pairs < plxPhysics::MaxPolygonVertices ? pairs : plxPhysics::MaxPolygonVertices;
                       Vector<plxVector> vertices;
                       for (U32 i = 0; i < count; i++) {
                          plxVector v;
                          // Vertex i starts at element 2i, so the third vertex is read from
                          // elements 4 and 5.
                          vertices.push_back(plxUtility::parseStringElementVector(v, d, i * 2));
                       }
                       // The range check is in the called method, which refuses the whole list if
                       // one coordinate lies outside -1 to 1.
                       self(o)->setCollisionPolyCustom(count, vertices.address());
                       return false;
                    },
                    [](void* o, const char*) -> const char* {
                       return pointListText(self(o)->physics.getCollisionPolyBasis(),
                                            [](const plxVector& v) { return v; });
                    });
   field("BlendingEnabled", TypeBool, Offset(blendingEnabled, O), [](void* o, const char* d) {
      self(o)->blendingEnabled = Str::toBool(d);
      return false;
   });
   field("SrcBlendFactor", TypeEnum, Offset(srcBlendFactor, O), [](void* o, const char* d) {
      self(o)->srcBlendFactor = srcBlendFactorFromName(d);
      return false;
   }, &srcBlendTable());
   field("DstBlendFactor", TypeEnum, Offset(dstBlendFactor, O), [](void* o, const char* d) {
      self(o)->dstBlendFactor = dstBlendFactorFromName(d);
      return false;
   }, &dstBlendTable());
   // Takes three or four numbers, and with three the alpha stays at 1, so "1 0 0" is opaque red.
   // With another count the colour is left as it was.
   field("BlendColor", TypeColorF, Offset(blendColor, O), [](void* o, const char* d) {
      const U32 count = plxUtility::countStringElements(d);
      if (count == 3 || count == 4) {
         ColorF c(0, 0, 0, 1.0f);
         // The pointers give the channels an order that the loop can index, so one loop serves
         // both lengths.
         F32* channels[4] = {&c.red, &c.green, &c.blue, &c.alpha};
         for (U32 i = 0; i < count; i++)
            *channels[i] = Str::toFloat(plxUtility::extractStringElement(d, i));
         self(o)->blendColor = c;
      }
      return false;
   });
   field("ConstantForce", TypePoint2F, Offset(physics.constantForce, O), [](void* o, const char* d) {
      self(o)->setConstantForceVector(vectorOf(d));
      return false;
   });
   field("ConstantForceGravitic", TypeBool, Offset(physics.constantForceGravitic, O), [](void* o, const char* d) {
      self(o)->setConstantForceGravitic(Str::toBool(d));
      return false;
   });
   field("ForceScale", TypeF32, Offset(physics.forceScale, O), [](void* o, const char* d) {
      self(o)->physics.setForceScale(Str::toFloat(d));
      return false;
   });
   field("Immovable", TypeBool, Offset(physics.immovable, O), [](void* o, const char* d) {
      self(o)->physics.setImmovable(Str::toBool(d));
      return false;
   });
   field("ForwardOnly", TypeBool, Offset(physics.forwardOnly, O), [](void* o, const char* d) {
      self(o)->physics.setForwardMovementOnly(Str::toBool(d));
      return false;
   });
   field("AutoMassInertia", TypeBool, Offset(physics.autoMassInertia, O), [](void* o, const char* d) {
      self(o)->physics.setAutoMassInertia(Str::toBool(d));
      return false;
   });
   field("Mass", TypeF32, Offset(physics.mass, O), [](void* o, const char* d) {
      self(o)->physics.setMass(Str::toFloat(d));
      return false;
   });
   field("Inertia", TypeF32, Offset(physics.inertialMoment, O), [](void* o, const char* d) {
      self(o)->physics.setInertialMoment(Str::toFloat(d));
      return false;
   });
   // Density, Friction, Restitution and Damping use the checked setters. A refused value prints a
   // warning and leaves the old one in place; the setter's false result is not passed on to
   // script.
   field("Density", TypeF32, Offset(physics.density, O), [](void* o, const char* d) {
      self(o)->setDensity(Str::toFloat(d));
      return false;
   });
   field("Friction", TypeF32, Offset(physics.friction, O), [](void* o, const char* d) {
      self(o)->setDynamicFriction(Str::toFloat(d));
      return false;
   });
   field("Restitution", TypeF32, Offset(physics.restitution, O), [](void* o, const char* d) {
      self(o)->setRestitution(Str::toFloat(d));
      return false;
   });
   field("Damping", TypeF32, Offset(physics.damping, O), [](void* o, const char* d) {
      self(o)->setDamping(Str::toFloat(d));
      return false;
   });
   field("LinearVelocity", TypePoint2F, Offset(physics.linearVelocity, O), [](void* o, const char* d) {
      self(o)->setLinearVelocityVector(vectorOf(d));
      return false;
   });
   field("AngularVelocity", TypeF32, Offset(physics.angularVelocity, O), [](void* o, const char* d) {
      self(o)->physics.setAngularVelocity(Str::toFloat(d));
      return false;
   });
   field("MinLinearVelocity", TypeF32, Offset(physics.minLinearVelocity, O), [](void* o, const char* d) {
      self(o)->physics.setMinLinearVelocity(Str::toFloat(d));
      return false;
   });
   field("MaxLinearVelocity", TypeF32, Offset(physics.maxLinearVelocity, O), [](void* o, const char* d) {
      self(o)->physics.setMaxLinearVelocity(Str::toFloat(d));
      return false;
   });
   field("MinAngularVelocity", TypeF32, Offset(physics.minAngularVelocity, O), [](void* o, const char* d) {
      self(o)->physics.setMinAngularVelocity(Str::toFloat(d));
      return false;
   });
   field("MaxAngularVelocity", TypeF32, Offset(physics.maxAngularVelocity, O), [](void* o, const char* d) {
      self(o)->physics.setMaxAngularVelocity(Str::toFloat(d));
      return false;
   });
   // The text replaces the whole set of mount nodes: "0 0 0.5 0.5" leaves exactly two, at (0, 0)
   // and (0.5, 0.5), whatever was there before. An empty string gives no pairs and so just clears
   // them.
   addAccessorField("LinkPoints", TypePoint2FVector, Offset(pointListFieldScratch, O),
                    [](void* o, const char* d) {
                       plxSceneObject* object = self(o);
                       object->removeAllMountNodes();
                       const U32 pairs = plxUtility::countStringElements(d) / 2;
                       for (U32 i = 0; i < pairs; i++) {
                          plxVector v;
                          object->addMountNode(plxUtility::parseStringElementVector(v, d, i * 2));
                       }
                       return false;
                    },
                    [](void* o, const char*) -> const char* {
                       // Writes the local offsets of the nodes, the same form the setter reads, so
                       // the text can be fed back in.
                       return pointListText(self(o)->mountNodes,
                                            [](const plxMountNode& node) { return node.localOffset; });
                    });
   field("MountOffset", TypePoint2F, Offset(mountOffset, O), [](void* o, const char* d) {
      self(o)->setMountOffset(vectorOf(d));
      return false;
   });
   field("MountForce", TypeF32, Offset(mountForce, O), [](void* o, const char* d) {
      self(o)->mountForce = Str::toFloat(d);
      return false;
   });
   field("MountTrackRotation", TypeBool, Offset(mountTrackRotation, O), [](void* o, const char* d) {
      self(o)->mountTrackRotation = Str::toBool(d);
      return false;
   });
   field("MountOwned", TypeBool, Offset(mountOwned, O), [](void* o, const char* d) {
      self(o)->mountOwned = Str::toBool(d);
      return false;
   });
   field("MountInheritAttributes", TypeBool, Offset(mountInheritAttributes, O), [](void* o, const char* d) {
      self(o)->mountInheritAttributes = Str::toBool(d);
      return false;
   });
}

// ==========================================================================
// Lifecycle
// ==========================================================================
bool plxSceneObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   plxSceneGraph* defaultScene = plxSceneGraph::getDefaultSceneGraph();
   // The default scene is only a fallback. An object that was given a scene through its field
   // stays there, and one managed by an owner is left for that owner to place.
   if (!getSceneGraph() && defaultScene && !ownerManaged)
      defaultScene->addToScene(this);
   // Linking has to come before the callback, otherwise an onAdd written for the object's class,
   // superclass or name would not be found.
   linkNamespaces();
   Con::executefObject(this, 1, "onAdd");
   return true;
}

void plxSceneObject::onRemove()
{
   // Script runs first, while the scene, the mount nodes and the namespaces are still in place for
   // it to use. The namespaces are taken down only after that, and the parent class finishes last.
   Con::executefObject(this, 1, "onRemove");
   detachGui();
   if (plxSceneGraph* scene = getSceneGraph())
      scene->removeFromScene(this);
   removeAllMountNodes();
   unlinkNamespaces();
   Parent::onRemove();
}

// An object in a scene is queued with that scene, while one outside a scene is deleted before this
// returns, so callers must not use the object afterwards. For an owner-managed object the request
// is ignored.
void plxSceneObject::safeDeleteObject()
{
   if (ownerManaged)
      return;
   if (plxSceneGraph* scene = getSceneGraph())
      scene->addDeleteRequest(this);
   else
      deleteObject();
}

void plxSceneObject::linkNamespaces()
{
   // Calling this again is allowed: the old link is undone first, so a chain is not linked twice.
   if (getNamespace())
      unlinkNamespaces();
   auto named = [](const char* name) { return name && *name; };
   // An object with no superclass, class or object name needs no chain of its own and shares the
   // namespace of its C++ class. Once a chain object exists this shortcut is no longer taken, even
   // if all the names have since been emptied.
   if (!namespaces && !named(superClassNamespace) && !named(classNamespace) && !named(getName())) {
      setNamespace(Con::lookupNamespace(getClassName()));
      return;
   }
   if (!namespaces)
      namespaces = std::make_unique<plxNamespaceChain>();
   setNamespace(namespaces->link(getClassName(), superClassNamespace, classNamespace, getName()));
}

void plxSceneObject::unlinkNamespaces()
{
   if (!getNamespace())
      return;
   // The order matters: the chain is unlinked, then the object lets go of its namespace, and only
   // then is the chain released, so the object does not point at a namespace that has been given
   // up.
   if (namespaces)
      namespaces->unlink();
   setNamespace(nullptr);
   if (namespaces)
      namespaces->release();
}

// Null is taken as an empty name. Like the script field, this stores the name without linking the
// namespaces again.
void plxSceneObject::setClassNamespace(const char* name)
{
   classNamespace = fieldText(name ? name : "");
}

void plxSceneObject::setSuperClassNamespace(const char* name)
{
   superClassNamespace = fieldText(name ? name : "");
}

// ==========================================================================
// Configuration datablock
// ==========================================================================
plxSceneObjectDatablock* plxSceneObject::getConfigDatablock() const
{
   // Every datablock stored by applyConfigDatablock has passed a dynamic cast, which is what makes
   // the plain cast here valid.
   return static_cast<plxSceneObjectDatablock*>(configDatablock.getObject());
}

// Having no datablock and having one without a name both give an empty string, so callers cannot
// tell the two apart from this text.
const char* plxSceneObject::getConfigDatablockName() const
{
   plxSceneObjectDatablock* datablock = getConfigDatablock();
   return datablock && datablock->getName() ? datablock->getName() : "";
}

// Copies a datablock's values onto the object through setDataField, so each goes through the
// field's own setter. Values that match the default datablock are passed over, which lets a
// datablock change only what it really specifies. Membership and the stored reference come last,
// after every value has gone across.
void plxSceneObject::applyConfigDatablock(const char* name)
{
   if (plxSceneObjectDatablock* old = getConfigDatablock())
      old->removeMember(this);
   // An empty name only detaches the object. Values copied earlier stay, because nothing records
   // what they replaced.
   if (!name || !*name) {
      configDatablock = nullptr;
      return;
   }
   plxSceneObjectDatablock* datablock = dynamic_cast<plxSceneObjectDatablock*>(Sim::findObject(name));
   if (!datablock)
      return;
   // Applying fields may run script that deletes the datablock or this
   // object; both are held by id while the fields go across.
   const SimObjectId datablockId = datablock->getId();
   const SimObjectId selfId = getId();
   plxSceneObjectDatablock* defaults = plxSceneObjectDatablock::getDefaultDatablock();
   const SimObjectId defaultsId = defaults ? defaults->getId() : 0;

   for (const AbstractClassRep::Field& f : getClassRep()->getFieldList()) {
      if (f.type < 0)
         continue;
      for (S32 element = 0; element < f.elementCount; element++) {
         char indexText[16];
         Str::format(indexText, sizeof(indexText), "%d", element);
         // Single fields are addressed with a null index and array fields with "0", "1" and so on.
         const char* index = f.elementCount > 1 ? indexText : nullptr;
         // The pointer is fetched again for every element, because the assignment in the previous
         // pass may have run script that deleted the datablock.
         datablock = dynamic_cast<plxSceneObjectDatablock*>(Sim::findObject(datablockId));
         if (!datablock)
            return;
         // The text is copied into a string of its own, because the later field reads and
         // assignments could reuse the buffer it was returned in.
         const std::string value = datablock->getDataField(f.pFieldname, index);
         if (value.empty())
            continue;
         defaults = defaultsId ? dynamic_cast<plxSceneObjectDatablock*>(Sim::findObject(defaultsId)) : nullptr;
         // With a default Friction of 0.3, a datablock that also says 0.3 leaves an object's 0.8
         // alone, while one that says 0.5 changes it to 0.5. The comparison is on text and ignores
         // case.
         if (defaults && !Str::compareNoCase(defaults->getDataField(f.pFieldname, index), value.c_str()))
            continue;
         setDataField(f.pFieldname, index, value.c_str());
         // An object that is not yet registered has id 0 and cannot be looked up, so the check is
         // made only for one with an id. If the object is gone, returning at once avoids touching
         // its members.
         if (selfId && !Sim::findObject(selfId))
            return;
      }
   }
   // The last assignment may also have deleted the datablock, so it is looked up once more before
   // its dynamic fields are read.
   datablock = dynamic_cast<plxSceneObjectDatablock*>(Sim::findObject(datablockId));
   if (!datablock)
      return;
   // Dynamic fields are copied without a comparison against the defaults, and the loop ends at the
   // first null entry.
   if (DynamicFieldTable* fields = datablock->getFieldDictionary())
      for (U32 i = 0; DynamicFieldTable::Entry* entry = fields->getEntry(i); i++)
         setDataField(entry->slotName, nullptr, entry->text());
   datablock->addMember(this);
   configDatablock = datablock;
}

// ==========================================================================
// Writing as script
// ==========================================================================
bool plxSceneObject::shouldWriteField(const char* fieldName, const char* value)
{
   // Leaves out what loading would restore or work out by itself, which keeps saved objects short.
   // The parent class can refuse a field first, and after that each test here can only remove
   // more.
   if (!Parent::shouldWriteField(fieldName, value))
      return false;
   const InternedString name = StringTable->insert(fieldName);
   // An object with a datablock is compared with that datablock alone. If the datablock says 0.5
   // and both the object and the defaults say 0.3, the value must still be written, or loading
   // would bring back 0.5.
   if (plxSceneObjectDatablock* datablock = getConfigDatablock()) {
      if (!Str::compareNoCase(datablock->getDataField(name, nullptr), value))
         return false;
   } else if (plxSceneObjectDatablock* defaults = plxSceneObjectDatablock::getDefaultDatablock()) {
      if (!Str::compareNoCase(defaults->getDataField(name, nullptr), value))
         return false;
   }
   if (!Str::compareNoCase(fieldName, "scenegraph"))
      return false;
   // Mount settings mean something only while the object is mounted, so they are dropped for one
   // that is not.
   if (!getIsMounted()) {
      static const char* const mountFields[] = {"mountOffset", "mountForce", "mountTrackRotation", "mountOwned",
                                                "mountInheritAttributes"};
      for (const char* mountField : mountFields)
         if (!Str::compareNoCase(fieldName, mountField))
            return false;
   }
   // With automatic mass and inertia the body derives both itself, so saved numbers would be
   // redundant.
   if (physics.getAutoMassInertia() && (!Str::compareNoCase(fieldName, "mass") || !Str::compareNoCase(fieldName, "inertia")))
      return false;
   return true;
}

void plxSceneObject::writeFields(Stream& stream, U32 tabStop)
{
   if (mountParent) {
      // Stored relative to the parent; the next mount update makes it absolute again.
      if (mountTrackRotation)
         setRotation(getRotation() - mountParent->mountRotation - mountParent->getRotation());
      // The parent's mountID is copied into a dynamic field on this object, so the saved text
      // names the parent it was mounted to. It has to be set before the parent class writes the
      // fields out.
      setDataField(StringTable->insert("mountToID"), nullptr,
                   mountParent->getDataField(StringTable->insert("mountID"), nullptr));
   }
   Parent::writeFields(stream, tabStop);
}

// ==========================================================================
// Timer
// ==========================================================================
bool plxSceneObject::setTimerOn(const char* periodText)
{
   // The test below is written as a negated "at least one" so that NaN, for which every comparison
   // is false, is turned away together with small and negative periods. Infinity passes that half
   // and is caught by isfinite.
   const F32 period = Str::toFloat(periodText);
   // A period under one millisecond would post the next event at the time
   // being processed and run for ever within one advance.
   if (!(period >= 1.0f) || !std::isfinite(period)) {
      Con::warnf("plxSceneObject::setTimerOn() - Invalid timer period '%s'; it must be at least one millisecond!",
                 periodText);
      return false;
   }
   // The old timer is cancelled only once the new period has been accepted, so a rejected call
   // leaves a running timer alone. An object thus has at most one timer event pending.
   setTimerOff();
   // The cap is applied while the value is still a float, because converting one too large for U32
   // is undefined. Fractions are dropped, so 16.7 becomes 16 milliseconds.
   const U32 ms = period >= F32(Sim::MaxScheduleDelay) ? U32(Sim::MaxScheduleDelay) : U32(period);
   timerEventId = Sim::postEvent(this, new plxSceneObjectTimerEvent(ms), Sim::getCurrentTime() + ms);
   return true;
}

// Clearing the id makes a second call harmless and keeps a finished event's id from being
// cancelled later.
void plxSceneObject::setTimerOff()
{
   if (timerEventId)
      Sim::cancelEvent(timerEventId);
   timerEventId = 0;
}

// The next event is posted before the script callback so that the callback can stop or restart the
// timer: setTimerOff then finds the id of the event just posted. In the opposite order, a stop
// made in the callback would be undone by the post after it. Nothing touches the object after the
// callback, which may have deleted it.
void plxSceneObject::onTimer(U32 period)
{
   timerEventId = Sim::postEvent(this, new plxSceneObjectTimerEvent(period), Sim::getCurrentTime() + period);
   Con::executefObject(this, 1, "onTimer");
}

// The cast holds because both places that post this event give a plxSceneObject as its target.
void plxSceneObjectTimerEvent::process(SimObject* object)
{
   static_cast<plxSceneObject*>(object)->onTimer(period);
}

// ==========================================================================
// Properties
// ==========================================================================
void plxSceneObject::setEnabled(bool on)
{
   // The Enabled script field sets the flag alone; this method also brings the spatial
   // configuration up to date.
   setEnabledFlag(on);
   updateSpatialConfig(true);
}

// Refuses a layer outside 0 to 31, the bits of the 32-bit mask. In a scene, the object must leave
// the layer order while it still has its old layer and join it again under the new one, or the
// scene would look for it in the wrong place.
bool plxSceneObject::setLayer(S32 value)
{
   if (value < 0 || value > 31) {
      Con::warnf("plxSceneObject::setLayer() - Invalid Layer '%d' (0-31).", value);
      return false;
   }
   plxSceneGraph* scene = getSceneGraph();
   if (scene)
      scene->leaveLayerOrder(this);
   // The shelf key has to be taken before the layer changes, because changeShelves needs the old
   // key to move the object from where it is now filed.
   const U32 shelf = plxSceneContainer::shelfKey(this);
   layer = value;
   // The mask always mirrors the layer number: layer 3 gives 8, a single set bit.
   layerMask = 1u << value;
   if (scene) {
      scene->joinLayerOrder(this);
      scene->getContainer().changeShelves(this, shelf);
   }
   return true;
}

// The object must be in a scene when this is called, because the scene pointer is used without a
// test.
S32 plxSceneObject::placedSceneOrderSerial() const
{
   return getSceneGraph()->layerSerialOf(this);
}

// The serial takes part in the ordering within a layer, so the object is taken out before it
// changes and put back afterwards, as in setLayer.
void plxSceneObject::setSceneOrderSerial(S32 serial)
{
   plxSceneGraph* scene = getSceneGraph();
   if (scene)
      scene->leaveLayerOrder(this);
   sceneOrderSerial = serial;
   if (scene)
      scene->joinLayerOrder(this);
}

// Follows setLayer in its range, its mask and the shelf key taken beforehand, so group 5 gives a
// mask of 32. The layer order does not depend on the group and is left alone.
bool plxSceneObject::setGroup(S32 value)
{
   if (value < 0 || value > 31) {
      Con::warnf("plxSceneObject::setGroup() - Invalid Group '%d' (0-31).", value);
      return false;
   }
   const U32 shelf = plxSceneContainer::shelfKey(this);
   graphGroup = value;
   graphGroupMask = 1u << value;
   if (plxSceneGraph* scene = getSceneGraph())
      scene->getContainer().changeShelves(this, shelf);
   return true;
}

// The corners may be given in any order, as each axis is sorted on its own. Corners (10, 2) and
// (4, 8) give the ranges 4 to 10 and 2 to 8, so the centre is (7, 5) and the size (6, 6). Rotation
// is cleared because the area is aligned to the axes.
void plxSceneObject::setArea(const plxVector& corner1, const plxVector& corner2)
{
   F32 minX, maxX, minY, maxY;
   plxMath::sortPair(corner1.x, corner2.x, minX, maxX);
   plxMath::sortPair(corner1.y, corner2.y, minY, maxY);
   setRotation(0.0f);
   setPositionVector(plxVector((minX + maxX) * 0.5f, (minY + maxY) * 0.5f));
   setSizeVector(plxVector(maxX - minX, maxY - minY));
}

void plxSceneObject::setPositionVector(const plxVector& position)
{
   physics.setPosition(position);
}

void plxSceneObject::setRotation(F32 degrees)
{
   physics.setRotation(degrees);
}

void plxSceneObject::setSizeVector(const plxVector& size)
{
   physics.setSize(size);
}

// Mirroring changes the shape the body collides with, so the collision polygon is rebuilt and the
// spatials are marked dirty. The early return spares that work when neither flag changes.
void plxSceneObject::setFlip(bool x, bool y)
{
   if (x == flipX && y == flipY)
      return;
   flipX = x;
   flipY = y;
   physics.generateCollisionPoly();
   physics.setSpatialsDirty(true);
}

void plxSceneObject::setFlipX(bool flag)
{
   setFlip(flag, flipY);
}

void plxSceneObject::setFlipY(bool flag)
{
   setFlip(flipX, flag);
}

// fmod keeps the sign of its input, so 450 becomes 90 and -450 becomes -90; the stored angle lies
// strictly between -360 and 360.
void plxSceneObject::setMountRotation(F32 degrees)
{
   mountRotation = std::fmod(degrees, 360.0f);
   noteStepChange();
}

void plxSceneObject::setAutoMountRotation(F32 speed)
{
   autoMountRotation = speed;
   // The flag is derived from the speed and must change along with it. A speed close to zero
   // counts as not turning at all.
   autoMountRotationActive = !plxMath::isNearZero(speed);
   noteStepChange();
}

// The body takes the force and its gravitic flag together, so this method and the next each pass
// back the current value of the half they do not change.
void plxSceneObject::setConstantForceVector(const plxVector& force)
{
   physics.setConstantForce(force, physics.getConstantForceGravitic());
}

void plxSceneObject::setConstantForceGravitic(bool gravitic)
{
   physics.setConstantForce(physics.getConstantForce(), gravitic);
}

bool plxSceneObject::setDensity(F32 value)
{
   if (value < 0.0f) {
      Con::warnf("plxSceneObject::setDensity() - Cannot have negative density! (%f)", F64(value));
      return false;
   }
   physics.setDensity(value);
   return true;
}

bool plxSceneObject::setDynamicFriction(F32 value)
{
   if (value < 0.0f) {
      Con::warnf("plxSceneObject::setDynamicFriction() - Cannot have negative friction! (%f)", F64(value));
      return false;
   }
   physics.setFriction(value);
   return true;
}

// Both ends of the range are accepted; a value outside it leaves the old restitution in place.
bool plxSceneObject::setRestitution(F32 value)
{
   if (value < 0.0f || value > 1.0f) {
      Con::warnf("plxSceneObject::setRestitution() - Restitution must be in the range (0->1)! (%f)", F64(value));
      return false;
   }
   physics.setRestitution(value);
   return true;
}

bool plxSceneObject::setDamping(F32 value)
{
   if (value < 0.0f) {
      Con::warnf("plxSceneObject::setDamping - Invalid Damping! (%f)", F64(value));
      return false;
   }
   physics.setDamping(value);
   return true;
}

// A positive value that is almost zero is refused as well, since it would shrink the circle to
// practically nothing. There is no upper limit, unlike for the polygon scale.
bool plxSceneObject::setCollisionCircleScale(F32 value)
{
   if (value <= 0.0f || plxMath::isNearZero(value)) {
      Con::warnf("plxSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '%f'.",
                 F64(value));
      return false;
   }
   physics.setCollisionCircleScale(value);
   return true;
}

// Each axis must be above 0 and at most 1, so the scaled polygon cannot reach beyond the object's
// own bounds. If one axis fails, neither is applied.
bool plxSceneObject::setCollisionPolyScale(const plxVector& scale)
{
   if (scale.x <= 0.0f || scale.y <= 0.0f) {
      Con::warnf("plxSceneObject::setCollisionPolyScale() - Collision Scales must be greater than zero! '%f,%f'.",
                 F64(scale.x), F64(scale.y));
      return false;
   }
   if (scale.x > 1.0f || scale.y > 1.0f) {
      Con::warnf("plxSceneObject::setCollisionPolyScale() - Collision Scales cannot be greater than one! '%f,%f'.",
                 F64(scale.x), F64(scale.y));
      return false;
   }
   physics.setCollisionPolyScale(scale);
   return true;
}

// Vertices are given in the object's own space, where -1 and 1 are its edges. All are checked
// before the body sees any, so a single bad one such as (1.2, 0) leaves the present polygon
// untouched.
void plxSceneObject::setCollisionPolyCustom(U32 count, const plxVector* vertices)
{
   for (U32 i = 0; i < count; i++) {
      const plxVector& v = vertices[i];
      if (v.x < -1.0f || v.x > 1.0f || v.y < -1.0f || v.y > 1.0f) {
         Con::warnf("plxSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(%f,%f)'",
                    F64(v.x), F64(v.y));
         return;
      }
   }
   physics.setCollisionPolyCustom(count, vertices);
}

// A request to turn sending on for an object that may not send does not keep the old state: it
// warns and turns sending off. Turning it off is always accepted, and the notice goes out in both
// cases.
void plxSceneObject::setCollisionActiveSend(bool on)
{
   if (on && !sendCollisionAllowed) {
      Con::warnf("plxSceneObject::setCollisionActive() - Send collision not allowed for this object! (%d).", S32(getId()));
      on = false;
   }
   collisionActiveSend = on;
   noteCollisionChange();
}

void plxSceneObject::setCollisionActiveReceive(bool on)
{
   if (on && !receiveCollisionAllowed) {
      Con::warnf("plxSceneObject::setCollisionActive() - Receive collision not allowed for this object! (%d).",
                 S32(getId()));
      on = false;
   }
   collisionActiveReceive = on;
   noteCollisionChange();
}

void plxSceneObject::setCollisionActive(bool send, bool receive)
{
   setCollisionActiveSend(send);
   setCollisionActiveReceive(receive);
}

void plxSceneObject::setCollisionPhysics(bool send, bool receive)
{
   collisionPhysicsSend = send;
   collisionPhysicsReceive = receive;
}

// Both masks are replaced as a whole, so a caller who wants to change one must pass the current
// value of the other.
void plxSceneObject::setCollisionMasks(U32 groups, U32 layers)
{
   collisionGroups = groups;
   collisionLayers = layers;
   noteCollisionChange();
}

void plxSceneObject::setBlending(bool on, S32 srcFactor, S32 dstFactor)
{
   blendingEnabled = on;
   srcBlendFactor = srcFactor;
   dstBlendFactor = dstFactor;
}

// Local coordinates run from -1 to 1 across the object. Scaling comes first because the half size
// is measured along the object's own axes, then rotation, then the move to its position. With size
// (4, 2), position (10, 5) and no rotation, local (1, -1) becomes (12, 4).
plxVector plxSceneObject::localToWorldPoint(const plxVector& local) const
{
   const plxVector& half = physics.getHalfSize();
   return plxVector(local.x * half.x, local.y * half.y).matrixMultiply(physics.getRotationMatrix()) +
          physics.getPosition();
}

// Undoes localToWorldPoint in the opposite order: move back, turn back, then divide by the half
// size. In the example given there, (12, 4) returns to (1, -1).
plxVector plxSceneObject::worldToLocalPoint(const plxVector& world) const
{
   const plxVector& half = physics.getHalfSize();
   const plxVector turned = (world - physics.getPosition()).matrixMultiply(physics.getInverseRotationMatrix());
   return plxVector(turned.x / half.x, turned.y / half.y);
}

// A point test is done as a line cast whose start and end coincide. The normal and the fraction
// are required by the call and then thrown away.
bool plxSceneObject::isPointInObject(const plxVector& worldPoint)
{
   plxVector normal;
   F32 fraction;
   return physics.castLine(worldPoint, worldPoint, normal, fraction);
}

// ==========================================================================
// World limit (the stored limit and its walls; the crossing test comes with
// collision detection)
// ==========================================================================
void plxSceneObject::placeWorldLimitWalls()
{
   // Nothing is lost by returning here, since worldLimitWallRecords places the walls when it
   // creates them, using the limit stored by then.
   if (!worldLimitWalls)
      return;
   plxPhysics* walls = worldLimitWalls->walls;
   // All four walls have the same size, so one half size of 5000 serves for each. Setting a wall's
   // centre that far outside the limit puts its inner face exactly on it: for a limit from (-50,
   // -30) to (50, 30), wall 0 is centred at (-5050, 0) and its face lies at x = -50.
   const F32 d = walls[0].getHalfSize().x;
   const plxVector c = (worldLimitMin + worldLimitMax) * 0.5f;
   walls[0].setPosition(plxVector(worldLimitMin.x - d, c.y));
   walls[1].setPosition(plxVector(worldLimitMax.x + d, c.y));
   walls[2].setPosition(plxVector(c.x, worldLimitMin.y - d));
   walls[3].setPosition(plxVector(c.x, worldLimitMax.y + d));
}

// Every check comes before the first assignment, so a refused call leaves the old limit fully in
// place.
bool plxSceneObject::setWorldLimit(plxWorldLimitMode mode, const plxVector& min, const plxVector& max, bool callback)
{
   if (mode == plxLimitInvalid) {
      Con::warnf("plxSceneObject::setWorldLimit - Invalid World Limit!");
      return false;
   }
   // The size is checked only when the limit is in use. A wall is 10000 long, and a wider area
   // would leave gaps at the corners. The absolute value lets swapped corners be measured too.
   if (mode != plxLimitOff && (std::fabs(max.x - min.x) > 10000.0f || std::fabs(max.y - min.y) > 10000.0f)) {
      Con::warnf("plxSceneObject::setWorldLimit - World Limit Area is too large!  Maximum width/height is %f!",
                 10000.0);
      return false;
   }
   worldLimitMode = mode;
   worldLimitMin = min;
   worldLimitMax = max;
   worldLimitCallback = callback;
   // Walls that already exist must follow the new corners.
   placeWorldLimitWalls();
   noteStepChange();
   return true;
}

// Replaces one corner and moves existing walls at once. The centre of the limit depends on both
// corners, so all four walls are placed again and not just the one on this side.
void plxSceneObject::setWorldLimitMin(const plxVector& min)
{
   worldLimitMin = min;
   placeWorldLimitWalls();
}

void plxSceneObject::setWorldLimitMax(const plxVector& max)
{
   worldLimitMax = max;
   placeWorldLimitWalls();
}

// Centres a limit 25 times the object's size on it: size (4, 2) at the origin gives (-50, -25) to
// (50, 25). Mode and callback flag are passed through unchanged. With a limit in use, an object
// more than 400 units wide or high would exceed 10000, so setWorldLimit warns and keeps the old
// limit.
void plxSceneObject::applyDefaultWorldLimit()
{
   const plxVector& p = getPosition();
   const plxVector& s = getSize();
   setWorldLimit(worldLimitMode, plxVector(p.x - 12.5f * s.x, p.y - 12.5f * s.y),
                 plxVector(p.x + 12.5f * s.x, p.y + 12.5f * s.y), worldLimitCallback);
}

// Gives the mode, both corners and the callback flag as one line of words, for example "CLAMP
// -50.000000 -25.000000 50.000000 25.000000 false".
const char* plxSceneObject::getWorldLimitText() const
{
   return Con::formatReturnBuffer(256, "%s %f %f %f %f %s", worldLimitModeToName(worldLimitMode),
                                  F64(worldLimitMin.x), F64(worldLimitMin.y), F64(worldLimitMax.x),
                                  F64(worldLimitMax.y), worldLimitCallback ? "true" : "false");
}
