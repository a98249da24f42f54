/*
 * Gives console tests a small table of objects in place of the engine's own. A test fills it
 * through add(), and the SimObject pointers it gets back lead to Object records, which of()
 * recovers in the accessors. No SimObject stands behind such a pointer, so it must not be used as
 * one. Declaring objects from script is not supported: those overrides answer with null, false or
 * nothing.
 */
#pragma once
// A stand-in object model for console tests: objects are opaque addresses
// described by a name, an id, a namespace and fields. Installed while it lives.
#include <strings.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/console.h"
#include "script/consoleObject.h"
#include "script/objectModel.h"

class FakeObjects : public ObjectModel
{
public:
   /// Field names compare without case, as the engine interns them.
   struct NoCaseLess
   {
      // Setting "Foo" and then "foo" leaves one entry, under the spelling used first.
      bool operator()(const std::string& a, const std::string& b) const
      {
         return strcasecmp(a.c_str(), b.c_str()) < 0;
      }
   };
   using Fields = std::map<std::string, std::string, NoCaseLess>;

   struct Object
   {
      std::string name;
      U32 id;
      // Only the pointer is kept, so the text must outlive the object; null means no namespace.
      const char* nsName;
      Fields fields;
   };

   FakeObjects() { ObjectModel::install(this); }
   // Leaves no model installed, rather than bringing back an earlier one.
   ~FakeObjects() override { ObjectModel::install(nullptr); }

   SimObject* add(const char* name, U32 id, const char* nsName, Fields fields = {})
   {
      // Each record has an allocation of its own because its address is the handle: a growing
      // vector moves the unique_ptrs, not the records.
      mObjects.push_back(std::make_unique<Object>(Object{name, id, nsName, std::move(fields)}));
      idEntered(id);
      return reinterpret_cast<SimObject*>(mObjects.back().get());
   }

   SimObject* findObject(const char* text) override
   {
      // Names match with letter case and ids as plain decimal text, so id 12 is found by "12" but
      // not by "012". Among duplicates the one added first wins, and an empty text does not find
      // unnamed objects.
      for (auto& o : mObjects)
         if ((!o->name.empty() && o->name == text) || std::to_string(o->id) == text)
            return reinterpret_cast<SimObject*>(o.get());
      return nullptr;
   }
   SimObject* findObjectById(U32 id) override { return findObject(std::to_string(id).c_str()); }
   ConsoleObject* asConsoleObject(SimObject*) override { return nullptr; }
   U32 getId(SimObject* object) override { return of(object)->id; }
   const char* getName(SimObject* object) override
   {
      return of(object)->name.empty() ? nullptr : of(object)->name.c_str();
   }
   Namespace* getNamespace(SimObject* object) override
   {
      return of(object)->nsName ? Con::lookupNamespace(of(object)->nsName) : nullptr;
   }
   const char* getDataField(SimObject* object, InternedString field, const char*) override
   {
      // A field never set gives null, one set to "" an empty string. The pointer leads into the
      // stored value, so setting that field again can invalidate it.
      auto found = of(object)->fields.find(field);
      return found == of(object)->fields.end() ? nullptr : found->second.c_str();
   }
   void setDataField(SimObject* object, InternedString field, const char*, const char* value) override
   {
      of(object)->fields[field] = value;
   }
   // Fields here are read and written only through the calls above.
   FieldValue* findField(SimObject*, InternedString, FieldSite& site) override
   {
      site.kind = FieldSite::Dynamic;
      return nullptr;
   }
   FieldValue* findElementField(SimObject*, InternedString, const char*, FieldSite& site) override
   {
      site.kind = FieldSite::Dynamic;
      return nullptr;
   }
   const char* getDeclaredField(SimObject*, const FieldSite&) override { return ""; }
   void setDeclaredField(SimObject*, const FieldSite&, const char*) override {}
   const char* callOnMainThread(SimObject*, S32, const char**) override { return ""; }

   SimObject* findRedeclaredDataBlock(const Declaration&, bool& refused) override
   {
      refused = false;
      return nullptr;
   }
   SimObject* prepareDeclared(ConsoleObject* instance, const Declaration&) override
   {
      // The instance is used up here, so the caller must not touch it after the null result.
      delete instance;
      return nullptr;
   }
   bool addDeclared(SimObject*, bool, U32, CodeBlock*, U32) override { return false; }
   void discardDeclared(SimObject*) override {}

private:
   static Object* of(SimObject* object) { return reinterpret_cast<Object*>(object); }
   std::vector<std::unique_ptr<Object>> mObjects;
};
