// A text that is none of an enumerated field's or method argument's values is
// said to be so, with the field or method, the text and every valid value;
// a refused field text still stores what it always did (0), and a value in
// any case is taken without a word.
check("createCanvas", createCanvas("Enum values"));
new plxSceneGraph(EnumScene);
new plxSceneObject(EnumObject) { scenegraph = EnumScene; };
new GuiControlProfile(EnumProfile);

function enumWarning(%what, %text, %values)
{
   return %what @ ": \"" @ %text @ "\" is not a valid value; use one of " @ %values @ ".\n";
}

%justify = "left, center, right";
%limits = "OFF, NULL, RIGID, BOUNCE, CLAMP, STICKY, KILL";
%cases = 0;
// Fields, in an object block and by assignment.
%code[%cases] = "new GuiControlProfile(Misspelt) { justify = middle; };";
%want[%cases] = enumWarning("GuiControlProfile Misspelt, field justify", "middle", %justify);
%cases++;
%code[%cases] = "EnumProfile.justify = \"CENTRE\";";
%want[%cases] = enumWarning("GuiControlProfile EnumProfile, field justify", "CENTRE", %justify);
%cases++;
%code[%cases] = "EnumProfile.justify = \"\";";
%want[%cases] = enumWarning("GuiControlProfile EnumProfile, field justify", "", %justify);
%cases++;
%code[%cases] = "EnumProfile.justify = \"RIGHT\";";
%want[%cases] = "";
%cases++;
%code[%cases] = "datablock plxImageMapDatablock(EnumMap) { imageName = \"plx/images/square\"; imageMode = FULLL; };";
%want[%cases] = enumWarning("plxImageMapDatablock EnumMap, field imageMode", "FULLL", "FULL, KEY, CELL, LINK");
%cases++;
// A field whose writes go through its object says so as well.
%code[%cases] = "EnumObject.WorldLimitMode = \"CLAMPP\";";
%want[%cases] = enumWarning("plxSceneObject EnumObject, field WorldLimitMode", "CLAMPP", %limits);
%cases++;
// Methods keep their own message and add the valid values.
%code[%cases] = "EnumObject.setWorldLimit(CLAMPP);";
%want[%cases] = enumWarning("plxSceneObject::setWorldLimit()", "CLAMPP", %limits) @
                "plxSceneObject::setWorldLimit - Invalid World Limit!\n";
%cases++;
%code[%cases] = "EnumObject.setCollisionResponse(BOUNCY);";
%want[%cases] = enumWarning("plxSceneObject::setCollisionResponse()", "BOUNCY",
                            "RIGID, BOUNCE, CLAMP, STICKY, KILL, CUSTOM") @
                "plxPhysics::setCollisionResponse() - Invalid collision-response mode!\n";
%cases++;
%code[%cases] = "EnumObject.setBlending(true, SRC_ALPA);";
%want[%cases] = "plxSceneObject::setBlending() - Invalid srcBlendFactor 'SRC_ALPA', defaulting to SRC_ALPHA!\n" @
                enumWarning("plxSceneObject::setBlending()", "SRC_ALPA",
                            "ZERO, ONE, DST_COLOR, ONE_MINUS_DST_COLOR, SRC_ALPHA, ONE_MINUS_SRC_ALPHA, DST_ALPHA, " @
                            "ONE_MINUS_DST_ALPHA, SRC_ALPHA_SATURATE");
%cases++;
%code[%cases] = "EnumMap.setFilterMode(blurry);";
%want[%cases] = enumWarning("plxImageMapDatablock::setFilterMode()", "blurry", "NONE, SMOOTH") @
                "plxImageMapDatablock::setFilterMode() - Invalid Filter Mode Specified! (blurry)\n";
%cases++;
%code[%cases] = "EnumScene.setSceneDrawOrder(EnumObject, \"TOP\");";
%want[%cases] = "plxSceneGraph::setSceneDrawOrder - Invalid Draw-Order Command! 'TOP'.\n" @
                enumWarning("plxSceneGraph::setSceneDrawOrder()", "TOP", "FRONT, BACK, FORWARD, BACKWARD");
%cases++;
for (%i = 0; %i < %cases; %i++)
   checkEq(%code[%i], captureOutput(%code[%i]), %want[%i]);

// What the refused texts left behind: the value 0, as ever.
checkEq("a refused justify reads as the value 0", Misspelt.justify, "left");
checkEq("a refused image mode reads as the value 0", EnumMap.imageMode, "FULL");
checkEq("a value in any case is taken", EnumProfile.justify, "right");
checkDone();
