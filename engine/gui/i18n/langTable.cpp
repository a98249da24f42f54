/*
 * Stores, loads and looks up interface strings. Selecting a language as current or default
 * activates it, which reads its file if its strings are not in memory, and then frees the language
 * it replaces unless that one still fills the other role. A lookup therefore touches loaded
 * strings only and does no file work. Controls reach a table through a script global whose name
 * sanitiseVarName builds, while the core table is kept in one pointer shared by the process.
 */
#include "gui/i18n/langTable.h"

#include <algorithm>

#include "base/str.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "sim/simBase.h"

IMPLEMENT_CONOBJECT(LangTable);

namespace
{
SimObjectPtr<LangTable> sCoreLangTable;

// Null stays null, so an unset name differs from an empty one. The caller owns the result and
// frees it with delete[].
char* copyOf(const char* text)
{
   if (!text)
      return nullptr;
   const U32 length = Str::length(text);
   char* copy = new char[length + 1];
   Str::copyN(copy, text, length);
   copy[length] = 0;
   return copy;
}
}

// ==========================================================================
// LangFile
// ==========================================================================
LangFile::LangFile(const char* langName) : mLangName(copyOf(langName))
{
}

LangFile::~LangFile()
{
   freeTable();
   delete[] mLangName;
   delete[] mLangFile;
}

U32 LangFile::addString(const char* text)
{
   // A null text is stored as an empty string: it still takes an id, and a null from getString can
   // only mean an id out of range.
   mStrings.push_back(copyOf(text ? text : ""));
   return mStrings.size() - 1;
}

const char* LangFile::getString(S32 id) const
{
   if (id < 0 || U32(id) >= mStrings.size())
      return nullptr;
   return mStrings[U32(id)];
}

void LangFile::freeTable()
{
   // The vector holds bare pointers, so clearing it alone would leak the copies.
   for (char* text : mStrings)
      delete[] text;
   mStrings.clear();
}

bool LangFile::load(const char* fileName)
{
   if (!ResourceManager || !fileName)
      return false;
   Stream* stream = ResourceManager->openStream(fileName);
   if (!stream)
      return false;
   const bool ok = read(*stream);
   ResourceManager->closeStream(stream);
   return ok;
}

bool LangFile::read(Stream& stream)
{
   freeTable();
   // A record the end cuts short is dropped: streams may hand over what is
   // left of a short read as a success, so the room is checked first when
   // the stream knows its size.
   const bool sized = stream.hasCapability(Stream::StreamPosition);
   const U32 size = sized ? stream.getStreamSize() : 0;
   // The sum is made in 64 bits so that a position near the 32-bit limit cannot wrap round and
   // seem to fit.
   auto fits = [&](U32 count) { return !sized || U64(stream.getPosition()) + count <= size; };
   // The longest record, 255 bytes, plus the terminator.
   char buffer[256];
   for (;;) {
      U8 length = 0;
      if (!fits(1) || !stream.read(1, &length))
         break;
      // A zero length is a whole record with nothing more to read. The bytes 2 H i 0 3 a give "Hi"
      // as id 0 and "" as id 1; the last record wants 3 bytes, has 1, and is dropped on a sized
      // stream.
      if (!fits(length) || (length && !stream.read(length, buffer)))
         break;
      buffer[length] = 0;
      addString(buffer);
   }
   // A stream without records also counts as read, so activate can succeed while isLoaded stays
   // false.
   return true;
}

bool LangFile::save(const char* fileName)
{
   if (!isLoaded() || !ResourceManager || !fileName)
      return false;
   FileStream stream;
   if (!ResourceManager->openFileForWrite(stream, fileName))
      return false;
   if (!write(stream)) {
      stream.discard();
      return false;
   }
   // The result of closing is passed on, so a failure that shows only then still reaches the
   // caller.
   return stream.close();
}

bool LangFile::write(Stream& stream)
{
   if (!isLoaded())
      return false;
   for (const char* text : mStrings) {
      // The length must fit one byte: a 300-byte text is written as its first 255 bytes, while the
      // copy in memory stays whole.
      const U32 length = std::min<U32>(Str::length(text), 255);
      const U8 byte = U8(length);
      if (!stream.write(1, &byte) || (length && !stream.write(length, text)))
         return false;
   }
   return true;
}

bool LangFile::activate()
{
   if (isLoaded())
      return true;
   return mLangFile ? load(mLangFile) : false;
}

void LangFile::deactivate()
{
   // Strings added by hand with no file behind them are kept, since nothing could bring them back.
   if (mLangFile && isLoaded())
      freeTable();
}

void LangFile::setLangName(const char* name)
{
   delete[] mLangName;
   mLangName = copyOf(name);
}

void LangFile::setLangFile(const char* fileName)
{
   delete[] mLangFile;
   mLangFile = copyOf(fileName);
}

