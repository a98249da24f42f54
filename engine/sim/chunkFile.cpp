/*
 * Saves and loads a tree of chunk objects as one binary file: a magic, a file version, then one
 * record per chunk, each parent ahead of its children. Loading recurses through loadInner, which
 * picks the class for each record's four-character code and lets that object parse its own bytes.
 * Saving walks the tree with an explicit stack and builds each record in two shared streams.
 * initChunkMappings has to run before any load, since without its table every code falls back to
 * UnknownChunk, which just keeps the raw bytes.
 */
#include "sim/chunkFile.h"

#include <cstring>
#include <vector>

#include "script/consoleConstructor.h"
#include "script/consoleTypes.h"
#include "script/scriptFiles.h"
#include "core/bitStream.h"
#include "core/crc.h"
#include "core/fileStream.h"
#include "core/resManager.h"

DefineConsoleLibrary(chunkFile)

IMPLEMENT_CONOBJECT(SimChunk);
IMPLEMENT_CONOBJECT(TextChunk);
IMPLEMENT_CONOBJECT(UnknownChunk);

namespace
{
struct ChunkMapping
{
   U32 fourCC;
   AbstractClassRep* classRep;
};

Vector<ChunkMapping>& chunkMappings()
{
   static Vector<ChunkMapping> mappings;
   return mappings;
}

const U8 FileMagic[4] = {'Q', 'C', 'H', 'K'};

// The lowest byte is the first character: 0x54584554 gives "TEXT". A zero byte ends the string
// early.
InternedString fourCCString(U32 fourCC)
{
   char text[5] = {char(fourCC & 0xFF), char((fourCC >> 8) & 0xFF), char((fourCC >> 16) & 0xFF),
                   char((fourCC >> 24) & 0xFF), 0};
   return StringTable->insert(text, true);
}

// Shared between the records of one save: saving is not reentrant.
InfiniteBitStream& dataStream()
{
   static InfiniteBitStream stream;
   return stream;
}

// Kept apart from dataStream, which still holds the chunk's data while writeRecord builds the
// header.
InfiniteBitStream& headerStream()
{
   static InfiniteBitStream stream;
   return stream;
}

ResourceInstance* createChunkFile(Stream& stream)
{
   ChunkFile* file = new ChunkFile;
   if (!file->load(stream)) {
      delete file;
      return nullptr;
   }
   return file;
}

// Writes one length byte, the bit-packed header, then the data. The header's size varies with its
// counts, so the length byte tells loadInner how much to take before it can unpack anything. The
// order of the fields must match the reads there.
void writeRecord(Stream& stream, U32 version, const U8* data, U32 dataLength, const char* fourCCText,
                 U32 childCount, U32 crc)
{
   InfiniteBitStream& header = headerStream();
   header.setPosition(0);
   ChunkFile::writeCount(header, version);
   ChunkFile::writeCount(header, dataLength);
   header.writeString(fourCCText, 4);
   ChunkFile::writeCount(header, childCount);
   header.writeInt(S32(crc), 32);

   // The fields above take at most a few dozen bytes, far below what the
   // length byte can hold.
   const U32 headerLength = header.getPosition();
   AssertFatal(headerLength <= 255, "ChunkFile::saveInner - chunk header too long");
   stream.write(U8(headerLength));
   stream.write(headerLength, header.getBuffer());
   if (dataLength)
      stream.write(dataLength, data);
   header.setPosition(0);
}
}

// ==========================================================================
// SimChunk
// ==========================================================================
void SimChunk::readChunk(BitStream&, U32, U32, U32, U32)
{
}

// Writes nothing, so a plain chunk's record has a data length of 0 and serves only to hold its
// children.
void SimChunk::writeChunk(BitStream&)
{
}

InternedString SimChunk::getChunkFourCCString() const
{
   return fourCCString(getChunkFourCC());
}

