#pragma once
// The engine's growable array. Storage is sized in multiples of 16 elements by
// the single routine VectorResize; an element added past the capacity grows it
// by half again, so filling a vector of n elements copies O(n) of them. Trivially copyable elements are moved as bytes and
// are left unconstructed when the count grows; any other element type is
// constructed, moved and destroyed properly.
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "base/platformAssert.h"
#include "base/types.h"

/// Moves count live elements from one block into raw storage of another,
/// leaving the source elements destroyed.
typedef void (*VectorRelocate)(void* to, void* from, U32 count);

/// Sets the storage for newCount elements: the capacity becomes newCount rounded
/// up to a multiple of 16 and the block is re-allocated to exactly that size
/// (freed when newCount is 0); the count becomes newCount. With a relocate
/// function the first min(count, newCount) elements are moved into a fresh
/// block instead of re-allocating the bytes in place.
void VectorResize(U32* capacity, U32* count, void** elements, U32 newCount, U32 elementSize,
                  VectorRelocate relocate = nullptr);

template <class T>
class Vector
{
   static_assert(alignof(T) <= 16, "Vector storage is aligned to 16 bytes");
   static constexpr bool kByteMovable = std::is_trivially_copyable_v<T>;
   static constexpr bool kNoConstruct = std::is_trivially_default_constructible_v<T>;

public:
   typedef T value_type;
   typedef T* iterator;
   typedef const T* const_iterator;

   Vector() = default;
   Vector(const Vector& other) { copyFrom(other); }
   Vector(Vector&& other) noexcept { swap(other); }
   ~Vector() { release(); }

   Vector& operator=(const Vector& other)
   {
      if (this != &other)
      {
         clear();
         copyFrom(other);
      }
      return *this;
   }
   Vector& operator=(Vector&& other) noexcept
   {
      if (this != &other)
      {
         release();
         swap(other);
      }
      return *this;
   }

   U32 size() const { return mElementCount; }
   bool empty() const { return mElementCount == 0; }
   U32 capacity() const { return mArraySize; }
   T* address() { return mArray; }
   const T* address() const { return mArray; }

   iterator begin() { return mArray; }
   iterator end() { return mArray + mElementCount; }
   const_iterator begin() const { return mArray; }
   const_iterator end() const { return mArray + mElementCount; }

   T& operator[](U32 index)
   {
      AssertFatal(index < mElementCount, "Vector: index out of range");
      return mArray[index];
   }
   const T& operator[](U32 index) const
   {
      AssertFatal(index < mElementCount, "Vector: index out of range");
      return mArray[index];
   }
   T& first() { return (*this)[0]; }
   const T& first() const { return (*this)[0]; }
   T& last() { return (*this)[mElementCount - 1]; }
   const T& last() const { return (*this)[mElementCount - 1]; }
   T& front() { return first(); }
   T& back() { return last(); }

   void push_back(const T& value) { emplaceAt(mElementCount, value); }
   void push_back(T&& value) { emplaceAt(mElementCount, std::move(value)); }
   void push_front(const T& value) { emplaceAt(0, value); }
   void insert(U32 index, const T& value) { emplaceAt(index, value); }
   /// Opens a slot at index holding a default element (left unconstructed for plain data).
   void insert(U32 index)
   {
      AssertFatal(index <= mElementCount, "Vector::insert: index out of range");
      openGap(index);
      constructDefault(index, index + 1);
   }

   void pop_back()
   {
      AssertFatal(mElementCount > 0, "Vector::pop_back: empty");
      destroy(mElementCount - 1, mElementCount);
      --mElementCount;
   }
   void pop_front() { erase(0); }

   /// Removes the element and moves the tail down by one.
   void erase(U32 index)
   {
      AssertFatal(index < mElementCount, "Vector::erase: index out of range");
      destroy(index, index + 1);
      for (U32 i = index; i + 1 < mElementCount; ++i)
         relocateOne(i, i + 1);
      --mElementCount;
   }
   // A template so that a literal 0 picks the index form.
   template <class It>
      requires std::is_same_v<It, iterator>
   void erase(It position)
   {
      erase(U32(position - mArray));
   }
   /// Removes the element by moving the last one into its place (order not kept).
   void erase_fast(U32 index)
   {
      AssertFatal(index < mElementCount, "Vector::erase_fast: index out of range");
      destroy(index, index + 1);
      if (index != mElementCount - 1)
         relocateOne(index, mElementCount - 1);
      --mElementCount;
   }
   template <class It>
      requires std::is_same_v<It, iterator>
   void erase_fast(It position)
   {
      erase_fast(U32(position - mArray));
   }

   /// Adds n elements at the end (unconstructed for plain data).
   void increment(U32 n = 1) { setSize(mElementCount + n); }
   /// Removes n elements from the end; stops at 0.
   void decrement(U32 n = 1) { setSize(n >= mElementCount ? 0 : mElementCount - n); }

