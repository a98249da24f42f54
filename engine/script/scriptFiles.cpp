#include "script/scriptFiles.h"

#include <algorithm>
#include <cstring>

#include "script/codeBlock.h"
#include "script/console.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "base/str.h"

bool ScriptFiles::hasParentStep(const char* path)
{
   const char* segment = path;
   for (const char* p = path;; p++) {
      if (*p == '/' || *p == '\\' || !*p) {
         if (p - segment == 2 && segment[0] == '.' && segment[1] == '.')
            return true;
         if (!*p)
            return false;
         segment = p + 1;
      }
   }
}

bool ScriptFiles::exists(const char* path, std::string* spelling)
{
   // A loose file known from an earlier look is asked for again: another
   // program may have removed it since.
   const ResourceObject* entry = ResourceManager && path && path[0] ? ResourceManager->find(path) : nullptr;
   if (!ResourceManager || !ResourceManager->isPresent(entry))
      return false;
   if (spelling)
      *spelling = ResourceManager::buildPath(entry->path, entry->name);
   return true;
}

S32 ScriptFiles::size(const char* path)
{
   ResourceObject* entry = ResourceManager && path && path[0] ? ResourceManager->find(path) : nullptr;
   if (!entry)
      return -1;
   // An archive entry's size is in its archive's directory; a file on disk
   // is asked afresh, as it may have been written since it became known.
   if (entry->flags & ResourceObject::ZipEntry)
      return S32(std::min<U32>(entry->fileSize, S32_MAX));
   return Platform::getFileSize(path);
}

Stream* ScriptFiles::open(const char* path)
{
   return ResourceManager && path && path[0] ? ResourceManager->openStream(path) : nullptr;
}

void ScriptFiles::close(Stream* stream)
{
   if (ResourceManager)
      ResourceManager->closeStream(stream);
   else
      delete stream;
}

bool ScriptFiles::readAll(const char* path, std::string& text)
{
   Stream* stream = open(path);
   if (!stream)
      return false;
   // Read in pieces: the size an archive claims never decides how much
   // memory is taken before the bytes have arrived.
   U32 left = stream->getStreamSize();
   text.clear();
   if (left > MaxReadSize) {
      Con::errorf("%s is %u bytes: one script or file read takes at most %u bytes.", path, left, MaxReadSize);
      close(stream);
      return false;
   }
   char piece[16384];
   while (left) {
      const U32 count = std::min<U32>(left, sizeof(piece));
      const U32 before = stream->getPosition();
      const bool ok = stream->read(count, piece);
      const U32 arrived = std::min(stream->getPosition() - before, count);
      text.append(piece, arrived);
      if (!ok || arrived != count)
         break;
      left -= count;
   }
   close(stream);
   return true;
}

bool ScriptFiles::eachLine(const char* path, U64 longest,
                           const std::function<void(std::string_view line, U64 length)>& line)
{
   if (!exists(path))
      return true;
   Stream* stream = open(path);
   if (!stream)
      return false;
   // Read to the end the stream reports, not to a size: a 32-bit size
   // cannot tell a file past 4 GB from a small one.
   std::string kept;   // the line so far, at most `longest` bytes of it
   U64 length = 0;     // the line's length so far
   char last = 0;      // its last byte
   const auto add = [&](const char* bytes, std::size_t count) {
      if (!count)
         return;
      if (kept.size() < longest)
         kept.append(bytes, std::size_t(std::min<U64>(count, longest - kept.size())));
      length += count;
      last = bytes[count - 1];
   };
   const auto deliver = [&] {
      const U64 size = length && last == '\r' ? length - 1 : length;
      line(std::string_view(kept.data(), std::size_t(std::min<U64>(kept.size(), size))), size);
      kept.clear();
      length = 0;
      last = 0;
   };
   char piece[16384];
   bool whole = false;
   for (;;) {
      const U32 before = stream->getPosition();
      const bool ok = stream->read(sizeof(piece), piece);
      const U32 arrived = std::min<U32>(stream->getPosition() - before, sizeof(piece));
      for (const char *at = piece, *end = piece + arrived; at < end;) {
         const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
         add(at, std::size_t((lineEnd ? lineEnd : end) - at));
         if (!lineEnd)
            break;
         deliver();
         at = lineEnd + 1;
      }
      if (!ok) {
         whole = stream->getStatus() == Stream::EOS;
         break;
      }
   }
   close(stream);
   if (!whole)
      return false;
   if (length)
      deliver();
   return true;
}

bool ScriptFiles::modifyTime(const char* path, FileTime& time)
{
   ResourceObject* entry = ResourceManager && path ? ResourceManager->find(path) : nullptr;
   return entry && (entry->flags & (ResourceObject::LooseFile | ResourceObject::ZipEntry)) &&
          entry->getFileTimes(nullptr, &time);
}

