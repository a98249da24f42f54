// 3D shape objects as a game sees them: made with their fields, driven by
// their methods, turned and animated by the scene's ticks with trigger
// callbacks, drawn by a scene window, and saved and loaded with a scene,
// both as a scene file and as script text.
exec("gui/support/guiCheck.cs");
exec("plx/support/plxCheck.cs");

check("canvas", guiOpenCanvas("Shapes"));
new plxSceneGraph(ShapeScene);
new plxSceneWindow(ShapeView) { profile = GuiDefaultProfile; position = "0 0"; extent = "800 600"; };
Canvas.setContent(ShapeView);
ShapeView.setSceneGraph(ShapeScene);
ShapeView.setCurrentCameraPosition(0, 0, 100, 75);

// Made with its fields: the shape loads and the animation plays.
$table = new plxShape3D() {
   scenegraph = ShapeScene;
   shape = "kiln/shapes/turntable.kln";
   animation = "turn";
   Position = "-20 0";
   Size = "30 30";
};
checkEq("shape field", $table.shape, "kiln/shapes/turntable.kln");
checkEq("animation field", $table.animation, "turn");
checkEq("one detail level", $table.getDetailLevelCount(), 1);
checkEq("the shape's detail", $table.getCurrentDetailLevel() SPC $table.getCurrentIntraDetailLevel(), "0 1");
checkEq("the object's own detail fields", $table.detailLevel SPC $table.intraDetailLevel, "0 0");
check("play by index", $table.playAnimationSequence(0, 0.25));
checkPrints("an index past the last", "$table.playAnimationSequence(1);",
            "plxShape3D::playAnimationSequence() - Attempt to play animation sequence 1; object only has 1 animation sequences!");
checkPrints("a cyclic start past the end", "$table.playAnimation(turn, 1.5);",
            "plxShape3D::playAnimation() - Cannot set start-time to >1 on cyclic animations!");
checkPrints("an unknown name", "$table.playAnimation(jump);",
            "plxShape3D::playAnimationName() - Attempt to play invalid sequence name 'jump'.");
check("play from the start with a transition", $table.playAnimation(turn, 0, 0.1));
check("time scale", $table.setTimeScale(1));
check("detail", $table.setDetailLevel(0, 1));
checkPrints("a detail the shape lacks", "$table.setDetailLevel(1);",
            "plxShape3D::setDetailLevel() - Cannot set detail (1); valid detail levels are 0 to 0!");

// Vectors: degrees in script order, read back as held.
check("rotation", $table.setShapeRotation("90 0 0"));
checkNear("rotation back in radians", $table.getShapeRotation(), "1.570796 0 0");
check("one scale for all three", $table.setShapeScale(2));
checkEq("scale", $table.getShapeScale(), "2.000000 2.000000 2.000000");
checkPrints("a negative scale", "$table.setShapeScale(1, -1, 1);",
            "plxShape3D::setShapeScale() - Scale components cannot be negative!");
checkPrints("two numbers are no vector", "$table.setShapeOffset(1, 2);",
            "plxShape3D::setShapeOffset() - Invalid number of parameters!");
check("offset", $table.setShapeOffset(0.5, 0, 0.25));
checkEq("offset held with y and z exchanged", $table.getShapeOffset(), "0.500000 0.250000 0.000000");
$table.setShapeRotation(0, 0, 0);
check("angular velocity", $table.setShapeAngularVelocity(0, 0, 45));
checkNear("held in radians, y and z exchanged", $table.getShapeAngularVelocity(), "0 0.785398 0");
check("triggers on", $table.setTriggerActive(true));
$table.setBlendAlpha(0.75);

// A shape without sequences, and no shape at all.
$still = new plxShape3D() { scenegraph = ShapeScene; shape = "kiln/shapes/other.kln"; Position = "20 0"; Size = "30 30"; };
checkPrints("no animations", "$still.playAnimation(turn);",
            "plxShape3D::playAnimation() - Cannot play animation; shape has no animations!");
