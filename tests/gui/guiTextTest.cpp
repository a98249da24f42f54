// Static text: the text field before and after registration, the length
// limit, text kept without a profile, sizing to the text, the bound script
// global, and texts taken from a language table by id.
#include "guiFixture.h"

#include "gui/controls/guiTextCtrl.h"

namespace
{
// Builds text controls through script, then checks them from both sides: script results through
// run(), and the C++ object that text() looks up by name. Where a control sits under a screen
// given to Canvas.setContent, it is awake, and the profile's font, the bound global and the
// language table take effect. The first test registers its control without a screen, so it has no
// profile and only the stored text can be checked.
class GuiTextTest : public GuiTest
{
protected:
   GuiTextCtrl* text(const char* name) { return find<GuiTextCtrl>(name); }
};
}

TEST_F(GuiTextTest, TheTextFieldIsShownFromRegistrationAndCutTo1024Bytes)
{
   run("new GuiTextCtrl(Label) { text = \"Hello\"; };");
   EXPECT_STREQ(text("Label")->getText(), "Hello");
   EXPECT_EQ(run("return Label.getValue();"), "Hello");
   EXPECT_EQ(run("return Label.text;"), "Hello");

   // Of 2000 bytes 1024 are kept. strlen reports the same number, so the limit counts text bytes
   // without a terminator.
   text("Label")->setText(std::string(2000, 'x').c_str());
   EXPECT_EQ(std::string(text("Label")->getText()), std::string(1024, 'x'));
   EXPECT_EQ(run("return strlen(Label.getValue());"), "1024");

   // A character that would straddle the limit is left out whole.
   text("Label")->setText((std::string(1023, 'y') + "\xC3\xA9").c_str());
   // The two-byte character would fill bytes 1024 and 1025, so the cut falls before it and 1023
   // bytes remain.
   EXPECT_EQ(std::string(text("Label")->getText()), std::string(1023, 'y'));

   // Text set while no profile is there yet is kept.
   EXPECT_EQ(text("Label")->getControlProfile(), nullptr);
   run("Label.setText(\"Early\");");
   EXPECT_STREQ(text("Label")->getText(), "Early");
}

TEST_F(GuiTextTest, AutoSizingFitsTheTextButNeverGoesBelowTheMinimum)
{
   run("new GuiControlProfile(FitProfile) { autoSizeWidth = true; autoSizeHeight = true; };"
       "new GuiControl(Screen) { new GuiTextCtrl(Fit) { profile = FitProfile; minExtent = \"4 4\"; text = \"abc\"; };"
       "  new GuiTextCtrl(Tiny) { profile = FitProfile; minExtent = \"50 50\"; text = \"i\"; }; };"
       "Canvas.setContent(Screen);");
   GFont* font = find<GuiControlProfile>("FitProfile")->getFont();
   ASSERT_NE(font, nullptr);
   // Width is the measured text alone and height is the font height plus 4, both truncated to
   // whole pixels.
   EXPECT_EQ(text("Fit")->getExtent(), Point2I(S32(font->measureText("abc")), S32(font->getHeight()) + 4));
   EXPECT_EQ(text("Tiny")->getExtent(), Point2I(50, 50));
   // No frame is drawn before the next check: setText itself has to resize the control.
   run("Fit.setText(\"abcdef\");");
   EXPECT_EQ(text("Fit")->getExtent().x, S32(font->measureText("abcdef")));
}

TEST_F(GuiTextTest, ABoundGlobalIsFollowedEachFrameButNeverClearsTheText)
{
   run("$label = \"0123456789\";"
       "new GuiControl(Screen) { new GuiTextCtrl(Bound) { variable = \"$label\"; maxLength = 4; }; };"
       "Canvas.setContent(Screen);");
   EXPECT_STREQ(text("Bound")->getText(), "0123") << "at wake the value is cut to maxLength";
   run("$label = \"changed\";");
   // The global is read while a frame is drawn, so a render must come between the assignment and
   // the check.
   canvas->renderFrame(true);
   // All seven characters arrive although maxLength is 4: the cut made at wake does not apply
   // here.
   EXPECT_STREQ(text("Bound")->getText(), "changed");
   run("$label = \"\";");
   canvas->renderFrame(true);
   EXPECT_STREQ(text("Bound")->getText(), "changed");
   run("Bound.setText(\"typed\");");
   EXPECT_EQ(run("return $label;"), "typed") << "the text goes back to the global";
}

TEST_F(GuiTextTest, TextIdsComeFromTheLanguageTableThroughAGlobal)
{
   // Two entries of six bytes each, hence the explicit 12. "Hello" is found under id 0 and "World"
   // under id 1.
   mDir.put("ui.lng", std::string("\x05Hello\x05World", 12));
   // Both lookups go through globals: langTableMod "ui" leads to $I18N::ui, which holds the
   // table's id, and textID names the global holding the text id. They are set before the screen
   // wakes.
   run("new LangTable(UiTable); UiTable.addLanguage(\"ui.lng\"); $I18N::ui = UiTable.getId();"
       "$Text::world = 1; $Text::missing = 9;"
       "new GuiControl(Screen) { langTableMod = ui;"
       "  new GuiTextCtrl(Greeting) { textID = \"Text::world\"; text = \"unset\"; }; };"
       "Canvas.setContent(Screen);");
   EXPECT_STREQ(text("Greeting")->getText(), "World");
   run("Greeting.setTextID(\"Text::missing\");");
   EXPECT_STREQ(text("Greeting")->getText(), "World") << "an id the table lacks changes nothing";
   run("Greeting.setTextID(\"Text::unset\");");
   EXPECT_STREQ(text("Greeting")->getText(), "World") << "an unset global changes nothing";
   // Zero is an ordinary id, the table's first entry, and not a mark for "no text".
   text("Greeting")->setTextID(0);
   EXPECT_STREQ(text("Greeting")->getText(), "Hello");
}
