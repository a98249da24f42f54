#pragma once
// The interpreter's value stacks. Script values are built in place on one text
// stack: concatenation, array names and argument lists only move offsets, so
// they never allocate. Numbers travel on the float and integer stacks.
#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/stringTable.h"
#include "base/str.h"
#include "base/types.h"
#include "script/callWatch.h"


class TextValueStack
{
public:
   enum
   {
      MaxArgs = 20,            ///< script arguments passed per call (argv also holds the name)
      ArgumentTextRoom = 16,   ///< room of an argument whose text is written later (formatWhole writes 16 bytes)
      FrameRoom = 512,         ///< bytes skipped by pushFrame: the callee's return room
      InitialSize = 8192,
      GrowSlack = 2048,
      InitialLargeSize = 2048,
      /// A variable's text this long or longer is lent to a call, not
      /// copied onto the stack (see pushArgumentLent).
      LendFrom = 256,
   };
   /// The most bytes a script text may hold (its terminating 0 too). Texts
   /// and places on the stack are counted in 32 bits: holding every text
   /// below half that range keeps any sum of a place and a length exact.
   static constexpr U64 MaxTextBytes = 0x7FFFFFFF;
   /// Ends the game: a script made a text longer than MaxTextBytes.
   [[noreturn]] static void textTooLong();
   static constexpr S64 NoNumber = INT64_MIN;
   /// A whole number of a million or more stands in argNumbers as itself
   /// less this: below every S32, and with the number in its low 32 bits.
   static constexpr S64 ExponentBias = -(S64(1) << 40);

   char* buffer = nullptr;
   U32 bufferSize = 0;
   char* largeBuffer = nullptr;
   U32 largeBufferSize = 0;

   /// Offsets where open call frames started (the value count at pushFrame).
   U32* frameMarks = nullptr;
   U32 frameCount = 0;
   U32 frameCapacity = 0;
   /// Starts of the values pushed so far.
   U32* valueStarts = nullptr;
   /// Beside each pushed argument: the S32 whose "%d" text it is; or
   /// exponentNumber(value) when its text is the "%g" text of such a value
   /// (see floatIsExponentText); or NoNumber. Script functions take such
   /// arguments as numbers.
   S64* argNumbers = nullptr;
   /// Where each pushed argument's text is.
   enum : U8
   {
      ArgOnStack = 0,   ///< written on the stack
      ArgNumberPending, ///< not written yet: only the number is known (see pushArgumentNumber)
      ArgLent,          ///< a variable's text lent to the call, in argLent (see pushArgumentLent)
   };
   U8* argForm = nullptr;
   /// Beside each argument whose form is ArgLent: the lent text. (Read only
   /// for those, so no push has to clear it.)
   const char** argLent = nullptr;
   U32 valueCount = 0;
   U32 valueCapacity = 0;

   U32 start = 0;
   U32 len = 0;
   U32 argUsed = 0;

   /// What the current value's text is while it is not written yet (len is
   /// not set either): every reader writes it first. Both kinds read as the
   /// float pendingValue.
   enum : U8
   {
      TextWritten = 0,
      WholeTextPending,    ///< the "%d" text of pendingValue
      ExponentTextPending, ///< the "%g" text of pendingValue (see floatIsExponentText)
   };
   U8 pending = TextWritten;
   S32 pendingValue = 0;

   /// Room handed to native code ends here; script re-entered from a native
   /// callback works above it, so the callback's arguments and result room
   /// survive the nested run.
   U32 nativeFloor = 0;

   TextValueStack();
   ~TextValueStack();
   TextValueStack(const TextValueStack&) = delete;
   TextValueStack& operator=(const TextValueStack&) = delete;

   /// Makes the buffer hold at least size bytes. Buffers replaced while script
   /// runs are kept until releaseRetired, so text pointers handed out earlier
   /// (arguments, results) stay readable.
   void validateBufferSize(U32 size)
   {
      if (size > bufferSize)
         growBuffer(size);
   }
   void validateLargeBufferSize(U32 size);
   /// Frees buffers retired by growth; called when no script is running.
   void releaseRetired();

