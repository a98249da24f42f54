/*
 * Checks what a scene writes to a stream, a scene file or script, and what comes back when it is
 * read again. Expected bytes are built by hand or by saving objects one at a time, then compared
 * with what the scene wrote; damaged files are made by overwriting bytes at fixed offsets in a
 * good record. Loads are judged by list position, layer, order serial and mount parent, since the
 * objects read back are new ones. The later tests cover scene settings taken from a config
 * datablock and order counters at the ends of the 32-bit range. Most steps are order dependent:
 * objects take their serial as they join a scene, and a save numbers them in list order.
 */
#include <algorithm>
#include <climits>
#include <fstream>

#include "plx/core/plxSceneGraphDatablock.h"
#include "base/str.h"
#include "plx/plxStreamFixture.h"

/// An object another object creates and saves: scene files leave it out.
class plxOwnedTestKind : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   // This flag alone sets the class apart from its parent. It has to be set before the scene is
   // saved, since the save decides by it whether to skip the object.
   plxOwnedTestKind() { ownerManaged = true; }
   DECLARE_CONOBJECT(plxOwnedTestKind);
};
IMPLEMENT_CONOBJECT(plxOwnedTestKind);

namespace
{
std::string className(const char* name)
{
   // A class name is stored as one length byte followed by its characters, without a terminator:
   // "plxSceneObject" becomes the byte 14 and 14 letters. Names longer than 255 characters would
   // not fit this form.
   return (Bytes() << U8(Str::length(name))).str() + name;
}

std::string recordOf(plxSceneObject* object, U32 key, S32 id)
{
   // Saves one object by itself under the given key and number, giving the bytes a scene should
   // have put after that object's class name.
   return written([&](Stream& s) { return object->saveStream(s, key, id); });
}

/// The ids of a scene's objects in list order.
std::vector<plxSceneObject*> objectsOf(plxSceneGraph* scene)
{
   Vector<plxSceneObject*> list;
   scene->getSceneObjects(list);
   return std::vector<plxSceneObject*>(list.begin(), list.end());
}
}

TEST_F(PlxTest, SceneRecordsHoldTheSettingsThenEveryObjectNotOwnedByAnother)
{
   plxSceneGraph* scene = makeScene();
   // The bin size, bin count and two sorting flags are the first settings in the record after the
   // version, in this same order. The values are passed here so that each can be recognised in the
   // expected bytes.
   ASSERT_TRUE(scene->initialise(10, 64, false, true));
   scene->setScenePause(true);
   scene->setConstantForceVector(plxVector(1, 2), true);
   scene->setScenePhysicsLimitFPS(2);
   scene->setScenePhysicsTargetFPS(50);
   scene->setScenePhysicsMaxIterations(4);
   plxSceneObject* first = makeObject(scene);
   plxOwnedTestKind* owned = make<plxOwnedTestKind>(nullptr, Sim::getRootGroup());
   // Joins between the two ordinary objects on purpose: if the save counted it, the second object
   // would be number 3 instead of 2.
   scene->addToScene(owned);
   plxSceneObject* second = makeObject(scene);
   first->setLayer(7);

   const std::string record =
      written([&](Stream& s) { return scene->saveStream(s, scene->nextSerialiseKey(), 1); });
   Bytes want;
   // The order counter also counted the scene's own tile map (deleted here).
   want << plxHeaderId("2DSG") << U32(2) << 10.0f << U32(64) << false << true << S32(4) << 0.0f << true;
   // The last value is the object count. It is 2 although three objects are in the scene, while
   // the order counter above is 4: tile map, first, owned and second each took a step.
   want << 1.0f << 2.0f << true << 2.0f << 50.0f << S32(4) << U32(2);
   // The objects were already saved under the earlier key, so a fresh one is taken to have them
   // written in full again. Key values do not show up in the record, or the comparison below could
   // not hold.
   const U32 key = scene->nextSerialiseKey();
   EXPECT_EQ(record, want.str() + className("plxSceneObject") + recordOf(first, key, 1) + className("plxSceneObject") +
                        recordOf(second, key, 2));
   // The skipped object was not given a number by the save either.
   EXPECT_EQ(owned->getSerialiseID(), 0);
}

