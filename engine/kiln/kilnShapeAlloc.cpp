/*
 * Hands out values, pointers and copies from three parallel arrays and lays the results end to end
 * in one block. A caller makes the same run of calls twice: after setRead with clear set,
 * reservations just add up mSize; doAlloc then allocates that many bytes, and after setRead
 * without clear the same calls return addresses in the block. Reads pass through take and
 * reservations through reserve, and both stop at the sticky mFailed flag, so one check after a run
 * of calls is enough. Both passes must reserve the same amounts, or the second outgrows the block.
 */
#include "kiln/kilnShapeAlloc.h"

#include <cstring>

KilnShapeAlloc gKilnShapeAlloc;

namespace
{
// What an empty read of a missing part points at.
const U32 kNothing32[1] = {0};
const U16 kNothing16[1] = {0};
const U8 kNothing8[1] = {0};
}

// A null part gets size 0, so reading a value from it fails like reading past the end. Cursors,
// guards and multiplier restart for either pass; without clear, the block from doAlloc and its
// restarted count stay in place.
void KilnShapeAlloc::setRead(const U32* part32, U32 size32, const U16* part16, U32 size16, const U8* part8,
                             U32 size8, bool clear)
{
   mPart32 = part32;
   mPart16 = part16;
   mPart8 = part8;
   mSize32 = part32 ? size32 : 0;
   mSize16 = part16 ? size16 : 0;
   mSize8 = part8 ? size8 : 0;
   mIndex32 = mIndex16 = mIndex8 = 0;
   mGuard32 = mGuard16 = mGuard8 = 0;
   mMultiplier = 1;
   mFailed = false;
   if (clear) {
      mBlock = nullptr;
      mSize = 0;
   }
}

// The index never exceeds the size, so size - index cannot wrap, where index + count could. With
// size 10 and index 8, a count of 3 fails because 2 are left, and the index stays at 8.
bool KilnShapeAlloc::take(U32& index, U32 size, U32 count)
{
   if (mFailed || count > size - index) {
      mFailed = true;
      return false;
   }
   index += count;
   return true;
}

S32 KilnShapeAlloc::get32()
{
   const U32 at = mIndex32;
   return take(mIndex32, mSize32, 1) ? S32(mPart32[at]) : 0;
}

S16 KilnShapeAlloc::get16()
{
   const U32 at = mIndex16;
   return take(mIndex16, mSize16, 1) ? S16(mPart16[at]) : 0;
}

S8 KilnShapeAlloc::get8()
{
   const U32 at = mIndex8;
   return take(mIndex8, mSize8, 1) ? S8(mPart8[at]) : 0;
}

F32 KilnShapeAlloc::getF32()
{
   const U32 bits = U32(get32());
   F32 value;
   std::memcpy(&value, &bits, sizeof(value));
   return value;
}

const U32* KilnShapeAlloc::getPointer32(U32 count)
{
   const U32 at = mIndex32;
   // take has already moved the index, hence the saved start. A null part lets just a count of 0
   // through, and kNothing32 keeps that success distinct from the null of a failure.
   return take(mIndex32, mSize32, count) ? (mPart32 ? mPart32 + at : kNothing32) : nullptr;
}

const U16* KilnShapeAlloc::getPointer16(U32 count)
{
   const U32 at = mIndex16;
   return take(mIndex16, mSize16, count) ? (mPart16 ? mPart16 + at : kNothing16) : nullptr;
}

const U8* KilnShapeAlloc::getPointer8(U32 count)
{
   const U32 at = mIndex8;
   return take(mIndex8, mSize8, count) ? (mPart8 ? mPart8 + at : kNothing8) : nullptr;
}

bool KilnShapeAlloc::copyToBuffer32(void* destination, U32 count)
{
   const U32* from = getPointer32(count);
   if (from && count)
      std::memcpy(destination, from, U64(count) * 4);
   return from != nullptr;
}

