/*
 * Lets the user draw and reshape a convex collision polygon over one scene object, and writes it
 * to the object when the edit finishes. An edit begins in editObject, which copies the object's
 * polygon into the vertex list and shows the object unflipped; mouse handlers then change only
 * that list. Each press opens a pending step that the release either files in the tool's own
 * history or drops. finishEdit stores the list on the object, restores the view and files one
 * before-and-after step with the scene edit, while cancelEdit restores the view alone. Both end in
 * endEdit, which empties the tool's own history.
 */
#include "editors/levelBuilder/tools/levelBuilderPolyTool.h"

#include <cmath>

#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "plx/core/plxSceneObject.h"
#include "plx/particles/plxParticleEffect.h"
#include "plx/particles/plxParticleEmitter.h"
#include "plx/tiles/plxTileMap.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(LevelBuilderPolyTool);

namespace
{
constexpr F32 kPi = 3.14159265358979323846f;

// Matches only this exact corner order, starting at -1, -1. editObject treats such a polygon as no
// custom shape and starts with an empty list, so a box made by setPolyPrimitive(4) is not shown
// when its object is edited again.
bool isDefaultBox(const Vector<plxVector>& points)
{
   static const plxVector box[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
   if (points.size() != 4)
      return false;
   for (U32 i = 0; i < 4; i++)
      if (points[i].x != box[i].x || points[i].y != box[i].y)
         return false;
   return true;
}

/// A step of the tool's own history while one polygon is edited.
class PolyVertexAction : public UndoAction
{
public:
   PolyVertexAction(const char* name, LevelBuilderPolyTool* owner) : UndoAction(name), tool(owner) {}
   S32 index = 0;

protected:
   // Guarded pointer: once the tool is deleted it reads null, and undo and redo then do nothing.
   SimObjectPtr<LevelBuilderPolyTool> tool;
};

// The vertex is already in the list when this step is made, so the step only replays the change.
// Index and position are rewritten on release to where the drag left the vertex.
class UndoPolyAddVertexAction : public PolyVertexAction
{
public:
   explicit UndoPolyAddVertexAction(LevelBuilderPolyTool* owner) : PolyVertexAction("Add Vertex", owner) {}
   void undo() override
   {
      if (LevelBuilderPolyTool* t = tool)
         t->removeVertex(index);
   }
   void redo() override
   {
      if (LevelBuilderPolyTool* t = tool)
         t->insertVertex(index, position);
   }
   plxVector position;
};

// The start is taken on press and the end on release; positions passed through during the drag are
// not kept.
class UndoPolyMoveVertexAction : public PolyVertexAction
{
public:
   explicit UndoPolyMoveVertexAction(LevelBuilderPolyTool* owner) : PolyVertexAction("Move Vertex", owner) {}
   void undo() override
   {
      if (LevelBuilderPolyTool* t = tool)
         t->setVertex(index, start);
   }
   void redo() override
   {
      if (LevelBuilderPolyTool* t = tool)
         t->setVertex(index, end);
   }
   plxVector start, end;
};

class UndoPolyRemoveVertexAction : public PolyVertexAction
{
public:
   explicit UndoPolyRemoveVertexAction(LevelBuilderPolyTool* owner) : PolyVertexAction("Remove Vertex", owner) {}
   void record(S32 at, const plxVector& position)
   {
      // Index and position are parallel lists, so both must grow together; undo pairs them by the
      // same subscript.
      indices.push_back(at);
      positions.push_back(position);
   }
   void undo() override
   {
      if (LevelBuilderPolyTool* t = tool)
         for (U32 i = 0; i < indices.size(); i++)
            t->insertVertex(indices[i], positions[i]);
   }
   void redo() override
   {
      if (LevelBuilderPolyTool* t = tool)
         for (U32 i = 0; i < indices.size(); i++)
            t->removeVertex(indices[i]);
   }
   Vector<S32> indices;
   Vector<plxVector> positions;
};

/// The whole polygon before and after one edit, in the scene edit's history;
/// it leaves that history when its object is deleted.
class UndoFullPolyAction : public UndoAction
{
public:
   explicit UndoFullPolyAction(plxSceneObject* target) : UndoAction("Collision Poly"), object(target)
   {
      // The old polygon is captured on construction, so the action has to be made before
      // finishEdit writes the new one.
      before = target->getPhysics().getCollisionPolyBasis();
      // Asks for onDeleteNotify when the target dies; the raw object pointer would dangle without
      // it.
      deleteNotify(target);
   }
   void onDeleteNotify(SimObject* gone) override
   {
      if (gone != object)
         return;
      // Cleared before the manager is looked up, because an action still held by the tool has no
      // manager and lives on. finishEdit then sees the null and destroys it instead of filing it.
      object = nullptr;
      // May destroy the action: nothing after this.
      if (UndoManager* manager = getUndoManager())
         manager->removeAction(this);
   }
   void undo() override { apply(before); }
   void redo() override { apply(after); }
   // Meaningful only after the after list has been filled. The comparison is exact, point by point
   // in order, so the same shape starting from another corner counts as a change.
   bool changes() const
   {
      if (before.size() != after.size())
         return true;
      for (U32 i = 0; i < before.size(); i++)
         if (before[i].x != after[i].x || before[i].y != after[i].y)
            return true;
      return false;
   }

   plxSceneObject* object;
   Vector<plxVector> before, after;

private:
   void apply(const Vector<plxVector>& points)
   {
      if (object)
         object->setCollisionPolyCustom(points.size(), points.address());
   }
};
}

LevelBuilderPolyTool::LevelBuilderPolyTool() : Parent(true)
{
   toolName = StringTable->insert("Collision Polygon Tool", false);
}

LevelBuilderPolyTool::~LevelBuilderPolyTool()
{
   // Both actions belong to the tool until a manager takes them, so whatever is still held here
   // must be freed here.
   dropPending();
   if (fullAction)
      UndoManager::destroyAction(fullAction);
   fullAction = nullptr;
}

void LevelBuilderPolyTool::dropPending()
{
   if (pending)
      UndoManager::destroyAction(pending);
   pending = nullptr;
   pendingKind = PendingNone;
}

// ==========================================================================
// Geometry
// ==========================================================================
bool LevelBuilderPolyTool::canEdit(SimObject* object)
{
   // A null object fails the first cast, so null is refused too.
   return dynamic_cast<plxSceneObject*>(object) && !dynamic_cast<plxTileMap*>(object) &&
          !dynamic_cast<plxParticleEmitter*>(object);
}

// Compares the sign of the cross product at every corner, wrapping past the end, with the sign at
// the first. For the corners -1, -1 then 1, -1 then 1, 1 it is 2 * 2 - 0 * 0 = 4, a left turn. A
// straight corner gives 0 and counts as not left. Lists of fewer than three points pass, so a
// polygon can be built up from nothing.
bool LevelBuilderPolyTool::isConvex(const Vector<plxVector>& p)
{
   const U32 n = p.size();
   bool first = false;
   for (U32 i = 0; i < n; i++) {
      const plxVector& a = p[i];
      const plxVector& b = p[(i + 1) % n];
      const plxVector& c = p[(i + 2) % n];
      const bool left = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) > 0.0f;
      if (i == 0)
         first = left;
      else if (left != first)
         return false;
   }
   return true;
}

