#include "platform/platformGL.h"
#include "plx/plxFixture.h"

namespace
{
/// A unit circle (2 x 2, inscribed) with the given response.
struct Ball : plxPhysics
{
   Ball(plxCollisionResponseMode mode, plxVector position, plxVector velocity = plxVector())
   {
      initialise(nullptr, nullptr);
      setCollisionCircleSuperscribed(false);
      setSize(plxVector(2, 2));
      setCollisionDetection(plxDetectCircle);
      setCollisionResponse(mode);
      setPosition(position);
      setLinearVelocity(velocity);
   }
};

/// The detected record between two physics, with both apply flags set.
plxCollisionStatus detect(plxPhysics& source, plxPhysics& destination, F32 elapsed = 1.0f)
{
   plxCollisionStatus status;
   status.sourcePhysics = &source;
   status.destinationPhysics = &destination;
   EXPECT_TRUE(plxPhysics::calculateCollision(elapsed, status));
   status.applySource = status.applyDestination = true;
   return status;
}

/// A record of one contact with the given normal, both apply flags set.
plxCollisionStatus against(plxPhysics& source, plxPhysics& destination, plxVector normal)
{
   plxCollisionStatus status;
   status.sourcePhysics = &source;
   status.destinationPhysics = &destination;
   status.collided = true;
   status.normal = normal;
   status.contactCount = 1;
   status.applySource = status.applyDestination = true;
   return status;
}
}

TEST_F(PlxTest, RigidImpulsesExchangeMomentumByTheSourcesMaterial)
{
   struct Case
   {
      const char* what;
      F32 sourceRestitution, destinationRestitution;
      F32 sourceVelocity, destinationVelocity;
      F32 wantSource, wantDestination;
   };
   const Case cases[] = {
      {"elastic head-on", 1, 1, 1, -1, -1, 1},
      // The source's restitution alone counts.
      {"inelastic source", 0, 1, 1, -1, 0, 0},
      {"elastic source, inelastic destination", 1, 0, 1, -1, -1, 1},
      {"already parting", 1, 1, -1, 1, -1, 1},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Ball a(plxResponseRigid, {0, 0}), b(plxResponseRigid, {3, 0});
      a.setRestitution(c.sourceRestitution);
      b.setRestitution(c.destinationRestitution);
      a.setFriction(0);
      a.setAutoMassInertia(false);
      b.setAutoMassInertia(false);
      a.setMass(1);
      b.setMass(1);
      plxCollisionStatus status = against(a, b, plxVector(-1, 0));
      status.sourceContacts[0] = status.destinationContacts[0] = plxVector(1, 0);
      a.setLinearVelocity(plxVector(c.sourceVelocity, 0));
      b.setLinearVelocity(plxVector(c.destinationVelocity, 0));
      plxPhysics::resolveForwardCollision(status);
      EXPECT_TRUE(status.handled);
      EXPECT_VEC_NEAR(a.getLinearVelocity(), c.wantSource, 0);
      EXPECT_VEC_NEAR(b.getLinearVelocity(), c.wantDestination, 0);
   }

   // An off-centre hit turns both; an immovable destination takes nothing.
   Ball a(plxResponseRigid, {0, 0}, {1, 0}), b(plxResponseRigid, {3, 0});
   plxCollisionStatus status = against(a, b, plxVector(-1, 0));
   status.sourceContacts[0] = status.destinationContacts[0] = plxVector(1, 0.5f);
   plxPhysics::resolveForwardCollision(status);
   EXPECT_NE(a.getAngularVelocity(), 0.0f);
   EXPECT_NE(b.getAngularVelocity(), 0.0f);
   b.setImmovable(true);
   b.setLinearVelocity(plxVector());
   b.setAngularVelocity(0);
   a.setLinearVelocity(plxVector(1, 0));
   a.setAngularVelocity(0);
   status.sourceContacts[0] = status.destinationContacts[0] = plxVector(1, 0);
   plxPhysics::resolveForwardCollision(status);
   // Immovable by its flag alone, it stands as infinite mass: a full bounce.
   EXPECT_VEC_NEAR(a.getLinearVelocity(), -1, 0);
   EXPECT_VEC_NEAR(b.getLinearVelocity(), 0, 0);
   EXPECT_EQ(b.getAngularVelocity(), 0.0f);
}

