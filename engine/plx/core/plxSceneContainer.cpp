/*
 * Finds scene objects by place, using a sparse grid of bins made on demand, one spanning bin for
 * objects that spansGrid singles out, and a list for those always in scope. An object in the grid
 * owns a chain of references, one for each bin its world clip rectangle covers. Area and line
 * queries pick bins and stamp the objects they meet, so that none is reported twice. Within a bin,
 * references also stand on shelves by group and layer, which spares collision searches what their
 * masks refuse. A clock shared by the containers marks changed bins and wakes senders resting in
 * them.
 */
#include "plx/core/plxSceneContainer.h"

#include <algorithm>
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
// The comparison is strict: rectangles that only share an edge do not overlap, and one without
// width or height overlaps nothing.
bool rectsOverlap(const RectF& a, const RectF& b)
{
   const F32 x0 = a.point.x > b.point.x ? a.point.x : b.point.x;
   const F32 y0 = a.point.y > b.point.y ? a.point.y : b.point.y;
   const F32 x1 = a.point.x + a.extent.x < b.point.x + b.extent.x ? a.point.x + a.extent.x : b.point.x + b.extent.x;
   const F32 y1 = a.point.y + a.extent.y < b.point.y + b.extent.y ? a.point.y + a.extent.y : b.point.y + b.extent.y;
   return x1 > x0 && y1 > y0;
}

/// How far a physics record moves over `elapsed`, components near nought
/// taken as nought.
plxVector motionOf(const plxPhysics& physics, F32 elapsed)
{
   // A forward-only object uses the length of its velocity and ignores its direction. At speed 10
   // over 0.5 the local motion is (0, -5), which the rotation matrix then turns to where the
   // object faces.
   plxVector v = physics.getForwardMovementOnly()
                    ? plxVector(0.0f, -physics.getLinearVelocity().len() * elapsed)
                         .matrixMultiply(physics.getRotationMatrix())
                    : physics.getLinearVelocity() * elapsed;
   v.clampNearZero();
   return v;
}

/// `r` stretched along `motion`.
RectF sweptRect(RectF r, const plxVector& motion)
{
   if (motion.isNearZero())
      return r;
   // Moving the origin back and widening by the same amount keeps the starting place covered. A
   // rectangle from 10 to 14 with motion -3 becomes 7 to 14, the union of both places along that
   // axis.
   if (motion.x < 0.0f)
      r.point.x += motion.x;
   r.extent.x += std::fabs(motion.x);
   if (motion.y < 0.0f)
      r.point.y += motion.y;
   r.extent.y += std::fabs(motion.y);
   return r;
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
   // Set by the first hit and not cleared again, so it speaks for the whole query and not for one
   // bin.
   bool found;
};

// Rises with each noted change in any container, so stamps taken from different scenes can be
// compared. A caller keeps a value of it and later asks unchangedSince whether anything has a
// newer stamp.
U64 plxSceneContainer::sChangeClock = 0;
U64 plxSceneContainer::sChangedEverywhere = 0;

plxSceneContainer::~plxSceneContainer()
{
   release();
}

bool plxSceneContainer::isValidLayout(F32 binSize, U32 binCount)
{
   // The product is tested as well because two acceptable values can still overflow F32 when
   // multiplied. A NaN bin size fails the first test.
   return std::isfinite(binSize) && binSize > 0.0f && binCount >= 1 && binCount <= MaxBinCount &&
          std::isfinite(binSize * F32(binCount));
}

Vector<plxSceneContainer*>& plxSceneContainer::liveContainers()
{
   static Vector<plxSceneContainer*> containers;
   return containers;
}

bool plxSceneContainer::initialise(plxSceneGraph* owner, F32 binSize, U32 binCount)
{
   // The layout is checked before anything is released, so a refused call leaves the container and
   // its contents as they were.
   if (!isValidLayout(binSize, binCount))
      return false;
   // Also takes this container off the live list when it was initialised before; without that the
   // push below would list it twice.
   release();
   mOwner = owner;
   mBinSize = binSize;
   mBinCount = binCount;
   mInitialised = true;
   liveContainers().push_back(this);
   return true;
}

void plxSceneContainer::release()
{
   if (mInitialised) {
      Vector<plxSceneContainer*>& live = liveContainers();
      for (U32 i = 0; i < live.size(); i++)
         if (live[i] == this) {
            live[i] = live.last();
            live.pop_back();
            break;
         }
   }
   // The scene has taken its objects out before; none is left held.
   for (plxSceneObject* object : mRestingSenders)
      object->restingSender = false;
   // The flags are cleared directly and the counts in the bins are left alone, since the bins
   // themselves are dropped below.
   mRestingSenders.clear();
   for (SceneBinReference* block : mReferenceBlocks)
      delete[] block;
   mReferenceBlocks.clear();
   mFreeReferences = nullptr;
   // The table holds pointers into the bin blocks, so it is emptied before they are deleted.
   mBins.clear();
   for (SceneBin* block : mBinBlocks)
      delete[] block;
   mBinBlocks.clear();
   mFreeBins = nullptr;
   for (Shelf* block : mShelfBlocks)
      delete[] block;
   mShelfBlocks.clear();
   mFreeShelves = nullptr;
   // The spanning bin is a member and belongs to no block; assigning a fresh one drops its
   // references, shelves and counts.
   mSpanningBin = SceneBin();
   mScopeList.clear();
   mInitialised = false;
}

