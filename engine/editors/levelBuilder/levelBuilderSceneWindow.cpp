/*
 * Connects a scene window's input and drawing to a scene edit. The mouse handlers update the
 * shared drag points, then sendMouseStatus builds a record with local and world points, picks and
 * drag areas, and passes it to the edit; when that returns false, the inherited handler gets the
 * event instead. Key events go to the edit with a window-local mouse point. Rendering surrounds
 * the inherited scene pass with the edit's background and foreground. Camera requests are fitted
 * to the window's aspect before they reach the parent class.
 */
#include "editors/levelBuilder/levelBuilderSceneWindow.h"

#include <cmath>

#include "editors/levelBuilder/levelBuilderBaseTool.h"
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(LevelBuilderSceneWindow);

LevelBuilderSceneWindow::LevelBuilderSceneWindow()
{
   mActive = true;
}

LevelBuilderSceneWindow::~LevelBuilderSceneWindow() = default;

// ==========================================================================
// The scene edit and the tool override
// ==========================================================================
LevelBuilderSceneEdit* LevelBuilderSceneWindow::getSceneEdit() const
{
   return sceneEdit;
}

void LevelBuilderSceneWindow::setSceneEdit(SimObject* object)
{
   LevelBuilderSceneEdit* edit = dynamic_cast<LevelBuilderSceneEdit*>(object);
   sceneEdit = edit;
   // The new edit learns of this window at once; an edit that is being replaced is not told
   // anything here.
   if (edit)
      edit->setLastWindow(this);
}

LevelBuilderBaseTool* LevelBuilderSceneWindow::getToolOverride() const
{
   return toolOverride;
}

// The old override is deactivated before the new one is tried, so a tool that refuses activation
// leaves the window with no override rather than the former one. Passing null only clears and
// returns true.
bool LevelBuilderSceneWindow::setToolOverride(LevelBuilderBaseTool* tool)
{
   if (LevelBuilderBaseTool* current = toolOverride)
      current->onDeactivate();
   // Stored before onActivate runs, so code called during activation already finds the tool
   // through getToolOverride.
   toolOverride = tool;
   if (tool && !tool->onActivate(this)) {
      toolOverride = nullptr;
      return false;
   }
   return true;
}

// ==========================================================================
// The scene and its edit count
// ==========================================================================
void LevelBuilderSceneWindow::attachSceneGraph(plxSceneGraph* scene)
{
   Parent::attachSceneGraph(scene);
   // The count is raised only if the parent really took the scene; a null scene leaves it alone.
   if (scene && getSceneGraph() == scene) {
      scene->setEditCount(scene->getEditCount() + 1);
      // Remembers which scene was counted, so that detaching lowers the count of that same scene.
      countedScene = scene;
   }
}

void LevelBuilderSceneWindow::detachSceneGraph()
{
   if (plxSceneGraph* scene = countedScene) {
      // Cleared before the count is lowered, so a second detach cannot lower it twice.
      countedScene = nullptr;
      scene->setEditCount(scene->getEditCount() - 1);
   }
   Parent::detachSceneGraph();
}

// ==========================================================================
// Cameras
// ==========================================================================
void LevelBuilderSceneWindow::fitToAspect(F32& width, F32& height) const
{
   const Point2I& extent = getExtent();
   // A window or area without height has no aspect to keep.
   if (extent.x <= 0 || extent.y <= 0 || !(width > 0.0f) || !(height > 0.0f))
      return;
   const F32 a = F32(extent.x) / F32(extent.y);
   // In an 800x600 window (a = 1.333), a 200x100 area has r = 2 and grows to 200x150, while a
   // 100x100 area has r = 1 and grows to about 133x100. The area never shrinks, so what was asked
   // for stays in view.
   const F32 r = width / height;
   if (a < r)
      height = height * r / a;
   else
      width = width * a / r;
}

// Converts the corner form to the centre form, so the area passes through the same aspect fit and
// any widening is shared equally by both sides.
void LevelBuilderSceneWindow::setCurrentCameraArea(const RectF& area)
{
   setCurrentCameraPosition(area.point.x + area.extent.x / 2, area.point.y + area.extent.y / 2, area.extent.x,
                            area.extent.y);
}

void LevelBuilderSceneWindow::setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
   fitToAspect(width, height);
   Parent::setCurrentCameraPosition(x, y, width, height);
}

