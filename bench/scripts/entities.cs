// A game's frame update of many moving things kept in a global array, as
// games keep their entities: every frame each thing's position fields move
// by its velocity fields.
function makeThings(%n)
{
   for (%i = 0; %i < %n; %i++)
      $ent[%i] = new ScriptObject() { x = (%i % 100) * 0.25; y = 10.5; vx = (%i % 7) * 0.5 - 1.5; vy = 0.25 - (%i % 3) * 0.5; };
}

function update(%n, %dt)
{
   for (%i = 0; %i < %n; %i++)
   {
      $ent[%i].x = $ent[%i].x + $ent[%i].vx * %dt;
      $ent[%i].y = $ent[%i].y + $ent[%i].vy * %dt;
   }
}

function run(%things, %frames)
{
   makeThings(%things);
   for (%f = 0; %f < %frames; %f++)
      update(%things, 0.5);
   %sum = 0;
   for (%i = 0; %i < %things; %i++)
      %sum = %sum + $ent[%i].x + $ent[%i].y;
   return %sum;
}
echo(run(1000, 100));
quit();
