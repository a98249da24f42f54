// Controls as scripts see them: their callbacks and namespaces, the tree
// methods, positions and sizes, visibility, activity and focus, and saving.

exec("gui/support/guiCheck.cs");

function Screen::onAdd(%this) { $events = $events SPC "add"; }
function Screen::onWake(%this) { $events = $events SPC "wake"; }
function Screen::onSleep(%this) { $events = $events SPC "sleep"; }
function Screen::onRemove(%this) { $events = $events SPC "remove"; }
function Widget::describe(%this) { return "widget"; }
function Special::describe(%this) { return "special " @ Parent::describe(%this); }

// Saves a chain of `%depth` controls below DeepTop (the deepest DeepEnd)
// and returns the file's size.
function saveChain(%depth)
{
   if (isObject(DeepTop))
      DeepTop.delete();
   %control = new GuiControl(DeepTop);
   for (%i = 1; %i < %depth; %i++) {
      %child = new GuiControl();
      %control.add(%child);
      %control = %child;
   }
   %control.add(new GuiControl(DeepEnd));
   DeepTop.save(checkPath("chain.gui"));
   return fileSize(checkPath("chain.gui"));
}

// The most spaces any line of the file starts with.
function deepestIndent(%path)
{
   %file = new FileObject();
   %file.openForRead(%path);
   %most = 0;
   while (!%file.isEOF()) {
      %line = %file.readLine();
      %indent = strlen(%line) - strlen(ltrim(%line));
      if (%indent > %most)
         %most = %indent;
   }
   %file.delete();
   return %most;
}

function controlsTest()
{
   new GuiControlProfile(FieldProfile) { tab = true; canKeyFocus = true; };
   new GuiControl(Screen) {
      extent = "640 480";
      new GuiControl(Panel) {
         position = "100 50";
         extent = "200 100";
         minExtent = "50 40";
         horizSizing = "center";
         new GuiControl(Field) { class = Special; superclass = Widget; profile = FieldProfile;
            position = "10 20"; extent = "30 30"; };
         new GuiControl(Other) { position = "0 0"; extent = "10 10"; };
      };
   };
   checkEq("onAdd is raised", trim($events), "add");
   checkEq("a free control lives in GuiGroup", Screen.getGroup().getName(), "GuiGroup");
   checkEq("the namespace chain is name, class, superclass, class of control", Field.describe(), "special widget");
   checkEq("and the control's own methods stay", Field.isAwake(), 0);

   Canvas.setContent(Screen);
   checkEq("waking is raised", trim($events), "add wake");
   checkEq("children wake with their parent", Field.isAwake(), 1);
   checkEq("the screen was sized to the window", Screen.getExtent(), "800 600");
   checkEq("a centred panel follows", Panel.getPosition(), "300 50");
   checkEq("global position", Field.getGlobalPosition(), "310 70");
   checkEq("global centre", Field.getGlobalCenter(), "325 85");
   checkEq("centre", Panel.getCenter(), "400 100");
   checkEq("parent", Field.getParent(), Panel.getId());
   checkEq("the top control has no parent control", Screen.getParent(), Canvas.getId());

   Panel.setCenter(200, 100);
   checkEq("setCenter moves by the centre", Panel.getPosition(), "100 50");
   Panel.resize(5, 6, 10, 10);
   checkEq("a resize keeps the minimum extent", Panel.getPosition() SPC Panel.getExtent(), "5 6 50 40");
   Panel.setExtent(60, 45);
   checkEq("setExtent resizes", Panel.getExtent(), "60 45");
   checkEq("the minimum extent is read back", Panel.getMinExtent(), "50 40");
   Field.setPositionGlobal(100, 100);
   checkEq("setPositionGlobal places on the canvas", Field.getGlobalPosition(), "100 100");
   checkEq("as a local position", Field.getPosition(), "95 94");
   // Places far apart that cancel out: the canvas place is their exact sum,
   // whatever order they come in up the chain.
   Screen.add(new GuiControl(FarOut) { position = "-2000000000 0";
      new GuiControl(FarBack) { position = "2147483000 0"; new GuiControl(FarLeaf) { position = "825 5"; }; }; });
   checkEq("far places that cancel out sum exactly", FarLeaf.getGlobalPosition(), "147483825 5");
   FarLeaf.setPositionGlobal(100, 100);
   checkEq("setPositionGlobal puts such a control on the point", FarLeaf.getGlobalPosition(), "100 100");
   checkEq("as a local position", FarLeaf.getPosition(), "-147482900 100");
   FarOut.delete();
   Field.setPosition(10, 20);
   checkEq("setPosition stores the local position", Field.getPosition(), "10 20");
   checkEq("pointInControl takes the parent's coordinates", Field.pointInControl(10, 20) SPC Field.pointInControl(40, 20), "1 0");

   Panel.reorderChild(Other.getId(), Field.getId());
   checkEq("reorderChild puts the first before the second", Panel.getObject(0).getName(), "Other");
   %out = captureOutput("Panel.reorderChild();");
   check("reorderChild's usage", strstr(%out, "uses simset reorder to push child 1 after child 2") >= 0);
   new GuiControl(Added);
   Panel.addGuiControl(Added);
   checkEq("addGuiControl adds and wakes", Added.getParent() SPC Added.isAwake(), Panel.getId() SPC 1);
   Panel.addGuiControl(FieldProfile);
   checkEq("a profile is no control", Panel.getCount(), 3);

   // Visibility, activity and focus.
   Field.setVisible(false);
   checkEq("hidden", Field.isVisible(), 0);
   Field.setVisible(true);
   Field.makeFirstResponder(true);
   Field.setActive(true);
   checkEq("active", Field.isActive(), 1);
   Other.setProfile(FieldProfile);
   checkEq("setProfile", Other.profile, "FieldProfile");
   Other.setProfile(NoSuchProfile);
   checkEq("an unknown profile changes nothing", Other.profile, "FieldProfile");
   checkEq("a plain control has no value", Field.getValue(), "");

   // Saving stops at a control that may not be saved, whatever is below.
   Panel.setCanSave(false);
   Screen.save(checkPath("screen.gui"));
   %saved = readTextFile(checkPath("screen.gui"));
   check("the screen is saved", strstr(%saved, "new GuiControl(Screen)") >= 0);
   check("without the unsaveable panel", strstr(%saved, "(Panel)") < 0);
   check("or its children", strstr(%saved, "(Field)") < 0);

   // A deep tree saves to what it holds: indentation stops growing at 64
   // stops, so every further level adds the same text (each level once
   // repeated the indentation of all above it), and the file still builds
   // the same tree.
   %size300 = saveChain(300);
   %size600 = saveChain(600);
   %size900 = saveChain(900);
   checkEq("each 300 levels more add the same bytes", %size900 - %size600, %size600 - %size300);
   checkEq("indentation stops at 64 stops", deepestIndent(checkPath("chain.gui")), 192);
   DeepTop.delete();
   exec(checkPath("chain.gui"));
   %depth = 0;
   for (%c = DeepEnd; %c != DeepTop.getId(); %c = %c.getParent())
      %depth++;
   checkEq("the file builds the tree again", %depth, 900);
   DeepTop.delete();

   Canvas.setContent(new GuiControl(Elsewhere));
   checkEq("sleeping is raised", trim($events), "add wake sleep");
   Screen.delete();
   checkEq("removal is raised", trim($events), "add wake sleep remove");
   checkEq("the children went with it", isObject(Field), 0);
   checkDone();
}

if (guiOpenCanvas("GUI controls"))
   controlsTest();
else
   checkDone();
