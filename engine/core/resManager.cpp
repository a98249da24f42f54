#include "core/resManager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/crc.h"
#include "core/fileStream.h"
#include "core/filterStream.h"
#include "core/findMatch.h"
#include "core/resizeFilterStream.h"
#include "core/zipAggregate.h"
#include "core/zipCryptRStream.h"
#include "core/zipHeaders.h"
#include "core/zipSubStream.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/settings.h"
#include "base/str.h"

class ResourceManager* ResourceManager = nullptr;

namespace
{
/// Folders setModPaths never takes as mod paths, separated by ';'. Scripts
/// and preference files may change it before mounting.
const char* const sExcludedDirectoriesSetting = "$Pref::ResourceManager::excludedDirectories";
char sPathBuffer[1024];
char sMatchBuffer[16380];

/// Extensions whose entries always get a CRC when built: terrains, interiors
/// and shapes. Matched as a substring, as the table always was.
const char* const sCrcExtensions = ".ter.itr.kln";

const char* extensionOf(const char* name)
{
   return name ? std::strrchr(name, '.') : nullptr;
}

/// The CRC of at most size bytes of a stream, read in small pieces so that a
/// size taken from a file never decides how much memory is used.
U32 streamCrc(Stream* stream, U32 size, U32 crc)
{
   U8 piece[4096];
   while (size)
   {
      const U32 count = std::min<U32>(size, sizeof(piece));
      const U32 before = stream->getPosition();
      const bool ok = stream->read(count, piece);
      U32 arrived = stream->getPosition() - before;
      if (arrived > count)
         arrived = count;
      crc = calculateCRC(piece, arrived, crc);
      if (!ok || arrived != count || stream->getStatus() != Stream::Ok)
         break;
      size -= count;
   }
   return crc;
}
}

void ResourceManager::create()
{
   if (::ResourceManager)
      return;
   ::ResourceManager = new class ResourceManager;
   Settings::set(sExcludedDirectoriesSetting, ".svn;CVS");
}

void ResourceManager::destroy()
{
   delete ::ResourceManager;
   ::ResourceManager = nullptr;
}

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager()
{
   purge();
   delete[] mModPaths;
   while (ResourceObject* entry = mResourceList.nextResource)
      freeResource(entry);
   while (Registered* r = mRegistered)
   {
      mRegistered = r->next;
      delete r;
   }
   clearMissingFileList();
}

void ResourceManager::registerExtension(const char* fileName, RESOURCE_CREATE_FN createFunction)
{
   const char* ext = extensionOf(fileName);
   if (!ext)
      return;
   mRegistered = new Registered{StringTable->insert(ext), createFunction, mRegistered};
}

RESOURCE_CREATE_FN ResourceManager::findCreateFunction(const char* name) const
{
   const char* ext = extensionOf(name);
   if (!ext)
      return nullptr;
   for (Registered* r = mRegistered; r; r = r->next)
      if (!Str::compareNoCase(r->extension, ext))
         return r->create;
   return nullptr;
}

// --------------------------------------------------------------------------
// Paths

const char* ResourceManager::buildPath(InternedString path, InternedString name)
{
   if (path)
      std::snprintf(sPathBuffer, sizeof(sPathBuffer), "%s/%s", path, name ? name : "");
   else
      std::snprintf(sPathBuffer, sizeof(sPathBuffer), "%s", name ? name : "");
   return sPathBuffer;
}

void ResourceManager::getPaths(const char* fullPath, InternedString& path, InternedString& name)
{
   // As spelt: a folder may hold names that differ only in case.
   const char* slash = std::strrchr(fullPath, '/');
   if (!slash)
   {
      path = nullptr;
      name = StringTable->insert(fullPath, true);
      return;
   }
   // A directory too long for the shared buffer is cut rather than overflowing it.
   char dir[1024];
   const dsize_t length = std::min<dsize_t>(slash - fullPath, sizeof(dir) - 1);
   std::memcpy(dir, fullPath, length);
   dir[length] = '\0';
   path = StringTable->insert(dir, true);
   name = StringTable->insert(slash + 1, true);
}

InternedString ResourceManager::keyOf(InternedString spelling)
{
   return spelling ? StringTable->insert(spelling, false) : nullptr;
}

