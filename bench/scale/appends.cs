// A text built by n appends of one short word each: in a field, in an
// element of a field, in an element of a global array, and in an element of
// a local array named by a variable.
%object = new ScriptObject();

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %object.log = %object.log @ "ab ";
%field = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %object.save[2] = %object.save[2] @ "ab ";
%element = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   $Bench::text[2] = $Bench::text[2] @ "ab ";
%global = getRealTime() - %start;

%start = getRealTime();
%at = 2;
for (%i = 0; %i < $Bench::n; %i++)
   %lines[%at] = %lines[%at] @ "ab ";
%local = getRealTime() - %start;

if (strlen(%object.log) != 3 * $Bench::n || strlen(%object.save2) != 3 * $Bench::n ||
    strlen($Bench::text2) != 3 * $Bench::n || strlen(%lines2) != 3 * $Bench::n)
   error("appends: wrong lengths");
%object.delete();
benchDone("field " @ %field @ " element " @ %element @ " global " @ %global @ " local " @ %local);
