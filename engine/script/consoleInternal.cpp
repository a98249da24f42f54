#include "script/consoleInternal.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/codeBlock.h"
#include "script/stringStack.h"
#include "script/scriptFiles.h"
#include "script/scriptScanner.h"
#include "base/dataChunker.h"
#include "core/fileStream.h"
#include "core/findMatch.h"
#include "core/resManager.h"
#include "base/platformAssert.h"
#include "base/str.h"

InterpreterState gInterpreterState;

namespace
{
// The one empty text every variable without a text of its own points at.
char sEmptyText[1] = {0};

const char* nameOrEmpty(const char* name)
{
   return name ? name : "";
}

InternedString intern(const char* text)
{
   return StringTable->insert(text, false);
}

// Namespaces and entries live for the whole run: they come from one block pool.
DataChunker& namespacePool()
{
   static DataChunker pool(16376);
   return pool;
}

template <class T>
T* poolNew()
{
   // Over-allocate so the object is pointer-aligned whatever the pool's rounding.
   void* raw = namespacePool().alloc(sizeof(T) + alignof(T) - 1);
   uintptr_t aligned = (uintptr_t(raw) + alignof(T) - 1) & ~uintptr_t(alignof(T) - 1);
   return new (reinterpret_cast<void*>(aligned)) T();
}

// Lookup tables are dropped all at once whenever anything changes.
Vector<Namespace::Entry**>& lookupTables()
{
   // Lookups run until the very end (onExit, objects removed at shut-down),
   // so the tables are freed with the process's statics, not at shut-down.
   struct Tables
   {
      Vector<Namespace::Entry**> list;
      ~Tables()
      {
         for (U32 i = 0; i < list.size(); i++)
            delete[] list[i];
      }
   };
   static Tables tables;
   return tables.list;
}

// Every namespace's own entries by (namespace, name): defining a function
// asks whether its namespace already has one of that name, and a namespace
// of thousands of functions must not be walked for each new one.
struct OwnEntryKey
{
   const Namespace* ns;
   InternedString name;
   bool operator==(const OwnEntryKey& other) const { return ns == other.ns && name == other.name; }
};
struct OwnEntryHash
{
   size_t operator()(const OwnEntryKey& key) const
   {
      return std::hash<const void*>()(key.ns) * 31 + std::hash<const void*>()(key.name);
   }
};
std::unordered_map<OwnEntryKey, Namespace::Entry*, OwnEntryHash>& ownEntries()
{
   static std::unordered_map<OwnEntryKey, Namespace::Entry*, OwnEntryHash> index;
   return index;
}

Namespace* sNamespaceList = nullptr;
// Each package's layers (namespaces with that package), oldest first:
// package changes walk these, not every namespace (named objects make a
// namespace each).
std::unordered_map<InternedString, std::vector<Namespace*>>& packageLayers()
{
   static std::unordered_map<InternedString, std::vector<Namespace*>> layers;
   return layers;
}

// Namespaces by (name, package), open addressing: every named object has a
// namespace of its name, so finding one must not walk them all, and a probe
// compares the keys without touching the namespace itself.
struct NamespaceSlot
{
   InternedString name;
   InternedString package;
   Namespace* ns;
};
NamespaceSlot* sNamespaceIndex = nullptr;
U32 sNamespaceIndexMask = 0;
U32 sNamespaceCount = 0;

inline U32 namespaceHash(InternedString name, InternedString package)
{
   U64 h = (U64(uintptr_t(name)) ^ (U64(uintptr_t(package)) << 1)) * 0x9E3779B97F4A7C15ull;
   return U32(h >> 32);
}

void insertIntoNamespaceIndex(Namespace* ns)
{
   U32 i = namespaceHash(ns->mName, ns->mPackage) & sNamespaceIndexMask;
   while (sNamespaceIndex[i].ns)
      i = (i + 1) & sNamespaceIndexMask;
   sNamespaceIndex[i] = {ns->mName, ns->mPackage, ns};
}

Namespace* sGlobalNamespace = nullptr;
InternedString sActivePackages[Namespace::MaxActivePackages];
U32 sNumActivePackages = 0;
U32 sOldNumActivePackages = 0;
S32 sGroupCounter = 0;
S32 sOverloadCounter = 0;
char sNumberResult[32];

// Removes a namespace from the index, moving later entries of its probe run
// back so that no lookup stops early at the hole.
void removeFromNamespaceIndex(Namespace* ns)
{
   U32 i = namespaceHash(ns->mName, ns->mPackage) & sNamespaceIndexMask;
   while (sNamespaceIndex[i].ns != ns)
      i = (i + 1) & sNamespaceIndexMask;
   U32 j = i;
   for (;;) {
      sNamespaceIndex[i] = {};
      for (;;) {
         j = (j + 1) & sNamespaceIndexMask;
         if (!sNamespaceIndex[j].ns)
            return;
         const U32 home = namespaceHash(sNamespaceIndex[j].name, sNamespaceIndex[j].package) & sNamespaceIndexMask;
         // An entry whose home lies cyclically in (i, j] is still reachable.
         const bool reachable = i <= j ? (i < home && home <= j) : (i < home || home <= j);
         if (!reachable)
            break;
      }
      sNamespaceIndex[i] = sNamespaceIndex[j];
      i = j;
   }
}

// Released namespaces, reused before the pool gives new ones (the pool frees
// nothing before shut-down).
Namespace* sFreeNamespaces = nullptr;

void growNamespaceIndex()
{
   NamespaceSlot* old = sNamespaceIndex;
   U32 oldSize = old ? sNamespaceIndexMask + 1 : 0;
   U32 size = oldSize ? oldSize * 2 : 256;
   sNamespaceIndex = new NamespaceSlot[size]();
   sNamespaceIndexMask = size - 1;
   for (U32 i = 0; i < oldSize; i++)
      if (old[i].ns)
         insertIntoNamespaceIndex(old[i].ns);
   delete[] old;
}

bool lessNoCase(const char* a, const char* b)
{
   return Str::compareNoCase(a, b) < 0;
}

}

U32 Namespace::sCacheSequence = 1;
U32 Namespace::sResolveSequence = 1;

// ==========================================================================
// Namespace::Entry
// ==========================================================================
void Namespace::Entry::clear()
{
   if (mCode) {
      mCode->release();
      mCode = nullptr;
   }
   // Without its code the entry must not look callable: a call after the
   // namespaces shut down would run a released block.
   mFunctionOffset = 0;
}

