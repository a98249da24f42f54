// The undo manager through scripts: level limits, the redo history a new
// step discards, script actions whose undo and redo come from their class,
// actions deleted from script and inside the manager's own callbacks, and
// the default manager made again after a script deleted it.

function StepAction::undo(%this) { $Undo::log = $Undo::log @ "u" @ %this.actionName; }
function StepAction::redo(%this) { $Undo::log = $Undo::log @ "r" @ %this.actionName; }

function UndoManager::onAddUndo(%this) { $Undo::events = $Undo::events @ "add" @ %this.getRedoCount() @ " "; }
function UndoManager::onUndo(%this)
{
   $Undo::events = $Undo::events @ "undo ";
   if (isObject($Undo::doomed))
      $Undo::doomed.delete();
}
function UndoManager::onRedo(%this) { $Undo::events = $Undo::events @ "redo "; }
function UndoManager::onRemoveUndo(%this) { $Undo::events = $Undo::events @ "remove "; }
function UndoManager::onClear(%this) { $Undo::events = $Undo::events @ "clear "; }

function makeStep(%name, %manager)
{
   %action = new UndoScriptAction() { class = StepAction; actionName = %name; };
   %action.addToManager(%manager);
   return %action;
}

new UndoManager(History) { numLevels = 2; };
$Undo::a = makeStep("A", History);
makeStep("B", History);
makeStep("C", History);
checkEq("two levels keep the newest two", History.getUndoCount(), 2);
checkEq("the oldest kept is B", History.getUndoName(0), "B");
check("the dropped step is gone", !isObject($Undo::a));
checkEq("no name below the stack", History.getUndoName(-1), "");
checkEq("no name past the stack", History.getUndoName(2), "");
checkEq("nothing to redo yet", History.getNextRedoName(), "");

$Undo::log = "";
History.undo();
checkEq("undo names the step to redo", History.getNextRedoName(), "C");
checkEq("redo index 0 is the next to redo", History.getRedoName(0), "C");
History.undo();
History.undo();
checkEq("undo on an empty stack does nothing", History.getRedoCount(), 2);
History.redo();
checkEq("undo and redo came from the class", $Undo::log, "uCuBrB");

$Undo::events = "";
makeStep("D", History);
checkEq("a new step drops the redo history", History.getRedoCount(), 0);
checkEq("onAddUndo ran before the redo steps went", $Undo::events, "add1 ");

// A step deleted by script leaves its stack and the manager says so once.
$Undo::e = makeStep("E", History);
$Undo::events = "";
$Undo::e.delete();
checkEq("deleting a step removes it", History.getUndoCount() + History.getRedoCount(), 1);
checkEq("one removal notice", $Undo::events, "remove ");

// A step deleted inside onUndo is not undone afterwards.
$Undo::doomed = makeStep("F", History);
$Undo::log = "";
History.undo();
checkEq("the deleted step did not run", $Undo::log, "");
check("the deleted step is gone", !isObject($Undo::doomed));
checkEq("the next step is the one before it", History.getNextUndoName(), "D");

$Undo::events = "";
History.clearAll();
checkEq("clearAll empties both stacks", History.getUndoCount() + History.getRedoCount(), 0);
checkEq("clearAll reports once", $Undo::events, "clear ");

// No levels: every step is dropped at once.
new UndoManager(NoHistory) { numLevels = 0; };
makeStep("G", NoHistory);
checkEq("zero levels keep nothing", NoHistory.getUndoCount(), 0);
NoHistory.undo();

// The default manager, also for names that are no manager.
$Undo::h = new UndoScriptAction() { class = StepAction; actionName = "H"; };
$Undo::h.addToManager(NoSuchManager);
checkEq("unknown managers mean the default one", DefaultUndoManager.getNextUndoName(), "H");
DefaultUndoManager.delete();
check("the default manager can be deleted", !isObject(DefaultUndoManager));
$Undo::i = new UndoScriptAction() { class = StepAction; actionName = "I"; };
$Undo::i.addToManager();
check("the default manager is made again", isObject(DefaultUndoManager));
checkEq("and holds the new step", DefaultUndoManager.getUndoName(0), "I");

History.delete();
NoHistory.delete();
checkDone();
