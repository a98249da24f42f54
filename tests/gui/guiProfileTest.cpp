// Profiles: what they take from "GuiDefaultProfile", the font colour
// aliases, the profile field type, loading and releasing by reference count,
// cutting a bitmap into pieces, the profile a control without one takes,
// and the drawing of borders, skins and cursors read back from the screen.
#include "guiFixture.h"
#include "support/testColours.h"

namespace
{
// Most tests create profiles from script and look them up by name. Those about bitmaps write their
// pictures first, because a profile reads its bitmap when it is first referenced.
class GuiProfileTest : public GuiTest
{
protected:
   /// A picture drawn with one letter per pixel: '.' the separator, letters
   /// the colours of `palette`.
   void writePicture(const std::string& name, const std::vector<std::string>& rows,
                     const std::vector<std::pair<char, ColorI>>& palette)
   {
      // The first row sets the width, so there has to be at least one row and all rows need the
      // same length; otherwise the pixels would not match width * height.
      const U32 width = U32(rows[0].size()), height = U32(rows.size());
      std::vector<ColorI> pixels;
      for (const std::string& row : rows)
         for (char c : row) {
            // Letters missing from the palette, '.' among them, stay the separator colour. If a
            // letter is listed twice, the later entry wins.
            ColorI colour(255, 0, 255, 255);
            for (const auto& [letter, value] : palette)
               if (letter == c)
                  colour = value;
            pixels.push_back(colour);
         }
      writePng(name, width, height, pixels);
   }
};

}

TEST_F(GuiProfileTest, ANewProfileIsTheDefaultOnePlusItsOwnFields)
{
   // The default profile is changed before Derived is created, so a border of 4 can only come from
   // the default's current values and not from built-in ones.
   run("GuiDefaultProfile.border = 4; GuiDefaultProfile.mouseOverSelected = true;"
       "GuiDefaultProfile.fillColor = \"1 2 3 4\";"
       "new GuiControlProfile(Derived) { fillColor = \"9 9 9 9\"; };");
   GuiControlProfile* derived = find<GuiControlProfile>("Derived");
   EXPECT_EQ(derived->mBorder, 4);
   EXPECT_STREQ(derived->mFontType, "Arial");
   EXPECT_EQ(derived->fontColor(), ColorI(255, 255, 255, 255));
   // Fields in the creation block are applied after the inherited values and replace them.
   EXPECT_EQ(derived->mFillColor, ColorI(9, 9, 9, 9));
   EXPECT_FALSE(derived->mMouseOverSelected) << "the list selection flag is never inherited";
   EXPECT_EQ(derived->getGroup(), Sim::findRootGroup("GuiDataGroup"));

   // The named colours are the first elements of the colour table.
   run("Derived.fontColorHL = \"10 20 30 40\";");
   // Writing through the name and reading through the index, then the other way round below, shows
   // that both reach the same storage: index 1 is fontColorHL and index 2 is fontColorNA.
   EXPECT_EQ(run("return Derived.fontColors[1];"), "10 20 30 40");
   run("Derived.fontColors[2] = \"1 1 1 1\";");
   EXPECT_EQ(run("return Derived.fontColorNA;"), "1 1 1 1");
}

TEST_F(GuiProfileTest, ProfileFieldsNameAProfileOrFallBackToTheDefault)
{
   // An unknown name is not an error: the field resolves to the default profile.
   run("new GuiControlProfile(Known);"
       "new GuiControl(A) { profile = Known; };"
       "new GuiControl(B) { profile = NoSuchProfile; };");
   EXPECT_EQ(find("A")->getControlProfile(), find<GuiControlProfile>("Known"));
   EXPECT_EQ(find("B")->getControlProfile(), find<GuiControlProfile>("GuiDefaultProfile"));
   EXPECT_EQ(run("return A.profile;"), "Known");
   run("Known.delete();");
   // The control ends up with no profile at all. The fallback to the default applies to names that
   // cannot be found, not to a profile that goes away later.
   EXPECT_EQ(find("A")->getControlProfile(), nullptr) << "a deleted profile is let go";
   EXPECT_EQ(run("return A.profile;"), "");
}

