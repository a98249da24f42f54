/*
 * Pins down the binary record of a scene object: its exact bytes, the older versions still
 * handled, damaged input, and the copies, clones and copy files built on it. Small helpers save an
 * object or its physics to a string and load such a string back, so tests can compare, cut or
 * patch single bytes. A record starts with serial ID, header and version, followed by the body,
 * the physics record and the mount data. Saving takes a key, and saving again under the same key
 * writes nothing, so each new record needs a fresh one.
 */
#include <cmath>

#include "plx/core/plxSceneObjectSet.h"
#include "plx/plxStreamFixture.h"

/// A second kind of scene object, for copies between kinds.
class plxTestKind : public plxSceneObject
{
   // The console class macros reach the base class through the name Parent.
   typedef plxSceneObject Parent;

public:
   DECLARE_CONOBJECT(plxTestKind);
};
IMPLEMENT_CONOBJECT(plxTestKind);

namespace
{
/// Offsets inside a version-11 record (serial ID, header and version first).
enum : size_t
{
   // Each offset is the sum of the field sizes before it, with a flag taking one byte. The body
   // starts at 12, so four flags put the mount rotation at 16. A field added to the body shifts
   // the offsets behind it.
   AtHeader = 4,
   AtVersion = 8,
   AtMountRotation = 16,
   AtLayer = 30,
   AtWorldLimitMode = 42,
   AtSrcBlend = 82,
   AtPhysics = 99,
};

std::string recordOf(plxSceneObject* object, U32 key, S32 id)
{
   // The serial ID passed here is written first and also stays on the object, where
   // getSerialiseID() finds it.
   return written([&](Stream& s) { return object->saveStream(s, key, id); });
}

// Saves the physics part alone, so the tests need not repeat its layout. The key leaves no trace
// in the bytes, so any unused one gives the same text as the part inside a full record.
std::string physicsOf(plxSceneObject* object, U32 key)
{
   return written([&](Stream& s) { return object->getPhysics().saveStream(s, key, 0); });
}

/// A record of `version`, written by that version's own row.
std::string recordAs(plxSceneObject* object, U32 version, U32 key)
{
   return written([&](Stream& s) {
      // saveStream() writes the current version only, so serial ID and header are written by hand
      // here and the body comes from the table row of the version asked for.
      const plxVersionTable<plxSceneObject>& table = plxSceneObject::streamVersionTable();
      return s.write(S32(1)) && plxStreamHeader::write(s, "plxSceneObject", table.headerId, version) &&
             table.find(version)->save(*object, s, key, 1);
   });
}

bool load(plxSceneObject* object, const std::string& bytes, Vector<plxSceneObject*>* loaded = nullptr,
          bool isCopy = false)
{
   Reader in(bytes);
   // With no list given, the record is loaded against an empty one, in which no mount parent can
   // be found.
   Vector<plxSceneObject*> none;
   return object->loadStream(in.stream, plxLoadContext{object->getSceneGraph(), loaded ? loaded : &none, isCopy});
}
}

