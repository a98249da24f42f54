// Static, animated and chunked sprites and scrollers as a game sees them:
// their methods, fields and callbacks, a scene holding all four saved and
// loaded with the same settings, clones, and a scene written as script.
exec("plx/support/plxCheck.cs");

// The window has no focus here; the game must not idle in the background.
$pref::backgroundSleepTime = 1;
check("createCanvas", createCanvas("Sprites"));
datablock plxImageMapDatablock(SpriteCells) { imageName = "plx/images/cells"; cellWidth = 20; cellHeight = 70; };
datablock plxImageMapDatablock(SpriteSky) { imageName = "plx/images/square"; imageMode = FULL; };
datablock plxAnimationDatablock(SpriteWalk) { imageMap = SpriteCells; animationFrames = "0 1 2 3"; animationTime = 1; };
datablock plxAnimationDatablock(SpriteWave) {
   imageMap = SpriteCells; animationFrames = "4 3"; animationTime = 0.5; animationCycle = false;
};
datablock plxChunkedImageDatablock(SpriteBackdrop) { imageName = "plx/images/odd"; };
check("chunked image added", isObject(SpriteBackdrop));
%out = captureOutput("datablock plxChunkedImageDatablock(SpriteNothing) { imageName = \"plx/images/none\"; };");
check("a missing bitmap is refused", strstr(%out, "plxChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!") >= 0);
check("not added", !isObject(SpriteNothing));

new plxSceneGraph(SpriteScene);

// Static sprite.
$static = new plxStaticSprite() { scenegraph = SpriteScene; imageMap = SpriteCells; frame = 2; Position = "1 2"; };
checkEq("static fields", $static.imageMap SPC $static.frame, "SpriteCells 2");
check("setImageMap with a frame", $static.setImageMap(SpriteCells, 4));
checkEq("getFrame", $static.getFrame(), 4);
checkEq("getImageMap", $static.getImageMap(), "SpriteCells");
checkPrints("a frame past the last", "$static.setFrame(5);",
            "plxStaticSprite::setFrame() - Invalid Frame #5 for plxImageMapDatablock Datablock! (" @ $static.getId() @ ")");
check("a refused frame keeps the frame", $static.getFrame() == 4);
check("an empty name", !$static.setImageMap(""));

// Animated sprite and its callbacks.
function plxAnimatedSprite::onAnimationStart(%this) { $Sprite::log = $Sprite::log @ "start "; }
function plxAnimatedSprite::onAnimationEnd(%this) { $Sprite::log = $Sprite::log @ "end "; }
function plxAnimatedSprite::onFrameChange(%this, %frame) { $Sprite::log = $Sprite::log @ %frame @ " "; }
$Sprite::log = "";
$animated = new plxAnimatedSprite() { scenegraph = SpriteScene; animationName = SpriteWalk; };
checkEq("the field plays", $animated.getAnimationName(), "SpriteWalk");
$animated.setAnimation(SpriteWalk);
checkEq("a start is raised", $Sprite::log, "start ");
$animated.setFrameChangeCallback(true);
check("playAnimation", $animated.playAnimation(SpriteWalk, false, 1));
checkEq("from the frame given", $animated.getAnimationFrame(), 1);
check("unknown animation", !$animated.playAnimation(NoSuchAnimation));
check("not finished", !$animated.getIsAnimationFinished());

// Chunked sprite.
$chunked = new plxChunkedSprite() { scenegraph = SpriteScene; Size = "50 30"; };
check("setChunkedImage", $chunked.setChunkedImage(SpriteBackdrop));
checkPrints("one number is not a pair", "$chunked.setRepeat(3);",
            "plxChunkedSprite::setRepeat() - Invalid number of parameters!");
checkPrints("zero repeats", "$chunked.setRepeat(\"0 4\");",
            "plxChunkedSprite::setRepeat() - Repeats cannot be less than one!");
$chunked.setRepeat(3, 2);

// Scroller.
$scroller = new plxScroller() { scenegraph = SpriteScene; imageMap = SpriteSky; repeatX = 2; Size = "20 10"; };
checkEq("scroller image map", $scroller.getImageMap(), "SpriteSky");
checkPrints("not FULL", "$scroller.setImageMap(SpriteCells);",
            "plxScroller::setImageMap() - plxImageMapDatablock datablock *must* be in FULL mode! (SpriteCells)");
