// Star Parcel: the entry script, run from the game's folder.
// "data" is the archive data.zip beside this file (there is no folder of
// that name); "mods" is the folder mods/ with every archive inside it.
setModPaths("data;mods");
exec("data/scripts/game.cs");
startGame();
quit();
