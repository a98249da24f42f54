// The GUI editor under recorded mouse and keys (gui/journals/guiEdit.txt):
// clicking selects, dragging a selected control moves it, a knob sizes it,
// a rubber band selects what lies wholly inside it, Delete deletes, and a tab
// book clicked while the editor works inside it selects its page.

exec("gui/support/guiCheck.cs");

function Editor::onClearSelected(%this) { $ev = $ev @ "clear "; }
function Editor::onAddSelected(%this, %id) { $ev = $ev @ "add:" @ %id.getName() @ " "; }
function Editor::onRemoveSelected(%this, %id) { $ev = $ev @ "remove:" @ %id.getName() @ " "; }
function Editor::onSelect(%this, %id) { $ev = $ev @ "select:" @ %id.getName() @ " "; }
function Editor::onDelete(%this) { $ev = $ev @ "delete "; }
function Book::onTabSelected(%this, %text) { $ev = $ev @ "tab:" @ %text @ " "; }

function names(%ids)
{
   %out = "";
   for (%i = 0; %i < getWordCount(%ids); %i++)
      %out = %out @ getWord(%ids, %i).getName() @ " ";
   return %out;
}

function guiEditTest()
{
   new GuiControlProfile(GuiTabPageProfile) { modal = true; fontType = "Arial"; fontSize = 14; };
   new GuiControlProfile(GuiTabBookProfile) { modal = true; fontType = "Arial"; fontSize = 14; };
   new GuiControlProfile(EditorProfile) { modal = true; canKeyFocus = true; };
   new GuiControl(Screen) {
      extent = "800 600";
      new GuiControl(Edited) {
         extent = "800 600";
         new GuiControl(A) { position = "100 100"; extent = "50 40"; };
         new GuiControl(B) { position = "200 100"; extent = "60 30"; };
         new GuiControl(C) { position = "300 200"; extent = "40 40"; };
         new GuiTabBookCtrl(Book) { profile = GuiTabBookProfile; position = "400 300"; extent = "300 200"; };
      };
      new GuiEditCtrl(Editor) { profile = EditorProfile; extent = "800 600"; };
   };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   Book.addPage();
   Book.addPage();
   Book.getObject(0).setText("One");
   Book.getObject(1).setText("Two");
   Book.selectPage(0);
   $ev = "";
   Editor.setRoot(Edited);
   $ev = "";
   playJournal("gui/journals/guiEdit.jrn");
}

function clickSelected()
{
   checkEq("a click selects the control under it", $ev, "clear add:A select:A ");
   checkEq("alone", names(Editor.getSelected()), "A ");
   $ev = "";
}

function dragMoved()
{
   checkEq("dragging moves it by the pointer's travel", A.getPosition(), "120 110");
   checkEq("announcing each step", $ev, "select:A select:A select:A ");
   $ev = "";
}

function knobSized()
{
   checkEq("the corner knob sizes it", A.getExtent(), "69 59");
   checkEq("from the same corner", A.getPosition(), "120 110");
   $ev = "";
}

function bandSelected()
{
   checkEq("the band takes what lies wholly inside, edge included", names(Editor.getSelected()), "B C ");
   checkEq("after clearing the old selection", $ev, "clear add:B add:C ");
   $ev = "";
}

function keyDeleted()
{
   checkEq("Delete announces itself", $ev, "delete ");
   check("and deletes the selection", !isObject(B) && !isObject(C));
   checkEq("which is then empty", Editor.getSelected(), "");
   $ev = "";
}

function ctrlDeleteIgnored()
{
   check("Ctrl+Delete deletes nothing", isObject(A));
   $ev = "";
}

function tabPicked()
{
   %two = Book.getObject(1);
   checkEq("the editor's click on a tab shows its page and selects it", $ev,
      "clear tab:Two clear add:" @ %two.getName() @ " select:" @ %two.getName() @ " ");
   checkEq("the page is the selection", Editor.getSelected(), %two.getId() @ " ");
   $ev = "";
}

function pageClicked()
{
   %two = Book.getObject(1);
   checkEq("a click on the page selects it", Editor.getSelected(), %two.getId() @ " ");
   checkEq("through the page's own hook", getWord($ev, 0) SPC getWord($ev, 1), "clear add:" @ %two.getName());
   checkDone();
}

if (guiOpenCanvas("GUI editor input"))
   guiEditTest();
else
   checkDone();
