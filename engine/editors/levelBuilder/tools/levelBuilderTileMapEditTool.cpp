/*
 * Paints, erases, fills, picks and selects cells of one tile layer with the mouse, using a brush
 * whose settings can be applied or left out one by one. editObject opens the edit: it stops the
 * layer's scrolling, dims the other layers and hides the scene grid, and endEdit puts these back.
 * A press opens an UndoTileEditAction, paintTile and eraseTile record a cell before and after
 * changing it, and the release hands the action to the scene edit's history or drops it if nothing
 * differs. The tool must be active in a window before editObject is called.
 */
#include "editors/levelBuilder/tools/levelBuilderTileMapEditTool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/str.h"
#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "platform/event.h"
#include "plx/content/plxAnimationController.h"
#include "plx/content/plxAnimationDatablock.h"
#include "plx/content/plxImageMapDatablock.h"
#include "plx/core/plxPhysics.h"
#include "plx/core/plxSceneGraph.h"
#include "plx/tiles/plxTileLayer.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(UndoTileEditAction);
IMPLEMENT_CONOBJECT(LevelBuilderTileMapEditTool);

namespace
{
InternedString intern(const char* text)
{
   // Null is turned into a real string, so names stored through this helper can be dereferenced
   // without a null check.
   return StringTable->insert(text ? text : "", false);
}

plxImageMapDatablock* findImageMap(const char* name)
{
   // A null or blank name gives null without a lookup, and an object of another kind gives null
   // through the cast.
   return (name && *name) ? dynamic_cast<plxImageMapDatablock*>(Sim::findObject(name)) : nullptr;
}

plxAnimationDatablock* findAnimation(const char* name)
{
   return (name && *name) ? dynamic_cast<plxAnimationDatablock*>(Sim::findObject(name)) : nullptr;
}

/// The cell's shared node, or null when the cell is empty or outside.
plxTileMap::cRootTileNode* nodeAt(plxTileLayer* layer, S32 x, S32 y)
{
   plxTileLayer::TileObject* tile = nullptr;
   if (!layer->getTileObject(x, y, tile) || !tile)
      return nullptr;
   return tile->tileNode;
}

bool cellExists(plxTileLayer* layer, S32 x, S32 y)
{
   // Tells an empty cell from a place outside the map, which nodeAt cannot: an empty cell still
   // returns true here with a null tile.
   plxTileLayer::TileObject* tile = nullptr;
   return layer->getTileObject(x, y, tile);
}

// Up, down, left and right only, so fills and similar-cell selection do not spread across corners.
const Point2I kNeighbours[4] = {Point2I(0, -1), Point2I(0, 1), Point2I(-1, 0), Point2I(1, 0)};
}

// ==========================================================================
// UndoTileEditAction
// ==========================================================================
bool UndoTileEditAction::CellState::operator==(const CellState& o) const
{
   // The strings compare as interned handles. This works because readCell passes all of them
   // through intern, including those of an empty cell.
   if (name != o.name || frame != o.frame || customData != o.customData || script != o.script || flipX != o.flipX ||
       flipY != o.flipY || collision != o.collision || polygon.size() != o.polygon.size())
      return false;
   // Vertices compare exactly and in order, so the same shape listed from another starting vertex
   // counts as a change.
   for (U32 i = 0; i < polygon.size(); i++)
      if (polygon[i].x != o.polygon[i].x || polygon[i].y != o.polygon[i].y)
         return false;
   return true;
}

UndoTileEditAction::UndoTileEditAction(plxTileLayer* target, const char* name) : UndoAction(name), layer(target)
{
   if (layer)
      deleteNotify(layer);
}

UndoTileEditAction::~UndoTileEditAction() = default;

void UndoTileEditAction::onDeleteNotify(SimObject* gone)
{
   if (gone != layer)
      return;
   layer = nullptr;
   if (UndoManager* manager = undoManager)
      manager->removeAction(this);
}

