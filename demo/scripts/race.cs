// The race: each turn every racer moves a random number of steps up to its
// speed; the first to reach the end of the track wins. It is told on the
// console and, in a window, shown as a lane per racer.

$Demo::racers = "Hare 6 230_90_70" TAB "Tortoise 4 90_200_110" TAB "Snail 5 120_150_240";
$Demo::defaultTrack = 30;
// Milliseconds between turns: slow enough to watch, quick on the console.
$Demo::turnTime = 400;
$Demo::fastTurnTime = 150;
$Demo::consoleTurnTime = 100;
// How long the finish stays up before the title screen comes back.
$Demo::finishTime = 3000;

function Racer::step(%this)
{
   %this.distance += getRandom(1, %this.speed);
   if (isObject(%this.bar))
      %this.bar.setExtent(mClamp(8 + %this.distance * 520 / $Demo::track, 8, 528), 40);
}

// Starts a race on a track of `%steps`; `%pick` is the racer the player
// backs ("" for none).
function startRace(%steps, %pick)
{
   if (isObject(Racers))
      Racers.delete();
   new ScriptGroup(Racers);
   $Demo::track = %steps;
   $Demo::pick = %pick;
   $Demo::turn = 0;
   $Demo::racing = true;
   for (%i = 0; %i < getFieldCount($Demo::racers); %i++) {
      %racer = getField($Demo::racers, %i);
      Racers.add(new ScriptObject(getWord(%racer, 0)) {
         class = "Racer";
         speed = getWord(%racer, 1);
         colour = strreplace(getWord(%racer, 2), "_", " ");
         distance = 0;
      });
   }
   echo("Race on the" SPC %steps @ "-step track" @ (%pick $= "" ? "." : "; you back the" SPC %pick @ "."));
   if ($Demo::window) {
      buildRaceScreen();
      Canvas.setContent(DemoRaceScreen);
      DemoMap.push();
   }
   $Demo::status = "Ready...";
   scheduleTurn(1);
}

function turnTime()
{
   if (!$Demo::window)
      return $Demo::consoleTurnTime;
   return $Demo::fastTurns ? $Demo::fastTurnTime : $Demo::turnTime;
}

function scheduleTurn(%turn)
{
   $Demo::nextTurn = %turn;
   $Demo::turnEvent = schedule(turnTime(), 0, "raceTurn", %turn);
}

function raceTurn(%turn)
{
   $Demo::turn = %turn;
   %line = "turn" SPC %turn @ ":";
   for (%i = 0; %i < Racers.getCount(); %i++) {
      %r = Racers.getObject(%i);
      %r.step();
      %line = %line SPC %r.getName() @ "=" @ %r.distance;
      // The one furthest past the line wins; the first listed on a tie.
      if (%r.distance >= $Demo::track && (!isObject(%winner) || %r.distance > %winner.distance))
         %winner = %r;
   }
   echo(%line);
   $Demo::status = "Turn" SPC %turn;
   if (isObject(%winner))
      finishRace(%winner.getName(), %turn);
   else
      scheduleTurn(%turn + 1);
}

function finishRace(%winner, %turns)
{
   $Demo::racing = false;
   $Demo::winner = %winner;
   echo(%winner SPC "wins after" SPC %turns SPC "turns.");
   %status = %winner SPC "wins after" SPC %turns SPC "turns!";
   if ($Demo::pick !$= "") {
      %verdict = $Demo::pick $= %winner ? "Your pick won!" : "Your pick lost.";
      echo(%verdict);
      %status = %status SPC %verdict;
   }
   if (submitFinish($Demo::track, %turns, %winner))
      echo("New record on the" SPC $Demo::track @ "-step track:" SPC %winner SPC "in" SPC %turns SPC "turns.");
   else
      echo("The record stands:" SPC getField(getTrackRecord($Demo::track), 1) SPC "in" SPC
           getField(getTrackRecord($Demo::track), 0) SPC "turns.");
   $Demo::status = %status;
   if (!$Demo::window) {
      quit();
      return;
   }
   DemoMap.pop();
   // The finish stays up a moment so that it can be seen.
   $Demo::turnEvent = schedule($Demo::finishTime, 0, "showTitleScreen");
}

// Leaves a race before its end (the pause dialog's quit).
function abandonRace()
{
   cancel($Demo::turnEvent);
   $Demo::racing = false;
   DemoMap.pop();
   echo("Race abandoned at turn" SPC $Demo::turn @ ".");
   showTitleScreen();
}

function buildRaceScreen()
{
   if (isObject(DemoRaceScreen))
      DemoRaceScreen.delete();
   new GuiControl(DemoRaceScreen) {
      profile = DemoBackdropProfile;
      horizSizing = "width";
      vertSizing = "height";
      extent = "800 600";
      new GuiTextCtrl() {
         profile = DemoTitleProfile;
         horizSizing = "width";
         position = "0 40";
         extent = "800 48";
         text = "The Great Garden Race";
      };
      new GuiTextCtrl(DemoStatus) {
         profile = DemoStatusProfile;
         horizSizing = "width";
         position = "0 500";
         extent = "800 24";
         variable = "$Demo::status";
      };
      new GuiTextCtrl() {
         profile = DemoStatusProfile;
         horizSizing = "width";
         position = "0 540";
         extent = "800 24";
         text = "Escape pauses the race.";
      };
   };
   for (%i = 0; %i < Racers.getCount(); %i++)
      addLane(Racers.getObject(%i), %i);
}

// A lane with the racer's name and a bar of its own colour.
function addLane(%racer, %index)
{
   %top = 140 + %index * 110;
   %name = %racer.getName();
   if (%name $= $Demo::pick)
      %name = %name SPC "(yours)";
   %lane = new GuiControl() {
      profile = DemoLaneProfile;
      horizSizing = "width";
      position = "60" SPC %top;
      extent = "680 80";
      new GuiTextCtrl() { position = "12 28"; extent = "130 24"; text = %name; };
   };
   // A profile per racer, made once: the bar's colour.
   %barProfile = "DemoBar" @ %racer.getName() @ "Profile";
   if (!isObject(%barProfile))
      new GuiControlProfile(%barProfile) { opaque = true; fillColor = %racer.colour; };
   %bar = new GuiControl() { profile = %barProfile; position = "145 20"; extent = "8 40"; minExtent = "8 40"; };
   %lane.add(%bar);
   DemoRaceScreen.add(%lane);
   %racer.bar = %bar;
}