// Scales the offset within the object's window rectangle to -1..+1. With a rectangle starting at x
// 100 and 200 wide, window x 150 gives 50 / 200 * 2 - 1 = -0.5. The 0, 0 returned for a miss is
// also the object's centre, so callers that store the result test insideObject first.
plxVector LevelBuilderPolyTool::windowToLocal(Point2I w) const
{
   plxSceneObject* object = editedObject;
   LevelBuilderSceneWindow* window = sceneWindow;
   if (!object || !window)
      return plxVector(0, 0);
   const RectI r = window->worldRectToWindow(object);
   const S32 dx = w.x - r.point.x, dy = w.y - r.point.y;
   // An object too small to cover a pixel has no inside.
   if (r.extent.x <= 0 || r.extent.y <= 0 || dx < 0 || dy < 0 || dx > r.extent.x || dy > r.extent.y)
      return plxVector(0, 0);
   return plxVector(F32(dx) / F32(r.extent.x) * 2.0f - 1.0f, F32(dy) / F32(r.extent.y) * 2.0f - 1.0f);
}

// The inverse of windowToLocal while the collision scale is 1, which editObject sets: with a
// rectangle at x 100 and 200 wide, local -0.5 gives 100 + 0.5 * 0.5 * 200 = 150. The result is cut
// to whole pixels, so a round trip can shift a point slightly.
Point2I LevelBuilderPolyTool::localToWindow(const plxVector& local) const
{
   plxSceneObject* object = editedObject;
   LevelBuilderSceneWindow* window = sceneWindow;
   if (!object || !window)
      return Point2I(0, 0);
   if (local.y < -1.0f || local.y > 1.0f) {
      Con::warnf("GuiSceneToolBase::getObjectPointWorld - invalid y point!");
      return Point2I(0, 0);
   }
   if (local.x < -1.0f || local.x > 1.0f) {
      Con::warnf("GuiSceneToolBase::getObjectPointWorld - invalid x point!");
      return Point2I(0, 0);
   }
   const RectI r = window->worldRectToWindow(object);
   const plxVector& s = object->getPhysics().getCollisionPolyScale();
   return Point2I(r.point.x + S32((local.x * s.x + 1.0f) * 0.5f * F32(r.extent.x)),
                  r.point.y + S32((local.y * s.y + 1.0f) * 0.5f * F32(r.extent.y)));
}

