/*
 * Keeps up to 32 lists of points in ascending x, draws them as curves and turns mouse input into
 * edits that are reported to script by named callbacks. Mouse positions become values through
 * valueAtLocal, while drawing goes the other way through localPositionOf and stores the canvas
 * positions that findHitPoint later tests, so a plot can be hit only after it has been rendered. A
 * move is a removal followed by an add, which keeps the order when a point passes its neighbour.
 * mActivePoint names the point being moved and is cleared on release, while mSelectedPoint keeps
 * the highlight; mAddPending carries an add from the press or drag to the release, where it is
 * reported.
 */
#include "editors/particleEditor/guiParticleGraphCtrl.h"

#include <algorithm>
#include <cmath>

#include "base/str.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiCursor.h"
#include "platform/platformGL.h"
#include "platform/platformWindow.h"
#include "script/console.h"
#include "sim/simBase.h"
#include "xgl/dgl.h"
#include "xgl/gFont.h"

IMPLEMENT_CONOBJECT(GuiParticleGraphCtrl);

namespace
{
// The first 12 colours; the later plots repeat them (see the constructor).
const ColorF kBaseColors[12] = {
   ColorF(1.0f, 0.2f, 0.2f), ColorF(1.0f, 0.5f, 0.5f), ColorF(0.0f, 1.0f, 0.0f),  ColorF(0.0f, 0.0f, 1.0f),
   ColorF(0.0f, 1.0f, 1.0f), ColorF(0.0f, 0.0f, 0.0f), ColorF(0.5f, 0.5f, 0.5f),  ColorF(0.5f, 0.0f, 0.0f),
   ColorF(0.0f, 0.5f, 0.0f), ColorF(0.0f, 0.0f, 0.5f), ColorF(0.0f, 0.5f, 0.5f),  ColorF(0.25f, 0.25f, 0.25f),
};

// Two points closer than this in x count as the same x when adding. getPlotIndex uses it as the
// tolerance for y too.
constexpr F32 kSameX = 0.001f;

// Pixel positions of values far outside the range (or of a NaN a script
// typed in) must not overflow the integer they land in.
S32 toPixel(F32 value)
{
   // Only a NaN differs from itself. It would fail both comparisons below and reach the integer
   // cast, whose result is then undefined.
   if (!(value == value))
      return 0;
   constexpr F32 limit = 1.0e6f;
   return S32(value < -limit ? -limit : (value > limit ? limit : value));
}

// A clamp that tolerates a range whose ends a script swapped.
F32 clampTo(F32 value, F32 low, F32 high)
{
   // The low end is tested first, so with low 10 and high 0 a value of 5 gives 10 and a value of
   // 20 gives 0. std::clamp leaves such a range undefined.
   return value < low ? low : (value > high ? high : value);
}

// An empty range would divide by zero; it is drawn as a range of 1.
Point2F usableRange(const GuiParticleGraphCtrl::GraphPlot& plot)
{
   // Only an exact zero is replaced; a negative range from swapped ends stays negative and mirrors
   // the axis.
   Point2F range = plot.max - plot.min;
   if (range.x == 0.0f)
      range.x = 1.0f;
   if (range.y == 0.0f)
      range.y = 1.0f;
   return range;
}

// Returns the caller's buffer so that the call can stand directly among a callback's arguments;
// the buffer must live until that callback returns.
const char* formatValue(char* buffer, U32 size, const Point2F& value)
{
   Str::format(buffer, size, "%f %f", value.x, value.y);
   return buffer;
}
} // namespace

GuiParticleGraphCtrl::GuiParticleGraphCtrl()
{
   for (S32 i = 0; i < MaxPlots; i++) {
      ColorF color;
      // Plots 12 to 17 reuse colours 6 to 11, plots 18 to 27 reuse colours 0 to 9, and the last
      // four take their own list. The index 28 to 31 becomes 0 to 3 there, so a larger MaxPlots
      // would read past its end.
      if (i < 12)
         color = kBaseColors[i];
      else if (i < 18)
         color = kBaseColors[i - 6];
      else if (i < 28)
         color = kBaseColors[i - 18];
      else {
         const ColorF last[4] = {ColorF(1.0f, 0.0f, 0.0f), ColorF(0.0f, 1.0f, 0.0f), ColorF(0.0f, 0.0f, 1.0f),
                                 ColorF(0.5f, 0.0f, 0.0f)};
         color = last[i - 28];
      }
      mPlots[i].color = color;
      mPlots[i].name = StringTable->insert("", true);
   }
}

