function intLoop(%n)
{
   %acc = 0;
   for (%i = 0; %i < %n; %i++)
      %acc = (%acc ^ (%i << 3)) % 1000003 | (%i & 255);
   return %acc;
}
echo(intLoop(10000000));
quit();
