#pragma once
// The geometry of one object at one object detail: vertex, normal and
// texture-coordinate frames, and primitives that index into them with a
// material each. Meshes are built by the shape reader directly inside the
// shape's block and drawn through GL vertex arrays.
#include "base/tVector.h"
#include "kiln/kilnShape.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"

class KilnMaterialList;

/// A run of indices drawn with one material.
struct DrawPrimitive
{
   enum : U32
   {
      MaterialMask = 0x0FFFFFFF,
      NoMaterial = 1u << 28,
      TypeShift = 30,
      TypeMask = 3u << 30,
      Triangles = 0u << 30,
      Strip = 1u << 30,
      Fan = 2u << 30,
   };
   U16 start;
   U16 numElements;
   U32 matIndex;
};
static_assert(sizeof(DrawPrimitive) == 8, "primitives are built in the shape block two words each");

/// What a draw of one detail level publishes for its meshes, and the
/// material state the meshes carry from one primitive to the next.
struct KilnMeshRenderData
{
   enum DetailMapMethod : U32
   {
      NoDetailMaps,
      DetailMapsSeparatePass,
      DetailMapsSecondUnit,
      DetailMapsExtraUnits,
   };

   const MatrixF* nodeTransforms = nullptr;
   const Point3F* objectScale = nullptr;
   F32 intraDetail = 1.0f;
   bool alphaAlways = false;
   F32 alphaAlwaysValue = 1.0f;
   bool renderDecals = true;

   // Material state.
   S32 lastMatIndex = S32(DrawPrimitive::NoMaterial);
   U32 lastFlags = 3;
   bool fadeSet = false;
   F32 fadeFactor = 1.0f;
   F32 lastReflection = 1.0f;
   F32 lastConstant = 1.0f;
   F32 lastDetailScale = 1.0f;
   bool lightingWasOn = false;
   DetailMapMethod detailMapMethod = NoDetailMaps;
   S32 baseTextureUnit = 0;
   S32 detailTextureUnit = 1;
   F32 detailMapStrength = 1.0f;
   /// Set while the separate detail-map pass draws.
   bool detailMapPass = false;
};

class KilnMesh
{
public:
   enum Type : U32
   {
      StandardMeshType = 0,
      SkinMeshType = 1,
      DecalMeshType = 2,
      SortedMeshType = 3,
      NullMeshType = 4,
      TypeMask = 7,

      UseEncodedNormals = 1u << 28,
      BillboardZAxis = 1u << 29,
      HasDetailTexture = 1u << 30,
      Billboard = 1u << 31,
      FlagMask = 0xF0000000,
   };

   U32 meshType = 0;
   Box3F bounds = Box3F(0, 0, 0, 0, 0, 0);
   Point3F center = Point3F(0, 0, 0);
   F32 radius = 0.0f;
   S32 parentMesh = -1;
   S32 numFrames = 0;
   S32 numMatFrames = 0;
   S32 vertsPerFrame = 0;
   KilnArray<Point3F> verts;
   KilnArray<Point3F> norms;
   KilnArray<Point2F> tverts;
   KilnArray<DrawPrimitive> primitives;
   KilnArray<U8> encodedNorms;
   KilnArray<U16> indices;
   KilnArray<U16> mergeIndices;
   S32 mergeBufferStart = 0;

   virtual ~KilnMesh() = default;

   U32 getMeshType() const { return meshType & TypeMask; }
   U32 getFlags() const { return meshType & FlagMask; }
   void setFlags(U32 flag) { meshType |= flag & FlagMask; }
   void clearFlags(U32 flag) { meshType &= ~(flag & FlagMask); }

   virtual void render(S32 frame, S32 matFrame, KilnMaterialList* materials);
   /// The box (and centre and radius) of a frame's vertices under transform.
   virtual void computeBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* centerOut,
                              F32* radiusOut);
   virtual S32 getNumPolys() const;
   /// Reads the body from the shape allocator (Part of the two-pass read).
   virtual void assemble(bool skip);
   /// True when every index and range of the mesh lies inside its arrays
   /// and the shape's materials and nodes.
   virtual bool check(const KilnShape& shape) const;

   /// Builds a mesh of a type word into the shape block: nothing for type 4
   /// (or an unknown kind, which fails the read); a library-wide dummy while
   /// counting or skipping.
   static KilnMesh* assembleMeshFromType(U32 type, bool skip);

   // Per-mesh-index records of the arrays already read, so a later mesh can
   // share its parent's arrays (or copy them when the parent was skipped).
   enum SharedArray : U32
   {
      SharedVerts,
      SharedTVerts,
      SharedNorms,
      SharedInitialVerts,
      SharedInitialNorms,
      SharedInitialTransforms,
      SharedVertexIndex,
      SharedBoneIndex,
      SharedWeight,
      SharedNodeIndex,
      SharedArrayCount,
   };
   /// Clears the records and sizes them for count meshes.
   static void resetSharedLists(U32 count);
   /// The index that the next assembled mesh records its arrays under.
   static S32 smCurrentMeshIndex;

   // Drawing state shared by all meshes of the draw in progress.
   static KilnMeshRenderData smRenderData;
   /// Forget the material state: the next primitive sets everything.
   static void resetMaterials();
   static void setMaterial(U32 matIndex, KilnMaterialList* materials);
   static void setFade(F32 fade);
   static void clearFade();
   /// The constant colour (1, 1, 1, P) of the material rule.
   static void updateConstant(bool force);

protected:
   /// Draws primitives [first, last) with the arrays already set.
   void drawPrimitives(U32 first, U32 last, KilnMaterialList* materials) const;
   /// Points the GL arrays at the vertices, normals and texture coordinates.
   static void setArrays(const Point3F* v, const Point3F* n, const Point2F* t);
   /// Billboard meshes replace the modelview rotation; true when pushed.
   bool setupBillboard() const;
   /// Draws the frame with the given arrays (standard and skin meshes).
   void renderArrays(Point3F* v, const Point3F* n, const Point2F* t, KilnMaterialList* materials);

   /// Reads an array through the sharing rule of parent meshes.
   static void* getSharedData32(S32 parentMesh, U32 words, SharedArray which, bool skip);
   /// The standard body without its closing guard (the sorted body uses it
   /// with triangle conversion off).
   void assembleBody(bool skip, bool convertToTriangles);
   /// Reads the primitives and indices and rewrites them into the block.
   bool assemblePrimitives(bool skip, bool convertToTriangles);
   /// A count word; fails the read when negative.
   static U32 getCount();

   bool checkPrimitives(const KilnShape& shape, S32 vertexCount) const;
};
