/*
 * Shows a scene graph through a camera inside a GUI control and reports the mouse to the window's
 * script and to the objects under it. A camera holds a world area and a zoom, from which
 * calculateCameraView derives the visible rectangle and the world units per pixel whenever
 * viewDirty is set. Setters write the current or the target camera, and a move blends from one to
 * the other. Each onRender advances the move or follows the mounted object, refreshes the view,
 * draws the scene and requests another redraw. Drawing and object events need an attached scene.
 */
#include "plx/view/plxSceneWindow.h"

#include <algorithm>
#include <cmath>

#include "gui/core/guiCanvas.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "platform/platformGL.h"
#include "platform/platformTime.h"
#include "platform/profiler.h"
#include "script/consoleTypes.h"
#include "xgl/dgl.h"
#include "base/str.h"

IMPLEMENT_CONOBJECT(plxSceneWindow);

namespace
{
const char* const kDefaultFontName = "Lucida Console";
const S32 kDefaultFontSize = 12;

GFontHandle createFont(const char* name, S32 size)
{
   // A negative size would become a huge unsigned number, so it is passed as 0. The result can be
   // an empty handle, which setDebugFont tests for.
   return GFont::create(name, U32(size > 0 ? size : 0), Con::getVariable("$GUI::fontCacheDirectory"), 0);
}
}

plxSceneWindow::plxSceneWindow() = default;

plxSceneWindow::~plxSceneWindow()
{
   // The set is not a registered object: its members' delete notices to it
   // go before it does.
   clearMouseOverObjects();
   debugFont = GFontHandle();
}

void plxSceneWindow::declareFields()
{
   Parent::declareFields();
   addField("lockMouse", TypeBool, Offset(lockMouse, plxSceneWindow));
   addField("useWindowMouseEvents", TypeBool, Offset(useWindowMouseEvents, plxSceneWindow));
   addField("useObjectMouseEvents", TypeBool, Offset(useObjectMouseEvents, plxSceneWindow));

   // Each combined value is the sum of its left and right bits, 3 = 1 + 2, 12 = 4 + 8 and 48 = 16
   // + 32, so a script can test for either key with one mask.
   Con::setIntVariable("$EventModifier::LSHIFT", 1);
   Con::setIntVariable("$EventModifier::RSHIFT", 2);
   Con::setIntVariable("$EventModifier::SHIFT", 3);
   Con::setIntVariable("$EventModifier::LCTRL", 4);
   Con::setIntVariable("$EventModifier::RCTRL", 8);
   Con::setIntVariable("$EventModifier::CTRL", 12);
   Con::setIntVariable("$EventModifier::LALT", 16);
   Con::setIntVariable("$EventModifier::RALT", 32);
   Con::setIntVariable("$EventModifier::ALT", 48);
}

// ==========================================================================
// Lifecycle
// ==========================================================================
bool plxSceneWindow::onAdd()
{
   // The starting camera is centred on the world origin, with its area running from (-50, -37.5)
   // to (50, 37.5). Both calls copy it to the target camera, so a move started at once finds
   // nothing to do.
   setCurrentCameraPosition(0.0f, 0.0f, 100.0f, 75.0f);
   applyCurrentCameraZoom(1.0f);
   if (!Parent::onAdd())
      return false;
   // Starts the clock here so that the first frame measures its elapsed time from now and not from
   // an unset value.
   lastRenderTime = Platform::getVirtualMilliseconds();
   setDebugFont(kDefaultFontName, kDefaultFontSize, debugTextColour, debugBackgroundColour);
   return true;
}

void plxSceneWindow::onRemove()
{
   // The scene and a mounted object both refer back to this window. Detaching clears both links
   // before the parent finishes the removal.
   detachSceneGraph();
   clearMouseOverObjects();
   Parent::onRemove();
}

void plxSceneWindow::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   // The units per pixel depend on the control's size, so the view must be worked out again. The
   // script then receives the requested position and extent as one text, such as "0 0 640 480".
   viewDirty = true;
   Parent::resizeControl(newPosition, newExtent);
   char text[64];
   Str::format(text, sizeof(text), "%d %d %d %d", newPosition.x, newPosition.y, newExtent.x, newExtent.y);
   Con::executefObject(this, 2, "onExtentChange", text);
}

// ==========================================================================
// The scene
// ==========================================================================
void plxSceneWindow::clearMouseOverObjects()
{
   while (!mouseOverObjects.empty())
      mouseOverObjects.removeObject(mouseOverObjects.last());
}

plxSceneGraph* plxSceneWindow::getSceneGraph() const
{
   // The cast is unchecked and relies on attachSceneGraph storing nothing but a scene graph in
   // this reference. A null reference stays null.
   return static_cast<plxSceneGraph*>(sceneGraph.getObject());
}

plxSceneObject* plxSceneWindow::getMountObject() const
{
   return static_cast<plxSceneObject*>(mountObject.getObject());
}

void plxSceneWindow::attachSceneGraph(plxSceneGraph* scene)
{
   // Detaching comes first even for a null scene, so attaching null leaves the window without one.
   // Attaching the scene it already has goes through the same steps and also dismounts the camera.
   detachSceneGraph();
   clearMouseOverObjects();
   if (!scene)
      return;
   scene->addSceneWindow(this);
   sceneGraph = scene;
   viewDirty = true;
}

