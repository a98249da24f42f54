// The directory tree over real folders of the game: a folder is filled the
// first time it is expanded, a link leading out of the game's folders is
// never followed, and an item without a path cannot be expanded.
#include "guiFixture.h"

#include <unistd.h>

#include "gui/containers/guiScrollCtrl.h"
#include "gui/files/guiDirectoryTreeCtrl.h"
#include "platform/platformFile.h"

namespace
{
// Tree items carry paths relative to the game folder, so tests build them from `base`, while the
// disk path is `game` + "/" + `base`.
class GuiDirectoryTreeTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // A failed ASSERT in the base SetUp returns from that function alone, so the failure has to
      // be asked for here.
      if (IsSkipped() || HasFatalFailure())
         return;
      // The game folder is the process's first working directory: the
      // folders under test go there, and go again at the end.
      game = Platform::getWorkingDirectory();
      remade = !Platform::isDirectory(game.c_str()) && std::filesystem::create_directories(game);
      // The process id keeps test processes that share one game folder apart.
      base = "quessaDirTree" + std::to_string(getpid());
      for (const char* folder : {"/a/x/deep", "/a/y", "/b"})
         std::filesystem::create_directories(game + "/" + base + folder);
      std::filesystem::create_directories(outside.path() + "/inner/more");
      // The link's target holds inner/more, so a tree that followed it would have something to
      // show.
      ASSERT_EQ(symlink(outside.path().c_str(), (game + "/" + base + "/out").c_str()), 0);

      // Thirteen 16 by 16 blue pieces in one row, parted by magenta: row 0, row 17 and the last
      // column of each 17-wide cell stay magenta. Piece 2 starts at x = 34, so its first pixel, in
      // row 1, is entry 221 + 34 = 255.
      std::vector<ColorI> skin(13 * 17 * 18, ColorI(255, 0, 255));
      for (S32 piece = 0; piece < 13; piece++)
         for (U32 y = 1; y < 17; y++)
            for (U32 x = 0; x < 16; x++)
               skin[y * 13 * 17 + piece * 17 + x] = ColorI(0, 0, 255);
      writePng("treeSkin.png", 13 * 17, 18, skin);
      run("new GuiControlProfile(TreeProfile) { fontType = \"Arial\"; fontSize = 14; bitmap = \"treeSkin.png\"; };"
          "new GuiControl(Screen) { extent = \"800 600\";"
          "  new GuiScrollCtrl(Scroll) { extent = \"400 400\";"
          "    new GuiDirectoryTreeCtrl(Folders) { profile = TreeProfile; }; }; };"
          "Canvas.setContent(Screen);"
          "function Folders::onSelectPath(%this, %path) { $picked = $picked @ \"[\" @ %path @ \"]\"; }");
      tree = find<GuiDirectoryTreeCtrl>("Folders");
      ASSERT_NE(tree, nullptr);
      ASSERT_TRUE(tree->isAwake());
      // Cleared once the tree is awake, so a path picked while waking does not count in a test.
      Con::setVariable("$picked", "");
      Platform::addFileRoot(game.c_str());
   }
   void TearDown() override
   {
      std::error_code ec;
      std::filesystem::remove_all(game + "/" + base, ec);
      if (remade)
         std::filesystem::remove_all(game, ec);
      Platform::clearFileRoots();
      GuiTest::TearDown();
   }

   // Tries the ids 1 to 4096 in turn and returns the first item whose value is the path, or null.
   // An item with a higher id would not be found.
   GuiTreeViewCtrl::Item* folder(const std::string& value) const
   {
      for (S32 id = 1; id <= 4096; id++)
         if (GuiTreeViewCtrl::Item* item = tree->getItem(id); item && item->value == value)
            return item;
      return nullptr;
   }
   // Counts direct children by walking the sibling links; grandchildren are left out.
   S32 children(const GuiTreeViewCtrl::Item* item) const
   {
      S32 count = 0;
      for (const GuiTreeViewCtrl::Item* child = item->firstChild; child; child = child->next)
         count++;
      return count;
   }

   std::string game, base;
   bool remade = false;
   TempDir outside;
   GuiDirectoryTreeCtrl* tree = nullptr;
};