// --------------------------------------------------------------------------
// Bins
// --------------------------------------------------------------------------
S32 plxSceneContainer::binIndexOf(F32 value) const
{
   // Floor keeps negative coordinates in bins of their own: with a bin size of 20, -5 gives bin -1
   // and 5 gives bin 0, where truncation would put both in 0. The division is done in F64 to keep
   // precision far from the origin.
   const F64 index = std::floor(F64(value) / F64(mBinSize));
   // Written as a negated comparison so that NaN ends here too, instead of reaching the conversion
   // to S32, which is undefined for it.
   if (!(index > -F64(MaxBinIndex)))
      return -MaxBinIndex;
   return index < F64(MaxBinIndex) ? S32(index) : MaxBinIndex;
}

void plxSceneContainer::getBinRange(F32 min, F32 max, S32& first, S32& last) const
{
   // Both ends are inclusive. With a bin size of 20, an extent from 10 to 40 takes bins 0 to 2,
   // since an edge lying exactly on a border counts for the bin after it. Reversed ends shrink to
   // the first bin.
   first = binIndexOf(min);
   last = binIndexOf(max);
   if (last < first)
      last = first;
}

plxSceneContainer::BinRange plxSceneContainer::rangeOf(const RectF& area) const
{
   BinRange range;
   getBinRange(area.point.x, area.point.x + area.extent.x, range.minX, range.maxX);
   getBinRange(area.point.y, area.point.y + area.extent.y, range.minY, range.maxY);
   return range;
}

plxSceneContainer::SceneBin* plxSceneContainer::findBin(S32 column, S32 row) const
{
   return mBins.find(binKey(column, row));
}

template <class Visit>
void plxSceneContainer::forEachBinIn(const BinRange& range, Visit visit)
{
   if (range.maxX < range.minX || range.maxY < range.minY || mBins.empty())
      return;
   // Looking every bin of the range up costs about what walking the table
   // does, per bin: past the table's size the bins that exist are taken
   // from it and put in the walk's order.
   if (range.count() <= U64(mBins.size()) * 2) {
      // The end of a row or column is tested before the increment, so the counter never passes the
      // last index. With 50 bins in the table, ranges of up to 100 bins are looked up this way.
      for (S32 row = range.minY;; row++) {
         for (S32 column = range.minX;; column++) {
            if (SceneBin* bin = findBin(column, row))
               visit(*bin, column, row);
            if (column == range.maxX)
               break;
         }
         if (row == range.maxY)
            break;
      }
      return;
   }
   // The list is a member so that its memory is reused. It serves one walk at a time: a visit that
   // began another long walk on this container would refill it under the loop below.
   Vector<SceneBin*>& met = mRangeScratch;
   met.clear();
   mBins.forEach([&](SceneBin* bin) {
      if (bin->column >= range.minX && bin->column <= range.maxX && bin->row >= range.minY && bin->row <= range.maxY)
         met.push_back(bin);
   });
   // Row first, then column, as in the loop above. Callers therefore meet objects in the same
   // order whichever way the bins were gathered.
   std::sort(met.begin(), met.end(), [](const SceneBin* a, const SceneBin* b) {
      return a->row != b->row ? a->row < b->row : a->column < b->column;
   });
   for (SceneBin* bin : met)
      visit(*bin, bin->column, bin->row);
}

namespace
{
/// A record off the free list `free`, whose records are chained through
/// `link`; when the list is empty a block of `perBlock` records is made
/// first (kept in `blocks`, freed only on release) and chained in order.
template <class Record>
Record* takeRecord(Vector<Record*>& blocks, Record*& free, Record* Record::*link, U32 perBlock)
{
   // A block of 256 is chained 0 to 1 and so on up to 255, whose link stays null from the value
   // initialisation and ends the list.
   if (!free) {
      Record* block = new Record[perBlock]();
      blocks.push_back(block);
      for (U32 i = 0; i + 1 < perBlock; i++)
         block[i].*link = &block[i + 1];
      free = block;
   }
   Record* record = free;
   free = record->*link;
   // The link that chained the record in the free list is the same member its user chains it by,
   // such as nextOfObject, so it must not keep pointing at a free record.
   record->*link = nullptr;
   return record;
}
}

plxSceneContainer::SceneBinReference* plxSceneContainer::allocateReference()
{
   PROFILE_SCOPE(plxSceneContainer_allocateSceneBinReference);
   // Both branches do the same work; the first one only lets the profiler time the calls that have
   // to make a new block.
   if (!mFreeReferences) {
      PROFILE_SCOPE(plxSceneContainer_addSceneReferenceBlock);
      return takeRecord(mReferenceBlocks, mFreeReferences, &SceneBinReference::nextOfObject, ReferencesPerBlock);
   }
   return takeRecord(mReferenceBlocks, mFreeReferences, &SceneBinReference::nextOfObject, ReferencesPerBlock);
}

