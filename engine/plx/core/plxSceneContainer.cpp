#include "plx/core/plxSceneContainer.h"

#include <cmath>

#include "plx/core/plxSceneGraph.h"
#include "plx/core/plxSceneObject.h"
#include "plx/util/plxUtility.h"
#include "platform/profiler.h"
#include "script/console.h"

static_assert(alignof(plxSceneObject) > plxSceneContainer::SceneBinReference::PlaceBits,
              "bin references keep two flags in the low bits of an object's address");

namespace
{
bool rectsOverlap(const RectF& a, const RectF& b)
{
   const F32 x0 = a.point.x > b.point.x ? a.point.x : b.point.x;
   const F32 y0 = a.point.y > b.point.y ? a.point.y : b.point.y;
   const F32 x1 = a.point.x + a.extent.x < b.point.x + b.extent.x ? a.point.x + a.extent.x : b.point.x + b.extent.x;
   const F32 y1 = a.point.y + a.extent.y < b.point.y + b.extent.y ? a.point.y + a.extent.y : b.point.y + b.extent.y;
   return x1 > x0 && y1 > y0;
}

bool isFiniteRect(const RectF& r)
{
   return std::isfinite(r.point.x) && std::isfinite(r.point.y) && std::isfinite(r.extent.x) &&
          std::isfinite(r.extent.y);
}
}

/// The state of one line query, handed to each bin it searches.
struct plxSceneContainer::LineQuery
{
   plxVector start, end;
   U32 layerMask, groupMask;
   bool includeInvisible;
   FindCallback callback;
   void* userData;
   plxSceneObject* exclude;
   bool found;
};

plxSceneContainer::~plxSceneContainer()
{
   release();
}

bool plxSceneContainer::isValidLayout(F32 binSize, U32 binCount)
{
   return std::isfinite(binSize) && binSize > 0.0f && binCount >= 1 && binCount <= MaxBinCount &&
          std::isfinite(binSize * F32(binCount));
}

bool plxSceneContainer::initialise(plxSceneGraph* owner, F32 binSize, U32 binCount)
{
   if (!isValidLayout(binSize, binCount))
      return false;
   release();
   mOwner = owner;
   mBinSize = binSize;
   mBinCount = binCount;
   mWorldSpan = binSize * F32(binCount);
   mBins = new SceneBin[binCount * binCount]();
   mSpanningBin = SceneBin();
   mFreeReferences = nullptr;
   return true;
}

void plxSceneContainer::release()
{
   for (SceneBinReference* block : mReferenceBlocks)
      delete[] block;
   mReferenceBlocks.clear();
   mFreeReferences = nullptr;
   delete[] mBins;
   mBins = nullptr;
   mSpanningBin = SceneBin();
   mScopeList.clear();
}

// --------------------------------------------------------------------------
// Bins
// --------------------------------------------------------------------------
F32 plxSceneContainer::wrap(F32 value) const
{
   // Inside the span the remainder is the value itself; most coordinates
   // are, and the division is the dearest part of re-binning.
   if (value >= 0.0f && value < mWorldSpan)
      return value;
   F32 w = std::fmod(value, mWorldSpan);
   if (w < 0.0f)
      w += mWorldSpan;
   if (w == mWorldSpan)
      w = mWorldSpan - 0.01f;
   return w;
}

void plxSceneContainer::getBinRange(F32 min, F32 max, U32& first, U32& last) const
{
   if (max - min > mWorldSpan) {
      first = U32(wrap(min) / mBinSize);
      last = first + mBinCount - 1;
      return;
   }
   const F32 a = wrap(min), b = wrap(max);
   first = U32(a / mBinSize);
   last = U32(b / mBinSize);
   if (min != max && a > b)
      last += mBinCount;
}

