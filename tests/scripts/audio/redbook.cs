// CD audio on a machine without CD drives.

checkEq("no drives", redbookGetDeviceCount(), 0);
checkEq("nothing to open", redbookOpen(), 0);
checkEq("the error says why", redbookGetLastError(), "Failed to find device");
checkEq("no drive by name either", redbookOpen("D:\\"), 0);
checkEq("nothing to close", redbookClose(), 0);
checkEq("closing says why", redbookGetLastError(), "No device is currently open");
checkEq("nothing to play", redbookPlay(0), 0);
checkEq("nothing to stop", redbookStop(), 0);
checkEq("no tracks", redbookGetTrackCount(), 0);
checkEq("no volume", redbookGetVolume(), 0);
checkEq("no volume to set", redbookSetVolume(0.5), 0);
checkEq("no drive names", redbookGetDeviceName(0), "");
checkEq("a bad index says so", redbookGetLastError(), "Invalid device index");
checkDone();
