// An editor's tree: n items under n / 100 open parents in a scroll control;
// 200 items selected one by one, then 200 removed one by one.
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
%tree = new GuiTreeViewCtrl() { class = BenchTree; profile = TreeProfile; destroyTreeOnSleep = false; };
benchScroll(%tree);

%start = getRealTime();
%parents = mFloor($Bench::n / 100);
for (%p = 0; %p < %parents; %p++) {
   %parent = %tree.insertItem(0, "folder " @ %p, "");
   for (%i = 1; %i < 100; %i++)
      %tree.insertItem(%parent, "file " @ %p @ "." @ %i, "");
}
for (%p = %tree.getFirstRootItem(); %p != 0; %p = %tree.getNextSibling(%p))
   %tree.expandItem(%p);
%tree.buildVisibleTree(false);
%build = getRealTime() - %start;

%count = %tree.getItemCount();
%start = getRealTime();
if (%count > 0)
   for (%i = 0; %i < 200; %i++)
      %tree.selectItem(1 + (%i * 7919) % %count);
%select = getRealTime() - %start;

%start = getRealTime();
if (%count > 0)
   for (%i = 0; %i < 200; %i++)
      %tree.removeItem(2 + (%i * 100 + %i) % (%count - 1));
%remove = getRealTime() - %start;
benchDone("build " @ %build @ " select " @ %select @ " remove " @ %remove);
