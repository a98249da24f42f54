// The hosting server's side of the query protocol: ping, detail and master
// detail answers byte by byte, when no answer goes out, the per-source answer
// budget, the master list and the heartbeat.
#include "queryFixture.h"

namespace
{
class ServerAnswerTest : public QueryFixture
{
protected:
   // Sends a bare header. The handler has run when this returns, so an empty client.take()
   // directly afterwards means that no answer was sent.
   void request(QueryPeer& from, U8 type, U8 flags, U32 key)
   {
      QueryWriter writer(type, flags, key);
      from.send(writer);
   }
   QueryPeer client;
};

std::string readShort(BitStream& stream)
{
   char buffer[256];
   // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
   // a value.
   EXPECT_TRUE(ServerQuery::readShortString(&stream, buffer));
   return buffer;
}

std::string readCoded(BitStream& stream)
{
   char buffer[256];
   stream.readString(buffer);
   return buffer;
}

// T decides how many bytes are consumed, so it must match the field's width on the wire or the
// fields after it are read from the wrong place.
template <class T>
T readValue(BitStream& stream)
{
   T value{};
   stream.read(&value);
   return value;
}
}

TEST_F(ServerAnswerTest, APingIsAnsweredWithTheVersionsAndTheNameCutToTwentyFour)
{
   Con::setVariable("Pref::Server::Name", "A Server Name Far Longer Than Twenty-Four");
   // The flag selects the text encoding of the answer, so the same fields are read back through
   // readShort or readCoded.
   for (const bool shortStrings : {false, true}) {
      const U8 flags = shortStrings ? ServerQuery::ShortStrings : 0;
      request(client, ServerQuery::GamePingRequest, flags, 0x00070003);
      std::vector<QueryPacket> answers = client.take();
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(answers[0].type(), ServerQuery::GamePingResponse);
      EXPECT_EQ(answers[0].flags(), flags) << "flags echoed";
      EXPECT_EQ(answers[0].key(), 0x00070003u) << "key echoed";
      BitStream body = answers[0].body();
      EXPECT_EQ(shortStrings ? readShort(body) : readCoded(body), "VER1");
      EXPECT_EQ(readValue<U32>(body), 12u);
      EXPECT_EQ(readValue<U32>(body), 12u);
      EXPECT_EQ(readValue<U32>(body), 1420u);
      EXPECT_EQ(shortStrings ? readShort(body) : readCoded(body), "A Server Name Far Longer");
      EXPECT_FALSE(body.hasError());
      if (shortStrings) {
         // With short strings the layout is plain bytes: a 6-byte header, 1 + 4 for "VER1", three
         // numbers of 4 and 1 + 24 for the name, 48 in all.
         EXPECT_EQ(body.getPosition(), answers[0].bytes.size()) << "nothing follows the name";
      }
   }
}

TEST_F(ServerAnswerTest, NoAnswerWhenAskedNotToOrWhenTheServerIsPrivate)
{
   struct Case
   {
      const char* what;
      U8 type;
      U8 flags;
      const char* serverType;
      bool allow;
   };
   const Case cases[] = {
      {"ping with flag bit 0", ServerQuery::GamePingRequest, ServerQuery::NoAnswer, "MultiPlayer", true},
      {"ping to a single-player game", ServerQuery::GamePingRequest, 0, "SinglePlayer", true},
      {"ping to a single-player game in other case", ServerQuery::GamePingRequest, 0, "singleplayer", true},
      {"ping while connections are refused", ServerQuery::GamePingRequest, 0, "MultiPlayer", false},
      {"detail request with flag bit 0", ServerQuery::GameInfoRequest, ServerQuery::NoAnswer, "MultiPlayer", true},
      {"detail request while connections are refused", ServerQuery::GameInfoRequest, 0, "MultiPlayer", false},
      {"master detail request while connections are refused", ServerQuery::GameMasterInfoRequest, 0, "MultiPlayer",
       false},
   };
   // Both the server type and the permission are set for each case, so no case inherits them from
   // the one before.
   for (const Case& c : cases) {
      Con::setVariable("Server::ServerType", c.serverType);
      GNet->setAllowsConnections(c.allow);
      request(client, c.type, c.flags, 1);
      EXPECT_TRUE(client.take().empty()) << c.what;
   }
   // A detail request to a single-player game is still answered.
   Con::setVariable("Server::ServerType", "SinglePlayer");
   // The last case left connections refused, which would silence this request too.
   GNet->setAllowsConnections(true);
   request(client, ServerQuery::GameInfoRequest, 0, 1);
   EXPECT_EQ(client.takeOfType(ServerQuery::GameInfoResponse).size(), 1u);
}

