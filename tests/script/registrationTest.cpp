/*
 * Declares a few console functions and one method as static records, then checks how the console
 * lists, calls and refuses them, and how script functions hold on to their compiled code. The
 * fixture links the records in its first SetUp, and later tests in the process rely on that one
 * linking. Calls go through the Con functions; results come back as strings, messages through
 * printed(), and what the method received through the sLastMethod variables.
 */
#include <string>

#include "script/codeBlock.h"
#include "script/consoleConstructor.h"
#include "script/fakeObjects.h"
#include "support/codeDump.h"
#include "support/consoleFixture.h"

DefineConsoleLibrary(registrationTest)

// Records of this test file, linked by Con::init like every other.
ConsoleFunctionGroupBegin(RegTestGroup, "Functions that only the tests use.");

// The limits count the function's own name: 2 asks for at least one text, and a maximum of 0 means
// no upper limit.
ConsoleFunction(regTestJoin, const char*, 2, 0, "regTestJoin(text [, ... ])")
{
   std::string joined;
   for (S32 i = 1; i < argc; i++)
      joined += argv[i];
   // joined is gone once the function returns, so the text is copied to the console's return
   // buffer. The extra byte is for the terminating zero, which the copy includes.
   char* out = Con::getReturnBuffer(U32(joined.size() + 1));
   std::copy(joined.c_str(), joined.c_str() + joined.size() + 1, out);
   return out;
}

ConsoleFunction(regTestHalf, F32, 1, 1, "regTestHalf()")
{
   return 0.5f;
}

ConsoleFunction(regTestTrue, bool, 1, 1, "regTestTrue()")
{
   return true;
}

ConsoleFunction(regTestNeg, S32, 1, 1, "regTestNeg()")
{
   return -7;
}

ConsoleFunctionGroupEnd(RegTestGroup);

namespace
{
class RegistrationTest : public ConsoleTest
{
protected:
   void SetUp() override
   {
      ConsoleTest::SetUp();
      // Group markers are added anew on every link, so this file's records
      // are linked once per process.
      static bool linked = false;
      if (!linked)
         ConsoleLibraries::registrationTest();
      linked = true;
   }
};
}

namespace
{
S32 sLastMethodArgc = 0;
std::string sLastMethodThis;
SimObject* sLastMethodObject = nullptr;

// A method as the method macro registers it (the macro itself needs Sim classes).
void regTestPing(SimObject* object, S32 argc, const char** argv)
{
   sLastMethodArgc = argc;
   sLastMethodThis = argv[1];
   sLastMethodObject = object;
}
// Both limits are 2 because the method name and the object's id take a place each, so ping accepts
// no arguments of its own.
ConsoleConstructor gRegTestPing(sConsoleLibrary, "RegTestObject", "ping", regTestPing, "obj.ping()", 2, 2);
}

TEST_F(RegistrationTest, StaticRecordsAreLinkedInDeclarationOrder)
{
   for (const char* fn : {"cls", "getClipboard", "setClipboard", "isPackage", "activatePackage", "deactivatePackage",
                          "backtrace", "regTestJoin"})
      EXPECT_TRUE(Con::isFunction(fn)) << fn;
   EXPECT_FALSE(Con::isFunction("regTestNothing"));

   // The namespace lists the group's records in the order they were declared.
   std::vector<std::string> order;
   // rfind(prefix, 0) == 0 tests whether the name starts with the prefix. Markers have generated
   // names, "RegTestGroup_" and a varying rest, so they are noted as "group" to keep the expected
   // list fixed.
   for (Namespace::Entry* e = Namespace::global()->entries(); e; e = e->mNext) {
      std::string fn = e->mFunctionName;
      if (fn.rfind("regTest", 0) == 0 || fn.rfind("RegTestGroup_", 0) == 0)
         order.push_back(e->mType == Namespace::Entry::GroupMarker ? "group" : fn);
   }
   ASSERT_EQ(order.size(), 6u);
   EXPECT_EQ(order, (std::vector<std::string>{"group", "regTestJoin", "regTestHalf", "regTestTrue", "regTestNeg", "group"}));
}

TEST_F(RegistrationTest, GroupMarkersCarryTheOpeningText)
{
   std::vector<Namespace::Entry*> markers;
   for (Namespace::Entry* e = Namespace::global()->entries(); e; e = e->mNext)
      if (e->mType == Namespace::Entry::GroupMarker && std::string(e->cb.mGroupName) == "RegTestGroup")
         markers.push_back(e);
   ASSERT_EQ(markers.size(), 2u);
   EXPECT_NE(std::string(markers[0]->mFunctionName), std::string(markers[1]->mFunctionName));
   for (Namespace::Entry* m : markers) {
      EXPECT_EQ(std::string(m->mFunctionName).rfind("RegTestGroup_", 0), 0u);
      EXPECT_STREQ(m->mUsage, "Functions that only the tests use.");
      EXPECT_EQ(m->mMinArgs, -1);
      EXPECT_EQ(m->mMaxArgs, -2);
      const char* argv[] = {m->mFunctionName};
      EXPECT_STREQ(m->execute(1, argv, &gInterpreterState), "");
   }
   EXPECT_TRUE(printed().empty());

   Con::addOverload("RegTestObject", "ping", "obj.ping(extra)");
   // The new marker is expected at the head of the list. Its name is "ping_" with more after it,
   // which keeps it apart from the method itself; the plain name is in mGroupName.
   Namespace::Entry* overload = Con::lookupNamespace("RegTestObject")->entries();
   EXPECT_EQ(overload->mType, Namespace::Entry::OverloadMarker);
   EXPECT_EQ(std::string(overload->mFunctionName).rfind("ping_", 0), 0u);
   EXPECT_STREQ(overload->cb.mGroupName, "ping");
}

