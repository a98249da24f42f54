/*
 * Draws the normal frame first, then lays the distorted window copy over it, and swaps the buffers
 * only when both are done. Ticks and frames work together through flags: processTick() counts and
 * asks for a new copy, and renderFrame() takes it, since that is where the finished picture is at
 * hand.
 */
#include "gui/effects/guiEffectCanvas.h"

#include "gui/effects/guiBlendFunctions.h"
#include "platform/platformGL.h"
#include "platform/platformWindow.h"
#include "xgl/dgl.h"
#include "xgl/vectorField.h"

IMPLEMENT_CONOBJECT(GuiEffectCanvas);

GuiEffectCanvas::GuiEffectCanvas()
{
   mEffectField = new VectorField(Point2I(16, 12), 1.0f, 1.0f, VectorField::FlipNone, nullptr);
   mKnownWindowSize = mExtent;
   // The effect counts its ticks down to its end.
   setProcessTicks(true);
}

GuiEffectCanvas::~GuiEffectCanvas()
{
   delete mEffectField;
   mEffectField = nullptr;
}

void GuiEffectCanvas::setContentControl(GuiControl* control)
{
   Parent::setContentControl(control);
   mEffectTicks = 0;
}

void GuiEffectCanvas::fitEffectToWindow()
{
   mScreenTexture.setUpdateRect(getBounds());
   const XglTexture texture = xglTextureOf(mScreenTexture.getTextureHandle());
   // The picture may fill only part of its texture: 800 by 600 in 1024 by 1024 gives about 0.78
   // and 0.59. A texture without a size keeps 1, which avoids dividing by zero.
   F32 extentX = 1.0f, extentY = 1.0f;
   if (texture.textureWidth && texture.textureHeight) {
      extentX = F32(texture.bitmapWidth) / F32(texture.textureWidth);
      extentY = F32(texture.bitmapHeight) / F32(texture.textureHeight);
   }
   mEffectField->initVectorField(extentX, extentY, VectorField::FlipNone, &shiftField);
}

void GuiEffectCanvas::shiftField(S32, S32, const VectorField*, F32, F32, Point2F& vector)
{
   vector.x += 0.01f;
}

void GuiEffectCanvas::processTick()
{
   if (!mEffectActive)
      return;
   // The count is compared before it is raised, so the values 0 to 100 each ask for a copy and the
   // next tick ends the effect.
   if (mEffectTicks++ > 100)
      mEffectActive = false;
   else
      mGrabPending = true;
}

void GuiEffectCanvas::renderFrame(bool preRenderOnly, bool bufferSwap)
{
   if (mEffectActive)
      resetUpdateRegions();
   // The parent is told not to swap, or the frame would be shown before the effect is drawn on it.
   Parent::renderFrame(preRenderOnly, false);

   U32 width = 0, height = 0;
   Platform::getWindowSize(width, height);
   const Point2I windowSize{S32(width), S32(height)};
   if (windowSize != mKnownWindowSize) {
      fitEffectToWindow();
      mKnownWindowSize = windowSize;
   }

   if (mStartPending) {
      mStartPending = false;
      // Copied before the effect is first drawn, so the field has a current picture to distort.
      mScreenTexture.update();
      mEffectActive = true;
   }

   if (mEffectActive) {
      const GuiBlendFunctions blend = GuiBlendFunctions::find();
      // Without the constant-colour blend the effect cannot be drawn as meant.
      if (blend.haveColor()) {
         const TextureHandle copy = mScreenTexture.getTextureHandle();
         glDisable(GL_LIGHTING);
         glEnable(GL_TEXTURE_2D);
         glEnable(GL_BLEND);
         glBindTexture(GL_TEXTURE_2D, copy.getGLTextureName());
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
         glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, &mEffectColour.red);
         blend.blendColor(mEffectColour.red, mEffectColour.green, mEffectColour.blue, mEffectColour.alpha);
         // The result is the source times the constant colour, and the frame beneath is dropped.
         // With the default colour only red remains.
         glBlendFunc(GL_CONSTANT_COLOR, GL_ZERO);
         glGetFloatv(GL_BLEND_COLOR, &mEffectColour.red);
         mEffectField->renderField(true);
         glDisable(GL_TEXTURE_2D);
      }
   }

   if (mGrabPending) {
      // Taken after the effect is drawn, so the next redraw starts from the distorted picture.
      mScreenTexture.update();
      mGrabPending = false;
   }
   if (mShowField)
      mEffectField->visualizeField(1.0f);

   // Skipped frames are swapped too.
   swapBuffers();
}
