// The inspector: which groups and rows a class gets, how rows write their
// fields back, the dynamic-field rows, and the commands rows leave in their
// edit controls (which must never turn outside text into code).
#include <gtest/gtest.h>

#include "editors/inspector/guiInspectorTypes.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/editing/guiTextEditCtrl.h"
#include "gui/guiFixture.h"
#include "gui/menus/guiPopUpMenuCtrl.h"

namespace
{
// SetUp puts a sheet named Sheet inside Screen. The tests drive it through script and read the
// result back with group(), row() and captions().
class InspectorTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A skip raised in the base SetUp returns only from that function, so without this check the
      // lines below would run in a test already marked as skipped.
      if (IsSkipped())
         return;
      // Order matters here: the later three profiles copy their fields from
      // GuiInspectorTextEditProfile, so it has to exist first, and Screen.add needs both controls.
      run("new GuiControlProfile(GuiInspectorTextEditProfile) { fontType = \"Arial\"; fontSize = 14; canKeyFocus = true; };"
          "new GuiControlProfile(InspectorTypeEnumProfile : GuiInspectorTextEditProfile) {};"
          "new GuiControlProfile(InspectorTypeCheckboxProfile : GuiInspectorTextEditProfile) {};"
          "new GuiControlProfile(GuiInspectorTypeFileNameProfile : GuiInspectorTextEditProfile) {};"
          "new GuiControl(Screen) { extent = \"800 600\"; };"
          "new GuiInspector(Sheet) { extent = \"400 100\"; };"
          "Screen.add(Sheet);");
      canvas->setContentControl(find("Screen"));
      sheet = find<GuiInspector>("Sheet");
      // A fatal failure in SetUp keeps the test body from running, so the tests can use sheet
      // without checking it.
      ASSERT_NE(sheet, nullptr);
   }

   static std::string idOf(SimObject* object) { return std::to_string(object->getId()); }

   GuiInspectorGroup* group(const char* caption) { return sheet->findGroup(caption); }

   // Returns null both when the group is missing and when the group has no such row. A test for an
   // absent row therefore needs another check that the group exists.
   GuiInspectorField* row(const char* caption, const char* name)
   {
      GuiInspectorGroup* g = group(caption);
      return g ? g->findField(name) : nullptr;
   }

   // Keeps the order of the sheet's groups, so a comparison checks order as well as content. A
   // null entry shows up as "<gone>" instead of crashing the test.
   std::vector<std::string> captions()
   {
      std::vector<std::string> out;
      for (GuiInspectorGroup* g : sheet->getGroups())
         out.push_back(g ? g->getCaption() : "<gone>");
      return out;
   }

   GuiInspector* sheet = nullptr;
};

