// The OpenAL driver, the listener and the volume channels as scripts see them.

// Opening says nothing: no line for extensions no Linux driver has.
checkEq("the driver opens on the null device without a word", captureOutput("$ok = OpenALInitDriver();"), "");
check("the driver opens on the null device", $ok);
check("the driver names its vendor", alGetString("AL_VENDOR") !$= "");
OpenALRegisterExtensions();

%out = captureOutput("$r = alGetString(\"AL_GAIN\");");
check("alGetString takes only context names", strstr(%out, "alGetString: invalid enum name 'AL_GAIN'") >= 0);
checkEq("alGetString answers nothing for a wrong name", $r, "");

// Channels: 32 of them, volumes kept between 0 and 1.
checkEq("channels start at full volume", alxGetChannelVolume(31), 1);
checkEq("a volume above 1 is stored as 1", alxSetChannelVolume(3, 7), 1);
checkEq("channel 3 volume", alxGetChannelVolume(3), 1);
alxSetChannelVolume(4, 0.25);
checkEq("channel 4 volume", alxGetChannelVolume(4), 0.25);
%out = captureOutput("$r = alxSetChannelVolume(32, 0.5);");
check("channel 32 is out of range", strstr(%out, "alxSetChannelVolume: channel '32' out of range [0, 32]") >= 0);
checkEq("setting channel 32 fails", $r, 0);
%out = captureOutput("$r = alxGetChannelVolume(-1);");
check("channel -1 is invalid", strstr(%out, "alxGetChannelVolume: invalid channel '-1'") >= 0);
checkEq("an invalid channel has no volume", $r, 0);

// The listener.
alxListenerf("AL_GAIN_LINEAR", 0.5);
checkEq("listener gain as a linear volume", alxGetListenerf("AL_GAIN_LINEAR"), 0.5);
checkEq("listener gain through the table", alxGetListenerf("AL_GAIN"), 0.123);
alListener3f("AL_POSITION", "1 2 3");
checkEq("listener position from one text", alGetListener3f("AL_POSITION"), "  1.000   2.000   3.000");
alListener3f("AL_POSITION", 4, 5.5, -6);
checkEq("listener position from three numbers", alGetListener3f("AL_POSITION"), "  4.000   5.500  -6.000");
%out = captureOutput("alListener3f(\"AL_POSITION\", 1, 2);");
check("alListener3f refuses two numbers", strstr(%out, "alListener3f: wrong number of arguments") >= 0);
%out = captureOutput("$r = alGetListener3f(\"AL_DIRECTION\");");
check("AL_DIRECTION is no listener value", strstr(%out, "alGetListener3f: invalid enum name 'AL_DIRECTION'") >= 0);
checkEq("a wrong name reads as zeros", $r, "0 0 0");
%out = captureOutput("alxListenerf(\"AL_PITCH\", 2);");
check("AL_PITCH is no listener value", strstr(%out, "alxListenerf: invalid enum name 'AL_PITCH'") >= 0);
checkEq("alGetListeneri reads through OpenAL", alGetListeneri("AL_LOOPING"), 0);

// Sound lengths.
checkEq("length of a WAV file in milliseconds", alxGetWaveLen("audio/sounds/tone.wav"), 300);
checkEq("length of an Ogg file in milliseconds", alxGetWaveLen("audio/sounds/tone.ogg"), 500);
checkEq("a missing file has no length", alxGetWaveLen("audio/sounds/missing.wav"), 0);

datablock AudioDescription(Plain) { volume = 1; };
check("an open driver makes sounds", alxCreateSource(Plain, "audio/sounds/tone.wav") != 0);
OpenALShutdownDriver();
checkEq("a closed driver makes none", alxCreateSource(Plain, "audio/sounds/tone.wav"), 0);
checkDone();
