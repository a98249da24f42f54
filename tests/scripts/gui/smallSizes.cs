// Sizes come from scripts, and so do the counts, cell sizes, steps and
// ranges a control lays its parts out by: every control kind, holding a
// child that shrinks with it down to no width (minExtent "0 18"), squeezed to
// nothing, to a sliver narrower than its bars and frames (a scroll control
// 6 wide), to a few pixels and back, with each such number set to 0 or to
// equal ends, lays out, draws and takes the pointer without a division by 0
// (which ends the process) and without a quotient past the range (the
// sanitized build stops at the first).

exec("gui/support/guiCheck.cs");
exec("gui/support/pieceSkin.cs");
exec("gui/support/controlKinds.cs");

// Width and height: none, one pixel, slivers across and down, about a bar
// and a frame, and room again.
$SmallSizes::extents = "0 0" TAB "1 1" TAB "6 231" TAB "231 6" TAB "0 40" TAB "40 0" TAB "17 17" TAB "33 33" TAB
                       "120 90";

// Fields holding a size, a count, a step or a range, at 0, at equal ends or
// at a margin larger than the control (set on every kind: a field a kind
// does not declare is only a note on it).
$SmallSizes::fields = "colCount 0" TAB "colSize 0" TAB "rowSize 0" TAB "colSpacing -40" TAB "rowSpacing -40" TAB
                      "colSizes 0" TAB "columns 0" TAB "rows 0" TAB "ticks 0" TAB "range 3 3" TAB
                      "childMargin 500 500" TAB "tabSize 0" TAB "itemHeight 0" TAB "lineSpacing 0" TAB
                      "maxLength 0" TAB "maxChars 0" TAB "numLevels 0" TAB "textMargin 0" TAB "TabHeight 0" TAB
                      "MinTabWidth 0" TAB "TabMargin 0" TAB "Padding -40" TAB "borderWidth 0" TAB "fudgeFactor 0" TAB
                      "increment 0" TAB "buttonMargin 0 0" TAB "maxPopupHeight 0" TAB "DefaultHeight 0" TAB
                      "renderMargin 0" TAB "lineContinuedIndex 0" TAB "fadeinTime 0" TAB "fadeoutTime 0" TAB
                      "waitTime 0" TAB "historySize 0" TAB "BorderMargin 0" TAB "LeftMargin 0" TAB "minSize 0 0";

// Methods that fill a control or take a size, a step or a place, called on
// every control that has them (guiKindsCall).
$SmallSizes::calls = "addRow(1, \"one\")" TAB "addRow(2, \"two\")" TAB "addItem(\"item\")" TAB
                     "GuiPopUpMenuCtrl:add(\"item\", 1)" TAB "GuiPopUpMenuCtrlEx:add(\"item\", 1)" TAB
                     "insertItem(0, \"item\")" TAB "addPage()" TAB
                     "setText(\"a text\")" TAB "setScrollPosition(1, 1)" TAB "scrollToBottom()" TAB
                     "scrollVisible(1)" TAB "setSelectedRow(1)" TAB "setSelectorPos(\"0 0\")" TAB
                     "setColumnOffset(1, 0)" TAB "setRowOffset(1, 0)" TAB "addColumn()" TAB "updateStack()" TAB
                     "refresh()" TAB "setCurrentCameraZoom(0)" TAB "setCurrentCameraArea(\"0 0 0 0\")" TAB
                     "setValue(0)" TAB "setCursorPos(1)" TAB "setViewLimitOn(\"0 0 0 0\")" TAB
                     "setTargetCameraZoom(0)" TAB "setCameraInterpolationTime(0)" TAB "startCameraMove()" TAB
                     "setSceneGraph(SmallScene)" TAB "setCurrentCameraPosition(0, 0, 0, 0)" TAB
                     "GuiParticleGraphCtrl:setGraphMin(0, 1, 1)" TAB "GuiParticleGraphCtrl:setGraphMax(0, 1, 1)" TAB
                     "GuiParticleGraphCtrl:addPlotPoint(0, 1, 1)" TAB "GuiGraphCtrl:addDatum(0, 1)" TAB
                     "GuiFilterCtrl:setValue(0.5)";

// One kind with `%profile`: an outer control that may shrink to nothing,
// its first child stretching with it down to no width, then one of its own
// kind and a text list inside it.
function makeSmall(%class, %profile)
{
   %make = "return new " @ %class @ "() { profile = " @ %profile @ "; minExtent = \"0 0\"; text = \"small\"; };";
   %control = eval(%make);
   if (!isObject(%control) || !%control.isMemberOfClass("GuiControl"))
      return 0;
   %control.addGuiControl(new GuiControl() { profile = %profile; minExtent = "0 18"; extent = "100 100";
                                              horizSizing = "width"; vertSizing = "height"; });
   %control.addGuiControl(eval(%make));
   %control.addGuiControl(new GuiTextListCtrl() { profile = %profile; minExtent = "0 0"; });
   SmallScreen.add(%control);
   return %control;
}

