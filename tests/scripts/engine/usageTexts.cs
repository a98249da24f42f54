// A call with the wrong number of arguments answers with the usage of what
// it called, never with an empty "usage: " line: functions, methods of the
// engine's classes, methods two classes share and those of 2D method tables.

function checkUsage(%call, %usage)
{
   checkEq(%call @ " shows its usage", getRecord(captureOutput(%call @ ";"), 1), "<input> (1): usage: " @ %usage);
}

checkUsage("toggleFullScreen(1)", "() Switches between the window and full screen.");
checkUsage("GuiControl::setExtent(100)", "(width, height) Resizes the control.");
checkUsage("GuiControl::getValue(1, 2)", "() The control's value: a text control's text, a check box's 0 or 1.");
checkUsage("GuiCanvas::showCursor(1, 2)", "() Shows the mouse cursor.");
checkUsage("GuiPopUpMenuCtrlEx::getText(1, 2)", "() The text shown in the closed menu.");
checkUsage("plxTrigger::getEnterCallback(1, 2)", "() Whether onEnter is raised.");
checkDone();
