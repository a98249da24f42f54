// Containers that lay out their children, nested in one another: stacks of
// every kind with plain children, a rollout holding a stack, and chains of
// stacks, rollouts and inspectors, the rollouts deep enough that their
// widths reach the smallest a control may have. Each lays out where it always
// has after waking, a resize, a child's resize, a hidden child and a
// collapse. What a chain costs as it deepens is measured by
// tests/script/nestsGrowth.py.

exec("gui/support/guiCheck.cs");

// "x y w h" of every control below %control, depth first, joined by ";".
function layoutOf(%control)
{
   for (%i = 0; %i < %control.getCount(); %i++) {
      %child = %control.getObject(%i);
      %text = %text @ %child.getPosition() SPC %child.getExtent() @ ";" @ layoutOf(%child);
   }
   return %text;
}

// A chain of %depth controls of %class below a plain control, returned.
function chainOf(%class, %depth)
{
   %top = new GuiControl();
   %parent = %top;
   for (%i = 0; %i < %depth; %i++) {
      %child = new (%class)();
      %parent.add(%child);
      %parent = %child;
   }
   return %top;
}

function mixedLayouts()
{
   new GuiControl(Mixed) {
      new GuiStackControl(Outer) {
         position = "10 10";
         extent = "300 50";
         padding = 3;
         new GuiControl() { extent = "50 20"; };
         new GuiStackControl(Row) {
            stackingType = "Horizontal";
            padding = 2;
            extent = "100 30";
            new GuiControl() { extent = "40 10"; };
            new GuiStackControl(Column) {
               padding = 1;
               extent = "30 30";
               new GuiControl(Short) { extent = "10 15"; };
               new GuiControl(Tall) { extent = "10 25"; };
            };
         };
         new GuiRolloutCtrl(Fold) {
            new GuiStackControl() { new GuiControl() { extent = "20 33"; }; };
         };
         new GuiStackControl(Upward) {
            vertStacking = "Bottom to Top";
            padding = 4;
            new GuiControl() { extent = "5 7"; };
            new GuiControl() { extent = "5 9"; };
         };
         new GuiStackControl(Leftward) {
            stackingType = "Horizontal";
            horizStacking = "Right to Left";
            new GuiControl() { extent = "11 5"; };
            new GuiControl() { extent = "13 5"; };
         };
         new GuiStackControl(Square) {
            stackingType = "Dynamic";
            extent = "40 40";
            new GuiControl() { extent = "9 9"; };
         };
      };
   };
   Canvas.setContent(Mixed);
   checkEq("woken", layoutOf(Mixed),
           "10 10 300 273;0 0 300 20;0 23 300 30;0 0 40 30;42 0 30 42;0 0 30 15;0 16 30 25;0 56 300 77;2 22 296 33;0 0 296 33;0 136 300 24;0 17 300 7;0 4 300 9;0 163 300 64;289 0 11 64;276 0 13 64;0 230 300 40;0 0 9 40;");
   Outer.resize(10, 10, 420, 60);
   checkEq("the outer stack widened", layoutOf(Mixed),
           "10 10 420 273;0 0 420 20;0 23 420 30;0 0 40 30;42 0 30 42;0 0 30 15;0 16 30 25;0 56 420 77;2 22 416 33;0 0 416 33;0 136 420 24;0 17 420 7;0 4 420 9;0 163 420 64;409 0 11 64;396 0 13 64;0 230 420 40;0 0 9 40;");
   Tall.setExtent(10, 40);
   checkEq("a child of the inner column grown", layoutOf(Mixed),
           "10 10 420 273;0 0 420 20;0 23 420 30;0 0 40 30;42 0 30 30;0 0 30 15;0 16 30 40;0 56 420 77;2 22 416 33;0 0 416 33;0 136 420 24;0 17 420 7;0 4 420 9;0 163 420 64;409 0 11 64;396 0 13 64;0 230 420 40;0 0 9 40;");
   Short.setVisible(false);
   checkEq("that column's first child hidden", layoutOf(Mixed),
           "10 10 420 273;0 0 420 20;0 23 420 30;0 0 40 30;42 0 30 30;0 0 30 15;0 0 30 40;0 56 420 77;2 22 416 33;0 0 416 33;0 136 420 24;0 17 420 7;0 4 420 9;0 163 420 64;409 0 11 64;396 0 13 64;0 230 420 40;0 0 9 40;");
   Fold.collapsed = true;
   checkEq("the rollout collapsed", layoutOf(Mixed),
           "10 10 420 216;0 0 420 20;0 23 420 30;0 0 40 30;42 0 30 41;0 0 30 15;0 0 30 40;0 56 420 20;2 22 416 33;0 0 416 33;0 79 420 24;0 17 420 7;0 4 420 9;0 106 420 64;409 0 11 64;396 0 13 64;0 173 420 40;0 0 9 40;");
}

// %count times the layout %entry.
function repeated(%entry, %count)
{
   for (%i = 0; %i < %count; %i++)
      %text = %text @ %entry @ ";";
   return %text;
}

function chainLayouts()
{
   // Each stack of a chain takes its parent's width and the minimum height.
   %top = chainOf("GuiStackControl", 12);
   Canvas.setContent(%top);
   checkEq("a chain of stacks", layoutOf(%top), repeated("0 0 64 24", 12));
   %top.getObject(0).resize(5, 6, 300, 70);
   checkEq("a chain of stacks widened", layoutOf(%top), "5 6 300 24;" @ repeated("0 0 300 24", 11));

   // An inspector is a stack with a padding of 1 after each child.
   %top = chainOf("GuiInspector", 8);
   Canvas.setContent(%top);
   for (%i = 0; %i < 8; %i++)
      %want = %want @ "0 0 64 " @ 31 - %i @ ";";
   checkEq("a chain of inspectors", layoutOf(%top), %want);
   %top.getObject(0).resize(5, 6, 300, 70);
   checkEq("a chain of inspectors widened", layoutOf(%top), strreplace(strreplace(%want, "0 0 64 31", "5 6 300 31"), " 64 ", " 300 "));

   // A rollout holds the next one inside its margins (2 on every side), 44
   // taller (its frame of 40 and the margins) and 4 narrower, down to the
   // smallest width of 8; the deepest, empty, shrinks to its header of 20.
   %depth = 52;
   %top = chainOf("GuiRolloutCtrl", %depth);
   Canvas.setContent(%top);
   %want = "0 0 200 " @ 20 + 44 * (%depth - 1) @ ";";
   %widened = "5 6 300 70;";
   for (%i = 1; %i < %depth; %i++) {
      %height = 20 + 44 * (%depth - 1 - %i);
      %want = %want @ "2 22 " @ mClamp(200 - 4 * %i, 8, 200) SPC %height @ ";";
      %widened = %widened @ "2 22 " @ 300 - 4 * %i SPC %height @ ";";
   }
   checkEq("a chain of rollouts", layoutOf(%top), %want);
   %top.getObject(0).resize(5, 6, 300, 70);
   checkEq("a chain of rollouts widened", layoutOf(%top), %widened);
   Canvas.setContent(Mixed);
}

function nestsTest()
{
   mixedLayouts();
   chainLayouts();
   checkDone();
}

if (guiOpenCanvas("GUI nests"))
   nestsTest();
else
   checkDone();