void plxSceneContainer::freeReference(SceneBinReference* reference)
{
   PROFILE_SCOPE(plxSceneContainer_freeSceneBinReference);
   *reference = SceneBinReference();
   // Linked after the wipe above, which would otherwise clear the link and lose the rest of the
   // free list.
   reference->nextOfObject = mFreeReferences;
   mFreeReferences = reference;
}

U32 plxSceneContainer::shelfKey(const plxSceneObject* object)
{
   // Group 2 and layer 5 give 69, which the collision search splits again as 69 / 32 = 2 and 69 %
   // 32 = 5. That works as long as layers stay below 32.
   return U32(object->graphGroup) * 32 + U32(object->layer);
}

plxSceneContainer::Shelf* plxSceneContainer::findShelf(Shelf*& shelves, U32 key, bool make)
{
   // A bin's shelves form a plain list searched from the front. Their order has no meaning; only
   // the order of references on one shelf does.
   for (Shelf* shelf = shelves; shelf; shelf = shelf->next)
      if (shelf->key == key)
         return shelf;
   if (!make)
      return nullptr;
   // Shelves come and go with the objects' groups and layers in a bin; like
   // references they are kept in blocks and reused.
   Shelf* shelf = takeRecord(mShelfBlocks, mFreeShelves, &Shelf::next, 256);
   shelf->first = nullptr;
   shelf->key = key;
   shelf->next = shelves;
   shelves = shelf;
   return shelf;
}

void plxSceneContainer::shelve(Shelf*& shelves, SceneBinReference* reference, U32 key)
{
   Shelf* shelf = findShelf(shelves, key, true);
   reference->nextOnShelf = shelf->first;
   // The back link is the address of whatever pointer leads to this reference, either the shelf's
   // front or another reference's link. Removal can then write through it without asking which of
   // the two it is.
   reference->prevOnShelf = &shelf->first;
   if (shelf->first)
      shelf->first->prevOnShelf = &reference->nextOnShelf;
   shelf->first = reference;
}

void plxSceneContainer::unshelve(Shelf*& shelves, SceneBinReference* reference, U32 key)
{
   *reference->prevOnShelf = reference->nextOnShelf;
   if (reference->nextOnShelf)
      reference->nextOnShelf->prevOnShelf = reference->prevOnShelf;
   reference->nextOnShelf = nullptr;
   reference->prevOnShelf = nullptr;
   // The key must be the one the reference was shelved under, or its emptied shelf is not found.
   // Going by the address of each link lets the shelf be cut out without remembering the one
   // before it.
   for (Shelf** link = &shelves; *link; link = &(*link)->next) {
      Shelf* shelf = *link;
      if (shelf->key != key)
         continue;
      if (!shelf->first) {
         *link = shelf->next;
         shelf->next = mFreeShelves;
         mFreeShelves = shelf;
      }
      return;
   }
}

plxSceneContainer::SceneBin* plxSceneContainer::makeBin(S32 column, S32 row)
{
   SceneBin*& slot = mBins.place(binKey(column, row));
   // An empty slot means the table had no bin for this key. The slot is a reference into the
   // table, so nothing may be placed in the table before it is filled.
   if (!slot) {
      // Bins come and go as objects move through the level; like references
      // they are kept in blocks and reused.
      SceneBin* bin = takeRecord(mBinBlocks, mFreeBins, &SceneBin::nextFree, 256);
      *bin = SceneBin();
      // The bin has to know its place: dropBinIfEmpty rebuilds the table key from it, and long
      // range walks filter and sort by it.
      bin->column = column;
      bin->row = row;
      slot = bin;
   }
   return slot;
}

void plxSceneContainer::dropBinIfEmpty(SceneBin* bin)
{
   // An object's own bins have a load of at least one, so they and their change stamps last as
   // long as it stands in them.
   if (bin == &mSpanningBin || bin->load != 0)
      return;
   // Erased before the wipe below, which would lose the column and row the key is made of.
   mBins.erase(binKey(bin->column, bin->row));
   *bin = SceneBin();
   bin->nextFree = mFreeBins;
   mFreeBins = bin;
}

void plxSceneContainer::changeShelves(plxSceneObject* object, U32 oldKey)
{
   // Runs after the object's group or layer has changed, with the key from before. Removal
   // unshelves by the current key, so skipping this call would make it look for the wrong shelf.
   const U32 key = shelfKey(object);
   if (key == oldKey || !mInitialised || object->binReferenceChain == &mScopeMarker)
      return;
   noteChange(object->binReferenceChain);
   for (SceneBinReference* reference = object->binReferenceChain; reference; reference = reference->nextOfObject) {
      Shelf*& shelves = reference->bin->shelves;
      unshelve(shelves, reference, oldKey);
      // After the nearest reference before it in the bin that stands on the
      // new shelf; at the shelf's front when there is none.
      SceneBinReference* before = reference->prevInBin;
      // The walk ends at the bin's head, which carries no object. Keeping the shelf in bin order
      // matters because the collision search merges shelves by it: with C, B, A in the bin and C
      // and A on the new shelf, B must go in between them.
      while (before->getObject() && shelfKey(before->getObject()) != key)
         before = before->prevInBin;
      if (!before->getObject()) {
         shelve(shelves, reference, key);
         continue;
      }
      reference->nextOnShelf = before->nextOnShelf;
      reference->prevOnShelf = &before->nextOnShelf;
      if (before->nextOnShelf)
         before->nextOnShelf->prevOnShelf = &reference->nextOnShelf;
      before->nextOnShelf = reference;
   }
}

