#include "xgl/fontSupport.h"

#include <atomic>
#include <cstring>

#include "core/fileStream.h"
#include "core/resManager.h"
#include "script/scriptFiles.h"

U32 FontSupport::nextSheetNumber()
{
   static std::atomic<U32> counter{0};
   return counter++;
}

bool FontSupport::openForWrite(FileStream& stream, const char* path)
{
   // Cache names are built from script settings and face names, and strips
   // are named by scripts: none of them may reach outside the game's tree.
   if (!ResourceManager || !ScriptFiles::isConfinedPath(path))
      return false;
   // Font files are among the few files the engine keeps at the top of the
   // game's folder (when $GUI::fontCacheDirectory is empty), named there
   // as a path in the folder ".".
   if (!std::strchr(path, '/')) {
      char local[1024];
      Str::format(local, sizeof(local), "./%s", path);
      return ResourceManager->openFileForWrite(stream, local, File::WriteReplace, true);
   }
   return ResourceManager->openFileForWrite(stream, path, File::WriteReplace, true);
}
