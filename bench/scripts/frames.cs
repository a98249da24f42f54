// A game's frame update of many moving things: every frame each thing's
// position fields move by its velocity fields (fractions, as positions are).
function makeThings(%n)
{
   %set = new SimSet();
   for (%i = 0; %i < %n; %i++)
      %set.add(new ScriptObject() { x = (%i % 100) * 0.25; y = 10.5; vx = (%i % 7) * 0.5 - 1.5; vy = 0.25 - (%i % 3) * 0.5; });
   return %set;
}

function update(%set, %dt)
{
   %n = %set.getCount();
   for (%i = 0; %i < %n; %i++)
   {
      %o = %set.getObject(%i);
      %o.x = %o.x + %o.vx * %dt;
      %o.y = %o.y + %o.vy * %dt;
   }
}

function run(%things, %frames)
{
   %set = makeThings(%things);
   for (%f = 0; %f < %frames; %f++)
      update(%set, 0.5);
   %sum = 0;
   for (%i = 0; %i < %things; %i++)
   {
      %o = %set.getObject(%i);
      %sum = %sum + %o.x + %o.y;
   }
   return %sum;
}
echo(run(1000, 100));
quit();
