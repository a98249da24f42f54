// The control tree: sizing rules when a parent is resized, the minimum
// extent, waking and sleeping with the profile references they hold, hit
// testing through modal and transparent controls, saving, and controls that
// fail to wake while their parent's wake walk runs.
#include "guiFixture.h"

#include "core/memStream.h"

IMPLEMENT_CONOBJECT(GuiProbeCtrl);

namespace
{
class GuiControlTest : public GuiTest
{
};

/// A control that counts the questions for the first tabable control asked
/// of it (each level of a search asks the level below).
class TabCountingCtrl : public GuiControl
{
public:
   static inline U32 asked = 0;
   GuiControl* findFirstTabable() override
   {
      asked++;
      return GuiControl::findFirstTabable();
   }
};

struct SizingCase
{
   const char* horiz;
   const char* vert;
   RectI child;
   Point2I oldParent, newParent;
   RectI want;
};
}

TEST_F(GuiControlTest, ChildrenFollowTheirSizingRulesWhenTheParentResizes)
{
   const SizingCase cases[] = {
      {"right", "bottom", {10, 20, 30, 40}, {100, 100}, {150, 130}, {10, 20, 30, 40}},
      {"width", "height", {10, 20, 30, 40}, {100, 100}, {150, 130}, {10, 20, 80, 70}},
      {"left", "top", {10, 20, 30, 40}, {100, 100}, {150, 130}, {60, 50, 30, 40}},
      // A child wider than its parent lands left of it, rounded down.
      {"center", "center", {0, 0, 13, 40}, {20, 100}, {10, 130}, {-2, 45, 13, 40}},
      {"relative", "relative", {10, 10, 20, 20}, {100, 100}, {150, 50}, {15, 5, 30, 10}},
      // A parent that had no size gives no ratio: the axis stays.
      {"relative", "relative", {10, 10, 20, 20}, {0, 100}, {150, 100}, {10, 10, 20, 20}},
   };
   for (const SizingCase& c : cases) {
      GuiControl* parent = make<GuiControl>(nullptr);
      GuiControl* child = make<GuiControl>(nullptr);
      parent->resizeControl(Point2I(0, 0), c.oldParent.x ? c.oldParent : Point2I(8, c.oldParent.y));
      parent->addObject(child);
      child->setDataField(StringTable->insert("HorizSizing"), nullptr, c.horiz);
      child->setDataField(StringTable->insert("VertSizing"), nullptr, c.vert);
      child->setDataField(StringTable->insert("MinExtent"), nullptr, "1 1");
      child->resizeControl(c.child.point, c.child.extent);
      child->parentResized(c.oldParent, c.newParent);
      EXPECT_EQ(child->getBounds(), c.want) << c.horiz << " " << c.vert << ": " << child->getPosition().x << ","
                                            << child->getPosition().y << " " << child->getExtent().x << "x"
                                            << child->getExtent().y;
      parent->deleteObject();
   }
}

TEST_F(GuiControlTest, ResizeKeepsTheMinimumExtentAndAMoveAloneTellsNoChild)
{
   run("new GuiControl(Box) { position = \"0 0\"; extent = \"100 100\"; minExtent = \"40 30\";"
       "  new GuiProbeCtrl(Inner) { horizSizing = \"width\"; extent = \"50 50\"; };"
       "};");
   GuiControl* box = find("Box");
   box->resizeControl(Point2I(5, 6), Point2I(10, 200));
   EXPECT_EQ(box->getExtent(), Point2I(40, 200));
   EXPECT_EQ(probeLog(), std::vector<std::string>{"Inner:parentResized"});
   EXPECT_EQ(find("Inner")->getExtent(), Point2I(8, 50)) << "the child lost width down to its own minimum";

   probeLog().clear();
   box->resizeControl(Point2I(70, 80), Point2I(40, 200));
   EXPECT_EQ(box->getPosition(), Point2I(70, 80));
   EXPECT_TRUE(probeLog().empty()) << "the same extent only moves the control";
}

TEST_F(GuiControlTest, AChildAddedToAnAwakeParentWakesBeforeTheParentHearsOfIt)
{
   run("new GuiProbeCtrl(Screen);");
   canvas->setContentControl(find("Screen"));
   probeLog().clear();
   run("Screen.add(new GuiProbeCtrl(Late));");
   EXPECT_EQ(probeLog(), (std::vector<std::string>{"Late:wake", "Screen:childAdded Late"}));
   EXPECT_TRUE(find("Late")->isAwake());
   EXPECT_EQ(find("Late")->getLayer(), 0);
}