ResourceObject* ScriptFiles::findMatch(const char* pattern, bool multi, ResourceObject* after, const char** path)
{
   if (!ResourceManager || !pattern)
      return nullptr;
   // Each loose file matched is looked at on the disk, so a search agrees
   // with isFile about files another program removed; files it made are
   // found once a rescan (setModPaths) or a lookup by name has seen them.
   ResourceObject* entry = after;
   if (!after)
      ResourceManager->beginSearch();
   do
      entry = multi ? ResourceManager->findMatchMultiExprs(pattern, path, entry)
                    : ResourceManager->findMatch(pattern, path, entry);
   while (entry && !ResourceManager->isPresentInSearch(entry));
   return entry;
}

bool ScriptFiles::isKnown(const ResourceObject* entry, U64& freedSeen)
{
   if (!ResourceManager || !entry)
      return false;
   if (ResourceManager->freedCount() == freedSeen)
      return true;
   for (const ResourceObject* e = ResourceManager->firstResource(); e; e = e->nextResource)
      if (e == entry) {
         freedSeen = ResourceManager->freedCount();
         return true;
      }
   return false;
}

bool ScriptFiles::isConfinedPath(const char* path)
{
   if (!path || !path[0] || path[0] == '/' || path[0] == '\\')
      return false;
   if (Str::isAlpha(path[0]) && path[1] == ':')
      return false;
   return !hasParentStep(path);
}

bool ScriptFiles::confinedPath(char* out, U32 size, const char* path)
{
   char expanded[1024];
   if (!path || !Con::expandScriptFilename(expanded, sizeof(expanded), path))
      return false;
   // The data-folder prefix expands to an absolute path of the engine's own
   // choosing; only the script's part of it needs checking.
   if (path[0] == '!' && expanded[0] == '/') {
      if (hasParentStep(path + 1))
         return false;
   }
   else if (!isConfinedPath(expanded))
      return false;
   if (Str::length(expanded) >= size)
      return false;
   Str::copy(out, expanded);
   return true;
}

bool ScriptFiles::writablePath(char* out, U32 size, const char* path)
{
   char confined[1024];
   if (!confinedPath(confined, sizeof(confined), path))
      return false;
   if (confined[0] == '/') {
      if (Str::length(confined) >= size)
         return false;
      Str::copy(out, confined);
      return true;
   }
   const char* root = Platform::getWorkingDirectory();
   if (Str::length(root) + Str::length(confined) + 2 > size)
      return false;
   Str::format(out, size, "%s/%s", root, confined);
   return true;
}

namespace
{
/// Whether `path` is a file name after "./" or "~/" said by a script lying
/// at the top of the game's folder: the prefixes stand for the script's
/// folder, which is then the top, so the file would lie there.
bool atTopBesideScript(const char* path)
{
   if (!path || (path[0] != '.' && path[0] != '~') || path[1] != '/')
      return false;
   const char* name = path + 2;
   InternedString current = CodeBlock::getCurrentFileName();
   return current && !Str::findChar(current, '/') && !Str::findChar(name, '/') && !Str::findChar(name, '\\') &&
          !ScriptFiles::hasParentStep(name);
}

/// A file at the top of the game's folder is refused for the reason the
/// resource manager gives for a bare name, however it was named.
void warnRefused(const char* path, const char* function, bool writing)
{
   const char* reason = writing && atTopBesideScript(path) ? ResourceManager::TopFolderReason
                                                           : "files stay inside the game's folders";
   Con::warnf("%s - refused '%s': %s", function, path ? path : "", reason);
}
}

bool ScriptFiles::confinedPathOrWarn(char* out, U32 size, const char* path, const char* function, bool writing)
{
   if (confinedPath(out, size, path))
      return true;
   warnRefused(path, function, writing);
   return false;
}

bool ScriptFiles::writablePathOrWarn(char* out, U32 size, const char* path, const char* function)
{
   if (writablePath(out, size, path))
      return true;
   warnRefused(path, function, true);
   return false;
}

bool ScriptFiles::isWritable(const char* path)
{
   char confined[1024];
   return ResourceManager && confinedPath(confined, sizeof(confined), path) &&
          ResourceManager->isWritablePath(confined);
}

std::FILE* ScriptFiles::openLogFile(const char* name, bool append)
{
   // Spelled as a path in a folder: the gate refuses bare names. The log
   // is one of the engine's own files at the top of the game's folder.
   char path[1024];
   Str::format(path, sizeof(path), "./%s", name);
   if (!(ResourceManager ? ResourceManager->isWritablePath(path, true, true) : Platform::isInsideFileRoots(path)))
      return nullptr;
   File file;
   if (file.open(path, append ? File::WriteAppend : File::Write) != File::Ok)
      return nullptr;
   return file.releaseForAppending();
}

bool ScriptFiles::openAnywhereForWrite(FileStream& stream, const char* path, File::AccessMode mode)
{
   if (ResourceManager)
      return ResourceManager->openFileForWrite(stream, path, mode, true);
   return Platform::createPath(path) && stream.open(path, mode);
}

bool ScriptFiles::openForWrite(FileStream& stream, const char* path, U32 mode, const char* function)
{
   char confined[1024];
   if (!(function ? confinedPathOrWarn(confined, sizeof(confined), path, function)
                  : confinedPath(confined, sizeof(confined), path)))
      return false;
   return ResourceManager && ResourceManager->openFileForWrite(stream, confined, mode);
}
