// The particle graph editor control as the particle editor's screens use it:
// points added and read back by script, the refusals, a curve copied from an
// effect's graph and back, and mouse edits fed by recorded input
// (gui/journals/particleGraph.txt): hover, move, add, double-click removal,
// an x-clamped drag and a hidden plot.
exec("gui/support/guiCheck.cs");
exec("plx/support/plxCheck.cs");

function logCall(%text) { $log = $log $= "" ? %text : $log @ ";" @ %text; }
function takeLog() { %text = $log; $log = ""; return %text; }

function Graph::onSetSelected(%this, %plot) { logCall("selectPlot" SPC %plot); }
function Graph::onPlotPointSelected(%this, %i) { logCall("select" SPC %i); }
function Graph::onPlotPointSelectedMouseDown(%this, %i) { logCall("press" SPC %i); }
function Graph::onPlotPointInserted(%this, %plot, %v) { logCall("insert" SPC %plot); }
function Graph::onPlotPointRemoved(%this, %plot, %i, %v) { logCall("remove" SPC %plot SPC %i SPC %v); }
function Graph::onPlotPointAdded(%this, %plot, %v, %i) { logCall("added" SPC %plot SPC %i); $added = %v; }
function Graph::onPlotPointChangedMove(%this, %plot, %v, %i) { logCall("moving" SPC %i); }
function Graph::onPlotPointChangedUp(%this, %plot, %v, %press, %i) { logCall("movedUp" SPC %press SPC %i); $moved = %v; }
function Graph::onMouseMove(%this, %v) { $hoverValue = %v; }
function Graph::onMouseDragged(%this, %v) { $dragValue = %v; }

function scriptChecks()
{
   checkEq("a new control selects plot 0", Graph.getSelectedPlot(), 0);
   checkEq("and no point", Graph.getSelectedPoint(), -1);
   checkEq("plot 2 is green", Graph.getGraphColor(2), "0.000000 1.000000 0.000000");
   Graph.setGraphName(4, "Speed");
   checkEq("names are kept", Graph.getGraphName(4), "Speed");

   checkEq("first point", Graph.addPlotPoint(1, 0.5, 10), 0);
   checkEq("the same x is refused", Graph.addPlotPoint(1, 0.5004, 20), -1);
   checkEq("past the range, clamped", Graph.addPlotPoint(1, 2, 10), 1);
   checkEq("clamped point", Graph.getPlotPoint(1, 1), "1.000000 10.000000");
   checkEq("the point count is no point", Graph.getPlotPoint(1, 2), "-1.000000 -1.000000");
   checkPrints("an invalid plot", "Graph.addPlotPoint(32, 0, 0);", "Invalid plotID.");
   checkEq("and its answer", Graph.addPlotPoint(32, 0, 0), -2);
   checkPrints("an insert past the end", "Graph.insertPlotPoint(1, 5, 0.7, 1);", "Invalid sample.");
   checkPrints("a change of no point", "Graph.changePlotPoint(1, -1, 0.7, 1);", "Invalid sample.");
   checkPrints("a sample past 200", "Graph.getPlotPoint(1, 201);", "Invalid sample.");
   checkPrints("a point the plot lacks", "Graph.setSelectedPoint(7);", "Invalid point to select.");
   Graph.clearGraph(1);
   checkEq("cleared", Graph.isExistingPoint(1, 0), 0);

   // A curve of an effect's graph shown in plot 4, one key moved by the
   // editor and written back.
   new plxSceneGraph(GraphScene);
   %fx = new plxParticleEffect(GraphFx) { scenegraph = GraphScene; };
   %fx.selectGraph("speed_scale");
   %fx.addDataKey(500, 3);
   Graph.setGraphMax(4, 1000, 10);
   for (%i = 0; %i < %fx.getDataKeyCount(); %i++) {
      %key = %fx.getDataKey(%i);
      Graph.addPlotPoint(4, getWord(%key, 0), getWord(%key, 1), false);
   }
   checkEq("the keys became points", Graph.getPlotPoint(4, 1), "500.000000 3.000000");
   checkEq("the point moved", Graph.changePlotPoint(4, 1, 700, 4), 1);
   checkEq("reported as a removal with the new value", takeLog(), "remove 0 1 700.000000 4.000000");
   %fx.clearDataKeys();
   for (%i = 0; Graph.isExistingPoint(4, %i); %i++) {
      %point = Graph.getPlotPoint(4, %i);
      if (%i == 0)
         %fx.setDataKeyValue(0, getWord(%point, 1));
      else
         %fx.addDataKey(getWord(%point, 0), getWord(%point, 1));
   }
   checkNear("the effect has the moved key", %fx.getDataKey(1), "700 4");
   Graph.clearGraph(4);
   %fx.delete();
   GraphScene.delete();

   Graph.addPlotPoint(0, 0.2, 10, false);
   Graph.addPlotPoint(0, 0.5, 25, false);
   Graph.addPlotPoint(0, 0.8, 40, false);
   takeLog();
}

function particleGraphTest()
{
   new GuiControl(Screen) {
      extent = "800 600";
      new GuiParticleGraphCtrl(Graph) { position = "100 100"; extent = "400 300"; };
   };
   Canvas.setContent(Screen);
   Canvas.showCursor();
   $log = "";
   scriptChecks();
   // The hit test goes by the positions of the last frame drawn.
   guiAfterFrame("playJournal(\"gui/journals/particleGraph.jrn\");");
}

function hovered()
{
   checkNear("the mouse value under the middle point", $hoverValue, "0.50275 25");
}

function moved()
{
   checkEq("press, move and one report at the release", takeLog(), "selectPlot 0;select 1;press 1;insert 0;moving 1;movedUp 1 1");
   checkNear("the reported value", $moved, "0.555 34.1667");
   checkNear("the point is there", Graph.getPlotPoint(0, 1), "0.555 34.1667");
   checkEq("and selected", Graph.getSelectedPoint(), 1);
}

function added()
{
   checkEq("an insert, then the add at the release", takeLog(), "insert 0;added 0 1");
   checkNear("the value under the press", $added, "0.225 15.8333");
   checkEq("four points", Graph.isExistingPoint(0, 3), 1);
}

function doubleClicked()
{
   // The first press selects the point; the second removes it, and the
   // selection moves to the point before it.
   checkEq("the double click removes the last point with its value", takeLog(),
           "selectPlot 0;select 3;press 3;select 2;remove 0 3 0.800000 40.000000");
   checkEq("three points left", Graph.isExistingPoint(0, 3) SPC Graph.isExistingPoint(0, 2), "0 1");
}

function clampedDrag()
{
   checkNear("x stays, y follows", Graph.getPlotPoint(0, 0), "0.2 34.1667");
   takeLog();
}

function hidePlotZero()
{
   Graph.setGraphHidden(0, 1);
   Graph.setSelectedPlot(2);
   takeLog();
}

function hiddenNotHit()
{
   checkNear("plot 0 is untouched", Graph.getPlotPoint(0, 0), "0.2 34.1667");
   checkEq("the press added to plot 2", Graph.isExistingPoint(2, 0), 1);
   checkEq("reported as an add", takeLog(), "added 2 0");
   checkDone();
}

if (guiOpenCanvas("Particle graph editor"))
   particleGraphTest();
else
   checkDone();
