/*
 * Writes colours, points, normals and transforms to small memory buffers and reads them back,
 * checking the values and, for the packed forms, the exact number of bits. Plain values go through
 * a MemStream and packed ones through the BitStream of a fresh Buffer, rewound with setPosition(0)
 * between writing and reading. Reader and writer must agree on the bit widths, as nothing in the
 * stream records them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/bitStream.h"
#include "core/memStream.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "math/mathIO.h"

namespace
{
// The bytes must stay declared before the stream, whose initializer takes their address.
struct Buffer
{
   U8 bytes[64] = {};
   BitStream stream{bytes, sizeof(bytes)};
};
}

TEST(MathIO, ColoursAndPoints)
{
   // Room for exactly one colour of 4 bytes and one point of 12.
   U8 buffer[16] = {};
   MemStream out(sizeof(buffer), buffer);
   ColorF half;
   half.red = 1.0f; half.green = 0.5f; half.blue = 0.0f; half.alpha = 0.2f;
   EXPECT_TRUE(writeColor(out, half));
   // Channels are scaled by 255 and rounded: 0.5 gives 127.5, stored as 128, and 0.2 gives 51.
   const U8 expected[] = {255, 128, 0, 51};
   EXPECT_EQ(0, std::memcmp(buffer, expected, 4));
   Point3F p(1.0f, -2.0f, 0.5f);
   EXPECT_TRUE(writePoint3F(out, p));

   MemStream in(sizeof(buffer), buffer);
   ColorI c;
   ASSERT_TRUE(readColor(in, &c));
   EXPECT_EQ(c.green, 128);
   Point3F q;
   ASSERT_TRUE(readPoint3F(in, &q));
   EXPECT_EQ(q.y, -2.0f);

   // Three bytes left: the colour is incomplete and must report failure.
   MemStream shortIn(3, buffer);
   ColorF back;
   EXPECT_FALSE(readColor(shortIn, &back));
   // Skips the colour and offers 8 of the point's 12 bytes, so z is missing.
   MemStream shortPoint(8, buffer + 4);
   EXPECT_FALSE(readPoint3F(shortPoint, &q));
}

TEST(MathIO, NormalVectorsAndPoints)
{
   const Point3F normals[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0.6f, -0.8f, 0}, {0.48f, 0.6f, 0.64f}};
   for (const Point3F& n : normals)
   {
      Point3F q;
      quantizeNormal(n, &q, 10);
      EXPECT_NEAR(q.x, n.x, 0.01f);
      EXPECT_NEAR(q.y, n.y, 0.01f);
      EXPECT_NEAR(q.z, n.z, 0.01f);

      Buffer b;
      writeNormalVector(b.stream, n, 10, 8);
      EXPECT_EQ(b.stream.getBitPosition(), 18u); // the angle travels at the poles too
      b.stream.setPosition(0);
      readNormalVector(b.stream, &q, 10, 8);
      EXPECT_NEAR(q.x, n.x, 0.02f);
      EXPECT_NEAR(q.y, n.y, 0.02f);
      EXPECT_NEAR(q.z, n.z, 0.02f);
   }

   // Compressed points: type chosen by distance from the compression point.
   struct Case
   {
      Point3F p;
      // Two bits of type, then three coordinates of 16, 18, 20 or 32 bits for types 0 to 3.
      U32 type, bits;
   } cases[] = {
      {{100.0f, 200.0f, 300.0f}, 3, 2 + 96},       // no compression point
      {{10.5f, 20.25f, -5.0f}, 0, 2 + 48},
      {{1000.0f, 0.0f, 0.0f}, 1, 2 + 54},
      {{0.0f, -4000.0f, 0.0f}, 2, 2 + 60},
      {{6000.0f, 0.0f, 0.0f}, 3, 2 + 96},
   };
   for (U32 i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
   {
      Buffer b;
      if (i > 0)
         b.stream.setCompressionPoint(0.0f, 0.0f, 0.0f);
      writeCompressedPoint(b.stream, cases[i].p);
      EXPECT_EQ(b.stream.getBitPosition(), cases[i].bits) << i;
      // The type comes first, in the lowest two bits of the first byte.
      EXPECT_EQ(b.bytes[0] & 3, S32(cases[i].type)) << i;
      b.stream.setPosition(0);
      Point3F q;
      readCompressedPoint(b.stream, &q);
      EXPECT_NEAR(q.x, cases[i].p.x, 0.011f) << i;
      EXPECT_NEAR(q.y, cases[i].p.y, 0.011f) << i;
      EXPECT_NEAR(q.z, cases[i].p.z, 0.011f) << i;
   }
}

TEST(MathIO, AffineTransformRoundTrip)
{
   for (F32 angle : {0.3f, 3.0f}) // 3 rad gives a quaternion with a small w
   {
      MatrixF m(EulerF(angle, -0.5f, angle * 0.5f), Point3F(1.0f, -2.0f, 3.5f));
      Buffer b;
      writeAffineTransform(b.stream, m);
      // 193 bits: six 32-bit floats and one single bit stand for all sixteen elements.
      EXPECT_EQ(b.stream.getBitPosition(), 6u * 32 + 1);
      b.stream.setPosition(0);
      MatrixF r(true);
      readAffineTransform(b.stream, &r);
      for (S32 i = 0; i < 16; i++)
         EXPECT_NEAR(r[i], m[i], 1e-4f) << "element " << i << " angle " << angle;
   }
}
