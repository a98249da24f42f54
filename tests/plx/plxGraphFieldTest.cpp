// Graph fields: lookups, key editing, bounds checks and the "2DGF" record.
#include <vector>

#include "plx/plxStreamFixture.h"
#include "plx/particles/plxGraphField.h"
#include "plx/particles/plxGraphTable.h"

namespace
{
// Holds the ramp that the tests here share. It is returned by value, so each test edits a graph of
// its own.
class GraphFieldTest : public PlxTest
{
protected:
   // Keys {0, 0} and {1, 10} over a time range of 1.
   plxGraphField ramp()
   {
      plxGraphField g;
      // The bounds alone leave one key at time 0 holding the default value, here 0. That is why
      // the key added next gets index 1.
      g.setBounds(1.0f, 0.0f, 100.0f, 0.0f);
      EXPECT_EQ(1, g.addDataKey(1.0f, 10.0f));
      return g;
   }
};

TEST_F(GraphFieldTest, LooksUpInterpolatesClampsAndRepeats)
{
   plxGraphField g = ramp();
   struct
   {
      // Times outside the keys take the nearest end key: 2 reads the 10 at time 1 and -1 reads the
      // 0 at time 0. Between keys the value is linear, so 0.25 gives 2.5.
      F32 time, expected;
   } cases[] = {{0.5f, 5.0f}, {1.0f, 10.0f}, {0.0f, 0.0f}, {2.0f, 10.0f}, {-1.0f, 0.0f}, {0.25f, 2.5f}};
   for (auto& c : cases)
      EXPECT_NEAR(c.expected, g.getGraphValue(c.time), 1e-4) << c.time;

   // One repetition: 0.75 becomes 1.5, wrapped by 1.0001 to about 0.4999.
   ASSERT_TRUE(g.setTimeRepeat(1.0f));
   // A repeat of 1 multiplies the time by 1 + 1, which is where the 1.5 comes from. The ramp's
   // slope of 10 then turns 0.4999 into 4.999.
   EXPECT_NEAR(4.999f, g.getGraphValue(0.75f), 1e-3);
   EXPECT_FLOAT_EQ(1.0f, g.getTimeRepeat());

   // With the repeat back at 0 the time passes unchanged, so the scale shows alone: the key's 10
   // times 2 is 20.
   ASSERT_TRUE(g.setTimeRepeat(0.0f));
   ASSERT_TRUE(g.setValueScale(2.0f));
   EXPECT_NEAR(20.0f, g.getGraphValue(1.0f), 1e-4);
   EXPECT_FALSE(g.setValueScale(-1.0f));
   EXPECT_FALSE(g.setTimeRepeat(-1.0f));
   EXPECT_TRUE(wasPrinted("plxGraphField::setValueScale() - Invalid Value Scale! (-1.000000)"));
   EXPECT_TRUE(wasPrinted("plxGraphField::setTimeRepeat() - Invalid Time Repeat! (-1.000000)"));
}

TEST_F(GraphFieldTest, OneKeyAndNonFiniteTimesGiveTheFirstKey)
{
   plxGraphField single;
   // The only key is the default of 3. The scale applies on this path as well, giving 3 * 2 = 6
   // whatever the time.
   single.setBounds(1.0f, 0.0f, 10.0f, 3.0f);
   single.setValueScale(2.0f);
   EXPECT_FLOAT_EQ(6.0f, single.getGraphValue(0.7f));

   // A life fraction of 0 / 0 must not walk past the keys.
   plxGraphField g = ramp();
   EXPECT_FLOAT_EQ(0.0f, g.getGraphValue(std::nanf("")));
   // Infinity doesn't clamp as the finite time 2 does: it yields the first key's 0, not the last
   // key's 10.
   EXPECT_FLOAT_EQ(0.0f, g.getGraphValue(INFINITY));
}

TEST_F(GraphFieldTest, EditsKeys)
{
   plxGraphField g = ramp();
   // A time already held replaces that key's value and returns its index, so the count stays at 2.
   EXPECT_EQ(1, g.addDataKey(1.0f, 7.0f));
   EXPECT_EQ(2u, g.getDataKeyCount());
   // The new key sorts between the two others and moves the 7 from index 1 to index 2. Indices
   // held by a caller go stale after such an insertion.
   EXPECT_EQ(1, g.addDataKey(0.5f, 1.0f));
   EXPECT_FLOAT_EQ(7.0f, g.getDataKeyValue(2));
   // Only times above the maximum of 1 are refused here, with -1 as the result. The next addition
   // shows that one below 0 is accepted.
   EXPECT_EQ(-1, g.addDataKey(1.5f, 1.0f));
   EXPECT_TRUE(wasPrinted("plxGraphField::addDataKey() - Time is out of bounds! (time:1.500000)"));

   // A negative time sorts first and becomes the key that cannot be removed.
   EXPECT_EQ(0, g.addDataKey(-0.5f, 4.0f));
   EXPECT_FALSE(g.removeDataKey(0));
   EXPECT_TRUE(wasPrinted("removeDataKey() - Cannot remove first Data-Key!"));
   // Four keys are held now, at -0.5, 0, 0.5 and 1. The message names the last valid index, 3, and
   // not the count.
   EXPECT_FALSE(g.removeDataKey(9));
   EXPECT_TRUE(wasPrinted("removeDataKey() - Index out of range! (9 of 3)"));
   // This removes the key at time 0, which is no longer the first. The key at 0.5 with value 1
   // moves down to index 1.
   EXPECT_TRUE(g.removeDataKey(1));
   EXPECT_FLOAT_EQ(1.0f, g.getDataKeyValue(1));

   EXPECT_FALSE(g.setDataKeyValue(5, 1.0f));
   EXPECT_TRUE(wasPrinted("setDataKeyValue() - Index out of range! (5 of 2)"));
   EXPECT_TRUE(g.setDataKeyValue(2, 99.0f));
   EXPECT_FLOAT_EQ(99.0f, g.getDataKeyNode(2).value);
   // The getters have no failure result: a bad index gives zeros and a warning, so a caller can't
   // tell it from a real key at 0 by the value alone.
   EXPECT_FLOAT_EQ(0.0f, g.getDataKeyTime(7));
   EXPECT_FLOAT_EQ(0.0f, g.getDataKeyNode(7).time);
   EXPECT_TRUE(wasPrinted("getDataKeyTime() - Index out of range! (7 of 2)"));
   EXPECT_TRUE(wasPrinted("getDataKeyNode() - Index out of range! (7 of 2)"));

   // Clearing also drops the first key that removeDataKey() refuses, here the one at -0.5, and
   // puts back a single key at time 0 with the default value.
   g.clearDataKeys();
   ASSERT_EQ(1u, g.getDataKeyCount());
   EXPECT_FLOAT_EQ(0.0f, g.getDataKeyTime(0));
   EXPECT_FLOAT_EQ(g.getDefaultValue(), g.getDataKeyValue(0));
}

TEST_F(GraphFieldTest, SetBoundsMendsEachBadArgument)
{
   plxGraphField g;
   // All three repairs happen in one call. A maximum time of 0 becomes 1, the range 5 to 1 is
   // swapped to 1 to 5, and only then is the default of 9 checked. It becomes the minimum, 1, not
   // the nearer limit, 5.
   g.setBounds(0.0f, 5.0f, 1.0f, 9.0f);
   EXPECT_TRUE(wasPrinted("plxGraphField::setBounds() - Max Time is not valid! (maxTime:0.000000"));
   EXPECT_TRUE(
      wasPrinted("plxGraphField::setBounds() - Value Range is not normalised! (minValue:5.000000 / maxValue:1.000000)"));
   EXPECT_TRUE(wasPrinted("plxGraphField::setBounds() - Default Value is out of range! (minValue:1.000000 / "
                          "maxValue:5.000000 / defaultValue:9.000000)"));
   EXPECT_FLOAT_EQ(1.0f, g.getMaxTime());
   EXPECT_FLOAT_EQ(1.0f, g.getMinValue());
   EXPECT_FLOAT_EQ(5.0f, g.getMaxValue());
   EXPECT_FLOAT_EQ(1.0f, g.getDataKeyValue(0));

   // An empty range is widened by 0.001 at the top, so the maximum always lies above the minimum.
   g.setBounds(2.0f, 3.0f, 3.0f, 3.0f);
   EXPECT_TRUE(
      wasPrinted("plxGraphField::setBounds() - Value Range has no scale! (minValue:3.000000 / maxValue:3.000000)"));
   EXPECT_NEAR(3.001f, g.getMaxValue(), 1e-6);
}

TEST_F(GraphFieldTest, CombinationsClampToTheBaseOrWrap)
{
   plxGraphField base, variation, effect, life;
   // Each graph keeps only its default key, so the times passed below don't matter. Base times
   // effect is 4 * 2 = 8. With life it is 4 * 2 * 2 = 16, which is clamped to the base's maximum
   // of 10, or wrapped by 10 to 6.
   base.setBounds(10.0f, 0.0f, 10.0f, 4.0f);
   variation.setBounds(10.0f, 0.0f, 10.0f, 0.0f);
   effect.setBounds(10.0f, 0.0f, 10.0f, 2.0f);
   life.setBounds(1.0f, 0.0f, 10.0f, 2.0f);
   EXPECT_FLOAT_EQ(4.0f, plxGraphField::calculateBaseVariation(base, variation, 1.0f));
   EXPECT_FLOAT_EQ(8.0f, plxGraphField::calculateBaseVariationEffect(base, variation, effect, 1.0f));
   EXPECT_FLOAT_EQ(10.0f, plxGraphField::calculateBaseVariationLifeEffect(base, variation, life, effect, 1.0f, 0.5f));
   EXPECT_FLOAT_EQ(6.0f,
                   plxGraphField::calculateBaseVariationLifeEffect(base, variation, life, effect, 1.0f, 0.5f, true, 10.0f));
   // The variation stays within half its width either side.
   variation.setBounds(10.0f, 0.0f, 10.0f, 2.0f);
   // A width of 2 around the base of 4 allows 3 to 5. One call would say little about the range,
   // hence the many.
   for (int i = 0; i < 50; i++) {
      const F32 v = plxGraphField::calculateBaseVariation(base, variation, 1.0f);
      EXPECT_GE(v, 3.0f);
      EXPECT_LE(v, 5.0f);
   }
}

// version 2: repeat, scale, max time, min, max, default, count, keys.
std::string version2Record()
{
   Bytes b;
   // The stored repeat is one more than the setting: 2 here stands for setTimeRepeat(1). The
   // fields are four bytes each, so the count lies at offset 32 and the second key's time at 44,
   // which the damage test relies on.
   b << plxHeaderId("2DGF") << U32(2) << 2.0f << 2.0f << 1.0f << 0.0f << 100.0f << 0.0f << U32(2) << 0.0f << 1.0f
     << 1.0f << 10.0f;
   return b.str();
}

TEST_F(GraphFieldTest, SavesVersion2ByteExactAndReadsItBack)
{
   plxGraphField g = ramp();
   // Key 0 now differs from the default of 0, so the comparison shows that its value is saved
   // apart from the default.
   g.setDataKeyValue(0, 1.0f);
   g.setTimeRepeat(1.0f);
   g.setValueScale(2.0f);
   EXPECT_EQ(version2Record(), written([&](Stream& s) { return g.saveStream(s, 5, 0); }));
   // Written once per serialise key.
   EXPECT_EQ("", written([&](Stream& s) { return g.saveStream(s, 5, 0); }));

   plxGraphField back;
   Reader in(version2Record());
   ASSERT_TRUE(back.loadStream(in.stream, plxLoadContext{}));
   EXPECT_FLOAT_EQ(2.0f, back.getValueScale());
   EXPECT_FLOAT_EQ(1.0f, back.getTimeRepeat());
   ASSERT_EQ(2u, back.getDataKeyCount());
   EXPECT_FLOAT_EQ(1.0f, back.getDataKeyValue(0));
   EXPECT_FLOAT_EQ(10.0f, back.getDataKeyValue(1));
}

TEST_F(GraphFieldTest, ReadsVersion1WithScaleOneAndDropsKeysPastTheRange)
{
   Bytes b;
   b << plxHeaderId("2DGF") << U32(1) << 1.0f << 1.0f << 0.0f << 10.0f << 0.0f << U32(3) << 0.0f << 2.0f << 0.5f
     << 4.0f << 3.0f << 9.0f;
   plxGraphField g;
   // Version 1 has no scale field. The load must therefore reset this 3 to 1 and not leave it
   // standing.
   g.setValueScale(3.0f);
   Reader in(b.str());
   ASSERT_TRUE(g.loadStream(in.stream, plxLoadContext{}));
   EXPECT_FLOAT_EQ(1.0f, g.getValueScale());
   // The key at time 3 lies past the range of 1. It is dropped with a warning, yet the load still
   // succeeds.
   EXPECT_EQ(2u, g.getDataKeyCount());
   EXPECT_FLOAT_EQ(2.0f, g.getDataKeyValue(0));
   EXPECT_TRUE(wasPrinted("plxGraphField::addDataKey() - Time is out of bounds! (time:3.000000)"));
}

TEST_F(GraphFieldTest, RefusesDamagedRecords)
{
   const std::string good = version2Record();
   // The four kinds of damage are a last value cut off halfway, a count far beyond the bytes
   // present, a key time that is not a number, and a wrong header.
   std::string hugeCount = good;
   patch(hugeCount, 32, U32(0xffffffffu));
   std::string nanKey = good;
   patch(nanKey, 44, std::nanf(""));
   std::string badId = good;
   badId[0] = 'X';
   for (const std::string& bytes : {good.substr(0, good.size() - 2), hugeCount, nanKey, badId}) {
      plxGraphField g;
      Reader in(bytes);
      EXPECT_FALSE(g.loadStream(in.stream, plxLoadContext{}));
   }
   EXPECT_TRUE(wasPrinted("plxGraphField::loadStream() - Invalid Stream Header ID!"));
}

TEST_F(GraphFieldTest, ATableHoldsTheRangesReadToItsOwn)
{
   const plxGraphTable::Bounds bounds[] = {{"g", 10.0f, 0.0f, 100.0f, 1.0f}};
   const F32 nan = std::nanf("");
   struct
   {
      // The first three are written to the record, the last three are what the graph must hold
      // after the read. A range inside the table's is kept, one outside is cut to it, and NaN
      // limits give way to the table's own.
      F32 maxTime, minValue, maxValue;
      F32 heldMaxTime, heldMinValue, heldMaxValue;
   } cases[] = {
      {9.0f, 20.0f, 60.0f, 9.0f, 20.0f, 60.0f},
      {5000.0f, -10.0f, 1.0e9f, 10.0f, 0.0f, 100.0f},
      {10.0f, nan, nan, 10.0f, 0.0f, 100.0f},
   };
   for (auto& c : cases) {
      // Keys at 0, 8 and 500: the last lies past every range the table allows.
      Bytes b;
      b << U32(1);
      b.stream.writeString("g");
      // In the second case the record's own range of 5000 would admit the key at 500. It must
      // still go, so the keys have to be checked against the held range of 10.
      b << plxHeaderId("2DGF") << U32(2) << 1.0f << 1.0f << c.maxTime << c.minValue << c.maxValue << 30.0f << U32(3)
        << 0.0f << 50.0f << 8.0f << 70.0f << 500.0f << 90.0f << false;
      plxGraphField graph;
      plxGraphTable table("Test", &graph, bounds, 1);
      table.bound();
      Reader in(b.str());
      ASSERT_TRUE(table.read(in.stream)) << c.maxTime;
      EXPECT_FLOAT_EQ(c.heldMaxTime, graph.getMaxTime());
      EXPECT_FLOAT_EQ(c.heldMinValue, graph.getMinValue());
      EXPECT_FLOAT_EQ(c.heldMaxValue, graph.getMaxValue());
      ASSERT_EQ(2u, graph.getDataKeyCount()) << c.maxTime;
      EXPECT_FLOAT_EQ(50.0f, graph.getDataKeyValue(0));
      EXPECT_FLOAT_EQ(70.0f, graph.getDataKeyValue(1));
   }
}
}