   /// Writes a pending current value.
   void settle()
   {
      if (pending) {
         len = pending == WholeTextPending ? formatWhole(buffer + start, pendingValue)
                                          : Str::formatDouble(buffer + start, F64(pendingValue));
         pending = TextWritten;
      }
   }
   /// The current value becomes the "%d" text of v, written when it is read.
   void setIntValueLater(S32 v)
   {
      if (__builtin_expect(start + 16 > bufferSize, 0))
         growBuffer(start + 16);
      pending = WholeTextPending;
      pendingValue = v;
   }
   /// The current value becomes the "%g" text of v, a value
   /// floatIsExponentText gave, written when it is read (16 bytes hold it).
   void setExponentValueLater(S32 v)
   {
      if (__builtin_expect(start + 16 > bufferSize, 0))
         growBuffer(start + 16);
      pending = ExponentTextPending;
      pendingValue = v;
   }
   /// setFloatValue, with a whole number's text written only when read.
   void setFloatValueLater(F64 v)
   {
      S32 whole;
      if (floatIsIntText(v, whole))
         setIntValueLater(whole);
      else
         setOtherFloatValueLater(v);
   }

   char* current()
   {
      settle();
      return buffer + start;
   }
   const char* getStringValue()
   {
      settle();
      return buffer + start;
   }
   S32 getIntValue()
   {
      if (pending)
         return pending == WholeTextPending ? pendingValue : exponentTextInt(pendingValue);
      S32 value;
      return readWhole(buffer + start, value) ? value : Str::leadingInt(buffer + start);
   }
   F64 getFloatValue()
   {
      if (pending)
         return F64(pendingValue);
      S32 value;
      return readWhole(buffer + start, value) ? F64(value) : Str::toDouble(buffer + start);
   }
   InternedString getInternedValue() { return StringTable->insert(getStringValue()); }

