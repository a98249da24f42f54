// A machine without a sound card (ALSA is pointed at a card that does not
// exist): the driver says so in one line, and nothing else reaches the
// terminal from the sound drivers.

%out = captureOutput("$ok = OpenALInitDriver();");
checkEq("no device opens", $ok, 0);
checkEq("one line says there is no sound device", %out,
   "No sound device found: the game plays without sound.\n");
datablock AudioDescription(Silent) { volume = 1; };
checkEq("sounds are not made", alxCreateSource(Silent, "audio/files/mono16.wav"), 0);
checkDone();
