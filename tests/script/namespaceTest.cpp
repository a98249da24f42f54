/*
 * Checks how a function name resolves through linked namespaces, through packages stacked over
 * them, and after links, packages or whole namespaces are taken away. Small native callbacks
 * return one fixed letter each, and callIn runs whatever a lookup finds, so the letter that comes
 * back shows which definition won. Many checks call a function, change a link or a package and
 * call it again, which proves that the change replaced an answer already given.
 */
#include <string>

#include "support/consoleFixture.h"

namespace
{
const char* retA(SimObject*, S32, const char**) { return "A"; }
const char* retB(SimObject*, S32, const char**) { return "B"; }
const char* retP(SimObject*, S32, const char**) { return "P"; }
const char* retQ(SimObject*, S32, const char**) { return "Q"; }

const char* callIn(Namespace* ns, const char* fn)
{
   Namespace::Entry* e = ns->lookup(StringTable->insert(fn, false));
   if (!e)
      return "<none>";
   // The callbacks are registered with limits 0, 0, which set no bound, so a call with two
   // arguments goes through.
   const char* argv[] = {fn, "0"};
   return e->execute(2, argv, &gInterpreterState);
}
}

TEST_F(ConsoleTest, LookupFindsTheNearestDefinitionThroughParents)
{
   Namespace* a = Con::lookupNamespace("NsLookA");
   Namespace* b = Con::lookupNamespace("NsLookB");
   Namespace* empty = Con::lookupNamespace("NsLookEmpty");
   EXPECT_TRUE(Con::linkNamespaces("NsLookA", "NsLookB"));
   EXPECT_TRUE(Con::classLinkNamespaces(b, empty));
   Con::addCommand("NsLookA", "both", retA, "", 0, 0);
   Con::addCommand("NsLookA", "onlyA", retA, "", 0, 0);
   EXPECT_STREQ(callIn(b, "both"), "A");
   // b has already answered "both" with A's function. The new definition has to displace that
   // answer, although namespace and function are spelt in another case here.
   Con::addCommand("nslookb", "BOTH", retB, "", 0, 0); // registration rebuilds tables
   EXPECT_STREQ(callIn(b, "both"), "B");
   EXPECT_STREQ(callIn(b, "onlyA"), "A");
   EXPECT_STREQ(callIn(a, "both"), "A");
   EXPECT_STREQ(callIn(empty, "Both"), "B");
   EXPECT_STREQ(callIn(empty, "missing"), "<none>");

   Vector<Namespace::Entry*> list;
   empty->getEntryList(&list);
   // Three functions are registered along the chain but two are listed, since B's "both" hides
   // A's. It reads "both" although B registered "BOTH": names are interned, and the first spelling
   // is kept.
   ASSERT_EQ(list.size(), 2u);
   EXPECT_STREQ(list[0]->mFunctionName, "both");
   EXPECT_EQ(list[0]->getNamespace(), b);
   EXPECT_STREQ(list[1]->mFunctionName, "onlyA");
}

TEST_F(ConsoleTest, ClassLinksRefuseASecondParentAndCountLinks)
{
   Namespace* child = Con::lookupNamespace("NsLinkChild");
   Namespace* p1 = Con::lookupNamespace("NsLinkP1");
   Namespace* p2 = Con::lookupNamespace("NsLinkP2");
   EXPECT_TRUE(child->classLinkTo(p1));
   // Linking to the same parent again succeeds and is counted, so child now needs two unlinks.
   EXPECT_TRUE(child->classLinkTo(p1));
   EXPECT_FALSE(child->classLinkTo(p2));
   EXPECT_TRUE(wasPrinted("Error: cannot change namespace parent linkage for NsLinkChild from NsLinkP1 to NsLinkP2."));
   EXPECT_EQ(child->getParent(), p1);

   // p2 is not the parent, so the count stays at two. The message names the parent that is linked,
   // p1, not the one passed in.
   EXPECT_FALSE(child->unlinkClass(p2));
   EXPECT_TRUE(wasPrinted("Error, cannot unlink namespace parent linkage for NsLinkChild for NsLinkP1."));
   // The count goes from 2 to 1 and the parent stays; the second unlink takes it to 0 and clears
   // the parent, after which p2 can be linked.
   EXPECT_TRUE(child->unlinkClass(p1));
   EXPECT_EQ(child->getParent(), p1);
   EXPECT_TRUE(child->unlinkClass(p1));
   EXPECT_EQ(child->getParent(), nullptr);
   // Relinking after an unlink is seen by lookups built before it.
   Con::addCommand("NsLinkP2", "viaP2", retP, "", 0, 0);
   EXPECT_STREQ(callIn(child, "viaP2"), "<none>");
   EXPECT_TRUE(child->classLinkTo(p2));
   EXPECT_STREQ(callIn(child, "viaP2"), "P");
}