const char* Namespace::Entry::execute(S32 argc, const char** argv, InterpreterState* state)
{
   switch (mType) {
      case ScriptFunctionType:
         if (!mFunctionOffset || !mCode)
            return "";
         return mCode->exec(mFunctionOffset, mFunctionName, getNamespace(), U32(argc), argv, false, mPackage, -1);
      case StringCallbackType:
      case IntCallbackType:
      case FloatCallbackType:
      case VoidCallbackType:
      case BoolCallbackType:
         break;
      default:
         return "";
   }

   if ((mMinArgs && argc < mMinArgs) || (mMaxArgs && argc > mMaxArgs)) {
      Con::warnfType(ConsoleLogEntry::Script, "%s::%s - wrong number of arguments.", getNamespace()->getName(), mFunctionName);
      Con::warnfType(ConsoleLogEntry::Script, "usage: %s", nameOrEmpty(mUsage));
      return "";
   }

   SimObject* object = state->thisObject;
   switch (mType) {
      case StringCallbackType:
         return cb.mStringCallbackFunc(object, argc, argv);
      case IntCallbackType:
         Str::format(sNumberResult, sizeof(sNumberResult), "%d", cb.mIntCallbackFunc(object, argc, argv));
         return sNumberResult;
      case FloatCallbackType:
         Str::format(sNumberResult, sizeof(sNumberResult), "%g", F64(cb.mFloatCallbackFunc(object, argc, argv)));
         return sNumberResult;
      case BoolCallbackType:
         Str::format(sNumberResult, sizeof(sNumberResult), "%d", cb.mBoolCallbackFunc(object, argc, argv) ? 1 : 0);
         return sNumberResult;
      default:
         cb.mVoidCallbackFunc(object, argc, argv);
         return "";
   }
}

// ==========================================================================
// Namespace
// ==========================================================================
void Namespace::init()
{
   if (!sGlobalNamespace)
      sGlobalNamespace = find(nullptr, nullptr);
}

Namespace* Namespace::global()
{
   return sGlobalNamespace;
}

Namespace* Namespace::firstNamespace()
{
   return sNamespaceList;
}

void Namespace::shutdown()
{
   for (Namespace* walk = sNamespaceList; walk; walk = walk->mNext)
      for (Entry* e = walk->mOwnEntries.first; e; e = e->mNext)
         e->clear();
}

Namespace* Namespace::findExisting(InternedString name, InternedString package)
{
   if (sNamespaceIndex)
      for (U32 i = namespaceHash(name, package) & sNamespaceIndexMask; sNamespaceIndex[i].ns;
           i = (i + 1) & sNamespaceIndexMask)
         if (sNamespaceIndex[i].name == name && sNamespaceIndex[i].package == package)
            return sNamespaceIndex[i].ns;
   return nullptr;
}

Namespace* Namespace::find(InternedString name, InternedString package)
{
   if (Namespace* existing = findExisting(name, package))
      return existing;
   // At most half full, so probes stay short.
   if (!sNamespaceIndex || (sNamespaceCount + 1) * 2 > sNamespaceIndexMask + 1)
      growNamespaceIndex();
   Namespace* ns;
   if (sFreeNamespaces) {
      void* storage = sFreeNamespaces;
      sFreeNamespaces = sFreeNamespaces->mNext;
      ns = new (storage) Namespace();
   }
   else
      ns = poolNew<Namespace>();
   ns->mName = name;
   ns->mPackage = package;
   ns->mNext = sNamespaceList;
   if (sNamespaceList)
      sNamespaceList->mPrev = ns;
   sNamespaceList = ns;
   insertIntoNamespaceIndex(ns);
   sNamespaceCount++;
   if (package) {
      packageLayers()[package].push_back(ns);
      // A layer made while its package is active is active at once.
      for (U32 i = 0; i < sNumActivePackages; i++)
         if (sActivePackages[i] == package) {
            find(name)->restackLayers();
            break;
         }
   }
   return ns;
}

bool Namespace::releaseIfUnused(Namespace* ns)
{
   if (!ns || ns == sGlobalNamespace || ns->mPackage || ns->mClassRep || ns->entries() || ns->mOwnEntries.first ||
       ns->mParent || ns->mChildCount || ns->mRefCountToParent)
      return false;
   removeFromNamespaceIndex(ns);
   sNamespaceCount--;
   if (ns->mPrev)
      ns->mPrev->mNext = ns->mNext;
   else
      sNamespaceList = ns->mNext;
   if (ns->mNext)
      ns->mNext->mPrev = ns->mPrev;
   // A parentless namespace that was looked up built a table of its own.
   if (ns->mTableSlot && ns->mTableGeneration == sCacheSequence) {
      Vector<Entry**>& tables = lookupTables();
      delete[] tables[ns->mTableSlot - 1];
      tables[ns->mTableSlot - 1] = nullptr;
   }
   ns->mNext = sFreeNamespaces;
   sFreeNamespaces = ns;
   return true;
}

U32 Namespace::getCount()
{
   return sNamespaceCount;
}

void Namespace::trashCache()
{
   ++sCacheSequence;
   ++sResolveSequence;
   Vector<Entry**>& tables = lookupTables();
   for (U32 i = 0; i < tables.size(); i++)
      delete[] tables[i];
   tables.clear();
}

void Namespace::setParent(Namespace* parent)
{
   if (mParent == parent)
      return;
   if (mParent)
      mParent->mChildCount--;
   mParent = parent;
   if (parent)
      parent->mChildCount++;
   if (mChildCount) {
      // Every namespace below sees through this one.
      trashCache();
      return;
   }
   // A leaf: only its own table changes (it may share its old parent's table,
   // which stays as it is). Lookups cached elsewhere are checked again.
   mHashSequence = 0;
   ++sResolveSequence;
}

