/*
 * Checks a version table's save and load, and how two console types turn arguments into values and
 * text. Record claims a stream key, then hands the work to its static table, whose rows share one
 * load and one save function. The first test writes into a byte buffer, reads the same bytes back,
 * then tries a buffer too small for the header. The second sends arguments through setGet, which
 * stores them and returns the text the type gives back.
 */
#include "core/memStream.h"
#include "plx/core/plxBaseDatablock.h"
#include "plx/plxFixture.h"
#include "plx/util/plxConsoleTypes.h"

namespace
{
/// A persistent class of two versions whose newest row is deprecated.
struct Record
{
   U32 value = 0;
   U32 lastSerialiseKey = 1;

   static bool load(Record& r, Stream& s, const plxLoadContext&) { return s.read(&r.value); }
   static bool save(Record& r, Stream& s, U32, S32) { return s.write(r.value); }
   static const plxVersionTable<Record>& table()
   {
      static const plxVersionHandler<Record> rows[] = {{1, false, &load, &save}, {2, true, &load, &save}};
      static const plxVersionTable<Record> t{"plxRecord", plxHeaderId("2DRC"), rows, 2};
      return t;
   }
   bool saveStream(Stream& s, U32 key)
   {
      // A key already claimed counts as success with nothing written, so a record reached twice in
      // one save is stored once.
      if (!plxStreamHeader::claimKey(lastSerialiseKey, key))
         return true;
      return table().save(*this, s, key, 0);
   }
};

std::string setGet(S32 type, void* data, std::vector<const char*> args)
{
   Con::setData(type, data, 0, S32(args.size()), args.data());
   return Con::getData(type, data, 0);
}
}

TEST_F(PlxTest, VersionTablesWriteTheNewestRowOncePerKey)
{
   U8 buffer[64] = {};
   MemStream out(sizeof(buffer), buffer);
   Record r;
   r.value = 42;
   Con::setBoolVariable("$pref::PLX::warnFileDeprecated", true);
   ASSERT_TRUE(r.saveStream(out, 3));
   EXPECT_TRUE(wasPrinted("plxRecord::saveStream() - Saving Deprecated Version 2!"));
   ASSERT_TRUE(r.saveStream(out, 3));
   Con::setBoolVariable("$pref::PLX::warnFileDeprecated", false);
   // Four bytes each for the header ID, the version and the value. The second save under key 3
   // added nothing, or this would be 24.
   EXPECT_EQ(out.getPosition(), 12u);
   EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "2DRC");

   MemStream in(12, buffer);
   Record back;
   ASSERT_TRUE(Record::table().load(back, in, plxLoadContext()));
   EXPECT_EQ(back.value, 42u);

   // A stream too small for the header reports and fails.
   U8 tiny[6];
   // Six bytes hold the header ID but not the four-byte version after it. The save below needs the
   // new key 4, because key 3 would return true before touching the stream.
   MemStream full(sizeof(tiny), tiny);
   EXPECT_FALSE(r.saveStream(full, 4));
   EXPECT_TRUE(wasPrinted("plxRecord::saveStream() - Could Save Stream Header/Version!"));
}

TEST_F(PlxTest, ConsoleTypesHoldPointListsAndTwoDimensionalDatablocks)
{
   EXPECT_STREQ(ConsoleBaseType::getType(TypePoint2FVector)->getTypeClassName(), "point2FList");
   EXPECT_FALSE(ConsoleBaseType::getType(TypePoint2FVector)->isDatablockType());
   EXPECT_STREQ(ConsoleBaseType::getType(TypeplxBaseDatablockPtr)->getTypeClassName(), "plxBaseDatablock");
   EXPECT_TRUE(ConsoleBaseType::getType(TypeplxBaseDatablockPtr)->isDatablockType());

   Vector<Point2F> points;
   EXPECT_EQ(setGet(TypePoint2FVector, &points, {"1 2 3 4"}), "1.000 2.000 3.000 4.000");
   // Separate arguments are paired in order. The 5 has no partner, so it is dropped and one point
   // remains.
   EXPECT_EQ(setGet(TypePoint2FVector, &points, {"1", "2", "5"}), "1.000 2.000");
   EXPECT_EQ(setGet(TypePoint2FVector, &points, {}), "");
   EXPECT_TRUE(wasPrinted("Vector<Point2F> must be set as { a, b, c, ... } or \"a b c ...\""));

   SimObjectPtr<SimObject> cell;
   make("PlxNotADatablock", Sim::getRootGroup());
   EXPECT_EQ(setGet(TypeplxBaseDatablockPtr, &cell, {"PlxNotADatablock"}), "");
   EXPECT_TRUE(wasPrinted("Object 'PlxNotADatablock' is not a member of the 'plxBaseDatablock' data block class"));
   EXPECT_EQ(setGet(TypeplxBaseDatablockPtr, &cell, {"a", "b"}), "");
   EXPECT_TRUE(wasPrinted("Cannot set multiple args to a single pointer."));
   plxBaseDatablock* datablock = new plxBaseDatablock;
   datablock->assignId();
   ASSERT_TRUE(datablock->registerObject("PlxBase"));
   Sim::getDataBlockGroup()->addObject(datablock);
   EXPECT_EQ(setGet(TypeplxBaseDatablockPtr, &cell, {"PlxBase"}), datablock->getIdString());
   EXPECT_TRUE(plxBaseDatablock::getDatablockSet().isMember(datablock));
   EXPECT_TRUE(datablock->getIsAdded());
   datablock->deleteObject();
   // The cell is a SimObjectPtr, so deleting the datablock clears it.
   EXPECT_TRUE(cell.isNull());
   EXPECT_FALSE(plxBaseDatablock::getDatablockSet().isProperlyAdded());
}
