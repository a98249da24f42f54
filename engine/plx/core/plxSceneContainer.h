#pragma once
// The spatial index of one scene: a grid of square bins keyed by their whole
// column and row, kept in a hash table, so that objects far apart never
// share a bin however long the level. Only bins that hold references exist.
// Every enabled object is referenced from each bin its clip rectangle
// touches (an object that would cover as many bins as the grid's settings
// give, binCount by binCount, lives once in the spanning bin instead);
// queries visit each object once per query by a stamp kept in the object,
// so they allocate nothing. Within a bin the references of each graph group
// and layer are also kept on a shelf of their own, so a collision search
// passes over the objects its masks ignore without reading them.
#include <cstdint>
#include "plx/core/plxCellTable.h"
#include "plx/util/plxMath.h"
#include "math/mRect.h"
#include "base/tVector.h"

class plxSceneGraph;
class plxSceneObject;
struct plxSceneListNode;

class plxSceneContainer
{
public:
   struct SceneBin;
   /// One object's entry in one bin. A bin's head has the same layout with
   /// no object, so unlinking never asks what its predecessor is.
   struct SceneBinReference
   {
      plxSceneObject* getObject() const { return reinterpret_cast<plxSceneObject*>(objectAndPlace & ~PlaceBits); }
      /// Whether the bin lies past the first column (row) of the object's
      /// bin rectangle: a rectangle query that already searched the bin to
      /// the left (above) met the object there, and passes this reference
      /// without reading the object.
      bool inLaterColumn() const { return objectAndPlace & LaterColumn; }
      bool inLaterRow() const { return objectAndPlace & LaterRow; }
      void setObject(plxSceneObject* object, bool laterColumn, bool laterRow)
      {
         objectAndPlace = reinterpret_cast<uintptr_t>(object) | (laterColumn ? LaterColumn : 0) | (laterRow ? LaterRow : 0);
      }

      // The two flags live in the low bits of the object's address, which
      // its alignment leaves clear: an object has a reference in every bin
      // it touches.
      static constexpr uintptr_t LaterColumn = 1, LaterRow = 2, PlaceBits = 3;
      uintptr_t objectAndPlace = 0;
      SceneBinReference* nextInBin = nullptr;
      SceneBinReference* prevInBin = nullptr;
      /// The object's next reference; the next free one while unused.
      SceneBinReference* nextOfObject = nullptr;
      /// The bin's next reference on the same shelf, and the link that
      /// points at this one (the shelf's or the previous reference's).
      SceneBinReference* nextOnShelf = nullptr;
      SceneBinReference** prevOnShelf = nullptr;
      /// The bin the reference stands in.
      SceneBin* bin = nullptr;
   };
   /// The references of one bin whose objects share a graph group and a
   /// layer, in the bin's order (the newest first).
   struct Shelf
   {
      SceneBinReference* first = nullptr;
      Shelf* next = nullptr;
      U32 key = 0;
   };
   /// One bin: its references (the newest first) from its head, its
   /// shelves, and where it stands.
   struct SceneBin
   {
      SceneBinReference head;
      Shelf* shelves = nullptr;
      U32 load = 0;
      S32 column = 0, row = 0;
      /// The change clock when something in the bin last changed in a way
      /// a collision search could see (see noteChange).
      U64 changed = 0;
      /// The senders at rest whose collision search reads the bin (see
      /// holdRestingSender): a change marked in it wakes them.
      U32 restingSenders = 0;
      /// The next free bin while unused.
      SceneBin* nextFree = nullptr;
   };
   /// The bins from column minX to maxX and row minY to maxY, both ends in.
   struct BinRange
   {
      S32 minX = 0, maxX = -1, minY = 0, maxY = -1;
      U64 count() const { return U64(S64(maxX) - minX + 1) * U64(S64(maxY) - minY + 1); }
   };
   typedef void (*FindCallback)(plxSceneObject* object, void* userData);

   static constexpr U32 ReferencesPerBlock = 4096;
   /// The bin count is bounded so that an object kept in bins takes a
   /// modest number of references.
   static constexpr U32 MaxBinCount = 1024;
   /// Columns and rows stay within this far from the origin: a coordinate
   /// beyond falls in the last bin, where its queries still find it.
   static constexpr S32 MaxBinIndex = 1 << 29;