void Namespace::buildHashTable()
{
   // A namespace without functions of its own sees exactly what its parent sees.
   if (!entries() && mParent) {
      if (mParent->mHashSequence != sCacheSequence)
         mParent->buildHashTable();
      if (mTableSlot && mTableGeneration == sCacheSequence) {
         Vector<Entry**>& tables = lookupTables();
         delete[] tables[mTableSlot - 1];
         tables[mTableSlot - 1] = nullptr;
         mTableSlot = 0;
      }
      mHashTable = mParent->mHashTable;
      mHashSize = mParent->mHashSize;
      mHashSequence = sCacheSequence;
      return;
   }

   // Sized for every entry of the chain (an upper bound of the distinct names),
   // which keeps the build linear in the chain's length, and twice that: a
   // leaf takes the functions defined in it afterwards without a rebuild.
   U32 count = 0;
   for (Namespace* ns = this; ns; ns = ns->mParent)
      for (Entry* e = ns->entries(); e; e = e->mNext)
         count++;
   const U32 size = 2 * count + 1;

   Entry** table = new Entry*[size];
   std::memset(table, 0, sizeof(Entry*) * size);
   Vector<Entry**>& tables = lookupTables();
   if (mTableSlot && mTableGeneration == sCacheSequence) {
      // Rebuilt after a parent change: the old table is this namespace's own.
      delete[] tables[mTableSlot - 1];
      tables[mTableSlot - 1] = table;
   }
   else {
      tables.push_back(table);
      mTableSlot = tables.size();
      mTableGeneration = sCacheSequence;
   }

   // Nearest definitions first: a name already placed hides the parents' ones.
   U32 filled = 0;
   for (Namespace* ns = this; ns; ns = ns->mParent)
      for (Entry* e = ns->entries(); e; e = e->mNext) {
         U32 index = hashPointerMixed(e->mFunctionName) % size;
         while (table[index] && table[index]->mFunctionName != e->mFunctionName)
            if (++index == size)
               index = 0;
         if (!table[index]) {
            table[index] = e;
            filled++;
         }
      }

   mHashTable = table;
   mHashSize = size;
   mHashFilled = filled;
   mHashSequence = sCacheSequence;
}

void Namespace::entryAdded(Entry* entry)
{
   // A namespace others see through: their tables all change.
   if (mChildCount) {
      trashCache();
      return;
   }
   // A leaf: only its own table changes. One it owns, current and with room,
   // takes the entry in place, so a game defining functions between calls
   // does not rebuild the table of everything it can call each time.
   ++sResolveSequence;
   const bool ownTable = mTableSlot && mTableGeneration == sCacheSequence;
   if (mHashSequence != sCacheSequence || !ownTable || (mHashFilled + 1) * 3 > mHashSize * 2) {
      mHashSequence = 0;
      return;
   }
   U32 index = hashPointerMixed(entry->mFunctionName) % mHashSize;
   while (mHashTable[index] && mHashTable[index]->mFunctionName != entry->mFunctionName)
      if (++index == mHashSize)
         index = 0;
   if (!mHashTable[index])
      mHashFilled++;
   mHashTable[index] = entry;
}

Namespace::Entry* Namespace::lookupRecursive(InternedString name)
{
   for (Namespace* ns = this; ns; ns = ns->mParent)
      for (Entry* e = ns->entries(); e; e = e->mNext)
         if (e->mFunctionName == name)
            return e;
   return nullptr;
}

Namespace::Entry* Namespace::findLocalEntry(InternedString name) const
{
   auto found = ownEntries().find(OwnEntryKey{this, name});
   return found == ownEntries().end() ? nullptr : found->second;
}

Namespace::Entry* Namespace::createLocalEntry(InternedString name)
{
   if (Entry* e = findLocalEntry(name)) {
      e->clear();
      return e;
   }
   Entry* e = poolNew<Entry>();
   ownEntries()[OwnEntryKey{this, name}] = e;
   e->mFunctionName = name;
   e->mType = Entry::InvalidFunctionType;
   e->mList = &mOwnEntries;
   e->mPackage = mPackage;
   e->mNext = mOwnEntries.first;
   mOwnEntries.first = e;
   return e;
}

bool Namespace::classLinkTo(Namespace* parent)
{
   // Skip the package layers of this name down to the namespace itself.
   Namespace* base = this;
   while (base->mParent && base->mParent->mName == mName)
      base = base->mParent;

   if (base->mParent && base->mParent != parent) {
      Con::errorf("Error: cannot change namespace parent linkage for %s from %s to %s.", base->getName(),
                  base->mParent->getName(), parent ? parent->getName() : "");
      return false;
   }
   // A parent that already descends from this namespace would close a loop
   // that every later lookup walks for ever.
   for (Namespace* walk = parent; walk; walk = walk->mParent)
      if (walk == this || walk == base) {
         Con::errorf("Error: cannot link namespace %s to %s: it is one of its own descendants.", getName(),
                     parent->getName());
         return false;
      }
   mRefCountToParent++;
   // Tables built before the link would hide the new parent's functions.
   base->setParent(parent);
   return true;
}

bool Namespace::unlinkClass(Namespace* parent)
{
   Namespace* base = this;
   while (base->mParent && base->mParent->mName == mName)
      base = base->mParent;

   if (base->mParent && base->mParent != parent) {
      Con::errorf("Error, cannot unlink namespace parent linkage for %s for %s.", base->getName(), base->mParent->getName());
      return false;
   }
   if (mRefCountToParent == 0)
      return false;
   if (--mRefCountToParent == 0 && base->mParent)
      base->setParent(nullptr);
   return true;
}

void Namespace::addFunction(InternedString name, CodeBlock* code, U32 functionOffset)
{
   Entry* ent = findLocalEntry(name);
   if (ent) {
      // Defined again: the same entry takes the new body, and every table
      // keeps showing it; only what call sites kept of the old body goes.
      ent->clear();
      ++sResolveSequence;
   } else {
      ent = createLocalEntry(name);
      // The namespace that holds this one's functions now sees it.
      mOwnEntries.holder->entryAdded(ent);
   }
   ent->mUsage = nullptr;
   ent->mCode = code;
   ent->mFunctionOffset = functionOffset;
   ent->mType = Entry::ScriptFunctionType;
   if (code)
      code->acquire();
}

Namespace::Entry* Namespace::addNativeEntry(InternedString name, const char* usage, S32 minArgs, S32 maxArgs, S32 type)
{
   Entry* ent = createLocalEntry(name);
   trashCache();
   ent->mUsage = usage;
   ent->mMinArgs = minArgs;
   ent->mMaxArgs = maxArgs;
   ent->mType = type;
   return ent;
}

void Namespace::addCommand(InternedString name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   addNativeEntry(name, usage, minArgs, maxArgs, Entry::StringCallbackType)->cb.mStringCallbackFunc = cb;
}