void plxSceneWindow::detachSceneGraph()
{
   if (plxSceneGraph* scene = getSceneGraph())
      scene->removeSceneWindow(this);
   // Leaving a scene ends the mount as well, so the camera does not go on following an object of
   // the old scene. The scene reference is cleared last because the lines above still use it.
   if (cameraMounted)
      dismount();
   sceneGraph = nullptr;
}

// ==========================================================================
// Cameras
// ==========================================================================
plxVector plxSceneWindow::getCurrentCameraCentre() const
{
   const RectF& a = currentCamera.area;
   return plxVector(a.point.x + a.extent.x * 0.5f, a.point.y + a.extent.y * 0.5f);
}

void plxSceneWindow::calculateCameraView(CameraView& camera)
{
   // One flag serves every camera, so a setter must raise it just before calling for the camera it
   // changed. When the flag is down, the camera passed in keeps its old view even if its area is
   // new.
   if (!viewDirty)
      return;
   // Shrinks the area around its own centre. With zoom 2 an area of 100 by 75 gives d = 0.5, dx =
   // 25 and dy = 18.75, leaving 50 by 37.5 in the middle. A zoom of 0 or less gives no positive
   // extent and ends in the fallback below.
   const F32 d = camera.zoom > 0.0f ? 1.0f / camera.zoom : camera.zoom;
   RectF z = camera.area;
   const F32 dx = (z.extent.x - z.extent.x * d) * 0.5f;
   const F32 dy = (z.extent.y - z.extent.y * d) * 0.5f;
   z.point.x += dx;
   z.point.y += dy;
   z.extent.x -= 2.0f * dx;
   z.extent.y -= 2.0f * dy;
   // Written as a negation so that NaN fails it too. Both axes fall back to 1 when either one is
   // unusable, since worldToWindowPoint divides by values derived from this extent.
   if (!(z.extent.x > 0.0f) || !(z.extent.y > 0.0f))
      z.extent.set(1.0f, 1.0f);

   F32 lo[2] = {z.point.x, z.point.y};
   F32 hi[2] = {z.point.x + z.extent.x, z.point.y + z.extent.y};
   if (viewLimitOn) {
      const F32 limitMin[2] = {viewLimitMin.x, viewLimitMin.y};
      const F32 limitMax[2] = {viewLimitMax.x, viewLimitMax.y};
      const F32 limitSize[2] = {viewLimitSize.x, viewLimitSize.y};
      for (U32 axis = 0; axis < 2; axis++) {
         const F32 size = hi[axis] - lo[axis];
         // A view larger than the limit cannot fit and is centred on it: 120 units against a limit
         // from 0 to 100 become -10 to 110.
         if (size > limitSize[axis]) {
            const F32 c = limitMin[axis] + limitSize[axis] * 0.5f;
            lo[axis] = c - size * 0.5f;
            hi[axis] = c + size * 0.5f;
         } else {
            // A view that fits is pushed back inside without changing its size: -10 to 40 in a
            // limit from 0 to 100 moves by 10, to 0 to 50. It can stick out on one side at most,
            // so one of the two terms is zero.
            const F32 shift =
               std::max(0.0f, limitMin[axis] - lo[axis]) + std::min(0.0f, limitMax[axis] - hi[axis]);
            lo[axis] += shift;
            hi[axis] += shift;
         }
      }
   }
   camera.view[0] = lo[0];
   camera.view[1] = lo[1];
   camera.view[2] = hi[0];
   camera.view[3] = hi[1];
   camera.zoomedArea.set(lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]);
   // A control squeezed to nothing in one axis would map the world to
   // infinite coordinates; it is measured as one pixel instead.
   const F32 w = F32(std::max(mExtent.x, 1));
   const F32 h = F32(std::max(mExtent.y, 1));
   camera.unitsPerPixel.set((hi[0] - lo[0]) / w, (hi[1] - lo[1]) / h);
   viewDirty = false;
}

S32 plxSceneWindow::toWindowCoord(F32 value)
{
   // Converting NaN or a float beyond the integer range is undefined, so NaN becomes 0 and the
   // rest is held to plus or minus 2 to the power 30. That leaves room to add a control offset
   // afterwards without overflow.
   const F32 limit = 1073741824.0f;
   if (!(value == value))
      return 0;
   return S32(std::clamp(value, -limit, limit));
}

plxVector plxSceneWindow::windowToWorldPoint(const plxVector& p) const
{
   // With a view from -50 to 50 across 400 pixels, one pixel is 0.25 units and pixel 200 maps to
   // 0. The values come from the last calculateCameraView, so the view must be current before this
   // is called.
   return plxVector(p.x * currentCamera.unitsPerPixel.x + currentCamera.view[0],
                    p.y * currentCamera.unitsPerPixel.y + currentCamera.view[1]);
}

plxVector plxSceneWindow::worldToWindowPoint(const plxVector& p) const
{
   return plxVector((p.x - currentCamera.view[0]) / currentCamera.unitsPerPixel.x,
                    (p.y - currentCamera.view[1]) / currentCamera.unitsPerPixel.y);
}

