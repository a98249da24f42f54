// The script library's file system functions and the few that reach outside
// the process (quitting, restarting, the web browser).
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script/consoleConstructor.h"
#include "script/scriptFiles.h"
#include "core/crc.h"
#include "core/resManager.h"
#include "platform/gameInterface.h"
#include "base/str.h"
#include "platform/platformTime.h"

DefineConsoleLibrary(consoleFileFunctions)

extern char** environ;

namespace
{
char gNameBuffer[1024];
ResourceObject* gSearchAt = nullptr; // the entry the last search returned; null when reset
U64 gSearchFreed = 0;                 // the resource manager's count of freed entries when it was found

const char* expandName(const char* name)
{
   if (!Con::expandScriptFilename(gNameBuffer, sizeof(gNameBuffer), name))
      gNameBuffer[0] = 0;
   return gNameBuffer;
}

const char* returnText(const std::string& text)
{
   char* ret = Con::getReturnBuffer(text.size() + 1);
   Str::copy(ret, text.c_str());
   return ret;
}

/// The next match after `after` (the first one when null), which the search
/// then stands on.
const char* searchOn(const char* pattern, bool multi, ResourceObject* after)
{
   const char* path = nullptr;
   gSearchAt = ScriptFiles::findMatch(expandName(pattern), multi, after, &path);
   gSearchFreed = ResourceManager ? ResourceManager->freedCount() : 0;
   return gSearchAt ? returnText(path) : "";
}

const char* findFirst(const char* pattern, bool multi)
{
   return searchOn(pattern, multi, nullptr);
}

const char* findNext(const char* pattern, bool multi)
{
   // A rescan or purge since the last call may have freed the entry the
   // search stood on; the search is over then rather than walking freed memory.
   if (gSearchAt && !ScriptFiles::isKnown(gSearchAt, gSearchFreed)) {
      gSearchAt = nullptr;
      return "";
   }
   return searchOn(pattern, multi, gSearchAt);
}

S32 countMatches(const char* pattern, bool multi)
{
   gSearchAt = nullptr;
   S32 count = 0;
   const char* path = nullptr;
   for (ResourceObject* at = nullptr; (at = ScriptFiles::findMatch(pattern, multi, at, &path));)
      count++;
   return count;
}

// The browser gets the address as one argument of its own, with no shell in
// between, so nothing in it can become a command.
void openWebBrowser(const char* address)
{
   char program[] = "xdg-open";
   std::string arg = address;
   char* args[] = {program, arg.data(), nullptr};
   pid_t pid = 0;
   if (posix_spawnp(&pid, program, nullptr, nullptr, args, environ) == 0) {
      // xdg-open hands over to the browser and ends at once.
      S32 status = 0;
      waitpid(pid, &status, 0);
   }
}

bool isWebAddress(const char* address)
{
   return !Str::compareNoCaseN(address, "http://", 7) || !Str::compareNoCaseN(address, "https://", 8);
}
} // namespace

ConsoleFunction(gotoWebPage, void, 2, 2, "( address ) - Open a URL in the user's favorite web browser.")
{
   if (Str::findSubstring(argv[1], "://")) {
      if (isWebAddress(argv[1]))
         openWebBrowser(argv[1]);
      return;
   }
   char expanded[2048];
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), argv[1]))
      return;
   char url[2048];
   if (Platform::isFile(expanded) || Platform::isDirectory(expanded)) {
      if (!ScriptFiles::isConfinedPath(expanded))
         return;
      Str::format(url, sizeof(url), "file://%s/%s", Platform::getWorkingDirectory(), expanded);
   }
   else
      Str::format(url, sizeof(url), "http://%s", expanded);
   openWebBrowser(url);
}

ConsoleFunctionGroupBegin(FileSystem,
                          "Functions allowing you to search for files, read them, write them, and access their properties.");

ConsoleFunction(findFirstFile, const char*, 2, 2,
                "(string pattern) Returns the first file in the directory system matching the given pattern.")
{
   return findFirst(argv[1], false);
}

