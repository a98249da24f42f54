#include <algorithm>
#include <limits>
#include <set>

#include "plx/plxFixture.h"

namespace
{
void collect(plxSceneObject* object, void* list)
{
   static_cast<std::vector<plxSceneObject*>*>(list)->push_back(object);
}

/// An object the container keeps in scope wherever it is, in `scene`.
plxSceneObject* makeScoped(plxSceneGraph* scene)
{
   struct Scoped : plxSceneObject
   {
      Scoped() { alwaysInScope = true; }
   };
   Scoped* scoped = new Scoped;
   EXPECT_TRUE(scoped->registerObject());
   Sim::getRootGroup()->addObject(scoped);
   scene->addToScene(scoped);
   return scoped;
}

/// An object of the given size at the given position, binned in `scene`.
plxSceneObject* place(plxSceneObject* object, F32 x, F32 y, F32 w, F32 h)
{
   object->setSizeVector(plxVector(w, h));
   object->setPositionVector(plxVector(x, y));
   object->updateSpatialConfig(true);
   return object;
}
}

TEST_F(PlxTest, BinRangesFollowTheWholeCoordinate)
{
   plxSceneContainer c;
   ASSERT_TRUE(c.initialise(nullptr, 20.0f, 256));
   struct Case
   {
      F32 min, max;
      S32 first, last;
   } cases[] = {
      {-10, -10, -1, -1},     {5120, 5120, 256, 256},  {-5120, -5120, -256, -256}, {-0.00001f, -0.00001f, -1, -1},
      {5110, 5130, 255, 256}, {0, 6000, 0, 300},       {30, 50, 1, 2},             {-30, 10, -2, 0},
      {1e30f, 1e30f, plxSceneContainer::MaxBinIndex, plxSceneContainer::MaxBinIndex},
      {-1e30f, 0, -plxSceneContainer::MaxBinIndex, 0},
   };
   for (const Case& k : cases) {
      S32 first, last;
      c.getBinRange(k.min, k.max, first, last);
      EXPECT_EQ(first, k.first) << k.min << ".." << k.max;
      EXPECT_EQ(last, k.last) << k.min << ".." << k.max;
   }

   // Layouts that would divide by zero or ask for a huge grid are refused.
   EXPECT_FALSE(c.initialise(nullptr, 0.0f, 256));
   EXPECT_FALSE(c.initialise(nullptr, NAN, 256));
   EXPECT_FALSE(c.initialise(nullptr, 20.0f, 0));
   EXPECT_FALSE(c.initialise(nullptr, 20.0f, 65536));
   EXPECT_EQ(c.getBinCount(), 256u);
}

// Objects along a level many grids long, each a multiple of the grid's
// width from the next: an area meets only the references of the objects in
// it, and only the bins that hold something exist.
TEST_F(PlxTest, FarApartObjectsNeverShareABin)
{
   plxSceneGraph* scene = makeScene();
   plxSceneContainer& c = scene->getContainer();
   std::vector<plxSceneObject*> row;
   for (int i = 0; i < 40; i++)
      row.push_back(place(makeObject(scene), 10 + 5120.0f * i, 10, 4, 4));
   EXPECT_EQ(c.getOccupiedBinCount(), 40u);
   EXPECT_EQ(c.countReferencesIn(RectF(0, 0, 19, 19)), 1u);
   EXPECT_EQ(c.countReferencesIn(RectF(5120 * 7, 0, 19, 19)), 1u);

   plxSceneObject* mover = row[3];
   mover->setCollisionActiveSend(true);
   plxDebugStats& stats = scene->getDebugStats();
   stats.reset();
   std::vector<plxSceneObject*> found;
   EXPECT_EQ(c.findPotentialCollisions(mover, 0.1f, collect, &found, nullptr), 0u);
   // A query over the whole level finds them all, in the order of their columns.
   found.clear();
   c.findObjects(RectF(-100, -100, 5120 * 41, 200), ~0u, ~0u, true, false, collect, &found);
   EXPECT_EQ(found, row);
   found.clear();
   EXPECT_TRUE(c.findObjectsOnLine(plxVector(-100, 10), plxVector(5120 * 41, 10), ~0u, ~0u, false, collect, &found));
   EXPECT_EQ(found.size(), row.size());

   // Bins that empty go: moving and deleting leave none behind.
   place(row[0], 15, 30, 4, 4);
   EXPECT_EQ(c.getOccupiedBinCount(), 40u);
   for (plxSceneObject* o : row)
      o->deleteObject();
   EXPECT_EQ(c.getOccupiedBinCount(), 0u);
}

