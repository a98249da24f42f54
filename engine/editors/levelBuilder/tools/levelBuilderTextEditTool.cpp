/*
 * Lets the user type into a text object in the scene window, place the cursor, select by dragging
 * and change the width by the side handles. editObject opens the edit and finishEdit or
 * abandonEdit closes it; the drag, key and drawing handlers do nothing outside it. Typed
 * characters and width changes go to the tool's own history, which is emptied when the edit
 * closes, while one before-and-after step goes to the scene edit. The window must still be set
 * when finishEdit runs, because the scene edit's history is reached through it.
 */
#include "editors/levelBuilder/tools/levelBuilderTextEditTool.h"

#include <cmath>
#include <cstdio>

#include "editors/levelBuilder/levelBuilderSceneEdit.h"
#include "editors/levelBuilder/levelBuilderSceneWindow.h"
#include "platform/event.h"
#include "platform/platformGL.h"
#include "platform/platformWindow.h"
#include "plx/content/plxTextObject.h"
#include "xgl/dgl.h"

IMPLEMENT_CONOBJECT(UndoTextEdit);
IMPLEMENT_CONOBJECT(LevelBuilderTextEditTool);

// ==========================================================================
// UndoTextEdit
// ==========================================================================
UndoTextEdit::UndoTextEdit(plxTextObject* target) : UndoAction("Text Changed"), object(target)
{
   // Watching the object is what brings onDeleteNotify here; without it the step would keep a
   // dangling pointer.
   if (object)
      deleteNotify(object);
}

UndoTextEdit::~UndoTextEdit() = default;

void UndoTextEdit::undo()
{
   if (object)
      object->setTextBuffer(before);
}

void UndoTextEdit::redo()
{
   if (object)
      object->setTextBuffer(after);
}

void UndoTextEdit::onDeleteNotify(SimObject* gone)
{
   if (gone != object)
      return;
   object = nullptr;
   // A step about a deleted object can do nothing any more.
   if (UndoManager* manager = undoManager)
      manager->removeAction(this);
}

// ==========================================================================
// The width change of a text object, kept in the tool's own history.
// ==========================================================================
class LevelBuilderTextEditTool::ScaleAction : public UndoAction
{
public:
   // The start state is read at construction, so the action must be made before the first drag
   // step changes the object.
   explicit ScaleAction(plxSceneObject* target) : UndoAction("Scale Objects"), object(target)
   {
      deleteNotify(object);
      startSize = object->getSize();
      startPosition = object->getPosition();
      startFlipX = object->getFlipX();
      startFlipY = object->getFlipY();
   }

   // Called on mouse-up once the drag has changed something. The end state is not filled in before
   // this, so the action must not enter a history earlier.
   void recordEnd()
   {
      if (!object)
         return;
      endSize = object->getSize();
      endPosition = object->getPosition();
      endFlipX = object->getFlipX();
      endFlipY = object->getFlipY();
   }

   void undo() override { apply(startSize, startPosition, startFlipX, startFlipY); }
   void redo() override { apply(endSize, endPosition, endFlipX, endFlipY); }

   void onDeleteNotify(SimObject* gone) override
   {
      if (gone != object)
         return;
      object = nullptr;
      if (UndoManager* manager = undoManager)
         manager->removeAction(this);
   }

private:
   // Flips are stored as states and not as toggles, so undo and redo give the same result however
   // often the drag mirrored the object.
   void apply(const plxVector& size, const plxVector& position, bool fx, bool fy)
   {
      if (!object)
         return;
      object->setSizeVector(size);
      object->setPositionVector(position);
      object->setFlip(fx, fy);
   }

   plxSceneObject* object;
   plxVector startSize, startPosition, endSize, endPosition;
   bool startFlipX = false, startFlipY = false, endFlipX = false, endFlipY = false;
};

// ==========================================================================
// LevelBuilderTextEditTool
// ==========================================================================
namespace
{
bool isRightAngle(F32 degrees)
{
   // The tolerance absorbs float rounding: 90.00005 counts as a right angle and 90.001 does not.
   // Angles outside 0 to 360, such as -90, do not match.
   for (F32 a : {0.0f, 90.0f, 180.0f, 270.0f, 360.0f})
      if (std::fabs(degrees - a) < 0.0001f)
         return true;
   return false;
}

UTF16Buffer singleUnit(UTF16 unit)
{
   // The zero ends the string, since the buffer is built from a bare pointer without a length.
   const UTF16 units[2] = {unit, 0};
   return UTF16Buffer(units);
}
}

LevelBuilderTextEditTool::LevelBuilderTextEditTool()
{
   toolName = StringTable->insert("Text Edit Tool", false);
}

