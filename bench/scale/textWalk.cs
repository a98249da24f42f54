// A text of n characters (words of seven letters and a comma) walked by
// position: one character at a time with getSubStr, then from comma to
// comma with strpos. A position passes to a function as its "%g" text,
// which holds six digits: the walk takes the text a block of 500,000
// characters at a time, whose starts that text holds exactly.
%text = "abcdefg,";
while (strlen(%text) < $Bench::n)
   %text = %text @ %text;
%text = getSubStr(%text, 0, $Bench::n);
%len = strlen(%text);
%block = 500000;

%start = getRealTime();
for (%b = 0; %b < %len; %b += %block) {
   %piece = getSubStr(%text, %b, %block);
   %n = strlen(%piece);
   for (%i = 0; %i < %n; %i++)
      if (getSubStr(%piece, %i, 1) $= ",")
         %commas++;
}
%chars = getRealTime() - %start;

%start = getRealTime();
for (%b = 0; %b < %len; %b += %block) {
   %piece = getSubStr(%text, %b, %block);
   %at = 0;
   while ((%next = strpos(%piece, ",", %at)) >= 0) {
      %pieces++;
      %at = %next + 1;
   }
}
%strpos = getRealTime() - %start;

if (%commas != mFloor($Bench::n / 8) || %pieces != %commas)
   error("textWalk: " @ %commas @ " commas by getSubStr, " @ %pieces @ " by strpos");
benchDone("getSubStr " @ %chars @ " strpos " @ %strpos);
