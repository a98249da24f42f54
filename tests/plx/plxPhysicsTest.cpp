/*
 * These tests work on the physics of a single object without a scene: its setters, mass, collision
 * shape, line tests, movement, targets and saved form. Each builds a body, sets values and calls
 * the update methods by hand with a chosen time step, so the results can be worked out on paper.
 * The default body is a 10 x 10 quad of mass 1 at the origin, and many expected numbers rest on
 * that. The stream tests write records into a memory buffer and load them into a second body.
 */
#include "core/memStream.h"
#include "plx/plxFixture.h"

namespace
{
/// A physics bound to no owner, with the quad set up as an object's would be.
struct Physics : plxPhysics
{
   Physics() { initialise(nullptr, nullptr); }
};
}

TEST_F(PlxTest, PhysicsSettersNormaliseOutOfRangeValues)
{
   Physics p;
   // Zero and negative sizes both become a tiny positive one, so later divisions by the size stay
   // defined.
   p.setSize(plxVector(0, -3));
   EXPECT_VEC_NEAR(p.getSize(), 0.0002f, 0.0002f);

   // The length is cut to the default maximum of 10000.
   p.setLinearVelocity(plxVector(20000, 0));
   EXPECT_NEAR(p.getLinearVelocity().len(), 10000, 1e-2);
   p.setMinLinearVelocity(1);
   // The length of (0.3, 0.4) is 0.5, below the minimum of 1, so the body comes to rest instead of
   // creeping.
   p.setLinearVelocity(plxVector(0.3f, 0.4f));
   EXPECT_VEC_NEAR(p.getLinearVelocity(), 0, 0);
   EXPECT_FALSE(p.getMoving());
   p.setMaxLinearVelocity(20);
   // The minimum may not exceed the maximum, so 50 is cut to 20.
   p.setMinLinearVelocity(50);
   EXPECT_EQ(p.getMinLinearVelocity(), 20.0f);
   p.setMaxAngularVelocity(-5);
   EXPECT_EQ(p.getMaxAngularVelocity(), 0.0f);

   // A margin of 0 is raised to 0.001, since a target would hardly ever be met exactly in floating
   // point.
   p.setPositionTarget(plxVector(1, 0), true, false, true, 0);
   EXPECT_NEAR(p.getPositionTargetMargin(), 0.001f, 1e-7);
   // Angles are kept within one turn: -30 + 360 = 330.
   p.setRotation(-30);
   EXPECT_NEAR(p.getRotation(), 330, 1e-4);

   // Infinite or undefined values never reach the transform or velocity.
   const F32 inf = INFINITY;
   // A valid position is set first so that the checks can tell an ignored call from a reset to the
   // origin.
   p.setPosition(plxVector(7, 8));
   p.setPosition(plxVector(inf, 0));
   p.setPosition(plxVector(NAN, 0));
   EXPECT_VEC_NEAR(p.getPosition(), 7, 8);
   p.setSize(plxVector(inf, 1));
   p.setRotation(NAN);
   p.setLinearVelocity(plxVector(inf, inf));
   EXPECT_TRUE(p.getSize().isFinite());
   EXPECT_NEAR(p.getRotation(), 330, 1e-4);
   EXPECT_TRUE(p.getLinearVelocity().isFinite());
   EXPECT_TRUE(wasPrinted("plxPhysics::setPosition() - Invalid position (inf, 0.000000) ignored!"));
}

TEST_F(PlxTest, DampingSlowsWithoutReversing)
{
   Physics p;
   p.setDamping(0.5f);
   p.setLinearVelocity(plxVector(10, 0));
   p.setAngularVelocity(-10);
   // The factor is 1 - 0.5 x 0.1 = 0.95, so 10 becomes 9.5, and the spin of -10 shrinks towards
   // zero in the same way.
   p.updateGrossVelocity(0.1f);
   EXPECT_VEC_NEAR(p.getLinearVelocity(), 9.5f, 0);
   EXPECT_NEAR(p.getAngularVelocity(), -9.5f, 1e-4);
   // Now damping x time is 2 and the plain factor would be -1, turning the movement round. It has
   // to stop at zero instead.
   p.setDamping(20);
   p.updateGrossVelocity(0.1f);
   EXPECT_VEC_NEAR(p.getLinearVelocity(), 0, 0);
   EXPECT_EQ(p.getAngularVelocity(), 0.0f);
}

