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

const Vector<plxPhysics*>& plxTileLayer::getCollisionPhysicsList()
{
   collisionPhysicsList.clear();
   if (!tiles)
      return collisionPhysicsList;
   // The query carries no rectangle here: the layer's whole area is taken,
   // which holds every body a narrower query could find.
   const plxVector* c = getWorldCorners();
   const plxVector extent(c[2].x - c[0].x, c[2].y - c[0].y);
   Block block;
   const bool aligned = std::fabs(getRotation()) < 0.0001f;
   if (aligned) {
      block.x = panSplitFor(F64(panX) / tileSizeX, tileCountX);
      block.y = panSplitFor(F64(panY) / tileSizeY, tileCountY);
      const F32 fractionX = block.x.fraction * tileSizeX, fractionY = block.y.fraction * tileSizeY;
      block.columns = S32(std::min(std::ceil((extent.x + fractionX) / tileSizeX), 1.0e6f));
      block.rows = S32(std::min(std::ceil((extent.y + fractionY) / tileSizeY), 1.0e6f));
      block.origin = plxVector(c[0].x - fractionX, c[0].y - fractionY);
      block.ex = plxVector(tileSizeX, 0.0f);
      block.ey = plxVector(0.0f, tileSizeY);
   } else if (!rotatedBlock(block))
      return collisionPhysicsList;
   const F32 rotation = aligned ? 0.0f : getRotation();
   S64 row = block.y.first, wrappedRow = block.y.wrapped;
   for (S32 j = 0; j < block.rows; j++, row++, wrappedRow = (wrappedRow + 1) % S64(tileCountY)) {
      if (!wrapY && (row < 0 || row >= S64(tileCountY)))
         continue;
      S64 column = block.x.first, wrappedColumn = block.x.wrapped;
      for (S32 i = 0; i < block.columns; i++, column++, wrappedColumn = (wrappedColumn + 1) % S64(tileCountX)) {
         if (!wrapX && (column < 0 || column >= S64(tileCountX)))
            continue;
         TileObject* tile = cell(S32(wrappedColumn), S32(wrappedRow));
         // With wrapping a cell may show twice in the block; its one body
         // stands at the first place.
         if (!tile || !tile->receiveCollision || collisionPhysicsList.contains(&tile->physics))
            continue;
         const plxVector centre = block.origin + block.ex * (F32(i) + 0.5f) + block.ey * (F32(j) + 0.5f);
         tile->physics.setPosition(centre);
         tile->physics.setRotation(rotation);
         collisionPhysicsList.push_back(&tile->physics);
      }
   }
   return collisionPhysicsList;
}
