// Language tables from files: languages by index with a default and a
// current one, the fall-back between them, missing files, and the core
// table. A file written line by line ends in CR LF, which reads as a record
// cut short by the end: it adds no string.

exec("gui/support/guiCheck.cs");

// One string per argument, each a length byte and its text (short and not
// empty: a NUL would end the line).
function writeLanguage(%path, %a, %b, %c)
{
   %file = new FileObject();
   %file.openForWrite(%path);
   %file.writeLine(lengthByte(%a) @ %a @ lengthByte(%b) @ %b @ lengthByte(%c) @ %c);
   %file.close();
   %file.delete();
}

function lengthByte(%text)
{
   %hex = "0123456789abcdef";
   %n = strlen(%text);
   return collapseEscape("\\x" @ getSubStr(%hex, %n >> 4, 1) @ getSubStr(%hex, %n & 15, 1));
}

writeLanguage(checkPath("english.lng"), "Yes", "No", "English only");
writeLanguage(checkPath("french.lng"), "Oui", "Non");

new LangTable(Words);
%out = captureOutput("$first = Words.addLanguage(\"" @ checkPath("english.lng") @ "\", \"English\");");
checkEq("the first language has index 0", $first, 0);
check("and is activated at once", strstr(%out, "Language English [" @ checkPath("english.lng") @ "] activated.") >= 0);
checkEq("a second one", Words.addLanguage(checkPath("french.lng"), "French"), 1);
checkEq("a file that is not there", Words.addLanguage(checkPath("german.lng"), "German"), -1);
checkEq("two languages", Words.getNumLang(), 2);
checkEq("names", Words.getLangName(0) SPC Words.getLangName(1) SPC "[" @ Words.getLangName(5) @ "]", "English French []");
checkEq("the first is current", Words.getCurrentLanguage(), 0);
checkEq("strings by id", Words.getString(0) SPC Words.getString(2), "Yes English only");
checkEq("the line end added no string", Words.getString(3), "");

%out = captureOutput("Words.setCurrentLanguage(1);");
check("choosing a language reports it", strstr(%out, "Language French [" @ checkPath("french.lng") @ "] activated.") >= 0);
checkEq("now current", Words.getCurrentLanguage(), 1);
checkEq("its strings come first", Words.getString(1), "Non");
checkEq("the default fills what the current lacks", Words.getString(2), "English only");
Words.setDefaultLanguage(1);
Words.setCurrentLanguage(0);
checkEq("the roles can swap", Words.getString(0) SPC Words.getString(1), "Yes No");
%out = captureOutput("Words.setCurrentLanguage(9);");
checkEq("an unknown index is refused", Words.getCurrentLanguage(), 0);

// The core table.
checkEq("no core table at first", getCoreLangTable(), 0);
setCoreLangTable(Words);
checkEq("a table becomes the core table", getCoreLangTable(), Words.getId());
%out = captureOutput("setCoreLangTable(NoSuchTable);");
check("an unknown one is reported", strstr(%out, "setCoreLangTable - Unable to find LanTable 'NoSuchTable'") >= 0);
checkEq("and changes nothing", getCoreLangTable(), Words.getId());
Words.delete();
checkEq("a deleted table is no core table", getCoreLangTable(), 0);
checkDone();
