/*
 * Drives the object model from C++ and checks ids, names and paths, class and field tables, delete
 * notifications, the dump commands and saving. Tests build objects through the SimTest fixture,
 * act on them directly or through call and callFn, then compare the results and the printed
 * console lines. Two small classes support them: one records delete notifications, the other
 * declares the kinds of field that the field and save tests need. Ids are handed out in sequence,
 * so a test expecting exact ids depends on the order in which it makes objects. The save tests
 * also need a live resource manager and a temporary game folder as working directory.
 */
#include "support/tempDir.h"
#include <algorithm>
#include <filesystem>

#include "core/resManager.h"
#include "support/simFixture.h"

namespace
{
// Keeps the address of each object whose deletion it is told of, in the order told. The objects
// are on their way out by then, so tests compare these pointers but must not follow them.
class Watcher : public SimObject
{
public:
   std::vector<SimObject*> told;
   void onDeleteNotify(SimObject* object) override { told.push_back(object); }
};

// Has an array, a file name and a plain string, so that element bounds, path rewriting and
// ordinary text can be tested on one class.
class FieldHolder : public SimObject
{
   typedef SimObject Parent;

public:
   const char* arr[3] = {};
   const char* file = nullptr;
   const char* label = nullptr;
   DECLARE_CONOBJECT(FieldHolder);
   static void declareFields()
   {
      // Parent fields go first; ClassRepresentations expects the SimObject group ahead of this
      // one.
      Parent::declareFields();
      // The group shows up in the field list as two marker entries, with the space turned into an
      // underscore: Game_Settings_begingroup and Game_Settings_endgroup.
      addGroup("Game Settings");
      // The count must equal the size of arr, because an index below it is taken as an element at
      // this offset.
      addField("arr", TypeString, Offset(arr, FieldHolder), 3);
      addField("file", TypeFilename, Offset(file, FieldHolder));
      addField("label", TypeString, Offset(label, FieldHolder));
      endGroup("Game Settings");
   }
};
IMPLEMENT_CONOBJECT(FieldHolder);
}

TEST_F(SimTest, ClassRepresentations)
{
   SimObject* made = dynamic_cast<SimObject*>(AbstractClassRep::create("SimObject"));
   EXPECT_NE(made, nullptr);
   // The object was never registered, so a plain delete ends it; registered ones go through
   // deleteObject.
   delete made;
   // Class names are matched by case here, unlike object names, which IdsAndNames finds in any
   // case.
   EXPECT_EQ(AbstractClassRep::create("simobject"), nullptr);

   std::vector<std::string> names;
   for (const AbstractClassRep::Field& f : FieldHolder::getStaticClassRep()->getFieldList())
      names.push_back(f.pFieldname);
   std::vector<std::string> expected = {"SimBase_begingroup", "canSaveDynamicFields", "internalName",
                                        "SimBase_endgroup",   "Game_Settings_begingroup", "arr",
                                        "file",               "label",              "Game_Settings_endgroup"};
   EXPECT_EQ(names, expected);
   // Two markers and two fields make the 4: SimGroup lists what it inherits and adds nothing.
   EXPECT_EQ(SimGroup::getStaticClassRep()->getFieldList().size(), 4u);

   // Datablock classes have ids in their own table; an id past its end makes nothing.
   const S32 id = SimDataBlock::getStaticClassRep()->getClassId(0);
   U32 count = AbstractClassRep::getNetClassCount(0, AbstractClassRep::NetClassTypeDataBlock);
   EXPECT_GE(id, 0);
   EXPECT_LT(U32(id), count);
   // Valid ids run from 0 to count - 1, which makes count itself the first one past the end.
   EXPECT_EQ(AbstractClassRep::create(0, 1, count), nullptr);
   ConsoleObject* block = AbstractClassRep::create(0, 1, U32(id));
   ASSERT_NE(block, nullptr);
   EXPECT_EQ(block->getClassRep(), SimDataBlock::getStaticClassRep());
   delete block;
}