GuiParticleGraphCtrl::~GuiParticleGraphCtrl() = default;

// ==========================================================================
// The plot mapping
// ==========================================================================
Point2F GuiParticleGraphCtrl::valueAtLocal(const GraphPlot& plot, const Point2I& local, const Point2I& extent,
                                           bool autoMax)
{
   const F32 tx = extent.x > 0 ? F32(local.x) / F32(extent.x) : 0.0f;
   // Screen y grows downwards and values grow upwards, so the height is measured from the bottom
   // edge.
   const F32 ty = extent.y > 0 ? F32(extent.y - local.y) / F32(extent.y) : 0.0f;
   const Point2F range = usableRange(plot);
   // The extent spans the range plus a margin on both sides. With a range of 0 to 1, a margin of
   // 0.05 and a width of 200, pixel 0 gives -0.05, pixel 100 gives 0.5 and pixel 200 gives 1.05.
   const F32 k = 1.0f + 2.0f * plot.margin;
   Point2F value(tx * range.x * k - range.x * plot.margin + plot.min.x,
                 ty * range.y * k - range.y * plot.margin + plot.min.y);
   // Without the automatic maximum, a point in the margin strip takes the value of the nearest
   // end: the -0.05 at pixel 0 becomes 0.
   if (!autoMax) {
      value.x = clampTo(value.x, plot.min.x, plot.max.x);
      value.y = clampTo(value.y, plot.min.y, plot.max.y);
   }
   return value;
}

Point2I GuiParticleGraphCtrl::localPositionOf(const GraphPlot& plot, const Point2F& value, const Point2I& extent)
{
   const Point2F range = usableRange(plot);
   // The scale is divided by this twice, once in xs or ys and once below. For a range of 0 to 1, a
   // margin of 0.05 and a width of 200, the value 0 lands at pixel 10 and the value 1 at 181 + 10
   // = 191.
   const F32 s = 1.0f + plot.margin;
   const F32 xs = F32(extent.x) / (s * range.x);
   const F32 ys = F32(extent.y) / (s * range.y);
   // Subtracting from the height flips the axis. At a height of 200 the minimum gives 200 / 1.05,
   // pixel 190, and the maximum gives (200 - 190) / 1.05, pixel 9.
   const S32 y = toPixel(F32(extent.y - toPixel((value.y - plot.min.y) * ys)) / s);
   const S32 x = toPixel(F32(toPixel((value.x - plot.min.x) * (xs / s))) + F32(extent.x) * plot.margin);
   return Point2I(x, y);
}

Point2F GuiParticleGraphCtrl::getPlotValueAt(S32 plotId, const Point2I& canvasPoint) const
{
   if (!isValidPlot(plotId))
      return Point2F(0.0f, 0.0f);
   return valueAtLocal(mPlots[plotId], globalToLocalCoord(canvasPoint), mExtent, mAutoMax);
}

// ==========================================================================
// Points
// ==========================================================================
void GuiParticleGraphCtrl::setSelectedPlot(S32 plotId)
{
   // The id is stored unchecked and reported as given; the methods that index mPlots with it test
   // it first. The selected point index is left as it was.
   mSelectedPlot = plotId;
   char text[16];
   Str::format(text, sizeof(text), "%d", plotId);
   // The count passed to executefObject covers the callback's name and the arguments after it, so
   // it must change whenever an argument is added.
   Con::executefObject(this, 2, "onSetSelected", text);
}