TEST_F(PlxTest, SerialiseKeysAreNeverReusedByAnotherScene)
{
   // An object saved by one scene and moved to another is written by the
   // other's first save as well.
   plxSceneGraph* one = makeScene();
   plxSceneGraph* two = makeScene();
   plxSceneObject* traveller = makeObject(one);
   // If each scene counted its own keys, both first saves would use the same key and the second
   // scene would take the traveller for already written.
   const std::string fromOne = written([&](Stream& s) { return one->saveStream(s, one->nextSerialiseKey(), 1); });
   two->addToScene(traveller);
   const std::string fromTwo = written([&](Stream& s) { return two->saveStream(s, two->nextSerialiseKey(), 1); });
   // The bytes can match in full because both scenes have the same settings, and in both the order
   // counter moved once for the tile map and once for the traveller, who is object 1 each time.
   EXPECT_EQ(fromTwo, fromOne);
}

TEST_F(PlxFileTest, SceneFilesLoadIntoAnExistingSceneWithTheirMounts)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* base = makeObject(scene);
   base->setPositionVector(plxVector(10, 0));
   base->setLayer(2);
   plxSceneObject* child = makeObject(scene);
   // Here the parent was made before its child, so the link points back to an object already read.
   ASSERT_NE(child->mount(base, plxVector(1, 0), 0, true, true, true, true), -1);
   // A on B, then B (never saved) on D: both mounts come back.
   plxSceneObject* a = makeObject(scene);
   plxSceneObject* b = makeObject(scene);
   plxSceneObject* d = makeObject(scene);
   // These two links point the other way: the parents were made after their children, so a mount
   // must be able to name an object that comes later in the file.
   ASSERT_NE(a->mount(b, plxVector(0, 1), 0, true, false, true, true), -1);
   ASSERT_NE(b->mount(d, plxVector(-1, 0), 0, true, false, true, true), -1);
   // Every object it passes in its layer takes the serial next to its own.
   ASSERT_TRUE(scene->setLayerDrawOrder(child, plxSceneGraph::DrawOrderFront));
   // Taken after the last change and just before the save, so that index i here matches index i in
   // the loaded scene.
   const std::vector<plxSceneObject*> order = objectsOf(scene);
   ASSERT_TRUE(scene->saveScene("scenes/one.scn"));

   plxSceneGraph* loaded = makeScene("PlxLoadedScene");
   set(loaded, "note", "kept");
   loaded->setScenePhysicsFPSActive(true);
   // Stands for what the scene held before the load. The SimObjectPtr turns null when the object
   // is deleted, which makes it possible to test for that afterwards without touching a dead
   // object.
   SimObjectPtr<SimObject> leftover = makeObject(loaded);
   ASSERT_TRUE(loaded->loadScene("scenes/one.scn"));
   EXPECT_TRUE(leftover.isNull());
   const std::vector<plxSceneObject*> objects = objectsOf(loaded);
   ASSERT_EQ(objects.size(), order.size());
   for (size_t i = 0; i < objects.size(); i++) {
      SCOPED_TRACE(i);
      EXPECT_VEC_NEAR(objects[i]->getPosition(), order[i]->getPosition().x, order[i]->getPosition().y);
      EXPECT_EQ(objects[i]->getLayer(), order[i]->getLayer());
      EXPECT_EQ(objects[i]->getSceneOrderSerial(), order[i]->getSceneOrderSerial());
      const plxSceneObject* parent = order[i]->getMountParent();
      // Parents can't be compared by pointer across two scenes, so the saved parent is turned into
      // its index and looked up in the loaded list: a parent at index 0 must come back as
      // objects[0]. Without a parent the index is order.size(), which is past the end and is not
      // used for a lookup.
      const size_t parentAt = parent ? std::find(order.begin(), order.end(), parent) - order.begin() : order.size();
      EXPECT_EQ(objects[i]->getMountParent(), parent ? objects[parentAt] : nullptr);
   }
   // The name, the dynamic field and the physics switch belong to the receiving scene and must
   // outlast the load, unlike its old objects.
   EXPECT_STREQ(loaded->getName(), "PlxLoadedScene");
   EXPECT_EQ(get(loaded, "note"), "kept");
   EXPECT_TRUE(loaded->getScenePhysicsFPSActive());

   EXPECT_FALSE(loaded->loadScene("scenes/none.scn"));
   EXPECT_TRUE(wasPrinted("plxSceneGraph::loadScene() - Could not Open File 'scenes/none.scn' for Scene-Load."));
}