void UndoTileEditAction::readCell(plxTileLayer* layer, S32 x, S32 y, CellState& state)
{
   // Starting from a fresh state lets two readings of an empty cell compare equal, whatever the
   // caller's variable held before.
   state = CellState();
   state.name = intern("");
   state.customData = intern("");
   state.script = intern("");
   plxTileLayer::TileObject* tile = nullptr;
   if (!layer || !layer->getTileObject(x, y, tile) || !tile)
      return;
   plxTileMap::cRootTileNode* node = tile->tileNode;
   if (node && node->nodeKind == plxTileMap::StaticNode) {
      auto* still = static_cast<plxTileMap::cStaticTileNode*>(node);
      if (plxImageMapDatablock* imageMap = still->imageMap.getValid()) {
         state.name = intern(imageMap->getName());
         state.frame = S32(still->frame);
      }
   } else if (node && node->nodeKind == plxTileMap::AnimatedNode) {
      auto* animated = static_cast<plxTileMap::cAnimationTileNode*>(node);
      // For an animated cell only the name is kept; the frame stays at its default and is not used
      // when the cell is restored.
      if (animated->controller && animated->controller->getAnimation())
         state.name = intern(animated->controller->getAnimation()->getName());
   }
   state.customData = intern(tile->customData);
   state.script = intern(tile->script);
   state.flipX = tile->flipX;
   state.flipY = tile->flipY;
   state.collision = tile->receiveCollision;
   // The polygon is read only while collision is on, so polygon differences on a cell without
   // collision do not count as a change.
   if (tile->receiveCollision)
      state.polygon = tile->physics.getCollisionPolyBasis();
}

UndoTileEditAction::Record* UndoTileEditAction::find(S32 x, S32 y)
{
   // A linear search, run for each cell touched, so its cost grows with the stroke. The returned
   // pointer is good only until the next record is added.
   for (Record& r : records)
      if (r.x == x && r.y == y)
         return &r;
   return nullptr;
}

void UndoTileEditAction::recordBefore(S32 x, S32 y)
{
   // The first state wins. When a drag crosses a cell twice, undo must return to what was there
   // before the stroke and not to the first pass.
   if (find(x, y))
      return;
   Record record;
   record.x = x;
   record.y = y;
   readCell(layer, x, y, record.before);
   // Until recordAfter runs, the cell compares as unchanged.
   record.after = record.before;
   records.push_back(record);
}

void UndoTileEditAction::recordAfter(S32 x, S32 y)
{
   // Later calls overwrite the state, so the last one describes the end of the stroke. A cell that
   // was not recorded before is ignored.
   if (Record* record = find(x, y))
      readCell(layer, x, y, record->after);
}

bool UndoTileEditAction::hasChanges() const
{
   // Compares the end points only: a cell painted from A to B and back to A counts as no change.
   for (const Record& r : records)
      if (!(r.before == r.after))
         return true;
   return false;
}

void UndoTileEditAction::undo()
{
   apply(false);
}

void UndoTileEditAction::redo()
{
   apply(true);
}

void UndoTileEditAction::apply(bool after)
{
   if (!layer)
      return;
   for (const Record& r : records) {
      const CellState& s = after ? r.after : r.before;
      // No name means the cell had no tile to restore, so it is cleared and the attributes below
      // are skipped.
      if (!s.name || !*s.name) {
         layer->clearTile(r.x, r.y);
         continue;
      }
      // The name decides the kind of tile again, with image maps tried before animations. The tile
      // is set first because the calls below work on the tile in the cell.
      if (findImageMap(s.name)) {
         layer->setStaticTile(r.x, r.y, s.name, U32(std::max(s.frame, 0)));
      } else if (findAnimation(s.name)) {
         layer->setAnimatedTile(r.x, r.y, s.name, false);
      } else {
         // One lost datablock must not leave the rest of the layer half
         // restored: the other cells still go back.
         Con::warnf("UndoTileEditAction - Tile datablock '%s' no longer exists; cell (%d, %d) is left as it is.",
                    s.name, r.x, r.y);
         continue;
      }
      layer->setTileCustomData(r.x, r.y, s.customData ? s.customData : "");
      layer->setTileScript(r.x, r.y, s.script ? s.script : "");
      layer->setTileFlip(r.x, r.y, s.flipX, s.flipY);
      layer->setTileCollisionActive(r.x, r.y, s.collision);
      // A polygon is written only when collision was on and vertices were stored, matching what
      // readCell collects.
      if (s.collision && !s.polygon.empty())
         layer->setTileCollisionPolyCustom(r.x, r.y, s.polygon.size(), s.polygon.address());
   }
   // Raised once after the loop, so scripts hear of the whole step and not of single cells.
   Con::executefObject(layer, 1, "onChanged");
}

