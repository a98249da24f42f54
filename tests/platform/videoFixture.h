/*
 * Collects console output for the tests built on it. SetUp starts the console once per process,
 * empties the shared list and hooks in a consumer that appends each line until TearDown removes
 * it. The list is one static for all fixtures, so a search covers what was printed since SetUp or
 * the last clear.
 */
#pragma once
// A started console whose printed lines (with their levels) are kept, for the
// video and GL tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scriptLibraries.h"
#include "script/console.h"

class VideoConsoleTest : public ::testing::Test
{
public:
   struct Line
   {
      U32 level;
      std::string text;
   };
   static std::vector<Line>& lines()
   {
      static std::vector<Line> all;
      return all;
   }
   // A negative level accepts the text at any level; otherwise both must match.
   static bool printed(const std::string& text, S32 level = -1)
   {
      for (const Line& line : lines())
         if (line.text == text && (level < 0 || line.level == U32(level)))
            return true;
      return false;
   }
   static S32 indexOf(const std::string& text)
   {
      for (size_t i = 0; i < lines().size(); i++)
         if (lines()[i].text == text)
            return S32(i);
      return -1;
   }

protected:
   void SetUp() override
   {
      static bool started = false;
      if (!started) {
         Con::setTerminalEcho(false);
         Con::init();
         ScriptLibraries::registerAll();
         started = true;
      }
      lines().clear();
      Con::addConsumer(&capture);
   }
   void TearDown() override { Con::removeConsumer(&capture); }

private:
   static void capture(U32 level, const char* text) { lines().push_back({level, text}); }
};
