#pragma once
// An experiment in screen deformation: the control keeps a vector field
// twisted around its centre, a test texture and a copy of its screen
// rectangle refreshed every tick, the makings of a distorted view of what
// lies under it. It draws none of them: only a faint green tint shows where
// it is.
#include "gui/utility/guiTickCtrl.h"
#include "xgl/dynamicTexture.h"

class VectorField;

class GuiVectorFieldCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   GuiVectorFieldCtrl();
   ~GuiVectorFieldCtrl() override;
   DECLARE_CONOBJECT(GuiVectorFieldCtrl);

   bool onAdd() override;
   void onRemove() override;
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   void interpolateTick(F32) override {}
   void processTick() override;
   void advanceTime(F32) override {}

   /// Turns the grid point's vector about the centre (0.5, 0.5), the further
   /// the farther the point lies from the grid's centre.
   static void twistField(S32 x, S32 y, const VectorField* field, F32 extentX, F32 extentY, Point2F& vector);

   VectorField* getVectorField() const { return mVectorField; }
   const TextureHandle& getTestTexture() const { return mTestTexture; }
   const DynamicTexture& getScreenCopy() const { return mScreenCopy; }

protected:
   void releaseResources();

   VectorField* mVectorField = nullptr;
   TextureHandle mTestTexture;
   DynamicTexture mScreenCopy;
   /// The border colour meant for the textures the field would be drawn
   /// with. The tint samples no texture, so it is never handed to a texture
   /// that someone else bound.
   ColorF mBorderColour = ColorF(0.0f, 0.0f, 0.0f, 0.0f);
};