LevelBuilderTextEditTool::~LevelBuilderTextEditTool()
{
   dropPendingScale();
   delete openAction;
   openAction = nullptr;
   // The object can outlive the tool, and its later deletion must not call back into a destroyed
   // one.
   if (edited)
      clearNotify(edited);
}

bool LevelBuilderTextEditTool::onAdd()
{
   if (!Parent::onAdd())
      return false;
   getUndoManager();
   return true;
}

void LevelBuilderTextEditTool::onRemove()
{
   // Commits while the scene edit can still be reached. Otherwise abandonEdit drops the edit;
   // after a commit it finds no open edit and only clears the tool's own history, which is then
   // unregistered.
   if (edited && window && window->getSceneEdit())
      finishEdit();
   abandonEdit();
   dropPendingScale();
   if (UndoManager* manager = undoManager)
      if (manager->isProperlyAdded())
         manager->unregisterObject();
   Parent::onRemove();
}

LevelBuilderSceneWindow* LevelBuilderTextEditTool::getWindow() const
{
   return window;
}

bool LevelBuilderTextEditTool::editingIn(LevelBuilderSceneWindow* target) const
{
   // Input from another window is ignored even while an edit is open.
   return edited && window && target == window.getObject();
}

// Throws away a width change that has not reached a history. The object keeps whatever size the
// drag gave it.
void LevelBuilderTextEditTool::dropPendingScale()
{
   if (pendingScale) {
      ScaleAction* action = pendingScale;
      pendingScale = nullptr;
      delete action;
   }
   scaleChanged = false;
}

void LevelBuilderTextEditTool::editObject(plxTextObject* object)
{
   // Acquiring the edited object again stops here. Going on would store the temporary rotation of
   // 0 as the one to restore.
   if (!window || !object || object == edited)
      return;
   // An open edit would otherwise lose its "Text Changed" step.
   if (edited)
      finishEdit();
   // The edit runs unrotated because the click test and the drawn frame use upright rectangles. A
   // text at 30 degrees is edited at 0, and finishEdit turns it back to 30.
   startRotation = object->getRotation();
   object->setRotation(0.0f);
   edited = object;
   deleteNotify(object);
   startText = object->getTextBuffer();
   object->setCursorShown(true);
   object->setTextScaleLock(true);
   // This step holds the text from before the first key, and finishEdit adds the final text. The
   // tool owns it until then.
   openAction = new UndoTextEdit(object);
   openAction->setBefore(object->getTextBuffer());
   Platform::enableIME();
}

void LevelBuilderTextEditTool::finishEdit()
{
   if (!edited || !window)
      return;
   plxTextObject* object = edited;
   dropPendingScale();
   if (UndoManager* own = getUndoManager())
      own->clearAllActions();
   object->setRotation(startRotation);
   object->setCursorShown(false);
   object->setTextScaleLock(false);
   object->setSelection(0, -1);
   // The members are cleared before the step is handed on, so a nested finishEdit or abandonEdit
   // finds nothing to close or delete a second time.
   UndoTextEdit* action = openAction;
   openAction = nullptr;
   edited = nullptr;
   // The tool stops watching the object here, but the action keeps its own watch and can still
   // leave the history when the object is deleted.
   clearNotify(object);
   if (action) {
      action->setAfter(object->getTextBuffer());
      LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
      // The history takes over the action. With no history to take it, it has to be deleted here.
      if (UndoManager* history = sceneEdit ? sceneEdit->getUndoManager() : nullptr)
         action->addToManager(history);
      else
         delete action;
   }
   Platform::disableIME();
}

void LevelBuilderTextEditTool::abandonEdit()
{
   // Uses the member directly and checks isRemoved, because this also runs while the tool is being
   // removed and its history may already be gone.
   if (UndoManager* own = undoManager)
      if (!own->isRemoved())
         own->clearAllActions();
   if (openAction) {
      UndoTextEdit* action = openAction;
      openAction = nullptr;
      delete action;
   }
   if (edited) {
      clearNotify(edited);
      edited = nullptr;
      Platform::disableIME();
   }
}

void LevelBuilderTextEditTool::onDeleteNotify(SimObject* object)
{
   if (object == edited) {
      // Cleared first so that abandonEdit skips its branch for a living object and makes no call
      // on a dying one. That branch also turns the IME off, which is why it is done separately
      // below.
      edited = nullptr;
      dropPendingScale();
      abandonEdit();
      Platform::disableIME();
   }
   Parent::onDeleteNotify(object);
}