TEST_F(PlxTest, ObjectRecordsAreWrittenByteExactInTheCurrentVersion)
{
   plxSceneGraph* scene = makeScene();
   // Takes a scene serial of its own, so that o gets 2 and not 1. The scene's tile map has the
   // first one.
   makeObject(scene);
   plxSceneObject* o = makeObject(scene);
   o->setPaused(true);
   o->setVisibleFlag(false);
   o->setMountRotation(15);
   o->setFlip(true, false);
   o->setSortPointVector(plxVector(0.25f, -0.5f));
   o->setLayer(3);
   o->setGroup(2);
   o->setLifetime(30);
   o->setWorldLimit(plxLimitClamp, plxVector(-50, -40), plxVector(50, 40), true);
   o->setAutoMountRotation(5);
   o->setCollisionActive(true, false);
   o->setCollisionPhysics(false, true);
   o->setCollisionMasks(5, 12);
   o->setCollisionCallback(true);
   o->setBlending(false, 1, 0);
   o->setBlendColour(ColorF(0.2f, 0.4f, 0.6f, 0.8f));
   o->setUseMouseEvents(true);

   Bytes want;
   want << S32(7) << plxHeaderId("2DSO") << U32(11);
   want << false << true << true << false << 15.0f << true << false << 0.25f << -0.5f << S32(3) << S32(2) << 30.0f;
   want << U32(4) << -50.0f << -40.0f << 50.0f << 40.0f << true << 5.0f;
   // The masks are stored in the opposite order to the setter's arguments: 12 is the second one
   // passed.
   want << true << false << false << true << U32(12) << U32(5) << true << false;
   // Colour channels become bytes by multiplying with 255, so 0.2 gives 51 and 0.8 gives 204. The
   // S32 behind them is the scene serial.
   want << false << U32(1) << U32(0) << U8(51) << U8(102) << U8(153) << U8(204) << S32(2) << true;
   want.raw(physicsOf(o, 99)) << U8(0);
   EXPECT_EQ(recordOf(o, 3, 7), want.str());
   EXPECT_EQ(o->getSerialiseID(), 7);
   // The same key again writes nothing and succeeds.
   EXPECT_EQ(recordOf(o, 3, 8), "");

   // Channels outside 0..1 are kept within their byte.
   o->setBlendColour(ColorF(2.0f, -1.0f, 0.0f, 1.0f));
   // The colour stands at 90, after the two four-byte blend factors that start at 82. 2.0 ends as
   // 255 and -1.0 as 0. The explicit length is needed because the text holds zero bytes.
   EXPECT_EQ(recordOf(o, 6, 7).substr(90, 4), std::string("\xFF\x00\x00\xFF", 4));

   // A default object: 87 bytes of body, then its physics record and the
   // unmounted byte.
   plxSceneObject* plain = makeObject(scene);
   const std::string record = recordOf(plain, 4, 1);
   EXPECT_EQ(record.substr(AtPhysics, 4), "2DPM");
   EXPECT_EQ(record.size(), AtPhysics + physicsOf(plain, 98).size() + 1);
   EXPECT_EQ(record.back(), 0);

   // A mounted object ends with its parent's number and the mount fields.
   plxSceneObject* child = makeObject(scene);
   child->setRotation(20);
   // Replaces the number 1 from the save above, so the 4 in the child's record can only come from
   // here.
   plain->setSerialiseID(4);
   ASSERT_NE(child->mount(plain, plxVector(0.5f, 0), 2.5f, false, false, false, true), -1);
   Bytes tail;
   // The 20 is the rotation the child had when it mounted, kept as its offset to the parent, which
   // is not turned.
   tail << U8(1) << S32(4) << 0.5f << 0.0f << 2.5f << false << 20.0f << false << true;
   const std::string mounted = recordOf(child, 5, 2);
   // Without this check a record that is too short would make the unsigned subtraction below wrap
   // around.
   ASSERT_GT(mounted.size(), tail.str().size());
   EXPECT_EQ(mounted.substr(mounted.size() - tail.str().size()), tail.str());
}

TEST_F(PlxTest, EveryVersionWritesAndReadsItsOwnColumn)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* source = makeObject(scene);
   source->setPaused(true);
   source->setSortPointVector(plxVector(1, 2));
   source->setUseMouseEvents(true);
   source->setLayer(4);
   source->setBlendColour(ColorF(1, 0, 0, 1));
   source->setPositionVector(plxVector(7, 8));

   // Which optional fields each version holds, and its body size before
   // the physics record.
   struct Case
   {
      // The sizes grow with the fields: version 9 adds the one-byte mouse flag (78), version 10
      // the paused flag (79), and version 11 the sort point with two floats (87).
      U32 version;
      size_t body;
      bool paused, sortPoint, mouse;
   } cases[] = {{8, 77, false, false, false}, {9, 78, false, false, true}, {10, 79, true, false, true},
                {11, 87, true, true, true}};
   U32 key = 10;
   for (const Case& c : cases) {
      SCOPED_TRACE(c.version);
      const std::string record = recordAs(source, c.version, key++);
      // Serial ID, header and version take 12 bytes, so the physics header follows the body at 12
      // + body.
      EXPECT_EQ(record.substr(12 + c.body, 4), "2DPM");
      plxSceneObject* target = makeObject(scene);
      // A value the source doesn't have. Versions without a sort point must leave it alone, so 9 9
      // is still there after loading versions 8 to 10.
      target->setSortPointVector(plxVector(9, 9));
      ASSERT_TRUE(load(target, record));
      EXPECT_EQ(target->getPaused(), c.paused);
      EXPECT_VEC_NEAR(target->getSortPoint(), c.sortPoint ? 1 : 9, c.sortPoint ? 2 : 9);
      EXPECT_EQ(target->getUseMouseEvents(), c.mouse);
      EXPECT_EQ(target->getLayer(), 4);
      EXPECT_EQ(target->getBlendColour().green, 0.0f);
      EXPECT_VEC_NEAR(target->getPosition(), 7, 8);
   }

   // Version 8 is deprecated: loading it warns when asked to.
   const std::string old = recordAs(source, 8, key++);
   const char* warning = "plxSceneObject::loadStream() - Loading Deprecated Version 8! (Save as higher version!)";
   ASSERT_TRUE(load(makeObject(scene), old));
   EXPECT_FALSE(wasPrinted(warning));
   // The preference is a global console variable, so it is switched off again right after the
   // load.
   Con::setBoolVariable("$pref::PLX::warnFileDeprecated", true);
   ASSERT_TRUE(load(makeObject(scene), old));
   Con::setBoolVariable("$pref::PLX::warnFileDeprecated", false);
   EXPECT_TRUE(wasPrinted(warning));
}