TEST_F(PlxTest, BounceClampAndStickyChangeVelocitiesAlongTheNormal)
{
   Ball a(plxResponseBounce, {0, 0}, {3, -4}), b(plxResponseBounce, {0, -3}, {2, 5});
   a.setRestitution(0.5f);
   plxCollisionStatus status = against(a, b, plxVector(0, 1));
   status.applyDestination = false;
   plxPhysics::resolveForwardCollision(status);
   EXPECT_VEC_NEAR(a.getLinearVelocity(), 1.5f, 2);
   EXPECT_VEC_NEAR(b.getLinearVelocity(), 2, 5);
   // A face contact has two points; the reflection still happens once.
   status.contactCount = 2;
   a.setRestitution(1);
   a.setLinearVelocity(plxVector(3, -4));
   plxPhysics::resolveForwardCollision(status);
   EXPECT_VEC_NEAR(a.getLinearVelocity(), 3, 4);
   status.contactCount = 1;
   // A velocity that already leaves the other is kept, on either side: each
   // side of one contact finds it in its own step, and a second reflection
   // would send the pair back into each other.
   status.applyDestination = true;
   b.setLinearVelocity(plxVector(2, -5));
   plxPhysics::resolveForwardCollision(status);
   EXPECT_VEC_NEAR(a.getLinearVelocity(), 3, 4);
   EXPECT_VEC_NEAR(b.getLinearVelocity(), 2, -5);
   // The destination moving into the source bounces.
   b.setLinearVelocity(plxVector(2, 5));
   plxPhysics::resolveForwardCollision(status);
   EXPECT_VEC_NEAR(b.getLinearVelocity(), 2, -5);
   status.applyDestination = false;

   // CLAMP: a source leaving keeps its velocity; the destination loses its
   // normal part whichever way it points.
   a.setCollisionResponse(plxResponseClamp);
   b.setCollisionResponse(plxResponseClamp);
   a.setLinearVelocity(plxVector(3, 4));
   status.applyDestination = true;
   plxPhysics::resolveForwardCollision(status);
   EXPECT_VEC_NEAR(a.getLinearVelocity(), 3, 4);
   EXPECT_VEC_NEAR(b.getLinearVelocity(), 2, 0);
   a.setLinearVelocity(plxVector(3, -4));
   plxPhysics::resolveForwardCollision(status);
   EXPECT_VEC_NEAR(a.getLinearVelocity(), 3, 0);
   // Against a destination that moves along the normal, the source keeps the
   // destination's speed there: it follows one that moves away and is
   // carried by one that comes at it.
   status.applyDestination = false;
   for (F32 speed : {-3.0f, 3.0f}) {
      b.setLinearVelocity(plxVector(0, speed));
      a.setLinearVelocity(plxVector(3, -4));
      plxPhysics::resolveForwardCollision(status);
      EXPECT_VEC_NEAR(a.getLinearVelocity(), 3, speed);
   }
   status.applyDestination = true;

   // STICKY halts both, pending forces included.
   a.setCollisionResponse(plxResponseSticky);
   b.setCollisionResponse(plxResponseSticky);
   a.setAngularVelocity(30);
   a.accumulateNetForce(plxVector(5, 5));
   plxPhysics::resolveForwardCollision(status);
   EXPECT_TRUE(a.isAtRest());
   EXPECT_TRUE(b.isAtRest());
   EXPECT_FALSE(a.getNetForceActive());

   // Different modes with both flags: each object gets its own.
   a.setCollisionResponse(plxResponseBounce);
   b.setCollisionResponse(plxResponseSticky);
   a.setLinearVelocity(plxVector(0, -2));
   b.setLinearVelocity(plxVector(0, 2));
   plxPhysics::resolveForwardCollision(status);
   EXPECT_VEC_NEAR(a.getLinearVelocity(), 0, 2);
   EXPECT_TRUE(b.isAtRest());

   // Nothing acts without an apply flag, and response 0 is no response.
   status.applySource = status.applyDestination = false;
   status.handled = false;
   plxPhysics::resolveForwardCollision(status);
   EXPECT_FALSE(status.handled);
   status.applySource = true;
   a.setCollisionResponse(plxResponseNone);
   plxPhysics::resolveForwardCollision(status);
   EXPECT_FALSE(status.handled);
}