bool LevelBuilderPolyTool::insideObject(Point2I w) const
{
   plxSceneObject* object = editedObject;
   LevelBuilderSceneWindow* window = sceneWindow;
   if (!object || !window)
      return false;
   const RectI r = window->worldRectToWindow(object);
   // All four edges count as inside, matching windowToLocal, so a vertex can be placed at exactly
   // -1 or +1.
   return w.x >= r.point.x && w.y >= r.point.y && w.x <= r.point.x + r.extent.x && w.y <= r.point.y + r.extent.y;
}

S32 LevelBuilderPolyTool::findInsertionIndex(Point2I w) const
{
   if (!editedObject || !sceneWindow || S32(vertices.size()) >= MaxVertices)
      return -1;
   const S32 count = S32(vertices.size());
   // With no vertices or one, order cannot matter, so the point is appended.
   if (count < 2)
      return count;
   const plxVector local = windowToLocal(w);
   // Tries each gap from the end backwards and takes the first that keeps the polygon convex.
   // Index 0 is left out because the list is closed: inserting before the first vertex gives the
   // same ring as appending.
   for (S32 at = count; at >= 1; at--) {
      Vector<plxVector> copy = vertices;
      copy.insert(U32(at), local);
      if (isConvex(copy))
         return at;
   }
   return -1;
}

S32 LevelBuilderPolyTool::findVertex(Point2I w) const
{
   // Where handles overlap, the vertex with the lowest index wins.
   for (S32 i = 0; i < S32(vertices.size()); i++) {
      const Point2I v = localToWindow(vertices[i]);
      if (hitNut(w.x, w.y, v.x, v.y))
         return i;
   }
   return -1;
}

void LevelBuilderPolyTool::insertVertex(S32 index, const plxVector& position)
{
   // An index equal to the size is allowed and appends. Outside the range, or with the list full,
   // the call is ignored, so a history step that no longer fits changes nothing.
   if (index < 0 || index > S32(vertices.size()) || S32(vertices.size()) >= MaxVertices)
      return;
   vertices.insert(U32(index), position);
}

void LevelBuilderPolyTool::removeVertex(S32 index)
{
   if (index >= 0 && index < S32(vertices.size()))
      vertices.erase(U32(index));
}

void LevelBuilderPolyTool::setVertex(S32 index, const plxVector& position)
{
   if (index >= 0 && index < S32(vertices.size()))
      vertices[U32(index)] = position;
}

