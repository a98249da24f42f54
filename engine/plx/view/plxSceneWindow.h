#pragma once
// The GUI control that shows one scene through a camera: the current camera
// and the target a timed move goes to, with an undo history; a view limit;
// a shake; a camera mounted on a scene object; mouse events to the window's
// script and to the scene objects under the cursor; the debug banner.
#include "gui/core/guiControl.h"
#include "plx/util/plxMath.h"
#include "math/mColor.h"
#include "math/mRect.h"
#include "xgl/gFont.h"

class plxSceneGraph;
class plxSceneObject;

/// One camera state.
struct CameraView
{
   RectF area = RectF(0, 0, 0, 0);
   F32 zoom = 1.0f;
   RectF zoomedArea = RectF(0, 0, 0, 0);
   F32 view[4] = {};
   plxVector unitsPerPixel;
};

enum CameraInterpolationMode : S32
{
   CameraInterpolationLinear = 0,
   CameraInterpolationSigmoid = 1,
};

class plxSceneWindow : public GuiControl
{
   typedef GuiControl Parent;

public:
   plxSceneWindow();
   ~plxSceneWindow() override;
   DECLARE_CONOBJECT(plxSceneWindow);
   static void declareFields();

   bool onAdd() override;
   void onRemove() override;
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   bool onMouseWheelUp(const GuiEvent& event) override;
   bool onMouseWheelDown(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;

   // The scene.
   virtual void attachSceneGraph(plxSceneGraph* scene);
   virtual void detachSceneGraph();
   plxSceneGraph* getSceneGraph() const;

   // The cameras.
   virtual void setCurrentCameraArea(const RectF& area);
   virtual void setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height);
   virtual void setTargetCameraArea(const RectF& area);
   virtual void setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height);
   void applyCurrentCameraZoom(F32 zoom);
   void applyTargetCameraZoom(F32 zoom);
   RectF getCurrentCameraRect() const { return currentCamera.area; }
   plxVector getCurrentCameraCentre() const;
   const CameraView& getCurrentCamera() const { return currentCamera; }
   const CameraView& getTargetCamera() const { return targetCamera; }
   void calculateCameraView(CameraView& camera);
   /// The current camera's view brought up to date.
   void updateCurrentView() { calculateCameraView(currentCamera); }
   plxVector windowToWorldPoint(const plxVector& windowPoint) const;
   /// A window coordinate truncated towards zero; a camera at an infinite or
   /// undefined place gives points no integer holds, which become 0 or the
   /// nearest representable coordinate.
   static S32 toWindowCoord(F32 value);
   plxVector worldToWindowPoint(const plxVector& worldPoint) const;

   // Moves.
   void startCameraMove(F32 time);
   void stopCameraMove();
   void completeCameraMove();
   void undoCameraMove(F32 time);
   void updateCameraMove(F32 t);
   /// One render's advance of a running move by `elapsed` scene seconds.
   void advanceCameraMove(F32 elapsed);
   F32 interpolate(F32 from, F32 to, F32 t) const;
   void setCameraInterpolationTime(F32 time) { interpolationTime = time; }
   F32 getCameraInterpolationTime() const { return interpolationTime; }
   void setCameraInterpolationMode(CameraInterpolationMode mode) { interpolationMode = mode; }
   static CameraInterpolationMode interpolationModeFromName(const char* name);
   bool getIsCameraMoving() const { return cameraMoving; }
   U32 getCameraHistorySize() const { return cameraHistory.size(); }

   // Shake.
   void startCameraShake(F32 magnitude, F32 time);
   void stopCameraShake();
   /// The offset of one frame of `width` x `height` pixels, then the timer
   /// runs down by `elapsed` real seconds.
   void updateCameraShake(S32 width, S32 height, F32 elapsed);
   bool getIsCameraShaking() const { return cameraShaking; }
   const plxVector& getShakeOffset() const { return shakeOffset; }

   // Mount.
   void mount(plxSceneObject* object, const plxVector& offset, F32 force, bool sendToMount);
   /// Lets go of the object; without `releaseNode` its link point is left
   /// alone (it is being taken away).
   void dismount(bool releaseNode = true);
   void dismountMe(plxSceneObject* object);
   void updateMount(F32 elapsed);
   bool getIsCameraMounted() const { return cameraMounted; }
   plxSceneObject* getMountObject() const;
   S32 getMountNodeId() const { return mountNodeId; }

   // View limit.
   void setViewLimitOn(const plxVector& min, const plxVector& max);
   void setViewLimitOff() { viewLimitOn = false; }

   // Masks and mouse settings.
   void setRenderLayerMask(U32 mask) { renderLayerMask = mask; }
   void setRenderGroupMask(U32 mask) { renderGroupMask = mask; }
   U32 getRenderLayerMask() const { return renderLayerMask; }
   U32 getRenderGroupMask() const { return renderGroupMask; }
   void setUseWindowMouseEvents(bool on) { useWindowMouseEvents = on; }
   void setUseObjectMouseEvents(bool on) { useObjectMouseEvents = on; }
   bool getUseWindowMouseEvents() const { return useWindowMouseEvents; }
   bool getUseObjectMouseEvents() const { return useObjectMouseEvents; }
   void setObjectMouseEventGroupFilter(U32 mask) { mouseEventGroupFilter = mask; }
   void setObjectMouseEventLayerFilter(U32 mask) { mouseEventLayerFilter = mask; }
   void setObjectMouseEventInvisibleFilter(bool on) { mouseEventUseInvisible = on; }
   void setLockMouse(bool on) { lockMouse = on; }
   bool getLockMouse() const { return lockMouse; }
   SimSet& getMouseOverObjects() { return mouseOverObjects; }

   // Mouse events.
   void dispatchMouseEvent(const char* name, const GuiEvent& event);
   void sendWindowMouseEvent(const char* name, const GuiEvent& event);
   void sendObjectMouseEvent(const char* name, const GuiEvent& event);
   void setMousePosition(const plxVector& worldPoint);
   plxVector getMousePosition();

   // Debug banner.
   void setDebugFont(const char* fontName, S32 fontSize, const ColorF& textColour, const ColorF& backgroundColour);
   const ColorF& getDebugTextColour() const { return debugTextColour; }
   const ColorF& getDebugBackgroundColour() const { return debugBackgroundColour; }
   GFont* getDebugFont() const { return debugFont.getFont(); }
   /// The banner's height in pixels for the scene's current settings.
   S32 getDebugBannerHeight() const;

