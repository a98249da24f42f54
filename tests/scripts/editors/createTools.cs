// The create tools in a level-builder window, fed clicks and drags from
// gui/journals/createTools.txt: each tool places its kind of object with the
// default size it gives (from image frames, chunked images, tile layers or
// the design resolution), drags draw objects out and flip them, every
// creation raises onObjectCreated and is one undoable "Create Object" step;
// the settings refuse what they cannot use, and objects can be created from
// script.

exec("gui/support/guiCheck.cs");
$Scripts::ignoreDSOs = true;
exec("editors/support/levelBuilderScene.cs");
$Scripts::ignoreDSOs = false;
exec("plx/support/plxCheck.cs");

function LevelBuilderCreateTool::onObjectCreated(%this, %id, %class)
{
   $CT::created = %id;
   $CT::class = %class;
   $CT::count++;
}

function ctTools()
{
   datablock plxImageMapDatablock(CtCells) { imageName = "plx/images/cells"; cellWidth = 20; cellHeight = 70; };
   datablock plxImageMapDatablock(CtSky) { imageName = "plx/images/square"; imageMode = FULL; };
   datablock plxAnimationDatablock(CtWalk) { imageMap = CtCells; animationFrames = "0 1 2 3"; animationTime = 1; };
   datablock plxChunkedImageDatablock(CtBackdrop) { imageName = "plx/images/odd"; };

   // An effect file and a tile layer file for the tools to load.
   new plxSceneGraph(CtScratch);
   %fx = new plxParticleEffect() { scenegraph = CtScratch; };
   %fx.addEmitter();
   check("effect saved", %fx.saveEffect(checkPath("create.eff")));
   %layer = CtScratch.getGlobalTileMap().createTileLayer(2, 3, 1.5, 1.5);
   check("tile layer saved", %layer.saveTileLayer(checkPath("create.lyr")));
   CtScratch.delete();

   $CT::tool[0] = new LevelBuilderStaticSpriteTool(CtStatic);
   checkPrints("a static sprite tool needs an image map", "CtStatic.setImageMap(CtWalk, 1);",
               "LevelBuilderStaticSpriteTool::setImageMap - Invalid image map: CtWalk");
   CtStatic.setImageMap(CtCells, 2);
   $CT::tool[1] = new LevelBuilderSceneObjectTool(CtPlain);
   $CT::tool[2] = new LevelBuilderAnimatedSpriteTool(CtAnimated);
   CtAnimated.setAnimation(CtWalk);
   checkPrints("an animated sprite tool needs an animation", "CtAnimated.setAnimation(CtCells);",
               "LevelBuilderAnimatedSpriteTool::setAnimation - Invalid animation: CtCells");
   $CT::tool[3] = new LevelBuilderChunkedSpriteTool(CtChunked);
   checkPrints("a chunked sprite tool needs a chunked image", "CtChunked.setImageMap(CtCells);",
               "LevelBuilderChunkedSpriteTool::setImageMap - Invalid image map: CtCells");
   CtChunked.setImageMap(CtBackdrop);
   $CT::tool[4] = new LevelBuilderScrollerTool(CtScroller);
   checkPrints("a scroller tool needs an image map", "CtScroller.setImageMap(CtBackdrop);",
               "LevelBuilderScrollerTool::setImageMap - Invalid image map: CtBackdrop");
   CtScroller.setImageMap(CtSky);
   $CT::tool[5] = new LevelBuilderParticleTool(CtParticles);
   checkPrints("a particle tool needs an effect file", "CtParticles.setEffect(\"no/such.eff\");",
               "LevelBuilderParticleTool::setEffect - Invalid effect file: no/such.eff");
   CtParticles.setEffect(checkPath("create.eff"));
   $CT::tool[6] = new LevelBuilderPathTool(CtPath);
   $CT::tool[7] = new LevelBuilderTriggerTool(CtTrigger);
   $CT::tool[8] = new LevelBuilderTextObjectTool(CtText);
   CtText.setFontDB("Anything");
   $CT::tool[9] = new LevelBuilderTileMapTool(CtTiles);
   checkPrints("a tile map tool needs a layer file", "CtTiles.setTileLayerFile(\"no/such.lyr\");",
               "LevelBuilderTileMapTool::setTileLayer - Invalid tile layer file: no/such.lyr");
   CtTiles.setTileLayerFile(checkPath("create.lyr"));
   CtTiles.setTileMap(CtCells);
   checkPrints("without a tile map nothing is made", "CtTiles.createObject(EditWindow, \"0 0\");",
               "LevelBuilderTileMapTool::createObject - No tile map for creating tile layers.");
   CtTiles.setTileMap(EditScene.getGlobalTileMap());
   $CT::tool[10] = new LevelBuilder3DShapeTool(CtShape);
   checkPrints("a shape tool needs a shape file", "CtShape.setShape(\"no/such.kln\");",
               "LevelBuilder3DShapeTool::setShape - Invalid shape file: no/such.kln.");
   CtShape.setShape("kiln/shapes/turntable.kln");
   for (%i = 0; %i < 11; %i++)
      Edit.addTool($CT::tool[%i]);
}

