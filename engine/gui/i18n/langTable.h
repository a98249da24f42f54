#pragma once
// Interface texts by numeric id, so that one interface serves several
// languages. A language file is a bare run of strings, each one length byte
// (0 to 255) and that many bytes of UTF-8; a string's id is its position. A
// table lists languages and looks an id up in its current language, then in
// its default one. Only those two languages keep their strings in memory.
#include "base/tVector.h"
#include "sim/simObject.h"

class Stream;

class LangFile
{
public:
   explicit LangFile(const char* langName = nullptr);
   ~LangFile();
   LangFile(const LangFile&) = delete;
   LangFile& operator=(const LangFile&) = delete;

   /// Appends a copy; returns its id.
   U32 addString(const char* text);
   /// The string of that id; null for -1 and for ids past the end.
   const char* getString(S32 id) const;
   U32 getNumStrings() const { return mStrings.size(); }
   void freeTable();

   bool load(const char* fileName);
   /// Replaces the strings by those of the stream, up to its end; a record
   /// cut short by the end is dropped.
   bool read(Stream& stream);
   /// Only a language with strings is saved; every string is cut to 255 bytes.
   bool save(const char* fileName);
   bool write(Stream& stream);

   /// True when the strings are present or could be loaded from the file.
   bool activate();
   /// Frees the strings of a language that can load them again.
   void deactivate();
   bool isLoaded() const { return mStrings.size() > 0; }

   const char* getLangName() const { return mLangName; }
   void setLangName(const char* name);
   const char* getLangFile() const { return mLangFile; }
   void setLangFile(const char* fileName);

private:
   Vector<char*> mStrings;
   char* mLangName = nullptr;
   char* mLangFile = nullptr;
};

class LangTable : public SimObject
{
   typedef SimObject Parent;

public:
   LangTable() = default;
   ~LangTable() override;
   DECLARE_CONOBJECT(LangTable);

   /// Appends the language (the table owns it) under the name, when given; the
   /// first language becomes default and current. Its index.
   S32 addLanguage(LangFile* language, const char* name = nullptr);
   /// A language whose strings load from the file when it is selected; -1
   /// when the resource manager cannot find the file.
   S32 addLanguage(const char* fileName, const char* name = nullptr);

   const char* getString(S32 id) const;
   U32 getStringLength(S32 id) const;
   void setDefaultLanguage(S32 index);
   void setCurrentLanguage(S32 index);
   S32 getDefaultLanguage() const { return mDefaultLanguage; }
   S32 getCurrentLanguage() const { return mCurrentLanguage; }
   const char* getLangName(S32 index) const;
   S32 getNumLang() const { return S32(mLanguages.size()); }
   LangFile* getLanguage(S32 index) const;

   /// The table a control's "langTableMod" names: the object whose id the
   /// script global "I18N::<sanitised name>" holds, when it is a table.
   static LangTable* findFor(const char* langTableMod);

private:
   Vector<LangFile*> mLanguages;
   S32 mDefaultLanguage = -1;
   S32 mCurrentLanguage = -1;
};

/// The script global of a language-table name: "I18N::" and the name with
/// letters and digits kept and every run of other characters made one "_",
/// at most 255 characters. Null for a missing name or a buffer under 10.
const char* sanitiseVarName(const char* name, char* buffer, U32 bufferSize);

/// The process-wide core table, null when none (cleared when it is deleted).
LangTable* getCoreLangTable();
void setCoreLangTable(LangTable* table);
