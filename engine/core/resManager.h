#pragma once
// The engine's single view of its data files: loose files under the mod
// folders and entries of zip archives mounted as volumes, opened as streams,
// built into shared objects by extension, and purged when nobody holds them.
// Loose files always win over archive entries of the same path.
#include "base/types.h"
#include "platform/platformFile.h"
#include "core/resDictionary.h"
#include "core/resFolderIndex.h"
#include "core/resourceObject.h"
#include "base/tVector.h"

#include <unordered_map>

class Stream;
class FileStream;
class FindMatch;

typedef ResourceInstance* (*RESOURCE_CREATE_FN)(Stream& stream);

class ResourceManager
{
public:
   static void create();
   static void destroy();

   ResourceManager();
   ~ResourceManager();

   void registerExtension(const char* fileName, RESOURCE_CREATE_FN createFunction);

   void setModPaths(U32 count, const char** paths);
   const char* getModPathString() const { return mModPaths ? mModPaths : ""; }

   /// The entry of a path: the one of its very spelling, else a file on the
   /// disk of that spelling or, failing that, of one differing only in case
   /// (entered now), else an entry whose spelling differs only in case.
   ResourceObject* find(const char* path);
   /// The entry the manager already has for a path, or null. Unlike find it
   /// never looks on the disk and keeps no copy of a path it does not know,
   /// so names from outside may be tried at no lasting cost.
   ResourceObject* findKnown(const char* path) const;
   /// Whether a loose file's entry still has its file on the disk (another
   /// program may have removed or renamed it since it became known); an
   /// archive entry, or one added without a file, always has.
   bool isPresent(const ResourceObject* entry);
   /// Starts a search (a listing or a count) over the entries.
   void beginSearch() { mSearch++; }
   /// isPresent for the entries a search meets: each folder is looked at
   /// once a search, and a file again only when its folder has changed
   /// since the file was last looked at.
   bool isPresentInSearch(ResourceObject* entry);
   ResourceObject* load(const char* path, bool computeCrc = false);
   void unlock(ResourceObject* entry);
   ResourceInstance* loadInstance(const char* path, bool computeCrc = false);

   Stream* openStream(const char* path);
   Stream* loadStream(ResourceObject* entry);
   void closeStream(Stream* stream);

   bool add(const char* path, ResourceInstance* instance, bool keepLocked = false);
   void purge();
   /// Frees the object built for an entry now, rather than at the next
   /// purge, when nobody holds it.
   void purge(ResourceObject* entry);
   void freeResource(ResourceObject* entry);

   /// Opens a file of the game for writing, making its folders. A whole
   /// file (WriteReplace, the default) takes its name only when its stream
   /// closes whole, so a failed write keeps the old file; a file written
   /// as it goes (a log, a recording, an append) passes Write or
   /// WriteAppend.
   /// With atTop a file may lie at the top of the game's folder (a log, a
   /// screenshot). A refusal prints one line naming the file and its reason.
   bool openFileForWrite(FileStream& stream, const char* path, U32 mode = File::WriteReplace, bool atTop = false);
   /// Enters a file just written as a known loose file.
   void noteWritten(const char* path);
   bool getCrc(const char* path, U32& crcOut, U32 initialCrc = 0xFFFFFFFF);

   U32 getSize(const char* path);
   const char* getPathOf(const char* path);
   const char* getFullPath(const char* path, char* buffer, U32 bufferSize);
   InternedString getModPathOf(const char* path);

   ResourceObject* findMatch(const char* pattern, const char** fullPathOut, ResourceObject* after = nullptr);
   ResourceObject* findMatchMultiExprs(const char* patterns, const char** fullPathOut,
                                       ResourceObject* after = nullptr);
   S32 findMatches(FindMatch* matcher);
   /// The folders below `path` (matched without case, as searches match;
   /// "" for all) that hold entries of mounted archives, each as spelt. A
   /// folder holding only folders is none of them: it begins their paths.
   void archiveFolders(const char* path, std::vector<InternedString>& out) const
   {
      mFolders.foldersBelow(path, ResourceObject::ZipEntry, out);
   }
   void sortByLocation(Vector<const char*>& paths);

