// Message vectors and the chat box that shows them: the list and its
// spectators, the dump written byte for byte (and only inside the game's
// folders), URL finding, line wrapping, the control following the vector
// (and letting go of one that is deleted), the scroll control kept at its
// bottom, URL clicks fed as mouse events, and the URL colour on screen.
#include "guiFixture.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/messages/guiMessageVectorCtrl.h"
#include "gui/messages/messageVector.h"

namespace
{
// Each test starts with an empty vector named Chat. Most put a box on the canvas with
// makeChatBox(), change Chat by script, and then check the box's rows, its scroll parent or its
// pixels.
class GuiMessageVectorTest : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      if (IsSkipped())
         return;
      // A cursor drawn over the box could cover the pixels that the colour test counts.
      canvas->setCursorShown(false);
      run("new GuiControlProfile(ChatProfile) { fontType = \"Arial\"; fontSize = 14; fontColor = \"255 255 255\";"
          "  modal = true; };"
          "new MessageVector(Chat);");
   }

   /// A chat box of the width inside a 300 x 100 scroll at (10, 10), attached
   /// to Chat.
   GuiMessageVectorCtrl* makeChatBox(S32 width = 280, const std::string& fields = "")
   {
      // The box starts 10 pixels tall and takes its height from its rows later. The extra fields
      // come last, so a test can add to the ones set here.
      run("new GuiControl(Screen) { extent = \"800 600\"; new GuiScrollCtrl(Scroll) { position = \"10 10\";"
          "  extent = \"300 100\"; hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOn\";"
          "  new GuiMessageVectorCtrl(Box) { profile = ChatProfile; extent = \"" +
          std::to_string(width) + " 10\"; allowedMatches[0] = \"http\"; allowedMatches[1] = \"ftp\"; " + fields +
          " }; }; };"
          "Canvas.setContent(Screen);");
      GuiMessageVectorCtrl* box = find<GuiMessageVectorCtrl>("Box");
      // Attaching comes after setContent because a box that isn't awake refuses it. An ASSERT
      // can't be used here, since GoogleTest allows it only in functions that return nothing.
      EXPECT_EQ(run("return Box.attach(Chat);"), "1");
      return box;
   }
   // The box's own font, so the widths and heights a test computes match the ones the box lays out
   // with.
   GFont* font() { return find("Box")->getControlProfile()->getFont(); }
   // Looks for the text anywhere within a printed line, so a prefix or suffix around the message
   // doesn't matter.
   static bool printedLine(const std::string& text)
   {
      for (const std::string& line : lines())
         if (line.find(text) != std::string::npos)
            return true;
      return false;
   }
};

/// Records what a spectator hears, as "added 0", "removed 1", "gone".
struct Listener
{
   // Kept in the order heard, since the order of the replays is part of what is tested.
   std::vector<std::string> heard;
   // `data` is the listener itself. The vector also tells spectators apart by it: the same pointer
   // registered twice counts once, and unregistering takes just the pointer.
   static void callback(void* data, MessageVectorChange change, U32 index)
   {
      // The table is indexed by the change, so its order must follow the enum's. The removal of
      // the whole vector has no line, so it is recorded without an index.
      static const char* names[] = {"added ", "removed ", "gone"};
      auto* self = static_cast<Listener*>(data);
      self->heard.push_back(change == vectorRemoved ? "gone" : names[change] + std::to_string(index));
   }
};
}

