// The string library: comparisons, searches, trimming and case, replacing,
// sub-strings, escapes, tagged strings, and the word, field and record
// families with their separators.

function checkCalls(%cases)
{
   for (%i = 0; %i < getRecordCount(%cases); %i++) {
      %case = getRecord(%cases, %i);
      %at = strpos(%case, " => ");
      %expr = getSubStr(%case, 0, %at);
      checkEq(%expr, eval("return " @ %expr @ ";"), collapseEscape(getSubStr(%case, %at + 4, 1000)));
   }
}

// Each case: an expression, " => ", and its value with escapes for control
// characters.
checkCalls(
   "strcmp(\"a\", \"b\") < 0 => 1" NL
   "strcmp(\"b\", \"b\") => 0" NL
   "strcmp(\"a\", \"A\") > 0 => 1" NL
   "stricmp(\"abc\", \"ABC\") => 0" NL
   "stricmp(\"abd\", \"ABC\") > 0 => 1" NL
   "strlen(\"hello\") => 5" NL
   "strlen(\"\") => 0" NL
   "strstr(\"hello\", \"ll\") => 2" NL
   "strstr(\"hello\", \"x\") => -1" NL
   "strpos(\"abcabc\", \"bc\") => 1" NL
   "strpos(\"abcabc\", \"bc\", 2) => 4" NL
   "strpos(\"abc\", \"c\", -1) => -1" NL
   "strpos(\"abc\", \"bcd\") => -1" NL
   "\"[\" @ ltrim(\" \\t a b \") @ \"]\" => [a b ]" NL
   "\"[\" @ rtrim(\" a b \\n\") @ \"]\" => [ a b]" NL
   "\"[\" @ trim(\"\\n a b \\t\") @ \"]\" => [a b]" NL
   "stripChars(\"h-e_l-lo\", \"-_\") => hello" NL
   "strupr(\"aBc1\") => ABC1" NL
   "strlwr(\"AbC1\") => abc1" NL
   "strchr(\"a/b/c\", \"/\") => /b/c" NL
   "\"[\" @ strchr(\"abc\", \"x\") @ \"]\" => []" NL
   "strreplace(\"aaa\", \"aa\", \"b\") => ba" NL
   "strreplace(\"abc\", \"\", \"x\") => abc" NL
   "strreplace(\"a.b.c\", \".\", \"--\") => a--b--c" NL
   "strreplace(\"abc\", \"b\", \"\") => ac" NL
   "getSubStr(\"hello\", 1, 100) => ello" NL
   "getSubStr(\"hello\", 1, 3) => ell" NL
   "\"[\" @ getSubStr(\"hi\", 5, 1) @ \"]\" => []" NL
   "\"[\" @ stripTrailingSpaces(\"ab _ _\") @ \"]\" => [ab]" NL
   "\"[\" @ stripTrailingSpaces(\" _\") @ \"]\" => []" NL
   "stripColorCodes(\"a\\c1b\\c2c\") => abc" NL
   "expandEscape(\"a\\tb\\n\") => a\\\\tb\\\\n" NL
   "expandEscape(\"say \\\"hi\\\"\") => say \\\\\"hi\\\\\"" NL
   "collapseEscape(\"x\\\\ty\") => x\\ty" NL
   "collapseEscape(expandEscape(\"q\\\"\\\\\\n\\x01\")) $= \"q\\\"\\\\\\n\\x01\" => 1" NL
   "detag(\"\\x0112 hello there\") => hello there" NL
   "getTag(\"\\x0112 hello\") => 12" NL
   "detag(\"plain\") => plain" NL
   "getTag(\"plain\") => plain" NL
   "getTag('tagged') > 0 => 1" NL
   "\"[\" @ detag('tagged') @ \"]\" => []"
);
checkEq("getSubStr refuses a negative start",
        captureOutput("echo(\"[\" @ getSubStr(\"hello\", -1, 2) @ \"]\");"),
        "getSubStr(...): error, starting position and desired length must be >= 0: (-1, 2)\n[]\n");