TEST_F(InspectorTest, EachGroupOfTheClassGetsItsRowsAndUngroupedFieldsGoToGeneral)
{
   run("new GuiControl(Target);");
   run("Sheet.inspect(Target);");
   // Every field of a control lies inside a group: no "General".
   EXPECT_EQ(captions(), (std::vector<std::string>{"SimBase", "Parent", "ToolTip", "I18N", "Dynamic Fields"}));
   EXPECT_NE(row("Parent", "HorizSizing"), nullptr);
   // The lookup of HorizSizing above shows that Parent exists, so null here means that the row
   // itself is absent from this group.
   EXPECT_EQ(row("Parent", "tooltip"), nullptr);
   EXPECT_NE(row("ToolTip", "tooltip"), nullptr);
   // Deprecated entries get no row.
   EXPECT_EQ(row("Parent", "Modal"), nullptr);

   run("new GuiControlProfile(Looks) { fillColor = \"1 2 3 4\"; };");
   run("Sheet.inspect(Looks);");
   EXPECT_EQ(captions().front(), "General");
   // Each entry pairs a field with the row class it should get. Array elements are looked up by
   // the field name with the index appended, so fontColors0 and fontColors5 are separate rows.
   struct
   {
      const char* field;
      const char* rowClass;
   } cases[] = {
      {"fontSize", "GuiInspectorField"},           {"modal", "GuiInspectorTypeCheckBox"},
      {"fontCharset", "GuiInspectorTypeEnum"},     {"fillColor", "GuiInspectorTypeColorI"},
      {"bitmap", "GuiInspectorTypeFileName"},      {"soundButtonDown", "GuiInspectorDatablockField"},
      {"fontColors0", "GuiInspectorTypeColorI"},   {"fontColors5", "GuiInspectorTypeColorI"},
   };
   for (const auto& c : cases) {
      GuiInspectorField* r = row("General", c.field);
      ASSERT_NE(r, nullptr) << c.field;
      EXPECT_STREQ(r->getClassName(), c.rowClass) << c.field;
      // Case is ignored because only the spelling of the caption matters here, not its capitals.
      EXPECT_STRCASEEQ(r->getCaption(), c.field);
   }
   EXPECT_STREQ(row("General", "fillColor")->getData(), "1 2 3 4");
   // The edit control is named after its class and the target.
   const std::string editName = std::string("IE_GuiTextEditCtrl_") + idOf(find<SimObject>("Looks")) + "_Field";
   // For a target with id 1234 the name is IE_GuiTextEditCtrl_1234_Field. The name of the
   // inspected field is not part of it.
   EXPECT_STREQ(row("General", "fontSize")->getEditControl()->getName(), editName.c_str());
}

TEST_F(InspectorTest, TheRowTypesAreNamedOnTheConsoleTypes)
{
   // EXPECT_STREQ accepts null, so a type that names no row class fails its own line instead of
   // crashing the test.
   EXPECT_STREQ(ConsoleBaseType::getType(TypeEnum)->getInspectorFieldType(), "GuiInspectorTypeEnum");
   EXPECT_STREQ(ConsoleBaseType::getType(TypeBool)->getInspectorFieldType(), "GuiInspectorTypeCheckBox");
   EXPECT_STREQ(ConsoleBaseType::getType(TypeGuiProfile)->getInspectorFieldType(), "GuiInspectorTypeGuiProfile");
   EXPECT_STREQ(ConsoleBaseType::getType(TypeFilename)->getInspectorFieldType(), "GuiInspectorTypeFileName");
   EXPECT_STREQ(ConsoleBaseType::getType(TypeColorI)->getInspectorFieldType(), "GuiInspectorTypeColorI");
   EXPECT_STREQ(ConsoleBaseType::getType(TypeColorF)->getInspectorFieldType(), "GuiInspectorTypeColorF");
   // A type without a row class of its own answers null, not an empty string.
   EXPECT_EQ(ConsoleBaseType::getType(TypeS32)->getInspectorFieldType(), nullptr);
}

TEST_F(InspectorTest, ArrayElementsAndEnumerationsWriteTheirOwnValues)
{
   run("new GuiControlProfile(Looks);");
   run("Sheet.inspect(Looks);");
   GuiInspectorField* second = row("General", "fontColors1");
   ASSERT_NE(second, nullptr);
   // The row is called by id from script, the same form its browse buttons use for their
   // callbacks.
   run((idOf(second)) + ".apply(\"9 8 7 6\");");
   EXPECT_EQ(run("return Looks.fontColors[1];"), "9 8 7 6");
   // Guards against the index being dropped: a write through row 1 must leave element 0 alone.
   EXPECT_NE(run("return Looks.fontColors[0];"), "9 8 7 6");
   // Applying a value also updates the text shown, without another inspect.
   EXPECT_EQ(dynamic_cast<GuiTextEditCtrl*>(second->getEditControl())->getTextUTF8(), "9 8 7 6");

   // The enumeration's labels in table order, its command a plain assignment.
   GuiInspectorField* charset = row("General", "fontCharset");
   auto* menu = dynamic_cast<GuiPopUpMenuCtrl*>(charset->getEditControl());
   ASSERT_NE(menu, nullptr);
   ASSERT_GT(menu->getEntryCount(), 1u);
   EXPECT_EQ(menu->entryAt(0).text, "ANSI");
   const std::string look = idOf(find<SimObject>("Looks"));
   // With Looks as 50, the menu as 60 and the sheet as 70 this is "50.fontCharset =
   // 60.getText();70.inspect(50);". The assignment comes first so that the inspect reads the new
   // value.
   EXPECT_EQ(std::string(menu->getConsoleCommand()),
             look + ".fontCharset = " + idOf(menu) + ".getText();" + idOf(sheet) + ".inspect(" + look + ");");
}