TEST_F(PlxTest, MountLinksFindTheirParentAmongTheObjectsLoadedBefore)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* parent = makeObject(scene);
   plxSceneObject* child = makeObject(scene);
   parent->setSerialiseID(4);
   child->setRotation(20);
   ASSERT_NE(child->mount(parent, plxVector(1, 0), 3, true, false, false, false), -1);
   // Turned since it mounted: the record holds 50 as the rotation, 20 as
   // the rotation offset of the mount.
   child->setRotation(50);

   plxSceneGraph* other = makeScene();
   struct Case
   {
      U32 version;
      F32 rotation;
   } cases[] = {{11, 20}, {8, 50}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.version);
      plxSceneObject* newParent = makeObject(other);
      // Matches the parent number in the record. The list is new for each case, so the parent of
      // the case before, which has the same number, can't be picked.
      newParent->setSerialiseID(4);
      plxSceneObject* newChild = makeObject(other);
      Vector<plxSceneObject*> loaded;
      loaded.push_back(newParent);
      loaded.push_back(newChild);
      ASSERT_TRUE(load(newChild, recordAs(child, c.version, 20 + c.version), &loaded));
      EXPECT_EQ(newChild->getMountParent(), newParent);
      EXPECT_VEC_NEAR(newChild->getMountOffset(), 1, 0);
      EXPECT_EQ(newChild->getMountForce(), 3.0f);
      EXPECT_FALSE(newChild->getMountOwned());
      EXPECT_FALSE(newChild->getMountInheritAttributes());
      // Newer versions restore the offset before mounting; version 8 keeps
      // the rotation it read as the offset.
      EXPECT_NEAR(newChild->getRotation(), c.rotation, 1e-4);
   }

   // A parent number that no object loaded before carries leaves the child
   // unmounted, its spatial data as they were until the next step.
   plxSceneObject* orphan = makeObject(other);
   const RectF before = orphan->getAreaRect();
   child->setPositionVector(plxVector(40, 0));
   Vector<plxSceneObject*> loaded;
   // The list holds only the orphan itself, and no object with number 4. The load still succeeds,
   // since a lost parent is not an error.
   loaded.push_back(orphan);
   ASSERT_TRUE(load(orphan, recordOf(child, 40, 1), &loaded));
   EXPECT_FALSE(orphan->getIsMounted());
   EXPECT_VEC_NEAR(orphan->getPosition(), 40, 0);
   // The position is already 40 0 here, but the area still belongs to the old place. Code that
   // needs the area right after such a load can't rely on it.
   EXPECT_TRUE(orphan->getAreaRect() == before);
}

