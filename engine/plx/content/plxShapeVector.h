#pragma once
// A scene object drawn as a vector polygon: a closed outline in a line
// colour, optionally filled. The polygon is given in the object's local unit
// square (-1 to +1) and scaled to its size by a polygon scale.
#include "plx/core/plxSceneObject.h"

class plxShapeVector : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   plxShapeVector() = default;
   ~plxShapeVector() override = default;
   DECLARE_CONOBJECT(plxShapeVector);

   void setSizeVector(const plxVector& size) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   /// Nothing of its own in the passes.
   bool restsBetweenSteps() const override { return isExactly<plxShapeVector>(); }
   /// The "2DSO" record, then "2DSV": scale, fill, colours and the points.
   bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID) override;
   bool loadStream(Stream& stream, const plxLoadContext& context) override;

   /// Each in (0, 1]; a refusal keeps the scale.
   bool setPolyScale(F32 x, F32 y);
   /// A regular polygon of `count` corners (1: a point, 4: the unit square).
   bool setPolyPrimitive(S32 count);
   /// `count` points from a text of 2 x count numbers, each in [-1, 1].
   bool setPolyCustom(S32 count, const char* definition);
   /// "r g b [a]"; fewer than three elements are refused with a warning.
   bool setLineColourString(const char* text);
   bool setFillColourString(const char* text);
   void setLineColour(const ColorF& colour) { lineColour = colour; }
   void setFillColour(const ColorF& colour) { fillColour = colour; }
   void setLineAlpha(F32 alpha) { lineColour.alpha = alpha; }
   void setFillAlpha(F32 alpha) { fillColour.alpha = alpha; }
   void setFillMode(bool on) { fillMode = on; }

   const ColorF& getLineColour() const { return lineColour; }
   const ColorF& getFillColour() const { return fillColour; }
   bool getFillMode() const { return fillMode; }
   const plxVector& getPolyScale() const { return polyScale; }
   const Vector<plxVector>& getPolygon() const { return polygon; }
   /// The points in world units about the object's position, before rotation.
   const Vector<plxVector>& getScaledPolygon();

   /// More corners than this would only exhaust memory.
   static constexpr S32 kMaxVertices = 65536;

private:
   void recomputeScaledPolygon();
   static bool parseColour(const char* text, ColorF& colour);

   static bool saveVersion1(plxShapeVector& o, Stream& s, U32 serialiseKey, S32 serialiseID);
   static bool loadVersion1(plxShapeVector& o, Stream& s, const plxLoadContext& context);
   static const plxVersionTable<plxShapeVector>& streamVersionTable();

   ColorF lineColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF fillColour = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   bool fillMode = false;
   plxVector polyScale = plxVector(1.0f, 1.0f);
   Vector<plxVector> polygon;
   Vector<plxVector> scaledPolygon;
   // The size the scaled points were made for: a base-class path that sets
   // the size without the setter (a stream load) still rescales them.
   plxVector scaledForSize;
   U32 serialiseKey = 1;
};
