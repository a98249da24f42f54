/*
 * Round-trips text through the console's typed storage and checks both the text that comes back
 * and the messages printed for bad input. A test hands a cell's address and a type id to the
 * console, so the cell keeps its value from one call to the next, and several expectations rest on
 * the write before them. The last test goes through a script class instead, where setDataField
 * reaches a validator that adjusts the value and reports.
 */
#include <cstring>

#include "script/codeBlock.h"
#include "script/typeValidators.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "support/simFixture.h"

namespace
{
// The read runs whether or not the write was accepted, so a refused write shows as the old value
// coming back. The elements of args are separate script arguments: {"1 2 3"} is one argument,
// {"1", "2", "3"} is three. The tests pass a table only for TypeEnum and a bit mask only for
// TypeFlag.
std::string setGet(S32 type, void* data, std::vector<const char*> args, const EnumTable* table = nullptr, U32 flag = 0)
{
   Con::setData(type, data, 0, S32(args.size()), args.data(), table, flag);
   return Con::getData(type, data, 0, table, flag);
}

const EnumTable::Enums levelEnums[] = {{0, "normal"}, {1, "warning"}, {2, "error"}};
const EnumTable levelTable(3, levelEnums);
}

TEST_F(SimTest, ConsoleTypesHaveDistinctIdsAndClassNames)
{
   EXPECT_EQ(ConsoleBaseType::getType(TypeString)->getTypeClassName(), std::string("string"));
   EXPECT_EQ(ConsoleBaseType::getType(TypeS8)->getTypeClassName(), std::string("char"));
   EXPECT_EQ(ConsoleBaseType::getType(TypeSimObjectName)->getTypeClassName(), std::string("SimObjectPtr"));
   EXPECT_FALSE(ConsoleBaseType::getType(TypeSimObjectPtr)->isDatablockType());
   // Only the relative order of the ids is checked, not their numbers.
   EXPECT_LT(TypeString, TypeCaseString);
   EXPECT_LT(TypeColorI, TypeSimObjectPtr);
   // An id that belongs to no type gives null, so callers can test the result.
   EXPECT_EQ(ConsoleBaseType::getType(-1), nullptr);
}

TEST_F(SimTest, NumberAndColourTextForms)
{
   U8 byte = 0;
   // The cell is one unsigned byte, so only the low eight bits survive: 300 - 256 = 44, and -1
   // wraps to 255.
   EXPECT_EQ(setGet(TypeS8, &byte, {"300"}), "44");
   EXPECT_EQ(setGet(TypeS8, &byte, {"-1"}), "255");
   F32 f = 0;
   EXPECT_EQ(setGet(TypeF32, &f, {"1.5"}), "1.5");
   bool b = false;
   EXPECT_EQ(setGet(TypeBool, &b, {"true"}), "1");

   ColorI ci;
   // Alpha may be left out and then becomes 255, fully opaque.
   EXPECT_EQ(setGet(TypeColorI, &ci, {"255 128 0"}), "255 128 0 255");
   EXPECT_EQ(setGet(TypeColorI, &ci, {"10 20 30 40"}), "10 20 30 40");
   EXPECT_EQ(setGet(TypeColorI, &ci, {"1", "2", "3"}), "1 2 3 255");
   // Two components are refused, so 1 2 3 255 is still there from the line before.
   EXPECT_EQ(setGet(TypeColorI, &ci, {"1", "2"}), "1 2 3 255");
   EXPECT_TRUE(wasPrinted("Color must be set as { r, g, b [,a] }"));
   ColorF cf;
   // A float colour accepts a single component: it becomes red, green and blue read 0 and alpha 1.
   EXPECT_EQ(setGet(TypeColorF, &cf, {"0.5"}), "0.5 0 0 1");

   // Wrong counts leave the value and say so.
   S32 i = 7;
   EXPECT_EQ(setGet(TypeS32, &i, {"1", "2"}), "7");
   EXPECT_TRUE(wasPrinted("(TypeS32) Cannot set multiple args to a single S32."));
   // The 255 is what "-1" stored in this byte near the top of the test.
   EXPECT_EQ(setGet(TypeS8, &byte, {"1", "2"}), "255");
   EXPECT_TRUE(wasPrinted("(TypeU8) Cannot set multiple args to a single S32."));
}

TEST_F(SimTest, VectorTypes)
{
   Vector<S32> ints;
   EXPECT_EQ(setGet(TypeS32Vector, &ints, {"1 2 3"}), "1 2 3");
   EXPECT_EQ(setGet(TypeS32Vector, &ints, {"4", "5"}), "4 5");
   // One empty string is a valid, empty list. No arguments at all is an error; the vector was
   // already empty, so only the message tells the two apart.
   EXPECT_EQ(setGet(TypeS32Vector, &ints, {""}), "");
   EXPECT_EQ(setGet(TypeS32Vector, &ints, {}), "");
   EXPECT_TRUE(wasPrinted("Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\""));
   Vector<F32> floats;
   EXPECT_EQ(setGet(TypeF32Vector, &floats, {"0.5 2"}), "0.5 2");
   Vector<bool> bools;
   // The 3 is stored as true and so reads back as 1.
   EXPECT_EQ(setGet(TypeBoolVector, &bools, {"0 3 1"}), "0 1 1");
}

