// Drawing and picking of a tile layer. Everything works in the layer's own
// frame: its first world corner is the origin, the second lies along its x
// axis and the fourth along its y axis; the pan shifts the grid and wrapping
// repeats it.
#include <algorithm>
#include <cmath>

#include "gui/core/guiCanvas.h"
#include "plx/content/plxContentDraw.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/tiles/plxTileLayer.h"
#include "plx/view/plxSceneWindow.h"
#include "platform/platformGL.h"
#include "xgl/dgl.h"
#include "base/str.h"
#include <string>

typedef plxTileLayer::AxisSplit PanSplit;

namespace
{
constexpr U32 kCollisionDebugBit = 0x20;

bool isSet(InternedString text)
{
   return text && *text;
}

}

// Splits a position measured in tiles into a whole tile index, the part of a tile beyond it, and
// the index folded into the grid. Index plus fraction gives back the position, which lets callers
// step back by the fraction and start drawing on a tile edge. With 4 columns, 5.25 gives first 5,
// fraction 0.25 and wrapped 1.
PanSplit plxTileLayer::panSplitFor(F64 g, U32 count)
{
   // Far beyond any grid the position is pinned, so the index stays an
   // integer; no number at all (an infinite pan plus an infinite step) counts
   // as the start of the grid.
   g = std::isnan(g) ? 0.0 : std::clamp(g, -1.0e12, 1.0e12);
   PanSplit split;
   if (g >= 0.0) {
      split.first = S64(std::floor(g));
      split.fraction = F32(g - std::floor(g));
   } else {
      // Truncation rounds towards zero, so a negative position takes one tile further back and the
      // fraction is measured from there: -0.25 gives fraction 0.75, first -1 and, with 4 columns,
      // wrapped 3. A whole number such as -2 gives fraction 1 and first -3, which still add up to
      // -2.
      const F64 t = std::trunc(g);
      split.fraction = F32(g - t + 1.0);
      split.first = S64(t) - 1;
   }
   // A true modulo: auto-pan drives the first index far below -count, where
   // the remainder of C++ would be negative.
   split.wrapped = count ? ((split.first % S64(count)) + S64(count)) % S64(count) : 0;
   return split;
}

namespace
{
PanSplit panSplit(F64 g, U32 count)
{
   return plxTileLayer::panSplitFor(g, count);
}

bool nearZero(F32 v)
{
   return std::fabs(v) < 0.0001f;
}

/// Whether the convex quad and the rectangle share any point (separating
/// axes: the rectangle's two and the quad's two edge normals).
bool quadMeetsRect(const plxVector* q, const RectF& r)
{
   const plxVector rc[4] = {plxVector(r.point.x, r.point.y), plxVector(r.point.x + r.extent.x, r.point.y),
                            plxVector(r.point.x + r.extent.x, r.point.y + r.extent.y),
                            plxVector(r.point.x, r.point.y + r.extent.y)};
   // Two edge normals are enough because drawBlock passes parallelograms, whose opposite edges are
   // parallel. The axes are left unnormalised, since both shapes are projected on the same axis
   // and scale alike.
   const plxVector axes[4] = {plxVector(1, 0), plxVector(0, 1), plxVector(-(q[1].y - q[0].y), q[1].x - q[0].x),
                              plxVector(-(q[3].y - q[0].y), q[3].x - q[0].x)};
   for (const plxVector& axis : axes) {
      F32 qMin = 1e30f, qMax = -1e30f, rMin = 1e30f, rMax = -1e30f;
      for (U32 i = 0; i < 4; i++) {
         const F32 a = q[i].x * axis.x + q[i].y * axis.y;
         const F32 b = rc[i].x * axis.x + rc[i].y * axis.y;
         qMin = std::min(qMin, a), qMax = std::max(qMax, a);
         rMin = std::min(rMin, b), rMax = std::max(rMax, b);
      }
      // One axis with a gap proves the shapes apart. The comparison is strict, so ranges that just
      // touch, such as 0 to 8 and 8 to 16, count as meeting.
      if (qMax < rMin || rMax < qMin)
         return false;
   }
   return true;
}

void texturedQuad(const plxVector* corners, F32 left, F32 top, F32 right, F32 bottom, bool flipX, bool flipY)
{
   if (flipX)
      std::swap(left, right);
   if (flipY)
      std::swap(top, bottom);
   plxContentDraw::quad(corners, left, top, right, bottom);
}
}