void plxSceneWindow::setCurrentCameraArea(const RectF& area)
{
   // Comes before the mount check, so a running move ends even when the new area is refused. A
   // mounted camera can have one, because startCameraMove lets it change its zoom.
   stopCameraMove();
   if (cameraMounted) {
      Con::warnf("plxSceneWindow::setCurrentCameraArea - Cannot use this command when camera is mounted!");
      return;
   }
   currentCamera.area = area;
   // Keeps the target equal to the current camera, so a later startCameraMove does not head for a
   // target set earlier.
   targetCamera = currentCamera;
   viewDirty = true;
   calculateCameraView(currentCamera);
}

void plxSceneWindow::setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
   stopCameraMove();
   if (cameraMounted) {
      Con::warnf("plxSceneWindow::setCurrentCameraPosition - Cannot use this command when camera is mounted!");
      return;
   }
   viewDirty = true;
   // The caller gives the centre, while the area stores its corner: centre (10, 20) with size 100
   // by 75 gives the corner (-40, -17.5).
   currentCamera.area.set(x - width * 0.5f, y - height * 0.5f, width, height);
   targetCamera = currentCamera;
   calculateCameraView(currentCamera);
}

void plxSceneWindow::setTargetCameraArea(const RectF& area)
{
   // Must come before the target is written, because ending a move copies the current camera over
   // the target and would wipe out the new area.
   stopCameraMove();
   if (cameraMounted) {
      Con::warnf("plxSceneWindow::setTargetCameraArea - Cannot use this command when camera is mounted!");
      return;
   }
   // The picture does not change yet: this sets the destination for the next startCameraMove. The
   // target's zoom is left alone, so area and zoom can be set one after the other.
   targetCamera.area = area;
   viewDirty = true;
   calculateCameraView(targetCamera);
}

void plxSceneWindow::setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
   stopCameraMove();
   if (cameraMounted) {
      Con::warnf("plxSceneWindow::setTargetCameraPosition - Cannot use this command when camera is mounted!");
      return;
   }
   viewDirty = true;
   targetCamera.area.set(x - width * 0.5f, y - height * 0.5f, width, height);
   calculateCameraView(targetCamera);
}

void plxSceneWindow::applyCurrentCameraZoom(F32 zoom)
{
   // Unlike the area setters, the zoom setters also work on a mounted camera, since the zoom does
   // not alter the position that the mount controls.
   stopCameraMove();
   currentCamera.zoom = zoom;
   targetCamera = currentCamera;
   viewDirty = true;
   calculateCameraView(currentCamera);
}

void plxSceneWindow::applyTargetCameraZoom(F32 zoom)
{
   stopCameraMove();
   targetCamera.zoom = zoom;
   viewDirty = true;
   calculateCameraView(targetCamera);
}

// ==========================================================================
// Moves
// ==========================================================================
CameraInterpolationMode plxSceneWindow::interpolationModeFromName(const char* name)
{
   if (Str::compareNoCase(name, "LINEAR") == 0)
      return CameraInterpolationLinear;
   // Any name other than LINEAR, in upper or lower case, selects the sigmoid curve, a misspelt one
   // included.
   return CameraInterpolationSigmoid;
}

F32 plxSceneWindow::interpolate(F32 from, F32 to, F32 t) const
{
   switch (interpolationMode) {
   case CameraInterpolationLinear:
      if (t <= 0.0f)
         return from;
      if (t >= 1.0f)
         return to;
      return (1.0f - t) * from + t * to;
   case CameraInterpolationSigmoid: {
      // Maps t from 0..1 to -1..1 and feeds it to a steep S curve. The weight is 0.5 at t = 0.5
      // but only about 0.0006 at t = 0.25, so most of the change happens near the middle. It comes
      // close to 0 and 1 at the ends without reaching them, which is why updateCameraMove finishes
      // by copying the target.
      const F32 s = std::clamp((t - 0.5f) * 2.0f, -1.0f, 1.0f);
      const F32 w = std::clamp(1.0f / (std::pow(2.7182819f, s * -15.0f) + 1.0f), 0.0f, 1.0f);
      return (1.0f - w) * from + w * to;
   }
   default:
      return from;
   }
}

void plxSceneWindow::startCameraMove(F32 time)
{
   const RectF& c = currentCamera.area;
   const RectF& t = targetCamera.area;
   const bool sameArea = c == t;
   // A mounted camera may still run a move that changes nothing but the zoom, because its area is
   // set by the mounted object.
   if (cameraMounted && !sameArea) {
      Con::warnf("plxSceneWindow::startCameraMove - Cannot use this command when camera is mounted!");
      return;
   }
   if (sameArea && currentCamera.zoom == targetCamera.zoom) {
      cameraMoving = false;
      return;
   }
   if (cameraMoving)
      stopCameraMove();
   interpolationTime = time;
   moveTime = 0.0f;
   sourceCamera = currentCamera;
   cameraMoving = true;
   // A move of no length (or a negative one) would divide by its time at
   // every frame: it ends at once.
   if (!(interpolationTime > 0.0f))
      completeCameraMove();
   // Records where the move began, for undoCameraMove. It must be sourceCamera, because a move
   // without duration has already replaced the current camera by now. When the list exceeds its
   // limit, the oldest entry is dropped.
   cameraHistory.push_back(sourceCamera);
   if (S32(cameraHistory.size()) > cameraHistoryLimit)
      cameraHistory.erase(U32(0));
}