function squeeze(%control, %x, %y)
{
   for (%e = 0; %e < getFieldCount($SmallSizes::extents); %e++) {
      %extent = getField($SmallSizes::extents, %e);
      %control.resize(%x, %y, getWord(%extent, 0), getWord(%extent, 1));
      Canvas.repaint();
   }
}

// Every kind squeezed, its numbers set to nothing and squeezed again; gives
// how many were made.
function squeezeEveryKind(%profile)
{
   %made = 0;
   for (%i = 0; %i < getWordCount($GuiKinds::all); %i++) {
      %class = getWord($GuiKinds::all, %i);
      %control = makeSmall(%class, %profile);
      if (!%control) {
         check(%class @ " is made", false);
         continue;
      }
      %made++;
      // (A kind that cannot wake without a picture goes at once.)
      if (!isObject(%control))
         continue;
      squeeze(%control, 10, 10);
      guiKindsCall(%control, $SmallSizes::calls);
      for (%f = 0; %f < getFieldCount($SmallSizes::fields); %f++) {
         %field = getField($SmallSizes::fields, %f);
         for (%n = 0; isObject(%control) && %n < %control.getCount(); %n++)
            %control.getObject(%n).setFieldValue(getWord(%field, 0), getWords(%field, 1));
         %control.setFieldValue(getWord(%field, 0), getWords(%field, 1));
      }
      squeeze(%control, 10, 10);
      %control.delete();
   }
   return %made;
}

function smallSizesTest()
{
   if (!guiOpenCanvas("small sizes")) {
      check("the canvas opens", false);
      checkDone();
      return;
   }
   new GuiControlProfile(SmallProfile) { opaque = true; fillColor = "0 0 0"; border = true; modal = true; };
   // Frames, bars and captions drawn from a picture cut into pieces.
   %skin = checkPath("smallSkin.png");
   paintPieceSkin(%skin);
   new GuiControlProfile(SmallSkin) { opaque = true; fillColor = "0 0 0"; border = -1; modal = true; bitmap = %skin; };
   // Text in a face of no height, and a frame thicker than any control here.
   new GuiControlProfile(SmallFace) { opaque = true; border = true; borderThickness = 300; fontType = "Arial";
                                      fontSize = 0; modal = true; };
   new GuiControl(SmallScreen) { profile = SmallProfile; extent = "800 600"; };
   // A scene to look at through a camera of no size.
   new plxSceneGraph(SmallScene);
   new plxSceneObject() { scenegraph = SmallScene; };
   Canvas.setContent(SmallScreen);

   // The case that ended the process: a scroll control 6 wide round a child
   // that may have no width.
   new GuiScrollCtrl(SmallScroll) {
      profile = SmallProfile;
      extent = "200 231";
      new GuiControl(SmallPage) { profile = SmallProfile; minExtent = "0 18"; horizSizing = "width"; };
   };
   SmallScreen.add(SmallScroll);
   SmallScroll.setExtent(6, 231);
   Canvas.repaint();
   checkEq("a scroll control narrower than its bars lays out", getWord(SmallPage.getExtent(), 0), 0);
   SmallScroll.setScrollPosition(10, 10);
   Canvas.repaint();
   SmallScroll.delete();

   for (%p = 0; %p < 3; %p++)
      checkEq("every control kind was squeezed with " @ getWord("SmallProfile SmallSkin SmallFace", %p),
              squeezeEveryKind(getWord("SmallProfile SmallSkin SmallFace", %p)), getWordCount($GuiKinds::all));

   // Then each kind, a sliver across and down, under the pointer
   // (gui/journals/smallSizesInput.txt).
   Canvas.showCursor();
   $SmallSizes::next = 0;
   playJournal("gui/journals/smallSizesInput.jrn");
}

// The next kind as a sliver 6 wide at (10, 10), drawn from the picture.
function smallNext()
{
   if (isObject($SmallSizes::current))
      $SmallSizes::current.delete();
   if ($SmallSizes::next >= getWordCount($GuiKinds::all))
      return;
   %class = getWord($GuiKinds::all, $SmallSizes::next);
   $SmallSizes::next++;
   $SmallSizes::current = makeSmall(%class, "SmallSkin");
   if (isObject($SmallSizes::current))
      $SmallSizes::current.resize(10, 10, 6, 231);
}

// The same kind turned on its side: 231 wide and 6 high.
function smallAcross()
{
   if (isObject($SmallSizes::current))
      $SmallSizes::current.resize(10, 10, 231, 6);
}

function smallInputDone()
{
   checkEq("every kind was under the pointer", $SmallSizes::next, getWordCount($GuiKinds::all));
   checkDone();
}

smallSizesTest();