TEST_F(PlxTest, DamagedObjectRecordsFailOrKeepWhatTheSettersRefuse)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* source = makeObject(scene);
   source->setPositionVector(plxVector(5, 5));
   const std::string good = recordOf(source, 3, 1);

   struct Case
   {
      const char* what;
      // Where the four-byte value is patched in, counted from the start of the record. With loads
      // set, the warning comes from a setter that refuses the value, and the rest of the record is
      // still read.
      size_t offset;
      U32 value;
      bool loads;
      const char* warning;
   } cases[] = {
      {"scene header", AtHeader, plxHeaderId("2DSG"), false, "plxSceneObject::loadStream() - Invalid Stream Header ID!"},
      {"unknown version", AtVersion, 12, false, "plxSceneObject::loadStream() - Could not find handler for Version 12!"},
      {"undefined mount rotation", AtMountRotation, 0x7FC00000, false, "plxSceneObject::loadStream() - Invalid object record!"},
      {"mode past the table", AtWorldLimitMode, 99, true, "plxSceneObject::setWorldLimit - Invalid World Limit!"},
      {"layer 40", AtLayer, 40, true, "plxSceneObject::setLayer() - Invalid Layer '40' (0-31)."},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::string bad = good;
      patch(bad, c.offset, c.value);
      plxSceneObject* target = makeObject(scene);
      target->setLayer(6);
      // Cleared so that a warning from an earlier case can't satisfy this one.
      printed().clear();
      EXPECT_EQ(load(target, bad), c.loads);
      EXPECT_TRUE(wasPrinted(c.warning));
      if (c.loads) {
         // Layer 40 is refused, so the target keeps its 6. In the other case that loads, the
         // source's layer 0 replaces it.
         EXPECT_EQ(target->getLayer(), c.offset == AtLayer ? 6 : 0);
         EXPECT_VEC_NEAR(target->getPosition(), 5, 5);
         EXPECT_EQ(target->getWorldLimitMode(), plxLimitOff);
      } else
         EXPECT_VEC_NEAR(target->getPosition(), 0, 0);
   }
   // Blend factors are taken as they are.
   plxSceneObject* target = makeObject(scene);
   std::string factor = good;
   patch(factor, AtSrcBlend, U32(0x1234));
   ASSERT_TRUE(load(target, factor));
   EXPECT_EQ(target->getSrcBlendFactor(), 0x1234);

   // A short record fails without a message.
   printed().clear();
   // 50 bytes end after the first of the four world limit values, which start at 46.
   EXPECT_FALSE(load(makeObject(scene), good.substr(0, 50)));
   EXPECT_TRUE(printed().empty());
}

TEST_F(PlxTest, CopiesTakeTheRecordButNotTheMountOrTheSerial)
{
   plxSceneGraph* scene = makeScene();
   plxSceneGraph* elsewhere = makeScene();
   plxSceneObject* parent = makeObject(scene);
   plxSceneObject* source = makeObject(scene);
   source->setPositionVector(plxVector(3, 4));
   source->setLayer(5);
   set(source, "note", "kept");
   ASSERT_NE(source->mount(parent, plxVector(0, 0), 1, true, false, true, true), -1);

   plxSceneObject* target = makeObject(elsewhere);
   ASSERT_TRUE(target->copy(source, false));
   // The target began in another scene; copying takes it over into the source's.
   EXPECT_EQ(target->getSceneGraph(), scene);
   EXPECT_FALSE(target->getIsMounted());
   EXPECT_VEC_NEAR(target->getPosition(), 3, 4);
   EXPECT_EQ(target->getLayer(), 5);
   // The serial it got when it joined the source's scene, after the scene's
   // own tile map and two others.
   EXPECT_EQ(target->getSceneOrderSerial(), 3);
   // Dynamic fields are copied only when the second argument asks for them.
   EXPECT_EQ(get(target, "note"), "");
   ASSERT_TRUE(target->copy(source, true));
   EXPECT_EQ(get(target, "note"), "kept");

   plxTestKind* kind = new plxTestKind;
   ASSERT_TRUE(kind->registerObject());
   Sim::getRootGroup()->addObject(kind);
   // Sharing a base class is not enough: the kinds must be the same. The message names the
   // source's kind first, then the target's.
   EXPECT_FALSE(kind->copy(source, false));
   EXPECT_TRUE(wasPrinted("plxSceneObject::copy() - Cannot Copy; Objects are not the same type! (plxSceneObject)->(plxTestKind)"));
   plxSceneObject* loose = makeObject();
   EXPECT_FALSE(target->copy(loose, false));
   EXPECT_TRUE(wasPrinted("plxSceneObject::copy() - Cannot Copy Source Object (" + std::string(loose->getIdString()) +
                          "); not in a scene!"));

   // The script method names the source; an unknown one is refused.
   EXPECT_EQ(call(target, {"copy", "PlxNoSuchObject"}), "0");
   EXPECT_TRUE(wasPrinted("plxSceneObject::copy() - Couldn't find/Invalid object 'PlxNoSuchObject'."));
   EXPECT_EQ(call(target, {"copy", source->getIdString()}), "1");
}

