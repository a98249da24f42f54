// The script face of the particle graph editor control.
#include "editors/particleEditor/guiParticleGraphCtrl.h"

#include "base/log.h"
#include "base/str.h"
#include "script/consoleConstructor.h"

DefineConsoleLibrary(guiParticleGraphCtrlFunctions)

namespace
{
// The plot id a method was given, or -1 after the refusal line.
S32 plotArgument(const char* text)
{
   // Each method that takes a plot id passes it through here, because plot() indexes the control's
   // array with no check of its own. "0" to "31" come back as numbers. "32" or "-1" logs the
   // refusal and gives -1, which no real plot uses, so callers test for that single value.
   const S32 plot = Str::toInt(text);
   if (GuiParticleGraphCtrl::isValidPlot(plot))
      return plot;
   Con::errorf("Invalid plotID.");
   return -1;
}

// The look-ups answer indices past the last sample they serve after saying so.
void warnSample(S32 index)
{
   // This only logs and returns nothing, so the look-up that follows still runs and gives its own
   // answer. Index 200 passes silently, 201 is reported.
   if (index > GuiParticleGraphCtrl::MaxSampleIndex)
      Con::errorf("Invalid sample.");
}

const char* intText(S32 value)
{
   // Sixteen bytes hold any 32-bit value: the longest, "-2147483648", takes eleven characters and
   // the terminator.
   return Con::formatReturnBuffer(16, "%d", value);
}

const char* pointText(const Point2F& point)
{
   // "%f" writes six decimals, so the point (0.5, 2) reaches script as "0.500000 2.000000".
   // Scripts that compare the text must expect that form.
   return Con::formatReturnBuffer(64, "%f %f", point.x, point.y);
}
} // namespace

// The two counts are the least and the most arguments accepted, and they include the method name
// and the object. A method with one script argument therefore declares 3, 3 and reads it from
// argv[2].
ConsoleMethod(GuiParticleGraphCtrl, setSelectedPoint, void, 3, 3, "(int point)Set the selected point on the graph.")
{
   const S32 index = Str::toInt(argv[2]);
   // The index refers to the plot selected at the time of the call, so a script must call
   // setSelectedPlot first when it means another one.
   const S32 plot = object->getSelectedPlot();
   // The plot is checked first because the size test indexes the plot array with it. On a plot of
   // four points, 0 to 3 pass, and on an empty plot every index is refused.
   if (!GuiParticleGraphCtrl::isValidPlot(plot) || index < 0 || index >= S32(object->plot(plot).points.size())) {
      Con::errorf("Invalid point to select.");
      return;
   }
   object->setSelectedPoint(index);
}

ConsoleMethod(GuiParticleGraphCtrl, setSelectedPlot, void, 3, 3, "(int plotID)Set the selected plot (a.k.a. graph).")
{
   // Since -1 is the refusal value, a script cannot use this method to deselect: passing -1 logs
   // an error and the current selection stays.
   const S32 plot = plotArgument(argv[2]);
   if (plot != -1)
      object->setSelectedPlot(plot);
}

ConsoleMethod(GuiParticleGraphCtrl, clearGraph, void, 3, 3, "(int plotID)Clear the graph of the given plot.")
{
   const S32 plot = plotArgument(argv[2]);
   if (plot != -1)
      object->clearGraph(plot);
}

ConsoleMethod(GuiParticleGraphCtrl, clearAllGraphs, void, 2, 2, "()Clear all of the graphs.")
{
   object->clearAllGraphs();
}

ConsoleMethod(GuiParticleGraphCtrl, addPlotPoint, const char*, 5, 6,
              "(int plotID, float x, float y, bool setAdded = true;)Add a data point to the given plot.")
{
   // A bad plot id answers -2 here, not the -1 used elsewhere, because addPlotPoint itself returns
   // -1 when it refuses a point. The script can tell the two apart.
   const S32 plot = plotArgument(argv[2]);
   if (plot == -1)
      return intText(-2);
   // argc is tested first, so argv[5] is read only when it was passed. Without it the flag is
   // true.
   const bool setAdded = argc < 6 || Str::toBool(argv[5]);
   return intText(object->addPlotPoint(plot, Point2F(Str::toFloat(argv[3]), Str::toFloat(argv[4])), setAdded));
}

