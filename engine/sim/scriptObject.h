#pragma once
// Objects and groups whose script methods come from namespaces the script
// chooses: object name, then class, then superClass, then the class itself.
#include "sim/simSet.h"

class ScriptObject : public SimObject
{
   typedef SimObject Parent;

public:
   ScriptObject() = default;
   DECLARE_CONOBJECT(ScriptObject);
   static void declareFields();

   bool onAdd() override;
   void onRemove() override;

   InternedString mClassName = nullptr;
   InternedString mSuperClassName = nullptr;
};

class ScriptGroup : public SimGroup
{
   typedef SimGroup Parent;

public:
   ScriptGroup() = default;
   DECLARE_CONOBJECT(ScriptGroup);
   static void declareFields();

   bool onAdd() override;
   void onRemove() override;

   InternedString mClassName = nullptr;
   InternedString mSuperClassName = nullptr;
};
