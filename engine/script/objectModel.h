#pragma once
// What the console and the interpreter need of the object model, which is
// built on top of them: finding objects by text or id, their identity,
// namespace and fields, building the objects a script declares ("new" and
// "datablock"), and handing calls from other threads to the main thread.
// Objects stay opaque here. The object model installs its one implementation
// when it starts and takes it away when it stops; in between nothing is found
// and nothing can be declared.
#include "script/consoleObject.h"
#include "base/str.h"
#include "base/stringTable.h"
#include "base/types.h"

class SimObject;
class Namespace;
class CodeBlock;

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
   /// findObjectById, remembered: the interpreter looks the same few objects
   /// up by id all the time. What it remembers of an id holds until an
   /// object enters or leaves that id (idEntered, idLeft): script objects'
   /// ids are never used again, but datablock ids and ids given by setId are.
   static SimObject* findObjectByIdRemembered(U32 id)
   {
      if (SimObject* object = rememberedObject(id))
         return object;
      return rememberId(id);
   }
   /// The object of the id when it is remembered; else null (it may still
   /// exist). Ids past S32_MAX are never remembered, so the id of a whole
   /// number below 0 finds nothing.
   static SimObject* rememberedObject(U32 id)
   {
      const RememberedId& known = smRememberedIds[id & (RememberedIdCount - 1)];
      return known.id == id ? known.object : nullptr;
   }
   /// The "%d" text of an id findObjectByIdRemembered has just found an
   /// object by, in 16 bytes (NUL-padded): calls on the object need not
   /// print the id again.
   static const char* rememberedIdText(U32 id) { return smRememberedIds[id & (RememberedIdCount - 1)].text; }
   /// The model calls these whenever an object enters or leaves the ids in
   /// use.
   static void idEntered(U32 id) { forgetId(id); }
   static void idLeft(U32 id) { forgetId(id); }
   /// The object as the console object it is (its class and fields).
   virtual ConsoleObject* asConsoleObject(SimObject* object) = 0;
   virtual U32 getId(SimObject* object) = 0;
   /// The object's name; null when it has none.
   virtual const char* getName(SimObject* object) = 0;
   virtual Namespace* getNamespace(SimObject* object) = 0;
   /// The field's text; null when the object has no such field.
   virtual const char* getDataField(SimObject* object, InternedString field, const char* index) = 0;
   virtual void setDataField(SimObject* object, InternedString field, const char* index, const char* value) = 0;

   // --- Fields found by the interpreter's access sites ---
   /// A dynamic field's value as the object keeps it: a text in `capacity`
   /// bytes at `value` (a block from Memory::allocate, of 16 bytes at least),
   /// or a number the interpreter stored, whose text is written there only
   /// when something reads it (text()). Beside either stand the text's
   /// readings as an integer (Str::leadingInt) and a float (Str::toDouble): a
   /// text's are found on its first reading as a number, a fraction's
   /// integer reading when it is read as one.
   struct FieldValue
   {
      enum : U8
      {
         Text,           ///< the text alone
         ReadText,       ///< the text and its readings
         WholePending,   ///< the "%d" text of intReading, not written yet
         DecimalPending, ///< the "%g" text of decimal, not written yet
      };
      char* value;
      U32 capacity;
      U8 state;
      S32 intReading;
      /// The length of the text in value while the state is Text or
      /// ReadText: appends need not measure it.
      U32 length;
      F64 floatReading;
      Str::ShortDecimal decimal;

      const char* text()
      {
         if (state >= WholePending)
            writeText();
         return value;
      }
      S32 intValue()
      {
         if (state == Text)
            readText();
         else if (state == DecimalPending)
            return Str::shortDecimalInt(decimal);
         return intReading;
      }
      F64 floatValue()
      {
         if (state == Text)
            readText();
         return floatReading;
      }
      /// The value becomes the "%d" text of whole, written when read.
      void setWhole(S32 whole)
      {
         intReading = whole;
         floatReading = F64(whole);
         state = WholePending;
      }
      /// The value becomes the "%g" text of number, written when read;
      /// `reading` is the text's value (Str::shortDecimalValue of number).
      void setDecimal(const Str::ShortDecimal& number, F64 reading)
      {
         decimal = number;
         floatReading = reading;
         state = DecimalPending;
      }
      /// The value becomes the text of `size` bytes (its NUL included) at
      /// text, in a larger block when it does not fit.
      void setText(const char* text, U32 size);
      /// Whether the value is a written text (no number waiting to be).
      bool holdsText() const { return state <= ReadText; }
      /// Appends n bytes of text to a written text, as setText of the joined
      /// text would leave it; the block grows by half again or more, so a
      /// text built by appends is copied a bounded number of times.
      void appendText(const char* text, U32 n);

   private:
      void readText();
      void writeText();
   };
   /// What a field access site learnt of the class it saw last: where its
   /// objects, with the same field permissions, keep the field it names.
   struct FieldSite
   {
      enum : U8
      {
         Unknown,  ///< nothing learnt yet
         Declared, ///< a field of the class (`field`)
         Dynamic,  ///< a dynamic field, which an object may have or not
         Nowhere,  ///< no field: reads are empty, writes do nothing
      };
      const AbstractClassRep* classRep;
      const AbstractClassRep::Field* field;
      U32 permissions;
      /// What the model keeps to find a dynamic field sooner.
      U32 hint;
      U8 kind;
   };
   /// The value of the dynamic field `name` (no index) of object, found the
   /// way the site learnt for the object's class; null when the object has
   /// none, the site's kind then saying whether it is a declared field or
   /// none the object can have.
   virtual FieldValue* findField(SimObject* object, InternedString name, FieldSite& site) = 0;
   /// The value of the dynamic field that keeps element `index` (not empty)
   /// of the field `name`, as getDataField and setDataField name it, the
   /// site learning about `name` as findField does; null when the object has
   /// none, or keeps that element elsewhere (a declared field's).
   virtual FieldValue* findElementField(SimObject* object, InternedString name, const char* index,
                                        FieldSite& site) = 0;
   /// A declared field a site found, read and written as getDataField and
   /// setDataField would without an index.
   virtual const char* getDeclaredField(SimObject* object, const FieldSite& site) = 0;
   virtual void setDeclaredField(SimObject* object, const FieldSite& site, const char* value) = 0;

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
   struct RememberedId
   {
      U32 id;
      SimObject* object;
      char text[16];
   };
   enum
   {
      RememberedIdCount = 4096,
   };
   static SimObject* rememberId(U32 id);
   static void forgetId(U32 id)
   {
      RememberedId& known = smRememberedIds[id & (RememberedIdCount - 1)];
      if (known.id == id)
         known.object = nullptr;
   }
   static ObjectModel* smInstalled;
   static RememberedId smRememberedIds[RememberedIdCount];
};
