// Scheduled calls run later, as the game's clock moves: in due order, calls
// on objects, cancelled and orphaned calls that never run, the queries on a
// pending call, and the sim and real clocks.

$log = "";
$lastSeen = 0;
$timeWentBack = false;
function note(%text)
{
   $log = $log @ %text @ " ";
   // Every call sees the clock where the one before it left it, or later.
   if (getSimTime() < $lastSeen)
      $timeWentBack = true;
   $lastSeen = getSimTime();
}
function SchedClass::ping(%this, %n)
{
   note(%this.getName() @ "." @ %n);
}
function SchedClass::selfDelete(%this)
{
   note("selfDelete");
   %this.delete();
}
function SchedNs::call(%x)
{
   note("ns" @ %x);
}
function chained()
{
   $chainTime = getSimTime();
   note("chain");
   schedule(0, 0, "chainedLater");
}
function chainedLater()
{
   note("later");
   $chainLaterTime = getSimTime();
}

// The clock moves 40 ms a step, so that the call at 50, what it posts with
// no delay and the call at 51 meet in one step.
$timeAdvance = 40;
$startSim = getSimTime();
$startReal = getRealTime();

schedule(30, 0, "note", "t30");
schedule(10, 0, "note", "t10");
schedule(40, 0, "note", "a40");
schedule(40, 0, "note", "b40");
schedule(40, 0, "note", "c40");
new ScriptObject(Pinger) { class = SchedClass; };
Pinger.schedule(20, "ping", "t20");
new ScriptObject(Doomed) { class = SchedClass; };
$orphan = Doomed.schedule(25, "ping", "never");
Doomed.delete();
check("a deleted object's calls are gone", !isEventPending($orphan));

new ScriptObject(Ref);
$viaRef = schedule(15, Ref, "note", "viaRef");
check("a call bound to a reference object is pending", isEventPending($viaRef));
Ref.delete();
check("and goes with the object", !isEventPending($viaRef));
checkEq("an unknown reference object schedules nothing", schedule(10, NoSuchRef, "note", "x"), 0);

$cancelled = schedule(12, 0, "note", "cancelled");
cancel($cancelled);
check("a cancelled call is not pending", !isEventPending($cancelled));
cancel(0);
cancel($cancelled);

new ScriptObject(Suicide) { class = SchedClass; };
Suicide.schedule(35, "selfDelete");
Suicide.schedule(35, "ping", "afterDelete");
schedule(45, 0, "SchedNs::call", 1);
schedule(45, 0, "NoSuchNs::call", 2);
schedule(50, 0, "chained");
schedule(51, 0, "note", "t51");

// The queries on a pending call; the clock does not move while this file runs.
$query = schedule(500, 0, "note", "query");
checkEq("time left", getEventTimeLeft($query), 500);
checkEq("duration", getScheduleDuration($query), 500);
checkEq("time since start", getTimeSinceStart($query), 0);
$fraction = schedule("99.9", 0, "note", "fraction");
checkEq("a fractional delay is cut to whole milliseconds", getScheduleDuration($fraction), 99);
cancel($fraction);
check("sequence numbers rise", $fraction > $query && $query > $cancelled);
checkEq("queries on a call that is not pending", getEventTimeLeft(0) SPC getScheduleDuration(0) SPC getTimeSinceStart(0),
        "0 0 0");

schedule(300, 0, "finish");

function finish()
{
   checkEq("calls ran in due order, equal times in posting order", $log,
           "t10 Pinger.t20 t30 selfDelete a40 b40 c40 ns1 chain t51 later ");
   check("a call scheduled with no delay inside another runs after it, never at an earlier time",
         $chainLaterTime >= $chainTime);
   check("no scheduled call saw the clock go back", !$timeWentBack);
   check("the sim clock moved on", getSimTime() - $startSim >= 300);
   // The first step of the clock also carries the start-up time, so only the
   // order of real times is sure.
   check("the real clock never goes back", realTimeSince($startReal) >= 0);
   check("the 500 ms call is still pending", isEventPending($query));
   %left = getEventTimeLeft($query);
   check("with less time left", %left > 0 && %left <= 200);
   checkEq("its time since start", getTimeSinceStart($query) + %left, 500);
   cancel($query);
   check("a self-deleted object is gone", !isObject(Suicide));
   Pinger.delete();
   checkDone();
}
