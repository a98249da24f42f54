/*
 * Builds the edit controls of inspector rows that serve one console type, and records on those
 * types which row class to use. The declareFields methods do the recording through mapType. Later
 * constructEditControl makes a control whose script command names the row by id, so a choice, a
 * click or a picked value comes back through the row's apply method to setData, which writes the
 * field. Rows with a button share their construction and layout through GuiInspectorButtonRow.
 */
#include "editors/inspector/guiInspectorTypes.h"

#include <algorithm>
#include <cstdio>

#include "base/str.h"
#include "editors/inspector/guiInspectorText.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "gui/buttons/guiCheckBoxCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/editing/guiTextEditCtrl.h"
#include "gui/menus/guiPopUpMenuCtrl.h"
#include "script/consoleTypes.h"
#include "sim/simDictionary.h"

IMPLEMENT_CONOBJECT(GuiInspectorTypeEnum);
IMPLEMENT_CONOBJECT(GuiInspectorTypeGuiProfile);
IMPLEMENT_CONOBJECT(GuiInspectorTypeCheckBox);
IMPLEMENT_CONOBJECT(GuiInspectorTypeFileName);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColor);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorI);
IMPLEMENT_CONOBJECT(GuiInspectorTypeColorF);

namespace
{
using GuiInspectorText::assignField;
using GuiInspectorText::format;

/// Names the row class of a console type.
void mapType(S32 typeId, const char* rowClass)
{
   // A type id with no registered console type is skipped, and nothing is mapped.
   if (ConsoleBaseType* type = ConsoleBaseType::getType(typeId))
      type->setInspectorFieldType(rowClass);
}
}

// ==========================================================================
// Enumerations
// ==========================================================================
void GuiInspectorTypeEnum::declareFields()
{
   Parent::declareFields();
   mapType(TypeEnum, "GuiInspectorTypeEnum");
}

GuiControl* GuiInspectorTypeEnum::constructEditControl()
{
   GuiPopUpMenuCtrl* menu = constructChoiceMenu();
   // Entries pair each label with its enum index. A field without a table still gets a menu, which
   // then has no entries.
   if (mField && mField->table)
      for (S32 i = 0; i < mField->table->size; i++)
         menu->addEntry(mField->table->table[i].label, mField->table->table[i].index, 0);
   return menu;
}

void GuiInspectorTypeEnum::updateValue(const char* text)
{
   // The edit control may be gone or be of another class; the cast then gives null and the text is
   // left alone.
   if (GuiTextCtrl* menu = dynamic_cast<GuiTextCtrl*>(mEdit.getObject()))
      menu->setText(text);
}

void GuiInspectorTypeEnum::setData(const char* text)
{
   if (!mField || !mTarget)
      return;
   // Null text is stored as an empty string. The menu is then set to the text passed in, not to a
   // value read back from the target.
   mTarget->setDataField(mField->pFieldname, nullptr, text ? text : "");
   updateValue(text ? text : "");
}

const char* GuiInspectorTypeEnum::getData()
{
   if (!mField || !mTarget)
      return "";
   return mTarget->getDataField(mField->pFieldname, nullptr);
}

// ==========================================================================
// GUI profiles
// ==========================================================================
void GuiInspectorTypeGuiProfile::declareFields()
{
   // The parent call maps TypeEnum again under the same class name, so the repeat changes nothing.
   Parent::declareFields();
   mapType(TypeGuiProfile, "GuiInspectorTypeGuiProfile");
}

GuiControl* GuiInspectorTypeGuiProfile::constructEditControl()
{
   GuiPopUpMenuCtrl* menu = new GuiPopUpMenuCtrl;
   assignField(menu, "profile", "InspectorTypeEnumProfile");
   assignField(menu, "text", getData());
   // The menu must be registered before its command is built, because the command contains the id
   // that registration gives it.
   registerEdit(menu);
   assignField(menu, "Command", format("%u.apply(%u.getText());", getId(), menu->getId()));
   std::vector<std::string> names;
   SimSet* group = nullptr;
   // Without a GuiDataGroup the list stays empty and the menu shows just the current value.
   if (Sim::findObject("GuiDataGroup", group))
      for (U32 i = 0; i < group->size(); i++) {
         GuiControlProfile* profile = dynamic_cast<GuiControlProfile*>((*group)[i]);
         // A choice is written back by name, so a profile without one could not be selected and is
         // left out.
         if (profile && profile->getName())
            names.push_back(profile->getName());
      }
   // Comparing with > 0 sorts in descending order, ignoring letter case: "b" comes before "A".
   std::sort(names.begin(), names.end(),
             [](const std::string& a, const std::string& b) { return Str::compareNoCase(a.c_str(), b.c_str()) > 0; });
   // Every entry has id 0, since the command reads the chosen text and not the id.
   for (const std::string& name : names)
      menu->addEntry(name.c_str(), 0, 0);
   return menu;
}

