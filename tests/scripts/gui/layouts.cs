// Stacks and arrays that place their children: a vertical stack with padding
// that shrinks when a child is hidden, a horizontal stack that grows but never
// narrows, the dynamic stack's direction by shape, the mirrored orders, a
// control array's columns (a -1 width takes the rest, missing widths count as
// 0), and a dynamic array's columns by width and height by rows, also when
// icons are added one by one after its icons or cells were changed.

exec("gui/support/guiCheck.cs");

function positions(%ctrl)
{
   for (%i = 0; %i < %ctrl.getCount(); %i++)
      %text = %text @ "(" @ %ctrl.getObject(%i).getPosition() @ ")";
   return %text;
}

function extents(%ctrl)
{
   for (%i = 0; %i < %ctrl.getCount(); %i++)
      %text = %text @ "(" @ %ctrl.getObject(%i).getExtent() @ ")";
   return %text;
}

function stackTest()
{
   new GuiStackControl(Column) {
      extent = "100 10";
      padding = 5;
      new GuiControl(A) { extent = "50 20"; };
      new GuiControl(B) { extent = "50 30"; };
      new GuiControl(C) { extent = "50 10"; };
   };
   checkEq("the children line up with padding", positions(Column), "(0 0)(0 25)(0 60)");
   checkEq("each takes the stack's width", extents(Column), "(100 20)(100 30)(100 10)");
   checkEq("the stack takes their height, padding after the last", Column.getExtent(), "100 75");
   B.setVisible(false);
   Column.updateStack();
   checkEq("a hidden child takes no room", A.getPosition() SPC "/" SPC C.getPosition(), "0 0 / 0 25");
   checkEq("the stack shrinks to fit", Column.getExtent(), "100 40");
   A.setVisible(false);
   Column.updateStack();
   checkEq("but not below its minimum", Column.getExtent(), "100 24");
   A.setVisible(true);
   B.setVisible(true);
   Column.add(new GuiControl(D) { extent = "10 15"; });
   checkEq("an added child is placed at once", D.getPosition(), "0 75");
   B.delete();
   checkEq("a removed child's gap closes", positions(Column), "(0 0)(0 25)(0 40)");
   Column.reorderChild(D.getId(), A.getId());
   checkEq("a new order restacks", D.getPosition() SPC "/" SPC A.getPosition(), "0 0 / 0 20");
   %out = captureOutput("Column.updateStack(1);");
   check("updateStack's usage", strstr(%out, "%stackCtrl.updateStack() - Restacks controls it owns") >= 0);

   // A row moved by a script just after another row changed stays where it
   // was put, as the layout of that change came first; the next change
   // lays it out again.
   new GuiStackControl(Long) { extent = "100 10"; };
   for (%i = 0; %i < 40; %i++)
      Long.add(new GuiControl() { extent = "50 10"; });
   %moved = Long.getObject(11);
   Long.getObject(3).setExtent(100, 20);
   %moved.setPosition(5, 7);
   checkEq("a row moved after a change stays put", Long.getObject(30).getPosition() SPC "/" SPC %moved.position,
           "0 310 / 5 7");
   Long.getObject(1).setExtent(100, 12);
   %moved.position = "6 8";
   Long.getObject(2).getPosition();
   checkEq("so does one whose position is written", %moved.getPosition(), "6 8");
   Long.getObject(5).setExtent(100, 15);
   checkEq("the next change puts it back", %moved.getPosition(), "0 127");
   Long.delete();

   new GuiStackControl(Row) {
      stackingType = "Horizontal";
      extent = "200 40";
      padding = 2;
      new GuiControl() { extent = "30 10"; };
      new GuiControl() { extent = "40 10"; };
   };
   checkEq("a horizontal stack places left to right", positions(Row), "(0 0)(32 0)");
   checkEq("its children take its height", extents(Row), "(30 40)(40 40)");
   checkEq("it keeps its width when they need less", Row.getExtent(), "200 40");
   Row.resize(0, 0, 50, 40);
   checkEq("it grows to fit them", Row.getExtent(), "74 40");

   new GuiStackControl(Either) {
      stackingType = "Dynamic";
      extent = "60 60";
      new GuiControl() { position = "5 7"; extent = "20 10"; };
      new GuiControl() { position = "9 9"; extent = "20 10"; };
   };
   checkEq("a square dynamic stack leaves its children", positions(Either), "(5 7)(9 9)");
   Either.resize(0, 0, 100, 60);
   checkEq("wider than tall it stacks across", positions(Either), "(0 0)(20 0)");

   new GuiStackControl(Upward) {
      vertStacking = "Bottom to Top";
      extent = "50 100";
      new GuiControl() { extent = "50 20"; };
      new GuiControl() { extent = "50 30"; };
   };
   checkEq("bottom to top starts at the bottom edge", positions(Upward), "(0 30)(0 0)");
   checkEq("and fits the stack like top to bottom", Upward.getExtent(), "50 50");
   new GuiStackControl(Leftward) {
      stackingType = "Horizontal";
      horizStacking = "Right to Left";
      extent = "100 20";
      padding = 5;
      new GuiControl() { extent = "30 20"; };
      new GuiControl() { extent = "20 20"; };
   };
   checkEq("right to left starts at the right edge", positions(Leftward), "(70 0)(45 0)");
}

