// The GUI edit control's script methods on a small interface, without input:
// selecting, aligning, moving, reordering, deleting, saving and loading, and
// the callbacks each raises.

function Editor::onClearSelected(%this) { $ev = $ev @ "clear "; }
function Editor::onAddSelected(%this, %id) { $ev = $ev @ "add:" @ %id.getName() @ " "; }
function Editor::onSelect(%this, %id) { $ev = $ev @ "select:" @ %id.getName() @ " "; }

function names(%ids)
{
   %out = "";
   for (%i = 0; %i < getWordCount(%ids); %i++)
      %out = %out @ getWord(%ids, %i).getName() @ " ";
   return %out;
}

function place()
{
   A.resize(10, 10, 20, 10);
   B.resize(50, 30, 30, 10);
   C.resize(20, 60, 10, 10);
}

function positions()
{
   return A.getPosition() @ "|" @ B.getPosition() @ "|" @ C.getPosition();
}

new GuiControl(Root) {
   extent = "400 300";
   new GuiControl(A) { minExtent = "1 1"; };
   new GuiControl(B) { minExtent = "1 1"; };
   new GuiControl(C) { minExtent = "1 1"; };
};
new GuiEditCtrl(Editor) { extent = "400 300"; };

$ev = "";
Editor.setRoot(Root);
checkEq("setRoot clears the selection with a callback", $ev, "clear ");
Editor.setRoot("NoSuchControl");
checkEq("a name that finds nothing does nothing", $ev, "clear ");

$ev = "";
Editor.select(A);
checkEq("select announces no addition", $ev, "clear ");
checkEq("select makes the one selection", names(Editor.getSelected()), "A ");
Editor.addSelection(B.getId());
Editor.addSelection(C.getId());
checkEq("addSelection raises nothing", $ev, "clear ");
checkEq("ids follow in selection order, each with a space", Editor.getSelected(),
   A.getId() @ " " @ B.getId() @ " " @ C.getId() @ " ");

// Modes: left, centre, right, top, bottom, vertical and horizontal spacing,
// and an unknown mode.
%cases = "0 10 10|10 30|10 60\t" @
         "1 35 10|30 30|40 60\t" @
         "2 60 10|50 30|70 60\t" @
         "3 10 10|50 10|20 10\t" @
         "4 10 60|50 60|20 60\t" @
         "5 10 10|50 35|20 60\t" @
         "6 10 10|50 30|35 60\t" @
         "7 10 10|50 30|20 60";
for (%i = 0; %i < getFieldCount(%cases); %i++) {
   %case = getField(%cases, %i);
   place();
   Editor.justify(firstWord(%case));
   checkEq("justify mode " @ firstWord(%case), positions(), restWords(%case));
}
place();
Editor.justify(2);
%once = positions();
Editor.justify(2);
checkEq("right alignment applied twice changes nothing", positions(), %once);
checkEq("justify raises nothing", $ev, "clear ");

// Vertical spacing of three equal controls between 0 and 50.
place();
A.resize(0, 0, 10, 10);
B.resize(0, 5, 10, 10);
C.resize(0, 40, 10, 10);
Editor.justify(5);
checkEq("three heights of 10 over 0..50 go to 0, 20, 40", getWord(A.getPosition(), 1) SPC
   getWord(B.getPosition(), 1) SPC getWord(C.getPosition(), 1), "0 20 40");

place();
Editor.moveSelection(5, -5);
checkEq("moveSelection moves all", positions(), "15 5|55 25|25 55");
checkEq("with several selected it raises nothing", $ev, "clear ");

$ev = "";
Editor.select(A);
Editor.justify(0);
checkEq("justify with one control does nothing", A.getPosition(), "15 5");
Editor.moveSelection(1, 2);
checkEq("moving the one selected control raises onSelect", $ev, "clear select:A ");
checkEq("and moves it", A.getPosition(), "16 7");

Editor.bringToFront();
checkEq("bringToFront draws it last", Root.getObject(Root.getCount() - 1).getName(), "A");
Editor.pushToBack();
checkEq("pushToBack draws it first", Root.getObject(0).getName(), "A");

Editor.clearSelection();
checkEq("an empty selection lists nothing", Editor.getSelected(), "");

$ev = "";
B.locked = true;
Editor.selectAll();
checkEq("selectAll takes the unlocked children", $ev, "clear add:A add:C ");
checkEq("in child order", names(Editor.getSelected()), "A C ");
Editor.select(B);
checkEq("a locked control is never selected", Editor.getSelected(), "");
B.locked = false;

