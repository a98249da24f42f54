#pragma once
// A scene object that shows one 3D shape inside the 2D scene: it owns a
// shape instance with at most one animation thread, turns the model by a
// rotation that an angular velocity advances each tick, and draws it into
// the screen rectangle the object covers with an orthographic projection
// sized from the shape's bounds.
//
// Vectors are kept in the shape's own axis order (x right, y into the
// screen, z up): a script's (x, y, z) is held as (x, z, y). Rotations are
// held in radians; scripts and streams speak degrees.
#include "math/mPoint3.h"
#include "math/mQuat.h"
#include "plx/core/plxSceneObject.h"

class KilnShapeInstance;
class KilnThread;

class plxShape3D : public plxSceneObject
{
   typedef plxSceneObject Parent;

public:
   plxShape3D();
   ~plxShape3D() override;
   DECLARE_CONOBJECT(plxShape3D);
   static void declareFields();

   void onRemove() override;
   void integrateObject(F32 sceneTime, F32 elapsed, plxDebugStats* debugStats) override;
   void renderObject(const RectF& viewPort, const RectF& viewIntersection) override;
   /// The "2DSO" record, then "2DS3": the shape, trigger flag, detail,
   /// rotation, angular velocity, offset and scale.
   bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID) override;
   bool loadStream(Stream& stream, const plxLoadContext& context) override;

   /// Loads a ".kln" shape and builds a fresh instance on it; the old one
   /// goes first, so a failed load leaves the object without a shape.
   bool setShape(const char* fileName);
   /// Points the instance's own copy of the materials at a skin's textures.
   bool setSkin(const char* skinSet, const char* skinName);
   bool playAnimation(const char* name, F32 startTime, F32 transitionTime);
   bool playAnimationSequence(S32 sequence, F32 startTime, F32 transitionTime);
   bool setTimeScale(F32 scale);
   bool setDetailLevel(S32 detail, F32 intraDetail);
   bool setTriggerActive(bool active);
   /// Degrees in script order.
   void setShapeRotation(const Point3F& degrees);
   /// Degrees per second in script order.
   void setShapeAngularVelocity(const Point3F& degreesPerSecond);
   /// Script order.
   void setShapeOffset(const Point3F& offset);
   /// Script order; false (and nothing stored) for a negative component.
   bool setShapeScale(const Point3F& scale);

   S32 getDetailLevelCount() const;
   S32 getCurrentDetailLevel() const;
   F32 getCurrentIntraDetailLevel() const;
   /// The angles of the current rotation (radians, held order); they also
   /// become the stored angles.
   const Point3F& getShapeRotation();
   /// The texture files the shape draws with: material textures found under
   /// a picture extension, then its animated-material frame lists.
   Vector<InternedString> getTextureFileList();

   // Held values (radians, held axis order).
   InternedString getShapeFile() const { return shapeFile; }
   InternedString getAnimationName() const { return animationName; }
   KilnShapeInstance* getShapeInstance() const { return shapeInstance; }
   KilnThread* getThread() const { return thread; }
   S32 getDetailLevel() const { return detailLevel; }
   F32 getIntraDetail() const { return intraDetail; }
   const QuatF& getRotationQuat() const { return rotation; }
   const Point3F& getRotationAngles() const { return rotationAngles; }
   const Point3F& getAngularVelocity() const { return angularVelocity; }
   bool getAngularVelocityActive() const { return angularVelocityActive; }
   bool getTriggerActive() const { return triggersActive; }
   const Point3F& getShapeOffset() const { return offset; }
   const Point3F& getShapeScale() const { return scale; }

private:
   void destroyShapeInstance();
   /// Plays sequence `index` on the thread from a start position kept
   /// within the sequence, fading over `transitionTime` when above 0.
   void startSequence(S32 index, F32 startTime, F32 transitionTime);
   /// Stores held-order angles and rebuilds the rotation from them.
   void setRotationAngles(const Point3F& radians);
   void setAngularVelocityHeld(const Point3F& radiansPerSecond);
   /// Refuses a negative component with the setter's warning.
   bool setScaleHeld(const Point3F& heldScale);
   /// The folder of the shape's file ("" when it has none).
   const char* getShapeFolder() const;
   /// The window rectangle the object covers, in canvas coordinates; false
   /// when the scene is not being drawn by a window.
   bool coveredCanvasRect(RectI& out) const;

   static bool saveVersion1(plxShape3D& o, Stream& s, U32 serialiseKey, S32 serialiseID);
   static bool loadVersion1(plxShape3D& o, Stream& s, const plxLoadContext& context);
   static const plxVersionTable<plxShape3D>& streamVersionTable();

   InternedString shapeFile = nullptr;
   KilnShapeInstance* shapeInstance = nullptr;
   KilnThread* thread = nullptr;
   InternedString animationName = nullptr;
   S32 detailLevel = 0;
   F32 intraDetail = 0.0f;
   QuatF rotation = QuatF(0.0f, 0.0f, 0.0f, 1.0f);
   Point3F rotationAngles = Point3F(0.0f, 0.0f, 0.0f);
   Point3F angularVelocity = Point3F(0.0f, 0.0f, 0.0f);
   bool angularVelocityActive = false;
   bool triggersActive = false;
   Point3F offset = Point3F(0.0f, 0.0f, 0.0f);
   Point3F scale = Point3F(1.0f, 1.0f, 1.0f);
   U32 serialiseKey = 1;
};
