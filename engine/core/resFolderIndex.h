#pragma once
// The resource manager's entries by folder, for searches: each folder's
// entries newest first (the order of the list of all entries), and the
// folders by their names in capitals, so that a search walks only the
// folders its pattern's fixed start can reach, however many other entries
// the mounted archives hold. A search that goes on from the entry the last
// one returned picks up where that one stood.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/stringTable.h"
#include "base/types.h"

class ResourceObject;

class ResFolderIndex
{
public:
   /// Enters an entry just made (its folder and name set); it is the newest.
   void add(ResourceObject* entry);
   void remove(ResourceObject* entry);

   /// The first entry after `after` (from the newest when null), in the
   /// order of the list of all entries, whose full path matches `patterns`:
   /// one pattern or, with `multi`, several separated by spaces or tabs.
   /// `freedCount` is the manager's count of freed entries: a search goes on
   /// from where it stood only while none has been freed since.
   ResourceObject* findMatch(const char* patterns, bool multi, ResourceObject* after, U64 freedCount);

   /// The folders below `path` (compared without case, as searches match;
   /// null or "" for the root) that hold an entry with a flag of `flags`,
   /// each as spelt. A folder that holds only folders is none of them.
   void foldersBelow(const char* path, U32 flags, std::vector<InternedString>& out) const;

private:
   struct Folder
   {
      InternedString path = nullptr;
      /// The folder's path in capitals and a "/" ("" at the root).
      std::string key;
      ResourceObject* first = nullptr;
      U64 stamp = 0;
   };
   /// Adds the folders whose entries `pattern` may match to `out`, each once
   /// a search.
   void foldersFor(const char* pattern, U32 length, std::vector<Folder*>& out);
   void startSearch(const char* patterns, bool multi, ResourceObject* after, U64 freedCount);

   std::unordered_map<InternedString, Folder> mFolders;
   std::multimap<std::string, Folder*> mByKey;
   U64 mMade = 0;
   U64 mStamp = 0;

   // The search under way: its patterns, the entry it returned last, and
   // the next entry of each folder it walks, the newest on top.
   std::string mPatterns;
   bool mMulti = false;
   U64 mFreed = 0;
   ResourceObject* mLast = nullptr;
   std::vector<ResourceObject*> mNext;
};
