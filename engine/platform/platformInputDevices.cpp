/*
 * Translates between engine scan codes and key codes in both directions. One list of pairs is the
 * only source: on first use a constructor spreads it into two lookup arrays, and both public
 * functions then just index them. Zero means "no such key" either way, because array slots that no
 * pair fills stay zero.
 */
#include "platform/platformInputDevices.h"

#include "platform/event.h"

namespace
{
struct CodePair
{
   U8 scanCode;
   U16 keyCode;
};

// Relies on the key codes for a to z being consecutive, as the digit, numeric pad and function key
// helpers do for theirs: letter('d') is KEY_A + 3.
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
// Counts from 1, like the key labels, so function(1) is KEY_F1 itself.
constexpr U16 function(U32 n)
{
   return U16(KEY_F1 + n - 1);
}

// Extended keys carry bit 0x80, which keeps twins apart: 0x1C is return, 0x9C the numeric pad's
// enter.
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
// Adding or removing a row must change this count as well.
static_assert(sizeof(sScanCodes) / sizeof(sScanCodes[0]) == 109);

struct CodeTables
{
   U16 scanToKey[256] = {};
   U8 keyToScan[256] = {};

   CodeTables()
   {
      for (const CodePair& pair : sScanCodes) {
         scanToKey[pair.scanCode] = pair.keyCode;
         // The key code indexes a 256-entry array unchecked, so every listed code must be below
         // 256. If two rows shared a key code, the later row would win here.
         keyToScan[pair.keyCode] = pair.scanCode;
      }
   }
};

const CodeTables& tables()
{
   // Built once, on the first lookup, and read-only afterwards.
   static const CodeTables t;
   return t;
}
}

U16 KeyCodes::fromScanCode(U8 scanCode)
{
   // A U8 cannot exceed the 256 entries, so no range check is needed.
   return tables().scanToKey[scanCode];
}

U8 KeyCodes::toScanCode(U16 keyCode)
{
   // A U16 can exceed the table, so larger codes give 0.
   return keyCode < 256 ? tables().keyToScan[keyCode] : 0;
}
