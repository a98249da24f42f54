/*
 * Builds a property sheet for one SimObject and writes the edits back to it. The inspector makes a
 * group for each field group of the object's class, a group makes a row for each field, and a row
 * makes the control that edits the value; each level is built in onAdd, so registering a group
 * builds everything below it. Edits come back as script commands that address the row, the control
 * and the target by id. Hooks and commands can run script that deletes the target or parts of the
 * sheet, so objects are held by clearing references that are tested again after such calls.
 */
#include "editors/inspector/guiInspector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/log.h"
#include "base/str.h"
#include "editors/inspector/guiInspectorText.h"
#include "gui/buttons/guiBitmapButtonCtrl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfileRender.h"
#include "gui/editing/guiTextEditCtrl.h"
#include "gui/menus/guiPopUpMenuCtrl.h"
#include "script/consoleTypes.h"
#include "script/scriptScanner.h"
#include "sim/simDatablock.h"
#include "sim/simDictionary.h"
#include "xgl/dgl.h"
#include "xgl/gFont.h"

// Registers the classes by name, which lets findEditorFieldType create a row from the class name a
// console type gives.
IMPLEMENT_CONOBJECT(GuiInspectorField);
IMPLEMENT_CONOBJECT(GuiInspectorGroup);
IMPLEMENT_CONOBJECT(GuiInspectorDynamicGroup);
IMPLEMENT_CONOBJECT(GuiInspectorDynamicField);
IMPLEMENT_CONOBJECT(GuiInspectorDatablockField);
IMPLEMENT_CONOBJECT(GuiInspector);

namespace
{
using GuiInspectorText::assignField;
using GuiInspectorText::format;

// A null matches nothing, not even another null, so a missing name is never taken for a caption or
// field.
bool sameNoCase(const char* a, const char* b)
{
   return a && b && Str::compareNoCase(a, b) == 0;
}

/// The texts sorted without case, last letter first.
void sortDescending(std::vector<std::string>& names)
{
   std::sort(names.begin(), names.end(),
             [](const std::string& a, const std::string& b) { return Str::compareNoCase(a.c_str(), b.c_str()) > 0; });
}
}

// Escapes a text for use inside a script string. The buffer has four bytes for each input byte
// plus the terminator, so 3 characters get 13 bytes, and is then cut to the length expandEscape
// really wrote. Null gives an empty string.
std::string inspectorScriptLiteral(const char* text)
{
   if (!text)
      return std::string();
   std::string out(Str::length(text) * 4 + 1, '\0');
   expandEscape(out.data(), U32(out.size()), text);
   out.resize(Str::length(out.c_str()));
   return out;
}

// ==========================================================================
// GuiInspectorField
// ==========================================================================
GuiInspectorField::GuiInspectorField()
{
   mPosition.set(0, 0);
   mExtent.set(100, 20);
   mCaption = StringTable->insert("", true);
   mCanSave = false;
}

// A dynamic row passes a null field here and sets its own caption afterwards.
GuiInspectorField::GuiInspectorField(GuiInspectorGroup* group, SimObject* target, const AbstractClassRep::Field* field)
   : GuiInspectorField()
{
   mParentGroup = group;
   mTarget = target;
   mField = field;
   if (field)
      mCaption = field->pFieldname;
}

void GuiInspectorField::declareFields()
{
   Parent::declareFields();
}

GuiInspectorGroup* GuiInspectorField::getInspectorGroup() const
{
   return dynamic_cast<GuiInspectorGroup*>(mParentGroup.getObject());
}

void GuiInspectorField::setTarget(SimObject* object)
{
   mTarget = object;
}

void GuiInspectorField::setInspectorGroup(GuiInspectorGroup* group)
{
   mParentGroup = group;
}

// Points the row at one field, or at one element of an array field when arrayIndex is given. The
// index is interned because the caller's text is a local string that ends before the row does.
// Field "skin" with index "2" gets the caption "skin2".
void GuiInspectorField::setField(const AbstractClassRep::Field* field, const char* arrayIndex)
{
   mField = field;
   mFieldArrayIndex = arrayIndex ? StringTable->insert(arrayIndex, true) : nullptr;
   if (!field)
      return;
   if (mFieldArrayIndex)
      mCaption = StringTable->insert(format("%s%s", field->pFieldname, mFieldArrayIndex).c_str(), true);
   else
      mCaption = field->pFieldname;
}

// The joined name of an array element must be spelled as inspectGroup spells its rowName, or
// findField would miss the row and a second one would be made. The pointer returned for an element
// lasts until the next call on this row, which rewrites mNameBuffer.
const char* GuiInspectorField::getFieldName()
{
   if (!mField)
      return "";
   if (!mFieldArrayIndex)
      return mField->pFieldname;
   mNameBuffer = format("%s%s", mField->pFieldname, mFieldArrayIndex);
   return mNameBuffer.c_str();
}

const char* GuiInspectorField::getData()
{
   if (!mField || !mTarget)
      return "";
   // The element is reached by the field's plain name and the index, not by the joined name that
   // getFieldName gives.
   return mTarget->getDataField(mField->pFieldname, mFieldArrayIndex);
}