TEST_F(SimTest, EnumAndFlag)
{
   S32 level = 0;
   // Matching ignores case, and reading gives the table's own spelling.
   EXPECT_EQ(setGet(TypeEnum, &level, {"Warning"}, &levelTable), "warning");
   EXPECT_EQ(level, 1);
   // The cell held 1 before this, so unknown text does overwrite it, here with the entry for 0.
   EXPECT_EQ(setGet(TypeEnum, &level, {"loud"}, &levelTable), "normal");
   // A number with no entry in the table reads as empty text.
   level = 7;
   EXPECT_EQ(Con::getData(TypeEnum, &level, 0, &levelTable), std::string(""));

   S32 bits = 1;
   // Only the masked bit changes: 1 with bit 4 set is 5, and clearing it gives 1 again, so the
   // lowest bit survives both writes.
   EXPECT_EQ(setGet(TypeFlag, &bits, {"true"}, nullptr, 4), "true");
   EXPECT_EQ(bits, 5);
   EXPECT_EQ(setGet(TypeFlag, &bits, {"0"}, nullptr, 4), "false");
   EXPECT_EQ(bits, 1);
   EXPECT_EQ(setGet(TypeFlag, &bits, {"0", "0"}, nullptr, 4), "true");
   EXPECT_TRUE(wasPrinted("flag must be true or false"));
}

TEST_F(SimTest, FilenameExpandsAgainstTheRunningScript)
{
   CodeBlock running;
   running.name = StringTable->insert("game/ui/main.cs");
   // Relative paths are resolved against the name of the current block: "./" is the script's own
   // folder, game/ui, and "~/" is the first folder of its path, game.
   CodeBlock::setCurrentBlock(&running);
   const char* path = nullptr;
   EXPECT_EQ(setGet(TypeFilename, &path, {"./art/x.png"}), "game/ui/art/x.png");
   EXPECT_EQ(setGet(TypeFilename, &path, {"~/y.png"}), "game/y.png");
   char buffer[64];
   // prepData gives the expanded path without storing it in a cell.
   EXPECT_STREQ(ConsoleBaseType::getType(TypeFilename)->prepData("./z", buffer, sizeof(buffer)), "game/ui/z");
   // The block is a local, so it must stop being the current one before it goes out of scope.
   CodeBlock::setCurrentBlock(nullptr);
}

TEST_F(SimTest, ObjectPointerTypesFollowTheObject)
{
   SimObjectPtr<SimObject> cell;
   SimObject* named = make("PtrTarget");
   SimObject* plain = make();
   EXPECT_EQ(setGet(TypeSimObjectPtr, &cell, {"PtrTarget"}), "PtrTarget");
   // The name type gives empty text for an object without a name, yet the cell does point at it,
   // as the next read through the pointer type shows by giving the id.
   EXPECT_EQ(setGet(TypeSimObjectName, &cell, {plain->getIdString()}), "");
   EXPECT_EQ(Con::getData(TypeSimObjectPtr, &cell, 0), std::string(plain->getIdString()));
   // Deleting the object clears the cell, so nothing is left pointing at freed memory.
   plain->deleteObject();
   EXPECT_TRUE(cell.isNull());
   EXPECT_EQ(Con::getData(TypeSimObjectPtr, &cell, 0), std::string(""));
   EXPECT_EQ(setGet(TypeSimObjectPtr, &cell, {"NoSuchThing"}), "");
   named->deleteObject();
}

// Outside the anonymous namespace, as every script class is: its class
// representation's accessors are all defined, whether or not a test calls them.
class Validated : public SimObject
{
   typedef SimObject Parent;

public:
   S32 level = 0;
   S32 scaled = 0;
   F32 ratio = 0;
   DECLARE_CONOBJECT(Validated);
   static void declareFields()
   {
      // The parent's fields are declared first, so the class keeps those it inherits.
      Parent::declareFields();
      addValidatedField("level", TypeS32, Offset(level, Validated), new IntRangeValidator(0, 10));
      // The last argument is a divisor: writing 8 stores 8 / 2 = 4.
      addValidatedField("scaled", TypeS32, Offset(scaled, Validated), new ScaledIntRangeValidator(0, 10, 2));
      addValidatedField("ratio", TypeF32, Offset(ratio, Validated), new FloatRangeValidator(0, 1));
   }
};
IMPLEMENT_CONOBJECT(Validated);

TEST_F(SimTest, ValidatorsClampAndReportWithTheFieldName)
{
   Validated* v = make<Validated>("Checked");
   // 12 is above the upper limit, so the field ends at 10 rather than keeping its old value.
   v->setDataField(name("level"), nullptr, "12");
   EXPECT_EQ(v->level, 10);
   char expected[256];
   snprintf(expected, sizeof(expected), "Validated - Checked(%d) - invalid value for level: Must be between 0 and 10",
            v->getId());
   EXPECT_TRUE(wasPrinted(expected));

   // Drops the message about level, so the check below sees only what the write to scaled prints.
   printed().clear();
   v->setDataField(name("scaled"), nullptr, "8");
   EXPECT_EQ(v->scaled, 4);
   EXPECT_TRUE(printed().empty());
   v->setDataField(name("ratio"), nullptr, "-2");
   EXPECT_EQ(v->ratio, 0.0f);
   v->deleteObject();
}