ResourceObject* ResourceManager::createResource(InternedString path, InternedString name)
{
   const InternedString pathKey = keyOf(path), nameKey = keyOf(name);
   if (ResourceObject* found = mDictionary.findExact(path, name, pathKey, nameKey))
      return found;
   ResourceObject* entry = new ResourceObject;
   entry->linkResourceAfter(&mResourceList);
   mDictionary.insert(entry, path, name, pathKey, nameKey);
   mFolders.add(entry);
   return entry;
}

ResourceObject* ResourceManager::createZipResource(InternedString path, InternedString name,
                                                   InternedString zipPath, InternedString zipName)
{
   const InternedString pathKey = keyOf(path), nameKey = keyOf(name);
   if (ResourceObject* found = mDictionary.find(path, name, pathKey, nameKey, zipPath, zipName))
      return found;
   ResourceObject* entry = new ResourceObject;
   entry->linkResourceAfter(&mResourceList);
   mDictionary.insert(entry, path, name, pathKey, nameKey);
   mFolders.add(entry);
   entry->zipPath = zipPath;
   entry->zipName = zipName;
   return entry;
}

void ResourceManager::recordMissing(const char* path)
{
   if (mLogMissing)
      mMissing.push_back(Str::duplicate(path));
}

ResourceObject* ResourceManager::find(const char* fullPath)
{
   if (!fullPath)
      return nullptr;
   InternedString path, name;
   getPaths(fullPath, path, name);
   ResourceObject* known = mDictionary.find(path, name, keyOf(path), keyOf(name));
   if (known && known->path == path && known->name == name)
      return known;
   // Nothing known under this very spelling: a file on the disk that has
   // it comes first, then one whose name differs from it only in case, and
   // only then an entry so spelt (an archive's).
   char spelling[1024];
   if (!Platform::findFile(fullPath, spelling, sizeof(spelling)) || !isReadablePath(spelling))
   {
      if (!known)
         recordMissing(fullPath);
      return known;
   }
   if (std::strcmp(spelling, fullPath) != 0)
   {
      getPaths(spelling, path, name);
      if (ResourceObject* entry = mDictionary.findExact(path, name, keyOf(path), keyOf(name)))
         return entry;
   }
   ResourceObject* entry = createResource(path, name);
   mDictionary.pushBehind(entry, ResourceObject::LooseFile);
   entry->flags = ResourceObject::LooseFile;
   entry->fileOffset = 0;
   entry->fileSize = entry->compressedSize = U32(std::max(Platform::getFileSize(spelling), 0));
   return entry;
}

ResourceObject* ResourceManager::findKnown(const char* fullPath) const
{
   if (!fullPath || !StringTable)
      return nullptr;
   // Only looked up, never interned: a spelling never interned is known
   // by its key alone.
   const char* slash = std::strrchr(fullPath, '/');
   const char* nameText = slash ? slash + 1 : fullPath;
   InternedString pathKey = nullptr, path = nullptr;
   if (slash) {
      pathKey = StringTable->lookupn(fullPath, dsize_t(slash - fullPath), false);
      if (!pathKey)
         return nullptr;
      path = StringTable->lookupn(fullPath, dsize_t(slash - fullPath), true);
   }
   InternedString nameKey = StringTable->lookup(nameText, false);
   if (!nameKey)
      return nullptr;
   InternedString name = StringTable->lookup(nameText, true);
   return mDictionary.find(path ? path : pathKey, name ? name : nameKey, pathKey, nameKey);
}

bool ResourceManager::isPresent(const ResourceObject* entry)
{
   if (!entry || (entry->flags & ResourceObject::ZipEntry) || !(entry->flags & ResourceObject::LooseFile))
      return entry != nullptr;
   return Platform::isFile(buildPath(entry->path, entry->name));
}