bool KilnShapeAlloc::copyToBuffer16(void* destination, U32 count)
{
   const U16* from = getPointer16(count);
   if (from && count)
      std::memcpy(destination, from, U64(count) * 2);
   return from != nullptr;
}

bool KilnShapeAlloc::copyToBuffer8(void* destination, U32 count)
{
   const U8* from = getPointer8(count);
   if (from && count)
      std::memcpy(destination, from, count);
   return from != nullptr;
}

// Rounds the count up to align, which must be a power of two, before adding the bytes: from 20
// with align 16 the reservation starts at 32. A multiplier of 0 turns bytes into 0 and takes the
// empty path.
void* KilnShapeAlloc::reserve(U64 bytes, U64 align)
{
   bytes *= mMultiplier;
   if (mFailed)
      return nullptr;
   U64 at = (mSize + align - 1) & ~(align - 1);
   if (!bytes) {
      // Padding counts even for an empty array, so both passes agree.
      mSize = at;
      return isWriting() ? mBlock + at : nullptr;
   }
   if (at + bytes > MaxBlockBytes) {
      mFailed = true;
      return nullptr;
   }
   mSize = at + bytes;
   return isWriting() ? mBlock + at : nullptr;
}

void* KilnShapeAlloc::allocShape32(U32 count)
{
   return reserve(U64(count) * 4, 1);
}

void* KilnShapeAlloc::allocShape16(U32 count)
{
   return reserve(U64(count) * 2, 1);
}

void* KilnShapeAlloc::allocShape8(U32 count)
{
   return reserve(count, 1);
}

void* KilnShapeAlloc::allocShapeNative(U64 bytes)
{
   return reserve(bytes, 16);
}

void* KilnShapeAlloc::copyToShape32(U32 count, bool returnFilePointer)
{
   const U32* from = getPointer32(count);
   if (!from)
      return nullptr;
   void* to = allocShape32(count);
   if (to && count)
      std::memcpy(to, from, U64(count) * 4);
   if (!to && returnFilePointer && !isWriting())
      return const_cast<U32*>(from);
   return to;
}

void* KilnShapeAlloc::copyToShape16(U32 count, bool returnFilePointer)
{
   const U16* from = getPointer16(count);
   if (!from)
      return nullptr;
   void* to = allocShape16(count);
   if (to && count)
      std::memcpy(to, from, U64(count) * 2);
   if (!to && returnFilePointer && !isWriting())
      return const_cast<U16*>(from);
   return to;
}

void* KilnShapeAlloc::copyToShape8(U32 count, bool returnFilePointer)
{
   const U8* from = getPointer8(count);
   if (!from)
      return nullptr;
   void* to = allocShape8(count);
   if (to && count)
      std::memcpy(to, from, count);
   if (!to && returnFilePointer && !isWriting())
      return const_cast<U8*>(from);
   return to;
}

void KilnShapeAlloc::align32()
{
   mSize = (mSize + 3) & ~U64(3);
}

// All three values are read before any is compared, so the cursors move together. The expected
// values count up from 0 in each part; the byte one wraps after 255 and the 16-bit one after
// 65535.
bool KilnShapeAlloc::checkGuard()
{
   const U32 want32 = mGuard32++;
   const U16 want16 = U16(mGuard16++);
   const U8 want8 = U8(mGuard8++);
   const U32 got32 = U32(get32());
   const U16 got16 = U16(get16());
   const U8 got8 = U8(get8());
   if (got32 != want32 || got16 != want16 || got8 != want8)
      mFailed = true;
   return !mFailed;
}

// A count of 0 still gets 16 bytes, since a null mBlock would mean counting. Zeroing gives
// alignment gaps a known value, and restarting the count lets the second pass arrive at the same
// offsets.
U8* KilnShapeAlloc::doAlloc()
{
   // Room for the allocator's padding of the first native reservation.
   mBlock = new U8[mSize ? mSize : 16];
   std::memset(mBlock, 0, mSize ? mSize : 16);
   mSize = 0;
   return mBlock;
}
