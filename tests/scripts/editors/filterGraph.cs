// The response-curve editor and the data plot in a running game: the
// filter's points from script and dragged with the mouse (fed as recorded
// input, gui/journals/filterGraphInput.txt), and the plot's samples, scale,
// types and automatic sampling from a variable as game time passes.

exec("gui/support/guiCheck.cs");

function filterGraphTest()
{
   new GuiControl(Screen) { extent = "800 600"; };
   new GuiFilterCtrl(Filter) { position = "100 100"; extent = "104 104"; command = "$commands++;"; };
   new GuiGraphCtrl(Graph) { position = "300 100"; extent = "200 100"; };
   Screen.add(Filter);
   Screen.add(Graph);
   Canvas.setContent(Screen);
   Canvas.showCursor();

   checkEq("a new filter is the identity of seven points", Filter.getValue(),
      "0.00000 0.16667 0.33333 0.50000 0.66667 0.83333 1.00000 ");
   Filter.setValue("0 0.5 1");
   checkEq("one argument of numbers gives that many points", Filter.controlPoints SPC Filter.getValue(),
      "3 0.00000 0.50000 1.00000 ");
   Filter.setValue(1, 0.75, 0.5, 0.25);
   checkEq("several arguments give one point each", Filter.getValue(), "1.00000 0.75000 0.50000 0.25000 ");
   Filter.setValue(0.5);
   checkEq("a single point is refused", Filter.getValue(), "1.00000 0.75000 0.50000 0.25000 ");
   Filter.controlPoints = 1;
   checkEq("so is a count below two", Filter.controlPoints, 4);
   Filter.controlPoints = 5;
   $commands = 0;
   guiAfterFrame("filterResized();");
}

function filterResized()
{
   checkEq("a new point count resets the values", Filter.getValue(), "0.00000 0.25000 0.50000 0.75000 1.00000 ");
   playJournal("gui/journals/filterGraphInput.jrn");
}

function dragged()
{
   // Pressed at local y 50 of 104, dragged to 26: the value is 1 - 26/104.
   checkEq("the dragged point follows the mouse", getWord(Filter.getValue(), 2), "0.75000");
   checkEq("its neighbours stay", getWord(Filter.getValue(), 1) SPC getWord(Filter.getValue(), 3), "0.25000 0.75000");
   checkEq("letting go runs the command", $commands, 1);
   Filter.identity();
   checkEq("identity spreads the points again", getWord(Filter.getValue(), 2), "0.50000");

   Graph.addDatum(0, 0.5);
   checkEq("the newest sample comes first", Graph.getDatum(0, 0), 0.5);
   Graph.addDatum(0, 10);
   Graph.addDatum(0, 2);
   checkEq("older samples move back", Graph.getDatum(0, 1) SPC Graph.getDatum(0, 2), "10 0.5");
   checkEq("a sample past the end is refused", Graph.getDatum(0, 200), -1);
   checkEq("so is a plot past the last", Graph.getDatum(6, 0), -1);
   Graph.matchScale(0, 1);
   Graph.addDatum(1, 3);
   Graph.setGraphType(1, "bar");
   Graph.setGraphType(2, "Filled");
   Graph.setGraphType(3, "Point");
   Graph.setGraphType(4, "nonsense");
   for (%i = 0; %i < 250; %i++)
      Graph.addDatum(5, %i);
   checkEq("a plot keeps its newest 200 samples", Graph.getDatum(5, 199), 50);
   $frames = 0;
   Graph.addAutoPlot(2, "$frames", 100);
   $frames = 7;
   schedule(500, 0, "sampled");
}

function sampled()
{
   // One sample per interval at most: 7 once, then the zeros it left.
   for (%i = 0; %i < 10; %i++)
      if (Graph.getDatum(2, %i) == 7)
         %at = %i;
   checkEq("the automatic plot took the variable", %at > 0 && %at <= 5, 1);
   checkEq("and set it back to zero", $frames, 0);
   Graph.removeAutoPlot(2);
   %out = captureOutput("Graph.addDatum(9, 1);");
   checkEq("a bad plot id is an error", strstr(%out, "Invalid plotID.") >= 0, 1);
   checkDone();
}

if (guiOpenCanvas("Filter and graph"))
   filterGraphTest();
else
   checkDone();