TEST_F(SimTest, IdsAndNames)
{
   SimObject* first = make();
   // The startup objects hold the ids just below, DataBlockGroup having 1041, so the first object
   // a test makes gets 1042. Making another object before this line would shift the number.
   EXPECT_EQ(first->getId(), 1042u);
   SimObject* fixed = new SimObject;
   EXPECT_TRUE(fixed->registerObject(5000u));
   // Registering under a chosen id leaves the running counter alone: the next object gets 1043,
   // not 5001.
   EXPECT_EQ(make()->getId(), 1043u);

   SimObject* upper = make("Foo");
   SimObject* lower = make("foo");
   // Names are interned without regard to case, so both objects share one string and the pointers
   // themselves are equal.
   EXPECT_EQ(upper->getName(), lower->getName());
   EXPECT_EQ(Sim::findObject("FOO"), lower);
   // Assigning a name again, even the same one, makes the object the newest holder, and lookups
   // prefer the newest.
   upper->assignName("Foo");
   EXPECT_EQ(Sim::findObject("foo"), upper);
   lower->deleteObject();
   EXPECT_EQ(Sim::findObject("foo"), upper);
   EXPECT_EQ(Sim::findObject("5000"), fixed);
   // A name that starts with digits is looked up as an id, and what follows the digits is ignored.
   EXPECT_EQ(Sim::findObject("1042abc"), first);

   // Many names: the dictionary grows and still finds the newest.
   for (int i = 0; i < 80; i++)
      make("Crowd");
   SimObject* last = make("Crowd");
   EXPECT_EQ(Sim::findObject("crowd"), last);

   // Objects of one name leaving in any order (the oldest, the newest, from
   // between): the name finds the newest left, in the global dictionary
   // and in its group's.
   SimGroup* pack = make<SimGroup>("Pack");
   std::vector<SimObject*> alike;
   for (int i = 0; i < 100; i++)
      alike.push_back(make("Alike", pack));
   for (size_t step = 0; !alike.empty(); step++) {
      // Cycles through oldest, newest and middle. With 100 objects, step 0 removes index 0, step 1
      // removes index 98 of the 99 left, and step 2 removes index 49 of the 98 left.
      const size_t at = step % 3 == 0 ? 0 : step % 3 == 1 ? alike.size() - 1 : alike.size() / 2;
      alike[at]->deleteObject();
      alike.erase(alike.begin() + std::ptrdiff_t(at));
      // Erasing keeps the vector in creation order, so its back is the newest survivor. After the
      // last deletion the name must find nothing.
      SimObject* newest = alike.empty() ? nullptr : alike.back();
      ASSERT_EQ(Sim::findObject("Alike"), newest) << "step " << step;
      ASSERT_EQ(Sim::findObject("Pack/Alike"), newest) << "step " << step;
   }
}

TEST_F(SimTest, StartupObjectsAndPaths)
{
   EXPECT_EQ(Sim::findObject("RootGroup"), Sim::getRootGroup());
   // As a signed number this id is -1, which is how scripts see the root group.
   EXPECT_EQ(Sim::getRootGroup()->getId(), 0xFFFFFFFFu);
   EXPECT_EQ(Sim::findObject("ActiveActionMapSet")->getId(), 1027u);
   EXPECT_EQ(Sim::findObject("1035"), rootGroup<SimGroup>("GuiGroup"));
   EXPECT_EQ(Sim::findObject("DataBlockGroup")->getId(), 1041u);
   EXPECT_EQ(std::string(Sim::getDataBlockGroup()->getClassName()), "SimGroup");
   EXPECT_EQ(Sim::findObject("/GuiGroup"), rootGroup<SimGroup>("GuiGroup"));
   EXPECT_EQ(Sim::findObject("guigroup"), rootGroup<SimGroup>("GuiGroup"));
   // An owner started again in the same run keeps its group.
   EXPECT_EQ(Sim::addRootGroup<SimGroup>("GuiGroup", 1035), rootGroup<SimGroup>("GuiGroup"));
   EXPECT_EQ(Sim::findRootGroup("GuiGroup/PathChild"), nullptr);

   SimObject* control = make("PathChild", rootGroup<SimGroup>("GuiGroup"));
   EXPECT_EQ(Sim::findObject("GuiGroup/PathChild"), control);
   // A path may begin with an id, and its later steps ignore case as plain names do.
   EXPECT_EQ(Sim::findObject("1035/pathchild"), control);
   EXPECT_EQ(Sim::findObject("/GuiGroup/PathChild"), control);
   SimObject* inSet = make("SetMember");
   rootGroup("LightSet")->addObject(inSet);
   // Paths also step through plain sets, which list a member without being its group.
   EXPECT_EQ(Sim::findObject("LightSet/SetMember"), inSet);

   // Looking up unknown names must not intern them, or each failed lookup would leave a string in
   // the table for good. The count is taken before both lookups and compared after.
   U32 interned = StringTable->getCount();
   EXPECT_EQ(callFn({"nameToID", "NeverSeenBeforeName"}), "-1");
   EXPECT_EQ(callFn({"isObject", "GuiGroup/NeverSeenEither"}), "0");
   EXPECT_EQ(StringTable->getCount(), interned);
   EXPECT_EQ(callFn({"isObject", "0"}), "0");
   EXPECT_EQ(callFn({"isObject", ""}), "0");
   EXPECT_EQ(callFn({"nameToID", "GuiGroup"}), "1035");
}