void plxSceneContainer::insert(plxSceneObject* object, S32 minX, S32 minY, S32 maxX, S32 maxY)
{
   // Such an object gets the shared marker in place of a chain. The marker is not null, so the
   // object counts as held, but it leads to no bin.
   if (object->alwaysInScope) {
      mScopeList.push_back(object);
      object->binReferenceChain = &mScopeMarker;
      return;
   }
   // The range is kept so that updateSceneObject can tell whether a move left these bins, and so
   // that a collision search can use the chain in place of the table.
   object->binMinX = minX;
   object->binMinY = minY;
   object->binMaxX = maxX;
   object->binMaxY = maxY;
   // Numbers only rise and references go in at the front of a bin, so each bin lists its objects
   // by falling insertion number. The shelf merge in findPotentialCollisions depends on that.
   object->binInsertion = ++mInsertions;
   const U32 key = shelfKey(object);

   const U64 now = ++sChangeClock;
   auto place = [&](SceneBin& bin, SceneBinReference* reference) {
      markChanged(bin, now);
      reference->bin = &bin;
      reference->nextInBin = bin.head.nextInBin;
      reference->prevInBin = &bin.head;
      // The head is a reference embedded in the bin, so a reference in the list always has one
      // before it and removal needs no case for the first.
      if (bin.head.nextInBin)
         bin.head.nextInBin->prevInBin = reference;
      bin.head.nextInBin = reference;
      shelve(bin.shelves, reference, key);
      bin.load++;
   };

   if (spansGrid(minX, minY, maxX, maxY)) {
      SceneBinReference* reference = allocateReference();
      reference->setObject(object, false, false);
      place(mSpanningBin, reference);
      object->binReferenceChain = reference;
      return;
   }
   // References are appended, so the chain runs row by row in the same order as forEachBinIn. The
   // object must hold no chain when this starts, since the first one is written over the old
   // pointer.
   SceneBinReference** tail = &object->binReferenceChain;
   for (S32 row = minY;; row++) {
      for (S32 column = minX;; column++) {
         SceneBinReference* reference = allocateReference();
         // The flags tell whether this bin lies past the object's first column or first row. An
         // object in columns 3 to 5 is flagged in 4 and 5, which lets findObjects skip those
         // copies.
         reference->setObject(object, column != minX, row != minY);
         place(*makeBin(column, row), reference);
         *tail = reference;
         tail = &reference->nextOfObject;
         if (column == maxX)
            break;
      }
      if (row == maxY)
         break;
   }
}

void plxSceneContainer::addSceneObject(plxSceneObject* object)
{
   // An object already held is left alone, as a second insertion would lose its first chain.
   if (!mInitialised || object->binReferenceChain)
      return;
   // An infinite rectangle has no bins to go to; the object stays out of the
   // container until its position and size are finite again.
   const RectF& r = object->worldClipRect;
   if (!isFiniteRect(r))
      return;
   const BinRange range = rangeOf(r);
   insert(object, range.minX, range.minY, range.maxX, range.maxY);
}