bool ResourceManager::isPresentInSearch(ResourceObject* entry)
{
   if (!entry || (entry->flags & ResourceObject::ZipEntry) || !(entry->flags & ResourceObject::LooseFile))
      return entry != nullptr;
   // A file appears, goes or is renamed only by a change of its folder,
   // which moves the folder's modification time. A time taken within a
   // moment of the look may yet be shared by a change just after it (file
   // systems keep times in coarse steps): such a look is not relied on.
   constexpr S64 kSettled = 1000000000;   // ns
   // A search meets the files of one folder one after another.
   if (!mLastFolder || mLastFolderPath != entry->path)
   {
      mLastFolder = &mFolderLooks[entry->path];
      mLastFolderPath = entry->path;
   }
   FolderLook& folder = *mLastFolder;
   if (folder.search != mSearch)
   {
      folder.search = mSearch;
      File::Identity now;
      S64 clock = 0;
      const bool exists = Platform::getPathIdentity(entry->path ? entry->path : ".", now, clock);
      const bool same = folder.stamp && exists == folder.exists &&
                        (!exists || (now.sameFile(folder.identity) && now.modified == folder.identity.modified &&
                                     now.changed == folder.identity.changed)) &&
                        folder.lookedAt - folder.identity.modified >= kSettled;
      if (!same)
      {
         folder.stamp = ++mLastStamp;
         folder.exists = exists;
         folder.identity = now;
         folder.lookedAt = clock;
      }
   }
   if (entry->lookStamp != folder.stamp)
   {
      // The path is the one the search matched, built again in the same
      // buffer.
      entry->onDisk = folder.exists && Platform::isFile(buildPath(entry->path, entry->name));
      entry->lookStamp = folder.stamp;
   }
   return entry->onDisk;
}

// --------------------------------------------------------------------------
// Mod paths and volumes

void ResourceManager::setModPaths(U32 count, const char** paths)
{
   // Every entry is marked; a rescan marks again the ones it finds. When no
   // path is accepted nothing is rescanned, and the entries keep what they
   // were (a file written since is still a file to read).
   std::vector<std::pair<ResourceObject*, U32>> before;
   for (ResourceObject* e = mResourceList.nextResource; e; e = e->nextResource)
   {
      before.emplace_back(e, e->flags);
      e->flags = ResourceObject::AddedEntry;
   }

   {
      const char* list = Settings::get(sExcludedDirectoriesSetting);
      std::string piece;
      for (const char* c = list;; ++c)
      {
         if (*c == ';' || !*c)
         {
            if (!piece.empty())
               Platform::addExcludedDirectory(piece.c_str());
            piece.clear();
            if (!*c)
               break;
         }
         else
            piece += *c;
      }
   }

   std::string accepted;
   U32 acceptedCount = 0;
   for (U32 i = 0; i < count; i++)
   {
      const char* modPath = paths[i];
      const bool isDir = !std::strchr(modPath, '/') && Platform::isSubDirectory(".", modPath) &&
                         !Platform::isExcludedDirectory(modPath);
      if (!isDir && !addZipVolume(modPath))
      {
         Con::errorf("setModPaths: invalid mod path directory name: '%s'", modPath);
         continue;
      }
      if (isDir)
         addZipVolume(modPath);
      scanDirectory(modPath);
      if (acceptedCount++)
         accepted += ';';
      accepted += modPath;
   }
   Platform::clearExcludedDirectories();

   if (!acceptedCount)
   {
      for (const auto& [entry, flags] : before)
         entry->flags = flags;
      return;
   }
   delete[] mModPaths;
   mModPaths = new char[accepted.size() + 1];
   std::memcpy(mModPaths, accepted.c_str(), accepted.size() + 1);

   for (ResourceObject* e = mResourceList.nextResource; e;)
   {
      ResourceObject* next = e->nextResource;
      if (e->flags == ResourceObject::AddedEntry && !e->instance)
         freeResource(e);
      e = next;
   }
}

void ResourceManager::scanDirectory(const char* path)
{
   Vector<Platform::FileInfo> files;
   Platform::dumpPath(path, files, -1);
   // A link inside the game folder may lead anywhere: what lies outside the
   // game's folders is not listed. Files come grouped by folder: each folder
   // is checked once, and each file that is a link on its own.
   InternedString checkedDirectory = nullptr;
   bool directoryInside = false;
   for (const Platform::FileInfo& f : files)
   {
      if (f.directory != checkedDirectory || !checkedDirectory)
      {
         checkedDirectory = f.directory;
         directoryInside = isReadablePath(f.directory);
      }
      if (!directoryInside || (f.link && !isReadablePath(buildPath(f.directory, f.name))))
         continue;
      ResourceObject* entry = createResource(f.directory, f.name);
      mDictionary.pushBehind(entry, ResourceObject::LooseFile);
      entry->flags = ResourceObject::LooseFile;
      entry->fileOffset = 0;
      entry->fileSize = entry->compressedSize = f.size;
      const char* ext = extensionOf(f.name);
      if (ext && !Str::compareNoCase(ext, ".zip"))
      {
         entry->zipPath = f.directory;
         entry->zipName = f.name;
         openZip(entry);
      }
   }
}

