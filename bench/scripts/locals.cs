function locals(%n)
{
   %a = 1;
   %b = 2;
   %c = 0;
   for (%i = 0; %i < %n; %i++)
   {
      %c = %a + %b * 2 - %c;
      %a = %b;
      %b = %c % 1000;
   }
   return %a + %b + %c;
}
echo(locals(5000000));
quit();
