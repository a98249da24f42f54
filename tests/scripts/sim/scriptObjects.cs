// ScriptObject and ScriptGroup: methods found through the object's name, its
// class and its superclass, the onAdd and onRemove callbacks, and objects
// deleting themselves or others while their callbacks run.

function SoBase::describe(%this) { return "base"; }
function SoBase::baseOnly(%this) { return "baseOnly of " @ %this.getName(); }
function SoClass::describe(%this) { return "class>" @ Parent::describe(%this); }
function SoNamed::describe(%this) { return "named>" @ Parent::describe(%this); }
function SoClass::onAdd(%this)
{
   $soLog = $soLog @ "add:" @ %this.getName() @ ":" @ isObject(%this) @ ":" @ %this.v @ " ";
}
function SoClass::onRemove(%this)
{
   $soLog = $soLog @ "remove:" @ %this.getName() @ " ";
}

$soLog = "";
new ScriptObject(SoNamed) { class = SoClass; superClass = SoBase; v = 7; };
checkEq("onAdd runs once registered, with the fields set", $soLog, "add:SoNamed:1:7 ");
checkEq("name, then class, then superclass", SoNamed.describe(), "named>class>base");
checkEq("a superclass method", SoNamed.baseOnly(), "baseOnly of SoNamed");
checkEq("ScriptObject methods below them all", SoNamed.getClassName(), "ScriptObject");

// A second object of the same class keeps the class linked when the first goes.
new ScriptObject(SoOther) { class = SoClass; superClass = SoBase; };
$soLog = "";
SoNamed.delete();
checkEq("onRemove", $soLog, "remove:SoNamed ");
checkEq("the class still answers for the other object", SoOther.describe(), "class>base");
SoOther.delete();

// Without class or name an object answers as a ScriptObject.
function ScriptObject::plainHello(%this) { return "plain " @ %this.getClassName(); }
%plain = new ScriptObject();
checkEq("the ScriptObject namespace", %plain.plainHello(), "plain ScriptObject");
checkEq("an unknown method", captureOutput(%plain @ ".noSuchMethod();"),
        "<input> (1): Unknown command noSuchMethod.\n" @
        "  Object (" @ %plain @ ") ScriptObject -> SimObject\n");
%plain.delete();

// internalName and canSaveDynamicFields are the members every object has,
// on script objects and groups as on any other: set by name in a
// declaration, found by findObjectByInternalName, obeyed by save().
new ScriptGroup(SoHolder) {
   internalName = "box";
   new ScriptObject(SoHidden) { internalName = "secret"; };
};
new SimGroup(SoOuter) { new ScriptGroup(SoInner) { internalName = "inner"; }; };
checkEq("an internal name set by name", SoHidden.getInternalName() SPC SoHolder.getInternalName(), "secret box");
checkEq("is no dynamic field", SoHidden.getDynamicFieldCount() SPC SoHolder.getDynamicFieldCount(), "0 0");
checkEq("a script object is found by it", SoHolder.findObjectByInternalName("secret"), nameToID(SoHidden));
checkEq("and a script group", SoOuter.findObjectByInternalName("inner"), nameToID(SoInner));
SoOuter.delete();
%file = checkPath("unsavedFields.cs");
SoHidden.note = "object's own";
SoHolder.note = "group's own";
SoHidden.canSaveDynamicFields = false;
SoHolder.setFieldValue("canSaveDynamicFields", 0);
check("saved", SoHolder.save(%file));
%text = readTextFile(%file);
checkEq("save leaves out the fields it was told to", strstr(%text, "own"), -1);
check("and keeps the members", strstr(%text, "internalName = \"secret\"") > 0 &&
      strstr(%text, "internalName = \"box\"") > 0);
SoHolder.delete();
exec(%file);
checkEq("read back", SoHidden.getInternalName() SPC SoHidden.canSaveDynamicFields SPC SoHidden.note SPC
        SoHolder.canSaveDynamicFields SPC SoHolder.findObjectByInternalName("secret"),
        "secret 0  0 " @ nameToID(SoHidden));
SoHolder.delete();

// A ScriptGroup's onRemove still sees its members; members go after it.
function SoGroup::onRemove(%this)
{
   $soLog = $soLog @ "group sees " @ %this.getCount() @ " ";
}
function SoMember::onRemove(%this)
{
   $soLog = $soLog @ %this.getName() @ " ";
}
new ScriptGroup(SoGroupA) {
   class = SoGroup;
   new ScriptObject(SoM1) { class = SoMember; };
   new ScriptObject(SoM2) { class = SoMember; };
   new SimGroup(SoSub) { new ScriptObject(SoM3) { class = SoMember; }; };
};
checkEq("getClassName of a script group", SoGroupA.getClassName(), "ScriptGroup");
check("a script group is a group", SoGroupA.isMemberOfClass(SimGroup));
$soLog = "";
SoGroupA.delete();
checkEq("members are removed after the group's callback, newest first", $soLog, "group sees 3 SoM3 SoM2 SoM1 ");
check("every member is gone", !isObject(SoM1) && !isObject(SoM3) && !isObject(SoSub));

// An object deleting itself in onAdd fails its registration.
function SoSelfDelete::onAdd(%this) { %this.delete(); }
checkEq("self-deletion in onAdd", captureOutput("$made = new ScriptObject(SoGone) { class = SoSelfDelete; };"),
        "<input> (1): Register object failed for object SoGone of class ScriptObject.\n");
checkEq("creates nothing", $made SPC isObject(SoGone), "0 0");

// An object deleting itself in one of its methods: the method finishes.
function SoSuicide::finish(%this)
{
   %id = %this.getId();
   %this.delete();
   return "finished " @ (%id > 0);
}
new ScriptObject(SoSuicider) { class = SoSuicide; };
checkEq("a method that deletes its object runs to its end", SoSuicider.finish(), "finished 1");
check("and the object is gone", !isObject(SoSuicider));

// A member's onRemove deleting a sibling while the group goes.
function SoKiller::onRemove(%this)
{
   if (isObject(SoVictim))
      SoVictim.delete();
   $soLog = $soLog @ "killer ";
}
function SoVictimClass::onRemove(%this)
{
   $soLog = $soLog @ "victim ";
}
new SimGroup(SoCrowd) {
   new ScriptObject(SoVictim) { class = SoVictimClass; };
   new ScriptObject(SoKillerObj) { class = SoKiller; };
};
$soLog = "";
SoCrowd.delete();
checkEq("a sibling deleted during its group's deletion is removed once", $soLog, "victim killer ");
check("all gone", !isObject(SoVictim) && !isObject(SoKillerObj) && !isObject(SoCrowd));

checkDone();
