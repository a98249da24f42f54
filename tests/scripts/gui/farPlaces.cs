// Positions and extents come from scripts and may lie anywhere in the
// 32-bit range: every control placed and sized at the range's far ends, on
// its own and inside a parent that lies far out too, wakes, draws, takes a
// resize, a move and a hit test, and reports where it lies, without a sum
// running past the range (the sanitized build stops at the first such sum)
// and without work that grows with its size rather than the screen's.

exec("gui/support/guiCheck.cs");
exec("gui/support/pieceSkin.cs");
exec("gui/support/controlKinds.cs");

// Position x y, extent x y: the far corners of the range, a control that
// ends just past the largest position, and the largest extent starting at,
// just inside and just before the screen's corner, so that all of it that
// lies on the screen is drawn.
$FarPlaces::places = "2147483000 2147483000 1000 1000" TAB "2147483647 2147483647 2147483647 2147483647" TAB
                     "-2147483648 -2147483648 2147483647 2147483647" TAB "-2147483648 -2147483648 1 1" TAB
                     "0 0 2147483647 2147483647" TAB "10 10 2147483647 2147483647" TAB
                     "-10 -10 2147483647 2147483647" TAB "10 10 2147483647 20" TAB "10 10 20 2147483647";

// Methods that take a place from a script, called on every control that
// has them.
$FarPlaces::calls = "setScrollPosition(2147483647, 2147483647)" TAB "setScrollPosition(-2147483648, -2147483648)" TAB
                    "setSelectorPos(\"2147483647 2147483647\")" TAB "setSelectorPos(\"-2147483648 -2147483648\")" TAB
                    "setColumnOffset(0, 2147483647)" TAB "setRowOffset(0, -2147483648)" TAB
                    "setCursorPos(2147483647)" TAB "scrollVisible(2147483647)";

// Every kind made with `%profile` and `%text`, placed at each of the places
// on its own and inside one of its kind, and drawn; gives how many were made.
function placeEveryKind(%profile, %text)
{
   %made = 0;
   for (%i = 0; %i < getWordCount($GuiKinds::all); %i++) {
      %class = getWord($GuiKinds::all, %i);
      %make = "return new " @ %class @ "() { profile = " @ %profile @ "; text = \"" @ %text @ "\"; };";
      %control = eval(%make);
      if (!isObject(%control) || !%control.isMemberOfClass("GuiControl")) {
         check(%class @ " is made", false);
         continue;
      }
      %made++;
      // The same kind inside it, so that its place adds to its parent's.
      %inner = eval(%make);
      %control.addGuiControl(%inner);
      FarScreen.add(%control);
      // (A kind that cannot wake without a picture goes at once.)
      if (!isObject(%control))
         continue;
      for (%p = 0; %p < getFieldCount($FarPlaces::places); %p++) {
         %place = getField($FarPlaces::places, %p);
         %control.resize(getWord(%place, 0), getWord(%place, 1), getWord(%place, 2), getWord(%place, 3));
         %inner.resize(getWord(%place, 0), getWord(%place, 1), getWord(%place, 2), getWord(%place, 3));
         %inner.getGlobalPosition();
         %inner.getGlobalCenter();
         %inner.pointInControl(getWord(%place, 0), getWord(%place, 1));
         Canvas.repaint();
         %inner.setCenter(getWord(%place, 0), getWord(%place, 1));
         %inner.setPositionGlobal(getWord(%place, 0), getWord(%place, 1));
         %control.getCenter();
         guiKindsCall(%control, $FarPlaces::calls);
         Canvas.repaint();
      }
      %control.delete();
   }
   return %made;
}

function farPlacesTest()
{
   if (!guiOpenCanvas("far places")) {
      check("the canvas opens", false);
      checkDone();
      return;
   }
   new GuiControlProfile(FarProfile) { opaque = true; fillColor = "0 0 0"; border = true; modal = true; };
   // Frames, bars and captions drawn from a picture cut into pieces, and a
   // text on every control.
   %skin = checkPath("farSkin.png");
   paintPieceSkin(%skin);
   new GuiControlProfile(FarSkin) { opaque = true; fillColor = "0 0 0"; border = -1; modal = true; bitmap = %skin; };
   new GuiControl(FarScreen) { profile = FarProfile; extent = "800 600"; };
   Canvas.setContent(FarScreen);
   checkEq("every control kind was placed", placeEveryKind("FarProfile", ""),
           getWordCount($GuiKinds::all));
   checkEq("every control kind was placed, drawn from a picture", placeEveryKind("FarSkin", "far\tplaces"),
           getWordCount($GuiKinds::all));

   // A slider's tick count comes from a script too: none, or more than
   // its track has pixels, on a track of the screen's size and on the
   // longest there is, across or down (only the ticks on screen are drawn).
   %slider = new GuiSliderCtrl() { profile = FarProfile; extent = "200 20"; };
   FarScreen.add(%slider);
   for (%e = 0; %e < 3; %e++) {
      %slider.resize(10, 10, getWord("200 2147483647 20", %e), getWord("20 20 2147483647", %e));
      for (%t = 0; %t < 3; %t++) {
         %slider.ticks = getWord("-1 -2147483648 2147483647", %t);
         Canvas.repaint();
      }
   }
   %slider.delete();

   // A bitmap's offset is taken from the far ends of the range too.
   %picture = new GuiBitmapCtrl() { profile = FarProfile; bitmap = "gui/images/quadrants.png"; wrap = true;
                                    extent = "64 64"; };
   FarScreen.add(%picture);
   %picture.setValue(2147483647, 2147483647);
   Canvas.repaint();
   %picture.setValue(-2147483648, -2147483648);
   Canvas.repaint();
   %picture.delete();

   // Then each kind under the pointer (gui/journals/farPlacesInput.txt).
   Canvas.showCursor();
   $FarPlaces::next = 0;
   playJournal("gui/journals/farPlacesInput.jrn");
}

// The next kind over the window, its origin far out at the negative end:
// the points under the pointer lie near the positive end inside it.
function farNext()
{
   if (isObject($FarPlaces::current))
      $FarPlaces::current.delete();
   if ($FarPlaces::next >= getWordCount($GuiKinds::all))
      return;
   %class = getWord($GuiKinds::all, $FarPlaces::next);
   $FarPlaces::next++;
   %control = eval("return new " @ %class @ "() { profile = FarProfile; };");
   %control.addGuiControl(eval("return new " @ %class @ "() { profile = FarProfile; };"));
   FarScreen.add(%control);
   if (isObject(%control))
      %control.resize(-2147483000, -2147483000, 2147483647, 2147483647);
   $FarPlaces::current = %control;
}

function farInputDone()
{
   checkEq("every kind was under the pointer", $FarPlaces::next, getWordCount($GuiKinds::all));
   checkDone();
}

farPlacesTest();