void ResourceManager::enterZipRecords(const ZipAggregate& zip, InternedString zipPath, InternedString zipName)
{
   for (const ZipAggregate::FileEntry& record : zip)
   {
      ResourceObject* entry = createZipResource(record.path, record.fileName, zipPath, zipName);
      entry->flags = ResourceObject::ZipEntry;
      entry->fileSize = record.fileSize;
      entry->compressedSize = record.compressedFileSize;
      entry->fileOffset = record.fileOffset;
      mDictionary.pushBehind(entry, ResourceObject::LooseFile);
   }
}

bool ResourceManager::readZip(ZipAggregate& zip, const char* archive, const char* operation)
{
   if (!zip.openAggregate(archive))
   {
      Con::errorf("Error opening zip (%s), need to handle this better... %s.", archive, zip.getFailure());
      return false;
   }
   // Entries the engine cannot read stay out of the volume; a player missing
   // a mod's files learns why from one line per archive.
   const std::string leftOut = zip.describeLeftOut();
   if (!leftOut.empty())
      Con::warnf("ResourceManager::%s - %s: %s.", operation, archive, leftOut.c_str());
   return true;
}

bool ResourceManager::openZip(ResourceObject* entry)
{
   ZipAggregate zip;
   if (!readZip(zip, buildPath(entry->zipPath, entry->zipName), "openZip"))
      return false;
   rememberArchive(entry->zipPath, entry->zipName, zip.getIdentity());
   enterZipRecords(zip, entry->zipPath, entry->zipName);
   return true;
}

bool ResourceManager::addZipVolume(const char* modPath)
{
   std::string wanted = std::string(modPath) + ".zip";
   // The archive is opened by its bare name, so only one in the game's folder
   // itself can be mounted: the tree below is not walked for it.
   Vector<Platform::FileInfo> files;
   Platform::dumpPath(".", files, 0);
   InternedString zipName = nullptr;
   for (const Platform::FileInfo& f : files)
      if (!Str::compareNoCase(f.name, wanted.c_str()))
      {
         zipName = f.name;
         break;
      }
   if (!zipName)
      return false;

   ZipAggregate zip;
   if (!readZip(zip, zipName, "addZipVolume"))
      return false;
   ResourceObject* entry = createResource(nullptr, zipName);
   mDictionary.pushBehind(entry, ResourceObject::LooseFile);
   entry->flags = ResourceObject::LooseFile;
   entry->fileOffset = 0;
   entry->fileSize = entry->compressedSize = U32(std::max(Platform::getFileSize(zipName), 0));
   entry->zipPath = nullptr;
   entry->zipName = zipName;
   rememberArchive(nullptr, zipName, zip.getIdentity());
   enterZipRecords(zip, nullptr, zipName);
   return true;
}

void ResourceManager::rememberArchive(InternedString zipPath, InternedString zipName, const File::Identity& identity)
{
   for (MountedArchive& archive : mArchives)
      if (archive.path == zipPath && archive.name == zipName)
      {
         archive.identity = identity;
         return;
      }
   mArchives.push_back({zipPath, zipName, identity});
}

const char* ResourceManager::whyNotMounted(const ResourceObject* entry, const FileStream& file) const
{
   const char* const other = "is no longer the archive mounted";
   File::Identity now;
   if (!file.getFileIdentity(now))
      return other;
   for (const MountedArchive& archive : mArchives)
      if (archive.path == entry->zipPath && archive.name == entry->zipName) {
         if (!now.sameFile(archive.identity))
            return other;
         if (!now.sameContent(archive.identity))
            return "was changed after it was mounted (setModPaths mounts it again)";
         return nullptr;
      }
   return other;
}

// --------------------------------------------------------------------------
// Streams

Stream* ResourceManager::openStream(const char* path)
{
   return loadStream(find(path));
}

