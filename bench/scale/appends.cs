// A text built by n appends of one short word each: in a field, in an
// element of a field, and in an element of a global array.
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

if (strlen(%object.log) != 3 * $Bench::n || strlen(%object.save2) != 3 * $Bench::n ||
    strlen($Bench::text2) != 3 * $Bench::n)
   error("appends: wrong lengths");
%object.delete();
benchDone("field " @ %field @ " element " @ %element @ " global " @ %global);