void LevelBuilderSceneWindow::setTargetCameraArea(const RectF& area)
{
   setTargetCameraPosition(area.point.x + area.extent.x / 2, area.point.y + area.extent.y / 2, area.extent.x,
                           area.extent.y);
}

void LevelBuilderSceneWindow::setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
   fitToAspect(width, height);
   Parent::setTargetCameraPosition(x, y, width, height);
}

// Keeps the world scale along the axis that did not change. With an 80x60 area in a 400x300
// window, widening to 600x300 gives 120x60, and a height of 600 at the old width gives 80x120. A
// new extent without width or height leaves the area's size as it was.
void LevelBuilderSceneWindow::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   // The area and the old extent are read before the parent resizes, because afterwards getExtent
   // no longer tells which axis changed.
   const RectF area = getCurrentCameraRect();
   F32 cw = area.extent.x, ch = area.extent.y;
   const Point2I old = getExtent();
   if (newExtent.x > 0 && newExtent.y > 0) {
      const F32 a = F32(newExtent.x) / F32(newExtent.y);
      if (newExtent.x != old.x && newExtent.y == old.y)
         cw = ch * a;
      else if (newExtent.y != old.y && newExtent.x == old.x)
         ch = cw / a;
      else if (newExtent.x != old.x && newExtent.y != old.y)
         cw = ch * a; // both changed: the height is kept
   }
   Parent::resizeControl(newPosition, newExtent);
   const plxVector centre(area.point.x + area.extent.x / 2, area.point.y + area.extent.y / 2);
   // Calls the parent directly so that the size worked out above is set as it stands, without
   // another aspect fit.
   Parent::setCurrentCameraPosition(centre.x, centre.y, cw, ch);
}

// ==========================================================================
// Coordinates
// ==========================================================================
Point2I LevelBuilderSceneWindow::worldToCanvas(const Point2F& world) const
{
   const plxVector p = worldToWindowPoint(plxVector(world.x, world.y));
   return localToGlobalCoord(Point2I(toWindowCoord(p.x), toWindowCoord(p.y)));
}

RectI LevelBuilderSceneWindow::worldRectToWindow(plxSceneObject* object) const
{
   const RectF& r = object->getAreaRect();
   const plxVector a = worldToWindowPoint(plxVector(r.point.x, r.point.y));
   const plxVector b = worldToWindowPoint(plxVector(r.point.x + r.extent.x, r.point.y + r.extent.y));
   return RectI(toWindowCoord(a.x), toWindowCoord(a.y), toWindowCoord(b.x - a.x), toWindowCoord(b.y - a.y));
}

