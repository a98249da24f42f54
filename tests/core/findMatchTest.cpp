#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/findMatch.h"

TEST(FindMatch, PatternTable)
{
   struct Case { const char* pattern; const char* text; bool caseSensitive; bool match; };
   const Case cases[] = {
      {"*.PNG", "A.PNG", false, true},
      {"A*", "A", false, false}, // a trailing star needs one more character
      {"A*", "AB", false, true},
      {"A?C", "ABC", false, true},
      {"A?C", "AC", false, false},
      {"abc", "ABC", false, true},
      {"abc", "ABC", true, false},
      {"*.png", "dir.png/x.png", false, true},   // retries at each later "."
      {"*.png", "x.png.bak", false, false},
      {"a*b*c", "aXbYbZc", true, true},
      {"", "", false, true},
      {"", "a", false, false},
      {"*", "", false, false},
      {"*", "anything", false, true},
      {"*A", "xa", false, false}, // the character after a star is searched exactly
      {"*a", "xA", false, false},
      {"x*a", "XA", false, false},
      {"X*a", "xa", false, true}, // but the characters without a star before them are not
      {"*?", "ab", false, false}, // "?" after a star is searched for as itself
      {"*?", "a?", false, true},
      {"a*?c", "a?c", false, true},
      {"**", "ab", false, false}, // and so is a second star
      {"**", "a*", false, true},
      {"**b", "x*yb", false, true},
      {"a*", "a*", false, true},
      {"?*", "a", false, false},
      {"?*", "ab", false, true},
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.match, FindMatch::isMatch(c.pattern, c.text, c.caseSensitive))
         << c.pattern << " / " << c.text << " cs=" << c.caseSensitive;
}

namespace
{
/// The matcher's meaning, written as its rules read: the pattern is walked
/// with the text, and a star tries every place of the text where the pattern
/// character after it stands exactly. Exponential, so for short texts only.
bool byTheRules(const char* pattern, const char* text, bool caseSensitive)
{
   auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
   for (;; ++pattern, ++text) {
      if (!*pattern)
         return !*text;
      if (!*text)
         return false;
      if (*pattern == '*') {
         if (!pattern[1])
            return true;
         for (const char* at = std::strchr(text, pattern[1]); at; at = std::strchr(at + 1, pattern[1]))
            if (byTheRules(pattern + 1, at, caseSensitive))
               return true;
         return false;
      }
      if (*pattern != '?' && (caseSensitive ? *pattern != *text : upper(*pattern) != upper(*text)))
         return false;
   }
}

/// Every text of up to `length` characters from `letters`.
std::vector<std::string> allTexts(const std::string& letters, size_t length)
{
   std::vector<std::string> texts{""};
   for (size_t from = 0; texts.back().size() < length;) {
      const size_t to = texts.size();
      for (size_t i = from; i < to; i++)
         for (char c : letters)
            texts.push_back(texts[i] + c);
      from = to;
   }
   return texts;
}
}

TEST(FindMatch, EveryShortPatternMeansWhatTheRulesSay)
{
   // Stars, "?", letters in both cases, and texts holding "*" and "?" too.
   const std::vector<std::string> patterns = allTexts("aAb?*", 5);
   const std::vector<std::string> texts = allTexts("aAb?*", 4);
   size_t differ = 0;
   for (const std::string& pattern : patterns)
      for (const std::string& text : texts)
         for (bool caseSensitive : {false, true})
            if (FindMatch::isMatch(pattern.c_str(), text.c_str(), caseSensitive) !=
                byTheRules(pattern.c_str(), text.c_str(), caseSensitive)) {
               if (++differ <= 10)
                  ADD_FAILURE() << pattern << " / " << text << " cs=" << caseSensitive;
            }
   EXPECT_EQ(differ, 0u);
}

TEST(FindMatch, LongPatternsAndTexts)
{
   // Past the matcher's stack room, on both sides.
   std::string pattern, text(3000, 'a');
   for (int i = 0; i < 200; i++)
      pattern += "*a";
   EXPECT_TRUE(FindMatch::isMatch(pattern.c_str(), text.c_str(), false));
   EXPECT_FALSE(FindMatch::isMatch((pattern + "*b").c_str(), text.c_str(), false));
   EXPECT_TRUE(FindMatch::isMatch((pattern + "*b").c_str(), (text + "b").c_str(), false));
   EXPECT_FALSE(FindMatch::isMatch(pattern.c_str(), std::string(199, 'a').c_str(), false));
}

TEST(FindMatch, MultipleExpressions)
{
   EXPECT_TRUE(FindMatch::isMatchMultiExprs("*.png\t*.jpg", "a.JPG", false));
   EXPECT_TRUE(FindMatch::isMatchMultiExprs("  *.gif   *.jpg ", "b.jpg", true));
   EXPECT_FALSE(FindMatch::isMatchMultiExprs("*.png *.jpg", "a.bmp", false));
   EXPECT_FALSE(FindMatch::isMatchMultiExprs("", "a", false));
}

TEST(FindMatch, CollectsCallerPointersUntilFull)
{
   FindMatch finder("*.cs", 2);
   const char* names[] = {"main.cs", "image.png", "Tools.CS", "last.cs"};
   EXPECT_TRUE(finder.findMatch(names[0]));
   EXPECT_FALSE(finder.findMatch(names[1]));
   EXPECT_TRUE(finder.findMatch(names[2], true)); // texts are upper-cased before the test
   EXPECT_TRUE(finder.isFull());
   EXPECT_FALSE(finder.findMatch(names[3]));
   ASSERT_EQ(2u, finder.numMatches());
   EXPECT_EQ(names[0], finder.matchList[0]);
   EXPECT_EQ(names[2], finder.matchList[1]);

   // A text longer than the working buffer is matched whole, not cut.
   const std::string longName = std::string(2000, 'x') + ".cs";
   FindMatch tail("X*.CS");
   EXPECT_TRUE(tail.findMatch(longName.c_str()));
   const std::string longOther = std::string(2000, 'x') + ".csv";
   EXPECT_FALSE(tail.findMatch(longOther.c_str()));
}
