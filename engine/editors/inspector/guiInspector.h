#pragma once
// The editors' property sheet: a stack of collapsible groups, one per field
// group of the inspected object's class, each a stack of rows; a row shows a
// caption and an edit control that writes the field back. A last group holds
// the object's dynamic fields, which can be added, renamed and deleted.
#include <string>
#include <vector>

#include "gui/containers/guiStackCtrl.h"
#include "gui/utility/guiTickCtrl.h"

class GuiPopUpMenuCtrl;

class GuiInspector;
class GuiInspectorGroup;

/// Text made safe to stand inside a quoted script literal.
std::string inspectorScriptLiteral(const char* text);

/// One row: caption column and edit control; the base of every row type.
class GuiInspectorField : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// Share of the row width the caption column takes.
   static constexpr F32 kCaptionShare = 0.35f;

   GuiInspectorField();
   GuiInspectorField(GuiInspectorGroup* group, SimObject* target, const AbstractClassRep::Field* field);
   DECLARE_CONOBJECT(GuiInspectorField);
   static void declareFields();

   bool onAdd() override;
   /// Lays the edit control out in the row's extent: a move alone changes
   /// nothing else.
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   using QuietMovesOf = GuiInspectorField;
   void onRender(Point2I offset, const RectI& updateRect) override;

   virtual void setTarget(SimObject* object);
   virtual void setInspectorGroup(GuiInspectorGroup* group);
   virtual void setField(const AbstractClassRep::Field* field, const char* arrayIndex);
   virtual GuiControl* constructEditControl();
   virtual void updateValue(const char* text);
   virtual const char* getFieldName();
   virtual void setData(const char* text);
   virtual const char* getData();

   InternedString getCaption() const { return mCaption; }
   SimObject* getTarget() const { return mTarget; }
   GuiInspectorGroup* getInspectorGroup() const;
   const AbstractClassRep::Field* getField() const { return mField; }
   GuiControl* getEditControl() const { return mEdit; }

protected:
   /// The width of the caption column.
   S32 captionWidth() const { return S32(mExtent.x * kCaptionShare); }
   /// Places the edit control right of the caption column.
   void layoutEdit();
   /// The registered name of an edit control: "IE_<class>_<target id>_Field".
   void registerEdit(GuiControl* edit);
   /// The inspector that owns this row's group (its id for commands), or 0.
   U32 inspectorId() const;
   /// A registered pop-up showing the field's text, whose choice is written
   /// to the field and the target inspected again.
   GuiPopUpMenuCtrl* constructChoiceMenu();

   InternedString mCaption = nullptr;
   /// The group (held as a control: the class is declared below).
   SimObjectPtr<GuiControl> mParentGroup;
   SimObjectPtr<SimObject> mTarget;
   const AbstractClassRep::Field* mField = nullptr;
   InternedString mFieldArrayIndex = nullptr;
   SimObjectPtr<GuiControl> mEdit;
   /// getFieldName's text for an array element.
   std::string mNameBuffer;
};

/// One collapsible group of rows with a caption bar.
class GuiInspectorGroup : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   GuiInspectorGroup();
   GuiInspectorGroup(SimObject* target, const char* caption, GuiInspector* inspector);
   DECLARE_CONOBJECT(GuiInspectorGroup);
   static void declareFields();

   bool onAdd() override;
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   void processTick() override;

   virtual S32 getExpandedHeight();
   virtual GuiInspectorField* findEditorFieldType(S32 typeId);
   virtual GuiInspectorField* findField(const char* name);
   virtual bool inspectGroup();

   void animateTo(S32 height);
   void setTarget(SimObject* target) { mTarget = target; }
   SimObject* getTarget() const { return mTarget; }
   GuiInspector* getInspector() const { return mInspector; }
   InternedString getCaption() const { return mCaption; }
   GuiStackControl* getStack() const { return mStack; }
   const std::vector<SimObjectPtr<GuiInspectorField>>& getRows() const { return mRows; }
   bool isExpanded() const { return mExpanded; }
   bool isAnimating() const { return mAnimating; }
   S32 getCaptionHeight() const { return mCaptionHeight; }
   S32 getChildIndent() const { return mChildIndent; }