$scroller.setScroll("10 0");
$scroller.setScrollPolar(90, 5);
checkNear("polar speed", $scroller.getScrollX() SPC $scroller.getScrollY(), "5 0");
$scroller.setScroll(10, -4);
$scroller.setRepeatY(3);
checkNear("repeat", $scroller.getRepeatX() SPC $scroller.getRepeatY(), "2 3");
$scroller.setScrollPosition(5, 0);
checkNear("position in periods", $scroller.getScrollPositionX(), 0.5);

// Time in the scene, 25 ms a step: the walk's frames change every ten
// steps, the wave ends once, and the rest of the test follows.
$timeAdvance = 25;
$Sprite::log = "";
$Sprite::tick = 0;
function SpriteScene::onUpdateScene(%this)
{
   $Sprite::tick++;
   if ($Sprite::tick == 41) {
      check("frames changed in order: " @ $Sprite::log, strstr($Sprite::log, "2 3 0 1 ") == 0);
      %position = $scroller.getScrollPositionX();
      check("scroller wrapped within a period", %position > -1 && %position < 1);
      $Sprite::log = "";
      $animated.playAnimation(SpriteWave);
   } else if ($Sprite::tick == 81) {
      checkEq("ended once", $Sprite::log, "start 1 end ");
      check("finished", $animated.getIsAnimationFinished());
      $animated.playAnimation(SpriteWalk);
      SpriteScene.setScenePause(true);
      schedule(0, 0, "savedAndLoaded");
   }
}

// The scene saved and loaded again holds the same objects and settings.
function spriteText(%o)
{
   switch$ (%o.getClassName()) {
   case "plxStaticSprite":
      return %o.getImageMap() SPC %o.getFrame();
   case "plxAnimatedSprite":
      return %o.getAnimationName() SPC %o.getIsAnimationFinished();
   case "plxChunkedSprite":
      return %o.getCollisionActive();
   case "plxScroller":
      return %o.getImageMap() SPC %o.getRepeatX() SPC %o.getRepeatY() SPC %o.getScrollX() SPC %o.getScrollY();
   }
   return "";
}
function sceneText(%scene)
{
   %text = "";
   for (%i = 0; %i < %scene.getSceneObjectCount(); %i++) {
      %o = %scene.getSceneObject(%i);
      %text = %text @ %o.getClassName() @ "|" @ %o.getPosition() @ "|" @ %o.getSize() @ "|" @ spriteText(%o) @ "\n";
   }
   return %text;
}
function savedAndLoaded()
{
   %before = sceneText(SpriteScene);
   %file = checkPath("sprites.scn");
   check("scene saved", SpriteScene.saveScene(%file));
   new plxSceneGraph(SpriteLoaded);
   check("scene loaded", SpriteLoaded.loadScene(%file));
   checkEq("objects and the tile map", SpriteLoaded.getSceneObjectCount(), 5);
   checkEq("same settings", sceneText(SpriteLoaded), %before);
   %loadedScroller = SpriteLoaded.getSceneObject(4);
   checkNear("the scroll position is not saved", %loadedScroller.getScrollPositionX(), 0);

   // Clones are made through the same records.
   %clone = $chunked.clone();
   checkEq("clone's class", %clone.getClassName(), "plxChunkedSprite");
   %clone = $static.clone();
   checkEq("static clone", %clone.getImageMap() SPC %clone.getFrame(), "SpriteCells 4");

   // Deleting a datablock leaves the objects that showed it empty.
   SpriteBackdrop.delete();
   SpriteSky.delete();
   checkEq("scroller lets go", $scroller.getImageMap(), "");

   // A scene written as script text builds the same kinds again.
   new plxSceneGraph(SpriteText);
   new plxStaticSprite() { scenegraph = SpriteText; imageMap = SpriteCells; frame = 3; };
   new plxAnimatedSprite() { scenegraph = SpriteText; animationName = SpriteWalk; };
   %textFile = checkPath("spriteText.cs");
   SpriteText.save(%textFile);
   SpriteText.delete();
   exec(%textFile);
   // The rebuilt scene makes its own tile map first.
   checkEq("rebuilt", SpriteText.getSceneObjectCount(), 3);
   checkEq("static from text", SpriteText.getSceneObject(1).getFrame(), 3);
   checkEq("animated from text", SpriteText.getSceneObject(2).getAnimationName(), "SpriteWalk");

   checkDone();
}