void plxSceneContainer::removeSceneObject(plxSceneObject* object)
{
   if (object->binReferenceChain == &mScopeMarker) {
      for (U32 i = 0; i < mScopeList.size(); i++)
         if (mScopeList[i] == object) {
            // The last entry fills the gap, which is cheap but changes the order in which objects
            // in scope are reported.
            mScopeList[i] = mScopeList.last();
            mScopeList.pop_back();
            object->binReferenceChain = nullptr;
            return;
         }
      Con::warnf("plxSceneContainer::removeSceneObject() - Object 'Always Scope' but not in Scope-List! (%s)",
                 object->getIdString());
      return;
   }
   // Must come before the chain is taken apart, because the resting counts are lowered through the
   // references in it.
   if (object->restingSender)
      releaseRestingSender(object);
   const U32 key = shelfKey(object);
   const U64 now = ++sChangeClock;
   for (SceneBinReference* reference = object->binReferenceChain; reference;) {
      // Read ahead, since freeReference wipes the record and uses this very link for the free
      // list.
      SceneBinReference* next = reference->nextOfObject;
      SceneBin* bin = reference->bin;
      markChanged(*bin, now);
      if (reference->nextInBin)
         reference->nextInBin->prevInBin = reference->prevInBin;
      reference->prevInBin->nextInBin = reference->nextInBin;
      unshelve(bin->shelves, reference, key);
      bin->load--;
      freeReference(reference);
      // Comes last for the bin: once its load reaches zero the record goes back to the free list
      // and may serve another place in the grid.
      dropBinIfEmpty(bin);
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
   // True is returned only when an object already held left its bins, either for others or because
   // its rectangle is no longer finite. A first insertion gives false.
   if (!object->enabled || !mInitialised)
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
   const BinRange range = rangeOf(r);
   // A move inside the same bins leaves the references alone but still has to be noted, as it can
   // create or end contacts. With a bin size of 20, going from 5..15 to 8..18 stays in column 0,
   // while 12..22 needs column 1 too.
   if (range.minX == object->binMinX && range.maxX == object->binMaxX && range.minY == object->binMinY &&
       range.maxY == object->binMaxY) {
      noteChange(object->binReferenceChain);
      return false;
   }
   PROFILE_SCOPE(plxSceneContainer_BinRelocation);
   // Going out and in again gives the object a new insertion number, so it moves to the front of
   // its bins.
   removeSceneObject(object);
   insert(object, range.minX, range.minY, range.maxX, range.maxY);
   if (mOwner)
      mOwner->getDebugStats().binRelocations++;
   return true;
}

void plxSceneContainer::noteChange(SceneBinReference* chain)
{
   // The scope marker stands in no bin.
   if (!chain || !chain->bin)
      return;
   const U64 now = ++sChangeClock;
   plxSceneGraph* scene = chain->getObject()->getSceneGraph();
   for (SceneBinReference* reference = chain; reference; reference = reference->nextOfObject) {
      // The container is reached through the object's scene, so that resting senders are woken as
      // well. Without a scene the bins only get their stamp.
      if (scene)
         scene->getContainer().markChanged(*reference->bin, now);
      else
         reference->bin->changed = now;
   }
}

void plxSceneContainer::noteChangeEverywhere()
{
   // One write stands for stamping all bins of all containers, since unchangedSince compares
   // against this value too. Resting senders do not poll it and have to be woken one by one.
   sChangedEverywhere = ++sChangeClock;
   for (plxSceneContainer* container : liveContainers())
      container->wakeRestingSenders();
}

void plxSceneContainer::markChanged(SceneBin& bin, U64 now)
{
   bin.changed = now;
   // The count spares the walk over the bin's objects in the usual case that none of them is
   // resting.
   if (!bin.restingSenders)
      return;
   // Every search reads the spanning bin.
   if (&bin == &mSpanningBin) {
      wakeRestingSenders();
      return;
   }
   // Waking changes the counts, never the bin's references.
   for (SceneBinReference* r = bin.head.nextInBin; r && bin.restingSenders; r = r->nextInBin)
      if (plxSceneObject* object = r->getObject(); object->restingSender)
         object->leaveRest();
}

void plxSceneContainer::wakeRestingSenders()
{
   // Taken from the end because leaving rest is expected to shorten this list; the loop ends only
   // if each call does so.
   while (!mRestingSenders.empty())
      mRestingSenders.last()->leaveRest();
}

void plxSceneContainer::holdRestingSender(plxSceneObject* object)
{
   SceneBinReference* chain = object->binReferenceChain;
   // Only an object standing in ordinary bins can rest, since its wake-up comes from a change in
   // one of them. Holding it twice would raise the counts twice.
   if (object->restingSender || !chain || chain == &mScopeMarker || chain->bin == &mSpanningBin)
      return;
   for (SceneBinReference* reference = chain; reference; reference = reference->nextOfObject)
      reference->bin->restingSenders++;
   // Any sender reads the spanning bin, so this count covers all resting senders of the container.
   // A sender in four bins adds one to each of them and one here.
   mSpanningBin.restingSenders++;
   object->restingSender = true;
   object->restingSenderSlot = mRestingSenders.size();
   mRestingSenders.push_back(object);
}

void plxSceneContainer::releaseRestingSender(plxSceneObject* object)
{
   if (!object->restingSender)
      return;
   for (SceneBinReference* reference = object->binReferenceChain; reference; reference = reference->nextOfObject)
      reference->bin->restingSenders--;
   mSpanningBin.restingSenders--;
   object->restingSender = false;
   // The last one takes its slot: the list's order means nothing.
   plxSceneObject* last = mRestingSenders.last();
   // Also right when the object is itself the last one: it is written over itself and then popped.
   // Releasing A from A, B, C moves C to slot 0 and leaves C, B.
   mRestingSenders[object->restingSenderSlot] = last;
   last->restingSenderSlot = object->restingSenderSlot;
   mRestingSenders.pop_back();
}

bool plxSceneContainer::unchangedSince(plxSceneObject* object, U64 since)
{
   // Has to come first: bringing stale objects up to date may stamp bins, and those stamps must be
   // seen by the tests below.
   refreshOwnerSpatials();
   SceneBinReference* chain = object->binReferenceChain;
   // Without ordinary bins to look at there is no proof of rest, so the answer is the cautious
   // one.
   if (!mInitialised || !chain || !chain->bin || chain->bin == &mSpanningBin)
      return false;
   if (sChangedEverywhere > since || mSpanningBin.changed > since)
      return false;
   // Equal stamps count as already seen. For a caller holding 41, a bin stamped 41 is unchanged
   // and one stamped 42 is not.
   for (SceneBinReference* reference = chain; reference; reference = reference->nextOfObject)
      if (reference->bin->changed > since)
         return false;
   return true;
}

bool plxSceneContainer::listBinNeighbours(plxSceneObject* object, Vector<plxSceneObject*>& out)
{
   out.clear();
   refreshOwnerSpatials();
   SceneBinReference* chain = object->binReferenceChain;
   if (!mInitialised || !chain || chain == &mScopeMarker || chain->bin == &mSpanningBin)
      return false;
   // The list is raw: it holds the object itself, and another object appears once for each bin the
   // two share. Nothing is filtered by flags, masks or rectangles, and objects on the scope list
   // are absent.
   for (SceneBinReference* own = chain; own; own = own->nextOfObject)
      for (SceneBinReference* r = own->bin->head.nextInBin; r; r = r->nextInBin)
         out.push_back(r->getObject());
   for (SceneBinReference* r = mSpanningBin.head.nextInBin; r; r = r->nextInBin)
      out.push_back(r->getObject());
   return true;
}

// --------------------------------------------------------------------------
// Rectangle queries
// --------------------------------------------------------------------------
bool plxSceneContainer::startRectangleQuery(const RectF& area, BinRange& range)
{
   refreshOwnerSpatials();
   if (!mInitialised || !isFiniteRect(area))
      return false;
   range = rangeOf(area);
   return true;
}

namespace
{
/// The bins of a range as the debug banner counts a query's searches.
U32 binsCounted(const plxSceneContainer::BinRange& range)
{
   const U64 count = range.count();
   // The cap leaves room for the one that callers add for the spanning bin, so the sum does not
   // wrap to zero.
   return count > 0xFFFFFFF0ull ? 0xFFFFFFF0u : U32(count);
}
}

U32 plxSceneContainer::findObjects(const RectF& area, U32 layerMask, U32 groupMask, bool includeInvisible,
                                   bool pickableOnly, FindCallback callback, void* userData, plxSceneObject* exclude,
                                   bool useAreaRect)
{
   PROFILE_SCOPE(plxSceneContainer_findObjects);
   BinRange range;
   if (!startRectangleQuery(area, range))
      return 0;
   // A new number makes the stamps of earlier queries stale at once, without a pass to clear them.
   const U32 stamp = ++mQueryStamp;
   plxDebugStats* stats = mOwner ? &mOwner->getDebugStats() : nullptr;
   if (stats)
      stats->binSearches += binsCounted(range) + 1;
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
      // Stamped before the masks are tested, so an object they refuse is not tested again in its
      // other bins.
      object->containerQueryStamp = stamp;
      return (object->graphGroupMask & groupMask) && (object->layerMask & layerMask);
   };
   // `seenLeft` and `seenAbove`: the query searched the bin to the left of
   // this one (above it) already, so a reference that is not in its
   // object's first column (row) belongs to an object settled there (an
   // object stands in every bin of its rectangle).
   auto searchBin = [&](SceneBin& bin, bool seenLeft, bool seenAbove) {
      for (SceneBinReference* r = bin.head.nextInBin; r; r = r->nextInBin) {
         if ((seenLeft && r->inLaterColumn()) || (seenAbove && r->inLaterRow()))
            continue;
         plxSceneObject* object = r->getObject();
         // Bins are chosen by the world clip rectangle even when the area rectangle is asked for,
         // so the latter can only narrow what the bins offer.
         if (passes(object) && rectsOverlap(useAreaRect ? object->areaRect : object->worldClipRect, area)) {
            callback(object, userData);
            hits++;
         }
      }
   };
   forEachBinIn(range, [&](SceneBin& bin, S32 column, S32 row) {
      // For a query over columns 4 to 6 and an object in 3 to 5, the object is taken in column 4,
      // where nothing to the left was searched, and skipped in 5.
      searchBin(bin, column != range.minX, row != range.minY);
   });
   searchBin(mSpanningBin, false, false);
   // These objects pass without a rectangle test, so they are reported for any area.
   for (plxSceneObject* object : mScopeList)
      if (passes(object)) {
         callback(object, userData);
         hits++;
      }
   return hits;
}

