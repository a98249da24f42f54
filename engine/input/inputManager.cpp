/*
 * Translates between virtual keys, key codes and the characters of a keyboard layout. Virtual keys
 * go through a fixed table built on first use. Characters come from one shared layout that is
 * filled lazily: a registered reader runs at the first lookup, and the US layout steps in if it
 * supplies nothing. Installing a layout directly cancels a pending reader.
 */
#include "input/inputManager.h"

namespace
{
struct CodePair
{
   U8 from;
   U16 keyCode;
};

constexpr U16 numpad(U32 n)
{
   return U16(KEY_NUMPAD0 + n);
}
constexpr U16 function(U32 n)
{
   return U16(KEY_F1 + n - 1);
}

// Key codes of Windows-style virtual keys.
struct CodeTables
{
   // Indexed by a U8, so no lookup can leave the table; entries not filled below stay 0, meaning
   // no key.
   U16 virtualToKey[256] = {};

   CodeTables()
   {
      const CodePair singles[] = {
         {0x08, KEY_BACKSPACE}, {0x09, KEY_TAB},        {0x0D, KEY_RETURN},      {0x10, KEY_SHIFT},
         {0x11, KEY_CONTROL},   {0x12, KEY_ALT},        {0x13, KEY_PAUSE},       {0x14, KEY_CAPSLOCK},
         {0x1B, KEY_ESCAPE},    {0x20, KEY_SPACE},      {0x21, KEY_PAGE_UP},     {0x22, KEY_PAGE_DOWN},
         {0x23, KEY_END},       {0x24, KEY_HOME},       {0x25, KEY_LEFT},        {0x26, KEY_UP},
         {0x27, KEY_RIGHT},     {0x28, KEY_DOWN},       {0x2A, KEY_PRINT},       {0x2D, KEY_INSERT},
         {0x2E, KEY_DELETE},    {0x2F, KEY_HELP},       {0x5B, KEY_WIN_LWINDOW}, {0x5C, KEY_WIN_RWINDOW},
         {0x5D, KEY_WIN_APPS},  {0x6A, KEY_MULTIPLY},   {0x6B, KEY_ADD},         {0x6C, KEY_SEPARATOR},
         {0x6D, KEY_SUBTRACT},  {0x6E, KEY_DECIMAL},    {0x6F, KEY_DIVIDE},      {0x90, KEY_NUMLOCK},
         {0x91, KEY_SCROLLLOCK}, {0xA0, KEY_LSHIFT},    {0xA1, KEY_RSHIFT},      {0xA2, KEY_LCONTROL},
         {0xA3, KEY_RCONTROL},  {0xA4, KEY_LALT},       {0xA5, KEY_RALT},        {0xBA, KEY_SEMICOLON},
         {0xBB, KEY_EQUALS},    {0xBC, KEY_COMMA},      {0xBD, KEY_MINUS},       {0xBE, KEY_PERIOD},
         {0xBF, KEY_SLASH},     {0xC0, KEY_TILDE},      {0xDB, KEY_LBRACKET},    {0xDC, KEY_BACKSLASH},
         {0xDD, KEY_RBRACKET},  {0xDE, KEY_APOSTROPHE}, {0xE2, KEY_OEM_102},
      };
      for (const CodePair& pair : singles)
         virtualToKey[pair.from] = pair.keyCode;
      // These loops rely on digits, letters, numpad and function keys each having consecutive key
      // codes. For example 0x70 gives function(1), KEY_F1, and 0x87 gives function(24).
      for (U32 i = 0; i < 10; i++) {
         virtualToKey[0x30 + i] = U16(KEY_0 + i);
         virtualToKey[0x60 + i] = numpad(i);
      }
      for (U32 i = 0; i < 26; i++)
         virtualToKey[0x41 + i] = U16(KEY_A + i);
      for (U32 i = 0; i < 24; i++)
         virtualToKey[0x70 + i] = function(i + 1);
   }
};

const CodeTables& tables()
{
   static const CodeTables t;
   return t;
}

KeyboardLayout sLayout;
bool sLayoutBuilt = false;
void (*sLayoutReader)() = nullptr;

// The layout used until a window gives us the real one: a US keyboard.
void buildUSLayout(KeyboardLayout& layout)
{
   layout.clear();
   auto set = [&](U16 key, U16 plain, U16 shifted) {
      layout.rows[key][0] = plain;
      layout.rows[key][1] = shifted;
   };
   // The position is the digit: index 2 is '@', the character of shift and 2.
   const char* shiftedDigits = ")!@#$%^&*(";
   for (U32 i = 0; i < 10; i++)
      set(U16(KEY_0 + i), U16('0' + i), U16(U8(shiftedDigits[i])));
   for (U32 i = 0; i < 26; i++)
      set(U16(KEY_A + i), U16('a' + i), U16('A' + i));
   set(KEY_ESCAPE, 27, 27);
   set(KEY_SPACE, ' ', ' ');
   set(KEY_TILDE, '`', '~');
   set(KEY_MINUS, '-', '_');
   set(KEY_EQUALS, '=', '+');
   set(KEY_LBRACKET, '[', '{');
   set(KEY_RBRACKET, ']', '}');
   set(KEY_BACKSLASH, '\\', '|');
   set(KEY_SEMICOLON, ';', ':');
   set(KEY_APOSTROPHE, '\'', '"');
   set(KEY_COMMA, ',', '<');
   set(KEY_PERIOD, '.', '>');
   set(KEY_SLASH, '/', '?');
   set(KEY_MULTIPLY, '*', '*');
   set(KEY_ADD, '+', '+');
   set(KEY_SUBTRACT, '-', '-');
   set(KEY_DIVIDE, '/', '/');
   set(KEY_OEM_102, '\\', '|');
}

// Every lookup passes through here, so the reader runs at most once for each registration.
KeyboardLayout& layout()
{
   if (!sLayoutBuilt) {
      void (*read)() = sLayoutReader;
      // Cleared before the call, so a reader that itself looks up a key gets the US layout instead
      // of calling itself without end.
      sLayoutReader = nullptr;
      if (read)
         read();
      // Still unset when there was no reader or it installed nothing.
      if (!sLayoutBuilt) {
         buildUSLayout(sLayout);
         sLayoutBuilt = true;
      }
   }
   return sLayout;
}
}

