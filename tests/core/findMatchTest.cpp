#include <gtest/gtest.h>

#include <string>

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
   };
   for (const Case& c : cases)
      EXPECT_EQ(c.match, FindMatch::isMatch(c.pattern, c.text, c.caseSensitive))
         << c.pattern << " / " << c.text << " cs=" << c.caseSensitive;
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