TEST_F(ConsoleTest, ParentChangesReachEveryNamespaceBelow)
{
   Namespace* mid = Con::lookupNamespace("NsRelinkMid");
   Namespace* below = Con::lookupNamespace("NsRelinkBelow");
   Namespace* leaf = Con::lookupNamespace("NsRelinkLeaf");
   Namespace* pa = Con::lookupNamespace("NsRelinkPA");
   Namespace* pb = Con::lookupNamespace("NsRelinkPB");
   Con::addCommand("NsRelinkPA", "who", retA, "", 0, 0);
   Con::addCommand("NsRelinkPB", "who", retB, "", 0, 0);
   Con::addCommand("NsRelinkBelow", "own", retQ, "", 0, 0);
   EXPECT_TRUE(below->classLinkTo(mid));
   EXPECT_TRUE(mid->classLinkTo(pa));
   EXPECT_TRUE(leaf->classLinkTo(pa));
   EXPECT_STREQ(callIn(below, "who"), "A");
   EXPECT_STREQ(callIn(leaf, "who"), "A");

   // A namespace with another below it: tables built below see the change.
   EXPECT_TRUE(mid->unlinkClass(pa));
   EXPECT_STREQ(callIn(below, "who"), "<none>");
   EXPECT_TRUE(mid->classLinkTo(pb));
   EXPECT_STREQ(callIn(below, "who"), "B");
   EXPECT_STREQ(callIn(below, "own"), "Q");

   // A leaf: its own lookups change, the others' stay.
   EXPECT_TRUE(leaf->unlinkClass(pa));
   EXPECT_STREQ(callIn(leaf, "who"), "<none>");
   EXPECT_TRUE(leaf->classLinkTo(pb));
   EXPECT_STREQ(callIn(leaf, "who"), "B");
   EXPECT_STREQ(callIn(pa, "who"), "A");
   EXPECT_STREQ(callIn(below, "who"), "B");
   // Each round starts with leaf linked to pb. For i = 0 it moves to pa, answers "A" and is put
   // back on pb; for i = 1 it is unlinked from pb and linked to it again, answering "B". Without
   // the step back after an even round, the next unlinkClass(pb) would fail.
   for (int i = 0; i < 50; i++) {
      EXPECT_TRUE(leaf->unlinkClass(pb));
      EXPECT_TRUE(leaf->classLinkTo(i % 2 ? pb : pa));
      EXPECT_STREQ(callIn(leaf, "who"), i % 2 ? "B" : "A");
      if (i % 2 == 0) {
         EXPECT_TRUE(leaf->unlinkClass(pa));
         EXPECT_TRUE(leaf->classLinkTo(pb));
      }
   }
}

TEST_F(ConsoleTest, ManyNamespacesStayDistinctByNameAndPackage)
{
   std::vector<Namespace*> made;
   for (int i = 0; i < 2000; i++)
      made.push_back(Namespace::find(name(("NsMany" + std::to_string(i)).c_str()), i % 3 ? nullptr : name("NsManyPkg")));
   for (int i = 0; i < 2000; i++) {
      InternedString n = name(("NsMany" + std::to_string(i)).c_str());
      // Name and package together identify a namespace. Asking for the same name with the other
      // package makes a second one, and the pointers in made must stay valid while these are
      // added.
      EXPECT_EQ(Namespace::find(n, i % 3 ? nullptr : name("NsManyPkg")), made[i]);
      EXPECT_NE(Namespace::find(n, i % 3 ? name("NsManyPkg") : nullptr), made[i]);
   }
   EXPECT_TRUE(Namespace::isPackage(name("NsManyPkg")));
}

