/*
 * Keeps the path of a chosen effect file and applies it to the particle effect this tool creates.
 * setEffect only checks and stores the path; loading waits for showCreatedObject, so a file chosen
 * before then is the one used.
 */
#include "editors/levelBuilder/tools/levelBuilderParticleTool.h"

#include "plx/particles/plxParticleEffect.h"

IMPLEMENT_CONOBJECT(LevelBuilderParticleTool);

LevelBuilderParticleTool::LevelBuilderParticleTool()
{
   toolName = StringTable->insert("Particle Effect Tool", false);
   effect = StringTable->insert("", false);
}

bool LevelBuilderParticleTool::setEffect(const char* file)
{
   char path[1024];
   // A file that is not found leaves the earlier choice in place.
   if (!findExistingFile(file, path, sizeof(path))) {
      Con::warnf("LevelBuilderParticleTool::setEffect - Invalid effect file: %s", file);
      return false;
   }
   effect = StringTable->insert(path, false);
   return true;
}

plxSceneObject* LevelBuilderParticleTool::makeObject()
{
   return constructByClassName("plxParticleEffect");
}

void LevelBuilderParticleTool::showCreatedObject()
{
   plxSceneObject* object = created();
   if (!object)
      return;
   // Comes before the early return below, so the object becomes visible even when no effect gets
   // loaded.
   object->setVisibleFlag(true);
   plxParticleEffect* particles = dynamic_cast<plxParticleEffect*>(object);
   // Without a chosen file there is nothing to load.
   if (!particles || !*effect)
      return;
   // Loading an effect brings the file's own area; the one dragged out stays.
   const plxVector size = particles->getSize();
   const plxVector position = particles->getPosition();
   particles->loadEffect(effect);
   particles->playEffect(true);
   particles->setSizeVector(size);
   particles->setPositionVector(position);
}