   void setSize(U32 n)
   {
      if (n > mArraySize)
         growTo(n);
      if (n > mElementCount)
         constructDefault(mElementCount, n);
      else
         destroy(n, mElementCount);
      mElementCount = n;
   }
   /// Grows the capacity to hold n elements (rounded up to 16); the count is
   /// kept.
   void reserve(U32 n)
   {
      if (n > mArraySize)
         resizeStorage(n);
   }
   /// Shrinks the storage to the count (rounded up to 16 elements).
   void compact() { resizeStorage(mElementCount); }
   /// Removes every element; the storage is kept.
   void clear()
   {
      destroy(0, mElementCount);
      mElementCount = 0;
   }

   /// Index of the first element equal to value at or after start, or -1.
   S32 find_next(const T& value, U32 start = 0) const
   {
      for (U32 i = start; i < mElementCount; ++i)
         if (mArray[i] == value)
            return S32(i);
      return -1;
   }
   bool contains(const T& value) const { return find_next(value) != -1; }

   void swap(Vector& other) noexcept
   {
      std::swap(mElementCount, other.mElementCount);
      std::swap(mArraySize, other.mArraySize);
      std::swap(mArray, other.mArray);
   }

private:
   U32 mElementCount = 0;
   U32 mArraySize = 0;
   T* mArray = nullptr;

   static void relocateElements(void* to, void* from, U32 count)
   {
      T* dst = static_cast<T*>(to);
      T* src = static_cast<T*>(from);
      for (U32 i = 0; i < count; ++i)
      {
         ::new (static_cast<void*>(dst + i)) T(std::move(src[i]));
         src[i].~T();
      }
   }

   // Re-allocates storage for newCount elements while keeping the live count.
   void resizeStorage(U32 newCount)
   {
      U32 count = mElementCount;
      void* block = mArray;
      VectorResize(&mArraySize, &count, &block, newCount, U32(sizeof(T)),
                   kByteMovable ? nullptr : &relocateElements);
      mArray = static_cast<T*>(block);
   }
   // Room for at least newCount elements, and half again the present
   // capacity: a block re-allocated at every sixteenth element would make a
   // loop of pushes copy the square of its length.
   void growTo(U32 newCount)
   {
      const U32 half = mArraySize / 2;
      resizeStorage(mArraySize <= U32_MAX - 15 - half && newCount < mArraySize + half ? mArraySize + half : newCount);
   }

   void release()
   {
      destroy(0, mElementCount);
      mElementCount = 0;
      resizeStorage(0);
   }

   void copyFrom(const Vector& other)
   {
      if (other.mElementCount > mArraySize)
         growTo(other.mElementCount);
      if constexpr (kByteMovable)
      {
         if (other.mElementCount)
            std::memcpy(static_cast<void*>(mArray), other.mArray, sizeof(T) * other.mElementCount);
      }
      else
      {
         for (U32 i = 0; i < other.mElementCount; ++i)
            ::new (static_cast<void*>(mArray + i)) T(other.mArray[i]);
      }
      mElementCount = other.mElementCount;
   }

   void constructDefault(U32 from, U32 to)
   {
      if constexpr (!kNoConstruct)
         for (U32 i = from; i < to; ++i)
            ::new (static_cast<void*>(mArray + i)) T();
   }
   void destroy(U32 from, U32 to)
   {
      if constexpr (!std::is_trivially_destructible_v<T>)
         for (U32 i = from; i < to; ++i)
            mArray[i].~T();
   }
   // Moves the element at src into the raw slot dst, leaving src raw.
   void relocateOne(U32 dst, U32 src)
   {
      if constexpr (kByteMovable)
         std::memcpy(static_cast<void*>(mArray + dst), static_cast<const void*>(mArray + src), sizeof(T));
      else
         relocateElements(mArray + dst, mArray + src, 1);
   }
   // Grows by one and shifts [index, count) up, leaving a raw slot at index.
   void openGap(U32 index)
   {
      if (mElementCount + 1 > mArraySize)
         growTo(mElementCount + 1);
      if constexpr (kByteMovable) {
         // Appending moves nothing: no call for an empty move.
         if (index < mElementCount)
            std::memmove(static_cast<void*>(mArray + index + 1), static_cast<const void*>(mArray + index),
                         sizeof(T) * (mElementCount - index));
      }
      else
         for (U32 i = mElementCount; i > index; --i)
            relocateOne(i, i - 1);
      ++mElementCount;
   }
   template <class V>
   void emplaceAt(U32 index, V&& value)
   {
      AssertFatal(index <= mElementCount, "Vector::insert: index out of range");
      // The value may live in this vector, so take it before the storage moves.
      T held(std::forward<V>(value));
      openGap(index);
      ::new (static_cast<void*>(mArray + index)) T(std::move(held));
   }
};