TEST_F(SimTest, DynamicAndDeclaredFieldsByName)
{
   FieldHolder* o = make<FieldHolder>();
   o->setDataField(name("color"), nullptr, "red");
   EXPECT_EQ(call(o, {"getDynamicFieldCount"}), "1");
   EXPECT_EQ(call(o, {"getDynamicField", "0"}), "color\tred");
   // Storing an empty value removes a dynamic field, so the count falls back to 0.
   o->setDataField(name("color"), nullptr, "");
   EXPECT_EQ(call(o, {"getDynamicFieldCount"}), "0");
   EXPECT_EQ(call(o, {"getDynamicField", "3"}), "");
   EXPECT_TRUE(wasPrinted("Invalid dynamic field index passed to SimObject::getDynamicField!"));

   // On a field that no class declares, the index is joined to the name: "pos" with "2" is stored
   // as "pos2".
   o->setDataField(name("pos"), "2", "1 2");
   EXPECT_EQ(call(o, {"getFieldValue", "pos2"}), "1 2");

   o->setDataField(name("arr"), "1", "9");
   EXPECT_STREQ(o->arr[1], "9");
   EXPECT_EQ(std::string(o->getDataField(name("arr"), "1")), "9");
   EXPECT_EQ(std::string(o->getDataField(name("arr"), nullptr)), "");
   // The array has three elements, so index 3 is the first outside it and reads as empty.
   EXPECT_EQ(std::string(o->getDataField(name("arr"), "3")), "");
   o->setDataField(name("arr"), "5", "1"); // out of range: nothing stored, no dynamic field
   EXPECT_EQ(call(o, {"getDynamicFieldCount"}), "1");

   // Group markers sit in the field list but hold no value. Writing to one must not create a
   // dynamic field either, so the count stays at the 1 that pos2 accounts for.
   o->setDataField(name("Game_Settings_begingroup"), nullptr, "x");
   EXPECT_EQ(call(o, {"getDynamicFieldCount"}), "1");

   // The copy is never registered: fields can be copied into such an object, declared and dynamic
   // alike.
   FieldHolder* copy = new FieldHolder;
   copy->assignFieldsFrom(o);
   EXPECT_STREQ(copy->arr[1], "9");
   EXPECT_EQ(std::string(copy->getDataField(name("pos2"), nullptr)), "1 2");
   delete copy;

   EXPECT_EQ(call(o, {"getGroup"}), "-1");
   EXPECT_EQ(call(o, {"getType"}), "0");
   EXPECT_EQ(call(o, {"isMemberOfClass", "simobject"}), "1");
   EXPECT_EQ(call(rootGroup<SimGroup>("GuiGroup"), {"isMemberOfClass", "SimSet"}), "1");
   EXPECT_EQ(call(o, {"isMethod", "getId"}), "1");
   EXPECT_EQ(call(o, {"isMethod", "noSuchMethod"}), "0");
   // The -1 from getGroup above is also the root group's id; this check shows that the object is
   // not in that group.
   EXPECT_EQ(call(o, {"isChildOfGroup", "RootGroup"}), "0");
}

