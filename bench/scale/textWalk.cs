// A text of n characters (words of seven letters and a comma) walked by
// position: one character at a time with getSubStr, then from comma to
// comma with strpos.
%text = "abcdefg,";
while (strlen(%text) < $Bench::n)
   %text = %text @ %text;
%text = getSubStr(%text, 0, $Bench::n);
%len = strlen(%text);

%start = getRealTime();
for (%i = 0; %i < %len; %i++)
   if (getSubStr(%text, %i, 1) $= ",")
      %commas++;
%chars = getRealTime() - %start;

%start = getRealTime();
%at = 0;
while ((%next = strpos(%text, ",", %at)) >= 0) {
   %pieces++;
   %at = %next + 1;
}
%strpos = getRealTime() - %start;

if (%commas != mFloor($Bench::n / 8) || %pieces != %commas)
   error("textWalk: " @ %commas @ " commas by getSubStr, " @ %pieces @ " by strpos");
benchDone("getSubStr " @ %chars @ " strpos " @ %strpos);