   plxSceneContainer() = default;
   virtual ~plxSceneContainer();
   plxSceneContainer(const plxSceneContainer&) = delete;
   plxSceneContainer& operator=(const plxSceneContainer&) = delete;

   /// True when the size is finite and positive and the count in 1..MaxBinCount.
   static bool isValidLayout(F32 binSize, U32 binCount);
   /// Sets up an empty grid; false (nothing changed) for an invalid layout.
   bool initialise(plxSceneGraph* owner, F32 binSize, U32 binCount);
   /// Frees every reference, bin and shelf.
   void release();
   bool isInitialised() const { return mInitialised; }

   void addSceneObject(plxSceneObject* object);
   void removeSceneObject(plxSceneObject* object);
   /// Re-bins an object whose spatial configuration changed; true when it moved bins.
   bool updateSceneObject(plxSceneObject* object);
   /// Moves the references of an object whose graph group or layer changed
   /// from the shelves of `oldKey` (see shelfKey) to those of its new ones,
   /// each where the bin's order puts it.
   void changeShelves(plxSceneObject* object, U32 oldKey);
   /// The shelf an object's references stand on.
   static U32 shelfKey(const plxSceneObject* object);

   U32 findObjects(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible, bool pickableOnly,
                   FindCallback callback, void* userData, plxSceneObject* exclude = nullptr, bool useAreaRect = false);
   U32 findObjectsAtPoint(const plxVector& point, U32 layerMask, U32 groupMask, bool includeInvisible,
                          FindCallback callback, void* userData, plxSceneObject* exclude = nullptr);
   U32 findObjectsInArea(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible,
                         FindCallback callback, void* userData, plxSceneObject* exclude = nullptr,
                         bool useAreaRect = false);
   /// The references a rectangle query over `area` would walk in the grid.
   U32 countReferencesIn(const RectF& area);
   /// The objects findObjects gives (the rectangle tested is the clip
   /// rectangle), found by walking the scene's object list `head` in place
   /// of the bins: cheaper when the bins in the area hold more references
   /// than the scene has objects, and in the list's order.
   U32 findListedObjects(plxSceneListNode& head, const RectF& area, U32 layerMask, U32 groupMask,
                         bool includeInvisible, bool pickableOnly, FindCallback callback, void* userData);
   bool findObjectsOnLine(const plxVector& start, const plxVector& end, U32 layerMask, U32 groupMask,
                          bool includeInvisible, FindCallback callback, void* userData,
                          plxSceneObject* exclude = nullptr);
   U32 findPotentialCollisions(plxSceneObject* object, F32 elapsedTime, FindCallback callback, void* userData,
                               RectF* searchArea);
   /// Every object referenced from the bins `object` stands in, bin by bin
   /// in the object's order and each bin's, then every object of the
   /// spanning bin: all that a collision search of an object at rest
   /// reads from the container. False (and `out` empty) when the object is
   /// not in bins of its own (out of the container, always in scope, or in
   /// the spanning bin).
   bool listBinNeighbours(plxSceneObject* object, Vector<plxSceneObject*>& out);

   /// Change tracking, for searches that keep their answer while nothing
   /// around them changes. Every change an object's collision search could
   /// see (an object coming, going or moving, its shape, velocity, flags or
   /// masks) raises the change clock and marks the bins of the object with
   /// it; a change that could reach any bin (a tile layer's tiles) marks
   /// them all at once. The clock counts for every scene alike.
   static U64 changeClock() { return sChangeClock; }
   /// Marks the bins of the object whose references start at `chain`.
   static void noteChange(SceneBinReference* chain);
   /// Marks every bin.
   static void noteChangeEverywhere();
   /// True when no change has marked the bins `object` stands in, the
   /// spanning bin or every bin since the clock read `since`; false too when
   /// the object is not in bins of its own.
   bool unchangedSince(plxSceneObject* object, U64 since);