void GuiInspectorField::setData(const char* text)
{
   if (!mField || !mTarget)
      return;
   // Interned before any hook runs, so the value stays valid even if the caller's text buffer is
   // changed or freed by script.
   InternedString value = StringTable->insert(text ? text : "", true);
   SimObjectPtr<SimObject> target = mTarget;
   target->beforeFieldsApplied();
   target->setDataField(mField->pFieldname, mFieldArrayIndex, value);
   updateValue(value);
   // The hooks may end with the target gone (a control that deletes itself
   // on wake): the pointer tells.
   if (target)
      target->afterFieldsApplied();
}

// Acts on text edits; a row whose control is of another kind is left as it is.
void GuiInspectorField::updateValue(const char* text)
{
   if (GuiTextEditCtrl* edit = dynamic_cast<GuiTextEditCtrl*>(mEdit.getObject()))
      edit->setText(text);
}

// Gives 0 when the row has no group or the group has no inspector.
U32 GuiInspectorField::inspectorId() const
{
   GuiInspectorGroup* group = getInspectorGroup();
   GuiInspector* inspector = group ? group->getInspector() : nullptr;
   return inspector ? inspector->getId() : 0;
}

// Builds the pop-up menu for rows that offer a choice; the caller adds the entries. The command
// assigns the chosen text to the target and then inspects the same target again, which refreshes
// the sheet. With target 1500, field skin, menu 1620 and inspector 1400 it reads 1500.skin =
// 1620.getText();1400.inspect(1500);
GuiPopUpMenuCtrl* GuiInspectorField::constructChoiceMenu()
{
   GuiPopUpMenuCtrl* menu = new GuiPopUpMenuCtrl;
   assignField(menu, "profile", "InspectorTypeEnumProfile");
   assignField(menu, "text", getData());
   // Registered before the command is put together, because the menu gets its id on registration.
   // The field name goes into the command as code, so a name that is no plain identifier leaves
   // the menu without a command.
   registerEdit(menu);
   if (mField && mTarget && SimObject::isIdentifier(mField->pFieldname))
      assignField(menu, "Command",
                  format("%u.%s = %u.getText();%u.inspect(%u);", mTarget->getId(), mField->pFieldname, menu->getId(),
                         inspectorId(), mTarget->getId()));
   return menu;
}

// The name holds the control's class and the target's id but not the field, as in
// IE_GuiTextEditCtrl_1500_Field. Text rows of one target therefore share it, and commands must
// address a control by its id.
void GuiInspectorField::registerEdit(GuiControl* edit)
{
   const std::string name = format("IE_%s_%u_Field", edit->getClassName(), mTarget ? mTarget->getId() : 0u);
   edit->registerObject(name.c_str());
}

// Makes the default control, a text edit that hands its text to the row's apply. Both the row and
// the edit need their ids by now: the row has its own because onAdd calls this after
// Parent::onAdd, the edit gets one from registerEdit.
GuiControl* GuiInspectorField::constructEditControl()
{
   GuiTextEditCtrl* edit = new GuiTextEditCtrl;
   assignField(edit, "profile", "GuiInspectorTextEditProfile");
   registerEdit(edit);
   const std::string command = format("%u.apply(%u.getText());", getId(), edit->getId());
   assignField(edit, "AltCommand", command);
   assignField(edit, "Validate", command);
   return edit;
}

bool GuiInspectorField::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A row without a target refuses its registration, and addRow then deletes it. The target and
   // group must therefore be set before the row is registered.
   if (!mTarget)
      return false;
   GuiControl* edit = constructEditControl();
   if (!edit)
      return false;
   mEdit = edit;
   addObject(edit);
   layoutEdit();
   GuiControlProfile* profile = nullptr;
   if (Sim::findObject("GuiInspectorFieldProfile", profile))
      setControlProfile(profile);
   // Filled in last, when mEdit is set; updateValue would find no control before that.
   updateValue(getData());
   return true;
}

// Puts the control in the right-hand box that onRender draws. With a row 200 wide and a caption of
// 80 it starts at 81 and is 115 wide, so it ends at 196 and leaves 4 pixels free.
void GuiInspectorField::layoutEdit()
{
   if (mEdit)
      mEdit->resizeControl(Point2I(captionWidth() + 1, 0), Point2I(mExtent.x - captionWidth() - 5, mExtent.y));
}

void GuiInspectorField::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resizeControl(newPosition, newExtent);
   layoutEdit();
}

void GuiInspectorField::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (profile) {
      const S32 c = captionWidth();
      renderFilledBorder(RectI(offset.x, offset.y, c, mExtent.y), profile->mBorderColor, profile->mFillColor);
      renderFilledBorder(RectI(offset.x + c + 1, offset.y, mExtent.x - c - 5, mExtent.y), profile->mBorderColor,
                         profile->mFillColor);
      if (GFont* font = profile->getFont()) {
         // The caption is clipped to its own column so that a long name does not run under the
         // edit control. When the column lies wholly outside the current clip nothing is drawn,
         // and otherwise the old clip is put back for the child controls.
         const RectI oldClip = xglGetClipRect();
         RectI clip(offset.x, offset.y, c, mExtent.y);
         if (clip.intersect(oldClip)) {
            xglSetClipRect(clip);
            xglSetModulationColor(profile->fontColor().toColorF());
            xglDrawText(font, Point2I(offset.x + 6, offset.y + (mExtent.y - S32(font->getHeight())) / 2), mCaption,
                        profile->mFontColors);
            xglSetClipRect(oldClip);
         }
      }
   }
   renderChildControls(offset, updateRect);
}

