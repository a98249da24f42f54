// The video functions before any display device is active: they answer
// without a device and name the devices they cannot find.
checkEq("no devices are installed yet", getDisplayDeviceList(), "");
checkEq("no mode is set", getRes(), "0 0 0");
checkEq("not full screen", isFullScreen(), "0");
checkEq("no driver", getVideoDriverInfo(), "");

%out = captureOutput("$r = setDisplayDevice(\"Nope\", 640, 480, 32, false);");
checkEq("an unknown device is refused", $r, "0");
checkEq("and named", %out, "\"Nope\" display device not found!\n");
%out = captureOutput("$r = getResolutionList(\"Nope\");");
checkEq("an unknown device has no modes", $r, "");
checkEq("its name is given", %out, "\"Nope\" display device not found!\n");
%out = captureOutput("$r = isDeviceFullScreenOnly(\"Nope\");");
checkEq("an unknown device is not full-screen only", $r, "0");

%out = captureOutput("$r = switchBitDepth();");
checkEq("the depth switches only in full screen", $r, "0");
checkEq("which is said", %out, "Can only switch bit depth in full-screen mode!\n");
checkEq("no mode change without a device", setRes(800, 600, 32), "0");
checkEq("no full screen without a device", toggleFullScreen(), "0");
checkEq("no stepping without a device", nextResolution() @ prevResolution(), "00");
checkEq("no sync without a device", setVerticalSync(true), "0");
videoSetGammaCorrection(0.3);

checkEq("the desktop is three numbers", getWordCount(getDesktopResolution()), 3);

%out = captureOutput("initDisplayDeviceInfo();");
checkEq("the adapter report opens", getRecord(%out, 0), "Reading Display Device information...");
check("the vendor id is published", strstr($PCI_VEN, "VEN_") == 0 && strlen($PCI_VEN) == 8);
check("the device id is published", strstr($PCI_DEV, "DEV_") == 0 && strlen($PCI_DEV) == 8);
check("and printed", strstr(%out, "      Vendor Id: " @ $PCI_VEN @ "\n") >= 0);
checkDone();
