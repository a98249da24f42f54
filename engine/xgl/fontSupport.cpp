#include "xgl/fontSupport.h"

#include <atomic>
#include <cstring>
#include <string>

#include "core/fileStream.h"
#include "core/resManager.h"
#include "platform/platformFile.h"
#include "script/scriptFiles.h"

U32 FontSupport::nextSheetNumber()
{
   static std::atomic<U32> counter{0};
   return counter++;
}

namespace
{
/// "fonts" in the player's data folder; false when there is no data folder.
bool dataFontFolder(std::string& folder)
{
   char data[1024];
   if (!Platform::getUserDataFolder(data, sizeof(data)))
      return false;
   folder = std::string(data) + "/fonts";
   return true;
}
}

const char* FontSupport::cacheDirectory(const char* setting, bool* keepsFiles)
{
   static std::string folder;
   if (keepsFiles)
      *keepsFiles = true;
   if (setting && setting[0])
      return setting;
   if (dataFontFolder(folder))
      return folder.c_str();
   if (keepsFiles)
      *keepsFiles = false;
   return ".";
}

bool FontSupport::openForWrite(FileStream& stream, const char* path)
{
   // Cache names are built from script settings and face names, and strips
   // are named by scripts: none of them may reach outside the game's tree,
   // or outside the data folder's font folder the engine itself chose.
   std::string fonts;
   const bool inFontFolder = path && dataFontFolder(fonts) && !std::strncmp(path, fonts.c_str(), fonts.size()) &&
                             path[fonts.size()] == '/';
   if (!ResourceManager ||
       !(inFontFolder ? !ScriptFiles::hasParentStep(path + fonts.size()) : ScriptFiles::isConfinedPath(path)))
      return false;
   // The resource manager writes only into a folder; the game's own is ".".
   if (!std::strchr(path, '/')) {
      char local[1024];
      Str::format(local, sizeof(local), "./%s", path);
      return ResourceManager->openFileForWrite(stream, local);
   }
   return ResourceManager->openFileForWrite(stream, path);
}