TEST_F(PlxTest, RectangleQueriesReportEachObjectOnceWithItsFilters)
{
   plxSceneGraph* scene = makeScene();
   plxSceneContainer& c = scene->getContainer();
   plxSceneObject* wide = place(makeObject(scene), 0, 0, 100, 100);
   plxSceneObject* hidden = place(makeObject(scene), 200, 0, 10, 10);
   hidden->setVisibleFlag(false);
   plxSceneObject* fixed = place(makeObject(scene), 400, 0, 10, 10);
   set(fixed, "Layer", "5");

   std::vector<plxSceneObject*> found;
   EXPECT_EQ(c.findObjects(RectF(-60, -60, 120, 120), ~0u, ~0u, false, false, collect, &found), 1u);
   EXPECT_EQ(found, std::vector<plxSceneObject*>{wide});

   found.clear();
   c.findObjects(RectF(-1000, -1000, 2000, 2000), ~0u, ~0u, false, false, collect, &found);
   EXPECT_EQ(found.size(), 2u);
   found.clear();
   c.findObjects(RectF(-1000, -1000, 2000, 2000), ~0u, ~0u, true, false, collect, &found);
   EXPECT_EQ(found.size(), 3u);
   found.clear();
   c.findObjects(RectF(-1000, -1000, 2000, 2000), 1u << 5, ~0u, true, false, collect, &found);
   EXPECT_EQ(found, std::vector<plxSceneObject*>{fixed});
   found.clear();
   c.findObjects(RectF(-1000, -1000, 2000, 2000), ~0u, ~0u, true, false, collect, &found, wide);
   EXPECT_EQ(found.size(), 2u);

   // Picking finds only pickable objects; a point query covers one unit.
   set(wide, "Visible", "1");
   found.clear();
   c.findObjectsAtPoint(plxVector(49, 49), ~0u, ~0u, false, collect, &found);
   EXPECT_EQ(found, std::vector<plxSceneObject*>{wide});
   found.clear();
   c.findObjectsAtPoint(plxVector(51, 51), ~0u, ~0u, false, collect, &found);
   EXPECT_TRUE(found.empty());

   // A disabled object keeps its bins but is not reported.
   wide->setEnabled(false);
   found.clear();
   c.findObjects(RectF(-60, -60, 120, 120), ~0u, ~0u, true, false, collect, &found);
   EXPECT_TRUE(found.empty());
}

TEST_F(PlxTest, RectangleQueriesFindWhatAScanOfEveryObjectFinds)
{
   // Objects over several bins, some across the wrap point, against queries
   // that begin inside objects, wrap, or cover one bin: each finds exactly
   // the objects whose clip rectangle it overlaps, each once.
   plxSceneGraph* scene = makeScene();
   plxSceneContainer& c = scene->getContainer();
   U32 seed = 12345;
   auto next = [&](F32 lo, F32 hi) {
      seed = seed * 1103515245u + 12345u;
      return lo + (hi - lo) * F32((seed >> 8) & 0xFFFF) / 65535.0f;
   };
   std::vector<plxSceneObject*> objects;
   for (int i = 0; i < 150; i++) {
      plxSceneObject* o = place(makeObject(scene), next(-100, 5200), next(-100, 5200), next(1, 90), next(1, 90));
      set(o, "Rotation", i % 3 ? "0" : "30");
      o->updateSpatialConfig(true);
      objects.push_back(o);
   }
   auto overlaps = [](const RectF& a, const RectF& b) {
      return std::max(a.point.x, b.point.x) < std::min(a.point.x + a.extent.x, b.point.x + b.extent.x) &&
             std::max(a.point.y, b.point.y) < std::min(a.point.y + a.extent.y, b.point.y + b.extent.y);
   };
   // Objects a query passes by: hidden, disabled, in another layer, always
   // in scope far away; and one given an infinite position, which is refused
   // and leaves it at the origin like any other object.
   set(objects[0], "Visible", "0");
   objects[1]->setEnabled(false);
   set(objects[2], "Layer", "5");
   plxSceneObject* scoped = place(makeScoped(scene), 40000, 40000, 10, 10);
   plxSceneObject* unbinned = makeObject(scene);
   unbinned->getPhysics().setPosition(plxVector(std::numeric_limits<F32>::infinity(), 0));
   unbinned->updateSpatialConfig(true);
   objects.push_back(unbinned);
   for (int q = 0; q < 300; q++) {
      const RectF area(next(-150, 5250), next(-150, 5250), next(1, q % 10 ? 200 : 900), next(1, 200));
      const bool includeInvisible = q % 2;
      const U32 layers = q % 3 ? ~0u : ~(1u << 5);
      std::multiset<plxSceneObject*> want{scoped};
      for (plxSceneObject* o : objects)
         if (overlaps(o->getWorldClipRect(), area) && o->getEnabled() && (includeInvisible || o->getVisible()) &&
             (o->getLayerMask() & layers))
            want.insert(o);
      // The walk of the bins and the walk of the object list find the same.
      std::vector<plxSceneObject*> found;
      c.findObjects(area, layers, ~0u, includeInvisible, false, collect, &found);
      EXPECT_EQ(std::multiset<plxSceneObject*>(found.begin(), found.end()), want) << "query " << q;
      found.clear();
      c.findListedObjects(scene->getObjectListHead(), area, layers, ~0u, includeInvisible, false, collect, &found);
      EXPECT_EQ(std::multiset<plxSceneObject*>(found.begin(), found.end()), want) << "listed query " << q;
   }
}