TEST_F(ServerAnswerTest, ADetailAnswerCarriesTheServerStateAndTheScriptText)
{
   Con::setVariable("Server::GameType", "Race");
   Con::setVariable("Server::MissionType", "Laps");
   Con::setVariable("Server::MissionName", "hills.mis");
   Con::setVariable("Server::Dedicated", "1");
   Con::setVariable("Pref::Server::Password", "secret");
   Con::setVariable("Server::PlayerCount", "3");
   // Chosen above 255 to tell clamping from wrapping: cut to its low byte, 300 would read as 44.
   Con::setVariable("Pref::Server::MaxPlayers", "300");
   Con::setVariable("Server::BotCount", "2");
   Con::setVariable("Pref::Server::Info", "Welcome");
   // Replaces the empty stub from SetUp. SPC joins with a space, giving "lap 3".
   Con::evaluate("function onServerInfoQuery() { return \"lap\" SPC 3; }");

   for (const bool shortStrings : {false, true}) {
      request(client, ServerQuery::GameInfoRequest, shortStrings ? ServerQuery::ShortStrings : 0, 0x00020009);
      std::vector<QueryPacket> answers = client.takeOfType(ServerQuery::GameInfoResponse);
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(answers[0].key(), 0x00020009u);
      BitStream body = answers[0].body();
      // Each call consumes the next text, so the order of these checks is the order of the fields
      // on the wire.
      auto text = [&] { return shortStrings ? readShort(body) : readCoded(body); };
      EXPECT_EQ(text(), "Race");
      EXPECT_EQ(text(), "Laps");
      EXPECT_EQ(text(), "hills.mis");
      // Both bits set make 3; the check does not tell which bit stands for which.
      EXPECT_EQ(readValue<U8>(body), 3) << "dedicated and password bits";
      EXPECT_EQ(readValue<U8>(body), 3);
      EXPECT_EQ(readValue<U8>(body), 255) << "a count above a byte is held at 255";
      EXPECT_EQ(readValue<U8>(body), 2);
      // Read to move past its two bytes; otherwise "Welcome" would be looked for in the wrong
      // place.
      readValue<U16>(body); // the processor speed, whatever this machine has
      EXPECT_EQ(text(), "Welcome");
      std::string state;
      EXPECT_TRUE(ServerQuery::readLongString(&body, &state));
      EXPECT_EQ(state, "lap 3");
   }
}

TEST_F(ServerAnswerTest, EveryAnswerFitsOnePacketWhateverTheTextsHold)
{
   // Twice the 1500-byte limit on its own, so the script text has to be cut whatever room the
   // other fields leave.
   const std::string huge(3000, 'x');
   const std::string wide(400, 'w');
   for (const char* name : {"Server::GameType", "Server::MissionType", "Server::MissionName", "Pref::Server::Info",
                            "Pref::Server::Name"})
      Con::setVariable(name, wide.c_str());
   Con::setVariable("$Q::huge", huge.c_str());
   Con::evaluate("function onServerInfoQuery() { return $Q::huge; }");
   // The highest count one byte can hold, which makes the list of player ids in the master answer
   // as long as it can be: 255 * 4 = 1020 bytes.
   Con::setVariable("Server::PlayerCount", "255");

   for (const U8 flags : {U8(0), U8(ServerQuery::ShortStrings)}) {
      request(client, ServerQuery::GameInfoRequest, flags, 5);
      std::vector<QueryPacket> answers = client.takeOfType(ServerQuery::GameInfoResponse);
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_LE(answers[0].bytes.size(), 1500u);
      // It reads back whole: three texts, five numbers, a text and the cut script text.
      BitStream body = answers[0].body();
      char buffer[256];
      for (int i = 0; i < 3; i++)
         ServerQuery::readText(&body, buffer, flags != 0);
      // Skips four one-byte numbers and the two-byte processor speed. It moves in bits, so it also
      // holds when a coded text ends inside a byte.
      body.setBitPosition(body.getBitPosition() + 6 * 8);
      ServerQuery::readText(&body, buffer, flags != 0);
      std::string state;
      EXPECT_TRUE(ServerQuery::readLongString(&body, &state));
      // Guards against an answer that fits by dropping the script text. With short strings, four
      // texts of at most 255 characters plus length bytes, the header and the numbers take at most
      // 1036 bytes, which leaves room for well over 100.
      EXPECT_GT(state.size(), 100u);
      // Passes for an uncorrupted beginning of the text, at whatever length it was cut.
      EXPECT_EQ(state, huge.substr(0, state.size()));
      // At most one byte may remain unread, so the script text is the last field.
      EXPECT_GE(body.getPosition() + 1, answers[0].bytes.size());
   }

   request(client, ServerQuery::GameMasterInfoRequest, 0, 6);
   std::vector<QueryPacket> answers = client.takeOfType(ServerQuery::GameMasterInfoResponse);
   ASSERT_EQ(answers.size(), 1u);
   EXPECT_LE(answers[0].bytes.size(), 1500u);
   BitStream body = answers[0].body();
   // Read as short strings although the request's flags were 0; this answer does not use the coded
   // form.
   const std::string gameType = readShort(body);
   const std::string missionType = readShort(body);
   EXPECT_EQ(gameType, wide.substr(0, gameType.size()));
   // The 24 is a 6-byte header, two length bytes and 16 bytes of fixed numbers. With 1020 bytes of
   // ids that makes 1044, leaving 456 for both texts, while uncut they would need 800. The
   // equality also shows that no id was dropped and nothing was added.
   EXPECT_EQ(gameType.size() + missionType.size() + 24 + 255 * 4, answers[0].bytes.size())
      << "the texts are cut so that all 255 player ids fit";
}

