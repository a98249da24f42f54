#pragma once
// Textured quads collected between two flushes and drawn with one indexed
// call per texture segment. Every batch a drawing kind creates registers in
// one list, which the scene flushes after each layer; all batches share one
// index table (two triangles per quad). Each quad carries the colour its
// texture is multiplied by, so tinted quads batch with untinted ones.
#include <vector>

#include "math/mColor.h"
#include "plx/util/plxMath.h"
#include "xgl/textureManager.h"

class plxImageMapDatablock;

class plxQuadBatch
{
public:
   /// Most quads a batch holds between flushes; a caller flushes before.
   static constexpr U32 MaxQuads = 1023;

   plxQuadBatch();
   virtual ~plxQuadBatch();
   plxQuadBatch(const plxQuadBatch&) = delete;
   plxQuadBatch& operator=(const plxQuadBatch&) = delete;

   /// Appends a quad with the corners in the order of an object's world
   /// corners, its texture multiplied by `colour`; false (nothing added)
   /// when the batch is full.
   bool addQuad(const plxVector corners[4], const plxImageMapDatablock* imageMap, S32 frame,
                const ColorF& colour = ColorF(1, 1, 1, 1));
   /// Appends a quad, first drawing what the batch holds when it is full or
   /// holds quads of another texture, so that one call never mixes textures.
   void addQuadOfTexture(const plxVector corners[4], const plxImageMapDatablock* imageMap, S32 frame,
                         const ColorF& colour = ColorF(1, 1, 1, 1));
   /// Draws the quads with the first quad's texture; `clear` empties the batch.
   void flush(bool clear);
   U32 getQuadCount() const { return U32(quads.size()); }

   /// Flushes every registered batch, in registration order.
   static void flushAllQuadBatches(bool clear);

   /// While a scene draws its layers, kinds may defer their quads into
   /// batches; anything drawn outside such a pass draws at once, so callers
   /// that draw one object and read the frame see it.
   class Collecting
   {
   public:
      Collecting() { depth++; }
      ~Collecting() { depth--; }
      Collecting(const Collecting&) = delete;
      Collecting& operator=(const Collecting&) = delete;
   };
   static bool isCollecting() { return depth > 0; }
   /// Draws what the batches hold before a draw that does not go through
   /// them, so that draw order inside a layer is kept.
   static void flushBeforeDirectDraw()
   {
      if (pending > 0)
         flushAllQuadBatches(true);
   }
   /// The shared index table: six indices per quad.
   static const std::vector<U16>& indexTable();

private:
   struct Quad
   {
      plxVector corners[4];
      const plxImageMapDatablock* imageMap;
      S32 frame;
      ColorF colour;
   };
   /// The colour in floats, as a quad drawn alone hands it to GL: the same
   /// pixels either way.
   struct Vertex
   {
      F32 x, y, u, v;
      F32 red, green, blue, alpha;
   };
   struct Segment
   {
      TextureHandle texture;
      U32 triangleCount;
   };
   static std::vector<plxQuadBatch*>& registry();
   static inline U32 depth = 0;
   /// Quads added and not yet drawn, over every batch.
   static inline U32 pending = 0;

   /// The GL texture of a frame, remembered for the frame asked for last.
   U32 textureOf(const plxImageMapDatablock* imageMap, S32 frame);

   std::vector<Quad> quads;
   std::vector<Vertex> vertices;
   std::vector<Segment> segments;
   U32 headTexture = 0;
   const plxImageMapDatablock* lastImageMap = nullptr;
   S32 lastFrame = 0;
   U32 lastTexture = 0;
};