void GuiParticleGraphCtrl::setSelectedPoint(S32 index)
{
   // The comparison is with the active point, not the selected one. After a release has cleared
   // the active point, choosing the same point again is therefore reported again.
   if (index == mActivePoint || !isValidPlot(mSelectedPlot) || index < 0 ||
       index >= S32(mPlots[mSelectedPlot].points.size()))
      return;
   // Making the point active as well is what lets the next drag move it.
   mActivePoint = mSelectedPoint = index;
   char text[16];
   Str::format(text, sizeof(text), "%d", index);
   Con::executefObject(this, 2, "onPlotPointSelected", text);
}

S32 GuiParticleGraphCtrl::addPlotPoint(S32 plotId, Point2F value, bool setAdded)
{
   if (!isValidPlot(plotId))
      return -1;
   GraphPlot& target = mPlots[plotId];
   // The copy is clamped before the search, so the place in the list is chosen by the x that will
   // be stored.
   if (!mAutoMax) {
      value.x = clampTo(value.x, target.min.x, target.max.x);
      value.y = clampTo(value.y, target.min.y, target.max.y);
   }

   S32 result = -1;
   bool replaced = false;
   bool placed = false;
   for (U32 i = 0; i < target.points.size(); i++) {
      // Sameness is tested before order. With a point at 0.5, a new x of 0.4996 would otherwise be
      // inserted just before it as a near duplicate.
      if (std::fabs(target.points[i].x - value.x) < kSameX) {
         // The old point is replaced only with automatic removal on; otherwise the add is refused
         // and the result stays -1. The replacement calls this method again, and ends because each
         // round has removed one point.
         if (mAutoRemove) {
            changePlotPoint(plotId, S32(i), value);
            result = S32(i);
            replaced = true;
         }
         placed = true;
         break;
      }
      // The first point with a larger x marks the place: among x values 0, 0.5 and 1, a new 0.3
      // goes in at index 1.
      if (target.points[i].x > value.x) {
         insertPlotPoint(plotId, S32(i), value);
         result = S32(i);
         placed = true;
         break;
      }
   }
   // Reached for an empty plot or an x beyond the last point. Appending here raises no
   // onPlotPointInserted, unlike the insertion above.
   if (!placed) {
      target.points.push_back(value);
      result = S32(target.points.size()) - 1;
   }

   // Only the upper ends grow with the data; the minimum is left alone.
   if (mAutoMax) {
      target.max.y = std::max(target.max.y, value.y);
      target.max.x = std::max(target.max.x, value.x);
   }

   // The nested add in changePlotPoint has set the pending flag. Clearing it keeps onMouseUp from
   // reporting a replacement as an added point.
   if (replaced)
      mAddPending = false;
   else if (result != -1 && setAdded) {
      mLastAddedPoint = value;
      mAddPending = true;
      mLastAddedIndex = result;
   }
   return result;
}

bool GuiParticleGraphCtrl::insertPlotPoint(S32 plotId, S32 index, Point2F value)
{
   if (!isValidPlot(plotId))
      return false;
   GraphPlot& target = mPlots[plotId];
   // An index equal to the count is accepted and appends. The x order is not checked here, so the
   // caller must choose an index that keeps it ascending.
   if (index < 0 || index > S32(target.points.size()))
      return false;
   target.points.insert(U32(index), value);
   if (mAutoMax) {
      target.max.y = std::max(target.max.y, value.y);
      target.max.x = std::max(target.max.x, value.x);
   }
   char plotText[16], valueText[64];
   Str::format(plotText, sizeof(plotText), "%d", plotId);
   Con::executefObject(this, 3, "onPlotPointInserted", plotText, formatValue(valueText, sizeof(valueText), value));
   return true;
}

S32 GuiParticleGraphCtrl::changePlotPoint(S32 plotId, S32 index, Point2F value)
{
   if (!isValidPlot(plotId) || index < 0)
      return -1;
   removePlotPoint(plotId, index);
   char plotText[16], indexText[16], valueText[64];
   Str::format(plotText, sizeof(plotText), "%d", mSelectedPlot);
   Str::format(indexText, sizeof(indexText), "%d", index);
   Con::executefObject(this, 4, "onPlotPointRemoved", plotText, indexText,
                       formatValue(valueText, sizeof(valueText), value));
   // The returned index can differ from the one passed in. With x values 0, 0.5 and 1, changing
   // index 0 to x 0.7 leaves 0.5 and 1, and the new point lands at index 1.
   return addPlotPoint(plotId, value, true);
}