void LevelBuilderPolyTool::setPolyPrimitive(S32 edges)
{
   if (edges > MaxVertices) {
      Con::warnf("LevelBuilderPolyTool::setPolyPrimitive() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                 edges, MaxVertices);
      return;
   }
   if (edges < 3) {
      Con::warnf("LevelBuilderPolyTool::setPolyPrimitive() - Cannot generate a %d edged collision polygon.  Minimum is 3!",
                 edges);
      return;
   }
   vertices.clear();
   // The circle formula below would put the corners of a square at about 0.707, short of the
   // object's edges; these reach the full -1..+1 box.
   if (edges == 4) {
      vertices.push_back(plxVector(-1, -1));
      vertices.push_back(plxVector(1, -1));
      vertices.push_back(plxVector(1, 1));
      vertices.push_back(plxVector(-1, 1));
      return;
   }
   for (S32 i = 0; i < edges; i++) {
      // Spaces the corners evenly on the unit circle, offset by half a step. For three edges the
      // angles are 180, 300 and 420 degrees, so the first corner is at -1, 0.
      const F32 t = kPi / F32(edges) + F32(i + 1) * 2.0f * kPi / F32(edges);
      vertices.push_back(plxVector(std::cos(t), std::sin(t)));
   }
}

// ==========================================================================
// Editing
// ==========================================================================
void LevelBuilderPolyTool::editObject(plxSceneObject* object)
{
   // A refused edit leaves the list, the view and the actions untouched.
   if (!beginEdit(object))
      return;
   vertices.clear();
   selectedVertex = -1;
   const Vector<plxVector>& polygon = object->getPhysics().getCollisionPolyBasis();
   // A triangle is as much a polygon to edit as anything larger.
   if (polygon.size() >= 3 && !isDefaultBox(polygon))
      for (U32 i = 0; i < polygon.size() && S32(i) < MaxVertices; i++)
         vertices.push_back(polygon[i]);

   frameUnrotated(object);
   // The flips must be read before they are cleared on the next step, or restoreView would have
   // nothing to put back.
   savedFlipX = object->getFlipX();
   savedFlipY = object->getFlipY();
   object->setFlip(false, false);
   // Vertices are edited at scale 1, so that localToWindow draws a handle where windowToLocal
   // placed it.
   object->setCollisionPolyScale(plxVector(1.0f, 1.0f));

   if (fullAction)
      UndoManager::destroyAction(fullAction);
   fullAction = new UndoFullPolyAction(object);
}

// Must run while editedObject is still set; endEdit clears it, after which only the camera could
// be restored.
void LevelBuilderPolyTool::restoreView()
{
   if (plxSceneObject* object = editedObject) {
      object->setRotation(savedRotation);
      object->setFlip(savedFlipX, savedFlipY);
   }
   restoreSavedCamera();
}

void LevelBuilderPolyTool::endEdit()
{
   dropPending();
   if (fullAction)
      UndoManager::destroyAction(fullAction);
   fullAction = nullptr;
   // Vertex steps refer to indices in the list that is about to be emptied, so they cannot outlive
   // the edit.
   if (UndoManager* manager = getUndoManager())
      manager->clearAllActions();
   vertices.clear();
   selectedVertex = -1;
   changed = false;
   editedObject = nullptr;
}

void LevelBuilderPolyTool::finishEdit()
{
   plxSceneObject* object = editedObject;
   LevelBuilderSceneWindow* window = sceneWindow;
   if (!object || !window) {
      endEdit();
      return;
   }
   LevelBuilderSceneEdit* edit = window->getSceneEdit();
   // Fewer than three vertices make no polygon: the object then keeps the one it had.
   if (vertices.size() >= 3) {
      object->setCollisionPolyCustom(vertices.size(), vertices.address());
      if (edit)
         edit->onAcquiredObjectsChanged();
   }
   restoreView();
   // Only editObject fills fullAction, and with this type, which makes the cast valid.
   if (auto* action = static_cast<UndoFullPolyAction*>(fullAction)) {
      // Detached first, because the action is filed or destroyed here and endEdit would otherwise
      // destroy it a second time.
      fullAction = nullptr;
      // The result is read back from the object rather than copied from the list, so an edit that
      // stored nothing compares equal and leaves no history step.
      if (action->object == object)
         action->after = object->getPhysics().getCollisionPolyBasis();
      if (edit && action->object && action->changes())
         action->addToManager(edit->getUndoManager());
      else
         UndoManager::destroyAction(action);
   }
   endEdit();
}

void LevelBuilderPolyTool::cancelEdit()
{
   if (editedObject && sceneWindow)
      restoreView();
   endEdit();
}

void LevelBuilderPolyTool::onRelinquishObject(SimObject* object)
{
   // Remembered before finishEdit, which clears editedObject; editNextAcquired needs to know which
   // object was being edited.
   plxSceneObject* edited = editedObject;
   if (object && object == edited)
      finishEdit();
   editNextAcquired(object, edited);
}

// ==========================================================================
// Mouse
// ==========================================================================
bool LevelBuilderPolyTool::onMouseMove(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!takes(window))
      return false;
   localMouse = windowToLocal(status.guiEvent.mousePoint);
   return editedObject != nullptr;
}

