// The inspector in a running game: a profile's rows, a dynamic field's rows,
// and clicks (fed as recorded input, gui/journals/inspectorInput.txt) on the
// file and colour buttons of fields whose values hold quotes and semicolons:
// the editor script's picker gets the value as text, and nothing in the value
// runs. A click on a dynamic field's delete button removes the field and
// rebuilds the rows under the click.

exec("gui/support/guiCheck.cs");

// The editor scripts' pickers: each answers at once through its callback.
function getLoadFilename(%filter, %callback, %current)
{
   $picked = "file" TAB %filter TAB %current;
   eval(%callback @ "(\"images/chosen.png\");");
}

function getColorI(%colour, %callback)
{
   $picked = "colour" TAB %colour;
   eval(%callback @ "(\"10 20 30 40\");");
}

// The first row of that class in the sheet.
function findRow(%class)
{
   for (%g = 0; %g < Sheet.getCount(); %g++) {
      %stack = Sheet.getObject(%g).getObject(0);
      for (%r = 0; %r < %stack.getCount(); %r++)
         if (%stack.getObject(%r).getClassName() $= %class)
            return %stack.getObject(%r);
   }
   return 0;
}

// Moves the sheet so that the control's centre lies at (400, 300).
function centreOn(%control)
{
   %centre = %control.getGlobalCenter();
   %at = Holder.getPosition();
   Holder.setPosition(getWord(%at, 0) + 400 - getWord(%centre, 0), getWord(%at, 1) + 300 - getWord(%centre, 1));
}

// The row's first child of that class.
function findChild(%row, %class)
{
   for (%i = 0; %i < %row.getCount(); %i++)
      if (%row.getObject(%i).getClassName() $= %class)
         return %row.getObject(%i);
   return 0;
}

function aimAt(%class)
{
   centreOn(findChild(findRow(%class), "GuiButtonCtrl"));
}

function aimAtDelete()
{
   $deleteRow = findRow("GuiInspectorDynamicField");
   centreOn(findChild($deleteRow, "GuiBitmapButtonCtrl"));
}

function inspectorTest()
{
   new GuiControlProfile(GuiInspectorTextEditProfile) { fontType = "Arial"; fontSize = 14; canKeyFocus = true; modal = true; };
   new GuiControlProfile(GuiInspectorFieldProfile : GuiInspectorTextEditProfile) { fillColor = "200 200 200"; };
   new GuiControlProfile(InspectorTypeEnumProfile : GuiInspectorTextEditProfile) {};
   new GuiControlProfile(InspectorTypeCheckboxProfile : GuiInspectorTextEditProfile) {};
   new GuiControlProfile(GuiInspectorTypeFileNameProfile : GuiInspectorTextEditProfile) { modal = true; };
   $hostile = "\"; $ran = 1; \"";
   new GuiControlProfile(Looks) { bitmap = $hostile; fillColor = $hostile; };
   new ScriptObject(Thing) { colour = "red"; };

   new GuiControl(Screen) { extent = "800 600"; };
   new GuiControl(Holder) { extent = "800 4000"; };
   new GuiInspector(Sheet) { extent = "400 100"; };
   Screen.add(Holder);
   Holder.add(Sheet);
   Canvas.setContent(Screen);
   Canvas.showCursor();

   Sheet.inspect(Looks);
   checkEq("the sheet inspects the profile", Sheet.getInspectObject(), Looks.getId());
   checkEq("its ungrouped fields come first, its dynamic fields last",
      Sheet.getObject(0).caption @ "," @ Sheet.getObject(Sheet.getCount() - 1).caption, "General,Dynamic Fields");
   checkEq("a file field gets a file row", isObject(findRow("GuiInspectorTypeFileName")), 1);
   checkEq("a colour field gets a colour row", isObject(findRow("GuiInspectorTypeColorI")), 1);
   checkEq("a flag gets a check box", isObject(findRow("GuiInspectorTypeCheckBox")), 1);
   $ran = 0;
   $picked = "";
   playJournal("gui/journals/inspectorInput.jrn");
}

function fileClicked()
{
   checkEq("the file button hands the value over as text", $picked, "file" TAB "*.*" TAB $hostile);
   checkEq("nothing in the value ran", $ran, 0);
   checkEq("the picked file is written back", Looks.bitmap, "images/chosen.png");
   checkEq("and shown", findChild(findRow("GuiInspectorTypeFileName"), "GuiTextEditCtrl").getText(), "images/chosen.png");
   $picked = "";
}

function colourClicked()
{
   checkEq("the colour button hands the value over", getField($picked, 0), "colour");
   checkEq("nothing in the value ran", $ran, 0);
   checkEq("the picked colour is written back", Looks.fillColor, "10 20 30 40");
   Sheet.inspect(Thing);
   checkEq("a dynamic field gets a row", findRow("GuiInspectorDynamicField").getObject(0).getText(), "red");
   checkEq("its rename box shows the name", findRow("GuiInspectorDynamicField").getObject(1).getText(), "colour");
}

function deleteClicked()
{
   checkEq("the delete button removes the field", Thing.colour, "");
   checkEq("and its row", isObject($deleteRow), 0);
   checkEq("the dynamic group is empty", isObject(findRow("GuiInspectorDynamicField")), 0);
   checkEq("nothing in the values ran", $ran, 0);
}

// Moves the sheet so that the point (x, y) of the last group lies at (400, 300).
function aimAtGroup(%x, %y)
{
   %at = Sheet.getObject(Sheet.getCount() - 1).getGlobalPosition();
   %holder = Holder.getPosition();
   Holder.setPosition(getWord(%holder, 0) + 400 - getWord(%at, 0) - %x, getWord(%holder, 1) + 300 - getWord(%at, 1) - %y);
}

function fieldAdded()
{
   checkEq("a click on the strip adds a field", Thing.NewDynamicField, "Default Value");
   checkEq("with its row", isObject(findRow("GuiInspectorDynamicField")), 1);
}

function groupClosed()
{
   %group = Sheet.getObject(Sheet.getCount() - 1);
   checkEq("a click on the caption bar closes the group to its bar", getWord(%group.getExtent(), 1), 18);
   checkDone();
}

if (guiOpenCanvas("Inspector"))
   inspectorTest();
else
   checkDone();