// ==========================================================================
// Mouse
// ==========================================================================
bool LevelBuilderSceneWindow::sendMouseStatus(const GuiEvent& event, S32 code)
{
   LevelBuilderSceneEdit* edit = sceneEdit;
   plxSceneGraph* scene = getSceneGraph();
   if (!edit || !scene)
      return false;
   // Lives until the function returns, so it spans both picks and the edit's whole handling of the
   // event.
   Sim::DeleteGuard guard;
   updateCurrentView();

   LevelBuilderMouseStatus status;
   status.event = code;
   status.guiEvent = event;
   // Events arrive in canvas coordinates; the record carries the window-local point, as does the
   // last point taken from the previous record.
   const Point2I local = globalToLocalCoord(event.mousePoint);
   status.guiEvent.mousePoint = local;
   status.lastMousePoint = lastStatus.guiEvent.mousePoint;
   status.lastWorldPoint = lastStatus.worldPoint;
   const plxVector world = windowToWorldPoint(plxVector(F32(local.x), F32(local.y)));
   status.worldPoint.set(world.x, world.y);

   // An object must be allowed by the window's own mask and by the render mask: a layer mask of
   // 0b0110 with a render mask of 0b0011 leaves 0b0010.
   const U32 groups = groupMask & getRenderGroupMask();
   const U32 layers = layerMask & getRenderLayerMask();
   if (scene->pickPointObjects(world, groups, layers, false, nullptr, true)) {
      // Fetched before the area pick below, which delivers its result through the same
      // getPickList.
      status.pickList = scene->getPickList();
      if (!status.pickList.empty())
         status.firstPickedObject = status.pickList[0];
   }

   // A start of (-1, -1) means that no button is held. One coordinate other than -1 is enough to
   // count as a press.
   if (dragStart.x != -1 || dragStart.y != -1) {
      status.dragging = true;
      // The plain rectangle keeps the direction of the drag: from (50, 40) to (20, 70) it is (50,
      // 40) with extent (-30, 30), and the normalized one is (20, 40) with extent (30, 30).
      status.dragRect = RectI(dragStart, dragCurrent - dragStart);
      status.dragRectNormalized = RectI(std::min(dragStart.x, dragCurrent.x), std::min(dragStart.y, dragCurrent.y),
                                        std::abs(dragCurrent.x - dragStart.x), std::abs(dragCurrent.y - dragStart.y));
      // The drag points are stored in canvas coordinates, so they must be made window-local before
      // the conversion to world points.
      const Point2I s = globalToLocalCoord(dragStart);
      const Point2I c = globalToLocalCoord(dragCurrent);
      const plxVector ws = windowToWorldPoint(plxVector(F32(s.x), F32(s.y)));
      const plxVector wc = windowToWorldPoint(plxVector(F32(c.x), F32(c.y)));
      status.dragRectWorld = RectF(ws.x, ws.y, wc.x - ws.x, wc.y - ws.y);
      status.dragRectWorldNormalized =
         RectF(std::fmin(ws.x, wc.x), std::fmin(ws.y, wc.y), std::fabs(wc.x - ws.x), std::fabs(wc.y - ws.y));
      if (scene->pickAreaObjects(ws, wc, groups, layers, false, nullptr, true)) {
         status.dragPickList = scene->getPickList();
         if (!status.dragPickList.empty())
            status.firstDragPickedObject = status.dragPickList[0];
      }
   }
   // Saved before the edit runs, so a handler that calls getLastStatus sees the current event, and
   // the next event has its last points even if no tool took this one.
   lastStatus = status;
   return edit->onMouseEvent(this, status);
}

// Shared by all three buttons, which also share one pair of drag points: pressing a second button
// restarts the drag. Taking first responder directs key events here.
void LevelBuilderSceneWindow::beginPress(const GuiEvent& event)
{
   takeFirstResponder();
   dragStart = event.mousePoint;
   dragCurrent = event.mousePoint;
}

void LevelBuilderSceneWindow::endPress()
{
   dragStart.set(-1, -1);
   dragCurrent.set(-1, -1);
}

void LevelBuilderSceneWindow::onMouseDown(const GuiEvent& event)
{
   mouseDown = true;
   // With the mouse locked, drags and the release still arrive when the pointer leaves the window.
   mouseLock();
   beginPress(event);
   if (!sendMouseStatus(event, LevelBuilderMouseStatus::LeftDown))
      Parent::onMouseDown(event);
}

void LevelBuilderSceneWindow::onMouseDragged(const GuiEvent& event)
{
   // Ignores drags whose press did not begin in this window; onMouseUp does the same for releases.
   if (!mouseDown)
      return;
   dragCurrent = event.mousePoint;
   if (!sendMouseStatus(event, LevelBuilderMouseStatus::LeftDragged))
      Parent::onMouseDragged(event);
}

void LevelBuilderSceneWindow::onMouseUp(const GuiEvent& event)
{
   if (!mouseDown)
      return;
   if (!sendMouseStatus(event, LevelBuilderMouseStatus::LeftUp))
      Parent::onMouseUp(event);
   // The drag points are reset only after the release was sent, so that its record still describes
   // the finished drag.
   endPress();
   mouseUnlock();
   mouseDown = false;
}

void LevelBuilderSceneWindow::onMouseMove(const GuiEvent& event)
{
   if (!sendMouseStatus(event, LevelBuilderMouseStatus::Moved))
      Parent::onMouseMove(event);
}

void LevelBuilderSceneWindow::onRightMouseDown(const GuiEvent& event)
{
   beginPress(event);
   if (!sendMouseStatus(event, LevelBuilderMouseStatus::RightDown))
      Parent::onRightMouseDown(event);
}

void LevelBuilderSceneWindow::onRightMouseDragged(const GuiEvent& event)
{
   // If no press is in progress, dragStart is still (-1, -1) and the record is not marked as
   // dragging.
   dragCurrent = event.mousePoint;
   if (!sendMouseStatus(event, LevelBuilderMouseStatus::RightDragged))
      Parent::onRightMouseDragged(event);
}

