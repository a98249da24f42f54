// Stacks given rows one at a time, emptied from either end and changed in
// the middle: a row added is placed alone, and one taken from anywhere or
// resized moves the others once, when something reads where they stand (a
// script, the canvas), to where a whole layout puts them; a row whose own
// place is read is placed alone; rows that do more than store a move are
// moved with every change, as a whole layout would; a row whose extent field
// is written moves the others only at the next change, as a layout done at
// once would; a row a script moves while the layout waits stays where it
// was put until the next change, as after a layout done at once.
#include <random>

#include "guiFixture.h"

#include "gui/containers/guiStackCtrl.h"

/// A row that counts the moves and resizes it is given; it moves quietly,
/// as a plain control does.
class GuiCountedRow : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiCountedRow);
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override
   {
      resizes++;
      Parent::resizeControl(newPosition, newExtent);
   }
   using QuietMovesOf = GuiCountedRow;
   S32 resizes = 0;
};

/// A counted row that says nothing of moving quietly.
class GuiLoudRow : public GuiCountedRow
{
   typedef GuiCountedRow Parent;

public:
   DECLARE_CONOBJECT(GuiLoudRow);
   void resizeControl(const Point2I& newPosition, const Point2I& newExtent) override
   {
      Parent::resizeControl(newPosition, newExtent);
   }
};

IMPLEMENT_CONOBJECT(GuiCountedRow);
IMPLEMENT_CONOBJECT(GuiLoudRow);

namespace
{
class GuiStackTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      run("new GuiControl(Screen) { extent = \"800 600\"; }; Canvas.setContent(Screen);");
   }

   /// An awake stack of the given fields.
   GuiStackControl* makeStack(const std::string& fields)
   {
      run("Screen.add(new GuiStackControl(Stack) { " + fields + " });");
      return find<GuiStackControl>("Stack");
   }

   /// A row added to the stack as a script adds it.
   GuiCountedRow* addRow(const char* className, S32 length, bool visible = true)
   {
      const std::string id = run(std::string("$r = new ") + className + "() { extent = \"" +
                                 std::to_string(length) + " " + std::to_string(length) + "\"; visible = " +
                                 (visible ? "1" : "0") + "; }; Stack.add($r); return $r;");
      return dynamic_cast<GuiCountedRow*>(Sim::findObject(id.c_str()));
   }

   static S32 padding(GuiStackControl* stack) { return std::stoi(field(stack, "padding")); }

   static std::vector<GuiCountedRow*> rows(GuiStackControl* stack)
   {
      std::vector<GuiCountedRow*> out;
      for (U32 i = 0; i < stack->childCount(); i++)
         out.push_back(dynamic_cast<GuiCountedRow*>(stack->childAt(i)));
      return out;
   }

   /// Where a whole layout puts each visible row (down, or across), and the
   /// run's end.
   static S32 expectPlaces(GuiStackControl* stack, bool across, S32 padding, const char* when)
   {
      S32 pen = 0;
      for (GuiCountedRow* row : rows(stack)) {
         if (!row->isVisible())
            continue;
         const Point2I at = across ? Point2I(pen, 0) : Point2I(0, pen);
         EXPECT_EQ(row->getPosition(), at) << when;
         pen += (across ? row->getExtent().x : row->getExtent().y) + padding;
      }
      return pen;
   }
};
}

