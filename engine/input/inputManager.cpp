#include "input/inputManager.h"

#include "platform/inputLayout.h"

namespace
{
struct CodePair
{
   U8 from;
   U16 keyCode;
};

constexpr U16 letter(char c)
{
   return U16(KEY_A + (c - 'a'));
}
constexpr U16 digit(char c)
{
   return U16(KEY_0 + (c - '0'));
}
constexpr U16 numpad(U32 n)
{
   return U16(KEY_NUMPAD0 + n);
}
constexpr U16 function(U32 n)
{
   return U16(KEY_F1 + n - 1);
}

// Scan codes as the keyboard reports them (set 1, extended keys with bit 7).
const CodePair sScanCodes[] = {
   {0x01, KEY_ESCAPE},     {0x02, digit('1')},    {0x03, digit('2')},      {0x04, digit('3')},
   {0x05, digit('4')},     {0x06, digit('5')},    {0x07, digit('6')},      {0x08, digit('7')},
   {0x09, digit('8')},     {0x0A, digit('9')},    {0x0B, digit('0')},      {0x0C, KEY_MINUS},
   {0x0D, KEY_EQUALS},     {0x0E, KEY_BACKSPACE}, {0x0F, KEY_TAB},         {0x10, letter('q')},
   {0x11, letter('w')},    {0x12, letter('e')},   {0x13, letter('r')},     {0x14, letter('t')},
   {0x15, letter('y')},    {0x16, letter('u')},   {0x17, letter('i')},     {0x18, letter('o')},
   {0x19, letter('p')},    {0x1A, KEY_LBRACKET},  {0x1B, KEY_RBRACKET},    {0x1C, KEY_RETURN},
   {0x1D, KEY_LCONTROL},   {0x1E, letter('a')},   {0x1F, letter('s')},     {0x20, letter('d')},
   {0x21, letter('f')},    {0x22, letter('g')},   {0x23, letter('h')},     {0x24, letter('j')},
   {0x25, letter('k')},    {0x26, letter('l')},   {0x27, KEY_SEMICOLON},   {0x28, KEY_APOSTROPHE},
   {0x29, KEY_TILDE},      {0x2A, KEY_LSHIFT},    {0x2B, KEY_BACKSLASH},   {0x2C, letter('z')},
   {0x2D, letter('x')},    {0x2E, letter('c')},   {0x2F, letter('v')},     {0x30, letter('b')},
   {0x31, letter('n')},    {0x32, letter('m')},   {0x33, KEY_COMMA},       {0x34, KEY_PERIOD},
   {0x35, KEY_SLASH},      {0x36, KEY_RSHIFT},    {0x37, KEY_MULTIPLY},    {0x38, KEY_LALT},
   {0x39, KEY_SPACE},      {0x3A, KEY_CAPSLOCK},  {0x3B, function(1)},     {0x3C, function(2)},
   {0x3D, function(3)},    {0x3E, function(4)},   {0x3F, function(5)},     {0x40, function(6)},
   {0x41, function(7)},    {0x42, function(8)},   {0x43, function(9)},     {0x44, function(10)},
   {0x45, KEY_NUMLOCK},    {0x46, KEY_SCROLLLOCK}, {0x47, numpad(7)},      {0x48, numpad(8)},
   {0x49, numpad(9)},      {0x4A, KEY_SUBTRACT},  {0x4B, numpad(4)},       {0x4C, numpad(5)},
   {0x4D, numpad(6)},      {0x4E, KEY_ADD},       {0x4F, numpad(1)},       {0x50, numpad(2)},
   {0x51, numpad(3)},      {0x52, numpad(0)},     {0x53, KEY_DECIMAL},     {0x56, KEY_OEM_102},
   {0x57, function(11)},   {0x58, function(12)},  {0x64, function(13)},    {0x65, function(14)},
   {0x66, function(15)},   {0x9C, KEY_NUMPADENTER}, {0x9D, KEY_RCONTROL},  {0xB3, KEY_SEPARATOR},
   {0xB5, KEY_DIVIDE},     {0xB7, KEY_PRINT},     {0xB8, KEY_RALT},        {0xC5, KEY_PAUSE},
   {0xC7, KEY_HOME},       {0xC8, KEY_UP},        {0xC9, KEY_PAGE_UP},     {0xCB, KEY_LEFT},
   {0xCD, KEY_RIGHT},      {0xCF, KEY_END},       {0xD0, KEY_DOWN},        {0xD1, KEY_PAGE_DOWN},
   {0xD2, KEY_INSERT},     {0xD3, KEY_DELETE},    {0xDB, KEY_WIN_LWINDOW}, {0xDC, KEY_WIN_RWINDOW},
   {0xDD, KEY_WIN_APPS},
};
static_assert(sizeof(sScanCodes) / sizeof(sScanCodes[0]) == 109);

struct CodeTables
{
   U16 scanToKey[256] = {};
   U8 keyToScan[256] = {};
   U16 virtualToKey[256] = {};

   CodeTables()
   {
      for (const CodePair& pair : sScanCodes) {
         scanToKey[pair.from] = pair.keyCode;
         keyToScan[pair.keyCode] = pair.from;
      }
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

// The layout used until a window gives us the real one: a US keyboard.
void buildUSLayout(KeyboardLayout& layout)
{
   layout.clear();
   auto set = [&](U16 key, U16 plain, U16 shifted) {
      layout.rows[key][0] = plain;
      layout.rows[key][1] = shifted;
   };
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

KeyboardLayout& layout()
{
   if (!sLayoutBuilt) {
      buildUSLayout(sLayout);
      sLayoutBuilt = true;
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
}

void KeyboardLayout::useDefault()
{
   buildUSLayout(sLayout);
   sLayoutBuilt = true;
}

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
   if (keyCode > KeyboardLayout::LastKey || column > 2)
      return 0;
   return layout().rows[keyCode][column];
}

U16 Input::translateVirtualKey(U8 virtualKey)
{
   return tables().virtualToKey[virtualKey];
}

U16 Input::translateScanCode(U8 scanCode)
{
   return tables().scanToKey[scanCode];
}

U8 Input::scanCodeOfKey(U16 keyCode)
{
   return keyCode < 256 ? tables().keyToScan[keyCode] : 0;
}