plxSceneContainer::SceneBinReference* plxSceneContainer::allocateReference()
{
   PROFILE_SCOPE(plxSceneContainer_allocateSceneBinReference);
   if (!mFreeReferences) {
      PROFILE_SCOPE(plxSceneContainer_addSceneReferenceBlock);
      SceneBinReference* block = new SceneBinReference[ReferencesPerBlock]();
      mReferenceBlocks.push_back(block);
      for (U32 i = 0; i + 1 < ReferencesPerBlock; i++)
         block[i].nextOfObject = &block[i + 1];
      mFreeReferences = block;
   }
   SceneBinReference* reference = mFreeReferences;
   mFreeReferences = reference->nextOfObject;
   reference->nextOfObject = nullptr;
   return reference;
}

void plxSceneContainer::freeReference(SceneBinReference* reference)
{
   PROFILE_SCOPE(plxSceneContainer_freeSceneBinReference);
   *reference = SceneBinReference();
   reference->nextOfObject = mFreeReferences;
   mFreeReferences = reference;
}

void plxSceneContainer::insert(plxSceneObject* object, U32 minX, U32 minY, U32 maxX, U32 maxY)
{
   if (object->alwaysInScope) {
      mScopeList.push_back(object);
      object->binReferenceChain = &mScopeMarker;
      return;
   }
   object->binMinX = minX;
   object->binMinY = minY;
   object->binMaxX = maxX;
   object->binMaxY = maxY;

   auto pushFront = [](SceneBin& bin, SceneBinReference* reference) {
      reference->nextInBin = bin.nextInBin;
      reference->prevInBin = &bin;
      if (bin.nextInBin)
         bin.nextInBin->prevInBin = reference;
      bin.nextInBin = reference;
   };

   if (maxX - minX + 1 >= mBinCount && maxY - minY + 1 >= mBinCount) {
      SceneBinReference* reference = allocateReference();
      reference->setObject(object, false, false);
      pushFront(mSpanningBin, reference);
      object->binReferenceChain = reference;
      return;
   }
   SceneBinReference** tail = &object->binReferenceChain;
   for (U32 row = minY; row <= maxY; row++)
      for (U32 column = minX; column <= maxX; column++) {
         SceneBinReference* reference = allocateReference();
         reference->setObject(object, column != minX, row != minY);
         pushFront(binAt(column, row), reference);
         *tail = reference;
         tail = &reference->nextOfObject;
      }
}

void plxSceneContainer::addSceneObject(plxSceneObject* object)
{
   if (!mBins || object->binReferenceChain)
      return;
   // An infinite rectangle has no bins to go to; the object stays out of the
   // container until its position and size are finite again.
   const RectF& r = object->worldClipRect;
   if (!isFiniteRect(r))
      return;
   U32 minX, maxX, minY, maxY;
   getBinRange(r.point.x, r.point.x + r.extent.x, minX, maxX);
   getBinRange(r.point.y, r.point.y + r.extent.y, minY, maxY);
   insert(object, minX, minY, maxX, maxY);
}

void plxSceneContainer::removeSceneObject(plxSceneObject* object)
{
   if (object->binReferenceChain == &mScopeMarker) {
      for (U32 i = 0; i < mScopeList.size(); i++)
         if (mScopeList[i] == object) {
            mScopeList[i] = mScopeList.last();
            mScopeList.pop_back();
            object->binReferenceChain = nullptr;
            return;
         }
      Con::warnf("plxSceneContainer::removeSceneObject() - Object 'Always Scope' but not in Scope-List! (%s)",
                 object->getIdString());
      return;
   }
   SceneBinReference* reference = object->binReferenceChain;
   while (reference) {
      SceneBinReference* next = reference->nextOfObject;
      if (reference->nextInBin)
         reference->nextInBin->prevInBin = reference->prevInBin;
      reference->prevInBin->nextInBin = reference->nextInBin;
      freeReference(reference);
      reference = next;
   }
   object->binReferenceChain = nullptr;
}

