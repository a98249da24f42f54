#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/stringTable.h"

TEST(StringTable, HashFoldsAsciiCaseOnly)
{
   EXPECT_EQ(StringTable::hashString(""), 0u);
   EXPECT_EQ(StringTable::hashString("a"), 193u);
   EXPECT_EQ(StringTable::hashString("A"), 193u);
   // h = (h x 2) XOR T[b], T[b] = low byte of b squared ('b' 98 -> 132).
   EXPECT_EQ(StringTable::hashString("ab"), (193u << 1) ^ 132u);
   EXPECT_EQ(StringTable::hashString("HelloWorld"), StringTable::hashString("hELLOwORLD"));
   // Bytes above 127 are hashed unsigned and are not folded.
   EXPECT_EQ(StringTable::hashString("\xC9"), U32((0xC9 * 0xC9) & 0xFF));
   // The hash keeps doubling past 32 bits without losing the wrap.
   std::string longText(40, 'z');
   U32 h = 0;
   for (char c : longText)
      h = (h << 1) ^ U32((U8(c) * U8(c)) & 0xFF);
   EXPECT_EQ(StringTable::hashString(longText.c_str()), h);

   EXPECT_EQ(StringTable::hashStringn("abcdef", 3), StringTable::hashString("abc"));
   EXPECT_EQ(StringTable::hashStringn("ab", 10), StringTable::hashString("ab"));
}

TEST(StringTable, EqualTextsShareOnePointer)
{
   class StringTable table;
   std::string text = "Player";
   InternedString a = table.insert(text.c_str(), true);
   EXPECT_STREQ(a, "Player");
   EXPECT_NE(a, text.c_str());
   text[0] = 'X'; // the table owns its copy
   EXPECT_STREQ(a, "Player");
   EXPECT_EQ(table.insert("Player", true), a);
   EXPECT_EQ(table.lookup("Player", true), a);
   EXPECT_EQ(table.lookup("Playe", true), nullptr);
   EXPECT_EQ(table.insert(""), table.insert(""));
   EXPECT_EQ(table.getCount(), 2u);
}

TEST(StringTable, CaseInsensitiveInterningKeepsTheFirstForm)
{
   class StringTable table;
   InternedString foo = table.insert("Foo");
   EXPECT_EQ(table.insert("foo"), foo);
   EXPECT_EQ(table.insert("FOO", false), foo);
   EXPECT_EQ(table.lookup("fOo"), foo);
   EXPECT_EQ(table.lookup("foo", true), nullptr);

   InternedString lower = table.insert("foo", true);
   EXPECT_NE(lower, foo);
   EXPECT_STREQ(lower, "foo");
   EXPECT_EQ(table.insert("foo", true), lower);
   EXPECT_EQ(table.insert("FOO"), foo);
}

// One buffer interned again and again with changing texts (as the
// interpreter's value stack does) always gets the answer for its current text,
// in either case mode.
TEST(StringTable, ReusedBufferGetsItsCurrentText)
{
   class StringTable table;
   InternedString foo = table.insert("Foo");
   InternedString lower = table.insert("foo", true);
   char buffer[16];
   struct Step
   {
      const char* text;
      bool caseSensitive;
      bool lookupOnly;
      InternedString expected;
   };
   const Step steps[] = {
      {"Foo", false, false, foo},   {"foo", false, false, foo},    {"foo", true, false, lower},
      {"foo", false, false, foo},   {"foo", true, true, lower},    {"FOO", true, true, nullptr},
      {"FOO", false, true, foo},    {"Bar", false, true, nullptr}, {"foo", false, true, foo},
   };
   for (const Step& step : steps) {
      std::strcpy(buffer, step.text);
      InternedString got = step.lookupOnly ? table.lookup(buffer, step.caseSensitive)
                                           : table.insert(buffer, step.caseSensitive);
      EXPECT_EQ(got, step.expected) << step.text << (step.caseSensitive ? " (case)" : "");
   }
   std::strcpy(buffer, "Bar");
   InternedString bar = table.insert(buffer);
   EXPECT_NE(bar, buffer);
   std::strcpy(buffer, "Baz");
   EXPECT_STREQ(table.insert(buffer), "Baz");
   EXPECT_EQ(table.lookup("bar"), bar);
   EXPECT_EQ(table.insert(bar, true), bar);
}

