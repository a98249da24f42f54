// One of each control a game's screens use, each drawn from its profile and
// the bitmaps of this folder (tools/makeSkinImages.py draws them). See
// docs/controls.md.
//
//    quessa showcase.cs          the controls in a window
//    quessa showcase.cs shot     the same, saved as shots/showcase.png

function resetCanvas()
{
   if (isObject(Canvas))
      Canvas.repaint();
}

$pref::Video::windowedRes = "800 600 32";
if (!createCanvas("Controls")) {
   echo("No window: the showcase closes.");
   quit();
   return;
}

// Every profile copies GuiDefaultProfile where it sets nothing of its own.
new GuiControlProfile(GuiDefaultProfile) {
   fontType = "Arial";
   fontSize = 14;
   fontColor = "230 230 230";
   fontColorHL = "255 214 90";
   fontColorNA = "150 150 150";
   fillColor = "38 50 80";
   fillColorHL = "80 110 180";
   fillColorNA = "60 60 70";
   borderColor = "150 170 220";
   bevelColorHL = "230 230 230";
   bevelColorLL = "20 26 44";
   cursorColor = "255 214 90";
   modal = true;
};
new GuiControlProfile(BackdropProfile) { opaque = true; fillColor = "20 28 48"; };
new GuiControlProfile(PanelProfile) { opaque = true; fillColor = "200 205 215"; border = 1;
   borderColor = "90 90 110"; };
new GuiControlProfile(LabelProfile) { modal = false; };
new GuiControlProfile(ButtonProfile) { bitmap = "button"; justify = "center"; canKeyFocus = true; };
new GuiControlProfile(CheckBoxProfile) { bitmap = "checkBox"; canKeyFocus = true; };
new GuiControlProfile(RadioProfile) { bitmap = "radio"; canKeyFocus = true; };
new GuiControlProfile(WindowProfile) { bitmap = "window"; opaque = true; fillColor = "30 40 66";
   textOffset = "6 3"; };
new GuiControlProfile(ScrollProfile) { bitmap = "scroll"; opaque = true; fillColor = "30 40 66"; };
new GuiControlProfile(ListProfile) { fillColorHL = "52 70 120"; borderColorHL = "52 70 120";
   mouseOverSelected = false; canKeyFocus = true; };
new GuiControlProfile(EditProfile) { opaque = true; fillColor = "20 26 44"; border = 1; canKeyFocus = true;
   textOffset = "4 2"; };
new GuiControlProfile(SliderProfile) { bitmap = "slider"; };
// The open list of a pop-up menu takes profileForChildren; the closed menu
// draws its bar from its own bitmap only when it has one.
new GuiControlProfile(PopUpListProfile) { opaque = true; fillColor = "38 50 80"; border = 1; };
new GuiControlProfile(PopUpProfile) { bitmap = "popUp"; profileForChildren = PopUpListProfile; textOffset = "6 0"; };
new GuiControlProfile(BorderProfile) { bitmap = "border"; };
new GuiControlProfile(ProgressProfile) { fillColor = "120 255 160"; border = 1; borderColor = "230 230 230";
   justify = "center"; fontColor = "20 28 48"; };
new GuiControlProfile(TreeProfile) { bitmap = "tree"; fontColorHL = "255 214 90"; fillColorHL = "52 70 120"; };