ConsoleMethod(GuiParticleGraphCtrl, insertPlotPoint, void, 6, 6,
              "(plot, index, x, y) Inserts a point into plot 0 to 31 at that position of its list (after "
              "setAutoGraphMax(true) the range grows to take it in) and raises onPlotPointInserted(%this, %plot, \"x "
              "y\").")
{
   const S32 plot = plotArgument(argv[2]);
   if (plot == -1)
      return;
   // An index equal to the point count is accepted and appends: with three points, 3 is valid and
   // 4 is refused with the log line.
   if (!object->insertPlotPoint(plot, Str::toInt(argv[3]), Point2F(Str::toFloat(argv[4]), Str::toFloat(argv[5]))))
      Con::errorf("Invalid sample.");
}

ConsoleMethod(GuiParticleGraphCtrl, changePlotPoint, const char*, 6, 6,
              "(int plotID, int i, float x, float y)Change a data point to the given plot and plot position.")
{
   const S32 plot = plotArgument(argv[2]);
   if (plot == -1)
      return intText(-1);
   const S32 index = Str::toInt(argv[3]);
   // The control refuses a negative index as well, but silently. Testing here adds the log line.
   // An index past the end is not tested here and goes on to the control.
   if (index < 0) {
      Con::errorf("Invalid sample.");
      return intText(-1);
   }
   // The answer can differ from the index passed in, because the point is taken out and added
   // again where its x belongs. With points at x 0, 0.5 and 1, moving index 0 to x 0.7 leaves 0.5
   // and 1, and the point lands at index 1.
   return intText(object->changePlotPoint(plot, index, Point2F(Str::toFloat(argv[4]), Str::toFloat(argv[5]))));
}

ConsoleMethod(GuiParticleGraphCtrl, getSelectedPlot, const char*, 2, 2, "()Gets the selected Plot (a.k.a. graph).")
{
   return intText(object->getSelectedPlot());
}

ConsoleMethod(GuiParticleGraphCtrl, getSelectedPoint, const char*, 2, 2,
              "()Gets the selected Point on the Plot (a.k.a. graph).")
{
   // This reads the selected point, not the active one, so resetSelectedPoint does not change the
   // answer.
   return intText(object->getSelectedPoint());
}

ConsoleMethod(GuiParticleGraphCtrl, isExistingPoint, const char*, 4, 4,
              "(int plotID, int samples)Returns true or false whether or not the point in the plot passed is an "
              "existing point.")
{
   const S32 plot = plotArgument(argv[2]);
   const S32 index = Str::toInt(argv[3]);
   // A bad plot id gives the same "0" as a point that does not exist; only the log line tells them
   // apart.
   if (plot == -1)
      return "0";
   warnSample(index);
   return object->isExistingPoint(plot, index) ? "1" : "0";
}

ConsoleMethod(GuiParticleGraphCtrl, getPlotPoint, const char*, 4, 4,
              "(int plotID, int samples)Get a data point from the plot specified, samples from the start of the "
              "graph.")
{
   const S32 plot = plotArgument(argv[2]);
   const S32 index = Str::toInt(argv[3]);
   // The answer for a bad plot id is the same (-1, -1) the control gives for a missing point, so a
   // script needs one test for both.
   if (plot == -1)
      return pointText(Point2F(-1.0f, -1.0f));
   warnSample(index);
   return pointText(object->getPlotPoint(plot, index));
}

ConsoleMethod(GuiParticleGraphCtrl, getPlotIndex, const char*, 5, 5,
              "(int plotID, float x, float y)Gets the index of the point passed on the plotID passed (graph ID).")
{
   const S32 plot = plotArgument(argv[2]);
   if (plot == -1)
      return intText(-1);
   return intText(object->getPlotIndex(plot, Str::toFloat(argv[3]), Str::toFloat(argv[4])));
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphColor, const char*, 3, 3, "(int plotID)Get the color of the graph passed.")
{
   const S32 plot = plotArgument(argv[2]);
   if (plot == -1)
      return "";
   // Only red, green and blue are returned; the alpha of the stored colour is left out. A plot
   // still in its default white gives "1.000000 1.000000 1.000000".
   const ColorF& color = object->plot(plot).color;
   return Con::formatReturnBuffer(96, "%f %f %f", color.red, color.green, color.blue);
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphMin, const char*, 3, 3,
              "(plot) The lower corner of the plot's value range, \"x y\".")
{
   const S32 plot = plotArgument(argv[2]);
   // The empty string marks a bad plot id, since any pair of numbers could be a real corner.
   return plot == -1 ? "" : pointText(object->plot(plot).min);
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphMax, const char*, 3, 3,
              "(plot) The upper corner of the plot's value range, \"x y\".")
{
   const S32 plot = plotArgument(argv[2]);
   return plot == -1 ? "" : pointText(object->plot(plot).max);
}

