// Profiles that ask to be preloaded, made before the sound device opens, as
// a game's start-up makes them: nothing is said then (a missing file aside),
// and opening the device loads each one's sound, so a file that gives no
// sound says so at that moment, before anything plays.

datablock AudioDescription(EarlyOneShot) { volume = 1; };
%out = captureOutput("datablock AudioProfile(EarlyTone) { filename = \"audio/files/mono16.wav\";" @
   " description = EarlyOneShot; preload = true; };" @
   "datablock AudioProfile(EarlyNoise) { filename = \"audio/files/notASound.wav\";" @
   " description = EarlyOneShot; preload = true; };");
checkEq("made before the device, they say nothing", %out, "");
checkEq("a missing file is still named at once",
        captureOutput("datablock AudioProfile(EarlyGone) { filename = \"audio/files/gone.wav\";" @
                      " description = EarlyOneShot; preload = true; };"),
        "Sound file \"audio/files/gone.wav\" not found\n");

checkEq("opening the device loads them: the file that gives no sound says why, and nothing else is said",
        captureOutput("$opened = OpenALInitDriver();"),
        "Sound file \"audio/files/notASound.wav\" not supported (not a RIFF WAVE file)\n");
checkEq("the device opened", $opened, 1);
checkEq("the tone then plays without a word", captureOutput("$h = alxPlay(EarlyTone);"), "");
check("and it plays", $h != 0 && alxIsPlaying($h));
alxStop($h);
checkDone();