TEST_F(PlxFileTest, DamagedSceneFilesLeaveTheSceneEmpty)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* parent = makeObject(scene);
   plxSceneObject* child = makeObject(scene);
   ASSERT_NE(child->mount(parent, plxVector(0, 0), 0, true, false, true, true), -1);
   ASSERT_TRUE(scene->saveScene("scenes/good.scn"));
   const std::string good = mDir.get("scenes/good.scn");
   const std::string firstName = className("plxSceneObject");
   const size_t firstObject = good.find(firstName);
   // The search starts one byte after the first hit to find the second record. The needle includes
   // the length byte, so replacing it later swaps length and name together and the rest of the
   // record still lines up, even for a shorter name such as ScriptObject with 12 letters.
   const size_t secondObject = good.find(firstName, firstObject + 1);
   ASSERT_NE(secondObject, std::string::npos);
   // The child's mount link is the last 23 bytes, its parent's number first.
   const size_t parentNumber = good.size() - 23;

   // Leaves a trace if a ScriptObject is ever registered during a load. A class that is no scene
   // object must be refused before its script callback can run.
   Con::evaluate("function ScriptObject::onAdd(%this) { $plxMadeScriptObject = 1; }");
   struct Case
   {
      const char* what;
      std::string bytes;
      const char* warning;
   };
   // Each copy gets a single kind of damage. The header is at offset 0, the version at 4, the bin
   // size at 8 and the bin count at 12.
   std::string header = good, version = good, binCount = good, ownParent = good, foreign = good, unknown = good;
   patch(header, 0, plxHeaderId("2DSO"));
   patch(version, 4, U32(1));
   patch(binCount, 12, U32(0));
   // The child is the second object in the file, so naming parent number 2 makes it its own
   // parent.
   patch(ownParent, parentNumber, S32(2));
   foreign.replace(firstObject, firstName.size(), className("ScriptObject"));
   unknown.replace(secondObject, firstName.size(), className("plxNoSuchClass"));
   const Case cases[] = {
      {"object header", header, "plxSceneGraph::loadStream() - Invalid Stream Header ID!"},
      {"version 1", version, "plxSceneGraph::loadStream() - Could not find handler for Version 1!"},
      {"no bins", binCount, "plxSceneGraph::loadStream() - Invalid scene settings!"},
      {"a class of no scene object", foreign,
       "plxSceneGraph::loadScene() - Classname 'ScriptObject' is not a scene object class!"},
      {"an unknown class", unknown,
       "plxSceneGraph::loadScene() - Could not create Classname 'plxNoSuchClass' for Scene-Load."},
      {"a short object", good.substr(0, good.size() - 30),
       "plxSceneGraph::loadScene() - Could not read object-class 'plxSceneObject' for Scene-Load."},
      {"a mount on itself", ownParent,
       "plxSceneGraph::loadScene() - Could not read object-class 'plxSceneObject' for Scene-Load."},
   };
   U32 n = 0;
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string name = "scenes/bad" + std::to_string(n++) + ".scn";
      mDir.put(name, c.bytes);
      plxSceneGraph* target = makeScene();
      // Gives the scene something to lose: after a failed load the count must be 0, so neither
      // this object nor those read before the error may stay.
      makeObject(target);
      // Two of the cases expect the same warning, so without this the second could pass on the
      // message the first one printed.
      printed().clear();
      EXPECT_FALSE(target->loadScene(name.c_str()));
      EXPECT_TRUE(wasPrinted(c.warning));
      EXPECT_TRUE(wasPrinted("plxSceneGraph::loadScene() - Could not read SceneGraph contents from file '" + name +
                             "' for Scene-Load."));
      EXPECT_EQ(target->getSceneObjectCount(), 0u);
   }
   // Still unset after all the cases, so the refused class did not get as far as onAdd.
   EXPECT_STREQ(Con::getVariable("$plxMadeScriptObject"), "");
}

TEST_F(PlxFileTest, SavingDeletesWhatWaitsForASafeDeleteFirst)
{
   plxSceneGraph* scene = makeScene("PlxSavedScene");
   makeObject(scene);
   plxSceneObject* doomed = makeObject(scene);
   // Copied now because the object is gone by the time its id is checked.
   const std::string doomedId = doomed->getIdString();
   Con::evaluate("function PlxSavedScene::onSafeDelete(%this, %id) { $plxSafeDeleted = %id; }");
   // This only marks the object for deletion. The save must carry that out first, with its script
   // callback, or the file would hold an object about to vanish.
   doomed->safeDeleteObject();
   ASSERT_TRUE(scene->saveScene("scenes/saved.scn"));
   EXPECT_EQ(std::string(Con::getVariable("$plxSafeDeleted")), doomedId);
   EXPECT_EQ(Sim::findObject(doomedId.c_str()), nullptr);
   // One object counted in the file.
   EXPECT_EQ(mDir.get("scenes/saved.scn").substr(48, 4), (Bytes() << U32(1)).str());

   // A path outside the game's directory can't be opened for writing, and the save reports that by
   // returning false.
   EXPECT_FALSE(scene->saveScene("/tmp/outside.scn"));
   EXPECT_TRUE(wasPrinted("plxSceneGraph::saveScene() - Could not open File '/tmp/outside.scn' for Scene-Save."));
}