TEST_F(GuiMessageVectorTest, ScriptsFillQueryAndEmptyTheVector)
{
   // The calls build one, two, three, again: "one" is pushed in front of "two", and index 2, equal
   // to the length at that point, is still a valid place to insert. "one" gets the default tag 0.
   run("Chat.pushBackLine(\"two\", 2); Chat.pushFrontLine(\"one\"); Chat.insertLine(2, \"three\", 3);"
       "Chat.pushBackLine(\"again\", 2);");
   EXPECT_EQ(run("return Chat.getNumLines();"), "4");
   EXPECT_EQ(run("return Chat.getLineText(0) @ Chat.getLineTag(0) @ Chat.getLineText(2) @ Chat.getLineTag(2);"),
             "one0three3");
   EXPECT_EQ(run("return Chat.getLineTextByTag(2) SPC Chat.getLineIndexByTag(2) SPC Chat.getLineIndexByTag(9);"),
             "two 1 -1");
   EXPECT_EQ(run("return Chat.getLineTextByTag(9);"), "");

   printed().clear();
   // The vector has four lines, so index 4 is the first one past the end for a delete. Each
   // refusal returns 0.
   EXPECT_EQ(run("return Chat.insertLine(9, \"x\") SPC Chat.insertLine(-1, \"x\") SPC Chat.deleteLine(4) SPC "
                 "Chat.deleteLine(-1);"),
             "0 0 0 0");
   EXPECT_TRUE(lines().empty()) << "an out-of-range index is refused quietly";
   // Reading behaves differently from changing: a bad index gives an empty text or tag 0, but it
   // also prints a message.
   EXPECT_EQ(run("return Chat.getLineText(4) @ \"|\" @ Chat.getLineTag(-1);"), "|0");
   EXPECT_TRUE(printedLine("MessageVector::getLineText(con): out of bounds line"));
   EXPECT_TRUE(printedLine("MessageVector::getLineTag(con): out of bounds line"));

   printed().clear();
   run("Chat.pushBackLine(\"only a message\");");
   EXPECT_TRUE(printedLine("(string msg, int tag=0)Push a line onto the back of the list."))
      << "the tag is required, whatever the usage says";
   EXPECT_EQ(run("return Chat.getNumLines();"), "4");

   EXPECT_EQ(run("return Chat.popFrontLine() SPC Chat.popBackLine() SPC Chat.getLineText(0);"), "1 1 two");
   run("Chat.clear();");
   EXPECT_EQ(run("return Chat.getNumLines();"), "0");
   printed().clear();
   // On an empty vector both pops return 0 and report the underflow, unlike the silent refusals
   // above.
   EXPECT_EQ(run("return Chat.popBackLine() SPC Chat.popFrontLine();"), "0 0");
   EXPECT_TRUE(printedLine("MessageVector::popBackLine(): underflow"));
   EXPECT_TRUE(printedLine("MessageVector::popFrontLine(): underflow"));
}

TEST_F(GuiMessageVectorTest, SpectatorsHearEveryChangeAndTheReplays)
{
   MessageVector* chat = find<MessageVector>("Chat");
   // The lines are there before anyone registers, so the "added" entries below can only come from
   // the replay.
   run("Chat.pushBackLine(\"a\", 0); Chat.pushBackLine(\"b\", 0);");
   Listener first, second;
   chat->registerSpectator(&Listener::callback, &first);
   chat->registerSpectator(&Listener::callback, &first);
   EXPECT_EQ(first.heard, (std::vector<std::string>{"added 0", "added 1"})) << "registered once, lines replayed";
   chat->registerSpectator(&Listener::callback, &second);
   run("Chat.insertLine(1, \"c\"); Chat.deleteLine(0);");
   EXPECT_EQ(first.heard, (std::vector<std::string>{"added 0", "added 1", "added 1", "removed 0"}));

   chat->unregisterSpectator(&first);
   EXPECT_EQ(first.heard.back(), "removed 0") << "unregistering replays removals from the last line";
   EXPECT_EQ(first.heard[first.heard.size() - 2], "removed 1");
   printed().clear();
   chat->unregisterSpectator(&first);
   EXPECT_TRUE(printedLine("MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!"));

   // The second listener is still registered. Clearing its record leaves only what the deletion of
   // the vector causes.
   second.heard.clear();
   run("Chat.delete();");
   // The lines go from the last to the first, so each index is still valid when it is heard, and
   // "gone" comes after them all.
   EXPECT_EQ(second.heard, (std::vector<std::string>{"removed 1", "removed 0", "gone"}));
}