TEST_F(GuiDirectoryTreeTest, SelectingAPathBuildsItsItemsAndFillsAFolderOnlyOnce)
{
   // The call returns false although the path does get selected, as the next two checks show.
   EXPECT_FALSE(tree->setSelectedPath((base + "/a").c_str()));
   EXPECT_STREQ(tree->getSelectedPath(), (base + "/a").c_str());
   // Each callback appends its path in brackets, so a second call would show up as a second pair.
   EXPECT_EQ(Con::getVariable("$picked"), "[" + base + "/a]");
   GuiTreeViewCtrl::Item* a = folder(base + "/a");
   ASSERT_NE(a, nullptr);
   EXPECT_EQ(children(a), 2);
   GuiTreeViewCtrl::Item* x = folder(base + "/a/x");
   ASSERT_NE(x, nullptr);
   // x is marked as a parent because it holds "deep", before it has been expanded here.
   EXPECT_TRUE(x->is(GuiTreeViewCtrl::Item::VirtualParent));
   EXPECT_EQ(x->normalImage, 2);
   EXPECT_EQ(x->expandedImage, 1);
   // If the second expansion listed the folder again, "deep" would appear twice and the count
   // below would be 2.
   for (int round = 0; round < 2; round++) {
      tree->setItemExpanded(x->id, true);
      tree->setItemExpanded(x->id, false);
   }
   EXPECT_EQ(children(x), 1);
   EXPECT_FALSE(folder(base + "/a/y")->is(GuiTreeViewCtrl::Item::VirtualParent)) << "an empty folder has no children";
}

TEST_F(GuiDirectoryTreeTest, ALinkOutOfTheGameIsNeverFollowed)
{
   tree->setSelectedPath(base.c_str());
   tree->setItemExpanded(folder(base)->id, true);
   // Taken after `base` is expanded, so its own folders are already counted and a later rise can
   // come from the paths below.
   const S32 count = tree->getItemCount();
   // Two paths run through the link; the third uses ".." to come back to a folder that does exist,
   // and must add nothing either.
   for (const std::string& path : {base + "/out/inner", base + "/out/inner/more", base + "/../" + base + "/a"})
      tree->setSelectedPath(path.c_str());
   EXPECT_EQ(tree->getItemCount(), count);
   // The link itself may be listed or not; if it is, expanding it must not bring up "inner".
   if (GuiTreeViewCtrl::Item* out = folder(base + "/out")) {
      tree->setItemExpanded(out->id, true);
      EXPECT_EQ(children(out), 0) << "the folders behind the link stay unlisted";
   }
}

TEST_F(GuiDirectoryTreeTest, AnItemWithoutAPathCannotBeExpanded)
{
   GuiTreeViewCtrl::Item* item = tree->getItem(tree->insertItem(0, "nameless", "", ""));
   ASSERT_NE(item, nullptr);
   // Set by hand, since the item has an empty value and no folder behind it to earn the flag.
   item->set(GuiTreeViewCtrl::Item::VirtualParent, true);
   EXPECT_FALSE(tree->onVirtualParentExpand(item));
   EXPECT_TRUE(wasPrinted("GuiDirectoryTreeCtrl::onVirtualParentExpand - Unable to retrieve item value!"));
   tree->addPathToTree(nullptr);
   EXPECT_TRUE(wasPrinted("GuiDirectoryTreeCtrl::addPathToTree - Invalid Path!"));
}
} // namespace

namespace
{
TEST_F(GuiDirectoryTreeTest, DeleteAfterTheTreeWasRebuiltDeletesNoObjectSharingAFolderItemsId)
{
   tree->setSelectedPath((base + "/a").c_str());
   const S32 selected = folder(base + "/a")->id;
   // An object that happens to carry the folder item's number as its id.
   SimObject* bystander = new SimObject;
   // Asks for the item's number first and falls back to an id of the Sim's choosing if that fails,
   // so the id is read back afterwards.
   ASSERT_TRUE(bystander->registerObject(U32(selected)) || bystander->registerObject());
   const SimObjectId bystanderId = bystander->getId();
   // Waking again empties the tree and lists the folders afresh.
   run("new GuiControl(Elsewhere); Canvas.setContent(Elsewhere); Canvas.setContent(Screen);");
   ASSERT_TRUE(tree->isAwake());
   // The selection was made before the rebuild; a number kept from then must not be taken for the
   // id of a Sim object.
   tree->deleteSelection();
   EXPECT_NE(Sim::findObject(bystanderId), nullptr);
}
} // namespace