void plxSceneContainer::refreshOwnerSpatials()
{
   // A held scene lets edited objects go stale until something reads them;
   // every query starts from current bins.
   if (mOwner)
      mOwner->refreshStaleSpatials();
}

bool plxSceneContainer::updateSceneObject(plxSceneObject* object)
{
   if (!object->enabled || !mBins)
      return false;
   if (!object->binReferenceChain) {
      addSceneObject(object);
      return false;
   }
   if (object->alwaysInScope)
      return false;
   const RectF& r = object->worldClipRect;
   if (!isFiniteRect(r)) {
      removeSceneObject(object);
      return true;
   }
   U32 minX, maxX, minY, maxY;
   getBinRange(r.point.x, r.point.x + r.extent.x, minX, maxX);
   getBinRange(r.point.y, r.point.y + r.extent.y, minY, maxY);
   if (minX == object->binMinX && maxX == object->binMaxX && minY == object->binMinY && maxY == object->binMaxY)
      return false;
   PROFILE_SCOPE(plxSceneContainer_BinRelocation);
   removeSceneObject(object);
   insert(object, minX, minY, maxX, maxY);
   if (mOwner)
      mOwner->getDebugStats().binRelocations++;
   return true;
}

// --------------------------------------------------------------------------
// Rectangle queries
// --------------------------------------------------------------------------
U32 plxSceneContainer::findObjects(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible,
                                   bool pickableOnly, FindCallback callback, void* userData, plxSceneObject* exclude,
                                   bool useAreaRect)
{
   PROFILE_SCOPE(plxSceneContainer_findObjects);
   refreshOwnerSpatials();
   if (!mBins || !isFiniteRect(area))
      return 0;
   U32 minX, maxX, minY, maxY;
   getBinRange(area.point.x, area.point.x + area.extent.x, minX, maxX);
   getBinRange(area.point.y, area.point.y + area.extent.y, minY, maxY);
   const U32 stamp = ++mQueryStamp;
   plxDebugStats* stats = mOwner ? &mOwner->getDebugStats() : nullptr;
   U32 hits = 0;

   auto passes = [&](plxSceneObject* object) {
      // An object met again in another bin was settled the first time:
      // stamped objects passed every flag test then, so testing the stamp
      // first gives the same answer sooner.
      if (object->containerQueryStamp == stamp)
         return false;
      if (object == exclude || !object->enabled || object->safeDeletePending)
         return false;
      if (pickableOnly && !object->pickable)
         return false;
      if (!object->visible && !includeInvisible)
         return false;
      object->containerQueryStamp = stamp;
      return (object->graphGroupMask & groupMask) && (object->layerMask & layerMask);
   };
   // `seenLeft` and `seenAbove`: the query searched the bin to the left of
   // this one (above it) already, so a reference that is not in its
   // object's first column (row) belongs to an object settled there.
   auto searchBin = [&](SceneBin& bin, bool seenLeft, bool seenAbove) {
      if (stats)
         stats->binSearches++;
      for (SceneBinReference* r = bin.nextInBin; r; r = r->nextInBin) {
         if ((seenLeft && r->inLaterColumn()) || (seenAbove && r->inLaterRow()))
            continue;
         plxSceneObject* object = r->getObject();
         if (passes(object) && rectsOverlap(useAreaRect ? object->areaRect : object->worldClipRect, area)) {
            callback(object, userData);
            hits++;
         }
      }
   };

   // Rows and columns wrap once each at most: the indices are stepped
   // rather than divided for every bin.
   U32 rowIndex = minY % mBinCount;
   const U32 firstColumn = minX % mBinCount;
   for (U32 row = minY; row <= maxY; row++) {
      SceneBin* rowBins = mBins + rowIndex * mBinCount;
      U32 columnIndex = firstColumn;
      for (U32 column = minX; column <= maxX; column++) {
         searchBin(rowBins[columnIndex], column != minX, row != minY);
         if (++columnIndex == mBinCount)
            columnIndex = 0;
      }
      if (++rowIndex == mBinCount)
         rowIndex = 0;
   }
   searchBin(mSpanningBin, false, false);
   for (plxSceneObject* object : mScopeList)
      if (passes(object)) {
         callback(object, userData);
         hits++;
      }
   return hits;
}