// ==========================================================================
// GuiInspectorGroup
// ==========================================================================
GuiInspectorGroup::GuiInspectorGroup()
{
   mPosition.set(0, 0);
   mExtent.set(200, 20);
   mCaption = StringTable->insert("", true);
   mCanSave = false;
   // Ticks drive the opening and closing that animateTo starts; between animations processTick
   // returns at once.
   setProcessTicks(true);
}

GuiInspectorGroup::GuiInspectorGroup(SimObject* target, const char* caption, GuiInspector* inspector)
   : GuiInspectorGroup()
{
   mTarget = target;
   mCaption = StringTable->insert(caption ? caption : "", true);
   mInspector = inspector;
}

void GuiInspectorGroup::declareFields()
{
   Parent::declareFields();
   addField("Caption", TypeString, Offset(mCaption, GuiInspectorGroup));
}

bool GuiInspectorGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   GuiStackControl* stack = new GuiStackControl;
   assignField(stack, "padding", "1.0");
   if (!stack->registerObject()) {
      // Nothing owns the stack before addObject, so a stack that fails to register is deleted
      // here.
      delete stack;
      return false;
   }
   addObject(stack);
   stack->resizeControl(Point2I(mChildIndent + 1, mCaptionHeight + 1),
                        Point2I(mExtent.x - mChildIndent - 1, mExtent.y - mCaptionHeight - 1));
   // Must be set before inspectGroup: addRow puts rows into mStack and would leave them without a
   // parent while it is null.
   mStack = stack;
   inspectGroup();
   return true;
}

// The stack follows the group only while it is open and at rest. A closed group is as high as its
// bar, which would ask for a stack height of -1, and getExpandedHeight needs the stack's full
// height to know how far to open again.
void GuiInspectorGroup::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resizeControl(newPosition, newExtent);
   if (mStack && mExpanded && !mAnimating)
      mStack->resizeControl(mStack->getPosition(),
                            Point2I(mExtent.x - mChildIndent - 1, mExtent.y - mCaptionHeight - 1));
}

// Reverses the layout of onAdd: a stack 60 high under a bar of 18 gives 79, with one pixel between
// them. A group without rows opens no further than its bar.
S32 GuiInspectorGroup::getExpandedHeight()
{
   if (mStack && mStack->size() > 0)
      return mStack->getExtent().y + mCaptionHeight + 1;
   return mCaptionHeight;
}

// Picks the row class for a console type, and gives null when the type names none, in which case
// inspectGroup uses a plain text row. The row returned is not registered and has no target yet.
GuiInspectorField* GuiInspectorGroup::findEditorFieldType(S32 typeId)
{
   ConsoleBaseType* type = ConsoleBaseType::getType(typeId);
   if (!type)
      return nullptr;
   if (type->isDatablockType())
      return new GuiInspectorDatablockField(type->getTypeClassName());
   const char* rowClass = type->getInspectorFieldType();
   if (!rowClass)
      return nullptr;
   ConsoleObject* object = AbstractClassRep::create(rowClass);
   if (GuiInspectorField* row = dynamic_cast<GuiInspectorField*>(object))
      return row;
   // The named class exists but is not a row, so the object made from it is dropped.
   delete object;
   return nullptr;
}

GuiInspectorField* GuiInspectorGroup::findField(const char* name)
{
   for (GuiInspectorField* row : mRows)
      if (row && sameNoCase(row->getFieldName(), name))
         return row;
   return nullptr;
}

// Takes over the row. Registration runs the row's onAdd, which builds its edit control; when that
// fails the row is already deleted on return and the caller must not touch it.
bool GuiInspectorGroup::addRow(GuiInspectorField* row)
{
   if (!row->registerObject()) {
      delete row;
      return false;
   }
   mRows.push_back(row);
   if (mStack)
      mStack->addObject(row);
   return true;
}