TEST_F(GuiStackTest, ARowAddedIsPlacedAloneUnlessARowMovesLoudly)
{
   struct Case
   {
      const char* fields;
      bool across;
      const char* loud; // the class of the tenth row
   } cases[] = {
      {"extent = \"100 24\"; padding = 2;", false, "GuiCountedRow"},
      {"extent = \"24 30\"; padding = 3; stackingType = \"Horizontal\";", true, "GuiCountedRow"},
      {"extent = \"100 24\"; padding = 2;", false, "GuiLoudRow"},
   };
   for (const Case& c : cases) {
      GuiStackControl* stack = makeStack(c.fields);
      const S32 padding = c.across ? 3 : 2;
      for (S32 i = 0; i < 40; i++)
         addRow(i == 9 ? c.loud : "GuiCountedRow", 10 + i % 5, i % 7 != 3);
      if (std::string(c.loud) == "GuiLoudRow") {
         // A row that moves loudly is moved whenever a whole layout would
         // move it: each add from the tenth on moves the first row again.
         EXPECT_EQ(rows(stack)[0]->resizes, 1 + 31);
      } else {
         // A hidden row is never placed; a shown one once.
         for (GuiCountedRow* row : rows(stack))
            EXPECT_EQ(row->resizes, row->isVisible() ? 1 : 0) << c.fields;
      }
      const S32 end = expectPlaces(stack, c.across, padding, c.fields);
      EXPECT_EQ(c.across ? stack->getExtent().x : stack->getExtent().y, end) << "the stack fits its rows";
      stack->deleteObject();
   }
}

TEST_F(GuiStackTest, RowsTakenFromEitherEndMoveTheOthersOnceWhenRead)
{
   GuiStackControl* stack = makeStack("extent = \"100 24\"; padding = 1;");
   for (S32 i = 0; i < 30; i++)
      addRow("GuiCountedRow", 10 + i % 3);
   std::vector<GuiCountedRow*> all = rows(stack);
   for (S32 i = 0; i < 5; i++) {
      all[size_t(i)]->deleteObject();
      all[size_t(29 - i)]->deleteObject();
   }
   std::vector<GuiCountedRow*> left(all.begin() + 5, all.begin() + 25);
   S32 end = 0;
   for (GuiCountedRow* row : left) {
      EXPECT_EQ(row->resizes, 1) << "nothing has read where the rows stand";
      end += row->getExtent().y + 1;
   }
   EXPECT_EQ(stack->getExtent().y, end) << "the stack fitted at once";

   // A script reading a row's own place finds it where a whole layout puts
   // it; reading anything through a method of another control finds every
   // row there.
   EXPECT_EQ(run(std::string("return ") + std::to_string(left[0]->getId()) + ".position;"), "0 0");
   EXPECT_EQ(left[1]->resizes, 1) << "the others wait";
   run("Screen.getExtent();");
   for (GuiCountedRow* row : left)
      EXPECT_EQ(row->resizes, 2) << "each moved once";
   EXPECT_EQ(expectPlaces(stack, false, 1, "read by a script"), stack->getExtent().y);

   // A row taken out from the front while the others wait stands where it
   // would have stood; the canvas settles the rest before it draws.
   run(std::string("Stack.remove(") + std::to_string(left[0]->getId()) + ");");
   run(std::string("Stack.remove(") + std::to_string(left[1]->getId()) + ");");
   EXPECT_EQ(left[1]->getPosition(), Point2I(0, 0)) << "the second row was the first when it left";
   EXPECT_EQ(left[2]->getPosition().y, left[0]->getExtent().y + left[1]->getExtent().y + 2) << "not moved yet";
   renderWithoutSwap();
   EXPECT_EQ(expectPlaces(stack, false, 1, "drawn"), stack->getExtent().y);
   EXPECT_EQ(left[2]->getPosition(), Point2I(0, 0));
   left[0]->deleteObject();
   left[1]->deleteObject();
}

