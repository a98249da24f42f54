/*
 * Drawing goes straight to the children through renderChildControls, without calling
 * Parent::onRender.
 */
#include "gui/controls/guiBackgroundCtrl.h"

IMPLEMENT_CONOBJECT(GuiBackgroundCtrl);

void GuiBackgroundCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   renderChildControls(offset, updateRect);
}
