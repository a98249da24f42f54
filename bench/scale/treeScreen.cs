// The tree cases' view: a tree view with its pieces in a scroll control on
// the bench screen, named BenchTreeView.
exec("guiScreen.cs");
// The tree's pieces: 13 squares on a separator colour, shot from the canvas.
new GuiControlProfile(SkinSeparator) { opaque = true; fillColor = "255 0 255"; modal = false; };
new GuiControlProfile(SkinPiece) { opaque = true; fillColor = "0 0 255"; modal = false; };
%painting = new GuiControl() { profile = SkinSeparator; extent = "800 600"; };
for (%i = 0; %i < 13; %i++)
   %painting.add(new GuiControl() { profile = SkinPiece; position = %i * 17 SPC 1; extent = "16 16"; });
Canvas.setContent(%painting);
Canvas.renderFront(true);
Canvas.repaint();
screenShot("treeSkin.png", "PNG");
Canvas.renderFront(false);
Canvas.setContent(BenchScreen);
new GuiControlProfile(TreeProfile) { fontType = "Arial"; fontSize = 14; bitmap = "treeSkin.png"; };
function BenchTree::onDefineIcons(%this) { return true; }
new GuiTreeViewCtrl(BenchTreeView) { class = BenchTree; profile = TreeProfile; destroyTreeOnSleep = false; };
benchScroll(BenchTreeView);
