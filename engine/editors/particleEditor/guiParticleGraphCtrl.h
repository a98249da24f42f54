#pragma once
// The curve editor of the particle editor's screens: up to 32 plots, each a
// list of (x, y) points kept in ascending x and drawn as markers joined by
// lines inside its value range. The mouse selects, drags, adds and removes
// points; every change is reported to script, which copies the points to and
// from the graph fields of effects and emitters. The control itself knows
// nothing of particles.
#include "base/stringTable.h"
#include "base/tVector.h"
#include "gui/core/guiControl.h"
#include "math/mColor.h"
#include "math/mPoint2.h"

class GuiParticleGraphCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum
   {
      MaxPlots = 32,
      /// Sample indices above this are refused by the look-ups, however
      /// many points a plot holds.
      MaxSampleIndex = 200,
   };

   struct GraphPlot
   {
      ColorF color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      Vector<Point2F> points;
      /// Canvas positions of the points at the last render; hit tests use them.
      Vector<Point2F> renderedPoints;
      Point2F max = Point2F(1.0f, 50.0f);
      Point2F min = Point2F(0.0f, 0.0f);
      InternedString name = nullptr;
      bool hidden = false;
      /// Share of the range left empty on each side of the drawing.
      F32 margin = 0.05f;
   };

   struct Hit
   {
      S32 plot = -1;
      S32 index = -1;
   };

   GuiParticleGraphCtrl();
   ~GuiParticleGraphCtrl() override;
   DECLARE_CONOBJECT(GuiParticleGraphCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   /// Swallowed, so the release is not passed to the parent.
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;

   static bool isValidPlot(S32 plot) { return plot >= 0 && plot < MaxPlots; }

   void setSelectedPlot(S32 plot);
   /// Selects a point of the selected plot; nothing for the point already
   /// active or an index outside the plot.
   void setSelectedPoint(S32 index);
   /// The index the point landed at, or -1 when refused.
   S32 addPlotPoint(S32 plot, Point2F value, bool setAdded = true);
   /// False (and nothing changes) for an index outside 0 to the point count.
   bool insertPlotPoint(S32 plot, S32 index, Point2F value);
   /// Removes the point and adds the new value where it belongs; -1 when
   /// refused (a negative index or an invalid plot).
   S32 changePlotPoint(S32 plot, S32 index, Point2F value);
   void removePlotPoint(S32 plot, S32 index);
   void clearGraph(S32 plot);
   void clearAllGraphs();
   /// (-1, -1) when there is no such point.
   Point2F getPlotPoint(S32 plot, S32 index) const;
   S32 getPlotIndex(S32 plot, F32 x, F32 y) const;
   bool isExistingPoint(S32 plot, S32 index) const;
   /// The value under a canvas point.
   Point2F getPlotValueAt(S32 plot, const Point2I& canvasPoint) const;
   /// Sets the hovered plot on a hit.
   Hit findHitPoint(const Point2I& canvasPoint);
   void drawGraphTooltip(const Point2I& point, const char* text);

   GraphPlot& plot(S32 index) { return mPlots[index]; }
   const GraphPlot& plot(S32 index) const { return mPlots[index]; }
   S32 getSelectedPlot() const { return mSelectedPlot; }
   S32 getSelectedPoint() const { return mSelectedPoint; }
   S32 getActivePoint() const { return mActivePoint; }
   /// Forgets the point being moved; the selection stays.
   void resetSelectedPoint() { mActivePoint = -1; }
   bool isAddPending() const { return mAddPending; }
   void setAutoMax(bool on) { mAutoMax = on; }
   void setAutoRemove(bool on) { mAutoRemove = on; }
   void setRenderAll(bool on) { mRenderAll = on; }
   void setPointXMovementClamped(bool on) { mPointXMovementClamped = on; }
   void setRenderGraphTooltip(bool on) { mRenderGraphTooltip = on; }

   // ---- The plot mapping, free of any control state ----
   /// The value at a local point of an extent: (0, height) is the range's
   /// lower-left corner widened by the margin. A zero range counts as 1 and
   /// a zero extent maps every point to its lower edge.
   static Point2F valueAtLocal(const GraphPlot& plot, const Point2I& local, const Point2I& extent, bool autoMax);
   /// Where a value is drawn, local to an extent. Not the exact inverse of
   /// valueAtLocal; hit tests go by the drawn positions.
   static Point2I localPositionOf(const GraphPlot& plot, const Point2F& value, const Point2I& extent);

private:
   /// Raises a callback with the selected plot and a value ("%f %f") first.
   void raisePlotValue(const char* callback, const Point2F& value);
   void renderValueText(GFont* font, const ColorI& color, const Point2F& value, const Point2I& at);
   /// Removes the hit point and reports its old value.
   void removeHitPoint(const Hit& hit);

   ColorI mPointOutlineColor = ColorI(1, 1, 1, 255);
   S32 mPointHitSize = 6;
   S32 mSelectedPlot = 0;
   S32 mActivePoint = -1;
   S32 mPressPoint = -1;
   S32 mSelectedPoint = -1;
   S32 mHoveredPlot = -1;
   S32 mLastAddedIndex = -1;
   bool mAutoMax = false;
   bool mAutoRemove = false;
   bool mRenderAll = false;
   bool mAddPending = false;
   bool mRenderGraphTooltip = true;
   bool mHovering = false;
   bool mPointXMovementClamped = false;
   Point2F mLastAddedPoint = Point2F(0.0f, 0.0f);
   /// The value a refused move step puts back; the origin until a move
   /// succeeds.
   Point2F mRestorePoint = Point2F(0.0f, 0.0f);
   Point2I mLastMousePoint = Point2I(0, 0);
   GraphPlot mPlots[MaxPlots];
};
