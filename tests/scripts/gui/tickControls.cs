// Controls that live by time and by notices, as a game runs them: the tick
// switch, credits rolled up by the auto-scroll control while the game's clock
// runs (with its onTick callback), and a notify panel reporting layout and
// focus changes to its script.

exec("gui/support/guiCheck.cs");

function Roller::onTick(%this) { $rollerTicks++; }

function Watch::onChildAdded(%this, %child) { $notes = $notes @ "added " @ %child.getName() @ ";"; }
function Watch::onChildRemoved(%this, %child) { $notes = $notes @ "removed " @ %child.getName() @ ";"; }
function Watch::onChildResized(%this, %child) { $notes = $notes @ "childResized " @ %child.getName() @ ";"; }
function Watch::onResize(%this) { $notes = $notes @ "resize;"; }
function Watch::onGainFirstResponder(%this) { $notes = $notes @ "gain;"; }
function Watch::onLoseFirstResponder(%this) { $notes = $notes @ "lose;"; }

function tickTest()
{
   %ticker = new GuiTickCtrl();
   %ticker.setProcessTicks();
   %ticker.setProcessTicks(false);
   check("setProcessTicks's usage",
         strstr(captureOutput(%ticker @ ".setProcessTicks(1, 2);"),
                "( [tick = true] ) - This will set this object to either be processing ticks or not") >= 0);
   %ticker.delete();

   new GuiControlProfile(FocusProfile) { canKeyFocus = true; };
   new GuiControl(Screen) {
      new GuiAutoScrollCtrl(Roller) {
         extent = "200 100";
         startDelay = 0.1;
         scrollSpeed = 200;
         tickCallback = true;
         new GuiControl(Credits) { extent = "20 400"; };
      };
      new GuiAutoScrollCtrl(Short) {
         position = "300 0";
         extent = "200 100";
         startDelay = 0;
         childBorder = 5;
         new GuiControl(Line) { extent = "20 30"; };
      };
      new GuiScriptNotifyCtrl(Panel) {
         class = Watch;
         profile = FocusProfile;
         position = "0 200";
         extent = "100 100";
         onChildAdded = true;
         onChildRemoved = true;
         onChildResized = true;
         onResize = true;
         onLoseFirstResponder = true;
         onGainFirstResponder = true;
         new GuiControl(Inner) { profile = FocusProfile; };
      };
   };
   Canvas.setContent(Screen);
   checkEq("the defaults", new GuiAutoScrollCtrl().resetDelay SPC Roller.childBorder, "5 10");
   checkEq("the credits sit at the border", Credits.getPosition() SPC Credits.getExtent(), "10 10 180 400");
   checkEq("a short child sits at its border", Line.getPosition() SPC Line.getExtent(), "5 5 190 30");

   // Notices.
   $notes = "";
   Panel.add(new GuiControl(Extra) { extent = "5 5"; });
   Extra.resize(0, 0, 10, 10);
   Screen.add(Extra);
   Panel.resize(0, 210, 100, 100);
   checkEq("children and sizes are reported", $notes, "added Extra;childResized Extra;removed Extra;resize;");
   $notes = "";
   Inner.makeFirstResponder(true);
   Panel.makeFirstResponder(true);
   Inner.makeFirstResponder(true);
   checkEq("only the panel's own focus counts", $notes, "gain;lose;");

   checkWaitFor("the credits to roll", "getWord(Credits.getPosition(), 1) < -100", "rolled();");
}

function rolled()
{
   check("onTick is raised while the credits roll", $rollerTicks > 0);
   checkEq("a child that fits never moves", Line.getPosition(), "5 5");
   // Past the end the credits wait for the reset delay, then start over.
   Roller.resetDelay = 0;
   checkWaitFor("the credits to start over", "getWord(Credits.getPosition(), 1) > 0", "restarted();");
}

function restarted()
{
   checkEq("the cycle starts over at the border", Credits.getPosition(), "10 10");
   checkDone();
}

if (guiOpenCanvas("GUI tick controls"))
   tickTest();
else
   checkDone();
