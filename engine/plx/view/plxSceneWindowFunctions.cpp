// Script face of plxSceneWindow: the scene, the cameras and their moves,
// shake and mount, the view limit, what is drawn, mouse settings, the debug
// banner and the conversions between window, canvas and world points.
#include <algorithm>
#include <cmath>

#include "gui/core/guiCanvas.h"
#include "plx/core/plxMethodTable.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "plx/util/plxUtility.h"
#include "plx/view/plxSceneWindow.h"
#include "base/str.h"

// Binds script calls on a plxSceneWindow to its C++ methods. The arguments of a call arrive as
// plxArgs; small helpers turn the several accepted spellings into corners, points, masks or
// colours, and the rows of kMethods pass the result on to the window. The helpers keep no state of
// their own: what is set here lives in the window. A call whose arguments fit no accepted form
// prints a warning and returns before a setter runs, so the window keeps what it had. Areas are
// stored one larger than the corner difference, and the getters take that one off again.
DefineConsoleLibrary(plxSceneWindowFunctions)

namespace
{
typedef plxSceneWindow W;
typedef plxMethods<W> M;

// Elements count from 0: index 2 of the text "5 6 7 8" is 7.
F32 element(const char* text, U32 index)
{
   return Str::toFloat(plxUtility::extractStringElement(text, index));
}

/// Two corners as one text of four elements, two texts of two, or four
/// numbers; false when the arguments are in none of these forms.
bool readCorners(const plxArgs& a, plxVector& c1, plxVector& c2)
{
   // Argument count and element count together tell the forms apart. Three arguments, or two
   // single numbers, match none of them and leave c1 and c2 unwritten.
   if (a.count() == 1 && a.elements(0) == 4) {
      c1.set(element(a[0], 0), element(a[0], 1));
      c2.set(element(a[0], 2), element(a[0], 3));
      return true;
   }
   if (a.count() == 2 && a.elements(0) == 2 && a.elements(1) == 2) {
      plxUtility::parseStringElementVector(c1, a[0], 0);
      plxUtility::parseStringElementVector(c2, a[1], 0);
      return true;
   }
   if (a.count() == 4) {
      c1.set(a.getFloat(0), a.getFloat(1));
      c2.set(a.getFloat(2), a.getFloat(3));
      return true;
   }
   return false;
}

/// The area the corner methods store: one more than the corner difference.
RectF cornerArea(const plxVector& c1, const plxVector& c2)
{
   // Each axis is sorted on its own, so the caller may name either pair of opposite corners in
   // either order. Corners (50, 37.5) and (-50, -37.5) give the point (-50, -37.5) and the extent
   // 101 by 76.
   const F32 x1 = std::min(c1.x, c2.x), y1 = std::min(c1.y, c2.y);
   const F32 x2 = std::max(c1.x, c2.x), y2 = std::max(c1.y, c2.y);
   return RectF(x1, y1, x2 - x1 + 1.0f, y2 - y1 + 1.0f);
}

// The flag current chooses between the current camera and the target camera, for the warning as
// well as the setter; the accepted argument forms are the same for both.
void setArea(W* w, const plxArgs& a, bool current)
{
   plxVector c1, c2;
   if (!readCorners(a, c1, c2)) {
      Con::warnf(current ? "plxSceneWindow::setCurrentCameraArea() - Invalid number of parameters!"
                         : "plxSceneWindow::setTargetCameraArea() - Invalid number of parameters!");
      return;
   }
   if (current)
      w->setCurrentCameraArea(cornerArea(c1, c2));
   else
      w->setTargetCameraArea(cornerArea(c1, c2));
}

// Reads a position with an optional size: one text of four or two elements, two texts of two, four
// numbers or two numbers.
void setPosition(W* w, const plxArgs& a, bool current)
{
   // A size left out is taken from the current camera's rectangle, even when the target is being
   // set. It is the stored extent as it stands, without the 1 that getCurrentCameraSize takes off.
   const RectF& area = w->getCurrentCameraRect();
   F32 x, y, width = area.extent.x, height = area.extent.y;
   if (a.count() == 1 && a.elements(0) == 4) {
      x = element(a[0], 0);
      y = element(a[0], 1);
      width = element(a[0], 2);
      height = element(a[0], 3);
   } else if (a.count() == 2 && a.elements(0) == 2 && a.elements(1) == 2) {
      // Two pairs must be tested before the plain two-argument form further down, which accepts
      // whatever two arguments it gets: "10 20" with "100 75" is a position and a size, while 10
      // with 20 is a position alone.
      x = element(a[0], 0);
      y = element(a[0], 1);
      width = element(a[1], 0);
      height = element(a[1], 1);
   } else if (a.count() == 1 && a.elements(0) == 2) {
      x = element(a[0], 0);
      y = element(a[0], 1);
   } else if (a.count() == 4) {
      x = a.getFloat(0);
      y = a.getFloat(1);
      width = a.getFloat(2);
      height = a.getFloat(3);
   } else if (a.count() == 2) {
      x = a.getFloat(0);
      y = a.getFloat(1);
   } else {
      Con::warnf(current ? "plxSceneWindow::setCurrentCameraPosition() - Invalid number of parameters!"
                         : "plxSceneWindow::setTargetCameraPosition() - Invalid number of parameters!");
      return;
   }
   // x and y start without a value; each branch that reaches this point has set both, and a new
   // form must do the same.
   if (current)
      w->setCurrentCameraPosition(x, y, width, height);
   else
      w->setTargetCameraPosition(x, y, width, height);
}

/// A mask from a list of bit numbers; false (with the warning) for an empty list.
bool readMask(const plxArgs& a, const char* method, const char* what, U32& mask)
{
   // Only the first argument decides whether the list is empty. On failure mask stays unwritten,
   // so callers must test the result before they use it.
   if (a.elements(0) == 0) {
      Con::warnf("plxSceneWindow::%s() - Invalid number of parameters!", method);
      return false;
   }
   char warning[160];
   // The warning is built in two steps: the method and the kind go in now, while %%d comes out as
   // %d and stays in the text for readBitList. The longest text the rows below produce has 89
   // characters, so it fits the buffer.
   Str::format(warning, sizeof(warning), "plxSceneWindow::%s() - Invalid %s specified (%%d); skipped!", method, what);
   // A listed number sets the bit of that number: bits 0 and 3 give 1 + 8 = 9.
   mask = a.readBitList(warning);
   return true;
}

/// A point of one or two arguments; false (with the warning) otherwise.
bool readPoint(const plxArgs& a, const char* method, plxVector& point)
{
   // The result of readVector has to equal the argument count, so a point followed by a further
   // argument is refused: "1 2" uses one argument, 1 and 2 use two.
   if (a.readVector(0, point) != a.count()) {
      Con::warnf("plxSceneWindow::%s() - Invalid number of parameters!", method);
      return false;
   }
   return true;
}

// Needs at least three elements, which setDebugBanner checks before it calls. A fourth is the
// alpha; without it the colour is opaque, and further elements are ignored.
ColorF readColour(const char* text)
{
   const U32 n = plxUtility::countStringElements(text);
   return ColorF(element(text, 0), element(text, 1), element(text, 2), n >= 4 ? element(text, 3) : 1.0f);
}

// Works out from the number of arguments and the elements of the third how the colours are
// written, then hands font and colours to the window in one call.
void setDebugBanner(W* w, const plxArgs& a)
{
   const S32 n = a.count();
   const ColorF defaultBackground(0.5f, 0.5f, 0.5f, 0.2f);
   ColorF text(0, 0, 0, 1);
   ColorF background = defaultBackground;
   // Font name and size alone keep both defaults, opaque black on a faint grey. This case comes
   // first because the tests after it look at a third argument.
   if (n == 2) {
   } else if (a.elements(2) >= 3 && n <= 4) {
      // Colours written as texts: the third argument is the text colour, and the fourth, if there
      // is one, the background.
      text = readColour(a[2]);
      if (n == 4) {
         if (a.elements(3) < 3) {
            Con::warnf("plxSceneWindow::setDebugBanner() - Invalid debug banner colour specified; Must be at least "
                       "three elements! (%s)",
                       a[3]);
            return;
         }
         background = readColour(a[3]);
      }
   } else if (a.elements(2) == 1 && n >= 5) {
      // Arguments numbered from 1 as the usage counts them; index = number - 1.
      text.set(a.getFloat(2), a.getFloat(3), a.getFloat(4), 1.0f);
      // Six or ten arguments carry a text alpha, which moves the background one place on. Eight
      // put the background at indexes 5 to 7, and nine add its alpha at 8. Ten put the text alpha
      // at 5, the background at 6 to 8 and its alpha at 9.
      S32 backgroundStart = 6;
      if (n == 6 || n == 10) {
         text.alpha = a.getFloat(5);
         backgroundStart = 7;
      }
      // A background needs three numbers beyond the three of the text, so at least eight
      // arguments; with five to seven the default background stays.
      if (n > 7) {
         const S32 b = backgroundStart - 1;
         background.set(a.getFloat(b), a.getFloat(b + 1), a.getFloat(b + 2), 1.0f);
         if (n == 9)
            background.alpha = a.getFloat(8);
         else if (n == 10)
            background.alpha = a.getFloat(9);
      }
   } else {
      Con::warnf("plxSceneWindow::setDebugBanner() - Invalid debug text colour specified; Must be at least three "
                 "elements! (%s)",
                 a[2]);
      return;
   }
   // Reached only once the colours were accepted, so a refused call changes neither font nor
   // colours.
   w->setDebugFont(a[0], a.getInt(1), text, background);
}

// Resolves the object, then sorts out an optional offset, written as one text or as two numbers.
// The spelling decides where the arguments behind it are found.
void mountCamera(W* w, const plxArgs& a)
{
   plxSceneObject* object = dynamic_cast<plxSceneObject*>(Sim::findObject(a[0]));
   // The cast gives null both when nothing was found and when the thing found is of another class,
   // so one test covers the two cases.
   if (!object) {
      Con::warnf("plxSceneWindow::mount() - Couldn't find/Invalid object '%s'.", a[0]);
      return;
   }
   plxVector offset;
   // Index of the first argument after the offset: the force is read there and the send flag one
   // place later. With an object, "5 0" and 2 it becomes 2; with an object, 5, 0, 2 and false it
   // becomes 3.
   S32 next = 1;
   if (a.has(1)) {
      // Object, pair, force and flag make four arguments; a fifth would have no meaning, so it
      // falls through to the warning.
      if (a.elements(1) == 2 && a.count() <= 4) {
         plxUtility::parseStringElementVector(offset, a[1], 0);
         next = 2;
      } else if (a.elements(1) == 1 && a.has(2)) {
         offset.set(a.getFloat(1), a.getFloat(2));
         next = 3;
      } else {
         // An x without its y ends here as well.
         Con::warnf("plxSceneWindow::mount() - Invalid number of parameters!");
         return;
      }
   }
   // When left out, the force is 0 and the send flag is true.
   w->mount(object, offset, a.getFloat(next, 0.0f), a.getBool(next + 1, true));
}

// A row holds the script name, the function, the usage text and the fewest and most arguments. The
// functions read their required arguments without checking for them, so lowering a minimum means
// adding a check to the function.
const plxMethod kMethods[] = {
   M::row("getWindowExtents", [](W* w, const plxArgs&) {
      // Four 32-bit numbers take at most 11 characters each, so with spaces and the ending zero 48
      // of the 64 are used.
      return plxResult::format(64, "%d %d %d %d", w->getPosition().x, w->getPosition().y, w->getExtent().x,
                               w->getExtent().y);
   }, "() - Get Window Extents (position/size).", 0, 0),
   M::row("getSceneGraph", [](W* w, const plxArgs&) -> const char* {
      // A window without a scene answers with an empty text.
      plxSceneGraph* scene = w->getSceneGraph();
      return scene ? plxResult::format(16, "%d", S32(scene->getId())) : "";
   }, "() - Returns the plxSceneGraph associated with this window.", 0, 0),
   M::row("setSceneGraph", [](W* w, const plxArgs& a) {
      // Called without an argument, this does the same as resetSceneGraph.
      if (!a.has(0)) {
         w->detachSceneGraph();
         return;
      }
      // Only a scene graph can be shown.
      plxSceneGraph* scene = dynamic_cast<plxSceneGraph*>(Sim::findObject(a[0]));
      // An unknown object and one of another class both stop here, and the scene shown so far
      // stays attached.
      if (!scene) {
         Con::warnf("plxSceneWindow::setSceneGraph() - Couldn't find object '%s'.", a[0]);
         return;
      }
      w->attachSceneGraph(scene);
   }, "(plxSceneGraph) - Associates plxSceneGraph Object.", 0, 1),
   M::row("resetSceneGraph", [](W* w, const plxArgs&) { w->detachSceneGraph(); },
          "() - Detaches the plxSceneGraph from the window.", 0, 0),
   M::row("setCurrentCameraArea", [](W* w, const plxArgs& a) { setArea(w, a, true); },
          "(x1 / y1 / x2 / y2) - Set current camera area.", 1, 4),
   M::row("setTargetCameraArea", [](W* w, const plxArgs& a) { setArea(w, a, false); },
          "(x1 / y1 / x2 / y2) - Set target camera area.", 1, 4),
   M::row("getCurrentCameraArea", [](W* w, const plxArgs&) {
      // Taking 1 off the far edge undoes what cornerArea added: a stored point of -50 and width of
      // 101 read back as -50 and 50.
      const RectF& r = w->getCurrentCameraRect();
      return plxResult::format(128, "%f %f %f %f", F64(r.point.x), F64(r.point.y), F64(r.point.x + r.extent.x - 1),
                               F64(r.point.y + r.extent.y - 1));
   }, "() - Get current camera area.", 0, 0),
   M::row("getCurrentCameraSize", [](W* w, const plxArgs&) {
      // The same 1 comes off here, so a stored 101 by 76 is reported as 100 by 75.
      const RectF& r = w->getCurrentCameraRect();
      return plxResult::format(64, "%f %f", F64(r.extent.x - 1), F64(r.extent.y - 1));
   }, "() - Get current camera size.", 0, 0),
   M::row("setCurrentCameraPosition", [](W* w, const plxArgs& a) { setPosition(w, a, true); },
          "(x / y / [width / height]) - Set current camera position.", 1, 4),
   M::row("setTargetCameraPosition", [](W* w, const plxArgs& a) { setPosition(w, a, false); },
          "(x / y / [width / height]) - Set target camera position.", 1, 4),
   M::row("getCurrentCameraPosition", [](W* w, const plxArgs&) { return plxResult::vector(w->getCurrentCameraCentre()); },
          "() - Get current camera position.", 0, 0),
   M::row("setCurrentCameraZoom", [](W* w, const plxArgs& a) { w->applyCurrentCameraZoom(a.getFloat(0)); },
          "(zoomFactor) - Set current camera zoom.", 1, 1),
   M::row("setTargetCameraZoom", [](W* w, const plxArgs& a) { w->applyTargetCameraZoom(a.getFloat(0)); },
          "(zoomFactor) - Set target camera zoom.", 1, 1),
   M::row("getCurrentCameraZoom", [](W* w, const plxArgs&) { return w->getCurrentCamera().zoom; },
          "() - Get current camera zoom.", 0, 0),
   M::row("setCameraInterpolationTime", [](W* w, const plxArgs& a) { w->setCameraInterpolationTime(a.getFloat(0)); },
          "(interpolationTime) - Set camera interpolation time.", 1, 1),
   M::row("setCameraInterpolationMode", [](W* w, const plxArgs& a) {
      w->setCameraInterpolationMode(W::interpolationModeFromName(a[0]));
   }, "(interpolationMode$) - Set camera interpolation mode.", 1, 1),
   M::row("startCameraMove", [](W* w, const plxArgs& a) {
      // Without an argument the move takes the time stored by setCameraInterpolationTime; a time
      // given here serves this call and is not stored by it.
      w->startCameraMove(a.getFloat(0, w->getCameraInterpolationTime()));
   }, "([interpolationTime]) - Start Camera Move.", 0, 1),
   M::row("stopCameraMove", [](W* w, const plxArgs&) { w->stopCameraMove(); }, "() - Stops current camera movement",
          0, 0),
   M::row("completeCameraMove", [](W* w, const plxArgs&) { w->completeCameraMove(); },
          "() - Moves camera directly to target.", 0, 0),
   M::row("undoCameraMove", [](W* w, const plxArgs& a) {
      w->undoCameraMove(a.getFloat(0, w->getCameraInterpolationTime()));
   }, "([interpolationTime]) - Reverses previous camera movement.", 0, 1),
   M::row("getIsCameraMoving", [](W* w, const plxArgs&) { return w->getIsCameraMoving(); },
          "() - Check the camera moving status.", 0, 0),
   M::row("getIsCameraMounted", [](W* w, const plxArgs&) { return w->getIsCameraMounted(); },
          "() - Check the camera mounted status.", 0, 0),
   M::row("startCameraShake", [](W* w, const plxArgs& a) { w->startCameraShake(a.getFloat(0), a.getFloat(1)); },
          "(shakeMagnitude, time) - Starts the camera shaking.", 2, 2),
   M::row("stopCameraShake", [](W* w, const plxArgs&) { w->stopCameraShake(); }, "() - Stops the camera shaking.",
          0, 0),
   M::row("mount", [](W* w, const plxArgs& a) { mountCamera(w, a); },
          "(plxSceneObject, [offsetX / offsetY], [mountForce], [sendToMount?]) - Mounts Camera onto a specified "
          "object.", 1, 5),
   M::row("dismount", [](W* w, const plxArgs&) { w->dismount(); }, "() - Dismounts Camera from object.", 0, 0),
   M::row("setViewLimitOn", [](W* w, const plxArgs& a) {
      plxVector c1, c2;
      if (!readCorners(a, c1, c2)) {
         Con::warnf("plxSceneWindow::setViewLimitOn() - Invalid number of parameters!");
         return;
      }
      // The limits go in as plain sorted corners, without the extra 1 that cornerArea adds.
      w->setViewLimitOn(plxVector(std::min(c1.x, c2.x), std::min(c1.y, c2.y)),
                        plxVector(std::max(c1.x, c2.x), std::max(c1.y, c2.y)));
   }, "(minX / minY / maxX / maxY) - Set View Limit On.", 1, 4),
   M::row("setViewLimitOff", [](W* w, const plxArgs&) { w->setViewLimitOff(); }, "() - Set View Limit Off.", 0, 0),
   M::row("setRenderGroups", [](W* w, const plxArgs& a) {
      // Has no starting value; it may be read only after readMask returned true. The other rows
      // that read a bit list follow the same rule.
      U32 mask;
      if (readMask(a, "setRenderGroups", "group", mask))
         w->setRenderGroupMask(mask);
   }, "(groups$) - Sets the render group(s).", 1, 32),
   M::row("setRenderLayers", [](W* w, const plxArgs& a) {
      U32 mask;
      if (readMask(a, "setRenderLayers", "layer", mask))
         w->setRenderLayerMask(mask);
   }, "(layers$) - Sets the render layers(s).", 1, 32),
   M::row("setRenderMasks", [](W* w, const plxArgs& a) {
      // The layer mask comes first here, whereas setObjectMouseEventFilter takes the group mask
      // first. Masks pass through script as signed numbers: all 32 bits set read as -1, which the
      // cast turns back into the full mask.
      w->setRenderLayerMask(U32(a.getInt(0)));
      // Without a second argument the group mask keeps its value.
      if (a.has(1))
         w->setRenderGroupMask(U32(a.getInt(1)));
   }, "(layerMask, groupMask) - Sets the layer/group mask which control what is rendered.", 1, 2),
   M::row("getRenderLayerMask", [](W* w, const plxArgs&) { return S32(w->getRenderLayerMask()); },
          "() - Gets the layer mask which controls what is rendered.", 0, 0),
   M::row("getRenderGroupMask", [](W* w, const plxArgs&) { return S32(w->getRenderGroupMask()); },
          "() - Gets the group mask which controls what is rendered.", 0, 0),
   M::row("setUseWindowMouseEvents", [](W* w, const plxArgs& a) { w->setUseWindowMouseEvents(a.getBool(0)); },
          "(mouseStatus) - Sets whether mouse-events are monitored by the window.", 1, 1),
   M::row("setUseObjectMouseEvents", [](W* w, const plxArgs& a) { w->setUseObjectMouseEvents(a.getBool(0)); },
          "(mouseStatus) - Sets whether mouse-events are monitored by scene objects.", 1, 1),
   M::row("getUseWindowMouseEvents", [](W* w, const plxArgs&) { return w->getUseWindowMouseEvents(); },
          "() - Gets whether mouse-events are monitored by the window.", 0, 0),
   M::row("getUseObjectMouseEvents", [](W* w, const plxArgs&) { return w->getUseObjectMouseEvents(); },
          "() - Gets whether mouse-events are monitored by scene objects.", 0, 0),
   M::row("setObjectMouseEventGroupFilter", [](W* w, const plxArgs& a) {
      U32 mask;
      if (readMask(a, "setObjectMouseEventGroupFilter", "group", mask))
         w->setObjectMouseEventGroupFilter(mask);
   }, "(groups$) - Sets Group Filter for Object Mouse-Events.", 1, 32),
   M::row("setObjectMouseEventLayerFilter", [](W* w, const plxArgs& a) {
      U32 mask;
      if (readMask(a, "setObjectMouseEventLayerFilter", "layer", mask))
         w->setObjectMouseEventLayerFilter(mask);
   }, "(layers$) - Sets Layer Filter for Object Mouse-Events.", 1, 32),
   M::row("setObjectMouseEventInvisibleFilter", [](W* w, const plxArgs& a) {
      w->setObjectMouseEventInvisibleFilter(a.getBool(0));
   }, "(useInvisible?) - Sets Invisible Filter for Object Mouse-Events.", 1, 1),
   M::row("setObjectMouseEventFilter", [](W* w, const plxArgs& a) {
      // Group before layer, the reverse of setRenderMasks.
      w->setObjectMouseEventGroupFilter(U32(a.getInt(0)));
      w->setObjectMouseEventLayerFilter(U32(a.getInt(1)));
      // A flag left out is set to false, not kept from an earlier call.
      w->setObjectMouseEventInvisibleFilter(a.getBool(2, false));
   }, "groupMask, layerMask, [useInvisible?] - Sets Filter for Object Mouse-Events.", 2, 3),
   M::row("setLockMouse", [](W* w, const plxArgs& a) { w->setLockMouse(a.getBool(0)); },
          "(lockSatus?) - Set the window mouse-lock status.", 1, 1),
   M::row("getLockMouse", [](W* w, const plxArgs&) { return w->getLockMouse(); },
          "() - Get the window mouse-lock status.", 0, 0),
   M::row("setDebugBanner", [](W* w, const plxArgs& a) { setDebugBanner(w, a); },
          "(fontName, fontSize, textR/G/B/[A]$, backgroundR/G/B/[A]$) - Set Debug Font/Size/textColour/"
          "backgroundColour", 2, 10),
   M::row("setMousePosition", [](W* w, const plxArgs& a) {
      plxVector point;
      if (readPoint(a, "setMousePosition", point))
         w->setMousePosition(point);
   }, "(X / Y) - Set Mouse Position (world coordinates).", 1, 2),
   M::row("getMousePosition", [](W* w, const plxArgs&) { return plxResult::vector(w->getMousePosition()); },
          "() - Gets Mouse Position (world coordinates).", 0, 0),
   M::row("getWorldPoint", [](W* w, const plxArgs& a) -> const char* {
      plxVector point;
      if (!readPoint(a, "getWorldPoint", point))
         return "";
      // The view is updated before the conversion, an order that getWindowPoint and
      // getIsWindowPoint keep too.
      w->updateCurrentView();
      return plxResult::vector(w->windowToWorldPoint(point));
   }, "(X / Y) - Returns World coordinate of Window coordinate.", 1, 2),
   M::row("getWindowPoint", [](W* w, const plxArgs& a) -> const char* {
      plxVector point;
      if (!readPoint(a, "getWindowPoint", point))
         return "";
      w->updateCurrentView();
      return plxResult::vector(w->worldToWindowPoint(point));
   }, "(X / Y) - Returns Window coordinate of World coordinate.", 1, 2),
   M::row("getCanvasPoint", [](W* w, const plxArgs& a) -> const char* {
      plxVector point;
      if (!readPoint(a, "getCanvasPoint", point))
         return "";
      // Window to canvas involves no camera, so the view is not updated here. The point becomes
      // whole pixels first, because the control's own conversion works on integers.
      const Point2I p = w->localToGlobalCoord(Point2I(W::toWindowCoord(point.x), W::toWindowCoord(point.y)));
      return plxResult::format(32, "%d %d", p.x, p.y);
   }, "(X / Y) - Returns Canvas coordinate of Window coordinate.", 1, 2),
   M::row("getIsWindowPoint", [](W* w, const plxArgs& a) {
      plxVector point;
      if (!readPoint(a, "getIsWindowPoint", point))
         return false;
      w->updateCurrentView();
      const plxVector p = w->worldToWindowPoint(point);
      // A result that is infinite or not a number names no pixel and counts as outside.
      if (!p.isFinite())
         return false;
      const Point2I& pos = w->getPosition();
      const Point2I& ext = w->getExtent();
      // Rounding down before the position is added keeps points just left of or above the window
      // outside. With the window at 100, -0.5 becomes -1 and then 99, which is outside; cutting
      // toward zero would give 100, which is inside.
      const S32 x = W::toWindowCoord(std::floor(p.x) + F32(pos.x)), y = W::toWindowCoord(std::floor(p.y) + F32(pos.y));
      // The far edges are excluded: a window at 100 that is 200 wide covers 100 to 299.
      return x >= pos.x && x < pos.x + ext.x && y >= pos.y && y < pos.y + ext.y;
   }, "(X / Y) - Checks if World coordinate is inside Window.", 1, 2),
};
}

// kMethods must stay above this line: static objects of one source file that need construction at
// startup are built in the order they are defined, and the table is given the rows.
static plxMethodTable sMethodTable(sConsoleLibrary, "plxSceneWindow", kMethods);