TEST_F(ServerAnswerTest, AMasterDetailAnswerNamesItsSenderAndPadsThePlayerIds)
{
   QueryPeer master;
   Con::setVariable("Pref::Master0", ("2:" + master.text()).c_str());
   Con::setVariable("Server::GameType", "Race");
   Con::setVariable("Server::MissionType", "Laps");
   Con::setVariable("Pref::Server::MaxPlayers", "16");
   Con::setVariable("Pref::Server::RegionMask", "6");
   Con::setVariable("Server::BotCount", "1");
   Con::setVariable("Server::PlayerCount", "3");
   // Two ids for three players, separated by a tab, to force the padding checked below.
   Con::setVariable("Server::GuidList", "7\t9");

   request(master, ServerQuery::GameMasterInfoRequest, 0, 0x00010002);
   EXPECT_TRUE(wasPrinted("Received info request from a master server [" + master.text() + "]."));
   std::vector<QueryPacket> answers = master.takeOfType(ServerQuery::GameMasterInfoResponse);
   ASSERT_EQ(answers.size(), 1u);
   EXPECT_EQ(answers[0].key(), 0x00010002u);
   BitStream body = answers[0].body();
   EXPECT_EQ(readShort(body), "Race");
   EXPECT_EQ(readShort(body), "Laps");
   EXPECT_EQ(readValue<U8>(body), 16);
   EXPECT_EQ(readValue<U32>(body), 6u);
   EXPECT_EQ(readValue<U32>(body), 1420u);
   EXPECT_EQ(readValue<U8>(body), 0) << "status";
   EXPECT_EQ(readValue<U8>(body), 1);
   // Four bytes here, against two in the detail answer to a player.
   readValue<U32>(body); // processor speed
   EXPECT_EQ(readValue<U8>(body), 3);
   EXPECT_EQ(readValue<U32>(body), 7u);
   EXPECT_EQ(readValue<U32>(body), 9u);
   EXPECT_EQ(readValue<U32>(body), 0u) << "padded up to the player count";
   // 24 fixed bytes, 4 + 4 for the texts and three ids of 4 give 44.
   EXPECT_EQ(body.getPosition(), answers[0].bytes.size());

   // The master's IP decides, not its port; any other IP is "a machine".
   request(client, ServerQuery::GameMasterInfoRequest, 0, 1);
   EXPECT_TRUE(wasPrinted("Received info request from a master server [" + client.text() + "]."));
   // The changed list counts from the next request on, with no reload call in between.
   Con::setVariable("Pref::Master0", "2:IP:127.0.0.2:28002");
   request(client, ServerQuery::GameMasterInfoRequest, 0, 1);
   EXPECT_TRUE(wasPrinted("Received info request from a machine [" + client.text() + "]."));
}

TEST_F(ServerAnswerTest, AnswersToOneSourceAreBudgetedAndOthersAreStillAnswered)
{
   // No tick runs inside the loop, so virtual time stands still and the budget cannot refill:
   // exactly the burst is answered out of 100.
   for (int i = 0; i < 100; i++)
      request(client, ServerQuery::GamePingRequest, 0, U32(i));
   EXPECT_EQ(client.take().size(), size_t(ServerQuery::AnswerBurst)) << "a flood from one address";

   QueryPeer other(2);
   for (int i = 0; i < 4; i++)
      request(other, ServerQuery::GamePingRequest, 0, U32(i));
   EXPECT_EQ(other.take().size(), 4u) << "another host has a budget of its own";
   // Three refill intervals should earn about three answers. The bounds of 2 and 4 leave one
   // either way, since run() moves in steps of 32 ms and may overshoot.
   run(ServerQuery::AnswerRefillMs * 3);
   // More requests than the upper bound, so that the budget and not the number of requests limits
   // the count.
   for (int i = 0; i < 10; i++)
      request(client, ServerQuery::GamePingRequest, 0, U32(i));
   const size_t later = client.take().size();
   EXPECT_GE(later, 2u) << "the budget refills with time";
   EXPECT_LE(later, 4u);
}

