// The script face of HTTPObject.
#include "net/httpObject.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(httpObjectFunctions)

ConsoleMethod(HTTPObject, get, void, 4, 5, "(TransportAddress addr, string requirstURI, string query=NULL)")
{
   // Script arguments start at argv[2], so argc is 5 only when a query was given; null tells get
   // that there is none.
   object->get(argv[2], argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(HTTPObject, post, void, 6, 6, "(TransportAddress addr, string requestURI, string query, string post)")
{
   object->post(argv[2], argv[3], argv[4], argv[5]);
}
