// Shape vectors: regular and custom polygons scaled to the object, their
// refusals, the outline and fill drawn in place, and the "2DSV" record with
// the counts it reads checked.
#include <gtest/gtest.h>

#include "plx/content/plxShapeVector.h"
#include "plxSpriteFixture.h"

namespace
{
class ShapeVectorTest : public SpriteTest
{
protected:
   // The position is the centre of the box, not a corner: `shapeAt(200, 150, 100, 60)` covers x
   // 150 to 250 and y 120 to 180, which the pixel checks below count on.
   plxShapeVector* shapeAt(F32 x, F32 y, F32 w, F32 h)
   {
      plxShapeVector* shape = makeKind<plxShapeVector>();
      shape->setSizeVector(plxVector(w, h));
      shape->setPositionVector(plxVector(x, y));
      shape->updateSpatialConfig(true);
      return shape;
   }
};
}

TEST_F(ShapeVectorTest, RegularPolygonsSitOnTheUnitCircleAndScaleWithTheObject)
{
   plxShapeVector* shape = shapeAt(0, 0, 20, 10);
   ASSERT_TRUE(shape->setPolyPrimitive(3));
   const Vector<plxVector>& p = shape->getPolygon();
   ASSERT_EQ(p.size(), 3u);
   // The points start at angle 180 and go on in steps of 120 degrees, so the order is fixed as
   // well as the shape: 180, 300, then 60.
   EXPECT_VEC_NEAR(p[0], -1.0f, 0.0f);
   EXPECT_VEC_NEAR(p[1], 0.5f, -0.8660254f);
   EXPECT_VEC_NEAR(p[2], 0.5f, 0.8660254f);
   // Polygon units reach from the centre to the edge, so each is worth half the object's size: 0.5
   // * 20 / 2 = 5 and -0.8660254 * 10 / 2 = -4.330127.
   EXPECT_VEC_NEAR(shape->getScaledPolygon()[1], 5.0f, -4.330127f);

   // Four sides are a special case: the corners lie at 1 on both axes, outside the unit circle, so
   // the square fills the object's whole box.
   shape->setPolyPrimitive(4);
   EXPECT_VEC_NEAR(shape->getPolygon()[0], -1, -1);
   EXPECT_VEC_NEAR(shape->getPolygon()[2], 1, 1);
   shape->setPolyPrimitive(1);
   ASSERT_EQ(shape->getPolygon().size(), 1u);
   EXPECT_VEC_NEAR(shape->getPolygon()[0], 0, 0);

   // One number scales both axes; a resize rescales at once.
   call(shape, {"setPolyCustom", "2", "1 1 -1 -0.5"});
   call(shape, {"setPolyScale", "0.5"});
   // Point (1, 1) at scale 0.5 in a 20 x 10 object: 1 * 0.5 * 10 = 5 and 1 * 0.5 * 5 = 2.5.
   EXPECT_VEC_NEAR(shape->getScaledPolygon()[0], 5.0f, 2.5f);
   call(shape, {"setPolyScale", "1 0.5"});
   shape->setSizeVector(plxVector(40, 40));
   // Point (-1, -0.5) at scale (1, 0.5) with half sizes of 20: -1 * 1 * 20 = -20 and -0.5 * 0.5 *
   // 20 = -5.
   EXPECT_VEC_NEAR(shape->getScaledPolygon()[1], -20.0f, -5.0f);

   // Refusals keep what was there.
   for (std::vector<const char*> bad : std::vector<std::vector<const char*>>{
           {"setPolyPrimitive", "0"}, {"setPolyPrimitive", "-3"}, {"setPolyCustom", "2", "0 0 0"},
           {"setPolyCustom", "1", "0 nan"}, {"setPolyScale", "nan"}, {"setPolyScale", "1 1.5"}})
      call(shape, bad);
   // The two points and the (1, 0.5) scale date from before the loop.
   EXPECT_EQ(shape->getPolygon().size(), 2u);
   EXPECT_VEC_NEAR(shape->getPolyScale(), 1.0f, 0.5f);
   EXPECT_FALSE(shape->setPolyPrimitive(plxShapeVector::kMaxVertices + 1));
}