Stream* ResourceManager::loadStream(ResourceObject* entry)
{
   if (!entry)
      return nullptr;
   if (mEchoFileNames)
      Con::printf("FILE ACCESS: %s/%s", entry->path, entry->name);

   if (entry->flags & ResourceObject::LooseFile)
   {
      // Read where the gate walks, never by the name again: what a link
      // inside the game leads to is read only when it lies inside too.
      FileStream* file = new FileStream;
      if (!file->open(buildPath(entry->path, entry->name), File::Read, true))
      {
         delete file;
         return nullptr;
      }
      entry->fileSize = file->getStreamSize();
      return file;
   }
   if (!(entry->flags & ResourceObject::ZipEntry))
      return nullptr;

   // The archive's name is walked through the gate again, and what it
   // opened must be the file mounted, wherever the name leads now.
   FileStream* file = new FileStream;
   ZipLocalFileHeader header;
   const bool opened = file->open(buildPath(entry->zipPath, entry->zipName), File::Read, true);
   const char* notMounted = opened ? whyNotMounted(entry, *file) : nullptr;
   if (notMounted)
   {
      Con::errorf("ResourceManager::loadStream: '%s' is not read: %s %s.", entry->name,
                  buildPath(entry->zipPath, entry->zipName), notMounted);
      delete file;
      return nullptr;
   }
   if (!opened || !file->setPosition(entry->fileOffset) || !header.readFromStream(*file))
   {
      Con::errorf("ResourceManager::loadStream: '%s' Not in the zip! (%s)", entry->name,
                  buildPath(entry->zipPath, entry->zipName));
      delete file;
      return nullptr;
   }

   Stream* below = file;
   if (header.flags & Zip::Encrypted)
   {
      ZipCryptRStream* crypt = new ZipCryptRStream;
      crypt->setPassword(Zip::getArchivePassword());
      crypt->setFileEndPos(file->getPosition() + entry->compressedSize);
      crypt->setCheckByte(header.getCryptCheckByte());
      if (!crypt->attachStream(file))
      {
         delete crypt;
         delete file;
         return nullptr;
      }
      below = crypt;
   }

   if (header.compressMethod == 0 || entry->fileSize == 0)
   {
      ResizeFilterStream* window = new ResizeFilterStream;
      // The window must lie inside the archive: sizes come from the file.
      if (window->attachStream(below) && window->setStreamOffset(below->getPosition(), entry->fileSize))
         return window;
      delete window;
   }
   else if (header.compressMethod == 8)
   {
      ZipSubRStream* inflate = new ZipSubRStream;
      if (inflate->attachStream(below))
      {
         inflate->setUncompressedSize(entry->fileSize);
         return inflate;
      }
      delete inflate;
   }
   closeStream(below);
   return nullptr;
}

void ResourceManager::closeStream(Stream* stream)
{
   while (FilterStream* filter = dynamic_cast<FilterStream*>(stream))
   {
      stream = filter->getStream();
      filter->detachStream();
      delete filter;
   }
   delete stream;
}

// --------------------------------------------------------------------------
// Instances

ResourceInstance* ResourceManager::construct(ResourceObject* entry, bool computeCrc)
{
   Stream* stream = loadStream(entry);
   if (!stream)
      return nullptr;
   const char* ext = extensionOf(entry->name);
   if (computeCrc || (ext && std::strstr(sCrcExtensions, ext)))
   {
      entry->crc = streamCrc(stream, entry->fileSize, 0xFFFFFFFF);
      stream->setPosition(0);
   }
   else
      entry->crc = 0xFFFFFFFF;

   RESOURCE_CREATE_FN create = findCreateFunction(entry->name);
   if (!create)
   {
      Con::errorf("ResourceObject::construct: NULL resource create function for '%s'.", entry->name);
      closeStream(stream);
      return nullptr;
   }
   ResourceInstance* instance = create(*stream);
   if (instance)
      instance->sourceResource = entry;
   closeStream(stream);
   return instance;
}

ResourceObject* ResourceManager::load(const char* path, bool computeCrc)
{
   ResourceObject* entry = find(path);
   if (!entry)
      return nullptr;
   if (!entry->lockCount && computeCrc && entry->instance)
      entry->destruct();
   entry->lockCount++;
   entry->unlinkPurge();
   if (!entry->instance)
   {
      entry->instance = construct(entry, computeCrc);
      if (!entry->instance)
      {
         entry->lockCount--;
         return nullptr;
      }
   }
   return entry;
}

