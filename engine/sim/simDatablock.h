#pragma once
// Datablocks: shared configuration objects with ids of their own range, kept
// together in the datablock group.
#include "sim/simSet.h"

class BitStream;

class SimDataBlock : public SimObject
{
   typedef SimObject Parent;

public:
   SimDataBlock();
   DECLARE_CONOBJECT(SimDataBlock);

   U32 getModifiedKey() const { return modifiedKey; }
   /// Takes the next datablock id unless the id is already a datablock id.
   /// False (with an error) when the datablock range is used up.
   bool assignId();

   bool onAdd() override;
   void onFieldModified(const char* fieldName) override;
   virtual void packData(BitStream*) {}
   virtual void unpackData(BitStream*) {}
   virtual bool preload(bool server, char errorBuffer[256]);

   /// Set by the network loader around each registration while missing files
   /// may still be downloaded: a client datablock then reports a missing file.
   static bool sMayDownloadFiles;

protected:
   U32 modifiedKey = 0;
   bool mIdRefused = false;
};

/// The group of every datablock; scripts see it as a SimGroup.
class SimDataBlockGroup : public SimGroup
{
public:
   void sort();

private:
   U32 mLastModifiedKey = 0;
};