// ==========================================================================
// LevelBuilderTileMapEditTool
// ==========================================================================
LevelBuilderTileMapEditTool::LevelBuilderTileMapEditTool()
{
   toolName = intern("Tile Map Tool");
   brushImage = intern("");
   brushScript = intern("");
   brushCustomData = intern("");
   iconBitmapName = intern("");
}

LevelBuilderTileMapEditTool::~LevelBuilderTileMapEditTool()
{
   // An action still held here has not been given to a history, so the tool must free it.
   if (action) {
      UndoTileEditAction* open = action;
      action = nullptr;
      delete open;
   }
}

LevelBuilderSceneWindow* LevelBuilderTileMapEditTool::getWindow() const
{
   return window;
}

bool LevelBuilderTileMapEditTool::handles(LevelBuilderSceneWindow* target) const
{
   // Input counts only while a layer is being edited and comes from the window the tool was
   // activated in.
   return !layer.isNull() && !window.isNull() && target == window.getObject();
}

bool LevelBuilderTileMapEditTool::onActivate(LevelBuilderSceneWindow* target)
{
   if (!Parent::onActivate(target))
      return false;
   layer = nullptr;
   window = target;
   return true;
}

void LevelBuilderTileMapEditTool::onDeactivate()
{
   // Must come before the window is cleared, since endEdit reaches the scene grid through it.
   endEdit(false);
   if (action) {
      UndoTileEditAction* open = action;
      action = nullptr;
      delete open;
   }
   layer = nullptr;
   window = nullptr;
   Parent::onDeactivate();
}

// --------------------------------------------------------------------------
// The edit
// --------------------------------------------------------------------------
void LevelBuilderTileMapEditTool::editObject(plxTileLayer* target)
{
   if (!target)
      return;
   // The tool edits in the window it was activated in: a call before that
   // would leave the designer clicking on a layer that nothing edits.
   const char* tool = getName() ? getName() : getIdString();
   const char* layerName = target->getName() ? target->getName() : target->getIdString();
   // Both refusals come before endEdit, so a failed call leaves a running edit as it was.
   if (window.isNull()) {
      Con::warnf("LevelBuilderTileMapEditTool::editObject - %s does not edit %s: the tool edits only while it is the "
                 "active tool of a scene edit shown in a window. Make it active first (sceneEdit.setActiveTool(%s);), "
                 "then call editObject.",
                 tool, layerName, tool);
      return;
   }
   if (!window->getSceneEdit()) {
      Con::warnf("LevelBuilderTileMapEditTool::editObject - %s does not edit %s: its window has no scene edit any more "
                 "(give the window one with setSceneEdit, then make the tool active again).",
                 tool, layerName);
      return;
   }
   // Closes the earlier edit before anything is saved below. Otherwise the dimmed alphas and the
   // stopped scrolling would be stored as the original values.
   endEdit(false);
   LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
   layer = target;
   savedAutoPan = target->getAutoPan();
   savedPan = target->getPanPosition();
   target->setAutoPan(0.0f, 0.0f);
   target->setPanPosition(0.0f, 0.0f);
   target->setGridActive(true);
   target->enableDebugModes(32);
   target->setScriptIconActive(true);
   target->setCustomIconActive(true);
   target->setCursorPosition(1, 1);

   savedAlphas.clear();
   if (plxSceneGraph* scene = target->getSceneGraph()) {
      bool afterEdited = false;
      // The scene order decides the dimming: with layers A, B and C and B edited, A goes to 0.25
      // and C, which comes after B, to 0.1. B keeps its own alpha.
      for (SimObject* member : *scene) {
         plxTileLayer* other = dynamic_cast<plxTileLayer*>(member);
         if (!other)
            continue;
         // Saved by id and not by pointer, so a layer deleted during the edit is simply not found
         // when the alphas are restored.
         savedAlphas.push_back({other->getId(), other->getBlendColour().alpha});
         if (other == target) {
            afterEdited = true;
            continue;
         }
         other->setBlendAlphaValue(afterEdited ? 0.1f : 0.25f);
      }
   }
   savedGridVisible = sceneEdit->getGridVisible();
   sceneEdit->setGridVisible(false);
}

void LevelBuilderTileMapEditTool::finishEdit()
{
   endEdit(false);
}

