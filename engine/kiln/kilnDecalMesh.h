#pragma once
// A decal of older shapes: primitives laid over the vertices of the object
// mesh it decorates, textured through per-frame planes that generate the
// texture coordinates.
#include "kiln/kilnMesh.h"

class KilnDecalMesh : public KilnMesh
{
public:
   /// The object mesh under the decal (set when an instance is built).
   KilnMesh* targetMesh = nullptr;
   KilnArray<S32> startPrimitive;
   KilnArray<Point4F> texGenS;
   KilnArray<Point4F> texGenT;
   S32 materialIndex = 0;

   /// Decals draw only through their object instance (renderDecal).
   void render(S32, S32, KilnMaterialList*) override {}
   S32 getNumPolys() const override { return 0; }
   void assemble(bool skip) override;
   bool check(const KilnShape& shape) const override;

   /// Draws frame f of the decal over target's vertices of that frame.
   void renderDecal(const KilnMesh* target, S32 frame, KilnMaterialList* materials);
};
