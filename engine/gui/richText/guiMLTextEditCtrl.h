#pragma once
// The editor for text with markup: the markup is edited as plain characters
// and every edit lays the text out again on the next frame.
#include "gui/richText/guiMLTextCtrl.h"

class GuiMLTextEditCtrl : public GuiMLTextCtrl
{
   typedef GuiMLTextCtrl Parent;

public:
   GuiMLTextEditCtrl();
   ~GuiMLTextEditCtrl() override;
   DECLARE_CONOBJECT(GuiMLTextEditCtrl);
   static void declareFields();

   /// Never shorter than the parent, so clicks below the text still land.
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onKeyDown(const GuiEvent& event) override;

protected:
   void removeSelection();
   bool handleDeletion(const GuiEvent& event);
   bool handleMove(const GuiEvent& event);
   bool handleCharacter(const GuiEvent& event);
   Line* cursorLine();

   InternedString mEscapeCommand;
};