// Refreshes the rows that exist and makes the missing ones. The class's field list is flat, with
// start and end markers around each named group. For the list a, start Look, b, end Look, c, the
// group Look takes b, while General takes a and c.
bool GuiInspectorGroup::inspectGroup()
{
   if (!mTarget)
      return false;
   // A row's hooks may run script; the target is re-read after each.
   const bool isGeneral = sameNoCase(mCaption, "General");
   const bool hadRows = !mRows.empty();
   bool created = false;
   bool grabbing = false;
   const AbstractClassRep::FieldList& fields = mTarget->getClassRep()->getFieldList();
   for (U32 i = 0; i < fields.size() && mTarget; i++) {
      const AbstractClassRep::Field& field = fields[i];
      if (field.type == AbstractClassRep::StartGroupFieldType) {
         // General reacts to the markers of every group and so knows when it is inside one; a
         // named group reacts to its own.
         if (isGeneral || sameNoCase(field.pGroupname, mCaption))
            grabbing = true;
         continue;
      }
      if (field.type == AbstractClassRep::EndGroupFieldType) {
         if (isGeneral || sameNoCase(field.pGroupname, mCaption))
            grabbing = false;
         continue;
      }
      if (field.type == AbstractClassRep::DepricatedFieldType)
         continue;
      // For a named group grabbing means inside its markers, for General it means inside somebody
      // else's, hence the opposite tests.
      if (!((grabbing && !isGeneral) || (isGeneral && !grabbing)))
         continue;

      // A count below 2, zero included, is a single field with one row and no index. A field
      // "skin" of 3 elements gets the rows skin0, skin1 and skin2.
      const S32 elements = field.elementCount < 2 ? 1 : field.elementCount;
      for (S32 e = 0; e < elements; e++) {
         const bool isArray = field.elementCount >= 2;
         const std::string index = isArray ? format("%d", e) : std::string();
         const std::string rowName = isArray ? format("%s%d", field.pFieldname, e) : std::string(field.pFieldname);
         // A row that is already there gets the new value but keeps its control, so a refresh does
         // not destroy the box the user is working in.
         if (GuiInspectorField* existing = findField(rowName.c_str())) {
            existing->updateValue(existing->getData());
            continue;
         }
         GuiInspectorField* row = findEditorFieldType(field.type);
         if (row) {
            // A row made from its type knows neither target nor group, and its onAdd fails without
            // a target, so both are set before addRow registers it.
            row->setTarget(mTarget);
            row->setInspectorGroup(this);
         } else
            row = new GuiInspectorField(this, mTarget, &field);
         row->setField(&field, isArray ? index.c_str() : nullptr);
         if (addRow(row))
            created = true;
      }
   }
   // A pure refresh adds no rows, so the height stays as it is.
   if (hadRows && !created)
      return true;
   // An open group is fitted to its rows, and one without rows shrinks to its bar. A closed group
   // that has rows keeps its height.
   if (mExpanded && mExtent.y != getExpandedHeight())
      setHeight(getExpandedHeight());
   else if (mRows.empty() && mExtent.y != mCaptionHeight)
      setHeight(mCaptionHeight);
   setUpdate();
   return true;
}

// Starts a move to the given height, which processTick carries out. A call during a running move
// is ignored, so the target height and direction stay fixed until that move ends.
void GuiInspectorGroup::animateTo(S32 height)
{
   if (mAnimating || mExtent.y == height)
      return;
   mAnimateDestHeight = height;
   mCollapsing = mExtent.y > height;
   // Half the distance, rounded down. From 20 to 100 the step is 40: two ticks reach 60 and 100,
   // and a third finds the height reached and ends the move.
   mAnimateStep = S32(std::floor(std::abs(mExtent.y - height) * 0.5f));
   mAnimating = true;
}

void GuiInspectorGroup::processTick()
{
   if (!mAnimating)
      return;
   // A distance of one pixel halves to a step of 0, with which the height would never arrive.
   if (mAnimateStep == 0)
      mAnimateStep = 1;
   S32 height = mExtent.y;
   if (mCollapsing) {
      // A step that would pass the target lands on it instead, and the move ends in the same tick.
      // From 20 to 101 the step is 40, so the heights are 60, 100 and then 101.
      if (height < mAnimateDestHeight || height - mAnimateStep < mAnimateDestHeight)
         height = mAnimateDestHeight;
      if (height == mAnimateDestHeight) {
         mAnimating = false;
         // Shrinking to a smaller open height (a new field in an empty
         // dynamic group) leaves the group open: only the bar is closed.
         mExpanded = mAnimateDestHeight > mCaptionHeight;
      } else
         height -= mAnimateStep;
   } else {
      if (height > mAnimateDestHeight || height + mAnimateStep > mAnimateDestHeight)
         height = mAnimateDestHeight;
      if (height == mAnimateDestHeight) {
         mAnimating = false;
         mExpanded = true;
      } else
         height += mAnimateStep;
   }
   // The height is written directly, not through resizeControl, so the parent has to be told of
   // the change here.
   mExtent.y = height;
   if (GuiControl* parent = getParentControl())
      parent->childResized(this);
   setUpdate();
}

void GuiInspectorGroup::onMouseDown(const GuiEvent& event)
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   const RectI bar(mChildIndent, 0, mExtent.x - 4, mCaptionHeight);
   // The bar counts from mChildIndent rightwards. Clicks during a move are dropped.
   if (!bar.pointInRect(local) || mAnimating)
      return;
   if (mExpanded)
      animateTo(mCaptionHeight);
   else
      animateTo(getExpandedHeight());
}

