// Forms, panes and rollouts driven by the mouse as a player drives them (the
// input fed from gui/journals/formsInput.txt): a rollout's header clicked
// shut and open again on the game clock with its callbacks, a click while it
// moves changing nothing, a pane collapsed and opened by its caption, and a
// movable form dragged by its caption and held inside its parent.

exec("gui/support/guiCheck.cs");

function Section::onCollapsed(%this) { $events = $events @ "collapsed;"; }
function Section::onExpanded(%this) { $events = $events @ "expanded;"; }

function formsInputTest()
{
   new GuiControlProfile(DeskProfile) { modal = true; };
   new GuiControl(Screen) {
      new GuiRolloutCtrl(Roll) {
         class = Section;
         position = "100 100";
         extent = "200 40";
         new GuiControl(RollBody) { extent = "10 60"; };
      };
      new GuiPaneControl(Pane) {
         position = "400 50";
         extent = "200 150";
         new GuiControl(PaneBody);
      };
      new GuiControl(Desk) {
         profile = DeskProfile;
         position = "0 300";
         extent = "500 300";
         new GuiFormCtrl(Form) { position = "100 100"; extent = "200 150"; Movable = true; Caption = "Tools"; };
      };
   };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   $events = "";
   checkEq("the rollout starts open", getWord(Roll.getExtent(), 1) SPC Roll.isExpanded(), "104 1");
   playJournal("gui/journals/formsInput.jrn");
}

function rolloutMoving()
{
   // It closes in three ticks; one or two have passed.
   %height = getWord(Roll.getExtent(), 1);
   check("a header click starts the collapse (" @ %height @ ")", %height < 104 && Roll.isExpanded() && $events $= "");
}

function rolloutClosed()
{
   checkEq("on the clock it closes to its header", getWord(Roll.getExtent(), 1) SPC Roll.isExpanded(), "20 0");
   checkEq("a click while it moved changed nothing; onCollapsed once", $events, "collapsed;");
}

function rolloutOpened()
{
   checkEq("a click on the closed header opens it", getWord(Roll.getExtent(), 1) SPC Roll.isExpanded(), "104 1");
   checkEq("onExpanded at the end", $events, "collapsed;expanded;");
}

function rolloutBodyClicked()
{
   checkEq("a click below the header does nothing", getWord(Roll.getExtent(), 1) SPC $events,
      "104 collapsed;expanded;");
}

function paneCollapsed()
{
   checkEq("a caption click collapses the pane", Pane.getExtent() SPC PaneBody.isVisible(), "200 20 0");
}

function paneOpened()
{
   checkEq("and another opens it to its size", Pane.getExtent() SPC PaneBody.isVisible(), "200 150 1");
}

function paneReleasedOff()
{
   checkEq("released off the caption, nothing changes", Pane.getExtent(), "200 150");
}

function formDragged()
{
   checkEq("the caption drags the form", Form.getPosition(), "130 120");
}

function formHeld()
{
   checkEq("dragged past the corner it stays inside its parent", Form.getPosition(), "300 150");
}

function formStill()
{
   checkEq("a form that is not movable stays", Form.getPosition(), "300 150");
   checkDone();
}

if (guiOpenCanvas("forms by input"))
   formsInputTest();
else
   checkDone();