TEST_F(GuiProfileTest, TheFirstReferenceLoadsAndTheLastReleases)
{
   run("new GuiControlProfile(Counted);");
   GuiControlProfile* profile = find<GuiControlProfile>("Counted");
   // Creating a profile loads nothing, so the font is missing until the first reference.
   EXPECT_EQ(profile->getFont(), nullptr);
   profile->incRefCount();
   GFont* font = profile->getFont();
   ASSERT_NE(font, nullptr);
   // The count goes 1, 2, 1, 0 over the calls here. The font stays the same object up to the last
   // release, which drops it.
   profile->incRefCount();
   EXPECT_EQ(profile->getFont(), font) << "a second reference loads nothing again";
   profile->decRefCount();
   EXPECT_EQ(profile->getFont(), font);
   profile->decRefCount();
   EXPECT_EQ(profile->getFont(), nullptr);
   profile->decRefCount();
   // A count that went below 0 would make the next reference reach 0 instead of 1, and the profile
   // would not load.
   EXPECT_EQ(profile->getRefCount(), 0) << "a release at 0 does nothing";

   run("new GuiControlProfile(Missing) { bitmap = \"nowhere/none\"; };");
   // The missing file is reported on the first reference, when the bitmap is loaded. The profile
   // stays usable and cuts into 0 pieces.
   find<GuiControlProfile>("Missing")->incRefCount();
   EXPECT_TRUE(wasPrinted("Failed to load profile bitmap (nowhere/none)"));
   EXPECT_EQ(find<GuiControlProfile>("Missing")->constructBitmapArray(), 0);
}

TEST_F(GuiProfileTest, BitmapsAreCutIntoPiecesAtTheSeparatorColour)
{
   struct Case
   {
      const char* name;
      std::vector<std::string> rows;
      std::vector<RectI> pieces;
   };
   // Column 0 gives the bands and the columns within a band give the pieces. In "rows" the first
   // band is y 1 to 2, with "aaa" at x 0, 3 wide, and "bbbbb" at x 4, 5 wide; the second is y 4
   // alone, with "cc" at x 0 and "dddd" at x 3.
   const Case cases[] = {
      {"rows",
       {"..........",
        "aaa.bbbbb.",
        "aaa.bbbbb.",
        "..........",
        "cc.dddd...",
        ".........."},
       {RectI(0, 1, 3, 2), RectI(4, 1, 5, 2), RectI(0, 4, 2, 1), RectI(3, 4, 4, 1)}},
      // Pieces that run into the right and bottom edges end there.
      {"edges",
       {"....",
        "aa.b",
        "aa.b"},
       {RectI(0, 1, 2, 2), RectI(3, 1, 1, 2)}},
      // Rows are found in column 0: a separator frame around everything hides them.
      {"framed",
       {"......",
        ".aa.b.",
        "......"},
       {}},
   };
   for (const Case& c : cases) {
      writePicture(std::string(c.name) + ".png", c.rows, {{'a', kRed}, {'b', kGreen}, {'c', kBlue}, {'d', kWhite}});
      // The case name serves as both the profile's name and its file name, so it has to be a valid
      // object name.
      run(std::string("new GuiControlProfile(") + c.name + ") { bitmap = \"" + c.name + ".png\"; };");
      GuiControlProfile* profile = find<GuiControlProfile>(c.name);
      // The bitmap has to be loaded before it can be cut, and the first reference does that.
      profile->incRefCount();
      EXPECT_EQ(profile->constructBitmapArray(), S32(c.pieces.size())) << c.name;
      const Vector<RectI>& got = profile->getBitmapArrayRects();
      // Bounded by both lists, so a wrong count is reported by the check above without reading
      // past the end of either.
      for (U32 i = 0; i < got.size() && i < c.pieces.size(); i++)
         EXPECT_EQ(got[i], c.pieces[i]) << c.name << " piece " << i;
      profile->decRefCount();
   }
}

