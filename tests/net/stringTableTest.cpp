// The global table of tagged strings, tag expansion and the packing of
// remote-command arguments.
#include <climits>

#include "core/bitStream.h"
#include "net/connectionStringTable.h"
#include "net/netStringTable.h"
#include "support/consoleFixture.h"

namespace
{
// Gives each test its own global table, created once the console is up and destroyed before the
// console goes down, so no ids or reference counts carry over between tests.
class StringTableTest : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      NetStringTable::create();
      table = NetStringTable::get();
   }
   void TearDown() override
   {
      NetStringTable::destroy();
      ConsoleTest::TearDown();
   }
   // Returns the expansion as a string. `size` is the limit expandString is told, so a smaller one
   // tests cutting; it must not exceed the 256 bytes of the local buffer.
   std::string expand(U32 tag, std::vector<const char*> args, U32 size = 256)
   {
      char buffer[256];
      NetStringTable::expandString(tag, buffer, size, U32(args.size()), args.data());
      return buffer;
   }
   NetStringTable* table = nullptr;
};
}

TEST_F(StringTableTest, EqualTextsShareAnEntryThatLivesWhileAnyReferenceDoes)
{
   const U32 id = table->addString("Hello");
   // Ids start above 0 because 0 stands for no string.
   EXPECT_GT(id, 0u);
   EXPECT_EQ(table->addString("Hello"), id);
   EXPECT_NE(table->addString("hello"), id) << "texts compare with case";
   // Adding "Hello" twice took two references on one entry: this removal leaves one, and the next
   // frees the text.
   table->removeString(id);
   EXPECT_STREQ(table->lookupString(id), "Hello");
   table->removeString(id);
   EXPECT_EQ(table->lookupString(id), nullptr);

   // Script references count apart; the text stays while either remains.
   const U32 both = table->addString("Both");
   table->addScriptRef(both);
   // Drops the only engine reference, so the script reference alone keeps the text. Passing true
   // below releases that one.
   table->removeString(both);
   EXPECT_STREQ(table->lookupString(both), "Both");
   table->removeString(both, true);
   EXPECT_EQ(table->lookupString(both), nullptr);
   // Ids are reused, so one kept past its last reference may name a different text.
   EXPECT_EQ(table->addString("Reused"), both) << "a freed entry is taken first";
}

TEST_F(StringTableTest, RemovingAScriptReferenceThatIsNotThereIsRefused)
{
   const U32 id = table->addString("Engine only");
   table->removeString(id, true);
   EXPECT_TRUE(wasPrinted("removeTaggedString failed!  Ref count is already 0 for string: Engine only"));
   EXPECT_STREQ(table->lookupString(id), "Engine only");
}

TEST_F(StringTableTest, TheTableGrowsAndUnknownIdsMeanNoString)
{
   std::vector<U32> ids;
   for (int i = 0; i < 100; i++)
      ids.push_back(table->addString(("text " + std::to_string(i)).c_str()));
   // A hundred distinct ids, none of them 0, need at least 101 entries counting entry 0.
   EXPECT_GE(table->getEntryCount(), 101u);
   for (int i = 0; i < 100; i++)
      EXPECT_EQ(table->lookupString(ids[i]), "text " + std::to_string(i));
   // Zero, an id past the end and the largest U32: removing or referencing any of them must do
   // nothing.
   for (U32 id : {0u, 5000u, 0xFFFFFFFFu}) {
      EXPECT_EQ(table->lookupString(id), nullptr);
      table->removeString(id);
      table->removeString(id, true);
      table->incRef(id);
   }
}

TEST_F(StringTableTest, TaggedLiteralsInScriptsAreEntriesOfTheTable)
{
   const std::string tag = Con::evaluate("return 'A literal';");
   // A tagged literal evaluates to the byte 1 followed by its decimal id. Stopping here on a
   // mismatch keeps stoi from parsing something else.
   ASSERT_EQ(tag[0], '\x01');
   EXPECT_STREQ(table->lookupString(U32(std::stoi(tag.substr(1)))), "A literal");
}

