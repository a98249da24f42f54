// The scene window the level builder's tool tests share: a 400 x 300
// level-builder window at the top left of an 800 x 600 screen, which becomes
// the canvas's content, shows the scene and hands input to the scene edit.
// The journals of these tests are written for that window. Exec'd after
// gui/support/guiCheck.cs.

// `%takesKeys`: the window takes the keyboard when pressed (its profile must
// allow that).
function levelBuilderScene(%screenName, %windowName, %scene, %edit, %takesKeys)
{
   %profile = GuiDefaultProfile;
   if (%takesKeys) {
      if (!isObject(LevelBuilderKeysProfile))
         new GuiControlProfile(LevelBuilderKeysProfile) { canKeyFocus = true; modal = true; };
      %profile = LevelBuilderKeysProfile;
   }
   %screen = new GuiControl(%screenName) { profile = GuiDefaultProfile; extent = "800 600"; };
   %window = new LevelBuilderSceneWindow(%windowName) { profile = %profile; position = "0 0"; extent = "400 300"; };
   %screen.add(%window);
   Canvas.setContent(%screen);
   Canvas.showCursor();
   %window.setSceneGraph(%scene);
   %window.setSceneEdit(%edit);
   return %window;
}

// Adds the tool to the scene edit as its default and activates it.
function levelBuilderActivate(%edit, %tool)
{
   %edit.addTool(%tool, true);
   return %edit.setActiveTool(%tool);
}

// Whether a text's first two numbers lie within the slack of (x, y). A test
// whose points come from whole pointer pixels sets more slack.
$LevelBuilder::slack = 0.01;
function near(%got, %x, %y)
{
   %slack = $LevelBuilder::slack;
   return mAbs(getWord(%got, 0) - %x) < %slack && mAbs(getWord(%got, 1) - %y) < %slack;
}