void LevelBuilderTileMapEditTool::endEdit(bool layerLost)
{
   // A deleted layer reads as null while its edit is still open; the saved alphas then show that
   // there is something left to restore. With neither, a repeated call does nothing.
   if (layer.isNull() && savedAlphas.empty())
      return;
   if (plxTileLayer* edited = layer) {
      edited->disableDebugModes(32);
      edited->setGridActive(false);
      edited->setScriptIconActive(false);
      edited->setCustomIconActive(false);
      edited->setAutoPan(savedAutoPan.x, savedAutoPan.y);
      edited->setPanPosition(savedPan.x, savedPan.y);
   }
   for (const SavedAlpha& saved : savedAlphas)
      if (plxTileLayer* other = dynamic_cast<plxTileLayer*>(Sim::findObject(saved.id)))
         other->setBlendAlphaValue(saved.alpha);
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   if (sceneEdit)
      sceneEdit->setGridVisible(savedGridVisible);
   // The edit is marked closed before the tool is switched, so an endEdit reached from
   // onDeactivate returns at once.
   layer = nullptr;
   savedAlphas.clear();
   if (layerLost && sceneEdit)
      sceneEdit->activateDefaultTool();
}

void LevelBuilderTileMapEditTool::setAutoPanSettings()
{
   if (plxTileLayer* edited = layer) {
      edited->setAutoPan(0.0f, 0.0f);
      edited->setPanPosition(0.0f, 0.0f);
   }
}

// Gives the layer its own scrolling back while the edit stays open, using the values editObject
// saved; setAutoPanSettings stops it again.
void LevelBuilderTileMapEditTool::resetAutoPanSettings()
{
   if (plxTileLayer* edited = layer) {
      edited->setAutoPan(savedAutoPan.x, savedAutoPan.y);
      edited->setPanPosition(savedPan.x, savedPan.y);
   }
}

// --------------------------------------------------------------------------
// The brush
// --------------------------------------------------------------------------
void LevelBuilderTileMapEditTool::setAppliedText(const char* text, bool& apply, InternedString& value)
{
   // A null or "-" means that painting leaves this setting of the cell alone; the stored value is
   // kept but not applied.
   apply = text && Str::compareNoCase(text, "-") != 0;
   if (apply)
      value = intern(text);
}

void LevelBuilderTileMapEditTool::setAppliedFlag(const char* value, bool& apply, bool& flag)
{
   // A negative number means leave alone: "-1" turns applying off and keeps the flag, while "0"
   // and "1" apply false and true.
   apply = Str::toInt(value) >= 0;
   if (apply)
      flag = Str::toBool(value);
}

bool LevelBuilderTileMapEditTool::setCollisionPoly(const char* countText, const char* numbers)
{
   // Without a count the cell's polygon is left alone, which is a valid request and not an error.
   if (!countText || !*countText) {
      applyPolygon = false;
      return true;
   }
   const S32 count = Str::toInt(countText);
   Vector<F32> values;
   if (numbers) {
      const char* p = numbers;
      while (*p) {
         while (*p == ' ')
            p++;
         // Trailing spaces end the list here and do not add an extra value.
         if (!*p)
            break;
         values.push_back(Str::toFloat(p));
         while (*p && *p != ' ')
            p++;
      }
   }
   // A polygon holds at most the physics' vertex limit.
   if (count < 0 || count > S32(plxPhysics::MaxPolygonVertices) || values.size() != U32(count) * 2) {
      Con::warnf("Invalid Polygon specified in LevelBuilderTileMapEditTool::setCollisionPoly().");
      return false;
   }
   brushPolygon.clear();
   for (S32 i = 0; i < count; i++)
      brushPolygon.push_back(plxVector(values[U32(2 * i)], values[U32(2 * i + 1)]));
   applyPolygon = true;
   return true;
}

void LevelBuilderTileMapEditTool::setIconBitmap(const char* name)
{
   iconBitmapName = intern(name);
   iconTexture = TextureHandle(iconBitmapName, BitmapTexture, true);
}

