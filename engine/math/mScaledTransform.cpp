/*
 * Moves a plane by carrying its normal and one of its points separately, then rebuilding it from
 * both.
 */
#include "math/mScaledTransform.h"

void ScaledTransform::set(const MatrixF& m, const Point3F& s)
{
   transform = m;
   scale = s;
   // The inverse transpose of the scaled matrix keeps normals perpendicular to their surface under
   // uneven scale.
   normalTransform = m;
   normalTransform.scale(s);
   normalTransform.transpose();
   normalTransform.inverse();
}

void ScaledTransform::transformPlane(const Plane4F& in, Plane4F* out) const
{
   Point3F normal;
   normalTransform.mulP(in.getNormal(), &normal);
   normal.normalize();
   // For a unit normal this is the plane's point nearest the origin.
   Point3F point = in.getNormal() * -in.d;
   point.convolve(scale);
   transform.mulP(point);
   out->set(point, normal);
}

const ScaledTransform& ScaledTransform::identity()
{
   static const ScaledTransform sIdentity(MatrixF(true), Point3F(1.0f, 1.0f, 1.0f));
   return sIdentity;
}