void plxSceneWindow::stopCameraMove()
{
   if (!cameraMoving)
      return;
   // Freezes the camera at its present in-between view. The target is overwritten too, so the
   // abandoned destination is forgotten and a later start does not resume it.
   targetCamera = currentCamera;
   cameraMoving = false;
   viewDirty = true;
}

void plxSceneWindow::completeCameraMove()
{
   if (!cameraMoving)
      return;
   // Takes the target exactly, without the small remainder that the interpolation can leave.
   currentCamera = targetCamera;
   cameraMoving = false;
   viewDirty = true;
}

void plxSceneWindow::undoCameraMove(F32 time)
{
   if (cameraMounted) {
      Con::warnf("plxSceneWindow::undoCameraMove - Cannot use this command when camera is mounted!");
      return;
   }
   if (cameraHistory.empty())
      return;
   if (cameraMoving)
      stopCameraMove();
   interpolationTime = time;
   moveTime = 0.0f;
   cameraMoving = true;
   sourceCamera = currentCamera;
   // The entry is used up and the undo itself is not recorded, so repeated calls walk further
   // back. After moves from A to B and from B to C, the first undo returns to B and the second to
   // A.
   targetCamera = cameraHistory.last();
   cameraHistory.pop_back();
   if (!(interpolationTime > 0.0f))
      completeCameraMove();
}

void plxSceneWindow::updateCameraMove(F32 t)
{
   if (t >= 1.0f) {
      completeCameraMove();
      return;
   }
   RectF& a = currentCamera.area;
   const RectF& s = sourceCamera.area;
   const RectF& e = targetCamera.area;
   // Corner, extent and zoom share one t and therefore arrive together. The view limit is applied
   // afterwards, in calculateCameraView, and does not alter the stored area.
   a.point.x = interpolate(s.point.x, e.point.x, t);
   a.point.y = interpolate(s.point.y, e.point.y, t);
   a.extent.x = interpolate(s.extent.x, e.extent.x, t);
   a.extent.y = interpolate(s.extent.y, e.extent.y, t);
   currentCamera.zoom = interpolate(sourceCamera.zoom, targetCamera.zoom, t);
   viewDirty = true;
   calculateCameraView(currentCamera);
}

void plxSceneWindow::advanceCameraMove(F32 elapsed)
{
   if (!cameraMoving)
      return;
   // The time may have been set to zero while the move ran.
   if (!(interpolationTime > 0.0f)) {
      completeCameraMove();
      return;
   }
   // moveTime is a fraction of the whole move and not a time. With a duration of 2, steps of 0.5
   // add 0.25 each, and the fourth step reaches 1 and completes the move.
   moveTime += elapsed / interpolationTime;
   updateCameraMove(moveTime);
}

// ==========================================================================
// Shake
// ==========================================================================
void plxSceneWindow::startCameraShake(F32 magnitude, F32 time)
{
   if (plxMath::isNearZero(time) && std::fabs(magnitude) < 0.0001f) {
      stopCameraShake();
      return;
   }
   cameraShaking = true;
   shakeMagnitude = std::fabs(magnitude);
   shakeTime = time;
   // The strength falls evenly to zero over the given time: magnitude 10 for 2 seconds loses 5 per
   // second. With a time of 0 or less it does not fade, and onRender ends the shake after drawing
   // one frame.
   shakeFadeRate = time > 0.0f ? shakeMagnitude / time : 0.0f;
}

void plxSceneWindow::stopCameraShake()
{
   cameraShaking = false;
   shakeOffset.set(0.0f, 0.0f);
}

void plxSceneWindow::updateCameraShake(S32 width, S32 height, F32 elapsed)
{
   if (!cameraShaking)
      return;
   // The magnitude counts pixels and is turned into world units here, so a shake looks equally
   // strong at any zoom. With 100 units across 400 pixels, magnitude 8 gives hx = 1, an offset of
   // up to 4 pixels to either side.
   const F32 hx = currentCamera.zoomedArea.extent.x / F32(std::max(width, 1)) * shakeMagnitude * 0.5f;
   const F32 hy = currentCamera.zoomedArea.extent.y / F32(std::max(height, 1)) * shakeMagnitude * 0.5f;
   shakeOffset.set(plxMath::getRandomF(-hx, hx), plxMath::getRandomF(-hy, hy));
}

// ==========================================================================
// Mount
// ==========================================================================
void plxSceneWindow::mount(plxSceneObject* object, const plxVector& offset, F32 force, bool sendToMount)
{
   // onRender lets a running move go before the mount, so without stopping it the camera would not
   // follow the object until the move had ended.
   if (cameraMounted)
      dismount();
   else if (cameraMoving)
      stopCameraMove();
   mountOffset = offset;
   mountForce = force;
   mountObject = object;
   // The object must not be null, as it is used here without a check. The link point is kept by
   // its id and looked up at each use, so one that has disappeared is noticed.
   mountNodeId = object->addMountNode(offset);
   plxMountNode* node = object->findMountNode(mountNodeId);
   if (node)
      node->refCount++;
   object->setCameraMountWindow(this);
   cameraMounted = true;
   // Centres the camera on the link point at once. Otherwise updateMount brings it there,
   // gradually when the force is above 0 and on its next run when it is not.
   if (sendToMount && node) {
      RectF& a = currentCamera.area;
      a.point.set(node->worldPoint.x - a.extent.x * 0.5f, node->worldPoint.y - a.extent.y * 0.5f);
      viewDirty = true;
   }
}