// Words (blank, tab, line feed), fields (tab, line feed) and records (line
// feed) share one set of rules.
checkCalls(
   "getWord(\"a b c\", 1) => b" NL
   "\"[\" @ getWord(\"a b c\", 3) @ \"]\" => []" NL
   "\"[\" @ getWord(\"a  b\", 1) @ \"]\" => []" NL
   "getWord(\"a\\tb\\nc\", 2) => c" NL
   "getWordCount(\"a b \") => 2" NL
   "getWordCount(\" \") => 1" NL
   "getWordCount(\"\") => 0" NL
   "getWordCount(\"a  b\") => 3" NL
   "getWords(\"a b c d\", 1, 2) => b c" NL
   "getWords(\"a b c d\", 1) => b c d" NL
   "\"[\" @ getWords(\"a b c\", 2, 1) @ \"]\" => []" NL
   "setWord(\"a b\", 3, \"x\") => a b  x" NL
   "setWord(\"a b c\", 1, \"x\") => a x c" NL
   "setWord(\"\", 0, \"x\") => x" NL
   "removeWord(\"a b c\", 2) => a b" NL
   "removeWord(\"a b c\", 0) => b c" NL
   "removeWord(\"a b\", 5) => a b" NL
   "firstWord(\"ab\\tc d\") => ab\\tc" NL
   "restWords(\"ab c d\") => c d" NL
   "firstWord(\"abc\") => abc" NL
   "\"[\" @ restWords(\"abc\") @ \"]\" => []" NL
   "getFieldCount(\"a b\\tc\") => 2" NL
   "getField(\"a b\\tc\", 0) => a b" NL
   "getFields(\"x\\ty\\tz\", 1) => y\\tz" NL
   "getFields(\"x\\ty\\tz\", 0, 1) => x\\ty" NL
   "setField(\"a\\tb\", 1, \"c d\") => a\\tc d" NL
   "removeField(\"a\\tb\\tc\", 1) => a\\tc" NL
   "getRecordCount(\"a b\\tc\\nd\") => 2" NL
   "getRecord(\"a b\\nc\", 1) => c" NL
   "getRecords(\"a\\nb\\nc\", 0, 1) => a\\nb" NL
   "setRecord(\"a\\nb\", 2, \"c\") => a\\nb\\nc" NL
   "removeRecord(\"a\\nb\", 1) => a"
);

// nextToken sets a local inside a function and a global outside.
$rest = nextToken(",,a,b,,c", "tok", ",");
checkEq("nextToken at the top level sets a global", $tok @ "|" @ $rest, "a|b,,c");
function splitWords(%text)
{
   while (%text !$= "") {
      %text = nextToken(%text, "word", " ");
      %out = %out @ "<" @ %word @ ">";
   }
   return %out;
}
$word = "untouched";
checkEq("nextToken in a function sets a local", splitWords(" x  yy z "), "<x><yy><z>");
checkEq("and leaves the global alone", $word, "untouched");

// Long texts pass through whole.
%long = "";
for (%i = 0; %i < 300; %i++)
   %long = %long @ "word" @ %i @ " ";
checkEq("word count of a long text", getWordCount(%long), 300);
checkEq("a word deep in a long text", getWord(%long, 299), "word299");
checkEq("length of a long text", strlen(%long), 2290);
checkEq("replacing through a long text", strlen(strreplace(%long, "word", "w")), 1390);

// A long text in a variable reaches a call as it was when the argument was
// pushed, whatever later arguments, or script the call runs, do to the
// variable; and a call that cuts its argument leaves the variable whole.
function longText(%n) { for (%i = 0; %i < %n; %i++) %t = %t @ (%i % 10); return %t; }
function shrinkLong() { $long = "z"; return 299; }
function growLong() { $long = $long @ "tail"; return 0; }
function dropLong() { deleteVariables("$longDrop"); return 1; }
function numberLong() { $long = 7; return 3; }
function echoArg(%x) { return %x; }
$long = longText(300);
checkEq("a lent text read at its last character", getSubStr($long, 299, 1), "9");
checkEq("the variable changed by a later argument", getSubStr($long, shrinkLong(), 1), "9");
$long = longText(300);
checkEq("appended to by a later argument", strlen(getSubStr($long, growLong(), 1000)), 300);
checkEq("and the append kept", getSubStr($long, 298, 10), "89tail");
$long = longText(300);
checkEq("made a number by a later argument", getSubStr($long, numberLong(), 2), "34");
checkEq("and a number it is", $long + 1, 8);
$longDrop = longText(300);
checkEq("deleted by a later argument", getSubStr($longDrop, dropLong(), 3), "123");
checkEq("and deleted it is", $longDrop, "");
%t = longText(400);
checkEq("a lent local changed by eval within the call", getSubStr(%t, eval("%t = \"q\"; return 5;"), 3), "567");
checkEq("and changed it is", %t, "q");
%t = longText(400);
checkEq("a script function takes a lent text whole", echoArg(%t) $= %t, 1);
checkEq("twice in one call", strlen(%t @ echoArg(%t)), 800);
%t = "a " @ longText(300);
checkEq("nextToken of a long text", nextToken(%t, "tok", " "), longText(300));
checkEq("leaves the variable whole", strlen(%t), 302);
checkEq("its token, at the top level a global", $tok, "a");
%t = longText(300);
checkEq("the edges of a long text: past its end", "[" @ getSubStr(%t, 300, 5) @ getSubStr(%t, 301, 1) @ "]", "[]");
checkEq("its end", getSubStr(%t, 298, 10), "89");
checkEq("strpos at its end", strpos(%t, "", 300) SPC strpos(%t, "9", 300) SPC strpos(%t, "0", 301), "300 -1 -1");
checkEq("strpos from an offset", strpos(%t, "90", 250), 259);
checkEq("strlen", strlen(%t), 300);
checkEq("a negative start", captureOutput("getSubStr(" @ "longText(300)" @ ", -1, 2);"),
        "getSubStr(...): error, starting position and desired length must be >= 0: (-1, 2)\n");

checkDone();