TEST_F(GuiMessageVectorTest, DumpWritesTheFileByteForByteInsideTheGameOnly)
{
   // The second line holds a real tab and real quotes. In the file they must appear as backslash
   // sequences, so that a message can't break the one-line-per-entry form.
   run("Chat.pushBackLine(\"hi\", 5); Chat.pushBackLine(\"a\ttab \\\"quoted\\\"\", 0);");
   printed().clear();
   run("Chat.dump(\"logs/chat.txt\");");
   EXPECT_TRUE(printedLine("Dumping message vector Chat to logs/chat.txt..."));
   // The count comes first, then a tag, a space and the text for each line, all ended by a
   // carriage return and a line feed.
   EXPECT_EQ(mDir.get("logs/chat.txt"), "2\r\n5 hi\r\n0 a\\ttab \\\"quoted\\\"\r\n");
   run("Chat.dump(\"logs/headed.txt\", \"the header\");");
   // The header is a line of its own before the count; the rest of the file is unchanged.
   EXPECT_EQ(mDir.get("logs/headed.txt"), "the header\r\n2\r\n5 hi\r\n0 a\\ttab \\\"quoted\\\"\r\n");

   // A long line of tabs: escaping doubles it.
   run("Chat.clear(); $s = \"\"; for ($i = 0; $i < 3000; $i++) $s = $s @ \"\\t\"; Chat.pushBackLine($s, 1);");
   run("Chat.dump(\"logs/long.txt\");");
   std::string want = "1\r\n1 ";
   // Each tab becomes two characters, so 3000 of them need 6000, which would show up a fixed
   // buffer sized for the unescaped text.
   for (int i = 0; i < 3000; i++)
      want += "\\t";
   const std::string got = mDir.get("logs/long.txt");
   // The two extra bytes are the line end. The size is checked apart from the contents, so a
   // cut-off line shows up as a plain number.
   EXPECT_EQ(got.size(), want.size() + 2);
   EXPECT_TRUE(got == want + "\r\n") << "the whole escaped line";

   printed().clear();
   run("Chat.dump(\"../escaped.txt\");");
   // The refused path would lead to the folder above the test's own, so that is where the file
   // must not appear.
   EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mDir.path()).parent_path() / "escaped.txt"));
   EXPECT_TRUE(printedLine("refused '../escaped.txt'"));
}

TEST_F(GuiMessageVectorTest, UrlsAreFoundByTheirLowerCaseSchemes)
{
   // The matches sit at 0, 3 and 4 with empty ones between, which tests that the index returned is
   // the place in the list and that gaps are passed over.
   run("new GuiMessageVectorCtrl(Finder) { allowedMatches[0] = \"http\"; allowedMatches[3] = \"ftp\";"
       "  allowedMatches[4] = \"Gopher\"; };");
   GuiMessageVectorCtrl* finder = find<GuiMessageVectorCtrl>("Finder");
   struct Case
   {
      const char* text;
      std::vector<std::array<S32, 3>> urls; // match, first, last
   } cases[] = {
      {"see HTTP://Example.com/x now", {{0, 4, 23}}},
      {"ftp://a http://b", {{3, 0, 6}, {0, 8, 15}}},
      {"end http://tail", {{0, 4, 14}}},
      {"http://a\tftp://b\nhttp://c", {{0, 0, 7}, {3, 9, 15}, {0, 17, 24}}},
      {"gopher://x Gopher://y", {}},
      {"no scheme here: ://", {}},
   };
   for (const Case& c : cases) {
      std::vector<std::array<S32, 3>> got;
      for (const GuiMessageVectorCtrl::UrlMatch& url : finder->findUrls(c.text))
         got.push_back({url.matchIndex, url.first, url.last});
      EXPECT_EQ(got, c.urls) << c.text;
   }
}

