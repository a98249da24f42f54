/*
 * Feeds short script texts to the scanner and checks the tokens, literal values and line numbers
 * that come out. The token tests flatten a whole text into one string, so that a table row can
 * pair source with expected output. Scanner state is shared by the whole program: installText
 * starts a new text and line count, and each lex call then moves on from where the last one
 * stopped. The escape tests also check that expanding a text and collapsing it again gives back
 * the same bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/codeDump.h"
#include "script/scriptScanner.h"
#include "script/scriptTokens.h"

namespace
{
// Tokens as text: identifiers and variables by name, literals by kind and value,
// operators by their spelling.
std::string lexAll(const char* text)
{
   setUpCompiler();
   Compiler::resetNodePool();
   ScriptScanner::installText(text, nullptr);
   std::string out;
   ScriptScanner::Value v;
   // The bound ends the test run even if lex never returns End; a text of more than 200 tokens
   // would be cut here.
   for (int guard = 0; guard < 200; guard++) {
      S32 tok = ScriptScanner::lex(v);
      if (tok == ScriptToken::End)
         break;
      if (!out.empty())
         out += ' ';
      char buf[64];
      switch (tok) {
      case ScriptToken::Illegal:
         out += "ILLEGAL";
         break;
      case ScriptToken::IntLiteral:
         std::snprintf(buf, sizeof(buf), "i%d", v.i);
         out += buf;
         break;
      case ScriptToken::FloatLiteral:
         std::snprintf(buf, sizeof(buf), "f%g", v.f);
         out += buf;
         break;
      case ScriptToken::StringLiteral:
         out += "s:" + std::string(v.str);
         break;
      case ScriptToken::TaggedStringLiteral:
         out += "t:" + std::string(v.str);
         break;
      case ScriptToken::Identifier:
      case ScriptToken::Variable:
         out += v.s;
         break;
      case ScriptToken::Concat:
         // The value is the character code put between the joined texts: NL gives 10, TAB 9, SPC
         // 32, and a plain @ gives 0.
         std::snprintf(buf, sizeof(buf), "@%d", v.i);
         out += buf;
         break;
      case ScriptToken::KwSwitchStr:
         out += "switch$";
         break;
      case ScriptToken::KwSwitch:
         out += "switch";
         break;
      default:
         // Token numbers below 256 are the character itself; named tokens without a case above
         // print as # and their number.
         if (tok < 256)
            out += char(tok);
         else {
            std::snprintf(buf, sizeof(buf), "#%d", tok);
            out += buf;
         }
      }
   }
   return out;
}
}

TEST(ScriptScanner, TokensByLongestMatch)
{
   // Rows sit on the edges between tokens. "%1" is the operator % and then 1, but "%1x" and "%12"
   // are one illegal token each. "1.5.3" splits into 1.5, a dot and 3, and "0xg" into 0 and the
   // name xg. 0xFFFFFFFF fills all 32 bits and so reads as -1.
   struct Case
   {
      const char* text;
      const char* tokens;
   } cases[] = {
      {"$a:b $a::b %a:::b1 $a: x", "$a:b $a::b %a:::b1 $a : x"},
      {"%1x %1 %12 %0", "ILLEGAL % i1 ILLEGAL % i0"},
      {"1.5.3 5.x 1. .5", "f1.5 . i3 i5 . x i1 . . i5"},
      {"1e5 2E-2 1e 1.5e", "f100000 f0.02 i1 e f1.5 e"},
      {"0x1F 0XfF 0x 0xg 0xFFFFFFFF", "i31 i255 i0 x i0 xg i-1"},
      {"true false True", "i1 i0 True"},
      {"a NL b TAB c SPC d @ e", "a @10 b @9 c @32 d @0 e"},
      {"switch$ switch breakfast", "switch$ switch breakfast"},
      {"# ` \\ $ $1", "ILLEGAL ILLEGAL ILLEGAL ILLEGAL ILLEGAL i1"},
      {"\"open 'x", "ILLEGAL open ILLEGAL x"},
      {"a // comment\n /* block\n */ b", "a b"},
      // A comment, and a literal, end at a carriage return alone too; a
      // byte-order mark is skipped only where the text starts.
      {"a // comment\rb // c\r\nc", "a b c"},
      {"\xEF\xBB\xBF" "a \xEF\xBB\xBF", "a ILLEGAL ILLEGAL ILLEGAL"},
      {"\"a\\\rb\"", "ILLEGAL a ILLEGAL b ILLEGAL"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(lexAll(c.text), c.tokens) << c.text;
   using namespace ScriptToken;
   char expected[64];
   std::snprintf(expected, sizeof(expected), "a #%d b", ColonColon);
   EXPECT_EQ(lexAll("a::b"), expected);
   // The last $= follows $a without a blank: the name must stop at the dollar, and $b must still
   // start a variable.
   std::snprintf(expected, sizeof(expected), "#%d #%d $a #%d $b", StrEqual, StrNotEqual, StrEqual);
   EXPECT_EQ(lexAll("$=!$=$a$=$b"), expected);

   // The spellings stand in the order of the token numbers from StrNotEqual to OrAssign, which the
   // loop below counts through. A token added inside that range needs its spelling at the same
   // place here.
   const char* ops = "!$= <<= >>= == != >= <= && || :: -- ++ $= << >> += -= *= /= %= &= ^= |=";
   std::string want;
   for (S32 tok = StrNotEqual; tok <= OrAssign; tok++)
      want += (tok == StrNotEqual ? "#" : " #") + std::to_string(tok);
   EXPECT_EQ(lexAll(ops), want);
}

