#pragma once
// What every mouse event of a level-builder window tells the tools: the
// event, the point in window and world terms, what lies under it, and the
// drag in progress with what it covers.
#include "base/tVector.h"
#include "gui/core/guiEvent.h"
#include "math/mRect.h"
#include "plx/util/plxMath.h"

class plxSceneObject;

struct LevelBuilderMouseStatus
{
   enum EventCode : S32
   {
      LeftDown = 1,
      LeftUp = 2,
      LeftDragged = 3,
      Moved = 4,
      RightDown = 5,
      RightUp = 6,
      RightDragged = 7,
      MiddleDown = 9,
      MiddleUp = 10,
      MiddleDragged = 11,
      WheelUp = 13,
      WheelDown = 14,
   };

   S32 event = 0;
   /// The control's event with its mouse point made local to the window.
   GuiEvent guiEvent;
   Vector<plxSceneObject*> pickList;
   Point2I lastMousePoint = Point2I(0, 0);
   Point2F worldPoint = Point2F(0, 0);
   Point2F lastWorldPoint = Point2F(0, 0);
   bool dragging = false;
   RectF dragRectWorld = RectF(0, 0, 0, 0);
   RectF dragRectWorldNormalized = RectF(0, 0, 0, 0);
   RectI dragRect = RectI(0, 0, 0, 0);
   RectI dragRectNormalized = RectI(0, 0, 0, 0);
   Vector<plxSceneObject*> dragPickList;
   plxSceneObject* firstPickedObject = nullptr;
   plxSceneObject* firstDragPickedObject = nullptr;
};
