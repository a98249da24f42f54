// Quessa demo: a tiny turn-based race run entirely by scripts.
// The race is told on the console and, when a display device is available,
// shown in the game window: a lane per racer whose bar grows with its lead.

echo("Quessa demo -- " @ getVersionString());

if (createCanvas("Quessa Demo")) {
   echo("Window open on the " @ getDisplayDeviceList() @ " display device.");
   $Demo::window = true;
} else
   echo("No display device: the race runs on the console only.");

// --------------------------------------------------------------------------
// The screen
// --------------------------------------------------------------------------
function buildScreen()
{
   new GuiControlProfile(GuiDefaultProfile) {
      fontType = "Arial";
      fontSize = 16;
      fontColor = "230 230 230";
      modal = true;
   };
   new GuiControlProfile(DemoBackdropProfile) { opaque = true; fillColor = "20 28 48"; };
   new GuiControlProfile(DemoLaneProfile) { opaque = true; fillColor = "38 50 80"; border = 1;
      borderColor = "70 90 140"; };
   new GuiControlProfile(DemoTitleProfile) { fontSize = 32; fontColor = "255 214 90"; justify = "center"; };
   new GuiControlProfile(DemoStatusProfile) { fontColor = "180 200 255"; justify = "center"; };

   new GuiControl(DemoScreen) {
      profile = DemoBackdropProfile;
      extent = "800 600";
      new GuiTextCtrl(DemoTitle) {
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
   };
   Canvas.setContent(DemoScreen);
}

// A lane with the racer's name and a bar of its own colour.
function addLane(%racer, %index, %color)
{
   %top = 140 + %index * 110;
   %barProfile = new GuiControlProfile() { opaque = true; fillColor = %color; };
   %lane = new GuiControl() {
      profile = DemoLaneProfile;
      horizSizing = "width";
      position = "60" SPC %top;
      extent = "680 80";
      new GuiTextCtrl() { position = "12 28"; extent = "120 24"; text = %racer.getName(); };
   };
   %bar = new GuiControl() { profile = %barProfile; position = "140 20"; extent = "8 40"; minExtent = "8 40"; };
   %lane.add(%bar);
   DemoScreen.add(%lane);
   %racer.bar = %bar;
}

// --------------------------------------------------------------------------
// The race
// --------------------------------------------------------------------------
new ScriptGroup(Racers);

function Racer::onAdd(%this)
{
   %this.distance = 0;
   Racers.add(%this);
}

function Racer::step(%this)
{
   %this.distance += getRandom(1, %this.speed);
   if (isObject(%this.bar))
      %this.bar.setExtent(mClamp(8 + %this.distance * 15, 8, 530), 40);
}

function addRacer(%name, %speed, %color)
{
   %racer = new ScriptObject(%name) { class = "Racer"; speed = %speed; };
   if ($Demo::window)
      addLane(%racer, Racers.getCount() - 1, %color);
   return %racer;
}

function race(%turn)
{
   for (%i = 0; %i < Racers.getCount(); %i++)
      Racers.getObject(%i).step();

   %line = "turn" SPC %turn @ ":";
   for (%i = 0; %i < Racers.getCount(); %i++) {
      %r = Racers.getObject(%i);
      %line = %line SPC %r.getName() @ "=" @ %r.distance;
      if (%r.distance >= 30)
         %winner = %r;
   }
   echo(%line);
   $Demo::status = "Turn" SPC %turn;

   if (isObject(%winner)) {
      echo(%winner.getName() SPC "wins after" SPC %turn SPC "turns.");
      $Demo::status = %winner.getName() SPC "wins after" SPC %turn SPC "turns!";
      // A window stays up a moment so that the finish can be seen.
      if ($Demo::window)
         schedule(3000, 0, "quit");
      else
         quit();
      return;
   }
   schedule($Demo::window ? 400 : 100, 0, "race", %turn + 1);
}

function onExit()
{
   echo("Thanks for watching.");
}

if ($Demo::window)
   buildScreen();
setRandomSeed(1420);
addRacer("Hare", 6, "230 90 70");
addRacer("Tortoise", 4, "90 200 110");
addRacer("Snail", 5, "120 150 240");
race(1);