void plxSceneWindow::dismount(bool releaseNode)
{
   if (!cameraMounted)
      return;
   if (plxSceneObject* object = getMountObject()) {
      // Callers pass false for releaseNode when the link point is already gone. The camera's area
      // is not touched, so the view stays where the object left it.
      if (releaseNode && object->findMountNode(mountNodeId))
         object->removeMountNode(mountNodeId);
      // Another window may have mounted the same object since, and its link must not be cleared
      // from here.
      if (object->getCameraMountWindow() == this)
         object->setCameraMountWindow(nullptr);
   }
   mountObject = nullptr;
   cameraMounted = false;
}

void plxSceneWindow::dismountMe(plxSceneObject* object)
{
   // An object may release only its own mount. With no mount at all the check passes and dismount
   // returns without doing anything.
   if (cameraMounted && object != getMountObject()) {
      Con::warnf("plxSceneWindow::dismountMe() - Object is not mounted by the camera!");
      return;
   }
   dismount();
}

void plxSceneWindow::updateMount(F32 elapsed)
{
   plxSceneObject* object = getMountObject();
   plxMountNode* node = object ? object->findMountNode(mountNodeId) : nullptr;
   if (!node) {
      // The object or its link point went away under the camera.
      dismount(false);
      return;
   }
   RectF& a = currentCamera.area;
   const plxVector origin(node->worldPoint.x - a.extent.x * 0.5f, node->worldPoint.y - a.extent.y * 0.5f);
   if (mountForce > 0.0f) {
      plxVector delta = origin - plxVector(a.point.x, a.point.y);
      const F32 dist = delta.len();
      // The camera covers this share of the remaining distance: with force 5 and a frame of 0.02
      // seconds it moves a tenth of the way. As the distance shrinks so do the steps, and the
      // camera slows down as it arrives.
      const F32 fraction = elapsed * mountForce;
      if (dist >= 0.0001f) {
         // A slow frame whose share of the way is the whole of it (or more)
         // arrives instead of standing still.
         if (fraction >= 1.0f)
            a.point.set(origin.x, origin.y);
         else {
            delta.setLength(dist * fraction);
            a.point.set(a.point.x + delta.x, a.point.y + delta.y);
         }
      }
   } else
      a.point.set(origin.x, origin.y);
   viewDirty = true;
}

void plxSceneWindow::setViewLimitOn(const plxVector& min, const plxVector& max)
{
   viewLimitOn = true;
   viewLimitMin = min;
   viewLimitMax = max;
   // Stored for the size comparison in calculateCameraView. The corners are not sorted, so min
   // must hold the smaller value on both axes.
   viewLimitSize = max - min;
}

// ==========================================================================
// Mouse
// ==========================================================================
void plxSceneWindow::onMouseDown(const GuiEvent& event)
{
   // The lock is taken before the handler runs, and released before the handler on the way up, so
   // script sees the new lock state in both cases.
   if (lockMouse)
      mouseLock();
   dispatchMouseEvent("onMouseDown", event);
}

void plxSceneWindow::onMouseUp(const GuiEvent& event)
{
   if (lockMouse)
      mouseUnlock();
   dispatchMouseEvent("onMouseUp", event);
}

void plxSceneWindow::onMouseMove(const GuiEvent& event) { dispatchMouseEvent("onMouseMove", event); }
void plxSceneWindow::onMouseDragged(const GuiEvent& event) { dispatchMouseEvent("onMouseDragged", event); }

void plxSceneWindow::onRightMouseDown(const GuiEvent& event)
{
   if (lockMouse)
      mouseLock();
   dispatchMouseEvent("onRightMouseDown", event);
}

void plxSceneWindow::onRightMouseUp(const GuiEvent& event)
{
   if (lockMouse)
      mouseUnlock();
   dispatchMouseEvent("onRightMouseUp", event);
}

void plxSceneWindow::onRightMouseDragged(const GuiEvent& event)
{
   dispatchMouseEvent("onRightMouseDragged", event);
}

bool plxSceneWindow::onMouseWheelUp(const GuiEvent& event)
{
   Parent::onMouseWheelUp(event);
   dispatchMouseEvent("onMouseWheelUp", event);
   // The wheel event counts as handled whatever the parent returned and whether or not a handler
   // is switched on.
   return true;
}

bool plxSceneWindow::onMouseWheelDown(const GuiEvent& event)
{
   Parent::onMouseWheelDown(event);
   dispatchMouseEvent("onMouseWheelDown", event);
   return true;
}

// Entering and leaving the control go straight to the window's script. They do not depend on
// useWindowMouseEvents and are not passed on to scene objects.
void plxSceneWindow::onMouseEnter(const GuiEvent& event) { sendWindowMouseEvent("onMouseEnter", event); }
void plxSceneWindow::onMouseLeave(const GuiEvent& event) { sendWindowMouseEvent("onMouseLeave", event); }