void GuiParticleGraphCtrl::removePlotPoint(S32 plotId, S32 index)
{
   if (!isValidPlot(plotId) || index < 0 || index >= S32(mPlots[plotId].points.size()))
      return;
   GraphPlot& target = mPlots[plotId];
   // Taken before the erase, which shortens the list.
   const bool wasLast = index == S32(target.points.size()) - 1;
   target.points.erase(U32(index));
   // When the selected point was the last one, the selection steps back to the new last point. For
   // the only point that index is -1, which setSelectedPoint refuses, so the old number stays.
   if (wasLast && plotId == mSelectedPlot && index == mSelectedPoint)
      setSelectedPoint(index - 1);
   else if (index < mSelectedPoint)
      setSelectedPoint(mSelectedPoint - 1);
}

void GuiParticleGraphCtrl::clearGraph(S32 plotId)
{
   if (!isValidPlot(plotId))
      return;
   mPlots[plotId].points.clear();
   // Old canvas positions must go too, or points added before the next render could be hit where
   // the cleared ones were drawn. Range, colour, name and selection stay.
   mPlots[plotId].renderedPoints.clear();
}

void GuiParticleGraphCtrl::clearAllGraphs()
{
   for (S32 i = 0; i < MaxPlots; i++)
      clearGraph(i);
}

Point2F GuiParticleGraphCtrl::getPlotPoint(S32 plotId, S32 index) const
{
   if (!isExistingPoint(plotId, index))
      return Point2F(-1.0f, -1.0f);
   return mPlots[plotId].points[U32(index)];
}

S32 GuiParticleGraphCtrl::getPlotIndex(S32 plotId, F32 x, F32 y) const
{
   if (!isValidPlot(plotId))
      return -1;
   const Vector<Point2F>& points = mPlots[plotId].points;
   // The first point within the tolerance in both x and y wins. MaxSampleIndex does not limit this
   // search.
   for (U32 i = 0; i < points.size(); i++)
      if (std::fabs(points[i].x - x) < kSameX && std::fabs(points[i].y - y) < kSameX)
         return S32(i);
   return -1;
}

bool GuiParticleGraphCtrl::isExistingPoint(S32 plotId, S32 index) const
{
   return isValidPlot(plotId) && index >= 0 && index <= MaxSampleIndex &&
          index < S32(mPlots[plotId].points.size());
}

GuiParticleGraphCtrl::Hit GuiParticleGraphCtrl::findHitPoint(const Point2I& canvasPoint)
{
   for (S32 p = 0; p < MaxPlots; p++) {
      const GraphPlot& candidate = mPlots[p];
      // A plot emptied or hidden since its last render still holds its old positions, because
      // onRender skips it; these tests keep them from being hit.
      if (candidate.points.empty() || candidate.hidden || candidate.renderedPoints.empty())
         continue;
      for (U32 i = 0; i < candidate.renderedPoints.size(); i++) {
         const Point2F& at = candidate.renderedPoints[i];
         // The hit area is a square reaching mPointHitSize pixels each way, wider than the drawn
         // marker. Where markers overlap, the lowest plot and then the lowest index wins, not the
         // nearest point.
         if (std::fabs(at.x - F32(canvasPoint.x)) <= F32(mPointHitSize) &&
             std::fabs(at.y - F32(canvasPoint.y)) <= F32(mPointHitSize)) {
            mHoveredPlot = p;
            return Hit{p, S32(i)};
         }
      }
   }
   return Hit{};
}

// ==========================================================================
// Mouse
// ==========================================================================
void GuiParticleGraphCtrl::raisePlotValue(const char* callback, const Point2F& value)
{
   char valueText[64];
   // Only the value is passed, as one string of x and y.
   Con::executefObject(this, 2, callback, formatValue(valueText, sizeof(valueText), value));
}

