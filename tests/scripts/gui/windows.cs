// Windows, tab books and frame sets as a game builds them, with the mouse
// and keys fed as recorded input (gui/journals/windows.txt): a window dragged
// by its title bar, shrunk to its minSize, maximized, restored, minimized
// into its slot, Ctrl+Tab to the next window, a tab clicked, a frame divider
// dragged within the frames' minimum sizes, and a close button whose command
// deletes its own window. Script methods with their usage texts and
// messages are checked first.

exec("gui/support/guiCheck.cs");
exec("gui/support/pieceSkin.cs");

function TabLog::onTabSelected(%this, %label)
{
   $selected = $selected @ %label @ ";";
}

function scriptSideTest()
{
   // Windows: fields and their defaults.
   %fresh = new GuiWindowCtrl();
   checkEq("a new window is 100 by 200", %fresh.getExtent(), "100 200");
   checkEq("and active", %fresh.isActive(), 1);
   checkEq("its flags default on", %fresh.resizeWidth SPC %fresh.resizeHeight SPC %fresh.canMove SPC
      %fresh.canClose SPC %fresh.canMinimize SPC %fresh.canMaximize, "1 1 1 1 1 1");
   checkEq("minSize defaults to 50 50", %fresh.minSize, "50 50");
   %fresh.delete();

   // Tab books: pages by script.
   new GuiTabBookCtrl(Loose) { class = TabLog; profile = BookProfile; };
   checkEq("a new book is 400 by 300", Loose.getExtent(), "400 300");
   checkEq("tabs on top, 24 high, margin 7, at least 64 long",
      Loose.TabPosition SPC Loose.TabHeight SPC Loose.TabMargin SPC Loose.MinTabWidth, "Top 24 7 64");
   $selected = "";
   Loose.addPage();
   Loose.addPage();
   %page = Loose.getObject(1);
   checkEq("a page is named after its book and itself", %page.getName(), "TabBookPage" @ Loose.getId() @ "_" @ %page.getId());
   checkEq("with its own profile", %page.profile, "GuiTabPageProfile");
   checkEq("each new page is announced by its label", $selected, "TabPage;TabPage;");
   check("the newest page shows", %page.isVisible() && !Loose.getObject(0).isVisible());
   Loose.getObject(0).setText("First");
   $selected = "";
   Loose.selectPage(0);
   Loose.selectPage(2);
   checkEq("selectPage by index; others do nothing", $selected, "First;");
   %out = captureOutput("Loose.add(new GuiControl(Stray));");
   check("a plain control is refused as a page", strstr(%out, "attempting to add NON GuiTabPageCtrl as child page") >= 0);
   checkEq("and goes to the active page", Stray.getParent(), Loose.getObject(0).getId());
   check("addPage's usage", strstr(captureOutput("Loose.addPage(1);"), "(no arguments expected)") >= 0);
   Loose.delete();

   // Frame sets: offsets and their checks.
   new GuiFrameSetCtrl(Loose) { extent = "400 300"; new GuiControl() {}; new GuiControl() {}; new GuiControl() {}; };
   checkEq("one column and one row to start", Loose.getColumnCount() SPC Loose.getRowCount(), "1 1");
   Loose.addColumn();
   checkEq("a new column spreads them evenly", Loose.getColumnOffset(1), 202);
   checkEq("the third child has no cell", Loose.getObject(2).getPosition() SPC Loose.getObject(2).getExtent(),
      "400 300 64 64");
   %out = captureOutput("Loose.setColumnOffset(1, -3); Loose.setColumnOffset(2, 10); Loose.getRowOffset(1);");
   check("an offset below the previous one", strstr(%out, "Invalid column offset") >= 0);
   check("an index past the last column", strstr(%out, "Column index out of range") >= 0);
   check("a row index past the last row", strstr(%out, "Row index out of range") >= 0);
   Loose.setColumnOffset(1, 120);
   checkEq("a valid offset moves the children", Loose.getObject(0).getExtent() SPC Loose.getObject(1).getPosition(),
      "116 300 120 0");
   Loose.removeColumn();
   Loose.removeColumn();
   %out = captureOutput("Loose.removeColumn();");
   check("nothing left to remove", strstr(%out, "No columns exist to remove") >= 0);
   Loose.resize(0, 0, 200, 100);
   checkEq("without columns nothing is laid out", Loose.getColumnCount(), 0);
   check("frameBorder's usage", strstr(captureOutput("Loose.frameBorder();"), "(int index, bool enable=true)") >= 0);
   check("frameMovable's usage", strstr(captureOutput("Loose.frameMovable();"), "(int index, bool enable=true)") >= 0);
   Loose.delete();
}