// ==========================================================================
// Check boxes
// ==========================================================================
void GuiInspectorTypeCheckBox::declareFields()
{
   Parent::declareFields();
   mapType(TypeBool, "GuiInspectorTypeCheckBox");
}

GuiControl* GuiInspectorTypeCheckBox::constructEditControl()
{
   GuiCheckBoxCtrl* box = new GuiCheckBoxCtrl;
   assignField(box, "profile", "InspectorTypeCheckboxProfile");
   assignField(box, "text", "");
   registerEdit(box);
   assignField(box, "Command", format("%u.apply(%u.getValue());", getId(), box->getId()));
   // The state is set from the field's current text after registration, so the box opens showing
   // the stored value.
   box->setScriptValue(getData());
   return box;
}

// ==========================================================================
// Text box with a button
// ==========================================================================
GuiControl* GuiInspectorButtonRow::constructWithButton(const std::string& command)
{
   // The qualified name matters: the overrides of constructEditControl call this method, so a
   // virtual call here would recurse without end.
   GuiControl* edit = GuiInspectorField::constructEditControl();
   GuiButtonCtrl* button = new GuiButtonCtrl;
   assignField(button, "text", "...");
   assignField(button, "Profile", "GuiInspectorTypeFileNameProfile");
   assignField(button, "Command", command);
   // The button becomes a child of the row once it is registered. If registration fails it is
   // freed here, mBrowseButton stays null, and the row works as a plain text box.
   if (button->registerObject()) {
      addObject(button);
      mBrowseButton = button;
   } else
      delete button;
   layoutButtonRow();
   return edit;
}

void GuiInspectorButtonRow::layoutButtonRow()
{
   // In the row's own coordinates: the button belongs to the row, whatever
   // place the stack gives the row.
   const S32 c = captionWidth() - 2;
   // For a row 310 wide the caption takes 108, so c is 106: the text box starts at 107 with width
   // 179, and the button starts at 284 with width 20.
   if (mEdit)
      mEdit->resizeControl(Point2I(c + 1, 0), Point2I(mExtent.x - c - 25, mExtent.y));
   if (mBrowseButton)
      mBrowseButton->resizeControl(Point2I(mExtent.x - 26, 2), Point2I(20, mExtent.y - 4));
}

void GuiInspectorButtonRow::resizeControl(const Point2I& newPosition, const Point2I& newExtent)
{
   // The parent goes first because it updates the extent and places the text box as if there were
   // no button; the second layout then narrows the box to make room.
   Parent::resizeControl(newPosition, newExtent);
   layoutButtonRow();
}

void GuiInspectorTypeFileName::declareFields()
{
   Parent::declareFields();
   mapType(TypeFilename, "GuiInspectorTypeFileName");
}

GuiControl* GuiInspectorTypeFileName::constructEditControl()
{
   // The value is outside text: it goes into the call as an escaped literal.
   return constructWithButton(
      format("getLoadFilename(\"*.*\", \"%u.apply\", \"%s\");", getId(), inspectorScriptLiteral(getData()).c_str()));
}

void GuiInspectorTypeColor::declareFields()
{
   // No type is mapped here; the two derived colour classes map their own.
   Parent::declareFields();
}

GuiControl* GuiInspectorTypeColor::constructEditControl()
{
   // The derived constructors set the picker function's name. A row without one falls back to the
   // plain text box.
   if (!mColorFunction)
      return GuiInspectorField::constructEditControl();
   return constructWithButton(
      format("%s(\"%s\", \"%u.apply\");", mColorFunction, inspectorScriptLiteral(getData()).c_str(), getId()));
}

GuiInspectorTypeColorI::GuiInspectorTypeColorI()
{
   mColorFunction = StringTable->insert("getColorI", true);
}

void GuiInspectorTypeColorI::declareFields()
{
   Parent::declareFields();
   mapType(TypeColorI, "GuiInspectorTypeColorI");
}

GuiInspectorTypeColorF::GuiInspectorTypeColorF()
{
   mColorFunction = StringTable->insert("getColorF", true);
}

void GuiInspectorTypeColorF::declareFields()
{
   Parent::declareFields();
   mapType(TypeColorF, "GuiInspectorTypeColorF");
}
