#pragma once
// A block allocator for tables that are freed all at once: allocations are
// carved from the front block and never freed one by one.
#include "base/types.h"

class DataChunker
{
public:
   enum
   {
      ChunkSize = 16376,
   };

   explicit DataChunker(dsize_t blockSize = ChunkSize);
   ~DataChunker();
   DataChunker(const DataChunker&) = delete;
   DataChunker& operator=(const DataChunker&) = delete;

   /// Bytes aligned for any pointer-sized field. A request larger than the block
   /// size gets a block of its own and leaves the current block in use.
   void* alloc(dsize_t size);
   void freeBlocks();

private:
   struct Block;
   Block* mCurBlock;
   dsize_t mBlockSize;
};
