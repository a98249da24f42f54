// An editor's nested inspectors: a chain of n inspectors built one add at a
// time under an awake screen; then one object of n / 10 dynamic fields
// inspected.
exec("guiScreen.cs");
%top = new GuiInspector() { extent = "300 24"; };
BenchScreen.add(%top);

%start = getRealTime();
%parent = %top;
for (%i = 0; %i < $Bench::n; %i++) {
   %inner = new GuiInspector();
   %parent.add(%inner);
   %parent = %inner;
}
%chain = getRealTime() - %start;

%object = new ScriptObject();
for (%i = 0; %i < $Bench::n / 10; %i++)
   %object.setFieldValue("field" @ %i, %i);
%sheet = new GuiInspector() { extent = "300 24"; };
BenchScreen.add(%sheet);
%start = getRealTime();
if ($Bench::n > 0)
   %sheet.inspect(%object);
benchDone("chain " @ %chain @ " inspect " @ (getRealTime() - %start));