TEST_F(PlxTest, MassAndInertiaFollowThePolygon)
{
   Physics p;
   EXPECT_NEAR(p.getMass(), 1.0f, 1e-5);
   // For a rectangle the moment is m (w² + h²) / 12, here 1 x 200 / 12 = 100 / 6.
   EXPECT_NEAR(p.getInertialMoment(), 100.0f / 6.0f, 1e-3);

   // Zero mass marks a body that cannot be moved, not one that is infinitely light.
   p.setDensity(0);
   EXPECT_EQ(p.getMass(), 0.0f);
   EXPECT_TRUE(p.getImmovable());

   p.setDensity(2);
   // A polygon of one vertex is a point: it still gets a mass but has no extent to resist turning.
   p.setCollisionPolyPrimitive(1);
   EXPECT_NEAR(p.getMass(), 10.0f, 1e-5);
   EXPECT_EQ(p.getInertialMoment(), 0.0f);

   // Two vertices: the mass of an area of 10, and no moment rather than 0 / 0.
   p.setCollisionPolyPrimitive(2);
   EXPECT_NEAR(p.getMass(), 10.0f, 1e-5);
   EXPECT_EQ(p.getInertialMoment(), 0.0f);
   // The inverse of a zero moment is stored as 0, so a collision impulse multiplied by it produces
   // no spin.
   EXPECT_EQ(p.getInverseInertialMoment(), 0.0f);

   // With the automatic mode off, a mass set by hand stays, and the density change below does not
   // replace it. The inverse mass still follows the mass.
   p.setAutoMassInertia(false);
   p.setMass(4);
   p.setDensity(1);
   EXPECT_EQ(p.getMass(), 4.0f);
   EXPECT_EQ(p.getInverseMass(), 0.25f);
}

TEST_F(PlxTest, PolygonsArePrimitivesOrConvexCustomShapes)
{
   Physics p;
   p.setCollisionPolyPrimitive(3);
   const Vector<plxVector>& basis = p.getCollisionPolyBasis();
   ASSERT_EQ(basis.size(), 3u);
   // The vertices lie on the unit circle 120 degrees apart, beginning on the negative x axis.
   EXPECT_VEC_NEAR(basis[0], -1, 0);
   EXPECT_VEC_NEAR(basis[1], 0.5f, -0.8660254f);
   EXPECT_VEC_NEAR(basis[2], 0.5f, 0.8660254f);

   p.setCollisionPolyPrimitive(65);
   // The refused call leaves the triangle from before in place.
   EXPECT_EQ(p.getCollisionPolyBasis().size(), 3u);
   EXPECT_TRUE(wasPrinted("plxPhysics::setCollisionPolyPrimitive() - Cannot generate a 65 edged collision polygon.  Maximum is 64!"));

   // Both lists describe the same triangle in opposite orders. The stored polygon must come out
   // the same, so that code using the edge directions can rely on one winding.
   const plxVector clockwise[3] = {{-1, -1}, {1, -1}, {0, 1}};
   const plxVector anticlockwise[3] = {{0, 1}, {1, -1}, {-1, -1}};
   p.setCollisionPolyCustom(3, clockwise);
   // This is a copy and not a reference, because the next call replaces the basis.
   Vector<plxVector> first = p.getCollisionPolyBasis();
   p.setCollisionPolyCustom(3, anticlockwise);
   ASSERT_EQ(p.getCollisionPolyBasis().size(), 3u);
   for (U32 i = 0; i < 3; i++)
      EXPECT_VEC_NEAR(p.getCollisionPolyBasis()[i], first[i].x, first[i].y);
   // The polygon in world units: the basis scaled by the half size.
   EXPECT_VEC_NEAR(p.getCollisionPoly()[0], first[0].x * 5, first[0].y * 5);

   // The second vertex is dented inwards. After the call (1, -1) directly follows (-1, -1), so the
   // dent no longer stands between them.
   const plxVector dart[4] = {{-1, -1}, {0, -0.2f}, {1, -1}, {0, 1}};
   p.setCollisionPolyCustom(4, dart);
   EXPECT_EQ(p.getCollisionPolyBasis().size(), 4u);
   EXPECT_VEC_NEAR(p.getCollisionPolyBasis()[0], -1, -1);
   EXPECT_VEC_NEAR(p.getCollisionPolyBasis()[1], 1, -1);
}

