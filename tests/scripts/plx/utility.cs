// The 2D utility functions and vector math as scripts use them.
exec("plx/support/plxCheck.cs");

check("version text", getSubStr(getPLXVersion(), 0, 1) $= "v" && strstr(getPLXVersion(), ".") > 0);
checkEq("no display device, no texture size", getPLXMaxTextureSize(), "0");

// Bit numbers are taken modulo 32, negative ones too.
checkEq("bit 33", bit(33), "2");
checkEq("bit 31", bit(31), "2147483648");
checkEq("bit -1", bit(-1), "2147483648");
checkEq("bitInverse 0", bitInverse(0), "4294967294");
checkEq("bits 0 1 31", bits("0 1 31"), "2147483651");
checkEq("empty bit list", bits(""), "0");
checkPrints("empty bit list", "bits(\"\");", "bits() - Invalid number of parameters!");
checkEq("add bit", addBitToMask(4, 0), "5");
checkEq("remove bit", removeBitFromMask(5, 2), "1");
checkEq("min", plxGetMin(3, -2), "-2");
checkEq("max", plxGetMax(3, -2), "3");

checkNear("add", plxVectorAdd("1 2", "3 4"), "4 6");
checkNear("sub", plxVectorSub("1 2", "3 4"), "-2 -2");
checkNear("mult", plxVectorMult("1 2", "3 4"), "3 8");
checkNear("scale", plxVectorScale("1 2", 3), "3 6");
checkNear("normalise", plxVectorNormalise("3 4"), "0.6 0.8");
checkNear("normalise zero", plxVectorNormalise("0 0"), "0 0");
checkNear("dot", plxVectorDot("1 2", "3 4"), "11");
checkNear("distance", plxVectorDistance("0 0", "3 4"), "5");
checkNear("length", plxVectorLength("3 4"), "5");
checkNear("angle", plxAngleBetween("1 0", "0 1"), "90");
checkNear("angle to nothing", plxAngleBetween("0 0", "0 1"), "90");
checkEq("compare within the tolerance", plxVectorCompare("0 0", "0 0.00005"), "1");
checkEq("compare with a finer epsilon", plxVectorCompare("0 0", "0 0.00005", 0.00001), "0");
checkEq("rectangle", plxRectNormalise("10 0", "0 10"), "0.000000 0.000000 10.000000 10.000000");
checkEq("one number is no vector", plxVectorAdd("1", "3 4"), "");
checkPrints("one number is no vector", "plxVectorAdd(\"1\", \"3 4\");", "plxVectorAdd() - Invalid number of parameters!");
checkPrints("length needs a vector", "plxVectorLength(7);", "plxVectorLength() - Invalid number of parameters!");

// The default scene: objects made while it is set join it.
new plxSceneGraph(UtilityScene);
checkPrints("unknown scene", "plxBeginScene(NoSuchScene);", "plxBeginScene() - Couldn't find/Invalid Scene-Graph Object 'NoSuchScene'.");
plxBeginScene(UtilityScene);
%joined = new plxSceneObject();
plxEndScene();
%outside = new plxSceneObject();
checkEq("made in the default scene", %joined.getSceneGraph(), UtilityScene.getId());
checkEq("made after it ended", %outside.getSceneGraph(), "0");

plxAssert(false, "nothing happens");
check("a script assertion does nothing", true);

// Point lists read "x y" pairs and give three decimals back.
%outside.LinkPoints = "1 2 3 4";
checkEq("point list", %outside.LinkPoints, "1.000 2.000 3.000 4.000");
%outside.LinkPoints = "";
checkEq("empty point list", %outside.LinkPoints, "");

checkDone();