   /// A sender that leaves its scene's passes at rest stays out only while
   /// its search would meet what it met last: it is counted in the bins
   /// that search reads (its own and the spanning bin), and a change marked
   /// in any of them, or everywhere, wakes it. Only an object in bins of its
   /// own is held (see unchangedSince).
   void holdRestingSender(plxSceneObject* object);
   void releaseRestingSender(plxSceneObject* object);

   F32 getBinSize() const { return mBinSize; }
   U32 getBinCount() const { return mBinCount; }
   /// The bins that hold references now.
   U32 getOccupiedBinCount() const { return U32(mBins.size()); }
   /// The first and last bin index an interval covers.
   void getBinRange(F32 min, F32 max, S32& first, S32& last) const;
   /// The column (row) a coordinate falls in.
   S32 binIndexOf(F32 value) const;

private:
   struct LineQuery;

   static U64 binKey(S32 column, S32 row) { return (U64(U32(row)) << 32) | U32(column); }
   void refreshOwnerSpatials();
   /// Brings stale objects up to date and gives the bins a rectangle covers;
   /// false when there is nothing to search.
   bool startRectangleQuery(const RectF& area, BinRange& range);
   BinRange rangeOf(const RectF& area) const;
   /// The bin of a column and row, null when it holds nothing.
   SceneBin* findBin(S32 column, S32 row) const;
   SceneBin* makeBin(S32 column, S32 row);
   /// Lets a bin that holds nothing go.
   void dropBinIfEmpty(SceneBin* bin);
   /// Each bin of `range` that exists, row by row and column by column
   /// along each: `visit(bin, column, row)`. A range of more bins than
   /// exist is answered from the bins that exist, in the same order.
   template <class Visit>
   void forEachBinIn(const BinRange& range, Visit visit);
   SceneBinReference* allocateReference();
   void freeReference(SceneBinReference* reference);
   /// The shelf of `key` in the list `shelves`, made when `make` is set.
   Shelf* findShelf(Shelf*& shelves, U32 key, bool make);
   /// Puts a reference at the front of its shelf in `shelves`.
   void shelve(Shelf*& shelves, SceneBinReference* reference, U32 key);
   /// Takes a reference off its shelf in `shelves`, and an emptied shelf off
   /// the list.
   void unshelve(Shelf*& shelves, SceneBinReference* reference, U32 key);
   void insert(plxSceneObject* object, S32 minX, S32 minY, S32 maxX, S32 maxY);
   /// Whether an object with this bin range is kept in the spanning bin: it
   /// would take as many references as the settings' grid has bins.
   bool spansGrid(S32 minX, S32 minY, S32 maxX, S32 maxY) const
   {
      return U64(S64(maxX) - minX + 1) * U64(S64(maxY) - minY + 1) >= U64(mBinCount) * mBinCount;
   }
   bool searchLineBin(SceneBin& bin, LineQuery& query, bool boxTest);
   /// Stamps a bin changed now and wakes the senders at rest that read it.
   void markChanged(SceneBin& bin, U64 now);
   void wakeRestingSenders();
   /// Every initialised container, for changes that reach every bin.
   static Vector<plxSceneContainer*>& liveContainers();

   plxSceneGraph* mOwner = nullptr;
   bool mInitialised = false;
   F32 mBinSize = 0.0f;
   U32 mBinCount = 0;
   Vector<SceneBinReference*> mReferenceBlocks;
   SceneBinReference* mFreeReferences = nullptr;
   /// The bins that hold references, by column and row.
   plxCellTable<SceneBin> mBins;
   Vector<SceneBin*> mBinBlocks;
   SceneBin* mFreeBins = nullptr;
   /// The bins a large range meets, gathered to be walked in order.
   Vector<SceneBin*> mRangeScratch;
   Vector<Shelf*> mShelfBlocks;
   Shelf* mFreeShelves = nullptr;
   /// Raised by every insertion: an object's references stand in each bin
   /// before those of the objects inserted before it.
   U64 mInsertions = 0;
   SceneBin mSpanningBin;
   /// The senders at rest held in the bins.
   Vector<plxSceneObject*> mRestingSenders;
   Vector<plxSceneObject*> mScopeList;
   SceneBinReference mScopeMarker;
   U32 mQueryStamp = 1;
   static U64 sChangeClock;
   static U64 sChangedEverywhere;
};