function arrayTest()
{
   new GuiControlArrayControl(Grid) {
      extent = "300 200";
      colCount = 2;
      colSizes = "100 -1";
      colSpacing = 4;
      rowSize = 20;
      rowSpacing = 3;
      new GuiControl() {};
      new GuiControl() {};
      new GuiControl() { visible = false; };
   };
   Grid.resize(0, 0, 300, 200);
   checkEq("columns from their widths, -1 takes the rest", extents(Grid), "(100 20)(196 20)(100 20)");
   checkEq("rows by rowSize and rowSpacing, hidden children too", positions(Grid), "(0 0)(104 0)(0 23)");
   checkEq("the array keeps its size", Grid.getExtent(), "300 200");

   new GuiControlArrayControl(Short) {
      extent = "300 100";
      colCount = 3;
      colSizes = "50";
      new GuiControl() {};
      new GuiControl() {};
      new GuiControl() {};
   };
   Short.resize(0, 0, 300, 100);
   checkEq("missing widths count as 0", positions(Short) @ extents(Short), "(0 0)(50 0)(50 0)(50 30)(8 30)(8 30)");

   new GuiDynamicCtrlArrayControl(Tiles) {
      extent = "200 10";
      colSize = 64;
      rowSize = 40;
      rowSpacing = 2;
      new GuiControl() {};
      new GuiControl() { visible = false; };
      new GuiControl() {};
      new GuiControl() {};
   };
   checkEq("as many columns as fit", Tiles.colCount, 3);
   checkEq("hidden children take no cell", Tiles.getObject(3).getPosition(), "128 0");
   checkEq("one row's height", getWord(Tiles.getExtent(), 1), 42);
   Tiles.add(new GuiControl() {});
   checkEq("a fourth visible child starts the second row", Tiles.getObject(4).getPosition(), "0 42");
   checkEq("and the height follows", getWord(Tiles.getExtent(), 1), 84);
   Tiles.colSize = 0;
   Tiles.refresh();
   checkEq("no cell width: one column", Tiles.colCount, 1);
   %out = captureOutput("Tiles.refresh(1);");
   check("refresh's usage", strstr(%out, "Forces the child controls to recalculate") >= 0);
}

// Where a whole layout of a dynamic array puts each child: the visible
// ones numbered in child order, cell by cell.
function gridLayout(%grid)
{
   %cols = mFloor(getWord(%grid.getExtent(), 0) / %grid.colSize);
   if (%cols < 1)
      %cols = 1;
   %n = 0;
   %text = "";
   for (%i = 0; %i < %grid.getCount(); %i++) {
      %child = %grid.getObject(%i);
      if (!%child.visible)
         continue;
      %text = %text @ "(" @ (%n % %cols) * (%grid.colSize + %grid.colSpacing) SPC
              mFloor(%n / %cols) * (%grid.rowSize + %grid.rowSpacing) @ ")";
      %n++;
   }
   return %text;
}

function visiblePositions(%grid)
{
   %text = "";
   for (%i = 0; %i < %grid.getCount(); %i++)
      if (%grid.getObject(%i).visible)
         %text = %text @ "(" @ %grid.getObject(%i).getPosition() @ ")";
   return %text;
}

// An icon added to a grid whose icons stand where its last layout put them
// takes the next cell alone; anything that moved an icon since, or changed
// the grid, makes the add lay out every icon again, as it always did.
function gridAddTest()
{
   new GuiDynamicCtrlArrayControl(Icons) { extent = "100 10"; colSize = 30; rowSize = 20; colSpacing = 2; };
   for (%i = 0; %i < 5; %i++)
      Icons.add(new GuiControl() {});
   checkEq("icons added one by one", visiblePositions(Icons), gridLayout(Icons));
   %disturbances = "Icons.getObject(0).position = \"500 500\";" TAB
                   "Icons.getObject(1).extent = \"5 5\";" TAB
                   "Icons.getObject(2).visible = false;" TAB
                   "Icons.getObject(2).visible = true;" TAB
                   "Icons.getObject(1).delete();" TAB
                   "Icons.remove(Icons.getObject(0));" TAB
                   "Icons.pushToBack(Icons.getObject(0));" TAB
                   "Icons.colSize = 40;" TAB
                   "Icons.rowSpacing = 3;" TAB
                   "Icons.extent = \"200 10\";" TAB
                   "Icons.colCount = 7;";
   for (%i = 0; %i < getFieldCount(%disturbances); %i++) {
      %change = getField(%disturbances, %i);
      eval(%change);
      Icons.add(new GuiControl() {});
      checkEq("an add after " @ %change, visiblePositions(Icons), gridLayout(Icons));
      %last = Icons.getObject(Icons.getCount() - 1).getPosition();
      checkEq("and the height after " @ %change, getWord(Icons.getExtent(), 1),
              getWord(%last, 1) + Icons.rowSize + Icons.rowSpacing);
   }
   Icons.delete();
}

stackTest();
arrayTest();
gridAddTest();
checkDone();
