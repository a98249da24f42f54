// The title screen: the game's name, the best score of the chosen length,
// the buttons, and the options behind the Options button: the game's length
// in a scrolled list, the pace of the fall and the music.

$Demo::lengths = "20 Quick" TAB "40 Normal" TAB "60 Long" TAB "90 Marathon" TAB "120 Endless-ish";

function showTitleScreen()
{
   endScene();
   if (!isObject(DemoTitleScreen))
      buildTitleScreen();
   Canvas.setContent(DemoTitleScreen);
   if (LengthList.getSelectedId() == -1)
      LengthList.setSelectedById($Demo::defaultLength);
   else
      showBestScore();
   echo("Title screen:" SPC describeRecord(LengthList.getSelectedId()));
}

function buildTitleScreen()
{
   new GuiControl(DemoTitleScreen) {
      profile = DemoBackdropProfile;
      horizSizing = "width";
      vertSizing = "height";
      extent = "800 600";
      new GuiTextCtrl(TitleText) {
         profile = DemoTitleProfile;
         horizSizing = "width";
         position = "0 60";
         extent = "800 48";
         text = "Falling Stars";
      };
      new GuiTextCtrl(TitleRecord) {
         profile = DemoStatusProfile;
         horizSizing = "width";
         position = "0 120";
         extent = "800 24";
      };
      new GuiStackControl(TitleButtons) {
         position = "80 200";
         extent = "200 10";
         padding = 12;
         new GuiButtonCtrl(PlayButton) { profile = DemoButtonProfile; extent = "200 40"; text = "Play";
            command = "playFromTitle();"; };
         new GuiButtonCtrl(OptionsButton) { profile = DemoButtonProfile; extent = "200 40"; text = "Options";
            command = "toggleOptions();"; };
         new GuiButtonCtrl(QuitButton) { profile = DemoButtonProfile; extent = "200 40"; text = "Quit";
            command = "quit();"; };
      };
      new GuiTextCtrl() {
         profile = DemoStatusProfile;
         horizSizing = "width";
         position = "0 520";
         extent = "800 24";
         text = "Catch the stars, dodge the rocks.";
      };
      new GuiControl(OptionsPanel) {
         profile = DemoPanelProfile;
         position = "340 200";
         extent = "380 230";
         visible = false;
         new GuiTextCtrl() { position = "16 10"; extent = "160 24"; text = "Length"; };
         new GuiScrollCtrl(LengthScroll) {
            position = "16 36";
            extent = "190 120";
            hScrollBar = "alwaysOff";
            vScrollBar = "dynamic";
            new GuiTextListCtrl(LengthList) { profile = DemoListProfile; columns = "0 40"; };
         };
         new GuiTextCtrl() { position = "230 10"; extent = "140 24"; text = "Pace"; };
         new GuiStackControl(PaceStack) {
            position = "230 36";
            extent = "130 10";
            padding = 4;
         };
         new GuiCheckBoxCtrl(MusicBox) { profile = DemoCheckBoxProfile; position = "16 180"; extent = "200 24";
            text = "Music"; variable = "$Demo::music"; };
      };
   };
   for (%i = 0; %i < getFieldCount($Demo::lengths); %i++) {
      %length = getField($Demo::lengths, %i);
      LengthList.addRow(getWord(%length, 0), getWord(%length, 0) TAB getWords(%length, 1));
   }
   for (%i = 0; %i < getFieldCount($Demo::paces); %i++) {
      %name = getWord(getField($Demo::paces, %i), 0);
      PaceStack.add(new GuiRadioCtrl("Pace" @ %name) {
         profile = DemoRadioProfile;
         extent = "130 24";
         groupNum = 1;
         text = %name;
         pace = %name;
      });
   }
   ("Pace" @ $Demo::defaultPace).setStateOn(true);
}

function LengthList::onSelect(%this, %id, %text)
{
   showBestScore();
}

function showBestScore()
{
   TitleRecord.setText(getField(LengthList.getRowTextById(LengthList.getSelectedId()), 1) SPC "game," SPC
      LengthList.getSelectedId() SPC "seconds." SPC describeRecord(LengthList.getSelectedId()));
}

function toggleOptions()
{
   OptionsPanel.setVisible(!OptionsPanel.isVisible());
}

// The pace whose radio is on.
function pickedPace()
{
   for (%i = 0; %i < PaceStack.getCount(); %i++)
      if (PaceStack.getObject(%i).getValue() == 1)
         return PaceStack.getObject(%i).pace;
   return $Demo::defaultPace;
}

function playFromTitle()
{
   startGame(LengthList.getSelectedId(), pickedPace());
}
