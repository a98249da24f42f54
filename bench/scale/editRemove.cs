// The GUI editor over a screen of n controls: all selected with selectAll
// (each announced to the editor's script), then every other one taken out
// of the selection with removeSelection, the way a script thins a selection.
function BenchEditor::onAddSelected(%this, %id) { $Bench::announced++; }

%root = new GuiControl() { extent = "800 600"; };
for (%i = 0; %i < $Bench::n; %i++)
   %root.add(new GuiControl() { position = (%i % 80) * 10 SPC mFloor(%i / 80) % 60 * 10; extent = "8 8"; });
%editor = new GuiEditCtrl(BenchEditor) { extent = "800 600"; };
%editor.setRoot(%root);

%start = getRealTime();
%editor.selectAll();
%selected = getRealTime() - %start;

%start = getRealTime();
for (%i = 0; %i < $Bench::n; %i += 2)
   %editor.removeSelection(%root.getObject(%i));
%removed = getRealTime() - %start;

// What is left is every odd control, in the order they were selected.
%left = %editor.getSelected();
%count = getWordCount(%left);
if ($Bench::announced != $Bench::n || %count != mFloor($Bench::n / 2) ||
    (%count > 0 && (getWord(%left, 0) != %root.getObject(1).getId() ||
                    getWord(%left, %count - 1) != %root.getObject(%count * 2 - 1).getId())))
   error("editRemove: " @ $Bench::announced SPC %count);
%editor.delete();
%root.delete();
benchDone("selectAll " @ %selected @ " remove " @ %removed);
