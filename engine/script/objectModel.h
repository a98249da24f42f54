#pragma once
// What the console and the interpreter need of the object model, which is
// built on top of them: finding objects by text or id, their identity,
// namespace and fields, building the objects a script declares ("new" and
// "datablock"), and handing calls from other threads to the main thread.
// Objects stay opaque here. The object model installs its one implementation
// when it starts and takes it away when it stops; in between nothing is found
// and nothing can be declared.
#include "base/stringTable.h"
#include "base/types.h"

class SimObject;
class Namespace;
class CodeBlock;
class ConsoleObject;

class ObjectModel
{
public:
   virtual ~ObjectModel() = default;

   /// The installed object model (the empty one when none is).
   static ObjectModel* get() { return smInstalled; }
   /// Installs `model`; null puts the empty one back.
   static void install(ObjectModel* model);

   // --- Finding objects and reading them ---
   /// An id, a name or a path ("Group/child"); null when nothing matches. A
   /// text that starts with a digit and holds no "/" is the id Str::toInt of
   /// it, so callers may look such texts up by id themselves.
   virtual SimObject* findObject(const char* text) = 0;
   virtual SimObject* findObjectById(U32 id) = 0;
   /// Changes whenever an object enters or leaves the ids in use (and when a
   /// model is installed): what findObjectById answered stays true while it
   /// does not change.
   static U32 idGeneration() { return smIdGeneration; }
   /// The model calls this on every change of the ids in use.
   static void idsChanged()
   {
      if (++smIdGeneration == 0)
         smIdGeneration = 1;
   }
   /// The object as the console object it is (its class and fields).
   virtual ConsoleObject* asConsoleObject(SimObject* object) = 0;
   virtual U32 getId(SimObject* object) = 0;
   /// The object's name; null when it has none.
   virtual const char* getName(SimObject* object) = 0;
   virtual Namespace* getNamespace(SimObject* object) = 0;
   /// The field's text; null when the object has no such field.
   virtual const char* getDataField(SimObject* object, InternedString field, const char* index) = 0;
   virtual void setDataField(SimObject* object, InternedString field, const char* index, const char* value) = 0;

   // --- Field texts kept by the interpreter's sites ---
   /// A field's text as the object stores it: `capacity` bytes at `value`.
   /// While `isNumber` is set the text is the "%d" text of `number` (the
   /// interpreter sets both when it writes a whole number; every other
   /// writer clears it), so a read needs no parsing.
   struct FieldText
   {
      char* value;
      U32 capacity;
      S32 number;
      bool isNumber;
   };
   /// The stored text of a plain field with no index, when reads and writes
   /// of it do nothing but read and replace that text (no class field, no
   /// hooks); null otherwise or when the object has no such field yet, with
   /// `never` set when it cannot become one (a class field, or the object
   /// keeps no dynamic fields). What it answers stays true while fieldStamp()
   /// does not change.
   virtual FieldText* findFieldText(SimObject* object, InternedString field, bool& never) = 0;
   static U32 fieldStamp() { return smFieldStamp; }
   /// The model calls this whenever a stored field text may go or stop being
   /// plain (a field removed, an object's fields freed, field rules changed).
   static void fieldTextsChanged()
   {
      if (++smFieldStamp == 0)
         smFieldStamp = 1;
   }

   // --- Calls from other threads ---
   /// Runs the function argv[0] (`object` null) or the method argv[0] of
   /// `object` on the main thread and waits for its result.
   virtual const char* callOnMainThread(SimObject* object, S32 argc, const char** argv) = 0;

   // --- Objects declared by script ---
   /// One "new" or "datablock" declaration, as the interpreter met it.
   struct Declaration
   {
      const char* className;
      /// Empty when the object is unnamed.
      const char* objectName;
      /// The object whose fields it starts from; null or empty when none.
      InternedString parentName;
      bool isDataBlock;
      /// The arguments after the name.
      S32 argc;
      const char** argv;
      /// Where it stands, for reports.
      CodeBlock* code;
      U32 ip;
   };
   /// The datablock that a named "datablock" declaration declares again: it
   /// keeps its identity and only its fields change. Null when there is none;
   /// null with `refused` set (and reported) when the existing one is of
   /// another class.
   virtual SimObject* findRedeclaredDataBlock(const Declaration& declaration, bool& refused) = 0;
   /// Turns a fresh instance of the declared class into the declared object:
   /// datablock id, the parent's fields, the name and the extra arguments.
   /// Null (reported, and the instance freed) when it cannot be one.
   virtual SimObject* prepareDeclared(ConsoleObject* instance, const Declaration& declaration) = 0;
   /// Registers a prepared object once its fields are set and places it: a
   /// top-level declaration in the $instantGroup group or the root group
   /// unless it already has a group; a nested one in the declaration around
   /// it (`containerId`). False (reported) when it could not be registered;
   /// the object is then deleted.
   virtual bool addDeclared(SimObject* object, bool topLevel, U32 containerId, CodeBlock* code, U32 ip) = 0;
   /// Frees a prepared object whose declaration was abandoned before it was
   /// registered; a registered one stays.
   virtual void discardDeclared(SimObject* object) = 0;

private:
   static ObjectModel* smInstalled;
   static U32 smIdGeneration;
   static U32 smFieldStamp;
};