TEST_F(PlxTest, OverlapsPushMovableObjectsApartOnce)
{
   // Centres 1 apart: a depth of 1, shared by two movable circles.
   Ball a(plxResponseClamp, {0, 0}), b(plxResponseClamp, {1, 0});
   plxCollisionStatus status = detect(a, b);
   ASSERT_TRUE(status.overlapped);
   plxPhysics::resolveCollision(status);
   EXPECT_TRUE(status.handled);
   EXPECT_EQ(status.collisionTime, 0.0f);
   EXPECT_NEAR(b.getPosition().x - a.getPosition().x, 2.0001f, 1e-4);
   EXPECT_NEAR(a.getPosition().x, -0.50005f, 1e-4);

   // Against an immovable destination the source takes the whole depth.
   a.setPosition(plxVector(0, 0));
   b.setPosition(plxVector(1, 0));
   b.setImmovable(true);
   status = detect(a, b);
   plxPhysics::resolveOverlap(status);
   EXPECT_NEAR(a.getPosition().x, -1.0001f, 1e-4);
   EXPECT_NEAR(b.getPosition().x, 1, 1e-6);

   // Two contacts of one overlapping face clear it once, by the deeper one.
   plxCollisionStatus twice = against(a, b, plxVector(-1, 0));
   a.setPosition(plxVector(0, 0));
   twice.contactCount = 2;
   twice.sourceContacts[0] = plxVector(1, -1);
   twice.destinationContacts[0] = plxVector(0.5f, -1);
   twice.sourceContacts[1] = plxVector(1, 1);
   twice.destinationContacts[1] = plxVector(0.25f, 1);
   plxPhysics::resolveOverlap(twice);
   EXPECT_NEAR(a.getPosition().x, -0.75f, 1e-3);
}

TEST_F(PlxTest, SweptSourcesMoveToTheContactBeforeTheirResponse)
{
   Ball a(plxResponseClamp, {0, 0}, {10, 0}), wall(plxResponseClamp, {5, 0});
   wall.setImmovable(true);
   plxCollisionStatus status = detect(a, wall);
   plxPhysics::resolveCollision(status);
   // Stopped a hair short of the contact at x = 3, the push into the wall gone.
   EXPECT_NEAR(a.getPosition().x, 3.0f, 1e-3);
   EXPECT_LE(a.getPosition().x, 3.0f);
   EXPECT_VEC_NEAR(a.getLinearVelocity(), 0, 0);
   EXPECT_NEAR(status.collisionTime, 0.3f, 1e-5);
}

TEST_F(PlxTest, ContactHistoryKeepsDistinctRecentContactsWhileEnabled)
{
   Con::setVariable("$pref::PLX::contactHistoryMax", "");
   Con::setVariable("$pref::PLX::contactHistoryChange", "");
   Ball a(plxResponseClamp, {0, 0}), b(plxResponseClamp, {5, 0});
   plxCollisionStatus status = against(a, b, plxVector(-1, 0));
   auto add = [&](F32 x, F32 y) {
      status.sourceContacts[0].set(x, y);
      a.updateContactHistory(status);
   };
   add(0, 0);
   EXPECT_TRUE(a.getContactHistory().empty());
   a.setContactHistoryEnabled(true);
   add(0, 0);
   add(0.3f, -0.3f);
   EXPECT_EQ(a.getContactHistory().size(), 1u);
   for (U32 i = 1; i <= 16; i++)
      add(F32(i), 0);
   ASSERT_EQ(a.getContactHistory().size(), 16u);
   EXPECT_VEC_NEAR(a.getContactHistory()[0].sourceContacts[0], 1, 0);

   Con::setVariable("$pref::PLX::contactHistoryMax", "3");
   Con::setVariable("$pref::PLX::contactHistoryChange", "2");
   add(18, 0);
   add(100, 0);
   // One record leaves for each one added, however far above the maximum.
   EXPECT_EQ(a.getContactHistory().size(), 16u);
   EXPECT_VEC_NEAR(a.getContactHistory()[0].sourceContacts[0], 2, 0);
   EXPECT_VEC_NEAR(a.getContactHistory().last().sourceContacts[0], 100, 0);

   a.setContactHistoryEnabled(false);
   EXPECT_TRUE(a.getContactHistory().empty());
}

