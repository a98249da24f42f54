/*
 * Gives level-builder tools their common base: a display name and texture, an undo history of
 * their own, an active flag and the handles drawn on the canvas. The constructor leaves the
 * history unregistered, and getUndoManager registers or replaces it on demand, so callers use that
 * method and not the field. Both drawing methods and hitNut work from nutSize, so the picture and
 * the hit area change together.
 */
#include "editors/levelBuilder/levelBuilderBaseTool.h"

#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "platform/platformGL.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(LevelBuilderBaseTool);

LevelBuilderBaseTool::LevelBuilderBaseTool()
{
   toolName = StringTable->insert("Base Tool", false);
   toolTexture = StringTable->insert("", false);
   undoManager = new UndoManager(100);
}

LevelBuilderBaseTool::~LevelBuilderBaseTool()
{
   // The reference is cleared before the deletion, so nothing that runs during it can reach the
   // dying manager through this tool. A registered manager must go through deleteObject, while one
   // that was never registered is freed directly.
   if (UndoManager* manager = undoManager) {
      undoManager = nullptr;
      if (manager->isProperlyAdded())
         manager->deleteObject();
      else if (!manager->isDeleted())
         delete manager;
   }
}

bool LevelBuilderBaseTool::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // One tool instance can have methods of its own under its name.
   if (getName() && *getName() && Con::linkNamespaces(getClassName(), getName()))
      setNamespace(Con::lookupNamespace(getName()));
   return true;
}

UndoManager* LevelBuilderBaseTool::getUndoManager()
{
   if (undoManager.isNull() || undoManager->isRemoved()) {
      UndoManager* manager = new UndoManager(100);
      if (!manager->registerObject()) {
         delete manager;
         return nullptr;
      }
      undoManager = manager;
   } else if (!undoManager->isProperlyAdded() && isProperlyAdded()) {
      // Scripts are shown the history by id.
      undoManager->registerObject();
   }
   return undoManager;
}

bool LevelBuilderBaseTool::onActivate(LevelBuilderSceneWindow* window)
{
   // An active tool refuses a second activation, so activateTool returns false for the tool
   // already in use and leaves it running.
   if (active || !window || !window->getSceneEdit())
      return false;
   active = true;
   return true;
}

void LevelBuilderBaseTool::setToolName(const char* name)
{
   toolName = StringTable->insert(name ? name : "", false);
}

void LevelBuilderBaseTool::setToolTexture(const char* name)
{
   toolTexture = StringTable->insert(name ? name : "", false);
}

void LevelBuilderBaseTool::drawNut(S32 x, S32 y)
{
   const S32 s = nutSize;
   // With nutSize 3 and centre (10, 10) the fill starts at 8 and is 5 wide, and the outline starts
   // at 7 and is 7 wide, one pixel outside it.
   xglDrawRectFill(RectI(x - s + 1, y - s + 1, 2 * s - 1, 2 * s - 1), nutFillColor);
   xglDrawRect(RectI(x - s, y - s, 2 * s + 1, 2 * s + 1), nutOutlineColor);
}

void LevelBuilderBaseTool::drawPointedNut(S32 x, S32 y)
{
   const F32 s = F32(nutSize);
   const F32 fx = F32(x) + 0.5f;
   const F32 fy = F32(y) + 0.5f;
   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glColor4ub(nutFillColor.red, nutFillColor.green, nutFillColor.blue, nutFillColor.alpha);
   // The strip's first four corners make the square; the fifth, with the two lower corners, makes
   // the point that ends 2 x nutSize below the centre.
   glBegin(GL_TRIANGLE_STRIP);
   glVertex2f(fx - s, fy - s);
   glVertex2f(fx + s, fy - s);
   glVertex2f(fx - s, fy + s);
   glVertex2f(fx + s, fy + s);
   glVertex2f(fx, fy + 2 * s);
   glEnd();
   glColor4ub(nutOutlineColor.red, nutOutlineColor.green, nutOutlineColor.blue, nutOutlineColor.alpha);
   glBegin(GL_LINE_STRIP);
   glVertex2f(fx - s, fy - s);
   glVertex2f(fx + s, fy - s);
   glVertex2f(fx + s, fy + s);
   glVertex2f(fx, fy + 2 * s);
   glVertex2f(fx - s, fy + s);
   glVertex2f(fx - s, fy - s);
   glEnd();
}

bool LevelBuilderBaseTool::hitNut(S32 px, S32 py, S32 nx, S32 ny) const
{
   // Twice the nut size takes in the tip of a pointed nut and some slack around a square one: at
   // size 3 an offset of 6 hits and 7 misses.
   const S32 reach = 2 * nutSize;
   return std::abs(px - nx) <= reach && std::abs(py - ny) <= reach;
}