U32 plxSceneContainer::findObjectsAtPoint(const plxVector& point, U32 layerMask, U32 groupMask,
                                          bool includeInvisible, FindCallback callback, void* userData,
                                          plxSceneObject* exclude)
{
   return findObjects(RectF(point.x, point.y, 1.0f, 1.0f), layerMask, groupMask, includeInvisible, true, callback,
                      userData, exclude, false);
}

U32 plxSceneContainer::findObjectsInArea(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible,
                                         FindCallback callback, void* userData, plxSceneObject* exclude,
                                         bool useAreaRect)
{
   return findObjects(area, layerMask, groupMask, includeInvisible, true, callback, userData, exclude, useAreaRect);
}

// --------------------------------------------------------------------------
// Line queries
// --------------------------------------------------------------------------
bool plxSceneContainer::searchLineBin(SceneBin& bin, LineQuery& q, bool boxTest)
{
   if (mOwner)
      mOwner->getDebugStats().binSearches++;
   for (SceneBinReference* r = bin.nextInBin; r; r = r->nextInBin) {
      plxSceneObject* object = r->getObject();
      if (object == q.exclude || !object->enabled || object->safeDeletePending || !object->pickable)
         continue;
      if (!object->visible && !q.includeInvisible)
         continue;
      if (object->containerQueryStamp == mQueryStamp)
         continue;
      object->containerQueryStamp = mQueryStamp;
      if (!(object->graphGroupMask & q.groupMask) || !(object->layerMask & q.layerMask))
         continue;
      if (boxTest) {
         const RectF& c = object->worldClipRect;
         const plxVector boxMin(c.point.x, c.point.y);
         const plxVector boxMax(c.point.x + c.extent.x, c.point.y + c.extent.y);
         if (!plxUtility::lineRectIntersect(q.start, q.end, boxMin, boxMax))
            continue;
      }
      if (object->physics.castLine(q.start, q.end, object->lineHitNormal, object->lineHitFraction)) {
         q.callback(object, q.userData);
         q.found = true;
      }
   }
   return q.found;
}

bool plxSceneContainer::findObjectsOnLine(const plxVector& start, const plxVector& end, U32 layerMask,
                                          U32 groupMask, bool includeInvisible, FindCallback callback,
                                          void* userData, plxSceneObject* exclude)
{
   refreshOwnerSpatials();
   if (!mBins)
      return false;
   LineQuery q{start, end, layerMask, groupMask, includeInvisible, callback, userData, exclude, false};
   ++mQueryStamp;
   searchLineBin(mSpanningBin, q, false);
   if (!start.isFinite() || !end.isFinite())
      return q.found;

   plxVector p0 = start, p1 = end;
   if (p1.x < p0.x)
      p0.swap(p1);
   const F64 dx = F64(p1.x) - F64(p0.x);
   const F64 dy = F64(p1.y) - F64(p0.y);

   // A line as long as the world in either axis crosses every bin at least
   // once: searching each bin once finds the same objects, and a walk along
   // such a line is where single precision stops advancing.
   if (dx >= mWorldSpan || std::fabs(dy) >= mWorldSpan) {
      for (U32 i = 0; i < mBinCount * mBinCount; i++)
         searchLineBin(mBins[i], q, true);
      return q.found;
   }

   U32 firstColumn, lastColumn, firstRow, lastRow;
   getBinRange(p0.x, p1.x, firstColumn, lastColumn);
   getBinRange(p0.y < p1.y ? p0.y : p1.y, p0.y < p1.y ? p1.y : p0.y, firstRow, lastRow);
   if (firstColumn == lastColumn) {
      for (U32 row = firstRow; row <= lastRow; row++)
         searchLineBin(binAt(firstColumn, row), q, true);
      return q.found;
   }
   if (firstRow == lastRow) {
      for (U32 column = firstColumn; column <= lastColumn; column++)
         searchLineBin(binAt(column, firstRow), q, true);
      return q.found;
   }

   // Column by column. Column edges are kept as offsets from the line's
   // start, which stay small however far from the origin the line lies.
   const F64 firstEdge = F64(mBinSize) - std::fmod(F64(wrap(p0.x)), F64(mBinSize));
   for (U32 k = 0; firstColumn + k <= lastColumn; k++) {
      const F64 left = k == 0 ? 0.0 : firstEdge + F64(k - 1) * mBinSize;
      F64 right = firstEdge + F64(k) * mBinSize;
      const F64 t0 = left / dx;
      F64 t1 = right / dx;
      if (t1 > 1.0)
         t1 = 1.0;
      const F32 ya = F32(p0.y + t0 * dy), yb = F32(p0.y + t1 * dy);
      U32 rowA, rowB;
      getBinRange(ya < yb ? ya : yb, ya < yb ? yb : ya, rowA, rowB);
      for (U32 row = rowA; row <= rowB; row++)
         searchLineBin(binAt(firstColumn + k, row), q, true);
   }
   return q.found;
}