bool LevelBuilderTextEditTool::onAcquireObject(SimObject* object)
{
   plxTextObject* text = dynamic_cast<plxTextObject*>(object);
   // The parent is asked last, so it does not see an object that is refused for its type or for
   // lack of a window.
   if (!text || !window || !Parent::onAcquireObject(object))
      return false;
   // When several text objects are acquired, the first one is edited; later ones are accepted
   // without switching the edit.
   if (!edited)
      editObject(text);
   return true;
}

void LevelBuilderTextEditTool::onRelinquishObject(SimObject* object)
{
   // Letting go of some other object leaves the edit open.
   if (object && object == edited)
      finishEdit();
}

bool LevelBuilderTextEditTool::onActivate(LevelBuilderSceneWindow* target)
{
   if (!Parent::onActivate(target))
      return false;
   edited = nullptr;
   window = target;
   return true;
}

void LevelBuilderTextEditTool::onDeactivate()
{
   finishEdit();
   window = nullptr;
   Parent::onDeactivate();
}

bool LevelBuilderTextEditTool::undo()
{
   // Reaches only the steps made during the current edit, and reports true even when there is
   // nothing left to undo.
   if (UndoManager* own = getUndoManager())
      own->undoLast();
   return true;
}

bool LevelBuilderTextEditTool::redo()
{
   if (UndoManager* own = getUndoManager())
      own->redoLast();
   return true;
}

// --------------------------------------------------------------------------
// Mouse
// --------------------------------------------------------------------------
bool LevelBuilderTextEditTool::onMouseDown(LevelBuilderSceneWindow* target, const LevelBuilderMouseStatus& status)
{
   if (!window || target != window.getObject())
      return false;
   // A step left over from a press whose release never arrived here must not be mixed with the new
   // one.
   dropPendingScale();
   LevelBuilderSceneEdit* sceneEdit = target->getSceneEdit();
   if (!sceneEdit)
      return false;
   pressWorld = status.worldPoint;
   const plxVector world(status.worldPoint.x, status.worldPoint.y);

   if (!edited) {
      plxTextObject* hit = nullptr;
      // The first text object in the pick list wins, even when other kinds of objects come before
      // it.
      for (plxSceneObject* o : status.pickList)
         if ((hit = dynamic_cast<plxTextObject*>(o)) != nullptr)
            break;
      if (hit) {
         sceneEdit->acquireObjectInternal(hit);
         hit->setCursorAtPoint(world);
      } else {
         char point[64];
         std::snprintf(point, sizeof(point), "%f %f", F64(status.worldPoint.x), F64(status.worldPoint.y));
         // With no text under the press, the scene edit's script method is asked to create one at
         // that point, passed as a single "x y" argument.
         Con::executefObject(sceneEdit, 2, "createTextObject", point);
      }
      return true;
   }

   const plxVector size = edited->getSize();
   // The ratio is fixed at the press, so rounding over many drag steps cannot make it drift. A 4
   // by 2 box gives 2; a height of zero gives 1 and avoids the division.
   aspectRatio = size.y != 0.0f ? size.x / size.y : 1.0f;
   const RectF area = edited->getAreaRect();
   // Only the side handles count: the height of a text object follows its text.
   setSizingFlags(hitSizingNut(target, status.guiEvent.mousePoint, area) & ~(SizeTop | SizeBottom));
   if (getSizingFlags()) {
      // Made before any movement so that it holds the starting size. onMouseUp then keeps or
      // deletes it.
      pendingScale = new ScaleAction(edited);
      return true;
   }
   RectF click = area;
   if (!edited->getHideOverflow()) {
      const RectF bounds = edited->getTextBounds();
      // The clickable region reaches from the box's corner to the far edge of the text. With a box
      // at x 10 and text running from 10 to 90, the width becomes 80, even if the box is only 50
      // wide.
      click.extent.set(bounds.point.x + bounds.extent.x - area.point.x, bounds.point.y + bounds.extent.y - area.point.y);
   }
   // The comparisons are strict, so a press exactly on the border counts as outside and leaves the
   // tool.
   const bool inside = world.x > click.point.x && world.x < click.point.x + click.extent.x &&
                       world.y > click.point.y && world.y < click.point.y + click.extent.y;
   if (inside)
      edited->setSelection(edited->getCharacterIndexAt(world), -1);
   else
      sceneEdit->activateDefaultTool();
   return true;
}

