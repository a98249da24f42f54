// A game that plays a tone on OpenAL Soft's recording device and quits
// without shutting the driver down. The engine closes the device at exit, so
// the recording is a finished WAV file; tests/audio/capturedWav.py reads it
// once the game has ended.

check("the driver opens on the recording device", OpenALInitDriver());
datablock AudioDescription(ExitOneShot) { volume = 1; };
datablock AudioProfile(ExitTone) { filename = "audio/files/mono16.wav"; description = ExitOneShot; };
check("the tone plays", alxPlay(ExitTone) != 0);

// The tone lasts 250 ms of real time.
function quitAfterTone()
{
   if (getRealTime() < $Exit::until)
      schedule(50, 0, "quitAfterTone");
   else
      checkDone();
}
$Exit::until = getRealTime() + 500;
quitAfterTone();
