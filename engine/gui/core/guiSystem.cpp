/*
 * Creates the GUI's root groups and gives dynamic textures an adapter that casts a plain SimObject
 * back to a control, answering other objects with an empty rectangle and no drawing.
 */
#include "gui/core/guiSystem.h"

#include "gui/core/guiControl.h"
#include "sim/simBase.h"
#include "xgl/dynamicTexture.h"

namespace
{
/// How a dynamic texture bound to a control draws it.
class ControlRenderer : public DynamicTextureControlRenderer
{
public:
   RectI getControlBounds(SimObject* object) override
   {
      GuiControl* control = dynamic_cast<GuiControl*>(object);
      if (!control)
         return RectI(0, 0, 0, 0);
      return RectI(control->localToGlobalCoord(Point2I(0, 0)), control->getExtent());
   }
   void renderControl(SimObject* object, const Point2I& offset, const RectI& updateRect) override
   {
      if (GuiControl* control = dynamic_cast<GuiControl*>(object))
         control->onRender(offset, updateRect);
   }
};
ControlRenderer sRenderer;
}

void GuiSystem::init()
{
   Sim::addRootGroup<SimGroup>("GuiGroup", 1035);
   // GuiCursor::onAdd looks this group up by name, so it has to exist before cursors are added.
   Sim::addRootGroup<SimGroup>("GuiDataGroup", 1037);
   DynamicTexture::setControlRenderer(&sRenderer);
}
