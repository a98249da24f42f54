// Tile maps and layers as a game sees them: layers made in script, cells set
// through both argument forms, a layer saved to a file and loaded back, and
// the scene's own tile map.
exec("plx/support/plxCheck.cs");

$pref::backgroundSleepTime = 1;
check("createCanvas", createCanvas("Tiles"));
datablock plxImageMapDatablock(TileCells) { imageName = "plx/images/cells"; cellWidth = 20; cellHeight = 70; };
datablock plxAnimationDatablock(TileWalk) { imageMap = TileCells; animationFrames = "0 1 2 3"; animationTime = 1; };

new plxSceneGraph(TileScene);
$map = TileScene.getGlobalTileMap();
check("the scene has its own tile map", isObject($map));
checkEq("a tile map", $map.getClassName(), "plxTileMap");

checkPrints("sizes are checked", "$map.createTileLayer(4, 3, 0, 1);",
            "plxTileMap::createTileLayer() - Invalid Tile Size [0.000000/1.000000]");
$layer = $map.createTileLayer("4 3", "2 2");
check("layer made from two pairs", isObject($layer));
checkEq("layer counted", $map.getTileLayerCount(), 1);
checkEq("listed", $map.getTileLayer(0), $layer);
checkEq("counts", $layer.getTileCount(), "4 3");
check("a child of the map", $layer.getIsChild());

check("static tile, one argument for the cell", $layer.setStaticTile("0 0", TileCells, 2));
check("static tile, two arguments for the cell", $layer.setStaticTile(3, 2, TileCells, 4));
check("animated tile", $layer.setAnimatedTile("1 1", TileWalk));
checkEq("type static", $layer.getTileType(0, 0), "static TileCells 2");
checkEq("type static by pair", $layer.getTileType("3 2"), "static TileCells 4");
checkEq("type animated", $layer.getTileType(1, 1), "animated TileWalk");
checkEq("an empty cell has no type", $layer.getTileType(2, 0), "");
check("script", $layer.setTileScript(3, 2, "onStep"));
check("custom data", $layer.setTileCustomData("3 2", "gold"));
check("flip", $layer.setTileFlip("0 0", true, true));
checkEq("flips read back", $layer.getTileFlip(0, 0), "1 1");
checkPrints("bad argument count", "$layer.setStaticTile(1, TileCells);",
            "plxTileLayer::setStaticTile() - Invalid number of parameters!");
checkPrints("frame past the last", "$layer.setStaticTile(2, 2, TileCells, 5);",
            "plxTileLayer::setStaticTile() - Invalid Frame selected for plxImageMapDatablock Datablock! (TileCells, 5)");
// Active tiles are made by class; other classes are refused.
%pulse = $layer.setActiveTile("0 2", plxTestTile);
check("a test tile", isObject(%pulse));
checkEq("active type", $layer.getTileType(0, 2), "active plxTestTile");
checkPrints("only active-tile classes", "$layer.setActiveTile(1, 2, ScriptObject);",
            "plxTileMap::createActiveTileNode() - Couldn't create plxActiveTile class (ScriptObject)");
%turret = $layer.setActiveTile(2, 0, plxGunTurret);
check("turret frame", %turret.setImageMap(TileCells, 1));
checkPrints("turret frame past the last", %turret @ ".setFrame(9);",
            "plxGunTurret::setFrame() - Invalid Frame #9 for plxImageMapDatablock Datablock! (" @ %turret @ ")");

// Picking: the layer covers world 0..8 x 0..6 in 2-unit cells.
$layer.setArea("0 0 8 6");
checkEq("picked cell", $layer.pickTile("5 3"), "2 1");
checkEq("picked in two arguments", $layer.pickTile(7.9, 5.9), "3 2");
checkEq("outside is a miss", $layer.pickTile("9 3"), "");

// A pan, a pan speed or a tile size that is no number is refused: the pan
// becomes a cell index whenever the layer is picked, drawn or collided.
$layer.setPanPosition("2 0");
$layer.setAutoPan("0.5 0");
%refused = "setPanPosition(\"nan nan\")\tsetPanPosition() - Invalid pan position\tpan" NL
           "setPanPositionX(\"inf\")\tsetPanPosition() - Invalid pan position\tpan" NL
           "setAutoPan(\"0 -inf\")\tsetAutoPan() - Invalid auto-pan speed\tspeed" NL
           "setAutoPanY(\"nan\")\tsetAutoPan() - Invalid auto-pan speed\tspeed" NL
           "setAutoPanPolar(\"inf\", 2)\tsetAutoPan() - Invalid auto-pan speed\tspeed" NL
           "setAutoPanPolar(90, \"nan\")\tsetAutoPan() - Invalid auto-pan speed\tspeed" NL
           "setTileSize(\"nan\")\tsetTileSize() - Invalid tile size\tsize" NL
           "setTileSizeX(\"-inf\")\tsetTileSize() - Invalid tile size\tsize";
