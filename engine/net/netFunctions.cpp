// Tagged strings, remote commands and the network test classes, for scripts.
#include <cstring>

#include "base/str.h"
#include "net/netConnection.h"
#include "net/netStringTable.h"
#include "net/netTest.h"
#include "net/remoteCommand.h"
#include "script/consoleConstructor.h"

// Gives scripts access to the string table and to events on connections. A tagged string travels
// between these functions as text: a marker character and the decimal id. The functions that take
// a tag parse the id back out and work on the shared NetStringTable, and do nothing or return an
// empty string when that table does not exist. The command functions and msg find their connection
// first and silently do nothing without one.
DefineConsoleLibrary(netFunctions)

namespace
{
const char* tagText(U32 id)
{
   // Sixteen bytes hold the longest case: the marker, ten digits of a U32 and the terminator make
   // 12.
   char* buffer = Con::getReturnBuffer(16);
   Str::format(buffer, 16, "%c%u", NetStringTable::TagMarker, id);
   return buffer;
}

/// The id of a tag given by script: the number after its first character.
U32 scriptTagId(const char* text)
{
   const S32 id = text[0] ? Str::toInt(text + 1) : 0;
   // A negative number would turn into a huge id in the cast, so -5 gives 0, as empty text does.
   return id > 0 ? U32(id) : 0;
}
}

ConsoleFunctionGroupBegin(Net, "Functions for use with the network; tagged strings and remote commands.");

ConsoleFunction(addTaggedString, const char*, 2, 2, "(string str)")
{
   NetStringTable* table = NetStringTable::get();
   if (!table)
      return "";
   const U32 id = table->addString(argv[1]);
   // The script's reference is taken before removeString gives back the one from addString, so the
   // string has a holder throughout.
   table->addScriptRef(id);
   table->removeString(id);
   return tagText(id);
}

ConsoleFunction(removeTaggedString, void, 2, 2, "(int tag)")
{
   if (NetStringTable* table = NetStringTable::get())
      table->removeString(scriptTagId(argv[1]), true);
}

ConsoleFunction(getTaggedString, const char*, 2, 2, "(int tag)")
{
   const char* text = argv[1][0] == NetStringTable::TagMarker ? argv[1] + 1 : argv[1];
   NetStringTable* table = NetStringTable::get();
   const S32 id = Str::toInt(text);
   const char* found = table && id > 0 ? table->lookupString(U32(id)) : nullptr;
   return found ? found : "";
}

ConsoleFunction(buildTaggedString, const char*, 2, 11, "(string format, ...)")
{
   const char* text = argv[1][0] == NetStringTable::TagMarker ? argv[1] + 1 : argv[1];
   NetStringTable* table = NetStringTable::get();
   const S32 id = Str::toInt(text);
   const char* format = table && id > 0 ? table->lookupString(U32(id)) : nullptr;
   if (!format)
      return "";
   const U32 size = 512;
   char* out = Con::getReturnBuffer(size);
   U32 length = 0;
   for (const char* p = format; *p; p++) {
      if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
         // argv[1] is the format itself, so %1 means argv[2] and %9 means argv[10], the last that
         // 11 arguments allow.
         const S32 index = p[1] - '0' + 1;
         if (index >= argc)
            break;
         const dsize_t argumentLength = Str::length(argv[index]);
         // One byte stays free for the terminator: at length 500 an argument of 11 characters
         // fits, one of 12 ends the text there.
         if (length + argumentLength >= size)
            break;
         std::memcpy(out + length, argv[index], argumentLength);
         length += U32(argumentLength);
         p++;
         continue;
      }
      if (length + 1 >= size)
         break;
      out[length++] = *p;
   }
   out[length] = 0;
   return out;
}

ConsoleFunction(commandToServer, void, 2, 21, "(string func, ...)Send a command to the server.")
{
   if (NetConnection* server = NetConnection::getConnectionToServer())
      RemoteCommandEvent::sendRemoteCommand(server, argc - 1, argv + 1);
}

ConsoleFunction(commandToClient, void, 3, 22, "(NetConnection client, string func, ...)")
{
   // The cast gives null for an unknown object as well as for one that is not a connection.
   NetConnection* client = dynamic_cast<NetConnection*>(Sim::findObject(argv[1]));
   if (client)
      RemoteCommandEvent::sendRemoteCommand(client, argc - 2, argv + 2);
}

ConsoleFunction(msg, void, 3, 3,
                "(NetConnection id, string message)Send a SimpleNetObject message to the specified connection.")
{
   NetConnection* connection = dynamic_cast<NetConnection*>(Sim::findObject(argv[1]));
   if (connection)
      connection->postNetEvent(new SimpleMessageEvent(argv[2]));
}

ConsoleFunctionGroupEnd(Net);

ConsoleMethod(SimpleNetObject, setMessage, void, 3, 3, "(string msg)")
{
   object->setMessage(argv[2]);
}