TEST_F(ServerAnswerTest, TheMasterListReadsRegionsAndReportsWhatItCannotUse)
{
   struct Case
   {
      const char* value;
      bool usable;
      U32 region;
      const char* address;
   };
   const Case cases[] = {
      {"2:IP:127.0.0.1:28002", true, 2, "IP:127.0.0.1:28002"},
      {"IP:127.0.0.1:28003", true, 1, "IP:127.0.0.1:28003"},
      // The address is what follows the first colon, whatever comes before.
      {"127.0.0.1:28004", true, 1, "IP:0.0.109.100:28000"},
      {"no colon at all", false, 0, nullptr},
      {"3:", false, 0, nullptr},
   };
   for (const Case& c : cases) {
      // SetUp blanked all ten entries, so this one alone decides the size of the list.
      Con::setVariable("Pref::Master4", c.value);
      // The two unusable values print the same "No master servers found", so without this the
      // second could pass on the first one's output.
      printed().clear();
      std::vector<ServerQuery::MasterInfo> masters = ServerQuery::loadMasterList();
      ASSERT_EQ(masters.size(), c.usable ? 1u : 0u) << c.value;
      // Unusable cases have a null address, which must not reach the comparison below.
      if (c.usable) {
         EXPECT_EQ(masters[0].region, c.region) << c.value;
         char text[Net::AddressStringSize];
         Net::addressToString(&masters[0].address, text);
         EXPECT_STREQ(text, c.address);
      }
      else {
         EXPECT_TRUE(wasPrinted(std::string("Bad master server address: ") + c.value));
         EXPECT_TRUE(wasPrinted("No master servers found"));
      }
   }
}

TEST_F(ServerAnswerTest, TheHeartbeatGoesToEveryMasterEveryTwoMinutesUntilStopped)
{
   QueryPeer first, second;
   Con::setVariable("Pref::Master0", ("1:" + first.text()).c_str());
   // Entries 1 and 2 are empty, so this also checks that a gap does not end the list.
   Con::setVariable("Pref::Master3", ("2:" + second.text()).c_str());
   Con::evaluate("startHeartbeat();");
   // The first beat leaves during startHeartbeat itself; no tick has run yet.
   for (QueryPeer* master : {&first, &second}) {
      std::vector<QueryPacket> beats = master->take();
      ASSERT_EQ(beats.size(), 1u);
      EXPECT_EQ(beats[0].type(), ServerQuery::GameHeartbeat);
      EXPECT_EQ(beats[0].flags(), 0);
      // Looks at the low half of the key alone; the high half is left open.
      EXPECT_EQ(beats[0].key() & 0xFFFF, 0u);
      EXPECT_EQ(beats[0].bytes.size(), size_t(ServerQuery::HeaderSize));
      EXPECT_TRUE(wasPrinted("Sending heartbeat to master server [" + master->text() + "]"));
   }

   // Stops one second short of the second beat, and the next run ends one second past it. That
   // margin far exceeds the overshoot of run(), which stays under 32 ms.
   run(ServerQuery::HeartbeatInterval - 1000);
   EXPECT_TRUE(first.take().empty());
   run(2000);
   EXPECT_EQ(first.takeOfType(ServerQuery::GameHeartbeat).size(), 1u) << "two minutes later";
   EXPECT_EQ(second.takeOfType(ServerQuery::GameHeartbeat).size(), 1u);

   Con::evaluate("stopHeartbeat();");
   // Long enough to pass the moment at which the next beat would have been due.
   run(ServerQuery::HeartbeatInterval + 1000);
   EXPECT_TRUE(first.take().empty()) << "after stopHeartbeat the next beat sends nothing";

   // A restart beats at once and keeps one rhythm, not two.
   Con::evaluate("startHeartbeat();");
   EXPECT_EQ(first.take().size(), 1u);
   // Covers one interval and no more: a second rhythm left over from the first start would show up
   // as an extra packet.
   run(ServerQuery::HeartbeatInterval + 1000);
   EXPECT_EQ(first.take().size(), 1u);
}
