/*
 * Stores samples per plot and draws them scaled to each plot's own maximum. Script calls and
 * sampleAutoPlots both feed addDatum, which keeps the length limit and the maximum that onRender
 * scales by. Automatic sampling runs inside onRender, so it advances as the control is drawn. The
 * methods index mPlots directly, so a plot id must have passed validPlot before it gets here.
 */
#include "editors/controls/guiGraphCtrl.h"

#include <algorithm>

#include "base/str.h"
#include "platform/platformGL.h"
#include "sim/simEvent.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiGraphCtrl);

GuiGraphCtrl::GuiGraphCtrl()
{
   static const ColorF kColors[kMaxPlots] = {
      ColorF(1, 1, 1, 1), ColorF(1, 0, 0, 1), ColorF(0, 1, 0, 1),
      ColorF(0, 0, 1, 1), ColorF(0, 1, 1, 1), ColorF(0, 0, 0, 1),
   };
   for (S32 i = 0; i < kMaxPlots; i++)
      mPlots[i].graphColor = kColors[i];
}

bool GuiGraphCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActiveState(true);
   return true;
}

void GuiGraphCtrl::addDatum(S32 plotID, F32 value)
{
   PlotInfo& plot = mPlots[plotID];
   // Index 0 is the newest sample. A series starts as 200 zeros, so an insertion normally pushes
   // the oldest sample off the end.
   plot.graphData.insert(plot.graphData.begin(), value);
   if (plot.graphData.size() > size_t(kMaxSamples))
      plot.graphData.pop_back();
   // The maximum only grows here: 3, 8, 2 leave it at 8, so the scale does not jump back when a
   // peak scrolls away.
   if (value > plot.graphMax)
      plot.graphMax = value;
   setUpdate();
}

F32 GuiGraphCtrl::getDatum(S32 plotID, S32 sample) const
{
   const PlotInfo& plot = mPlots[plotID];
   if (sample < 0 || sample >= kMaxSamples || sample >= S32(plot.graphData.size()))
      return -1.0f;
   return plot.graphData[sample];
}

void GuiGraphCtrl::addAutoPlot(S32 plotID, const char* variable, S32 update)
{
   PlotInfo& plot = mPlots[plotID];
   // The interned name outlives the caller's string and doubles as the switch: sampleAutoPlots
   // skips a plot whose name is null.
   plot.autoPlotVariable = StringTable->insert(variable);
   plot.autoPlotDelay = U32(update);
   // The variable starts at zero and is zeroed again after each sample, so a script that adds to
   // it gets a total per interval.
   Con::setVariable(variable, "0");
}

void GuiGraphCtrl::removeAutoPlot(S32 plotID)
{
   mPlots[plotID].autoPlotVariable = nullptr;
}

bool GuiGraphCtrl::setGraphType(S32 plotID, const char* graphType)
{
   static const struct
   {
      const char* name;
      S32 type;
   } kTypes[] = {{"Bar", Bar}, {"Filled", Filled}, {"Point", Point}, {"Polyline", Polyline}};
   for (const auto& entry : kTypes)
      if (Str::compareNoCase(graphType, entry.name) == 0) {
         mPlots[plotID].graphType = entry.type;
         return true;
      }
   return false;
}

void GuiGraphCtrl::sampleAutoPlots()
{
   for (S32 k = 0; k < kMaxPlots; k++) {
      PlotInfo& plot = mPlots[k];
      if (!plot.autoPlotVariable)
         continue;
      const U32 now = Sim::getCurrentTime();
      // Unsigned subtraction keeps the elapsed time right when the clock wraps. The interval must
      // be exceeded: with a delay of 100 and a last sample at 1000, 1100 is too early and 1101 is
      // taken.
      if (now - plot.autoPlotLastTime <= plot.autoPlotDelay)
         continue;
      // Counting restarts from now, so a late frame yields one sample, not a backlog.
      plot.autoPlotLastTime = now;
      addDatum(k, Con::getFloatVariable(plot.autoPlotVariable, 0.0f));
      Con::setVariable(plot.autoPlotVariable, "0");
   }
}

void GuiGraphCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mBorder)
      xglDrawRect(RectI(offset, mExtent), profile->mBorderColor);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   xglDrawRectFill(updateRect, ColorI(255, 255, 255, 128));
   glDisable(GL_BLEND);

   // Sampling comes before the drawing loop so that a new value shows in this frame.
   sampleAutoPlots();
   const S32 w = mExtent.x;
   const S32 h = mExtent.y;
   auto vertex = [&](S32 x, S32 y) { glVertex2i(mAddSaturate(offset.x, x), mAddSaturate(offset.y, y)); };
   for (S32 k = 0; k < kMaxPlots; k++) {
      const PlotInfo& plot = mPlots[k];
      const S32 count = S32(plot.graphData.size());
      if (count == 0 || plot.graphMax <= 0.0f)
         continue;
      // Leaves five percent of headroom: with h = 210 and a maximum of 10 the scale is 20, so the
      // peak stands 200 pixels high.
      const F32 scale = F32(h) / (plot.graphMax * 1.05f);
      // A short series is stretched over the width: 200 samples in 400 pixels put sample 3 at x =
      // 6. Otherwise a sample takes one pixel, and the loops stop at the right edge, leaving out
      // the oldest.
      auto xOf = [&](S32 i) { return count < w ? mTruncToS32(F32(w) / F32(count) * F32(i)) : i; };
      auto yOf = [&](S32 i) { return mSubSaturate(h, mTruncToS32(plot.graphData[i] * scale)); };
      glColor4f(plot.graphColor.red, plot.graphColor.green, plot.graphColor.blue, plot.graphColor.alpha);
      switch (plot.graphType) {
      case Point:
         glBegin(GL_POINTS);
         for (S32 i = 0; i < count && xOf(i) < w; i++)
            vertex(xOf(i), yOf(i));
         glEnd();
         break;
      case Polyline:
         glBegin(GL_LINE_STRIP);
         for (S32 i = 0; i < count && xOf(i) < w; i++)
            vertex(xOf(i), yOf(i));
         glEnd();
         break;
      case Filled:
         glBegin(GL_QUADS);
         for (S32 i = 0; i + 1 < count && xOf(i + 1) < w; i++) {
            vertex(xOf(i), yOf(i));
            vertex(xOf(i + 1), yOf(i + 1));
            vertex(xOf(i + 1), h);
            vertex(xOf(i), h);
         }
         glEnd();
         break;
      case Bar:
         glBegin(GL_QUADS);
         for (S32 i = 0; i < count && xOf(i) < w; i++) {
            // A bar reaches from the previous sample's x to its own, so in the same 400 pixels bar
            // 3 covers 4 to 6.
            const S32 left = i == 0 ? 0 : xOf(i - 1);
            vertex(left, yOf(i));
            vertex(xOf(i), yOf(i));
            vertex(xOf(i), h);
            vertex(left, h);
         }
         glEnd();
         break;
      }
   }
   renderChildControls(offset, updateRect);
}
