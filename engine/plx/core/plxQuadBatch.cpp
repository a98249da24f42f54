/*
 * Collects textured quads and draws a whole batch with one indexed GL call, so that sprites
 * sharing a texture cost one draw. Adding a quad stores its corners, frame and colour; flush turns
 * the stored quads into interleaved vertices and draws them with the texture of the first quad
 * through the shared index table. Batches enter themselves in one list, which lets
 * flushAllQuadBatches reach them without knowing their owners. The static pending count follows
 * the quads held over all batches, so it must change wherever quads are added or dropped.
 */
#include "plx/core/plxQuadBatch.h"

#include <algorithm>

#include "plx/content/plxImageMapDatablock.h"
#include "platform/platformGL.h"


std::vector<plxQuadBatch*>& plxQuadBatch::registry()
{
   // A local static is made at its first use, so a batch that is itself a static object finds the
   // list ready. The constructor calls this, which also makes the list outlive such a batch.
   static std::vector<plxQuadBatch*> batches;
   return batches;
}

const std::vector<U16>& plxQuadBatch::indexTable()
{
   static const std::vector<U16> table = [] {
      std::vector<U16> indices;
      indices.reserve(MaxQuads * 6);
      for (U32 q = 0; q < MaxQuads; q++) {
         // The order matches the one in which flush writes a quad's vertices. Quad 1 starts at
         // vertex 4 and gives the triangles 4, 5, 6 and 5, 6, 7.
         const U16 b = U16(q * 4);
         indices.insert(indices.end(), {b, U16(b + 1), U16(b + 2), U16(b + 1), U16(b + 2), U16(b + 3)});
      }
      return indices;
   }();
   return table;
}

plxQuadBatch::plxQuadBatch()
{
   indexTable();
   vertices.reserve(MaxQuads * 4);
   registry().push_back(this);
}

plxQuadBatch::~plxQuadBatch()
{
   pending -= std::min<U32>(pending, U32(quads.size()));
   std::vector<plxQuadBatch*>& batches = registry();
   batches.erase(std::remove(batches.begin(), batches.end(), this), batches.end());
}

U32 plxQuadBatch::textureOf(const plxImageMapDatablock* imageMap, S32 frame)
{
   // Sprites of one frame come in runs: the texture is looked up once a run.
   if (imageMap != lastImageMap || frame != lastFrame) {
      lastImageMap = imageMap;
      lastFrame = frame;
      lastTexture = imageMap ? imageMap->getFrameTexture(frame).getGLTextureName() : 0;
   }
   return lastTexture;
}

bool plxQuadBatch::addQuad(const plxVector corners[4], const plxImageMapDatablock* imageMap, S32 frame,
                           const ColorF& colour)
{
   if (quads.size() >= MaxQuads)
      return false;
   Quad quad;
   std::copy(corners, corners + 4, quad.corners);
   quad.imageMap = imageMap;
   quad.frame = frame;
   quad.colour = colour;
   // The first quad alone fixes the texture of the batch. Later quads are not compared here, so
   // direct callers must keep to frames of one texture.
   if (quads.empty())
      headTexture = textureOf(imageMap, frame);
   quads.push_back(quad);
   pending++;
   return true;
}

void plxQuadBatch::addQuadOfTexture(const plxVector corners[4], const plxImageMapDatablock* imageMap, S32 frame,
                                    const ColorF& colour)
{
   // The flush has to empty the batch: addQuad takes a new head texture only when it finds no
   // quads, and refuses a quad when the batch is full.
   if (!quads.empty() && (textureOf(imageMap, frame) != headTexture || quads.size() >= MaxQuads))
      flush(true);
   addQuad(corners, imageMap, frame, colour);
}

void plxQuadBatch::flush(bool clear)
{
   if (quads.empty())
      return;
   const Quad& head = quads.front();
   Segment segment{head.imageMap ? head.imageMap->getFrameTexture(head.frame) : TextureHandle(), 0};
   vertices.clear();
   ImageMapTexCoords t;
   const plxImageMapDatablock* coordsMap = nullptr;
   S32 coordsFrame = 0;
   for (const Quad& quad : quads) {
      if (quad.imageMap != coordsMap || quad.frame != coordsFrame) {
         coordsMap = quad.imageMap;
         coordsFrame = quad.frame;
         t = coordsMap ? coordsMap->getFrameTexCoords(coordsFrame) : ImageMapTexCoords();
      }
      const ColorF& c = quad.colour;
      // Corners go out as 0, 3, 1, 2, so the second and third vertices form the diagonal that the
      // two triangles of the index table share.
      vertices.push_back({quad.corners[0].x, quad.corners[0].y, t.left, t.top, c.red, c.green, c.blue, c.alpha});
      vertices.push_back({quad.corners[3].x, quad.corners[3].y, t.left, t.bottom, c.red, c.green, c.blue, c.alpha});
      vertices.push_back({quad.corners[1].x, quad.corners[1].y, t.right, t.top, c.red, c.green, c.blue, c.alpha});
      vertices.push_back({quad.corners[2].x, quad.corners[2].y, t.right, t.bottom, c.red, c.green, c.blue, c.alpha});
      segment.triangleCount += 2;
   }
   segments.push_back(segment);

   glEnable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].x);
   glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices[0].u);
   glColorPointer(4, GL_FLOAT, sizeof(Vertex), &vertices[0].red);
   for (const Segment& s : segments) {
      glBindTexture(GL_TEXTURE_2D, s.texture.getGLTextureName());
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glDrawElements(GL_TRIANGLES, GLsizei(s.triangleCount * 3), GL_UNSIGNED_SHORT, indexTable().data());
   }
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisableClientState(GL_COLOR_ARRAY);
   // A colour array leaves the current colour undefined.
   glColor4f(1, 1, 1, 1);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);

   // Segments describe only what this flush drew; without clear the quads
   // are drawn again by the next flush. A frame's texture is only taken
   // for granted within one batch: image maps may change between them.
   segments.clear();
   lastImageMap = nullptr;
   if (clear) {
      // Quads kept for another flush stay in the count, so flushBeforeDirectDraw still sees them
      // as waiting.
      pending -= std::min<U32>(pending, U32(quads.size()));
      quads.clear();
   }
}

void plxQuadBatch::flushAllQuadBatches(bool clear)
{
   // A copy: a batch made or destroyed during a flush does not move the walk.
   const std::vector<plxQuadBatch*> batches = registry();
   for (plxQuadBatch* batch : batches)
      batch->flush(clear);
}
