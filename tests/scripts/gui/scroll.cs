// Scroll controls as a game uses them: the bar policies as fields, scrolling
// by script with clamping, the bottom and top, and a text list inside one
// scrolled to a row.

exec("gui/support/guiCheck.cs");

function scrollTest()
{
   new GuiControlProfile(ScrollProfile) { borderThickness = 0; };
   new GuiControl(Screen) {
      new GuiScrollCtrl(View) {
         profile = ScrollProfile;
         extent = "200 150";
         hScrollBar = "dynamic";
         vScrollBar = "alwaysOn";
         childMargin = "0 0";
         new GuiControl(Page) { extent = "150 500"; };
      };
   };
   Canvas.setContent(Screen);
   checkEq("the policies read back by name", View.hScrollBar SPC View.vScrollBar, "dynamic alwaysOn");
   checkEq("first response is on by default", View.willFirstRespond, 1);
   checkEq("a new scroll control is 200 by 200", new GuiScrollCtrl().getExtent(), "200 200");

   View.setScrollPosition(10, 90);
   checkEq("content narrower than the area stays at x 0", View.getScrollPositionX(), 0);
   checkEq("y scrolls", View.getScrollPositionY(), 90);
   checkEq("the content moved up", Page.getPosition(), "0 -90");
   View.setScrollPosition(0, 99999);
   checkEq("past the end clamps to the last page", View.getScrollPositionY(), 500 - 150);
   View.scrollToTop();
   checkEq("to the top", View.getScrollPositionY(), 0);
   View.scrollToBottom();
   checkEq("to the bottom", View.getScrollPositionY(), 350);
   %out = captureOutput("View.setScrollPosition(1);");
   check("setScrollPosition's usage", strstr(%out, "(x, y) - scrolls the scroll control to the specified position.") >= 0);

   // A list scrolled to a row by script.
   new GuiScrollCtrl(ListView) {
      profile = ScrollProfile;
      extent = "200 100";
      new GuiTextListCtrl(Names) { profile = GuiDefaultProfile; };
   };
   Screen.add(ListView);
   for (%i = 0; %i < 50; %i++)
      Names.addRow(%i, "name" @ %i);
   %row = getWord(Names.getExtent(), 1) / 50;
   Names.scrollVisible(30);
   checkEq("the row's bottom edge comes into view", ListView.getScrollPositionY(), 31 * %row - 84);
   Names.setSelectedRow(2);
   checkEq("selecting a row keeps it in view", ListView.getScrollPositionY(), 2 * %row);
   checkDone();
}

if (guiOpenCanvas("GUI scroll"))
   scrollTest();
else
   checkDone();
