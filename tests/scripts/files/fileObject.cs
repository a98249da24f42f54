// FileObject: writing, appending and reading lines with every line ending,
// writing objects, the closed and read-only states, and writes refused
// outside the game folder.

%file = new FileObject();
%path = checkPath("lines.txt");

check("openForWrite", %file.openForWrite(%path));
%file.writeLine("one");
%file.writeLine("");
%file.writeLine("three words here");
%file.close();
checkEq("lines end in CR LF when read back", readTextFile(%path), "one\n\nthree words here\n");
checkEq("the file size counts CR LF", fileSize(%path), 25);

check("openForAppend", %file.openForAppend(%path));
%file.writeLine("four");
checkEq("close answers that the lines were written", %file.close(), 1);
checkEq("appending keeps what was there", readTextFile(%path), "one\n\nthree words here\nfour\n");
check("openForWrite empties the file", %file.openForWrite(%path));
%file.writeLine("fresh");
%file.close();
checkEq("a rewritten file", readTextFile(%path), "fresh\n");
%new = checkPath("appended.txt");
check("openForAppend makes a missing file", %file.openForAppend(%new));
%file.writeLine("made");
%file.close();
checkEq("the made file", readTextFile(%new), "made\n");

// An object ended with delete() alone, from a script, has its file in place
// when delete() returns, as after close(): a new file, a rewritten one, an
// append.
%ended = checkPath("ended.txt");
%writer = new FileObject();
%writer.openForWrite(%ended);
%writer.writeLine("first");
%writer.delete();
checkEq("a new file ended by delete()", isFile(%ended) SPC fileSize(%ended) SPC readTextFile(%ended), "1 7 first\n");
%writer = new FileObject();
%writer.openForWrite(%ended);
%writer.writeLine("second");
%writer.delete();
checkEq("a file rewritten and ended by delete()", fileSize(%ended) SPC readTextFile(%ended), "8 second\n");
%writer = new FileObject();
%writer.openForAppend(%ended);
%writer.writeLine("third");
%writer.delete();
checkEq("an append ended by delete()", fileSize(%ended) SPC readTextFile(%ended), "15 second\nthird\n");

// Two objects appending to one file at once (a log and a score keeper):
// each adds its lines to the file as it stands when it closes, and neither
// puts back what the file held when it opened.
%shared = checkPath("shared.txt");
writeTextFile(%shared, "orig");
%log = new FileObject();
%scores = new FileObject();
%log.openForAppend(%shared);
%scores.openForAppend(%shared);
%log.writeLine("a1");
%scores.writeLine("b1");
%log.writeLine("a2");
%scores.writeLine("b2");
%log.close();
checkEq("the first append to close", readTextFile(%shared), "orig\na1\na2\n");
%scores.close();
checkEq("the second adds to the first", readTextFile(%shared), "orig\na1\na2\nb1\nb2\n");
%log.openForAppend(%shared);
%log.writeLine("a3");
writeTextFile(%shared, "rewritten");
%log.delete();
checkEq("an append to a file written anew meanwhile", readTextFile(%shared), "rewritten\na3\n");
%scores.delete();

// An append to a file whose last line has no line end (as an editor may
// leave it) starts a line of its own, also after a comment: what it adds
// reads back and runs.
%unended = checkPath("unended.cs");
%exported = checkPath("unendedExport.cs");
pathCopy("files/unended/comment.cs", %unended, false);
pathCopy("files/unended/comment.cs", %exported, false);
%file.openForAppend(%unended);
%file.writeLine("$Unended::appended = 2;");
%file.close();
checkEq("an append after no line end", getRecord(readTextFile(%unended), 1), "$Unended::appended = 2;");
$Unended::exported = 3;
export("$Unended::exported", %exported, true);
$Unended::comment = "";
$Unended::appended = "";
$Unended::exported = "";
$Scripts::ignoreDSOs = true;
exec(%unended);
exec(%exported);
$Scripts::ignoreDSOs = false;
checkEq("what the appends added runs", $Unended::comment SPC $Unended::appended SPC $Unended::exported, "1 2 3");

// Line ends: CR LF, a lone CR and a lone LF all end a line; a last line
// without an end is read whole.
%file.openForWrite(%path);
%file.writeLine("a\rb\nc\r\rd");
%file.close();
check("openForRead", %file.openForRead(%path));
for (%lines = ""; !%file.isEOF(); )
   %lines = %lines @ "<" @ %file.readLine() @ ">";
checkEq("every line end", %lines, "<a><b><c><><d>");
checkEq("past the end", "[" @ %file.readLine() @ "]" @ %file.isEOF(), "[]1");

// Writes go nowhere while the object reads, or after it closed.
%file.openForRead(%path);
%file.writeLine("ignored");
%file.close();
%file.writeLine("ignored too");
checkEq("a read-only object writes nothing", readTextFile(%path), "a\nb\nc\n\nd\n");
checkEq("a closed object reads nothing", "[" @ %file.readLine() @ "]" @ %file.isEOF(), "[]1");
check("a missing file does not open", !%file.openForRead(checkPath("missing.txt")));
check("and leaves the object at its end", %file.isEOF());

// writeObject writes the object's declaration.
new ScriptObject(Written) { speed = "fast"; };
%file.openForWrite(%path);
%file.writeObject(Written);
%file.writeObject(Written, "// prepended");
checkEq("writeObject of nothing", captureOutput(%file @ ".writeObject(NothingNamedSo);"),
        "FileObject::writeObject - Invalid Object!\n");
%file.close();
checkEq("written objects", readTextFile(%path),
        "\n" @
        "new ScriptObject(Written) {\n" @
        "   canSaveDynamicFields = \"1\";\n" @
        "      speed = \"fast\";\n" @
        "};\n" @
        "\n" @
        "// prepended" @
        "new ScriptObject(Written) {\n" @
        "   canSaveDynamicFields = \"1\";\n" @
        "      speed = \"fast\";\n" @
        "};\n" @
        "\n");
Written.delete();

// Writes stay inside the game folder.
%refused = "../fileobject_escape.txt" TAB "/tmp/fileobject_escape.txt" TAB
           checkPath("../../../fileobject_escape.txt") TAB "loose_at_the_top.txt";
for (%i = 0; %i < getFieldCount(%refused); %i++) {
   check("refused: " @ getField(%refused, %i), !%file.openForWrite(getField(%refused, %i)));
   check("refused for appending: " @ getField(%refused, %i), !%file.openForAppend(getField(%refused, %i)));
}
check("nothing was made at the top", !isFile("loose_at_the_top.txt"));

%file.delete();
checkDone();