// --------------------------------------------------------------------------
// Cells
// --------------------------------------------------------------------------
void LevelBuilderTileMapEditTool::paintTile(UndoTileEditAction* into, S32 x, S32 y)
{
   plxTileLayer* edited = layer;
   if (!into || !edited)
      return;
   // Must come before the first change to the cell, or undo would restore the painted state.
   into->recordBefore(x, y);
   changed = true;
   if (applyImage && brushImage && *brushImage) {
      if (plxImageMapDatablock* imageMap = findImageMap(brushImage)) {
         // A frame the map does not have falls back to the first: frame 9 on a map of 4 becomes 0,
         // and the brush keeps 0 from then on.
         if (brushFrame < 0 || U32(brushFrame) >= imageMap->getImageMapFrameCount())
            brushFrame = 0;
         edited->setStaticTile(x, y, brushImage, U32(brushFrame));
      } else if (findAnimation(brushImage)) {
         edited->setAnimatedTile(x, y, brushImage, false);
      } else {
         // A brush name that is neither an image map nor an animation empties the cell, and there
         // is no tile left to take the other settings.
         edited->clearTile(x, y);
         into->recordAfter(x, y);
         return;
      }
   }
   // Read after the image was set, so a cell that was empty a moment ago now has its tile. A cell
   // that is still empty takes no settings.
   plxTileLayer::TileObject* tile = nullptr;
   if (edited->getTileObject(x, y, tile) && tile) {
      if (applyScript)
         edited->setTileScript(x, y, brushScript);
      if (applyCustomData)
         edited->setTileCustomData(x, y, brushCustomData);
      // An axis that is not applied takes the cell's own flip. setTileFlip writes both axes at
      // once, so this keeps the other one unchanged, and the polygon below is mirrored to match.
      if (!applyFlipX)
         brushFlipX = tile->flipX;
      if (!applyFlipY)
         brushFlipY = tile->flipY;
      if (applyFlipX || applyFlipY)
         edited->setTileFlip(x, y, brushFlipX, brushFlipY);
      if (applyCollision)
         edited->setTileCollisionActive(x, y, brushCollision);
      if (applyPolygon && !brushPolygon.empty()) {
         // Mirrors a copy, because the brush polygon is used again for the next cell. With a
         // horizontal flip, (0.5, -1) becomes (-0.5, -1).
         Vector<plxVector> points = brushPolygon;
         for (plxVector& p : points) {
            if (brushFlipX)
               p.x = -p.x;
            if (brushFlipY)
               p.y = -p.y;
         }
         edited->setTileCollisionPolyCustom(x, y, points.size(), points.address());
      }
   }
   into->recordAfter(x, y);
}

void LevelBuilderTileMapEditTool::eraseTile(UndoTileEditAction* into, S32 x, S32 y)
{
   plxTileLayer* edited = layer;
   if (!into || !edited)
      return;
   into->recordBefore(x, y);
   changed = true;
   edited->clearTile(x, y);
   into->recordAfter(x, y);
}

void LevelBuilderTileMapEditTool::floodFill(UndoTileEditAction* into, S32 x, S32 y)
{
   floodStep(into, x, y, true);
}

void LevelBuilderTileMapEditTool::floodStep(UndoTileEditAction* into, S32 x, S32 y, bool first)
{
   // The counter is shared by the whole recursion and starts again with each fill. Past the limit
   // the fill stops quietly, which bounds the stack depth and may leave a large region partly
   // filled.
   if (first)
      callCount = 0;
   else if (++callCount > FloodFillLimit)
      return;
   plxTileLayer* edited = layer;
   plxTileLayer::TileObject* tile = nullptr;
   if (!edited || !edited->getTileObject(x, y, tile))
      return;
   if (!tile) {
      // A blank brush would leave the cell empty, and empty neighbours would keep calling each
      // other.
      if (!brushImage || !*brushImage)
         return;
      paintTile(into, x, y);
      for (const Point2I& d : kNeighbours) {
         plxTileLayer::TileObject* next = nullptr;
         if (edited->getTileObject(x + d.x, y + d.y, next) && !next)
            floodStep(into, x + d.x, y + d.y, false);
      }
      return;
   }
   // Taken before painting, since painting replaces the cell's node and the old one is what the
   // neighbours are matched against.
   plxTileMap::cRootTileNode* node = tile->tileNode;
   paintTile(into, x, y);
   // Painting changed nothing to tell cells apart by, so going on would visit the same ones again.
   // Normally a painted cell stops matching, and that is what ends the fill.
   if (nodeAt(edited, x, y) == node)
      return;
   for (const Point2I& d : kNeighbours)
      if (nodeAt(edited, x + d.x, y + d.y) == node)
         floodStep(into, x + d.x, y + d.y, false);
}

bool LevelBuilderTileMapEditTool::isSelected(S32 x, S32 y) const
{
   for (const Point2I& p : selection)
      if (p.x == x && p.y == y)
         return true;
   return false;
}

void LevelBuilderTileMapEditTool::select(S32 x, S32 y)
{
   if (!isSelected(x, y))
      selection.push_back(Point2I(x, y));
}

