/*
 * Checks the text that the console's two dump commands print, comparing it line by line with the
 * declarations expected of them. A test registers console entries or relies on those already
 * there, runs a command through dump(), then cuts one class out with block() or looks for a run of
 * lines with contains(). DocTestObject is registered with the engine to give the class dump a
 * documented group, an ordinary field and a deprecated one. Commands go into namespaces named for
 * these tests, so that an exact comparison of a block meets only their own entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/consoleTypes.h"
#include "support/simFixture.h"

class DocTestObject : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(DocTestObject);
   // The order of the calls shows in the dump: what is added between addGroup and endGroup is
   // expected between the "@{" and "@}" lines, with target ahead of oldField.
   static void declareFields()
   {
      addGroup("Logging", "Where lines go.");
      addField("target", TypeString, Offset(mTarget, DocTestObject), 1, nullptr, "The file.");
      addDeprecatedField("oldField");
      endGroup("Logging");
   }
   // Bound by its offset in declareFields as one TypeString element, which the dump prints as
   // "string target;".
   InternedString mTarget = nullptr;
};
IMPLEMENT_CONOBJECT(DocTestObject);

namespace
{

// One callback for each return type. The signature handed to addCommand decides whether the dump
// prints void, bool, int or string; the values returned play no part.
void emptyCmd(SimObject*, S32, const char**) {}
bool boolCmd(SimObject*, S32, const char**) { return true; }
S32 intCmd(SimObject*, S32, const char**) { return 0; }
const char* stringCmd(SimObject*, S32, const char**) { return ""; }

class ConsoleDocTest : public SimTest
{
protected:
   static std::vector<std::string> dump(const char* function)
   {
      // Output captured earlier is dropped first, so the result holds only what this one call
      // printed.
      printed().clear();
      callFn({function});
      return lines();
   }
   /// The lines of one class block, from its header to its closing line.
   static std::vector<std::string> block(const std::vector<std::string>& all, const std::string& header)
   {
      // The whole line has to equal the header, so "class  X {" does not find a class printed with
      // a parent. A missing header and a block without its closing line both end in an empty
      // vector.
      for (size_t i = 0; i < all.size(); i++)
         if (all[i] == header) {
            std::vector<std::string> out;
            for (size_t j = i; j < all.size(); j++) {
               out.push_back(all[j]);
               if (all[j] == "};")
                  return out;
            }
         }
      return {};
   }
   static bool contains(const std::vector<std::string>& all, const std::vector<std::string>& run)
   {
      // The run has to stand in the dump as whole, consecutive lines; a single extra line in
      // between makes this false.
      return std::search(all.begin(), all.end(), run.begin(), run.end()) != all.end();
   }
};
}

TEST_F(ConsoleDocTest, UsageTextsBecomeArgumentsAndComments)
{
   struct Case
   {
      const char* name;
      const char* usage;
      std::vector<std::string> expected;
   };
   // The part in parentheses becomes the argument list and the text after it the comment. In
   // "%obj.call(a, b) Calls it." the words before the parenthesis are dropped and the blank after
   // it stays, hence the two blanks in the expected comment. A null usage, or one with nothing
   // left to say, gives the bare declaration.
   const std::vector<Case> cases = {
      {"setClipboard", "(string text)Set the system clipboard.",
       {"   /*! Set the system clipboard. */", "   virtual bool setClipboard(string text) {}"}},
      {"getWordCount", "getWordCount(text)", {"   virtual bool getWordCount(text) {}"}},
      {"cls", "Clear the screen.", {"   /*! Clear the screen. */", "   virtual bool cls() {}"}},
      {"call", "%obj.call(a, b) Calls it.", {"   /*!  Calls it. */", "   virtual bool call(a, b) {}"}},
      {"open", "(no closing", {"   /*! o closing */", "   virtual bool open() {}"}},
      {"shy", ";hidden", {"   virtual bool shy() {}"}},
      {"terse", "(", {"   virtual bool terse() {}"}},
      {"bare", nullptr, {"   virtual bool bare() {}"}},
   };
   for (const Case& c : cases) {
      // A namespace for each case keeps its block down to one entry, so the block can be compared
      // whole.
      const std::string ns = std::string("DocNs_") + c.name;
      Con::addCommand(ns.c_str(), c.name, boolCmd, c.usage, 2, 2);
      std::vector<std::string> expected = {"class  " + ns + " {", "  public:"};
      expected.insert(expected.end(), c.expected.begin(), c.expected.end());
      expected.push_back("};");
      EXPECT_EQ(block(dump("dumpConsoleClasses"), "class  " + ns + " {"), expected) << c.usage;
   }

   // Return types follow the kind of the entry; an overload takes the type of
   // the function it overloads.
   Con::addCommand("DocKinds", "v", emptyCmd, "()", 2, 2);
   Con::addCommand("DocKinds", "i", intCmd, "()", 2, 2);
   Con::addCommand("DocKinds", "s", stringCmd, "()", 2, 2);
   Con::addOverload("DocKinds", "i", "(int a, int b)Two numbers.");
   // Added last and so expected first. Its type is printed as Script, and its parameters do not
   // appear.
   Con::evaluate("function DocKinds::scripted(%this, %a) {}");
   // Entries print from the head of the list: the newest first.
   EXPECT_EQ(block(dump("dumpConsoleClasses"), "class  DocKinds {"),
             (std::vector<std::string>{"class  DocKinds {", "  public:", "   virtual Script scripted() {}",
                                       "   /*! Two numbers. */", "   virtual int i(int a, int b) {}",
                                       "   virtual string s() {}", "   virtual int i() {}", "   virtual void v() {}",
                                       "};"}));
}

