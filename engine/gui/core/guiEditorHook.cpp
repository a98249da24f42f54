/*
 * Keeps one unowned pointer to the installed editor, with an awake flag derived from it at each
 * change.
 */
#include "gui/core/guiEditorHook.h"

namespace
{
GuiEditorHook* gActiveGuiEditor = nullptr;
bool gGuiEditorAwake = false;
}

void GuiEditor::setActiveGuiEditor(GuiEditorHook* editor)
{
   gActiveGuiEditor = editor;
   gGuiEditorAwake = editor != nullptr;
}

GuiEditorHook* GuiEditor::activeGuiEditor()
{
   return gActiveGuiEditor;
}

bool GuiEditor::guiEditorAwake()
{
   return gGuiEditorAwake;
}
