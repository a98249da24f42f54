#pragma once
// The GUI editor lives above the framework, yet a few controls (the tab book
// and its pages) must hand it their design-time clicks. While an editor is
// awake it installs itself here; the controls read it through these calls and
// never include the editor.
class GuiControl;

class GuiEditorHook
{
public:
   virtual ~GuiEditorHook() = default;
   /// The container whose children are being edited (null until first needed).
   virtual GuiControl* getCurrentAddSet() = 0;
   /// Replaces the editor's selection with this one control.
   virtual void setSelection(GuiControl* control) = 0;
};

namespace GuiEditor
{
/// Installs the awake editor (null when it sleeps); sets the awake flag with it.
void setActiveGuiEditor(GuiEditorHook* editor);
/// The editor that woke last, while it is awake; else null.
GuiEditorHook* activeGuiEditor();
/// True while an editor is awake.
bool guiEditorAwake();
}
