// Animation datablocks: the frame list they keep from their image map, and
// the ones refused (no valid frames, no image map, no time to play in).
exec("plx/support/plxCheck.cs");

check("createCanvas", createCanvas("Animations"));
datablock plxImageMapDatablock(Strip) { imageName = "plx/images/cells"; cellWidth = 20; cellHeight = 70; };
checkEq("five frames", Strip.getFrameCount(), 5);

%out = captureOutput("datablock plxAnimationDatablock(Walk) { imageMap = Strip; animationFrames = \"0 1 2 9\"; animationTime = 2; };");
check("skips a frame the image map lacks", strstr(%out, "plxAnimationDatablock::calculateAnimation() - Skipping invalid frame #9 for animation (Walk) using imageMap (Strip) which only has frame(s) #0 to #4!") >= 0);
check("added with the rest", isObject(Walk));
checkEq("fields", Walk.imageMap SPC Walk.animationTime SPC Walk.animationCycle SPC Walk.randomStart SPC Walk.startFrame,
        "Strip 2 1 0 0");
check("a 2D datablock", getPLXDatablockSet().isMember(Walk));

datablock plxAnimationDatablock(Everything) { imageMap = Strip; };

// Image maps and animations are 2D datablocks with a default configuration.
datablock plxImageMapDatablock(ConfiguredStrip : Strip) { defaultConfig = "StripEditor"; };
checkEq("an image map's declared configuration", ConfiguredStrip.getDefaultConfigDatablock(), "StripEditor");
datablock plxAnimationDatablock(ConfiguredWalk) { imageMap = Strip; defaultConfig = "WalkEditor"; };
checkEq("an animation's declared configuration", ConfiguredWalk.getDefaultConfigDatablock(), "WalkEditor");
ConfiguredWalk.setDefaultConfigDatablock("Other");
checkEq("and its field", ConfiguredWalk.defaultConfig, "Other");
check("every frame when none are named", isObject(Everything));

%out = captureOutput("datablock plxAnimationDatablock(Nothing) { imageMap = Strip; animationFrames = \"-1\"; };");
check("no valid frames", strstr(%out, "plxAnimationController::calculateAnimation() - Invalid plxAnimationDatablock datablock (Nothing) - Animation has no valid frames!") >= 0);
check("not added", !isObject(Nothing));

%out = captureOutput("datablock plxAnimationDatablock(Lost) { imageMap = NoSuchMap; };");
check("no image map", strstr(%out, "plxAnimationDatablock::onAdd() - ImageMap Datablock is invalid, cannot create animation! (UNKNOWN!)") >= 0);
check("not added either", !isObject(Lost));

%out = captureOutput("datablock plxAnimationDatablock(Frozen) { imageMap = Strip; animationTime = 0; };");
check("no time to play in", !isObject(Frozen));

checkDone();
