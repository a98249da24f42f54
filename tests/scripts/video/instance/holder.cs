// Holds this game's window (and its single-instance guard) for a few
// seconds while a second copy of the same game tries to start.
check("the first copy gets its window", createCanvas("Quessa Holder"));
schedule(4000, 0, "checkDone");
