// Groups nested far deeper than the native stack could follow one level per
// call are deleted whole, and so is a deep nest still standing at quit;
// events posted for the current time during a time advance wait for the next
// one, so a function rescheduling itself with no delay cannot stall the game.

function buildNest(%depth)
{
   %top = new SimGroup();
   %group = %top;
   for (%i = 0; %i < %depth; %i++) {
      %inner = new SimGroup();
      %group.add(%inner);
      %group = %inner;
   }
   $DeepGroups::innermost = %group;
   %leaf = new ScriptObject(DeepLeaf);
   %group.add(%leaf);
   return %top;
}

%top = buildNest(50000);
check("the nest was built", isObject($DeepGroups::innermost) && isObject(DeepLeaf));
%top.delete();
check("deleting the top group deletes the whole nest", !isObject(%top) && !isObject($DeepGroups::innermost));
check("down to the innermost member", !isObject(DeepLeaf));

// A shallow nest keeps its members' removal order: last added goes first.
function DeepOrder::onRemove(%this)
{
   $DeepGroups::order = $DeepGroups::order @ %this.tag;
}
%shallow = new SimGroup();
%shallow.add(new ScriptObject() { class = DeepOrder; tag = "a"; });
%mid = new SimGroup();
%shallow.add(%mid);
%mid.add(new ScriptObject() { class = DeepOrder; tag = "b"; });
%shallow.add(new ScriptObject() { class = DeepOrder; tag = "c"; });
%shallow.delete();
checkEq("members go last first, a nested group's before the rest", $DeepGroups::order, "cba");

// Left standing: the quit after checkDone removes it with the root group.
buildNest(50000);

// Delay 0 rescheduling.
$DeepGroups::runs = 0;
function rescheduleAtOnce()
{
   $DeepGroups::runs++;
   if ($DeepGroups::runs < 100000)
      schedule(0, 0, "rescheduleAtOnce");
}
function afterOneAdvance()
{
   check("a zero-delay chain runs once per time advance, not to its end (ran " @ $DeepGroups::runs @ ")",
         $DeepGroups::runs < 1000);
   $DeepGroups::runs = 100000;
   checkDone();
}
schedule(1, 0, "rescheduleAtOnce");
schedule(2, 0, "afterOneAdvance");