namespace
{
// A version-2 record over a time range of 1 with the keys given.
std::string recordOf(const std::vector<plxGraphField::DataKey>& keys)
{
   Bytes b;
   // A stored repeat of 1 means no repetition. The default of 5 shows up in the first key when no
   // key is given at time 0.
   b << plxHeaderId("2DGF") << U32(2) << 1.0f << 1.0f << 1.0f << 0.0f << 100.0f << 5.0f << U32(keys.size());
   for (const plxGraphField::DataKey& key : keys)
      b << key.time << key.value;
   return b.str();
}
}

TEST_F(GraphFieldTest, ReadsKeysInAnyOrderAsAddingThemInTurnWould)
{
   // A key at a time already held keeps the first time given (0 or -0) and
   // the last value; keys past the range are dropped with their warning.
   const std::vector<std::vector<plxGraphField::DataKey>> cases = {
      {{0.0f, 1.0f}, {0.25f, 2.0f}, {0.5f, 3.0f}, {1.0f, 4.0f}},
      {{1.0f, 4.0f}, {0.5f, 3.0f}, {0.25f, 2.0f}, {0.0f, 1.0f}},
      {{0.5f, 1.0f}, {0.5f, 2.0f}, {-0.0f, 7.0f}, {0.5f, 3.0f}, {0.0f, 8.0f}},
      {{-0.0f, 7.0f}, {0.0f, 8.0f}},
      {{0.75f, 1.0f}, {-2.0f, 2.0f}, {3.0f, 9.0f}, {-1.0f, 3.0f}, {0.75f, 4.0f}},
      {},
   };
   for (size_t c = 0; c < cases.size(); c++) {
      plxGraphField added;
      added.setBounds(1.0f, 0.0f, 100.0f, 5.0f);
      // Adding one by one sets the expected result. The third case ends as two keys, 0 with 8 and
      // 0.5 with 3. The fifth ends as -2, -1, 0 and 0.75, where 0 still holds the default of 5.
      for (const plxGraphField::DataKey& key : cases[c])
         added.addDataKey(key.time, key.value);
      plxGraphField read;
      Reader in(recordOf(cases[c]));
      ASSERT_TRUE(read.loadStream(in.stream, plxLoadContext{})) << c;
      ASSERT_EQ(added.getDataKeyCount(), read.getDataKeyCount()) << c;
      for (U32 k = 0; k < added.getDataKeyCount(); k++) {
         const plxGraphField::DataKey want = added.getDataKeyNode(k), got = read.getDataKeyNode(k);
         // The bytes are compared because 0 and -0 are equal as numbers, and == would miss a
         // differing sign.
         EXPECT_EQ(0, std::memcmp(&want, &got, sizeof(want))) << "case " << c << " key " << k;
      }
   }
   EXPECT_TRUE(wasPrinted("plxGraphField::addDataKey() - Time is out of bounds! (time:3.000000)"));
}