TEST_F(InspectorTest, InspectingAgainRefreshesAndAMissClearsTheSheet)
{
   run("new GuiControlProfile(Looks) { fontSize = 10; };");
   run("Sheet.inspect(Looks);");
   GuiInspectorField* size = row("General", "fontSize");
   ASSERT_NE(size, nullptr);
   const SimObjectId rowId = size->getId();
   run("Looks.fontSize = 12; Sheet.inspect(Looks);");
   // An unchanged id shows that the row object was kept and only its value was refreshed, which is
   // also why size can still be used below.
   EXPECT_EQ(row("General", "fontSize")->getId(), rowId);
   EXPECT_EQ(dynamic_cast<GuiTextEditCtrl*>(size->getEditControl())->getTextUTF8(), "12");

   printed().clear();
   // A name that matches nothing clears the sheet silently, while the unknown number further down
   // prints an error.
   run("Sheet.inspect(NoSuchThing);");
   EXPECT_TRUE(sheet->getGroups().empty());
   EXPECT_TRUE(lines().empty());
   run("Sheet.inspect(999999);");
   EXPECT_TRUE(wasPrinted("GuiInspector::inspect(): invalid object: 999999"));
   // The misses empty the groups but leave the remembered target in place, so the next inspect
   // names the same target while having no rows to update.
   EXPECT_EQ(run("return Sheet.getInspectObject();"), idOf(find<SimObject>("Looks")));

   // The same target again builds the sheet anew: there is nothing left to refresh.
   run("Sheet.inspect(Looks);");
   EXPECT_NE(row("General", "fontSize"), nullptr);
   run("Sheet.setName(Renamed);");
   EXPECT_NE(find<SimObject>("Renamed"), nullptr);
}

TEST_F(InspectorTest, DynamicFieldsAreAddedRenamedAndKeptWhole)
{
   run("new ScriptObject(Thing) { colour = \"red\"; };");
   run("Sheet.inspect(Thing);");
   GuiInspectorDynamicGroup* dynamic = dynamic_cast<GuiInspectorDynamicGroup*>(group("Dynamic Fields"));
   ASSERT_NE(dynamic, nullptr);
   ASSERT_EQ(dynamic->getRows().size(), 1u);
   // The upper-case name finds the field stored as "colour", so the lookup ignores case.
   auto* colour = dynamic_cast<GuiInspectorDynamicField*>(dynamic->findDynamicField("COLOUR"));
   ASSERT_NE(colour, nullptr);
   EXPECT_STREQ(colour->getData(), "red");

   run((idOf(dynamic)) + ".addDynamicField();");
   EXPECT_EQ(run("return Thing.NewDynamicField;"), "Default Value");
   EXPECT_EQ(dynamic->getRows().size(), 2u);
   printed().clear();
   // New fields get a fixed name, so a second call collides with the first until that field is
   // renamed or removed.
   dynamic->addDynamicField();
   EXPECT_TRUE(wasPrinted("GuiInspectorDynamicGroup::addDynamicField - Dynamic Field already exists with name (NewDynamicField)"));

   // Only identifiers: the new name is written into a command.
   const std::string id = idOf(colour);
   // The three cases are a quote that would close a string, a space inside the name, and an empty
   // name.
   for (const char* bad : {"\"; quit(); \"", "two words", ""}) {
      printed().clear();
      colour->renameField(bad);
      EXPECT_TRUE(wasPrinted("GuiInspectorDynamicField::renameField - Invalid field name specified!")) << bad;
   }
   // A name that differs only in case counts as the same field: the call changes nothing and the
   // old spelling stays.
   colour->renameField("COLOUR");
   EXPECT_STREQ(colour->getFieldName(), "colour");
   // Renaming moves the value: the new name reads "red" and the old one reads empty.
   colour->renameField("shade");
   EXPECT_EQ(run("return Thing.shade;"), "red");
   EXPECT_EQ(run("return Thing.colour;"), "");
   EXPECT_STREQ(colour->getCaption(), "shade");
   // The command has to follow the rename, or the edit control would go on writing to colour.
   EXPECT_EQ(std::string(colour->getEditControl()->getAltConsoleCommand()),
             (idOf(find<SimObject>("Thing"))) + ".shade = " +
                idOf(colour->getEditControl()) + ".getText();");

   // A long value is stored whole; its escapes resolve.
   const std::string longValue(3000, 'x');
   // The script receives two backslashes and an n, its parser reduces them to one backslash and an
   // n, and apply turns that pair into a newline. The stored value is 3001 characters long.
   run(id + ".apply(\"" + longValue + "\\\\n\");");
   EXPECT_EQ(run("return Thing.shade;"), longValue + "\n");
}