// Never returns null: a code with no usable mapping yields an UnknownChunk. The object is not
// registered yet, and the caller owns it.
SimChunk* SimChunk::createChunkFromFourCC(U32 fourCC)
{
   for (const ChunkMapping& mapping : chunkMappings())
      if (mapping.fourCC == fourCC)
         if (SimChunk* chunk = dynamic_cast<SimChunk*>(mapping.classRep->create()))
            return chunk;
   Con::warnf("SimChunk::createChunkFromFourCC - encountered unknown fourCC '%c%c%c%c'", char(fourCC >> 24),
              char(fourCC >> 16), char(fourCC >> 8), char(fourCC));
   return new UnknownChunk;
}

// ==========================================================================
// TextChunk
// ==========================================================================
TextChunk::TextChunk() : mText(StringTable->insert(""))
{
}

void TextChunk::declareFields()
{
   addField("textData", TypeString, Offset(mText, TextChunk));
}

void TextChunk::readChunk(BitStream& stream, U32 length, U32 version, U32, U32)
{
   // Version 1 holds a short string that fits the 256-byte buffer, version 2 a 32-bit length and
   // then the text. Any other version leaves mText as it was. In a version 2 chunk of 10 bytes, 6
   // are left after the length, so a stored length of 500 is cut to 6.
   if (version == 1) {
      char text[256];
      stream.readString(text);
      mText = fieldText(text);
   } else if (version == 2) {
      U32 maxLength = 0;
      stream.read(&maxLength);
      // The stored length is only believed as far as the chunk's bytes reach.
      const U32 left = length > stream.getPosition() ? length - stream.getPosition() : 0;
      if (maxLength > left)
         maxLength = left;
      char* text = new char[maxLength + 1];
      // mText changes only after a clean read, so damaged text leaves the former value.
      if (stream.readLongString(maxLength, text) && !stream.hasError())
         mText = fieldText(text);
      delete[] text;
   }
}

// Produces the layout that readChunk expects for version 2. A null mText is written as length 0.
void TextChunk::writeChunk(BitStream& stream)
{
   const U32 length = mText ? U32(std::strlen(mText)) : 0;
   stream.write(length);
   stream.writeLongString(length, mText ? mText : "");
}

// ==========================================================================
// UnknownChunk
// ==========================================================================
UnknownChunk::~UnknownChunk()
{
   delete[] mData;
}

// The bytes are copied because loadInner frees its buffer right after this call. Version, checksum
// and code are kept with them, as this class has no knowledge of the content to derive them from.
void UnknownChunk::readChunk(BitStream& stream, U32 length, U32 version, U32 crc, U32 fourCC)
{
   delete[] mData;
   mData = new U8[length ? length : 1];
   std::memcpy(mData, stream.getBuffer(), length);
   mDataLength = length;
   mVersion = version;
   mCRC = crc;
   mFourCC = fourCC;
   mFromFile = true;
}

void UnknownChunk::writeChunk(BitStream& stream)
{
   if (mDataLength)
      stream.write(mDataLength, mData);
}

// ==========================================================================
// ChunkFile
// ==========================================================================
void ChunkFile::writeCount(BitStream& stream, U32 value)
{
   // writeFlag returns the flag it wrote, so each test both stores a bit and picks the branch.
   // Zero takes 1 bit; 9 takes flags 0, 1 and 4 bits, 6 in all; 200 takes flags 0, 0, 1 and 8
   // bits, 11 in all. The last form has 31 bits, so values must stay below 2^31.
   if (stream.writeFlag(value == 0))
      return;
   if (stream.writeFlag(value < (1u << 4)))
      stream.writeInt(S32(value), 4);
   else if (stream.writeFlag(value < (1u << 8)))
      stream.writeInt(S32(value), 8);
   else if (stream.writeFlag(value < (1u << 16)))
      stream.writeInt(S32(value), 16);
   else if (stream.writeFlag(value < (1u << 24)))
      stream.writeInt(S32(value), 24);
   else
      stream.writeInt(S32(value), 31);
}

