/*
 * Answers wildcard searches by merging per-folder lists instead of walking every entry. add
 * numbers the entries in rising order and links each at the front of its folder's list.
 * startSearch picks the folders a pattern can reach and puts one entry of each on a heap, from
 * which findMatch takes the newest, tests its full path and moves on in that folder. The search
 * stays in the members between calls, so a caller continues it by passing back the entry it last
 * got.
 */
#include "core/resFolderIndex.h"

#include <algorithm>

#include "core/findMatch.h"
#include "core/resManager.h"
#include "core/resourceObject.h"

namespace
{
/// Capitals as the wildcard match folds letters.
char folded(char c)
{
   return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// True when b is the newer one. Used as the heap's less-than, this brings the highest sequence to
// the top.
bool newer(const ResourceObject* a, const ResourceObject* b)
{
   return a->sequence < b->sequence;
}
}

void ResFolderIndex::add(ResourceObject* entry)
{
   entry->sequence = ++mMade;
   // Pointers to a Folder and to its first field are kept elsewhere. They stay valid because an
   // unordered_map does not move its elements when it grows, and no folder is erased, even when
   // emptied.
   auto [at, made] = mFolders.try_emplace(entry->path);
   Folder& folder = at->second;
   if (made) {
      folder.path = entry->path;
      if (entry->path) {
         for (const char* c = entry->path; *c; ++c)
            folder.key += folded(*c);
         folder.key += '/';
      }
      // Folders spelt "Data" and "data" share the key "DATA/", hence a multimap.
      mByKey.emplace(folder.key, &folder);
   }
   entry->nextInFolder = folder.first;
   // prevInFolder holds the address of whichever pointer leads to the entry, so remove needs
   // neither the folder nor a special case for the first entry.
   if (folder.first)
      folder.first->prevInFolder = &entry->nextInFolder;
   folder.first = entry;
   entry->prevInFolder = &folder.first;
}

void ResFolderIndex::remove(ResourceObject* entry)
{
   // Null marks an entry that is in no list, so removing it twice is harmless.
   if (!entry->prevInFolder)
      return;
   *entry->prevInFolder = entry->nextInFolder;
   if (entry->nextInFolder)
      entry->nextInFolder->prevInFolder = entry->prevInFolder;
   entry->prevInFolder = nullptr;
   entry->nextInFolder = nullptr;
}

void ResFolderIndex::foldersBelow(const char* path, U32 flags, std::vector<InternedString>& out) const
{
   std::string prefix;
   for (const char* c = path ? path : ""; *c; ++c)
      prefix += folded(*c);
   // The slash keeps "BASE/" from also matching "BASE2/".
   if (!prefix.empty())
      prefix += '/';
   for (auto at = mByKey.lower_bound(prefix); at != mByKey.end() && !at->first.compare(0, prefix.size(), prefix);
        ++at) {
      const Folder& folder = *at->second;
      // A key as long as the prefix is the folder itself, in whatever case, and not one below it.
      if (folder.key.size() == prefix.size())
         continue;
      for (const ResourceObject* entry = folder.first; entry; entry = entry->nextInFolder)
         if (entry->flags & flags) {
            out.push_back(folder.path);
            break;
         }
   }
}

void ResFolderIndex::foldersFor(const char* pattern, U32 length, std::vector<Folder*>& out)
{
   // Up to its first wildcard a pattern matches only itself: a full path
   // starts with that text, so its folder either starts with it too or is
   // the folder that text ends in.
   std::string fixed;
   for (U32 i = 0; i < length && pattern[i] != '*' && pattern[i] != '?'; i++)
      fixed += folded(pattern[i]);
   auto take = [&](Folder* folder) {
      // Several patterns may reach the same folder. Without the stamp its entries would be on the
      // heap twice and be returned twice.
      if (folder->stamp != mStamp) {
         folder->stamp = mStamp;
         out.push_back(folder);
      }
   };
   for (auto at = mByKey.lower_bound(fixed); at != mByKey.end() && !at->first.compare(0, fixed.size(), fixed); ++at)
      take(at->second);
   const std::string::size_type slash = fixed.rfind('/');
   const std::string container = slash == std::string::npos ? std::string() : fixed.substr(0, slash + 1);
   // For "base/da*" the loop above finds "BASE/DATA/" and this adds "BASE/", where "base/data.cs"
   // would lie. Fixed text that is empty or ends in a slash equals its container, which the loop
   // has already taken.
   if (container.size() != fixed.size())
      for (auto [at, end] = mByKey.equal_range(container); at != end; ++at)
         take(at->second);
}

void ResFolderIndex::startSearch(const char* patterns, bool multi, ResourceObject* after, U64 freedCount)
{
   mPatterns = patterns;
   mMulti = multi;
   mFreed = freedCount;
   mNext.clear();
   mStamp++;
   std::vector<Folder*> folders;
   if (!multi)
      foldersFor(patterns, U32(mPatterns.size()), folders);
   else
      for (const char* p = patterns; *p;) {
         while (*p == ' ' || *p == '\t')
            ++p;
         const char* start = p;
         while (*p && *p != ' ' && *p != '\t')
            ++p;
         if (p != start)
            foldersFor(start, U32(p - start), folders);
      }
   // Each folder from its newest entry older than the one the search goes
   // on from.
   for (Folder* folder : folders) {
      ResourceObject* entry = folder->first;
      // Reads after's sequence, so after must not have been freed. Equality skips after itself.
      while (entry && after && entry->sequence >= after->sequence)
         entry = entry->nextInFolder;
      if (entry)
         mNext.push_back(entry);
   }
   std::make_heap(mNext.begin(), mNext.end(), newer);
}

ResourceObject* ResFolderIndex::findMatch(const char* patterns, bool multi, ResourceObject* after, U64 freedCount)
{
   // Entries made since the search began are newer than any it has yet to
   // return, so only a freed entry stops it from going on.
   if (!after || after != mLast || freedCount != mFreed || multi != mMulti || mPatterns != patterns)
      startSearch(patterns, multi, after, freedCount);
   // Cleared first, so that a search that has run out is not mistaken for one that can go on.
   mLast = nullptr;
   while (!mNext.empty()) {
      std::pop_heap(mNext.begin(), mNext.end(), newer);
      ResourceObject* entry = mNext.back();
      // The folder's next older entry replaces the one taken. With entries 9 and 4 in one folder
      // and 7 in another, the order is 9, 7, 4.
      if (entry->nextInFolder) {
         mNext.back() = entry->nextInFolder;
         std::push_heap(mNext.begin(), mNext.end(), newer);
      } else
         mNext.pop_back();
      const char* full = ResourceManager::buildPath(entry->path, entry->name);
      if (multi ? FindMatch::isMatchMultiExprs(patterns, full, false) : FindMatch::isMatch(patterns, full, false)) {
         mLast = entry;
         return entry;
      }
   }
   return nullptr;
}
