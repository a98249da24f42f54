// An object's n dynamic fields read with getDynamicField forwards, then
// from the last index down.
%object = new ScriptObject();
for (%i = 0; %i < $Bench::n; %i++)
   %object.setFieldValue("f" @ %i, %i);

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %forward[%i] = %object.getDynamicField(%i);
%forwards = getRealTime() - %start;

%start = getRealTime();
for (%i = $Bench::n - 1; %i >= 0; %i--)
   if (%object.getDynamicField(%i) !$= %forward[%i])
      %wrong++;
%backwards = getRealTime() - %start;

if (%wrong || getWordCount(%forward[0]) != 2)
   error("fieldsBackward: " @ %wrong @ " fields read otherwise backwards");
%object.delete();
benchDone("forwards " @ %forwards @ " backwards " @ %backwards);
