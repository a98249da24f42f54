#pragma once
// Tile maps and tile layers each keep a file of their own. Both name it the
// way scripts do, reach it only inside the game's folders and warn, naming
// the expanded file, when it cannot be opened or its stream fails; only the
// wording of those warnings is theirs.
#include "plx/core/plxSceneObject.h"

class plxSceneGraph;

/// A save's or load's two warnings: formats taking the expanded file name once.
struct plxTileFileWarnings
{
   const char* cannotOpen;
   const char* streamFailed;
};

/// Writes `object` to the script-named `path` under the next serialise key of `scene`.
bool plxSaveTileFile(plxSceneObject& object, plxSceneGraph& scene, const char* path,
                     const plxTileFileWarnings& warnings);

/// Reads `object` back from the script-named `path` into `scene`. Objects the
/// load deletes are the caller's to defer: it holds the Sim's delete guard
/// across this and whatever it settles afterwards.
bool plxLoadTileFile(plxSceneObject& object, plxSceneGraph* scene, const char* path,
                     const plxTileFileWarnings& warnings);
