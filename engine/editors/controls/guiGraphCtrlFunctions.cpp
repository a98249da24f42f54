// The script face of the data plot.
#include "editors/controls/guiGraphCtrl.h"

#include <algorithm>

#include "base/log.h"
#include "base/str.h"
#include "script/consoleConstructor.h"

// Checks plot ids for scripts before the graph control is touched, since its methods index their
// array without a test. plotArg prints the error itself, so its callers need only stop on -1.
DefineConsoleLibrary(guiGraphCtrlFunctions)

namespace
{
/// The plot id of an argument, or -1 after the error line.
S32 plotArg(const char* text)
{
   const S32 plotID = Str::toInt(text);
   if (!GuiGraphCtrl::validPlot(plotID)) {
      Con::errorf("Invalid plotID.");
      return -1;
   }
   return plotID;
}
}

ConsoleMethod(GuiGraphCtrl, addDatum, void, 4, 4, "(int plotID, float v)Add a data point to the given plot.")
{
   const S32 plotID = plotArg(argv[2]);
   if (plotID >= 0)
      object->addDatum(plotID, Str::toFloat(argv[3]));
}

ConsoleMethod(GuiGraphCtrl, getDatum, F32, 4, 4,
              "(int plotID, int samples)Get a data point from the plot specified, samples from the start of the graph.")
{
   const S32 plotID = plotArg(argv[2]);
   if (plotID < 0)
      return -1.0f;
   const S32 sample = Str::toInt(argv[3]);
   // Reports a sample number beyond the fixed limit; the object's own test then covers a series
   // that holds fewer samples, and answers -1 without a message.
   if (sample < 0 || sample >= GuiGraphCtrl::kMaxSamples) {
      Con::errorf("Invalid sample.");
      return -1.0f;
   }
   return object->getDatum(plotID, sample);
}

ConsoleMethod(GuiGraphCtrl, addAutoPlot, void, 5, 5,
              "(int plotID, string variable, int update)Adds a data point with value variable, every update ms.")
{
   const S32 plotID = plotArg(argv[2]);
   if (plotID >= 0)
      object->addAutoPlot(plotID, argv[3], Str::toInt(argv[4]));
}

ConsoleMethod(GuiGraphCtrl, removeAutoPlot, void, 3, 3, "(int plotID)Stops automatic pointing over set interval.")
{
   const S32 plotID = plotArg(argv[2]);
   if (plotID >= 0)
      object->removeAutoPlot(plotID);
}

ConsoleMethod(GuiGraphCtrl, setGraphType, void, 4, 4, "(int plotID, string graphType)Change GraphType of plot plotID.")
{
   const S32 plotID = plotArg(argv[2]);
   if (plotID >= 0)
      object->setGraphType(plotID, argv[3]);
}

ConsoleMethod(GuiGraphCtrl, matchScale, void, 3, 8,
              "(int plotID, int plotID, ...)Sets the scale of all specified plots to the maximum scale among them.")
{
   // Works in two passes. The first checks the ids and finds the largest maximum, so a bad id
   // returns before a scale has changed; the second may therefore convert the ids again without a
   // check. Maxima of 4, 10 and 1 all become 10. The plots are not tied together afterwards: a
   // later peak raises only its own plot's maximum, and the script must call this again.
   F32 scale = 0.0f;
   for (S32 i = 2; i < argc; i++) {
      const S32 plotID = plotArg(argv[i]);
      if (plotID < 0)
         return;
      scale = std::max(scale, object->plot(plotID).graphMax);
   }
   for (S32 i = 2; i < argc; i++)
      object->plot(Str::toInt(argv[i])).graphMax = scale;
}