ResourceInstance* ResourceManager::loadInstance(const char* path, bool computeCrc)
{
   ResourceObject* entry = find(path);
   return entry ? construct(entry, computeCrc) : nullptr;
}

void ResourceManager::unlock(ResourceObject* entry)
{
   if (!entry || entry->lockCount <= 0)
      return;
   if (--entry->lockCount == 0)
      entry->linkPurgeAfter(&mPurgeList);
}

bool ResourceManager::add(const char* fullPath, ResourceInstance* instance, bool keepLocked)
{
   InternedString path, name;
   getPaths(fullPath, path, name);
   ResourceObject* entry = createResource(path, name);
   if (entry->instance)
      return false;
   mDictionary.pushBehind(entry, ResourceObject::LooseFile | ResourceObject::ZipEntry);
   entry->instance = instance;
   instance->sourceResource = entry;
   entry->lockCount = keepLocked ? 2 : 1;
   unlock(entry);
   return true;
}

void ResourceManager::purge()
{
   while (ResourceObject* entry = mPurgeList.next)
      purge(entry);
}

void ResourceManager::purge(ResourceObject* entry)
{
   if (!entry || entry->lockCount > 0)
      return;
   entry->unlinkPurge();
   entry->destruct();
   if (entry->flags & ResourceObject::AddedEntry)
      freeResource(entry);
}

void ResourceManager::freeResource(ResourceObject* entry)
{
   entry->destruct();
   entry->unlinkPurge();
   entry->unlinkResource();
   mDictionary.remove(entry);
   mFolders.remove(entry);
   delete entry;
   mFreedCount++;
}

// --------------------------------------------------------------------------
// Files and queries

namespace
{
/// Why a path the walk could not follow to its end is refused: the folder
/// that may not be entered, or the file standing where a folder is needed,
/// named as the path names it where it can be found there.
void describeBlocked(const char* path, int error, const char* stuck, char* out, U32 size)
{
   std::string text = path;
   std::replace(text.begin(), text.end(), '\\', '/');
   // The path up to the component the walk stopped at (a link may have
   // brought it from elsewhere: then the component alone is named).
   std::string before;
   bool found = false;
   for (std::size_t at = 0; stuck[0] && at <= text.size();) {
      std::size_t end = text.find('/', at);
      if (end == std::string::npos)
         end = text.size();
      if (text.compare(at, end - at, stuck) == 0 && end - at == std::strlen(stuck)) {
         before = text.substr(0, at ? at - 1 : 0);
         found = true;
         break;
      }
      at = end + 1;
   }
   const std::string named = found ? (before.empty() ? std::string(stuck) : before + "/" + stuck) : std::string(stuck);
   if (error == ENOTDIR)
      std::snprintf(out, size, "'%s' is a file, not a folder", named.c_str());
   else if ((error == EACCES || error == EPERM) && found)
      std::snprintf(out, size, "the folder '%s' may not be entered (%s)", before.empty() ? "." : before.c_str(),
                    std::strerror(error));
   else if (stuck[0])
      std::snprintf(out, size, "'%s' cannot be reached (%s)", named.c_str(), std::strerror(error));
   else
      std::snprintf(out, size, "%s", std::strerror(error));
}
}

bool ResourceManager::isWritablePath(const char* path, bool warn, bool atTop)
{
   if (atTop && path && *path && !std::strchr(path, '/'))
   {
      const std::string inFolder = std::string("./") + path;
      return isWritablePath(inFolder.c_str(), warn, true);
   }
   const char* reason = nullptr;
   // A data folder that cannot be made is the cause to name, not a way out.
   char dataFolderProblem[1400];
   char blocked[1400];
   char stuck[512];
   int error = 0;
   // Nothing a game writes lies beside main.cs, however the path reaches
   // that folder ("./", its full name, a link), but the few files the
   // engine keeps there (the log, screenshots).
   if (!path || (!atTop && (!std::strchr(path, '/') || Platform::liesDirectlyIn(path, Platform::getWorkingDirectory()))))
      reason = TopFolderReason;
   else if ((error = Platform::whyOutsideFileRoots(path, stuck, sizeof(stuck))) != 0)
   {
      if (Platform::describeUserDataFolderProblem(path, dataFolderProblem, sizeof(dataFolderProblem)))
         reason = dataFolderProblem;
      else if (error == EXDEV)
         reason = "it leads outside the game's folders";
      else
      {
         describeBlocked(path, error, stuck, blocked, sizeof(blocked));
         reason = blocked;
      }
   }
   if (reason && warn)
      Con::warnf("Refused to write '%s': %s.", path ? path : "", reason);
   return !reason;
}