void GuiParticleGraphCtrl::removeHitPoint(const Hit& hit)
{
   // The rendered positions can outlast their points until the next frame.
   if (hit.index < 0 || hit.index >= S32(mPlots[hit.plot].points.size()))
      return;
   // Copied before the removal, since the report below needs the value the point had.
   const Point2F old = mPlots[hit.plot].points[U32(hit.index)];
   removePlotPoint(hit.plot, hit.index);
   char plotText[16], indexText[16], valueText[64];
   Str::format(plotText, sizeof(plotText), "%d", mSelectedPlot);
   Str::format(indexText, sizeof(indexText), "%d", hit.index);
   Con::executefObject(this, 4, "onPlotPointRemoved", plotText, indexText,
                       formatValue(valueText, sizeof(valueText), old));
}

void GuiParticleGraphCtrl::onMouseDown(const GuiEvent& event)
{
   const Hit hit = findHitPoint(event.mousePoint);
   // The double click is handled before selection, so its second press removes the point without
   // selecting it again.
   if (hit.plot != -1 && event.mouseClickCount == 2) {
      removeHitPoint(hit);
      return;
   }
   if (hit.plot != -1) {
      // The plot must come first, because setSelectedPoint checks the index against the selected
      // plot.
      setSelectedPlot(hit.plot);
      setSelectedPoint(hit.index);
      // Remembered for onMouseUp, which reports where a moved point started beside where it ended.
      mPressPoint = hit.index;
      char indexText[16];
      Str::format(indexText, sizeof(indexText), "%d", hit.index);
      Con::executefObject(this, 2, "onPlotPointSelectedMouseDown", indexText);
      return;
   }
   const Point2F value = getPlotValueAt(mSelectedPlot, event.mousePoint);
   // Only the selection is set, not the active point, so this press does not itself start a move
   // and the release can report an add. A refused add leaves -1, which clears the highlight.
   mSelectedPoint = addPlotPoint(mSelectedPlot, value, true);
   raisePlotValue("onMouseDragged", value);
}

void GuiParticleGraphCtrl::onMouseDragged(const GuiEvent& event)
{
   mHovering = false;
   if (mActivePoint != -1 && isValidPlot(mSelectedPlot)) {
      Point2F value = getPlotValueAt(mSelectedPlot, event.mousePoint);
      const Vector<Point2F>& points = mPlots[mSelectedPlot].points;
      // The point's own x is read here, before the removal below takes it out of the list.
      if (mPointXMovementClamped && mActivePoint < S32(points.size()))
         value.x = points[U32(mActivePoint)].x;
      // Removing the last point moves the active index back by one: dragging index 2 of three
      // points makes it 1 for a moment, until setSelectedPoint(landed) below corrects it.
      removePlotPoint(mSelectedPlot, mActivePoint);
      const S32 landed = addPlotPoint(mSelectedPlot, value, true);
      // A step is refused when its x meets another point's with automatic removal off, for example
      // 0.9996 beside a point at 1. The value of the last step that landed is then added in its
      // place.
      if (landed == -1)
         addPlotPoint(mSelectedPlot, mRestorePoint, true);
      else {
         setSelectedPoint(landed);
         mRestorePoint = value;
         char plotText[16], indexText[16], valueText[64];
         Str::format(plotText, sizeof(plotText), "%d", mSelectedPlot);
         Str::format(indexText, sizeof(indexText), "%d", landed);
         Con::executefObject(this, 4, "onPlotPointChangedMove", plotText,
                             formatValue(valueText, sizeof(valueText), mLastAddedPoint), indexText);
      }
   }
   raisePlotValue("onMouseDragged", getPlotValueAt(mSelectedPlot, event.mousePoint));
}

void GuiParticleGraphCtrl::onMouseUp(const GuiEvent&)
{
   // The active index is saved before it is cleared below, so the highlight outlives the drag.
   if (mActivePoint != -1)
      mSelectedPoint = mActivePoint;
   // A press and release on a point without a move adds nothing, so this block reports only what
   // an add has left pending.
   if (mAddPending) {
      char plotText[16], indexText[16], valueText[64];
      Str::format(plotText, sizeof(plotText), "%d", mSelectedPlot);
      Str::format(indexText, sizeof(indexText), "%d", mLastAddedIndex);
      formatValue(valueText, sizeof(valueText), mLastAddedPoint);
      // No active point means the press fell on empty space and made a new point; otherwise an
      // existing one was moved, and both its first and last index are sent.
      if (mActivePoint == -1)
         Con::executefObject(this, 4, "onPlotPointAdded", plotText, valueText, indexText);
      else {
         char pressText[16];
         Str::format(pressText, sizeof(pressText), "%d", mPressPoint);
         Con::executefObject(this, 5, "onPlotPointChangedUp", plotText, valueText, pressText, indexText);
      }
   }
   mActivePoint = -1;
   mAddPending = false;
}

