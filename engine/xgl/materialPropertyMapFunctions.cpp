// The script face of the material property map.
#include "script/consoleConstructor.h"
#include "sim/simDictionary.h"
#include "xgl/materialPropertyMap.h"

DefineConsoleLibrary(materialPropertyMapFunctions)

ConsoleFunction(addMaterialMapping, bool, 2, 99,
                "(string matName, ...) Set up a material mapping. See MaterialPropertyMap for details.")
{
   MaterialPropertyMap* map = nullptr;
   // Looked up by name on each call, so the object must be registered before any mapping is added.
   if (!Sim::findObject("MaterialPropertyMap", map) || !map) {
      Con::errorf("Error, cannot find the global material map object");
      return false;
   }
   // argv[0] is the function's own name; skipping it puts the material name first, as addMapping
   // expects.
   return map->addMapping(argc - 1, argv + 1);
}
