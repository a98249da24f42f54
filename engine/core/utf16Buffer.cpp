/*
 * Edits UTF-16 text held in a vector whose last element is the terminator. The length is the
 * vector's size less one, so the vector must never be left without an element: each change sizes
 * it for text plus terminator and moves or writes the terminator along with the text. Positions
 * and counts are in units, so an edit can separate the halves of a surrogate pair.
 */
#include "core/utf16Buffer.h"

#include <cstring>

#include "core/unicode.h"

UTF16Buffer::UTF16Buffer()
{
   mUnits.push_back(0);
}

UTF16Buffer::UTF16Buffer(const UTF16Buffer& other) : mUnits(other.mUnits)
{
}

UTF16Buffer::UTF16Buffer(const UTF16* units)
{
   setUnits(units, units ? Str::lengthUTF16(units) : 0);
}

UTF16Buffer UTF16Buffer::constructFromUTF8(const UTF8* text)
{
   UTF16Buffer buffer;
   buffer.assignUTF8(text);
   return buffer;
}

UTF16Buffer& UTF16Buffer::operator=(const UTF16Buffer& other)
{
   assign(other);
   return *this;
}

void UTF16Buffer::assign(const UTF16Buffer& other)
{
   if (this != &other)
      mUnits = other.mUnits;
}

void UTF16Buffer::setUnits(const UTF16* units, U32 length)
{
   // The storage is resized before units is read, so units must not point into this same buffer.
   // It may be null when length is 0.
   mUnits.setSize(length + 1);
   if (length)
      std::memcpy(mUnits.address(), units, length * sizeof(UTF16));
   mUnits[length] = 0;
}

void UTF16Buffer::assignUTF8(const UTF8* text)
{
   mUnits.setSize(1);
   mUnits[0] = 0;
   if (text && *text)
   {
      // A UTF-8 text never needs more units than it has bytes; convert in
      // place and trim the storage to what arrived.
      U32 bytes = U32(std::strlen(text));
      mUnits.setSize(bytes + 1);
      U32 written = convertUTF8toUTF16(text, mUnits.address(), bytes + 1);
      // The returned count leaves out the terminator. A two-byte character sizes the vector to 3,
      // writes 1 unit and trims it to 2.
      mUnits.setSize(written + 1);
   }
   mUnits.compact();
}

UTF16 UTF16Buffer::getChar(U32 index) const
{
   return index < getLength() ? mUnits[index] : UTF16(0);
}

void UTF16Buffer::append(const UTF16Buffer& other)
{
   insert(getLength(), other);
}

void UTF16Buffer::insert(U32 index, const UTF16Buffer& other)
{
   // Resizing and moving the tail would disturb the source while it is being read, so a copy is
   // inserted instead.
   if (&other == this)
   {
      UTF16Buffer copy(other);
      insert(index, copy);
      return;
   }
   U32 length = getLength();
   U32 added = other.getLength();
   if (index > length)
      index = length;
   mUnits.setSize(length + added + 1);
   // Fetched after the resize, which may move the storage. Inserting bc into ad at 1 moves d and
   // the terminator to 3, then fills 1 and 2.
   UTF16* units = mUnits.address();
   // The tail, terminator included, moves right to open the gap.
   std::memmove(units + index + added, units + index, (length - index + 1) * sizeof(UTF16));
   std::memcpy(units + index, other.getPtr(), added * sizeof(UTF16));
}

UTF16Buffer UTF16Buffer::substring(U32 start, U32 count) const
{
   UTF16Buffer result;
   U32 length = getLength();
   if (start >= length || count == 0)
      return result;
   // start is below length here, so the subtraction cannot wrap, whereas start + count could for a
   // huge count.
   if (count > length - start)
      count = length - start;
   result.setUnits(getPtr() + start, count);
   return result;
}

UTF16Buffer UTF16Buffer::cut(U32 start, U32 count)
{
   UTF16Buffer result = substring(start, count);
   // The clamped count, not the requested one. Cutting 2 units at 1 from abcd moves d and the
   // terminator down to 1 and leaves ad.
   U32 removed = result.getLength();
   if (removed)
   {
      U32 length = getLength();
      UTF16* units = mUnits.address();
      std::memmove(units + start, units + start + removed, (length - start - removed + 1) * sizeof(UTF16));
      mUnits.setSize(length - removed + 1);
      mUnits.compact();
   }
   return result;
}

void UTF16Buffer::copyTo(UTF16* array, U32 n) const
{
   if (n == 0)
      return;
   // For the text ab, n = 10 copies 3 units and leaves the rest of the array untouched; n = 2
   // delivers just a.
   if (n > mUnits.size())
      n = mUnits.size();
   std::memcpy(array, getPtr(), n * sizeof(UTF16));
   array[n - 1] = 0;
}

U32 UTF16Buffer::toUTF8(UTF8* buffer, U32 size) const
{
   return convertUTF16toUTF8(getPtr(), buffer, size);
}
