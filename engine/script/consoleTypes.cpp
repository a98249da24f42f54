/*
 * Registers the built-in converters between script text and stored members, and holds their
 * conversion code. Con::setData passes a setter the member's address and the argument texts; the
 * setter picks its path by argument count, since a list or colour may come as one blank-separated
 * text or as separate arguments. Reads go back through getData, which returns a stored pointer, a
 * literal or text built in a console return buffer. Converters keep no values themselves: the
 * state is in the member behind dptr, which must have the type the converter casts to.
 */
#include "script/consoleTypes.h"

#include <cstdarg>
#include <cstdio>

#include "math/mColor.h"
#include "math/mPoint2.h"
#include "base/str.h"
#include "base/tVector.h"

// Defined in this one file so their ids follow this order.
ConsoleType(string, TypeString, sizeof(const char*), "string")
ConsoleType(caseString, TypeCaseString, sizeof(const char*), "caseString")
class ConsoleTypeTypeFilename : public ConsoleBaseType
{
public:
   // Written out by hand because the ConsoleType macro declares no prepData. The class name must
   // stay as it is, since ConsoleSetType and ConsoleGetType build that same name for the bodies
   // below.
   ConsoleTypeTypeFilename() : ConsoleBaseType(sizeof(const char*), &TypeFilename, "TypeFilename") {}
   void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl, U32 flag) override;
   const char* getData(void* dptr, const EnumTable* tbl, U32 flag) override;
   const char* getTypeClassName() override { return "filename"; }
   const char* prepData(const char* data, char* buffer, U32 bufferLen) override;
};
// The -1 is a constant initializer, in place before any constructor runs, so it cannot overwrite
// the id that the instance below stores here.
S32 TypeFilename = -1;
static ConsoleTypeTypeFilename gConsoleTypeTypeFilenameInstance;
ConsoleType(char, TypeS8, sizeof(U8), "char")
ConsoleType(int, TypeS32, sizeof(S32), "int")
ConsoleType(intList, TypeS32Vector, sizeof(Vector<S32>), "intList")
ConsoleType(float, TypeF32, sizeof(F32), "float")
ConsoleType(floatList, TypeF32Vector, sizeof(Vector<F32>), "floatList")
ConsoleType(bool, TypeBool, sizeof(bool), "bool")
ConsoleType(boolList, TypeBoolVector, sizeof(Vector<bool>), "boolList")
ConsoleType(enumval, TypeEnum, sizeof(S32), "enumval")
ConsoleType(flag, TypeFlag, sizeof(S32), "flag")
ConsoleType(ColorF, TypeColorF, sizeof(ColorF), "ColorF")
ConsoleType(ColorI, TypeColorI, sizeof(ColorI), "ColorI")

// --------------------------------------------------------------------------
// Text
// --------------------------------------------------------------------------
InternedString fieldText(const char* text)
{
   return StringTable->insert(text, true);
}

ConsoleSetType(TypeString)
{
   // Only a pointer is stored, to the string table's copy, so the field does not depend on argv
   // afterwards. With any other count it keeps its old value.
   if (argc == 1)
      *static_cast<const char**>(dptr) = fieldText(argv[0]);
   else
      Con::printf("(TypeString) Cannot set multiple args to a single string.");
}

ConsoleGetType(TypeString)
{
   // A null field reads as the empty text, so script is never handed a null pointer.
   const char* text = *static_cast<const char**>(dptr);
   return text ? text : "";
}

ConsoleSetType(TypeCaseString)
{
   if (argc == 1)
      *static_cast<const char**>(dptr) = fieldText(argv[0]);
   else
      Con::printf("(TypeCaseString) Cannot set multiple args to a single string.");
}

ConsoleGetType(TypeCaseString)
{
   const char* text = *static_cast<const char**>(dptr);
   return text ? text : "";
}

