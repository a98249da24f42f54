function floatLoop(%n)
{
   %x = 0;
   %y = 1;
   for (%i = 0; %i < %n; %i++)
   {
      %x = %x + %y * 0.5 - %i / 3;
      %y = %y * 1.0001;
      if (%y > 2)
         %y = 1;
      if (%x > 1000)
         %x = %x / 7;
   }
   return %x;
}
echo(floatLoop(5000000));
quit();
