// A scene window on the canvas showing objects on two layers (their debug
// boxes drawn), picks and draw order from script, the camera's area, zoom,
// moves, mount and view limit, a control attached to a moving object, and
// the window's masks, points and warnings.
exec("gui/support/guiCheck.cs");
exec("plx/support/plxCheck.cs");

function makeScene()
{
   new plxSceneGraph(ViewScene);
   new plxSceneObject(BackBox) { scenegraph = ViewScene; };
   BackBox.setArea(-20, -20, 20, 20);
   BackBox.setLayer(4);
   new plxSceneObject(FrontBox) { scenegraph = ViewScene; };
   FrontBox.setArea(-5, -5, 5, 5);
   FrontBox.setLayer(1);
   new plxSceneObject(Runner) { scenegraph = ViewScene; };
   Runner.setArea(30, -5, 40, 5);
   ViewScene.setDebugOn(1);

   new plxSceneWindow(View) { profile = GuiDefaultProfile; position = "0 0"; extent = "800 600"; };
   new GuiControl(Screen) { profile = GuiDefaultProfile; };
   Screen.add(View);
   Canvas.setContent(Screen);
   View.setSceneGraph(ViewScene);
   View.setCurrentCameraPosition(0, 0, 100, 75);
}

function picksAndOrder()
{
   checkEq("the window shows the scene", View.getSceneGraph(), ViewScene.getId());
   checkEq("a point over both boxes, front layer first", ViewScene.pickPoint(0, 0),
           FrontBox.getId() SPC BackBox.getId() @ " ");
   checkEq("group mask 0 picks nothing", ViewScene.pickPoint("0 0", 0), "");
   checkEq("a line through all three, nearest first", ViewScene.pickLine("-50 0 50 0"),
           BackBox.getId() SPC FrontBox.getId() SPC Runner.getId() @ " ");
   checkEq("a rectangle", ViewScene.pickRect("25 -1", "45 1"), Runner.getId() @ " ");
   checkEq("a circle", ViewScene.pickRadius("35 0", 2), Runner.getId() @ " ");
   checkPrints("a circle of no radius", "ViewScene.pickRadius(\"0 0\", 0);",
               "plxSceneGraph::pickRadius() - Radius must be greater than zero! (0.000000)");
   checkEq("to the front of the scene", ViewScene.setSceneDrawOrder(BackBox, "front"), 1);
   checkEq("it moved to layer 0", BackBox.getLayer(), 0);
   checkEq("now it is picked first", firstWord(ViewScene.pickPoint(0, 0)), BackBox.getId());
   checkPrints("an unknown command", "ViewScene.setLayerDrawOrder(BackBox, \"UP\");",
               "plxSceneGraph::setLayerDrawOrder - Invalid Draw-Order Command! 'UP'.");
   BackBox.setLayer(4);
}

function cameraForms()
{
   checkNear("the camera's centre", View.getCurrentCameraPosition(), "0 0");
   checkNear("its size reads one less", View.getCurrentCameraSize(), "99 74");
   View.setCurrentCameraArea("-50 -37.5 49 36.5");
   checkNear("an area reads back as its corners", View.getCurrentCameraArea(), "-50 -37.5 49 36.5");
   checkNear("window centre to world", View.getWorldPoint(400, 300), "0 0");
   checkNear("world to window", View.getWindowPoint("25 0"), "600 300");
   checkEq("a world point inside", View.getIsWindowPoint(0, 0), 1);
   checkEq("and one outside", View.getIsWindowPoint(60, 0), 0);
   View.setCurrentCameraZoom(2);
   checkNear("zoom 2 halves the view", View.getWorldPoint(0, 0), "-25 -18.75");
   View.setCurrentCameraZoom(1);
   View.setViewLimitOn("-60 -40 60 40");
   View.setCurrentCameraPosition(30, 0);
   checkNear("the view limit holds the view inside", View.getWorldPoint(800, 600), "60 37.5");
   View.setViewLimitOff();
   View.setCurrentCameraPosition(0, 0, 100, 75);
   checkPrints("a render layer out of range", "View.setRenderLayers(\"0 3 40\");",
               "plxSceneWindow::setRenderLayers() - Invalid layer specified (40); skipped!");
   checkEq("the valid ones make the mask", View.getRenderLayerMask(), 9);
   View.setRenderLayers("0 1 4");
   checkPrints("an unknown scene", "View.setSceneGraph(NoScene);",
               "plxSceneWindow::setSceneGraph() - Couldn't find object 'NoScene'.");
   checkEq("modifier names", $EventModifier::CTRL SPC $EventModifier::RALT, "12 32");
}

function startMoves()
{
   new GuiControl(Tag) { profile = GuiDefaultProfile; extent = "40 10"; };
   Runner.attachGui(Tag, View);
   checkEq("the control joins the window", Tag.getParent(), View.getId());
   Runner.setLinearVelocityX(10);
   View.setCameraInterpolationMode("linear");
   View.setTargetCameraPosition(10, 0);
   View.startCameraMove(0.2);
   checkEq("a move runs", View.getIsCameraMoving(), 1);
   // Moves advance with the frames by scene time, which a busy machine
   // draws seldom: wait for the end, then for one more step and frame.
   checkWaitFor("the camera move", "!View.getIsCameraMoving()", "guiAfterFrame(\"afterMoves();\");");
}

function afterMoves()
{
   checkNear("at its target", View.getCurrentCameraPosition(), "10 0");
   // The control stays centred on the moving object.
   %p = View.getWindowPoint(Runner.getPosition());
   check("the tag follows the object (" @ Tag.getPosition() @ " for " @ %p @ ")",
         numbersNear(Tag.getPosition(), mFloor(getWord(%p, 0) - 20) SPC mFloor(getWord(%p, 1) - 5), 1));
   View.undoCameraMove(0);
   checkNear("undo goes back", View.getCurrentCameraPosition(), "0 0");
   View.mount(Runner);
   checkEq("the camera is mounted", View.getIsCameraMounted(), 1);
   guiAfterFrame("afterMountFrame();");
}

function afterMountFrame()
{
   // The object may have stepped once more since the frame.
   check("a mounted camera centres its object",
         numbersNear(View.getCurrentCameraPosition(), Runner.getPosition(), 0.5));
   checkPrints("mounted, the area is refused", "View.setCurrentCameraArea(0, 0, 10, 10);",
               "plxSceneWindow::setCurrentCameraArea - Cannot use this command when camera is mounted!");
   Runner.delete();
   checkEq("deleting the object dismounts", View.getIsCameraMounted(), 0);
   checkEq("and the control stays in the window", Tag.getParent(), View.getId());

   %shot = checkPath("scene.png");
   Canvas.hideCursor();
   Canvas.renderFront(true);
   Canvas.repaint();
   screenShot(%shot, "PNG");
   Canvas.renderFront(false);
   check("the window's picture was saved", fileSize(%shot) > 0);
   View.setSceneGraph();
   checkEq("detached", View.getSceneGraph(), "");
   checkDone();
}

if (!guiOpenCanvas("Scene window")) {
   check("the canvas opens", false);
   checkDone();
} else {
   makeScene();
   picksAndOrder();
   cameraForms();
   guiAfterFrame("startMoves();");
}