// Draws the frame, the caption and the open or closed box. The profile and its font must exist;
// both onRender methods check that before calling.
void GuiInspectorGroup::renderGroup(Point2I offset)
{
   GuiControlProfile* profile = mProfile;
   const S32 w = mExtent.x;
   const S32 h = mExtent.y;
   const S32 L = mChildIndent;
   const S32 C = mCaptionHeight;
   GFont* font = profile->getFont();
   const S32 t = S32(std::floor((C - S32(font->getHeight())) / 2.0));
   renderFilledBorder(RectI(offset, mExtent), profile->mBorderColor, profile->mFillColor);
   // mExpanded changes when a move ends, so it is still false while the group opens and still true
   // while it closes. The extra test gives an opening group its white ground from the start.
   if (mExpanded || (mAnimating && !mCollapsing))
      xglDrawRectFill(RectI(offset.x + L, offset.y + C, w - L - 1, h - C - 1), ColorI(255, 255, 255, 255));
   xglSetModulationColor(profile->fontColor().toColorF());
   xglDrawText(font, Point2I(offset.x + L, offset.y + t), mCaption, profile->mFontColors);
   // The margin t centres the caption and also sets the box in from the edges. With a bar of 18
   // and a font of 12, t is 3, so the box starts 4 pixels in and is 10 high. Its two colours are
   // swapped when the group is closed.
   const RectI box(offset.x + t + 1, offset.y + t + 1, L - 2 * t - 2, C - 2 * t - 2);
   if (mExpanded)
      renderFilledBorder(box, profile->mBorderColorNA, profile->mFillColorNA);
   else
      renderFilledBorder(box, profile->mFillColorNA, profile->mBorderColorNA);
}

void GuiInspectorGroup::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile || !profile->getFont())
      return;
   renderGroup(offset);
   renderChildControls(offset, updateRect);
}

// ==========================================================================
// GuiInspectorDynamicGroup
// ==========================================================================
S32 GuiInspectorDynamicGroup::getExpandedHeight()
{
   if (mStack && mStack->size() > 0)
      return mStack->getExtent().y + mCaptionHeight + 1;
   // Even without rows an open group keeps 60 pixels below the bar, where the upright Add Field
   // label is drawn and clicked.
   return mCaptionHeight + 60;
}

// Unlike the base group it deletes its rows and builds them anew each time, so fields that were
// removed or renamed since the last call do not linger.
bool GuiInspectorDynamicGroup::inspectGroup()
{
   if (!mTarget)
      return false;
   for (GuiInspectorField* row : mRows)
      if (row)
         row->deleteObject();
   mRows.clear();
   if (DynamicFieldTable* table = mTarget->getFieldDictionary()) {
      // Names first: building a row may run script that changes the table.
      std::vector<InternedString> names;
      for (U32 i = 0; DynamicFieldTable::Entry* entry = table->getEntry(i); i++)
         names.push_back(entry->slotName);
      // The names are interned and stay valid when their entries go. A field that is gone by the
      // time its row is built shows an empty value.
      for (InternedString name : names)
         if (mTarget)
            addRow(new GuiInspectorDynamicField(this, mTarget, name));
   }
   if (mExpanded && mExtent.y != getExpandedHeight())
      setHeight(getExpandedHeight());
   setUpdate();
   return true;
}

// Gives the name as the table spells it, which may differ in case from the name asked for, or null
// when the table has no such field.
InternedString GuiInspectorDynamicGroup::findDynamicFieldEntry(const char* name)
{
   DynamicFieldTable* table = mTarget ? mTarget->getFieldDictionary() : nullptr;
   if (!table)
      return nullptr;
   for (U32 i = 0; DynamicFieldTable::Entry* entry = table->getEntry(i); i++)
      if (sameNoCase(entry->slotName, name))
         return entry->slotName;
   return nullptr;
}

GuiInspectorField* GuiInspectorDynamicGroup::findDynamicField(const char* name)
{
   for (GuiInspectorField* row : mRows)
      if (row && sameNoCase(row->getFieldName(), name))
         return row;
   return nullptr;
}

void GuiInspectorDynamicGroup::addDynamicField()
{
   if (!mTarget || !mStack) {
      Con::warnf("GuiInspectorDynamicGroup::addDynamicField - no target SimObject to add a dynamic field to.");
      return;
   }
   static const char* const kNewField = "NewDynamicField";
   Con::evaluatef("%u.%s = \"Default Value\";", mTarget->getId(), kNewField);
   // The script's outcome is not returned here, so the table is asked whether the field was really
   // made.
   InternedString entry = findDynamicFieldEntry(kNewField);
   if (!entry) {
      Con::warnf("GuiInspectorDynamicGroup::addDynamicField - Unable to locate new dynamic field");
      return;
   }
   // When the field was there before, as on a second click without a rename, it has its row
   // already and gets no other.
   if (findDynamicField(entry)) {
      Con::warnf("GuiInspectorDynamicGroup::addDynamicField - Dynamic Field already exists with name (%s)", entry);
      return;
   }
   if (!addRow(new GuiInspectorDynamicField(this, mTarget, entry)))
      return;
   // The open height is read after addRow has put the row into the stack. For the first row it can
   // be less than the 60 spare pixels of an empty group, and the group then shrinks but stays
   // open.
   animateTo(getExpandedHeight());
}

