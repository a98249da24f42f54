// Turns a written list of input steps into a journal the game plays back, so
// a script test can feed the engine the records its window layer would post:
//   makeTestJournal <steps.txt> <out.jrn>
// One step per line ('#' starts a comment):
//   move X Y          the pointer moves to window point (X, Y)
//   down / up         the left button goes down / up
//   key CODE MOD      a key (engine key code) pressed and released with the
//                     modifier bits MOD
//   eval LINE         the console line LINE runs (followed by a 1 ms tick, so
//                     it runs before the next step)
//   tick MS           MS milliseconds pass
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/event.h"

namespace
{
std::vector<U8> gJournal;

void append(const PlatformEvent& event)
{
   std::vector<U8> bytes(event.size);
   EventRecord::write(event, bytes.data());
   gJournal.insert(gJournal.end(), bytes.begin(), bytes.end());
}

void tick(U32 ms)
{
   TimeEvent event;
   event.elapsedTime = ms;
   append(event);
}

void input(U16 device, U16 type, U16 inst, U8 action, U8 modifier, F32 value)
{
   InputEvent event;
   event.deviceType = device;
   event.objType = type;
   event.objInst = inst;
   event.action = action;
   event.modifier = modifier;
   event.fValue = value;
   append(event);
}
}

int main(int argc, char** argv)
{
   if (argc != 3) {
      std::fprintf(stderr, "usage: makeTestJournal <steps.txt> <out.jrn>\n");
      return 2;
   }
   std::ifstream in(argv[1]);
   if (!in) {
      std::fprintf(stderr, "makeTestJournal: cannot read %s\n", argv[1]);
      return 1;
   }
   std::string line;
   int number = 0;
   while (std::getline(in, line)) {
      number++;
      std::istringstream words(line);
      std::string step;
      if (!(words >> step) || step[0] == '#')
         continue;
      if (step == "move") {
         MouseMoveEvent event;
         words >> event.xPos >> event.yPos;
         append(event);
      } else if (step == "down" || step == "up") {
         const bool down = step == "down";
         input(MouseDeviceType, SI_BUTTON, KEY_BUTTON0, down ? SI_MAKE : SI_BREAK, 0, down ? 1.0f : 0.0f);
      } else if (step == "key") {
         unsigned code = 0, modifier = 0;
         words >> code >> modifier;
         input(KeyboardDeviceType, SI_KEY, U16(code), SI_MAKE, U8(modifier), 1.0f);
         input(KeyboardDeviceType, SI_KEY, U16(code), SI_BREAK, U8(modifier), 0.0f);
      } else if (step == "eval") {
         std::string text;
         std::getline(words >> std::ws, text);
         if (text.size() + 1 > MaxConsoleLineSize) {
            std::fprintf(stderr, "%s:%d: the line is too long\n", argv[1], number);
            return 1;
         }
         ConsoleEvent event;
         text.copy(event.data, text.size());
         event.data[text.size()] = 0;
         event.size = U16(5 + text.size());
         append(event);
         tick(1);
      } else if (step == "tick") {
         U32 ms = 0;
         words >> ms;
         tick(ms);
      } else {
         std::fprintf(stderr, "%s:%d: unknown step '%s'\n", argv[1], number, step.c_str());
         return 1;
      }
   }
   std::ofstream out(argv[2], std::ios::binary);
   out.write(reinterpret_cast<const char*>(gJournal.data()), std::streamsize(gJournal.size()));
   return out ? 0 : 1;
}
