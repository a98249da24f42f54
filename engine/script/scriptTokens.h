#pragma once
// Token codes of the script scanner. One-character operators are their own
// character codes; everything else lies above 255.
#include "base/types.h"

namespace ScriptToken
{
enum : S32
{
   End = 0,
   Illegal = 256,
   IntLiteral,
   FloatLiteral,
   StringLiteral,
   TaggedStringLiteral,
   Identifier,
   Variable,

   // Keywords
   KwBreak,
   KwCase,
   KwContinue,
   KwDatablock,
   KwDefault,
   KwDo,
   KwElse,
   KwFor,
   KwFunction,
   KwIf,
   KwNamespace,
   KwNew,
   KwOr,
   KwPackage,
   KwReturn,
   KwSwitch,
   KwSwitchStr,
   KwWhile,

   // Operators of more than one character
   StrNotEqual,    // !$=
   ShlAssign,      // <<=
   ShrAssign,      // >>=
   Equal,          // ==
   NotEqual,       // !=
   GreaterEqual,   // >=
   LessEqual,      // <=
   LogicalAnd,     // &&
   LogicalOr,      // ||
   ColonColon,     // ::
   MinusMinus,     // --
   PlusPlus,       // ++
   StrEqual,       // $=
   Shl,            // <<
   Shr,            // >>
   PlusAssign,     // +=
   MinusAssign,    // -=
   MulAssign,      // *=
   DivAssign,      // /=
   ModAssign,      // %=
   AndAssign,      // &=
   XorAssign,      // ^=
   OrAssign,       // |=
   Concat,         // @, NL, TAB, SPC (value: the separator character)
};
}