plxImageMapDatablock* plxTileLayer::getTileIcons() const
{
   return tileIcons.getValid();
}

// The icon image is replaced after the name resolves and the frame count passes, so a failed call
// leaves the previous icons in use.
bool plxTileLayer::setTileIcons(const char* name)
{
   plxImageMapDatablock* map = plxImageMapDatablock::findValid(name, "plxTileLayer::setTileIcons()");
   if (!map)
      return false;
   if (map->getImageMapFrameCount() < 2) {
      Con::warnf("plxTileLayer::setTileIcons() - Invalid Number of Frames available %d; require at least %d! (%s)",
                 S32(map->getImageMapFrameCount()), 2, name);
      return false;
   }
   tileIcons = map;
   return true;
}

void plxTileLayer::setCursorIconActive(bool on, F32 period)
{
   cursorIconActive = on;
   blinkTime = period;
   cursorShown = true;
   blinkTimer = period;
}

void plxTileLayer::setCursorPosition(S32 x, S32 y)
{
   cursorX = x;
   cursorY = y;
   cursorShown = true;
   blinkTimer = blinkTime;
}

// ==========================================================================
// One tile
// ==========================================================================
void plxTileLayer::drawTile(TileObject* tile, const plxVector* quad, const RectF& viewPort,
                            const RectF& viewIntersection)
{
   plxTileMap::cRootTileNode* node = tile->tileNode;
   if (node->nodeKind == plxTileMap::ActiveNode) {
      if (plxActiveTile* active = static_cast<plxTileMap::cActiveTileNode*>(node)->activeTile)
         active->renderTile(viewPort, viewIntersection, quad[0], quad[1], quad[2], quad[3]);
      return;
   }
   if (node->nodeKind == plxTileMap::StaticNode) {
      auto* s = static_cast<plxTileMap::cStaticTileNode*>(node);
      plxImageMapDatablock* map = s->imageMap.getValid();
      if (!map)
         return;
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, map->getFrameTexture(S32(s->frame)).getGLTextureName());
      plxContentDraw::modulate();
      const ImageMapTexCoords& t = map->getFrameTexCoords(S32(s->frame));
      texturedQuad(quad, t.left, t.top, t.right, t.bottom, tile->flipX, tile->flipY);
      return;
   }
   // Whatever is neither active nor static is taken to be an animation node, so a new node kind
   // needs its own branch above this cast. The controller belongs to the node, so cells sharing a
   // node show the same frame, advanced once per tick by plxTileMap::integrateObject.
   auto* a = static_cast<plxTileMap::cAnimationTileNode*>(node);
   if (!a->controller->getAnimation())
      return;
   glEnable(GL_TEXTURE_2D);
   const ImageMapTexCoords& t = a->controller->bindTexture();
   plxContentDraw::modulate();
   texturedQuad(quad, t.left, t.top, t.right, t.bottom, tile->flipX, tile->flipY);
}

void plxTileLayer::drawIcon(U32 frame, const plxVector* quad)
{
   plxImageMapDatablock* icons = tileIcons.getValid();
   if (!icons)
      return;
   // drawBlock asks for frames 0, 1 and 3 while setTileIcons accepts an image with two, so the
   // number is clamped: with two frames the cursor shows frame 1, with four its own frame 3.
   frame = std::min(frame, icons->getImageMapFrameCount() - 1);
   glEnable(GL_TEXTURE_2D);
   glBindTexture(GL_TEXTURE_2D, icons->getFrameTexture(S32(frame)).getGLTextureName());
   plxContentDraw::modulate();
   const ImageMapTexCoords& t = icons->getFrameTexCoords(S32(frame));
   plxContentDraw::quad(quad, t.left, t.top, t.right, t.bottom);
}