TEST_F(PlxTest, TheBinsKnowHowManyReferencesAViewMeets)
{
   plxSceneGraph* scene = makeScene();
   plxSceneContainer& c = scene->getContainer();
   const RectF view(0, 0, 800, 600);
   EXPECT_EQ(c.countReferencesIn(view), 0u);
   // Bins are 20 units: 30 x 30 at (5, 5) sits in four, and moves to one.
   plxSceneObject* o = place(makeObject(scene), 20, 20, 30, 30);
   EXPECT_EQ(c.countReferencesIn(view), 4u);
   EXPECT_EQ(c.countReferencesIn(RectF(0, 0, 19, 19)), 1u);
   place(o, 30, 30, 10, 10);
   EXPECT_EQ(c.countReferencesIn(view), 1u);
   // The spanning bin is no part of the grid.
   place(o, 0, 0, 6000, 6000);
   EXPECT_EQ(c.countReferencesIn(view), 0u);
   place(o, 30, 30, 10, 10);
   EXPECT_EQ(c.countReferencesIn(view), 1u);
   o->deleteObject();
   EXPECT_EQ(c.countReferencesIn(view), 0u);
}

TEST_F(PlxTest, HugeObjectsLiveInTheSpanningBinAndLongOnesInTheirColumns)
{
   plxSceneGraph* scene = makeScene();
   plxSceneContainer& c = scene->getContainer();
   plxSceneObject* huge = place(makeObject(scene), 0, 0, 6000, 6000);
   plxSceneObject* band = place(makeObject(scene), 0, 3000, 6000, 10);
   plxSceneObject* edge = place(makeObject(scene), 5120, 0, 20, 10);

   std::vector<plxSceneObject*> found;
   c.findObjects(RectF(2500, 2500, 1, 1), ~0u, ~0u, true, false, collect, &found);
   EXPECT_EQ(found, std::vector<plxSceneObject*>{huge});
   // The band occupies the columns of its rows it covers.
   found.clear();
   c.findObjects(RectF(2900, 2998, 1, 1), ~0u, ~0u, true, false, collect, &found);
   EXPECT_EQ(std::set<plxSceneObject*>(found.begin(), found.end()), (std::set<plxSceneObject*>{huge, band}));
   // An object from x = 5110 to 5130 sits in two columns.
   found.clear();
   c.findObjects(RectF(5125, 0, 1, 1), ~0u, ~0u, true, false, collect, &found);
   EXPECT_EQ(found, std::vector<plxSceneObject*>{edge});
   found.clear();
   c.findObjects(RectF(5111, 0, 1, 1), ~0u, ~0u, true, false, collect, &found);
   EXPECT_EQ(found, std::vector<plxSceneObject*>{edge});
}

