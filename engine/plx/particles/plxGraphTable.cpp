/*
 * Keeps a set of named graphs over an array the owner supplies, finds them by name, remembers
 * which one is selected, and writes and reads them as a stream record. The table holds pointers
 * only, so the graphs, the bounds rows and the class name must outlive it. Graph i belongs to
 * bounds row i throughout. Loading can be done in a second table over a spare array, whose content
 * assign() then copies across.
 */
#include "plx/particles/plxGraphTable.h"

#include <string>

#include "base/log.h"
#include "base/str.h"
#include "plx/content/plxContentStream.h"

// Only addresses are stored here and no graph is touched, so the ranges are not set until bound()
// is called.
plxGraphTable::plxGraphTable(const char* className, plxGraphField* graphs, const Bounds* bounds, U32 count)
   : mClassName(className), mGraphs(graphs), mBounds(bounds), mCount(count)
{
}

plxGraphTable::plxGraphTable(const plxGraphTable& from, plxGraphField* graphs)
   : plxGraphTable(from.mClassName, graphs, from.mBounds, from.mCount)
{
   assign(from);
}

void plxGraphTable::assign(const plxGraphTable& from)
{
   for (U32 i = 0; i < mCount; i++)
      mGraphs[i] = from.mGraphs[i];
   // The selection points into the other table's array, so it is carried over as an offset: if
   // from has its graph 3 selected, this table selects its own graph 3. Both tables need the same
   // count and order.
   mSelected = from.mSelected ? mGraphs + (from.mSelected - from.mGraphs) : nullptr;
   mSelectedName = from.mSelectedName;
}

void plxGraphTable::bound()
{
   for (U32 i = 0; i < mCount; i++)
      mGraphs[i].setBounds(mBounds[i].maxTime, mBounds[i].minValue, mBounds[i].maxValue, mBounds[i].defaultValue);
}

S32 plxGraphTable::indexOf(const char* name) const
{
   for (U32 i = 0; i < mCount; i++)
      if (Str::compare(mBounds[i].name, name) == 0)
         return S32(i);
   return -1;
}

plxGraphField* plxGraphTable::find(const char* name) const
{
   const S32 index = indexOf(name);
   return index < 0 ? nullptr : &mGraphs[index];
}

void plxGraphTable::selectGraph(const char* name)
{
   // A name that is not found also drops the earlier selection, so later operations warn instead
   // of changing the wrong graph.
   mSelected = find(name);
   if (!mSelected) {
      mSelectedName = nullptr;
      Con::warnf("%s::selectGraph() - Invalid Graph Selected! (%s)", mClassName, name);
      // The names are the only way in to a graph, and no page of the game
      // lists them.
      std::string names;
      for (U32 i = 0; i < mCount; i++)
         (names += ' ') += mBounds[i].name;
      Con::warnf("%s::selectGraph() - Graphs are:%s", mClassName, names.c_str());
      return;
   }
   mSelectedName = StringTable->insert(name);
}

plxGraphField* plxGraphTable::selected(const char* operation) const
{
   if (!mSelected)
      Con::warnf("%s::%s() - No Graph Selected!", mClassName, operation);
   return mSelected;
}

bool plxGraphTable::fitsStream(const char* who) const
{
   for (U32 i = 0; i < mCount; i++)
      if (!mGraphs[i].fitsStream(who, mBounds[i].name))
         return false;
   return true;
}

bool plxGraphTable::write(Stream& stream, U32 serialiseKey)
{
   char who[64];
   Str::format(who, sizeof(who), "%s::saveStream()", mClassName);
   // Every graph is checked before the first byte goes out, so a graph with too many keys leaves
   // nothing half written.
   if (!fitsStream(who) || !stream.write(mCount))
      return false;
   for (U32 i = 0; i < mCount; i++)
      if (!stream.writeString(mBounds[i].name) || !mGraphs[i].saveStream(stream, serialiseKey, 0))
         return false;
   if (!stream.write(mSelected != nullptr))
      return false;
   return !mSelected || stream.writeString(mSelectedName);
}

bool plxGraphTable::read(Stream& stream)
{
   U32 count = 0;
   // Each graph is at least its name's length byte, a header and the six
   // fields of the oldest version.
   if (!stream.read(&count) || count > mCount || !stream.canHold(count, 1 + 8 + 24))
      return false;
   char name[256];
   for (U32 i = 0; i < count; i++) {
      if (!plxContentStream::readName(stream, name))
         return false;
      // Graphs are matched by name, not position, so a record may hold fewer of them in another
      // order; those it does not name keep what they had.
      const S32 index = indexOf(name);
      if (index < 0 || !mGraphs[index].loadStream(stream, plxLoadContext{}))
         return false;
      const Bounds& limits = mBounds[index];
      mGraphs[index].holdBounds(limits.maxTime, limits.minValue, limits.maxValue);
   }
   bool hasSelected = false;
   if (!stream.read(&hasSelected))
      return false;
   if (hasSelected) {
      if (!plxContentStream::readName(stream, name))
         return false;
      // A stored name that matches no graph clears the selection with a warning, but the read
      // still succeeds.
      selectGraph(name);
   }
   return true;
}
