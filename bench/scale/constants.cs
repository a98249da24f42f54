// A script of n statements, each storing a number of its own in a field,
// compiled to a file, loaded and run.
new ScriptObject(ScaleHolder);
%file = "saves/constants.cs";
%out = new FileObject();
%out.openForWrite(%file);
for (%i = 0; %i < $Bench::n; %i++)
   %out.writeLine("ScaleHolder.x = " @ %i @ ".5 * 2;");
%out.close();
%out.delete();

%start = getRealTime();
if ($Bench::n && !exec(%file))
   error("the script did not run");
benchDone("exec " @ (getRealTime() - %start));
