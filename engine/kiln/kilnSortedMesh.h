#pragma once
// A mesh drawn back to front through a tree of clusters: each cluster holds
// a run of primitives and a plane that decides which child comes next.
#include "kiln/kilnMesh.h"

class KilnSortedMesh : public KilnMesh
{
public:
   struct Cluster
   {
      S32 startPrimitive;
      S32 endPrimitive;
      Point3F normal;
      F32 k;
      S32 frontCluster;
      S32 backCluster;
   };

   KilnArray<Cluster> clusters;
   KilnArray<S32> startCluster;
   KilnArray<S32> firstVerts;
   KilnArray<S32> numVerts;
   KilnArray<S32> firstTVerts;
   bool alwaysWriteDepth = false;

   void render(S32 frame, S32 matFrame, KilnMaterialList* materials) override;
   S32 getNumPolys() const override;
   void assemble(bool skip) override;
   bool check(const KilnShape& shape) const override;

   /// The clusters a draw visits from a camera position in mesh space, in
   /// order; the walk stops after as many steps as there are clusters.
   void collectClusters(S32 frame, const Point3F& camera, Vector<S32>& out) const;
};
static_assert(sizeof(KilnSortedMesh::Cluster) == 32, "clusters are read from the file eight words each");
