// The title screen: the game's name, the record of the chosen track, the
// buttons, and the options behind the Options button: the track in a
// scrolled list, the racer to back and the speed of the turns.

$Demo::tracks = "12 Sprint" TAB "20 Dash" TAB "30 Classic" TAB "45 Long run" TAB "60 Marathon" TAB
   "80 Grand tour" TAB "100 Endurance";

function showTitleScreen()
{
   if (!isObject(DemoTitleScreen))
      buildTitleScreen();
   Canvas.setContent(DemoTitleScreen);
   if (TrackList.getSelectedId() == -1)
      TrackList.setSelectedById($Demo::defaultTrack);
   else
      showTrackRecord();
   echo("Title screen:" SPC describeRecord(TrackList.getSelectedId()));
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
         text = "The Great Garden Race";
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
      new GuiControl(OptionsPanel) {
         profile = DemoPanelProfile;
         position = "340 200";
         extent = "380 230";
         visible = false;
         new GuiTextCtrl() { position = "16 10"; extent = "160 24"; text = "Track"; };
         new GuiScrollCtrl(TrackScroll) {
            position = "16 36";
            extent = "170 120";
            hScrollBar = "alwaysOff";
            vScrollBar = "dynamic";
            new GuiTextListCtrl(TrackList) { profile = DemoListProfile; columns = "0 40"; };
         };
         new GuiTextCtrl() { position = "210 10"; extent = "160 24"; text = "Back a racer"; };
         new GuiStackControl(PickStack) {
            position = "210 36";
            extent = "150 10";
            padding = 4;
         };
         new GuiCheckBoxCtrl(FastTurnsBox) { profile = DemoCheckBoxProfile; position = "16 180"; extent = "200 24"; text = "Fast turns";
            variable = "$Demo::fastTurns"; };
      };
   };
   for (%i = 0; %i < getFieldCount($Demo::tracks); %i++) {
      %track = getField($Demo::tracks, %i);
      TrackList.addRow(getWord(%track, 0), getWord(%track, 0) TAB getWords(%track, 1));
   }
   // One radio per racer, and one for backing nobody.
   for (%i = 0; %i <= getFieldCount($Demo::racers); %i++) {
      %name = %i < getFieldCount($Demo::racers) ? getWord(getField($Demo::racers, %i), 0) : "";
      PickStack.add(new GuiRadioCtrl("Pick" @ (%name $= "" ? "Nobody" : %name)) {
         profile = DemoRadioProfile;
         extent = "150 24";
         groupNum = 1;
         text = %name $= "" ? "Nobody" : %name;
         racer = %name;
      });
   }
   PickNobody.setStateOn(true);
}

function TrackList::onSelect(%this, %id, %text)
{
   showTrackRecord();
}

function showTrackRecord()
{
   TitleRecord.setText(getField(TrackList.getRowTextById(TrackList.getSelectedId()), 1) SPC "track," SPC
      TrackList.getSelectedId() SPC "steps." SPC describeRecord(TrackList.getSelectedId()));
}

function toggleOptions()
{
   OptionsPanel.setVisible(!OptionsPanel.isVisible());
}

// The racer whose radio is on ("" for nobody).
function pickedRacer()
{
   for (%i = 0; %i < PickStack.getCount(); %i++)
      if (PickStack.getObject(%i).getValue() == 1)
         return PickStack.getObject(%i).racer;
   return "";
}

function playFromTitle()
{
   startRace(TrackList.getSelectedId(), pickedRacer());
}