TEST_F(PlxTest, ClonesAreNewRegisteredObjectsOfTheSameKind)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* source = makeObject(scene);
   source->setPositionVector(plxVector(-2, 6));
   source->setGroup(7);
   set(source, "note", "kept");

   plxSceneObject* copy = nullptr;
   ASSERT_TRUE(source->clone(false, copy));
   EXPECT_TRUE(copy->isProperlyAdded());
   EXPECT_NE(copy->getId(), source->getId());
   EXPECT_EQ(copy->getSceneGraph(), scene);
   // getGroup() is the console group that holds the object, while getGraphGroup() is the number
   // given to setGroup(). A clone has to take over both.
   EXPECT_EQ(copy->getGroup(), source->getGroup());
   EXPECT_VEC_NEAR(copy->getPosition(), -2, 6);
   EXPECT_EQ(copy->getGraphGroup(), 7);
   EXPECT_EQ(get(copy, "note"), "");

   // From script the clone comes back as its object ID, or as 0 when it is refused.
   const std::string id = call(source, {"clone", "true"});
   plxSceneObject* withFields = dynamic_cast<plxSceneObject*>(Sim::findObject(id.c_str()));
   ASSERT_NE(withFields, nullptr);
   EXPECT_EQ(get(withFields, "note"), "kept");

   plxTestKind* kind = new plxTestKind;
   ASSERT_TRUE(kind->registerObject());
   Sim::getRootGroup()->addObject(kind);
   // An object outside a scene can't be cloned, as the last case shows.
   scene->addToScene(kind);
   ASSERT_TRUE(kind->clone(false, copy));
   // Cloned through a base class pointer, the object must still come out as the derived kind.
   EXPECT_STREQ(copy->getClassName(), "plxTestKind");

   plxSceneObject* loose = makeObject();
   EXPECT_EQ(call(loose, {"clone"}), "0");
   EXPECT_TRUE(wasPrinted("plxSceneObject::clone() - Cannot Clone Object (" + std::string(loose->getIdString()) +
                          "); not in a scene!"));
}

TEST_F(PlxFileTest, CopyFilesHoldOneRecordEachTime)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* source = makeObject(scene);
   source->setPositionVector(plxVector(11, 12));
   source->setLayer(9);

   ASSERT_TRUE(source->saveCopy("copies/one.copy"));
   const std::string first = mDir.get("copies/one.copy");
   EXPECT_EQ(first.substr(0, 12), (Bytes() << S32(1) << plxHeaderId("2DSO") << U32(11)).str());
   // A second save takes a new key and writes the object again.
   ASSERT_TRUE(source->saveCopy("copies/one.copy"));
   // Equal bytes show two things: the old file was replaced rather than added to, and the second
   // save did not reuse the first key, which would have left out the object.
   EXPECT_EQ(mDir.get("copies/one.copy"), first);

   plxSceneObject* target = makeObject(scene);
   ASSERT_TRUE(target->loadCopy("copies/one.copy"));
   EXPECT_VEC_NEAR(target->getPosition(), 11, 12);
   EXPECT_EQ(target->getLayer(), 9);

   EXPECT_FALSE(target->loadCopy("copies/none.copy"));
   EXPECT_TRUE(wasPrinted("plxSceneObject::loadCopy() - Could not Open File 'copies/none.copy' for Copy."));
   // 40 bytes cut the record within the lifetime, which takes 38 to 41. The header is intact, so
   // the failure comes from the body.
   mDir.put("copies/short.copy", first.substr(0, 40));
   EXPECT_FALSE(target->loadCopy("copies/short.copy"));
   EXPECT_TRUE(wasPrinted("plxSceneObject::loadCopy() - Error Loading Copy!"));
   // A path that climbs out of the base directory is refused when the file is opened.
   EXPECT_FALSE(source->saveCopy("../outside.copy"));
   EXPECT_TRUE(wasPrinted("plxSceneObject::saveCopy() - Could not open File '../outside.copy' for Copy."));

   // Saving and loading both need a scene, even though the file named for loading exists and is
   // complete.
   plxSceneObject* loose = makeObject();
   EXPECT_FALSE(loose->saveCopy("copies/loose.copy"));
   EXPECT_TRUE(wasPrinted("plxSceneObject::saveCopy() - Cannot Save a Copy; not in a scene!"));
   EXPECT_FALSE(loose->loadCopy("copies/one.copy"));
   EXPECT_TRUE(wasPrinted("plxSceneObject::loadCopy() - Cannot Load a copy; not in a scene!"));
}