U32 plxSceneContainer::countReferencesIn(const RectF& area)
{
   BinRange range;
   if (!startRectangleQuery(area, range))
      return 0;
   U32 count = 0;
   // Counts references and not objects: one that covers four bins of the range adds four. The
   // spanning bin and the scope list are left out, which makes this a quick measure of how much a
   // grid walk would meet.
   forEachBinIn(range, [&](SceneBin& bin, S32, S32) { count += bin.load; });
   return count;
}

U32 plxSceneContainer::findListedObjects(plxSceneListNode& head, const RectF& area, U32 layerMask, U32 groupMask,
                                         bool includeInvisible, bool pickableOnly, FindCallback callback,
                                         void* userData)
{
   PROFILE_SCOPE(plxSceneContainer_findObjects);
   BinRange range;
   if (!startRectangleQuery(area, range))
      return 0;
   // The bins the grid walk would have searched, as the debug banner counts them.
   if (mOwner)
      mOwner->getDebugStats().binSearches += binsCounted(range) + 1;
   const U32 stamp = ++mQueryStamp;
   U32 hits = 0;
   // The list is a ring closed by its head, so an empty one ends at once. Every node apart from
   // the head must be a scene object, as the cast does not check.
   for (plxSceneListNode* node = head.nextNode; node != &head; node = node->nextNode) {
      plxSceneObject* object = static_cast<plxSceneObject*>(node);
      // Only what the container holds: an object with no finite rectangle
      // is in no bin.
      if (!object->binReferenceChain || !object->enabled || object->safeDeletePending)
         continue;
      if ((pickableOnly && !object->pickable) || (!object->visible && !includeInvisible))
         continue;
      object->containerQueryStamp = stamp;
      if (!(object->graphGroupMask & groupMask) || !(object->layerMask & layerMask))
         continue;
      // An object always in scope is found wherever it is; any other shares
      // a bin with every area its rectangle overlaps.
      if (object->binReferenceChain == &mScopeMarker || rectsOverlap(object->worldClipRect, area)) {
         callback(object, userData);
         hits++;
      }
   }
   return hits;
}

