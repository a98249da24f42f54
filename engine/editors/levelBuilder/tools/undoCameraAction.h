#pragma once
// One drag of the camera tool: puts the tool's edited area back or forward.
// A kind that writes the area elsewhere overrides only how it is applied.
#include "editors/util/undo.h"
#include "math/mPoint2.h"

class LevelBuilderCameraTool;

class UndoCameraAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   UndoCameraAction(LevelBuilderCameraTool* tool, const Point2F& oldPosition, const Point2F& oldSize);

   void setNew(const Point2F& position, const Point2F& size);
   bool hasChanged() const;
   void undo() override;
   void redo() override;

protected:
   virtual void apply(const Point2F& position, const Point2F& size);

   /// The tool may be deleted while this step waits in its history.
   SimObjectPtr<LevelBuilderCameraTool> tool;
   Point2F oldPosition, oldSize;
   Point2F newPosition, newSize;
};
