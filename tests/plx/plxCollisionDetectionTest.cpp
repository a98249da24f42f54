#include "plx/plxFixture.h"

namespace
{
/// A physics with an inscribed circle (radius = half the larger side), so
/// a 2 x 2 body is a unit circle or the unit quad scaled by one.
struct Body : plxPhysics
{
   Body(plxCollisionDetectionMode mode, plxVector position, plxVector velocity = plxVector(), F32 side = 2.0f)
   {
      initialise(nullptr, nullptr);
      setCollisionCircleSuperscribed(false);
      setSize(plxVector(side, side));
      setPosition(position);
      setLinearVelocity(velocity);
      setCollisionDetection(mode);
   }
};

plxCollisionStatus between(plxPhysics& source, plxPhysics& destination)
{
   plxCollisionStatus status;
   status.sourcePhysics = &source;
   status.destinationPhysics = &destination;
   return status;
}

constexpr auto C = plxDetectCircle;
constexpr auto P = plxDetectPolygon;
constexpr auto F = plxDetectFull;

struct Case
{
   const char* what;
   plxCollisionDetectionMode sourceMode;
   plxVector sourceAt, sourceVelocity;
   plxCollisionDetectionMode destinationMode;
   plxVector destinationAt, destinationVelocity;
   bool hit;
   bool overlapped;
   F32 time;
   plxVector normal;
};
}