// --------------------------------------------------------------------------
// Collision candidates
// --------------------------------------------------------------------------
U32 plxSceneContainer::findPotentialCollisions(plxSceneObject* object, F32 elapsedTime, FindCallback callback,
                                               void* userData, RectF* searchArea)
{
   PROFILE_SCOPE(plxSceneContainer_findPotentialCollisions);
   refreshOwnerSpatials();
   if (!mBins || !object->getCollisionActiveSend() || !object->enabled)
      return 0;
   RectF area = object->worldClipRect;
   const plxPhysics& physics = object->physics;
   plxVector v = physics.getForwardMovementOnly()
                    ? plxVector(0.0f, -physics.getLinearVelocity().len() * elapsedTime)
                         .matrixMultiply(physics.getRotationMatrix())
                    : physics.getLinearVelocity() * elapsedTime;
   v.clampNearZero();
   if (!v.isNearZero()) {
      if (v.x < 0.0f)
         area.point.x += v.x;
      area.extent.x += std::fabs(v.x);
      if (v.y < 0.0f)
         area.point.y += v.y;
      area.extent.y += std::fabs(v.y);
   }
   if (searchArea)
      *searchArea = area;
   if (!isFiniteRect(area))
      return 0;

   U32 minX, maxX, minY, maxY;
   getBinRange(area.point.x, area.point.x + area.extent.x, minX, maxX);
   getBinRange(area.point.y, area.point.y + area.extent.y, minY, maxY);
   const U32 stamp = ++mQueryStamp;
   plxDebugStats* stats = mOwner ? &mOwner->getDebugStats() : nullptr;
   U32 hits = 0;
   auto searchBin = [&](SceneBin& bin) {
      if (stats)
         stats->binCollisions++;
      for (SceneBinReference* r = bin.nextInBin; r; r = r->nextInBin) {
         plxSceneObject* other = r->getObject();
         if (other == object || !other->enabled || other->safeDeletePending || other->containerQueryStamp == stamp)
            continue;
         other->containerQueryStamp = stamp;
         if (!(other->graphGroupMask & object->collisionGroups) || !(other->layerMask & object->collisionLayers))
            continue;
         if (!rectsOverlap(other->worldClipRect, area))
            continue;
         callback(other, userData);
         hits++;
      }
   };
   for (U32 row = minY; row <= maxY; row++)
      for (U32 column = minX; column <= maxX; column++)
         searchBin(binAt(column, row));
   searchBin(mSpanningBin);
   return hits;
}