for (%i = 0; %i < getRecordCount(%refused); %i++) {
   %case = getRecord(%refused, %i);
   %out = captureOutput("$layer." @ getField(%case, 0) @ ";");
   check(getField(%case, 0) @ " is refused", strstr(%out, "plxTileLayer::" @ getField(%case, 1) @ " (") == 0);
   checkEq(getField(%case, 0) @ " keeps the pan, speed and size",
           $layer.getPanPositionX() SPC $layer.getPanPositionY() SPC $layer.getAutoPanX() SPC $layer.getAutoPanY()
           SPC $layer.getTileSize(), "2 0 0.5 0 2.000000 2.000000");
}
checkEq("and picks as before", $layer.pickTile("5 3"), "3 1");
$layer.setPanPosition("0 0");
$layer.setAutoPan("0 0");
checkPrints("editor icons need two frames", "$layer.setTileIcons(NoIcons);",
            "<input> (1): plxTileLayer::setTileIcons() - plxImageMapDatablock Datablock is invalid! (NoIcons); " @
            "later uses of this name are not reported.");
$layer.setCursorIconActive(true);
$layer.setCursorPosition("1 1");
$layer.setGridActive(true);

$layer.setWrap(true, false);
$layer.setAutoPan("1.5 0");

%file = checkPath("level.lyr");
check("layer saved", $layer.saveTileLayer(%file));
checkEq("its file remembered", $layer.LayerFile, %file);

$second = $map.createTileLayer(1, 1, 1, 1);
check("layer loaded", $second.loadTileLayer(%file));
checkEq("counts loaded", $second.getTileCount(), "4 3");
checkEq("sizes loaded", $second.getTileSize(), "2.000000 2.000000");
checkEq("static loaded", $second.getTileType(3, 2), "static TileCells 4");
checkEq("animated loaded", $second.getTileType("1 1"), "animated TileWalk");
checkEq("script loaded", $second.getTileScript(3, 2), "onStep");
checkEq("custom data loaded", $second.getTileCustomData(3, 2), "gold");
checkEq("wrap loaded", $second.getWrapX() SPC $second.getWrapY(), "1 0");
checkEq("auto-pan loaded", $second.getAutoPanX(), 1.5);
checkEq("active tiles loaded", $second.getTileType(0, 2) SPC $second.getTileType(2, 0),
        "active plxTestTile active plxGunTurret");

// A layer made alone and pointed at the file joins the scene's tile map.
$third = new plxTileLayer() { scenegraph = TileScene; };
$third.LayerFile = %file;
checkEq("third loaded through its field", $third.getTileType(0, 0), "static TileCells 2");
checkEq("joined the scene's map", $map.getTileLayerCount(), 3);
$third.LayerFile = "-";
checkEq("a dash forgets the file", $third.LayerFile, "");
checkEq("and keeps the tiles", $third.getTileType(0, 0), "static TileCells 2");

$second.delete();
checkEq("a deleted layer leaves the map", $map.getTileLayerCount(), 2);
$map.deleteAllLayers();
checkEq("all layers gone", $map.getTileLayerCount(), 0);
check("layers deleted", !isObject($layer) && !isObject($third));

// The map keeps its layers in a file of its own, which replaces the layers it
// has; a file that cannot be read or written is named in the warning.
$kept = $map.createTileLayer(2, 1, 1, 1);
$kept.setStaticTile(1, 0, TileCells, 3);
%mapFile = checkPath("level.map");
check("map saved", $map.saveTileMap(%mapFile));
$map.createTileLayer(1, 1, 1, 1);
check("map loaded", $map.loadTileMap(%mapFile));
checkEq("the file's layers only", $map.getTileLayerCount(), 1);
checkEq("their tiles with them", $map.getTileLayer(0).getTileType(1, 0), "static TileCells 3");
%missing = checkPath("missing.map");
checkPrints("a missing map file", "$map.loadTileMap(\"" @ %missing @ "\");",
            "plxTileMap::loadTileMap() - Could not Open File '" @ %missing @ "' for TileMap Load.");
checkPrints("a missing layer file", "$map.createTileLayer(1, 1, 1, 1).loadTileLayer(\"" @ %missing @ "\");",
            "plxTileLayer::loadTileLayer() - Could not open File '" @ %missing @ "' for Tile Layer Load.");
checkPrints("a map written outside the game", "$map.createTileLayer(1, 1, 1, 1); $map.saveTileMap(\"../outside.map\");",
            "plxTileMap::saveTileMap() - Could not open File '../outside.map' for TileMap Save.");
$map.deleteAllLayers();
fileDelete(%mapFile);

fileDelete(%file);

// Drawn by a scene window, a cell's script is raised on the map once.
$tileScripts = "";
function plxTileMap::onTileScript(%this, %layer, %cell, %script)
{
   $tileScripts = $tileScripts @ (%layer == $shown) @ ":" @ %cell @ "=" @ %script @ ";";
}
$shown = $map.createTileLayer(2, 1, 10, 10);
$shown.setArea("0 0 20 10");
$shown.setStaticTile(1, 0, TileCells, 0);
$shown.setTileScript(1, 0, "onDoor");
new GuiControlProfile(TileViewProfile);
new plxSceneWindow(TileView) { profile = TileViewProfile; position = "0 0"; extent = "640 480"; };
Canvas.setContent(TileView);
TileView.setSceneGraph(TileScene);
TileView.setCurrentCameraPosition(10, 5, 40, 30);
schedule(400, 0, "afterDrawing");

function afterDrawing()
{
   Canvas.repaint();
   checkEq("tile script raised once", $tileScripts, "1:1 0=onDoor;");
   checkDone();
}
