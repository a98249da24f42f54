#pragma once
// Shared state of the script compiler: the node pool, the constant tables, the
// identifier fixups, the script-parser registry and the compile-time number rule.
// One compilation runs at a time, on the main thread.
#include <unordered_map>

#include "script/opcodes.h"
#include "base/stringTable.h"
#include "base/types.h"

class CodeBlock;
class StmtNode;

/// One word of in-memory code. Words that name things hold interned pointers
/// (and call sites are patched with entry pointers), so they are pointer-sized;
/// compiled files keep 32-bit words.
typedef uintptr_t CodeWord;

namespace Compiler
{
enum TypeReq
{
   TypeReqNone = 0,
   TypeReqUInt = 1,
   TypeReqFloat = 2,
   TypeReqString = 3,
};

/// Strings referred to by code (offsets into one built table).
class ScriptStringPool
{
public:
   struct Entry
   {
      char* text;
      U32 start;
      U32 len;
      bool tag;
      Entry* next;
      Entry* hashNext;
   };

   ScriptStringPool();
   ~ScriptStringPool();
   U32 add(const char* text, bool caseSensitive = true, bool tag = false);
   U32 addIntText(S32 value);
   U32 addFloatText(F64 value);
   /// A fresh array of getTotalLength() bytes (null when empty); the caller owns it.
   char* build() const;
   /// Appends the table as written to a compiled file (U32 length, then bytes).
   void write(class ByteWriter& out) const;
   void reset();
   U32 getTotalLength() const { return mTotalLen; }

private:
   Entry* mList;
   Entry* mTail;
   Entry** mBuckets;
   U32 mBucketCount;
   U32 mCount;
   U32 mTotalLen;
};

class ScriptFloatPool
{
public:
   ScriptFloatPool();
   ~ScriptFloatPool();
   U32 add(F64 value);
   F64* build() const;
   void write(class ByteWriter& out) const;
   void reset();
   U32 getCount() const { return mCount; }

private:
   F64* mValues;
   U32 mCount;
   U32 mCapacity;
   std::unordered_map<F64, U32> mIndex;
};

/// Positions of identifier words in file-bound code, grouped by name.
class IdentifierFixupList
{
public:
   IdentifierFixupList();
   ~IdentifierFixupList();
   void add(InternedString name, U32 ip);
   void write(class ByteWriter& out) const;
   void reset();

private:
   struct Entry;
   Entry* mList;
   Entry* mTail;
   Entry** mBuckets;
   U32 mBucketCount;
   U32 mCount;
};

/// Little-endian byte image of a compiled file, built in memory so that nothing
/// reaches the disk unless the whole compilation succeeded.
class ByteWriter
{
public:
   ByteWriter() : mData(nullptr), mSize(0), mCapacity(0) {}
   ~ByteWriter();
   void writeU8(U8 v) { writeBytes(&v, 1); }
   void writeU32(U32 v);
   void writeF64(F64 v);
   /// One code word: a byte below 255, else 0xFF and the value as U32.
   void writeCodeWord(U32 v);
   void writeBytes(const void* data, U32 size);
   const U8* data() const { return mData; }
   U32 size() const { return mSize; }

private:
   U8* mData;
   U32 mSize;
   U32 mCapacity;
};

/// The functions a script grammar offers to the code block.
struct ParserRecord
{
   char ext[16];
   InternedString (*currentFileName)();
   S32 (*currentLine)();
   /// 0 success, 1 syntax error, 2 parser stack exhausted.
   S32 (*parseAll)();
   void (*resetScanner)(void* stream);
   void (*installText)(const char* text, InternedString fileName);
   ParserRecord* next;
};

bool addScriptParser(const char* ext, InternedString (*currentFileName)(), S32 (*currentLine)(), S32 (*parseAll)(),
                     void (*resetScanner)(void*), void (*installText)(const char*, InternedString), bool isDefault);
ParserRecord* findParserFor(const char* fileName);
/// Registers the script grammar for "cs" as the default (console start-up).
void registerScriptGrammar();

// --- Compiler globals -------------------------------------------------------

/// The top-level items the parser finished, in order.
StmtNode* getStatementList();
void resetStatementList();
void appendStatement(StmtNode* stmt);

/// The node pool: every syntax-tree node and literal of the compilation.
void* consoleAlloc(U32 size);
void resetNodePool();

/// Copies a text into the node pool.
char* poolStrdup(const char* text);

extern ScriptStringPool gGlobalStringTable;
extern ScriptStringPool gFunctionStringTable;
extern ScriptFloatPool gGlobalFloatTable;
extern ScriptFloatPool gFunctionFloatTable;
extern IdentifierFixupList gIdentifierFixups;
extern ScriptStringPool* gCurrentStringTable;
extern ScriptFloatPool* gCurrentFloatTable;

void setCurrentStringTable(ScriptStringPool* table);
void setCurrentFloatTable(ScriptFloatPool* table);
void clearCompilerTables();

/// Line-break recording (statements inside function bodies only).
extern bool gInFunction;
extern U32 gBreakLineCount;
extern CodeBlock* gCodeBlock;

/// True after a syntax error in the current compilation.
extern bool gSyntaxError;
/// Set while text is compiled again only to learn its lines: its warnings
/// and syntax errors were reported when it was first compiled.
extern bool gQuiet;

/// How identifier words are written: the interned pointer itself (immediate
/// code) or 0 with a fixup record (file-bound code).
void setIdentWriterImmediate();
void setIdentWriterFile();
bool identWriterIsFile();
void precompileIdent(InternedString name);
CodeWord compileIdent(InternedString name, U32 ip);
void noteIdentifier(InternedString name);

/// Emission into the code array being built; words past its end are dropped
/// and flag a size mismatch instead of overrunning memory.
void beginEmit(CodeWord* code, U32 capacity);
void emitWord(U32 ip, CodeWord word);
bool emitOverflowed();

/// The compile-time numeric value of a string constant.
F64 scriptTextToNumber(const char* text, InternedString fileName, S32 line);

/// Truncates a double to 32 bits as the number conversions of the engine do
/// (NaN and out-of-range values give the lowest integer).
S32 truncateToS32(F64 value);

/// Publishes a syntax error to the script globals $ScriptError and
/// $ScriptErrorHash (the hash counter starts at 1000 and never resets).
void publishScriptError(const char* fileName, S32 line);
/// The first syntax error reported since the last clear, as the console
/// printed it: the file, line and message, then the text around the error
/// with "##" on each side of where the parse stopped; "" when none was.
void noteSyntaxErrorReport(const char* report);
const char* firstSyntaxErrorReport();
void clearSyntaxErrorReport();
/// Reads and writes those two globals (test and tool access until the
/// console's variables are linked).
const char* getScriptErrorGlobal(const char* name);
void setScriptErrorGlobal(const char* name, const char* value);
/// The parser record in use by the compilation in progress (node positions).
extern ParserRecord* gActiveParser;
}
