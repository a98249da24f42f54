// The ban list: bans by id that end or last for good, and an export that,
// run through exec, restores the same bans and nothing else, whatever the
// addresses hold.

BanList::add(5, "IP:10.1.2.3:28000", 60);
BanList::add(6, "x\"); $Ban::injected = 1; (\"", -1);
BanList::addAbsolute(7, "IP:10.0.0.7:1", 1);
check("a ban for a minute holds", BanList::isBanned(5, ""));
check("a ban for good holds", BanList::isBanned(6, "IP:10.9.9.9:1"));
check("a ban that ended long ago is not added", !BanList::isBanned(7, "IP:10.0.0.7:1"));

%file = checkPath("bans.cs");
BanList::export(%file);
%text = readTextFile(%file);
checkEq("one line per ban", getRecordCount(%text), 2);
check("an IP is banned from every port",
      strstr(getRecord(%text, 0), "BanList::addAbsolute(5, \"IP:10.1.2.3:*\", ") == 0);
checkEq("the address stays inside its quotes", getRecord(%text, 1),
        "BanList::addAbsolute(6, \"x\\\"); $Ban::injected = 1; (\\\"\", 0);");

BanList::removeBan(5, "");
BanList::removeBan(6, "");
check("removed", !BanList::isBanned(5, "") && !BanList::isBanned(6, ""));
exec(%file);
check("the export restores the timed ban", BanList::isBanned(5, ""));
check("and the ban for good", BanList::isBanned(6, ""));
checkEq("and runs nothing else", $Ban::injected, "");

BanList::export("../outside.cs");
check("exports stay inside the game's folders", !isFile("../outside.cs"));

BanList::removeBan(5, "");
BanList::removeBan(6, "");
fileDelete(%file @ ".dso");
checkDone();
