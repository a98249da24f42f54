// Quessa demo: a tiny turn-based race run entirely by scripts.
// Until the window and scene subsystems exist it plays out on the console.

echo("Quessa demo -- " @ getVersionString());

// The window opens when a display device is available; the race itself is
// still told on the console until the GUI and the 2D scene arrive.
if (createCanvas("Quessa Demo"))
   echo("Window open on the " @ getDisplayDeviceList() @ " display device.");
else
   echo("No display device: the race runs on the console only.");

new ScriptGroup(Racers);

function Racer::onAdd(%this)
{
   %this.distance = 0;
   Racers.add(%this);
}

function Racer::step(%this)
{
   %this.distance += getRandom(1, %this.speed);
}

function addRacer(%name, %speed)
{
   return new ScriptObject(%name) { class = "Racer"; speed = %speed; };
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

   if (isObject(%winner)) {
      echo(%winner.getName() SPC "wins after" SPC %turn SPC "turns.");
      quit();
      return;
   }
   schedule(100, 0, "race", %turn + 1);
}

function onExit()
{
   echo("Thanks for watching.");
}

setRandomSeed(1420);
addRacer("Hare", 6);
addRacer("Tortoise", 4);
addRacer("Snail", 5);
race(1);
