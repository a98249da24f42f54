// The script scanner: longest match, keywords before identifiers, escapes
// resolved into the node pool.
#include "script/scriptScanner.h"

#include <cstdlib>
#include <cstring>

#include "script/compiler.h"
#include "script/scriptTokens.h"
#include "core/unicode.h"
#include "base/log.h"
#include "base/str.h"

namespace
{
const char* sText = "";
U32 sLength = 0;
U32 sPos = 0;
U32 sReadPos = 0; // one past the furthest character examined
S32 sLine = 1;
InternedString sFileName = nullptr;

// Reads the character at i (NUL past the end) and remembers how far the
// scanner has looked, which the error report uses as its position.
inline char at(U32 i)
{
   if (i >= sLength) {
      sReadPos = sLength;
      return 0;
   }
   if (i + 1 > sReadPos)
      sReadPos = i + 1;
   return sText[i];
}

inline bool isLetter(char c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

inline bool isDigit(char c)
{
   return c >= '0' && c <= '9';
}

inline bool isIdentChar(char c)
{
   return isLetter(c) || isDigit(c);
}

inline bool isHexDigit(char c)
{
   return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline S32 hexValue(char c)
{
   if (isDigit(c))
      return c - '0';
   if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   return c - 'A' + 10;
}

struct Keyword
{
   const char* text;
   S32 token;
};

const Keyword sKeywords[] = {
   {"break", ScriptToken::KwBreak},       {"case", ScriptToken::KwCase},         {"continue", ScriptToken::KwContinue},
   {"datablock", ScriptToken::KwDatablock}, {"default", ScriptToken::KwDefault}, {"do", ScriptToken::KwDo},
   {"else", ScriptToken::KwElse},         {"for", ScriptToken::KwFor},           {"function", ScriptToken::KwFunction},
   {"if", ScriptToken::KwIf},             {"namespace", ScriptToken::KwNamespace}, {"new", ScriptToken::KwNew},
   {"or", ScriptToken::KwOr},             {"package", ScriptToken::KwPackage},   {"return", ScriptToken::KwReturn},
   {"switch", ScriptToken::KwSwitch},     {"while", ScriptToken::KwWhile},
};

// A name is interned whole, however long: what save and export write (a
// field named by a long key, a long global's name) must read back as itself.
InternedString internRange(U32 start, U32 end)
{
   return StringTable->insertn(sText + start, end - start, false);
}

// Words that scan as something other than a name: keywords, and the words
// that stand for values or separators.
bool isReservedWord(const char* word, U32 len)
{
   static const char* const values[] = {"true", "false", "NL", "TAB", "SPC"};
   for (const Keyword& kw : sKeywords)
      if (std::strlen(kw.text) == len && !std::strncmp(word, kw.text, len))
         return true;
   for (const char* v : values)
      if (std::strlen(v) == len && !std::strncmp(word, v, len))
         return true;
   return false;
}

// The length of the name characters at the start of `text`, the way the
// scanner reads a variable after its sigil: identifier characters, with runs
// of colons inside ("a::b") but not at the end.
U32 nameRunLength(const char* text)
{
   U32 i = 0;
   for (;;) {
      while (isIdentChar(text[i]))
         i++;
      if (text[i] != ':')
         return i;
      U32 j = i;
      while (text[j] == ':')
         j++;
      if (!isIdentChar(text[j]))
         return i;
      i = j;
   }
}

// Lines end with a line feed, a carriage return and a line feed, or a
// carriage return alone (as editors set to classic Mac endings save them):
// true for the character that ends a line, counted once per line end.
inline bool endsLine(U32 i)
{
   const char c = at(i);
   return c == '\n' || (c == '\r' && at(i + 1) != '\n');
}

void skipBlanksAndComments()
{
   for (;;) {
      char c = at(sPos);
      if (endsLine(sPos)) {
         sPos++;
         sLine++;
      }
      else if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r') {
         sPos++;
      }
      else if (c == '/' && at(sPos + 1) == '/') {
         sPos += 2;
         while (sPos < sLength && at(sPos) != '\n' && at(sPos) != '\r')
            sPos++;
      }
      else if (c == '/' && at(sPos + 1) == '*') {
         sPos += 2;
         for (;;) {
            char d = at(sPos);
            if (!d && sPos >= sLength) {
               scriptSyntaxError("unexpected end of file found in comment");
               break;
            }
            if (endsLine(sPos))
               sLine++;
            sPos++;
            if (d == '*' && at(sPos) == '/') {
               sPos++;
               break;
            }
         }
      }
      else
         return;
   }
}

// A quoted literal starting at sPos: returns the end (one past the closing
// quote), or 0 when the literal is not closed on its line.
U32 matchQuoted(char quote)
{
   U32 i = sPos + 1;
   for (;;) {
      char c = at(i);
      if (c == quote)
         return i + 1;
      if (c == '\\') {
         // A backslash does not carry a literal over a line end.
         char d = at(i + 1);
         if (d == '\n' || d == '\r' || (d == 0 && i + 1 >= sLength))
            return 0;
         i += 2;
         continue;
      }
      if (c == '\r' || c == '\n' || (c == 0 && i >= sLength))
         return 0;
      i++;
   }
}

S32 scanNumber(ScriptScanner::Value& value)
{
   U32 start = sPos;
   if (at(sPos) == '0' && (at(sPos + 1) == 'x' || at(sPos + 1) == 'X') && isHexDigit(at(sPos + 2))) {
      U32 i = sPos + 2;
      U64 v = 0;
      while (isHexDigit(at(i))) {
         if (v <= 0xffffffffull)
            v = v * 16 + hexValue(sText[i]);
         i++;
      }
      if (v > 0xffffffffull)
         v = 0xffffffffull;
      sPos = i;
      value.i = S32(U32(v));
      return ScriptToken::IntLiteral;
   }

   U32 i = sPos;
   while (isDigit(at(i)))
      i++;
   bool isFloat = false;
   if (at(i) == '.' && isDigit(at(i + 1))) {
      isFloat = true;
      i++;
      while (isDigit(at(i)))
         i++;
   }
   if (at(i) == 'e' || at(i) == 'E') {
      U32 j = i + 1;
      if (at(j) == '+' || at(j) == '-')
         j++;
      if (isDigit(at(j))) {
         isFloat = true;
         while (isDigit(at(j)))
            j++;
         i = j;
      }
   }

   char buffer[512];
   U32 len = i - start;
   sPos = i;
   if (len >= sizeof(buffer)) {
      // Absurdly long numbers: keep the value of the leading part.
      len = sizeof(buffer) - 1;
   }
   std::memcpy(buffer, sText + start, len);
   buffer[len] = 0;
   if (isFloat) {
      value.f = Str::toFloat(buffer);
      return ScriptToken::FloatLiteral;
   }
   value.i = Str::toInt(buffer);
   return ScriptToken::IntLiteral;
}

S32 op(U32 length, S32 token, ScriptScanner::Value& value)
{
   sPos += length;
   value.i = token < 256 ? token : 0;
   return token;
}
}

void ScriptScanner::installText(const char* text, InternedString fileName)
{
   sText = text ? text : "";
   sLength = U32(std::strlen(sText));
   // Editors that save UTF-8 "with signature" put a byte order mark first:
   // it marks the encoding and is no part of the script.
   const U32 mark = utf8ByteOrderMarkLength(sText, sLength);
   sText += mark;
   sLength -= mark;
   sPos = 0;
   sReadPos = 0;
   sLine = 1;
   sFileName = fileName;
}

void ScriptScanner::resetScanner(void*)
{
   sPos = 0;
   sReadPos = 0;
}

S32 ScriptScanner::currentLine()
{
   return sLine;
}

InternedString ScriptScanner::currentFileName()
{
   return sFileName;
}

const char* ScriptScanner::text()
{
   return sText;
}

bool ScriptScanner::readsAsName(const char* text)
{
   if (!text || !isLetter(text[0]))
      return false;
   U32 len = 1;
   while (isIdentChar(text[len]))
      len++;
   return !text[len] && !isReservedWord(text, len);
}

U32 ScriptScanner::variableNameLength(const char* text)
{
   if (!text || (text[0] != '$' && text[0] != '%') || !isLetter(text[1]))
      return 0;
   return 1 + nameRunLength(text + 1);
}

U32 ScriptScanner::readPosition()
{
   return sReadPos;
}

bool ScriptScanner::holdsNulByte(const char* fileName, const char* text, U32 length)
{
   const char* nul = static_cast<const char*>(std::memchr(text, 0, length));
   if (!nul)
      return false;
   S32 line = 1;
   for (const char* p = text; p < nul; p++)
      if (*p == '\n' || (*p == '\r' && p[1] != '\n'))
         line++;
   Con::errorfType(ConsoleLogEntry::Script, "%s Line: %d - NUL byte in the script text: the file is refused.",
                   fileName, line);
   return true;
}

S32 ScriptScanner::lex(Value& value)
{
   using namespace ScriptToken;
   value.i = 0;
   value.f = 0;
   value.s = nullptr;
   value.str = nullptr;

   skipBlanksAndComments();
   char c = at(sPos);
   if (c == 0 && sPos >= sLength)
      return End;

   if (c == '"' || c == '\'') {
      U32 end = matchQuoted(c);
      if (!end) {
         sPos++;
         return Illegal;
      }
      U32 len = end - sPos - 2;
      char* text = static_cast<char*>(Compiler::consoleAlloc(len + 1));
      std::memcpy(text, sText + sPos + 1, len);
      text[len] = 0;
      sPos = end;
      if (!collapseEscape(text))
         return End;
      value.str = text;
      return c == '"' ? StringLiteral : TaggedStringLiteral;
   }

   if (isDigit(c))
      return scanNumber(value);

   if (isLetter(c)) {
      U32 i = sPos;
      while (isIdentChar(at(i)))
         i++;
      U32 len = i - sPos;
      const char* word = sText + sPos;
      if (len == 6 && !std::strncmp(word, "switch", 6) && at(i) == '$') {
         sPos = i + 1;
         value.i = sLine;
         return KwSwitchStr;
      }
      for (const Keyword& kw : sKeywords)
         if (std::strlen(kw.text) == len && !std::strncmp(word, kw.text, len)) {
            sPos = i;
            value.i = sLine;
            return kw.token;
         }
      if ((len == 4 && !std::strncmp(word, "true", 4)) || (len == 5 && !std::strncmp(word, "false", 5))) {
         value.i = word[0] == 't' ? 1 : 0;
         sPos = i;
         return IntLiteral;
      }
      if (len == 2 && !std::strncmp(word, "NL", 2)) {
         sPos = i;
         value.i = '\n';
         return Concat;
      }
      if (len == 3 && !std::strncmp(word, "TAB", 3)) {
         sPos = i;
         value.i = '\t';
         return Concat;
      }
      if (len == 3 && !std::strncmp(word, "SPC", 3)) {
         sPos = i;
         value.i = ' ';
         return Concat;
      }
      value.s = internRange(sPos, i);
      sPos = i;
      return Identifier;
   }

   if (c == '$' || c == '%') {
      char d = at(sPos + 1);
      if (isLetter(d)) {
         U32 i = sPos + 2;
         for (;;) {
            while (isIdentChar(at(i)))
               i++;
            if (at(i) != ':')
               break;
            U32 j = i;
            while (at(j) == ':')
               j++;
            if (!isIdentChar(at(j)))
               break;
            i = j;
         }
         value.s = internRange(sPos, i);
         sPos = i;
         return Variable;
      }
      if (isDigit(d) && isIdentChar(at(sPos + 2))) {
         // A sigil and a digit followed by more name characters ("%1abc",
         // "%12") is no name and no operator; a single digit is modulo by it.
         U32 i = sPos + 2;
         while (isIdentChar(at(i)))
            i++;
         sPos = i;
         return Illegal;
      }
      if (d == '=')
         return op(2, c == '$' ? StrEqual : ModAssign, value);
      if (c == '$') {
         sPos++;
         return Illegal;
      }
      return op(1, '%', value);
   }

   char n = at(sPos + 1);
   switch (c) {
   case '!':
      if (n == '$' && at(sPos + 2) == '=')
         return op(3, StrNotEqual, value);
      if (n == '=')
         return op(2, NotEqual, value);
      return op(1, '!', value);
   case '<':
      if (n == '<')
         return at(sPos + 2) == '=' ? op(3, ShlAssign, value) : op(2, Shl, value);
      if (n == '=')
         return op(2, LessEqual, value);
      return op(1, '<', value);
   case '>':
      if (n == '>')
         return at(sPos + 2) == '=' ? op(3, ShrAssign, value) : op(2, Shr, value);
      if (n == '=')
         return op(2, GreaterEqual, value);
      return op(1, '>', value);
   case '=':
      return n == '=' ? op(2, Equal, value) : op(1, '=', value);
   case '&':
      if (n == '&')
         return op(2, LogicalAnd, value);
      return n == '=' ? op(2, AndAssign, value) : op(1, '&', value);
   case '|':
      if (n == '|')
         return op(2, LogicalOr, value);
      return n == '=' ? op(2, OrAssign, value) : op(1, '|', value);
   case ':':
      return n == ':' ? op(2, ColonColon, value) : op(1, ':', value);
   case '-':
      if (n == '-')
         return op(2, MinusMinus, value);
      return n == '=' ? op(2, MinusAssign, value) : op(1, '-', value);
   case '+':
      if (n == '+')
         return op(2, PlusPlus, value);
      return n == '=' ? op(2, PlusAssign, value) : op(1, '+', value);
   case '*':
      return n == '=' ? op(2, MulAssign, value) : op(1, '*', value);
   case '/':
      return n == '=' ? op(2, DivAssign, value) : op(1, '/', value);
   case '^':
      return n == '=' ? op(2, XorAssign, value) : op(1, '^', value);
   case '@':
      sPos++;
      value.i = 0;
      return Concat;
   case '?':
   case '[':
   case ']':
   case '(':
   case ')':
   case '.':
   case ';':
   case '{':
   case '}':
   case ',':
   case '~':
      return op(1, c, value);
   default:
      sPos++;
      return Illegal;
   }
}

bool collapseEscape(char* text)
{
   // Colour codes skip the bytes that are tab, line feed and carriage return
   // (and backspace), so coloured text survives line handling.
   static const char colours[10] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0B, 0x0C, 0x0E};
   U32 len = U32(std::strlen(text));
   U32 out = 0;
   for (U32 i = 0; i < len; ) {
      if (text[i] != '\\') {
         text[out++] = text[i++];
         continue;
      }
      char c = text[i + 1];
      switch (c) {
      case 'n':
         text[out++] = '\n';
         i += 2;
         break;
      case 'r':
         text[out++] = '\r';
         i += 2;
         break;
      case 't':
         text[out++] = '\t';
         i += 2;
         break;
      case 'x':
         if (!isHexDigit(text[i + 2]) || !isHexDigit(text[i + 3]))
            return false;
         text[out++] = char(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]));
         i += 4;
         break;
      case 'c': {
         char d = text[i + 2];
         if (d >= '0' && d <= '9') {
            if (d == '0' && i == 0) {
               // No literal may begin with 0x01, which marks tagged strings.
               text[out++] = 0x02;
               text[out++] = 0x01;
            }
            else
               text[out++] = colours[d - '0'];
         }
         else if (d == 'r')
            text[out++] = 0x0F;
         else if (d == 'p')
            text[out++] = 0x10;
         else if (d == 'o')
            text[out++] = 0x11;
         else
            return false;
         i += 3;
         break;
      }
      case 0:
         // A trailing backslash cannot come out of the scanner; keep it.
         text[out++] = '\\';
         i++;
         break;
      default:
         text[out++] = c;
         i += 2;
         break;
      }
   }
   text[out] = 0;
   return true;
}