// A window whose profile has no bitmap cannot draw its frame: it goes, and
// the line naming it says why.
function skinlessWindowTest()
{
   new GuiControlProfile(PlainWindowProfile) { fillColor = "0 0 255"; };
   new GuiControl(SkinlessScreen) {
      new GuiWindowCtrl(OptWin) { profile = PlainWindowProfile; };
      new GuiWindowCtrl() { profile = PlainWindowProfile; };
   };
   %nameless = SkinlessScreen.getObject(1).getId();
   %out = captureOutput("Canvas.setContent(SkinlessScreen);");
   %why = " - a GuiWindowCtrl draws its frame and buttons from its profile's bitmap, cut into 23 pieces or more, " @
          "and profile PlainWindowProfile has no bitmap\n";
   check("a window without a bitmap says why it failed to wake",
      strstr(%out, "GuiControl::awaken: failed onWake for obj: OptWin" @ %why) >= 0);
   check("one without a name is named by its class and id",
      strstr(%out, "GuiControl::awaken: failed onWake for obj: GuiWindowCtrl " @ %nameless @ %why) >= 0);
   checkEq("both are gone", SkinlessScreen.getCount(), 0);
   SkinlessScreen.delete();
}

function windowsTest()
{
   skinlessWindowTest();
   %skin = checkPath("windowSkin.png");
   paintPieceSkin(%skin);
   new GuiControlProfile(WindowSkin) { bitmap = %skin; modal = true; fillColor = "0 0 255"; textOffset = "2 2"; };
   new GuiControlProfile(FocusProfile) { canKeyFocus = true; tab = true; modal = true; };
   new GuiControlProfile(BookProfile) { modal = true; fillColor = "200 0 0"; };
   new GuiControlProfile(GuiTabPageProfile) { modal = false; };
   scriptSideTest();

   new GuiControl(Screen) {
      new GuiWindowCtrl(Other) {
         profile = WindowSkin; position = "0 300"; extent = "90 90";
         new GuiControl(OtherField) { profile = FocusProfile; position = "10 20"; };
      };
      new GuiWindowCtrl(Win) {
         profile = WindowSkin; position = "100 100"; extent = "200 150"; minSize = "80 60";
         text = "Window"; closeCommand = "$closeRuns++; Win.delete();";
         new GuiControl(WinField) { profile = FocusProfile; position = "10 20"; };
      };
      new GuiTabBookCtrl(Book) { class = TabLog; profile = BookProfile; position = "400 50"; extent = "300 200";
         MinTabWidth = 100; TabMargin = 0; };
      new GuiFrameSetCtrl(Frames) { position = "400 300"; extent = "300 200"; columns = "0 150";
         new GuiControl(LeftFrame) { minExtent = "0 0"; };
         new GuiControl(RightFrame) { minExtent = "0 0"; };
      };
   };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   OtherField.setActive(true);
   WinField.setActive(true);
   Book.addPage();
   Book.addPage();
   Book.addPage();
   Book.getObject(0).setText("One");
   Book.getObject(1).setText("Two");
   Book.getObject(2).setText("Three");
   Frames.frameMinExtent(0, 50, 0);
   Frames.frameMinExtent(1, 60, 0);
   $selected = "";
   $closeRuns = 0;
   checkEq("the window woke with its skin", Win.isAwake(), 1);
   playJournal("gui/journals/windows.jrn");
}

function windowMoved()
{
   checkEq("the title bar drags the window", Win.getPosition(), "150 150");
   checkEq("the press brought it on top", Screen.getObject(Screen.getCount() - 1), Win.getId());
}

function windowResized()
{
   checkEq("resizing stops at minSize", Win.getExtent(), "80 60");
   checkEq("and leaves the position", Win.getPosition(), "150 150");
}

function windowMaximized()
{
   checkEq("maximize fills the parent", Win.getPosition() SPC Win.getExtent(), "0 0 800 600");
}

function windowRestored()
{
   checkEq("restore returns to the saved bounds", Win.getPosition() SPC Win.getExtent(), "150 150 80 60");
}

function windowMinimized()
{
   checkEq("minimized into the first slot on the bottom row", Win.getPosition() SPC Win.getExtent(),
      "2 584 98 12");
}

function windowsCycled()
{
   checkEq("Ctrl+Tab brings the next window on top", Screen.getObject(Screen.getCount() - 1), Other.getId());
}

function tabClicked()
{
   checkEq("a click on a tab selects its page", $selected, "One;");
   check("and shows only that page", Book.getObject(0).isVisible() && !Book.getObject(2).isVisible());
}

function dividerDragged()
{
   checkEq("the divider stops at the bar plus the left frame's minimum", Frames.getColumnOffset(1), 54);
   checkEq("the frames follow", LeftFrame.getExtent() SPC RightFrame.getPosition(), "50 200 54 0");
}

function closeMissed()
{
   checkEq("a close released off the button does nothing", $closeRuns SPC isObject(Win), "0 1");
}

function windowClosed()
{
   checkEq("the close command ran once", $closeRuns, 1);
   check("and its window deleted itself", !isObject(Win) && !isObject(WinField));
   checkEq("the other window stays", Other.isAwake(), 1);
   checkDone();
}

if (guiOpenCanvas("GUI windows"))
   windowsTest();
else
   checkDone();