function createToolsTest()
{
   new plxSceneGraph(EditScene);
   new LevelBuilderSceneEdit(Edit);
   levelBuilderScene(Screen, EditWindow, EditScene, Edit);
   EditWindow.setCurrentCameraPosition(0, 0, 100, 75);
   ctTools();

   // From script: no level-builder window, then a window without a scene.
   checkEq("a window must be a level-builder window", CtPlain.createObject(Edit, "0 0"), 0);
   new LevelBuilderSceneWindow(EmptyWindow);
   EmptyWindow.setSceneEdit(Edit);
   checkEq("a window without a scene creates nothing", CtPlain.createObject(EmptyWindow, "0 0"), 0);
   EmptyWindow.delete();
   // Tools activate on the window the edit last heard from.
   Edit.setLastWindow(EditWindow);
   %usage = captureOutput("CtPlain.setClassName();");
   check("setClassName's usage", strstr(%usage, "Sets the script class namespace to link the created object to.") >= 0);

   check("the plain tool activates", Edit.setActiveTool(CtPlain));
   CtPlain.setClassName(CtMarked);
   CtPlain.setAcquireCreatedObjects(false);
   checkEq("acquisition off", CtPlain.getAcquireCreatedObjects(), 0);
   $CT::count = 0;
   %id = CtPlain.createObject(EditWindow, "-40 30");
   check("created from script", isObject(%id));
   checkEq("onObjectCreated with id and class", $CT::created SPC $CT::class, %id SPC "plxSceneObject");
   checkNear("placed where asked, default size", %id.getPosition() SPC %id.getSize(), "-40 30 16 16");
   checkEq("with its class namespace", %id.class, "CtMarked");
   checkEq("not acquired", Edit.getAcquiredObjectCount(), 0);
   checkEq("one step", LevelBuilderUndoManager.getUndoCount(), 1);
   CtPlain.setClassName("");
   CtPlain.setAcquireCreatedObjects(true);

   %fonts = enumerateFonts();
   for (%i = 0; %i < getFieldCount(%fonts); %i++)
      if (getField(%fonts, %i) $= "")
         $CT::emptyFont = true;
   check("font names are never empty", !$CT::emptyFont);

   guiAfterFrame("playJournal(\"gui/journals/createTools.jrn\");");
}

function ctUse(%i)
{
   %tool = $CT::tool[%i];
   check("tool " @ %i @ " active", Edit.getActiveTool() == %tool || Edit.setActiveTool(%tool));
   $CT::before = $CT::count;
}

function ctExpect(%i, %class, %placed)
{
   %o = $CT::created;
   %name = $CT::tool[%i].getName();
   checkEq(%name @ " created once", $CT::count - $CT::before, 1);
   checkEq(%name @ " makes " @ %class, %o.getClassName(), %class);
   checkNear(%name @ " position and size", %o.getPosition() SPC %o.getSize(), %placed);
   check(%name @ " shows it", %o.getVisible());
   check(%name @ " acquires it", Edit.isAcquired(%o));
   checkEq(%name @ " records it", LevelBuilderUndoManager.getNextUndoName(), "Create Object");
   return %o;
}

function ctCheck(%i)
{
   switch (%i) {
   case 0:
      // A frame of 20 x 70 pixels at 800 x 600 over a camera of 100 x 75.
      %o = ctExpect(0, "plxStaticSprite", "10 0 2.5 8.75");
      checkEq("its frame", %o.getFrame(), 2);
   case 1:
      %o = ctExpect(1, "plxSceneObject", "-5 -2.5 10 5");
      checkEq("drawn up and to the left, flipped both ways", %o.getFlip(), "1 1");
   case 2:
      %o = ctExpect(2, "plxAnimatedSprite", "0 10 2.5 8.75");
      checkEq("playing", %o.getAnimationName(), "CtWalk");
   case 3:
      // A tenth of the 50 x 30 image.
      ctExpect(3, "plxChunkedSprite", "-20 10 5 3");
   case 4:
      ctExpect(4, "plxScroller", "20 -10 8 4");
   case 5:
      %o = ctExpect(5, "plxParticleEffect", "-20 -10 16 16");
      checkEq("the effect was loaded", %o.getEmitterCount(), 1);
   case 6:
      ctExpect(6, "plxPath", "30 0 10 10");
   case 7:
      %o = ctExpect(7, "plxTrigger", "5 2.5 10 5");
      checkEq("drawn down and to the right, not flipped", %o.getFlip(), "0 0");
   case 8:
      ctExpect(8, "plxTextObject", "-30 0 1 12");
   case 9:
      // The file's 2 x 3 tiles of 1.5.
      %o = ctExpect(9, "plxTileLayer", "0 -20 3 4.5");
      checkEq("in the tile map", EditScene.getGlobalTileMap().getTileLayer(0), %o);
   case 10:
      %o = ctExpect(10, "plxShape3D", "30 -20 16 16");
      checkEq("showing its shape", %o.shape, "kiln/shapes/turntable.kln");
   }
}

function ctDone()
{
   %history = LevelBuilderUndoManager;
   checkEq("twelve steps", %history.getUndoCount(), 12);
   %last = $CT::created;
   Edit.undo();
   checkEq("undo recycles the last object", Edit.getRecycledObject(0), %last);
   check("and relinquishes it", !Edit.isAcquired(%last));
   Edit.redo();
   checkEq("redo brings it back", Edit.getRecycledObjectCount(), 0);
   check("acquired again", Edit.isAcquired(%last));

   // A press from script starts a hidden object at the snapped point.
   Edit.setActiveTool(CtTrigger);
   CtTrigger.startCreate(EditWindow, "9.6 0.2");
   %pending = Edit.getAcquiredObjects().getObject(0);
   check("the press made a hidden trigger", isObject(%pending) && !%pending.getVisible());
   checkNear("at the snapped point", %pending.getPosition(), "10 0");
   checkEq("not yet recorded", %history.getUndoCount(), 12);

   EditWindow.delete();
   Edit.delete();
   checkDone();
}

if (guiOpenCanvas("create tools by input"))
   createToolsTest();
else
   checkDone();
