// The base drawing of a scene object: its blending around a kind's own
// drawing, and the debug overlays the object's and its scene's masks select,
// drawn over the image in world coordinates.
#include <algorithm>

#include "plx/core/plxQuadBatch.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "platform/platformGL.h"

namespace
{
void colourBytes(F32 r, F32 g, F32 b)
{
   glColor3f(r / 255.0f, g / 255.0f, b / 255.0f);
}

void lineLoop(const plxVector* points, U32 count)
{
   glBegin(GL_LINE_LOOP);
   for (U32 i = 0; i < count; i++)
      glVertex2f(points[i].x, points[i].y);
   glEnd();
}

void line(const plxVector& a, const plxVector& b)
{
   glBegin(GL_LINES);
   glVertex2f(a.x, a.y);
   glVertex2f(b.x, b.y);
   glEnd();
}
}

void plxSceneObject::renderObject(const RectF&, const RectF&)
{
   plxSceneGraph* scene = getSceneGraph();
   if (!scene)
      return;
   // The object's own mask and the scene's are joined, so an overlay shows when either asks for
   // it. With 2 in one and 4 in the other the mask is 6, and both the corners and the mount
   // crosses are drawn.
   const U32 mask = debugMask | scene->getDebugMask();
   // Bit 0 selects nothing drawn here, so a mask of 1 leaves as early as 0 does, before the batch
   // is flushed.
   if (mask == 0 || mask == 1)
      return;
   // Queued quads must go out first, or they would be drawn later and cover the lines.
   plxQuadBatch::flushBeforeDirectDraw();
   // The lines are to show in their plain colours, whatever blending the object's own drawing left
   // on.
   glDisable(GL_BLEND);

   const plxVector& size = getSize();
   // The size of the sort-point and link-point crosses.
   const F32 r = std::min(0.2f * size.x, 0.2f * size.y);

   if (mask & (1u << 1)) {
      colourBytes(0, 255, 255);
      lineLoop(worldCorners, 4);
      colourBytes(0, 128, 128);
      const RectF& a = areaRect;
      const plxVector box[4] = {plxVector(a.point.x, a.point.y), plxVector(a.point.x + a.extent.x, a.point.y),
                                plxVector(a.point.x + a.extent.x, a.point.y + a.extent.y),
                                plxVector(a.point.x, a.point.y + a.extent.y)};
      lineLoop(box, 4);
   }
   if (mask & (1u << 7)) {
      colourBytes(128, 0, 128);
      const plxVector& half = physics.getHalfSize();
      // The sort point is counted in half sizes from the position: at (10, 10) with a half size of
      // (4, 3), a sort point of (0, 1) puts the cross at (10, 13).
      const plxVector p(getPosition().x + sortPoint.x * half.x, getPosition().y + sortPoint.y * half.y);
      line(plxVector(p.x - r, p.y - r), plxVector(p.x + r, p.y + r));
      line(plxVector(p.x - r, p.y + r), plxVector(p.x + r, p.y - r));
   }
   if ((mask & (1u << 5)) && (getCollisionActiveSend() || getCollisionActiveReceive())) {
      colourBytes(0, 255, 0);
      physics.renderCollisionBounds();
   }
   // History is enabled before it is drawn, and a mask that selects other overlays but not this
   // one turns it off again.
   if (mask & (1u << 6)) {
      physics.setContactHistoryEnabled(true);
      physics.renderContactHistory();
   } else
      physics.setContactHistoryEnabled(false);
   if ((mask & (1u << 2)) && !mountNodes.empty()) {
      colourBytes(255, 255, 0);
      for (const plxMountNode& node : mountNodes) {
         const plxVector& w = node.worldPoint;
         line(plxVector(w.x - r, w.y), plxVector(w.x + r, w.y));
         line(plxVector(w.x, w.y - r), plxVector(w.x, w.y + r));
      }
   }
   if ((mask & (1u << 3)) && mountParent) {
      // The node is looked up by its id at each draw, and when the parent has no such node neither
      // line is drawn.
      if (const plxMountNode* node = mountParent->findMountNode(mountNodeId)) {
         colourBytes(255, 0, 0);
         line(getPosition(), node->worldPoint);
         colourBytes(255, 0, 128);
         line(mountParent->getPosition(), node->worldPoint);
      }
   }
   if ((mask & (1u << 4)) && worldLimitMode != plxLimitOff) {
      colourBytes(255, 255, 255);
      const plxVector box[4] = {worldLimitMin, plxVector(worldLimitMax.x, worldLimitMin.y), worldLimitMax,
                                plxVector(worldLimitMin.x, worldLimitMax.y)};
      lineLoop(box, 4);
   }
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

// True for plain alpha blending alone: a target factor of GL_ONE gives false, as does blending
// turned off.
bool plxSceneObject::hasBatchBlending() const
{
   return blendingEnabled && srcBlendFactor == GL_SRC_ALPHA && dstBlendFactor == GL_ONE_MINUS_SRC_ALPHA;
}

void plxSceneObject::resetBlendOptions()
{
   // GL keeps its state between draws, so a colour left set would tint whatever is drawn next
   // without a colour of its own.
   glDisable(GL_BLEND);
   glColor4f(1, 1, 1, 1);
}
