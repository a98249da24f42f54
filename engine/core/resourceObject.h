#pragma once
// One entry of the resource manager: a loose file in a mod folder or an
// entry of a mounted zip archive, plus the object built from it, shared
// through lock counts.
#include "base/types.h"
#include "platform/platformFile.h"
#include "base/stringTable.h"

class ResourceObject;

/// The base of every object the resource manager builds.
class ResourceInstance
{
public:
   virtual ~ResourceInstance() {}
   ResourceObject* sourceResource = nullptr;
};

class ResourceObject
{
public:
   enum Flags : U32
   {
      ZipEntry = 1 << 0,   ///< an entry of a mounted zip archive
      LooseFile = 1 << 1,  ///< a file on disk
      AddedEntry = 1 << 2, ///< created in memory, or not confirmed by the last scan
   };

   ResourceObject* prev = nullptr;        ///< purge list
   ResourceObject* next = nullptr;
   ResourceObject* nextEntry = nullptr;   ///< next entry of the dictionary chain
   ResourceObject* nextResource = nullptr; ///< list of all entries, newest first
   ResourceObject** prevResource = nullptr; ///< the link that points at this entry
   ResourceObject* nextInFolder = nullptr; ///< entries of the same folder, newest first
   ResourceObject** prevInFolder = nullptr;
   U64 sequence = 0;                       ///< counts the entries made: the newest has the highest
   U32 flags = AddedEntry;
   InternedString path = nullptr;       ///< directory as spelt, null at the root
   InternedString name = nullptr;       ///< as spelt
   /// The spellings of path and name that every spelling differing from
   /// them only in ASCII case interns to: the dictionary's key.
   InternedString pathKey = nullptr;
   InternedString nameKey = nullptr;
   InternedString zipPath = nullptr;
   InternedString zipName = nullptr;
   U32 fileOffset = 0;
   U32 fileSize = 0;
   U32 compressedSize = 0;
   ResourceInstance* instance = nullptr;
   S32 lockCount = 0;
   U32 crc = 0xFFFFFFFF;
   /// A loose file's last look on the disk in a search: whether it was
   /// there, and the stamp its folder had then (0: never looked at).
   U32 lookStamp = 0;
   bool onDisk = true;

   void destruct()
   {
      delete instance;
      instance = nullptr;
   }
   void unlinkPurge()
   {
      if (prev)
      {
         prev->next = next;
         if (next)
            next->prev = prev;
         prev = next = nullptr;
      }
   }
   void linkPurgeAfter(ResourceObject* at)
   {
      unlinkPurge();
      next = at->next;
      prev = at;
      if (next)
         next->prev = this;
      at->next = this;
   }
   void unlinkResource()
   {
      if (prevResource)
      {
         *prevResource = nextResource;
         if (nextResource)
            nextResource->prevResource = prevResource;
         prevResource = nullptr;
         nextResource = nullptr;
      }
   }
   void linkResourceAfter(ResourceObject* at)
   {
      nextResource = at->nextResource;
      if (nextResource)
         nextResource->prevResource = &nextResource;
      at->nextResource = this;
      prevResource = &at->nextResource;
   }

   /// Creation and modification times of the file behind the entry.
   bool getFileTimes(FileTime* createTime, FileTime* modifyTime) const;
};

/// A holder's lock on an entry; copying adds a lock, destruction releases it.
class ResourceHandle
{
public:
   ResourceHandle() = default;
   explicit ResourceHandle(const char* path, bool computeCrc = false);
   ResourceHandle(const ResourceHandle& other);
   ResourceHandle& operator=(const ResourceHandle& other);
   ~ResourceHandle() { unlock(); }

   void unlock();
   ResourceObject* getObject() const { return mObject; }
   ResourceInstance* getInstance() const { return mObject ? mObject->instance : nullptr; }
   template <class T> T* get() const { return dynamic_cast<T*>(getInstance()); }
   explicit operator bool() const { return getInstance() != nullptr; }

private:
   ResourceObject* mObject = nullptr;
};