TEST_F(GraphFieldTest, SavesNoMoreKeysThanAReadTakes)
{
   // The full graph comes from a record, which takes its keys at once:
   // adding a million one by one grows the key list a few at a time, which
   // under the sanitizers copies it on every step.
   std::vector<U8> room(plxGraphField::kMaxStreamKeys * 8 + 64);
   MemStream record(U32(room.size()), room.data());
   // The layout of recordOf(), which holds no more than a few KB.
   record.write(plxHeaderId("2DGF"));
   record.write(U32(2));
   for (F32 setting : {1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f})
      record.write(setting);
   // One less than the limit, since the graph's own key at time 0 makes up the full number.
   record.write(U32(plxGraphField::kMaxStreamKeys - 1));
   for (U32 i = 1; i < plxGraphField::kMaxStreamKeys; i++) {
      // The divisor is 2 to the power 20, so each time is exact in an F32 and distinct. No two
      // keys merge, and the last stays below 1.
      record.write(F32(i) / F32(plxGraphField::kMaxStreamKeys));
      record.write(1.0f);
   }
   plxGraphField g;
   MemStream full(record.getPosition(), room.data());
   ASSERT_TRUE(g.loadStream(full, plxLoadContext{}));
   ASSERT_EQ(plxGraphField::kMaxStreamKeys, g.getDataKeyCount());

   // The buffer can be reused because the graph has already been read from it.
   MemStream out(U32(room.size()), room.data());
   ASSERT_TRUE(g.saveStream(out, 1, 0));
   MemStream in(out.getPosition(), room.data());
   plxGraphField back;
   ASSERT_TRUE(back.loadStream(in, plxLoadContext{}));
   EXPECT_EQ(plxGraphField::kMaxStreamKeys, back.getDataKeyCount());
   EXPECT_EQ(g.getDataKeyNode(plxGraphField::kMaxStreamKeys - 1).time,
             back.getDataKeyNode(plxGraphField::kMaxStreamKeys - 1).time);

   // One more is refused, and nothing of it is written.
   g.addDataKey(1.0f, 1.0f);
   MemStream again(U32(room.size()), room.data());
   // A new serialise key is needed: with 1 again, nothing would be written anyway and the position
   // would prove nothing. A position of 0 shows that the count is checked before the header goes
   // out.
   EXPECT_FALSE(g.saveStream(again, 2, 0));
   EXPECT_EQ(0u, again.getPosition());
   EXPECT_TRUE(wasPrinted("plxGraphField::saveStream() - Cannot save a graph of 1048577 keys: a graph in a file "
                          "holds at most 1048576 keys!"));
}