TEST_F(SimTest, NotificationsAndReferences)
{
   Watcher* watcher = make<Watcher>();
   SimObject* watched = make();
   watcher->deleteNotify(watched);
   // The reference does not keep its object alive: it turns null when the object is deleted.
   SimObjectPtr<SimObject> ref = watched;
   watched->deleteObject();
   EXPECT_EQ(watcher->told.size(), 1u);
   EXPECT_TRUE(ref.isNull());

   Watcher* early = make<Watcher>();
   SimObject* other = make();
   early->deleteNotify(other);
   early->deleteObject();
   other->deleteObject(); // must tell nobody (the watcher is gone)
   watcher->deleteObject();
}

// Watches and references leave their lists without a search: each side of
// a watch must still lead to the other, whatever the order entries come and
// go in, and a dropped entry must never be met again.
TEST_F(SimTest, WatchesAndReferencesLeaveInAnyOrder)
{
   SimObject* watched = make();
   std::vector<SimObjectPtr<SimObject>> refs(6);
   for (auto& ref : refs)
      ref = watched;
   Watcher* watchers[3] = {make<Watcher>(), make<Watcher>(), make<Watcher>()};
   for (Watcher* w : watchers)
      w->deleteNotify(watched);
   // From the middle, the head and the tail of the list.
   refs[3] = nullptr;
   refs[5] = nullptr;
   refs[0] = nullptr;
   watchers[1]->clearNotify(watched);
   watchers[2]->clearNotify(watched);
   watchers[1]->clearNotify(watched); // no watch left: nothing happens
   // An object watching itself holds both sides on one list.
   watched->deleteNotify(watched);
   Watcher* gone = make<Watcher>();
   gone->deleteNotify(watched);
   gone->deleteObject(); // its side of the watch goes with it
   // Still attached here are refs 1, 2 and 4, the first watcher and the object's watch on itself.
   // Deletion has to clear or tell each of them while taking entries off the same list.
   watched->deleteObject();
   // The one watcher left is told exactly once; the object is gone, and only its address is
   // compared.
   EXPECT_EQ(watchers[0]->told, std::vector<SimObject*>{watched});
   EXPECT_TRUE(watchers[1]->told.empty() && watchers[2]->told.empty());
   for (auto& ref : refs)
      EXPECT_TRUE(ref.isNull());
   for (Watcher* w : watchers)
      w->deleteObject();
}

// The id table grows as objects are added: every object is still found by
// its id, ids that once shared a bucket included, as objects come and go.
TEST_F(SimTest, IdLookupsHoldAsTheTableGrows)
{
   std::vector<SimObject*> objects;
   // Ids 4096 apart shared a bucket of the first table.
   for (SimObjectId id : {200000u, 204096u, 208192u, 212288u}) {
      SimObject* o = new SimObject;
      ASSERT_TRUE(o->registerObject(id));
      objects.push_back(o);
   }
   for (int i = 0; i < 20000; i++)
      objects.push_back(make());
   // Indices 0 and 2 lose ids 200000 and 208192, so the old shared bucket is left with its second
   // and fourth entries. The slots are set to null rather than erased, which keeps indices 1 and 3
   // good for the checks below.
   for (size_t i = 0; i < objects.size(); i += 2) {
      objects[i]->deleteObject();
      objects[i] = nullptr;
   }
   // The second batch is added after the deletions, so the table has to take new entries where
   // others have left.
   for (int i = 0; i < 20000; i++)
      objects.push_back(make());
   for (SimObject* o : objects)
      if (o) {
         EXPECT_EQ(Sim::findObject(o->getId()), o);
         EXPECT_EQ(Sim::findObject(o->getIdString()), o);
      }
   EXPECT_EQ(Sim::findObject(SimObjectId(200000)), nullptr);
   EXPECT_EQ(Sim::findObject(SimObjectId(204096)), objects[1]);
   EXPECT_EQ(Sim::findObject(SimObjectId(212288)), objects[3]);
   for (SimObject* o : objects)
      if (o)
         o->deleteObject();
}