ConsoleFunction(findNextFile, const char*, 2, 2,
                "(string pattern) Returns the next file matching a search begun in findFirstFile.")
{
   return findNext(argv[1], false);
}

ConsoleFunction(getFileCount, S32, 2, 2,
                "(string pattern)returns the number of files in the directory tree that match the given pattern")
{
   return countMatches(argv[1], false);
}

ConsoleFunction(findFirstFileMultiExpr, const char*, 2, 2,
                "(string pattern) Returns the first file in the directory system matching the given pattern.")
{
   return findFirst(argv[1], true);
}

ConsoleFunction(findNextFileMultiExpr, const char*, 2, 2,
                "(string pattern) Returns the next file matching a search begun in findFirstFile.")
{
   return findNext(argv[1], true);
}

ConsoleFunction(getFileCountMultiExpr, S32, 2, 2,
                "(string pattern)returns the number of files in the directory tree that match the given pattern")
{
   return countMatches(argv[1], true);
}

ConsoleFunction(getFileCRC, S32, 2, 2, "getFileCRC(filename)")
{
   U32 crc = 0;
   if (!ResourceManager || !ResourceManager->getCrc(expandName(argv[1]), crc, InitialCRC))
      return -1;
   return S32(crc);
}

ConsoleFunction(isFile, bool, 2, 2, "isFile(fileName)")
{
   return ScriptFiles::exists(expandName(argv[1]));
}

ConsoleFunction(isWriteableFileName, bool, 2, 2, "isWriteableFileName(fileName)")
{
   char path[1024];
   if (!ScriptFiles::isWritable(argv[1]) || !ScriptFiles::writablePath(path, sizeof(path), argv[1]))
      return false;
   // Read through the gate: a name leading out, a FIFO or a device is
   // refused, never opened or waited on, and is no writable file.
   File file;
   const File::Status read = file.open(path, File::Read, true);
   if (read == File::IllegalCall)
      return false;
   if (read != File::Ok)
      return true;
   file.close();
   return file.open(path, File::ReadWrite) == File::Ok;
}

ConsoleFunction(fileExt, const char*, 2, 2, "fileExt(fileName)")
{
   const char* dot = Str::findLastChar(argv[1], '.');
   return dot ? dot : "";
}

ConsoleFunction(fileBase, const char*, 2, 2, "fileBase(fileName)")
{
   const char* slash = Str::findLastChar(argv[1], '/');
   std::string base = slash ? slash + 1 : argv[1];
   std::string::size_type dot = base.rfind('.');
   if (dot != std::string::npos)
      base.resize(dot);
   return returnText(base);
}

ConsoleFunction(fileName, const char*, 2, 2, "fileName(filePathName)")
{
   const char* slash = Str::findLastChar(argv[1], '/');
   return slash ? slash + 1 : argv[1];
}

ConsoleFunction(filePath, const char*, 2, 2, "filePath(fileName)")
{
   const char* slash = Str::findLastChar(argv[1], '/');
   return slash ? returnText(std::string(argv[1], slash)) : "";
}

ConsoleFunction(pathCopy, bool, 3, 4, "pathCopy(fromFile, toFile [, nooverwrite = true])")
{
   // Both named as the script named them, the copy's lines too. What it
   // writes lies where every written file may: not in the game's folder
   // itself, as a file or as the folder a tree is copied into.
   char from[1024];
   char to[1024];
   if (!ScriptFiles::confinedPath(from, sizeof(from), argv[1]) || !ScriptFiles::confinedPath(to, sizeof(to), argv[2]))
      return false;
   if (Platform::isDirectory(from)) {
      if (Platform::isSameEntry(to, Platform::getWorkingDirectory())) {
         Con::warnf("Refused to write '%s': %s.", to, ResourceManager::TopFolderReason);
         return false;
      }
   }
   else if (ResourceManager && !ResourceManager->isWritablePath(to, true))
      return false;
   bool noOverwrite = argc > 3 ? Str::toBool(argv[3]) : true;
   return Platform::pathCopy(from, to, noOverwrite);
}