void GuiInspectorDynamicGroup::onRender(Point2I offset, const RectI& updateRect)
{
   GuiControlProfile* profile = mProfile;
   if (!profile || !profile->getFont())
      return;
   renderGroup(offset);
   if (mExpanded) {
      GFont* font = profile->getFont();
      const S32 fh = S32(font->getHeight());
      const RectI oldClip = xglGetClipRect();
      RectI clip = updateRect;
      if (clip.intersect(oldClip)) {
         xglSetClipRect(clip);
         xglSetModulationColor(profile->fontColor().toColorF());
         // The label is turned by 90 degrees, so its font height runs across the indent. With an
         // indent of 20 and a font of 12 it is drawn at x 16: a margin of 4 plus the 12, which
         // leaves 4 on the other side.
         xglDrawText(font, Point2I(offset.x + (mChildIndent - fh) / 2 + fh, offset.y + mCaptionHeight + 4),
                     "Add Field", profile->mFontColors, 9, -90.0f);
         xglSetClipRect(oldClip);
      }
   }
   renderChildControls(offset, updateRect);
}

void GuiInspectorDynamicGroup::onMouseDown(const GuiEvent& event)
{
   Parent::onMouseDown(event);
   GuiControlProfile* profile = mProfile;
   const S32 fh = (profile && profile->getFont()) ? S32(profile->getFont()->getHeight()) : 0;
   const Point2I local = globalToLocalCoord(event.mousePoint);
   // The strip starts 4 pixels below the bar that the parent method tests, so one click cannot
   // both toggle the group and add a field.
   const RectI strip((mChildIndent - fh) / 2, mCaptionHeight + 4, mChildIndent, mExtent.y);
   if (strip.pointInRect(local))
      addDynamicField();
}

// ==========================================================================
// GuiInspectorDynamicField
// ==========================================================================
GuiInspectorDynamicField::GuiInspectorDynamicField(GuiInspectorGroup* group, SimObject* target, InternedString fieldName)
   : GuiInspectorField(group, target, nullptr)
{
   // The base class's mField stays null for such a row, so getFieldName, getData and setData are
   // overridden to work from this name.
   mDynamicField = fieldName;
   mCaption = fieldName ? fieldName : StringTable->insert("", true);
}

const char* GuiInspectorDynamicField::getFieldName()
{
   return mDynamicField ? mDynamicField : "";
}

const char* GuiInspectorDynamicField::getData()
{
   if (!mTarget || !mDynamicField)
      return "";
   DynamicFieldTable* table = mTarget->getFieldDictionary();
   const char* value = table ? table->getFieldValue(mDynamicField) : nullptr;
   return value ? value : "";
}

void GuiInspectorDynamicField::setData(const char* text)
{
   if (!mTarget || !mDynamicField)
      return;
   // The text given is stored whole, with its escapes resolved as the edit
   // box shows them.
   std::string value = text ? text : "";
   collapseEscape(value.data());
   // collapseEscape shortens the text in place without telling the string. The four characters a,
   // backslash, n, b become three, and the size must follow.
   value.resize(Str::length(value.c_str()));
   mTarget->setDataField(mDynamicField, nullptr, value.c_str());
   updateValue(text);
}

bool GuiInspectorDynamicField::onAdd()
{
   if (!Parent::onAdd())
      return false;
   constructRenameControl();
   return true;
}

// Adds a name box and a delete button to the row, in the place where other rows show their
// caption. Each control is registered before a command uses its id.
void GuiInspectorDynamicField::constructRenameControl()
{
   GuiTextEditCtrl* rename = new GuiTextEditCtrl;
   assignField(rename, "profile", "GuiInspectorTextEditProfile");
   const std::string name =
      format("IE_%s_%u_%s_Rename", rename->getClassName(), mTarget ? mTarget->getId() : 0u, getFieldName());
   rename->registerObject(name.c_str());
   rename->setText(getFieldName());
   // The command tests for an empty box itself, so clearing the name does not call renameField.
   const std::string command = format("if( %u.getText() !$= \"\" ) %u.renameField(%u.getText());", rename->getId(),
                                      getId(), rename->getId());
   assignField(rename, "AltCommand", command);
   assignField(rename, "Validate", command);
   addObject(rename);
   mRenameEdit = rename;

   // The button's command sets the field to an empty text, which takes it out of the object, and
   // then inspects the same target again so that the rows are rebuilt without it.
   GuiBitmapButtonCtrl* button = new GuiBitmapButtonCtrl;
   assignField(button, "Bitmap", "common/gui/images/trashCan");
   assignField(button, "Text", "X");
   // The field's name goes into the command as code: only a plain identifier
   // may, so no name read from a file can run script on a click.
   if (mTarget && SimObject::isIdentifier(getFieldName()))
      assignField(button, "Command",
               format("%u.%s = \"\";%u.inspect(%u);", mTarget->getId(), getFieldName(), inspectorId(),
                      mTarget->getId()));
   button->registerObject();
   addObject(button);
   mDeleteButton = button;
   layoutRename();
}

// With a caption 80 wide and a row 20 high the button takes the first 16 pixels, 2 down and 16
// high, and the name box the 64 after it. The tests allow for a resize that comes before the
// controls are made.
void GuiInspectorDynamicField::layoutRename()
{
   const S32 c = captionWidth();
   if (mRenameEdit)
      mRenameEdit->resizeControl(Point2I(16, 0), Point2I(c - 16, mExtent.y));
   if (mDeleteButton)
      mDeleteButton->resizeControl(Point2I(0, 2), Point2I(16, mExtent.y - 4));
}

