function Acc::add(%this, %v)
{
   %this.count = %this.count + 1;
   return %v + %this.step;
}

function run()
{
   %o = new ScriptObject() { class = "Acc"; step = 2; count = 0; };
   %sum = 0;
   for (%i = 0; %i < 1000000; %i++)
      %sum = %o.add(%sum);
   echo(%sum SPC %o.count);
   %o.delete();
}
run();
quit();
