#pragma once
// Wildcard matching of texts against a pattern ("*" any run, "?" any one
// character) and collection of the caller's matching texts.
#include "base/tVector.h"
#include "base/types.h"

class FindMatch
{
public:
   /// Walks both texts. A trailing "*" needs at least one more character, so
   /// "A*" does not match "A". After a "*" the next pattern character is looked
   /// for exactly, then matching resumes from each place it occurs. Takes time
   /// in proportion to the text's length times the pattern's.
   static bool isMatch(const char* pattern, const char* text, bool caseSensitive = false);
   /// Patterns separated by spaces or tabs; true when any of them matches.
   static bool isMatchMultiExprs(const char* patterns, const char* text, bool caseSensitive = false);

   explicit FindMatch(U32 maxMatches = 256);
   FindMatch(const char* pattern, U32 maxMatches = 256);
   ~FindMatch();
   FindMatch(const FindMatch&) = delete;
   FindMatch& operator=(const FindMatch&) = delete;

   void setExpression(const char* pattern);
   /// Tests the text ignoring case; a match records the caller's pointer.
   /// Refused once the list holds maxMatches texts.
   bool findMatch(const char* text, bool caseSensitive = false);
   bool isFull() const { return matchList.size() >= mMaxMatches; }
   U32 numMatches() const { return matchList.size(); }

   /// The matched texts: the caller's pointers, not copies.
   Vector<const char*> matchList;

private:
   char* mExpression;
   U32 mMaxMatches;
};