TEST_F(PlxTest, RebinningHappensOnlyWhenTheBinsChange)
{
   plxSceneGraph* scene = makeScene();
   plxSceneObject* o = place(makeObject(scene), 5, 5, 2, 2);
   plxDebugStats& stats = scene->getDebugStats();
   stats.reset();
   place(o, 6, 6, 2, 2);
   EXPECT_EQ(stats.binRelocations, 0u);
   place(o, 500, 6, 2, 2);
   EXPECT_EQ(stats.binRelocations, 1u);

   std::vector<plxSceneObject*> found;
   scene->getContainer().findObjects(RectF(0, 0, 20, 20), ~0u, ~0u, true, false, collect, &found);
   EXPECT_TRUE(found.empty());
   scene->getContainer().findObjects(RectF(490, 0, 20, 20), ~0u, ~0u, true, false, collect, &found);
   EXPECT_EQ(found.size(), 1u);

   // A disabled object that moves keeps its spatial data and bins until it
   // is enabled again.
   o->setEnabled(false);
   place(o, 0, 0, 2, 2);
   EXPECT_NEAR(o->getAreaRect().point.x, 499, 1e-4);
   o->setEnabled(true);
   EXPECT_NEAR(o->getAreaRect().point.x, -1, 1e-4);
   found.clear();
   scene->getContainer().findObjects(RectF(-10, -10, 20, 20), ~0u, ~0u, true, false, collect, &found);
   EXPECT_EQ(found.size(), 1u);
}

TEST_F(PlxTest, CollisionCandidatesComeFromTheSweptArea)
{
   plxSceneGraph* scene = makeScene();
   plxSceneContainer& c = scene->getContainer();
   plxSceneObject* mover = place(makeObject(scene), 0, 0, 10, 10);
   plxSceneObject* ahead = place(makeObject(scene), 13, 0, 4, 4);
   plxSceneObject* other = place(makeObject(scene), -13, 0, 4, 4);
   std::vector<plxSceneObject*> found;
   RectF area;
   EXPECT_EQ(c.findPotentialCollisions(mover, 0.1f, collect, &found, &area), 0u);

   mover->setCollisionActiveSend(true);
   mover->setLinearVelocityVector(plxVector(100, 0));
   EXPECT_EQ(c.findPotentialCollisions(mover, 0.1f, collect, &found, &area), 1u);
   EXPECT_EQ(found, std::vector<plxSceneObject*>{ahead});
   EXPECT_NEAR(area.point.x, -5, 1e-4);
   EXPECT_NEAR(area.extent.x, 20, 1e-4);

   // Masks: the candidate's group must be in the mover's collision groups.
   set(ahead, "GraphGroup", "3");
   mover->setCollisionMasks(1u << 0, ~0u);
   found.clear();
   EXPECT_EQ(c.findPotentialCollisions(mover, 0.1f, collect, &found, &area), 0u);
   (void)other;
}

// A crowd in one bin on many graph groups and layers: whatever the
// mover's masks take, the candidates come in the bin's order (the newest
// first), also after members change group or layer, or leave and come back.
TEST_F(PlxTest, CollisionCandidatesKeepTheBinsOrderWhateverTheirMasksPassOver)
{
   plxSceneGraph* scene = makeScene();
   plxSceneContainer& c = scene->getContainer();
   plxSceneObject* mover = place(makeObject(scene), 3, 3, 1, 1);
   mover->setCollisionActiveSend(true);
   std::vector<plxSceneObject*> crowd;
   // Each of them over the mover, all in the bin from 0 to 20.
   for (U32 i = 0; i < 60; i++) {
      plxSceneObject* o = place(makeObject(scene), 2 + (i % 7) * 0.25f, 2 + (i % 5) * 0.25f, 4, 4);
      o->setGroup(S32(i % 4));
      o->setLayer(S32(i % 3));
      crowd.push_back(o);
   }
   // The bin's order: the newest first.
   std::vector<plxSceneObject*> order(crowd.rbegin(), crowd.rend());
   auto check = [&](const char* when) {
      for (U32 groups = 0; groups < 16; groups++)
         for (U32 layers = 1; layers < 8; layers++) {
            mover->setCollisionMasks(groups, layers);
            std::vector<plxSceneObject*> want, found;
            for (plxSceneObject* o : order)
               if ((o->getGraphGroupMask() & groups) && (o->getLayerMask() & layers))
                  want.push_back(o);
            c.findPotentialCollisions(mover, 0.0f, collect, &found, nullptr);
            ASSERT_EQ(found, want) << when << ": groups " << groups << ", layers " << layers;
         }
   };
   check("as made");
   for (U32 i = 0; i < 60; i += 7) {
      crowd[i]->setLayer(S32((i / 7) % 3));
      crowd[i + 1]->setGroup(S32((i / 7) % 4));
   }
   check("after changes of group and layer");
   place(crowd[10], 500, 500, 4, 4);
   place(crowd[10], 3, 3, 4, 4);
   order.erase(std::find(order.begin(), order.end(), crowd[10]));
   order.insert(order.begin(), crowd[10]);
   check("after one left and came back");
   for (U32 i = 0; i < 60; i += 2) {
      scene->removeFromScene(crowd[i]);
      order.erase(std::find(order.begin(), order.end(), crowd[i]));
   }
   check("after half of them left");
}