TEST_F(ConsoleDocTest, GlobalFunctionsWithTheirGroups)
{
   const std::vector<std::string> out = dump("dumpConsoleFunctions");
   // front() and back() below need at least one line, so an empty dump ends the test here.
   ASSERT_FALSE(out.empty());
   EXPECT_EQ(out.front(), "namespace Global {");
   // The dump ends in an empty line, which puts the closing line of the namespace next to last.
   EXPECT_EQ(out[out.size() - 2], "};");
   EXPECT_EQ(out.back(), "");
   EXPECT_TRUE(contains(out, {"",
                              "   /*! @name ConsoleDoc",
                              "   ",
                              "   Functions that output declaration text of the console's classes and functions, "
                              "for an automatic documentation tool such as Doxygen.",
                              "   @{ */",
                              "   /*!  dumps all declared console classes to the console. */",
                              "   virtual void dumpConsoleClasses() {}",
                              "   /*!  dumps all declared console functions to the console. */",
                              "   virtual void dumpConsoleFunctions() {}",
                              "   /// @}",
                              ""}));
}

TEST_F(ConsoleDocTest, ClassesWithFieldsParentsFirst)
{
   const std::vector<std::string> out = dump("dumpConsoleClasses");
   const std::vector<std::string> cls = block(out, "class  DocTestObject : public SimObject {");
   ASSERT_FALSE(cls.empty());
   EXPECT_EQ(cls[1], "  public:");
   EXPECT_TRUE(contains(cls, {"",
                              "   /*! @name Logging",
                              "   ",
                              "   Where lines go.",
                              "   @{ */",
                              "   /*!",
                              "   The file.",
                              "   ",
                              "    */",
                              "   string target;",
                              "   /*!",
                              "   @deprecated This member is deprecated, which means that its value is always undefined.",
                              "    */",
                              "   deprecated oldField;",
                              "   /// @}",
                              ""}));

   // Parents before children, each once.
   auto position = [&out](const std::string& line) {
      // Reports a failure unless the line occurs exactly once, so a class printed twice is noticed
      // even when the order is right. Without a match the result is out.size(), past every real
      // index.
      size_t found = out.size(), count = 0;
      for (size_t i = 0; i < out.size(); i++)
         if (out[i] == line) {
            found = i;
            count++;
         }
      EXPECT_EQ(count, 1u) << line;
      return found;
   };
   const size_t simObject = position("class  SimObject {");
   const size_t simSet = position("class  SimSet : public SimObject {");
   const size_t simGroup = position("class  SimGroup : public SimSet {");
   EXPECT_LT(simObject, simSet);
   EXPECT_LT(simSet, simGroup);
   EXPECT_LT(simObject, position("class  DocTestObject : public SimObject {"));
}
