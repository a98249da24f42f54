#include "base/dataChunker.h"

#include "base/memory.h"

#include <cstddef>
#include <cstdlib>

#include "base/platformAssert.h"

struct DataChunker::Block
{
   Block* next;
   dsize_t size;
   dsize_t used;
   // The block's bytes follow the header; the header keeps them 16-byte aligned.
   alignas(16) unsigned char data[1];
};

namespace
{
// Allocations are rounded so that every result can hold pointers and 64-bit values.
constexpr dsize_t kGranule = 8;

dsize_t roundUp(dsize_t size)
{
   return (size + kGranule - 1) & ~(kGranule - 1);
}
}

DataChunker::DataChunker(dsize_t blockSize) : mCurBlock(nullptr), mBlockSize(blockSize)
{
}

DataChunker::~DataChunker()
{
   freeBlocks();
}

void* DataChunker::alloc(dsize_t size)
{
   auto newBlock = [](dsize_t bytes) {
      Block* block = static_cast<Block*>(Memory::allocate(offsetof(Block, data) + bytes));
      AssertISV(block != nullptr, "DataChunker: out of memory");
      block->next = nullptr;
      block->size = bytes;
      block->used = 0;
      return block;
   };

   if (size > mBlockSize)
   {
      // Linked behind the current block so that block keeps filling.
      Block* block = newBlock(size);
      block->used = size;
      if (mCurBlock)
      {
         block->next = mCurBlock->next;
         mCurBlock->next = block;
      }
      else
         mCurBlock = block;
      return block->data;
   }

   if (!mCurBlock || mCurBlock->used + size > mCurBlock->size)
   {
      Block* block = newBlock(mBlockSize);
      block->next = mCurBlock;
      mCurBlock = block;
   }
   void* result = mCurBlock->data + mCurBlock->used;
   mCurBlock->used += roundUp(size);
   return result;
}

void DataChunker::freeBlocks()
{
   while (mCurBlock)
   {
      Block* next = mCurBlock->next;
      Memory::release(mCurBlock);
      mCurBlock = next;
   }
}