TEST_F(PlxTest, LineAndPointTestsFollowTheDetectionMode)
{
   Physics p;
   p.setPosition(plxVector(100, 0));
   plxVector normal;
   F32 fraction = -1;
   EXPECT_TRUE(p.castLine(plxVector(0, 0), plxVector(200, 0), normal, fraction));
   // The quad at x = 100 has its left side at 95, and the line is 200 long. The normal points back
   // towards the start of the line.
   EXPECT_NEAR(fraction, 95.0f / 200.0f, 1e-5);
   EXPECT_VEC_NEAR(normal, -1, 0);
   // At y = 6 the line passes above the quad, whose half height is 5.
   EXPECT_FALSE(p.castLine(plxVector(0, 6), plxVector(200, 6), normal, fraction));
   // A point exactly on an edge counts as inside.
   EXPECT_TRUE(p.castLine(plxVector(105, 0), plxVector(105, 0), normal, fraction));
   EXPECT_FALSE(p.castLine(plxVector(105.01f, 0), plxVector(105.01f, 0), normal, fraction));

   // The circle answers at the point of closest approach.
   p.setCollisionDetection(plxDetectCircle);
   EXPECT_TRUE(p.castLine(plxVector(0, 6), plxVector(200, 6), normal, fraction));
   EXPECT_NEAR(fraction, 0.5f, 1e-5);
   p.setCollisionDetection(plxDetectFull);
   // The full mode needs both shapes to be hit. The circle alone would accept this line, but the
   // polygon does not.
   EXPECT_FALSE(p.castLine(plxVector(0, 6), plxVector(200, 6), normal, fraction));
   p.setCollisionDetection(plxDetectCustom);
   // In custom mode even the centre of the body gives no hit.
   EXPECT_FALSE(p.castLine(plxVector(100, 0), plxVector(100, 0), normal, fraction));
   p.setCollisionDetection(plxDetectInvalid);
   // An invalid mode is refused and the previous one stays.
   EXPECT_EQ(p.getCollisionDetection(), plxDetectCustom);
   EXPECT_TRUE(wasPrinted("plxPhysics::setCollisionDetection() - Invalid collision-detection mode!"));

   // Rotated 45 degrees the quad reaches sqrt(50) along x.
   p.setCollisionDetection(plxDetectPolygon);
   p.setRotation(45);
   // sqrt(50) is about 7.07, so the corner reaches 107.07. Unrotated, the side would end at 105.
   EXPECT_TRUE(p.castLine(plxVector(107, 0), plxVector(107, 0), normal, fraction));
}

TEST_F(PlxTest, IntegrationMovesTurnsAndAppliesForces)
{
   Physics p;
   p.setLinearVelocity(plxVector(10, 0));
   p.setAngularVelocity(90);
   // In half a second the body covers 10 x 0.5 = 5 units and turns 90 x 0.5 = 45 degrees.
   p.updateSpatials(0.5f);
   EXPECT_VEC_NEAR(p.getPosition(), 5, 0);
   EXPECT_NEAR(p.getRotation(), 45, 1e-4);

   // Forces change the velocity by force / mass x dt, scaled by the force scale.
   p.stop();
   p.setForceScale(2);
   p.accumulateNetForce(plxVector(0, 10));
   // The change is 10 / 1 x 0.1 = 1, doubled by the force scale to 2. The gathered force is used
   // up by this call and does not act again in the next step.
   p.updateNetVelocity(0.1f);
   EXPECT_VEC_NEAR(p.getLinearVelocity(), 0, 2);
   EXPECT_FALSE(p.getNetForceActive());
   p.setPhysicsSuppress(true);
   p.accumulateNetForce(plxVector(0, 10));
   p.updateNetVelocity(0.1f);
   // Suppressing does more than ignore the new force: the speed of 2 from the previous step is
   // gone as well.
   EXPECT_VEC_NEAR(p.getLinearVelocity(), 0, 0);

   // Forward-only movement follows the facing: rotation 90 faces +x.
   p.setPhysicsSuppress(false);
   p.setRotation(90);
   p.setPosition(plxVector(0, 0));
   p.setForwardMovementOnly(true);
   // The direction of this velocity is not used, just its length: 4 units in one second along the
   // facing, +x.
   p.setLinearVelocity(plxVector(0, 4));
   p.updateSpatials(1);
   EXPECT_VEC_NEAR(p.getPosition(), 4, 0);
}

