// Expressions as the interpreter computes them: arithmetic and its number
// texts, integer and bit operators, comparisons, string operators, literals,
// conversions between texts and numbers, assignments and their compound forms.

function checkExpr(%expr, %want)
{
   checkEq(%expr, eval("return " @ %expr @ ";"), %want);
}

// Arithmetic, the number texts it produces, and integer operators.
%cases =
   "1 + 2 * 3 => 7" NL
   "(1 + 2) * 3 => 9" NL
   "7 / 2 => 3.5" NL
   "10 - 2 - 3 => 5" NL
   "-3 * -2 => 6" NL
   "2 * 3 / 4 => 1.5" NL
   "0.1 + 0.2 => 0.3" NL
   "1e6 => 1e+06" NL
   "123456789 => 123456789" NL
   "2147483648 + 0 => 2.14748e+09" NL
   "1 / 3 => 0.333333" NL
   "5 / 0 => inf" NL
   "-5 / 0 => -inf" NL
   "7 % 3 => 1" NL
   "1 % 0 => 0" NL
   "7.9 % 3 => 1" NL
   "6 & 3 => 2" NL
   "6 | 3 => 7" NL
   "6 ^ 3 => 5" NL
   "~0 => -1" NL
   "1 << 4 => 16" NL
   "256 >> 4 => 16" NL
   "1 << 64 => 0" NL
   "1 << 63 >> 63 => -1" NL
   "!0 => 1" NL
   "!5 => 0" NL
   "-(2 + 3) => -5" NL
   "0x10 + 1 => 17" NL
   "true + true => 2" NL
   "false => 0";
for (%i = 0; %i < getRecordCount(%cases); %i++) {
   %case = getRecord(%cases, %i);
   %at = strpos(%case, " => ");
   checkExpr(getSubStr(%case, 0, %at), getSubStr(%case, %at + 4, 100));
}

// Comparisons and logic: numeric comparisons take numbers, the string ones
// texts without regard to case; a chain of conditionals groups to the left.
%cases =
   "1 == 1.0 => 1" NL
   "\"1.0\" == \"1\" => 1" NL
   "\"1.0\" $= \"1\" => 0" NL
   "\"abc\" $= \"ABC\" => 1" NL
   "\"abc\" !$= \"abd\" => 1" NL
   "\"a\" !$= \"A\" => 0" NL
   "2 != 3 => 1" NL
   "2 < 3 => 1" NL
   "3 <= 3 => 1" NL
   "4 > 5 => 0" NL
   "5 >= 6 => 0" NL
   "\"10\" > \"9\" => 1" NL
   "1 && 0 => 0" NL
   "1 || 0 => 1" NL
   "0 || \"\" => 0" NL
   "1 ? \"yes\" : \"no\" => yes" NL
   "0 ? \"yes\" : \"no\" => no" NL
   "1 ? 2 : 3 ? 4 : 5 => 4" NL
   "0 ? 2 : 0 ? 4 : 5 => 5" NL
   "1 ? 0 : 1 ? 4 : 5 => 5";
for (%i = 0; %i < getRecordCount(%cases); %i++) {
   %case = getRecord(%cases, %i);
   %at = strpos(%case, " => ");
   checkExpr(getSubStr(%case, 0, %at), getSubStr(%case, %at + 4, 100));
}

// Texts as numbers and numbers as texts.
%cases =
   "\"12abc\" + 1 => 13" NL
   "\"abc\" + 1 => 1" NL
   "\"\" + 0 => 0" NL
   "\" 3\" * 2 => 6" NL
   "\"2.5\" * 2 => 5" NL
   "3 @ 4 => 34" NL
   "1.50 @ \"\" => 1.5" NL
   "\"a\" @ \"b\" SPC \"c\" => ab c";
for (%i = 0; %i < getRecordCount(%cases); %i++) {
   %case = getRecord(%cases, %i);
   %at = strpos(%case, " => ");
   checkExpr(getSubStr(%case, 0, %at), getSubStr(%case, %at + 4, 100));
}

// String operators and literals.
checkEq("TAB joins with a tab", "a" TAB "b", "a\tb");
checkEq("NL joins with a line feed", "a" NL "b", "a\nb");
checkEq("SPC binds like @", "x" @ 1 SPC 2 @ "y", "x1 2y");
checkEq("escapes", strlen("\t\n\\\"\'"), 5);
checkEq("hex escape", "\x41\x62", "Ab");
checkEq("a colour escape is one byte", strlen("x\c0\c9"), 3);
checkEq("a leading colour escape is marked", strlen("\c0abc"), 5);
checkEq("a quote inside a string", "say \"hi\"", "say " @ "\"" @ "hi" @ "\"");
checkEq("a tagged string is a tag", getSubStr('tagged', 0, 1), "\x01");
check("equal tagged strings share a tag", 'same' $= 'same');
check("different tagged strings differ", 'one' !$= 'two');

// Short circuits: the right side of && and || runs only when needed.
function sideEffect(%value)
{
   $sideEffects++;
   return %value;
}
$sideEffects = 0;
%r = sideEffect(0) && sideEffect(1);
%r = sideEffect(1) || sideEffect(1);
%r = sideEffect(1) && sideEffect(0);
%r = sideEffect(0) || sideEffect(0);
checkEq("&& and || stop early", $sideEffects, 6);

// Assignments, compound forms and increments, on locals, globals and fields.
function compound()
{
   %x = 10;
   %x += 5;   %out = %x;
   %x -= 3;   %out = %out SPC %x;
   %x *= 2;   %out = %out SPC %x;
   %x /= 8;   %out = %out SPC %x;
   %x = 7;
   %x %= 4;   %out = %out SPC %x;
   %x |= 8;   %out = %out SPC %x;
   %x &= 10;  %out = %out SPC %x;
   %x ^= 15;  %out = %out SPC %x;
   %x <<= 3;  %out = %out SPC %x;
   %x >>= 2;  %out = %out SPC %x;
   %x++;      %out = %out SPC %x;
   %x--; %x--; %out = %out SPC %x;
   %a = %b = 4;
   return %out SPC %a SPC %b;
}
checkEq("compound assignments", compound(), "15 12 24 3 3 11 10 5 40 10 11 9 4 4");

function signedModulo(%x)
{
   return %x % 3;
}
checkEq("a negative variable keeps its sign in %", signedModulo(-5), -2);

$expr::g = 1;
$expr::g += 2;
$expr::g++;
checkEq("globals take compound assignments", $expr::g, 4);
checkEq("an assignment is an expression", ($expr::h = 5) + 1, 6);
checkEq("an unset global is empty", "[" @ $expr::neverSet @ "]", "[]");

checkDone();