   __attribute__((always_inline)) void setStringValue(const char* text)
   {
      if (!text)
         text = "";
      pending = TextWritten;
      U32 n = U32(std::strlen(text));
      validateBufferSize(start + n + 1);
      std::memmove(buffer + start, text, n + 1);
      len = n;
   }
   void setStringValue(const char* text, U32 n)
   {
      pending = TextWritten;
      validateBufferSize(start + n + 1);
      std::memmove(buffer + start, text, n);
      buffer[start + n] = 0;
      len = n;
   }
   void setIntValue(S32 v)
   {
      pending = TextWritten;
      validateBufferSize(start + 16);
      len = formatWhole(buffer + start, v);
   }
   void setFloatValue(F64 v)
   {
      pending = TextWritten;
      validateBufferSize(start + 32);
      // Whole numbers below a million print under "%g" as under "%d".
      if (v >= -999999.0 && v <= 999999.0) {
         S32 whole = S32(v);
         if (F64(whole) == v && !(whole == 0 && std::signbit(v))) {
            len = formatWhole(buffer + start, whole);
            return;
         }
      }
      len = Str::formatDouble(buffer + start, v);
   }
   /// True when "%g" prints value as the "%d" text of an S32 (whole
   /// numbers of at most six digits), which then reads back exactly.
   static bool floatIsIntText(F64 value, S32& out)
   {
      // The processor's truncation: any value it cannot give (NaN, out
      // of range) comes back as the lowest integer, which fails below.
      const S32 whole = _mm_cvttsd_si32(_mm_set_sd(value));
      if (F64(whole) != value || U32(whole) + 999999u > 1999998u)
         return false;
      if (__builtin_expect(whole == 0, 0) && std::signbit(value))
         return false;
      out = whole;
      return true;
   }
   /// True when value is a whole number of a million or more in the S32
   /// range, which "%g" prints with an exponent ("1.23457e+08"); out becomes
   /// the number that text reads back as (value cut to six significant
   /// digits, which prints the same text). A sum past a million travels
   /// through returns, arguments and variables as that number.
   static bool floatIsExponentText(F64 value, S32& out)
   {
      const S32 whole = _mm_cvttsd_si32(_mm_set_sd(value));
      if (F64(whole) != value || U32(whole) + 999999u <= 1999998u)
         return false;
      const U32 magnitude = whole < 0 ? 0u - U32(whole) : U32(whole);
      const Str::SixDigits six = Str::roundToSixDigits(magnitude);
      // At most 2147480000: the lowest S32 cuts to -2.14748e+09.
      const S32 cut = S32(U64(six.kept) * six.scale);
      out = whole < 0 ? -cut : cut;
      return true;
   }
   /// Str::leadingInt of the "%g" text of a value floatIsExponentText gave: the
   /// digit before the point, with its sign ("1.23457e+08" reads as 1).
   static S32 exponentTextInt(S32 value);
   static S64 exponentNumber(S32 value) { return ExponentBias + value; }
   /// Whether an argNumbers entry stands for a "%d" text (NoNumber and the
   /// exponent numbers lie below every S32).
   static bool isWholeNumber(S64 number) { return number >= S64(S32_MIN); }
   /// The text an argNumbers entry other than NoNumber stands for, into dest
   /// (16 bytes).
   static void formatNumber(char* dest, S64 number)
   {
      if (isWholeNumber(number))
         writeWhole(dest, S32(number));
      else
         Str::formatDouble(dest, F64(S32(number)));
   }
   /// formatWhole in the caller's code for the numbers calls pass most
   /// (ids, counts, indexes): up to four digits are written in place.
   static __attribute__((always_inline)) U32 writeWhole(char* dest, S32 value)
   {
      U32 magnitude = value < 0 ? 0u - U32(value) : U32(value);
      if (magnitude >= 10000)
         return formatWhole(dest, value);
      char* q = dest;
      if (value < 0)
         *q++ = '-';
      if (magnitude >= 100) {
         const U32 high = magnitude / 100;
         magnitude -= high * 100;
         if (high >= 10) {
            std::memcpy(q, Str::kDigitPairs + high * 2, 2);
            q += 2;
         }
         else
            *q++ = char('0' + high);
         std::memcpy(q, Str::kDigitPairs + magnitude * 2, 2);
         q += 2;
      }
      else if (magnitude >= 10) {
         std::memcpy(q, Str::kDigitPairs + magnitude * 2, 2);
         q += 2;
      }
      else
         *q++ = char('0' + magnitude);
      *q = 0;
      return U32(q - dest);
   }
   /// "%d" of value into dest (12 bytes are enough); returns the length.
   /// Scripts print numbers all the time, so this takes two digits a step.
   static U32 formatWhole(char* dest, S32 value)
   {
      U32 magnitude = value < 0 ? 0u - U32(value) : U32(value);
      // The digits are made from the last, right-aligned in a block of which
      // 16 bytes are copied at once: dest always has that room.
      char block[32];
      char* end = block + 16;
      char* p = Str::writeDigitsBefore(end, magnitude);
      if (value < 0)
         *--p = '-';
      U32 n = U32(end - p);
      std::memcpy(dest, p, 16);
      dest[n] = 0;
      return n;
   }
   /// The value of a text that is a plain whole number of up to nine digits
   /// (an optional "-" before them); false for any other text. Such texts
   /// read the same through every number conversion.
   static bool readWhole(const char* text, S32& value)
   {
      const char* p = text;
      bool negative = *p == '-';
      if (negative)
         p++;
      S32 v = 0;
      const char* first = p;
      while (*p >= '0' && *p <= '9' && p - first < 9)
         v = v * 10 + (*p++ - '0');
      if (p == first || *p || (negative && v == 0))
         return false;
      value = negative ? -v : v;
      return true;
   }
   /// readWhole of a text that is exactly the "%d" text of its value (no
   /// leading zeros, no "-0").
   static bool readWholeText(const char* text, S32& value)
   {
      const char* digits = text[0] == '-' ? text + 1 : text;
      if (digits[0] == '0')
         return digits == text && !digits[1] && (value = 0, true);
      return readWhole(text, value);
   }
   /// The current value as the index of an array element: true when it is
   /// the "%d" text of `index` (written or not).
   bool wholeIndex(S32& index) const
   {
      if (pending == WholeTextPending) {
         index = pendingValue;
         return true;
      }
      return !pending && readWholeText(buffer + start, index);
   }
   void advance()
   {
      settle();
      pushValueStart(start);
      start += len;
      len = 0;
   }
   void advanceWith(char c)
   {
      settle();
      pushValueStart(start);
      validateBufferSize(start + len + 2);
      start += len;
      buffer[start] = c;
      buffer[start + 1] = 0;
      start += 1;
      len = 0;
   }
   void push() { advanceWith(0); }
   /// Pushes the current value as a call argument; `number` as for argNumbers.
   void pushArgument(S64 number = NoNumber)
   {
      advanceWith(0);
      argNumbers[valueCount - 1] = number;
      argForm[valueCount - 1] = ArgOnStack;
   }
   /// Pushes the text an argNumbers entry stands for as a call argument,
   /// written only when a reader of the arguments asks (writeArgumentTexts):
   /// a script function takes the number itself.
   void pushArgumentNumber(S64 number)
   {
      // (Fields are read once: the text writes below may alias them.)
      const U32 at = start;
      const U32 index = valueCount;
      pending = TextWritten;
      if (__builtin_expect(index == valueCapacity, 0))
         growValues();
      if (__builtin_expect(at + ArgumentTextRoom + 2 > bufferSize, 0))
         growBuffer(at + ArgumentTextRoom + 2);
      valueStarts[index] = at;
      argNumbers[index] = number;
      argForm[index] = ArgNumberPending;
      valueCount = index + 1;
      start = at + ArgumentTextRoom;
      len = 0;
      char* const text = buffer;
      text[at] = 0;
      text[at + ArgumentTextRoom] = 0;
   }
   /// Pushes the "%g" text of v as a call argument; a whole number's is
   /// written only if a reader of the arguments asks.
   void pushArgumentFloat(F64 v)
   {
      S32 whole;
      if (floatIsIntText(v, whole))
         pushArgumentNumber(whole);
      else
         pushOtherFloatArgument(v);
   }
   /// Writes the texts of the arguments of the frame closed last that are
   /// still pending; every reader of their texts calls this first.
   void writeArgumentTexts(U32 argc)
   {
      for (U32 i = 1; i < argc; i++) {
         U32 index = valueCount + i;
         if (argForm[index] == ArgNumberPending) {
            argForm[index] = ArgOnStack;
            formatNumber(buffer + valueStarts[index], argNumbers[index]);
         }
      }
   }
   /// Writes the text of the pending argument `index` (a value index).
   void writeArgumentText(U32 index)
   {
      if (argForm[index] == ArgNumberPending) {
         argForm[index] = ArgOnStack;
         formatNumber(buffer + valueStarts[index], argNumbers[index]);
      }
   }
   /// The text of the pushed argument `index` (a value index): on the stack,
   /// or the variable's text lent to the call.
   const char* argText(U32 index) const
   {
      return __builtin_expect(argForm[index] == ArgLent, 0) ? argLent[index] : buffer + valueStarts[index];
   }
   /// Pushes a variable's text (of length n) as a call argument without
   /// copying it: a call that reads a long text by position then costs what
   /// it reads. The text is lent until the call ends (endLends): the
   /// variable meanwhile keeps that buffer as it is, taking a new one if it
   /// changes (isLent, keepLentText), so the call sees the text the
   /// argument had when it was pushed, as a copy would show it.
   void pushArgumentLent(const char* text, U32 n)
   {
      setStringValue("", 0);
      pushArgument();
      argForm[valueCount - 1] = ArgLent;
      argLent[valueCount - 1] = text;
      lent.push_back({text, n, frameCount - 1, 0});
      lentCount = U32(lent.size());
      CallWatch::set(CallWatch::Lends, true);
   }
   /// Called as the innermost frame is about to close for its call: marks
   /// the texts lent to its arguments as that call's, and returns the mark
   /// for endLends once the call is over (0 when it has none). Calls pay
   /// nothing more for lending while no text is lent, the usual case.
   U32 sealInnermostLends() { return __builtin_expect(lentCount != 0, 0) ? sealLends(frameCount - 1) : 0; }
   /// Ends the lends of the call that sealInnermostLends marked `seal`.
   void endLends(U32 seal)
   {
      if (__builtin_expect(seal != 0, 0))
         endLendsSlow(seal);
   }
   /// Whether a variable's text buffer is lent to a call under way.
   bool isLent(const char* text) const { return lentCount && findLent(text); }
   /// Takes a buffer (made by new[]) that a variable gave up while lent:
   /// freed once no text is lent.
   void keepLentText(char* text) { lentKept.push_back(text); }
   /// The length of a call argument's text: known for a lent text, else
   /// measured.
   dsize_t textLength(const char* text) const
   {
      for (size_t i = lent.size(); i-- > 0;)
         if (lent[i].text == text)
            return lent[i].len;
      return Str::length(text);
   }

