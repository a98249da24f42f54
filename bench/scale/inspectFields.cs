// An editor's property sheet: an object of n dynamic fields inspected, then
// another one of n fields, whose sheet replaces the first.
exec("guiScreen.cs");
%sheet = new GuiInspector() { extent = "300 24"; };
BenchScreen.add(%sheet);
for (%k = 0; %k < 2; %k++) {
   %object[%k] = new ScriptObject();
   for (%i = 0; %i < $Bench::n; %i++)
      %object[%k].setFieldValue("field" @ %i, %i);
}

%start = getRealTime();
if ($Bench::n > 0)
   %sheet.inspect(%object[0]);
%first = getRealTime() - %start;

%start = getRealTime();
if ($Bench::n > 0)
   %sheet.inspect(%object[1]);
benchDone("inspect " @ %first @ " another " @ (getRealTime() - %start));
