/*
 * Drives the tokenizer over short texts and checks the tokens, positions and error reports it
 * gives. Most tests load a literal string through a memory stream and then step with advanceToken,
 * whose first argument decides whether a step may cross a line end. The last test reads a real
 * file, because its reports must name a path, and swaps the program's assert handler for a
 * recorder around its run. Line numbers are counted from 0 throughout.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "core/tokenizer.h"
#include "base/platformAssert.h"

namespace
{
// Opens the tokenizer on a copy of the text held by a memory stream.
void open(Tokenizer& tokenizer, const std::string& text)
{
   // Both this string and the stream are gone when the helper returns, so every later read relies
   // on the tokenizer holding its own copy of the text.
   std::string bytes = text;
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   ASSERT_TRUE(tokenizer.openStream(&stream));
}

std::vector<std::string> allTokens(Tokenizer& tokenizer)
{
   std::vector<std::string> out;
   while (tokenizer.advanceToken(true))
      out.push_back(tokenizer.getToken());
   return out;
}
}

TEST(Tokenizer, SplitsQuotesAndComments)
{
   Tokenizer tokenizer;
   // The closing quote ends a token without a space, so x stands alone, and // does the same for
   // gamma. The quote marks inside the first comment must not open a quoted token.
   open(tokenizer, "alpha  beta\t\"two words\"x // note \"unclosed\r\n\r\n// whole line\ngamma//tail\nlast");
   EXPECT_EQ((std::vector<std::string>{"alpha", "beta", "two words", "x", "gamma", "last"}), allTokens(tokenizer));
   EXPECT_TRUE(tokenizer.endOfFile());
}

TEST(Tokenizer, StopsAtLineEndUnlessCrossing)
{
   Tokenizer tokenizer;
   open(tokenizer, "a b\r\n\r\nc d\n");
   EXPECT_TRUE(tokenizer.advanceToken(false));
   EXPECT_TRUE(tokenizer.tokenAvailable());
   EXPECT_TRUE(tokenizer.advanceToken(false));
   EXPECT_STREQ("b", tokenizer.getToken());
   EXPECT_FALSE(tokenizer.tokenAvailable());
   EXPECT_FALSE(tokenizer.advanceToken(false));
   EXPECT_EQ(0u, tokenizer.getCurrentLine());
   EXPECT_TRUE(tokenizer.advanceToken(true));
   EXPECT_STREQ("c", tokenizer.getToken());
   EXPECT_EQ(2u, tokenizer.getCurrentLine()); // a blank line counts too

   tokenizer.reset();
   EXPECT_EQ(0u, tokenizer.getCurrentLine());
   EXPECT_TRUE(tokenizer.advanceToken(false));
   EXPECT_STREQ("a", tokenizer.getToken());
}

TEST(Tokenizer, RegressAndFind)
{
   Tokenizer tokenizer;
   open(tokenizer, "one two three two");
   tokenizer.advanceToken(true);
   tokenizer.advanceToken(true);
   EXPECT_TRUE(tokenizer.regressToken());
   EXPECT_TRUE(tokenizer.advanceToken(true));
   EXPECT_STREQ("two", tokenizer.getToken());
   EXPECT_TRUE(tokenizer.advanceToken(true));
   EXPECT_STREQ("three", tokenizer.getToken());
   EXPECT_TRUE(tokenizer.tokenICmp("THREE"));

   // "three" has already been read, yet this search must land on the first "two": the next one,
   // started from the position after it, still finds another further on.
   EXPECT_TRUE(tokenizer.findToken("TWO"));
   EXPECT_STREQ("two", tokenizer.getToken());
   const U32 after = tokenizer.getCurrentPos();
   EXPECT_TRUE(tokenizer.findToken(after, "two"));
   EXPECT_GT(tokenizer.getCurrentPos(), after);
   EXPECT_TRUE(tokenizer.findToken(0, "one")); // the token at the start is compared first
   EXPECT_FALSE(tokenizer.findToken("four"));
   // Offset 4 is just past "one ", so setting the position also loads the token that starts there.
   EXPECT_TRUE(tokenizer.setCurrentPos(4));
   EXPECT_STREQ("two", tokenizer.getToken());
}

TEST(Tokenizer, LongTokenIsCutNotOverrun)
{
   Tokenizer tokenizer;
   open(tokenizer, std::string(3000, 'q') + " next");
   EXPECT_TRUE(tokenizer.advanceToken(true));
   // One place is kept for the terminator. The rest of the 3000 characters is dropped, so the
   // following step yields "next" and not leftover q's.
   EXPECT_EQ(std::string(Tokenizer::MaxTokenLength - 1, 'q'), tokenizer.getToken());
   EXPECT_TRUE(tokenizer.advanceToken(true));
   EXPECT_STREQ("next", tokenizer.getToken());
}

namespace
{
// Records fatal checks and lets the program go on, so the text of each report
// and the state after it can be checked.
class RecordingAssert : public PlatformAssert
{
public:
   // Static, so the test can read the reports without a pointer to the installed handler; SetUp
   // has to clear them because they outlast each test.
   static std::vector<std::string> reports;
   bool process(Type, const char*, U32, const char* message) override
   {
      reports.push_back(message);
      return false;
   }
};
std::vector<std::string> RecordingAssert::reports;

struct TokenizerReports : ::testing::Test
{
   void SetUp() override
   {
      RecordingAssert::reports.clear();
      PlatformAssert::destroy();
      PlatformAssert::create(new RecordingAssert);
   }
   void TearDown() override { PlatformAssert::destroy(); }
};
}

TEST_F(TokenizerReports, ParseErrorsNameFileAndLine)
{
   const std::string path = ::testing::TempDir() + "tokenizerQuotes.txt";
   {
      FILE* file = std::fopen(path.c_str(), "wb");
      ASSERT_NE(nullptr, file);
      std::fputs("first\n  \"open\nquote \"runs off", file);
      std::fclose(file);
   }
   Tokenizer tokenizer;
   ASSERT_TRUE(tokenizer.openFile(path.c_str()));
   EXPECT_STREQ(path.c_str(), tokenizer.getFileName());
   EXPECT_TRUE(tokenizer.advanceToken(true));
   EXPECT_TRUE(tokenizer.advanceToken(true));
   EXPECT_STREQ("open", tokenizer.getToken());
   EXPECT_TRUE(tokenizer.advanceToken(true));
   EXPECT_STREQ("quote", tokenizer.getToken());
   EXPECT_EQ(1u, RecordingAssert::reports.size());
   EXPECT_TRUE(tokenizer.advanceToken(true));
   EXPECT_STREQ("runs off", tokenizer.getToken());
   EXPECT_TRUE(tokenizer.endOfFile());
   // With the second argument true, running out of tokens is itself reported, which adds the third
   // message.
   EXPECT_FALSE(tokenizer.advanceToken(true, true));

   ASSERT_EQ(3u, RecordingAssert::reports.size());
   EXPECT_EQ("End of line reached before end of quote.  Quote started: (" + path + ": 1)", RecordingAssert::reports[0]);
   EXPECT_EQ("End of file before quote closed.  Quote started: (" + path + ": 2)", RecordingAssert::reports[1]);
   EXPECT_EQ("Error parsing: " + path + " at or around line: 2", RecordingAssert::reports[2]);

   EXPECT_FALSE(tokenizer.openFile((path + ".missing").c_str()));
}
