#pragma once
// A started console and Sim with the program's named root groups, with every
// printed line captured.
#include <string>
#include <vector>

#include "game/engineGame.h"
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
      addRootGroups();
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

   /// A named root group of the program's start-up.
   template <class T = SimSet>
   static T* rootGroup(const char* name)
   {
      return dynamic_cast<T*>(Sim::findRootGroup(name));
   }

   static std::vector<std::string> lines()
   {
      std::vector<std::string> out;
      for (const PrintedLine& line : printed())
         out.push_back(line.text);
      return out;
   }
};