bool LevelBuilderTextEditTool::onMouseDragged(LevelBuilderSceneWindow* target, const LevelBuilderMouseStatus& status)
{
   if (!editingIn(target))
      return false;
   LevelBuilderSceneEdit* sceneEdit = target->getSceneEdit();
   if (!sceneEdit)
      return false;
   const plxVector world(status.worldPoint.x, status.worldPoint.y);
   if (getSizingFlags()) {
      const U8 mods = status.guiEvent.modifier;
      // A mounted object, one on a path, or a held Ctrl sizes about the centre, and the position
      // is then not written below.
      const bool keepCentre = edited->getMountParent() || edited->getAttachedPathId() != 0 || (mods & SI_CTRL);
      const bool keepAspect = !isRightAngle(edited->getRotation()) || (mods & SI_SHIFT);
      const plxVector size = edited->getSize();
      const plxVector position = edited->getPosition();
      Point2F newSize, newCentre;
      bool flipX = false, flipY = false;
      this->size(sceneEdit, Point2F(size.x, size.y), Point2F(position.x, position.y), status.worldPoint, keepCentre,
                 keepAspect, aspectRatio, newSize, newCentre, flipX, flipY);
      edited->setSizeVector(plxVector(newSize.x, newSize.y));
      if (!keepCentre)
         edited->setPositionVector(plxVector(newCentre.x, newCentre.y));
      // The two results are changes and not states, so they toggle the object's present flip.
      if (flipX)
         edited->setFlipX(!edited->getFlipX());
      if (flipY)
         edited->setFlipY(!edited->getFlipY());
      // With word wrap a new width breaks the lines elsewhere, so the height has to be fitted
      // again.
      if (edited->getWordWrap())
         edited->fitHeightToText();
      scaleChanged = true;
      sceneEdit->onAcquiredObjectsSpatialChanged();
      return true;
   }
   // The fixed end is looked up from the press point on each drag step, so dragging back past it
   // selects in the other direction.
   const S32 from = edited->getCharacterIndexAt(plxVector(pressWorld.x, pressWorld.y));
   edited->setSelection(from, edited->getCharacterIndexAt(world));
   return true;
}

bool LevelBuilderTextEditTool::onMouseUp(LevelBuilderSceneWindow* target, const LevelBuilderMouseStatus& status)
{
   if (!editingIn(target))
      return false;
   if (pendingScale) {
      ScaleAction* action = pendingScale;
      pendingScale = nullptr;
      // A press on a handle without a drag changed nothing and must leave no step to undo.
      if (scaleChanged) {
         action->recordEnd();
         action->addToManager(getUndoManager());
      } else {
         delete action;
      }
   }
   scaleChanged = false;
   return true;
}

// --------------------------------------------------------------------------
// Keys
// --------------------------------------------------------------------------
bool LevelBuilderTextEditTool::onKeyRepeat(LevelBuilderSceneWindow* target, const GuiEvent& event)
{
   return onKeyDown(target, event);
}

bool LevelBuilderTextEditTool::onKeyUp(LevelBuilderSceneWindow* target, const GuiEvent& event)
{
   if (!editingIn(target))
      return false;
   return event.keyCode != KEY_TAB;
}

