// The directory file list under the mouse: a double click raises the
// control's "onDoubleClick" on top of the list box's own (twice when the
// item was already selected), and a folder reached through a link that
// leads out of the game's folders is refused.
#include "guiFixture.h"

#include <unistd.h>

#include "gui/files/guiDirectoryFileListCtrl.h"
#include "platform/platformFile.h"
#include "platform/platformTime.h"

namespace
{
class GuiDirectoryFileListTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      canvas->setCursorShown(false);
      Con::setVariable("$double", "");
      run("new GuiControlProfile(RowProfile) { fontType = \"Arial\"; fontSize = 14; modal = true; };"
          "new GuiControl(Screen) { extent = \"800 600\"; };"
          "Canvas.setContent(Screen);"
          "new GuiDirectoryFileListCtrl(Files) { profile = RowProfile; position = \"100 100\"; extent = \"200 300\"; };"
          "Screen.add(Files);"
          "function Files::onDoubleClick(%this) { $double = $double + 1; }");
      files = find<GuiDirectoryFileListCtrl>("Files");
      // The listing of the process's folder at wake is replaced by known names.
      files->clearItems();
      for (const char* name : {"a.png", "b.png", "c.png"})
         files->insertItem(S32(files->getItemCount()), name, 0);
   }
   void TearDown() override
   {
      Platform::clearFileRoots();
      GuiTest::TearDown();
   }

   void clickRow(S32 row, U32 delay)
   {
      Platform::advanceTime(delay);
      const S32 y = 100 + row * files->getItemSize().y + files->getItemSize().y / 2;
      moveTo(120, y);
      press();
      release();
   }

   GuiDirectoryFileListCtrl* files = nullptr;
};

TEST_F(GuiDirectoryFileListTest, ADoubleClickOnTheSelectedItemRaisesOnDoubleClickTwice)
{
   clickRow(1, 1000);
   EXPECT_EQ(Con::getVariable("$double"), std::string(""));
   clickRow(1, 50);
   EXPECT_EQ(Con::getVariable("$double"), std::string("2"));
   EXPECT_EQ(files->getSelectedFiles(), "b.png");
}

TEST_F(GuiDirectoryFileListTest, ADoubleClickOnAnotherItemRaisesItOnce)
{
   files->setMultipleSelection(false);
   clickRow(0, 1000);
   clickRow(2, 50);
   EXPECT_EQ(Con::getVariable("$double"), std::string("1"));
   EXPECT_STREQ(files->getSelectedFile(), "c.png");
}

TEST_F(GuiDirectoryFileListTest, AFolderLinkedFromOutsideTheGameIsRefused)
{
   // The game folder is the process's first working directory, which an
   // earlier test of this process may have removed since: it is made again.
   const std::string game = Platform::getWorkingDirectory();
   const bool remade = !Platform::isDirectory(game.c_str()) && std::filesystem::create_directories(game);
   TempDir outside;
   const std::string link = game + "/quessaLinkOut" + std::to_string(getpid());
   ASSERT_EQ(symlink(outside.path().c_str(), link.c_str()), 0);
   Platform::addFileRoot(game.c_str());
   const bool listed = files->setPath(("quessaLinkOut" + std::to_string(getpid())).c_str(), "*.*");
   unlink(link.c_str());
   if (remade)
      std::filesystem::remove_all(game);
   EXPECT_FALSE(listed);
   EXPECT_EQ(files->getItemCount(), 3u) << "the old list stays";
}
} // namespace
