/*
 * Checks how script objects and groups build their namespace chain from name, class and
 * superclass, and when their onAdd and onRemove callbacks run. Native functions registered under
 * made-up class names stand in for script callbacks and append to one shared list, which the tests
 * that read it clear first.
 */
#include "support/simFixture.h"

namespace
{
std::vector<std::string>& calls()
{
   static std::vector<std::string> list;
   return list;
}

// N picks the tag, so the text tells which registration was called. argv[0] is the method and
// argv[1] the object's id; "found" means that the id still leads to this object while the callback
// runs.
template <int N>
void recordAs(SimObject* object, S32 argc, const char** argv)
{
   static const char* tags[] = {"Foo", "Bar", "Base", "Grp"};
   std::string text = std::string(tags[N]) + "::" + argv[0] + " " + argv[1];
   if (object)
      text += Sim::findObject(argv[1]) == object ? " found" : " missing";
   calls().push_back(text);
}

// Both fields are set before registration, because onAdd runs during it and is looked up through
// the class they name.
template <class T>
T* makeScript(const char* name, const char* cls, const char* super)
{
   T* object = new T;
   if (cls)
      object->setDataField(StringTable->insert("class"), nullptr, cls);
   if (super)
      object->setDataField(StringTable->insert("superClass"), nullptr, super);
   EXPECT_TRUE(object->registerObject(name));
   return object;
}

// Walks from the most specific namespace up to the root, with a space after each name.
std::string chainOf(SimObject* object)
{
   std::string out;
   for (Namespace* ns = object->getNamespace(); ns; ns = ns->getParent())
      out += std::string(ns->getName()) + " ";
   return out;
}
}

TEST_F(SimTest, ScriptObjectsLinkNameClassAndSuperclass)
{
   calls().clear();
   Con::addCommand("SoBar", "onAdd", recordAs<1>, "", 2, 2);
   Con::addCommand("SoBar", "onRemove", recordAs<1>, "", 2, 2);
   ScriptObject* o = makeScript<ScriptObject>("SoFoo", "SoBar", "SoBase");
   EXPECT_EQ(chainOf(o), "SoFoo SoBar SoBase ScriptObject SimObject ");
   EXPECT_EQ(calls(), (std::vector<std::string>{std::string("Bar::onAdd ") + o->getIdString() + " found"}));
   EXPECT_EQ(call(o, {"getClassName"}), "ScriptObject");

   ScriptObject* twin = makeScript<ScriptObject>(nullptr, "SoBar", "SoBase");
   o->deleteObject();
   // Deleting the first object must leave the links between the shared class namespaces whole for
   // its twin.
   EXPECT_EQ(chainOf(twin), "SoBar SoBase ScriptObject SimObject ");
   EXPECT_NE(twin->getNamespace()->lookup(StringTable->insert("onAdd")), nullptr);
   twin->deleteObject();
   // Two objects, each with one onAdd and one onRemove.
   EXPECT_EQ(calls().size(), 4u);

   ScriptObject* bare = makeScript<ScriptObject>(nullptr, nullptr, nullptr);
   EXPECT_EQ(chainOf(bare), "ScriptObject SimObject ");
   // internalName is a built-in field, so setting it adds no dynamic field.
   bare->setDataField(StringTable->insert("internalName"), nullptr, "hidden");
   EXPECT_EQ(call(bare, {"getDynamicFieldCount"}), "0");
   EXPECT_EQ(bare->getInternalName(), StringTable->insert("hidden"));
}

TEST_F(SimTest, LinkingANamespaceBelowItselfIsRefused)
{
   // An object named after an ancestor class must not make the chain circular.
   ScriptObject* o = makeScript<ScriptObject>("SimObject", nullptr, nullptr);
   // The link is refused, so the chain starts at the class and the object's name adds nothing to
   // it.
   EXPECT_EQ(chainOf(o), "ScriptObject SimObject ");
   // Looking up a missing method walks the whole chain, which would never end if it were circular.
   EXPECT_EQ(o->getNamespace()->lookup(StringTable->insert("noSuchMethod")), nullptr);
   o->deleteObject();
}

TEST_F(SimTest, ScriptGroupsSeeTheirMembersInOnRemove)
{
   calls().clear();
   // Static because a lambda used as a plain function pointer cannot capture. It is therefore
   // reset by hand.
   static U32 membersSeen;
   membersSeen = 0;
   Con::addCommand("SgGrp", "onRemove", [](SimObject* object, S32, const char**) {
      for (SimObject* member : *static_cast<SimSet*>(object))
         membersSeen += member->isProperlyAdded() ? 1 : 0;
   }, "", 2, 2);
   ScriptGroup* group = makeScript<ScriptGroup>(nullptr, "SgGrp", nullptr);
   group->addObject(make());
   group->addObject(make());
   EXPECT_EQ(call(group, {"getClassName"}), "ScriptGroup");
   EXPECT_EQ(call(group, {"isMemberOfClass", "SimGroup"}), "1");
   // Both members must still be registered when the group's onRemove walks them, so they are
   // removed only after it.
   group->deleteObject();
   EXPECT_EQ(membersSeen, 2u);
}

TEST_F(SimTest, ShutdownRunsOnRemoveOfLiveScriptObjects)
{
   calls().clear();
   Con::addCommand("SoLate", "onRemove", recordAs<0>, "", 2, 2);
   ScriptObject* o = makeScript<ScriptObject>(nullptr, "SoLate", nullptr);
   Sim::getRootGroup()->addObject(o);
   // Copied now, as the object is gone after the shutdown.
   std::string id = o->getIdString();
   Sim::shutdown();
   EXPECT_EQ(calls(), (std::vector<std::string>{"Foo::onRemove " + id + " found"}));
   // Starts the simulation again, since this test shut it down itself.
   Sim::init();
}
