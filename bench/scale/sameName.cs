// n objects of one name (shots a game names alike), deleted oldest first.
%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   $Bench::shot[%i] = new ScriptObject(Bullet);
%made = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   $Bench::shot[%i].delete();
%deleted = getRealTime() - %start;

if (isObject(Bullet))
   error("sameName: a Bullet is left");
benchDone("make " @ %made @ " delete " @ %deleted);