// ==========================================================================
// The visible block
// ==========================================================================
void plxTileLayer::drawBlock(const Block& block, const RectF& viewPort, const RectF& viewIntersection,
                             const RectF* meets, U32 debugMask)
{
   const plxVector hx = block.ex * 0.5f, hy = block.ey * 0.5f;
   // Two indices run side by side: the plain one tells whether the position lies inside the grid
   // when wrapping is off, the wrapped one selects the cell. With 4 rows and first -1, rows -1, 0
   // and 1 read cells 3, 0 and 1; without wrapping, row -1 is skipped.
   S64 row = block.y.first, wrappedRow = block.y.wrapped;
   for (S32 j = 0; j < block.rows; j++, row++, wrappedRow = (wrappedRow + 1) % S64(tileCountY)) {
      if (!wrapY && (row < 0 || row >= S64(tileCountY)))
         continue;
      S64 column = block.x.first, wrappedColumn = block.x.wrapped;
      for (S32 i = 0; i < block.columns; i++, column++, wrappedColumn = (wrappedColumn + 1) % S64(tileCountX)) {
         if (!wrapX && (column < 0 || column >= S64(tileCountX)))
            continue;
         const plxVector a = block.origin + block.ex * F32(i) + block.ey * F32(j);
         const plxVector quad[4] = {a, a + block.ex, a + block.ex + block.ey, a + block.ey};
         // A cell outside the view is passed over before its script is looked at, so on a rotated
         // layer the script waits until the cell comes into view.
         if (meets && !quadMeetsRect(quad, *meets))
            continue;
         // A script raised below may have changed the grid: check it again.
         if (!tiles || U64(wrappedColumn) >= tileCountX || U64(wrappedRow) >= tileCountY)
            return;
         const S32 x = S32(wrappedColumn), y = S32(wrappedRow);
         if (TileObject* tile = cell(x, y)) {
            setBlendOptions();
            drawTile(tile, quad, viewPort, viewIntersection);
            if (isSet(tile->customData) && customIconActive && tileIcons.getValid()) {
               const plxVector q[4] = {a + hx, quad[1], quad[1] + hy, a + hx + hy};
               drawIcon(0, q);
            }
            if (isSet(tile->script)) {
               if (!tile->scriptActioned) {
                  // Set before the call, so a script that causes this cell to be drawn again does
                  // not raise itself a second time.
                  tile->scriptActioned = true;
                  raiseTileScript(x, y, tile->script);
                  if (!tiles || U32(x) >= tileCountX || U32(y) >= tileCountY)
                     return;
                  // The script may have emptied or replaced the cell, which would leave the
                  // earlier pointer stale, so the cell is read again. If it is now empty, the
                  // script icon and the collision step are skipped.
                  tile = cell(x, y);
               }
               if (tile && scriptIconActive && tileIcons.getValid()) {
                  const plxVector q[4] = {a, a + hx, a + hx + hy, a + hy};
                  drawIcon(1, q);
               }
            }
            if (tile && tile->receiveCollision && (debugMask & kCollisionDebugBit)) {
               tile->physics.setPosition(a + hx + hy);
               tile->physics.setRotation(getRotation());
               tile->collisionStamp = ++placementClock;
               collisionDebugList.push_back(&tile->physics);
            }
         }
         // This stands outside the tile test, so an empty cell can carry the cursor too. The plain
         // indices are compared, not the wrapped ones: with 4 columns and the cursor at 2, column
         // 2 is marked and its repeat at column 6 is not.
         if (cursorIconActive && cursorShown && tileIcons.getValid() && column == cursorX && row == cursorY)
            drawIcon(3, quad);
      }
   }

   if (gridActive) {
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
      glColor4f(0.0f, 0.0f, 0.5f, 1.0f);
      glBegin(GL_LINES);
      for (S32 i = 0; i < block.columns; i++) {
         const plxVector from = block.origin + block.ex * F32(i);
         const plxVector to = from + block.ey * F32(block.rows);
         glVertex2f(from.x, from.y);
         glVertex2f(to.x, to.y);
      }
      for (S32 j = 0; j < block.rows; j++) {
         const plxVector from = block.origin + block.ey * F32(j);
         const plxVector to = from + block.ex * F32(block.columns);
         glVertex2f(from.x, from.y);
         glVertex2f(to.x, to.y);
      }
      glEnd();
   }
   if (debugMask & kCollisionDebugBit) {
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
      glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
      for (plxPhysics* body : collisionDebugList)
         body->renderCollisionBounds();
   }
   collisionDebugList.clear();
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glDisable(GL_TEXTURE_2D);
}

