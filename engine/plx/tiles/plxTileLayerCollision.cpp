// A tile layer in collisions: its cells' bodies, placed where the pan puts
// the cells, stand in for the layer's own; and a polygon given for the whole
// layer is cut into one polygon per cell.
#include <algorithm>
#include <cmath>

#include "plx/tiles/plxTileLayer.h"

namespace
{
F32 area(const Vector<plxVector>& r)
{
   F32 sum = 0.0f;
   for (U32 i = 0; i < r.size(); i++)
      sum += r[i].x * r[(i + 1) % r.size()].y - r[(i + 1) % r.size()].x * r[i].y;
   return std::fabs(sum) * 0.5f;
}
}

// Each box edge in turn cuts away what lies outside it (a convex polygon
// stays convex and keeps its winding). Ordering the crossings of every box
// edge by the polygon's own edge order instead gives a self-crossing outline
// wherever a box edge is crossed twice.
void plxTileLayer::clipPolygonToBox(const plxVector* poly, U32 count, const plxVector& low, const plxVector& high,
                                    Vector<plxVector>& r)
{
   r.clear();
   for (U32 i = 0; i < count; i++)
      r.push_back(poly[i]);
   for (U32 side = 0; side < 4 && !r.empty(); side++) {
      const U32 axis = side % 2;
      const bool keepAbove = side < 2;
      const F32 bound = keepAbove ? (axis ? low.y : low.x) : (axis ? high.y : high.x);
      auto inside = [&](const plxVector& p) {
         const F32 v = axis ? p.y : p.x;
         return keepAbove ? v >= bound : v <= bound;
      };
      Vector<plxVector> in = r;
      r.clear();
      for (U32 i = 0; i < in.size(); i++) {
         const plxVector& a = in[i];
         const plxVector& b = in[(i + 1) % in.size()];
         const bool aIn = inside(a), bIn = inside(b);
         if (aIn)
            r.push_back(a);
         if (aIn != bIn) {
            const F32 av = axis ? a.y : a.x, bv = axis ? b.y : b.x;
            const F32 t = (bound - av) / (bv - av);
            r.push_back(plxVector(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
         }
      }
   }
}

void plxTileLayer::setCollisionPolyCustom(U32 count, const plxVector* points)
{
   if (!tiles || count == 0)
      return;
   Vector<plxVector> mapped, clipped;
   mapped.setSize(count);
   for (U32 x = 0; x < tileCountX; x++)
      for (U32 y = 0; y < tileCountY; y++) {
         for (U32 i = 0; i < count; i++)
            mapped[i] = plxVector((F32(tileCountX) * (points[i].x + 1.0f) * 0.5f - F32(x)) * 2.0f - 1.0f,
                                  (F32(tileCountY) * (points[i].y + 1.0f) * 0.5f - F32(y)) * 2.0f - 1.0f);
         clipPolygonToBox(mapped.address(), count, plxVector(-1, -1), plxVector(1, 1), clipped);
         // Only a piece with an area is a polygon: where the layer's polygon
         // merely touches a cell's edge the cell is left as it is.
         if (clipped.size() < 3 || clipped.size() > plxPhysics::MaxPolygonVertices || area(clipped) < 1e-5f)
            continue;
         setTileCollisionActive(S32(x), S32(y), true);
         setTileCollisionPolyCustom(S32(x), S32(y), clipped.size(), clipped.address());
      }
}

bool plxTileLayer::collisionBlock(Block& block, F32& rotation) const
{
   const bool aligned = std::fabs(getRotation()) < 0.0001f;
   rotation = aligned ? 0.0f : getRotation();
   if (!aligned)
      return rotatedBlock(block);
   // The layer's whole area.
   const plxVector* c = getWorldCorners();
   const plxVector extent(c[2].x - c[0].x, c[2].y - c[0].y);
   block.x = panSplitFor(F64(panX) / tileSizeX, tileCountX);
   block.y = panSplitFor(F64(panY) / tileSizeY, tileCountY);
   const F32 fractionX = block.x.fraction * tileSizeX, fractionY = block.y.fraction * tileSizeY;
   block.columns = S32(std::min(std::ceil((extent.x + fractionX) / tileSizeX), 1.0e6f));
   block.rows = S32(std::min(std::ceil((extent.y + fractionY) / tileSizeY), 1.0e6f));
   block.origin = plxVector(c[0].x - fractionX, c[0].y - fractionY);
   block.ex = plxVector(tileSizeX, 0.0f);
   block.ey = plxVector(0.0f, tileSizeY);
   return true;
}

namespace
{
/// The box of a physics' shapes as its detection mode uses them; false for
/// a mode whose shapes are its owner's to decide.
bool shapeBox(const plxPhysics& body, F32& minX, F32& minY, F32& maxX, F32& maxY)
{
   const plxCollisionDetectionMode mode = body.getCollisionDetection();
   if (mode != plxDetectFull && mode != plxDetectCircle && mode != plxDetectPolygon)
      return false;
   const plxVector& p = body.getPosition();
   minX = maxX = p.x;
   minY = maxY = p.y;
   if (mode != plxDetectPolygon) {
      const F32 r = std::fabs(body.getCollisionCircleRadius());
      minX -= r, maxX += r, minY -= r, maxY += r;
   }
   if (mode != plxDetectCircle)
      for (const plxVector& v : body.getCollisionPoly()) {
         const plxVector w = p + v.matrixMultiply(body.getRotationMatrix());
         minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
         minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
      }
   return true;
}

/// The cells `first` to `last` (block indices) whose centres lie within
/// `low` to `high` along an axis of cells `size` long, within the block's
/// `cells`; false when none do.
bool cellRange(F64 low, F64 high, F32 size, S32 cells, S64& first, S64& last)
{
   const F64 a = std::floor(low / size - 0.5), b = std::ceil(high / size - 0.5);
   if (!(a <= b) || b < 0.0 || a >= F64(cells))
      return false;
   first = a < 0.0 ? 0 : S64(a);
   last = b >= F64(cells) ? cells - 1 : S64(b);
   return true;
}
}

bool plxTileLayer::reachedCells(const Block& block, const RectF& reach, F32 radius, S64& firstColumn,
                                S64& lastColumn, S64& firstRow, S64& lastRow) const
{
   // The reach in the layer's own frame, from the block's origin.
   plxVector ux = block.ex, uy = block.ey;
   ux.normalise();
   uy.normalise();
   F64 lowX = INFINITY, highX = -INFINITY, lowY = INFINITY, highY = -INFINITY;
   for (U32 k = 0; k < 4; k++) {
      const plxVector corner(reach.point.x + (k & 1 ? reach.extent.x : 0.0f),
                             reach.point.y + (k & 2 ? reach.extent.y : 0.0f));
      const plxVector d = corner - block.origin;
      const F64 x = F64(d.x) * ux.x + F64(d.y) * ux.y, y = F64(d.x) * uy.x + F64(d.y) * uy.y;
      lowX = std::min(lowX, x), highX = std::max(highX, x);
      lowY = std::min(lowY, y), highY = std::max(highY, y);
   }
   return cellRange(lowX - radius, highX + radius, tileSizeX, block.columns, firstColumn, lastColumn) &&
          cellRange(lowY - radius, highY + radius, tileSizeY, block.rows, firstRow, lastRow);
}

const Vector<plxPhysics*>& plxTileLayer::getCollisionPhysicsList(const plxPhysics& source, F32 elapsed,
                                                                 const RectF& searchArea)
{
   collisionPhysicsList.clear();
   if (!tiles)
      return collisionPhysicsList;
   Block block;
   F32 rotation;
   if (!collisionBlock(block, rotation))
      return collisionPhysicsList;
   // Every body that takes collisions stands at its cell from here on; only
   // those near the source are placed now.
   lastPlacement = {block, rotation, tileCountX, tileCountY, wrapX, wrapY, ++placementClock};

   // A cell that shows twice in the block (with wrapping) has its one body
   // at the first place.
   S64 firstColumn = 0, lastColumn = std::min<S64>(block.columns, wrapX ? tileCountX : block.columns) - 1;
   S64 firstRow = 0, lastRow = std::min<S64>(block.rows, wrapY ? tileCountY : block.rows) - 1;
   // What the source's shapes sweep over the step, with the container's
   // search; a body whose shape stands clear of it cannot be met. A body
   // reaches at most bodyReach half diagonals from its centre; a tile more
   // takes in the slack of the tests that meet polygons along their edges'
   // directions only.
   F32 minX, minY, maxX, maxY;
   if (!testEveryBody && shapeBox(source, minX, minY, maxX, maxY)) {
      const plxVector move = source.getLinearVelocity() * elapsed;
      RectF reach;
      reach.point.set(std::min({minX, minX + move.x, searchArea.point.x}),
                      std::min({minY, minY + move.y, searchArea.point.y}));
      reach.extent.set(std::max({maxX, maxX + move.x, searchArea.point.x + searchArea.extent.x}) - reach.point.x,
                       std::max({maxY, maxY + move.y, searchArea.point.y + searchArea.extent.y}) - reach.point.y);
      const F32 radius = bodyReach * 0.5f * plxVector(tileSizeX, tileSizeY).len() + std::max(tileSizeX, tileSizeY);
      S64 x0, x1, y0, y1;
      if (std::isfinite(reach.point.x) && std::isfinite(reach.point.y) && std::isfinite(reach.extent.x) &&
          std::isfinite(reach.extent.y) && std::isfinite(radius)) {
         if (!reachedCells(block, reach, radius, x0, x1, y0, y1))
            return collisionPhysicsList;
         firstColumn = std::max(firstColumn, x0), lastColumn = std::min(lastColumn, x1);
         firstRow = std::max(firstRow, y0), lastRow = std::min(lastRow, y1);
      }
   }

   for (S64 j = firstRow; j <= lastRow; j++) {
      const S64 row = block.y.first + j;
      if (!wrapY && (row < 0 || row >= S64(tileCountY)))
         continue;
      const S64 wrappedRow = (block.y.wrapped + j) % S64(tileCountY);
      for (S64 i = firstColumn; i <= lastColumn; i++) {
         const S64 column = block.x.first + i;
         if (!wrapX && (column < 0 || column >= S64(tileCountX)))
            continue;
         TileObject* tile = cell(S32((block.x.wrapped + i) % S64(tileCountX)), S32(wrappedRow));
         if (!tile || !tile->receiveCollision)
            continue;
         const plxVector centre = block.origin + block.ex * (F32(i) + 0.5f) + block.ey * (F32(j) + 0.5f);
         tile->physics.setPosition(centre);
         tile->physics.setRotation(rotation);
         tile->collisionStamp = lastPlacement.stamp;
         collisionPhysicsList.push_back(&tile->physics);
      }
   }
   return collisionPhysicsList;
}

void plxTileLayer::catchUpPlacement(S32 x, S32 y, TileObject* tile) const
{
   const Placement& p = lastPlacement;
   if (tile->collisionStamp >= p.stamp)
      return;
   tile->collisionStamp = p.stamp;
   if (!tile->receiveCollision || !p.countX || !p.countY)
      return;
   // Its place in the block: the first where it shows.
   auto index = [](const AxisSplit& split, S32 cells, U32 count, bool wrap, S32 at, S64& i) {
      i = wrap ? ((S64(at) - split.wrapped) % S64(count) + S64(count)) % S64(count) : S64(at) - split.first;
      return i >= 0 && i < cells;
   };
   S64 i, j;
   if (U32(x) >= p.countX || U32(y) >= p.countY || !index(p.block.x, p.block.columns, p.countX, p.wrapX, x, i) ||
       !index(p.block.y, p.block.rows, p.countY, p.wrapY, y, j))
      return;
   tile->physics.setPosition(p.block.origin + p.block.ex * (F32(i) + 0.5f) + p.block.ey * (F32(j) + 0.5f));
   tile->physics.setRotation(p.rotation);
}

void plxTileLayer::noteLoadedBody(const plxPhysics& body)
{
   const plxVector& velocity = body.getLinearVelocity();
   if (!body.getImmovable() || velocity.x != 0.0f || velocity.y != 0.0f)
      testEveryBody = true;
   // In half diagonals of the body and, as the body may be of another size
   // than the layer's tiles until they are resized, of a tile.
   F32 polygon = 0.0f;
   for (const plxVector& v : body.getCollisionPolyBasis())
      polygon = std::max({polygon, std::fabs(v.x), std::fabs(v.y)});
   const plxVector& scale = body.getCollisionPolyScale();
   polygon *= std::max(std::fabs(scale.x), std::fabs(scale.y));
   const bool circle = body.getCollisionDetection() != plxDetectPolygon;
   const F32 circleScale = circle ? std::fabs(body.getCollisionCircleScale()) : 0.0f;
   const F32 own = std::max(polygon, circleScale);
   const F32 absolute = std::max(own * 0.5f * body.getSize().len(),
                                 circle ? std::fabs(body.getCollisionCircleRadius()) : 0.0f);
   bodyReach = std::max({bodyReach, own, absolute / (0.5f * plxVector(tileSizeX, tileSizeY).len())});
   if (!std::isfinite(bodyReach))
      testEveryBody = true;
}
