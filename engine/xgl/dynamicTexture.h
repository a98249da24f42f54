#pragma once
// A texture refreshed from a rectangle of the back buffer: once something has
// been drawn there (typically a GUI control), the rectangle is copied into
// the texture, which can then be drawn elsewhere, scaled, tinted or bent. It
// comes back by itself after the display device is replaced.
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "sim/simObject.h"
#include "xgl/textureManager.h"

/// How dynamic textures reach GUI controls, which live on a higher floor: the
/// GUI installs one renderer at start-up.
class DynamicTextureControlRenderer
{
public:
   virtual ~DynamicTextureControlRenderer() {}
   /// The control's bounds in window coordinates (y down).
   virtual RectI getControlBounds(SimObject* control) = 0;
   /// Lets the control draw itself and its children at `offset`.
   virtual void renderControl(SimObject* control, const Point2I& offset, const RectI& updateRect) = 0;
};

class DynamicTexture
{
public:
   DynamicTexture();
   explicit DynamicTexture(const RectI& screenRect);
   /// Bound to a control: it is drawn into the texture on every GUI pass.
   explicit DynamicTexture(SimObject* control);
   ~DynamicTexture();
   DynamicTexture(const DynamicTexture&) = delete;
   DynamicTexture& operator=(const DynamicTexture&) = delete;

   static void setControlRenderer(DynamicTextureControlRenderer* renderer);

   /// The screen rectangle (y counted from the top) that updates copy.
   void setUpdateRect(const RectI& screenRect);
   /// The rectangle as GL reads pixels: y counted from the window's bottom.
   const RectI& getUpdateRect() const { return mUpdateRect; }
   /// Copies the rectangle of the back buffer into the texture.
   void update();
   /// A new reference to the texture (empty before the first rectangle).
   TextureHandle getTextureHandle() const;
   U32 getTextureWidth() const { return mTextureWidth; }
   U32 getTextureHeight() const { return mTextureHeight; }

   void setRenderToCompanion(bool enable);
   bool getRenderToCompanion() const { return mRenderToCompanion; }
   DynamicTexture* getCompanion() const { return mCompanion; }
   void updateCompanion();
   /// Draws the companion back over the rectangle (the copy is upside down
   /// in the texture, so it is drawn flipped).
   void drawCompanion();

   /// Draws the control (the given one, remembered, or the one remembered
   /// before) into the texture. With preserve, what the screen showed there
   /// is put back afterwards.
   void renderGuiControl(SimObject* control = nullptr, bool preserve = false);

   void attachToControl(SimObject* control);
   void addToPerFrameList();
   void addToOneShotList();
   static void updateAllGuiBound();
   static void updateAllPerFrame();
   static void updateAllOneShot();

private:
   static void onTextureEvent(U32 event, void* userData);
   void createTexture(U32 width, U32 height);
   void releaseTexture();
   void leaveLists();

   TextureHandle* mTexture = nullptr;
   U32 mTextureWidth = 0;
   U32 mTextureHeight = 0;
   U32 mCallbackKey = 0;
   RectI mUpdateRect = RectI(0, 0, 0, 0);
   /// The same rectangle with y counted from the top, where drawing puts it.
   RectI mScreenRect = RectI(0, 0, 0, 0);
   bool mRenderToCompanion = false;
   bool mHasUpdateRect = false;
   SimObjectPtr<SimObject> mControl;
   DynamicTexture* mCompanion = nullptr;
};