TEST_F(PlxTest, AlwaysInScopeObjectsAnswerEveryRectangleButNoCollision)
{
   plxSceneGraph* scene = makeScene();
   plxSceneContainer& c = scene->getContainer();
   plxSceneObject* scoped = makeScoped(scene);
   plxSceneObject* mover = place(makeObject(scene), 0, 0, 10, 10);
   mover->setCollisionActiveSend(true);

   std::vector<plxSceneObject*> found;
   c.findObjects(RectF(9000, 9000, 1, 1), ~0u, ~0u, true, false, collect, &found);
   EXPECT_EQ(found, std::vector<plxSceneObject*>{scoped});
   found.clear();
   EXPECT_EQ(c.findPotentialCollisions(mover, 1.0f, collect, &found, nullptr), 0u);
   scene->removeFromScene(scoped);
   found.clear();
   c.findObjects(RectF(9000, 9000, 1, 1), ~0u, ~0u, true, false, collect, &found);
   EXPECT_TRUE(found.empty());
}

TEST_F(PlxTest, LineQueriesWalkTheBinsTheLineCrosses)
{
   plxSceneGraph* scene = makeScene();
   plxSceneContainer& c = scene->getContainer();
   plxSceneObject* a = place(makeObject(scene), 100, 100, 10, 10);
   plxSceneObject* b = place(makeObject(scene), 300, 200, 10, 10);
   plxSceneObject* off = place(makeObject(scene), 300, 100, 10, 10);
   (void)off;

   struct Case
   {
      plxVector start, end;
      std::set<plxSceneObject*> hits;
   } cases[] = {
      {{0, 50}, {400, 250}, {a, b}},     // diagonal through many columns
      {{400, 250}, {0, 50}, {a, b}},     // the same line backwards
      {{100, 0}, {100, 400}, {a}},       // straight down one column
      {{0, 100}, {200, 100}, {a}},       // along one row
      {{0, 0}, {50, 0}, {}},
   };
   for (const Case& k : cases) {
      std::vector<plxSceneObject*> found;
      const bool any = c.findObjectsOnLine(k.start, k.end, ~0u, ~0u, false, collect, &found);
      EXPECT_EQ(any, !k.hits.empty());
      EXPECT_EQ(std::set<plxSceneObject*>(found.begin(), found.end()), k.hits)
         << k.start.x << "," << k.start.y << " -> " << k.end.x << "," << k.end.y;
   }
   // The hit fraction is stored in the object.
   std::vector<plxSceneObject*> found;
   c.findObjectsOnLine(plxVector(0, 100), plxVector(200, 100), ~0u, ~0u, false, collect, &found);
   EXPECT_NEAR(a->getLineHitFraction(), 95.0f / 200.0f, 1e-4);

   // Lines longer than the world, far from the origin or infinite end: every
   // bin is searched once, nothing is walked for ever, nothing is reported twice.
   struct Far
   {
      plxVector start, end;
      size_t hits;
   } far[] = {
      {{-1e9f, 100}, {1e9f, 100}, 2},
      {{100, -1e30f}, {100, 1e30f}, 1},
      {{-INFINITY, 100}, {INFINITY, 100}, 0},
      {{NAN, 0}, {0, 0}, 0},
      {{1e9f, 1e9f}, {1e9f + 2000, 1e9f + 1000}, 0},
   };
   for (const Far& k : far) {
      found.clear();
      c.findObjectsOnLine(k.start, k.end, ~0u, ~0u, false, collect, &found);
      EXPECT_EQ(found.size(), k.hits) << k.start.x << " -> " << k.end.x;
   }
}
