#pragma once
// A radio-style button that shows a live scene object scaled into its face,
// with a caption over it, and tells script about the mouse; the editor's
// object library is built from these.
#include "base/stringTable.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "sim/simObject.h"

class plxSceneObject;

class guiPLXObjectCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   guiPLXObjectCtrl();
   ~guiPLXObjectCtrl() override;
   DECLARE_CONOBJECT(guiPLXObjectCtrl);
   static void declareFields();

   void afterFieldsApplied() override;
   void onFieldModified(const char* fieldName) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;

   /// By name or id; anything but a scene object leaves the face empty.
   void setSceneObject(const char* name);
   plxSceneObject* getSceneObject() const;
   const char* getSceneObjectName() const { return mSceneObjectName; }
   void setCaption(const char* caption);
   const char* getCaption() const { return mCaption; }

   /// Where the object's picture goes inside `picture` (canvas pixels): the
   /// box shrunk on one axis to the object's aspect and centred. False when
   /// there is nothing to draw into (an empty box or an object of no size).
   static bool fitToAspect(RectI& picture, F32 width, F32 height);

private:
   void renderSceneObject(plxSceneObject* object, Point2I offset, const RectI& updateRect, bool opaque);

   InternedString mSceneObjectName;
   SimObjectPtr<plxSceneObject> mObject;
   S32 mRenderMargin = 0;
   InternedString mCaption;
   bool mUseBitmapArray = false;
};
