#pragma once
// A canvas that keeps, beside the frames it draws, a copy of the window as a
// texture and a vector field fitted to it: the material of a full-screen
// distortion. Once started, the effect redraws the last copy through the
// field for 101 ticks, copying each new frame after it is drawn; a new
// content control restarts the count. Nothing starts it from script.
#include "core/iTickable.h"
#include "gui/core/guiCanvas.h"
#include "xgl/dynamicTexture.h"

class VectorField;

class GuiEffectCanvas : public GuiCanvas, public ITickable
{
   typedef GuiCanvas Parent;

public:
   GuiEffectCanvas();
   ~GuiEffectCanvas() override;
   DECLARE_CONOBJECT(GuiEffectCanvas);

   void renderFrame(bool preRenderOnly, bool bufferSwap = true) override;
   void setContentControl(GuiControl* control) override;
   /// Refits the window copy to the canvas and the field to the copy.
   virtual void fitEffectToWindow();

   void interpolateTick(F32) override {}
   void processTick() override;
   void advanceTime(F32) override {}

   /// Moves every vector a hundredth of the texture to the right.
   static void shiftField(S32 x, S32 y, const VectorField* field, F32 extentX, F32 extentY, Point2F& vector);

   bool isEffectActive() const { return mEffectActive; }
   U32 getEffectTicks() const { return mEffectTicks; }
   VectorField* getEffectField() const { return mEffectField; }
   const DynamicTexture& getScreenTexture() const { return mScreenTexture; }
   const Point2I& getKnownWindowSize() const { return mKnownWindowSize; }

protected:
   bool mEffectActive = false;
   bool mShowField = false;
   bool mGrabPending = false;
   bool mStartPending = false;
   U32 mEffectTicks = 0;
   VectorField* mEffectField = nullptr;
   DynamicTexture mScreenTexture;
   ColorF mEffectColour = ColorF(1.0f, 0.0f, 0.0f, 1.0f);
   Point2I mKnownWindowSize;
};