TEST_F(GuiControlTest, WakingTakesTheProfileAndSleepingOrDeletingLetsItGo)
{
   run("new GuiControlProfile(PanelProfile);"
       "new GuiControl(Screen) { new GuiControl(Panel) { profile = PanelProfile; }; };");
   GuiControlProfile* profile = find<GuiControlProfile>("PanelProfile");
   EXPECT_EQ(profile->getRefCount(), 1) << "the field holds one reference";
   EXPECT_NE(profile->getFont(), nullptr) << "a referenced profile has its font";

   canvas->setContentControl(find("Screen"));
   EXPECT_EQ(profile->getRefCount(), 2) << "the awake control holds another";

   run("Canvas.setContent(new GuiControl(Other));");
   EXPECT_FALSE(find("Panel")->isAwake());
   EXPECT_EQ(profile->getRefCount(), 1);

   canvas->setContentControl(find("Screen"));
   run("Panel.delete();");
   EXPECT_EQ(profile->getRefCount(), 0);
   EXPECT_EQ(profile->getFont(), nullptr) << "the last reference releases the font";
}

TEST_F(GuiControlTest, HitsGoThroughTransparentControlsAndStopAtModalOnes)
{
   run("new GuiControlProfile(ModalProfile) { modal = true; };"
       "new GuiControlProfile(GlassProfile) { modal = false; };"
       "new GuiControl(Screen) { profile = ModalProfile;"
       "  new GuiControl(Under) { profile = ModalProfile; position = \"0 0\"; extent = \"100 100\"; };"
       "  new GuiControl(Glass) { profile = GlassProfile; position = \"0 0\"; extent = \"100 100\";"
       "    new GuiControl(Button) { profile = ModalProfile; position = \"10 10\"; extent = \"20 20\"; };"
       "  };"
       "  new GuiControl(Hidden) { profile = ModalProfile; position = \"0 0\"; extent = \"100 100\"; visible = false; };"
       "  new GuiControl(Upper) { profile = ModalProfile; position = \"0 0\"; extent = \"50 50\"; };"
       "};");
   GuiControl* screen = find("Screen");
   find("Upper")->setLayer(3);
   // The top-most child wins where it lies; a hidden one is never hit.
   EXPECT_EQ(screen->findHitControl(Point2I(15, 15), -1), find("Upper"));
   // Layers above the first one asked are skipped: the button inside the
   // transparent panel answers.
   EXPECT_EQ(screen->findHitControl(Point2I(15, 15), 0), find("Button"));
   // Beside the button the transparent panel lets the search go on below it.
   EXPECT_EQ(screen->findHitControl(Point2I(60, 60), 0), find("Under"));
   // Outside every child the control itself answers.
   EXPECT_EQ(screen->findHitControl(Point2I(300, 300), -1), screen);
}

TEST_F(GuiControlTest, AControlIsSavedOnlyWhenItsWholeChainMaySave)
{
   run("new GuiControl(Outer) { canSave = false; new GuiControl(Inner); };"
       "new GuiControl(Kept) { new GuiControl(KeptChild) { canSave = false; }; new GuiControl(KeptToo); };");
   char buffer[4096];
   MemStream unsaved(sizeof(buffer), buffer);
   find("Inner")->write(unsaved, 0);
   EXPECT_EQ(unsaved.getPosition(), 0u);

   MemStream saved(sizeof(buffer), buffer);
   find("Kept")->write(saved, 0);
   const std::string text(buffer, saved.getPosition());
   EXPECT_NE(text.find("new GuiControl(Kept)"), std::string::npos) << text;
   EXPECT_NE(text.find("KeptToo"), std::string::npos) << text;
   EXPECT_EQ(text.find("KeptChild"), std::string::npos) << text;
}

TEST_F(GuiControlTest, AControlThatFailsToWakeIsDeletedAfterItsParentsWakeWalk)
{
   // A border skin needs eight pieces; this profile has no bitmap at all.
   run("new GuiControlProfile(NoSkinProfile);"
       "new GuiControl(Screen) {"
       "  new GuiBitmapBorderCtrl(SkinlessBorder) { profile = NoSkinProfile; };"
       "  new GuiProbeCtrl(After);"
       "};");
   canvas->setContentControl(find("Screen"));
   EXPECT_TRUE(wasPrinted("GuiControl::awaken: failed onWake for obj: SkinlessBorder - a GuiBitmapBorderCtrl draws its "
                          "border from its profile's bitmap, cut into 8 pieces or more, and profile NoSkinProfile "
                          "has no bitmap"));
   EXPECT_EQ(find("SkinlessBorder"), nullptr) << "the control is gone once the walk is over";
   ASSERT_NE(find("After"), nullptr);
   EXPECT_TRUE(find("After")->isAwake()) << "its sibling still woke";
   EXPECT_EQ(find("Screen")->childCount(), 1u);
}