TEST_F(PlxFileTest, ScenesWrittenAsScriptGetTheirMountsBackAfterPostInit)
{
   Con::evaluate("new plxSceneGraph(PlxTextScene);"
                 "$plxBase = new plxSceneObject() { scenegraph = PlxTextScene; Position = \"4 0\"; };"
                 "$plxRider = new plxSceneObject() { scenegraph = PlxTextScene; };"
                 "$plxRider.mount($plxBase, \"1 0\");"
                 "PlxTextScene.save(\"scenes/text.cs\");");
   const std::string text = mDir.get("scenes/text.cs");
   // The scene's own tile map is first in the list (number 1) but is not
   // written: the rebuilt scene makes its own.
   EXPECT_EQ(text.find("plxTileMap"), std::string::npos) << text;
   // The numbers follow list order with the tile map as 1, so the base is 2 and the rider 3. The
   // rider's mountToID then names the base by its number.
   EXPECT_NE(text.find("mountID = \"2\";"), std::string::npos) << text;
   EXPECT_NE(text.find("mountID = \"3\";"), std::string::npos) << text;
   EXPECT_NE(text.find("mountToID = \"2\";"), std::string::npos) << text;
   // The numbers are taken away again once written.
   plxSceneObject* rider = dynamic_cast<plxSceneObject*>(Sim::findObject(Con::getVariable("$plxRider")));
   ASSERT_NE(rider, nullptr);
   EXPECT_EQ(get(rider, "mountID"), "");
   EXPECT_EQ(get(rider, "mountToID"), "");

   // The old scene has to go first so that the name finds the rebuilt one. The script just creates
   // objects with their numbers; performPostInit comes last because mounts can be joined once both
   // ends exist.
   Con::evaluate("PlxTextScene.delete(); exec(\"scenes/text.cs\"); PlxTextScene.performPostInit();");
   plxSceneGraph* rebuilt = dynamic_cast<plxSceneGraph*>(Sim::findObject("PlxTextScene"));
   ASSERT_NE(rebuilt, nullptr);
   ASSERT_EQ(rebuilt->getSceneObjectCount(), 3u);
   EXPECT_EQ(rebuilt->getSceneObjectAt(0), rebuilt->getGlobalTileMap());
   plxSceneObject* base = rebuilt->getSceneObjectAt(1);
   rider = rebuilt->getSceneObjectAt(2);
   EXPECT_EQ(rider->getMountParent(), base);
   // The base is at x = 4 and the mount offset of 1 places the rider 5 units further along, which
   // gives 9. The position is thus worked out from the restored mount.
   EXPECT_VEC_NEAR(rider->getPosition(), 9, 0);
   EXPECT_EQ(get(rider, "mountToID"), "");
   EXPECT_EQ(get(base, "mountID"), "");
   EXPECT_EQ(plxSceneGraph::getLastAddedSceneGraph(), nullptr);
}

