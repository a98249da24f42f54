#pragma once
// The Sim's side of the console's object model: objects found through the Sim
// dictionaries, and the objects scripts declare built, registered and placed
// in their groups. Sim::init installs it; Sim::shutdown takes it away.
#include "script/objectModel.h"

class SimObjectModel : public ObjectModel
{
public:
   SimObject* findObject(const char* text) override;
   SimObject* findObjectById(U32 id) override;
   ConsoleObject* asConsoleObject(SimObject* object) override;
   U32 getId(SimObject* object) override;
   const char* getName(SimObject* object) override;
   Namespace* getNamespace(SimObject* object) override;
   const char* getDataField(SimObject* object, InternedString field, const char* index) override;
   FieldValue* findField(SimObject* object, InternedString name, FieldSite& site) override;
   FieldValue* findElementField(SimObject* object, InternedString name, const char* index, FieldSite& site) override;
   const char* getDeclaredField(SimObject* object, const FieldSite& site) override;
   void setDeclaredField(SimObject* object, const FieldSite& site, const char* value) override;
   void setDataField(SimObject* object, InternedString field, const char* index, const char* value) override;
   const char* callOnMainThread(SimObject* object, S32 argc, const char** argv) override;

   SimObject* findRedeclaredDataBlock(const Declaration& declaration, bool& refused) override;
   SimObject* prepareDeclared(ConsoleObject* instance, const Declaration& declaration) override;
   bool addDeclared(SimObject* object, bool topLevel, U32 containerId, CodeBlock* code, U32 ip) override;
   void discardDeclared(SimObject* object) override;
};