// Mirrors writeCount flag by flag; a change to the widths or their order in one must be made in
// the other, and makes existing files unreadable.
U32 ChunkFile::readCount(BitStream& stream)
{
   if (stream.readFlag())
      return 0;
   if (stream.readFlag())
      return U32(stream.readInt(4));
   if (stream.readFlag())
      return U32(stream.readInt(8));
   if (stream.readFlag())
      return U32(stream.readInt(16));
   if (stream.readFlag())
      return U32(stream.readInt(24));
   return U32(stream.readInt(31));
}

bool ChunkFile::load(Stream& stream)
{
   // Zeroed so that a failed read does not leave stray bytes to compare.
   U8 magic[4] = {};
   U32 version = 0;
   stream.read(4, magic);
   stream.read(&version);
   if (std::memcmp(magic, FileMagic, 4) != 0) {
      Con::errorf("ChunkFile::load - unexpected header value!");
      return false;
   }
   // Only the exact file version is accepted. The versions of single chunks are handled separately
   // in loadInner.
   if (version < FileVersion) {
      Con::errorf("ChunkFile::load - encountered file header version from the past!");
      return false;
   }
   if (version > FileVersion) {
      Con::errorf("ChunkFile::load - encountered file header version from the future!");
      return false;
   }
   SimChunk* root = loadInner(stream);
   if (!root) {
      Con::errorf("ChunkFile::load - damaged chunk record!");
      return false;
   }
   // Set only after the whole tree has loaded, so a failed load leaves mRoot alone. Adding the
   // root to the root group makes the tree reachable as ordinary simulation objects.
   mRoot = root;
   Sim::getRootGroup()->addObject(root);
   return true;
}

// Reads one record and, by recursion, the records of its children. Returns a registered chunk not
// yet added to a parent, or null, and a null from any level fails the whole load.
SimChunk* ChunkFile::loadInner(Stream& stream, U32 depth)
{
   // Each level of nesting uses native stack, here including a 256-byte header buffer, so the
   // depth a file can ask for is bounded. The root is at depth 0.
   if (depth >= MaxDepth)
      return nullptr;

   U8 headerLength = 0;
   // The length is a single byte, at most 255, so the header always fits.
   U8 headerBytes[256];
   if (!stream.read(&headerLength) || !stream.read(headerLength, headerBytes) || stream.getStatus() != Stream::Ok)
      return nullptr;
   BitStream header(headerBytes, headerLength);
   const U32 version = readCount(header);
   const U32 dataLength = readCount(header);
   // Zeroed so that a code shorter than four characters is padded with zeros before its four bytes
   // are copied into fourCC.
   char text[256] = {};
   header.readString(text);
   U32 fourCC = 0;
   std::memcpy(&fourCC, text, 4);
   const U32 childCount = readCount(header);
   const U32 crc = U32(header.readInt(32));
   if (header.hasError())
      return nullptr;

   // A size read from the file is only trusted once the file is known to
   // hold that many bytes.
   const U32 size = stream.getStreamSize();
   // Subtracting avoids the overflow that position + dataLength could have, and testing size <
   // position first keeps the subtraction from wrapping. With size 100 and position 40, a data
   // length of up to 60 passes.
   const U32 position = stream.getPosition();
   if (size < position || dataLength > size - position)
      return nullptr;

   SimChunk* chunk = SimChunk::createChunkFromFourCC(fourCC);
   // A chunk newer than its class can parse is kept as raw bytes instead. Older versions go to the
   // class, whose readChunk receives the version and must cope with it.
   if (!dynamic_cast<UnknownChunk*>(chunk) && version > chunk->getChunkVersion()) {
      Con::warnf("ChunkFile::loadInner - found a '%s' chunk with version %d; highest supported version is %d. "
                 "Treating as unknown chunk...",
                 chunk->getChunkFourCCString(), version, chunk->getChunkVersion());
      delete chunk;
      chunk = new UnknownChunk;
   }

   U8* data = new U8[dataLength ? dataLength : 1];
   const bool dataRead = !dataLength || stream.read(dataLength, data);
   if (dataRead) {
      // The chunk parses a copy of just its own bytes. The file stream already stands at the next
      // record, so a readChunk that uses too few bytes cannot shift what follows.
      BitStream dataBits(data, S32(dataLength));
      chunk->readChunk(dataBits, dataLength, version, crc, fourCC);
   }
   delete[] data;
   // The chunk is not registered at this point, so a plain delete is enough.
   if (!dataRead || !chunk->registerObject()) {
      delete chunk;
      return nullptr;
   }

   // A child count larger than the file can supply ends at the first record that fails to read.
   for (U32 i = 0; i < childCount; i++) {
      SimChunk* child = loadInner(stream, depth + 1);
      if (!child) {
         // The chunk is registered by now, so it goes through deleteObject, unlike the plain
         // delete above.
         chunk->deleteObject();
         return nullptr;
      }
      chunk->addObject(child);
   }
   return chunk;
}

