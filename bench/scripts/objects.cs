// Objects made, named, found by name and deleted, as a game's entities are.
function churn(%n)
{
   %found = 0;
   for (%i = 0; %i < %n; %i++)
   {
      %o = new ScriptObject("Thing" @ %i) { hp = %i; };
      if (isObject("Thing" @ %i))
         %found += ("Thing" @ %i).hp;
      if (%i >= 100) {
         %old = nameToID("Thing" @ (%i - 100));
         %old.delete();
      }
   }
   return %found;
}
echo(churn(100000));
quit();