TEST_F(PlxTest, ScenesTakeTheirContainerAndRatesFromTheirConfigDatablock)
{
   Con::evaluate("datablock plxSceneGraphDatablock(PlxSceneConfig) { containerBinSize = 5; containerBinCount = 32;"
                 " lastInFrontSorting = false; scenePhysicsTargetFPS = 30; scenePhysicsMaxIterations = 6;"
                 " scenePhysicsFPSActive = true; };"
                 "new plxSceneGraph(PlxConfigured) { config = PlxSceneConfig; };"
                 "datablock plxSceneGraphDatablock(PlxNoBins) { containerBinCount = 0; };"
                 "new plxSceneGraph(PlxUnbinned) { config = PlxNoBins; };");
   plxSceneGraph* scene = dynamic_cast<plxSceneGraph*>(Sim::findObject("PlxConfigured"));
   ASSERT_NE(scene, nullptr);
   EXPECT_EQ(scene->getContainer().getBinSize(), 5.0f);
   EXPECT_EQ(scene->getContainer().getBinCount(), 32u);
   EXPECT_FALSE(scene->getLastInFrontSorting());
   EXPECT_EQ(scene->getScenePhysicsTargetFPS(), 30.0f);
   EXPECT_EQ(scene->getScenePhysicsMaxIterations(), 6);
   EXPECT_TRUE(scene->getScenePhysicsFPSActive());
   // The scene's own tile map took serial -1.
   EXPECT_EQ(makeObject(scene)->getSceneOrderSerial(), -2);

   // A datablock with no bins is refused; the scene keeps the defaults.
   plxSceneGraph* unbinned = dynamic_cast<plxSceneGraph*>(Sim::findObject("PlxUnbinned"));
   ASSERT_NE(unbinned, nullptr);
   // The bin size in the message is the datablock's default of 20, as the script sets just the
   // count to 0.
   EXPECT_TRUE(wasPrinted("plxSceneGraph::initialise() - Invalid container bin size (20.000000) or bin count (0)!"));
   EXPECT_EQ(unbinned->getContainer().getBinCount(), 256u);
}

namespace
{
/// A layer's objects by their serials, back to front.
std::vector<plxSceneObject*> layerByOrder(plxSceneGraph* scene, S32 layer)
{
   std::vector<plxSceneObject*> objects;
   for (plxSceneObject* object : objectsOf(scene))
      if (object->getLayer() == layer)
         objects.push_back(object);
   // Objects may share a serial. A stable sort leaves those in list order, so two calls give the
   // same sequence as long as the list itself has not changed.
   std::stable_sort(objects.begin(), objects.end(), [](plxSceneObject* a, plxSceneObject* b) {
      return a->getSceneOrderSerial() < b->getSceneOrderSerial();
   });
   return objects;
}
}

TEST_F(PlxFileTest, SavedOrderCountersAtTheEndOfTheirRangeStillPlaceNewcomersLast)
{
   // A scene file may carry any counter: one at the end of its range would
   // be stepped past by the next object placed. Every layer keeps its order
   // and the newcomers still draw in front of what was there (behind it,
   // without last-in-front sorting), in the order they came.
   struct Case
   {
      bool lastInFront;
      S32 counter;
   };
   // INT_MAX and INT_MIN leave no step at all in the direction their sorting counts. INT_MAX - 1
   // leaves one, so the range runs out partway through the newcomers instead of at the first.
   for (const Case& c : {Case{true, INT_MAX}, Case{false, INT_MIN}, Case{true, INT_MAX - 1}}) {
      SCOPED_TRACE(testing::Message() << "last in front " << c.lastInFront << ", counter " << c.counter);
      plxSceneGraph* saved = makeScene();
      ASSERT_TRUE(saved->initialise(20.0f, 8, true, c.lastInFront));
      std::vector<plxSceneObject*> made;
      for (S32 i = 0; i < 5; i++)
         made.push_back(makeObject(saved));
      made[4]->setLayer(1);
      // Makes a tie in layer 0. Renumbering a layer to gain room must not pull equal serials
      // apart, and this gives the test a pair to watch.
      made[3]->setSceneOrderSerial(made[0]->getSceneOrderSerial());
      std::string record = written([&](Stream& s) { return saved->saveStream(s, saved->nextSerialiseKey(), 1); });
      // After the header, the version, the bin size and count and the two
      // sorting flags.
      patch(record, 18, c.counter);
      // The temporary stream closes at the end of this statement, so the bytes are on disk before
      // the load. As the file is written without the resource manager, it is told of it by hand.
      std::ofstream("patched.scn", std::ios::binary) << record;
      ResourceManager->noteWritten("patched.scn");

      plxSceneGraph* scene = makeScene();
      ASSERT_TRUE(scene->loadScene("patched.scn"));
      // The draw order of layer 0 is kept from here on, that of layer 1 not.
      ASSERT_TRUE(scene->setLayerDrawOrder(layerByOrder(scene, 0)[1], plxSceneGraph::DrawOrderForward));
      std::vector<plxSceneObject*> layers[2] = {layerByOrder(scene, 0), layerByOrder(scene, 1)};
      const std::vector<plxSceneObject*> loaded = layers[0];
      std::vector<bool> ties;
      for (size_t i = 1; i < loaded.size(); i++)
         ties.push_back(loaded[i]->getSceneOrderSerial() == loaded[i - 1]->getSceneOrderSerial());
      // Guards the test itself: if the load or the reordering had removed the tie, the later check
      // on equal serials would prove nothing.
      ASSERT_EQ(std::count(ties.begin(), ties.end(), true), 1);
      plxSceneObject* first = makeObject(scene);
      plxSceneObject* second = makeObject(scene);
      // Moving the middle newcomer to the other layer puts both layers to the test, and splits the
      // two that stay in layer 0 by one step of the counter.
      second->setLayer(1);
      plxSceneObject* third = makeObject(scene);
      if (c.lastInFront) {
         layers[0].insert(layers[0].end(), {first, third});
         layers[1].push_back(second);
      } else {
         // Counting down, the third object lies behind the first, so the newest comes at the very
         // front of the back-to-front list.
         layers[0].insert(layers[0].begin(), {third, first});
         layers[1].insert(layers[1].begin(), second);
      }
      for (S32 layer = 0; layer < 2; layer++)
         EXPECT_EQ(layerByOrder(scene, layer), layers[layer]) << "layer " << layer;
      // Compares neighbours in the order noted before the newcomers joined. Serial values may
      // change, but whether a pair is equal may not: ties[i - 1] belongs to objects i - 1 and i.
      for (size_t i = 1; i < loaded.size(); i++)
         EXPECT_EQ(loaded[i]->getSceneOrderSerial() == loaded[i - 1]->getSceneOrderSerial(), ties[i - 1])
            << "equal serials stay equal, others apart, at " << i;
      EXPECT_NE(first->getSceneOrderSerial(), third->getSceneOrderSerial());
      saved->deleteObject();
      scene->deleteObject();
   }
}

