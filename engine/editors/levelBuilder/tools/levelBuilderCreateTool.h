#pragma once
// The base of the level builder's tools that place new objects: a press in
// a scene window makes a hidden object of the tool's kind at the snapped
// press point, dragging draws it out with the edit tools' resize rules, a
// click gives it a default size taken from the design resolution, and the
// release shows it, acquires it and records one history step. Each concrete
// tool only says how to make and set up its object and, where it differs,
// what size it starts with.
#include "editors/levelBuilder/levelBuilderBaseEditTool.h"

class plxSceneObject;

class LevelBuilderCreateTool : public LevelBuilderBaseEditTool
{
   typedef LevelBuilderBaseEditTool Parent;

public:
   LevelBuilderCreateTool();
   DECLARE_CONOBJECT(LevelBuilderCreateTool);

   bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   void onRenderOverlay(LevelBuilderSceneWindow* window) override;

   /// A new, unregistered object of the tool's kind; null when it cannot make one.
   virtual plxSceneObject* makeObject() { return nullptr; }
   virtual void showCreatedObject();
   /// World size of an object placed by a click.
   virtual Point2F getDefaultObjectSize(LevelBuilderSceneWindow* window);
   /// Pixels the default size covers at the design resolution.
   virtual Point2I getDefaultPixelSize() { return Point2I(128, 128); }
   virtual void onObjectCreated(plxSceneObject* object);

   /// Makes, names, registers and hides the object in the window's scene.
   bool beginCreate(LevelBuilderSceneWindow* window);
   /// An object of the default size at `position`, finished at once; null
   /// when none was made.
   plxSceneObject* createObject(LevelBuilderSceneWindow* window, Point2F position);

   plxSceneObject* getCreatedObject() const;
   bool isCreatedHidden() const { return createdHidden; }
   Point2F getCreateStart() const { return createStart; }
   F32 getAspectRatio() const { return aspectRatio; }
   bool getAcquireCreatedObjects() const { return acquireCreatedObjects; }
   void setAcquireCreatedObjects(bool on) { acquireCreatedObjects = on; }
   void setClassName(const char* name);
   void setSuperClassName(const char* name);
   void setConfigDatablock(const char* name);
   const ColorI& getOutlineColor() const { return outlineColor; }

   /// A new object of the named script class, null when the class does not
   /// make scene objects.
   static plxSceneObject* constructByClassName(const char* name);
   /// The expanded script path of an existing file, else false.
   static bool findExistingFile(const char* file, char* out, U32 size);

protected:
   /// The scene object being made; a script that deletes it mid-drag ends the creation.
   plxSceneObject* created() const;
   /// Shows, records and hands over the created object.
   void finishCreate(LevelBuilderSceneEdit* edit);

   bool createdHidden = false;
   ColorI outlineColor = ColorI(255, 255, 255, 255);
   Point2F createStart = Point2F(0, 0);
   F32 aspectRatio = 1.0f;
   SimObjectPtr<SimObject> createdObject;
   InternedString className = nullptr;
   InternedString superClassName = nullptr;
   InternedString configDatablock = nullptr;
   bool acquireCreatedObjects = true;
};