TEST_F(InspectorTest, OutsideTextNeverBecomesCode)
{
   // Pasted unescaped between quotes, the first quote would end the string and the assignment
   // would run as a statement.
   const std::string hostile = "\"; $Inspector::ran = 1; \"";
   // Only the quotes gain a backslash. The semicolons and the dollar sign stay as they are, since
   // they mean nothing inside a string literal.
   EXPECT_EQ(inspectorScriptLiteral(hostile.c_str()), "\\\"; $Inspector::ran = 1; \\\"");

   // A file name and a colour go into their buttons' calls as literals.
   run("new GuiControlProfile(Looks);");
   // The value is set directly on the object, so no script quoting can alter it before the row
   // reads it.
   find<SimObject>("Looks")->setDataField(StringTable->insert("bitmap"), nullptr, hostile.c_str());
   run("Sheet.inspect(Looks);");
   auto* file = dynamic_cast<GuiInspectorTypeFileName*>(row("General", "bitmap"));
   ASSERT_NE(file, nullptr);
   ASSERT_NE(file->getBrowseButton(), nullptr);
   const std::string fileCommand = file->getBrowseButton()->getConsoleCommand();
   EXPECT_EQ(fileCommand, std::string("getLoadFilename(\"*.*\", \"") + idOf(file) + ".apply\", \"" +
                             inspectorScriptLiteral(hostile.c_str()) + "\");");
   auto* colour = dynamic_cast<GuiInspectorTypeColorI*>(row("General", "fillColor"));
   ASSERT_NE(colour, nullptr);
   // The argument order differs from the file call: the current value comes first here and the
   // callback second.
   EXPECT_EQ(std::string(colour->getBrowseButton()->getConsoleCommand()),
             std::string("getColorI(\"") + colour->getData() + "\", \"" + idOf(colour) + ".apply\");");

   // A dynamic field whose name is no identifier gets no delete command.
   run("new ScriptObject(Thing);");
   find<SimObject>("Thing")->setDataField(StringTable->insert("a\";quit();//"), nullptr, "v");
   find<SimObject>("Thing")->setDataField(StringTable->insert("plain"), nullptr, "v");
   run("Sheet.inspect(Thing);");
   GuiInspectorDynamicGroup* dynamic = dynamic_cast<GuiInspectorDynamicGroup*>(group("Dynamic Fields"));
   auto* odd = dynamic_cast<GuiInspectorDynamicField*>(dynamic->findDynamicField("a\";quit();//"));
   auto* plain = dynamic_cast<GuiInspectorDynamicField*>(dynamic->findDynamicField("plain"));
   ASSERT_NE(odd, nullptr);
   ASSERT_NE(plain, nullptr);
   // The oddly named field still gets its row; only the command of its delete button is left
   // empty.
   EXPECT_STREQ(odd->getDeleteButton()->getConsoleCommand(), "");
   const std::string thing = idOf(find<SimObject>("Thing"));
   // Deleting is an assignment of the empty string followed by a new inspect. With Thing as 50 and
   // the sheet as 70 it reads: 50.plain = "";70.inspect(50);
   EXPECT_EQ(std::string(plain->getDeleteButton()->getConsoleCommand()),
             thing + ".plain = \"\";" + idOf(sheet) + ".inspect(" + thing + ");");
}

