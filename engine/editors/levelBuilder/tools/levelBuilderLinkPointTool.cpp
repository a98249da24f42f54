/*
 * Edits the mount nodes of one object through small handles drawn over it. editObject begins the
 * edit; a press then picks a node or adds one, a drag moves it, and a right click can remove it.
 * The press keeps an undo action in pendingAction, which onMouseUp completes and hands to the
 * history, or destroys if nothing changed. selected is an index into the node list, not a node id,
 * so drag and release check it against the list's size before use.
 */
#include "editors/levelBuilder/tools/levelBuilderLinkPointTool.h"

#include <cstdio>

#include "editors/levelBuilder/levelBuilderMouseStatus.h"
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "editors/levelBuilder/tools/levelBuilderMountActions.h"
#include "gui/core/guiControlProfile.h"
#include "plx/core/plxSceneObject.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(LevelBuilderLinkPointTool);

using namespace LevelBuilderToolView;

LevelBuilderLinkPointTool::LevelBuilderLinkPointTool()
{
   // Both mounting tools go by this name.
   setToolName("Mount Tool");
   nutSize = 8;
}

LevelBuilderLinkPointTool::~LevelBuilderLinkPointTool()
{
   // An action that has not reached the history belongs to the tool, so the tool has to destroy
   // it.
   dropPending();
}

void LevelBuilderLinkPointTool::dropPending()
{
   if (pendingAction) {
      UndoManager::destroyAction(pendingAction);
      pendingAction = nullptr;
   }
}

// ==========================================================================
// The edit
// ==========================================================================
void LevelBuilderLinkPointTool::editObject(plxSceneObject* object)
{
   if (!beginEdit(object))
      return;
   // Node offsets are mapped to the window through the object's rectangle alone, with no angle, so
   // handles and hits match the picture only while the object is shown unrotated.
   frameUnrotated(object);
}

void LevelBuilderLinkPointTool::finishEdit()
{
   // Pending work goes first, so an edit that ends in the middle of a drag records no step for it.
   dropPending();
   selected = -1;
   changed = false;
   endUnrotatedEdit();
}

// ==========================================================================
// Mouse
// ==========================================================================
S32 LevelBuilderLinkPointTool::hitLinkPoint(const Point2I& point) const
{
   plxSceneObject* object = editedObject;
   LevelBuilderSceneWindow* window = sceneWindow;
   if (!object || !window)
      return -1;
   const RectI rect = window->worldRectToWindow(object);
   const Vector<plxMountNode>& nodes = object->getMountNodes();
   // Where handles overlap, the node that comes first in the list wins.
   for (U32 i = 0; i < nodes.size(); i++) {
      const Point2I at = localToWindow(rect, nodes[i].localOffset);
      if (hitNut(point.x, point.y, at.x, at.y))
         return S32(i);
   }
   return -1;
}

bool LevelBuilderLinkPointTool::onMouseMove(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   return editingIn(window);
}

bool LevelBuilderLinkPointTool::onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!window || window != sceneWindow.getObject())
      return false;
   // A press whose release never arrived may have left an action behind; it is destroyed before a
   // new one takes its place.
   dropPending();
   changed = false;
   LevelBuilderSceneEdit* edit = window->getSceneEdit();
   plxSceneObject* object = editedObject;
   if (!object)
      return pressWithoutEdit(edit, status);
   const Point2I point = status.guiEvent.mousePoint;
   const S32 hit = hitLinkPoint(point);
   if (hit >= 0) {
      selected = hit;
      const plxMountNode& node = object->getMountNodes()[U32(hit)];
      // The node's offset is saved before a drag can change it, as the place undo returns to. The
      // end point is filled in at the release.
      pendingAction = new UndoLinkPointMoveAction(edit, object, node.id, node.localOffset);
      pendingIsAdd = false;
      return true;
   }
   const RectI rect = window->worldRectToWindow(object);
   // A press outside the object adds no node. A single click there is just consumed, and a double
   // click ends the edit.
   if (!contains(rect, point)) {
      if (status.guiEvent.mouseClickCount > 1)
         finishEdit();
      return true;
   }
   // Adding is a change in itself, so a click without a drag is still recorded.
   changed = true;
   // The size before the insertion is the index of the node about to be appended: with three
   // nodes, 0 to 2, the new one is 3.
   selected = S32(object->getMountNodes().size());
   const plxVector offset = windowToLocal(rect, point);
   const S32 id = object->addMountNode(offset);
   if (edit)
      edit->onObjectChanged(object);
   pendingAction = new UndoLinkPointAddAction(edit, object, id, offset);
   pendingIsAdd = true;
   return true;
}