   /// The argNumbers of the arguments of the frame closed last (valid until
   /// the next push).
   const S64* closedArgNumbers() const { return argNumbers + valueCount + 1; }
   void rewind()
   {
      settle();
      start = valueStarts[--valueCount];
      len = U32(std::strlen(buffer + start));
   }
   void rewindCut()
   {
      pending = TextWritten;
      buffer[start] = 0;
      rewind();
   }
   /// True when the previous value equals the current one, ignoring case; the
   /// current value becomes empty.
   bool compare();

   void pushFrame()
   {
      // The current value is dead: the call's result takes its place.
      // (Fields are read once: the text write below may alias them.)
      const U32 at = start;
      const U32 index = valueCount;
      const U32 frame = frameCount;
      pending = TextWritten;
      if (__builtin_expect(frame == frameCapacity, 0))
         growFrames();
      if (__builtin_expect(index == valueCapacity, 0))
         growValues();
      if (__builtin_expect(at + FrameRoom + 1 > bufferSize, 0))
         growBuffer(at + FrameRoom + 1);
      frameMarks[frame] = index;
      frameCount = frame + 1;
      valueStarts[index] = at;
      valueCount = index + 1;
      start = at + FrameRoom;
      len = 0;
      buffer[at + FrameRoom] = 0;
   }
   /// Closes the innermost frame for a script function's call: its arguments
   /// stay where they were pushed, the values first .. first + count - 1 (at
   /// most MaxArgs), for the callee's parameters to take before anything is
   /// written there. Returns count: every value pushed, of which the callee
   /// takes at most MaxArgs.
   U32 closeFrameInPlace(U32& first)
   {
      const U32 mark = frameMarks[--frameCount];
      first = mark + 1;
      const U32 count = valueCount - first;
      pending = TextWritten;
      start = valueStarts[mark];
      valueCount = mark;
      len = 0;
      argUsed = 0;
      return count;
   }
   /// closeFrame for code that reads the arguments as texts: a number's text
   /// is written as its argument is handed out (writeArgumentTexts in the
   /// same pass).
   U32 closeFrameTexts(InternedString name, U32& argc, const char** argv)
   {
      pending = TextWritten;
      const U32 mark = frameMarks[--frameCount];
      const U32 first = mark + 1;
      U32 count = valueCount - first;
      if (count > MaxArgs)
         count = MaxArgs;
      argv[0] = name;
      for (U32 i = 0; i < count; i++) {
         const U32 index = first + i;
         char* text = buffer + valueStarts[index];
         const U8 form = argForm[index];
         if (form == ArgNumberPending) {
            argForm[index] = ArgOnStack;
            formatNumber(text, argNumbers[index]);
         }
         argv[i + 1] = __builtin_expect(form == ArgLent, 0) ? argLent[index] : text;
      }
      argc = count + 1;
      const U32 end = start + 1;
      start = valueStarts[mark];
      valueCount = mark;
      len = 0;
      return end;
   }
   /// Closes the innermost frame: argv[0] = name, argv[1..] the values pushed
   /// since it opened (at most MaxArgs). argv holds MaxArgs + 1 pointers.
   /// Returns the offset just past the last argument.
   U32 closeFrame(InternedString name, U32& argc, const char** argv)
   {
      pending = TextWritten;
      U32 mark = frameMarks[--frameCount];
      // valueStarts[mark] is the start saved by pushFrame; the arguments follow.
      U32 first = mark + 1;
      U32 count = valueCount - first;
      if (count > MaxArgs)
         count = MaxArgs;
      argv[0] = name;
      for (U32 i = 0; i < count; i++)
         argv[i + 1] = argText(first + i);
      argc = count + 1;
      // Everything pushed since the frame opened ends with the current position
      // (each PushArgument leaves an empty value after a NUL).
      U32 end = start + 1;
      start = valueStarts[mark];
      valueCount = mark;
      len = 0;
      return end;
   }