void Namespace::addCommand(InternedString name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   addNativeEntry(name, usage, minArgs, maxArgs, Entry::IntCallbackType)->cb.mIntCallbackFunc = cb;
}

void Namespace::addCommand(InternedString name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   addNativeEntry(name, usage, minArgs, maxArgs, Entry::FloatCallbackType)->cb.mFloatCallbackFunc = cb;
}

void Namespace::addCommand(InternedString name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   addNativeEntry(name, usage, minArgs, maxArgs, Entry::VoidCallbackType)->cb.mVoidCallbackFunc = cb;
}

void Namespace::addCommand(InternedString name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   addNativeEntry(name, usage, minArgs, maxArgs, Entry::BoolCallbackType)->cb.mBoolCallbackFunc = cb;
}

void Namespace::markGroup(const char* name, const char* usage)
{
   char buffer[1024];
   Str::format(buffer, sizeof(buffer), "%s_%d", nameOrEmpty(name), sGroupCounter++);
   Entry* ent = createLocalEntry(intern(buffer));
   trashCache();
   if (usage)
      mUsage = usage;
   ent->mUsage = mUsage;
   ent->mMinArgs = -1;
   ent->mMaxArgs = -2;
   ent->mType = Entry::GroupMarker;
   ent->cb.mGroupName = intern(nameOrEmpty(name));
}

void Namespace::addOverload(const char* name, const char* altUsage)
{
   char buffer[1024];
   Str::format(buffer, sizeof(buffer), "%s_%d", nameOrEmpty(name), sOverloadCounter++);
   Entry* ent = createLocalEntry(intern(buffer));
   trashCache();
   ent->mUsage = altUsage;
   ent->mMinArgs = -1;
   ent->mMaxArgs = -2;
   ent->mType = Entry::OverloadMarker;
   ent->cb.mGroupName = intern(nameOrEmpty(name));
}

const char* Namespace::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   if (mHashSequence != sCacheSequence)
      buildHashTable();
   const char* best = nullptr;
   for (U32 i = 0; i < mHashSize; i++)
      if (mHashTable[i] && Con::canTabComplete(prevText, best, mHashTable[i]->mFunctionName, baseLen, forward))
         best = mHashTable[i]->mFunctionName;
   return best;
}

void Namespace::getEntryList(Vector<Entry*>* list)
{
   if (mHashSequence != sCacheSequence)
      buildHashTable();
   for (U32 i = 0; i < mHashSize; i++)
      if (mHashTable[i])
         list->push_back(mHashTable[i]);
   if (list->size())
      std::sort(&(*list)[0], &(*list)[0] + list->size(),
                [](const Entry* a, const Entry* b) { return lessNoCase(a->mFunctionName, b->mFunctionName); });
}

// --------------------------------------------------------------------------
// Packages
// --------------------------------------------------------------------------
namespace
{
// Exchanges the lists two namespaces hold: whole lists move, so the cost
// is the same however many functions they hold.
void swapEntryLists(Namespace* a, Namespace* b)
{
   std::swap(a->mEntries, b->mEntries);
   a->mEntries->holder = a;
   b->mEntries->holder = b;
}

const std::vector<Namespace*>* layersOf(InternedString package)
{
   auto found = packageLayers().find(package);
   return found == packageLayers().end() ? nullptr : &found->second;
}
}

void Namespace::activatePackage(InternedString name)
{
   if (sNumActivePackages == MaxActivePackages) {
      Con::printf("ActivatePackage(%s) failed - Max package limit reached: %d", nameOrEmpty(name), MaxActivePackages);
      return;
   }
   if (!name)
      return;
   for (U32 i = 0; i < sNumActivePackages; i++)
      if (sActivePackages[i] == name)
         return;

   const std::vector<Namespace*>* layers = layersOf(name);
   // Where no namespace sees through the ones the package changes, only
   // the names the package defines are looked up otherwise afterwards: the
   // tables take those in place, so a switch costs what the package holds.
   bool patch = true;
   if (layers)
      for (Namespace* layer : *layers) {
         const Namespace* base = findExisting(layer->mName);
         if (layer->mChildCount || layer->mParent || (base && base->mChildCount))
            patch = false;
      }
   if (!patch)
      trashCache();
   if (layers)
      for (auto walk = layers->rbegin(); walk != layers->rend(); ++walk) {
         // The layer goes between the base and its parent and takes the
         // base's functions, so a call that reaches past the base finds them.
         Namespace* layer = *walk;
         Namespace* base = find(layer->mName);
         const bool current = patch && base->ownsCurrentTable();
         layer->setParent(base->mParent);
         base->setParent(layer);
         swapEntryLists(layer, base);
         if (patch)
            base->patchTable(base->mEntries, current);
      }
   sActivePackages[sNumActivePackages++] = name;
}

void Namespace::deactivatePackage(InternedString name)
{
   U32 position = 0;
   while (position < sNumActivePackages && sActivePackages[position] != name)
      position++;
   if (position == sNumActivePackages)
      return;

   // Every package from this one on comes off. As for activation: while
   // each layer is seen through by its base alone, and the base by none,
   // the tables take back only the names the packages define.
   bool patch = true;
   for (U32 j = position; j < sNumActivePackages; j++)
      if (const std::vector<Namespace*>* layers = layersOf(sActivePackages[j]))
         for (Namespace* layer : *layers) {
            const Namespace* base = findExisting(layer->mName);
            if (layer->mChildCount > 1 || (base && base->mChildCount))
               patch = false;
         }
   if (!patch)
      trashCache();
   for (U32 j = sNumActivePackages; j-- > position;)
      if (const std::vector<Namespace*>* layers = layersOf(sActivePackages[j]))
         for (auto walk = layers->rbegin(); walk != layers->rend(); ++walk) {
            Namespace* layer = *walk;
            Namespace* base = find(layer->mName);
            const bool current = patch && base->ownsCurrentTable();
            base->setParent(layer->mParent);
            layer->setParent(nullptr);
            swapEntryLists(layer, base);
            if (patch)
               base->patchTable(layer->mEntries, current);
         }
   sNumActivePackages = position;
}

bool Namespace::ownsCurrentTable() const
{
   return mHashSequence == sCacheSequence && mTableSlot && mTableGeneration == sCacheSequence && mHashSize;
}

