// The script face of language tables.
#include "gui/i18n/langTable.h"

#include "script/consoleConstructor.h"
#include "sim/simBase.h"
#include "base/str.h"

DefineConsoleLibrary(langTableFunctions)

ConsoleMethod(LangTable, addLanguage, S32, 3, 4, "(string filename, [string languageName])")
{
   char fileName[1024];
   // A name that cannot be expanded gives -1, the same answer as a file that is not found.
   if (!Con::expandScriptFilename(fileName, sizeof(fileName), argv[2]))
      return -1;
   return object->addLanguage(fileName, argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(LangTable, getString, const char*, 3, 3, "(string filename)")
{
   const char* text = object->getString(Str::toInt(argv[2]));
   if (!text)
      return "";
   const U32 length = Str::length(text);
   // The script gets its own copy, because the table's string is freed when its language is
   // deactivated.
   char* result = Con::getReturnBuffer(length + 1);
   Str::copy(result, text);
   return result;
}

ConsoleMethod(LangTable, setDefaultLanguage, void, 3, 3, "(int language)")
{
   object->setDefaultLanguage(Str::toInt(argv[2]));
}

ConsoleMethod(LangTable, setCurrentLanguage, void, 3, 3, "(int language)")
{
   // A bad index or a file that fails to load changes nothing and returns nothing; a script can
   // compare getCurrentLanguage afterwards.
   object->setCurrentLanguage(Str::toInt(argv[2]));
}

ConsoleMethod(LangTable, getCurrentLanguage, S32, 2, 2, "()")
{
   return object->getCurrentLanguage();
}

ConsoleMethod(LangTable, getLangName, const char*, 3, 3, "(int language)")
{
   const char* name = object->getLangName(Str::toInt(argv[2]));
   // An unnamed language and an index out of range both read as an empty string.
   return name ? name : "";
}

ConsoleMethod(LangTable, getNumLang, S32, 2, 2, "()")
{
   return object->getNumLang();
}

ConsoleFunction(getCoreLangTable, S32, 1, 1, "()")
{
   LangTable* table = getCoreLangTable();
   // Zero stands for no table, matching findFor, which accepts positive ids only.
   return table ? S32(table->getId()) : 0;
}

ConsoleFunction(setCoreLangTable, void, 2, 2, "(LangTable)")
{
   LangTable* table = nullptr;
   // A failed lookup leaves the present core table in place.
   if (Sim::findObject(argv[1], table))
      setCoreLangTable(table);
   else
      Con::errorf("setCoreLangTable - Unable to find LanTable '%s'", argv[1]);
}