void LevelBuilderTileMapEditTool::selectSimilar(S32 x, S32 y)
{
   selectStep(x, y, true);
}

void LevelBuilderTileMapEditTool::selectStep(S32 x, S32 y, bool first)
{
   if (first)
      callCount = 0;
   else if (++callCount > SelectSimilarLimit)
      return;
   plxTileLayer* edited = layer;
   if (!edited)
      return;
   // Selected before spreading, so neighbours that look back find this cell taken. Cells selected
   // earlier also act as a border.
   select(x, y);
   plxTileMap::cRootTileNode* node = nodeAt(edited, x, y);
   for (const Point2I& d : kNeighbours) {
      const S32 nx = x + d.x, ny = y + d.y;
      // An empty cell and a place outside both have a null node, so existence is tested first;
      // otherwise an empty start would spread beyond the map.
      if (!cellExists(edited, nx, ny) || isSelected(nx, ny))
         continue;
      if (nodeAt(edited, nx, ny) == node)
         selectStep(nx, ny, false);
   }
}

void LevelBuilderTileMapEditTool::applyToSelection()
{
   // An open action belongs to a stroke in progress, and openAction would throw it away.
   if (mode != SELECT || action || layer.isNull())
      return;
   openAction("Edit Tile");
   for (const Point2I& p : selection)
      paintTile(action, p.x, p.y);
   // Recorded as one step for the whole selection, without calling the layer's onChanged.
   closeAction(false);
}

void LevelBuilderTileMapEditTool::openAction(const char* name)
{
   // An action that was not closed is deleted with its records; cells it already changed stay
   // changed.
   if (action) {
      UndoTileEditAction* old = action;
      action = nullptr;
      delete old;
   }
   action = new UndoTileEditAction(layer, name);
}

void LevelBuilderTileMapEditTool::closeAction(bool raiseChanged)
{
   UndoTileEditAction* open = action;
   action = nullptr;
   if (!open)
      return;
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   // Taken from the action and not from the tool, so it is the layer the records belong to, or
   // null if that layer was deleted.
   plxTileLayer* edited = open->getLayer();
   // The history takes over the action only if a cell really differs. In the other cases it is
   // still owned here and must be deleted.
   if (changed && sceneEdit && edited && open->hasChanges()) {
      open->addToManager(sceneEdit->getUndoManager());
      if (raiseChanged)
         Con::executefObject(edited, 1, "onChanged");
   } else {
      delete open;
   }
}

// --------------------------------------------------------------------------
// Mouse and keys
// --------------------------------------------------------------------------
bool LevelBuilderTileMapEditTool::onMouseDown(LevelBuilderSceneWindow* target, const LevelBuilderMouseStatus& status)
{
   if (!handles(target))
      return false;
   plxTileLayer* edited = layer;
   changed = false;
   // Opened before the cell is looked up, so a drag that starts outside the map and moves onto it
   // still has an action to record into.
   openAction("Tile Edit");
   mouseDown = true;
   const bool shift = (status.guiEvent.modifier & SI_SHIFT) != 0;
   const bool ctrl = (status.guiEvent.modifier & SI_CTRL) != 0;
   S32 x = 0, y = 0;
   if (!edited->pickTile(plxVector(status.worldPoint.x, status.worldPoint.y), x, y))
      return true;
   switch (mode) {
   case SELECT:
      // Adds to the selection without clearing it; a plain first click has already reduced it to
      // the clicked cell.
      if (status.guiEvent.mouseClickCount == 2) {
         selectSimilar(x, y);
      } else if (ctrl) {
         if (isSelected(x, y)) {
            for (U32 i = 0; i < selection.size(); i++)
               if (selection[i].x == x && selection[i].y == y)
                  selection.erase(i--);
         } else {
            selection.push_back(Point2I(x, y));
         }
      } else {
         selection.clear();
         if (shift)
            rectangleActive = true;
         else
            select(x, y);
      }
      break;
   case PAINT:
      if (shift)
         rectangleActive = true;
      else
         paintTile(action, x, y);
      break;
   case EYE: {
      char cell[32];
      std::snprintf(cell, sizeof(cell), "%d %d", x, y);
      Con::executefObject(this, 3, "onTilePicked", edited->getIdString(), cell);
      break;
   }
   case FLOOD:
      floodFill(action, x, y);
      break;
   case ERASER:
      if (shift)
         rectangleActive = true;
      else
         eraseTile(action, x, y);
      break;
   }
   return true;
}

