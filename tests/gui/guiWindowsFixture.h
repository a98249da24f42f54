#pragma once
// Shared by the window, tab book and frame set tests: a skin of flat
// coloured pieces and a full-window screen to put controls on.
#include "guiFixture.h"

/// The colour of skin piece i: distinct for every piece, never the separator.
inline ColorI windowPieceColor(S32 i)
{
   return ColorI(U8(30 + i * 9), U8(240 - i * 7), U8((i * 41) % 200 + 20), 255);
}

class GuiWindowsTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      canvas->setCursorShown(false);
      run("new GuiControl(Screen) { extent = \"800 600\"; };"
          "Canvas.setContent(Screen);");
   }

   /// `count` pieces of 16 x 16 in one row, each a flat colour, apart by one
   /// magenta column, below and above a magenta row.
   void writeSkin(const char* name, S32 count)
   {
      const U32 width = U32(count) * 17, height = 18;
      const ColorI separator(255, 0, 255, 255);
      std::vector<ColorI> pixels(width * height, separator);
      for (S32 i = 0; i < count; i++)
         for (U32 y = 1; y <= 16; y++)
            for (U32 x = 0; x < 16; x++)
               pixels[y * width + U32(i) * 17 + x] = windowPieceColor(i);
      writePng(name, width, height, pixels);
   }

   void click(S32 x, S32 y)
   {
      moveTo(x, y);
      press();
      release();
   }
   void drag(S32 fromX, S32 fromY, S32 toX, S32 toY)
   {
      moveTo(fromX, fromY);
      press();
      moveTo(toX, toY);
      release();
   }
   static bool printedLine(const std::string& text)
   {
      for (const std::string& line : lines())
         if (line.find(text) != std::string::npos)
            return true;
      return false;
   }
};
