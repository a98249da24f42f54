// Music longer than a sound loaded whole may decode to (tenMinutes.ogg: ten
// minutes that decode to 101 MiB) is heard to its end: it plays as a stream
// whichever description asks for it, and its length is the file's, not that
// of what fits in memory.

OpenALInitDriver();
datablock AudioDescription(LongOneShot) { volume = 1; };
datablock AudioDescription(LongLoop) { volume = 1; isLooping = true; };
datablock AudioDescription(LongStream) { volume = 1; isStreaming = true; };
%file = "audio/files/tenMinutes.ogg";

%out = captureOutput("$len = alxGetWaveLen(\"" @ %file @ "\");");
checkEq("the length is the whole file's", $len, 600000);
checkEq("and is told without a word", %out, "");

// thirtyDays.ogg is 20 seconds whose last page claims 30 days:
// the length saturates at the largest a script number holds.
checkEq("a length past 24.8 days saturates", alxGetWaveLen("audio/files/thirtyDays.ogg"), 2147483647);

%cases = "LongOneShot LongLoop LongStream";
for (%i = 0; %i < getWordCount(%cases); %i++) {
   %description = getWord(%cases, %i);
   %out = captureOutput("$h = alxCreateSource(" @ %description @ ", \"" @ %file @ "\");");
   check(%description @ " makes a sound", $h != 0);
   checkEq(%description @ " makes it without a word", %out, "");
   checkEq(%description @ " plays all ten minutes", alxGetStreamDuration($h), 600);
   checkEq(%description @ " plays", alxPlay($h), $h);
   check(%description @ " is heard", alxIsPlaying($h));
   alxStop($h);
}

// A short sound is still loaded whole, not streamed.
$h = alxCreateSource(LongOneShot, "audio/files/short.ogg");
check("a short sound is made", $h != 0);
checkEq("and is no stream", alxGetStreamDuration($h), -1);
alxStop($h);
checkDone();
