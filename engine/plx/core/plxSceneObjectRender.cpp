#include "plx/core/plxSceneObject.h"

#include "platform/platformGL.h"

void plxSceneObject::renderObject(const RectF&, const RectF&)
{
   // The debug overlays are drawn here once the scene window shows them.
}

void plxSceneObject::setBlendOptions() const
{
   if (blendingEnabled) {
      glEnable(GL_BLEND);
      glBlendFunc(GLenum(srcBlendFactor), GLenum(dstBlendFactor));
      const GLfloat colour[4] = {blendColor.red, blendColor.green, blendColor.blue, blendColor.alpha};
      glColor4fv(colour);
   } else {
      glDisable(GL_BLEND);
      glColor4f(1, 1, 1, 1);
   }
}

void plxSceneObject::resetBlendOptions()
{
   glDisable(GL_BLEND);
   glColor4f(1, 1, 1, 1);
}
