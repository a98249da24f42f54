/*
 * Checks Vector's growth, element order and element lifetimes. Vectors of S32 show capacity and
 * order, copied out through contents so that whole sequences can be compared. Vectors of Tracked
 * set the static live count against the number of elements, which exposes a constructor or
 * destructor call that is missing or doubled. That count is shared by all Tracked objects, so the
 * lifetime test zeroes it first and reads it again after its vectors have gone out of scope.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/tVector.h"

namespace
{
template <class T>
std::vector<T> contents(const Vector<T>& v)
{
   return std::vector<T>(v.begin(), v.end());
}

// Counts live instances so that every construct has its destroy.
struct Tracked
{
   static int live;
   std::string text;
   // The fixed text identifies elements that the vector made by itself, as insert(0) and
   // increment(1) do below.
   Tracked() : text("default") { ++live; }
   Tracked(const char* t) : text(t) { ++live; }
   Tracked(const Tracked& o) : text(o.text) { ++live; }
   // A moved-from object still has its destructor to run, so the new one counts as a further
   // instance.
   Tracked(Tracked&& o) noexcept : text(std::move(o.text)) { ++live; }
   // Has to be declared, because the move constructor above would otherwise leave the type without
   // copy assignment.
   Tracked& operator=(const Tracked&) = default;
   ~Tracked() { --live; }
   bool operator==(const Tracked& o) const { return text == o.text; }
};
int Tracked::live = 0;

std::vector<std::string> texts(const Vector<Tracked>& v)
{
   std::vector<std::string> out;
   for (const Tracked& t : v)
      out.push_back(t.text);
   return out;
}
}

TEST(Vector, CapacityGrowsInSixteens)
{
   Vector<S32> v;
   EXPECT_EQ(nullptr, v.address());
   for (S32 i = 0; i < 16; ++i)
      v.push_back(i);
   EXPECT_EQ(16u, v.capacity());
   v.push_back(16);
   EXPECT_EQ(32u, v.capacity());
   EXPECT_EQ(17u, v.size());
   EXPECT_EQ(16, v.last());

   v.setSize(3);
   // Shrinking the size keeps the block; only compact gives memory back, down to the smallest
   // multiple of 16 that holds the three elements.
   EXPECT_EQ(32u, v.capacity());
   v.compact();
   EXPECT_EQ(16u, v.capacity());
   EXPECT_EQ((std::vector<S32>{0, 1, 2}), contents(v));

   v.reserve(40);
   EXPECT_EQ(48u, v.capacity());
   EXPECT_EQ(3u, v.size());

   // Taking five from three elements stops at zero instead of wrapping the unsigned size.
   v.decrement(5);
   EXPECT_TRUE(v.empty());
   v.increment(2);
   EXPECT_EQ(2u, v.size());
   v.clear();
   EXPECT_EQ(48u, v.capacity());
   v.compact();
   EXPECT_EQ(0u, v.capacity());
   EXPECT_EQ(nullptr, v.address());
}

TEST(Vector, FillingItReAllocatesAFewTimesNotOnceInSixteen)
{
   // Pushed at the end or put in front, a million elements take a few dozen
   // blocks, each half again as large as the last.
   for (const bool front : {false, true}) {
      Vector<S32> v;
      U32 blocks = 0;
      const U32 count = front ? 20000 : 1000000;
      for (U32 i = 0; i < count; ++i) {
         const U32 before = v.capacity();
         if (front)
            v.push_front(S32(i));
         else
            v.push_back(S32(i));
         blocks += v.capacity() != before;
      }
      // Growing by a fixed 16 would take 62,500 blocks for the million and 1,250 for the 20,000.
      EXPECT_LT(blocks, 40u) << (front ? "push_front" : "push_back");
      EXPECT_EQ(count, v.size());
      EXPECT_EQ(0u, v.capacity() % 16);
      EXPECT_EQ(front ? 0 : S32(count - 1), v.last());
   }
}

TEST(Vector, InsertEraseKeepOrder)
{
   Vector<S32> v;
   for (S32 i : {1, 2, 3, 4, 5})
      v.push_back(i);
   v.push_front(0);
   v.insert(3, 99);
   EXPECT_EQ((std::vector<S32>{0, 1, 2, 99, 3, 4, 5}), contents(v));
   v.erase(3);
   v.erase(v.begin());
   EXPECT_EQ((std::vector<S32>{1, 2, 3, 4, 5}), contents(v));
   // The last element fills the hole, so 1 2 3 4 5 becomes 1 5 3 4 and the order is not kept.
   v.erase_fast(1);
   EXPECT_EQ((std::vector<S32>{1, 5, 3, 4}), contents(v));
   // Here the erased element is itself the last one, so nothing has to fill its place.
   v.erase_fast(3);
   v.pop_back();
   v.pop_front();
   EXPECT_EQ((std::vector<S32>{5}), contents(v));

   EXPECT_EQ(0, v.find_next(5));
   EXPECT_EQ(-1, v.find_next(5, 1));
   EXPECT_FALSE(v.contains(7));
}

TEST(Vector, PushingOwnElementAcrossGrowth)
{
   Vector<S32> ints;
   for (S32 i = 0; i < 16; ++i)
      ints.push_back(i + 100);
   // The sixteen slots are full, so this push changes the block while its argument still refers
   // into the old one. The value must be taken before that block goes.
   ints.push_back(ints[3]);
   EXPECT_EQ(103, ints.last());

   Vector<Tracked> objects;
   for (int i = 0; i < 16; ++i)
      objects.push_back(Tracked(std::to_string(i).c_str()));
   objects.push_back(objects[5]);
   // With 17 elements in 32 slots nothing is reallocated, but making room at the front shifts the
   // very element the argument refers to.
   objects.insert(0, objects[15]);
   EXPECT_EQ("5", objects.last().text);
   EXPECT_EQ("15", objects.first().text);
}

TEST(Vector, NonTrivialElementsLiveAndDieCorrectly)
{
   Tracked::live = 0;
   {
      Vector<Tracked> v;
      for (int i = 0; i < 40; ++i)
         v.push_back(Tracked(("long enough to live on the heap " + std::to_string(i)).c_str()));
      EXPECT_EQ(40, Tracked::live);
      v.setSize(3);
      EXPECT_EQ(3, Tracked::live);
      v.compact();
      // From here the texts run 0 1 2, then 0 x 1 2, then default 0 x 1 2, and increment adds a
      // default at the end: six in all.
      v.insert(1, Tracked("x"));
      v.insert(0);
      v.increment(1);
      EXPECT_EQ(6, Tracked::live);
      EXPECT_EQ("default", v.first().text);
      EXPECT_EQ("default", v.last().text);
      EXPECT_EQ("x", v[2].text);
      v.erase(2);
      // The default at the end moves into slot 0, which is why the list below still begins with
      // one.
      v.erase_fast(0);
      EXPECT_EQ((std::vector<std::string>{"default", "long enough to live on the heap 0",
                                          "long enough to live on the heap 1", "long enough to live on the heap 2"}),
                texts(v));
      EXPECT_TRUE(v.contains(Tracked("long enough to live on the heap 2")));

      Vector<Tracked> copy(v);
      Vector<Tracked> moved(std::move(v));
      EXPECT_TRUE(v.empty());
      EXPECT_EQ(texts(copy), texts(moved));
      copy = moved;
      copy.decrement(10);
      // Emptying the copy must leave the four elements of moved alone, so the two share no
      // storage.
      EXPECT_EQ(4, Tracked::live);

      Vector<Vector<Tracked>> nested;
      for (int i = 0; i < 20; ++i)
      {
         nested.push_back(Vector<Tracked>());
         nested.last().push_back(Tracked("n"));
      }
      nested.erase(0);
      // Four belong to moved and one to each of the 19 inner vectors left. The twenty pushes also
      // carried the inner vectors into a larger block, which must neither lose nor double their
      // elements.
      EXPECT_EQ(4 + 19, Tracked::live);
   }
   EXPECT_EQ(0, Tracked::live);
}

TEST(VectorDeathTest, IndexOutOfRangeIsFatal)
{
   Vector<S32> v;
   // With a size of 1, index 1 is the first invalid one, although the block has room for it.
   v.push_back(1);
   // The report goes to the console (stdout), so only the death is matched.
   EXPECT_DEATH(v[1] = 0, "");
}
