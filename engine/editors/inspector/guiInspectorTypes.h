#pragma once
// Inspector rows with edit controls made for one console type: a pop-up of
// enumeration labels or of GUI profiles, a check box, a text box with a file
// browse button or a colour-picker button. Each class names itself as the
// row of its type when its class representation initialises.
#include "editors/inspector/guiInspector.h"

class GuiInspectorTypeEnum : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeEnum);
   static void declareFields();

   GuiControl* constructEditControl() override;
   void updateValue(const char* text) override;
   void setData(const char* text) override;
   const char* getData() override;
};

class GuiInspectorTypeGuiProfile : public GuiInspectorTypeEnum
{
   typedef GuiInspectorTypeEnum Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeGuiProfile);
   static void declareFields();

   GuiControl* constructEditControl() override;
};

class GuiInspectorTypeCheckBox : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeCheckBox);
   static void declareFields();

   GuiControl* constructEditControl() override;
};

/// A text box with a button at the right end of the row.
class GuiInspectorButtonRow : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   GuiControl* getBrowseButton() const { return mBrowseButton; }

protected:
   /// The base text box plus the button running `command`.
   GuiControl* constructWithButton(const std::string& command);
   void layoutButtonRow();

   SimObjectPtr<GuiControl> mBrowseButton;
};

class GuiInspectorTypeFileName : public GuiInspectorButtonRow
{
   typedef GuiInspectorButtonRow Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeFileName);
   static void declareFields();

   GuiControl* constructEditControl() override;
};

class GuiInspectorTypeColor : public GuiInspectorButtonRow
{
   typedef GuiInspectorButtonRow Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeColor);
   static void declareFields();

   GuiControl* constructEditControl() override;
   InternedString getColorFunction() const { return mColorFunction; }

protected:
   InternedString mColorFunction = nullptr;
};

class GuiInspectorTypeColorI : public GuiInspectorTypeColor
{
   typedef GuiInspectorTypeColor Parent;

public:
   GuiInspectorTypeColorI();
   DECLARE_CONOBJECT(GuiInspectorTypeColorI);
   static void declareFields();
};

class GuiInspectorTypeColorF : public GuiInspectorTypeColor
{
   typedef GuiInspectorTypeColor Parent;

public:
   GuiInspectorTypeColorF();
   DECLARE_CONOBJECT(GuiInspectorTypeColorF);
   static void declareFields();
};