U32 plxSceneContainer::findObjectsAtPoint(const plxVector& point, U32 layerMask, U32 groupMask,
                                          bool includeInvisible, FindCallback callback, void* userData,
                                          plxSceneObject* exclude)
{
   // The point becomes a unit square with the point as its lower corner: (3, 4) covers 3 to 4 and
   // 4 to 5. This is a test of rectangles, not of collision shapes, and it takes pickable objects
   // only.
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
   for (SceneBinReference* r = bin.head.nextInBin; r; r = r->nextInBin) {
      plxSceneObject* object = r->getObject();
      if (object == q.exclude || !object->enabled || object->safeDeletePending || !object->pickable)
         continue;
      if (!object->visible && !q.includeInvisible)
         continue;
      // A line can meet an object in several bins; the stamp keeps the costlier tests below to one
      // try for each object.
      if (object->containerQueryStamp == mQueryStamp)
         continue;
      object->containerQueryStamp = mQueryStamp;
      if (!(object->graphGroupMask & q.groupMask) || !(object->layerMask & q.layerMask))
         continue;
      // The box test is a cheap way out before the cast against the collision shape.
      if (boxTest) {
         const RectF& c = object->worldClipRect;
         const plxVector boxMin(c.point.x, c.point.y);
         const plxVector boxMax(c.point.x + c.extent.x, c.point.y + c.extent.y);
         if (!plxUtility::lineRectIntersect(q.start, q.end, boxMin, boxMax))
            continue;
      }
      // The cast leaves the normal and the fraction in the object itself, where the callback can
      // read them. They hold until a later cast writes there again.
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
   if (!mInitialised)
      return false;
   LineQuery q{start, end, layerMask, groupMask, includeInvisible, callback, userData, exclude, false};
   ++mQueryStamp;
   plxDebugStats* stats = mOwner ? &mOwner->getDebugStats() : nullptr;
   auto search = [&](SceneBin* bin) {
      if (stats)
         stats->binSearches++;
      if (bin)
         searchLineBin(*bin, q, bin != &mSpanningBin);
   };
   // Searched first and before the finite test, because it needs no bin range. Hits are reported
   // in the order of the search, not by distance along the line.
   search(&mSpanningBin);
   if (!start.isFinite() || !end.isFinite())
      return q.found;

   plxVector p0 = start, p1 = end;
   // Going from left to right keeps dx from being negative, so the walk below needs one direction
   // only. The query keeps the original start and end, on which the hit fractions depend.
   if (p1.x < p0.x)
      p0.swap(p1);
   const F64 dx = F64(p1.x) - F64(p0.x);
   const F64 dy = F64(p1.y) - F64(p0.y);
   S32 firstColumn, lastColumn, firstRow, lastRow;
   getBinRange(p0.x, p1.x, firstColumn, lastColumn);
   getBinRange(p0.y < p1.y ? p0.y : p1.y, p0.y < p1.y ? p1.y : p0.y, firstRow, lastRow);

   // A walk along the line meets about as many bins as it crosses columns
   // and rows; a line that crosses more than there are bins is answered by
   // searching each bin once, which finds the same objects.
   if (S64(lastColumn) - firstColumn + S64(lastRow) - firstRow + 2 > S64(mBins.size())) {
      mBins.forEach(search);
      return q.found;
   }
   // Handled before the general walk, which divides by dx: a vertical line has a dx of nought and
   // always ends up here.
   if (firstColumn == lastColumn) {
      for (S32 row = firstRow; row <= lastRow; row++)
         search(findBin(firstColumn, row));
      return q.found;
   }
   if (firstRow == lastRow) {
      for (S32 column = firstColumn; column <= lastColumn; column++)
         search(findBin(column, firstRow));
      return q.found;
   }

   // Column by column. Column edges are kept as offsets from the line's
   // start, which stay small however far from the origin the line lies.
   const F64 firstEdge = (F64(firstColumn) + 1.0) * F64(mBinSize) - F64(p0.x);
   for (S32 k = 0; firstColumn + k <= lastColumn; k++) {
      const F64 left = k == 0 ? 0.0 : firstEdge + F64(k - 1) * mBinSize;
      const F64 right = firstEdge + F64(k) * mBinSize;
      const F64 t0 = left / dx;
      F64 t1 = right / dx;
      // The last column usually reaches past the end of the line: 75 / 60 = 1.25 is cut to 1, so
      // no rows beyond the end are searched.
      if (t1 > 1.0)
         t1 = 1.0;
      const F32 ya = F32(p0.y + t0 * dy), yb = F32(p0.y + t1 * dy);
      S32 rowA, rowB;
      // The line may fall as well as rise, so the two heights are put in order first. A column
      // starts at the height where the one before it stopped, which leaves no gap in the rows.
      getBinRange(ya < yb ? ya : yb, ya < yb ? yb : ya, rowA, rowB);
      for (S32 row = rowA; row <= rowB; row++)
         search(findBin(firstColumn + k, row));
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
   if (!mInitialised || !object->getCollisionActiveSend() || !object->enabled)
      return 0;
   // The area covers the object from where it stands to where its velocity takes it, so that a
   // fast one does not skip past what lies between.
   const RectF area = sweptRect(object->worldClipRect, motionOf(object->physics, elapsedTime));
   // Handed out before the finite test, so a caller gets the area even when it is refused; an
   // object that does not send leaves it untouched.
   if (searchArea)
      *searchArea = area;
   if (!isFiniteRect(area))
      return 0;

   const BinRange range = rangeOf(area);
   const U32 stamp = ++mQueryStamp;
   if (mOwner)
      mOwner->getDebugStats().binCollisions += binsCounted(range) + 1;
   const U32 groups = object->collisionGroups, layers = object->collisionLayers;
   U32 hits = 0;
   auto consider = [&](plxSceneObject* other) {
      if (other == object || !other->enabled || other->safeDeletePending || other->containerQueryStamp == stamp)
         return;
      // Set before the masks and the rectangles are tested, so an object is judged once however
      // many bins it shares with the range.
      other->containerQueryStamp = stamp;
      if (!(other->graphGroupMask & groups) || !(other->layerMask & layers))
         return;
      // What moves without looking for collisions itself (a platform on a
      // path) is met where it goes over the step too: a platform rising
      // into a box that rises slower. One that looks meets the source in
      // its own step.
      if (!rectsOverlap(other->worldClipRect, area) &&
          (other->getCollisionActiveSend() ||
           !rectsOverlap(sweptRect(other->worldClipRect, motionOf(other->physics, elapsedTime)), area)))
         return;
      callback(other, userData);
      hits++;
   };
   // The shelves the masks take, at most a few of them by name.
   constexpr U32 MaxNamed = 8;
   SceneBinReference* taken[MaxNamed];
   auto searchBin = [&](SceneBin& bin) {
      U32 count = 0, shelfCount = 0;
      // One count is of shelves the masks accept, the other of all shelves, so that the code below
      // can see when nothing would be skipped.
      for (Shelf* shelf = bin.shelves; shelf; shelf = shelf->next, shelfCount++)
         if ((groups >> (shelf->key / 32) & 1) && (layers >> (shelf->key % 32) & 1)) {
            if (count < MaxNamed)
               taken[count] = shelf->first;
            count++;
         }
      if (count == 0)
         return;
      // With all shelves wanted, or too many to merge, the plain bin list does the job. The mask
      // test in consider then drops whatever is not wanted.
      if (count == shelfCount || count > MaxNamed) {
         for (SceneBinReference* r = bin.head.nextInBin; r; r = r->nextInBin)
            consider(r->getObject());
         return;
      }
      // The shelves taken hold the bin's references in its order: the
      // newest first of their fronts, each time.
      for (;;) {
         // MaxNamed is no valid index and stands for nothing chosen yet. If it is still there
         // after the loop, all shelves taken are used up.
         U32 newest = MaxNamed;
         for (U32 i = 0; i < count; i++)
            if (taken[i] && (newest == MaxNamed ||
                             taken[i]->getObject()->binInsertion > taken[newest]->getObject()->binInsertion))
               newest = i;
         if (newest == MaxNamed)
            return;
         SceneBinReference* r = taken[newest];
         // Only the chosen shelf moves on. Fronts numbered 9 and 4, with 7 behind the 9, come out
         // as 9, 7, 4, which is the order of the bin list.
         taken[newest] = r->nextOnShelf;
         consider(r->getObject());
      }
   };
   // Most steps move an object within the bins it stands in: its own
   // references lead to them, in the order a walk of the range takes.
   SceneBinReference* own = object->binReferenceChain;
   // The swept range must equal the recorded one exactly. An object that is not held, or that
   // stands in the spanning bin, has no such range and goes through the table.
   if (own && own != &mScopeMarker && own->bin != &mSpanningBin && range.minX == object->binMinX &&
       range.maxX == object->binMaxX && range.minY == object->binMinY && range.maxY == object->binMaxY) {
      for (; own; own = own->nextOfObject)
         searchBin(*own->bin);
   } else
      forEachBinIn(range, [&](SceneBin& bin, S32, S32) { searchBin(bin); });
   searchBin(mSpanningBin);
   return hits;
}