void Namespace::patchTable(const List* from, bool wasCurrent)
{
   // (setParent left the table to be built again.)
   if (!wasCurrent)
      return;
   // A package of about as many functions as the table holds is as cheap
   // to build the table again for, on the next lookup.
   U32 count = 0;
   for (const Entry* e = from->first; e; e = e->mNext)
      if (++count * 2 > mHashFilled)
         return;
   // The list this namespace holds now sees its functions first.
   const bool held = from == mEntries;
   for (const Entry* e = from->first; e; e = e->mNext)
      if (!setTableEntry(e->mFunctionName, held ? const_cast<Entry*>(e) : nearestEntry(e->mFunctionName)))
         return;
   mHashSequence = sCacheSequence;
}

Namespace::Entry* Namespace::nearestEntry(InternedString name) const
{
   for (const Namespace* ns = this; ns; ns = ns->mParent)
      if (Entry* e = ns->mEntries->owner->findLocalEntry(name))
         return e;
   return nullptr;
}

bool Namespace::setTableEntry(InternedString name, Entry* entry)
{
   U32 index = hashPointerMixed(name) % mHashSize;
   while (mHashTable[index] && mHashTable[index]->mFunctionName != name)
      if (++index == mHashSize)
         index = 0;
   if (mHashTable[index]) {
      if (entry) {
         mHashTable[index] = entry;
         return true;
      }
      // Taken out: later entries of the probe run move back over the hole,
      // so that no lookup stops early at it.
      mHashFilled--;
      U32 hole = index;
      for (U32 next = hole;;) {
         mHashTable[hole] = nullptr;
         for (;;) {
            if (++next == mHashSize)
               next = 0;
            if (!mHashTable[next])
               return true;
            const U32 home = hashPointerMixed(mHashTable[next]->mFunctionName) % mHashSize;
            // An entry whose home lies cyclically in (hole, next] is still found.
            const bool reachable = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
            if (!reachable)
               break;
         }
         mHashTable[hole] = mHashTable[next];
         hole = next;
      }
   }
   if (!entry)
      return true;
   if ((mHashFilled + 1) * 3 > mHashSize * 2)
      return false;
   mHashTable[index] = entry;
   mHashFilled++;
   return true;
}

void Namespace::restackLayers()
{
   trashCache();
   // Off from the top down, as deactivating every package would take them,
   // then on again in the order the packages were activated.
   while (mParent && mParent->mName == mName) {
      Namespace* layer = mParent;
      setParent(layer->mParent);
      layer->setParent(nullptr);
      swapEntryLists(layer, this);
   }
   for (U32 i = 0; i < sNumActivePackages; i++)
      if (Namespace* layer = findExisting(mName, sActivePackages[i])) {
         layer->setParent(mParent);
         setParent(layer);
         swapEntryLists(layer, this);
      }
}

bool Namespace::isPackage(InternedString name)
{
   if (!name)
      return sNamespaceList != nullptr; // every namespace outside a package
   return layersOf(name) != nullptr;
}

void Namespace::unlinkPackages()
{
   sOldNumActivePackages = sNumActivePackages;
   if (sNumActivePackages)
      deactivatePackage(sActivePackages[0]);
}

void Namespace::relinkPackages()
{
   for (U32 i = 0; i < sOldNumActivePackages; i++)
      activatePackage(sActivePackages[i]);
}

U32 Namespace::getActivePackageCount()
{
   return sNumActivePackages;
}

InternedString Namespace::getActivePackage(U32 index)
{
   return index < sNumActivePackages ? sActivePackages[index] : nullptr;
}

// ==========================================================================
// Dictionary::Entry
// ==========================================================================
namespace
{
// Variables come and go with every script call; recycled entries keep their
// text buffers so a call does not allocate for the same variables again.
Dictionary::Entry* newEntry(InternedString name)
{
   if (Dictionary::Entry* e = Dictionary::sFreeEntries) {
      Dictionary::sFreeEntries = e->nextEntry;
      e->reuse(name);
      return e;
   }
   return new Dictionary::Entry(name);
}

void recycleEntry(Dictionary::Entry* e)
{
   // A frame's slot entries stay with their frame.
   if (e->inBlock)
      return;
   e->name = nullptr;
   e->nextEntry = Dictionary::sFreeEntries;
   Dictionary::sFreeEntries = e;
}
}

Dictionary::Entry::Entry(InternedString entryName)
   : name(entryName), sval(sEmptyText)
{
}

Dictionary::Entry::~Entry()
{
   // A recycled entry's buffer is handed over before its destructor runs.
}

void Dictionary::Entry::freeText()
{
   if (sval != sEmptyText) {
      if (textLent())
         gTextValueStack.keepLentText(sval);
      else
         delete[] sval;
   }
   sval = sEmptyText;
   bufferLen = 0;
   textLen = 0;
}

void Dictionary::Entry::parseNumbers() const
{
   numbersPending = false;
   // Plain whole numbers (most stored texts that are read as numbers) give
   // both forms from one pass.
   S32 value;
   if (TextValueStack::readWhole(sval, value)) {
      ival = value;
      fval = F32(value);
      return;
   }
   ival = Str::leadingInt(sval);
   fval = Str::toFloat(sval);
}

S32 Dictionary::Entry::getBoundInt() const
{
   return Str::leadingInt(Con::getData(type, dataPtr, 0));
}

F32 Dictionary::Entry::getBoundFloat() const
{
   return Str::toFloat(Con::getData(type, dataPtr, 0));
}

const char* Dictionary::Entry::getStringValueSlow() const
{
   if (type == TypeInternalString) {
      // A pending "%d" text is written now, into a buffer of the size a
      // stored text of its length gets.
      Entry* self = const_cast<Entry*>(this);
      self->makeNumberTextRoom();
      textLen = Str::formatInt(sval, ival);
      textPending = false;
      return sval;
   }
   if (type == TypeInternalExponentText) {
      // As for a "%d" text (at most 12 bytes); the readings stay.
      Entry* self = const_cast<Entry*>(this);
      self->makeNumberTextRoom();
      textLen = Str::formatDouble(sval, F64(textNumber));
      self->type = TypeInternalString;
      return sval;
   }
   if (type == TypeInternalFloat) {
      char* buffer = Con::getReturnBuffer(32);
      Str::formatDouble(buffer, F64(fval));
      return buffer;
   }
   if (type == TypeInternalInt) {
      char* buffer = Con::getReturnBuffer(32);
      Str::formatInt(buffer, ival);
      return buffer;
   }
   return Con::getData(type, dataPtr, 0);
}

