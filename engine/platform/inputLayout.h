#pragma once
// The characters each key code produces on the active keyboard layout; the
// platform's input layer fills it from the system, and a US keyboard stands in
// until it does.
#include "base/types.h"

struct KeyboardLayout
{
   static constexpr U32 LastKey = 128;
   /// Column 0 the key alone, 1 with shift, 2 with control and alt; 0 no character.
   U16 rows[LastKey + 1][3] = {};

   void clear();
   /// Makes `source` the layout Input::getKeyCode and Input::getAscii read.
   static void set(const KeyboardLayout& source);
   /// Goes back to the built-in US layout.
   static void useDefault();
};