void GuiParticleGraphCtrl::onMouseMove(const GuiEvent& event)
{
   // Kept because the tooltip is drawn later, in onRender, which receives no mouse position.
   mLastMousePoint = event.mousePoint;
   mHovering = findHitPoint(event.mousePoint).plot != -1;
   raisePlotValue("onMouseMove", getPlotValueAt(mSelectedPlot, event.mousePoint));
}

void GuiParticleGraphCtrl::onRightMouseDown(const GuiEvent& event)
{
   const Hit hit = findHitPoint(event.mousePoint);
   if (hit.plot != -1)
      removeHitPoint(hit);
}

void GuiParticleGraphCtrl::onRightMouseUp(const GuiEvent&) {}

void GuiParticleGraphCtrl::onRightMouseDragged(const GuiEvent& event)
{
   // Holding the button and dragging removes the points met along the way.
   onRightMouseDown(event);
}

bool GuiParticleGraphCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActiveState(true);
   return true;
}

// ==========================================================================
// Drawing
// ==========================================================================
void GuiParticleGraphCtrl::renderValueText(GFont* font, const ColorI& color, const Point2F& value, const Point2I& at)
{
   char text[64];
   Str::format(text, sizeof(text), "%4.3f %4.3f", value.x, value.y);
   const S32 w = S32(font->measureText(text));
   // Half the text width serves as the clearance in both directions. A text 80 wide gives 40, so
   // it moves left once the point is within 72 pixels of the control's right edge.
   const S32 h = w / 2;
   const Point2I origin = localToGlobalCoord(Point2I(0, 0));
   U32 screenWidth = 0, screenHeight = 0;
   Platform::getWindowSize(screenWidth, screenHeight);
   S32 x = at.x;
   S32 y = at.y;
   if (at.x - h / 2 < origin.x || at.x - h <= 0)
      x = toPixel(F32(at.x) + F32(h) / 1.5f);
   else if (F32(at.x) + 1.8f * F32(h) > F32(origin.x + mExtent.x) || at.x + h >= S32(screenWidth))
      x = toPixel(F32(at.x) - 1.5f * F32(h));
   // Near the top there is no room above the point. Adding 40 against the 27 subtracted below
   // draws the text 13 pixels under it.
   if (at.y < origin.y || at.y - h <= 0)
      y = at.y + 40;
   xglSetModulationColor(color.toColorF());
   xglDrawText(font, Point2I(x - 16, y - 27), text);
}

void GuiParticleGraphCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mBorder)
      xglDrawRect(RectI(offset, mExtent), profile->mBorderColor);

   // The value texts use the default profile's font, held for the frame.
   GuiControlProfile* textProfile = nullptr;
   Sim::findObject("GuiDefaultProfile", textProfile);
   // The reference is taken before the font is fetched and released at the end, so an early return
   // added between them would leave the count too high.
   if (textProfile)
      textProfile->incRefCount();
   GFont* font = textProfile ? textProfile->getFont() : nullptr;

   glEnable(GL_BLEND);
   // The factors come from the source colour, so white gives 1 and 0 and the rectangle covers what
   // lay beneath it.
   glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
   glDisable(GL_TEXTURE_2D);
   glColor4ub(255, 255, 255, 128);
   glRecti(updateRect.point.x, updateRect.point.y, updateRect.point.x + updateRect.extent.x,
           updateRect.point.y + updateRect.extent.y);
   glDisable(GL_BLEND);
   glBlendFunc(GL_ONE, GL_ZERO);

   for (S32 p = 0; p < MaxPlots; p++) {
      GraphPlot& drawn = mPlots[p];
      if (drawn.points.empty() || drawn.hidden)
         continue;
      const ColorI lineColor = drawn.color.toColorI();
      for (U32 i = 0; i < drawn.points.size(); i++) {
         const Point2I at = localToGlobalCoord(localPositionOf(drawn, drawn.points[i], mExtent));
         const Point2F atF(F32(at.x), F32(at.y));
         // The positions are rebuilt as the points are drawn. Clearing at the first one means that
         // each later point finds its predecessor as the last entry, which the joining line needs.
         if (i == 0)
            drawn.renderedPoints.clear();
         else {
            const Point2F& previous = drawn.renderedPoints.last();
            xglDrawLine(Point2I(S32(previous.x), S32(previous.y)), at, lineColor);
         }
         drawn.renderedPoints.push_back(atF);

         // Script may read the selection during a drag, so it follows the active point here.
         if (mActivePoint != -1)
            mSelectedPoint = mActivePoint;
         const bool selected = p == mSelectedPlot && S32(i) == mSelectedPoint;
         const ColorF markerColor =
            selected ? ColorF(1.0f - drawn.color.red, 1.0f - drawn.color.green, 1.0f - drawn.color.blue, 1.0f)
                     : drawn.color;
         xglDrawRectFill(RectI(at - Point2I(2, 2), Point2I(5, 5)), markerColor.toColorI());
         xglDrawRect(RectI(at - Point2I(3, 3), Point2I(7, 7)), mPointOutlineColor);

         if (font && (mSelectedPoint != -1 || mRenderAll) && (selected || mRenderAll))
            renderValueText(font, textProfile->fontColor(), drawn.points[i], at);
      }
   }

   // Drawn after the plots so that it lies on top of them. The hovered plot is -1 until the first
   // hit.
   if (mHovering && mRenderGraphTooltip && isValidPlot(mHoveredPlot))
      drawGraphTooltip(mLastMousePoint, mPlots[mHoveredPlot].name);

   if (textProfile)
      textProfile->decRefCount();
}

void GuiParticleGraphCtrl::drawGraphTooltip(const Point2I& point, const char* text)
{
   if (!mAwake || !text || !text[0])
      return;
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   // Without a tooltip profile of its own the control adopts its main one, and keeps it for later
   // calls.
   if (!mTooltipProfile)
      mTooltipProfile.set(mProfile);
   GuiControlProfile* tipProfile = mTooltipProfile;
   GFont* font = tipProfile ? tipProfile->getFont() : nullptr;
   if (!font)
      return;

   U32 windowWidth = 0, windowHeight = 0;
   Platform::getWindowSize(windowWidth, windowHeight);
   const Point2I boxSize(S32(font->measureText(text)) + 8, S32(font->getHeight()) + 4);
   GuiCursor* cursor = root->getDefaultCursor();
   const S32 cursorHeight = cursor ? cursor->getExtent().y : 0;
   Point2I at(point.x, point.y - cursorHeight);
   // The box is pushed back to stay 5 pixels inside the right edge: in a window 800 wide, a box
   // 100 wide at 750 moves to 695.
   if (S32(windowWidth) < at.x + boxSize.x + 5)
      at.x = S32(windowWidth) - boxSize.x - 5;
   // At the bottom edge the box goes above the mouse point instead.
   if (S32(windowHeight) < at.y + boxSize.y + 5)
      at.y = point.y - boxSize.y - 5;

   // The clip rectangle is shared drawing state, so the old one is put back after the text for
   // whatever is drawn next.
   const RectI oldClip = xglGetClipRect();
   const RectI box(at, boxSize);
   xglSetClipRect(box);
   // A copy, so the lowered alpha does not change the profile's own fill colour.
   ColorI fill = tipProfile->mFillColor;
   fill.alpha = 200;
   xglDrawRectFill(box, fill);
   xglDrawRect(box, tipProfile->mBorderColor);
   xglSetModulationColor(tipProfile->fontColor().toColorF());
   xglDrawText(font, Point2I(at.x + 4, at.y + (boxSize.y - S32(font->getHeight())) / 2), text);
   xglSetClipRect(oldClip);
}
