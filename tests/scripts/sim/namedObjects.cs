// Named objects come and go without leaving their names behind: a name's
// own functions and the classes other objects still use stay, and a group
// keeps the order of the members that remain.

function Keeper::greet(%this)
{
   return "hello from " @ %this.getName();
}

function Shared::kind(%this)
{
   return "shared";
}

for (%i = 0; %i < 3; %i++) {
   %o = new ScriptObject(Keeper);
   checkEq("the name's own function, round " @ %i, %o.greet(), "hello from Keeper");
   %o.delete();
}

%a = new ScriptObject(Renamed) { class = "Shared"; };
%twin = new ScriptObject() { class = "Shared"; };
checkEq("linked under its class", %a.kind(), "shared");
%a.delete();
checkEq("the class stays for the object still using it", %twin.kind(), "shared");
%b = new ScriptObject(Renamed) { class = "Other"; };
check("a name given back no longer reaches its first class", !%b.isMethod("kind"));
%b.delete();
%twin.delete();

// Churn: many names made, found and deleted.
for (%i = 0; %i < 2000; %i++) {
   %o = new ScriptObject("Churn" @ %i) { class = "Shared"; };
   if (%i >= 10)
      ("Churn" @ (%i - 10)).delete();
}
checkEq("the last names still answer", ("Churn" @ 1999).kind(), "shared");
check("the deleted ones are gone", !isObject("Churn0") && !isObject("Churn1989"));
for (%i = 1990; %i < 2000; %i++)
   ("Churn" @ %i).delete();

%g = new SimGroup(Ordered);
for (%i = 0; %i < 10; %i++)
   %g.add(new ScriptObject("Member" @ %i));
Member3.delete();
Member7.delete();
Member0.delete();
%g.remove(Member5);
Member5.delete();
%names = "";
for (%i = 0; %i < %g.getCount(); %i++)
   %names = %names SPC %g.getObject(%i).getName();
checkEq("the rest keep their order", trim(%names), "Member1 Member2 Member4 Member6 Member8 Member9");
checkEq("found by name in the group", nameToID("Ordered/Member6"), Member6.getId());
%g.delete();

checkDone();