void GuiInspectorDynamicField::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   Parent::resizeControl(newPosition, newExtent);
   layoutRename();
}

// Draws the two boxes of a row but no caption, because the name box stands there.
void GuiInspectorDynamicField::onRender(Point2I offset, const RectI& updateRect)
{
   if (GuiControlProfile* profile = mProfile) {
      const S32 c = captionWidth();
      renderFilledBorder(RectI(offset.x, offset.y, c, mExtent.y), profile->mBorderColor, profile->mFillColor);
      renderFilledBorder(RectI(offset.x + c + 1, offset.y, mExtent.x - c - 5, mExtent.y), profile->mBorderColor,
                         profile->mFillColor);
   }
   renderChildControls(offset, updateRect);
}

// Renames by writing the value under the new name, making sure the table has it, and then blanking
// the old field. When a step before that fails, the old field and the row's name stay as they
// were.
void GuiInspectorDynamicField::renameField(const char* newName)
{
   GuiInspectorGroup* group = getInspectorGroup();
   if (!mTarget || !mDynamicField || !group || !mEdit) {
      Con::warnf("GuiInspectorDynamicField::renameField - No target object or dynamic field data found!");
      return;
   }
   // Only a plain identifier: the new name is written into the edit box's
   // command as code.
   if (!newName || !*newName || !SimObject::isIdentifier(newName)) {
      Con::warnf("GuiInspectorDynamicField::renameField - Invalid field name specified!");
      return;
   }
   // A change of case counts as the same name. The look-up ignores case, so writing the new
   // spelling and blanking the old one would blank the same field.
   if (sameNoCase(newName, mDynamicField))
      return;
   GuiInspectorDynamicGroup* dynamicGroup = dynamic_cast<GuiInspectorDynamicGroup*>(group);
   if (!dynamicGroup) {
      Con::warnf("GuiInspectorDynamicField::renameField - Unable to locate GuiInspectorDynamicGroup parent!");
      return;
   }
   // Copied, because getData can point into the field table, which the next writes change.
   const std::string value = getData();
   InternedString oldName = mDynamicField;
   mTarget->setDataField(StringTable->insert(newName), nullptr, value.c_str());
   InternedString entry = dynamicGroup->findDynamicFieldEntry(newName);
   if (!entry) {
      Con::warnf("GuiInspectorDynamicField::renameField - Unable to find new field!");
      return;
   }
   mTarget->setDataField(oldName, nullptr, "");
   mDynamicField = entry;
   mCaption = entry;
   // The value box now assigns to the new name directly. For target 1500, name speed and box 1620
   // the command is 1500.speed = 1620.getText();
   const std::string command = format("%u.%s = %u.getText();", mTarget->getId(), entry, mEdit->getId());
   assignField(mEdit, "AltCommand", command);
   assignField(mEdit, "Validate", command);
}

// ==========================================================================
// GuiInspectorDatablockField
// ==========================================================================
GuiInspectorDatablockField::GuiInspectorDatablockField(const char* className)
{
   setClassName(className);
}

// Looks the class up by name without case. When none matches, mDesiredClass stays null, no
// datablock fits it, and the menu comes out without entries.
void GuiInspectorDatablockField::setClassName(const char* className)
{
   mDesiredClass = nullptr;
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->nextClass)
      if (sameNoCase(rep->getClassName(), className)) {
         mDesiredClass = rep;
         return;
      }
   Con::warnf("GuiInspectorDatablockField::setClassName - no class '%s' found!", className ? className : "");
}

GuiControl* GuiInspectorDatablockField::constructEditControl()
{
   GuiPopUpMenuCtrl* menu = constructChoiceMenu();
   std::vector<std::string> names;
   if (SimDataBlockGroup* datablocks = Sim::getDataBlockGroup())
      for (U32 i = 0; i < datablocks->size(); i++) {
         SimObject* object = (*datablocks)[i];
         // A datablock without a name cannot be chosen by name.
         if (!object->getName() || !*object->getName())
            continue;
         // Walks from the object's own class up through its parents, so datablocks of derived
         // classes are offered too. The break keeps each object to one entry.
         for (AbstractClassRep* rep = object->getClassRep(); rep; rep = rep->getParentClass())
            if (rep == mDesiredClass) {
               names.push_back(object->getName());
               break;
            }
      }
   sortDescending(names);
   for (const std::string& name : names)
      menu->addEntry(name.c_str(), 0, 0);
   return menu;
}

// ==========================================================================
// GuiInspector
// ==========================================================================
GuiInspector::GuiInspector()
{
   mPadding = 1;
}

GuiInspector::~GuiInspector() = default;

void GuiInspector::parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent)
{
   if (GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParentControl())) {
      // Inside a scroll control the width leaves room for the bar and 4 pixels more: a new width
      // of 300 with a bar of 16 gives 280.
      setWidth(newParentExtent.x - scroll->getBarThickness() - 4);
      return;
   }
   Parent::parentResized(oldParentExtent, newParentExtent);
}