void plxSceneWindow::dispatchMouseEvent(const char* name, const GuiEvent& event)
{
   // Handlers in script may delete the window or the objects told.
   Sim::DeleteGuard guard;
   if (useWindowMouseEvents)
      sendWindowMouseEvent(name, event);
   // The window's handler has already run and may have removed this window, so that is checked
   // before the scene is searched.
   if (useObjectMouseEvents && !isRemoved())
      sendObjectMouseEvent(name, event);
}

void plxSceneWindow::sendWindowMouseEvent(const char* name, const GuiEvent& event)
{
   calculateCameraView(currentCamera);
   const Point2I local = globalToLocalCoord(event.mousePoint);
   plxVector w(F32(local.x), F32(local.y));
   // With a scene attached the script gets world coordinates, and without one the pixel position
   // inside the control.
   if (getSceneGraph())
      w = windowToWorldPoint(w);
   char modifier[16], point[64], clicks[16];
   Str::format(modifier, sizeof(modifier), "%d", S32(event.modifier));
   Str::format(point, sizeof(point), "%f %f", F64(w.x), F64(w.y));
   Str::format(clicks, sizeof(clicks), "%d", S32(event.mouseClickCount));
   Con::executefObject(this, 4, name, modifier, point, clicks);
}

void plxSceneWindow::sendObjectMouseEvent(const char* name, const GuiEvent& event)
{
   plxSceneGraph* scene = getSceneGraph();
   if (!scene)
      return;
   Sim::DeleteGuard guard;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   const plxVector w = windowToWorldPoint(plxVector(F32(local.x), F32(local.y)));
   scene->pickPointObjects(w, mouseEventGroupFilter, mouseEventLayerFilter, mouseEventUseInvisible, nullptr, false);

   // Gives the object back if it is still registered and wants mouse events, else null. It is
   // asked again right before each call because an earlier handler may have changed either.
   auto told = [](SimObject* object) {
      plxSceneObject* sceneObject = dynamic_cast<plxSceneObject*>(object);
      return sceneObject && sceneObject->isProperlyAdded() && sceneObject->getUseMouseEvents() ? sceneObject
                                                                                                : nullptr;
   };
   if (scene->getPickList().empty()) {
      Vector<SimObject*> over;
      // The loop runs over a copy, since a handler that deletes an object also changes the set.
      mouseOverObjects.snapshot(over);
      for (SimObject* object : over)
         if (plxSceneObject* sceneObject = told(object))
            sceneObject->onObjectMouseEvent("onMouseLeave", event.modifier, w, event.mouseClickCount);
      clearMouseOverObjects();
      return;
   }

   Vector<SimObject*> picked;
   for (plxSceneObject* object : scene->getPickList())
      picked.push_back(object);
   // The picked objects are copied and the scene's list is emptied before any handler runs,
   // because a handler may start a search of its own on the same scene.
   scene->clearPickLists();
   Vector<SimObject*> previous;
   mouseOverObjects.snapshot(previous);
   auto contains = [](const Vector<SimObject*>& list, SimObject* object) {
      return std::find(list.begin(), list.end(), object) != list.end();
   };
   // Objects left behind hear of it first, then the new ones, and then everything picked gets the
   // event itself. If A and B were under the mouse and now B and C are, A gets onMouseLeave, C
   // gets onMouseEnter, and B and C get the event.
   for (SimObject* object : previous)
      if (!contains(picked, object))
         if (plxSceneObject* sceneObject = told(object))
            sceneObject->onObjectMouseEvent("onMouseLeave", event.modifier, w, event.mouseClickCount);
   for (SimObject* object : picked)
      if (!contains(previous, object))
         if (plxSceneObject* sceneObject = told(object))
            sceneObject->onObjectMouseEvent("onMouseEnter", event.modifier, w, event.mouseClickCount);
   for (SimObject* object : picked)
      if (plxSceneObject* sceneObject = told(object))
         sceneObject->onObjectMouseEvent(name, event.modifier, w, event.mouseClickCount);
   if (isRemoved())
      return;
   // The set becomes exactly the picked objects that still want events, which the next mouse event
   // compares against.
   clearMouseOverObjects();
   for (SimObject* object : picked)
      if (told(object))
         mouseOverObjects.addObject(object);
}

void plxSceneWindow::setMousePosition(const plxVector& worldPoint)
{
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   if (!getSceneGraph()) {
      Con::warnf("plxSceneWindow::setMousePosition() - No plxSceneGraph attached to this window!");
      return;
   }
   calculateCameraView(currentCamera);
   // The view has just been refreshed, so the division uses the present scale. A point far outside
   // the window is clamped by toWindowCoord before it becomes an integer position.
   const plxVector w = worldToWindowPoint(worldPoint);
   root->setCursorPosition(localToGlobalCoord(Point2I(toWindowCoord(w.x), toWindowCoord(w.y))));
}

plxVector plxSceneWindow::getMousePosition()
{
   calculateCameraView(currentCamera);
   GuiCanvas* root = getRoot();
   if (!root)
      return plxVector(0.0f, 0.0f);
   const Point2I local = globalToLocalCoord(root->getCursorPosition());
   const plxVector p(F32(local.x), F32(local.y));
   // Without a scene there is no world to map to, and the position stays in pixels of the control.
   return getSceneGraph() ? windowToWorldPoint(p) : p;
}