   void setFileNameEcho(bool on) { mEchoFileNames = on; }
   void setMissingFileLogging(bool on);
   bool getMissingFileList(Vector<char*>& list);
   void clearMissingFileList();
   /// Whether a write to `path` would be let through; `warn` prints the one
   /// warning naming the path and why it is refused.
   bool isWritablePath(const char* path, bool warn = false, bool atTop = false);
   /// Why nothing is written at the top of the game's folder (a bare file
   /// name), and where to write instead.
   static constexpr const char* TopFolderReason =
      "it would lie at the top of the game's folder; files are written inside a folder of the game, or in the data "
      "folder \"!/\"";
   /// Whether a loose file at `path` may be read: inside the game's folder
   /// tree or the per-user data folder, links followed.
   bool isReadablePath(const char* path);

   bool addZipVolume(const char* modPath);
   void scanDirectory(const char* path);
   bool openZip(ResourceObject* entry);

   static const char* buildPath(InternedString path, InternedString name);
   /// The folder and name of a path, interned as spelt.
   static void getPaths(const char* fullPath, InternedString& path, InternedString& name);
   /// The dictionary's key of a spelling: the form every spelling that
   /// differs from it only in ASCII case interns to.
   static InternedString keyOf(InternedString spelling);

   ResourceObject* createResource(InternedString path, InternedString name);
   ResourceObject* createZipResource(InternedString path, InternedString name, InternedString zipPath,
                                     InternedString zipName);
   ResourceObject* firstResource() const { return mResourceList.nextResource; }
   /// How many entries have been freed so far: an entry kept between calls
   /// is still one while this has not changed.
   U64 freedCount() const { return mFreedCount; }
   /// The constructor registered for the extension of `name` (compared
   /// without case), or null.
   RESOURCE_CREATE_FN findCreateFunction(const char* name) const;

private:
   struct Registered
   {
      InternedString extension;
      RESOURCE_CREATE_FN create;
      Registered* next;
   };

   ResourceInstance* construct(ResourceObject* entry, bool computeCrc);
   void recordMissing(const char* path);
   /// Reads an archive's directory, printing why it cannot be read or which
   /// of its entries are left out.
   bool readZip(class ZipAggregate& zip, const char* archive, const char* operation);
   void enterZipRecords(const class ZipAggregate& zip, InternedString zipPath, InternedString zipName);
   /// Which file a mounted archive was read from, by its folder and name:
   /// its entries are read from that file only, so an archive swapped after
   /// mounting (for a link leading out, or another file) is not read, nor
   /// one rewritten in place, whose entries no longer lie where they did.
   struct MountedArchive
   {
      InternedString path;
      InternedString name;
      File::Identity identity;
   };
   void rememberArchive(InternedString zipPath, InternedString zipName, const File::Identity& identity);
   /// Why `file` cannot be read as the archive an entry was mounted from, or
   /// null when it is that archive, unchanged since it was mounted.
   const char* whyNotMounted(const ResourceObject* entry, const FileStream& file) const;

   char* mModPaths = nullptr;
   ResourceObject mPurgeList;
   ResourceObject mResourceList;
   ResDictionary mDictionary;
   ResFolderIndex mFolders;
   bool mEchoFileNames = false;
   bool mLogMissing = false;
   Vector<char*> mMissing;
   Registered* mRegistered = nullptr;
   Vector<MountedArchive> mArchives;
   U64 mFreedCount = 0;
   /// What a search saw of a folder holding loose files: its identity and
   /// times, and the stamp its files' looks carry while it stays so.
   struct FolderLook
   {
      U64 search = 0;   ///< the search that looked at it last
      U32 stamp = 0;
      bool exists = false;
      File::Identity identity;
      S64 lookedAt = 0;   ///< when, in the file system's clock (ns)
   };
   std::unordered_map<InternedString, FolderLook> mFolderLooks;
   U64 mSearch = 0;
   U32 mLastStamp = 0;
   InternedString mLastFolderPath = nullptr;
   FolderLook* mLastFolder = nullptr;   ///< elements keep their place in the map
};

/// The program's one manager, between `ResourceManager::create` and `destroy`.
extern class ResourceManager* ResourceManager;