bool Dictionary::Entry::floatExponentText(S32& value) const
{
   return TextValueStack::floatIsExponentText(F64(fval), value);
}

void Dictionary::Entry::makeNumberTextRoom()
{
   if (sval == sEmptyText || bufferLen < 16 || textLent()) {
      char* buffer = new char[16];
      freeText();
      sval = buffer;
      bufferLen = 16;
   }
}

void Dictionary::Entry::setBoundInt(S32 value)
{
   const char* text = Con::getData(TypeS32, &value, 0);
   Con::setData(type, dataPtr, 0, 1, &text);
}

void Dictionary::Entry::setBoundFloat(F32 value)
{
   const char* text = Con::getData(TypeF32, &value, 0);
   Con::setData(type, dataPtr, 0, 1, &text);
}

void Dictionary::Entry::setBoundIntText(S32 value)
{
   char text[16];
   Str::formatInt(text, value);
   setStringValue(text);
}

void Dictionary::Entry::setBoundExponentText(S32 value)
{
   char text[32];
   Str::formatDouble(text, F64(value));
   setStringValue(text);
}

void Dictionary::Entry::setStringValue(const char* value)
{
   if (type >= 0) {
      const char* text = value ? value : "";
      Con::setData(type, dataPtr, 0, 1, &text);
      return;
   }
   if (!value)
      value = "";
   U32 len = Str::length(value);
   // Texts longer than 255 bytes read as 0; shorter ones are parsed when
   // first read as a number (after the text is stored below).
   ival = 0;
   fval = 0.0f;
   numbersPending = len <= 255;
   textPending = false;
   type = TypeInternalString;

   U32 capacity = (len + 16) & ~U32(15);
   if (sval == sEmptyText || capacity > bufferLen || textLent()) {
      char* buffer = new char[capacity];
      std::memcpy(buffer, value, len + 1);
      freeText();
      sval = buffer;
      bufferLen = capacity;
      textLen = len;
      return;
   }
   // The value may be this entry's own text.
   std::memmove(sval, value, len + 1);
   textLen = len;
}

void Dictionary::Entry::appendText(const char* text, U32 n)
{
   // (Both parts are below MaxTextBytes, so their sum does not wrap.)
   const U32 len = textLen + n;
   if (sval == sEmptyText || len + 1 > bufferLen || textLent()) {
      if (U64(len) + 16 > TextValueStack::MaxTextBytes)
         TextValueStack::textTooLong();
      U32 capacity = (len + 16) & ~U32(15);
      const U32 grown = bufferLen + bufferLen / 2;
      if (grown > capacity)
         capacity = (grown + 15) & ~U32(15);
      char* buffer = new char[capacity];
      std::memcpy(buffer, sval, textLen);
      freeText();
      sval = buffer;
      bufferLen = capacity;
   }
   std::memcpy(sval + len - n, text, n);
   sval[len] = 0;
   textLen = len;
   // The readings setStringValue gives the joined text.
   ival = 0;
   fval = 0.0f;
   numbersPending = len <= 255;
}

// ==========================================================================
// Dictionary
// ==========================================================================
namespace
{
Dictionary::HashTableData* newTable(Dictionary* owner, S32 size)
{
   Dictionary::HashTableData* table = new Dictionary::HashTableData;
   table->owner = owner;
   table->size = size;
   table->count = 0;
   table->data = new Dictionary::Entry*[size];
   std::memset(table->data, 0, sizeof(Dictionary::Entry*) * size);
   return table;
}
}

U32 Dictionary::sRemovals = 0;
Dictionary::Entry* Dictionary::sFreeEntries = nullptr;

Dictionary::Dictionary(InterpreterState* state, HashTableData* shared)
   : exprState(state)
{
   hashTable = shared ? shared : newTable(this, 15);
}

Dictionary::~Dictionary()
{
   if (hashTable->owner == this) {
      freeEntries();
      delete[] hashTable->data;
      if (hashTable->elements)
         delete[] hashTable->elements->places;
      delete hashTable->elements;
      delete hashTable;
   }
   for (U32 i = 0; i < slotCapacity; i++)
      slotBlock[i].freeText();
   delete[] slotBlock;
   delete[] slotEntries;
}

void Dictionary::growSlots(U32 count)
{
   // (Only while no run uses the slots.)
   for (U32 i = 0; i < slotCapacity; i++)
      slotBlock[i].freeText();
   delete[] slotBlock;
   delete[] slotEntries;
   slotCapacity = (count + 1) & ~1u;
   slotBlock = new Entry[slotCapacity];
   for (U32 i = 0; i < slotCapacity; i++)
      slotBlock[i].inBlock = true;
   slotEntries = new Entry*[slotCapacity];
}

void Dictionary::freeEntries()
{
   // Frames empty their tables at every return; only the global one is cached.
   if (this == &gInterpreterState.globalVars && hashTable->count)
      sRemovals++;
   // The slots hold the frame's own entries and entries of the table.
   slotCount = 0;
   slotsPending = false;
   forgetElements();
   if (!hashTable->count)
      return;
   for (S32 i = 0; i < hashTable->size; i++) {
      Entry* walk = hashTable->data[i];
      while (walk) {
         Entry* next = walk->nextEntry;
         recycleEntry(walk);
         walk = next;
      }
      hashTable->data[i] = nullptr;
   }
   hashTable->count = 0;
}

void Dictionary::enterSlotEntries()
{
   slotsPending = false;
   for (U32 i = 0; i < slotCount; i++) {
      Entry* e = slotEntries[i];
      if (!e || e->inTable)
         continue;
      // add() finds nothing of that name: a slot entry exists only while the
      // table had none, and every later local of a name comes through here.
      e->inTable = true;
      insertEntry(e);
   }
}


void Dictionary::reset()
{
   freeEntries();
   if (hashTable->size != 15) {
      delete[] hashTable->data;
      hashTable->size = 15;
      hashTable->data = new Entry*[15];
      std::memset(hashTable->data, 0, sizeof(Entry*) * 15);
   }
}

Dictionary::Entry* Dictionary::add(InternedString name)
{
   if (Entry* found = lookup(name))
      return found;
   Entry* e = newEntry(name);
   insertEntry(e);
   return e;
}