bool ResourceManager::isReadablePath(const char* path)
{
   return path && *path && Platform::isInsideFileRoots(path);
}

bool ResourceManager::openFileForWrite(FileStream& stream, const char* fullPath, U32 mode, bool atTop)
{
   if (!isWritablePath(fullPath, true, atTop))
      return false;
   // Each refusal from here on is the system's (a folder or a file that may
   // not be written, a full disk): the line names the file and that reason.
   if (!Platform::createPath(fullPath))
   {
      Con::errorf("Could not write '%s': %s.", fullPath, Platform::fileErrorText(errno));
      return false;
   }
   if (!stream.open(fullPath, File::AccessMode(mode)))
   {
      // A FIFO, a device or a socket at the name has had its line.
      if (stream.getError() != ENXIO)
         Con::errorf("Could not write '%s': %s.", fullPath, Platform::fileErrorText(stream.getError()));
      return false;
   }
   // A replacement that fails leaves no file where none stood: its name
   // becomes known once the file is kept.
   if (mode == File::WriteReplace)
      stream.setOnKept([written = std::string(fullPath)] {
         // The manager may be gone by the time a stream kept to the end closes.
         if (::ResourceManager)
            ::ResourceManager->noteWritten(written.c_str());
      });
   else
      noteWritten(fullPath);
   return true;
}

void ResourceManager::noteWritten(const char* fullPath)
{
   // Written where the name's case led: a file whose name differs from it
   // only in case took the text when there was no file of that very name.
   char spelling[1024];
   InternedString path, name;
   getPaths(Platform::findFile(fullPath, spelling, sizeof(spelling)) ? spelling : fullPath, path, name);
   ResourceObject* entry = createResource(path, name);
   entry->flags = ResourceObject::LooseFile;
   entry->fileOffset = 0;
   entry->fileSize = 0;
   entry->compressedSize = 0;
}

bool ResourceManager::getCrc(const char* path, U32& crcOut, U32 initialCrc)
{
   ResourceObject* entry = find(path);
   if (!entry || !(entry->flags & (ResourceObject::LooseFile | ResourceObject::ZipEntry)) || entry->lockCount)
      return false;
   entry->unlinkPurge();
   entry->destruct();
   Stream* stream = loadStream(entry);
   if (!stream)
      return false;
   crcOut = streamCrc(stream, entry->fileSize, initialCrc);
   closeStream(stream);
   return true;
}

U32 ResourceManager::getSize(const char* path)
{
   ResourceObject* entry = find(path);
   return entry ? entry->fileSize : 0;
}

const char* ResourceManager::getPathOf(const char* path)
{
   ResourceObject* entry = find(path);
   return entry ? entry->path : nullptr;
}

const char* ResourceManager::getFullPath(const char* path, char* buffer, U32 bufferSize)
{
   ResourceObject* entry = find(path);
   if (entry && entry->path)
      std::snprintf(buffer, bufferSize, "%s/%s", entry->path, entry->name);
   else if (entry)
      std::snprintf(buffer, bufferSize, "%s", entry->name);
   else
      std::snprintf(buffer, bufferSize, "%s", path);
   return buffer;
}

InternedString ResourceManager::getModPathOf(const char* path)
{
   if (!mModPaths)
      return nullptr;
   ResourceObject* entry = find(path);
   if (!entry || !entry->path)
      return nullptr;
   const char* at = mModPaths;
   while (*at)
   {
      const char* end = std::strchr(at, ';');
      const dsize_t length = end ? dsize_t(end - at) : std::strlen(at);
      char buffer[260];
      if (length < sizeof(buffer))
      {
         std::memcpy(buffer, at, length);
         buffer[length] = '\0';
         if (!std::strncmp(entry->path, buffer, length))
            return StringTable->insert(buffer);
      }
      if (!end)
         break;
      at = end + 1;
   }
   return nullptr;
}