TEST_F(ConsoleTest, PackagesStackAndUnstackInOrder)
{
   Namespace* base = Con::lookupNamespace("NsPkgBase");
   Namespace* cls = Con::lookupNamespace("NsPkgClass");
   cls->classLinkTo(base);
   Con::addCommand("NsPkgBase", "speak", retA, "", 0, 0);
   Con::addCommand("NsPkgClass", "speak", retB, "", 0, 0);

   InternedString p1 = name("PkgOne"), p2 = name("PkgTwo"), p3 = name("PkgThree");
   // Functions put into a package's namespace stay out of sight until the package is activated, so
   // cls still answers "B" below.
   Namespace::find(name("NsPkgClass"), p1)->addCommand(name("speak"), retP, "", 0, 0);
   Namespace::find(name("NsPkgClass"), p2)->addCommand(name("speak"), retQ, "", 0, 0);
   Namespace::find(name("NsPkgBase"), p3)->addCommand(name("extra"), retP, "", 0, 0);
   EXPECT_TRUE(Namespace::isPackage(p1));
   EXPECT_FALSE(Namespace::isPackage(name("NsPkgClass")));

   EXPECT_STREQ(callIn(cls, "speak"), "B");
   Namespace::activatePackage(p1);
   EXPECT_STREQ(callIn(cls, "speak"), "P");
   Namespace::activatePackage(p2);
   Namespace::activatePackage(p2); // already active: no change
   Namespace::activatePackage(p3);
   EXPECT_EQ(Namespace::getActivePackageCount(), 3u);
   // p2 was activated after p1, so its "speak" covers p1's. "extra" is reached by inheritance: p3
   // adds it to the base, and cls finds it there.
   EXPECT_STREQ(callIn(cls, "speak"), "Q");
   EXPECT_STREQ(callIn(cls, "extra"), "P");
   // Past the overriding function the earlier definitions stay reachable.
   EXPECT_STREQ(callIn(cls->getParent(), "speak"), "P");

   // Takes the packages off but remembers them, so that relinkPackages can restore them in the
   // same order. With p1 above p2, "speak" would answer "P" instead of "Q".
   Namespace::unlinkPackages();
   EXPECT_EQ(Namespace::getActivePackageCount(), 0u);
   EXPECT_STREQ(callIn(cls, "speak"), "B");
   Namespace::relinkPackages();
   ASSERT_EQ(Namespace::getActivePackageCount(), 3u);
   EXPECT_EQ(Namespace::getActivePackage(0), p1);
   EXPECT_EQ(Namespace::getActivePackage(1), p2);
   EXPECT_EQ(Namespace::getActivePackage(2), p3);
   EXPECT_STREQ(callIn(cls, "speak"), "Q");

   // Packages come off as a stack: p3 was activated after p2 and goes with it, leaving p1 alone.
   // That is why "extra" is gone too.
   Namespace::deactivatePackage(p2);
   EXPECT_EQ(Namespace::getActivePackageCount(), 1u);
   EXPECT_STREQ(callIn(cls, "speak"), "P");
   EXPECT_STREQ(callIn(cls, "extra"), "<none>");
   Namespace::deactivatePackage(p1);
   EXPECT_STREQ(callIn(cls, "speak"), "B");
   EXPECT_EQ(cls->getParent(), base);
   // Every entry is back in the namespace that owns it.
   EXPECT_EQ(cls->lookup(name("speak"))->getNamespace(), cls);
}

TEST_F(ConsoleTest, PackageLimitIsReported)
{
   std::vector<InternedString> names;
   for (int i = 0; i < Namespace::MaxActivePackages; i++) {
      names.push_back(name(("LimitPkg" + std::to_string(i)).c_str()));
      Namespace::activatePackage(names.back());
   }
   EXPECT_EQ(Namespace::getActivePackageCount(), 512u);
   Namespace::activatePackage(name("OneTooMany"));
   EXPECT_TRUE(wasPrinted("ActivatePackage(OneTooMany) failed - Max package limit reached: 512"));
   // Removing the bottom package removes the 511 above it as well, which leaves none active.
   Namespace::deactivatePackage(names[0]);
   EXPECT_EQ(Namespace::getActivePackageCount(), 0u);
}

