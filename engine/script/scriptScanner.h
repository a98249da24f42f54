#pragma once
// Hand-written scanner of the script language. It keeps its state in module
// variables: one scan at a time.
#include <string>

#include "base/stringTable.h"
#include "base/types.h"

namespace ScriptScanner
{
/// Semantic value of the last token.
struct Value
{
   S32 i;             ///< keywords: line; integers: value; concatenation: separator
   F64 f;             ///< float literals
   InternedString s;  ///< identifiers and variables
   char* str;         ///< string literals (in the node pool)
};

void installText(const char* text, InternedString fileName);
void resetScanner(void* stream);
/// Scans the next token; returns its code (ScriptToken) and fills value.
S32 lex(Value& value);
S32 currentLine();
InternedString currentFileName();
/// True when `text`, written bare in a script, reads back as one identifier
/// of exactly that text (not a keyword, nor true, false, NL, TAB or SPC).
bool readsAsName(const char* text);
/// The length of the variable name (sigil included) that the scanner reads
/// at the start of `text`; 0 when no variable name starts there. A name read
/// back whole has its whole length.
U32 variableNameLength(const char* text);

/// The installed text and how far into it the scanner has read.
const char* text();
U32 readPosition();

/// Text read from a script file reaches the compiler as a terminated string,
/// so a NUL byte in it would silently end the script there. True, after an
/// error line naming the file and the byte's line, when the `length` bytes
/// of `text` hold one.
bool holdsNulByte(const char* fileName, const char* text, U32 length);
}

/// Resolves the escapes of a literal's text in place; false when invalid.
bool collapseEscape(char* text);
/// Writes text as it must appear inside a script literal. dest holds destSize
/// bytes (4 per source byte always suffice); the result is always terminated.
void expandEscape(char* dest, U32 destSize, const char* src);
/// The inside of a string literal that reads back as exactly `text`, for
/// what the engine writes as script: expandEscape's escapes, but a leading
/// byte 1 (a tagged string's mark) as "\x01", since a literal that starts
/// "\c0" reads back with byte 2 before it.
std::string scriptLiteral(const char* text);

/// The syntax-error reporter (also used by the scanner for its own failures),
/// at the scanner's current line or at `line`.
void scriptSyntaxError(const char* message);
void scriptSyntaxError(const char* message, S32 line);
