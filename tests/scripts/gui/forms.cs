// Forms, panes and rollouts as an editor lays them out: a rollout animated
// open and shut by the game's clock with its callbacks, its "Collapsed"
// field, a pane collapsed by script, and a form with its one child.

exec("gui/support/guiCheck.cs");

function Section::onCollapsed(%this) { $events = $events @ "collapsed;"; }
function Section::onExpanded(%this) { $events = $events @ "expanded;"; }

function formsTest()
{
   new GuiControl(Screen) {
      new GuiStackControl(Column) {
         extent = "200 500";
         new GuiRolloutCtrl(Roll) {
            class = Section;
            Caption = "Options";
            new GuiControl(Body) { extent = "10 60"; };
         };
         new GuiRolloutCtrl(Next) { new GuiControl() { extent = "10 30"; }; };
      };
      new GuiPaneControl(Pane) {
         position = "300 0";
         extent = "200 150";
         new GuiControl(PaneBody);
      };
      new GuiFormCtrl(Form) { position = "300 300"; extent = "200 150"; Caption = "Tools"; };
   };
   Canvas.setContent(Screen);
   checkEq("the rollout's defaults", Roll.Margin SPC Roll.DefaultHeight SPC Roll.ClickCollapse, "2 2 40 1");
   checkEq("open: frame, margins and content", getWord(Roll.getExtent(), 1), 40 + 60 + 4);
   checkEq("the content sits inside the margins", Body.getPosition() SPC getWord(Body.getExtent(), 0), "2 22 196");
   checkEq("reading Collapsed", Roll.Collapsed SPC Roll.isExpanded(), "0 1");
   Roll.collapse();
   checkWaitFor("the rollout to close", "!Roll.isExpanded()", "rolloutClosed();");
}

function rolloutClosed()
{
   checkEq("closed to its header", getWord(Roll.getExtent(), 1), 20);
   checkEq("onCollapsed at the end", $events, "collapsed;");
   checkEq("the stack follows", getWord(Next.getPosition(), 1), 20);
   Roll.expand();
   checkWaitFor("the rollout to open", "Roll.isExpanded()", "rolloutOpened();");
}

function rolloutOpened()
{
   checkEq("open again", getWord(Roll.getExtent(), 1), 104);
   checkEq("onExpanded at the end", $events, "collapsed;expanded;");
   Roll.Collapsed = true;
   checkEq("writing Collapsed closes at once", getWord(Roll.getExtent(), 1) SPC Roll.Collapsed, "20 1");
   Roll.instantExpand();

   checkEq("the pane's defaults", Pane.caption SPC Pane.collapsable, "A Pane 1");
   Pane.setCollapsed(true);
   checkEq("a collapsed pane is its caption bar", Pane.getExtent() SPC PaneBody.isVisible(), "200 20 0");
   Pane.setCollapsed(false);
   checkEq("and opens to its size", Pane.getExtent() SPC PaneBody.isVisible(), "200 150 1");

   checkEq("the form's caption", Form.Caption, "Tools");
   Form.setCaption("Palette");
   checkEq("setCaption", Form.Caption, "Palette");
   checkEq("no menu bar", Form.getMenuID(), 0);
   Form.add(new GuiControl(FormBody));
   check("a second child is refused",
         strstr(captureOutput("Form.add(new GuiControl(Stray));"), "Forms may only have one *direct* child") >= 0);
   checkEq("and placed on the form's parent", Stray.getGroup(), Screen.getId());
   guiAfterFrame("checkDone();");
}

if (guiOpenCanvas("forms"))
   formsTest();
else
   checkDone();
