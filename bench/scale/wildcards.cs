// 1,000 calls of deleteVariables and of export with a pattern of n stars,
// each followed by a letter of one 40-letter name, ending in a letter the
// name lacks: every star has many places to try.
$aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa = 1;
%pattern = "$";
for (%i = 1; %i < $Bench::n; %i++)
   %pattern = %pattern @ "*a";
%pattern = %pattern @ "*b";

%start = getRealTime();
for (%i = 0; %i < 1000; %i++)
   deleteVariables(%pattern);
%deleted = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < 1000; %i++)
   export(%pattern);
%exported = getRealTime() - %start;
benchDone("deleteVariables " @ %deleted @ " export " @ %exported);
