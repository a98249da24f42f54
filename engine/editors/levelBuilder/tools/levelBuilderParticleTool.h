#pragma once
// Places particle effects loaded from the chosen effect file; the file is
// loaded (and played) only once the effect is shown, keeping the area the
// drag gave it.
#include "editors/levelBuilder/tools/levelBuilderCreateTool.h"

class LevelBuilderParticleTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   LevelBuilderParticleTool();
   DECLARE_CONOBJECT(LevelBuilderParticleTool);

   plxSceneObject* makeObject() override;
   void showCreatedObject() override;

   /// False (with a warning) unless the file exists.
   bool setEffect(const char* file);
   InternedString getEffect() const { return effect; }

private:
   InternedString effect = nullptr;
};