   /// Room for a native result: at the current position up to FrameRoom bytes,
   /// else in the large buffer.
   char* returnRoom(U32 size);
   /// Room for a native's argument texts, above everything handed out.
   char* argRoom(U32 size);
   void resetArgUse() { argUsed = 0; }

private:
   // The rarer halves of setFloatValueLater and pushArgumentFloat, out of
   // the interpreter loop.
   void setOtherFloatValueLater(F64 v);
   void pushOtherFloatArgument(F64 v);
   void pushValueStart(U32 s)
   {
      if (valueCount == valueCapacity)
         growValues();
      valueStarts[valueCount++] = s;
   }
   void growBuffer(U32 size);
   void growFrames();
   void growValues();
   bool findLent(const char* text) const;
   U32 sealLends(U32 frame);
   void endLendsSlow(U32 seal);
   void endAllLends();

   struct Lent
   {
      const char* text;
      U32 len;
      /// The frame whose argument it is, and the mark of its call once the
      /// frame closed (0 while open).
      U32 frame;
      U32 seal;
   };
   /// The texts lent to calls not over yet, in the order lent, and their
   /// count.
   std::vector<Lent> lent;
   U32 lentCount = 0;
   /// The last mark sealLends handed out.
   U32 lastSeal = 0;
   /// Buffers variables gave up while lent.
   std::vector<char*> lentKept;

   struct Retired
   {
      char* data;
      Retired* next;
   };
   Retired* mRetired = nullptr;
};

extern TextValueStack gTextValueStack;