// ==========================================================================
// Rendering
// ==========================================================================
void plxSceneWindow::onRender(Point2I offset, const RectI& updateRect)
{
   plxSceneGraph* scene = getSceneGraph();
   if (!scene)
      return;
   PROFILE_SCOPE(PLX_plxSceneWindow_onRender);
   renderOffset = offset;
   renderUpdateRect = updateRect;
   scene->setRenderingWindow(this);

   const U32 now = Platform::getVirtualMilliseconds();
   // The unsigned subtraction stays correct when the millisecond counter wraps round to 0. A
   // difference of 16 gives 0.016 seconds.
   const F32 elapsed = F32(now - lastRenderTime) * 0.001f;
   lastRenderTime = now;

   // A move takes precedence over the mount, so a mounted camera that is changing its zoom stands
   // still until it has finished. Moves advance by the scene's step time, while the mount and the
   // shake use the time since the last drawing.
   if (cameraMoving)
      advanceCameraMove(scene->getLastStepTime());
   else if (cameraMounted)
      updateMount(elapsed);
   calculateCameraView(currentCamera);

   // The projection and the viewport are saved here and put back below, since the rest of the GUI
   // draws with its own. Each push needs its pop on the same matrix stack.
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   const RectI savedViewport = xglGetViewport();

   const F32* v = currentCamera.view;
   const F32 sx = (v[2] - v[0]) / F32(std::max(mExtent.x, 1));
   const F32 sy = (v[3] - v[1]) / F32(std::max(mExtent.y, 1));
   // The update rectangle may cover just part of the control, so its edges are mapped one by one
   // and the picture is cut instead of squeezed. With -50 to 50 across 400 pixels, a strip from
   // pixel 100 to 300 shows -25 to 25.
   F32 left = F32(updateRect.point.x - offset.x) * sx + v[0];
   F32 right = F32(updateRect.point.x + updateRect.extent.x - offset.x) * sx + v[0];
   F32 top = F32(updateRect.point.y - offset.y) * sy + v[1];
   F32 bottom = F32(updateRect.point.y + updateRect.extent.y - offset.y) * sy + v[1];
   if (cameraShaking) {
      updateCameraShake(updateRect.extent.x, updateRect.extent.y, elapsed);
      left += shakeOffset.x;
      right += shakeOffset.x;
      top += shakeOffset.y;
      bottom += shakeOffset.y;
   }
   // Bottom is the larger y value here, which makes world y grow down the screen.
   glOrtho(left, right, bottom, top, 0.0, 32.0);
   if (cameraShaking) {
      // Runs after the projection has been set, so this frame still shows the offset. Strength and
      // time fall together, and stopCameraShake resets the offset when the time is up.
      shakeTime -= elapsed;
      if (shakeTime > 0.0f)
         shakeMagnitude = std::max(0.0f, shakeMagnitude - shakeFadeRate * elapsed);
      else
         stopCameraShake();
   }
   xglSetViewport(updateRect);

   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();
   // Fully transparent pixels are discarded. With the depth test off, whatever is drawn later
   // covers what came before, so the drawing order decides what is on top.
   glEnable(GL_ALPHA_TEST);
   glAlphaFunc(GL_GREATER, 0.0f);
   glDisable(GL_DEPTH_TEST);

   // The area passed on is the view without the shake, which exists in the projection alone.
   scene->renderView(currentCamera.zoomedArea, renderLayerMask, renderGroupMask, scene->getDebugStats());

   glDisable(GL_ALPHA_TEST);
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);

   // Script run by the drawing may have taken the scene away.
   if (getSceneGraph() == scene) {
      if (scene->getDebugOn(0))
         renderDebugBanner(updateRect);
      scene->setRenderingWindow(nullptr);
   }

   renderChildControls(offset, updateRect);
   // Requests the next redraw, which keeps moves, shakes and the scene itself running without any
   // input.
   setUpdate();
   xglSetViewport(savedViewport);
}

S32 plxSceneWindow::getDebugBannerHeight() const
{
   plxSceneGraph* scene = getSceneGraph();
   // The number of lines must match the one in renderDebugBanner, or the background would not fit
   // the text. The 16 pixels are the margins of 8 above and below: 8 lines of height 14 need 128.
   const S32 lines = scene && scene->getScenePhysicsFPSActive() ? 10 : 8;
   const S32 h = debugFont ? S32(debugFont->getHeight()) : 0;
   return lines * h + 16;
}

