/*
 * Turns colours, points, normals and transforms into stream fields and back. Each reader takes the
 * fields in the order and widths its writer used, so the two have to change together. Bit counts,
 * scales and the compression point are not sent, and both sides must agree on them beforehand.
 * Colours and plain points report failure through the return value, while the packed forms return
 * nothing.
 */
#include "math/mathIO.h"

#include <cmath>

#include "core/bitStream.h"
#include "core/stream.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "math/mQuat.h"

namespace
{
constexpr F32 Pi = 3.14159265358979323846f;

/// Widths of the three compressed point classes; class 3 is raw floats.
const U32 sPointBits[4] = {16, 18, 20, 32};
}

bool readColor(Stream& stream, ColorI* value)
{
   // Each result is stored before they are combined, so a failed channel does not stop the later
   // ones from being read.
   const bool r = stream.read(&value->red), g = stream.read(&value->green), b = stream.read(&value->blue),
              a = stream.read(&value->alpha);
   return r && g && b && a;
}

bool readColor(Stream& stream, ColorF* value)
{
   ColorI bytes;
   // The value is written even when the read fails, so callers have to check the result.
   const bool ok = readColor(stream, &bytes);
   *value = bytes.toColorF();
   return ok;
}

bool writeColor(Stream& stream, const ColorI& value)
{
   const bool r = stream.write(value.red), g = stream.write(value.green), b = stream.write(value.blue),
              a = stream.write(value.alpha);
   return r && g && b && a;
}

bool writeColor(Stream& stream, const ColorF& value)
{
   return writeColor(stream, value.toColorI());
}

bool readPoint3F(Stream& stream, Point3F* value)
{
   const bool x = stream.read(&value->x), y = stream.read(&value->y), z = stream.read(&value->z);
   return x && y && z;
}

bool writePoint3F(Stream& stream, const Point3F& value)
{
   const bool x = stream.write(value.x), y = stream.write(value.y), z = stream.write(value.z);
   return x && y && z;
}

void writeNormalVector(BitStream& stream, const Point3F& v, U32 bitCount)
{
   // Both angles are scaled to -1..1. phi covers a full turn and theta only half of one, hence the
   // extra bit for phi. (1, 0, 0) gives phi = 0.5 and theta = 0. The length of v is lost, and the
   // reader returns a unit vector.
   F32 phi = std::atan2(v.x, v.y) / Pi;
   F32 theta = std::atan2(v.z, std::sqrt(v.x * v.x + v.y * v.y)) / (Pi / 2.0f);
   stream.writeSignedFloat(phi, bitCount + 1);
   stream.writeSignedFloat(theta, bitCount);
}

void readNormalVector(BitStream& stream, Point3F* v, U32 bitCount)
{
   F32 phi = stream.readSignedFloat(bitCount + 1) * Pi;
   F32 theta = stream.readSignedFloat(bitCount) * (Pi / 2.0f);
   v->x = std::sin(phi) * std::cos(theta);
   v->y = std::cos(phi) * std::cos(theta);
   v->z = std::sin(theta);
}

void writeNormalVector(BitStream& stream, const Point3F& v, U32 angleBits, U32 zBits)
{
   // z is sent directly and the reader derives the horizontal radius from it, so v must have unit
   // length.
   stream.writeSignedFloat(v.z, zBits);
   // At a pole the angle means nothing; it still travels, as 0.
   F32 angle = std::fabs(v.z) == 1.0f ? 0.0f : std::atan2(v.x, v.y) / (2.0f * Pi);
   stream.writeSignedFloat(angle, angleBits);
}

void readNormalVector(BitStream& stream, Point3F* v, U32 angleBits, U32 zBits)
{
   F32 z = stream.readSignedFloat(zBits);
   F32 angle = stream.readSignedFloat(angleBits) * 2.0f * Pi;
   F32 rSquared = 1.0f - z * z;
   // Rounding can leave nothing or slightly less than nothing under the root, and the test keeps a
   // NaN out of x and y.
   F32 r = rSquared > 0.0f ? std::sqrt(rSquared) : 0.0f;
   v->x = std::sin(angle) * r;
   v->y = std::cos(angle) * r;
   v->z = z;
}