void Dictionary::insertEntry(Entry* e)
{
   if (++hashTable->count > hashTable->size * 2) {
      // Grow: 15, 59, 235, 939, ... buckets.
      Entry* all = nullptr;
      for (S32 i = 0; i < hashTable->size; i++) {
         Entry* walk = hashTable->data[i];
         while (walk) {
            Entry* next = walk->nextEntry;
            walk->nextEntry = all;
            all = walk;
            walk = next;
         }
      }
      delete[] hashTable->data;
      hashTable->size = hashTable->size * 4 - 1;
      hashTable->data = new Entry*[hashTable->size];
      std::memset(hashTable->data, 0, sizeof(Entry*) * hashTable->size);
      while (all) {
         Entry* next = all->nextEntry;
         U32 bucket = hashPointer(all->name) % U32(hashTable->size);
         all->nextEntry = hashTable->data[bucket];
         hashTable->data[bucket] = all;
         all = next;
      }
   }
   U32 bucket = hashPointer(e->name) % U32(hashTable->size);
   e->nextEntry = hashTable->data[bucket];
   hashTable->data[bucket] = e;
}

void Dictionary::rememberElement(InternedString base, S32 index, Entry* entry)
{
   ElementTable* table = hashTable->elements;
   if (!table)
      table = hashTable->elements = new ElementTable{nullptr, 0, 0};
   // At most half full: grown (doubled, from 64 places) before that.
   if ((table->count + 1) * 2 > (table->places ? table->mask + 1 : 0)) {
      const U32 oldPlaces = table->places ? table->mask + 1 : 0;
      Element* old = table->places;
      const U32 places = oldPlaces ? oldPlaces * 2 : 64;
      table->places = new Element[places]();
      table->mask = places - 1;
      table->count = 0;
      for (U32 i = 0; i < oldPlaces; i++)
         if (old[i].base)
            rememberElement(old[i].base, old[i].index, old[i].entry);
      delete[] old;
   }
   U32 i = elementHash(base, index) & table->mask;
   while (table->places[i].base) {
      if (table->places[i].base == base && table->places[i].index == index) {
         table->places[i].entry = entry;
         return;
      }
      i = (i + 1) & table->mask;
   }
   table->places[i] = {base, index, entry};
   table->count++;
}

void Dictionary::clearElements()
{
   ElementTable* table = hashTable->elements;
   table->count = 0;
   // A frame empties its table at every return: a large table is given
   // back rather than cleared each time.
   if (table->mask >= 1024) {
      delete[] table->places;
      table->places = nullptr;
      table->mask = 0;
      return;
   }
   std::memset(static_cast<void*>(table->places), 0, sizeof(Element) * (table->mask + 1));
}

void Dictionary::remove(Entry* entry)
{
   Entry** walk = &hashTable->data[hashPointer(entry->name) % U32(hashTable->size)];
   while (*walk && *walk != entry)
      walk = &(*walk)->nextEntry;
   if (!*walk)
      return;
   *walk = entry->nextEntry;
   sRemovals++;
   forgetElements();
   if (exprState && exprState->currentVariable == entry)
      exprState->currentVariable = nullptr;
   recycleEntry(entry);
   hashTable->count--;
}

void Dictionary::setVariable(InternedString name, const char* value)
{
   add(name)->setStringValue(value ? value : "");
}

const char* Dictionary::getVariable(InternedString name, bool* valid)
{
   if (name) {
      if (Entry* e = lookup(name)) {
         if (valid)
            *valid = true;
         return e->getStringValue();
      }
   }
   if (valid)
      *valid = false;
   if (Con::gWarnUndefinedVariables)
      Con::warnf(" *** Accessed undefined variable '%s'", nameOrEmpty(name));
   return "";
}

void Dictionary::addVariable(const char* name, S32 type, void* address)
{
   char scratch[Con::MaxLineLength];
   if (name[0] != '$') {
      scratch[0] = '$';
      Str::copyN(scratch + 1, name, sizeof(scratch) - 2);
      scratch[sizeof(scratch) - 1] = 0;
      name = scratch;
   }
   Entry* e = add(intern(name));
   e->type = type;
   // Its numbers are read through its console type every time.
   e->numbersPending = true;
   e->freeText();
   e->dataPtr = address;
}

bool Dictionary::removeVariable(InternedString name)
{
   if (!name)
      return false;
   if (Entry* e = lookup(name)) {
      remove(e);
      return true;
   }
   return false;
}

bool Dictionary::exportVariables(const char* pattern, const char* fileName, bool append)
{
   if (slotsPending)
      enterSlotEntries();
   std::vector<Entry*> matches;
   for (S32 i = 0; i < hashTable->size; i++)
      for (Entry* e = hashTable->data[i]; e; e = e->nextEntry)
         if (FindMatch::isMatch(pattern, e->name, false))
            matches.push_back(e);
   // Nothing to write: the file stays as it is, which is no failure.
   if (matches.empty())
      return true;
   std::sort(matches.begin(), matches.end(), [](const Entry* a, const Entry* b) { return lessNoCase(a->name, b->name); });

   const char* lineEnd = fileName ? "\r\n" : "";

   // A file goes out whole or not at all, so its text is made first: exec
   // reads at most one file read's worth, and a game that deletes its
   // variables before it runs the file again would lose what is cut off.
   const S32 existingSize = fileName && append ? Platform::getFileSize(fileName) : 0;
   const U64 existing = existingSize > 0 ? U64(existingSize) : 0;
   std::string text;
   // Lines are built to their full length: a cut line would not read back.
   std::string line;
   std::vector<char> escaped;
   char number[64];
   for (Entry* e : matches) {
      // The name as the file must spell it to reach this very variable: an
      // element made with a key the scanner does not read as part of a name
      // (a player's name, a path) is written as its array and that key.
      const U32 nameLength = ScriptScanner::variableNameLength(e->name);
      if (!nameLength) {
         escaped.assign(Str::length(e->name) * 4 + 1, 0);
         expandEscape(escaped.data(), U32(escaped.size()), e->name);
         Con::warnf("export - leaving out the variable \"%s\": no script reads that name back", escaped.data());
         continue;
      }
      if (!e->name[nameLength])
         line = e->name;
      else {
         line.assign(e->name, nameLength);
         line += "[\"";
         line += scriptLiteral(e->name + nameLength);
         line += "\"]";
      }
      if (e->type == Entry::TypeInternalInt) {
         Str::format(number, sizeof(number), " = %d;", e->ival);
         line += number;
      } else if (e->type == Entry::TypeInternalFloat) {
         Str::format(number, sizeof(number), " = %g;", F64(e->fval));
         line += number;
      } else {
         line += " = \"";
         line += scriptLiteral(e->getStringValue());
         line += "\";";
      }
      line += lineEnd;
      if (!fileName) {
         Con::printf("%s", line.c_str());
         continue;
      }
      text += line;
      if (existing + text.size() > ScriptFiles::MaxReadSize) {
         Con::errorf("export - %s would be more than %u bytes: one script or file read takes at most %u bytes; not "
                     "written.",
                     fileName, ScriptFiles::MaxReadSize, ScriptFiles::MaxReadSize);
         return false;
      }
   }
   if (!fileName)
      return true;

   FileStream stream;
   // Through the resource manager, which creates missing folders. A new
   // export replaces the file only once whole; an append adds where the
   // file ends, all of it or (told by the stream's line) nothing.
   const File::AccessMode mode = append ? File::WriteAppend : File::WriteReplace;
   if (!(ResourceManager ? ResourceManager->openFileForWrite(stream, fileName, mode) : stream.open(fileName, mode))) {
      Con::errorf("Unable to open file '%s' for writing.", fileName);
      return false;
   }
   if (append)
      stream.setPosition(stream.getStreamSize());
   stream.write(U32(text.size()), text.data());
   // The close's own line names the file and why it was not written.
   return stream.close();
}