bool LevelBuilderPolyTool::onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!takes(window))
      return false;
   const Point2I w = status.guiEvent.mousePoint;
   if (!editedObject) {
      plxSceneObject* first = status.firstPickedObject;
      if (!first)
         return false;
      // The double click only acquires the object in the scene edit; this handler does not start
      // the edit itself.
      if (status.guiEvent.mouseClickCount > 1 && canEdit(first))
         if (LevelBuilderSceneEdit* edit = window->getSceneEdit())
            edit->acquireObjectInternal(first);
      return true;
   }
   // A press outside the object never adds a vertex; a double click there applies the edit.
   if (!insideObject(w)) {
      if (status.guiEvent.mouseClickCount > 1)
         finishEdit();
      return true;
   }
   changed = false;
   dropPending();
   // Existing vertices are tried before insertion, so pressing on a handle grabs it instead of
   // adding a point on top. The changed flag stays false until a drag moves it, so a plain click
   // on a handle leaves no step.
   const S32 hit = findVertex(w);
   if (hit >= 0) {
      selectedVertex = hit;
      auto* action = new UndoPolyMoveVertexAction(this);
      action->index = hit;
      action->start = vertices[U32(hit)];
      pending = action;
      pendingKind = PendingMove;
      return true;
   }
   const S32 at = findInsertionIndex(w);
   // The list is full or no gap keeps it convex: the press is consumed without effect.
   if (at < 0)
      return true;
   const plxVector local = windowToLocal(w);
   insertVertex(at, local);
   selectedVertex = at;
   // The vertex is already in the list, so releasing without a drag must still file the step.
   changed = true;
   auto* action = new UndoPolyAddVertexAction(this);
   action->index = at;
   action->position = local;
   pending = action;
   pendingKind = PendingAdd;
   return true;
}

bool LevelBuilderPolyTool::onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!takes(window) || !editedObject)
      return false;
   const Point2I w = status.guiEvent.mousePoint;
   if (selectedVertex < 0 || selectedVertex >= S32(vertices.size()) || !insideObject(w))
      return true;
   // The move is tried on a copy. If it would break convexity the vertex stays at its last good
   // place, and follows the mouse again once a convex position is reached.
   Vector<plxVector> copy = vertices;
   copy[U32(selectedVertex)] = windowToLocal(w);
   if (isConvex(copy)) {
      vertices[U32(selectedVertex)] = copy[U32(selectedVertex)];
      changed = true;
   }
   return true;
}

bool LevelBuilderPolyTool::onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!takes(window) || !editedObject) {
      dropPending();
      selectedVertex = -1;
      return false;
   }
   if (pending && changed && selectedVertex >= 0 && selectedVertex < S32(vertices.size())) {
      const plxVector& current = vertices[U32(selectedVertex)];
      if (pendingKind == PendingMove)
         static_cast<UndoPolyMoveVertexAction*>(pending)->end = current;
      else if (pendingKind == PendingAdd) {
         // Takes the final position, so adding a vertex and dragging it in the same press is
         // undone as one step.
         auto* action = static_cast<UndoPolyAddVertexAction*>(pending);
         action->index = selectedVertex;
         action->position = current;
      }
      UndoAction* action = pending;
      // Cleared before the hand-over, since the manager owns the action from then on and
      // dropPending must not destroy it.
      pending = nullptr;
      pendingKind = PendingNone;
      action->addToManager(getUndoManager());
   } else
      dropPending();
   selectedVertex = -1;
   changed = false;
   return true;
}

bool LevelBuilderPolyTool::onRightMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!takes(window) || !editedObject)
      return false;
   const S32 hit = findVertex(status.guiEvent.mousePoint);
   if (hit < 0)
      return true;
   auto* action = new UndoPolyRemoveVertexAction(this);
   // Recorded before the removal, while the index still refers to this vertex.
   action->record(hit, vertices[U32(hit)]);
   action->addToManager(getUndoManager());
   removeVertex(hit);
   return true;
}

bool LevelBuilderPolyTool::onRightMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   return takes(window) && editedObject && !vertices.empty();
}

bool LevelBuilderPolyTool::onRightMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   return takes(window) && editedObject;
}

void LevelBuilderPolyTool::onRenderOverlay(LevelBuilderSceneWindow* window)
{
   plxSceneObject* object = editedObject;
   if (!takes(window) || !object)
      return;
   const RectI r = window->worldRectToWindow(object);
   xglDrawRect(RectI(window->localToGlobalCoord(r.point), r.extent), ColorI(255, 255, 255, 255));
   const U32 n = vertices.size();
   // Two vertices give one line; three or more also get the closing edge. With three, i runs 0, 1,
   // 2 and the last line joins vertex 2 to vertex 0. Testing i + 1 < n rather than i < n - 1 keeps
   // an empty list from wrapping the unsigned count.
   for (U32 i = 0; i + 1 < n || (n > 2 && i < n); i++) {
      const Point2I a = window->localToGlobalCoord(localToWindow(vertices[i]));
      const Point2I b = window->localToGlobalCoord(localToWindow(vertices[(i + 1) % n]));
      xglDrawLine(a, b, nutFillColor);
   }
   for (const plxVector& v : vertices) {
      const Point2I p = window->localToGlobalCoord(localToWindow(v));
      drawNut(p.x, p.y);
   }
   LevelBuilderToolView::followObject(window, this, object);
}