void writeCompressedPoint(BitStream& stream, const Point3F& p, F32 scale)
{
   F32 invScale = 1.0f / scale;
   U32 type = 3;
   Point3F d(0.0f, 0.0f, 0.0f);
   if (stream.hasCompressionPoint())
   {
      const F32* origin = stream.getCompressionPoint();
      d.set(p.x - origin[0], p.y - origin[1], p.z - origin[2]);
      // The distance is counted in steps of `scale`. The limits 2^15, 2^17 and 2^19 match signed
      // fields of 16, 18 and 20 bits. At scale 0.01 an offset of 100 is about 10000 steps and
      // takes class 0. A NaN fails all three tests and travels as raw floats.
      F32 dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * invScale;
      if (dist < 32768.0f)
         type = 0;
      else if (dist < 131072.0f)
         type = 1;
      else if (dist < 524288.0f)
         type = 2;
   }
   // The class goes first because the reader needs it to know the widths that follow.
   stream.writeInt(S32(type), 2);
   if (type == 3)
   {
      stream.write(p.x);
      stream.write(p.y);
      stream.write(p.z);
      return;
   }
   // |component| <= distance, so each fits its width.
   stream.writeSignedInt(S32(d.x * invScale), sPointBits[type]);
   stream.writeSignedInt(S32(d.y * invScale), sPointBits[type]);
   stream.writeSignedInt(S32(d.z * invScale), sPointBits[type]);
}

void readCompressedPoint(BitStream& stream, Point3F* p, F32 scale)
{
   U32 type = U32(stream.readInt(2));
   if (type == 3)
   {
      // Starting from zero gives the point defined values even if a read stores nothing.
      F32 x = 0.0f, y = 0.0f, z = 0.0f;
      stream.read(&x);
      stream.read(&y);
      stream.read(&z);
      p->set(x, y, z);
      return;
   }
   F32 x = F32(stream.readSignedInt(sPointBits[type])) * scale;
   F32 y = F32(stream.readSignedInt(sPointBits[type])) * scale;
   F32 z = F32(stream.readSignedInt(sPointBits[type])) * scale;
   // Classes 0 to 2 are written only relative to a compression point, so the same point must be
   // set on this stream before reading.
   const F32* origin = stream.getCompressionPoint();
   p->set(x + origin[0], y + origin[1], z + origin[2]);
}

void writeAffineTransform(BitStream& stream, const MatrixF& m)
{
   stream.write(m[3]);
   stream.write(m[7]);
   stream.write(m[11]);
   QuatF q(m);
   // Unit length is what lets the reader recover w from x, y and z, so only the sign of w is sent.
   // Only rotation and translation travel; scale in the matrix is not kept.
   q.normalize();
   stream.write(q.x);
   stream.write(q.y);
   stream.write(q.z);
   stream.writeFlag(q.w < 0.0f);
}

void readAffineTransform(BitStream& stream, MatrixF* m)
{
   F32 t[3] = {};
   for (F32& v : t)
      stream.read(&v);
   QuatF q(0.0f, 0.0f, 0.0f, 1.0f);
   stream.read(&q.x);
   stream.read(&q.y);
   stream.read(&q.z);
   F32 lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z;
   // The limit of 1 keeps rounding from producing the root of a negative number. A vector part (0,
   // 0, 0.6) gives w = 0.8, and a set flag makes it -0.8.
   q.w = std::sqrt(1.0f - (lengthSquared < 1.0f ? lengthSquared : 1.0f));
   if (stream.readFlag())
      q.w = -q.w;
   // The rotation goes in before the translation, because the identity case resets the matrix.
   q.toMatrix(m);
   (*m)[3] = t[0];
   (*m)[7] = t[1];
   (*m)[11] = t[2];
}

void quantizeNormal(const Point3F& in, Point3F* out, U32 bitCount)
{
   // Passing the normal through the real writer and reader gives the caller exactly what a
   // receiver would decode. The input is fully written before `out` is touched, so both may be the
   // same object.
   U8 scratch[128];
   BitStream stream(scratch, sizeof(scratch));
   writeNormalVector(stream, in, bitCount);
   // Rewinds so the reader starts at the first bit written.
   stream.setPosition(0);
   readNormalVector(stream, out, bitCount);
}