TEST_F(GuiStackTest, RowsChangedInTheMiddleMoveTheOthersOnceWhenRead)
{
   GuiStackControl* stack = makeStack("extent = \"100 24\"; padding = 2;");
   for (S32 i = 0; i < 30; i++)
      addRow("GuiCountedRow", 10 + i % 3);
   std::vector<GuiCountedRow*> all = rows(stack);
   auto id = [&](S32 i) { return std::to_string(all[size_t(i)]->getId()); };
   // Rows resized by their methods and deleted, in the middle.
   run(id(10) + ".setExtent(100, 25); " + id(12) + ".resize(7, 9, 100, 4); " + id(20) + ".delete(); " + id(15) +
       ".delete();");
   S32 end = 0;
   for (S32 i = 0; i < 30; i++) {
      if (i == 15 || i == 20)
         continue;
      EXPECT_EQ(all[size_t(i)]->resizes, i == 10 || i == 12 ? 2 : 1) << "row " << i << ": nothing read yet";
      end += all[size_t(i)]->getExtent().y + 2;
   }
   EXPECT_EQ(stack->getExtent().y, end) << "the stack fitted at once";
   auto placeOf = [&](S32 row) {
      S32 pen = 0;
      for (S32 i = 0; i < row; i++)
         if (i != 15 && i != 20)
            pen += all[size_t(i)]->getExtent().y + 2;
      return Point2I(0, pen);
   };
   EXPECT_EQ(all[10]->getPosition(), placeOf(10));
   EXPECT_EQ(all[12]->getPosition(), placeOf(12)) << "placed as resized";
   EXPECT_EQ(all[12]->getExtent(), Point2I(100, 4));

   // A row's own place, read by its field or its methods, is where a whole
   // layout puts it, while the others still wait.
   const std::string place = run("return " + id(29) + ".position;");
   EXPECT_EQ(run("return " + id(29) + ".getPosition();"), place);
   EXPECT_EQ(all[25]->resizes, 1);
   GuiControl::settleLayouts();
   EXPECT_EQ(place, "0 " + std::to_string(all[29]->getPosition().y));
   EXPECT_EQ(expectPlaces(stack, false, 2, "settled"), stack->getExtent().y);

   // A row a script moved without resizing it is put back by the next
   // change, as the whole layout that change ran put it back.
   run(id(5) + ".setPosition(40, 3); " + id(7) + ".setExtent(100, 30);");
   EXPECT_EQ(all[5]->getPosition(), placeOf(5));
   renderWithoutSwap();
   EXPECT_EQ(expectPlaces(stack, false, 2, "drawn"), stack->getExtent().y);
   stack->deleteObject();
}

TEST_F(GuiStackTest, RowsComingAndGoingAnyWayStandWhereAWholeLayoutPutsThem)
{
   // Random adds (some hidden), removals from either end or the middle,
   // rows resized, shown or hidden and the padding changed, by script, and
   // single rows' places read: whenever read, every place and the stack's
   // size are what updateStack gives; and a row added, taken out or
   // resized moves no other row (once the stack has been laid out whole
   // after anything else).
   GuiStackControl* stack = makeStack("extent = \"120 24\"; padding = 1;");
   std::mt19937 random(79);
   auto moves = [&]() {
      S32 total = 0;
      for (GuiCountedRow* row : rows(stack))
         total += row->resizes;
      return total;
   };
   bool laidOut = true;
   for (S32 step = 0; step < 600; step++) {
      const U32 count = stack->childCount();
      // Grows for a while, then shrinks.
      const U32 pick = random() % 100 + (step < 300 ? 0 : 30);
      std::string script;
      bool atAnEnd = true;
      if (count < 5 || pick < 60)
         script = "Stack.add(new GuiCountedRow() { extent = \"120 " + std::to_string(5 + random() % 20) +
                  "\"; visible = " + (random() % 9 ? "1" : "0") + "; });";
      else if (pick < 85)
         script = "Stack.getObject(0).delete();";
      else if (pick < 120)
         script = "Stack.getObject(Stack.getCount() - 1).delete();";
      else {
         atAnEnd = false;
         if (pick < 124)
            script = "Stack.getObject(" + std::to_string(random() % count) + ").delete();";
         else if (pick < 127)
            script = "$r = Stack.getObject(" + std::to_string(random() % count) + "); $r.setVisible(!$r.isVisible());";
         else
            script = "Stack.padding = " + std::to_string(random() % 3) + ";";
      }
      // Rows changed in the middle, or one row's place read.
      if (count >= 5 && random() % 4 == 0) {
         const U32 at = random() % count;
         GuiCountedRow* row = rows(stack)[at];
         const std::string which = "Stack.getObject(" + std::to_string(at) + ")";
         const S32 height = row->getExtent().y + 1 + S32(random() % 9);
         atAnEnd = row->isVisible();
         switch (random() % 4) {
         case 0: script = which + ".delete();"; break;
         case 1: script = which + ".setExtent(120, " + std::to_string(height) + ");"; break;
         case 2: script = which + ".resize(3, 5, 120, " + std::to_string(height) + ");"; break;
         default:
            if (row->isVisible()) {
               S32 pen = 0;
               for (U32 i = 0; i < at; i++)
                  if (rows(stack)[i]->isVisible())
                     pen += rows(stack)[i]->getExtent().y + padding(stack);
               EXPECT_EQ(run("return " + which + ".position;"), "0 " + std::to_string(pen)) << "step " << step;
            }
            continue;
         }
      }
      const S32 before = moves();
      run(script);
      if (atAnEnd && laidOut) {
         EXPECT_LE(moves() - before, 1) << "step " << step << ": " << script;
      }
      laidOut = atAnEnd;
      if (step % 20 != 19)
         continue;
      GuiControl::settleLayouts();
      std::vector<Point2I> places;
      for (GuiCountedRow* row : rows(stack))
         places.push_back(row->getPosition());
      const Point2I extent = stack->getExtent();
      stack->restack();
      for (size_t i = 0; i < places.size(); i++)
         EXPECT_EQ(places[i], rows(stack)[i]->getPosition()) << "step " << step << ", row " << i;
      EXPECT_EQ(extent, stack->getExtent()) << "step " << step;
   }
}