// Expands a script path without storing it. The result is either buffer or, when expansion fails,
// the caller's own data pointer, so callers must read the returned pointer and not buffer.
const char* ConsoleTypeTypeFilename::prepData(const char* data, char* buffer, U32 bufferLen)
{
   if (Con::expandScriptFilename(buffer, bufferLen, data))
      return buffer;
   Con::warnf("(TypeFilename) illegal filename detected: %s", data);
   return data;
}

ConsoleSetType(TypeFilename)
{
   if (argc != 1) {
      Con::printf("(TypeFilename) Cannot set multiple args to a single filename.");
      return;
   }
   // The path is expanded on the stack and then interned, so the field never points into this
   // buffer. When expansion fails the field keeps its previous path.
   char buffer[1024];
   if (Con::expandScriptFilename(buffer, sizeof(buffer), argv[0]))
      *static_cast<const char**>(dptr) = fieldText(buffer);
   else
      Con::warnf("(TypeFilename) illegal filename detected: %s", argv[0]);
}

ConsoleGetType(TypeFilename)
{
   const char* text = *static_cast<const char**>(dptr);
   return text ? text : "";
}

// --------------------------------------------------------------------------
// Numbers and truth values
// --------------------------------------------------------------------------
namespace
{
char* formatReturn(U32 size, const char* format, ...) __attribute__((format(printf, 2, 3)));
char* formatReturn(U32 size, const char* format, ...)
{
   char* buffer = Con::getReturnBuffer(size);
   va_list args;
   va_start(args, format);
   Str::formatV(buffer, size, format, args);
   va_end(args);
   return buffer;
}
}

ConsoleSetType(TypeS8)
{
   // The member is one unsigned byte and keeps the low eight bits, so -1 is stored and read back
   // as 255.
   if (argc == 1)
      *static_cast<U8*>(dptr) = U8(Str::toInt(argv[0]));
   else
      Con::printf("(TypeU8) Cannot set multiple args to a single S32.");
}

ConsoleGetType(TypeS8)
{
   return formatReturn(256, "%d", S32(*static_cast<U8*>(dptr)));
}

ConsoleSetType(TypeS32)
{
   if (argc == 1)
      *static_cast<S32*>(dptr) = Str::toInt(argv[0]);
   else
      Con::printf("(TypeS32) Cannot set multiple args to a single S32.");
}

ConsoleGetType(TypeS32)
{
   return formatReturn(256, "%d", *static_cast<S32*>(dptr));
}

ConsoleSetType(TypeF32)
{
   if (argc == 1)
      *static_cast<F32*>(dptr) = Str::toFloat(argv[0]);
   else
      Con::printf("(TypeF32) Cannot set multiple args to a single F32.");
}

ConsoleGetType(TypeF32)
{
   // %g prints six significant digits: 0.1234567 reads as 0.123457 and 1234567 as 1.23457e+06.
   return formatReturn(256, "%g", F64(*static_cast<F32*>(dptr)));
}

ConsoleSetType(TypeBool)
{
   if (argc == 1)
      *static_cast<bool*>(dptr) = Str::toBool(argv[0]);
   else
      Con::printf("(TypeBool) Cannot set multiple args to a single bool.");
}

ConsoleGetType(TypeBool)
{
   return *static_cast<bool*>(dptr) ? "1" : "0";
}

// --------------------------------------------------------------------------
// Vectors
// --------------------------------------------------------------------------
namespace
{
/// Splits one text into numbers: scan at the position, then continue one
/// character past the next blank; stop when no blank follows.
template <class T, class Scan>
void scanList(Vector<T>& out, const char* text, Scan scan)
{
   const char* p = text;
   const char* end = text + Str::length(text);
   while (p < end) {
      T value;
      // A piece that does not scan ends the list but keeps what came before it: "3 x 5" gives just
      // 3.
      if (!scan(p, value))
         break;
      out.push_back(value);
      const char* blank = Str::findChar(p, ' ');
      if (!blank)
         break;
      p = blank + 1;
   }
}

// Writes each element with format, which must suit T and end in a blank: 3 and 5 become "3 5 "
// with used at 4, then the last blank is cut. An empty list returns a literal and takes no buffer.
template <class T>
const char* joinList(const Vector<T>& list, U32 size, const char* format)
{
   if (list.empty())
      return "";
   char* buffer = Con::getReturnBuffer(size);
   buffer[0] = 0;
   U32 used = 0;
   for (const T& v : list) {
      S32 n = snprintf(buffer + used, size - used, format, v);
      // snprintf returns the length it wanted, so a result at or above the room left means the
      // element was cut. used then still marks the end of the last whole element.
      if (n < 0 || U32(n) >= size - used)
         break;
      used += U32(n);
   }
   // Ending the text here also drops a cut element that snprintf left after this blank.
   if (used && buffer[used - 1] == ' ')
      buffer[used - 1] = 0;
   return buffer;
}
}

