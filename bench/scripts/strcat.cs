function build(%n)
{
   %total = 0;
   for (%i = 0; %i < %n; %i++)
   {
      %s = "";
      for (%j = 0; %j < 20; %j++)
         %s = %s @ "item" @ %j SPC %i @ ",";
      %total += strlen(%s);
   }
   return %total;
}
echo(build(50000));
quit();