TEST_F(SimTest, DumpListsFieldsAndMethods)
{
   SimObject* o = make("Dumped");
   o->setDataField(name("zeta"), nullptr, "1");
   o->setDataField(name("Alpha"), nullptr, "a\"b");
   call(o, {"dump"});
   std::vector<std::string> out = lines();
   // Gives the index of the first line equal to the text, or out.size() when there is none. That
   // is why the last check against out.size() proves that the getId line was printed.
   auto at = [&](const std::string& text) { return std::find(out.begin(), out.end(), text) - out.begin(); };
   EXPECT_LT(at("Member Fields:"), at("  canSaveDynamicFields = \"1\""));
   EXPECT_LT(at("Tagged Fields:"), at("  Alpha = \"a\\\"b\""));
   // Alpha was set after zeta yet is listed first, so the order is not that of assignment.
   EXPECT_LT(at("  Alpha = \"a\\\"b\""), at("  zeta = \"1\""));
   EXPECT_LT(at("Methods:"), at("  getId() - obj.getId()"));
   EXPECT_LT(at("  getId() - obj.getId()"), long(out.size()));

   // Drops the output of the first dump, since the next check compares the whole list of lines.
   printed().clear();
   call(rootGroup<SimGroup>("GuiGroup"), {"dumpClassHierarchy"});
   EXPECT_EQ(lines(), (std::vector<std::string>{"SimGroup ->", "SimSet ->", "SimObject ->"}));
}

namespace
{
// Saving writes through the resource manager, into a game folder that is the
// working directory, as a script names its files.
class SaveTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      // The fixture's members are built before SetUp runs, so the game folder is already the
      // working directory here.
      ResourceManager::create();
   }
   void TearDown() override
   {
      // Undoes SetUp in reverse, while the Sim is still up.
      ResourceManager::destroy();
      SimTest::TearDown();
   }

   // Must stay declared before inside, which is built from its path. Members are destroyed in
   // reverse, so inside ends while the folder still exists.
   TempDir dir;
   InsideDir inside{dir.path() + "/game"};
};
}

TEST_F(SaveTest, SaveWritesDeclarationsBetweenMarkers)
{
   SimObject* o = make("Foo");
   o->setDataField(name("internalName"), nullptr, "inner");
   o->setDataField(name("speed"), nullptr, "fast");
   dir.put("game/data/obj.cs", "// head\n//--- OBJECT WRITE BEGIN ---\nold\n//--- OBJECT WRITE END ---\n// tail\n");
   EXPECT_EQ(call(o, {"save", "data/obj.cs"}), "1");
   // The text comes back with CRLF line ends, kept lines included. Declared fields are indented by
   // three spaces and dynamic ones by six.
   std::string expected = "// head\r\n//--- OBJECT WRITE BEGIN ---\r\nnew SimObject(Foo) {\r\n"
                          "   canSaveDynamicFields = \"1\";\r\n   internalName = \"inner\";\r\n"
                          "      speed = \"fast\";\r\n};\r\n//--- OBJECT WRITE END ---\r\n// tail\r\n";
   EXPECT_EQ(dir.get("game/data/obj.cs"), expected);
   // A second save replaces the block it finds, so the file comes out the same instead of gaining
   // another block.
   EXPECT_TRUE(o->save("data/obj.cs"));
   EXPECT_EQ(dir.get("game/data/obj.cs"), expected);
   EXPECT_EQ(std::string(Con::getVariable("$DocRoot")), "");
   // The file written beside it on the way is gone, and no longer known.
   EXPECT_EQ(ResourceManager->find("data/obj.cs.tmp"), nullptr);

   dir.put("game/data/plain.cs", "keep\n");
   EXPECT_TRUE(o->save("data/plain.cs"));
   // With no markers in the file, the block goes after the existing text. The 36 characters are 6
   // for "keep" and its line end plus 30 for the marker line.
   EXPECT_EQ(dir.get("game/data/plain.cs").substr(0, 36), "keep\r\n//--- OBJECT WRITE BEGIN ---\r\n");

   // Folders are made as the resource manager opens the file.
   EXPECT_TRUE(o->save("made/here/new.cs"));
   EXPECT_EQ(dir.get("game/made/here/new.cs").substr(0, 30), "//--- OBJECT WRITE BEGIN ---\r\n");
}