TEST_F(GuiProfileTest, AControlWithoutProfileTakesTheOneNamedAfterItsClass)
{
   run("new GuiControlProfile(GuiProbeProfile);"
       "new GuiControl(Screen) { new GuiProbeCtrl(Probe); new GuiBackgroundCtrl(Plain); };");
   canvas->setContentControl(find("Screen"));
   // The name is built by replacing "Ctrl" with "Profile": GuiProbeCtrl looks for GuiProbeProfile.
   // For GuiBackgroundCtrl no profile of that kind exists here, so it takes the default.
   EXPECT_EQ(find("Probe")->getControlProfile(), find<GuiControlProfile>("GuiProbeProfile"));
   EXPECT_EQ(find("Plain")->getControlProfile(), find<GuiControlProfile>("GuiDefaultProfile"));

   // A class name without "Ctrl" is taken whole.
   run("new GuiControlProfile(GuiControlProfile); Screen.add(new GuiControl(Bare));");
   // "GuiControl" does not end in "Ctrl", so "Profile" is appended to the whole name.
   EXPECT_EQ(find("Bare")->getControlProfile(), find<GuiControlProfile>("GuiControlProfile"));
}

TEST_F(GuiProfileTest, BordersAndNinePieceSkinsLandOnTheirPixels)
{
   // Nine 2x2 pieces: corners red, edges green, centre blue.
   writePicture("skin.png",
                {".........",
                 "aa.bb.aa.",
                 "aa.bb.aa.",
                 ".........",
                 "bb.cc.bb.",
                 "bb.cc.bb.",
                 ".........",
                 "aa.bb.aa.",
                 "aa.bb.aa.",
                 "........."},
                {{'a', kRed}, {'b', kGreen}, {'c', kBlue}});
   // A negative border selects drawing from the bitmap's pieces, a positive one plain lines.
   // LineProfile is opaque as well, to show the fill inside its outline.
   run("new GuiControlProfile(SkinProfile) { bitmap = \"skin.png\"; border = -2; };"
       "new GuiControlProfile(LineProfile) { border = 1; borderColor = \"255 255 0\"; opaque = true;"
       "  fillColor = \"0 0 255\"; };"
       "new GuiControl(Screen) {"
       "  new GuiControl(Skin) { profile = SkinProfile; position = \"100 100\"; extent = \"40 30\"; };"
       "  new GuiControl(Lined) { profile = LineProfile; position = \"300 100\"; extent = \"20 20\"; };"
       "};");
   canvas->setContentControl(find("Screen"));
   canvas->setCursorShown(false);
   renderWithoutSwap();
   // The test does not cut the bitmap itself, so the nine pieces show that displaying the control
   // did.
   EXPECT_EQ(find<GuiControlProfile>("SkinProfile")->getBitmapArrayRects().size(), 9u);
   EXPECT_TRUE(near(pixel(100, 100), kRed)) << "top-left corner";
   // The skin covers x 100 to 139 and y 100 to 129. The corner pieces keep to the corners while
   // the 2 pixel edge and centre pieces fill what lies between, which is why (120, 100) is green
   // and (120, 115) blue.
   EXPECT_TRUE(near(pixel(139, 129), kRed)) << "bottom-right corner";
   EXPECT_TRUE(near(pixel(120, 100), kGreen)) << "top edge";
   EXPECT_TRUE(near(pixel(100, 115), kGreen)) << "left edge";
   EXPECT_TRUE(near(pixel(120, 115), kBlue)) << "centre";
   EXPECT_TRUE(near(pixel(300, 100), kYellow)) << "outline";
   // A 20 pixel control at 300, 100 ends at 319, 119. The pixel at 320, 120 is the first one
   // outside, so an outline one too large would show there.
   EXPECT_TRUE(near(pixel(319, 119), kYellow)) << "outline's far corner";
   EXPECT_TRUE(near(pixel(310, 110), kBlue)) << "opaque fill";
   EXPECT_TRUE(near(pixel(320, 120), ColorI(0, 0, 0))) << "nothing beyond the control";
}

