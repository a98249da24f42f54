#pragma once
// The record of one collision between a source and a destination physics,
// passed from detection to response and to scripts; copied by value.
#include "plx/util/plxMath.h"

class plxSceneObject;
class plxPhysics;

struct plxCollisionStatus
{
   bool handled = false;
   bool collided = false;
   bool overlapped = false;
   bool applySource = false;
   bool applyDestination = false;
   plxSceneObject* sourceObject = nullptr;
   plxSceneObject* destinationObject = nullptr;
   plxPhysics* sourcePhysics = nullptr;
   plxPhysics* destinationPhysics = nullptr;
   /// Unit normal pointing from the destination towards the source.
   plxVector normal;
   F32 timeFraction = 0.0f;
   F32 collisionTime = 0.0f;
   F32 fullTime = 0.0f;
   U32 contactCount = 0;
   plxVector sourceContacts[2];
   plxVector destinationContacts[2];
};