TEST_F(PlxTest, TargetsAreReachedWithinTheirMargins)
{
   Physics p;
   // Passing the target within one step still counts (the segment is tested).
   p.setLinearVelocity(plxVector(10, 0));
   // The step would run from 0 to 10 and pass 3 on the way. Testing the end point alone would miss
   // the target. Here the body snaps to it and stops.
   p.setPositionTarget(plxVector(3, 0), true, false, true, 0.1f);
   p.updateSpatials(1);
   EXPECT_FALSE(p.getPositionTargetActive());
   EXPECT_VEC_NEAR(p.getPosition(), 3, 0);
   EXPECT_VEC_NEAR(p.getLinearVelocity(), 0, 0);

   // Without snap or auto-stop the object carries on where the step ended.
   p.setLinearVelocity(plxVector(10, 0));
   p.setPositionTarget(plxVector(5, 0), false, false, false, 0.1f);
   // The body begins at x = 3, where the last target left it, and 3 + 10 = 13. The target at 5 is
   // passed and cleared, but neither position nor velocity is corrected.
   p.updateSpatials(1);
   EXPECT_FALSE(p.getPositionTargetActive());
   EXPECT_VEC_NEAR(p.getPosition(), 13, 0);

   struct Case
   {
      // The step lasts one second, so from + speed is the angle reached before it is brought back
      // within one turn.
      F32 from, speed, target, margin;
      bool reached;
   } cases[] = {
      {350, 20, 10, 1, true},    // 350 -> 370 crosses 360 and reaches 10
      {350, 5, 10, 1, false},    // 350 -> 355 stops short
      {10, -20, 355, 1, true},   // 10 -> -10 wraps backwards
      {100, 10, 105, 0.5f, true},
      {100, 10, 115, 0.5f, false},
      {359, 0, 1, 5, false},     // resting: no wrap-around is considered
      {0, 720, 200, 0, true},    // a whole turn in one step
   };
   for (const Case& c : cases) {
      // A new body for each row keeps a target or spin of the previous row from affecting the
      // next.
      Physics r;
      r.setRotation(c.from);
      r.setRotationTarget(c.target, true, false, true, c.margin);
      r.setAngularVelocity(c.speed);
      r.updateSpatials(1);
      EXPECT_EQ(!r.getRotationTargetActive(), c.reached) << c.from << " + " << c.speed << " -> " << c.target;
      if (c.reached) {
         EXPECT_NEAR(r.getRotation(), c.target, 1e-3);
         EXPECT_EQ(r.getAngularVelocity(), 0.0f);
      }
   }
}

namespace
{
// The key identifies one save pass: a body already written under it is not written again.
bool save(plxPhysics& p, MemStream& stream, U32 key)
{
   return p.saveStream(stream, key, 0);
}
}

TEST_F(PlxTest, PhysicsStreamsRoundTrip)
{
   U8 buffer[4096] = {};
   MemStream out(sizeof(buffer), buffer);
   Physics a;
   // The values differ from the defaults, so a field that is not stored or is read in the wrong
   // order shows up after loading.
   a.setSize(plxVector(4, 6));
   a.setPosition(plxVector(1, 2));
   a.setRotation(30);
   a.setLinearVelocity(plxVector(3, -4));
   a.setAngularVelocity(12);
   a.setFriction(0.7f);
   a.setCollisionDetection(plxDetectCircle);
   a.setReferenceName("hull");
   a.setRotationTarget(90, true, true, false, 2);
   ASSERT_TRUE(save(a, out, 3));
   const U32 length = out.getPosition();
   // Header ID in file order, then version 5.
   EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "2DPM");
   // The version is a 32-bit number written low byte first, so its value shows in this byte.
   EXPECT_EQ(buffer[4], 5);
   // The same key writes nothing more and succeeds.
   ASSERT_TRUE(save(a, out, 3));
   EXPECT_EQ(out.getPosition(), length);

   // The input ends exactly where the record does, so reading even one byte too many would fail.
   MemStream in(length, buffer);
   Physics b;
   ASSERT_TRUE(b.loadStream(in, plxLoadContext()));
   EXPECT_VEC_NEAR(b.getSize(), 4, 6);
   EXPECT_VEC_NEAR(b.getPosition(), 1, 2);
   EXPECT_NEAR(b.getRotation(), 30, 1e-4);
   EXPECT_VEC_NEAR(b.getLinearVelocity(), 3, -4);
   EXPECT_EQ(b.getAngularVelocity(), 12.0f);
   EXPECT_NEAR(b.getFriction(), 0.7f, 1e-6);
   EXPECT_EQ(b.getCollisionDetection(), plxDetectCircle);
   EXPECT_STREQ(b.getReferenceName(), "hull");
   EXPECT_TRUE(b.getRotationTargetActive());
   EXPECT_EQ(b.getRotationTarget(), 90.0f);
   // The loaded mass has to match that of the saved body, which came from its size and density.
   EXPECT_NEAR(b.getMass(), a.getMass(), 1e-5);

   // A zero-mass record saves as immovable and loads with the flag set.
   Physics c;
   c.setDensity(0);
   MemStream zeroOut(sizeof(buffer), buffer);
   ASSERT_TRUE(save(c, zeroOut, 9));
   MemStream zeroIn(zeroOut.getPosition(), buffer);
   Physics d;
   ASSERT_TRUE(d.loadStream(zeroIn, plxLoadContext()));
   EXPECT_TRUE(d.immovable);
}

