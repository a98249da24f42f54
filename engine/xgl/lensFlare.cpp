/*
 * Draws each stored flare as a textured square at a point computed from the camera and the light.
 * The list owns heap copies of the instances added to it and deletes them with itself. For each
 * one, render works out a world position and renderFlare projects it to the screen and draws
 * there.
 */
#include "xgl/lensFlare.h"

#include "platform/platformGL.h"
#include "xgl/dgl.h"

LensFlare::~LensFlare()
{
   for (LensFlareInstance* flare : mFlares)
      delete flare;
   mFlares.clear();
}

void LensFlare::addFlare(const LensFlareInstance& instance)
{
   mFlares.push_back(new LensFlareInstance(instance));
}

Point3F LensFlare::getViewCenter(const MatrixF& camera)
{
   return Point3F(camera[3], camera[7], camera[11]) + Point3F(camera[4], camera[5], camera[6]);
}

Point3F LensFlare::getFlarePosition(const MatrixF& camera, const Point3F& lightPosition, F32 offset)
{
   const Point3F center = getViewCenter(camera);
   Point3F d = lightPosition - center;
   // Unit length makes the spread independent of the light's distance: offset 0.75 gives center -
   // d + 1.5d, half a unit towards the light.
   d.normalize();
   return center - d + d * (2.0f * offset);
}

void LensFlare::render(const MatrixF& camera, const Point3F& lightPosition) const
{
   for (const LensFlareInstance* flare : mFlares)
      renderFlare(*flare, getFlarePosition(camera, lightPosition, flare->offset));
}

void LensFlare::renderFlare(const LensFlareInstance& flare, const Point3F& position)
{
   Point3F screen;
   // Leaves before any matrix is pushed, so a point with no screen position keeps the stacks
   // balanced.
   if (!xglPointToScreen(position, screen))
      return;
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   xglSetClipRect(xglGetViewport());
   glColor4fv(&flare.color.red);
   glBindTexture(GL_TEXTURE_2D, flare.texture.getGLTextureName());
   xglDrawRotatedSquare(Point2F(screen.x, screen.y), flare.size, 0.0f);
   // The pops follow the same mode switches as the pushes, and GL_MODELVIEW is left as the current
   // mode.
   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
}
