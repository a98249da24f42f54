#pragma once
// A started console with every printed line captured; an object model
// installed by a test is taken away again after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scriptLibraries.h"
#include "script/console.h"
#include "script/consoleInternal.h"
#include "script/objectModel.h"

struct PrintedLine
{
   U32 level;
   std::string text;
};

class ConsoleTest : public ::testing::Test
{
public:
   static std::vector<PrintedLine>& printed()
   {
      static std::vector<PrintedLine> lines;
      return lines;
   }
   static void capture(U32 level, const char* text) { printed().push_back({level, text}); }
   /// A bare echo, for tests whose console has no script libraries of its own.
   static void echoCommand(SimObject*, S32 argc, const char** argv)
   {
      std::string text;
      for (S32 i = 1; i < argc; i++)
         text += argv[i];
      Con::printf("%s", text.c_str());
   }

   static bool wasPrinted(const std::string& text)
   {
      for (const PrintedLine& line : printed())
         if (line.text == text)
            return true;
      return false;
   }

protected:
   void SetUp() override
   {
      static bool started = false;
      if (!started) {
         if (!StringTable)
            StringTable::create();
         Con::setTerminalEcho(false);
         Con::init();
         ScriptLibraries::registerAll();
         started = true;
      }
      printed().clear();
      // The in-memory log keeps only its newest lines: each test starts
      // with it empty so that counting from a start never crosses a trim.
      Con::clearLogBuffer();
      Con::addConsumer(&capture);
      mObjectModel = ObjectModel::get();
   }

   void TearDown() override
   {
      Con::removeConsumer(&capture);
      ObjectModel::install(mObjectModel);
      gInterpreterState.setTrace(false);
      while (gInterpreterState.stack.size())
         gInterpreterState.popFrame();
   }

   static InternedString name(const char* text) { return StringTable->insert(text, false); }

private:
   ObjectModel* mObjectModel = nullptr;
};
