/*
 * Turns script arguments into numbers, vectors and bit masks, turns results back into strings, and
 * registers the rows of a method table. Results are written into console return buffers, so
 * callers do not free them.
 */
#include "plx/core/plxMethodTable.h"

#include <cstdarg>

#include "plx/util/plxUtility.h"
#include "base/str.h"

F32 plxArgs::getFloat(S32 index) const
{
   return Str::toFloat((*this)[index]);
}

S32 plxArgs::getInt(S32 index) const
{
   return Str::toInt((*this)[index]);
}

bool plxArgs::getBool(S32 index) const
{
   return Str::toBool((*this)[index]);
}

U32 plxArgs::elements(S32 index) const
{
   return plxUtility::countStringElements((*this)[index]);
}

S32 plxArgs::readVector(S32 index, plxVector& out) const
{
   if (!has(index))
      return 0;
   // The result tells the caller how far to step on: "3 4" gives 1, separate 3 and 4 give 2, while
   // three elements or a lone number give 0 and leave `out` alone.
   const U32 count = elements(index);
   if (count == 2) {
      plxUtility::parseStringElementVector(out, (*this)[index], 0);
      return 1;
   }
   if (count == 1 && has(index + 1)) {
      out.set(getFloat(index), getFloat(index + 1));
      return 2;
   }
   return 0;
}

U32 plxArgs::readBitList(const char* warning) const
{
   U32 mask = 0;
   auto addBit = [&](S32 bit) {
      if (bit < 0 || bit > 31)
         Con::warnf(warning, bit);
      else
         mask |= 1u << bit;
   };
   // A single argument is split into elements, so "0 3 5" and the separate arguments 0, 3 and 5
   // both give the mask 41.
   if (mCount == 1) {
      const U32 n = elements(0);
      for (U32 i = 0; i < n; i++)
         addBit(Str::toInt(plxUtility::extractStringElement(mArgv[0], i)));
   } else
      for (S32 i = 0; i < mCount; i++)
         addBit(getInt(i));
   return mask;
}

const char* plxResult::vector(const plxVector& v)
{
   return Con::formatReturnBuffer(32, "%f %f", F64(v.x), F64(v.y));
}

const char* plxResult::format(U32 size, const char* fmt, ...)
{
   char* buffer = Con::getReturnBuffer(size);
   va_list args;
   va_start(args, fmt);
   Str::formatV(buffer, size, fmt, args);
   va_end(args);
   return buffer;
}

const char* plxResult::bitList(U32 mask)
{
   // Enough for a full mask: 10 one-digit and 22 two-digit numbers with 31 blanks come to 85
   // characters.
   char* buffer = Con::getReturnBuffer(128);
   buffer[0] = 0;
   U32 used = 0;
   for (U32 bit = 0; bit < 32; bit++)
      if (mask & (1u << bit)) {
         Str::format(buffer + used, 128 - used, used ? " %u" : "%u", bit);
         used += U32(Str::length(buffer + used));
      }
   return buffer;
}

void plxMethodTable::build(ConsoleLibrary& library, const char* className, const plxMethod* rows, U32 count)
{
   // The records link into the library by address: reserve first so none moves.
   mRecords.reserve(count);
   for (U32 i = 0; i < count; i++) {
      const plxMethod& m = rows[i];
      // plxMethods::row sets only the callback that matches the body's result type, so the first
      // one found decides the record's kind; vc takes what is left.
      if (m.sc)
         mRecords.emplace_back(library, className, m.name, m.sc, m.usage, m.minArgs, m.maxArgs);
      else if (m.ic)
         mRecords.emplace_back(library, className, m.name, m.ic, m.usage, m.minArgs, m.maxArgs);
      else if (m.fc)
         mRecords.emplace_back(library, className, m.name, m.fc, m.usage, m.minArgs, m.maxArgs);
      else if (m.bc)
         mRecords.emplace_back(library, className, m.name, m.bc, m.usage, m.minArgs, m.maxArgs);
      else
         mRecords.emplace_back(library, className, m.name, m.vc, m.usage, m.minArgs, m.maxArgs);
   }
}
