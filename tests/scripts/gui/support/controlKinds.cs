// Every kind of control a game can make, for the tests that put each one
// through the same paces.

$GuiKinds::all =
   "GuiControl GuiArrayCtrl GuiAutoScrollCtrl GuiBackgroundCtrl GuiBitmapBorderCtrl GuiBitmapButtonCtrl " @
   "GuiBitmapButtonTextCtrl GuiBitmapCtrl GuiBorderButtonCtrl GuiBubbleTextCtrl GuiButtonBaseCtrl GuiButtonCtrl " @
   "GuiCheckBoxCtrl GuiChunkedBitmapCtrl GuiColorPickerCtrl GuiConsole GuiConsoleEditCtrl GuiConsoleTextCtrl " @
   "GuiControlArrayControl GuiControlListPopUp GuiDirectoryFileListCtrl GuiDirectoryTreeCtrl " @
   "GuiDragAndDropControl GuiDynamicCtrlArrayControl GuiEditCtrl GuiEditorRuler GuiEffectCanvas " @
   "GuiFadeinBitmapCtrl GuiFilterCtrl GuiFormCtrl GuiFrameSetCtrl GuiGraphCtrl GuiIconButtonCtrl " @
   "GuiInputCtrl GuiInspector GuiListBoxCtrl GuiMLTextCtrl GuiMLTextEditCtrl GuiMenuBar GuiMessageVectorCtrl " @
   "GuiMouseEventCtrl GuiPaneControl GuiParticleGraphCtrl GuiPopUpMenuCtrl GuiPopUpMenuCtrlEx GuiProgressCtrl " @
   "GuiRadioCtrl GuiRolloutCtrl GuiScriptNotifyCtrl GuiScrollCtrl GuiSeparatorCtrl GuiSliderCtrl " @
   "GuiStackControl GuiTabBookCtrl GuiTabPageCtrl GuiTextCtrl GuiTextEditCtrl GuiTextEditSliderCtrl " @
   "GuiTextListCtrl GuiTheoraCtrl GuiTickCtrl GuiToolboxButtonCtrl GuiTreeViewCtrl GuiVectorFieldCtrl " @
   "GuiWindowCtrl plxSceneWindow LevelBuilderSceneWindow";
