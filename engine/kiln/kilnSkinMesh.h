#pragma once
// A mesh whose vertices are blended from node transforms: each influence
// moves one rest vertex by one bone with a weight.
#include "kiln/kilnMesh.h"

class KilnSkinMesh : public KilnMesh
{
public:
   KilnArray<F32> weight;
   KilnArray<S32> boneIndex;
   KilnArray<S32> vertexIndex;
   KilnArray<S32> nodeIndex;
   KilnArray<MatrixF> initialTransforms;
   KilnArray<Point3F> initialVerts;
   KilnArray<Point3F> initialNorms;

   void render(S32 frame, S32 matFrame, KilnMaterialList* materials) override;
   void computeBounds(const MatrixF& transform, Box3F& box, S32 frame, Point3F* centerOut, F32* radiusOut) override;
   void assemble(bool skip) override;
   bool check(const KilnShape& shape) const override;

   /// Rebuilds the blended vertices and normals from the node transforms
   /// into the library's scratch arrays; returns them.
   void updateSkin(const MatrixF* nodeTransforms, Point3F*& vertsOut, Point3F*& normsOut);
};
