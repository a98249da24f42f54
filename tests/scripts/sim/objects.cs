// Sim objects as scripts make and find them: new and delete, ids and names,
// paths through groups, fields declared and dynamic, copies from a parent
// object, class queries, the instant group, and the messages of failures.

// Creation, ids and names.
%a = new ScriptObject(ObjA);
check("new gives the id", %a == ObjA.getId() && %a > 1026);
%b = new ScriptObject();
checkEq("ids rise by one", %b, %a + 1);
checkEq("an unnamed object has no name", "[" @ %b.getName() @ "]", "[]");
check("isObject by name, id and id text", isObject(ObjA) && isObject(%a) && isObject(%a @ ""));
check("isObject of 0 and the empty text", !isObject(0) && !isObject(""));
checkEq("nameToID", nameToID(objA), %a);
checkEq("nameToID of an unknown name", nameToID(NeverNamedAnything), -1);
checkEq("an id text with trailing letters is its id", nameToID(%a @ "abc"), %a);

%b.setName("ObjB");
checkEq("setName", nameToID(ObjB), %b);
%b.setName("");
check("an empty name removes it", !isObject(ObjB));
%c1 = new ScriptObject(Twin);
%c2 = new ScriptObject(twin);
checkEq("of two objects with one name the newer is found", nameToID(TWIN), %c2);
%c2.delete();
checkEq("and the older again when it goes", nameToID(Twin), %c1);
%c1.delete();

%b.delete();
%next = new ScriptObject();
check("ids are never reused", %next > %b);
%next.delete();
check("a deleted object is gone", !isObject(%b));
checkEq("a call on a deleted object", captureOutput(%b @ ".getId();"),
        "<input> (1): Unable to find object: '" @ %b @ "' attempting to call function 'getId'\n");

// Paths through groups.
checkEq("the root group", RootGroup.getId(), -1);
new SimGroup(PathOuter) {
   new SimGroup(PathInner) {
      new ScriptObject(PathLeaf) { v = 3; };
   };
};
checkEq("a path of names", nameToID("PathOuter/PathInner/PathLeaf"), nameToID(PathLeaf));
checkEq("a path from an id", nameToID(nameToID(PathOuter) @ "/pathinner/pathleaf"), nameToID(PathLeaf));
checkEq("a path from the root", nameToID("/PathOuter/PathInner"), nameToID(PathInner));
checkEq("a path through a missing member", nameToID("PathOuter/Nothing"), -1);
checkEq("a path as an object in an expression", "PathOuter/PathInner/PathLeaf".v, 3);

// Fields: assigned in the body or later, arrays, dynamic field queries.
new ScriptObject(Fields) { x = 1; y = "a b"; z[2] = 3; list[1, "k"] = 9; };
checkEq("body fields", Fields.x @ "|" @ Fields.y @ "|" @ Fields.z2 @ "|" @ Fields.list[1, k], "1|a b|3|9");
Fields.w = Fields.x + 4;
Fields.x++;
Fields.y = Fields.y @ " c";
checkEq("fields take assignments", Fields.w SPC Fields.x SPC Fields.y, "5 2 a b c");
checkEq("an unset field is empty", "[" @ Fields.nothing @ "]", "[]");
checkEq("getFieldValue", Fields.getFieldValue("list1_k"), 9);
check("setFieldValue", Fields.setFieldValue("fresh", "new"));
checkEq("setFieldValue stores a dynamic field", Fields.fresh, "new");
checkEq("dynamic field count", Fields.getDynamicFieldCount(), 6);
Fields.fresh = "";
checkEq("an emptied field goes", Fields.getDynamicFieldCount(), 5);
%listed = "";
for (%i = 0; %i < Fields.getDynamicFieldCount(); %i++)
   %listed = %listed SPC strreplace(Fields.getDynamicField(%i), "\t", "=");
check("every dynamic field is listed with its value",
        strstr(%listed, " x=2") >= 0 && strstr(%listed, " y=a b c") >= 0 && strstr(%listed, " z2=3") >= 0 &&
        strstr(%listed, " list1_k=9") >= 0 && strstr(%listed, " w=5") >= 0);
checkEq("a dynamic field index out of range", captureOutput("echo(\"[\" @ Fields.getDynamicField(9) @ \"]\");"),
        "Invalid dynamic field index passed to SimObject::getDynamicField!\n[]\n");

// A parent object's fields are copied into the new one.
new ScriptObject(Copy : Fields) { y = "own"; };
checkEq("copied fields", Copy.x SPC Copy.y SPC Copy.z2, "2 own 3");
checkEq("a missing parent object", captureOutput("new ScriptObject(Orphan : NoParentHere) { y = 2; };"),
        "<input> (1): Unable to find parent object NoParentHere for ScriptObject.\n");
checkEq("the object is made anyway", Orphan.y, 2);

// Class queries.
checkEq("getClassName", Fields.getClassName(), "ScriptObject");
check("isMemberOfClass of its classes", Fields.isMemberOfClass("simobject") && Fields.isMemberOfClass(ScriptObject));
check("isMemberOfClass of another class", !Fields.isMemberOfClass(SimSet));
check("a group is a set", PathOuter.isMemberOfClass(SimSet));
check("isMethod", Fields.isMethod("getId") && !Fields.isMethod("noSuchMethod"));
checkEq("getType of a script object", Fields.getType(), 0);
checkEq("getGroup", Fields.getGroup(), RootGroup.getId());
checkEq("dumpClassHierarchy", captureOutput("PathOuter.dumpClassHierarchy();"),
        "SimGroup ->\nSimSet ->\nSimObject ->\n");
check("isChildOfGroup", PathLeaf.isChildOfGroup(nameToID(PathOuter)) && !PathLeaf.isChildOfGroup(nameToID(GuiGroup)));
check("isChildOfGroup takes ids only", !PathLeaf.isChildOfGroup(PathOuter));
Fields.setInternalName("inner");
checkEq("internal names", Fields.getInternalName(), "inner");

%dump = captureOutput("Fields.dump();");
check("dump lists declared fields", strpos(%dump, "Member Fields:\n") >= 0 && strpos(%dump, "  class = \"\"\n") > 0);
check("dump lists dynamic fields", strpos(%dump, "Tagged Fields:\n") > 0 && strpos(%dump, "  y = \"a b c\"\n") > 0);
check("dump lists methods", strpos(%dump, "Methods:\n") > 0 && strpos(%dump, "  getId() - obj.getId()\n") > 0);

// Unknown classes and the instant group.
checkEq("an unknown class", captureOutput("$made = new NoSuchClass(Nope) { x = 1; };"),
        "<input> (1): Unable to instantiate non-conobject class NoSuchClass.\n");
checkEq("creates nothing", $made SPC isObject(Nope), "0 0");
new SimGroup(Instant);
$instantGroup = Instant;
%inGroup = new ScriptObject();
$instantGroup = "";
%inRoot = new ScriptObject();
checkEq("new objects join $instantGroup", %inGroup.getGroup(), nameToID(Instant));
checkEq("or the root group", %inRoot.getGroup(), RootGroup.getId());
new SimSet(PlainSet) { new ScriptObject(InPlainSet); };
check("a child of a set joins the set and stays in the root group",
      PlainSet.isMember(InPlainSet) && InPlainSet.getGroup() == RootGroup.getId());

%objects = "ObjA Fields Copy Orphan PathOuter Instant PlainSet InPlainSet" SPC %inRoot;
for (%i = 0; %i < getWordCount(%objects); %i++)
   getWord(%objects, %i).delete();
check("a group's members go with it", !isObject(PathLeaf) && !isObject(%inGroup));
checkDone();
