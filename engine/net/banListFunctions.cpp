// The script face of the ban list. Scripts call these in the BanList
// namespace (BanList::add(...)); they always act on the process's one list,
// whatever object, if any, the call comes from.
#include "base/str.h"
#include "net/banList.h"
#include "platform/platformTime.h"
#include "script/consoleConstructor.h"

// Each function here converts its script arguments and forwards them to the shared ban list. The
// macro declares the handler, registers it through a static ConsoleConstructor object and then
// opens the handler's definition, so the braces after each use are its body. Arguments start at
// argv[1], and the argument limits count argv[0] too: 4 means three script arguments. Where a time
// is needed, the platform clock supplies the current one.
DefineConsoleLibrary(banListFunctions)

#define BanListFunction(name, returnType, minArgs, maxArgs, usage)                                            \
   static returnType cBanList##name(SimObject*, S32, const char** argv);                                     \
   static ConsoleConstructor gBanList##name##obj(sConsoleLibrary, "BanList", #name, cBanList##name, usage, minArgs, \
                                                 maxArgs);                                                   \
   static returnType cBanList##name(SimObject*, S32 argc, const char** argv)

BanListFunction(addAbsolute, void, 4, 4,
                "( int ID, TransportAddress TA, int banTime )Ban a user until a given time.\n\n"
                "@param   ID       Unique ID of the player.\n"
                "@param   TA       Address from which the player connected.\n"
                "@param   banTime  Time at which they will be allowed back in.")
{
   // The time is an absolute clock value in seconds, with 0 for good. Exported ban files call this
   // function, so bans that ended before the file is run are not added again.
   BanList::get()->addBan(Str::toInt(argv[1]), argv[2], Str::toInt(argv[3]), Platform::getTime());
}

BanListFunction(add, void, 4, 4,
                "( int ID, TransportAddress TA, int banLength )Ban a user for banLength seconds.\n\n"
                "@param   ID       Unique ID of the player.\n"
                "@param   TA       Address from which the player connected.\n"
                "@param   banLength Number of seconds to ban them for.")
{
   // A length of -1 bans for good, and an end past the 32-bit range is clamped by addBanRelative.
   BanList::get()->addBanRelative(Str::toInt(argv[1]), argv[2], Str::toInt(argv[3]), Platform::getTime());
}

BanListFunction(removeBan, void, 3, 3,
                "( int ID, TransportAddress TA )Unban someone.\n\n"
                "@param   ID       Unique ID of the player.\n"
                "@param   TA       Address from which the player connected.")
{
   BanList::get()->removeBan(Str::toInt(argv[1]), argv[2]);
}

BanListFunction(isBanned, bool, 3, 3,
                "( int ID, TransportAddress TA )Is someone banned?\n\n"
                "@param   ID       Unique ID of the player.\n"
                "@param   TA       Address from which the player connected.")
{
   // Asking also changes the list, since the lookup removes the expired bans it passes.
   return BanList::get()->isBanned(Str::toInt(argv[1]), argv[2], Platform::getTime());
}

BanListFunction(export, void, 2, 2, "(string filename)Dump the banlist to a file.")
{
   // The result of the export is dropped, so a script gets no sign when the file could not be
   // opened.
   BanList::get()->exportToFile(argv[1]);
}