TEST_F(SaveTest, SaveQuotesHostileNamesAndSkipsBadFieldNames)
{
   // Written bare, this name would close the declaration and run quit() when the file is executed.
   // It has to come out as one quoted string, whereas a plain name such as Foo is written without
   // quotes.
   SimObject* o = make("x) {}; quit(); new SimObject(y");
   // A field name with a space cannot stand on the left of a script assignment, so the field is
   // left out and the rest is still saved.
   o->setDataField(name("bad name"), nullptr, "1");
   o->setDataField(name("good"), nullptr, "say \"hi\"\n");
   EXPECT_TRUE(o->save("data/o.cs"));
   std::string text = dir.get("game/data/o.cs");
   EXPECT_NE(text.find("new SimObject(\"x) {}; quit(); new SimObject(y\") {\r\n"), std::string::npos);
   EXPECT_NE(text.find("      good = \"say \\\"hi\\\"\\n\";\r\n"), std::string::npos);
   EXPECT_EQ(text.find("bad name"), std::string::npos);
}

TEST_F(SaveTest, SaveFailureLeavesTheFileAndRootsAlone)
{
   SimObject* o = make("Foo");
   // A known value, so that a failing save which changed the variable would show.
   Con::setVariable("$DocRoot", "keep");
   dir.put("outside.cs", "old\n");
   dir.put("game/blocker", "a file where a folder would be");
   // Has to outlive the cases table, which keeps only a pointer into this string.
   const std::string absolute = dir / "outside.cs";
   struct Case
   {
      const char* name;
      // Both kinds of failure answer 0; this tells them apart. Paths that leave the folder print
      // the refusal, as "data/../../outside.cs" does: its first ".." undoes "data" and its second
      // climbs out. "blocker/x.cs" stays inside but needs a folder where a file already stands, so
      // it fails without that message.
      bool warned;
   } cases[] = {
      {"../outside.cs", true},       {absolute.c_str(), true}, {"c:/outside.cs", true},
      {"data/../../outside.cs", true}, {"top.cs", false},      {"blocker/x.cs", false},
   };
   for (const Case& c : cases) {
      printed().clear();
      EXPECT_EQ(call(o, {"save", c.name}), "0") << c.name;
      EXPECT_EQ(wasPrinted(std::string("SimObject::save - refused '") + c.name +
                           "': files stay inside the game's folders"),
                c.warned)
         << c.name;
      EXPECT_EQ(std::string(Con::getVariable("$DocRoot")), "keep") << c.name;
   }
   EXPECT_EQ(dir.get("outside.cs"), "old\n");
   EXPECT_FALSE(std::filesystem::exists("c:"));
   EXPECT_FALSE(std::filesystem::exists("top.cs"));
   // A failed save must not leave its temporary file behind either.
   EXPECT_FALSE(std::filesystem::exists("top.cs.tmp"));
}

TEST_F(SaveTest, SaveWritesFileFieldsRelativeToTheFile)
{
   FieldHolder* o = make<FieldHolder>();
   o->file = StringTable->insert("mod/data/x.png");
   o->setDataField(StringTable->insert("arr"), "1", "4");
   EXPECT_TRUE(o->save("mod/data/levels/a.txt"));
   EXPECT_TRUE(o->save("mod/data/a.txt"));
   // The image lies outside the saved file's folder, so the path is written from the top folder,
   // with "~" in place of "mod". Saved from mod/data, the same image becomes "./x.png".
   EXPECT_NE(dir.get("game/mod/data/levels/a.txt").find("   file = \"~/data/x.png\";\r\n"), std::string::npos);
   std::string near = dir.get("game/mod/data/a.txt");
   EXPECT_NE(near.find("   file = \"./x.png\";\r\n"), std::string::npos);
   EXPECT_NE(near.find("   arr[1] = \"4\";\r\n"), std::string::npos);
   // Only the element that was set is written; unset ones are skipped.
   EXPECT_EQ(near.find("arr[0]"), std::string::npos);
}