void plxSceneWindow::renderDebugBanner(const RectI& updateRect)
{
   plxSceneGraph* scene = getSceneGraph();
   GFont* font = debugFont.getFont();
   if (!scene || !font)
      return;
   const S32 h = S32(font->getHeight());
   const S32 x = updateRect.point.x, y = updateRect.point.y;
   const S32 x2 = x + updateRect.extent.x, y2 = y + getDebugBannerHeight();
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   const GLfloat background[4] = {debugBackgroundColour.red, debugBackgroundColour.green,
                                  debugBackgroundColour.blue, debugBackgroundColour.alpha};
   glColor4fv(background);
   glBegin(GL_QUADS);
   glVertex2i(x, y);
   glVertex2i(x2, y);
   glVertex2i(x2, y2);
   glVertex2i(x, y2);
   glEnd();
   glDisable(GL_BLEND);

   xglSetModulationColor(debugTextColour);
   const plxDebugStats& s = scene->getDebugStats();
   const plxVector centre = getCurrentCameraCentre();
   const RectF& a = currentCamera.area;
   const F32 fps = Con::getFloatVariable("fps::real", 0.0f);
   const S32 lines = scene->getScenePhysicsFPSActive() ? 10 : 8;
   // All lines share one text buffer, so each is drawn before the next is formatted. Cases 8 and
   // above are reached only when the physics rate lines are switched on.
   for (S32 i = 0; i < lines; i++) {
      switch (i) {
      case 0:
         Str::format(debugText, sizeof(debugText), "TotalObj : %7.1d /", S32(scene->getSceneObjectCount()));
         break;
      case 1:
         Str::format(debugText, sizeof(debugText),
                     "SceneTime: %7.1f / ActualFPS: %7.1f /    MinFPS: %7.1f  /    MaxFPS: %7.1f / DeltaFPS: %7.1f /",
                     F64(scene->getSceneTime()), F64(fps), F64(scene->getMinRealFPS()),
                     F64(scene->getMaxRealFPS()), F64(scene->getMaxRealFPS() - scene->getMinRealFPS()));
         break;
      // This line and the next show the camera's area before zoom and view limit, so the width
      // stays the same when the zoom changes.
      case 2:
         Str::format(debugText, sizeof(debugText),
                     "X-Pos    : %7.1f / Y-Pos    : %7.1f / X-Width  : %7.1f  / Y-Height : %7.1f / Zoom    : %7.1f /",
                     F64(centre.x), F64(centre.y), F64(a.extent.x), F64(a.extent.y), F64(currentCamera.zoom));
         break;
      case 3:
         Str::format(debugText, sizeof(debugText),
                     "X-Min    : %7.1f / Y-Min    : %7.1f / X-Max    : %7.1f  / Y-Max    : %7.1f /", F64(a.point.x),
                     F64(a.point.y), F64(a.point.x + a.extent.x), F64(a.point.y + a.extent.y));
         break;
      case 4:
         Str::format(debugText, sizeof(debugText),
                     "BinReloc : %7.1d / MaxReloc : %7.1d / BinCollis: %7.1d  / MaxCollis: %7.1d / BinSearch: %7.1d",
                     S32(s.binRelocations), S32(scene->getMaxBinRelocations()), S32(s.binCollisions),
                     S32(scene->getMaxBinCollisions()), S32(s.binSearches));
         break;
      case 5:
         Str::format(debugText, sizeof(debugText),
                     "PotCol   : %7.1d / ActCol   : %7.1d / ColHit   : %7.1f%% / Contacts : %7.1d /",
                     S32(s.objectsPotentialCollisions), S32(s.objectsActualCollisions),
                     F64(s.objectsHitPercCollisions), S32(s.objectsContacts));
         break;
      case 6:
         Str::format(debugText, sizeof(debugText),
                     "PotRender: %7.1d / ActRender: %7.1d / RenderHit: %7.1f%% / SortedObj: %7.1d /",
                     S32(s.objectsPotentialRender), S32(s.objectsActualRender), F64(s.objectsHitPercRender),
                     S32(s.objectsLayerSorted));
         break;
      case 7:
         Str::format(debugText, sizeof(debugText), "ParFree  : %7.1d / ParUsed  : %7.1d /", S32(s.particlesFree),
                     S32(s.particlesUsed));
         break;
      case 8:
         Str::format(debugText, sizeof(debugText),
                     "PhyFpsLim: %7.1f / PhyFpsTgt: %7.1f / PhyMaxItr: %7.1d  / PhyItrCur: %7.1d /",
                     F64(scene->getScenePhysicsLimitFPS()), F64(scene->getScenePhysicsTargetFPS()),
                     S32(scene->getScenePhysicsMaxIterations()), S32(s.physicsIterations));
         break;
      default:
         Str::format(debugText, sizeof(debugText),
                     "FrameDown: %7.1d / PhyItrTim: %7.5f / PhyUnfTim: %7.5f  / PhyOflTim: %7.5f /",
                     S32(scene->getFramesDownBeforeStep()), F64(s.physicsStepTime), F64(s.physicsUnfinishedTime),
                     F64(s.physicsDroppedTime));
         break;
      }
      xglDrawText(font, Point2I(x + 8, y + 8 + i * h), debugText, nullptr, 9, 0.0f);
   }
   xglResetModulationColor();
}

void plxSceneWindow::setDebugFont(const char* fontName, S32 fontSize, const ColorF& textColour,
                                  const ColorF& backgroundColour)
{
   debugFont = createFont(fontName, fontSize);
   if (!debugFont) {
      // A font that cannot be made is replaced by the default, and the colours below are taken
      // either way. If the default fails as well, the handle stays empty and renderDebugBanner
      // draws nothing.
      debugFont = createFont(kDefaultFontName, kDefaultFontSize);
      Con::warnf("plxSceneWindow::setDebugFont() - Invalid font selected! '%s' (%d). (Using default)", fontName,
                 fontSize);
   }
   debugTextColour = textColour;
   debugBackgroundColour = backgroundColour;
}
