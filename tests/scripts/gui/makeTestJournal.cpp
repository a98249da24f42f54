// Turns a written list of input steps into a journal the game plays back, so
// a script test can feed the engine the records its window layer would post:
//   makeTestJournal <steps.txt> <out.jrn>
// One step per line ('#' starts a comment):
//   move X Y          the pointer moves to window point (X, Y)
//   down / up [MOD]   the left button goes down / up, with the modifier
//                     bits MOD (none by default)
//   key CODE MOD [CH] a key (engine key code) pressed and released with the
//                     modifier bits MOD; both carry the character CH (a
//                     number), by default the control character the window
//                     gives Backspace, Tab, Return and Escape
//   type TEXT         each character of TEXT (printable ASCII) typed as on a
//                     US keyboard: its key with the character, Shift held
//                     around the characters that need it
//   wheel DELTA       the mouse wheel turns by DELTA (120 a notch, positive
//                     away from the user)
//   eval LINE         the console line LINE runs (followed by a 1 ms tick, so
//                     it runs before the next step)
//   tick MS           MS milliseconds pass
//   raw TYPE SIZE     a record of that type and size with a zeroed payload,
//                     as damage might leave one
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

void input(U16 device, U16 type, U16 inst, U8 action, U8 modifier, F32 value, U16 character = 0)
{
   InputEvent event;
   event.deviceType = device;
   event.objType = type;
   event.objInst = inst;
   event.action = action;
   event.modifier = modifier;
   event.fValue = value;
   event.ascii = character;
   append(event);
}

// As the window posts a key: the make and the break both carry its character.
void key(U16 code, U8 modifier, U16 character)
{
   input(KeyboardDeviceType, SI_KEY, code, SI_MAKE, modifier, 1.0f, character);
   input(KeyboardDeviceType, SI_KEY, code, SI_BREAK, modifier, 0.0f, character);
}

U16 controlCharacter(U16 code)
{
   switch (code) {
   case KEY_BACKSPACE: return 8;
   case KEY_TAB: return 9;
   case KEY_RETURN:
   case KEY_NUMPADENTER: return 13;
   case KEY_ESCAPE: return 27;
   default: return 0;
   }
}

struct TypedKey
{
   U16 code = KEY_NULL;
   bool shift = false;
};

// The key of a printable ASCII character on a US keyboard.
TypedKey keyOf(char c)
{
   if (c >= 'a' && c <= 'z')
      return {U16(KEY_A + (c - 'a')), false};
   if (c >= 'A' && c <= 'Z')
      return {U16(KEY_A + (c - 'A')), true};
   if (c >= '0' && c <= '9')
      return {U16(KEY_0 + (c - '0')), false};
   static const char plain[] = " `-=[]\\;',./";
   static const char shifted[] = " ~_+{}|:\"<>?";
   static const U16 codes[] = {KEY_SPACE,     KEY_TILDE,     KEY_MINUS,     KEY_EQUALS, KEY_LBRACKET,
                               KEY_RBRACKET,  KEY_BACKSLASH, KEY_SEMICOLON, KEY_APOSTROPHE,
                               KEY_COMMA,     KEY_PERIOD,    KEY_SLASH};
   for (U32 i = 0; i < sizeof(codes) / sizeof(codes[0]); i++) {
      if (c == plain[i])
         return {codes[i], false};
      if (c == shifted[i])
         return {codes[i], true};
   }
   static const char digitsShifted[] = ")!@#$%^&*(";
   for (U32 i = 0; i < 10; i++)
      if (c == digitsShifted[i])
         return {U16(KEY_0 + i), true};
   return {};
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
         unsigned modifier = 0;
         words >> modifier;
         input(MouseDeviceType, SI_BUTTON, KEY_BUTTON0, down ? SI_MAKE : SI_BREAK, U8(modifier), down ? 1.0f : 0.0f);
      } else if (step == "key") {
         unsigned code = 0, modifier = 0;
         words >> code >> modifier;
         // A failed read would zero it, so the default is taken only then.
         unsigned character = 0;
         if (!(words >> character))
            character = controlCharacter(U16(code));
         key(U16(code), U8(modifier), U16(character));
      } else if (step == "type") {
         std::string text;
         std::getline(words >> std::ws, text);
         for (char c : text) {
            const TypedKey typed = keyOf(c);
            if (typed.code == KEY_NULL) {
               std::fprintf(stderr, "%s:%d: no key types '%c'\n", argv[1], number, c);
               return 1;
            }
            // A modifier key's own events carry no modifiers; the keys
            // pressed while it is held do.
            if (typed.shift)
               input(KeyboardDeviceType, SI_KEY, KEY_LSHIFT, SI_MAKE, 0, 1.0f);
            key(typed.code, typed.shift ? SI_LSHIFT : 0, U16(U8(c)));
            if (typed.shift)
               input(KeyboardDeviceType, SI_KEY, KEY_LSHIFT, SI_BREAK, 0, 0.0f);
         }
      } else if (step == "wheel") {
         int delta = 0;
         words >> delta;
         input(MouseDeviceType, SI_ZAXIS, 0, SI_MOVE, 0, F32(delta));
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
      } else if (step == "raw") {
         unsigned type = 0, size = 0;
         words >> type >> size;
         const U8 header[4] = {U8(type), U8(type >> 8), U8(size), U8(size >> 8)};
         gJournal.insert(gJournal.end(), header, header + 4);
         gJournal.insert(gJournal.end(), size > 4 ? size - 4 : 0, U8(0));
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
