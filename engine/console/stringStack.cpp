#include "console/stringStack.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/platformAssert.h"
#include "platform/platformString.h"

TextValueStack gTextValueStack;

U32 formatIntText(char* dest, S32 value)
{
   char digits[12];
   U32 n = 0;
   U32 magnitude = value < 0 ? 0u - U32(value) : U32(value);
   do {
      digits[n++] = char('0' + magnitude % 10);
      magnitude /= 10;
   } while (magnitude);
   U32 out = 0;
   if (value < 0)
      dest[out++] = '-';
   while (n)
      dest[out++] = digits[--n];
   dest[out] = 0;
   return out;
}

U32 formatFloatText(char* dest, F64 value)
{
   // Whole numbers below a million print the same under "%g" as under "%d";
   // they are by far the most common script floats, so skip the formatter.
   if (value >= -999999.0 && value <= 999999.0) {
      S32 whole = S32(value);
      if (F64(whole) == value && !(whole == 0 && std::signbit(value)))
         return formatIntText(dest, whole);
   }
   int n = std::snprintf(dest, 32, "%g", value);
   return n < 0 ? 0 : (n > 31 ? 31 : U32(n));
}

TextValueStack::TextValueStack()
{
   growBuffer(InitialSize);
   validateLargeBufferSize(InitialLargeSize);
   buffer[0] = 0;
   growFrames();
   growValues();
}

TextValueStack::~TextValueStack()
{
   releaseRetired();
   std::free(buffer);
   std::free(largeBuffer);
   std::free(frameMarks);
   std::free(valueStarts);
}

void TextValueStack::growBuffer(U32 size)
{
   U32 newSize = size + GrowSlack;
   char* fresh = static_cast<char*>(std::malloc(newSize));
   AssertISV(fresh, "Out of memory growing the script string stack");
   if (buffer) {
      std::memcpy(fresh, buffer, bufferSize);
      // Native callbacks and the calls above them hold pointers into the old
      // buffer (their arguments, their result room); keep it readable.
      mRetired = new Retired{buffer, mRetired};
   }
   buffer = fresh;
   bufferSize = newSize;
}

void TextValueStack::releaseRetired()
{
   while (mRetired) {
      Retired* next = mRetired->next;
      std::free(mRetired->data);
      delete mRetired;
      mRetired = next;
   }
}

void TextValueStack::validateLargeBufferSize(U32 size)
{
   if (size <= largeBufferSize)
      return;
   U32 newSize = size + GrowSlack;
   char* fresh = static_cast<char*>(std::malloc(newSize));
   AssertISV(fresh, "Out of memory growing the script return buffer");
   if (largeBuffer)
      mRetired = new Retired{largeBuffer, mRetired};
   largeBuffer = fresh;
   largeBufferSize = newSize;
}

void TextValueStack::growFrames()
{
   U32 capacity = frameCapacity ? frameCapacity * 2 : 1024;
   U32* fresh = static_cast<U32*>(std::realloc(frameMarks, capacity * sizeof(U32)));
   AssertISV(fresh, "Out of memory growing the script frame marks");
   frameMarks = fresh;
   frameCapacity = capacity;
}

void TextValueStack::growValues()
{
   U32 capacity = valueCapacity ? valueCapacity * 2 : 1024;
   U32* fresh = static_cast<U32*>(std::realloc(valueStarts, capacity * sizeof(U32)));
   AssertISV(fresh, "Out of memory growing the script value marks");
   valueStarts = fresh;
   valueCapacity = capacity;
}

S32 TextValueStack::getIntValue()
{
   return Str::toInt(buffer + start);
}

F64 parseFloatText(const char* text)
{
   // Short plain decimals ("-12", "3.25") convert exactly without the general
   // routine: a mantissa below 2^53 divided by an exact power of ten rounds
   // once, as the general routine does.
   static const F64 powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
   const char* p = text;
   bool negative = *p == '-';
   if (negative)
      p++;
   U64 mantissa = 0;
   U32 digits = 0;
   S32 fraction = -1;
   for (;; p++) {
      if (*p >= '0' && *p <= '9') {
         mantissa = mantissa * 10 + U64(*p - '0');
         if (++digits > 15)
            return std::strtod(text, nullptr);
         if (fraction >= 0)
            fraction++;
      }
      else if (*p == '.' && fraction < 0)
         fraction = 0;
      else
         break;
   }
   if (*p || !digits)
      return std::strtod(text, nullptr);
   F64 value = F64(mantissa);
   if (fraction > 0)
      value /= powers[fraction];
   return negative ? -value : value;
}

F64 TextValueStack::getFloatValue()
{
   return parseFloatText(buffer + start);
}

bool TextValueStack::compare()
{
   U32 oldStart = start;
   start = valueStarts[--valueCount];
   bool equal = !Str::compareNoCase(buffer + start, buffer + oldStart);
   len = 0;
   buffer[start] = 0;
   return equal;
}

U32 TextValueStack::closeFrame(InternedString name, U32& argc, const char** argv)
{
   U32 mark = frameMarks[--frameCount];
   // valueStarts[mark] is the start saved by pushFrame; the arguments follow.
   U32 first = mark + 1;
   U32 count = valueCount - first;
   if (count > MaxArgs)
      count = MaxArgs;
   argv[0] = name;
   for (U32 i = 0; i < count; i++)
      argv[i + 1] = buffer + valueStarts[first + i];
   argc = count + 1;
   // Everything pushed since the frame opened ends with the current position
   // (each PushArgument leaves an empty value after a NUL).
   U32 end = start + 1;
   start = valueStarts[mark];
   valueCount = mark;
   len = 0;
   return end;
}

char* TextValueStack::returnRoom(U32 size)
{
   if (size > FrameRoom) {
      validateLargeBufferSize(size);
      return largeBuffer;
   }
   validateBufferSize(start + FrameRoom);
   return buffer + start;
}

char* TextValueStack::argRoom(U32 size)
{
   // Above the result room and anything handed to the running native.
   U32 base = start + FrameRoom;
   if (nativeFloor > base)
      base = nativeFloor;
   validateBufferSize(base + argUsed + size);
   char* room = buffer + base + argUsed;
   argUsed += size;
   return room;
}