TEST_F(GuiStackTest, RowsWhoseExtentIsWrittenMoveTheOthersAsAWholeLayoutWouldHave)
{
   // Twin stacks take the same random steps: rows resized by their methods
   // or by writing their Extent field (the stack's breadth or another),
   // deleted, added and hidden, and single rows' places read. The rows of
   // one move loudly, so each change lays it out whole at once; the other
   // puts its layouts off. Whatever is read of either is the same, down and
   // across.
   for (const bool across : {false, true}) {
      const std::string fields = across ? "extent = \"24 120\"; padding = 1; stackingType = \"Horizontal\";"
                                        : "extent = \"120 24\"; padding = 1;";
      run("Screen.add(new GuiStackControl(Quiet) { " + fields + " });"
          "Screen.add(new GuiStackControl(Loud) { " + fields + " position = \"300 0\"; });");
      auto both = [&](const std::string& script) {
         std::string results[2];
         const char* stacks[2] = {"Quiet", "Loud"};
         const char* rowClasses[2] = {"GuiCountedRow", "GuiLoudRow"};
         for (S32 i = 0; i < 2; i++) {
            std::string text = script;
            for (size_t at; (at = text.find("%S")) != std::string::npos;)
               text.replace(at, 2, stacks[i]);
            for (size_t at; (at = text.find("%C")) != std::string::npos;)
               text.replace(at, 2, rowClasses[i]);
            results[i] = run(text);
         }
         return std::make_pair(results[0], results[1]);
      };
      // "w h" for a row of length `length` across the stack's breadth (or
      // another).
      auto extent = [&](S32 length, S32 breadth = 120) {
         return across ? std::to_string(length) + " " + std::to_string(breadth)
                       : std::to_string(breadth) + " " + std::to_string(length);
      };
      auto added = [&](S32 length) { return "%S.add(new %C() { extent = \"" + extent(length) + "\"; });"; };
      for (S32 i = 0; i < 40; i++)
         both(added(5 + i % 9));
      GuiStackControl* quiet = find<GuiStackControl>("Quiet");
      GuiStackControl* loud = find<GuiStackControl>("Loud");
      std::mt19937 random(41);
      for (S32 step = 0; step < 800; step++) {
         const U32 count = quiet->childCount();
         const std::string row = "$r = %S.getObject(" + std::to_string(random() % count) + ");";
         const S32 length = 4 + S32(random() % 20);
         const std::string xy = across ? std::to_string(length) + ", 120" : "120, " + std::to_string(length);
         const S32 spotX = S32(random() % 9), spotY = S32(random() % 9);
         // A place for a row, as method arguments and as a field's text.
         const std::string spot = std::to_string(spotX) + ", " + std::to_string(spotY);
         const std::string spotText = std::to_string(spotX) + " " + std::to_string(spotY);
         // What a script moving a row reads next: another row's place, then
         // the moved one's.
         const std::string readBack =
            " return %S.getObject(" + std::to_string(random() % count) + ").position SPC $r.position;";
         // Each script runs on one stack and then on the other, which
         // settles the first one's layouts put off: a row is moved in the
         // same script as the change of another row that puts one off.
         const std::string other = "$o = %S.getObject(" + std::to_string(random() % count) + ");";
         const S32 otherLength = 4 + S32(random() % 20);
         const std::string otherXy =
            across ? std::to_string(otherLength) + ", 120" : "120, " + std::to_string(otherLength);
         std::string change;
         switch (random() % 4) {
         case 0: change = other + "$o.setExtent(" + otherXy + ");"; break;
         case 1: change = other + "$o.resize(3, 5, " + otherXy + ");"; break;
         case 2: change = other + "$o.extent = \"" + extent(otherLength) + "\";"; break;
         default: change = other + "if ($o != $r && %S.getCount() > 20) $o.delete();"; break;
         }
         const std::string changed = row + change;
         std::string script;
         switch (random() % 20) {
         case 0:
         case 1: script = row + "$r.extent = \"" + extent(length) + "\";"; break;
         case 2: script = row + "$r.setFieldValue(\"extent\", \"" + extent(length) + "\");"; break;
         case 3: script = row + "$r.extent = \"" + extent(length, 90) + "\";"; break;
         case 4: script = row + "$r.setExtent(" + xy + ");"; break;
         case 5: script = row + "$r.resize(3, 5, " + xy + ");"; break;
         case 6: script = count > 20 ? row + "$r.delete();" : added(length); break;
         case 7: script = added(length); break;
         case 8: script = row + "$r.visible = " + (random() % 4 ? "1" : "0") + ";"; break;
         // Rows moved where the stack would not put them, which stay there
         // until the next change lays the stack out again.
         case 9: script = changed + "$r.setPosition(" + spot + ");" + readBack; break;
         case 10: script = changed + "$r.position = \"" + spotText + "\";" + readBack; break;
         case 11:
            script = changed + "$r.resize(" + spot + ", getWord($r.extent, 0), getWord($r.extent, 1));" + readBack;
            break;
         case 12: script = changed + "$r.setPosition(" + spot + "); $r.resize(" + spot + ", " + xy + ");" + readBack; break;
         // Rows moved, then leaving for another parent and coming back, or
         // taken out and put back.
         case 13:
            script = changed + "$r.setPosition(" + spot + "); Screen.add($r); $p = $r.position; %S.add($r); return $p;";
            break;
         case 14:
            script = changed + "$r.setPosition(" + spot + "); %S.remove($r); $p = $r.position; %S.add($r); return $p;";
            break;
         case 15: script = changed + "%S.remove($r); %S.add($r);" + readBack; break;
         // The stack itself moved.
         case 16:
            script = changed + "%S.setPosition(getWord(%S.position, 0), " + std::to_string(random() % 9) + ");" + readBack;
            break;
         case 17:
            script = changed + "%S.position = getWord(%S.position, 0) SPC " + std::to_string(random() % 9) + ";" + readBack;
            break;
         default: script = row + "return $r.position SPC $r.extent;"; break;
         }
         const auto results = both(script);
         ASSERT_EQ(results.first, results.second) << "step " << step << ": " << script;
         if (step % 10 != 9)
            continue;
         GuiControl::settleLayouts();
         ASSERT_EQ(quiet->getExtent(), loud->getExtent()) << "step " << step;
         for (U32 i = 0; i < quiet->childCount(); i++) {
            ASSERT_EQ(quiet->childAt(i)->getPosition(), loud->childAt(i)->getPosition()) << "step " << step << ", row " << i;
            ASSERT_EQ(quiet->childAt(i)->getExtent(), loud->childAt(i)->getExtent()) << "step " << step << ", row " << i;
         }
      }
      quiet->deleteObject();
      loud->deleteObject();
   }
}