void expandEscape(char* dest, U32 destSize, const char* src)
{
   static const char hex[] = "0123456789ABCDEF";
   if (!destSize)
      return;
   U32 out = 0;
   auto room = [&](U32 n) { return out + n < destSize; };
   for (const U8* p = reinterpret_cast<const U8*>(src); *p; p++) {
      U8 c = *p;
      char esc[5] = {0};
      U32 n;
      if (c == '\t' || c == '\n' || c == '\r') {
         esc[0] = '\\';
         esc[1] = c == '\t' ? 't' : c == '\n' ? 'n' : 'r';
         n = 2;
      }
      else if (c == '"' || c == '\'' || c == '\\') {
         esc[0] = '\\';
         esc[1] = char(c);
         n = 2;
      }
      else if ((c >= 0x01 && c <= 0x07) || c == 0x0B || c == 0x0C || c == 0x0E) {
         static const U8 colours[10] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0B, 0x0C, 0x0E};
         U32 k = 0;
         while (colours[k] != c)
            k++;
         esc[0] = '\\';
         esc[1] = 'c';
         esc[2] = char('0' + k);
         n = 3;
      }
      else if (c == 0x0F) {
         esc[0] = '\\';
         esc[1] = 'c';
         esc[2] = 'r';
         n = 3;
      }
      else if (c == 0x08 || (c >= 0x10 && c <= 0x1F)) {
         esc[0] = '\\';
         esc[1] = 'x';
         esc[2] = hex[c >> 4];
         esc[3] = hex[c & 15];
         n = 4;
      }
      else {
         esc[0] = char(c);
         n = 1;
      }
      if (!room(n))
         break;
      std::memcpy(dest + out, esc, n);
      out += n;
   }
   dest[out] = 0;
}

std::string scriptLiteral(const char* text)
{
   std::string out(Str::length(text) * 4 + 1, '\0');
   expandEscape(out.data(), U32(out.size()), text);
   out.resize(Str::length(out.c_str()));
   if (text[0] == '\x01')
      out.replace(0, 3, "\\x01");
   return out;
}
