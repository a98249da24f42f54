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

// Makes each call of the tab-separated `%calls` ("setValue(0)") on `%control`
// when it has that method; a call after a class name and ":"
// ("GuiGraphCtrl:addDatum(0, 1)") only when it is of that class.
function guiKindsCall(%control, %calls)
{
   $GuiKinds::target = %control;
   for (%c = 0; %c < getFieldCount(%calls); %c++) {
      %call = getField(%calls, %c);
      %colon = strstr(%call, ":");
      if (%colon >= 0) {
         if (!%control.isMemberOfClass(getSubStr(%call, 0, %colon)))
            continue;
         %call = getSubStr(%call, %colon + 1, strlen(%call));
      }
      if (%control.isMethod(getSubStr(%call, 0, strstr(%call, "("))))
         eval("$GuiKinds::target." @ %call @ ";");
   }
}