TEST_F(PlxTest, ASceneStreamWithTheLowestCounterLoadsAndPlacesTheNextObjectBehind)
{
   // A scene record found by fuzzing: its counter is the lowest 32-bit
   // number, without last-in-front sorting, and it is read as the fuzz
   // target reads it (no scene load in progress, so every object read is
   // placed with the next serial as it joins).
   static const U8 found[] = {
      0x32, 0x44, 0x53, 0x47, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xa0, 0x41, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x80, 0x3f, 0x01, 0x00, 0x60, 0x60, 0x00, 0x00, 0x0c, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0xc8, 0x42, 0x3f, 0x00, 0x00, 0xa0, 0x42, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x0e, 0x70,
      0x6c, 0x78, 0x53, 0x63, 0x65, 0x6e, 0x65, 0x4f, 0x62, 0x6a, 0x65, 0x63, 0x74, 0x01, 0x00, 0x00, 0x00, 0x32,
      0x44, 0x53, 0x4f, 0x0b, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x25, 0x00, 0x30, 0x00, 0x00, 0x06, 0x01, 0x00, 0x00, 0x00, 0x32, 0x44, 0x53, 0x4f, 0x0b, 0x00, 0x08,
      0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55, 0xfd, 0x62, 0x43, 0xf6, 0x00, 0x00,
      0x00, 0xa2, 0x00, 0x00, 0x00, 0x01, 0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x01,
      0x02, 0x03, 0x00, 0x00, 0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x03,
      0x00, 0x00, 0x00, 0x32, 0x44, 0x53, 0x4f, 0x00, 0x00, 0x0b};
   plxSceneGraph* scene = makeScene();
   // Starts with last-in-front sorting on, so the check after the load shows that the record's own
   // flag was taken over.
   ASSERT_TRUE(scene->initialise(20.0f, 8, true, true));
   makeObject(scene);
   Reader in(std::string(reinterpret_cast<const char*>(found), sizeof(found)));
   Vector<plxSceneObject*> loaded;
   Sim::DeleteGuard guard;
   // The record may be refused partway through, and that is accepted here. The scene is then
   // emptied by hand, since loadStream is called directly and not through loadScene.
   if (!scene->loadStream(in.stream, plxLoadContext{scene, &loaded, false}))
      scene->clearSceneObjects(true);
   EXPECT_FALSE(scene->getLastInFrontSorting());
   // Whatever the record left, the next object draws behind it.
   plxSceneObject* next = makeObject(scene);
   for (plxSceneObject* object : objectsOf(scene)) {
      // Serials are compared within one layer, as objects of other layers have no bearing on what
      // draws behind what here. The strict less-than also rules out a shared serial.
      if (object != next && object->getLayer() == next->getLayer()) {
         EXPECT_LT(next->getSceneOrderSerial(), object->getSceneOrderSerial());
      }
   }
}
