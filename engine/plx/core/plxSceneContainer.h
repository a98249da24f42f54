#pragma once
// The spatial index of one scene: a square grid of bins over a world that
// wraps round in both axes. Every enabled object is referenced from each bin
// its clip rectangle touches; queries visit each object once per query by a
// stamp kept in the object, so they allocate nothing. Within a bin the
// references of each graph group and layer are also kept on a shelf of
// their own, so a collision search passes over the objects its masks ignore
// without reading them.
#include <cstdint>

#include "plx/util/plxMath.h"
#include "math/mRect.h"
#include "base/tVector.h"

class plxSceneGraph;
class plxSceneObject;
struct plxSceneListNode;

class plxSceneContainer
{
public:
   /// One object's entry in one bin. A bin head has the same layout with no
   /// object, so unlinking never asks what its predecessor is.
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
   };
   typedef SceneBinReference SceneBin;
   /// The references of one bin whose objects share a graph group and a
   /// layer, in the bin's order (the newest first).
   struct Shelf
   {
      SceneBinReference* first = nullptr;
      Shelf* next = nullptr;
      U32 key = 0;
   };
   typedef void (*FindCallback)(plxSceneObject* object, void* userData);

   static constexpr U32 ReferencesPerBlock = 4096;
   /// The bin count is bounded so that the grid stays a modest allocation.
   static constexpr U32 MaxBinCount = 1024;

   plxSceneContainer() = default;
   virtual ~plxSceneContainer();
   plxSceneContainer(const plxSceneContainer&) = delete;
   plxSceneContainer& operator=(const plxSceneContainer&) = delete;

   /// True when the size is finite and positive and the count in 1..MaxBinCount.
   static bool isValidLayout(F32 binSize, U32 binCount);
   /// Sets up an empty grid; false (nothing changed) for an invalid layout.
   bool initialise(plxSceneGraph* owner, F32 binSize, U32 binCount);
   /// Frees every reference block and the bins.
   void release();
   bool isInitialised() const { return mBins != nullptr; }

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

   F32 getBinSize() const { return mBinSize; }
   U32 getBinCount() const { return mBinCount; }
   F32 getWorldSpan() const { return mWorldSpan; }
   /// The first and last bin index (before the modulo) an interval covers.
   void getBinRange(F32 min, F32 max, U32& first, U32& last) const;
   /// The interval position inside [0, worldSpan).
   F32 wrap(F32 value) const;

private:
   struct LineQuery;

   void refreshOwnerSpatials();
   /// Brings stale objects up to date and gives the bins a rectangle covers;
   /// false when there is nothing to search.
   bool startRectangleQuery(const RectF& area, U32& minX, U32& maxX, U32& minY, U32& maxY);
   SceneBinReference* allocateReference();
   void freeReference(SceneBinReference* reference);
   /// The shelf of `key` in the list `shelves`, made when `make` is set.
   Shelf* findShelf(Shelf*& shelves, U32 key, bool make);
   /// Puts a reference at the front of its shelf in `shelves`.
   void shelve(Shelf*& shelves, SceneBinReference* reference, U32 key);
   /// Takes a reference off its shelf in `shelves`, and an emptied shelf off
   /// the list.
   void unshelve(Shelf*& shelves, SceneBinReference* reference, U32 key);
   /// Each of an object's references with its bin, the bin's shelves and
   /// the bin's index (~0 for the spanning bin): `visit(reference, bin,
   /// shelves, index)`; the reference may be freed by the visit.
   template <class Visit>
   void forEachReference(plxSceneObject* object, Visit visit);
   void insert(plxSceneObject* object, U32 minX, U32 minY, U32 maxX, U32 maxY);
   U32 binIndex(U32 column, U32 row) const { return (row % mBinCount) * mBinCount + (column % mBinCount); }
   SceneBin& binAt(U32 column, U32 row) { return mBins[binIndex(column, row)]; }
   /// Whether an object with this bin range is kept in the spanning bin.
   bool spansGrid(U32 minX, U32 minY, U32 maxX, U32 maxY) const
   {
      return maxX - minX + 1 >= mBinCount && maxY - minY + 1 >= mBinCount;
   }
   bool searchLineBin(SceneBin& bin, LineQuery& query, bool boxTest);

   plxSceneGraph* mOwner = nullptr;
   F32 mBinSize = 0.0f;
   U32 mBinCount = 0;
   F32 mWorldSpan = 0.0f;
   Vector<SceneBinReference*> mReferenceBlocks;
   SceneBinReference* mFreeReferences = nullptr;
   SceneBin* mBins = nullptr;
   /// The references in each bin, so a query can tell what its bins hold.
   U32* mBinLoads = nullptr;
   /// The shelves of each bin.
   Shelf** mBinShelves = nullptr;
   Vector<Shelf*> mShelfBlocks;
   Shelf* mFreeShelves = nullptr;
   /// Raised by every insertion: an object's references stand in each bin
   /// before those of the objects inserted before it.
   U64 mInsertions = 0;
   SceneBin mSpanningBin;
   Shelf* mSpanningShelves = nullptr;
   Vector<plxSceneObject*> mScopeList;
   SceneBinReference mScopeMarker;
   U32 mQueryStamp = 1;
};