TEST(StringTable, GrowthKeepsPointersAndFirstForms)
{
   class StringTable table;
   EXPECT_EQ(table.getBucketCount(), 29u);

   // "Key" and "key" land in one chain; the case-insensitive answer must stay
   // the first-interned form after the chains are rebuilt.
   InternedString first = table.insert("Key");
   InternedString second = table.insert("key", true);
   std::vector<std::string> texts;
   std::vector<InternedString> pointers;
   for (int i = 0; table.getCount() < 58; i++)
   {
      texts.push_back("name" + std::to_string(i));
      pointers.push_back(table.insert(texts.back().c_str()));
   }
   EXPECT_EQ(table.getBucketCount(), 29u);
   texts.push_back("name58");
   pointers.push_back(table.insert(texts.back().c_str()));
   EXPECT_EQ(table.getCount(), 59u);
   EXPECT_EQ(table.getBucketCount(), 115u);

   while (table.getCount() <= 2 * 115)
   {
      texts.push_back("Other" + std::to_string(texts.size()));
      pointers.push_back(table.insert(texts.back().c_str()));
   }
   EXPECT_EQ(table.getBucketCount(), 459u);

   for (size_t i = 0; i < texts.size(); i++)
      EXPECT_EQ(table.lookup(texts[i].c_str(), true), pointers[i]) << texts[i];
   EXPECT_EQ(table.insert("KEY"), first);
   EXPECT_EQ(table.lookup("key"), first);
   EXPECT_EQ(table.lookup("key", true), second);
}

TEST(StringTable, LengthLimitedForms)
{
   class StringTable table;
   InternedString abc = table.insert("abc");
   InternedString abcd = table.insert("abcd");
   EXPECT_EQ(table.lookupn("abcdef", 3), abc);
   EXPECT_EQ(table.lookupn("abcdef", 4), abcd);
   EXPECT_EQ(table.lookupn("ABCDEF", 3, true), nullptr);
   EXPECT_EQ(table.lookupn("ABCDEF", 3, false), abc);
   EXPECT_EQ(table.lookupn("abcdef", 5), nullptr);

   // Only the first n bytes are read: the argument need not be terminated.
   const char unterminated[3] = {'x', 'y', 'z'};
   InternedString xy = table.insertn(unterminated, 2);
   EXPECT_STREQ(xy, "xy");
   EXPECT_EQ(table.insert("xy"), xy);
   EXPECT_EQ(table.lookupn(unterminated, 2), xy);
   // A terminator inside the first n characters ends the text.
   EXPECT_EQ(table.insertn("ab\0cd", 5), table.insert("ab"));

   // Lengths beyond 255 are interned whole.
   std::string longName(300, 'q');
   InternedString longOne = table.insertn(longName.c_str(), 300);
   EXPECT_EQ(std::string(longOne), longName);
   EXPECT_EQ(table.lookup(longName.c_str()), longOne);
}

TEST(StringTable, TextsLongerThanABlock)
{
   class StringTable table;
   InternedString small1 = table.insert("before");
   std::string huge(3 * StringTable::BlockSize, 'h');
   InternedString big = table.insert(huge.c_str());
   InternedString small2 = table.insert("after");
   EXPECT_EQ(std::string(big), huge);
   EXPECT_EQ(table.insert(huge.c_str()), big);
   EXPECT_STREQ(small1, "before");
   EXPECT_STREQ(small2, "after");
}

TEST(StringTable, GlobalTableLifecycle)
{
   bool existed = ::StringTable != nullptr;
   if (!existed)
      StringTable::create();
   ASSERT_NE(::StringTable, nullptr);
   InternedString name = StringTable->insert("GlobalName");
   EXPECT_EQ(StringTable->insert("globalname"), name);
   if (!existed)
   {
      StringTable::destroy();
      EXPECT_EQ(::StringTable, nullptr);
   }
}