private:
   void clearMouseOverObjects();
   void renderDebugBanner(const RectI& updateRect);

   CameraView currentCamera;
   CameraView sourceCamera;
   CameraView targetCamera;
   Vector<CameraView> cameraHistory;
   S32 cameraHistoryLimit = 64;
   F32 interpolationTime = 2.0f;
   F32 moveTime = 0.0f;
   bool cameraMoving = false;
   bool cameraMounted = false;
   SimObjectPtr<SimObject> mountObject;
   plxVector mountOffset;
   S32 mountNodeId = 0;
   F32 mountForce = 0.0f;
   bool viewLimitOn = false;
   plxVector viewLimitMin;
   plxVector viewLimitMax;
   plxVector viewLimitSize;
   bool cameraShaking = false;
   F32 shakeTime = 0.0f;
   F32 shakeMagnitude = 0.0f;
   F32 shakeFadeRate = 0.0f;
   plxVector shakeOffset;
   SimObjectPtr<SimObject> sceneGraph;
   U32 lastRenderTime = 0;
   bool lockMouse = false;
   bool viewDirty = true;
   bool useWindowMouseEvents = true;
   bool useObjectMouseEvents = false;
   U32 mouseEventGroupFilter = ~0u;
   U32 mouseEventLayerFilter = ~0u;
   bool mouseEventUseInvisible = false;
   SimSet mouseOverObjects;
   GFontHandle debugFont;
   char debugText[256] = {};
   U32 renderLayerMask = ~0u;
   U32 renderGroupMask = ~0u;
   ColorF debugTextColour = ColorF(1, 1, 1, 1);
   ColorF debugBackgroundColour = ColorF(0, 0, 1, 0.5f);
   CameraInterpolationMode interpolationMode = CameraInterpolationSigmoid;
   Point2I renderOffset;
   RectI renderUpdateRect;
};
