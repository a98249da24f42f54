#pragma once
// Growable UTF-16 text for the edit controls and text objects. The units are
// always terminated: an empty buffer holds the single unit 0, and the length
// counts the units before the terminator.
#include "base/tVector.h"
#include "base/types.h"

class UTF16Buffer
{
public:
   UTF16Buffer();
   UTF16Buffer(const UTF16Buffer& other);
   /// From a terminated UTF-16 array (null gives the empty buffer).
   explicit UTF16Buffer(const UTF16* units);
   static UTF16Buffer constructFromUTF8(const UTF8* text);

   UTF16Buffer& operator=(const UTF16Buffer& other);
   void assign(const UTF16Buffer& other);
   /// Replaces the text with the conversion of UTF-8 text; null, empty text
   /// or a conversion that yields nothing leaves the buffer empty.
   void assignUTF8(const UTF8* text);

   /// The unit at index, or 0 at and beyond the length.
   UTF16 getChar(U32 index) const;
   U32 getLength() const { return mUnits.size() - 1; }
   /// The terminated units, valid until the buffer next changes.
   const UTF16* getPtr() const { return mUnits.address(); }

   void append(const UTF16Buffer& other);
   /// Inserts the other text before the unit at index; at or beyond the
   /// length it appends.
   void insert(U32 index, const UTF16Buffer& other);
   /// Count units from start. Ranges reaching past the end are clamped to it.
   UTF16Buffer substring(U32 start, U32 count) const;
   /// Removes count units from start and returns them; clamped like substring.
   UTF16Buffer cut(U32 start, U32 count);
   /// Copies n units (at most the units with the terminator) and terminates
   /// them at array[n - 1], so n - 1 units of text arrive.
   void copyTo(UTF16* array, U32 n) const;
   /// The text as UTF-8 in a buffer of size bytes; returns the bytes written.
   U32 toUTF8(UTF8* buffer, U32 size) const;

private:
   void setUnits(const UTF16* units, U32 length);

   Vector<UTF16> mUnits;
};