void KeyboardLayout::clear()
{
   for (auto& row : rows)
      row[0] = row[1] = row[2] = 0;
}

void KeyboardLayout::set(const KeyboardLayout& source)
{
   sLayout = source;
   sLayoutBuilt = true;
   sLayoutReader = nullptr;
}

void KeyboardLayout::useDefault()
{
   buildUSLayout(sLayout);
   sLayoutBuilt = true;
   sLayoutReader = nullptr;
}

void KeyboardLayout::readWhenNeeded(void (*read)())
{
   sLayoutReader = read;
   sLayoutBuilt = false;
}

// Searches the whole plain column before the shifted one, so a key that needs no modifier wins. On
// the US layout '+' gives KEY_ADD, not KEY_EQUALS, which needs shift. Within a column the lowest
// key code wins.
U16 Input::getKeyCode(U16 character)
{
   const KeyboardLayout& l = layout();
   for (U32 column = 0; column < 3; column++)
      for (U32 key = 9; key <= KeyboardLayout::LastKey; key++)
         if (l.rows[key][column] == character)
            return U16(key);
   return 0;
}

U16 Input::getAscii(U16 keyCode, U32 column)
{
   // Keeps both indexes inside rows, and answers a bad request without triggering the layout
   // reader.
   if (keyCode > KeyboardLayout::LastKey || column > 2)
      return 0;
   return layout().rows[keyCode][column];
}

U16 Input::translateVirtualKey(U8 virtualKey)
{
   return tables().virtualToKey[virtualKey];
}
