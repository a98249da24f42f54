// A count kept in an object's field.
function count(%n)
{
   %o = new ScriptObject() { count = 0; };
   for (%i = 0; %i < %n; %i++)
      %o.count = %o.count + 1;
   return %o.count;
}
echo(count(900000));
quit();