bool LevelBuilderLinkPointTool::onMouseDragged(LevelBuilderSceneWindow* window,
                                               const LevelBuilderMouseStatus& status)
{
   plxSceneObject* object = editedObject;
   if (!editingIn(window))
      return false;
   // The node list can shrink during a drag, so the index is checked again. The event is still
   // consumed.
   if (selected < 0 || U32(selected) >= object->getMountNodes().size())
      return true;
   const RectI rect = window->worldRectToWindow(object);
   const Point2I point = status.guiEvent.mousePoint;
   // Outside the rectangle the node keeps its last position inside it instead of following the
   // mouse.
   if (!contains(rect, point))
      return true;
   changed = true;
   object->setMountNodeOffset(object->getMountNodes()[U32(selected)].id, windowToLocal(rect, point));
   if (LevelBuilderSceneEdit* edit = window->getSceneEdit())
      edit->onObjectChanged(object);
   return true;
}

bool LevelBuilderLinkPointTool::onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status)
{
   if (!editingIn(window))
      return false;
   plxSceneObject* object = editedObject;
   UndoAction* action = pendingAction;
   // The action leaves the tool here, and the branches below give it to the history or destroy it,
   // so no later dropPending can reach it.
   pendingAction = nullptr;
   const bool valid = selected >= 0 && U32(selected) < object->getMountNodes().size();
   // A press on a node without a drag leaves changed false, so it adds no empty step to the
   // history.
   if (action && changed && valid) {
      const plxMountNode& node = object->getMountNodes()[U32(selected)];
      // pendingIsAdd tells which class the press created, and the casts depend on it. For an added
      // node the final offset is stored, so placing and dragging it make up one step.
      if (pendingIsAdd)
         static_cast<UndoLinkPointAddAction*>(action)->setLinkPoint(node.id, node.localOffset);
      else
         static_cast<UndoLinkPointMoveAction*>(action)->setEnd(node.localOffset);
      LevelBuilderSceneEdit* edit = window->getSceneEdit();
      action->addToManager(edit ? edit->getUndoManager() : nullptr);
   } else if (action) {
      UndoManager::destroyAction(action);
   }
   selected = -1;
   changed = false;
   return true;
}

bool LevelBuilderLinkPointTool::onRightMouseUp(LevelBuilderSceneWindow* window,
                                               const LevelBuilderMouseStatus& status)
{
   if (!editingIn(window))
      return false;
   plxSceneObject* object = editedObject;
   LevelBuilderSceneEdit* edit = window->getSceneEdit();
   if (status.pickList.size() < 2) {
      const S32 hit = hitLinkPoint(status.guiEvent.mousePoint);
      if (hit >= 0) {
         // The node is copied, not referenced, because removeMountNode changes the list it lives
         // in.
         const plxMountNode node = object->getMountNodes()[U32(hit)];
         UndoAction* action = new UndoLinkPointRemoveAction(edit, object, node.id, node.localOffset);
         object->removeMountNode(node.id);
         if (edit)
            edit->onObjectChanged(object);
         action->addToManager(edit ? edit->getUndoManager() : nullptr);
      }
      return true;
   }
   // With several objects under the mouse, the first one that is not being edited is chosen: the
   // edited object followed by B gives B, and A followed by the edited object gives A. It is
   // dismounted only if it is mounted.
   plxSceneObject* other = status.pickList[0] == object ? status.pickList[1] : status.pickList[0];
   if (other->getIsMounted())
      LevelBuilderMounting::dismount(edit, other);
   return true;
}

// ==========================================================================
// Drawing
// ==========================================================================
void LevelBuilderLinkPointTool::onRenderOverlay(LevelBuilderSceneWindow* window)
{
   plxSceneObject* object = editedObject;
   if (!editingIn(window))
      return;
   const RectI rect = window->worldRectToWindow(object);
   xglDrawRect(RectI(window->localToGlobalCoord(rect.point), rect.extent), ColorI(255, 255, 255, 255));
   // The font is optional; without the profile or its font the handles are still drawn, only
   // without their ids.
   GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile"));
   GFont* font = profile ? profile->getFont() : nullptr;
   for (const plxMountNode& node : object->getMountNodes()) {
      const Point2I at = localToCanvas(window, rect, node.localOffset);
      drawNut(at.x, at.y);
      if (font) {
         char text[16];
         std::snprintf(text, sizeof(text), "%d", node.id);
         xglSetModulationColor(nutOutlineColor.toColorF());
         xglDrawText(font, Point2I(at.x - 4, at.y - 8), text);
      }
   }
   followObject(window, this, object);
}
