// Streamed music, Ogg Vorbis and WAV, with its position and length.

OpenALInitDriver();
datablock AudioDescription(Music) { volume = 1; isStreaming = true; };
datablock AudioProfile(MusicSound) { filename = "audio/sounds/music.ogg"; description = Music; };
datablock AudioProfile(WavMusic) { filename = "audio/sounds/tone.wav"; description = Music; };

$music = alxPlay(MusicSound);
check("a stream plays", $music != 0 && alxIsPlaying($music));
%length = alxGetStreamDuration($music);
check("the stream knows its length (" @ %length @ ")", %length > 1.99 && %length < 2.01);
checkEq("no handle, no length", alxGetStreamDuration(0), -1);
checkEq("no handle, no position", alxGetStreamPosition(0), -1);

$wav = alxPlay(WavMusic);
check("a WAV file streams too", $wav != 0);
%out = captureOutput("$r = alxGetStreamDuration($wav);");
checkEq("a WAV stream knows its length", $r, 0.3);
// A file this short is read whole as it starts.
checkEq("and how far it has read", alxGetStreamPosition($wav), 0.3);
checkEq("without a word", %out, "");

function later()
{
   check("the music plays on", alxIsPlaying($music));
   %position = alxGetStreamPosition($music);
   check("the stream has moved on (" @ %position @ ")", %position > 0);
   check("the short WAV stream played out", !alxIsPlaying($wav));
   alxStopAll();
   checkEq("a stopped stream is forgotten", alxGetStreamDuration($music), -1);
   OpenALShutdownDriver();
   checkDone();
}
afterRealTime(500, "later");
