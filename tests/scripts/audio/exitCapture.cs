// A game that plays a tone on OpenAL Soft's recording device and quits
// without shutting the driver down. The engine closes the device at exit, so
// the recording is a finished WAV file; tests/audio/capturedWav.py reads it
// once the game has ended.

// The recording, where the test's alsoft.conf has the device write it.
$Exit::recording = "audioExitCapture/captured.wav";

check("the driver opens on the recording device", OpenALInitDriver());
datablock AudioDescription(ExitOneShot) { volume = 1; };
datablock AudioProfile(ExitTone) { filename = "audio/files/mono16.wav"; description = ExitOneShot; };
// What the device's thread has written before the tone starts.
$Exit::before = fileSize($Exit::recording) > 0 ? fileSize($Exit::recording) : 0;
check("the tone plays", alxPlay(ExitTone) != 0);

// The game quits once the device's thread has written the whole tone, however
// long that takes on a busy machine: 250 ms, 4,000 bytes of 16-bit samples at
// 8,000 Hz, past what it had written before, plus one period of the device
// (the tone starts with the next one) and the C library's buffer ahead of
// what the file shows, 8,192 bytes for both.
$Exit::until = $Exit::before + 4000 + 8192;
checkWaitFor("the device's thread to write the tone", "fileSize($Exit::recording) >= $Exit::until", "checkDone();");