bool ChunkFile::save(const char* path)
{
   FileStream stream;
   if (!ScriptFiles::openForWrite(stream, path)) {
      Con::errorf("ChunkFile::save - cannot open '%s' for write.", path);
      return false;
   }
   stream.write(4, FileMagic);
   stream.write(U32(FileVersion));
   // A missing root counts as a failure, so the opened file is discarded below.
   const bool ok = mRoot && saveInner(stream, mRoot);
   // The shared stream outlives this save; it is rewound and compacted here on success and failure
   // alike.
   dataStream().setPosition(0);
   dataStream().compact();
   // Kept only whole: a failed save leaves the file it was to replace.
   if (!ok) {
      stream.discard();
      return false;
   }
   // Closing can still fail, so its result decides whether the save succeeded.
   return stream.close();
}

bool ChunkFile::saveInner(Stream& stream, SimChunk* root)
{
   // A chunk's record, then the records of each member in order, each
   // followed by its own members': taken from a stack of our own, so a nest
   // of any depth costs no native stack per level. Each chunk's members are
   // listed when its record is written, as they are at that moment.
   InfiniteBitStream& data = dataStream();
   bool ok = true;
   struct Pending
   {
      SimObject* object;
      SimChunk* parent;
   };
   // The root has no parent. That null is never followed, because only an object that is not a
   // chunk has its parent named, and the root is a chunk.
   std::vector<Pending> pending{{root, nullptr}};
   Vector<SimObject*> members;
   while (!pending.empty()) {
      const Pending next = pending.back();
      pending.pop_back();
      SimChunk* chunk = dynamic_cast<SimChunk*>(next.object);
      if (!chunk) {
         Con::errorf("ChunkFile::saveInner - got unexpected class '%s' as child of object %d!",
                     next.object->getClassName(), S32(next.parent->getId()));
         // The parent's header has already counted this member. An empty record keeps the count
         // true; leaving it out would make the loader take the next record as this child.
         writeRecord(stream, 0, nullptr, 0, "", 0, 0);
         continue;
      }
      data.setPosition(0);
      chunk->writeChunk(data);
      const U32 dataLength = data.getPosition();
      UnknownChunk* unknown = dynamic_cast<UnknownChunk*>(chunk);
      // An unknown chunk read from a file keeps the checksum it came with; any other gets one
      // computed over the bytes just written.
      const U32 crc =
         unknown && unknown->wasRead() ? unknown->getCRC() : calculateCRC(data.getBuffer(), dataLength);
      // The child count must equal the number of members listed below, since loadInner reads
      // exactly that many records.
      writeRecord(stream, chunk->getChunkVersion(), data.getBuffer(), dataLength, chunk->getChunkFourCCString(),
                  chunk->size(), crc);
      data.setPosition(0);
      // Once false, ok stays false, so an error at one record is not lost by the end of the loop.
      ok = ok && stream.getStatus() == Stream::Ok;
      chunk->snapshot(members);
      // Pushed last to first, so the first member is popped first. For members A and B, B is
      // pushed, then A; A is popped and its own members land above B, so they are written before
      // it.
      for (S32 i = S32(members.size()) - 1; i >= 0; i--)
         pending.push_back({members[U32(i)], chunk});
   }
   return ok && stream.getStatus() == Stream::Ok;
}