TEST_F(GuiMessageVectorTest, LinesWrapAtSpacesInsideWordsAndAtLineFeeds)
{
   GuiMessageVectorCtrl* box = makeChatBox();
   GFont* f = font();
   auto rows = [&](const char* text) {
      std::string out;
      // `last` is inclusive, so the length is last - first + 1. An empty row ends before it
      // begins, which gives a length of 0.
      for (const GuiMessageVectorCtrl::WrapRow& row : box->wrapLine(text))
         out += "[" + std::string(text + row.first, size_t(std::max(0, row.last - row.first + 1))) + "]";
      return out;
   };
   EXPECT_EQ(rows(""), "[]");
   EXPECT_EQ(rows("a\n\nb"), "[a][][b]");
   // A line feed at the very end opens no further row, while one at the start leaves an empty
   // first row.
   EXPECT_EQ(rows("a\n"), "[a]");
   EXPECT_EQ(rows("\nb"), "[][b]");

   // Exactly "hello " fits a row; later rows are narrower by the indent.
   const S32 first = S32(f->measureTextNExact("hello ", 6));
   // With no indent all rows have the same width, so the next checks depend on the breaking alone.
   run("Box.lineContinuedIndex = 0;");
   box->resizeControl(box->getPosition(), Point2I(first, box->getExtent().y));
   EXPECT_EQ(rows("hello hello"), "[hello ][hello]") << "the space stays at the end of the upper row";
   // Six characters fit only when the sixth is as narrow as a space. An "h" is wider, so the word
   // is cut after each "hello".
   EXPECT_EQ(rows("hellohellohello"), "[hello][hello][hello]") << "no space: the word is broken";
   // The break is made at the space even though more letters would fit after "a ", and only then
   // is the long word split.
   EXPECT_EQ(rows("a hellohello"), "[a ][hello][hello]");
   EXPECT_EQ(rows("x"), "[x]");
   box->resizeControl(box->getPosition(), Point2I(S32(f->measureTextNExact("hello\t", 6)), box->getExtent().y));
   EXPECT_EQ(rows("hello\thello"), "[hello\t][hello]") << "a tab breaks as a space does";
   box->resizeControl(box->getPosition(), Point2I(first, box->getExtent().y));

   // The indent is chosen so that exactly the width of "hel" remains for later rows. The first row
   // still holds "hello"; the rest splits into "hel", "loh" and "e", and after the line feed into
   // "hel" and "lo".
   run("Box.lineContinuedIndex = " + std::to_string(first - S32(f->measureTextNExact("hel", 3))) + ";");
   EXPECT_EQ(rows("hellohellohe\nhello"), "[hello][hel][loh][e][hel][lo]")
      << "rows after the first, line feeds included, lose the indent";
}

TEST_F(GuiMessageVectorTest, TheBoxGrowsWithTheVectorAndLetsGoOfIt)
{
   GuiMessageVectorCtrl* box = makeChatBox();
   const S32 h = S32(font()->getHeight());
   run("Chat.pushBackLine(\"one\", 0); Chat.pushBackLine(\"two\", 0); Chat.pushBackLine(\"three\", 0);");
   EXPECT_EQ(box->getExtent().y, 3 * h);
   run("Chat.pushBackLine(\"four\\nfive\", 0);");
   EXPECT_EQ(box->getExtent().y, 5 * h);
   EXPECT_EQ(box->getLineFirstRow(3), 3);
   run("Chat.popFrontLine();");
   EXPECT_EQ(box->getExtent().y, 4 * h);
   EXPECT_EQ(box->getLineFirstRow(2), 2);

   // The box is detached and attached again so that its rows are laid out anew with the spacing.
   run("Box.lineSpacing = 3; Box.detach(); Box.attach(Chat);");
   EXPECT_EQ(box->getExtent().y, 4 * (h + 3)) << "the spacing adds to every row";

   run("Chat.delete();");
   EXPECT_FALSE(box->isAttached());
   EXPECT_EQ(box->getLineCount(), 0u);
   // An empty box keeps the height of one row, here with the spacing of 3, rather than shrinking
   // to nothing.
   EXPECT_EQ(box->getExtent().y, h + 3);
   // Drawing must also work with no vector attached.
   renderWithoutSwap();
   printed().clear();
   run("Box.detach();");
   EXPECT_TRUE(printedLine("GuiMessageVectorCtrl: double detach"));

   // Attaching needs an awake control and a message vector.
   run("new MessageVector(Other); Other.pushBackLine(\"x\", 1);");
   printed().clear();
   // Screen exists but is no message vector, so it is refused with the same message as a name that
   // can't be found.
   EXPECT_EQ(run("return Box.attach(Screen);"), "0");
   EXPECT_TRUE(printedLine("Could not find MessageVector: Screen"));
   // This box was never put on the canvas, so it isn't awake and attaching fails although the
   // vector is good.
   EXPECT_EQ(run("return new GuiMessageVectorCtrl(Asleep) { profile = ChatProfile; }.attach(Other);"), "0");
   EXPECT_EQ(run("return Box.attach(Other);"), "1");
   printed().clear();
   run("new MessageVector(Third); Box.attach(Third);");
   EXPECT_TRUE(printedLine("GuiMessageVectorCtrl::attach: overriding attachment"));
   EXPECT_EQ(box->getLineCount(), 0u);
   // Attaching to Third must first let go of Other, or the box would go on hearing changes from
   // both.
   EXPECT_FALSE(find<MessageVector>("Other")->isSpectator(box));

   // A box that goes to sleep, or is deleted, leaves no spectator behind.
   run("Canvas.setContent(new GuiControl());");
   EXPECT_FALSE(find<MessageVector>("Third")->isSpectator(box));
   // The push comes after the deletion on purpose: a registration left behind would make the
   // vector call a box that no longer exists.
   run("Canvas.setContent(Screen); Box.attach(Third); Box.delete(); Third.pushBackLine(\"still fine\", 0);");
   EXPECT_EQ(run("return Third.getNumLines();"), "1");
}

