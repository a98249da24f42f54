#pragma once
// The named graphs of an effect or an emitter, the one the scripts have
// selected, and the script-facing graph operations with the owner's class
// named in their warnings.
#include "base/stringTable.h"
#include "plx/particles/plxGraphField.h"

class plxGraphTable
{
public:
   struct Bounds
   {
      const char* name;
      F32 maxTime, minValue, maxValue, defaultValue;
   };

   plxGraphTable(const char* className, plxGraphField* graphs, const Bounds* bounds, U32 count);
   /// A table over `graphs`, which take copies of `from`'s graphs, with its
   /// selection: a record is read into it aside, then taken with assign().
   plxGraphTable(const plxGraphTable& from, plxGraphField* graphs);
   /// Takes the graphs and the selection of a table over other graphs.
   void assign(const plxGraphTable& from);

   /// Names and bounds every graph as the table says.
   void bound();
   plxGraphField* find(const char* name) const;
   U32 size() const { return mCount; }
   plxGraphField& at(U32 index) const { return mGraphs[index]; }
   const char* nameAt(U32 index) const { return mBounds[index].name; }

   void selectGraph(const char* name);
   InternedString getSelectedName() const { return mSelected ? mSelectedName : nullptr; }
   /// The selected graph, or null after warning "<class>::<operation>() - No Graph Selected!".
   plxGraphField* selected(const char* operation) const;

   /// False, after a warning naming `who` (the save that asks) and the
   /// graph, when a graph has more keys than its record holds.
   bool fitsStream(const char* who) const;
   /// The graphs, each as its name and its "2DGF" record, then the selection;
   /// nothing when a graph does not fit its record.
   bool write(Stream& stream, U32 serialiseKey);
   /// Refuses unknown names, failed graphs and more graphs than the table
   /// holds. A graph's ranges are held within its built-in ones: a file
   /// cannot widen the clamps on what particles draw from it.
   bool read(Stream& stream);

private:
   S32 indexOf(const char* name) const;

   const char* mClassName;
   plxGraphField* mGraphs;
   const Bounds* mBounds;
   U32 mCount;
   plxGraphField* mSelected = nullptr;
   InternedString mSelectedName = nullptr;
};
