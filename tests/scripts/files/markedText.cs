// A text file saved with a UTF-8 byte order mark (files/fixtures/marked.txt:
// vim with "set bomb" and DOS line ends, as Notepad saves one): a FileObject
// reads its first line without the mark, as exec reads a script so saved,
// and keeps the same bytes where they stand later in a file.

%file = new FileObject();
check("the marked file opens", %file.openForRead("files/fixtures/marked.txt"));
%first = %file.readLine();
checkEq("its first line is the first key's", %first, "volume=7");
checkEq("so the key is found", getSubStr(%first, 0, strpos(%first, "=")), "volume");
checkEq("the next line", %file.readLine(), "name=Pat");
check("and the end", %file.isEOF());
%file.delete();

%later = checkPath("later.txt");
writeTextFile(%later, "first\n\xEF\xBB\xBFsecond");
checkEq("the bytes of a mark after the start stay", readTextFile(%later), "first\n\xEF\xBB\xBFsecond\n");

checkDone();
