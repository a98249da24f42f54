// What every game sees of the engine and its console: the version functions,
// the command line, the platform, the documentation dumps, the clipboard and
// the trace of file loads.

checkEq("the version", getVersionString() SPC getVersionNumber(), "Quessa Engine 1.4.2.0 1420");
checkEq("the build", getBuildString() SPC isDebugBuild(), "Release 0");
check("the compile time", strstr(getCompileTimeString(), " at ") > 0);
checkEq("the command line", $Game::argc SPC $Game::argv1 SPC $Game::argv2, "3 main.cs engine/console.cs");
checkEq("the executable is argument 0", fileName($Game::argv0), "quessa");
checkEq("the platform", $platform, "linux");
checkEq("the prompt", $Con::prompt, "% ");

// dumpConsoleFunctions prints the global functions as declarations, in their
// registration groups.
%functions = captureOutput("dumpConsoleFunctions();");
checkEq("the global namespace opens the dump", getRecord(%functions, 0), "namespace Global {");
check("a native function with its usage as comment",
      strstr(%functions, "   /*! Calculate the length of a string in characters. */\n" @
                         "   virtual int strlen(string str) {}\n") > 0);
check("a usage without parentheses is the comment",
      strstr(%functions, "   /*! Clear the screen. */\n   virtual void cls() {}\n") > 0);
check("a usage naming the function gives the arguments",
      strstr(%functions, "   virtual int getWordCount(text) {}\n") > 0);
check("registration groups open and close",
      strstr(%functions, "\n   /*! @name StringFunctions\n   \n   General string manipulation functions.\n   @{ */\n") > 0 &&
      strstr(%functions, "   /// @}\n") > 0);
check("script functions are listed too", strstr(%functions, "   virtual Script checkDone() {}\n") > 0);

// dumpConsoleClasses prints every class after its parent, with its fields.
%classes = captureOutput("dumpConsoleClasses();");
%simObject = strstr(%classes, "class  SimObject {\n  public:\n");
%simSet = strstr(%classes, "class  SimSet : public SimObject {\n");
%simGroup = strstr(%classes, "class  SimGroup : public SimSet {\n");
check("parents come before their children", %simObject >= 0 && %simObject < %simSet && %simSet < %simGroup);
check("fields in their groups", strstr(%classes, "   /*! @name Logging\n   @{ */\n") > 0);
check("an enumerated field", strstr(%classes, "   enumval level;\n") > 0);

// The clipboard.
check("setClipboard", setClipboard("copied text"));
checkEq("getClipboard", getClipboard(), "copied text");

// setEchoFileLoads traces every file the resource manager opens.
%file = checkPath("traced.txt");
writeTextFile(%file, "x");
setEchoFileLoads(true);
%trace = captureOutput("readTextFile(\"" @ %file @ "\");");
setEchoFileLoads(false);
checkEq("file loads are traced", %trace, "FILE ACCESS: " @ %file @ "\n");
checkEq("until switched off", captureOutput("readTextFile(\"" @ %file @ "\");"), "");

checkDone();