TEST_F(ShapeVectorTest, ColourTextsTakeThreeOrFourElements)
{
   plxShapeVector* shape = shapeAt(0, 0, 10, 10);
   call(shape, {"setLineColour", "1 0 0"});
   EXPECT_EQ(shape->getLineColour().red, 1.0f);
   EXPECT_EQ(shape->getLineColour().alpha, 1.0f) << "opaque when alpha is left out";
   // Tabs, newlines and spaces all separate elements, and the "Color" spelling sets the same field
   // that `getFillColour` reads.
   call(shape, {"setFillColor", "0\t0.5\n2 0.25"});
   EXPECT_EQ(shape->getFillColour().blue, 2.0f) << "values are not clamped";
   EXPECT_EQ(shape->getFillColour().alpha, 0.25f);
   call(shape, {"setFillColour", "1 1"});
   EXPECT_TRUE(wasPrinted("plxShapeVector::setFillColourString() - Invalid Number of Elements! (1 1)"));
   // Green is still 0.5 from the four-element text; taking "1 1" would have made it 1.
   EXPECT_EQ(shape->getFillColour().green, 0.5f);
   call(shape, {"setLineAlpha", "0.5"});
   call(shape, {"setFillMode", "true"});
   EXPECT_EQ(shape->getLineColour().alpha, 0.5f);
   EXPECT_TRUE(shape->getFillMode());
}

TEST_F(ShapeVectorTest, TheFillAndTheOutlineAreDrawnAroundThePosition)
{
   plxShapeVector* shape = shapeAt(200, 150, 100, 60);
   shape->setBlending(false, 0x302, 0x303);
   // One unit per pixel makes world points equal window pixels counted from the top left. The call
   // also clears the window, so it comes before each draw or the last picture would still be read.
   worldView(0, 0, 1);
   shape->enableDebugModes(~0u);
   draw(shape);
   EXPECT_EQ(pixelAt(200.5f, 150.5f), ColorI(0, 0, 0, 255)) << "no polygon draws nothing, not even overlays";
   // This is the top left corner of the object's box, where a box overlay would show.
   EXPECT_EQ(pixelAt(150.5f, 120.5f), ColorI(0, 0, 0, 255));
   // Overlays left on could colour the pixels read below.
   shape->disableDebugModes(~0u);

   shape->setPolyPrimitive(4);
   shape->setFillColourString("1 0 0");
   shape->setLineColourString("0 0 1");
   worldView(0, 0, 1);
   draw(shape);
   EXPECT_EQ(pixelAt(200.5f, 150.5f), ColorI(0, 0, 0, 255)) << "outline only until fill mode";
   // The top edge lies at 150 - 60 / 2 = 120.
   EXPECT_EQ(pixelAt(200.5f, 120.5f), ColorI(0, 0, 255, 255)) << "the top edge";

   shape->setFillMode(true);
   worldView(0, 0, 1);
   draw(shape);
   EXPECT_EQ(pixelAt(200.5f, 150.5f), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(160.5f, 140.5f), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(140.5f, 150.5f), ColorI(0, 0, 0, 255)) << "outside";

   // Half scale and a quarter turn: 30 wide and 50 tall now.
   shape->setPolyScale(0.5f, 0.5f);
   shape->setRotation(90);
   worldView(0, 0, 1);
   draw(shape);
   // The turned shape spans y 125 to 175; without the turn it would end at 165 and leave this
   // pixel black.
   EXPECT_EQ(pixelAt(200.5f, 170.5f), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(225.5f, 150.5f), ColorI(0, 0, 0, 255));
   GLfloat colour[4];
   // The current colour is OpenGL state that outlives the draw, so a leftover one would tint later
   // drawing that sets none of its own.
   glGetFloatv(0x0B00 /* current colour */, colour);
   EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f) << "the colour is white again";
}

