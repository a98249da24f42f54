// The game's sounds, made by tools/makeDemoSounds.cpp: an effect for each
// kind of collision and music streamed from an Ogg file, looping. With no
// sound device the game plays silent.

if ($Demo::sounds $= "")
   $Demo::sounds = "sounds/";

datablock AudioDescription(DemoEffect) { volume = 0.8; };
datablock AudioDescription(DemoMusicLoop) { volume = 0.5; isLooping = true; isStreaming = true; };
datablock AudioProfile(DemoCatchSound) { filename = $Demo::sounds @ "catch.wav"; description = DemoEffect; preload = true; };
datablock AudioProfile(DemoBumpSound) { filename = $Demo::sounds @ "bump.wav"; description = DemoEffect; preload = true; };
datablock AudioProfile(DemoMusic) { filename = $Demo::sounds @ "music.ogg"; description = DemoMusicLoop; };

$Demo::music = true;

function startAudio()
{
   $Demo::audio = OpenALInitDriver();
   echo($Demo::audio ? "Sound on." : "No sound device: the game plays silent.");
}

function playEffect(%profile)
{
   if ($Demo::audio)
      alxPlay(%profile);
}

function startMusic()
{
   stopMusic();
   if ($Demo::audio && $Demo::music)
      $Demo::musicHandle = alxPlay(DemoMusic);
}

function stopMusic()
{
   if ($Demo::musicHandle)
      alxStop($Demo::musicHandle);
   $Demo::musicHandle = 0;
}
