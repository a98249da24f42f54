#include "script/stringStack.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/platformAssert.h"
#include "base/str.h"

TextValueStack gTextValueStack;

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
   std::free(argNumbers);
   std::free(argForm);
   std::free(argLent);
}

void TextValueStack::textTooLong()
{
   AssertISV(false, "A script text grew past 2147483647 bytes");
   std::abort();
}

void TextValueStack::growBuffer(U32 size)
{
   if (U64(size) + GrowSlack > MaxTextBytes)
      textTooLong();
   // At least double: a stack that grows a little at a time (a frame's room
   // per nested call) would otherwise be copied, and its old copy kept, once
   // per step.
   U64 grown = U64(size) + GrowSlack;
   if (grown < U64(bufferSize) * 2)
      grown = U64(bufferSize) * 2 < MaxTextBytes ? U64(bufferSize) * 2 : MaxTextBytes;
   const U32 newSize = U32(grown);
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
   // No call is under way: nothing lent is read any more.
   endAllLends();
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
   if (U64(size) + GrowSlack > MaxTextBytes)
      textTooLong();
   const U32 newSize = U32(size + GrowSlack);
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
   S64* numbers = static_cast<S64*>(std::realloc(argNumbers, capacity * sizeof(S64)));
   AssertISV(numbers, "Out of memory growing the script value marks");
   argNumbers = numbers;
   U8* forms = static_cast<U8*>(std::realloc(argForm, capacity));
   AssertISV(forms, "Out of memory growing the script value marks");
   argForm = forms;
   const char** lentTexts = static_cast<const char**>(std::realloc(argLent, capacity * sizeof(const char*)));
   AssertISV(lentTexts, "Out of memory growing the script value marks");
   argLent = lentTexts;
   valueCapacity = capacity;
}


S32 TextValueStack::exponentTextInt(S32 value)
{
   const U32 magnitude = value < 0 ? 0u - U32(value) : U32(value);
   const U32 digit = magnitude >= 1000000000u ? magnitude / 1000000000u
                     : magnitude >= 100000000u ? magnitude / 100000000u
                     : magnitude >= 10000000u  ? magnitude / 10000000u
                                               : magnitude / 1000000u;
   return value < 0 ? -S32(digit) : S32(digit);
}

void TextValueStack::setOtherFloatValueLater(F64 v)
{
   S32 whole;
   if (floatIsExponentText(v, whole))
      setExponentValueLater(whole);
   else
      setFloatValue(v);
}

void TextValueStack::pushOtherFloatArgument(F64 v)
{
   S32 whole;
   if (floatIsExponentText(v, whole))
      pushArgumentNumber(exponentNumber(whole));
   else {
      setFloatValue(v);
      pushArgument();
   }
}

bool TextValueStack::compare()
{
   settle();
   U32 oldStart = start;
   start = valueStarts[--valueCount];
   bool equal = !Str::compareNoCase(buffer + start, buffer + oldStart);
   len = 0;
   buffer[start] = 0;
   return equal;
}

char* TextValueStack::returnRoom(U32 size)
{
   // A native's result takes the place of the current value.
   pending = TextWritten;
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

bool TextValueStack::findLent(const char* text) const
{
   for (const Lent& each : lent)
      if (each.text == text)
         return true;
   return false;
}

U32 TextValueStack::sealLends(U32 frame)
{
   // The frame's own lends are the open ones on top: those of calls made
   // while its arguments were worked out ended with those calls, and those
   // below belong to frames still open or to calls under way.
   U32 seal = 0;
   for (size_t i = lent.size(); i-- > 0 && !lent[i].seal && lent[i].frame >= frame;) {
      if (!seal)
         seal = ++lastSeal ? lastSeal : ++lastSeal;
      lent[i].seal = seal;
   }
   return seal;
}

void TextValueStack::endLendsSlow(U32 seal)
{
   // Lends above the call's own are left by runs that stopped early.
   size_t keep = lent.size();
   for (size_t i = lent.size(); i-- > 0;)
      if (lent[i].seal == seal)
         keep = i;
   lent.resize(keep);
   lentCount = U32(keep);
   if (lent.empty())
      endAllLends();
}

void TextValueStack::endAllLends()
{
   lent.clear();
   lentCount = 0;
   CallWatch::set(CallWatch::Lends, false);
   for (char* text : lentKept)
      delete[] text;
   lentKept.clear();
}
