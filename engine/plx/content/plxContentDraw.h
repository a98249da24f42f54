#pragma once
// What the textured scene objects share when they draw: the texture modes
// and one textured quad over an object's four world corners.
#include "platform/platformGL.h"
#include "plx/util/plxMath.h"

namespace plxContentDraw
{
/// The texture colour times the current colour, so blend colours tint.
inline void modulate()
{
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

/// Clamping as the driver offers it: to the edge texels where it can.
inline GLint clampMode()
{
   return xglHasEdgeClamp() ? GL_CLAMP_TO_EDGE : GL_CLAMP;
}

/// One quad: (left, top) at the first corner, (right, top) at the second,
/// (right, bottom) at the third, (left, bottom) at the fourth.
inline void quad(const plxVector* corners, F32 left, F32 top, F32 right, F32 bottom)
{
   glBegin(GL_QUADS);
   glTexCoord2f(left, top);
   glVertex2f(corners[0].x, corners[0].y);
   glTexCoord2f(right, top);
   glVertex2f(corners[1].x, corners[1].y);
   glTexCoord2f(right, bottom);
   glVertex2f(corners[2].x, corners[2].y);
   glTexCoord2f(left, bottom);
   glVertex2f(corners[3].x, corners[3].y);
   glEnd();
}
}
