// Namespaces and packages: functions defined in a namespace, Parent:: calls,
// packages stacked over earlier definitions and taken away again, call(),
// backtrace and trace.

function NsA::who(%x) { return "A" @ %x; }
function NsA::onlyA() { return "onlyA"; }
checkEq("a namespace function", NsA::who(1), "A1");
checkEq("namespace names ignore case", nsa::WHO(2), "A2");

// Script objects link their class under their superclass: NsB's Parent is NsA.
new ScriptObject(NsLinker) { class = NsB; superClass = NsA; };
function NsB::who(%x) { return "B" @ Parent::who(%x); }
checkEq("Parent:: reaches the parent namespace", NsB::who(3), "BA3");
checkEq("a method of the parent is found from the child", NsLinker.onlyA(), "onlyA");
checkEq("a namespace without the function", captureOutput("NsA::nothing();"),
        "<input> (1): Unable to find function NsA::nothing\n");

// A second parent for the same namespace is refused; the object then ends its
// chain at the last link that held.
checkEq("a namespace keeps its first parent",
        captureOutput("new ScriptObject(NsRelinker) { class = NsB; superClass = NsOther; };"),
        "Error: cannot change namespace parent linkage for NsB from NsA to NsOther.\n");
checkEq("the first parent still answers", NsB::who(4), "BA4");
check("the refused class is not in the object's chain", !NsRelinker.isMethod("who"));
checkEq("removing the object unlinks what it linked", captureOutput("NsRelinker.delete();"),
        "Error, cannot unlink namespace parent linkage for NsRelinker for NsOther.\n");

// Packages replace functions while active; Parent:: reaches what they hid.
function greet() { return "base"; }
function callGreet() { return greet(); }
function NsA::greet() { return "A-base"; }
package PkgOne {
   function greet() { return "one(" @ Parent::greet() @ ")"; }
   function NsA::greet() { return "A-one"; }
   function onlyInPackage() { return "here"; }
};
package PkgTwo {
   function greet() { return "two(" @ Parent::greet() @ ")"; }
};
check("a declared package is a package", isPackage(PkgOne));
check("names ignore case", isPackage(pkgtwo));
check("a namespace is not a package", !isPackage(NsA));
checkEq("nothing active", callGreet() SPC NsA::greet(), "base A-base");
activatePackage(PkgOne);
checkEq("one package", callGreet() SPC NsA::greet(), "one(base) A-one");
checkEq("a package-only function", onlyInPackage(), "here");
activatePackage(PkgTwo);
activatePackage(PkgTwo);
checkEq("two packages stack", callGreet(), "two(one(base))");
deactivatePackage(PkgTwo);
checkEq("the later package goes", callGreet(), "one(base)");
activatePackage(PkgTwo);
deactivatePackage(PkgOne);
checkEq("deactivating a package takes every later one with it", callGreet() SPC NsA::greet(), "base A-base");
checkEq("a package-only function goes with its package", captureOutput("onlyInPackage();"),
        "<input> (1): Unable to find function onlyInPackage\n");
deactivatePackage(NeverDeclared);
checkEq("deactivating an unknown package changes nothing", callGreet(), "base");

// A function defined while its package is inactive is defined in the package.
package PkgLate {
   function lateOne() { return "late"; }
};
checkEq("a package function is absent until activated", captureOutput("lateOne();"),
        "<input> (1): Unable to find function lateOne\n");
activatePackage(PkgLate);
checkEq("and present after", lateOne(), "late");
deactivatePackage(PkgLate);
checkEq("and absent again", captureOutput("lateOne();"), "<input> (1): Unable to find function lateOne\n");

// A package of many functions over many others, some its own alone, comes
// and goes: every call reaches what the packages then active give, the
// functions that only it had go with it, and the others stay found.
for (%i = 0; %i < 200; %i++)
   eval("function manyBase" @ %i @ "() { return " @ %i @ "; }");
%package = "package ManyOver {";
for (%i = 0; %i < 50; %i++)
   %package = %package @ "function manyBase" @ %i @ "() { return \"over\" @ Parent::manyBase" @ %i @ "(); }";