TEST_F(StringTableTest, ExpansionPutsArgumentsInPlaceOfPlaceholders)
{
   const U32 greeting = table->addString("Hi %1, meet %2%3!");
   const U32 name = table->addString("Bob");
   const std::string prefix = "\x01" + std::to_string(greeting) + " ";
   const std::string bob = "\x01" + std::to_string(name) + " Bob";
   EXPECT_EQ(expand(greeting, {"Ann", bob.c_str()}), prefix + "Hi Ann, meet Bob!") << "a tag argument gives its text";
   EXPECT_EQ(expand(greeting, {"Ann"}), prefix + "Hi Ann, meet !") << "missing arguments are dropped";
   // The literal is split so that the hex escape ends before the digits of the id.
   EXPECT_EQ(expand(greeting, {"Ann", "\x01" "99"}), prefix + "Hi Ann, meet !") << "a tag without a blank gives nothing";

   const U32 percent = table->addString("50%x off%");
   // A percent sign with no digit after it is dropped and the text around it kept, also at the
   // very end.
   EXPECT_EQ(expand(percent, {}), "\x01" + std::to_string(percent) + " 50x off");
   EXPECT_EQ(expand(4000, {}), "\x01" "4000 <NULL>");
   EXPECT_EQ(expand(greeting, {"Ann"}, 8), (prefix + "Hi Ann, meet !").substr(0, 7)) << "cut at the buffer";
   const U32 wide = table->addString("\xD0\x96\xD0\x96\xD0\x96");
   const std::string widePrefix = "\x01" + std::to_string(wide) + " ";
   // Each letter takes two bytes. Of the 4 bytes past the prefix one is the terminator, leaving 3:
   // one whole letter, and half of a second that must go.
   EXPECT_EQ(expand(wide, {}, U32(widePrefix.size()) + 4), widePrefix + "\xD0\x96") << "a cut never splits a letter";
}

TEST_F(StringTableTest, ArgumentsPackByKindAndReadBackAsTheyWere)
{
   struct Case
   {
      const char* argument;
      U32 kind;
      const char* readBack;
   };
   // Only numbers that print back exactly as written go as integers: "-0" would return as "0" and
   // "007" as "7". The sign is packed apart from the magnitude, and that of -2147483648 is one
   // past the largest S32.
   const Case cases[] = {
      {"", PackedString::Empty, ""},
      {"hello there", PackedString::Text, "hello there"},
      {"\x01" "17", PackedString::Tag, "\x01" "17"},
      {"-5", PackedString::Integer, "-5"},
      {"127", PackedString::Integer, "127"},
      {"32767", PackedString::Integer, "32767"},
      {"32768", PackedString::Integer, "32768"},
      {"2147483647", PackedString::Integer, "2147483647"},
      {"-0", PackedString::Text, "-0"},
      {"007", PackedString::Text, "007"},
      {"12a", PackedString::Text, "12a"},
      {"-2147483648", PackedString::Text, "-2147483648"},
   };
   for (const Case& c : cases) {
      U8 buffer[512] = {};
      BitStream out(buffer, sizeof(buffer));
      PackedString::pack(out, c.argument);
      BitStream in(buffer, S32(out.getPosition()));
      EXPECT_EQ(U32(in.readInt(2)), c.kind) << c.argument;
      // Reading the kind consumed its two bits, and unpack needs them again.
      in.setPosition(0);
      char text[256];
      PackedString::unpack(in, text);
      EXPECT_STREQ(text, c.readBack);
   }
   // -5: kind, sign, the small flag and 7 bits.
   U8 buffer[8] = {};
   BitStream out(buffer, sizeof(buffer));
   PackedString::pack(out, "-5");
   // The round trips above would pass with a wasteful encoding too; the count of 11 bits pins the
   // short form.
   EXPECT_EQ(out.getBitPosition(), 2u + 1 + 1 + 7);
}
