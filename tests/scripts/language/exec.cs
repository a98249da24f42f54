// Running script files and text: exec compiles to a .dso beside the script and
// loads that while it is current, compile, $Scripts::ignoreDSOs, mission files,
// no-calls runs, eval, and the messages of missing, empty and broken scripts.

// A compiled file is trusted only when strictly newer than its script, and
// one written within the file system's clock step of the script is not: the
// scripts whose compiled files are to be used are written, and then compiled
// once the clock has moved on, at the end of this test.
%a = checkPath("a.cs");
writeTextFile(%a, "echo(\"first\");");
%c = checkPath("c.cs");
writeTextFile(%c, "$execCompiledRan = 1;");

function checkCompiledFiles(%a, %c)
{
   checkEq("the first exec compiles", captureOutput("echo(exec(\"" @ %a @ "\"));"),
           "Compiling " @ %a @ "...\nLoading compiled script " @ %a @ ".\nfirst\n1\n");
   check("the compiled file is written beside the script", isFile(%a @ ".dso"));
   checkEq("a current compiled file is loaded without compiling", captureOutput("exec(\"" @ %a @ "\");"),
           "Loading compiled script " @ %a @ ".\nfirst\n");
   writeTextFile(%a, "echo(\"second\");");
   checkEq("an edited script compiles again", captureOutput("exec(\"" @ %a @ "\");"),
           "Compiling " @ %a @ "...\nLoading compiled script " @ %a @ ".\nsecond\n");
   fileDelete(%a);
   checkEq("the compiled file runs without its script", captureOutput("exec(\"" @ %a @ "\");"),
           "Loading compiled script " @ %a @ ".\nsecond\n");
   fileDelete(%a @ ".dso");

   // compile writes the compiled file without running anything.
   checkEq("compile", captureOutput("echo(compile(\"" @ %c @ "\"));"), "Compiling " @ %c @ "...\n1\n");
   check("compile runs nothing", $execCompiledRan $= "");
   checkEq("exec then loads what compile wrote", captureOutput("exec(\"" @ %c @ "\");"),
           "Loading compiled script " @ %c @ ".\n");
   checkEq("and runs it", $execCompiledRan, 1);
   checkDone();
}

// Editor scripts compile to .edso.
%ed = checkPath("tool.ed.cs");
writeTextFile(%ed, "$execEditor = 1;");
exec(%ed);
check("an editor script compiles to .edso", isFile(%ed @ ".edso") && !isFile(%ed @ ".dso"));

// Without compiled files: $Scripts::ignoreDSOs and mission files.
%i = checkPath("ignored.cs");
writeTextFile(%i, "echo(\"ignored\");");
$Scripts::ignoreDSOs = true;
checkEq("ignoreDSOs runs the text at once", captureOutput("exec(\"" @ %i @ "\");"),
        "Executing " @ %i @ ".\nignored\n");
$Scripts::ignoreDSOs = false;
check("and writes no compiled file", !isFile(%i @ ".dso"));
%m = checkPath("level.mis");
writeTextFile(%m, "echo(\"mission\");");
checkEq("a mission file is never compiled to a file", captureOutput("exec(\"" @ %m @ "\");"),
        "Executing " @ %m @ ".\nmission\n");
check("no compiled mission file", !isFile(%m @ ".dso"));

// The running file's name is in $Con::File.
%n = checkPath("named.cs");
writeTextFile(%n, "$execFileSeen = $Con::File;");
exec(%n);
checkEq("$Con::File names the running script", $execFileSeen, %n);

// A no-calls run sets variables but defines, creates and calls nothing.
%nc = checkPath("nocalls.cs");
writeTextFile(%nc, "function ncDefined() {} $ncVar = 5; echo(\"called\"); new ScriptObject(NcMade);");
checkEq("a no-calls run calls nothing", captureOutput("exec(\"" @ %nc @ "\", true);"),
        "Compiling " @ %nc @ "...\nLoading compiled script " @ %nc @ ".\n");
checkEq("but sets variables", $ncVar, 5);
check("and creates no object", !isObject(NcMade));
checkEq("and defines no function", captureOutput("ncDefined();"),
        "<input> (1): Unable to find function ncDefined\n");

// Nested exec.
%outer = checkPath("outer.cs");
%inner = checkPath("inner.cs");
writeTextFile(%inner, "$execOrder = $execOrder @ \"i\";");
writeTextFile(%outer, "$execOrder = \"o\"; exec(\"" @ %inner @ "\"); $execOrder = $execOrder @ \"o\";");
exec(%outer);
checkEq("exec inside exec", $execOrder, "oio");

// Failures.
%empty = checkPath("empty.cs");
writeTextFile(%empty, "");
%noExt = checkPath("noext");
%missing = checkPath("missing.cs");
checkEq("a name without extension", captureOutput("echo(exec(\"" @ %noExt @ "\"));"),
        "exec: invalid script file name " @ %noExt @ ".\n0\n");
checkEq("a missing script", captureOutput("echo(exec(\"" @ %missing @ "\"));"),
        "Missing file: " @ %missing @ "!\n0\n");
checkEq("an empty script", captureOutput("echo(exec(\"" @ %empty @ "\"));"),
        "exec: invalid script file " @ %empty @ ".\n0\n");
checkEq("compiling a missing script", captureOutput("echo(compile(\"" @ %missing @ "\"));"),
        "compile: invalid script file " @ %missing @ ".\n0\n");

// A syntax error is reported with its place, and the script does not run;
// neither does a compiled file left from before the error.
%bad = checkPath("bad.cs");
writeTextFile(%bad, "$badRan = \"old\";");
exec(%bad);
$badRan = "";
$ScriptError = "";
writeTextFile(%bad, "$badRan = 1;\n$a = 1\n$b = 2;\nx = 3;");
checkEq("a syntax error", captureOutput("echo(exec(\"" @ %bad @ "\"));"),
        "Compiling " @ %bad @ "...\n" @
        %bad @ " Line: 2 - parse error: expected ';'\n" @
        ">>> Advanced script error report.  Line 2.\n" @
        ">>> Some error context, with ## on sides of error halt:\n" @
        "$badRan = 1;\n$a = 1\n$b ##=## 2;\nx = 3;\n\n" @
        ">>> Error report complete.\n\n" @
        "0\n");
checkEq("nothing of a broken script runs", $badRan, "");
checkEq("$ScriptError names the error", $ScriptError, %bad @ " Line: 2 - Syntax error.");
%hash = $ScriptErrorHash;
check("$ScriptErrorHash counts errors from 1000", %hash >= 1000);
eval("$a = ;");
checkEq("errors in text without a file name touch neither global", $ScriptError,
        %bad @ " Line: 2 - Syntax error.");
exec(%bad);
checkEq("$ScriptError collects one line per error", $ScriptError,
        %bad @ " Line: 2 - Syntax error.\n" @ %bad @ " Line: 2 - Syntax error.");
checkEq("$ScriptErrorHash rises with each error in a file", $ScriptErrorHash, %hash + 1);

// eval reports its error alone and gives nothing.
checkEq("a syntax error in eval", captureOutput("echo(\"[\" @ eval(\"$a = ;\") @ \"]\");"), "parse error\n[]\n");
checkEq("eval runs statements", eval("$evalSet = 3; return $evalSet * 2;"), 6);

schedule(100, 0, "checkCompiledFiles", %a, %c);