namespace
{
/// Writes a "2DPM" record of an older layout field by field.
struct RecordWriter
{
   U8 buffer[1024] = {};
   MemStream stream{sizeof(buffer), buffer};
   // The C++ type of the value decides how many bytes are written. Hence the explicit U32 casts
   // and the f suffixes: a plain 1.0 would put eight bytes into the record and shift everything
   // behind it.
   template <class T>
   RecordWriter& operator<<(T value)
   {
      stream.write(value);
      return *this;
   }
};
}

TEST_F(PlxTest, PhysicsStreamsReadOlderVersionsAndRefuseBadRecords)
{
   // Version 4: two circle scales (the larger wins), no immovable byte, one
   // spare float after the restitution.
   RecordWriter w;
   // The third number is the vertex count, which must agree with the eight floats of the quad
   // written near the end. The last two values here are the two circle scales, 1.5 and 2.
   w << plxHeaderId("2DPM") << U32(4) << U32(4) << 1.0f << 1.0f << 1.5f << 2.0f;
   w << 0.0f << 0.0f << 1.0f << false << false << 10.0f << 20.0f << 8.0f << 8.0f << 45.0f << 0.0f;
   w << false << 0.0f << 0.0f << false << false << false << 0.0f << false << 0.0f << false << false << false << 0.0f;
   w << true << 1.0f << 1.0f << 0.01f << 0.3f << 1.0f << 99.0f;
   w << 1.0f << 2.0f << 5.0f << 0.0f << 0.0f << 10000.0f << 10000.0f;
   w << U32(1) << U32(3) << U32(2) << true;
   const F32 quad[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
   for (F32 f : quad)
      w << f;
   w << U8(0);
   MemStream in(w.stream.getPosition(), w.buffer);
   Physics p;
   // The warning is printed just when this preference is set. It is a script global, so it is
   // switched off again right after the load.
   Con::setBoolVariable("$pref::PLX::warnFileDeprecated", true);
   ASSERT_TRUE(p.loadStream(in, plxLoadContext()));
   Con::setBoolVariable("$pref::PLX::warnFileDeprecated", false);
   EXPECT_TRUE(wasPrinted("plxPhysics::loadStream() - Loading Deprecated Version 4! (Save as higher version!)"));
   EXPECT_EQ(p.getCollisionCircleScale(), 2.0f);
   EXPECT_VEC_NEAR(p.getPosition(), 10, 20);
   EXPECT_VEC_NEAR(p.getLinearVelocity(), 1, 2);
   EXPECT_NEAR(p.getRotation(), 45, 1e-4);

   // A wrong header, an unknown version and an absurd vertex count fail.
   struct Bad
   {
      U32 header, version, count;
      const char* warning;
   } bad[] = {
      {plxHeaderId("2DSO"), 5, 4, "plxPhysics::loadStream() - Invalid Stream Header ID!"},
      {plxHeaderId("2DPM"), 1, 4, "plxPhysics::loadStream() - Could not find handler for Version 1!"},
      {plxHeaderId("2DPM"), 5, 0x7FFFFFFF, "plxPhysics::loadStream() - Invalid physics record!"},
   };
   for (const Bad& b : bad) {
      RecordWriter r;
      // The rows differ in these first three fields, and the rest of the record is zeros.
      r << b.header << b.version << b.count;
      for (int i = 0; i < 60; i++)
         r << 0.0f;
      // The whole buffer is offered, so a wrong header or version is refused for its own sake and
      // not because the data ran out.
      MemStream badIn(sizeof(r.buffer), r.buffer);
      Physics q;
      EXPECT_FALSE(q.loadStream(badIn, plxLoadContext())) << b.warning;
      EXPECT_TRUE(wasPrinted(b.warning)) << b.warning;
   }
   // A short record fails without touching the physics.
   RecordWriter shortRecord;
   // The data stops after the first float that follows the vertex count.
   shortRecord << plxHeaderId("2DPM") << U32(5) << U32(0) << 1.0f;
   MemStream shortIn(shortRecord.stream.getPosition(), shortRecord.buffer);
   Physics s;
   // A position away from the origin makes a partial load visible: the record has to be read
   // completely before anything is applied.
   s.setPosition(plxVector(3, 3));
   EXPECT_FALSE(s.loadStream(shortIn, plxLoadContext()));
   EXPECT_VEC_NEAR(s.getPosition(), 3, 3);
}
