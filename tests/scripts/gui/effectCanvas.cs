// A game whose window is the effect canvas: it draws content like any canvas,
// and the vector-field control tints what lies under it.

$pref::Video::fullScreen = false;
$pref::Video::windowedRes = "800 600 32";
$pref::Video::displayDevice = "OpenGL";
$pref::Video::allowOpenGL = true;
$DisableSystemProfiling = true;
$pref::backgroundSleepTime = 1;

exec("gui/support/guiCheck.cs");

function effectCanvasTest()
{
   checkEq("the canvas is an effect canvas", Canvas.getClassName(), "GuiEffectCanvas");
   new GuiControlProfile(GuiDefaultProfile) { fontType = "Arial"; fontSize = 14; };
   new GuiControlProfile(Grey) { opaque = true; fillColor = "100 100 100"; };
   new GuiControl(Screen) {
      profile = Grey;
      new GuiVectorFieldCtrl(Field) { position = "100 100"; extent = "200 100"; };
   };
   Canvas.setContent(Screen);
   checkEq("its content is set as on any canvas", Canvas.getContent(), Screen.getId());
   checkEq("the vector-field control is awake", Field.isAwake(), 1);
   Field.resize(50, 50, 300, 200);
   checkEq("and resizes", Field.getExtent(), "300 200");
   guiAfterFrame("checkDone();");
}

if (createEffectCanvas("GUI effect canvas"))
   effectCanvasTest();
else
   checkDone();