bool ResourceObject::getFileTimes(FileTime* createTime, FileTime* modifyTime) const
{
   // Entries are relative to the working directory, so the relative path
   // names the same file; a root entry simply has no directory part. An
   // archive entry changes when its archive is replaced, so it has the
   // archive's times: a script compiled from an older release is then older
   // than the entry.
   if (flags & ZipEntry)
      return Platform::getFileTimes(ResourceManager::buildPath(zipPath, zipName), createTime, modifyTime);
   return Platform::getFileTimes(ResourceManager::buildPath(path, name), createTime, modifyTime);
}

ResourceObject* ResourceManager::findMatch(const char* pattern, const char** fullPathOut, ResourceObject* after)
{
   ResourceObject* found = mFolders.findMatch(pattern, false, after, mFreedCount);
   if (found)
      *fullPathOut = buildPath(found->path, found->name);
   return found;
}

ResourceObject* ResourceManager::findMatchMultiExprs(const char* patterns, const char** fullPathOut,
                                                     ResourceObject* after)
{
   ResourceObject* found = mFolders.findMatch(patterns, true, after, mFreedCount);
   if (found)
      *fullPathOut = buildPath(found->path, found->name);
   return found;
}

S32 ResourceManager::findMatches(FindMatch* matcher)
{
   U32 used = 0;
   for (ResourceObject* e = mResourceList.nextResource; e && !matcher->isFull(); e = e->nextResource)
   {
      const char* full = buildPath(e->path, e->name);
      const U32 length = U32(std::strlen(full));
      if (used + length > sizeof(sMatchBuffer) - 1)
         break;
      std::memcpy(sMatchBuffer + used, full, length + 1);
      if (matcher->findMatch(sMatchBuffer + used))
         used += length + 1;
   }
   return S32(matcher->numMatches());
}

void ResourceManager::sortByLocation(Vector<const char*>& paths)
{
   struct Keyed
   {
      const char* text;
      uintptr_t path, name;
      U32 offset;
   };
   std::vector<Keyed> keyed;
   for (const char* p : paths)
   {
      ResourceObject* e = find(p);
      keyed.push_back({p, uintptr_t(e ? e->path : nullptr), uintptr_t(e ? e->name : nullptr), e ? e->fileOffset : 0});
   }
   std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
      if (a.path != b.path)
         return a.path < b.path;
      if (a.name != b.name)
         return a.name < b.name;
      return a.offset < b.offset;
   });
   for (U32 i = 0; i < keyed.size(); i++)
      paths[i] = keyed[i].text;
}

void ResourceManager::setMissingFileLogging(bool on)
{
   mLogMissing = on;
   if (!on)
      clearMissingFileList();
}

bool ResourceManager::getMissingFileList(Vector<char*>& list)
{
   if (mMissing.empty())
      return false;
   for (char* name : mMissing)
   {
      bool held = false;
      for (char* have : list)
         held = held || !std::strcmp(have, name);
      if (held)
         Memory::release(name);
      else
         list.push_back(name);
   }
   mMissing.clear();
   return true;
}

void ResourceManager::clearMissingFileList()
{
   for (char* name : mMissing)
      Memory::release(name);
   mMissing.clear();
}

// --------------------------------------------------------------------------
// Handles

ResourceHandle::ResourceHandle(const char* path, bool computeCrc)
{
   if (::ResourceManager)
      mObject = ::ResourceManager->load(path, computeCrc);
}

ResourceHandle::ResourceHandle(const ResourceHandle& other) : mObject(other.mObject)
{
   if (mObject)
      mObject->lockCount++;
}

ResourceHandle& ResourceHandle::operator=(const ResourceHandle& other)
{
   if (this != &other)
   {
      unlock();
      mObject = other.mObject;
      if (mObject)
      {
         mObject->lockCount++;
         mObject->unlinkPurge();
      }
   }
   return *this;
}

void ResourceHandle::unlock()
{
   if (mObject && ::ResourceManager)
      ::ResourceManager->unlock(mObject);
   mObject = nullptr;
}