checkPrints("a missing file", "$still.setShape(\"kiln/shapes/none.kln\");",
            "plxShape3D::setShape() - Could not load shape 'kiln/shapes/none.kln'.");
checkPrints("no shape to skin", "$still.setSkin(red, base);",
            "plxShape3D::setSkin() - Cannot set skin without a shape! SkinSet:red/SkinName:base");
check("loaded again", $still.setShape("kiln/shapes/other.kln"));
check("skinned", $still.setSkin(red, base));

// Ticks of 25 ms: after a second the sequence has passed its triggers once
// (1 before 2 in the same tick) and the shape has turned by 45 degrees.
function plxShape3D::onAnimationTrigger(%this, %n)
{
   $Shape::log = $Shape::log @ %this.getId() @ ":" @ %n @ " ";
}
$Shape::log = "";
$Shape::tick = 0;
$timeAdvance = 25;
function ShapeScene::onUpdateScene(%this)
{
   $Shape::tick++;
   if ($Shape::tick == 40) {
      %id = $table.getId();
      checkEq("the triggers in order, once", $Shape::log, %id @ ":1 " @ %id @ ":2 ");
      checkNear("turned by 45 degrees about the held y", $table.getShapeRotation(), "0 0.785398 0");
      check("the object itself stays upright", $table.getRotation() == 0);
      ShapeScene.setScenePause(true);
      guiAfterFrame("savedAndLoaded();");
   }
}

function shapeText(%o)
{
   return %o.shape @ "|" @ %o.getPosition() @ "|" @ %o.getSize() @ "|" @ %o.getShapeScale() @ "|" @
          %o.getShapeOffset() @ "|" @ %o.getShapeAngularVelocity() @ "|" @ %o.detailLevel SPC %o.intraDetailLevel;
}
function sceneText(%scene)
{
   %text = "";
   for (%i = 0; %i < %scene.getSceneObjectCount(); %i++) {
      %o = %scene.getSceneObject(%i);
      if (%o.getClassName() $= "plxShape3D")
         %text = %text @ shapeText(%o) @ "\n";
   }
   return %text;
}

function savedAndLoaded()
{
   %before = sceneText(ShapeScene);
   %turned = $table.getShapeRotation();
   %file = checkPath("shapes.scn");
   check("scene saved", ShapeScene.saveScene(%file));
   new plxSceneGraph(ShapeLoaded);
   check("scene loaded", ShapeLoaded.loadScene(%file));
   checkEq("same shapes and settings", sceneText(ShapeLoaded), %before);
   %loaded = ShapeLoaded.getSceneObject(1);
   checkNear("same rotation", %loaded.getShapeRotation(), %turned);
   checkEq("a shape with a thread", %loaded.playAnimation(turn), 1);

   // The loaded table keeps its triggers on: a second of its own scene
   // raises them again.
   $Shape::log = "";
   ShapeLoaded.setScenePause(false);
   ShapeView.setSceneGraph(ShapeLoaded);
   $Shape::loadedTicks = 0;
   $Shape::loaded = %loaded;
}
function ShapeLoaded::onUpdateScene(%this)
{
   $Shape::loadedTicks++;
   if ($Shape::loadedTicks == 40) {
      %id = $Shape::loaded.getId();
      checkEq("the loaded triggers", $Shape::log, %id @ ":1 " @ %id @ ":2 ");
      ShapeLoaded.setScenePause(true);
      schedule(0, 0, "writtenAsScript");
   }
}

// A scene written as script text builds the same shapes from their fields.
function writtenAsScript()
{
   %before = sceneText(ShapeScene);
   %textFile = checkPath("shapeText.cs");
   ShapeScene.save(%textFile);
   ShapeScene.delete();
   exec(%textFile);
   checkEq("rebuilt from text", sceneText(ShapeScene), %before);
   checkDone();
}
