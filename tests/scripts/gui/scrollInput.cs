// A scroll control holding a tall text list, moved by recorded input
// (gui/journals/scrollInput.txt): its thumb dragged, its content following
// and going back when the pointer strays far from the bar, then clamped at
// the last page, the mouse wheel
// over the list, and a click on a row after scrolling picking that row.

exec("gui/support/guiCheck.cs");

function scrollInputTest()
{
   new GuiControlProfile(ScrollProfile) { borderThickness = 0; };
   new GuiControlProfile(ListProfile) { fontType = "Arial"; fontSize = 14; };
   // Flat bars 16 wide with 16-long arrows: the vertical track runs from 16
   // to 134 of the 150-high view, and the content area is the whole height.
   new GuiControl(Screen) {
      extent = "800 600";
      new GuiScrollCtrl(View) { profile = ScrollProfile; position = "300 100"; extent = "200 150";
         hScrollBar = "alwaysOff"; vScrollBar = "alwaysOn"; childMargin = "0 0";
         new GuiTextListCtrl(Names) { profile = ListProfile; };
      };
   };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   for (%i = 0; %i < 50; %i++)
      Names.addRow(%i, "name" @ %i);
   $rowHeight = getWord(Names.getExtent(), 1) / 50;
   $range = 50 * $rowHeight - 150;
   // The thumb is as long as the view's share of the track, at least 16.
   $thumb = mFloor(150 * 118 / (50 * $rowHeight));
   if ($thumb < 16)
      $thumb = 16;
   checkEq("the list starts at the top", View.getScrollPositionY(), 0);
   playJournal("gui/journals/scrollInput.jrn");
}

function thumbDragged()
{
   // The thumb's top edge moved 20 pixels down a track with 118 - thumb of room.
   checkEq("dragging the thumb 20 pixels scrolls in proportion", View.getScrollPositionY(),
           mFloor($range * 20 / (118 - $thumb)));
   checkEq("the list moved up by as much", getWord(Names.getPosition(), 1), -View.getScrollPositionY());
}

function thumbStrayed()
{
   checkEq("with the pointer far from the bar the content goes back", View.getScrollPositionY(), 0);
}

function thumbToTheEnd()
{
   checkEq("dragged back along and to the bottom, it ends at the last page", View.getScrollPositionY(), $range);
}

function backToTop()
{
   View.scrollToTop();
}

function wheeled()
{
   checkEq("two notches down then one up scroll a line of 30", View.getScrollPositionY(), 30);
}

function rowClicked()
{
   // The click was 40 pixels into the view, scrolled down 30.
   checkEq("a click picks the row under the pointer in the scrolled list", Names.getSelectedId(),
           mFloor((30 + 40) / $rowHeight));
   checkDone();
}

if (guiOpenCanvas("GUI scroll input"))
   scrollInputTest();
else
   checkDone();