TEST_F(GuiControlTest, NamespacesChainNameClassAndSuperclassOverTheControlClass)
{
   run("function Base::where(%this) { return \"base\"; }"
       "function Kind::where(%this) { return \"kind \" @ Parent::where(%this); }"
       "function Named::where(%this) { return \"named \" @ Parent::where(%this); }"
       "function Named::onAdd(%this) { $addedNamed = 1; }"
       "new GuiControl(Named) { class = Kind; superclass = Base; };");
   EXPECT_EQ(run("return Named.where();"), "named kind base");
   EXPECT_EQ(run("return $addedNamed;"), "1");
   EXPECT_EQ(run("return Named.isAwake();"), "0") << "GuiControl methods stay reachable";
   run("new GuiControl(Second) { class = Kind; superclass = Base; }; Named.delete();");
   EXPECT_EQ(run("return Second.where();"), "kind base") << "a deleted control leaves the shared links in place";
   EXPECT_EQ(run("return isObject(Named);"), "0");
}

TEST_F(GuiControlTest, NestingStopsAtItsLimitWithAnErrorAndTheDeepestChainDrawsAndGoesAway)
{
   run("new GuiControl(Screen);");
   GuiControl* screen = find("Screen");
   canvas->setContentControl(screen);
   auto fresh = [] {
      GuiControl* control = new GuiControl;
      EXPECT_TRUE(control->registerObject());
      return control;
   };
   // Screen is nested in the canvas; the chain below it goes to the limit.
   GuiControl* deepest = screen;
   for (U32 level = 1; level < GuiControl::MaxNesting; level++) {
      GuiControl* child = fresh();
      deepest->addObject(child);
      ASSERT_EQ(child->getGroup(), deepest) << level;
      deepest = child;
   }
   EXPECT_TRUE(deepest->isAwake());
   EXPECT_TRUE(printed().empty());

   GuiControl* refused = fresh();
   SimGroup* formerGroup = refused->getGroup();
   deepest->addObject(refused);
   EXPECT_EQ(refused->getGroup(), formerGroup) << "a refused control stays where it was";
   EXPECT_FALSE(refused->isAwake());
   EXPECT_EQ(printed().size(), 1u);

   // A subtree counts with its own levels; a control under one of its own
   // children would close a loop.
   GuiControl* pair = fresh();
   pair->addObject(fresh());
   GuiControl* parent = deepest->getParentControl();
   parent->addObject(pair);
   EXPECT_EQ(pair->getGroup(), formerGroup);
   parent->getParentControl()->addObject(pair);
   EXPECT_EQ(pair->getGroup(), parent->getParentControl());
   deepest->addObject(screen);
   EXPECT_EQ(screen->getGroup(), canvas);
   EXPECT_EQ(printed().size(), 3u);

   // Taken out, the chain is shallow again and takes more below it.
   GuiControl* middle = screen->childAt(0)->childAt(0);
   run("GuiGroup.add(" + std::string(middle->getIdString()) + ");");
   deepest->addObject(refused);
   EXPECT_EQ(refused->getGroup(), deepest);

   renderWithoutSwap();
   run("Screen.delete(); " + std::string(middle->getIdString()) + ".delete();");
   EXPECT_EQ(find("Screen"), nullptr);
}

// Waking a chain of controls asks each for its first tabable control a fixed
// number of times: every control used to search its whole subtree again as
// it woke, so a chain n deep cost n * n / 2 questions. The answer is still
// the deepest control, and each level on the way remembers it.
TEST_F(GuiControlTest, WakingADeepTreeCostsWhatTheTreeHolds)
{
   run("new GuiControlProfile(TabStopProfile) { tab = true; canKeyFocus = true; };");
   const U32 depth = 3000;
   std::vector<GuiControl*> chain;
   for (U32 i = 0; i < depth; i++) {
      GuiControl* control = new TabCountingCtrl;
      ASSERT_TRUE(control->registerObject());
      if (!chain.empty())
         chain.back()->addObject(control);
      chain.push_back(control);
   }
   chain.back()->setControlProfile(find<GuiControlProfile>("TabStopProfile"));
   TabCountingCtrl::asked = 0;
   canvas->setContentControl(chain.front());
   EXPECT_LE(TabCountingCtrl::asked, 4 * depth);
   for (U32 i : {0u, 1u, depth / 2, depth - 2})
      EXPECT_EQ(chain[i]->getFirstResponder(), chain.back()) << i;
}
