// A script file of n function definitions run by exec; then n more
// definitions made by eval, ten at a time, each ten followed by a call.
%file = "saves/definitions.cs";
%out = new FileObject();
%out.openForWrite(%file);
for (%i = 0; %i < $Bench::n; %i++)
   %out.writeLine("function scaleDefined" @ %i @ "(%a) { return %a + " @ %i @ "; }");
%out.close();
%out.delete();

%start = getRealTime();
if ($Bench::n && !exec(%file))
   error("the definitions did not run");
%execTime = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i += 10) {
   %text = "";
   for (%j = %i; %j < %i + 10; %j++)
      %text = %text @ "function scaleEvaled" @ %j @ "(%a) { return %a - " @ %j @ "; }";
   eval(%text);
   %sum += call("scaleEvaled" @ %i, 1) + scaleDefined0(1);
}
%evalTime = getRealTime() - %start;

if ($Bench::n && scaleDefined1(2) != 3)
   error("definitions: the calls went wrong");
benchDone("exec " @ %execTime @ " eval " @ %evalTime);
