// Integer arguments of native functions read a number's text as the number
// it stands for: "%g" writes a million or more with an exponent ("1e+06"),
// and such a text reads as that number, not as its first digit. Other texts
// read up to their first character that is no digit.

// A text of 2,500,016 characters: "abcdefg," again and again, so a comma
// stands at every position 7 modulo 8.
%t = "abcdefg,";
while (strlen(%t) < 2500016)
   %t = %t @ %t;
$longText = getSubStr(%t, 0, 2500016);
%t = "";

// Numbers of a million or more, computed: each becomes its "%g" text as it
// passes to a native.
$million = 999999 + 1;
$millionAndHalf = 1250000 * 2;
$minusMillion = -999999 - 1;

function checkCalls(%cases)
{
   for (%i = 0; %i < getRecordCount(%cases); %i++) {
      %case = getRecord(%cases, %i);
      %at = strpos(%case, " => ");
      %expr = getSubStr(%case, 0, %at);
      checkEq(%expr, eval("return " @ %expr @ ";"), getSubStr(%case, %at + 4, 1000));
   }
}

checkCalls(
   // getRandom(n, n) gives n back as the function read it.
   "getRandom(\"1e+06\", \"1e+06\") - 1000000 => 0" NL
   "getRandom(\"2.5e+06\", \"2.5e+06\") - 2500000 => 0" NL
   "getRandom(\"-1e+06\", \"-1e+06\") + 1000000 => 0" NL
   "getRandom(\"1.5E+07\", \"1.5E+07\") - 15000000 => 0" NL
   "getRandom($million, $million) - 1000000 => 0" NL
   "getRandom($millionAndHalf, $millionAndHalf) - 2500000 => 0" NL
   "getRandom($minusMillion, $minusMillion) + 1000000 => 0" NL
   "getRandom(\"1e+10\", \"1e+10\") > 2e9 => 1" NL
   "getRandom(\"1e-05\", \"1e-05\") => 0" NL
   // Positions in a long text.
   "strpos($longText, \",\", $million) => 1000007" NL
   "strpos($longText, \",\", \"1e+06\") => 1000007" NL
   "strpos($longText, \",\", $millionAndHalf) => 2500007" NL
   "strpos($longText, \",\", $minusMillion) => -1" NL
   "getSubStr($longText, $millionAndHalf, 3) => abc" NL
   "getSubStr($longText, \"2.5e+06\", 2) => ab" NL
   "getSubStr($longText, $million + 10, 3) => cde" NL
   "getSubStr(\"abcdef\", 1, $million) => bcdef" NL
   "getWords(\"a b c d\", 1, $million) => b c d" NL
   "getFields(\"a\tb\tc\", 1, \"1e+06\") => b\tc" NL
   // Other texts read as they always have.
   "getRandom(\"12abc\", \"12abc\") => 12" NL
   "getRandom(\"\", \"\") => 0" NL
   "getRandom(\"0x10\", \"0x10\") => 0" NL
   "getRandom(\"1.9\", \"1.9\") => 1" NL
   "getRandom(\" 7\", \" 7\") => 7" NL
   "getRandom(\"1e\", \"1e\") => 1" NL
   "getRandom(\"2e+\", \"2e+\") => 2" NL
   "getRandom(\".5e1\", \".5e1\") => 0" NL
   "getRandom(\"-e5\", \"-e5\") => 0" NL
   "getRandom(\"3 e5\", \"3 e5\") => 3" NL
   // The language's own integer operators keep reading the first digit.
   "(\"1e+0\" @ \"6\") | 0 => 1"
);

checkDone();
