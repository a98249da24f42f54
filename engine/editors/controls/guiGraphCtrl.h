#pragma once
// A plot of up to six scrolling data series, newest sample first, drawn as
// points, a line, filled areas or bars; samples come from script calls or are
// taken from script variables at a set interval.
#include <vector>

#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GuiGraphCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   static constexpr S32 kMaxPlots = 6;
   static constexpr S32 kMaxSamples = 200;

   enum GraphType
   {
      Point = 0,
      Polyline = 1,
      Filled = 2,
      Bar = 3,
   };

   struct PlotInfo
   {
      InternedString autoPlotVariable = nullptr;
      U32 autoPlotDelay = 0;
      U32 autoPlotLastTime = 0;
      ColorF graphColor;
      std::vector<F32> graphData = std::vector<F32>(kMaxSamples, 0.0f);
      F32 graphMax = 1.0f;
      S32 graphType = Polyline;
   };

   GuiGraphCtrl();
   DECLARE_CONOBJECT(GuiGraphCtrl);

   bool onWake() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   static bool validPlot(S32 plotID) { return plotID >= 0 && plotID < kMaxPlots; }
   void addDatum(S32 plotID, F32 value);
   /// The sample that many steps back; -1 for a sample that does not exist.
   F32 getDatum(S32 plotID, S32 sample) const;
   void addAutoPlot(S32 plotID, const char* variable, S32 update);
   void removeAutoPlot(S32 plotID);
   /// False for a type name it does not know.
   bool setGraphType(S32 plotID, const char* graphType);
   /// Takes samples of the auto plots whose interval has passed.
   void sampleAutoPlots();
   PlotInfo& plot(S32 plotID) { return mPlots[plotID]; }

protected:
   PlotInfo mPlots[kMaxPlots];
};
