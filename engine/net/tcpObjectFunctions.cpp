// The script face of TCPObject.
#include "base/str.h"
#include "net/tcpObject.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(tcpObjectFunctions)

ConsoleMethod(TCPObject, send, void, 3, 0, "(...)Parameters are transmitted as strings, one at a time.")
{
   // Script parameters begin at index 2. Each goes out with no separator or terminator, so "ab"
   // and "cd" are sent as abcd; a line end must be part of the text itself.
   for (S32 i = 2; i < argc; i++)
      object->send(reinterpret_cast<const U8*>(argv[i]), U32(Str::length(argv[i])));
}

ConsoleMethod(TCPObject, listen, void, 3, 3, "(int port)Start listening on the specified ports for connections.")
{
   // Only the low 16 bits are kept: 65537 becomes port 1.
   object->listen(U16(Str::toInt(argv[2])));
}

ConsoleMethod(TCPObject, connect, void, 3, 3, "(string addr)Connect to the given address.")
{
   object->connect(argv[2]);
}

ConsoleMethod(TCPObject, disconnect, void, 2, 2, "Disconnect from whatever we're connected to, if anything.")
{
   object->disconnect();
}
