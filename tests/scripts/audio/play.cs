// Profiles and descriptions made into sounds, played, changed and stopped.

OpenALInitDriver();
datablock AudioDescription(OneShot) { volume = 1; };
datablock AudioDescription(Looping) { volume = 0.8; isLooping = true; };
datablock AudioDescription(Placed) { volume = 1; is3D = true; maxDistance = 1000; };
datablock AudioProfile(ToneSound) { filename = "audio/sounds/tone.wav"; description = OneShot; preload = true; };
datablock AudioProfile(HumSound) { filename = "audio/sounds/tone.ogg"; description = Looping; };

$tone = alxPlay(ToneSound);
check("a profile plays", $tone != 0);
check("the tone is playing", alxIsPlaying($tone));

$hum = alxCreateSource(HumSound);
check("a created sound waits", $hum != 0 && !alxIsPlaying($hum));
checkEq("playing a handle gives it back", alxPlay($hum), $hum);
check("the hum is playing", alxIsPlaying($hum));
checkEq("a looping sound says so", alxGetSourcei($hum, "AL_LOOPING"), 1);

alxSourcef($hum, "al_gain_linear", 0.5);
checkEq("enum names compare without case", alxGetSourcef($hum, "AL_GAIN_LINEAR"), 0.5);
checkEq("gain goes through the table", alxGetSourcef($hum, "AL_GAIN"), 0.123);
%out = captureOutput("$r = alxGetSourcef($hum, \"AL_POSITION\");");
check("AL_POSITION has no single float", strstr(%out, "cAudio_alxGetSourcef: invalid enum name 'AL_POSITION'") >= 0);
checkEq("a wrong name reads as 0", $r, 0);
alxSource3f($hum, "AL_VELOCITY", "1 0 0");
checkEq("three values from one text", alxGetSource3f($hum, "AL_VELOCITY"), "  1.000   0.000   0.000");
%out = captureOutput("alxSource3f($hum, \"AL_POSITION\", 1, 2);");
check("alxSource3f refuses two numbers", strstr(%out, "cAudio_alxSource3f: wrong number of args") >= 0);
alxSourcei($hum, "AL_CONE_INNER_ANGLE", 90);
checkEq("integer values", alxGetSourcei($hum, "AL_CONE_INNER_ANGLE"), 90);

$placed = alxCreateSource(Placed, "audio/sounds/tone.wav", 1, 2, 3);
check("a description and a file make a sound", $placed != 0);
checkEq("placed where asked", alxGetSource3f($placed, "AL_POSITION"), "  1.000   2.000   3.000");
alxStop($placed);

%out = captureOutput("$r = alxCreateSource(NoSuchThing);");
check("unknown profile", strstr(%out, "Unable to locate audio profile/description 'NoSuchThing'") >= 0);
checkEq("unknown profile makes nothing", $r, 0);
%out = captureOutput("$r = alxCreateSource(ToneSound, 1);");
check("a profile takes three coordinates or none", strstr(%out, "alxCreateSource: wrong number of args") >= 0);
checkEq("a partial position makes nothing", $r, 0);
%out = captureOutput("$r = alxPlay(0);");
check("alxPlay(0) looks for a profile named 0", strstr(%out, "Unable to locate audio profile '0'") >= 0);
check("alxIsPlaying(0) is false", !alxIsPlaying(0));

// Prepared now, played frames later (in afterTone): it keeps its source.
$later = alxCreateSource(OneShot, "audio/files/mono16.wav");
check("a prepared sound waits", $later != 0 && !alxIsPlaying($later));

function afterTone()
{
   checkEq("a sound prepared frames ago plays", alxPlay($later), $later);
   check("and is heard", alxIsPlaying($later));
   alxStop($later);
   check("a finished tone is let go", !alxIsPlaying($tone));
   check("the hum plays on", alxIsPlaying($hum));
   alxStop($hum);
   check("a stopped sound is silent", !alxIsPlaying($hum));
   %out = captureOutput("$r = alxPlay($hum);");
   checkEq("a stopped sound cannot be played again", $r, 0);
   checkEq("and playing its handle says why", %out,
           "alxPlay: no sound has the handle " @ $hum @ ": it was stopped or has played out, or a louder sound took " @
           "its source before it was played.\n");
   %id = ToneSound.getId();
   %out = captureOutput("$r = alxPlay(" @ %id @ ");");
   check("a profile's id plays its profile", $r != 0 && %out $= "");
   alxStop($r);
   alxPlay(HumSound, "0 0 0");
   alxStopAll();

   // Sixteen sounds hold every source: one more, no louder than any of them,
   // is not made, and a line says why.
   for (%i = 0; %i < 16; %i++)
      check("sound " @ %i @ " of a crowd plays", alxPlay(alxCreateSource(OneShot, "audio/files/mono16.wav")) != 0);
   %out = captureOutput("$r = alxCreateSource(OneShot, \"audio/files/mono16.wav\");");
   checkEq("a seventeenth sound is not made", $r, 0);
   checkEq("and says why", %out,
           "Sound file \"audio/files/mono16.wav\" not made (all 16 sources play sounds at least as loud)\n");
   alxStopAll();
   OpenALShutdownDriver();
   checkDone();
}
afterRealTime(600, "afterTone");