TEST_F(ConsoleTest, PackageScriptFunctionsReachThePackageSystem)
{
   Namespace::find(name("NsScriptPkg"), name("ScriptPkg"))->addCommand(name("fromPkg"), retP, "", 0, 0);
   const char* isPkg[] = {"isPackage", "scriptpkg"};
   EXPECT_STREQ(Con::executeFunction(2, isPkg), "1");
   const char* act[] = {"activatePackage", "ScriptPkg"};
   Con::executeFunction(2, act);
   EXPECT_STREQ(callIn(Con::lookupNamespace("NsScriptPkg"), "fromPkg"), "P");
   const char* deact[] = {"deactivatePackage", "ScriptPkg"};
   Con::executeFunction(2, deact);
   EXPECT_STREQ(callIn(Con::lookupNamespace("NsScriptPkg"), "fromPkg"), "<none>");
}

TEST_F(ConsoleTest, BacktraceNamesEveryFrame)
{
   gInterpreterState.pushFrame(name("main"), nullptr);
   // Names of its own: one spelt otherwise elsewhere in this run would print as first interned.
   gInterpreterState.pushFrame(name("traceFrame"), Con::lookupNamespace("TraceSpace"));
   const char* argv[] = {"backtrace"};
   Con::executeFunction(1, argv);
   EXPECT_EQ(printed().back().text, "BackTrace: ->main->TraceSpace::traceFrame");
}

// Namespaces nothing needs any more are given back; what is still needed stays.
TEST_F(ConsoleTest, UnusedNamespacesAreReleasedAndTheRestStayFound)
{
   const U32 before = Namespace::getCount();
   std::vector<Namespace*> made;
   for (int i = 0; i < 3000; i++)
      made.push_back(Namespace::find(name(("NsFree" + std::to_string(i)).c_str())));
   // Released in a scattered order: later entries of a probe run move back
   // into the holes and must still be found.
   for (int i = 0; i < 3000; i += 1 + (i % 3))
      EXPECT_TRUE(Namespace::releaseIfUnused(made[i])) << i;
   U32 kept = 0;
   // Replays the release steps to know which entries went: 0, 1, 3, 4, 6, 7 and so on, because the
   // step is 1 from a multiple of 3 and 2 from the number after it. Those with i % 3 == 2 remain,
   // so kept ends at 1000.
   for (int i = 0, next = 0; i < 3000; i++) {
      InternedString n = name(("NsFree" + std::to_string(i)).c_str());
      if (i == next) {
         // This has to be findExisting; find would make the released namespace anew.
         EXPECT_EQ(Namespace::findExisting(n), nullptr) << i;
         next += 1 + (next % 3);
      }
      else {
         EXPECT_EQ(Namespace::findExisting(n), made[i]) << i;
         kept++;
      }
   }
   EXPECT_EQ(Namespace::getCount(), before + kept);

   // Still needed: functions, a parent, a child, a class, the global one.
   Namespace* withFunction = Con::lookupNamespace("NsKeepFn");
   Con::addCommand("NsKeepFn", "f", retA, "", 0, 0);
   Namespace* parent = Con::lookupNamespace("NsKeepParent");
   Namespace* child = Con::lookupNamespace("NsKeepChild");
   ASSERT_TRUE(Con::linkNamespaces("NsKeepParent", "NsKeepChild"));
   for (Namespace* ns : {withFunction, parent, child, Namespace::global(), Con::lookupNamespace("SimObject")})
      EXPECT_FALSE(Namespace::releaseIfUnused(ns)) << ns->getName();
   // The link was all that held these two, so once it is gone both can be released.
   EXPECT_TRUE(Con::unlinkNamespaces("NsKeepParent", "NsKeepChild"));
   Con::releaseNamespace("NsKeepChild");
   Con::releaseNamespace("NsKeepParent");
   EXPECT_EQ(Namespace::findExisting(name("NsKeepChild")), nullptr);
   EXPECT_EQ(Namespace::findExisting(name("NsKeepParent")), nullptr);
   // A released name makes a fresh namespace when asked for again.
   Namespace* again = Con::lookupNamespace("NsKeepChild");
   EXPECT_EQ(again->getParent(), nullptr);
   EXPECT_EQ(again->lookup(name("f")), nullptr);
   EXPECT_STREQ(callIn(withFunction, "f"), "A");
}