// ==========================================================================
// LangTable
// ==========================================================================
LangTable::~LangTable()
{
   for (LangFile* language : mLanguages)
      delete language;
}

S32 LangTable::addLanguage(LangFile* language, const char* name)
{
   // Without a name the language keeps the one it was built with, which is how the file overload
   // below passes its name on.
   if (name)
      language->setLangName(name);
   mLanguages.push_back(language);
   const S32 index = S32(mLanguages.size()) - 1;
   // An index of -1 means none chosen yet. If the first language fails to activate, the index
   // stays -1 and the next one added gets its turn.
   if (mDefaultLanguage == -1)
      setDefaultLanguage(index);
   if (mCurrentLanguage == -1)
      setCurrentLanguage(index);
   return index;
}

S32 LangTable::addLanguage(const char* fileName, const char* name)
{
   // Only the file's presence is checked here; its strings are read on activation, at once if this
   // becomes the first usable language.
   if (!fileName || !ResourceManager || !ResourceManager->find(fileName))
      return -1;
   LangFile* language = new LangFile(name);
   language->setLangFile(fileName);
   return addLanguage(language);
}

LangFile* LangTable::getLanguage(S32 index) const
{
   return index >= 0 && U32(index) < mLanguages.size() ? mLanguages[U32(index)] : nullptr;
}

const char* LangTable::getString(S32 id) const
{
   // With 40 strings in the current language and 50 in the default, id 45 comes from the default.
   // An empty string in the current language is a found text and does not fall through.
   if (LangFile* current = getLanguage(mCurrentLanguage))
      if (const char* text = current->getString(id))
         return text;
   if (mDefaultLanguage != mCurrentLanguage)
      if (LangFile* def = getLanguage(mDefaultLanguage))
         return def->getString(id);
   return nullptr;
}

U32 LangTable::getStringLength(S32 id) const
{
   const char* text = getString(id);
   return text ? Str::length(text) : 0;
}

void LangTable::setDefaultLanguage(S32 index)
{
   LangFile* language = getLanguage(index);
   // The new language must load before the old one is let go, so a failure leaves the previous
   // choice working.
   if (!language || !language->activate())
      return;
   if (mDefaultLanguage != -1 && mDefaultLanguage != index && mDefaultLanguage != mCurrentLanguage)
      if (LangFile* old = getLanguage(mDefaultLanguage))
         old->deactivate();
   mDefaultLanguage = index;
}

void LangTable::setCurrentLanguage(S32 index)
{
   LangFile* language = getLanguage(index);
   if (!language || !language->activate())
      return;
   Con::printf("Language %s [%s] activated.", language->getLangName() ? language->getLangName() : "",
               language->getLangFile() ? language->getLangFile() : "");
   // With languages 0 as default and 1 as current, choosing 2 frees 1; choosing 2 while 0 fills
   // both roles frees nothing, as lookups still fall back on 0.
   if (mCurrentLanguage != -1 && mCurrentLanguage != index && mCurrentLanguage != mDefaultLanguage)
      if (LangFile* old = getLanguage(mCurrentLanguage)) {
         old->deactivate();
         Con::printf("Language %s [%s] deactivated.", old->getLangName() ? old->getLangName() : "",
                     old->getLangFile() ? old->getLangFile() : "");
      }
   mCurrentLanguage = index;
}

const char* LangTable::getLangName(S32 index) const
{
   LangFile* language = getLanguage(index);
   return language ? language->getLangName() : nullptr;
}

LangTable* LangTable::findFor(const char* langTableMod)
{
   char name[256];
   if (!sanitiseVarName(langTableMod, name, sizeof(name)))
      return nullptr;
   // An unset global reads as 0, which is taken as no table.
   const S32 id = Con::getIntVariable(name, 0);
   LangTable* table = nullptr;
   if (id > 0)
      Sim::findObject(SimObjectId(id), table);
   return table;
}

// ==========================================================================
// Names and the core table
// ==========================================================================
const char* sanitiseVarName(const char* name, char* buffer, U32 bufferSize)
{
   if (!name || !buffer || bufferSize < 10)
      return nullptr;
   const U32 limit = std::min<U32>(bufferSize - 1, 255);
   Str::copy(buffer, "I18N::");
   U32 at = Str::length(buffer);
   // "My  Table-1" becomes "I18N::My_Table_1". The prefix makes the look back at the previous
   // character valid from the start. Different names can meet in one global: "a-b" and "a_b" both
   // give "I18N::a_b".
   for (const char* p = name; *p && at < limit; p++) {
      if (Str::isAlnum(*p))
         buffer[at++] = *p;
      else if (buffer[at - 1] != '_')
         buffer[at++] = '_';
   }
   buffer[at] = 0;
   return buffer;
}

LangTable* getCoreLangTable()
{
   return sCoreLangTable;
}

void setCoreLangTable(LangTable* table)
{
   sCoreLangTable = table;
}