bool LevelBuilderTileMapEditTool::onMouseDragged(LevelBuilderSceneWindow* target,
                                                 const LevelBuilderMouseStatus& status)
{
   if (!handles(target))
      return false;
   // The overlay draws in canvas coordinates, so the window-local drag corner is converted here.
   if (rectangleActive)
      rectangle = RectI(target->localToGlobalCoord(status.dragRect.point), status.dragRect.extent);
   S32 x = 0, y = 0;
   // While a rectangle is being pulled out no cell is touched; the work is done in one go on
   // release.
   if (!rectangleActive && layer->pickTile(plxVector(status.worldPoint.x, status.worldPoint.y), x, y)) {
      if (mode == SELECT)
         select(x, y);
      else if (mode == PAINT)
         paintTile(action, x, y);
      else if (mode == ERASER)
         eraseTile(action, x, y);
   }
   return true;
}

void LevelBuilderTileMapEditTool::rectangleOperation(const LevelBuilderMouseStatus& status)
{
   plxTileLayer* edited = layer;
   const RectF& r = status.dragRectWorldNormalized;
   S32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
   // Both corners must hit a cell. A rectangle that reaches past the map on either corner does
   // nothing.
   if (!edited->pickTile(plxVector(r.point.x, r.point.y), x0, y0) ||
       !edited->pickTile(plxVector(r.point.x + r.extent.x, r.point.y + r.extent.y), x1, y1))
      return;
   // The corners may come in either order: cells (5, 2) and (3, 4) cover columns 3 to 5 and rows 2
   // to 4, nine cells in all.
   for (S32 x = std::min(x0, x1); x <= std::max(x0, x1); x++)
      for (S32 y = std::min(y0, y1); y <= std::max(y0, y1); y++) {
         if (mode == SELECT)
            select(x, y);
         else if (mode == PAINT)
            paintTile(action, x, y);
         else if (mode == ERASER)
            eraseTile(action, x, y);
      }
}

bool LevelBuilderTileMapEditTool::onMouseUp(LevelBuilderSceneWindow* target, const LevelBuilderMouseStatus& status)
{
   if (!handles(target))
      return false;
   S32 x = 0, y = 0;
   // A release outside the map cancels the rectangle, but the action is still closed below.
   if (rectangleActive && layer->pickTile(plxVector(status.worldPoint.x, status.worldPoint.y), x, y))
      rectangleOperation(status);
   closeAction(true);
   rectangleActive = false;
   mouseDown = false;
   changed = false;
   rectangle = RectI(0, 0, -1, -1);
   return true;
}

bool LevelBuilderTileMapEditTool::onKeyDown(LevelBuilderSceneWindow* target, const GuiEvent& event)
{
   // Keys are refused during a stroke, because closeAction below would end the action the mouse is
   // still recording into.
   if (!handles(target) || mouseDown)
      return false;
   if (event.keyCode == KEY_DELETE) {
      openAction("Tile Edit");
      for (const Point2I& p : selection)
         eraseTile(action, p.x, p.y);
      changed = true;
   }
   closeAction(true);
   // Returns false even after a delete, so the key is not reported as used.
   return false;
}

