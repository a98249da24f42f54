#include "script/objectModel.h"

#include "script/codeBlock.h"
#include "script/console.h"
#include "script/consoleObject.h"

namespace
{
// No object model: the console alone, before the Sim starts or after it stops.
class NoObjects : public ObjectModel
{
public:
   SimObject* findObject(const char*) override { return nullptr; }
   SimObject* findObjectById(U32) override { return nullptr; }
   ConsoleObject* asConsoleObject(SimObject*) override { return nullptr; }
   U32 getId(SimObject*) override { return 0; }
   const char* getName(SimObject*) override { return nullptr; }
   Namespace* getNamespace(SimObject*) override { return nullptr; }
   const char* getDataField(SimObject*, InternedString, const char*) override { return nullptr; }
   void setDataField(SimObject*, InternedString, const char*, const char*) override {}
   FieldText* findFieldText(SimObject*, InternedString, bool& never) override
   {
      never = false;
      return nullptr;
   }
   const char* callOnMainThread(SimObject*, S32, const char**) override { return ""; }

   SimObject* findRedeclaredDataBlock(const Declaration&, bool& refused) override
   {
      refused = false;
      return nullptr;
   }
   SimObject* prepareDeclared(ConsoleObject* instance, const Declaration& declaration) override
   {
      // Nothing can be registered without the Sim.
      Con::warnf("%s: Register object failed for object %s of class %s.",
                 declaration.code->positionText(declaration.ip), declaration.objectName, instance->getClassName());
      delete instance;
      return nullptr;
   }
   bool addDeclared(SimObject*, bool, U32, CodeBlock*, U32) override { return false; }
   void discardDeclared(SimObject*) override {}
};

NoObjects sNoObjects;
}

ObjectModel* ObjectModel::smInstalled = &sNoObjects;
U32 ObjectModel::smIdGeneration = 1;
U32 ObjectModel::smFieldStamp = 1;

void ObjectModel::install(ObjectModel* model)
{
   smInstalled = model ? model : &sNoObjects;
   idsChanged();
   fieldTextsChanged();
}
