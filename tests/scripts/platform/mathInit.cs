// mathInit installs the math routines for the named processor extensions.
%out = captureOutput("mathInit(\"C\", \"FPU\");");
checkEq("an explicit set installs the C and FPU routines", %out,
   "Math Init:\n   Installing Standard C extensions\n   Installing Assembly extensions\n" @
   "   Installing FPU extensions\n \n");

%out = captureOutput("mathInit(\"fpu\", \"Warp\");");
check("words are matched without case", strstr(%out, "   Installing FPU extensions\n") >= 0);
check("an unknown word is named and skipped",
   strstr(%out, "Error: MathInit(): ignoring unknown math extension 'Warp'\n") >= 0);

%out = captureOutput("mathInit(\"SSE\", \"DETECT\");");
check("DETECT installs what the processor has", strstr(%out, "Math Init:\n") == 0);
checkDone();
