// n names built to share one hash of the interned-string table (a hostile
// save or peer), set as fields of an object and as elements of a global
// array; then n ordinary names the same ways, for comparison. Each name
// picks one of two four-letter blocks per bit of its number: blocks that
// a table without a secret key would chain together (see
// tests/script/floodNames.py, which made them).
$Bench::fieldBlocks = "yyao 1kia g3zx 1pad epvu 33ea zwfo 2uja g3zx 1pad epvu 33ea" SPC
   "zwfo 2uja g3zx 1pad epvu 33ea zwfo 2uja g3zx 1pad epvu 33ea" SPC
   "zwfo 2uja g3zx 1pad epvu 33ea zwfo 2uja g3zx 1pad";
$Bench::globalBlocks = "c5zx 1pcd yyao 1kia g3zx 1pad epvu 33ea zwfo 2uja g3zx 1pad" SPC
   "epvu 33ea zwfo 2uja g3zx 1pad epvu 33ea zwfo 2uja g3zx 1pad" SPC
   "epvu 33ea zwfo 2uja g3zx 1pad epvu 33ea zwfo 2uja";
$Bench::tail = "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq";

function benchName(%blocks, %m)
{
   %name = "";
   for (%k = 0; %k < 17; %k++) {
      %name = %name @ getWord(%blocks, 2 * %k + (%m & 1));
      %m = %m >> 1;
   }
   return %name @ $Bench::tail;
}

// The names are made first, so only their use is timed.
for (%m = 0; %m < $Bench::n; %m++) {
   $Bench::field[%m] = benchName($Bench::fieldBlocks, %m);
   $Bench::global[%m] = benchName($Bench::globalBlocks, %m);
   $Bench::plain[%m] = "r" @ %m @ $Bench::tail;
}

%o = new ScriptObject();
%start = getRealTime();
for (%m = 0; %m < $Bench::n; %m++)
   %o.f[$Bench::field[%m]] = %m;
%fields = getRealTime() - %start;

%start = getRealTime();
for (%m = 0; %m < $Bench::n; %m++)
   $f[$Bench::global[%m]] = %m;
%globals = getRealTime() - %start;

%p = new ScriptObject();
%start = getRealTime();
for (%m = 0; %m < $Bench::n; %m++)
   %p.f[$Bench::plain[%m]] = %m;
%plainFields = getRealTime() - %start;

%start = getRealTime();
for (%m = 0; %m < $Bench::n; %m++)
   $f[$Bench::plain[%m]] = %m;
%plainGlobals = getRealTime() - %start;

%last = $Bench::n - 1;
if ($Bench::n && (%o.getDynamicFieldCount() != $Bench::n || %o.f[$Bench::field[%last]] != %last ||
                  $f[$Bench::global[%last]] != %last))
   error("hashFlood: " @ %o.getDynamicFieldCount() @ " fields");
benchDone("fields " @ %fields @ " globals " @ %globals @ " plainFields " @ %plainFields @ " plainGlobals " @ %plainGlobals);