new GuiControl(ShowcaseScreen) {
   profile = BackdropProfile;
   extent = "800 600";
   new GuiWindowCtrl(OptionsWindow) {
      profile = WindowProfile; position = "20 20"; extent = "360 300"; text = "Options";
      new GuiCheckBoxCtrl(MusicBox) { profile = CheckBoxProfile; position = "20 40"; extent = "140 24";
         text = "Music"; };
      new GuiRadioCtrl(EasyRadio) { profile = RadioProfile; position = "20 70"; extent = "140 24";
         text = "Easy"; groupNum = 1; };
      new GuiRadioCtrl(HardRadio) { profile = RadioProfile; position = "20 96"; extent = "140 24";
         text = "Hard"; groupNum = 1; };
      new GuiTextEditCtrl(NameEdit) { profile = EditProfile; position = "180 40"; extent = "160 22";
         text = "Player"; };
      new GuiPopUpMenuCtrl(SizeMenu) { profile = PopUpProfile; position = "180 74"; extent = "160 22"; };
      new GuiSliderCtrl(VolumeSlider) { profile = SliderProfile; position = "20 140"; extent = "320 20";
         range = "0 10"; value = 7; };
      new GuiButtonCtrl(PlayButton) { profile = ButtonProfile; position = "120 240"; extent = "120 36";
         text = "Play"; };
   };
   new GuiScrollCtrl(ScoreScroll) {
      profile = ScrollProfile; position = "400 20"; extent = "200 150";
      vScrollBar = "alwaysOn"; hScrollBar = "alwaysOff";
      new GuiTextListCtrl(ScoreList) { profile = ListProfile; position = "0 0"; extent = "180 8"; };
   };
   new GuiBitmapBorderCtrl(Frame) { profile = BorderProfile; position = "400 190"; extent = "200 60";
      new GuiTextCtrl(FrameLabel) { profile = LabelProfile; position = "12 20"; extent = "180 20";
         text = "In a bitmap border"; };
   };
   new GuiProgressCtrl(Loading) { profile = ProgressProfile; position = "400 270"; extent = "200 20"; };
   new GuiScrollCtrl(TreeScroll) {
      profile = ScrollProfile; position = "620 20"; extent = "160 230";
      new GuiTreeViewCtrl(LevelTree) { profile = TreeProfile; position = "0 0"; extent = "140 20"; };
   };
   new GuiControl(Panel) {
      profile = PanelProfile; position = "20 340"; extent = "360 240";
      new GuiControlArrayControl(LevelGrid) { position = "10 10"; extent = "340 220"; colCount = 2;
         colSizes = "165 165"; colSpacing = 10; rowSize = 40; rowSpacing = 10; };
   };
};
// The tree draws no icons: without this it loads the default set of an
// editor's pictures, which a game does not have.
function LevelTree::onDefineIcons(%this)
{
   return true;
}
Canvas.setContent(ShowcaseScreen);

SizeMenu.add("Small", 1);
SizeMenu.add("Large", 2);
SizeMenu.setSelected(1);
EasyRadio.setStateOn(true);
MusicBox.setStateOn(true);
for (%i = 1; %i <= 12; %i++)
   ScoreList.addRow(%i, "Player " @ %i TAB 100 - %i * 7);
ScoreList.setSelectedRow(1);
Loading.setValue(0.6);
Loading.setText("60%");
%world = LevelTree.insertItem(0, "World 1");
LevelTree.insertItem(%world, "Level 1");
LevelTree.insertItem(%world, "Level 2");
LevelTree.insertItem(0, "World 2");
LevelTree.expandItem(%world);
// Opened rows show once the tree lays out again (it does so every 30 frames).
LevelTree.buildVisibleTree();

// An array places its children only when it is resized: after adding them,
// set its size again.
for (%i = 1; %i <= 6; %i++)
   LevelGrid.add(new GuiButtonCtrl() { profile = ButtonProfile; text = "Level " @ %i; });
LevelGrid.setExtent(340, 220);

%names = "OptionsWindow MusicBox EasyRadio NameEdit SizeMenu VolumeSlider PlayButton ScoreScroll ScoreList " @
         "Frame Loading LevelTree LevelGrid";
%awake = 0;
for (%i = 0; %i < getWordCount(%names); %i++)
   %awake += getWord(%names, %i).isAwake();
echo("Showcase: " @ %awake @ " controls awake; the level buttons at " @ LevelGrid.getObject(0).getPosition() @
     ", " @ LevelGrid.getObject(1).getPosition() @ " and " @ LevelGrid.getObject(2).getPosition() @ ".");

if ($Game::argv2 $= "shot") {
   Canvas.hideCursor();
   Canvas.renderFront(true);
   Canvas.repaint();
   createPath("shots/");
   screenShot("shots/showcase.png", "PNG");
   echo("Saved shots/showcase.png.");
   quit();
}
