// The demo's scripts, from the copy beside the tests (demoGame/), loaded as
// its main.cs loads them. A test sets $Demo::recordFile first.

$Demo::images = "demoGame/images/";
$Demo::sounds = "demoGame/sounds/";
exec("demoGame/scripts/profiles.cs");
exec("demoGame/scripts/records.cs");
exec("demoGame/scripts/audio.cs");
exec("demoGame/scripts/game.cs");
exec("demoGame/scripts/title.cs");
exec("demoGame/scripts/pause.cs");