void LevelBuilderSceneWindow::onRightMouseUp(const GuiEvent& event)
{
   if (!sendMouseStatus(event, LevelBuilderMouseStatus::RightUp))
      Parent::onRightMouseUp(event);
   endPress();
}

void LevelBuilderSceneWindow::onMiddleMouseDown(const GuiEvent& event)
{
   beginPress(event);
   if (!sendMouseStatus(event, LevelBuilderMouseStatus::MiddleDown))
      Parent::onMiddleMouseDown(event);
}

void LevelBuilderSceneWindow::onMiddleMouseDragged(const GuiEvent& event)
{
   dragCurrent = event.mousePoint;
   if (!sendMouseStatus(event, LevelBuilderMouseStatus::MiddleDragged))
      Parent::onMiddleMouseDragged(event);
}

void LevelBuilderSceneWindow::onMiddleMouseUp(const GuiEvent& event)
{
   if (!sendMouseStatus(event, LevelBuilderMouseStatus::MiddleUp))
      Parent::onMiddleMouseUp(event);
   endPress();
}

bool LevelBuilderSceneWindow::onMouseWheelUp(const GuiEvent& event)
{
   if (!sendMouseStatus(event, LevelBuilderMouseStatus::WheelUp))
      Parent::onMouseWheelUp(event);
   // The wheel event is reported as handled whether the edit or the parent took it.
   return true;
}

bool LevelBuilderSceneWindow::onMouseWheelDown(const GuiEvent& event)
{
   if (!sendMouseStatus(event, LevelBuilderMouseStatus::WheelDown))
      Parent::onMouseWheelDown(event);
   return true;
}

// ==========================================================================
// Keys
// ==========================================================================
bool LevelBuilderSceneWindow::onKeyDown(const GuiEvent& event)
{
   if (LevelBuilderSceneEdit* edit = sceneEdit) {
      // The event is copied because the parent must still receive the original canvas point if the
      // edit declines it.
      GuiEvent local = event;
      local.mousePoint = globalToLocalCoord(event.mousePoint);
      if (edit->onKeyDown(this, local))
         return true;
   }
   return Parent::onKeyDown(event);
}

bool LevelBuilderSceneWindow::onKeyRepeat(const GuiEvent& event)
{
   if (LevelBuilderSceneEdit* edit = sceneEdit) {
      GuiEvent local = event;
      local.mousePoint = globalToLocalCoord(event.mousePoint);
      edit->onKeyRepeat(this, local);
   }
   return false;
}

bool LevelBuilderSceneWindow::onKeyUp(const GuiEvent& event)
{
   LevelBuilderSceneEdit* edit = sceneEdit;
   if (edit) {
      GuiEvent local = event;
      local.mousePoint = globalToLocalCoord(event.mousePoint);
      if (edit->onKeyUp(this, local))
         return true;
   }
   const U8 escape = 0x09, enter = 0x03;
   // Reached only when the edit did not take the key. The script method is called only if it
   // exists, and the parent gets the key afterwards in either case.
   if ((event.keyCode == escape || event.keyCode == enter) && edit && hasMethod("onEscapeTool"))
      Con::executefObject(this, 1, "onEscapeTool");
   return Parent::onKeyUp(event);
}

// ==========================================================================
// Rendering
// ==========================================================================
void LevelBuilderSceneWindow::onRender(Point2I offset, const RectI& updateRect)
{
   // The canvas hands this window its pixels as a clip rectangle, which sets
   // the GL viewport but not the one the drawing layer keeps: the scene pass
   // gives back the kept one, so it must be this window's before that pass.
   const RectI saved = xglGetViewport();
   xglSetViewport(updateRect);
   updateCurrentView();
   LevelBuilderSceneEdit* edit = sceneEdit;
   if (edit && getSceneGraph())
      edit->renderBackground(this);
   Parent::onRender(offset, updateRect);
   // The scene's child controls leave their own clip rectangles behind; the
   // overlays draw over the scene in this window's pixels.
   xglSetClipRect(updateRect);
   // Read again because the scene pass may have run code that removed or replaced the edit.
   edit = sceneEdit;
   if (edit && getSceneGraph())
      edit->renderForeground(this);
   // The kept viewport goes back first and the clip rectangle after it, so GL ends up with this
   // window's pixels while the drawing layer keeps its former viewport.
   xglSetViewport(saved);
   xglSetClipRect(updateRect);
}