// --------------------------------------------------------------------------
// Drawing
// --------------------------------------------------------------------------
void LevelBuilderTileMapEditTool::onRenderOverlay(LevelBuilderSceneWindow* target)
{
   if (window.isNull() || target != window.getObject())
      return;
   if (layer.isNull() || !layer->getSceneGraph()) {
      // The layer left its scene: the edit cannot go on.
      if (!layer.isNull() || !savedAlphas.empty())
         endEdit(true);
      return;
   }
   plxTileLayer* edited = layer;
   const RectF area = edited->getAreaRect();
   const U32 countX = edited->getTileCountX(), countY = edited->getTileCountY();
   const Point2I gridLow = target->worldToCanvas(area.point);
   // The far edge of the tiles, which may differ from the far edge of the layer's area computed
   // next; the two are compared for the strips below.
   const Point2I gridHigh = target->worldToCanvas(Point2F(area.point.x + F32(countX) * edited->getTileSizeX(),
                                                          area.point.y + F32(countY) * edited->getTileSizeY()));
   const Point2I areaHigh = target->worldToCanvas(Point2F(area.point.x + area.extent.x, area.point.y + area.extent.y));
   const RectI grid(gridLow, Point2I(gridHigh.x - gridLow.x, gridHigh.y - gridLow.y));
   const RectI areaOnScreen(gridLow, Point2I(areaHigh.x - gridLow.x, areaHigh.y - gridLow.y));

   if (iconTexture && countX > 0 && countY > 0 && grid.extent.x > 0 && grid.extent.y > 0) {
      const F32 cellW = F32(grid.extent.x) / F32(countX);
      const F32 cellH = F32(grid.extent.y) / F32(countY);
      // Only the cells inside the window: a large layer has far more cells
      // than the screen shows.
      const Point2I viewLow = target->localToGlobalCoord(Point2I(0, 0));
      const Point2I viewHigh = viewLow + target->getExtent();
      // With cells 32 pixels wide, the grid starting at -100 and a window from 0 to 640, columns 3
      // to 23 are drawn. Rounding down instead of towards zero keeps a grid wholly to the right at
      // -1, so no column is drawn.
      const S32 c0 = std::max(0, S32(std::floor(F32(viewLow.x - grid.point.x) / cellW)));
      const S32 c1 = std::min(S32(countX) - 1, S32(std::floor(F32(viewHigh.x - grid.point.x) / cellW)));
      const S32 r0 = std::max(0, S32(std::floor(F32(viewLow.y - grid.point.y) / cellH)));
      const S32 r1 = std::min(S32(countY) - 1, S32(std::floor(F32(viewHigh.y - grid.point.y) / cellH)));
      const XglTexture icons = xglTextureOf(iconTexture);
      for (S32 cx = c0; cx <= c1; cx++)
         for (S32 cy = r0; cy <= r1; cy++) {
            // Computed from the fractional cell size for each cell, so rounding does not add up
            // across a wide layer.
            const S32 left = grid.point.x + S32(F32(cx) * cellW);
            const S32 top = grid.point.y + S32(F32(cy) * cellH);
            const RectI cell(left, top, S32(cellW), S32(cellH));
            const S32 iw = S32(cellW / 3.0f), ih = S32(cellH / 3.0f);
            const char* data = edited->getTileCustomData(cx, cy);
            // Custom data is marked by an icon a third of the cell's size in the left corner, and
            // a script by the next icon of the same bitmap in the right corner.
            if (data && *data)
               xglDrawBitmapRegionStretched(icons, RectI(left, top, iw, ih), RectI(0, 0, 32, 32));
            const char* script = edited->getTileScript(cx, cy);
            if (script && *script)
               xglDrawBitmapRegionStretched(icons, RectI(left + S32(cellW) - iw, top, iw, ih), RectI(32, 0, 32, 32));
            if (mode == SELECT && isSelected(cx, cy)) {
               RectI outline = cell;
               // The tiles may reach past the layer's area, so the outline is cut to what the area
               // covers.
               if (outline.intersect(areaOnScreen))
                  xglDrawRect(outline, ColorI(255, 255, 255, 200));
            }
         }
   }

   const ColorI uncovered(155, 100, 100, 128);
   // Marks the part of the area that no tile covers. For an area of 100 by 100 and tiles covering
   // 80 by 60, this strip is 20 by 100 and the one below 80 by 40; they do not overlap, so the
   // half-transparent colour is not laid on twice.
   if (areaHigh.x > gridHigh.x)
      xglDrawRectFill(RectI(gridHigh.x, gridLow.y, areaHigh.x - gridHigh.x, areaHigh.y - gridLow.y), uncovered);
   if (areaHigh.y > gridHigh.y && grid.extent.x > 0)
      xglDrawRectFill(RectI(gridLow.x, gridHigh.y, std::min(grid.extent.x, areaHigh.x - gridLow.x), areaHigh.y - gridHigh.y),
                      uncovered);

   if (rectangleActive) {
      // A drag to the left or upwards gives negative extents: a start of 50 with an extent of -20
      // becomes 30 with 20. Works on a copy, so the stored drag stays as it was.
      RectI r = rectangle;
      if (r.extent.x < 0) {
         r.point.x += r.extent.x;
         r.extent.x = -r.extent.x;
      }
      if (r.extent.y < 0) {
         r.point.y += r.extent.y;
         r.extent.y = -r.extent.y;
      }
      xglDrawRectFill(r, ColorI(128, 128, 128, 200));
      xglDrawRect(r, ColorI(255, 255, 255, 200));
   }
}
