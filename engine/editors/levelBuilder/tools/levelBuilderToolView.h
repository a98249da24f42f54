#pragma once
// What the tools that edit one object in place share: mapping window points
// to the object's local space (-1..+1 across its area) and back, and framing
// the object with the window's camera while it is edited.
#include "math/mRect.h"
#include "plx/util/plxMath.h"

class LevelBuilderBaseTool;
class LevelBuilderSceneWindow;
class plxSceneObject;
class plxSceneGraph;

namespace LevelBuilderToolView
{
/// The scene object a script names; nullptr, after the warning, for
/// anything else.
plxSceneObject* namedSceneObject(const char* name, const char* warning);

/// Inside the rectangle, its edges included.
bool contains(const RectI& rect, const Point2I& point);
/// The local point of a window point over `rect`; 0, 0 outside it.
plxVector windowToLocal(const RectI& rect, const Point2I& point);
/// The window point of a local point over `rect` (truncated); 0, 0 when the
/// local point lies outside -1..+1.
Point2I localToWindow(const RectI& rect, const plxVector& local);
/// As `localToWindow`, in canvas coordinates of the window.
Point2I localToCanvas(LevelBuilderSceneWindow* window, const RectI& rect, const plxVector& local);

/// The object's area grown by one world unit on every side.
RectF framedArea(plxSceneObject* object);

/// The camera a framing edit returns to.
struct SavedCamera
{
   F32 zoom = 1.0f;
   RectF area = RectF(0, 0, 0, 0);
};

/// The window's current zoom and camera area.
SavedCamera currentCamera(LevelBuilderSceneWindow* window);
/// Saves the camera, then moves it to the object's framed area at zoom 1.
SavedCamera frameObject(LevelBuilderSceneWindow* window, plxSceneObject* object);
/// Moves the camera back to what was saved.
void restoreCamera(LevelBuilderSceneWindow* window, const SavedCamera& saved);
/// Moves the camera to the scene's "cameraPosition" and "cameraSize" at zoom 1.
void returnToSceneCamera(LevelBuilderSceneWindow* window);
/// Keeps the current camera on the framed area while the window holds the
/// tool as its override and no move runs.
void followObject(LevelBuilderSceneWindow* window, LevelBuilderBaseTool* tool, plxSceneObject* object);
}
