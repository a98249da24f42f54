/*
 * Puts cursor objects under script control and draws their image, whose texture is held from the
 * first successful render until the object is deleted.
 */
#include "gui/core/guiCursor.h"

#include "script/consoleTypes.h"
#include "script/lib/mathTypes.h"
#include "sim/simBase.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(GuiCursor);

GuiCursor::~GuiCursor()
{
   mTextureHandle = TextureHandle();
}

void GuiCursor::declareFields()
{
   Parent::declareFields();
   addField("hotSpot", TypePoint2I, Offset(mHotSpot, GuiCursor));
   addField("renderOffset", TypePoint2F, Offset(mRenderOffset, GuiCursor));
   addField("bitmapName", TypeFilename, Offset(mBitmapName, GuiCursor));
}

bool GuiCursor::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (SimGroup* group = dynamic_cast<SimGroup*>(Sim::findRootGroup("GuiDataGroup")))
      group->addObject(this);
   return true;
}

void GuiCursor::render(const Point2I& point)
{
   // A failed load leaves the handle empty, so the next drawing tries again.
   if (!mTextureHandle && mBitmapName && mBitmapName[0]) {
      mTextureHandle = TextureHandle(mBitmapName, BitmapTexture);
      if (!mTextureHandle)
         return;
      const XglTexture texture = xglTextureOf(mTextureHandle);
      mExtent.set(S32(texture.bitmapWidth), S32(texture.bitmapHeight));
   }
   if (!mTextureHandle)
      return;
   // mExtent must hold the loaded size by now: a 32 x 32 image with offset 0.5 and point (100,
   // 100) is drawn from (84, 84).
   const Point2I at(S32(F32(point.x) - mRenderOffset.x * F32(mExtent.x)),
                    S32(F32(point.y) - mRenderOffset.y * F32(mExtent.y)));
   xglResetModulationColor();
   xglDrawBitmap(xglTextureOf(mTextureHandle), at);
}
