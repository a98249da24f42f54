// Sound files made by standard tools (audio/files/README.md), asked for as a
// game asks: a description with a file name, played or streamed, a profile,
// the length of a file or of its stream. A file that gives no sound says so
// in one line. A chained Ogg file is heard whole, a part of another layout
// in the first part's.

OpenALInitDriver();
datablock AudioDescription(RealOneShot) { volume = 1; };
datablock AudioDescription(RealStream) { volume = 1; isStreaming = true; };

// Each file with its length in milliseconds.
$Real::playable = "mono8.wav 250\nstereo8.wav 250\nmono16.wav 250\nstereo16.wav 250\n" @
   "mono24.wav 250\nstereo24extensible.wav 125\nshort.ogg 250\nchained.ogg 375\nstereoThenMono.ogg 375";
for (%i = 0; %i < getRecordCount($Real::playable); %i++) {
   %name = getWord(getRecord($Real::playable, %i), 0);
   %file = "audio/files/" @ %name;
   %out = captureOutput("$h = alxCreateSource(RealOneShot, \"" @ %file @ "\");");
   check(%name @ " makes a sound", $h != 0);
   checkEq(%name @ " is read without a word", %out, "");
   checkEq(%name @ " lasts as long as it was made", alxGetWaveLen(%file), getWord(getRecord($Real::playable, %i), 1));
   checkEq(%name @ " plays", alxPlay($h), $h);
   alxStop($h);
   %out = captureOutput("$h = alxCreateSource(RealStream, \"" @ %file @ "\");");
   check(%name @ " streams", $h != 0);
   checkEq(%name @ " streams without a word", %out, "");
   %out = captureOutput("$duration = alxGetStreamDuration($h); $position = alxGetStreamPosition($h);");
   checkEq(%name @ " tells its stream's length", $duration * 1000, getWord(getRecord($Real::playable, %i), 1));
   // A stream reads ahead of what is heard: a file this short is read whole
   // as it starts.
   checkEq(%name @ " tells how far its stream has read", $position, $duration);
   checkEq(%name @ " tells both without a word", %out, "");
   alxStop($h);
}

// Each file with the reason it gives no sound.
$Real::refused = "float32.wav\tnot supported (32-bit float samples)\n" @
   "sixChannels.wav\tnot supported (6 channels)\n" @
   "notASound.wav\tnot supported (not a RIFF WAVE file)\n" @
   "rateZero.wav\tnot supported (a sample rate of 0)\n" @
   "missing.wav\tnot found";
for (%i = 0; %i < getRecordCount($Real::refused); %i++) {
   %name = getField(getRecord($Real::refused, %i), 0);
   %file = "audio/files/" @ %name;
   %line = "Sound file \"" @ %file @ "\" " @ getField(getRecord($Real::refused, %i), 1) @ "\n";
   %out = captureOutput("$h = alxCreateSource(RealOneShot, \"" @ %file @ "\");");
   checkEq(%name @ " makes no sound", $h, 0);
   checkEq(%name @ " says why", %out, %line);
   %out = captureOutput("$h = alxCreateSource(RealStream, \"" @ %file @ "\");");
   checkEq(%name @ " makes no stream", $h, 0);
   checkEq(%name @ " says why when streamed", %out, %line);
   %out = captureOutput("$len = alxGetWaveLen(\"" @ %file @ "\");");
   checkEq(%name @ " has no length", $len, 0);
   checkEq(%name @ " says why it has no length", %out, %line);
}

// A profile of a missing file: when it is added to be preloaded, and each
// time the game plays it.
%line = "Sound file \"audio/files/gone.wav\" not found\n";
%out = captureOutput("datablock AudioProfile(GoneSound) { filename = \"audio/files/gone.wav\";" @
   " description = RealOneShot; preload = true; };");
checkEq("a preloaded profile names its missing file", %out, %line);
check("the profile is still made", isObject(GoneSound));
%out = captureOutput("$h = alxPlay(GoneSound);");
checkEq("playing it names the file again", %out, %line);
checkEq("and plays nothing", $h, 0);
%out = captureOutput("$h = alxCreateSource(GoneSound, 1, 2, 3);");
checkEq("creating it names the file", %out, %line);
checkEq("and makes nothing", $h, 0);
checkDone();