void plxTileLayer::raiseTileScript(S32 x, S32 y, const char* script)
{
   plxTileMap* map = owningMap;
   if (!map)
      return;
   char layerId[16], position[32];
   Str::format(layerId, sizeof(layerId), "%d", S32(getId()));
   Str::format(position, sizeof(position), "%d %d", x, y);
   // The text is copied: the script may replace the cell's own.
   const std::string text = script;
   Con::executefObject(map, 4, "onTileScript", layerId, position, text.c_str());
}

// ==========================================================================
// renderObject
// ==========================================================================
void plxTileLayer::renderObject(const RectF& viewPort, const RectF& viewIntersection)
{
   plxSceneGraph* scene = getSceneGraph();
   if (!tiles || !scene)
      return;
   // Deletions a tile script asks for wait until the layer has drawn.
   Sim::DeleteGuard guard;
   // An unrotated layer lines up with the window, so renderThroughWindow can clip it with a
   // viewport and start from the view. Without a rendering window, renderStretched fits the whole
   // grid to the layer. Other rotations go to renderRotated, window or not.
   if (nearZero(getRotation())) {
      if (plxSceneWindow* window = scene->getRenderingWindow())
         renderThroughWindow(window, viewPort, viewIntersection);
      else
         renderStretched(viewPort, viewIntersection);
   } else
      renderRotated(viewPort, viewIntersection);
   if (!isRemoved())
      Parent::renderObject(viewPort, viewIntersection);
}

void plxTileLayer::renderStretched(const RectF& viewPort, const RectF& viewIntersection)
{
   const plxVector* c = getWorldCorners();
   // The cell size comes from the layer's extent and the tile count, not from tileSizeX: a layer
   // 64 wide with 4 columns gets cells 16 wide. Panning, wrapping, icons and scripts play no part
   // on this path.
   const F32 stepX = (c[2].x - c[0].x) / F32(tileCountX);
   const F32 stepY = (c[2].y - c[0].y) / F32(tileCountY);
   setBlendOptions();
   for (U32 y = 0; y < tileCountY; y++)
      for (U32 x = 0; x < tileCountX; x++) {
         if (!tiles || x >= tileCountX || y >= tileCountY)
            return;
         TileObject* tile = cell(S32(x), S32(y));
         if (!tile)
            continue;
         const plxVector a(c[0].x + stepX * F32(x), c[0].y + stepY * F32(y));
         const plxVector quad[4] = {a, plxVector(a.x + stepX, a.y), plxVector(a.x + stepX, a.y + stepY),
                                    plxVector(a.x, a.y + stepY)};
         drawTile(tile, quad, viewPort, viewIntersection);
      }
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   glDisable(GL_TEXTURE_2D);
}