ConsoleMethod(GuiParticleGraphCtrl, getGraphName, const char*, 3, 3, "(int plotID)Get the name of the graph passed.")
{
   const S32 plot = plotArgument(argv[2]);
   if (plot == -1)
      return "";
   // The name is a null pointer until one is set, and script gets the empty string for that as
   // well as for a bad plot id.
   const char* name = object->plot(plot).name;
   return name ? name : "";
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMin, void, 5, 5,
              "(int plotID, float minX, float minY)Set the min values of the graph of plotID.")
{
   const S32 plot = plotArgument(argv[2]);
   // The corner is stored as given, with no comparison against max. Points already in the plot are
   // not touched by a new range.
   if (plot != -1)
      object->plot(plot).min = Point2F(Str::toFloat(argv[3]), Str::toFloat(argv[4]));
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMinX, void, 4, 4,
              "(int plotID, float minX)Set the min X value of the graph of plotID.")
{
   const S32 plot = plotArgument(argv[2]);
   // Only this coordinate changes; the other keeps its value, as in the three similar setters
   // below.
   if (plot != -1)
      object->plot(plot).min.x = Str::toFloat(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMinY, void, 4, 4,
              "(int plotID, float minY)Set the min Y value of the graph of plotID.")
{
   const S32 plot = plotArgument(argv[2]);
   if (plot != -1)
      object->plot(plot).min.y = Str::toFloat(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMax, void, 5, 5,
              "(int plotID, float maxX, float maxY)Set the max values of the graph of plotID.")
{
   const S32 plot = plotArgument(argv[2]);
   if (plot != -1)
      object->plot(plot).max = Point2F(Str::toFloat(argv[3]), Str::toFloat(argv[4]));
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMaxX, void, 4, 4,
              "(int plotID, float maxX)Set the max X value of the graph of plotID.")
{
   const S32 plot = plotArgument(argv[2]);
   if (plot != -1)
      object->plot(plot).max.x = Str::toFloat(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphMaxY, void, 4, 4,
              "(int plotID, float maxY)Set the max Y value of the graph of plotID.")
{
   const S32 plot = plotArgument(argv[2]);
   if (plot != -1)
      object->plot(plot).max.y = Str::toFloat(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphHidden, void, 4, 4,
              "(int plotID, bool isHidden)Set whether the graph number passed is hidden or not.")
{
   const S32 plot = plotArgument(argv[2]);
   // Hiding only sets a flag on the plot: its points, range and name stay and are there when it is
   // shown again.
   if (plot != -1)
      object->plot(plot).hidden = Str::toBool(argv[3]);
}

ConsoleMethod(GuiParticleGraphCtrl, setAutoGraphMax, void, 3, 3,
              "(bool autoMax)Set whether the max will automatically be set when adding points.")
{
   // This switch and the four after it belong to the control and not to one plot, so they take no
   // plot id.
   object->setAutoMax(Str::toBool(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setAutoRemove, void, 3, 3,
              "(bool autoRemove)Set whether or not a point should be deleted when you drag another one over it.")
{
   object->setAutoRemove(Str::toBool(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setRenderAll, void, 3, 3,
              "(bool renderAll)Set whether or not a position should be rendered on every point or just the last "
              "selected.")
{
   object->setRenderAll(Str::toBool(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setPointXMovementClamped, void, 3, 3,
              "(bool clamped)Set whether the x position of the selected graph point should be clamped")
{
   object->setPointXMovementClamped(Str::toBool(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setRenderGraphTooltip, void, 3, 3,
              "(bool renderGraphTooltip)Set whether or not to render the graph tooltip.")
{
   object->setRenderGraphTooltip(Str::toBool(argv[2]));
}

ConsoleMethod(GuiParticleGraphCtrl, setGraphName, void, 4, 4,
              "(int plotID, string graphName)set the graph's name of plot plotID.")
{
   const S32 plot = plotArgument(argv[2]);
   // The plot stores a bare pointer and frees nothing. Interning the text gives it a string that
   // outlives the argument buffer of this call.
   if (plot != -1)
      object->plot(plot).name = StringTable->insert(argv[3], true);
}

ConsoleMethod(GuiParticleGraphCtrl, resetSelectedPoint, void, 2, 2, "()This will reset the selected point to nothing.")
{
   // Only the active point is forgotten. Because setSelectedPoint ignores the point already
   // active, this call also lets a script select the same index again.
   object->resetSelectedPoint();
}
