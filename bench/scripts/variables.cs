$counter = 0;
$step = 3;
function touch(%n)
{
   %a = 1;
   %b = 2;
   for (%i = 0; %i < %n; %i++)
   {
      $counter = $counter + $step;
      %a = %b + %a;
      %b = %a - %b;
      if (%a > 100000)
      {
         %a = 1;
         %b = 2;
      }
   }
   return $counter + %a;
}
echo(touch(5000000));
quit();
