// SimSet and SimGroup: membership, order and reordering, listing, sets that
// forget deleted members, groups that own theirs, and the messages of bad
// requests.

function names(%set)
{
   %out = "";
   for (%i = 0; %i < %set.getCount(); %i++)
      %out = %out @ %set.getObject(%i).getName() @ " ";
   return %out;
}

new SimSet(Letters);
new ScriptObject(La);
new ScriptObject(Lb);
new ScriptObject(Lc);
Letters.add(La);
Letters.add(La);
checkEq("adding twice keeps one entry", Letters.getCount(), 1);
Letters.remove(La);
checkEq("removing once removes it", Letters.getCount(), 0);
checkEq("add several, one missing", captureOutput("Letters.add(La, Lb, Lc, NotThere);"),
        "Set::add: Object \"NotThere\" doesn't exist\n");
checkEq("set order", names(Letters), "La Lb Lc ");
check("isMember", Letters.isMember(Lb) && !Letters.isMember(Letters));
checkEq("isMember of no object", captureOutput("echo(Letters.isMember(Ghost));"),
        "SimSet::isMember: Ghost is not an object.\n0\n");

Letters.reorderChild(Lc, La);
checkEq("reorderChild puts the first before the second", names(Letters), "Lc La Lb ");
Letters.pushToBack(Lc);
checkEq("pushToBack", names(Letters), "La Lb Lc ");
Letters.pushToBack(Lc);
checkEq("pushToBack of the last changes nothing", names(Letters), "La Lb Lc ");
Letters.bringToFront(Lc);
checkEq("bringToFront", names(Letters), "Lc La Lb ");

checkEq("getObject out of range", captureOutput("echo(Letters.getObject(-1), Letters.getObject(3));"),
        "Set::getObject index out of range.\nSet::getObject index out of range.\n-1-1\n");
checkEq("removing a non-member", captureOutput("Letters.remove(Letters);"),
        "Set::remove: Object \"Letters\" does not exist in set\n");
checkEq("listObjects", captureOutput("Letters.listObjects();"),
        "   " @ nameToID(Lc) @ ",\"Lc\": ScriptObject \n" @
        "   " @ nameToID(La) @ ",\"La\": ScriptObject \n" @
        "   " @ nameToID(Lb) @ ",\"Lb\": ScriptObject \n");

// Sets forget deleted members; members may be in many sets; clear keeps them.
new SimSet(Second);
Second.add(La, Lb);
Lb.delete();
checkEq("a deleted member leaves every set", names(Letters) @ "| " @ names(Second), "Lc La | La ");
Letters.clear();
checkEq("clear empties the set", Letters.getCount(), 0);
check("and leaves the objects", isObject(La) && isObject(Lc));
checkEq("a member of a set is found by path", nameToID("Second/La"), nameToID(La));

// Groups own their members: one group at a time, named lookups, deletion.
new SimGroup(GroupA);
new SimGroup(GroupB);
GroupA.add(La);
checkEq("a group takes an object", La.getGroup(), nameToID(GroupA));
GroupB.add(La);
checkEq("joining another group leaves the first", GroupA.getCount() SPC (La.getGroup() == nameToID(GroupB)), "0 1");
check("sets keep the object when its group changes", Second.isMember(La));
checkEq("a group cannot hold itself", captureOutput("GroupA.add(GroupA);"),
        "SimGroup::addObject - (" @ nameToID(GroupA) @ ") can't add self!\n");
GroupB.add(GroupA);
GroupA.add(Lc);
checkEq("listObjects marks sets and groups", captureOutput("GroupB.listObjects();"),
        "   " @ nameToID(La) @ ",\"La\": ScriptObject \n" @
        "   " @ nameToID(GroupA) @ ",\"GroupA\": SimGroup (g)\n");
Lc.setInternalName("deep");
La.setInternalName("near");
checkEq("findObjectByInternalName", GroupB.findObjectByInternalName("near"), nameToID(La));
checkEq("does not search subgroups unless asked", GroupB.findObjectByInternalName("deep"), 0);
checkEq("and does when asked", GroupB.findObjectByInternalName("deep", true), nameToID(Lc));
GroupB.clear();
check("clear on a group leaves its members without a group",
      isObject(La) && isObject(GroupA) && La.getGroup() == -1 && GroupB.getCount() == 0);
RootGroup.add(La);

new SimGroup(Doomed) { new ScriptObject(D1); new SimSet(D2); };
Second.add(D1);
Doomed.delete();
check("deleting a group deletes its members", !isObject(D1) && !isObject(D2));
checkEq("and they leave their sets", names(Second), "La ");

new SimGroup(Holder) { new ScriptObject(Held); };
Held.delete();
checkEq("a deleted member leaves its group", Holder.getCount(), 0);

// clear() from a member's removal callback while its group is deleted: the
// group is already unregistering its members, so there is nothing to clear
// (this spun forever once).
function ClearsGroup::onRemove(%this)
{
   Clearing.clear();
   $Sets::cleared = $Sets::cleared @ %this.tag;
}
new SimGroup(Clearing) {
   new ScriptObject() { class = ClearsGroup; tag = "a"; };
   new ScriptObject(Plain);
   new ScriptObject() { class = ClearsGroup; tag = "b"; };
};
Clearing.delete();
checkEq("a group deleted while members clear it", isObject(Clearing) SPC isObject(Plain) SPC $Sets::cleared,
        "0 0 ba");

%objects = "Letters Second La Lc GroupA GroupB Holder";
for (%i = 0; %i < getWordCount(%objects); %i++)
   getWord(%objects, %i).delete();
checkDone();