TEST_F(PlxTest, DetectionFindsTheContactTimeAndNormalOfEachShapePair)
{
   const Case cases[] = {
      // Circles of radius 1.
      {"overlapping circles", C, {0, 0}, {}, C, {1.5f, 0}, {}, true, true, -1.0f, {-1, 0}},
      {"circle reaching a resting circle", C, {0, 0}, {10, 0}, C, {5, 0}, {}, true, false, 0.3f, {-1, 0}},
      // Both close the gap of 3 at 20 units a second.
      {"circles approaching each other", C, {0, 0}, {10, 0}, C, {5, 0}, {-10, 0}, true, false, 0.15f, {-1, 0}},
      {"resting source circle", C, {0, 0}, {}, C, {5, 0}, {-10, 0}, false, false, 0, {}},
      {"circle moving away", C, {0, 0}, {-10, 0}, C, {5, 0}, {}, false, false, 0, {}},
      {"circle passing beside", C, {0, 0}, {10, 0}, C, {5, 3}, {}, false, false, 0, {}},
      {"circle too slow to arrive", C, {0, 0}, {2, 0}, C, {5, 0}, {}, false, false, 0, {}},
      // Quads of half size 1.
      {"quad reaching a resting quad", P, {0, 0}, {10, 0}, P, {5, 0}, {}, true, false, 0.3f, {-1, 0}},
      {"quads overlapping by half a unit", P, {0, 0}, {}, P, {1.5f, 0}, {}, true, true, -0.5f, {-1, 0}},
      {"quad sliding past an edge", P, {0, 0}, {10, 0}, P, {5, 3}, {}, false, false, 0, {}},
      {"quad falling onto a quad", P, {0, -5}, {0, 10}, P, {0, 0}, {}, true, false, 0.3f, {0, -1}},
      // Sliding along the top it stands on, past where another piece of
      // floor would join: the corner only passes by. Pressing down on the
      // way, it meets the corner.
      {"quad sliding along a quad's top past its corner", P, {-3, -2}, {10, 0}, P, {0, 0}, {}, false, false, 0, {}},
      {"quad pressing down as it reaches a quad's corner", P, {-3, -2}, {10, 1}, P, {0, 0}, {}, true, false, 0.1f,
       {-1, 0}},
      // Circle against quad, both ways round.
      {"circle falling onto a quad", C, {0, -5}, {0, 10}, P, {0, 0}, {}, true, false, 0.3f, {0, -1}},
      {"circle and quad closing on each other", C, {0, -5}, {0, 5}, P, {0, 0}, {0, -5}, true, false, 0.3f, {0, -1}},
      // The corner at (-1, -1) is met when the centre is 0.8 short of it;
      // the normal is the corner's own, half-way between its edges.
      {"circle reaching a quad's corner", C, {-5, -1.6f}, {10, 0}, P, {0, 0}, {}, true, false, 0.32f,
       {-F32(M_SQRT1_2), -F32(M_SQRT1_2)}},
      {"circle overlapping a quad's edge", C, {0, -1.5f}, {}, P, {0, 0}, {}, true, true, -1.0f, {0, -1}},
      {"quad falling onto a circle", P, {0, -5}, {0, 10}, C, {0, 0}, {}, true, false, 0.3f, {0, -1}},
      {"quad overlapping a circle", P, {1.5f, 0}, {}, C, {0, 0}, {}, true, true, -1.0f, {1, 0}},
      // FULL runs every test of the chain; the polygon test has the last word.
      {"full quads overlapping", F, {0, 0}, {}, F, {1.5f, 0}, {}, true, true, -0.5f, {-1, 0}},
      {"full quads whose circles only touch", F, {0, 0}, {}, F, {2.1f, 2.1f}, {}, false, false, 0, {}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Body source(c.sourceMode, c.sourceAt, c.sourceVelocity);
      Body destination(c.destinationMode, c.destinationAt, c.destinationVelocity);
      plxCollisionStatus status = between(source, destination);
      status.handled = true;
      ASSERT_EQ(plxPhysics::calculateCollision(1.0f, status), c.hit);
      EXPECT_FALSE(status.handled);
      EXPECT_EQ(status.collided, c.hit);
      EXPECT_EQ(status.fullTime, 1.0f);
      if (!c.hit)
         continue;
      EXPECT_EQ(status.overlapped, c.overlapped);
      EXPECT_NEAR(status.collisionTime, c.time, 1e-4);
      if (!c.overlapped) {
         EXPECT_NEAR(status.timeFraction, c.time, 1e-4);
      }
      EXPECT_VEC_NEAR(status.normal, c.normal.x, c.normal.y);
   }
}

TEST_F(PlxTest, CircleTimesScaleWithTheStepAndOverlapsReportTheWholeStep)
{
   Body source(C, {0, 0}, {10, 0});
   Body destination(C, {5, 0});
   plxCollisionStatus status = between(source, destination);
   ASSERT_TRUE(plxPhysics::calculateCollision(0.5f, status));
   EXPECT_NEAR(status.collisionTime, 0.3f, 1e-5);
   EXPECT_NEAR(status.timeFraction, 0.6f, 1e-5);
   ASSERT_FALSE(plxPhysics::calculateCollision(0.25f, status));

   destination.setPosition(plxVector(1, 0));
   ASSERT_TRUE(plxPhysics::calculateCollision(0.5f, status));
   EXPECT_EQ(status.collisionTime, -0.5f);
   EXPECT_EQ(status.timeFraction, 0.0f);
}

TEST_F(PlxTest, ContactPointsLieWhereTheShapesMeet)
{
   // Circles meeting half-way: both centres advance to the moment of contact.
   Body a(C, {0, 0}, {10, 0}), b(C, {5, 0}, {-10, 0});
   plxCollisionStatus status = between(a, b);
   ASSERT_TRUE(plxPhysics::calculateCollision(1.0f, status));
   EXPECT_EQ(status.contactCount, 1u);
   EXPECT_VEC_NEAR(status.sourceContacts[0], 2.5f, 0);
   EXPECT_VEC_NEAR(status.destinationContacts[0], 2.5f, 0);

   // Overlapping circles: each contact on its own circle towards the other.
   b.setPosition(plxVector(1.5f, 0));
   ASSERT_TRUE(plxPhysics::calculateCollision(1.0f, status));
   EXPECT_VEC_NEAR(status.sourceContacts[0], 1, 0);
   EXPECT_VEC_NEAR(status.destinationContacts[0], 0.5f, 0);

   // Face against face: the two ends of the shared part of the faces, at
   // the moment of contact.
   Body p(P, {0, 0}, {10, 0}), q(P, {5, 1});
   status = between(p, q);
   ASSERT_TRUE(plxPhysics::calculateCollision(1.0f, status));
   ASSERT_EQ(status.contactCount, 2u);
   EXPECT_VEC_NEAR(status.sourceContacts[0], 4, 1);
   EXPECT_VEC_NEAR(status.destinationContacts[0], 4, 1);
   EXPECT_VEC_NEAR(status.sourceContacts[1], 4, 0);
   EXPECT_VEC_NEAR(status.destinationContacts[1], 4, 0);

   // A corner against a face: one contact.
   q.setRotation(45);
   q.setPosition(plxVector(4 + F32(M_SQRT2), 0));
   ASSERT_TRUE(plxPhysics::calculateCollision(1.0f, status));
   EXPECT_NEAR(status.collisionTime, 0.3f, 1e-4);
   EXPECT_EQ(status.contactCount, 1u);
   EXPECT_VEC_NEAR(status.destinationContacts[0], 4, 0);
   EXPECT_NEAR(status.sourceContacts[0].x, 4, 1e-3);

   // A quad landing on a circle: the record keeps the source's point first.
   Body falling(P, {0, -5}, {0, 10}), ball(C, {0, 0});
   status = between(falling, ball);
   ASSERT_TRUE(plxPhysics::calculateCollision(1.0f, status));
   EXPECT_VEC_NEAR(status.sourceContacts[0], 0, -1);
   falling.setPosition(plxVector(0, -1.5f));
   ASSERT_TRUE(plxPhysics::calculateCollision(1.0f, status));
   EXPECT_VEC_NEAR(status.sourceContacts[0], 0, -0.5f);
   EXPECT_VEC_NEAR(status.destinationContacts[0], 0, -1);
}

TEST_F(PlxTest, CircleCentresInsideAPolygonArePushedOutThroughTheNearestEdge)
{
   // Within the radius of the bottom edge, and deeper than the radius.
   for (F32 y : {4.5f, 3.0f}) {
      SCOPED_TRACE(y);
      Body ball(C, {0, y}), box(P, {0, 0}, {}, 10.0f);
      box.setImmovable(true);
      plxCollisionStatus status = between(ball, box);
      status.applySource = true;
      ASSERT_TRUE(plxPhysics::calculateCollision(1.0f, status));
      EXPECT_TRUE(status.overlapped);
      EXPECT_VEC_NEAR(status.normal, 0, 1);
      plxPhysics::resolveOverlap(status);
      EXPECT_GE(ball.getPosition().y - 1.0f, 5.0f);
      EXPECT_NEAR(ball.getPosition().y, 6.0f, 1e-3);
   }
}

TEST_F(PlxTest, DetectionModesChooseTheTestsAndCustomSourcesDecide)
{
   struct Custom : plxSceneObject
   {
      bool answer = false;
      U32 asked = 0;
      bool onCustomCollisionDetection(F32, plxCollisionStatus&) override
      {
         asked++;
         return answer;
      }
   };
   Custom* object = make<Custom>(nullptr, Sim::getRootGroup());
   plxPhysics& own = object->getPhysics();
   own.setCollisionDetection(plxDetectCustom);
   Body other(F, {0, 0});
   plxCollisionStatus status = between(own, other);
   status.sourceObject = object;
   object->answer = true;
   EXPECT_TRUE(plxPhysics::calculateCollision(1.0f, status));
   object->answer = false;
   EXPECT_FALSE(plxPhysics::calculateCollision(1.0f, status));
   EXPECT_EQ(object->asked, 2u);

   // A CUSTOM destination is never hit by the other modes.
   for (auto mode : {F, C, P}) {
      Body source(mode, {0, 0});
      plxCollisionStatus s = between(source, own);
      EXPECT_FALSE(plxPhysics::calculateCollision(1.0f, s));
   }
   EXPECT_EQ(object->asked, 2u);
}

TEST_F(PlxTest, DetectionRefusesNegativeTimesAndUninitialisedPhysics)
{
   Body a(C, {0, 0}), b(C, {1, 0});
   plxCollisionStatus status = between(a, b);
   EXPECT_FALSE(plxPhysics::calculateCollision(-1.0f, status));
   EXPECT_TRUE(wasPrinted("plxPhysics::calculateCollision() - Cannot process negative elapsed time! (-1.000000)"));
   plxPhysics bare;
   status.destinationPhysics = &bare;
   EXPECT_FALSE(plxPhysics::calculateCollision(1.0f, status));
   EXPECT_TRUE(wasPrinted("plxPhysics::calculateCollision() - Cannot proceed without initialisation!"));
}