TEST_F(GuiMessageVectorTest, ABoxAtTheBottomFollowsNewLinesAndAScrolledOneStays)
{
   GuiMessageVectorCtrl* box = makeChatBox();
   GuiScrollCtrl* scroll = find<GuiScrollCtrl>("Scroll");
   // Twenty rows are more than the scroll control's 100 pixels can show, so there is something to
   // scroll.
   for (int i = 0; i < 20; i++)
      run("Chat.pushBackLine(\"line " + std::to_string(i) + "\", 0);");
   canvas->renderFrame(true);
   EXPECT_GT(box->getExtent().y, scroll->getExtent().y);
   EXPECT_TRUE(scroll->showsContentBottom());
   EXPECT_GT(scroll->getScrollPosition().y, 0);

   // Whether to follow is decided by where the view stood before the new line: at the top it
   // stays, at the bottom it moves along.
   run("Scroll.scrollToTop(); Chat.pushBackLine(\"not followed\", 0);");
   EXPECT_EQ(scroll->getScrollPosition().y, 0) << "scrolled up, the view stays where it is";
   run("Scroll.scrollToBottom(); Chat.pushBackLine(\"followed\", 0);");
   EXPECT_TRUE(scroll->showsContentBottom());

   // Without a scroll control above there is nothing to follow.
   run("Screen.add(Box); Box.attach(Chat); Chat.pushBackLine(\"loose\", 0);");
   // Twenty lines plus the three single ones make 23. Attaching again must not list the earlier
   // lines twice.
   EXPECT_EQ(box->getLineCount(), 23u);
}