void GuiInspector::clearGroups()
{
   // The list is moved out first, so script run by a deletion finds mGroups empty and cannot
   // change the list being walked. The references clear themselves, which skips a group that went
   // together with an earlier one.
   std::vector<SimObjectPtr<GuiInspectorGroup>> groups;
   groups.swap(mGroups);
   for (GuiInspectorGroup* group : groups)
      if (group)
         group->deleteObject();
   restack();
}

GuiInspectorGroup* GuiInspector::findGroup(const char* caption) const
{
   for (GuiInspectorGroup* group : mGroups)
      if (group && sameNoCase(group->getCaption(), caption))
         return group;
   return nullptr;
}

void GuiInspector::inspect(const char* objectName)
{
   SimObject* object = Sim::findObject(objectName);
   if (!object) {
      // A warning is given when a positive number, meant as an id, finds nothing. Other names, the
      // empty one included, just clear the sheet.
      if (Str::toInt(objectName) > 0)
         Con::warnf("%s::inspect(): invalid object: %s", getClassName(), objectName);
      clearGroups();
      return;
   }
   inspectObject(object);
}

// Shows an object: the one already shown is refreshed in place, another gets a new set of groups.
// Without a canvas or an object nothing changes, and the old sheet stays.
void GuiInspector::inspectObject(SimObject* object)
{
   GuiCanvas* canvas = getRoot();
   if (!canvas || !object)
      return;
   // Building rows can move the keyboard focus, so its holder is remembered and gets it back at
   // the end if it still exists. The reference to this inspector tells whether the hooks left it
   // alive.
   SimObjectPtr<GuiControl> responder = canvas->getFirstResponder();
   SimObjectPtr<GuiInspector> self = this;
   // Every dynamic row has a delete button showing the same picture.
   GuiBitmapButtonCtrl::SharedPictures pictures;

   bool hasGroups = false;
   for (GuiInspectorGroup* group : mGroups)
      hasGroups = hasGroups || group;
   // After a miss cleared the sheet, the same object is built anew: there is
   // nothing left to refresh.
   if (object == mTarget.getObject() && hasGroups) {
      SimObjectPtr<SimObject> target = object;
      target->beforeFieldsApplied();
      if (target)
         target->afterFieldsApplied();
      // A copy is walked, because a row's hooks may inspect something else and replace mGroups
      // meanwhile.
      std::vector<SimObjectPtr<GuiInspectorGroup>> groups = mGroups;
      for (GuiInspectorGroup* group : groups)
         if (group)
            group->inspectGroup();
   } else {
      clearGroups();
      mTarget = object;
      // Watched before any group is built: if script deletes the target during the build,
      // onDeleteNotify clears mTarget, and the tests below stop the work.
      watchTarget(object);
      auto addGroup = [&](GuiInspectorGroup* group) {
         // Registering a group also fills it with rows. A group that refuses belongs to no parent
         // yet and is deleted here.
         if (!group->registerObject()) {
            delete group;
            return;
         }
         mGroups.push_back(group);
         addObject(group);
      };
      addGroup(new GuiInspectorGroup(object, "General", this));
      const AbstractClassRep::FieldList& fields = object->getClassRep()->getFieldList();
      // One group is made for each distinct name. A name that starts several sections gets a
      // single group, since inspectGroup gathers the fields of all sections with that name.
      for (U32 i = 0; i < fields.size() && mTarget; i++)
         if (fields[i].type == AbstractClassRep::StartGroupFieldType && !findGroup(fields[i].pGroupname))
            addGroup(new GuiInspectorGroup(object, fields[i].pGroupname, this));
      if (mTarget)
         addGroup(new GuiInspectorDynamicGroup(object, "Dynamic Fields", this));
      // General is made first and so stands in front. It is dropped when it has no rows, as for a
      // class that keeps its fields inside named groups, and the rest are stacked again.
      if (!mGroups.empty() && mGroups.front() && sameNoCase(mGroups.front()->getCaption(), "General") &&
          mGroups.front()->getRows().empty()) {
         GuiInspectorGroup* general = mGroups.front();
         mGroups.erase(mGroups.begin());
         general->deleteObject();
         restack();
      }
   }
   if (self && responder && canvas)
      canvas->setFirstResponderControl(responder);
}

// Keeps at most one delete notice: the old one is withdrawn before the new one is asked for, and
// the same object is not registered twice. Null just ends the watch.
void GuiInspector::watchTarget(SimObject* object)
{
   if (object == mWatched)
      return;
   if (mWatched)
      clearNotify(mWatched);
   mWatched = object;
   if (object)
      deleteNotify(object);
}

// Empties the sheet when its object is deleted. mWatched is cleared first, so nothing run by
// clearGroups can try to withdraw a notice from the object that is going.
void GuiInspector::onDeleteNotify(SimObject* object)
{
   if (object == mWatched) {
      mWatched = nullptr;
      mTarget = nullptr;
      clearGroups();
   }
   Parent::onDeleteNotify(object);
}

// Does nothing without a target. The name is interned with its case as given.
void GuiInspector::setObjectName(const char* name)
{
   if (mTarget)
      mTarget->assignName(StringTable->insert(name, true));
}
