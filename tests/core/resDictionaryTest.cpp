/*
 * Pins down how the resource table stores and finds entries keyed by the addresses of interned
 * path and name strings. Each test puts entries into a fresh ResDictionary, then checks lookups
 * and the nextEntry chain. Entries with equal keys share a chain with the newest at its head,
 * unless pushBehind moves one further back. The table holds pointers to entries that the tests
 * own, so an entry has to stay at its address while the table is in use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/resDictionary.h"
#include "core/resourceObject.h"

namespace
{
// Interned strings are compared by address only, so distinct static arrays
// stand in for them here.
const char gDir[] = "data";
const char gOtherDir[] = "data";
const char gName[] = "a.png";
const char gZip1[] = "one.zip";
const char gZip2[] = "two.zip";

// Starts at the entry find returns and follows nextEntry to the end. A chain may also carry
// entries of other keys, so those are skipped; with no match at all the result is empty.
std::vector<U32> chainFlags(ResDictionary& dict, InternedString path, InternedString name)
{
   std::vector<U32> flags;
   for (ResourceObject* walk = dict.find(path, name, path, name); walk; walk = walk->nextEntry)
      if (walk->path == path && walk->name == name)
         flags.push_back(walk->flags);
   return flags;
}
}

TEST(ResDictionary, FindsByPointerKeys)
{
   ResDictionary dict;
   ResourceObject loose, inZip1, inZip2;
   inZip1.flags = inZip2.flags = ResourceObject::ZipEntry;
   inZip1.zipName = gZip1;
   inZip2.zipName = gZip2;
   dict.insert(&inZip1, gDir, gName, gDir, gName);
   dict.insert(&inZip2, gDir, gName, gDir, gName);
   // A new entry starts as AddedEntry. Once loose is changed to LooseFile no entry carries that
   // flag, which is why the lookup by AddedEntry further down finds nothing.
   EXPECT_EQ(loose.flags, U32(ResourceObject::AddedEntry));
   loose.flags = ResourceObject::LooseFile;
   dict.insert(&loose, gDir, gName, gDir, gName);
   EXPECT_EQ(dict.getCount(), 3u);
   EXPECT_EQ(loose.path, gDir);

   EXPECT_EQ(dict.find(gDir, gName, gDir, gName), &loose);
   // Equal text at another address is another key.
   EXPECT_EQ(dict.find(gOtherDir, gName, gOtherDir, gName), nullptr);
   EXPECT_EQ(dict.find(nullptr, gName, nullptr, gName), nullptr);
   EXPECT_EQ(dict.find(gDir, gName, gDir, gName, nullptr, gZip1), &inZip1);
   EXPECT_EQ(dict.find(gDir, gName, gDir, gName, nullptr, gZip2), &inZip2);
   // The archive's path and name must both match: inZip2 has the right zipName, but no archive
   // path was set on it.
   EXPECT_EQ(dict.find(gDir, gName, gDir, gName, gDir, gZip2), nullptr);
   // Both archive entries carry ZipEntry, and the one inserted last wins.
   EXPECT_EQ(dict.find(gDir, gName, gDir, gName, U32(ResourceObject::ZipEntry)), &inZip2);
   EXPECT_EQ(dict.find(gDir, gName, gDir, gName, U32(ResourceObject::AddedEntry)), nullptr);

   dict.remove(&loose);
   dict.remove(&loose); // not there any more: ignored
   EXPECT_EQ(dict.getCount(), 2u);
   EXPECT_EQ(dict.find(gDir, gName, gDir, gName), &inZip2);

   ResourceObject atRoot;
   dict.insert(&atRoot, nullptr, gName, nullptr, gName);
   EXPECT_EQ(dict.find(nullptr, gName, nullptr, gName), &atRoot);
}

TEST(ResDictionary, ASpellingFindsItsOwnEntryBeforeOthersOfItsKey)
{
   // Readme.txt and README.TXT share the key of the spelling interned first.
   static const char key[] = "Readme.txt", upper[] = "README.TXT", lower[] = "readme.txt";
   ResDictionary dict;
   ResourceObject first, second;
   dict.insert(&first, gDir, key, gDir, key);
   dict.insert(&second, gDir, upper, gDir, key);
   EXPECT_EQ(dict.getCount(), 2u);
   EXPECT_EQ(second.nameKey, key);
   // The chain runs second, first, yet an exact spelling is preferred over the head, so key finds
   // first.
   EXPECT_EQ(dict.find(gDir, key, gDir, key), &first);
   EXPECT_EQ(dict.find(gDir, upper, gDir, key), &second);
   // A third spelling finds the first entry of the chain, exactly nothing.
   EXPECT_EQ(dict.find(gDir, lower, gDir, key), &second);
   EXPECT_EQ(dict.findExact(gDir, lower, gDir, key), nullptr);
   EXPECT_EQ(dict.findExact(gDir, key, gDir, key), &first);
   dict.remove(&second);
   EXPECT_EQ(dict.find(gDir, upper, gDir, key), &first);
}

TEST(ResDictionary, PushBehindKeepsLooseFilesFirst)
{
   ResDictionary dict;
   ResourceObject loose1, loose2, zipA, zipB;
   ResourceObject* mounted[] = {&zipA, &zipB};
   for (ResourceObject* zip : mounted)
   {
      dict.insert(zip, gDir, gName, gDir, gName);
      // The entry's own flag is set only afterwards, so during the move just the entries placed
      // earlier can count as loose. The chain grows as zipA; zipB, zipA; loose1, zipB, zipA;
      // loose1, loose2, zipB, zipA.
      dict.pushBehind(zip, ResourceObject::LooseFile);
      zip->flags = ResourceObject::ZipEntry;
   }
   for (ResourceObject* file : {&loose1, &loose2})
   {
      dict.insert(file, gDir, gName, gDir, gName);
      dict.pushBehind(file, ResourceObject::LooseFile);
      file->flags = ResourceObject::LooseFile;
   }
   EXPECT_EQ(dict.getCount(), 4u);
   // Loose files lead in the order they were placed; of the archive entries
   // the one mounted last comes first.
   EXPECT_EQ(dict.find(gDir, gName, gDir, gName), &loose1);
   EXPECT_EQ(loose1.nextEntry, &loose2);
   EXPECT_EQ(loose2.nextEntry, &zipB);
   EXPECT_EQ(zipB.nextEntry, &zipA);
   EXPECT_EQ(chainFlags(dict, gDir, gName), (std::vector<U32>{2, 2, 1, 1}));
}

TEST(ResDictionary, GrowthKeepsEveryEntryAndChainOrder)
{
   ResDictionary dict;
   EXPECT_EQ(dict.getCapacity(), 1023u);
   // Keys at high addresses exercise the unsigned bucket arithmetic.
   std::unique_ptr<char[]> names(new char[1100]);
   std::vector<ResourceObject> entries(1100);
   ResourceObject shadowed;
   dict.insert(&shadowed, gDir, &names[0], gDir, &names[0]);
   for (U32 i = 0; i < entries.size(); i++)
   {
      dict.insert(&entries[i], gDir, &names[i], gDir, &names[i]);
      // shadowed plus entries 0 to 1021 make 1023 entries, which still fit the first capacity. A
      // later insert grows the table to 2 * 1023 - 1 = 2045.
      if (i == 1021)
      {
         EXPECT_EQ(dict.getCapacity(), 1023u);
      }
   }
   EXPECT_EQ(dict.getCount(), 1101u);
   EXPECT_EQ(dict.getCapacity(), 2045u);
   for (U32 i = 0; i < entries.size(); i++)
      ASSERT_EQ(dict.find(gDir, &names[i], gDir, &names[i]), &entries[i]) << i;
   // The later entry of one key still shadows the earlier one.
   ResourceObject* walk = &entries[0];
   while (walk && walk != &shadowed)
      walk = walk->nextEntry;
   EXPECT_EQ(walk, &shadowed);

   // Close to the top of the address space; used only as a key, never read through.
   const char* high = reinterpret_cast<const char*>(~uintptr_t(0) - 7);
   ResourceObject far;
   dict.insert(&far, high, high, high, high);
   EXPECT_EQ(dict.find(high, high, high, high), &far);
}
