#include "core/findMatch.h"

#include "base/memory.h"

#include "base/str.h"

namespace
{
inline char upper(char c)
{
   return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
}

bool FindMatch::isMatch(const char* pattern, const char* text, bool caseSensitive)
{
   for (;;)
   {
      if (*pattern == '\0')
         return *text == '\0';
      if (*text == '\0')
         return false;

      if (*pattern == '*')
      {
         const char next = pattern[1];
         if (next == '\0')
            return true;
         for (const char* at = Str::findChar(text, next); at; at = Str::findChar(at + 1, next))
            if (isMatch(pattern + 1, at, caseSensitive))
               return true;
         return false;
      }

      if (*pattern != '?')
      {
         const bool same = caseSensitive ? *pattern == *text : upper(*pattern) == upper(*text);
         if (!same)
            return false;
      }
      ++pattern;
      ++text;
   }
}

bool FindMatch::isMatchMultiExprs(const char* patterns, const char* text, bool caseSensitive)
{
   const dsize_t length = Str::length(patterns);
   char* list = new char[length + 1];
   Str::copy(list, patterns);
   for (char* p = list; *p; ++p)
      if (*p == '\t')
         *p = ' ';

   bool matched = false;
   for (char* p = list; *p && !matched;)
   {
      while (*p == ' ')
         ++p;
      char* start = p;
      while (*p && *p != ' ')
         ++p;
      if (*p)
         *p++ = '\0';
      if (*start)
         matched = isMatch(start, text, caseSensitive);
   }
   delete[] list;
   return matched;
}

FindMatch::FindMatch(U32 maxMatches) : mExpression(nullptr), mMaxMatches(maxMatches)
{
}

FindMatch::FindMatch(const char* pattern, U32 maxMatches) : mExpression(nullptr), mMaxMatches(maxMatches)
{
   setExpression(pattern);
}

FindMatch::~FindMatch()
{
   Memory::release(mExpression);
}

void FindMatch::setExpression(const char* pattern)
{
   Memory::release(mExpression);
   mExpression = Str::toUpper(Str::duplicate(pattern, __FILE__, __LINE__));
}

bool FindMatch::findMatch(const char* text, bool caseSensitive)
{
   if (isFull() || !mExpression)
      return false;

   // Texts of any length are matched whole: short ones in a stack buffer,
   // longer ones in a heap copy.
   char local[512];
   const dsize_t length = Str::length(text);
   char* upperText = length < sizeof(local) ? local : new char[length + 1];
   Str::copy(upperText, text);
   Str::toUpper(upperText);

   const bool matched = isMatch(mExpression, upperText, caseSensitive);
   if (upperText != local)
      delete[] upperText;
   if (matched)
      matchList.push_back(text);
   return matched;
}
