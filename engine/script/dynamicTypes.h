/*
 * Declares the base class of the converters and the macros that generate them. Constructing a
 * converter links it into a list and gives it an id; callers pass that id around, getType turns it
 * back into the object, and the virtual setData and getData do the work. A header announces a type
 * with DefineConsoleType, and one source file defines it with ConsoleType and supplies both bodies
 * through ConsoleSetType and ConsoleGetType.
 */
#pragma once
// Console data types: each converts one kind of member between its stored form
// and script text. Every type gets a small id in construction order, kept in a
// global variable named after the type.
#include "script/consoleObject.h"

class ConsoleBaseType
{
public:
   // Writes the new id through idPtr, which must not be null. typeName is kept as a pointer, so
   // its text must outlive the converter.
   ConsoleBaseType(S32 size, S32* idPtr, const char* typeName);
   virtual ~ConsoleBaseType() = default;

   // dptr is the element's own address, already moved by the index in Con::setData.
   virtual void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) = 0;
   virtual const char* getData(void* dptr, const EnumTable* tbl, U32 flag) = 0;
   virtual const char* getTypeClassName() = 0;
   virtual bool isDatablockType() { return false; }
   // By default the text passes through and buffer stays untouched, so callers must use the
   // returned pointer.
   virtual const char* prepData(const char* data, char* buffer, U32 bufferLen) { return data; }

   S32 getTypeID() const { return mTypeID; }
   S32 getTypeSize() const { return mTypeSize; }
   const char* getTypeName() const { return mTypeName; }
   const char* getInspectorFieldType() const { return mInspectorFieldType; }
   void setInspectorFieldType(const char* name) { mInspectorFieldType = name; }
   ConsoleBaseType* getListNext() const { return mListNext; }

   static void initialize();
   // Null for an id out of range, such as the -1 a type variable holds before its converter is
   // constructed. The first valid lookup builds the table.
   static ConsoleBaseType* getType(S32 typeID);
   static ConsoleBaseType* getListHead() { return smListHead; }
   static S32 getTypeCount() { return smConsoleTypeCount; }

private:
   // The type constructed just before this one, so the list runs from the highest id down.
   ConsoleBaseType* mListNext;
   S32 mTypeID;
   S32 mTypeSize;
   const char* mTypeName;
   const char* mInspectorFieldType = nullptr;

   static ConsoleBaseType* smListHead;
   static S32 smConsoleTypeCount;
   static ConsoleBaseType** smTypeTable;
};

#define DefineConsoleType(type) extern S32 type;

// For TypeBool this makes the class ConsoleTypeTypeBool, the variable TypeBool and a static
// instance whose constructor replaces the -1 with the id. The variable has external linkage, so
// use it in one source file per type.
#define ConsoleType(typeName, type, size, className)                                        \
   class ConsoleType##type : public ConsoleBaseType                                         \
   {                                                                                        \
   public:                                                                                  \
      ConsoleType##type() : ConsoleBaseType(size, &type, #type) {}                          \
      void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) override; \
      const char* getData(void* dptr, const EnumTable* tbl, U32 flag) override;             \
      const char* getTypeClassName() override { return className; }                         \
   };                                                                                       \
   S32 type = -1;                                                                           \
   static ConsoleType##type gConsoleType##type##Instance;

#define ConsoleDatablockType(typeName, type, size, className)                               \
   class ConsoleType##type : public ConsoleBaseType                                         \
   {                                                                                        \
   public:                                                                                  \
      ConsoleType##type() : ConsoleBaseType(size, &type, #type) {}                          \
      void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) override; \
      const char* getData(void* dptr, const EnumTable* tbl, U32 flag) override;             \
      const char* getTypeClassName() override { return className; }                         \
      bool isDatablockType() override { return true; }                                      \
   };                                                                                       \
   S32 type = -1;                                                                           \
   static ConsoleType##type gConsoleType##type##Instance;

// Opens the body of the generated setData, where dptr, argc, argv, tbl and flag are in scope.
#define ConsoleSetType(type) \
   void ConsoleType##type::setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag)

#define ConsoleGetType(type) const char* ConsoleType##type::getData(void* dptr, const EnumTable* tbl, U32 flag)
