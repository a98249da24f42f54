#pragma once
// Edits the cells of one tile layer in place: select, paint, pick, flood
// fill and erase under the pointer with a brush of tile settings, each
// applied only when asked for. Every stroke becomes one step of the scene
// edit's history. While a layer is edited the scene shows its grid and icons
// and dims the other layers; all of that is put back when the edit ends.
#include "editors/levelBuilder/levelBuilderBaseEditTool.h"
#include "plx/util/plxMath.h"
#include "xgl/textureManager.h"

class plxTileLayer;

/// The cells one tile edit touched, each with its state before the edit and
/// after it. Undo writes the first, redo the second.
class UndoTileEditAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   struct CellState
   {
      InternedString name = nullptr;
      S32 frame = 0;
      InternedString customData = nullptr;
      InternedString script = nullptr;
      bool flipX = false;
      bool flipY = false;
      bool collision = false;
      Vector<plxVector> polygon;
      bool operator==(const CellState& other) const;
   };
   struct Record
   {
      S32 x = 0;
      S32 y = 0;
      CellState before;
      CellState after;
   };

   explicit UndoTileEditAction(plxTileLayer* layer = nullptr, const char* name = "Tile Edit");
   ~UndoTileEditAction() override;
   DECLARE_CONOBJECT(UndoTileEditAction);

   void undo() override;
   void redo() override;
   void onDeleteNotify(SimObject* object) override;

   /// Writes the cell's present state as its before half, unless the cell
   /// already has a record.
   void recordBefore(S32 x, S32 y);
   /// Writes the cell's present state as the after half of its record.
   void recordAfter(S32 x, S32 y);
   /// Some record ends up different from how it began.
   bool hasChanges() const;

   const Vector<Record>& getRecords() const { return records; }
   plxTileLayer* getLayer() const { return layer; }
   /// The cell as the action records it.
   static void readCell(plxTileLayer* layer, S32 x, S32 y, CellState& state);

private:
   Record* find(S32 x, S32 y);
   void apply(bool after);

   plxTileLayer* layer = nullptr;
   Vector<Record> records;
};

class LevelBuilderTileMapEditTool : public LevelBuilderBaseEditTool
{
   typedef LevelBuilderBaseEditTool Parent;

public:
   enum TileEditToolMode : S32
   {
      SELECT = 0,
      PAINT = 1,
      EYE = 2,
      FLOOD = 3,
      ERASER = 4,
   };

   static constexpr S32 FloodFillLimit = 2000;
   static constexpr S32 SelectSimilarLimit = 1000;

   LevelBuilderTileMapEditTool();
   ~LevelBuilderTileMapEditTool() override;
   DECLARE_CONOBJECT(LevelBuilderTileMapEditTool);

   bool onMouseDown(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const LevelBuilderMouseStatus& status) override;
   bool onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   void onRenderOverlay(LevelBuilderSceneWindow* window) override;
   bool onActivate(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;

   // The edit.
   void editObject(plxTileLayer* layer);
   void finishEdit();
   plxTileLayer* getEditedLayer() const { return layer; }
   LevelBuilderSceneWindow* getWindow() const;
   void setAutoPanSettings();
   void resetAutoPanSettings();

   // The brush.
   // "-" stops applying a text and keeps the one the tile has.
   void setImage(const char* name) { setAppliedText(name, applyImage, brushImage); }
   void setFrame(S32 frame) { brushFrame = frame; }
   S32 getFrame() const { return brushFrame; }
   void setTileScript(const char* text) { setAppliedText(text, applyScript, brushScript); }
   void setCustomData(const char* text) { setAppliedText(text, applyCustomData, brushCustomData); }
   // A negative number stops applying a flag and keeps the one the tile has.
   void setFlipX(const char* value) { setAppliedFlag(value, applyFlipX, brushFlipX); }
   void setFlipY(const char* value) { setAppliedFlag(value, applyFlipY, brushFlipY); }
   void setCollision(const char* value) { setAppliedFlag(value, applyCollision, brushCollision); }
   /// False (with the warning) when the numbers do not make `count` vertices
   /// or there are too many of them for a polygon.
   bool setCollisionPoly(const char* count, const char* numbers);
   bool getFlipXValue() const { return brushFlipX; }
   bool getApplyFlipX() const { return applyFlipX; }
   const Vector<plxVector>& getBrushPolygon() const { return brushPolygon; }
   bool getApplyPolygon() const { return applyPolygon; }
   void setIconBitmap(const char* name);

   // Sub-tools and selection.
   void setMode(TileEditToolMode m) { mode = m; }
   TileEditToolMode getMode() const { return mode; }
   const Vector<Point2I>& getSelection() const { return selection; }
   bool isSelected(S32 x, S32 y) const;
   void applyToSelection();

   // Cell operations into an action (public for their tests).
   void paintTile(UndoTileEditAction* action, S32 x, S32 y);
   void eraseTile(UndoTileEditAction* action, S32 x, S32 y);
   void floodFill(UndoTileEditAction* action, S32 x, S32 y);
   void selectSimilar(S32 x, S32 y);
   void select(S32 x, S32 y);

private:
   struct SavedAlpha
   {
      SimObjectId id;
      F32 alpha;
   };

   static void setAppliedText(const char* text, bool& apply, InternedString& value);
   static void setAppliedFlag(const char* value, bool& apply, bool& flag);
   bool handles(LevelBuilderSceneWindow* window) const;
   void floodStep(UndoTileEditAction* action, S32 x, S32 y, bool first);
   void selectStep(S32 x, S32 y, bool first);
   void rectangleOperation(const LevelBuilderMouseStatus& status);
   /// Commits the open action (with "onChanged" when asked) when it changed
   /// something, else deletes it.
   void closeAction(bool raiseChanged);
   void openAction(const char* name);
   void endEdit(bool layerLost);

   TileEditToolMode mode = SELECT;
   SimObjectPtr<plxTileLayer> layer;
   SimObjectPtr<LevelBuilderSceneWindow> window;

   InternedString brushImage;
   S32 brushFrame = 0;
   InternedString brushScript;
   InternedString brushCustomData;
   bool brushFlipX = false;
   bool brushFlipY = false;
   bool brushCollision = false;
   Vector<plxVector> brushPolygon;
   bool applyImage = false;
   bool applyScript = false;
   bool applyCustomData = false;
   bool applyFlipX = false;
   bool applyFlipY = false;
   bool applyCollision = false;
   bool applyPolygon = false;

   Vector<Point2I> selection;
   bool rectangleActive = false;
   RectI rectangle = RectI(0, 0, -1, -1);
   bool mouseDown = false;
   bool changed = false;
   UndoTileEditAction* action = nullptr;
   S32 callCount = 0;

   plxVector savedAutoPan = plxVector(0, 0);
   plxVector savedPan = plxVector(0, 0);
   bool savedGridVisible = true;
   Vector<SavedAlpha> savedAlphas;

   InternedString iconBitmapName;
   TextureHandle iconTexture;
};
