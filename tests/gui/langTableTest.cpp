// Language tables: the file format byte for byte, a short last record,
// which languages are loaded, the fall-back to the default language, the
// names of the "I18N::" globals and the core table.
#include "guiFixture.h"

#include "base/str.h"
#include "core/memStream.h"
#include "gui/i18n/langTable.h"

namespace
{
class LangTableTest : public GuiTest
{
protected:
   // Builds the file by hand instead of with LangFile, so the lookup tests do not lean on its
   // writer. The length must fit one byte, so strings may have at most 255 bytes.
   void writeLanguage(const std::string& name, const std::vector<std::string>& strings)
   {
      std::string bytes;
      for (const std::string& s : strings)
         bytes += char(s.size()) + s;
      mDir.put(name, bytes);
   }
};
}

TEST_F(LangTableTest, StringsAreALengthByteAndTheirBytesInIdOrder)
{
   LangFile file;
   // The id is the position in the file, and an empty string takes up an id too.
   EXPECT_EQ(file.addString("a"), 0u);
   EXPECT_EQ(file.addString(""), 1u);
   EXPECT_EQ(file.addString("bc"), 2u);
   ASSERT_TRUE(file.save("lang/first.lng"));
   // The explicit length of 6 is needed because the bytes contain a zero. The literal is split
   // after \x01 since the following a would otherwise be read as a hex digit of the same escape.
   EXPECT_EQ(mDir.get("lang/first.lng"), std::string("\x01"
                                                     "a\x00\x02"
                                                     "bc",
                                                     6));
   EXPECT_FALSE(LangFile().save("lang/empty.lng")) << "an empty language is not saved";

   LangFile back;
   ASSERT_TRUE(back.load("lang/first.lng"));
   ASSERT_EQ(back.getNumStrings(), 3u);
   // An empty string is a real entry, while ids out of range on either side give null.
   EXPECT_STREQ(back.getString(1), "");
   EXPECT_STREQ(back.getString(2), "bc");
   EXPECT_EQ(back.getString(3), nullptr);
   EXPECT_EQ(back.getString(-1), nullptr);

   // A record that the end of the file cuts short is no string.
   char cut[] = "\x02hi\x05wor";
   // The size leaves out the terminating zero. The second record claims 5 bytes but only 3 follow,
   // and the one string left shows that read replaces the three loaded before.
   MemStream stream(sizeof(cut) - 1, cut);
   ASSERT_TRUE(back.read(stream));
   EXPECT_EQ(back.getNumStrings(), 1u);
   EXPECT_STREQ(back.getString(0), "hi");

   // Longer strings are cut to 255 bytes.
   LangFile longOne;
   longOne.addString(std::string(300, 'x').c_str());
   char buffer[400];
   MemStream out(sizeof(buffer), buffer);
   ASSERT_TRUE(longOne.write(out));
   // One length byte and 255 characters.
   EXPECT_EQ(out.getPosition(), 256u);
   // Plain char may be signed, in which case 255 would compare as -1.
   EXPECT_EQ(U8(buffer[0]), 255);
}