TEST(StringTable, TextsWithEqualHashesStayApart)
{
   // Names that differ only in their digits give the table's hash few
   // values: long chains of equal hashes and lengths.
   class StringTable table;
   std::vector<std::string> texts;
   std::vector<InternedString> pointers;
   std::set<U32> hashes;
   for (int i = 0; i < 20000; i++) {
      texts.push_back("Thing" + std::to_string(10000 + i));
      hashes.insert(StringTable::hashString(texts.back().c_str()));
      pointers.push_back(table.insert(texts.back().c_str()));
   }
   EXPECT_LT(hashes.size(), texts.size() / 4);
   EXPECT_EQ(std::set<InternedString>(pointers.begin(), pointers.end()).size(), texts.size());
   // Ordinary names never chain far enough to turn the table to its keyed hash.
   EXPECT_FALSE(table.isKeyed());
   for (size_t i = 0; i < texts.size(); i += 7) {
      std::string upper = texts[i];
      for (char& c : upper)
         c = char(std::toupper(U8(c)));
      EXPECT_EQ(table.lookup(upper.c_str()), pointers[i]) << upper;
      EXPECT_EQ(table.lookup(upper.c_str(), true), nullptr) << upper;
      EXPECT_EQ(table.lookupn((texts[i] + "tail").c_str(), texts[i].size()), pointers[i]);
   }
}

// Names built to share the hash a table starts with (tests/script/
// floodNames.py: one block of each pair per bit, then a fixed tail, which
// also fixes the shared hash): the chain they make turns the table to its
// keyed hash, which spreads them, and each keeps its one pointer. Two
// tables draw different secrets.
TEST(StringTable, NamesMadeToShareAHashSpreadAlike)
{
   const char* pairs[16][2] = {{"yyao", "1kia"}, {"g3zx", "1pad"}, {"epvu", "33ea"}, {"zwfo", "2uja"},
                               {"g3zx", "1pad"}, {"epvu", "33ea"}, {"zwfo", "2uja"}, {"g3zx", "1pad"},
                               {"epvu", "33ea"}, {"zwfo", "2uja"}, {"g3zx", "1pad"}, {"epvu", "33ea"},
                               {"zwfo", "2uja"}, {"g3zx", "1pad"}, {"epvu", "33ea"}, {"zwfo", "2uja"}};
   class StringTable table;
   class StringTable other;
   std::vector<std::string> texts;
   std::vector<InternedString> pointers;
   std::set<U32> shared, stored, buckets;
   for (U32 m = 0; m < 4096; m++) {
      std::string text = "f";
      for (U32 k = 0; k < 16; k++)
         text += pairs[k][(m >> k) & 1];
      text += std::string(32, 'q');
      texts.push_back(text);
      pointers.push_back(table.insert(text.c_str()));
      other.insert(text.c_str());
      shared.insert(StringTable::hashString(text.c_str()));
      stored.insert(StringTable::storedHash(pointers.back()));
   }
   EXPECT_EQ(shared.size(), 1u);
   EXPECT_EQ(stored.size(), 1u);
   ASSERT_TRUE(table.isKeyed());
   U32 sameInBoth = 0;
   for (const std::string& text : texts) {
      buckets.insert(table.bucketHash(text.c_str()));
      sameInBoth += table.bucketHash(text.c_str()) == other.bucketHash(text.c_str());
   }
   EXPECT_GT(buckets.size(), texts.size() - 8);
   EXPECT_LT(sameInBoth, 8u);
   EXPECT_EQ(std::set<InternedString>(pointers.begin(), pointers.end()).size(), texts.size());
   EXPECT_EQ(StringTable::storedHash(table.insert("Later")), StringTable::storedHash(other.insert("later")));
   for (size_t i = 0; i < texts.size(); i += 5) {
      std::string upper = texts[i];
      for (char& c : upper)
         c = char(std::toupper(U8(c)));
      EXPECT_EQ(table.bucketHash(upper.c_str()), table.bucketHash(texts[i].c_str()));
      EXPECT_EQ(table.lookup(upper.c_str()), pointers[i]);
      EXPECT_EQ(table.lookupn((texts[i] + "more").c_str(), texts[i].size()), pointers[i]);
   }
}
