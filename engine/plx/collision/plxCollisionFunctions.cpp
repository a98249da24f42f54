// Script face of the collision queries and materials of plxSceneObject.
#include "plx/core/plxMethodTable.h"
#include "plx/core/plxSceneObject.h"
#include "base/str.h"

// Lets scripts cast a plxSceneObject ahead by a given time and read back what it meets, as one
// detailed contact or as a list of object ids, and set its collision material. The method table
// routes each script call to a helper or straight to the object. Query results go back as
// space-separated text, and an empty string stands for no collision.
DefineConsoleLibrary(plxCollisionFunctions)

namespace
{
typedef plxSceneObject O;
typedef plxMethods<O> M;

const char* castCollision(O* o, const plxArgs& a)
{
   plxCollisionStatus status;
   if (!o->castCollision(a.getFloat(0), status))
      return "";
   // Where the object stands at the contact: its velocity times the
   // contact time in seconds (a fraction of the step would be in the wrong
   // unit for any step but one second).
   plxVector at = o->getPosition();
   // A contact time of zero or less reports the present position. Otherwise, from x = 10 at 20
   // units per second, a contact after 0.25 seconds gives x = 15.
   if (status.collisionTime > 0.0f)
      at += o->getPhysics().getLinearVelocity() * status.collisionTime;
   const S32 id = status.destinationObject ? S32(status.destinationObject->getId()) : 0;
   return plxResult::format(128, "%d %f %f %f %f %f", id, F64(status.collisionTime), F64(at.x), F64(at.y),
                            F64(status.normal.x), F64(status.normal.y));
}

const char* castCollisionList(O* o, const plxArgs& a)
{
   // The list belongs to the object and is only borrowed here, so both exits empty it and leave no
   // record behind.
   Vector<plxCollisionStatus>& list = o->getCollisionStatusList();
   if (!o->castCollisionList(a.getFloat(0))) {
      list.clear();
      return "";
   }
   constexpr U32 Size = 4096;
   char* buffer = Con::getReturnBuffer(Size);
   buffer[0] = 0;
   U32 used = 0;
   for (const plxCollisionStatus& status : list) {
      char entry[16];
      Str::format(entry, sizeof(entry), "%d ", status.destinationObject ? S32(status.destinationObject->getId()) : 0);
      const U32 length = U32(Str::length(entry));
      // The comparison keeps a byte for the terminator: 4090 used plus 5 still fits, plus 6 does
      // not. The ids gathered so far are still returned.
      if (used + length >= Size) {
         Con::warnf("plxSceneObject::castCollisionList() - Too many collisions to return to scripts!");
         break;
      }
      Str::copy(buffer + used, entry);
      used += length;
   }
   list.clear();
   return buffer;
}

const plxMethod kCollisionQueryMethods[] = {
   M::row("castCollision", [](O* o, const plxArgs& a) { return castCollision(o, a); }, "(elapsedTime) - Returns collision details for object over elapsed-time.",
          1, 1),
   M::row("castCollisionList", [](O* o, const plxArgs& a) { return castCollisionList(o, a); },
          "(elapsedTime) - Returns list of objects collided with over elapsed-time.", 1, 1),
   M::row("setCollisionMaterial", [](O* o, const plxArgs& a) { o->setCollisionMaterial(a[0]); },
          "(material) - Sets the collision material.", 1, 1),
};
}

static plxMethodTable sCollisionQueryMethodTable(sConsoleLibrary, "plxSceneObject", kCollisionQueryMethods);