TEST_F(ShapeVectorTest, TheRecordHoldsScaleFillColoursAndPoints)
{
   plxShapeVector* shape = shapeAt(0, 0, 10, 10);
   // Length of the scene object's part, used to cut it off the records below.
   const size_t base = baseLengthOf(shape, 2);
   // With no points the record ends after the colours: tag, a one, point count, two scales, fill
   // flag, fill colour, line colour. The values are those of an untouched shape.
   EXPECT_EQ(recordOf(shape, 3).substr(base), (Bytes().raw("2DSV") << U32(1) << U32(0) << 1.0f << 1.0f << false
                                                                   << 0.5f << 0.5f << 0.5f << 1.0f << 1.0f << 1.0f
                                                                   << 1.0f << 1.0f)
                                                  .str());
   shape->setPolyCustom(2, "0.5 -1 1 0.25");
   shape->setPolyScale(0.5f, 0.75f);
   shape->setFillMode(true);
   shape->setFillColourString("0.1 0.2 0.3 0.4");
   shape->setLineColourString("0.6 0.7 0.8");
   const std::string record = recordOf(shape, 4);
   EXPECT_EQ(record.substr(base), (Bytes().raw("2DSV") << U32(1) << U32(2) << 0.5f << 0.75f << true << 0.1f << 0.2f
                                                       << 0.3f << 0.4f << 0.6f << 0.7f << 0.8f << 1.0f << 0.5f
                                                       << -1.0f << 1.0f << 0.25f)
                                      .str());

   plxShapeVector* loaded = shapeAt(0, 0, 10, 10);
   ASSERT_TRUE(loadInto(loaded, record));
   ASSERT_EQ(loaded->getPolygon().size(), 2u);
   EXPECT_VEC_NEAR(loaded->getPolygon()[1], 1.0f, 0.25f);
   EXPECT_VEC_NEAR(loaded->getPolyScale(), 0.5f, 0.75f);
   EXPECT_EQ(loaded->getFillColour().alpha, 0.4f);
   EXPECT_EQ(loaded->getLineColour().green, 0.7f);
   // Loading rescales the points with no further call: 1 * 0.5 * 5 = 2.5 and 0.25 * 0.75 * 5 =
   // 0.9375.
   EXPECT_VEC_NEAR(loaded->getScaledPolygon()[1], 2.5f, 0.9375f);

   // Counts larger than the record holds, cut records and undefined points fail.
   const size_t countAt = base + 8;
   // Three is just one more than the record holds. 0x40000000 points of 8 bytes wrap to zero in 32
   // bits, so a size check done in 32 bits would let that count pass.
   for (U32 count : {3u, 0x40000000u, 0xffffffffu}) {
      std::string big = record;
      patch(big, countAt, count);
      EXPECT_FALSE(loadInto(shapeAt(0, 0, 1, 1), big)) << count;
   }
   std::string undefined = record;
   // The last four bytes are the y of the last point.
   patch(undefined, record.size() - 4, std::nanf(""));
   EXPECT_FALSE(loadInto(shapeAt(0, 0, 1, 1), undefined));
   // Starts with none of the shape's own bytes and ends one byte short of the full record.
   for (size_t cut = base; cut < record.size(); cut++)
      EXPECT_FALSE(loadInto(shapeAt(0, 0, 1, 1), record.substr(0, cut))) << "cut at " << cut;
   // A scale out of range is refused by its check; the rest loads.
   std::string scale = record;
   // The x scale sits right after the count. The y scale stays 0.75, yet the pair is refused as a
   // whole, so both axes keep the 1 of a new shape.
   patch(scale, countAt + 4, 3.0f);
   plxShapeVector* checked = shapeAt(0, 0, 1, 1);
   ASSERT_TRUE(loadInto(checked, scale));
   EXPECT_VEC_NEAR(checked->getPolyScale(), 1.0f, 1.0f);
   EXPECT_TRUE(wasPrinted("plxShapeVector::setPolyScale() - Polygon Scales cannot be greater than one! "
                          "'3.000000,0.750000'."));
}
