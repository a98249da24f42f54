// Saves the tile layer that makeTileLayers.sh patches into damaged copies:
// 2 x 2 empty cells of 2 x 2 units, its pan at 1.25 2.5 and its auto-pan at
// 0.5 0.75. Run by makeTileLayers.sh as:
//    quessa main.cs plx/records/saveTileLayer.cs
new plxSceneGraph(SaveScene);
%layer = SaveScene.getGlobalTileMap().createTileLayer(2, 2, 2, 2);
%layer.setPanPosition(1.25, 2.5);
%layer.setAutoPan(0.5, 0.75);
if (%layer.saveTileLayer("plx/records/wholeLayer.lyr"))
   echo("saved plx/records/wholeLayer.lyr");
quit();
