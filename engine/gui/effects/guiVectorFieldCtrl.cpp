#include "gui/effects/guiVectorFieldCtrl.h"

#include <cmath>

#include "gui/effects/guiBlendFunctions.h"
#include "platform/platformGL.h"
#include "xgl/dgl.h"
#include "xgl/vectorField.h"

IMPLEMENT_CONOBJECT(GuiVectorFieldCtrl);

GuiVectorFieldCtrl::GuiVectorFieldCtrl()
{
   // The screen copy is refreshed on every tick for as long as the control lives.
   setProcessTicks(true);
}

GuiVectorFieldCtrl::~GuiVectorFieldCtrl()
{
   releaseResources();
}

void GuiVectorFieldCtrl::releaseResources()
{
   delete mVectorField;
   mVectorField = nullptr;
   mTestTexture = TextureHandle();
}

bool GuiVectorFieldCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   delete mVectorField;
   mVectorField = new VectorField(Point2I(16, 21), 1.0f, 1.0f, VectorField::FlipNone, nullptr);
   mTestTexture = TextureHandle(TextureManager::loadTexture("common/TestMap", BitmapTexture, false));
   mScreenCopy.setUpdateRect(getBounds());
   mBorderColour = ColorF(1.0f, 0.0f, 0.0f, 1.0f);
   return true;
}

void GuiVectorFieldCtrl::onRemove()
{
   releaseResources();
   Parent::onRemove();
}

void GuiVectorFieldCtrl::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resizeControl(newPosition, newExtent);
   mScreenCopy.setUpdateRect(getBounds());
   if (!mVectorField)
      return;
   // The share of the texture its picture fills; the whole of it without a
   // test picture.
   F32 extentX = 1.0f, extentY = 1.0f;
   const XglTexture texture = xglTextureOf(mTestTexture);
   if (texture.textureWidth && texture.textureHeight) {
      extentX = F32(texture.bitmapWidth) / F32(texture.textureWidth);
      extentY = F32(texture.bitmapHeight) / F32(texture.textureHeight);
   }
   mVectorField->initVectorField(extentX, extentY, VectorField::FlipNone, &twistField);
}

void GuiVectorFieldCtrl::twistField(S32 x, S32 y, const VectorField* field, F32, F32, Point2F& vector)
{
   const Point2I grid = field->getResolution();
   const F32 ux = vector.x - 0.5f, uy = vector.y - 0.5f;
   const F32 dx = F32(x) - F32(grid.x) * 0.5f;
   const F32 dy = F32(y) - F32(grid.y) * 0.5f;
   const F32 theta = std::sqrt(dx * dx + dy * dy) * F32(M_PI) * 0.015625f;
   const F32 s = std::sin(theta), c = std::cos(theta);
   const F32 turnedX = ux * c - uy * s;
   // The second line reads the x already turned.
   const F32 turnedY = turnedX * s + uy * c;
   vector.x = turnedX + 0.5f;
   vector.y = turnedY + 0.5f;
}

void GuiVectorFieldCtrl::processTick()
{
   mScreenCopy.addToOneShotList();
}

void GuiVectorFieldCtrl::onRender(Point2I offset, const RectI&)
{
   const GuiBlendFunctions blend = GuiBlendFunctions::find();
   if (!blend.haveBoth())
      return;
   glDisable(GL_LIGHTING);
   glEnable(GL_BLEND);
   // The tint is untextured: whatever texture is bound belongs to someone
   // else, and neither its parameters nor its texels take part here.
   glDisable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   blend.blendEquation(GL_FUNC_ADD);
   blend.blendColor(0.1f, 0.1f, 0.1f, 0.0f);
   glBlendFunc(GL_CONSTANT_COLOR, GL_ONE);
   glColor4ub(0, 128, 0, 255);
   const Point2I end = RectI(offset, mExtent).endPoint();
   glRecti(offset.x, offset.y, end.x, end.y);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
}