namespace
{
/// Adds the folders below `path` that mounted archives hold, as searches see
/// them: every folder on the way to an entry, up to `depth` levels below
/// the first (-1: no limit), relative to `path`.
void addArchiveFolders(const char* path, S32 depth, std::vector<std::string>& out)
{
   if (!ResourceManager)
      return;
   std::string base = path;
   while (!base.compare(0, 2, "./"))
      base.erase(0, 2);
   while (!base.empty() && base.back() == '/')
      base.pop_back();
   std::vector<InternedString> held;
   ResourceManager->archiveFolders(base.c_str(), held);
   for (InternedString folder : held) {
      const std::string below = folder + base.size() + (base.empty() ? 0 : 1);
      S32 level = 0;
      for (std::string::size_type end = 0; end != std::string::npos && (depth == -1 || level <= depth); level++) {
         end = below.find('/', end + (level ? 1 : 0));
         out.push_back(below.substr(0, end));
      }
   }
}
}

ConsoleFunction(getDirectoryList, const char*, 2, 3, "getDirectoryList(%path, %depth)")
{
   char start[512];
   Str::format(start, sizeof(start), "%s/%s", Platform::getWorkingDirectory(), argv[1]);
   dsize_t len = Str::length(start);
   if (len && start[len - 1] != '/' && len + 1 < sizeof(start)) {
      start[len] = '/';
      start[len + 1] = 0;
   }
   S32 depth = argc > 2 ? Str::toInt(argv[2]) : 0;
   Vector<InternedString> onDisk;
   Platform::dumpDirectories(start, onDisk, depth, true);
   std::vector<std::string> folders(onDisk.begin(), onDisk.end());
   addArchiveFolders(argv[1], depth, folders);
   std::sort(folders.begin(), folders.end(),
             [](const std::string& a, const std::string& b) { return Platform::folderOrder(a.c_str(), b.c_str()); });
   folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
   // Tab-separated, as the reference says: a folder's name may hold blanks
   // ("Level Packs"), and getField reads each name whole.
   std::string out;
   for (const std::string& folder : folders) {
      if (!out.empty())
         out += '\t';
      out += folder;
   }
   return out.empty() ? "" : returnText(out);
}

ConsoleFunction(fileSize, S32, 2, 2, "fileSize(fileName) returns filesize or -1 if no file")
{
   // Asked through the resource manager, which answers only inside the
   // game's folders and knows the entries of mounted archives.
   return ScriptFiles::size(expandName(argv[1]));
}

ConsoleFunction(getWorkingDirectory, const char*, 1, 1, "getWorkingDirectory()")
{
   return Platform::getWorkingDirectory();
}

ConsoleFunction(getExecutableName, const char*, 1, 1, "getExecutableName()")
{
   return Platform::getExecutableName();
}

ConsoleFunction(restartInstance, void, 1, 1, "restartInstance()")
{
   if (Game)
      Game->setRestart(true);
   Platform::postQuitMessage(0);
}

ConsoleFunction(createPath, bool, 2, 2, "createPath(\"file name or path name\");  creates the path or path to the file name")
{
   char path[1024];
   return ScriptFiles::writablePath(path, sizeof(path), argv[1]) && Platform::createPath(path);
}

ConsoleFunction(fileDelete, bool, 2, 2, "fileDelete('path')")
{
   char path[1024];
   if (!ScriptFiles::confinedPath(path, sizeof(path), argv[1]))
      return false;
   if (Platform::deleteFile(path))
      return true;
   // A file that is not there is nothing to tell; a refusal (a file or a
   // folder its owner made read-only) says why, as a refused write does.
   if (errno != ENOENT)
      Con::errorf("Could not delete '%s': %s.", path, Platform::fileErrorText(errno));
   return false;
}

ConsoleFunctionGroupEnd(FileSystem);
