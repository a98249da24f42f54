#pragma once
// A started console and Sim, with every printed line captured.
#include <string>
#include <vector>

#include "support/consoleFixture.h"
#include "script/consoleTypes.h"
#include "sim/simTypes.h"
#include "sim/scriptObject.h"
#include "sim/simBase.h"

class SimTest : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      Sim::init();
   }
   void TearDown() override
   {
      Sim::shutdown();
      ConsoleTest::TearDown();
   }

   /// Calls a script method as the console does: argv = method, object, args.
   static std::string call(SimObject* object, std::vector<const char*> args)
   {
      args.insert(args.begin() + 1, "");
      return Con::execute(object, S32(args.size()), args.data());
   }
   static std::string callFn(std::vector<const char*> args)
   {
      return Con::executeFunction(S32(args.size()), args.data());
   }

   template <class T = SimObject>
   static T* make(const char* name = nullptr, SimGroup* group = nullptr)
   {
      T* object = new T;
      EXPECT_TRUE(object->registerObject(name));
      if (group)
         group->addObject(object);
      return object;
   }

   static std::vector<std::string> lines()
   {
      std::vector<std::string> out;
      for (const PrintedLine& line : printed())
         out.push_back(line.text);
      return out;
   }
};