TEST_F(RegistrationTest, CallbackKindsFormatTheirResults)
{
   struct Case
   {
      const char* fn;
      const char* result;
   } cases[] = {{"regTestHalf", "0.5"}, {"regTestTrue", "1"}, {"regTestNeg", "-7"}};
   for (const Case& c : cases) {
      const char* argv[] = {c.fn};
      EXPECT_STREQ(Con::executeFunction(1, argv), c.result) << c.fn;
   }
   // The count covers the function name and the texts after it, here 3.
   EXPECT_STREQ(Con::executef(3, "regTestJoin", "a", "b"), "ab");
}

TEST_F(RegistrationTest, WrongArgumentCountsPrintTheUsage)
{
   EXPECT_STREQ(Con::executef(1, "regTestJoin"), "");
   ASSERT_EQ(printed().size(), 2u);
   EXPECT_EQ(printed()[0].text, "::regTestJoin - wrong number of arguments.");
   EXPECT_EQ(printed()[1].text, "usage: regTestJoin(text [, ... ])");
   EXPECT_EQ(printed()[1].level, 1u);

   printed().clear();
   EXPECT_STREQ(Con::executef(2, "regTestHalf", "x"), "");
   EXPECT_EQ(printed()[0].text, "::regTestHalf - wrong number of arguments.");

   printed().clear();
   EXPECT_STREQ(Con::executef(2, "noSuchFunctionAtAll", "x"), "");
   EXPECT_EQ(printed()[0].text, "noSuchFunctionAtAll: Unknown command.");
}

TEST_F(RegistrationTest, MethodCallsCarryTheObjectIdAndRestoreTheCaller)
{
   FakeObjects objects;
   SimObject* const kObject = objects.add("", 1234, "RegTestObject");
   SimObject* const lonely = objects.add("", 99, nullptr);

   // The caller passes the name alone. The id is slipped in as argv[1], so ping sees two
   // arguments, and thisObject is back to null afterwards.
   EXPECT_STREQ(Con::executefObject(kObject, 1, "ping"), "");
   EXPECT_EQ(sLastMethodArgc, 2);
   EXPECT_EQ(sLastMethodThis, "1234");
   EXPECT_EQ(sLastMethodObject, kObject);
   EXPECT_EQ(gInterpreterState.thisObject, nullptr);

   // With an array, slot 1 is the one overwritten by the id. Three arguments exceed ping's limit
   // of 2, and the caller's text must be back in its slot even after a refused call.
   const char* argv[] = {"ping", "caller's", "extra"};
   Con::execute(kObject, 3, argv);
   EXPECT_TRUE(wasPrinted("RegTestObject::ping - wrong number of arguments."));
   EXPECT_STREQ(argv[1], "caller's");

   printed().clear();
   EXPECT_STREQ(Con::executefObject(lonely, 1, "ping"), "");
   ASSERT_EQ(printed().size(), 1u);
   EXPECT_EQ(printed()[0].text, "Con::execute - 99 has no namespace: ping");
   printed().clear();
   EXPECT_STREQ(Con::executefObject(kObject, 1, "unknownMethod"), "");
   EXPECT_TRUE(printed().empty());
}

TEST_F(RegistrationTest, ScriptFunctionsHoldTheirCodeAndRunThroughTheInterpreter)
{
   setUpCompiler();
   Namespace* ns = Namespace::global();
   Con::evaluate("function scriptFn(%a) { return \"first \" @ %a; }");
   Namespace::Entry* entry = ns->lookup(name("scriptFn"));
   ASSERT_NE(entry, nullptr);
   CodeBlock* first = entry->mCode;
   const U32 firstOffset = entry->mFunctionOffset;
   // The finished text's block lives on in its function alone.
   EXPECT_EQ(first->refCount, 1u);
   // A reference of the test's own, making 2. Redefining the function drops the function's
   // reference, and without this one the block could not be looked at afterwards.
   first->acquire();

   Con::evaluate("function ScriptFN(%a) { return \"second \" @ %a; }");
   EXPECT_EQ(first->refCount, 1u);
   CodeBlock* second = ns->lookup(name("scriptFn"))->mCode;
   ASSERT_NE(second, first);
   EXPECT_STREQ(Con::executef(2, "scriptfn", "arg"), "second arg");
   second->acquire();

   // The same block is set again, now with offset 0, so a call finds no body and gives "". The
   // count stays at 2: one for the function, one for the test.
   ns->addFunction(name("scriptFn"), second, 0); // declared without a body
   EXPECT_STREQ(Con::executef(1, "scriptFn"), "");
   EXPECT_EQ(second->refCount, 2u);
   // Another name takes its own reference to the older block, 1 to 2, and the saved offset leads
   // to the old body.
   ns->addFunction(name("heldFn"), first, firstOffset);
   EXPECT_EQ(first->refCount, 2u);
   EXPECT_STREQ(Con::executef(2, "heldFn", "x"), "first x");

   // Drops the references held by functions, which leaves the test's own, released at the end.
   Namespace::shutdown();
   EXPECT_EQ(first->refCount, 1u);
   EXPECT_EQ(second->refCount, 1u);
   EXPECT_STREQ(Con::executef(2, "heldFn", "x"), ""); // released code is never run
   first->release();
   second->release();
}