void plxTileLayer::renderThroughWindow(plxSceneWindow* window, const RectF& viewPort, const RectF& view)
{
   const plxVector* c = getWorldCorners();
   // Clip to the layer, the view and the window, in window coordinates.
   auto windowRect = [window](const plxVector& p, const plxVector& q) {
      const plxVector a = window->worldToWindowPoint(p), b = window->worldToWindowPoint(q);
      return RectF(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
   };
   const RectF layerRect = windowRect(c[0], c[2]);
   const RectF viewRect =
      windowRect(plxVector(view.point.x, view.point.y), plxVector(view.point.x + view.extent.x, view.point.y + view.extent.y));
   const F32 left = std::max(layerRect.point.x, viewRect.point.x);
   const F32 top = std::max(layerRect.point.y, viewRect.point.y);
   const F32 right = std::min(layerRect.point.x + layerRect.extent.x, viewRect.point.x + viewRect.extent.x);
   const F32 bottom = std::min(layerRect.point.y + layerRect.extent.y, viewRect.point.y + viewRect.extent.y);
   // Both edges are truncated before subtracting, so the size agrees with whole-pixel edges: 10.7
   // to 20.2 becomes 10 with width 10. Areas that do not overlap give a zero or negative extent
   // and leave at the next test, before the projection is pushed.
   RectI clip(S32(left), S32(top), S32(right) - S32(left), S32(bottom) - S32(top));
   if (!clip.intersect(RectI(Point2I(0, 0), window->getExtent())) || clip.extent.x <= 0 || clip.extent.y <= 0)
      return;

   const RectI savedViewport = xglGetViewport();
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   // The projection is worked out from the whole-pixel clip, not from the exact edges, so that it
   // matches the viewport set below. Otherwise the tiles would be slightly stretched or shifted.
   const plxVector worldTopLeft = window->windowToWorldPoint(plxVector(F32(clip.point.x), F32(clip.point.y)));
   const plxVector worldBottomRight = window->windowToWorldPoint(
      plxVector(F32(clip.point.x + clip.extent.x), F32(clip.point.y + clip.extent.y)));
   const plxVector shake = window->getIsCameraShaking() ? window->getShakeOffset() : plxVector();
   glOrtho(worldTopLeft.x + shake.x, worldBottomRight.x + shake.x, worldBottomRight.y + shake.y,
           worldTopLeft.y + shake.y, 0.0, 32.0);
   const Point2I g1 = window->localToGlobalCoord(clip.point);
   const Point2I g2 = window->localToGlobalCoord(clip.point + clip.extent);
   xglSetViewport(RectI(g1, g2 - g1));
   glMatrixMode(GL_MODELVIEW);

   const U32 debugMask = getSceneGraph()->getDebugMask() | getDebugMask();
   collisionDebugList.clear();
   Block block;
   // The start is measured in tiles from the layer's corner, in double precision so that a large
   // pan keeps its fraction. With view left 13, corner 0, no pan and tiles 8 wide it is 1.625:
   // first 1, fraction 0.625, so the block starts 5 units back, at 8. A view 20 wide then needs
   // ceil(25 / 8), or 4 columns, which reach 40 and so pass the view's end at 33.
   block.x = panSplit((F64(view.point.x) - c[0].x + panX) / tileSizeX, tileCountX);
   block.y = panSplit((F64(view.point.y) - c[0].y + panY) / tileSizeY, tileCountY);
   const F32 fractionX = block.x.fraction * tileSizeX, fractionY = block.y.fraction * tileSizeY;
   block.columns = S32(std::min(std::ceil((view.extent.x + fractionX) / tileSizeX), 1.0e6f));
   block.rows = S32(std::min(std::ceil((view.extent.y + fractionY) / tileSizeY), 1.0e6f));
   block.origin = plxVector(view.point.x - fractionX, view.point.y - fractionY);
   block.ex = plxVector(tileSizeX, 0.0f);
   block.ey = plxVector(0.0f, tileSizeY);
   drawBlock(block, viewPort, view, nullptr, debugMask);

   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   xglSetViewport(savedViewport);
}

// Builds a block that follows the layer's own edges whatever the view is, leaving it to drawBlock
// to skip cells out of view. Returns false when there is no column or no row to draw.
bool plxTileLayer::rotatedBlock(Block& block) const
{
   const plxVector* c = getWorldCorners();
   block.x = panSplit(F64(panX) / tileSizeX, tileCountX);
   block.y = panSplit(F64(panY) / tileSizeY, tileCountY);
   plxVector ex = c[1] - c[0], ey = c[3] - c[0];
   const F32 fractionX = block.x.fraction * tileSizeX, fractionY = block.y.fraction * tileSizeY;
   // The lengths are taken before the edges are normalised below. The added half unit and the
   // decrement for a zero fraction belong together: an edge of 64 with tiles of 16 gives ceil(64.5
   // / 16), which is 5, less 1, so 4 columns. With a fraction of 4 units, ceil(68.5 / 16) stays at
   // 5, because the tiles at both ends are partly inside.
   F32 columns = std::ceil((ex.len() + fractionX + 0.5f) / tileSizeX);
   F32 rows = std::ceil((ey.len() + fractionY + 0.5f) / tileSizeY);
   if (nearZero(fractionX))
      columns -= 1.0f;
   if (nearZero(fractionY))
      rows -= 1.0f;
   block.columns = S32(std::clamp(columns, 0.0f, 1.0e6f));
   block.rows = S32(std::clamp(rows, 0.0f, 1.0e6f));
   ex.normalise();
   ey.normalise();
   block.ex = ex * tileSizeX;
   block.ey = ey * tileSizeY;
   block.origin = c[0] - block.ex * block.x.fraction - block.ey * block.y.fraction;
   return block.columns > 0 && block.rows > 0;
}

void plxTileLayer::renderRotated(const RectF& viewPort, const RectF& viewIntersection)
{
   const U32 debugMask = getSceneGraph()->getDebugMask() | getDebugMask();
   collisionDebugList.clear();
   Block block;
   if (rotatedBlock(block))
      drawBlock(block, viewPort, viewIntersection, &viewIntersection, debugMask);
}

// ==========================================================================
// Picking
// ==========================================================================
bool plxTileLayer::pickTile(const plxVector& point, S32& tileX, S32& tileY) const
{
   if (!tiles)
      return false;
   const plxVector* c = getWorldCorners();
   // The same split and origin as in rotatedBlock, so the two have to change together or a pick
   // would name a different tile from the one drawn. tileX and tileY are written on success alone.
   const PanSplit sx = panSplit(F64(panX) / tileSizeX, tileCountX);
   const PanSplit sy = panSplit(F64(panY) / tileSizeY, tileCountY);
   plxVector ex = c[1] - c[0], ey = c[3] - c[0];
   ex.normalise();
   ey.normalise();
   ex *= tileSizeX;
   ey *= tileSizeY;
   const plxVector origin = c[0] - (ex * sx.fraction + ey * sy.fraction);
   const plxVector local = (point - origin).matrixMultiply(physics.getInverseRotationMatrix());
   const plxVector& size = getSize();
   // Written as a negation so that a NaN coordinate, which fails these comparisons, is turned away
   // before the conversions to S64 below.
   if (!(local.x >= 0.0f && local.x < size.x && local.y >= 0.0f && local.y < size.y))
      return false;
   // The local position is not negative here, so truncation rounds down. With 4 columns and a pan
   // of 1.25 tiles, first is 1 and the fraction 0.25; a point 2.5 tiles along the edge has a local
   // position of 2.75 tiles, so cx is 3.
   const S64 cx = sx.first + S64(local.x / tileSizeX);
   const S64 cy = sy.first + S64(local.y / tileSizeY);
   if (!wrapX && (cx < 0 || cx >= S64(tileCountX)))
      return false;
   if (!wrapY && (cy < 0 || cy >= S64(tileCountY)))
      return false;
   tileX = S32((sx.wrapped + (cx - sx.first)) % S64(tileCountX));
   tileY = S32((sy.wrapped + (cy - sy.first)) % S64(tileCountY));
   return true;
}
