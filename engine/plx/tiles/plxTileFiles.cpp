/*
 * Moves one scene object to or from a file of its own through its saveStream or loadStream. A file
 * that cannot be opened or a stream that fails ends the call with a warning and false. The
 * caller's warning texts serve as format strings, so each must take exactly one string argument.
 */
#include "plx/tiles/plxTileFiles.h"
#include "plx/core/plxSceneGraph.h"
#include "script/console.h"
#include "script/scriptFiles.h"
#include "core/fileStream.h"
#include "base/log.h"
#include "base/str.h"

namespace
{
// Fills the buffer either way: a path that cannot be expanded is copied as given, cut to fit.
void expandName(char (&expanded)[1024], const char* path)
{
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), path))
      Str::format(expanded, sizeof(expanded), "%s", path);
}
}

bool plxSaveTileFile(plxSceneObject& object, plxSceneGraph& scene, const char* path,
                     const plxTileFileWarnings& warnings)
{
   char expanded[1024];
   expandName(expanded, path);
   FileStream file;
   if (!ScriptFiles::openForWrite(file, path)) {
      Con::warnf(warnings.cannotOpen, expanded);
      return false;
   }
   bool ok = object.saveStream(file, scene.nextSerialiseKey(), 0);
   // Kept only whole: a failed save leaves the file it was to replace.
   if (!ok)
      file.discard();
   else
      ok = file.close();
   // A failed close counts as a failed save, like a failed stream.
   if (!ok) {
      Con::warnf(warnings.streamFailed, expanded);
      return false;
   }
   return true;
}

bool plxLoadTileFile(plxSceneObject& object, plxSceneGraph* scene, const char* path,
                     const plxTileFileWarnings& warnings)
{
   char expanded[1024];
   expandName(expanded, path);
   Stream* file = ScriptFiles::open(expanded);
   if (!file) {
      Con::warnf(warnings.cannotOpen, expanded);
      return false;
   }
   Vector<plxSceneObject*> loaded;
   const bool ok = object.loadStream(*file, plxLoadContext{scene, &loaded, true});
   // Closed before the result is looked at, so both outcomes release the file.
   ScriptFiles::close(file);
   if (!ok) {
      Con::warnf(warnings.streamFailed, expanded);
      return false;
   }
   return true;
}