$ev = "";
Editor.addNewCtrl(new GuiControl(D));
checkEq("addNewCtrl puts the control in the add set", D.getParent().getName(), "Root");
checkEq("and makes it the one selection", $ev, "clear add:D ");
Editor.removeSelection(D.getId());
checkEq("removeSelection forgets it", Editor.getSelected(), "");

// removeSelection takes every place of its control and keeps the order of
// the rest; a control selected again goes last; a deleted one is dropped.
Root.add(new GuiControl(E));
Root.add(new GuiControl(F));
Root.add(new GuiControl(G));
Editor.select(E);
Editor.addSelection(F.getId());
Editor.addSelection(G.getId());
Editor.addSelection(F.getId());
Editor.addSelection(E.getId());
checkEq("a control may be added twice", names(Editor.getSelected()), "E F G F E ");
Editor.removeSelection(F.getId());
checkEq("removing takes both of its places", names(Editor.getSelected()), "E G E ");
Editor.removeSelection(F.getId());
checkEq("removing it again changes nothing", names(Editor.getSelected()), "E G E ");
Editor.addSelection(F.getId());
Editor.removeSelection(E.getId());
checkEq("selected again, it goes last", names(Editor.getSelected()), "G F ");
G.delete();
checkEq("a deleted control leaves the selection", names(Editor.getSelected()), "F ");
Editor.addSelection(E.getId());
Editor.removeSelection(F.getId());
checkEq("what is left", names(Editor.getSelected()), "E ");
E.delete();
F.delete();

%out = captureOutput("Editor.setCurrentAddSet(NoSuchControl);");
check("an unknown add set is reported (" @ %out @ ")", strstr(%out, "setCurrentAddSet(): Invalid control: NoSuchControl") >= 0);

$ev = "";
Editor.toggle();
Editor.toggle();
checkEq("each toggle clears the selection", $ev, "clear clear ");

// A selection saved and loaded back: the file declares "guiClipboard".
%file = checkPath("selection.gui");
Editor.select(A);
Editor.addSelection(C.getId());
Editor.saveSelection(%file);
check("the selection file is written", isFile(%file));
check("it declares the clipboard set", strstr(readTextFile(%file), "guiClipboard") >= 0);
checkEq("the saved controls keep their parent", A.getParent().getName() SPC C.getParent().getName(), "Root Root");
check("the clipboard set is gone again", !isObject(guiClipboard));
Editor.clearSelection();
Editor.saveSelection(checkPath("empty.gui"));
check("an empty selection writes nothing", !isFile(checkPath("empty.gui")));

A.delete();
C.delete();
$ev = "";
Editor.loadSelection(%file);
checkEq("loading adds and announces the saved controls", $ev, "clear add:A add:C ");
checkEq("into the add set", A.getParent().getName() SPC C.getParent().getName(), "Root Root");
checkEq("selected", names(Editor.getSelected()), "A C ");
check("the clipboard set is deleted after loading", !isObject(guiClipboard));

// Deleted controls leave the selection; a parent selected with its own child,
// and a control selected twice, are deleted once.
Editor.select(A);
A.delete();
checkEq("a control deleted elsewhere leaves the selection", Editor.getSelected(), "");
new GuiControl(Parent) { new GuiControl(Child); };
Root.add(Parent);
Editor.clearSelection();
Editor.addSelection(Parent.getId());
Editor.addSelection(Child.getId());
Editor.addSelection(C.getId());
Editor.addSelection(C.getId());
Editor.deleteSelection();
check("deleteSelection deletes them all", !isObject(Parent) && !isObject(Child) && !isObject(C));
checkEq("and empties the selection", Editor.getSelected(), "");

// A selection of many controls is listed whole.
new GuiControl(Many);
for (%i = 0; %i < 40; %i++)
   Many.add(new GuiControl());
Root.add(Many);
Editor.setCurrentAddSet(Many);
Editor.selectAll();
checkEq("forty selected ids are all listed", getWordCount(Editor.getSelected()), 40);

// A tree inside the editor would take the clicks itself: setRoot says so
// (and edits it all the same); a tree beside the editor is taken without a word.
new GuiEditCtrl(Holder) { extent = "100 100"; new GuiControl(Inner) { extent = "50 50"; }; };
%out = captureOutput("Holder.setRoot(Inner);");
check("a root inside the editor is named with the editor", strstr(%out,
   "GuiEditCtrl::setRoot - Inner lies inside the editor Holder, so its controls take the clicks themselves") == 0);
checkEq("a root beside the editor is set quietly", captureOutput("Editor.setRoot(Root);"), "");
Holder.delete();

Editor.delete();
Root.delete();
checkDone();