TEST_F(InspectorTest, GroupsOpenAndCloseOnTicks)
{
   run("new ScriptObject(Thing);");
   run("Sheet.inspect(Thing);");
   GuiInspectorGroup* dynamic = group("Dynamic Fields");
   ASSERT_NE(dynamic, nullptr);
   // The height expected below is that of a group without rows, so this has to hold first.
   ASSERT_TRUE(dynamic->getRows().empty());
   const S32 caption = dynamic->getCaptionHeight();
   EXPECT_EQ(dynamic->getExtent().y, caption + 60);
   dynamic->animateTo(caption);
   // The test drives the ticks itself. The limit of 20 makes an animation that does not finish
   // fail the checks below instead of hanging.
   for (int i = 0; i < 20 && dynamic->isAnimating(); i++)
      dynamic->processTick();
   EXPECT_FALSE(dynamic->isExpanded());
   EXPECT_EQ(dynamic->getExtent().y, caption);
   // The expanded height is asked for while the group is closed, so it must not depend on the
   // current extent.
   dynamic->animateTo(dynamic->getExpandedHeight());
   for (int i = 0; i < 20 && dynamic->isAnimating(); i++)
      dynamic->processTick();
   EXPECT_TRUE(dynamic->isExpanded());
   EXPECT_EQ(dynamic->getExtent().y, caption + 60);
}

TEST_F(InspectorTest, InAScrollControlTheSheetLeavesRoomForTheBar)
{
   run("new GuiScrollCtrl(Scroller) { extent = \"300 200\"; };"
       "Screen.add(Scroller); Scroller.add(Sheet);");
   auto* scroll = find<GuiScrollCtrl>("Scroller");
   ASSERT_NE(scroll, nullptr);
   // The resize comes after Sheet has moved into Scroller, so the sheet takes its width from the
   // new parent. With a bar 16 thick, 500 - 16 - 4 gives 480.
   scroll->resizeControl(Point2I(0, 0), Point2I(500, 200));
   EXPECT_EQ(sheet->getExtent().x, 500 - scroll->getBarThickness() - 4);
}

TEST_F(InspectorTest, ADatablockRowListsNamedDatablocksOfItsClassLastFirst)
{
   // Desc is declared first because both profiles refer to it by name.
   run("datablock AudioDescription(Desc) { volume = 1; };"
       "datablock AudioProfile(Alpha) { filename = \"a.wav\"; description = Desc; };"
       "datablock AudioProfile(Zulu) { filename = \"z.wav\"; description = Desc; };");
   run("new GuiControlProfile(Looks);");
   run("Sheet.inspect(Looks);");
   auto* sound = dynamic_cast<GuiInspectorDatablockField*>(row("General", "soundButtonDown"));
   ASSERT_NE(sound, nullptr);
   auto* menu = dynamic_cast<GuiPopUpMenuCtrl*>(sound->getEditControl());
   ASSERT_NE(menu, nullptr);
   // Desc is a named datablock too, but of another class, so a count of two shows that the list is
   // filtered by class.
   ASSERT_EQ(menu->getEntryCount(), 2u);
   // Alpha is declared first and also sorts first, so finding Zulu on top rules out both plain
   // declaration order and ascending name order.
   EXPECT_EQ(menu->entryAt(0).text, "Zulu");
   EXPECT_EQ(menu->entryAt(1).text, "Alpha");
}
}
