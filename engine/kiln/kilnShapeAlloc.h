#pragma once
// The two-pass allocator that turns a shape file's three parts (32-bit words,
// 16-bit halves, bytes) into the shape's single block. The first pass reads
// everything and only counts what the block must hold; the second pass reads
// the same data again and copies it into the block. Every read is checked
// against the end of its part: reading past it (or a guard value that does
// not match) marks the pass failed and hands out nothing, so a damaged file
// is refused before anything is built from it.
#include "base/types.h"

class KilnShapeAlloc
{
public:
   /// Largest block a shape may ask for.
   static constexpr U64 MaxBlockBytes = U64(1) << 30;

   /// Points the three read cursors at the parts. clear restarts the block
   /// count and forgets the block (a counting pass follows).
   void setRead(const U32* part32, U32 size32, const U16* part16, U32 size16, const U8* part8, U32 size8,
                bool clear);

   // Reads: the next value (0 past the end), or a pointer into the file
   // (null past the end), advancing the cursor either way.
   S32 get32();
   S16 get16();
   S8 get8();
   F32 getF32();
   const U32* getPointer32(U32 count);
   const U16* getPointer16(U32 count);
   const U8* getPointer8(U32 count);
   bool copyToBuffer32(void* destination, U32 count);
   bool copyToBuffer16(void* destination, U32 count);
   bool copyToBuffer8(void* destination, U32 count);
   /// Words, halves or bytes still unread in a part.
   U32 remaining32() const { return mSize32 - mIndex32; }
   U32 remaining16() const { return mSize16 - mIndex16; }
   U32 remaining8() const { return mSize8 - mIndex8; }

   // The block: room for count words, halves or bytes (times the
   // multiplier). Null while counting or while the multiplier is 0.
   void* allocShape32(U32 count);
   void* allocShape16(U32 count);
   void* allocShape8(U32 count);
   /// Room for native objects (pointers, meshes), aligned for them.
   void* allocShapeNative(U64 bytes);
   // Reserve and copy from the file, advancing the file cursor. While
   // counting the result is null, or the file position when asked for.
   void* copyToShape32(U32 count, bool returnFilePointer = false);
   void* copyToShape16(U32 count, bool returnFilePointer = false);
   void* copyToShape8(U32 count, bool returnFilePointer = false);
   /// Pads the block count to 4 bytes.
   void align32();
   /// Reads one guard from each part; a value out of sequence fails the pass.
   bool checkGuard();
   /// Allocates the counted block (the caller owns it) and restarts the count.
   U8* doAlloc();

   /// 0 while a skipped mesh is read through: nothing is reserved or copied.
   void setMultiplier(U32 multiplier) { mMultiplier = multiplier; }
   bool isWriting() const { return mBlock && mMultiplier; }
   bool isCounting() const { return !mBlock; }
   U64 getSize() const { return mSize; }

   bool failed() const { return mFailed; }
   void fail() { mFailed = true; }

private:
   bool take(U32& index, U32 size, U32 count);
   void* reserve(U64 bytes, U64 align);

   const U32* mPart32 = nullptr;
   const U16* mPart16 = nullptr;
   const U8* mPart8 = nullptr;
   U32 mSize32 = 0, mSize16 = 0, mSize8 = 0;
   U32 mIndex32 = 0, mIndex16 = 0, mIndex8 = 0;
   U32 mGuard32 = 0, mGuard16 = 0, mGuard8 = 0;
   U8* mBlock = nullptr;
   U64 mSize = 0;
   U32 mMultiplier = 1;
   bool mFailed = false;
};

/// The allocator of the shape being read (main thread only).
extern KilnShapeAlloc gKilnShapeAlloc;