TEST_F(GuiProfileTest, ACursorIsDrawnAtItsHotSpotAndRenderOffset)
{
   std::vector<ColorI> image(32 * 16, kGreen);
   writePng("arrow.png", 32, 16, image);
   // The offset is a fraction of the picture's size: 0.5 of 32 is 16 and 0.5 of 16 is 8. The hot
   // spot is zero and adds nothing.
   run("new GuiCursor(Arrow) { bitmapName = \"arrow.png\"; hotSpot = \"0 0\"; renderOffset = \"0.5 0.5\"; };"
       "new GuiControl(Screen);"
       "Canvas.setContent(Screen); Canvas.setCursor(Arrow); Canvas.setCursorPos(200, 200);");
   renderWithoutSwap();
   // 16 pixels left and 8 up of the cursor point, 32 x 16 large.
   EXPECT_TRUE(near(pixel(184, 192), kGreen));
   // The last covered pixel: 184 + 31 = 215 and 192 + 15 = 207. The two checks after it look one
   // pixel beyond the left and right edges.
   EXPECT_TRUE(near(pixel(215, 207), kGreen));
   EXPECT_FALSE(near(pixel(183, 192), kGreen));
   EXPECT_FALSE(near(pixel(216, 207), kGreen));
   EXPECT_EQ(find<GuiCursor>("Arrow")->getExtent(), Point2I(32, 16));

   // Without any cursor the system's arrow stands in: the frame draws none.
   run("Canvas.setCursor(\"\");");
   renderWithoutSwap();
   // The cursor point lay inside the green picture before, so green here would mean the old cursor
   // is still drawn.
   EXPECT_FALSE(near(pixel(200, 200), kGreen));
   EXPECT_FALSE(near(pixel(200, 200), kRed));
   EXPECT_FALSE(near(pixel(201, 201), kRed));
}

TEST_F(GuiProfileTest, JustifiedTextStaysInsideAndTooWideTextStartsAtTheLeft)
{
   // Wide and WideLeft share text, size and x and differ in justification. Their 20 pixels are far
   // too narrow for ten wide letters, while Right has ample room for three.
   run("new GuiControlProfile(RightProfile) { justify = right; };"
       "new GuiControlProfile(CentreProfile) { justify = center; };"
       "new GuiControl(Screen) {"
       "  new GuiTextCtrl(Right) { profile = RightProfile; position = \"100 100\"; extent = \"300 30\"; text = \"WWW\"; };"
       "  new GuiTextCtrl(Wide) { profile = CentreProfile; position = \"100 200\"; extent = \"20 30\";"
       "    text = \"WMWWMWWWMW\"; };"
       "  new GuiTextCtrl(WideLeft) { position = \"100 300\"; extent = \"20 30\"; text = \"WMWWMWWWMW\"; };"
       "};");
   canvas->setContentControl(find("Screen"));
   canvas->setCursorShown(false);
   renderWithoutSwap();
   // Returns the columns holding at least one nearly white pixel, in ascending order and each
   // once, so front() and back() are the text's left and right ends. The 30 rows are the height of
   // the controls.
   auto litColumns = [](S32 top, S32 left, S32 right) {
      std::vector<S32> columns;
      for (S32 x = left; x < right; x++)
         for (S32 y = top; y < top + 30; y++)
            if (near(pixel(x, y), kWhite, 100)) {
               columns.push_back(x);
               break;
            }
      return columns;
   };
   const std::vector<S32> right = litColumns(100, 100, 400);
   ASSERT_FALSE(right.empty());
   // The control spans x 100 to 399. Text starting at 300 or later lies in its right third, where
   // centred or left-justified text would not begin.
   EXPECT_GE(right.front(), 300) << "right-justified text sits at the right";
   EXPECT_LE(right.back(), 399);
   // Too wide a text is drawn from the left edge, as a left-justified one.
   for (S32 x = 100; x < 120; x++)
      for (S32 y = 0; y < 30; y++)
         ASSERT_TRUE(near(pixel(x, 200 + y), pixel(x, 300 + y), 2)) << x << "," << y;
   // Two blank controls would also match pixel for pixel, so this makes sure that text was drawn
   // at all.
   EXPECT_FALSE(litColumns(200, 100, 120).empty());
}
