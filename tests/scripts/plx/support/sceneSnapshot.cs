// One text line per object of a scene, in list order, with everything a
// scene file carries: the scene tests compare the lines of a scene before it
// is saved with those of the same file loaded in another process.

// The position of an object in its scene's list ("-" for none).
function sceneIndexOf(%scene, %object)
{
   if (!isObject(%object))
      return "-";
   for (%i = 0; %i < %scene.getSceneObjectCount(); %i++)
      if (%scene.getSceneObject(%i) == %object.getId())
         return %i;
   return "?";
}

function objectSnapshot(%scene, %o)
{
   return %o.getClassName() @ "|" @ %o.getPosition() @ "|" @ %o.getSize() @ "|" @ %o.getRotation() @ "|" @
          %o.getLayer() @ "|" @ %o.getGraphGroup() @ "|" @ %o.getFlip() @ "|" @ %o.getSortPoint() @ "|" @
          %o.getEnabled() @ %o.getVisible() @ %o.getPaused() @ %o.getUseMouseEvents() @ "|" @
          %o.getLifetime() @ "|" @ %o.getWorldLimit() @ "|" @ %o.getMountRotation() @ "|" @
          %o.getAutoMountRotation() @ "|" @ %o.getCollisionActive() @ "|" @ %o.getCollisionPhysics() @ "|" @
          %o.getCollisionMasks() @ "|" @ %o.getCollisionCallback() @ %o.getCollisionSuppress() @ "|" @
          %o.getBlending() @ "|" @ %o.getBlendColour() @ "|" @ %o.getLinearVelocity() @ "|" @
          %o.getAngularVelocity() @ "|" @ %o.getAutoRotation() @ "|" @ %o.getDensity() @ "|" @
          %o.getFriction() @ "|" @ %o.getRestitution() @ "|" @ %o.getCollisionDetection() @ "|" @
          %o.getCollisionResponse() @ "|" @ %o.getCollisionPoly() @ "|" @
          sceneIndexOf(%scene, %o.getMountedParent()) @ "|" @ %o.getMountForce() @ "|" @
          %o.getMountTrackRotation() @ %o.getMountOwned() @ %o.getMountInheritAttributes() @ "|" @
          %o.getLinkCount();
}

function sceneSnapshot(%scene)
{
   %text = "";
   for (%i = 0; %i < %scene.getSceneObjectCount(); %i++)
      %text = %text @ objectSnapshot(%scene, %scene.getSceneObject(%i)) @ "\n";
   return %text;
}
