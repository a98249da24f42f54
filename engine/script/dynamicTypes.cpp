/*
 * Keeps the registry of converters: constructors chain them and hand out ids, a table built on
 * demand turns an id back into its converter, and the two Con functions use that to read or write
 * a member.
 */
#include "script/dynamicTypes.h"

#include "script/console.h"

ConsoleBaseType* ConsoleBaseType::smListHead = nullptr;
S32 ConsoleBaseType::smConsoleTypeCount = 0;
ConsoleBaseType** ConsoleBaseType::smTypeTable = nullptr;

ConsoleBaseType::ConsoleBaseType(S32 size, S32* idPtr, const char* typeName)
   : mListNext(smListHead), mTypeID(smConsoleTypeCount++), mTypeSize(size), mTypeName(typeName)
{
   smListHead = this;
   *idPtr = mTypeID;
}

void ConsoleBaseType::initialize()
{
   // The table is sized from the count at this moment, so this must run again after a further type
   // is constructed.
   delete[] smTypeTable;
   smTypeTable = new ConsoleBaseType*[smConsoleTypeCount + 1]();
   for (ConsoleBaseType* type = smListHead; type; type = type->mListNext)
      smTypeTable[type->mTypeID] = type;
}

ConsoleBaseType* ConsoleBaseType::getType(S32 typeID)
{
   if (typeID < 0 || typeID >= smConsoleTypeCount)
      return nullptr;
   if (!smTypeTable)
      initialize();
   return smTypeTable[typeID];
}

void Con::setData(S32 type, void* address, S32 index, S32 argc, const char** argv, const EnumTable* table, U32 flag)
{
   ConsoleBaseType* cbt = ConsoleBaseType::getType(type);
   if (!cbt)
      return;
   // An array element lies index times the type size past address: index 2 of a 4-byte type is 8
   // bytes on.
   cbt->setData(static_cast<U8*>(address) + dsize_t(index) * cbt->getTypeSize(), argc, argv, table, flag);
}

const char* Con::getData(S32 type, void* address, S32 index, const EnumTable* table, U32 flag)
{
   ConsoleBaseType* cbt = ConsoleBaseType::getType(type);
   if (!cbt)
      return "";
   return cbt->getData(static_cast<U8*>(address) + dsize_t(index) * cbt->getTypeSize(), table, flag);
}