TEST_F(GuiMessageVectorTest, AClickOnAUrlCallsBackWithItsTextAsWritten)
{
   // The indent is 0 so that any wrapped row would start at the same left edge as the rest.
   GuiMessageVectorCtrl* box = makeChatBox(280, "lineContinuedIndex = 0;");
   run("$clicked = \"\"; $clicks = 0;"
       "function Box::urlClickCallback(%this, %url) { $clicked = %url; $clicks++; }"
       "Chat.pushBackLine(\"go HTTP://One.org/a then\", 0); Chat.pushBackLine(\"ftp://two and more\", 0);");
   GFont* f = font();
   const S32 h = S32(f->getHeight());
   // Line 0's URL starts after "go ".
   const Point2I at = box->localToGlobalCoord(Point2I(0, 0));
   // Three pixels past the measured "go " is inside the URL's first letter and clear of the space
   // before it.
   const S32 url0 = at.x + S32(f->measureText("go ")) + 3;
   const S32 plain0 = at.x + 2;
   const S32 url1 = at.x + 3;
   const S32 row0 = at.y + 2, row1 = at.y + h + 2;
   auto click = [&](S32 downX, S32 downY, S32 upX, S32 upY) {
      moveTo(downX, downY);
      press();
      moveTo(upX, upY);
      release();
   };
   EXPECT_EQ(box->hitTestUrl(Point2I(url0, row0)), std::make_pair(0, 0));
   EXPECT_EQ(box->hitTestUrl(Point2I(plain0, row0)), std::make_pair(0, -1));
   EXPECT_EQ(box->hitTestUrl(Point2I(url1, row1)), std::make_pair(1, 0));
   EXPECT_EQ(box->hitTestUrl(Point2I(url1, row1 + h)), std::make_pair(-1, -1)) << "below the last row";

   click(url0, row0, url0 + 5, row0);
   // The scheme is matched without regard to capitals, but the script gets the URL as it was
   // typed. Moving a few pixels within the URL still counts as a click.
   EXPECT_EQ(run("return $clicks SPC $clicked;"), "1 HTTP://One.org/a");
   click(url0, row0, url1, row1);
   click(url0, row0, plain0, row0);
   click(plain0, row0, plain0, row0);
   EXPECT_EQ(run("return $clicks;"), "1") << "a release on another URL or on plain text calls nothing";
   click(url1, row1, url1, row1);
   EXPECT_EQ(run("return $clicks SPC $clicked;"), "2 ftp://two");

   // A box that deletes itself from its callback.
   run("function Box::urlClickCallback(%this, %url) { %this.delete(); }");
   // The callback deletes the box while its mouse handling is still under way, so nothing after
   // the call may use the box's members.
   click(url1, row1, url1, row1);
   EXPECT_EQ(find("Box"), nullptr);
   // The box is gone by now; its old address serves only as the key to look up the registration.
   EXPECT_FALSE(find<MessageVector>("Chat")->isSpectator(box));
   renderWithoutSwap();
}

TEST_F(GuiMessageVectorTest, UrlsAreDrawnUnderlinedInTheMatchColour)
{
   // Green occurs nowhere else in this scene, so each green pixel counted belongs to the URL or
   // its underline.
   GuiMessageVectorCtrl* box = makeChatBox(280, "matchColor = \"0 255 0\";");
   run("Chat.pushBackLine(\"plain http://MMMMMMMM\", 0);");
   renderWithoutSwap();
   GFont* f = font();
   const Point2I at = box->localToGlobalCoord(Point2I(0, 0));
   const S32 urlLeft = at.x + S32(f->measureText("plain "));
   const S32 urlRight = urlLeft + S32(f->measureText("http://MMMMMMMM"));
   // Counts the matching pixels, with the right and lower edges left out, since the checks need
   // amounts and not just a yes or no.
   auto count = [&](S32 x0, S32 x1, S32 y0, S32 y1, const ColorI& color) {
      S32 n = 0;
      for (S32 y = y0; y < y1; y++)
         for (S32 x = x0; x < x1; x++)
            n += near(pixel(x, y), color, 60);
      return n;
   };
   const S32 top = at.y, bottom = at.y + S32(f->getHeight()) + 2;
   // The last two pixels before the URL are left out, so a blended edge of its first letter can't
   // count as green among the plain text.
   EXPECT_GT(count(at.x, urlLeft - 2, top, bottom, ColorI(255, 255, 255)), 5) << "plain text in the font colour";
   EXPECT_EQ(count(at.x, urlLeft - 2, top, bottom, ColorI(0, 255, 0)), 0);
   EXPECT_GT(count(urlLeft, urlRight, top, bottom, ColorI(0, 255, 0)), 10);
   const S32 underline = at.y + S32(f->getBaseline()) + 1;
   // The strip is one pixel high, just below the baseline. The capital Ms stand on the baseline
   // and don't reach into it, so an almost full row of green must be the line. Two pixels may be
   // missing at the ends.
   EXPECT_GE(count(urlLeft, urlRight, underline, underline + 1, ColorI(0, 255, 0)), urlRight - urlLeft - 2)
      << "a line in the match colour under the whole URL";
}
