// exec tells a game whether a script loaded: a syntax error fails it
// wherever the file sits and whether or not it is compiled to a file, and
// none of the broken file runs. String functions take any offset without
// overflowing, and a journal's sizes are checked against what it holds.

// The runner ships syntaxErrorAtTop.cs in the game's top folder, where no
// compiled file is written and the text runs at once.
check("a broken script at the top fails", !exec("syntaxErrorAtTop.cs"));
checkEq("and none of it ran", $LoadFailures::topRan, "");

%broken = checkPath("broken.cs");
writeTextFile(%broken, "$LoadFailures::subRan = 1;" NL "function subBroken( {");
check("a broken script in a folder fails", !exec(%broken));
$Scripts::ignoreDSOs = true;
check("and run from its text", !exec(%broken));
$Scripts::ignoreDSOs = false;
checkEq("none of it ran", $LoadFailures::subRan, "");
%good = checkPath("good.cs");
writeTextFile(%good, "$LoadFailures::goodRan = 1;");
check("a sound script still loads", exec(%good));
checkEq("and runs", $LoadFailures::goodRan, 1);

// Offsets and counts at the ends of the integer range.
%cases = "strpos(\"abc\", \"b\", 2147483647)|-1" TAB "strpos(\"abc\", \"b\", 2147483646)|-1" TAB
         "strpos(\"abc\", \"c\", 2)|2" TAB "strpos(\"abc\", \"abcd\")|-1" TAB
         "getSubStr(\"abc\", 2147483647, 2147483647)|" TAB "getSubStr(\"abc\", 1, 2147483647)|bc" TAB
         "getWords(\"a b c\", 1, 2147483647)|b c" TAB "getWords(\"a b c\", 2147483647, 2147483647)|" TAB
         "getFields(\"a b\", 2147483647)|" TAB "getWord(\"a b\", -2147483648)|";
for (%i = 0; %i < getFieldCount(%cases); %i++) {
   %case = getField(%cases, %i);
   %bar = strpos(%case, "|");
   %call = getSubStr(%case, 0, %bar);
   checkEq(%call, eval("return " @ %call @ ";"), getSubStr(%case, %bar + 1, 100));
}

// A journal of a few bytes claims a script of 2 GB: the journaled exec
// fails at once instead of allocating it.
%journal = checkPath("short.jrn");
writeTextFile(%journal, "\x01z\x01\xff\xff\xff\x7f");
checkEq("the journal is short", fileSize(%journal), 9);
playJournal(%journal);
check("a journaled exec of a size beyond the journal fails", !exec(checkPath("absent.cs"), false, true));
fileDelete(%journal);
checkDone();
