// n script actions added to one undo manager, all undone, all redone, half
// undone again, and the whole history cleared: one step per painted tile.
%manager = new UndoManager() { numLevels = -1; };
function ScaleStep::undo(%this) { $Bench::undone++; }
function ScaleStep::redo(%this) { $Bench::redone++; }

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++) {
   %action = new UndoScriptAction() { class = ScaleStep; actionName = "tile " @ %i; };
   %action.addToManager(%manager);
}
%added = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %manager.undo();
%undone = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i++)
   %manager.redo();
for (%i = 0; %i < $Bench::n / 2; %i++)
   %manager.undo();
%redone = getRealTime() - %start;

%start = getRealTime();
%manager.clearAll();
%cleared = getRealTime() - %start;

if (%manager.getUndoCount() + %manager.getRedoCount() != 0 || $Bench::undone != $Bench::n + mFloor($Bench::n / 2))
   error("undoHistory: " @ %manager.getUndoCount() SPC %manager.getRedoCount() SPC $Bench::undone);
%manager.delete();
benchDone("add " @ %added @ " undo " @ %undone @ " redo " @ %redone @ " clearAll " @ %cleared);
