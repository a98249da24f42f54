function Acc::add(%this, %v)
{
   return %v + 1;
}

function run()
{
   %o = new ScriptObject() { class = "Acc"; };
   %sum = 0;
   for (%i = 0; %i < 300000; %i++)
      %sum = %o.add(%sum);
   echo(%sum);
}
run();