// ==========================================================================
// Mappings and script functions
// ==========================================================================
void initChunkMappings()
{
   Con::printf("Initializing chunk mappings...");
   // Cleared so that running this again does not list classes twice.
   chunkMappings().clear();
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->nextClass) {
      // Only chunk classes can map; creating the others would be wasted work.
      // UnknownChunk is the fallback for unmapped codes: mapping it would let it
      // shadow SimChunk's code, depending on the order classes registered in.
      if (!rep->isClass("SimChunk") || rep == UnknownChunk::getStaticClassRep())
         continue;
      // The code is asked of an instance, so one is created for the question and deleted without
      // being registered.
      ConsoleObject* object = rep->create();
      if (SimChunk* chunk = dynamic_cast<SimChunk*>(object)) {
         Con::printf("   o '%s' maps to %s", chunk->getChunkFourCCString(), rep->getClassName());
         chunkMappings().push_back({chunk->getChunkFourCC(), rep});
      }
      delete object;
   }
   if (ResourceManager)
      ResourceManager->registerExtension(".chunk", &createChunkFile);
}

ConsoleFunction(loadChunkFile, S32, 2, 2, "(Filename file)Read a chunk hierarchy from a file.")
{
   // Read from the game's folders only, as everything a script names.
   char path[1024];
   const bool confined = ScriptFiles::confinedPath(path, sizeof(path), argv[1]);
   ResourceObject* entry = ResourceManager && confined ? ResourceManager->load(path) : nullptr;
   ChunkFile* file = entry ? dynamic_cast<ChunkFile*>(entry->instance) : nullptr;
   // A lock count of 1 means that only this call holds the entry, so it can be dropped and loaded
   // anew without pulling it from under another user.
   if (file && !file->getRoot() && entry->lockCount == 1) {
      // A script deleted the cached tree: build it again from the file.
      ResourceManager->unlock(entry);
      entry->destruct();
      entry = ResourceManager->load(path);
      file = entry ? dynamic_cast<ChunkFile*>(entry->instance) : nullptr;
   }
   // Read before the unlock below, while the entry is still held. An id of 0 tells the script that
   // the load failed.
   S32 id = file && file->getRoot() ? S32(file->getRoot()->getId()) : 0;
   if (entry)
      ResourceManager->unlock(entry);
   if (!id)
      Con::errorf("loadChunkFile - failed to open '%s'", argv[1]);
   return id;
}

ConsoleFunction(saveChunkFile, bool, 3, 3, "(SimChunk chunk, Filename file)Write a chunk hierarchy to a file.")
{
   SimChunk* chunk = dynamic_cast<SimChunk*>(Sim::findObject(argv[1]));
   if (!chunk) {
      Con::errorf("writeChunkFile - Unable to locate root chunk '%s'", argv[1]);
      return false;
   }
   // A temporary holder, needed because save works on a ChunkFile's root; the cached resources are
   // not involved.
   ChunkFile* file = new ChunkFile;
   file->setRoot(chunk);
   const bool saved = file->save(argv[2]);
   delete file;
   if (!saved)
      Con::errorf("writeChunkFile - Failed to save '%s' to '%s'", argv[1], argv[2]);
   return saved;
}
