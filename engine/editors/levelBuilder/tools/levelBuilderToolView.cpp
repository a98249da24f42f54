/*
 * Maps points between a window rectangle and an object's local space, and moves a window's camera
 * for tools that edit one object in place. Nothing is stored here: a caller keeps the SavedCamera
 * that frameObject returns and hands it to restoreCamera when its edit ends. Each camera change
 * sets the target zoom and area first and starts the move last.
 */
#include "editors/levelBuilder/tools/levelBuilderToolView.h"

#include "base/str.h"
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"

namespace LevelBuilderToolView
{
plxSceneObject* namedSceneObject(const char* name, const char* warning)
{
   // A name that finds nothing and one that finds another kind of object both end as nullptr here,
   // so both give the warning.
   plxSceneObject* object = dynamic_cast<plxSceneObject*>(Sim::findObject(name));
   if (!object)
      Con::warnf("%s", warning);
   return object;
}

bool contains(const RectI& rect, const Point2I& point)
{
   return point.x >= rect.point.x && point.y >= rect.point.y && point.x <= rect.point.x + rect.extent.x &&
          point.y <= rect.point.y + rect.extent.y;
}

// 0, 0 is also the local centre, so a caller that must tell a miss from a hit has to ask contains
// first.
plxVector windowToLocal(const RectI& rect, const Point2I& point)
{
   // A flat rectangle has no interior to map onto.
   if (!contains(rect, point) || rect.extent.x <= 0 || rect.extent.y <= 0)
      return plxVector(0, 0);
   // With a left edge of 100 and a width of 200, x = 150 gives 50 / 200 * 2 - 1 = -0.5.
   return plxVector(F32(point.x - rect.point.x) / F32(rect.extent.x) * 2.0f - 1.0f,
                    F32(point.y - rect.point.y) / F32(rect.extent.y) * 2.0f - 1.0f);
}

Point2I localToWindow(const RectI& rect, const plxVector& local)
{
   if (local.x < -1.0f || local.x > 1.0f || local.y < -1.0f || local.y > 1.0f)
      return Point2I(0, 0);
   // The reverse of windowToLocal: -0.5 over the same width of 200 gives 0.5 * 0.5 * 200 = 50
   // pixels from the left edge.
   return Point2I(rect.point.x + S32((local.x + 1.0f) * 0.5f * F32(rect.extent.x)),
                  rect.point.y + S32((local.y + 1.0f) * 0.5f * F32(rect.extent.y)));
}

Point2I localToCanvas(LevelBuilderSceneWindow* window, const RectI& rect, const plxVector& local)
{
   // Tested here as well, since the 0, 0 of localToWindow would otherwise be shifted by the
   // window's place on the canvas.
   if (local.x < -1.0f || local.x > 1.0f || local.y < -1.0f || local.y > 1.0f)
      return Point2I(0, 0);
   return window->localToGlobalCoord(localToWindow(rect, local));
}

RectF framedArea(plxSceneObject* object)
{
   RectF area = object->getAreaRect();
   // A negative inset grows the area: a width of 4 becomes 6.
   area.inset(-1.0f, -1.0f);
   return area;
}

SavedCamera currentCamera(LevelBuilderSceneWindow* window)
{
   SavedCamera saved;
   saved.zoom = window->getCurrentCamera().zoom;
   saved.area = window->getCurrentCameraRect();
   return saved;
}

SavedCamera frameObject(LevelBuilderSceneWindow* window, plxSceneObject* object)
{
   // Read before the camera gets its new target, so that the result holds the view to return to.
   const SavedCamera saved = currentCamera(window);
   window->applyTargetCameraZoom(1.0f);
   window->setTargetCameraArea(framedArea(object));
   window->startCameraMove(0.5f);
   return saved;
}

void restoreCamera(LevelBuilderSceneWindow* window, const SavedCamera& saved)
{
   window->applyTargetCameraZoom(saved.zoom);
   window->setTargetCameraArea(saved.area);
   window->startCameraMove(0.5f);
}

void returnToSceneCamera(LevelBuilderSceneWindow* window)
{
   plxSceneGraph* scene = window->getSceneGraph();
   const Point2F position = LevelBuilderSceneEdit::readCameraField(scene, "cameraPosition", Point2F(0, 0));
   const Point2F size = LevelBuilderSceneEdit::readCameraField(scene, "cameraSize", Point2F(100, 75));
   window->applyTargetCameraZoom(1.0f);
   window->setTargetCameraPosition(position.x, position.y, size.x, size.y);
   window->startCameraMove(0.5f);
}

void followObject(LevelBuilderSceneWindow* window, LevelBuilderBaseTool* tool, plxSceneObject* object)
{
   // Setting the current area during a move would cut across it, so following waits until the move
   // has ended.
   if (window->getToolOverride() == tool && !window->getIsCameraMoving())
      window->setCurrentCameraArea(framedArea(object));
}
}