protected:
   /// Registers a new row, then lists it and stacks it; false (the row
   /// freed) when it could not be registered.
   bool addRow(GuiInspectorField* row);
   /// Draws the bar, the row area, the caption and the open/closed box.
   void renderGroup(Point2I offset);

   InternedString mCaption;
   S32 mChildIndent = 18;
   S32 mCaptionHeight = 18;
   bool mExpanded = true;
   bool mAnimating = false;
   bool mCollapsing = true;
   S32 mAnimateDestHeight = 18;
   S32 mAnimateStep = 1;
   SimObjectPtr<SimObject> mTarget;
   SimObjectPtr<GuiInspector> mInspector;
   std::vector<SimObjectPtr<GuiInspectorField>> mRows;
   SimObjectPtr<GuiStackControl> mStack;
};

/// The group of the target's dynamic fields, with an "Add Field" strip.
class GuiInspectorDynamicGroup : public GuiInspectorGroup
{
   typedef GuiInspectorGroup Parent;

public:
   GuiInspectorDynamicGroup() = default;
   GuiInspectorDynamicGroup(SimObject* target, const char* caption, GuiInspector* inspector)
      : Parent(target, caption, inspector)
   {
   }
   DECLARE_CONOBJECT(GuiInspectorDynamicGroup);

   void onRender(Point2I offset, const RectI& updateRect) override;
   void onMouseDown(const GuiEvent& event) override;
   S32 getExpandedHeight() override;
   bool inspectGroup() override;

   /// The name of the target's dynamic field of that name (letter case
   /// ignored), as the table holds it; null when none.
   virtual InternedString findDynamicFieldEntry(const char* name);
   virtual GuiInspectorField* findDynamicField(const char* name);
   void addDynamicField();
};

/// A dynamic-field row: a rename box, a delete button and the value.
class GuiInspectorDynamicField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   GuiInspectorDynamicField() = default;
   GuiInspectorDynamicField(GuiInspectorGroup* group, SimObject* target, InternedString fieldName);
   DECLARE_CONOBJECT(GuiInspectorDynamicField);

   bool onAdd() override;
   /// Lays the rename box and delete button out too, in the row's extent.
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   using QuietMovesOf = GuiInspectorDynamicField;
   void onRender(Point2I offset, const RectI& updateRect) override;
   const char* getFieldName() override;
   void setData(const char* text) override;
   const char* getData() override;

   void constructRenameControl();
   void renameField(const char* newName);
   GuiControl* getRenameEdit() const { return mRenameEdit; }
   GuiControl* getDeleteButton() const { return mDeleteButton; }

protected:
   void layoutRename();

   SimObjectPtr<GuiControl> mRenameEdit;
   SimObjectPtr<GuiControl> mDeleteButton;
   /// The dynamic field's name; its value is read from the target each time.
   InternedString mDynamicField = nullptr;
};

/// A row for a datablock-reference field: the datablocks of one class in a
/// pop-up.
class GuiInspectorDatablockField : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   GuiInspectorDatablockField() = default;
   explicit GuiInspectorDatablockField(const char* className);
   DECLARE_CONOBJECT(GuiInspectorDatablockField);

   void setClassName(const char* className);
   GuiControl* constructEditControl() override;
   AbstractClassRep* getDesiredClass() const { return mDesiredClass; }

protected:
   AbstractClassRep* mDesiredClass = nullptr;
};

/// The sheet: a vertical stack of groups.
class GuiInspector : public GuiStackControl
{
   typedef GuiStackControl Parent;

public:
   GuiInspector();
   ~GuiInspector() override;
   DECLARE_CONOBJECT(GuiInspector);

   void parentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;

   void inspectObject(SimObject* object);
   /// The script method's lookup: a miss clears the sheet.
   void inspect(const char* objectName);
   void clearGroups();
   /// Renames the target, if any.
   void setObjectName(const char* name);
   SimObject* getInspectObject() const { return mTarget; }
   const std::vector<SimObjectPtr<GuiInspectorGroup>>& getGroups() const { return mGroups; }
   GuiInspectorGroup* findGroup(const char* caption) const;

protected:
   /// The inspected object is gone: its rows would show nothing and write
   /// nowhere, so the sheet empties.
   void onDeleteNotify(SimObject* object) override;
   /// Asks to be told when `object` is deleted, and no longer about the
   /// object watched before.
   void watchTarget(SimObject* object);

   std::vector<SimObjectPtr<GuiInspectorGroup>> mGroups;
   SimObjectPtr<SimObject> mTarget;
   SimObject* mWatched = nullptr;
};