ConsoleSetType(TypeS32Vector)
{
   Vector<S32>& list = *static_cast<Vector<S32>*>(dptr);
   // Cleared before the count is checked, so a write replaces the list and a call with no
   // arguments leaves it empty.
   list.clear();
   if (argc == 1)
      scanList<S32>(list, argv[0], [](const char* p, S32& v) { return Str::scan(p, "%d", &v) == 1; });
   else if (argc > 1)
      for (S32 i = 0; i < argc; i++)
         list.push_back(Str::toInt(argv[i]));
   else
      Con::printf("Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"");
}

ConsoleGetType(TypeS32Vector)
{
   const Vector<S32>& list = *static_cast<Vector<S32>*>(dptr);
   // The longest element, "-2147483648 ", takes 12 characters, so 15 for each is enough, and the
   // 16 more leave room for the terminator.
   return joinList(list, list.size() * 15 + 16, "%d ");
}

ConsoleSetType(TypeF32Vector)
{
   Vector<F32>& list = *static_cast<Vector<F32>*>(dptr);
   list.clear();
   if (argc == 1)
      scanList<F32>(list, argv[0], [](const char* p, F32& v) { return Str::scan(p, "%g", &v) == 1; });
   else if (argc > 1)
      for (S32 i = 0; i < argc; i++)
         list.push_back(Str::toFloat(argv[i]));
   else
      Con::printf("Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\"");
}

ConsoleGetType(TypeF32Vector)
{
   const Vector<F32>& list = *static_cast<Vector<F32>*>(dptr);
   // %g reads a double, so the values are widened first. A long one such as "-1.17549e-38 " takes
   // 13 characters and fits the 15 allowed for each.
   Vector<F64> wide;
   for (F32 v : list)
      wide.push_back(v);
   return joinList(wide, list.size() * 15 + 16, "%g ");
}

ConsoleSetType(TypeBoolVector)
{
   Vector<bool>& list = *static_cast<Vector<bool>*>(dptr);
   list.clear();
   if (argc == 1)
      scanList<bool>(list, argv[0], [](const char* p, bool& v) {
         // Elements are read as numbers and any nonzero one is true: "1 0 2" gives true, false,
         // true.
         S32 n;
         if (Str::scan(p, "%d", &n) != 1)
            return false;
         v = n != 0;
         return true;
      });
   else if (argc > 1)
      for (S32 i = 0; i < argc; i++)
         list.push_back(Str::toBool(argv[i]));
   else
      Con::printf("Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\"");
}

ConsoleGetType(TypeBoolVector)
{
   const Vector<bool>& list = *static_cast<Vector<bool>*>(dptr);
   Vector<S32> ints;
   for (bool v : list)
      ints.push_back(v ? 1 : 0);
   return joinList(ints, 1024, "%d ");
}

// --------------------------------------------------------------------------
// Enumerations and flags
// --------------------------------------------------------------------------
ConsoleSetType(TypeEnum)
{
   // Without a table there are no labels to match, so the member stays as it was.
   if (argc != 1 || !tbl)
      return;
   // A text that is no label stores 0; the object's field write says so.
   S32 value = 0;
   tbl->find(argv[0], value);
   *static_cast<S32*>(dptr) = value;
}

ConsoleGetType(TypeEnum)
{
   if (!tbl)
      return "";
   S32 value = *static_cast<S32*>(dptr);
   // The first match wins, so of two labels with the same index the earlier is returned. A value
   // not in the table reads as the empty text.
   for (S32 i = 0; i < tbl->size; i++)
      if (tbl->table[i].index == value)
         return tbl->table[i].label;
   return "";
}

ConsoleSetType(TypeFlag)
{
   bool on = true;
   if (argc == 1)
      on = Str::toBool(argv[0]);
   else
      Con::printf("flag must be true or false");
   // Several flags can share this member, so only the bits in flag change: with bits 5 and flag 4,
   // false leaves 1 and true leaves 5.
   S32& bits = *static_cast<S32*>(dptr);
   if (on)
      bits |= S32(flag);
   else
      bits &= ~S32(flag);
}

ConsoleGetType(TypeFlag)
{
   return (*static_cast<S32*>(dptr) & S32(flag)) ? "true" : "false";
}

// --------------------------------------------------------------------------
// Colours
// --------------------------------------------------------------------------
ConsoleSetType(TypeColorF)
{
   ColorF* color = static_cast<ColorF*>(dptr);
   if (argc == 1) {
      // Defaults go in first, so a short text sets only the leading parts: "0.5 0.25" gives 0.5
      // 0.25 0 1, and a text with no number gives 0 0 0 1.
      color->red = color->green = color->blue = 0.0f;
      color->alpha = 1.0f;
      F32 r = 0, g = 0, b = 0, a = 1;
      S32 n = Str::scan(argv[0], "%g %g %g %g", &r, &g, &b, &a);
      if (n >= 1)
         color->red = r;
      if (n >= 2)
         color->green = g;
      if (n >= 3)
         color->blue = b;
      if (n == 4)
         color->alpha = a;
   } else if (argc == 3 || argc == 4) {
      color->red = Str::toFloat(argv[0]);
      color->green = Str::toFloat(argv[1]);
      color->blue = Str::toFloat(argv[2]);
      color->alpha = argc == 4 ? Str::toFloat(argv[3]) : 1.0f;
   } else
      Con::printf("Color must be set as { r, g, b [,a] }");
}

ConsoleGetType(TypeColorF)
{
   const ColorF* c = static_cast<ColorF*>(dptr);
   return formatReturn(256, "%g %g %g %g", F64(c->red), F64(c->green), F64(c->blue), F64(c->alpha));
}

ConsoleSetType(TypeColorI)
{
   ColorI* color = static_cast<ColorI*>(dptr);
   if (argc == 1) {
      color->red = color->green = color->blue = 0;
      // Alpha defaults to 255 here, so "255 128" gives 255 128 0 255. Each part keeps its low
      // eight bits, so 256 becomes 0.
      color->alpha = 255;
      S32 r = 0, g = 0, b = 0, a = 255;
      S32 n = Str::scan(argv[0], "%d %d %d %d", &r, &g, &b, &a);
      if (n >= 1)
         color->red = U8(r);
      if (n >= 2)
         color->green = U8(g);
      if (n >= 3)
         color->blue = U8(b);
      if (n == 4)
         color->alpha = U8(a);
   } else if (argc == 3 || argc == 4) {
      color->red = U8(Str::toInt(argv[0]));
      color->green = U8(Str::toInt(argv[1]));
      color->blue = U8(Str::toInt(argv[2]));
      color->alpha = argc == 4 ? U8(Str::toInt(argv[3])) : U8(255);
   } else
      Con::printf("Color must be set as { r, g, b [,a] }");
}

ConsoleGetType(TypeColorI)
{
   const ColorI* c = static_cast<ColorI*>(dptr);
   return formatReturn(256, "%d %d %d %d", S32(c->red), S32(c->green), S32(c->blue), S32(c->alpha));
}

// --------------------------------------------------------------------------
// Point lists: the least form the 2D scene code needs.
// --------------------------------------------------------------------------
