#pragma once
// Chunk files: a tree of chunk objects (groups whose members are chunks)
// stored as bit-packed records. Each chunk carries a four-character code that
// names its class, a version, its own data and its children. The record
// format is shared with every file already written, so it is kept bit for bit.
#include "sim/simBase.h"
#include "core/resourceObject.h"

class BitStream;
class Stream;

/// Four characters, least significant byte first: 'S' 'C' 'H' 'K' -> "SCHK".
constexpr U32 makeFourCC(char a, char b, char c, char d)
{
   return U32(U8(a)) | (U32(U8(b)) << 8) | (U32(U8(c)) << 16) | (U32(U8(d)) << 24);
}

class SimChunk : public SimGroup
{
   typedef SimGroup Parent;

public:
   DECLARE_CONOBJECT(SimChunk);

   virtual U32 getChunkFourCC() const { return makeFourCC('S', 'C', 'H', 'K'); }
   /// The highest data version this class reads.
   virtual U32 getChunkVersion() const { return 1; }
   virtual void readChunk(BitStream& stream, U32 length, U32 version, U32 crc, U32 fourCC);
   virtual void writeChunk(BitStream& stream);
   /// The code as text, interned with case.
   virtual InternedString getChunkFourCCString() const;

   /// A new chunk of the class mapped to the code; an unmapped code warns and
   /// gives an UnknownChunk.
   static SimChunk* createChunkFromFourCC(U32 fourCC);
};

/// A chunk holding one text.
class TextChunk : public SimChunk
{
   typedef SimChunk Parent;

public:
   TextChunk();
   DECLARE_CONOBJECT(TextChunk);
   static void declareFields();

   U32 getChunkFourCC() const override { return makeFourCC('T', 'E', 'X', 'T'); }
   U32 getChunkVersion() const override { return 2; }
   void readChunk(BitStream& stream, U32 length, U32 version, U32 crc, U32 fourCC) override;
   void writeChunk(BitStream& stream) override;

   InternedString mText = nullptr;
};

/// A chunk whose class is not known here (or whose version is too new): its
/// bytes are kept untouched and written back under the code, version and CRC
/// they were read with, so that loading and saving a file loses nothing.
class UnknownChunk : public SimChunk
{
   typedef SimChunk Parent;

public:
   UnknownChunk() = default;
   ~UnknownChunk() override;
   DECLARE_CONOBJECT(UnknownChunk);

   U32 getChunkFourCC() const override { return mFourCC; }
   U32 getChunkVersion() const override { return mVersion; }
   void readChunk(BitStream& stream, U32 length, U32 version, U32 crc, U32 fourCC) override;
   void writeChunk(BitStream& stream) override;

   U32 getDataLength() const { return mDataLength; }
   const U8* getData() const { return mData; }
   U32 getCRC() const { return mCRC; }
   /// True once the chunk holds a record read from a file.
   bool wasRead() const { return mFromFile; }

private:
   U8* mData = nullptr;
   U32 mDataLength = 0;
   U32 mFourCC = makeFourCC('S', 'C', 'H', 'K');
   U32 mVersion = 1;
   U32 mCRC = 0;
   bool mFromFile = false;
};

/// The resource built from a ".chunk" file: its root chunk, held through a
/// reference that is cleared when the chunk is deleted.
class ChunkFile : public ResourceInstance
{
public:
   enum
   {
      FileVersion = 2,
      /// Deepest nesting of chunk records a file may have.
      MaxDepth = 256,
   };

   SimChunk* getRoot() const { return mRoot; }
   void setRoot(SimChunk* root) { mRoot = root; }

   bool load(Stream& stream);
   bool save(const char* path);

   /// One chunk record and its children; null (nothing left registered) when
   /// the record is damaged or nested too deep.
   static SimChunk* loadInner(Stream& stream, U32 depth = 0);
   static bool saveInner(Stream& stream, SimChunk* chunk);

   // The count encoding of the record headers.
   static void writeCount(BitStream& stream, U32 value);
   static U32 readCount(BitStream& stream);

private:
   SimObjectPtr<SimChunk> mRoot;
};

/// Maps every chunk class to its code and registers ".chunk" with the
/// resource manager; run once at game start after all classes are registered.
void initChunkMappings();
