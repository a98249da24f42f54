#include "core/findMatch.h"

#include <utility>
#include <vector>

#include "base/memory.h"

#include "base/str.h"

namespace
{
inline char upper(char c)
{
   return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

/// A pattern character other than a star against a text character.
inline bool accepts(char p, char c, bool caseSensitive)
{
   return p == '?' || (caseSensitive ? p == c : upper(p) == upper(c));
}
}

bool FindMatch::isMatch(const char* pattern, const char* text, bool caseSensitive)
{
   // Up to the first star there is one way to match: walked directly.
   for (; *pattern != '*'; ++pattern, ++text)
   {
      if (*pattern == '\0')
         return *text == '\0';
      if (*text == '\0' || !accepts(*pattern, *text, caseSensitive))
         return false;
   }

   // From there the pattern positions still alive are carried along the text
   // together, each looked at once per text character: time grows with the
   // text's length times the pattern's, however many stars there are (trying
   // each star's choices in turn grows exponentially with their number). A
   // star at `i` stays alive over any character and, where the text holds
   // the pattern character after it exactly, also lets `i + 1` start there.

   const dsize_t length = Str::length(pattern);
   const dsize_t count = length + 1;
   // Per position: where it was last put in the current and the next list.
   // Short patterns keep everything on the stack.
   U32 local[4 * 64];
   std::vector<U32> large(count <= 64 ? 0 : 4 * count);
   U32* work = count <= 64 ? local : large.data();
   U32* now = work;
   U32* next = work + count;
   U32* nowStamp = work + 2 * count;
   U32* nextStamp = work + 3 * count;
   for (dsize_t i = 0; i < count; ++i)
      nowStamp[i] = nextStamp[i] = 0;

   dsize_t nowCount = 0;
   now[nowCount++] = 0;
   nowStamp[0] = 1;
   bool matched = false;
   for (U32 step = 1;; ++step)
   {
      const char c = *text;
      dsize_t nextCount = 0;
      for (dsize_t k = 0; k < nowCount && !matched; ++k)
      {
         const U32 i = now[k];
         const char p = pattern[i];
         if (p == '\0')
         {
            matched = c == '\0';
            continue;
         }
         if (c == '\0')
            continue;
         U32 advance = 0;
         if (p == '*')
         {
            const char after = pattern[i + 1];
            if (after == '\0')
            {
               matched = true;
               continue;
            }
            if (c == after && nowStamp[i + 1] != step)
            {
               nowStamp[i + 1] = step;
               now[nowCount++] = i + 1;
            }
            advance = i;
         }
         else if (accepts(p, c, caseSensitive))
            advance = i + 1;
         else
            continue;
         if (nextStamp[advance] != step + 1)
         {
            nextStamp[advance] = step + 1;
            next[nextCount++] = advance;
         }
      }
      if (matched || c == '\0' || !nextCount)
         break;
      std::swap(now, next);
      std::swap(nowStamp, nextStamp);
      nowCount = nextCount;
      ++text;
   }
   return matched;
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