namespace
{
struct DrawCall
{
   GLenum mode;
   std::vector<plxVector> vertices;
   ColorF colour;
};
std::vector<DrawCall> sDraws;
ColorF sColour;
void recordBegin(GLenum mode) { sDraws.push_back({mode, {}, sColour}); }
void recordEnd() {}
void recordVertex(GLfloat x, GLfloat y) { sDraws.back().vertices.push_back(plxVector(x, y)); }
void recordColour(GLfloat r, GLfloat g, GLfloat b) { sColour = ColorF(r, g, b, 1); }

/// Swaps the drawing entries for recorders while it lives.
struct RecordDrawing
{
   glBegin_fn begin = GLDispatch::glBegin;
   glEnd_fn end = GLDispatch::glEnd;
   glVertex2f_fn vertex = GLDispatch::glVertex2f;
   glColor3f_fn colour = GLDispatch::glColor3f;
   RecordDrawing()
   {
      sDraws.clear();
      GLDispatch::glBegin = &recordBegin;
      GLDispatch::glEnd = &recordEnd;
      GLDispatch::glVertex2f = &recordVertex;
      GLDispatch::glColor3f = &recordColour;
   }
   ~RecordDrawing()
   {
      GLDispatch::glBegin = begin;
      GLDispatch::glEnd = end;
      GLDispatch::glVertex2f = vertex;
      GLDispatch::glColor3f = colour;
   }
};
}

TEST_F(PlxTest, DebugDrawingShowsTheShapesAndTheContactTrail)
{
   RecordDrawing recording;
   Ball a(plxResponseClamp, {10, 20});
   a.setCollisionDetection(plxDetectPolygon);
   a.renderCollisionBounds();
   // The outline, then a yellow square with a green rim at each vertex.
   ASSERT_EQ(sDraws.size(), 1u + 4u * 2u);
   EXPECT_EQ(sDraws[0].mode, GLenum(GL_LINE_LOOP));
   ASSERT_EQ(sDraws[0].vertices.size(), 4u);
   EXPECT_VEC_NEAR(sDraws[0].vertices[0], 9, 19);
   EXPECT_VEC_NEAR(sDraws[0].vertices[2], 11, 21);
   EXPECT_EQ(sDraws[1].mode, GLenum(GL_QUADS));
   EXPECT_EQ(sDraws[1].colour, ColorF(1, 1, 0, 1));
   EXPECT_VEC_NEAR(sDraws[1].vertices[0], 8.6f, 18.6f);
   EXPECT_EQ(sDraws[2].mode, GLenum(GL_LINE_LOOP));
   EXPECT_EQ(sDraws[2].colour, ColorF(0, 1, 0, 1));

   // FULL adds the circle, a degree a segment from straight below.
   sDraws.clear();
   a.setCollisionDetection(plxDetectFull);
   a.renderCollisionBounds();
   EXPECT_EQ(sDraws.size(), 2u + 4u * 2u);
   EXPECT_GE(sDraws[0].vertices.size(), 360u);
   EXPECT_VEC_NEAR(sDraws[0].vertices[0], 10, 21);
   sDraws.clear();
   a.setCollisionDetection(plxDetectCustom);
   a.renderCollisionBounds();
   EXPECT_TRUE(sDraws.empty());

   // The trail: one strip through every stored contact, red for overlaps.
   Ball b(plxResponseClamp, {30, 20});
   plxCollisionStatus status = against(a, b, plxVector(-1, 0));
   a.setContactHistoryEnabled(true);
   status.sourceContacts[0] = plxVector(1, 1);
   a.updateContactHistory(status);
   status.overlapped = true;
   status.contactCount = 2;
   status.sourceContacts[0] = plxVector(5, 5);
   status.sourceContacts[1] = plxVector(6, 5);
   a.updateContactHistory(status);
   sColour = ColorF();
   a.renderContactHistory();
   ASSERT_EQ(sDraws.size(), 1u);
   EXPECT_EQ(sDraws[0].mode, GLenum(GL_LINE_STRIP));
   ASSERT_EQ(sDraws[0].vertices.size(), 3u);
   EXPECT_VEC_NEAR(sDraws[0].vertices[2], 6, 5);
   EXPECT_EQ(sColour, ColorF(255, 0, 0, 1));
}