bool LevelBuilderTextEditTool::onKeyDown(LevelBuilderSceneWindow* target, const GuiEvent& event)
{
   // The first font is read further down, so a text without fonts must be turned away here.
   if (!editingIn(target) || edited->getFonts().empty())
      return false;
   plxTextObject* text = edited;
   LevelBuilderSceneEdit* sceneEdit = target->getSceneEdit();
   const bool shift = (event.modifier & SI_SHIFT) != 0;
   const bool ctrl = (event.modifier & SI_CTRL) != 0;
   const bool alt = (event.modifier & SI_ALT) != 0;
   const S32 length = S32(text->getTextBuffer().getLength());

   if (ctrl && !shift) {
      switch (event.keyCode) {
      case KEY_END:
         text->setCursorPosition(length);
         return true;
      case KEY_HOME:
         text->setCursorPosition(0);
         return true;
      case KEY_A:
         text->setSelection(0, length);
         return true;
      // Counted from KEY_A, which relies on letter key codes being consecutive: y is KEY_A + 24
      // and z is KEY_A + 25.
      case KEY_A + ('y' - 'a'):
         redo();
         return true;
      case KEY_A + ('z' - 'a'):
         undo();
         return true;
      default:
         break;
      }
   }
   // Alt combinations are swallowed without effect; with Shift held as well they go on to typing.
   if (alt && !shift)
      return true;

   UTF16 character = 0;
   // A character without a glyph in the first font is not inserted. The editing keys below reset
   // the character to 0, so a code that comes with the key is not typed as well.
   if (event.ascii) {
      GFont* font = text->getFonts()[0].font.getFont();
      if (font && font->hasGlyph(event.ascii))
         character = event.ascii;
   }
   switch (event.keyCode) {
   case KEY_BACKSPACE:
      character = 0;
      text->deletePreviousCharacter();
      if (text->getWordWrap())
         text->fitHeightToText();
      break;
   case KEY_RETURN:
   case KEY_NUMPADENTER:
      // This is the line feed. It is set without the glyph check and goes through the same
      // insertion as a typed character.
      character = 10;
      break;
   case KEY_ESCAPE:
      character = 0;
      break;
   case KEY_END: {
      character = 0;
      const S32 cursor = text->getCursor();
      const S32 line = text->getLineOfCharacter(text->getCursorAfterPrevious() && cursor > 0 ? cursor - 1 : cursor);
      if (line + 1 < text->getLineCount())
         text->setCursorPosition(text->getFirstCharacterOfLine(line + 1));
      else
         text->setCursorPosition(length);
      // The index may be the first of the next line; the mark keeps the cursor at the end of the
      // line it was on.
      text->setCursorAfterPrevious(true);
      break;
   }
   case KEY_HOME: {
      character = 0;
      const S32 cursor = text->getCursor();
      const S32 line = text->getLineOfCharacter(text->getCursorAfterPrevious() && cursor > 0 ? cursor - 1 : cursor);
      text->setCursorPosition(text->getFirstCharacterOfLine(line));
      // Ties the cursor to the start of this line and not to the end of the one before.
      text->setCursorAfterPrevious(false);
      break;
   }
   case KEY_LEFT:
      character = 0;
      text->setCursorAfterPrevious(false);
      text->setCursorPosition(text->getCursor() - 1);
      break;
   case KEY_RIGHT:
      character = 0;
      text->setCursorPosition(text->getCursor() + 1);
      text->setCursorAfterPrevious(true);
      break;
   case KEY_UP:
   case KEY_DOWN: {
      character = 0;
      const RectF r = text->getCharacterBounds(text->getCursor());
      // Aims at the middle of the neighbouring line, measured from the character's top. With a
      // line height of 10 and a top at 100, up aims at 95 and down at 115.
      const F32 step = text->getLineHeight() * (event.keyCode == KEY_UP ? -0.5f : 1.5f);
      text->setCursorAtPoint(plxVector(r.point.x, r.point.y + step));
      break;
   }
   case KEY_DELETE:
      character = 0;
      text->deleteNextCharacter();
      if (text->getWordWrap())
         text->fitHeightToText();
      break;
   default:
      break;
   }

   if (character) {
      // The old text is taken before the selection is deleted, so one undo brings back the
      // replaced selection and removes the typed character together.
      UndoTextEdit* action = new UndoTextEdit(text);
      action->setBefore(text->getTextBuffer());
      text->deleteSelectedText();
      text->insertCharacter(singleUnit(character));
      action->setAfter(text->getTextBuffer());
      action->addToManager(getUndoManager());
      if (text->getWordWrap())
         text->fitHeightToText();
   }
   if (sceneEdit && edited)
      sceneEdit->onObjectSpatialChanged(edited);
   return true;
}

// --------------------------------------------------------------------------
// Drawing
// --------------------------------------------------------------------------
void LevelBuilderTextEditTool::onRenderOverlay(LevelBuilderSceneWindow* target)
{
   if (!editingIn(target) || !edited->getWordWrap())
      return;
   const RectF area = edited->getAreaRect();
   const Point2I a = target->worldToCanvas(area.point);
   const Point2I b = target->worldToCanvas(Point2F(area.point.x + area.extent.x, area.point.y + area.extent.y));
   const ColorI colour(205, 205, 205, 255);

   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glEnable(GL_LINE_SMOOTH);
   glEnable(GL_LINE_STIPPLE);
   // The pattern alternates single bits and the factor stretches each to 6 pixels, giving dashes
   // of 6 on and 6 off.
   glLineStipple(6, 0xAAAA);
   glLineWidth(2.0f);
   glColor4ub(colour.red, colour.green, colour.blue, colour.alpha);
   glBegin(GL_LINE_LOOP);
   glVertex2f(F32(a.x), F32(a.y));
   glVertex2f(F32(b.x), F32(a.y));
   glVertex2f(F32(b.x), F32(b.y));
   glVertex2f(F32(a.x), F32(b.y));
   glEnd();
   // Width, stipple and smoothing go back to their defaults so that later drawing, the nuts
   // included, is not dashed.
   glLineWidth(1.0f);
   glDisable(GL_LINE_STIPPLE);
   glDisable(GL_LINE_SMOOTH);

   drawPointedNut(a.x, a.y);
   drawPointedNut(b.x, a.y);
}