TEST(ScriptScanner, EscapesAndColourCodes)
{
   // A \c0 that opens the literal gets an extra \x02 in front, while after the x it is \x01 alone.
   // The colour bytes skip tab, line feed and carriage return, so \c6 is 7 but \c7 is 11. An
   // unknown escape such as \q leaves just its letter.
   struct Case
   {
      const char* text;
      const char* bytes;
   } cases[] = {
      {"\"\\c0abc\"", "s:\x02\x01" "abc"},
      {"\"x\\c0\\c6\\c7\\c9\"", "s:x\x01\x07\x0B\x0E"},
      {"\"\\cr\\cp\\co\"", "s:\x0F\x10\x11"},
      {"\"\\x4a\\x4B\\t\\n\\\\\\\"\\q\"", "s:JK\t\n\\\"q"},
      {"'it\\'s'", "t:it's"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(lexAll(c.text), c.bytes) << c.text;

   // An invalid escape ends the token stream.
   EXPECT_EQ(lexAll("a \"\\xZ1\" b"), "a");
   EXPECT_EQ(lexAll("a \"\\cz\" b"), "a");
}

TEST(ScriptScanner, ExpandEscapeInvertsCollapse)
{
   // None of these texts begins with \x01, the byte that gains a leading \x02 when a literal opens
   // with \c0.
   const char* texts[] = {"plain", "tab\there\nline\r", "q\"'\\", "x\x01\x02\x07\x0B\x0C\x0E\x0F", "\x08\x10\x1F\x7F"};
   for (const char* text : texts) {
      char expanded[256];
      expandEscape(expanded, sizeof(expanded), text);
      EXPECT_EQ(std::strchr(expanded, '\n'), nullptr);
      // collapseEscape rewrites its argument in place, so it gets a copy and the expanded form
      // stays whole for the failure message.
      char collapsed[256];
      std::snprintf(collapsed, sizeof(collapsed), "%s", expanded);
      ASSERT_TRUE(collapseEscape(collapsed)) << expanded;
      EXPECT_STREQ(collapsed, text);
   }
   char out[64];
   // The scanner reads \cp as 0x10, yet the way back writes the hex form; both collapse to the
   // same byte.
   expandEscape(out, sizeof(out), "\x01\x0F\x10");
   EXPECT_STREQ(out, "\\c0\\cr\\x10");
   // A small buffer cuts at a whole escape and stays terminated.
   char small[4];
   expandEscape(small, sizeof(small), "a\tb");
   EXPECT_STREQ(small, "a\\t");
}

TEST(ScriptScanner, CountsLinesInBlanksAndBlockComments)
{
   setUpCompiler();
   ScriptScanner::installText("a\n/* x\n y */\r\n\n b", nullptr);
   ScriptScanner::Value v;
   ScriptScanner::lex(v);
   EXPECT_EQ(ScriptScanner::currentLine(), 1);
   ScriptScanner::lex(v);
   EXPECT_EQ(ScriptScanner::currentLine(), 5);

   // Every style of line end counts once: line feed, carriage return and
   // line feed, carriage return alone (classic Mac), in blanks and comments.
   const char* texts[] = {"a\n// c\n/* d\n */\nb", "a\r\n// c\r\n/* d\r\n */\r\nb", "a\r// c\r/* d\r */\rb",
                          "a\r\r\n// c\n/* d */\rb"};
   for (const char* text : texts) {
      ScriptScanner::installText(text, nullptr);
      ScriptScanner::lex(v);
      EXPECT_EQ(ScriptScanner::lex(v), ScriptToken::Identifier) << text;
      EXPECT_EQ(ScriptScanner::currentLine(), 5) << text;
   }
}
