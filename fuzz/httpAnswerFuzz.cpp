// libFuzzer target: the answer an HTTPObject reads from a web server. Each
// input is
//   [split] [answer bytes...]
// delivered to one object as receive events: the split byte sets the piece
// size (1 to 256 bytes), so a head, a chunk or a compressed body is cut at
// every kind of place. Between pieces the Sim takes a step now and then, so
// an object that has handed on its step's share of text goes on; at the end
// the steps run until nothing waits, and the server's close is heard. No
// socket is open.
#include <cstdint>
#include <vector>

#include "base/stringTable.h"
#include "game/scriptLibraries.h"
#include "net/httpObject.h"
#include "script/console.h"
#include "sim/simBase.h"

namespace
{
void start()
{
   StringTable::create();
   Con::setTerminalEcho(false);
   Con::init();
   ScriptLibraries::registerAll();
   Sim::init();
   // Lines reach a script handler, as in a game.
   Con::evaluate("function Web::onLine(%this, %line) { $lines++; }");
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   if (!started) {
      start();
      started = true;
   }
   if (!size)
      return 0;
   const size_t piece = size_t(data[0]) + 1;
   HTTPObject* http = new HTTPObject;
   if (!http->registerObject("Web")) {
      delete http;
      return 0;
   }
   http->onConnected();
   std::vector<uint8_t> bytes(data + 1, data + size);
   size_t pieces = 0;
   for (size_t at = 0; at < bytes.size() && !http->isDeleted(); at += piece) {
      const size_t length = bytes.size() - at < piece ? bytes.size() - at : piece;
      http->receive(bytes.data() + at, U32(length));
      if (++pieces % 4 == 0)
         Sim::advanceTime(1);
   }
   // Steps until nothing waits for one: the answer has handed on all it held.
   U32 due = 0;
   for (int step = 0; step < 100000 && !http->isDeleted() && Sim::getNextEventTime(due); ++step)
      Sim::advanceTime(1);
   if (!http->isDeleted()) {
      http->onDisconnect();
      http->deleteObject();
   }
   return 0;
}