for (%i = 0; %i < 100; %i++)
   %package = %package @ "function manyOwn" @ %i @ "() { return \"own" @ %i @ "\"; }";
eval(%package @ "};");
function manyCalls(%from, %to, %prefix)
{
   for (%i = %from; %i < %to; %i++)
      %out = %out @ eval("return " @ %prefix @ %i @ "();") @ ",";
   return %out;
}
function manyExpected(%from, %to, %before)
{
   for (%i = %from; %i < %to; %i++)
      %out = %out @ %before @ %i @ ",";
   return %out;
}
for (%round = 0; %round < 3; %round++) {
   activatePackage(ManyOver);
   checkEq("the package's functions, round " @ %round, manyCalls(0, 50, "manyBase"), manyExpected(0, 50, "over"));
   checkEq("the ones it leaves", manyCalls(50, 200, "manyBase"), manyExpected(50, 200, ""));
   checkEq("its own", manyCalls(0, 100, "manyOwn"), manyExpected(0, 100, "own"));
   deactivatePackage(ManyOver);
   checkEq("all back, round " @ %round, manyCalls(0, 200, "manyBase"), manyExpected(0, 200, ""));
   %gone = 0;
   for (%i = 0; %i < 100; %i++)
      %gone += captureOutput("manyOwn" @ %i @ "();") !$= "";
   checkEq("its own gone", %gone, 100);
}

// Functions defined while packages are active: a package that gains one
// takes its place among the active ones in the order they were activated,
// and a plain definition goes under every active package.
function layered() { return "base"; }
package LayerOne {
   function layered() { return "one(" @ Parent::layered() @ ")"; }
};
package LayerMid {
   function midOnly() { return "mid"; }
};
package LayerTwo {
   function layered() { return "two(" @ Parent::layered() @ ")"; }
};
activatePackage(LayerOne);
activatePackage(LayerMid);
activatePackage(LayerTwo);
checkEq("three active packages, the middle one without it", layered(), "two(one(base))");
package LayerMid {
   function layered() { return "mid(" @ Parent::layered() @ ")"; }
};
checkEq("a package given a function while active", layered() SPC midOnly(), "two(mid(one(base))) mid");
function layered() { return "new base"; }
checkEq("a plain definition goes under the packages", layered(), "two(mid(one(new base)))");
package LayerTwo {
   function layered() { return "TWO(" @ Parent::layered() @ ")"; }
};
checkEq("a package's function defined again in place", layered(), "TWO(mid(one(new base)))");
deactivatePackage(LayerMid);
checkEq("the later packages leave with the middle one", layered(), "one(new base)");
activatePackage(LayerTwo);
activatePackage(LayerMid);
checkEq("and come back in the new order", layered(), "mid(TWO(one(new base)))");
deactivatePackage(LayerOne);
checkEq("all off", layered(), "new base");

// call() and eval() run named functions and text.
function add(%a, %b) { return %a + %b; }
checkEq("call", call("add", 2, 3), 5);
checkEq("eval returns the value", eval("return add(4, 4);"), 8);

// backtrace names every frame, namespaces included.
function NsBack::inner() { backtrace(); }
function outerCall() { NsBack::inner(); }
%trace = captureOutput("outerCall();");
checkEq("backtrace ends with the running frames", getSubStr(%trace, strpos(%trace, "->outerCall"), 100),
        "->outerCall->NsBack::inner\n");
check("backtrace starts its line", strpos(%trace, "BackTrace: ->") == 0);

// trace prints every entry and exit, indented by the depth of the stack.
function traced(%a, %b) { return %a * %b; }
%out = captureOutput("trace(1); traced(6, 7); trace(0);");
checkEq("trace on", trim(getRecord(%out, 0)), "Console trace is on.");
checkEq("trace of an entry", trim(getRecord(%out, 1)), "Entering traced(6, 7)");
checkEq("trace of a return", trim(getRecord(%out, 2)), "Leaving traced() - return 42");
checkEq("trace off", trim(getRecord(%out, 3)), "Console trace is off.");
checkEq("traced lines are indented", getSubStr(getRecord(%out, 1), 0, 3), "   ");
checkEq("untraced lines are not", getRecord(%out, 3), "Console trace is off.");

NsLinker.delete();
checkDone();