TEST_F(LangTableTest, LookupsTryTheCurrentLanguageThenTheDefault)
{
   // French lacks id 2 on purpose, so that a lookup there has to fall back.
   writeLanguage("english.lng", {"Yes", "No", "Only here"});
   writeLanguage("french.lng", {"Oui", "Non"});
   run("new LangTable(Words);");
   // addLanguage returns the new language's index, or -1 on failure.
   EXPECT_EQ(run("return Words.addLanguage(\"english.lng\", \"English\");"), "0");
   EXPECT_TRUE(wasPrinted("Language English [english.lng] activated."));
   EXPECT_EQ(run("return Words.addLanguage(\"french.lng\", \"French\");"), "1");
   EXPECT_EQ(run("return Words.addLanguage(\"german.lng\", \"German\");"), "-1") << "no file, no language";

   LangTable* words = find<LangTable>("Words");
   EXPECT_TRUE(words->getLanguage(0)->isLoaded()) << "the first language is default and current";
   EXPECT_FALSE(words->getLanguage(1)->isLoaded()) << "a later one waits until it is chosen";
   EXPECT_EQ(run("return Words.getNumLang() SPC Words.getCurrentLanguage() SPC Words.getLangName(1);"),
             "2 0 French");

   run("Words.setCurrentLanguage(1);");
   EXPECT_EQ(run("return Words.getString(0);"), "Oui");
   EXPECT_EQ(run("return Words.getString(2);"), "Only here") << "the default fills the gaps";
   // Id 7 is in neither language and gives an empty string.
   EXPECT_EQ(run("return Words.getString(7);"), "");
   EXPECT_TRUE(words->getLanguage(0)->isLoaded()) << "the default stays loaded";

   // Choosing the current language again reports it activated again.
   printed().clear();
   run("Words.setCurrentLanguage(1);");
   EXPECT_TRUE(wasPrinted("Language French [french.lng] activated."));
   EXPECT_TRUE(words->getLanguage(1)->isLoaded());

   // A language that is neither default nor current any more lets its strings go.
   run("Words.setDefaultLanguage(1); Words.setCurrentLanguage(1);");
   EXPECT_FALSE(words->getLanguage(0)->isLoaded());
   run("Words.setCurrentLanguage(5);");
   EXPECT_EQ(run("return Words.getCurrentLanguage();"), "1") << "an unknown index is refused";
}

TEST_F(LangTableTest, ControlsFindTheirTableThroughASanitisedGlobal)
{
   struct Case
   {
      const char* name;
      const char* global;
   };
   // Characters that cannot stand in a variable name become underscores, and a run of them becomes
   // just one: the four in "a -- b" give a single underscore.
   const Case cases[] = {
      {"my-mod.b", "I18N::my_mod_b"},
      {"a -- b", "I18N::a_b"},
      {"plain", "I18N::plain"},
   };
   char buffer[256];
   for (const Case& c : cases)
      EXPECT_STREQ(sanitiseVarName(c.name, buffer, sizeof(buffer)), c.global) << c.name;
   // "I18N::name" needs 11 bytes with its terminator, so 9 are refused with null.
   EXPECT_EQ(sanitiseVarName("name", buffer, 9), nullptr);
   EXPECT_EQ(sanitiseVarName(nullptr, buffer, sizeof(buffer)), nullptr);
   // A 400-character name is cut to fill the 256-byte buffer: 255 characters and the terminator.
   EXPECT_EQ(Str::length(sanitiseVarName(std::string(400, 'z').c_str(), buffer, sizeof(buffer))), 255u);

   // Outer's "my-mod.b" leads to $I18N::my_mod_b, which holds the table's id. Inner names no table
   // itself and so has to look through its parent.
   writeLanguage("menu.lng", {"Start", "Quit"});
   run("new LangTable(MenuTable); MenuTable.addLanguage(\"menu.lng\");"
       "$I18N::my_mod_b = MenuTable.getId();"
       "new GuiControl(Outer) { langTableMod = \"my-mod.b\"; new GuiControl(Inner); };");
   EXPECT_EQ(find("Inner")->getLangTable(), find<LangTable>("MenuTable")) << "the nearest ancestor's table";
   EXPECT_STREQ(find("Inner")->getLangString(1), "Quit");
}

TEST_F(LangTableTest, TheCoreTableIsSetByNameAndForgottenWhenDeleted)
{
   run("new LangTable(Core);");
   EXPECT_EQ(run("return getCoreLangTable();"), "0");
   run("setCoreLangTable(Core);");
   EXPECT_EQ(run("return getCoreLangTable();"), run("return Core.getId();"));
   // A failed lookup must leave the table set before in place.
   run("setCoreLangTable(Missing);");
   EXPECT_TRUE(wasPrinted("setCoreLangTable - Unable to find LanTable 'Missing'"));
   EXPECT_EQ(run("return getCoreLangTable();"), run("return Core.getId();"));
   run("Core.delete();");
   // The deleted table must not stay behind as a stale id.
   EXPECT_EQ(run("return getCoreLangTable();"), "0");
}