void Dictionary::deleteVariables(const char* pattern)
{
   if (slotsPending)
      enterSlotEntries();
   for (S32 i = 0; i < hashTable->size; i++) {
      Entry* walk = hashTable->data[i];
      while (walk) {
         Entry* next = walk->nextEntry;
         if (FindMatch::isMatch(pattern, walk->name, false))
            remove(walk);
         walk = next;
      }
   }
}

const char* Dictionary::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   if (slotsPending)
      enterSlotEntries();
   const char* best = nullptr;
   for (S32 i = 0; i < hashTable->size; i++)
      for (Entry* e = hashTable->data[i]; e; e = e->nextEntry)
         if (Con::canTabComplete(prevText, best, e->name, baseLen, forward))
            best = e->name;
   return best;
}

// ==========================================================================
// InterpreterState
// ==========================================================================
InterpreterState::InterpreterState()
   : globalVars(this)
{
}

InterpreterState::~InterpreterState()
{
   while (stack.size())
      popFrame();
   globalVars.reset();
}

FrameStack::~FrameStack()
{
   for (U32 i = 0; i < mCapacity; i++)
      delete mKept[i];
   for (U32 i = 0; i < mRunKeptCapacity; i++)
      delete mRunKept[i];
   delete[] mKept;
   delete[] mRunKept;
   delete[] mFrames;
}

void FrameStack::grow()
{
   const U32 capacity = mCapacity ? mCapacity * 2 : 64;
   Dictionary** frames = new Dictionary*[capacity]();
   Dictionary** kept = new Dictionary*[capacity]();
   for (U32 i = 0; i < mCapacity; i++) {
      frames[i] = mFrames[i];
      kept[i] = mKept[i];
   }
   delete[] mFrames;
   delete[] mKept;
   mFrames = frames;
   mKept = kept;
   mCapacity = capacity;
}

void FrameStack::growKept(U32 depth)
{
   U32 capacity = mRunKeptCapacity ? mRunKeptCapacity : 64;
   while (capacity <= depth)
      capacity *= 2;
   Dictionary** kept = new Dictionary*[capacity]();
   for (U32 i = 0; i < mRunKeptCapacity; i++)
      kept[i] = mRunKept[i];
   delete[] mRunKept;
   mRunKept = kept;
   mRunKeptCapacity = capacity;
}

void InterpreterState::setTrace(bool on)
{
   traceOn = on;
   mTracing = on || mIndented;
   updateTraceIndent();
   CallWatch::set(CallWatch::Trace, traceOn || mTracing);
}

void InterpreterState::updateTraceIndent()
{
   // While tracing, every printed line is indented by the call depth.
   if (!traceOn && !mIndented)
      return;
   Con::setPrintIndent(traceOn ? stack.size() * 3 : 0);
   mIndented = traceOn;
   mTracing = traceOn;
}

void InterpreterState::pushFrameRef(S32 stackIndex)
{
   AssertFatal(stackIndex >= 0 && U32(stackIndex) < stack.size(), "pushFrameRef: no such frame");
   Dictionary* shared = stack[stackIndex];
   // The sharing frame finds the shared one's locals by name.
   if (shared->slotsPending)
      shared->enterSlotEntries();
   Dictionary* frame = new Dictionary(this, shared->hashTable);
   frame->scopeName = shared->scopeName;
   frame->scopeNamespace = shared->scopeNamespace;
   if (stack.mCount == stack.mCapacity)
      stack.grow();
   stack.mFrames[stack.mCount++] = frame;
   updateTraceIndent();
}

void InterpreterState::popFrame()
{
   if (!stack.size())
      return;
   Dictionary* frame = stack.mFrames[--stack.mCount];
   updateTraceIndent();
   if (currentVariable && frame->hashTable->owner == frame) {
      // A selected local of the closing frame must not outlive it.
      bool own = currentVariable >= frame->slotBlock && currentVariable < frame->slotBlock + frame->slotCapacity;
      if (own || (frame->hashTable->count && frame->lookup(currentVariable->name) == currentVariable))
         currentVariable = nullptr;
   }
   if (frame->hashTable->owner == frame)
      frame->reset();
   else
      delete frame;
}

void InterpreterState::selectVariable(InternedString name)
{
   if (name[0] == '$')
      currentVariable = globalVars.lookup(name);
   else if (stack.size())
      currentVariable = stack[stack.size() - 1]->lookup(name);
   else
      currentVariable = nullptr;
   if (!currentVariable && Con::gWarnUndefinedVariables)
      Con::warnf("Variable referenced before assignment: %s", name);
}

void InterpreterState::selectVariableCreate(InternedString name)
{
   if (name[0] == '$')
      currentVariable = globalVars.add(name);
   else if (stack.size())
      currentVariable = stack[stack.size() - 1]->add(name);
   else {
      currentVariable = nullptr;
      Con::warnf("Accessing local variable in global scope... failed: %s", name);
   }
}
