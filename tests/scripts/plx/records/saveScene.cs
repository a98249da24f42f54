// Saves the scene that makeScenes.sh cuts short: a sprite-less scene whose
// own tile map holds one layer of 2 x 2 empty cells. Run by makeScenes.sh as:
//    quessa main.cs plx/records/saveScene.cs
new plxSceneGraph(SaveScene);
SaveScene.getGlobalTileMap().createTileLayer(2, 2, 2, 2);
if (SaveScene.saveScene("plx/records/wholeScene.scn"))
   echo("saved plx/records/wholeScene.scn");
quit();
