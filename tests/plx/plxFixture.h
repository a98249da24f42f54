#pragma once
// A started console and Sim with the scene classes at hand: scenes and
// objects are made in the root group, so the Sim's shut-down takes them.
#include <cmath>

#include "support/simFixture.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"

/// The scene helpers over a fixture with a started Sim: SimTest itself, or
/// one that builds on it (the GUI fixture for scenes drawn in a window).
template <class SimFixture>
class PlxTestOn : public SimFixture
{
protected:
   /// A scene holding only what the test puts in it: its own tile map is
   /// deleted unless the test asks to keep it.
   plxSceneGraph* makeScene(const char* name = nullptr, bool keepTileMap = false)
   {
      plxSceneGraph* scene = SimTest::make<plxSceneGraph>(name, Sim::getRootGroup());
      if (scene && !keepTileMap)
         if (plxSceneObject* map = dynamic_cast<plxSceneObject*>(scene->getGlobalTileMap()))
            map->deleteObject();
      return scene;
   }

   plxSceneObject* makeObject(plxSceneGraph* scene = nullptr, const char* name = nullptr)
   {
      plxSceneObject* object = SimTest::make<plxSceneObject>(name, Sim::getRootGroup());
      if (scene)
         scene->addToScene(object);
      return object;
   }

   static void set(SimObject* object, const char* field, const char* value)
   {
      object->setDataField(StringTable->insert(field), nullptr, value);
   }
   static std::string get(SimObject* object, const char* field)
   {
      return object->getDataField(StringTable->insert(field), nullptr);
   }
};

using PlxTest = PlxTestOn<SimTest>;

#define EXPECT_VEC_NEAR(v, ex, ey)            \
   do {                                       \
      EXPECT_NEAR((v).x, (ex), 1e-4) << #v;   \
      EXPECT_NEAR((v).y, (ey), 1e-4) << #v;   \
   } while (0)
