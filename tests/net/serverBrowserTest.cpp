// The server browser against hand-driven masters and servers: the master
// retries and the switch to the next master, server list packets and their
// re-requests, pings, detail requests, version checks, filters, progress,
// favourites, cancelling, and packets that are short, stale or not ours.
#include "queryFixture.h"

namespace
{
using ServerQuery::ServerInfo;

// Gives a test two scripted peers and the calls to drive them. A test writes a peer's address into
// a Pref::MasterN variable, starts a query, reads the request the peer received and answers it by
// hand. The answer has to carry the key of that request, so the usual order is query, wait for the
// request, then reply with request.key().
class ServerBrowserTest : public QueryFixture
{
protected:
   /// A master query with the filter of the arguments.
   static void queryMaster(U8 filterFlags = 0, const char* gameType = "any", U32 maxPing = 0)
   {
      // The fixed arguments leave the filter wide open: "any" mission type, 0 to 255 players, the
      // full region mask. The bot limit of 16 still applies, which is why the "bots" case further
      // down uses 17.
      ServerQuery::queryMasterServer(0, gameType, "any", 0, 255, 16, 0xFFFFFFFF, maxPing, 0, filterFlags);
   }
   /// A server list packet of the master.
   static void sendList(QueryPeer& master, U32 key, U8 index, U8 count, const std::vector<const QueryPeer*>& servers,
                        U16 claimed = 0xFFFF)
   {
      // The header key decides whether the browser takes the packet, so callers pass the key of
      // the request they answer, or a wrong one on purpose. The index counts from zero, while the
      // printed messages count from one.
      QueryWriter writer(ServerQuery::MasterServerListResponse, 0, key);
      writer.stream.write(index);
      writer.stream.write(count);
      // 0xFFFF stands for "state the true number of servers". Another value is sent as it is, so a
      // test can claim 400 servers in a packet that holds one.
      writer.stream.write(claimed == 0xFFFF ? U16(servers.size()) : claimed);
      for (const QueryPeer* server : servers) {
         writer.stream.write(4, server->address.netNum);
         writer.stream.write(server->address.port);
      }
      master.send(writer);
   }
   /// The master's list request, answered with one packet of the servers.
   void listServers(QueryPeer& master, const std::vector<const QueryPeer*>& servers)
   {
      const QueryPacket request = waitFor(master, ServerQuery::MasterServerListRequest);
      // A failed ASSERT leaves this helper and not the test that called it, so the test runs on
      // without a list and fails again at its own checks.
      ASSERT_EQ(request.type(), ServerQuery::MasterServerListRequest);
      sendList(master, request.key(), 0, 1, servers);
   }
   static const ServerInfo* server(U32 index = 0) { return ServerQuery::getServer(index); }

   QueryPeer master;
   QueryPeer game;
};
}

// ==========================================================================
// Masters
// ==========================================================================
TEST_F(ServerBrowserTest, ASilentMasterIsAskedThreeTimesTwoSecondsApartThenTheNextOne)
{
   QueryPeer other;
   // Entries are written as "region:address". With region mask 2 the second entry, of region 2, is
   // tried before the first one, of region 3, so the order of the variables alone doesn't decide
   // who is asked.
   Con::setVariable("pref::Net::RegionMask", "2");
   Con::setVariable("Pref::Master0", ("3:" + other.text()).c_str());
   Con::setVariable("Pref::Master1", ("2:" + master.text()).c_str());
   queryMaster();
   EXPECT_TRUE(wasPrinted("Found master server " + master.text() + " in same region."));

   std::vector<U32> times;
   // The condition doubles as the recorder: whenever it is evaluated it takes the list requests
   // that reached the first master and stamps them with the virtual clock. It ends the run when
   // the second master receives its first packet.
   runUntil([&] {
      for (size_t i = master.takeOfType(ServerQuery::MasterServerListRequest).size(); i; i--)
         times.push_back(Platform::getVirtualMilliseconds());
      return !other.take().empty();
   });
   ASSERT_EQ(times.size(), 3u);
   // A retry goes out once more than two seconds have passed, and the 100 ms above that leave room
   // for the step in which it happens.
   EXPECT_GT(times[1] - times[0], 2000u);
   EXPECT_LE(times[1] - times[0], 2100u);
   EXPECT_GT(times[2] - times[1], 2000u);
   for (int tries = 2; tries >= 0; tries--)
      EXPECT_TRUE(wasPrinted("Requesting the server list from master server " + master.text() + " (" +
                             std::to_string(tries) + " tries left)..."));
   EXPECT_TRUE(wasPrinted("Server list request to " + master.text() + " timed out."));
   EXPECT_TRUE(wasPrinted("No master servers found in this region, trying " + other.text() + "."));
   // The whole status text is compared, so an extra report would fail here too. Three requests
   // give one start and two retry lines, and the switch adds the fourth.
   EXPECT_EQ(statuses(), "start|Querying master server|0\n"
                         "update|Retrying the master server...|0\n"
                         "update|Retrying the master server...|0\n"
                         "update|Switching master servers...|0\n");

   // The second master stays silent as well. With both entries used up the query has to end by
   // itself, with a done status and no longer active.
   EXPECT_TRUE(queryDone());
   EXPECT_TRUE(wasPrinted("There are no more master servers to try!"));
   EXPECT_NE(statuses().find("done|No master servers found.|0\n"), std::string::npos);
   EXPECT_FALSE(ServerQuery::isQueryActive());
}

// Script run from a status report can change the query that is being reported. The code that made
// the report must not carry on with the old query's state when the callback returns.
TEST_F(ServerBrowserTest, AStatusCallbackMayCancelOrReplaceTheRunningQuery)
{
   QueryPeer other;
   Con::setVariable("Pref::Master0", ("1:" + master.text()).c_str());
   Con::setVariable("Pref::Master1", ("1:" + other.text()).c_str());
   // On the switch to the next master the script starts over with no masters at all.
   Con::evaluate("function onServerQueryStatus(%s, %m, %p) {"
                 "   if (%m $= \"Switching master servers...\") {"
                 "      $Pref::Master0 = \"\"; $Pref::Master1 = \"\";"
                 "      queryMasterServer(0, \"any\", \"any\", 0, 255, 16, -1, 0, 0, 0);"
                 "   }"
                 "}");
   queryMaster();
   // Three tries of two seconds take about six seconds, after which the callback starts a query
   // that finds both master variables empty. The remaining time would expose a request that the
   // replaced query still sent to the second master.
   run(8000);
   EXPECT_TRUE(wasPrinted("No master servers found!"));
   EXPECT_FALSE(ServerQuery::isQueryActive());
   // Both peers are counted together: the three tries at the first master make up the total, so a
   // single packet to the second one would raise it to 4.
   const size_t asked = master.take().size() + other.take().size();
   EXPECT_EQ(asked, 3u) << "the first master three times, then nothing";

   // Cancelling from a ping's progress report ends the query there.
   Con::evaluate("function onServerQueryStatus(%s, %m, %p) { if (%s $= \"ping\") cancelServerQuery(); }");
   ServerQuery::querySingleServer(&game.address);
   ServerQuery::querySingleServer(&master.address);
   // The ping answer leads to a "ping" status, and the callback cancels from inside that report.
   // Both lists must be empty afterwards, so the answered server may not be moved on to the detail
   // requests once the callback has returned.
   pingAnswer(game);
   EXPECT_FALSE(ServerQuery::isQueryActive());
   EXPECT_EQ(ServerQuery::getPingCount() + ServerQuery::getQueryCount(), 0u);
}

TEST_F(ServerBrowserTest, TheListRequestCarriesTheFilter)
{
   Con::setVariable("Pref::Master0", ("1:" + master.text()).c_str());
   // The values differ from one another so that swapped fields show in the bytes. The maximum ping
   // of 150 doesn't appear in the expected body: the master isn't told about it, and the browser
   // applies it to the measured pings itself.
   ServerQuery::queryMasterServer(4, "Race", "Laps", 2, 30, 5, 0x0000FF00, 150, 800,
                                  ServerQuery::ServerFilter::CurrentVersion | ServerQuery::ServerFilter::Dedicated,
                                  {11, 12});
   std::vector<QueryPacket> requests = master.take();
   ASSERT_EQ(requests.size(), 1u);
   EXPECT_EQ(requests[0].flags(), 4) << "the query flags ride in the header";
   // The upper 16 bits of a key hold the low 16 bits of the query sequence. This is how answers to
   // an earlier query can be told from those to the running one.
   EXPECT_EQ(requests[0].key() >> 16, ServerQuery::getQuerySequence() & 0xFFFF);
   const std::vector<U8> body(requests[0].bytes.begin() + ServerQuery::HeaderSize, requests[0].bytes.end());
   // Strings carry a length byte, and numbers go out low byte first: the region mask 0x0000FF00
   // becomes 00 FF 00 00, and the CPU value 800, or 0x0320, becomes 20 03. The two filter flags
   // share the byte 0x81, followed by the bot limit 5. The list ends with the buddy count 2 and
   // two ids of four bytes. The leading 255 sits where a re-request names the packet it wants.
   const std::vector<U8> want = {255, 4, 'R', 'a', 'c', 'e', 4, 'L', 'a', 'p', 's', 2, 30, 0x00, 0xFF, 0x00, 0x00,
                                 0x8C, 0x05, 0, 0, // 1420
                                 0x81, 5, 0x20, 0x03, 2, 11, 0, 0, 0, 12, 0, 0, 0};
   EXPECT_EQ(body, want);
   EXPECT_EQ(ServerQuery::getFilter().type, ServerQuery::ServerFilter::Buddy) << "a buddy list makes a buddy query";
}

TEST_F(ServerBrowserTest, AListInTwoPacketsIsCompletedByARerequestThenEveryServerIsPingedAndQueried)
{
   QueryPeer second, dead; // the dead one never answers
   Con::setVariable("Pref::Master0", ("1:" + master.text()).c_str());
   queryMaster();
   const QueryPacket request = waitFor(master, ServerQuery::MasterServerListRequest);

   // Flipping the lowest bit leaves the sequence part of the key intact, so this packet is refused
   // for the rest of its key. The next one has the right key but comes from the wrong address.
   // Either of them, if accepted, would raise the ping count above 0.
   sendList(master, request.key() ^ 0x1, 0, 2, {&dead}); // not our key
   sendList(second, request.key(), 0, 2, {&dead});       // not our master
   EXPECT_EQ(ServerQuery::getPingCount(), 0u);
   // Packet 0 of 2 is accepted and its servers are noted, but the list is incomplete, so the query
   // stays in its list phase.
   sendList(master, request.key(), 0, 2, {&game, &dead});
   EXPECT_TRUE(wasPrinted("Received server list packet 1 of 2 from the master server (2 servers)."));
   EXPECT_TRUE(master.take().empty());
   EXPECT_TRUE(game.take().empty()) << "no pings while a list packet is missing";

   QueryPacket again = waitFor(master, ServerQuery::MasterServerListRequest, 1500);
   ASSERT_EQ(again.type(), ServerQuery::MasterServerListRequest);
   EXPECT_TRUE(wasPrinted("Rerequesting server list packet #2..."));
   BitStream body = again.body();
   U8 index = 0;
   // The first byte of the body names the wanted packet from zero, so 1 here is the same packet
   // that the message calls #2.
   body.read(&index);
   EXPECT_EQ(index, 1) << "the missing packet";
   EXPECT_NE(again.key(), request.key());
   // The re-request has a key of its own, and the second packet answers that one. The game server
   // is listed again: four entries in all, but three different addresses.
   sendList(master, again.key(), 1, 2, {&second, &game});
   EXPECT_TRUE(wasPrinted("Received server list packet 2 of 2 from the master server (2 servers)."));
   EXPECT_EQ(ServerQuery::getPingCount(), 3u) << "a server listed twice is pinged once";

   // Both live servers are taken through ping and details while the third is left to run out of
   // tries. The query can't be done before that ping has been given up, and the silent server is
   // then missing from the final count of 2.
   pingAnswer(game);
   pingAnswer(second);
   detailAnswer(game);
   detailAnswer(second, QueryDetails{.gameType = "Tag"});
   EXPECT_TRUE(queryDone());
   EXPECT_TRUE(wasPrinted("Ping to server " + dead.text() + " timed out."));
   EXPECT_EQ(countPrinted("Pinging Server " + dead.text() + " (0)..."), 1u);
   EXPECT_EQ(ServerQuery::getServerCount(), 2u);
   EXPECT_NE(statuses().find("done|2 servers found.|1\n"), std::string::npos);
   const ServerInfo* info = server(0);
   ASSERT_NE(info, nullptr);
   EXPECT_EQ(info->name, "Peer Game");
   EXPECT_EQ(info->gameType, "Race");
   EXPECT_EQ(info->missionName, "hills") << "\".mis\" is cut off";
   EXPECT_EQ(info->state, "lap 3 of 5");
   EXPECT_EQ(info->info, "a friendly race");
   EXPECT_EQ(info->version, 1420u);
   EXPECT_EQ(info->status, U32(ServerInfo::Status_Responded));
}

TEST_F(ServerBrowserTest, AListPacketThatNeverComesIsRequestedFourTimesThenGivenUp)
{
   Con::setVariable("Pref::Master0", ("1:" + master.text()).c_str());
   queryMaster();
   const QueryPacket request = waitFor(master, ServerQuery::MasterServerListRequest);
   // Index 2 of 3 is the last packet, so the browser learns from it that packets 0 and 1 are
   // missing, printed as #1 and #2.
   sendList(master, request.key(), 2, 3, {&game});
   runUntil([] { return wasPrinted("Server list packet #2 timed out.") && wasPrinted("Server list packet #1 timed out."); },
            10000);
   // The first list request was already taken by waitFor and isn't among these. Two missing
   // packets with four requests each make 8.
   EXPECT_EQ(master.takeOfType(ServerQuery::MasterServerListRequest).size(), 8u) << "two packets, four times each";
   EXPECT_EQ(countPrinted("Rerequesting server list packet #1..."), 4u);
   // Giving up the missing packets doesn't throw away the one that came: its server is still
   // pinged, queried and listed.
   serveOnce(game);
   EXPECT_TRUE(queryDone());
   EXPECT_EQ(ServerQuery::getServerCount(), 1u);
}

TEST_F(ServerBrowserTest, GameTypesAreTakenOnlyFromTheMasterAnsweringOurRequest)
{
   Con::setVariable("Pref::Master0", ("1:" + master.text()).c_str());
   // The callbacks write a trace into one variable. The brackets mark the two clear calls and the
   // commas end the names, so the text shows the order of the calls as well as their arguments.
   Con::evaluate("function onClearGameTypes() { $Q::types = $Q::types @ \"[\"; }"
                 "function onAddGameType(%t) { $Q::types = $Q::types @ %t @ \",\"; }"
                 "function onClearMissionTypes() { $Q::types = $Q::types @ \"][\"; }"
                 "function onAddMissionType(%t) { $Q::types = $Q::types @ %t @ \",\"; }");
   Con::setVariable("Q::types", "");
   queryMaster();
   const QueryPacket request = waitFor(master, ServerQuery::MasterServerListRequest);
   // The packet holds two lists, game types and then mission types, each with a count byte in
   // front of its length-prefixed names.
   auto sendTypes = [](QueryPeer& from, U32 key) {
      QueryWriter writer(ServerQuery::GameTypesResponse, 0, key);
      writer.stream.write(U8(2));
      ServerQuery::writeShortString(&writer.stream, "Race");
      ServerQuery::writeShortString(&writer.stream, "Tag");
      writer.stream.write(U8(1));
      ServerQuery::writeShortString(&writer.stream, "Laps");
      from.send(writer);
   };
   // One packet has the right key from the wrong address, the other the right address with a wrong
   // key. The trace must stay empty after both, which also means that the old types weren't
   // cleared.
   sendTypes(game, request.key());
   sendTypes(master, request.key() + 1);
   EXPECT_STREQ(Con::getVariable("Q::types"), "") << "a stranger, or the master with another key";
   sendTypes(master, request.key());
   EXPECT_TRUE(wasPrinted("Received game type list from the master server."));
   // Read from the left: game types cleared, Race and Tag added, mission types cleared, Laps
   // added.
   EXPECT_STREQ(Con::getVariable("Q::types"), "[Race,Tag,][Laps,");
}

// ==========================================================================
// Pings and details
// ==========================================================================
TEST_F(ServerBrowserTest, APingAnswerMustCarryTheVersionAndProtocolsWeSpeak)
{
   struct Case
   {
      const char* version;
      U32 protocol;
      U32 minProtocol;
      const char* message;
   };
   // The cases fix our side at protocol 12 with a minimum of 12. A server that speaks 11 is below
   // our minimum, and one that demands at least 13 is above what we speak. A case without a
   // message is a server that passes.
   const Case cases[] = {
      {"VER1", 12, 12, nullptr},
      {"VER2", 12, 12, "Server %s is a different version."},
      {"VER1", 11, 11, "Protocol for server %s does not meet minimum protocol."},
      {"VER1", 13, 13, "You do not meet the minimum protocol for server %s."},
   };
   for (const Case& c : cases) {
      // The printed lines and the status text are emptied for each case. Otherwise a message or a
      // done status left by the case before could satisfy the checks of this one.
      printed().clear();
      Con::setVariable("Q::status", "");
      ServerQuery::querySingleServer(&game.address);
      const QueryPacket ping = waitFor(game, ServerQuery::GamePingRequest);
      answerPing(game, ping.key(), c.version, c.protocol, c.minProtocol);
      // The ping is settled whether the server passes or not. A refused one gets no detail request
      // and stays in the list as timed out.
      EXPECT_EQ(ServerQuery::getPingCount(), 0u);
      if (!c.message) {
         EXPECT_EQ(ServerQuery::getQueryCount(), 1u) << "a server that passes is asked for details";
         detailAnswer(game);
         EXPECT_TRUE(queryDone());
         continue;
      }
      char expected[256];
      std::snprintf(expected, sizeof(expected), c.message, game.text().c_str());
      EXPECT_TRUE(wasPrinted(expected)) << expected;
      EXPECT_EQ(ServerQuery::getQueryCount(), 0u);
      ASSERT_NE(server(), nullptr);
      EXPECT_EQ(server()->status, U32(ServerInfo::Status_TimedOut)) << c.version << " " << c.protocol;
      EXPECT_TRUE(queryDone());
   }
}

TEST_F(ServerBrowserTest, AnswersThatAreStaleShortOrNotAskedForChangeNothing)
{
   ServerQuery::querySingleServer(&game.address);
   const QueryPacket ping = waitFor(game, ServerQuery::GamePingRequest);
   answerPing(game, ping.key() + 1);
   EXPECT_EQ(ServerQuery::getPingCount(), 1u) << "another key";
   // The key is right, but the packet ends after the first protocol number. The ping has to stay
   // pending, since the full answer below must still be accepted for it.
   QueryWriter cut(ServerQuery::GamePingResponse, 0, ping.key());
   cut.stream.writeString("VER1");
   cut.stream.write(U32(12));
   game.send(cut);
   EXPECT_EQ(ServerQuery::getPingCount(), 1u) << "an answer cut short";
   answerPing(game, ping.key());
   EXPECT_EQ(ServerQuery::getQueryCount(), 1u);

   const QueryPacket query = waitFor(game, ServerQuery::GameInfoRequest);
   QueryDetails details;
   answerDetails(game, query.key() + 1, details);
   EXPECT_EQ(ServerQuery::getQueryCount(), 1u) << "a detail answer must echo our key";
   // This answer has the right key and well-formed fields up to a text length of 60000 with only
   // four bytes behind it. It must be refused as a whole, so that the query stays open for the
   // honest answer that follows.
   QueryWriter lying(ServerQuery::GameInfoResponse, 0, query.key());
   for (int i = 0; i < 3; i++)
      lying.stream.writeString("x");
   for (int i = 0; i < 6; i++)
      lying.stream.write(U8(1));
   lying.stream.writeString("x");
   lying.stream.write(U16(60000)); // a longer text than the packet holds
   lying.stream.write(U32(0));
   game.send(lying);
   EXPECT_EQ(ServerQuery::getQueryCount(), 1u) << "a length beyond the packet";
   answerDetails(game, query.key(), details);
   EXPECT_EQ(ServerQuery::getQueryCount(), 0u);
   EXPECT_TRUE(server()->hasResponded());

   // A list packet whose count claims more servers than it holds lists only those it holds.
   Con::setVariable("Pref::Master0", ("1:" + master.text()).c_str());
   queryMaster();
   const QueryPacket request = waitFor(master, ServerQuery::MasterServerListRequest);
   // The packet claims 400 servers and holds one. The message and the ping count both follow what
   // could be read, which is 1.
   sendList(master, request.key(), 0, 1, {&game}, 400);
   EXPECT_TRUE(wasPrinted("Received server list packet 1 of 1 from the master server (1 servers)."));
   EXPECT_EQ(ServerQuery::getPingCount(), 1u);
}

TEST_F(ServerBrowserTest, AMasterQueryFiltersButLanAndSingleServerQueriesDoNot)
{
   struct Case
   {
      const char* what;
      U8 filterFlags;
      const char* gameType;
      QueryDetails details;
      const char* message;
   };
   // In the status byte bit 0 means dedicated and bit 1 means password, so 2 is refused by the
   // no-password flag and 0 by the dedicated flag. The game type is compared without regard to
   // case, and 17 bots are one more than queryMaster allows.
   const Case cases[] = {
      {"password", ServerQuery::ServerFilter::NotPassworded, "any", {.status = 2},
       "Server %s filtered out by no-password flag."},
      {"dedicated", ServerQuery::ServerFilter::Dedicated, "any", {.status = 0},
       "Server %s filtered out by dedicated flag."},
      {"game type", 0, "Tag", {.gameType = "Race"}, "Server %s filtered out by rules set. (Tag:Race)"},
      {"game type in other case passes", 0, "race", {.gameType = "Race"}, nullptr},
      {"bots", 0, "any", {.bots = 17}, "Server %s filtered out by maximum bot count."},
   };
   for (const Case& c : cases) {
      Con::setVariable("Pref::Master0", ("1:" + master.text()).c_str());
      printed().clear();
      queryMaster(c.filterFlags, c.gameType);
      listServers(master, {&game});
      serveOnce(game, c.details);
      ASSERT_TRUE(queryDone()) << c.what;
      if (c.message) {
         char expected[256];
         std::snprintf(expected, sizeof(expected), c.message, game.text().c_str());
         EXPECT_TRUE(wasPrinted(expected)) << expected;
      }
      EXPECT_EQ(ServerQuery::getServerCount(), c.message ? 0u : 1u) << c.what;
      Con::setVariable("Q::status", "");

      // The same server found on the LAN stays, whatever the filter said.
      ServerQuery::queryLanServers(28000, 0, 255, 16, 0xFFFFFFFF, 0, 0, c.filterFlags);
      // A LAN query doesn't know the server's address yet. This answer to the broadcast, with the
      // broadcast's key, puts the server on the ping list, and serveOnce then answers the ping and
      // the detail request sent to it directly.
      answerPing(game, ServerQuery::getBroadcastKey());
      serveOnce(game, c.details);
      ASSERT_TRUE(queryDone()) << c.what;
      EXPECT_EQ(ServerQuery::getServerCount(), 1u) << c.what;
      Con::setVariable("Q::status", "");

      // A single server is shown though the last master query's filter would refuse it.
      queryMaster(c.filterFlags, c.gameType);
      // The master query is started and cancelled just to leave its filter behind as the latest
      // one.
      ServerQuery::cancelServerQuery();
      // The cancelled query's list request must be taken out here. The next case would otherwise
      // find it first in listServers and answer with an outdated key.
      master.take();
      ServerQuery::querySingleServer(&game.address);
      serveOnce(game, c.details);
      ASSERT_TRUE(queryDone()) << c.what;
      EXPECT_EQ(ServerQuery::getServerCount(), 1u) << c.what;
      Con::setVariable("Q::status", "");
   }
}

TEST_F(ServerBrowserTest, AServerSlowerThanTheMaximumPingIsFilteredOut)
{
   Con::setVariable("Pref::Master0", ("1:" + master.text()).c_str());
   queryMaster(0, "any", 100);
   listServers(master, {&game});
   const QueryPacket ping = waitFor(game, ServerQuery::GamePingRequest);
   // The ping has been received but is held back for 300 ms of virtual time, well over the maximum
   // of 100. The answer is otherwise valid, so the delay alone gets the server refused, before it
   // is asked for details.
   run(300);
   answerPing(game, ping.key());
   EXPECT_TRUE(wasPrinted("Server " + game.text() + " filtered out by maximum ping."));
   EXPECT_EQ(ServerQuery::getQueryCount(), 0u);
   EXPECT_TRUE(queryDone());
   EXPECT_EQ(ServerQuery::getServerCount(), 0u);

   // Asked for by name, the same slow server is shown with its ping.
   Con::setVariable("Q::status", "");
   ServerQuery::querySingleServer(&game.address);
   const QueryPacket again = waitFor(game, ServerQuery::GamePingRequest);
   run(300);
   answerPing(game, again.key());
   detailAnswer(game);
   EXPECT_TRUE(queryDone());
   ASSERT_EQ(ServerQuery::getServerCount(), 1u);
   // The ping is the measured waiting time, so it can't be less than the 300 ms held back but may
   // be a little more.
   EXPECT_GE(server()->ping, 300u);
}

TEST_F(ServerBrowserTest, ALanQueryPingsTheBroadcastOnceThenEachServerThatAnswers)
{
   ServerQuery::queryLanServers(28000, 0, 255, 16, 0xFFFFFFFF, 0, 0, 0);
   EXPECT_EQ(countPrinted("LAN server ping: IP:Broadcast:28000..."), 1u);
   EXPECT_EQ(statuses(), "start|Querying LAN servers|0\n");
   const U32 key = ServerQuery::getBroadcastKey();

   // An answer with another key, of this query or a stale one, is not taken
   // for a LAN server.
   answerPing(game, key - 0x10000);
   answerPing(game, key ^ 1);
   // The one record is the broadcast itself. The accepted answer then adds a second one for the
   // server's own address.
   EXPECT_EQ(ServerQuery::getPingCount(), 1u);
   answerPing(game, key);
   EXPECT_EQ(ServerQuery::getPingCount(), 2u);
   serveOnce(game);
   EXPECT_TRUE(queryDone());
   EXPECT_EQ(countPrinted("LAN server ping: IP:Broadcast:28000..."), 1u);
   EXPECT_FALSE(printedStartingWith("Ping to server IP:Broadcast")) << "the broadcast times out silently";
   EXPECT_EQ(ServerQuery::getServerCount(), 1u);
   EXPECT_NE(statuses().find("ping|Waiting for lan servers...|0.5\n"), std::string::npos)
      << "the server answered before the broadcast ran out";
   EXPECT_NE(statuses().find("done|One server found.|1\n"), std::string::npos);
}

TEST_F(ServerBrowserTest, ProgressCountsPingsThenQueries)
{
   QueryPeer second;
   Con::setVariable("Pref::Master0", ("1:" + master.text()).c_str());
   queryMaster();
   listServers(master, {&game, &second});
   const QueryPacket first = waitFor(game, ServerQuery::GamePingRequest);
   answerPing(game, first.key());
   // Pings fill the first half of the progress and detail queries the second. One of two pings
   // answered gives 0.25 and both give 0.5. The first of two detail answers then gives 0.75, and
   // the last gives 1.
   EXPECT_NE(statuses().find("ping|Pinging servers: 1 left...|0.25\n"), std::string::npos);
   serveOnce(second);
   detailAnswer(game);
   EXPECT_TRUE(queryDone());
   EXPECT_NE(statuses().find("ping|Pinging servers: 0 left...|0.5\n"), std::string::npos);
   EXPECT_NE(statuses().find("query|Querying servers: 1 left...|0.75\n"), std::string::npos);
   EXPECT_NE(statuses().find("query|Querying servers: 0 left...|1\n"), std::string::npos);
}

TEST_F(ServerBrowserTest, AnswersToABroadcastCannotGrowThePingListWithoutEnd)
{
   ServerQuery::queryLanServers(28000, 0, 255, 16, 0xFFFFFFFF, 0, 0, 0);
   QueryPeer stranger;
   // The loop index is spread over an address byte and the port, so each answer seems to come from
   // another server. For example, 300 gives address byte 1 and port 1044. Repeated addresses would
   // be merged, and the limit might not be reached.
   for (U32 i = 0; i < ServerQuery::MaxPingRecords + 500; i++) {
      stranger.address.netNum[2] = U8(i >> 8);
      stranger.address.port = U16(1000 + (i & 0xFF));
      answerPing(stranger, ServerQuery::getBroadcastKey());
   }
   EXPECT_EQ(ServerQuery::getPingCount(), U32(ServerQuery::MaxPingRecords));
   // The answers beyond the limit number in the hundreds, yet the notice is printed once and not
   // for each of them.
   EXPECT_EQ(countPrinted("ServerQuery: a query pings at most 4096 servers at once; the rest of the list is left out."),
             1u);
   ServerQuery::cancelServerQuery();
}

// A browser takes answers only from the addresses it asked, with the key it
// sent them: hosts that answer a query of another (their own names, keys of
// this query's sequence, even the very key sent to the server asked) list
// nothing.
TEST_F(ServerBrowserTest, AnswersFromAddressesNotAskedListNothing)
{
   std::vector<std::unique_ptr<QueryPeer>> injectors;
   for (U8 n = 0; n < 10; n++)
      injectors.push_back(std::make_unique<QueryPeer>(U8(50 + n)));
   ServerQuery::querySingleServer(&game.address);
   const QueryPacket ping = waitFor(game, ServerQuery::GamePingRequest);
   // The sequence part is that of the running query, and the loop below tries the low parts 0 to
   // 63 with it. The exact key of the real ping follows from every injector, so for those answers
   // the sender's address is the one thing wrong.
   const U32 session = ServerQuery::getQuerySequence() << 16;
   for (auto& injector : injectors) {
      for (U32 low = 0; low < 64; low++)
         answerPing(*injector, session | low, "VER1", 12, 12, 1420, "Injected");
      answerPing(*injector, ping.key(), "VER1", 12, 12, 1420, "Injected");
   }
   // The count is still 1 after 650 foreign answers: no record was added, and the real ping wasn't
   // settled by a stranger using its key.
   EXPECT_EQ(ServerQuery::getPingCount(), 1u);
   answerPing(game, ping.key());
   detailAnswer(game);
   ASSERT_TRUE(queryDone());
   EXPECT_NE(statuses().find("done|One server found.|1\n"), std::string::npos);
   ASSERT_EQ(ServerQuery::getServerCount(), 1u);
   EXPECT_EQ(server()->name, "Peer Game");
   for (auto& injector : injectors)
      EXPECT_TRUE(injector->take().empty()) << "nothing is sent to a host that answered unasked";
}

// A master may list more servers than answer: a query pings at most 4096 of
// them and is done once its time limit has passed, whatever is left, and
// says so; a game may set the limit.
TEST_F(ServerBrowserTest, AQueryIsDoneWithinItsTimeLimitWhateverTheMasterLists)
{
   struct Case
   {
      const char* limit;
      U32 seconds;
   };
   // An empty setting gives the default of 60 seconds, and "5" replaces it.
   for (const Case& c : {Case{"", 60}, Case{"5", 5}}) {
      Con::setVariable("$pref::Net::QueryTimeLimit", c.limit);
      Con::setVariable("Pref::Master0", ("1:" + master.text()).c_str());
      printed().clear();
      Con::setVariable("Q::status", "");
      queryMaster();
      const QueryPacket request = waitFor(master, ServerQuery::MasterServerListRequest);
      // 20 packets of 240 silent servers each.
      for (U8 index = 0; index < 20; index++) {
         QueryWriter writer(ServerQuery::MasterServerListResponse, 0, request.key());
         writer.stream.write(index);
         writer.stream.write(U8(20));
         writer.stream.write(U16(240));
         for (U32 i = 0; i < 240; i++) {
            // Numbering the servers across the packets keeps their addresses distinct: the last
            // one is 19 * 240 + 239 = 4799, with 18 and 191 as its last two bytes. That makes 4800
            // servers, more than the 4096 a query will ping.
            const U32 n = index * 240 + i;
            // Loopback addresses where nothing listens: the pings go nowhere.
            const U8 address[4] = {127, 9, U8(n >> 8), U8(n)};
            writer.stream.write(4, address);
            writer.stream.write(U16(9));
         }
         master.send(writer);
      }
      EXPECT_EQ(ServerQuery::getPingCount(), U32(ServerQuery::MaxPingRecords)) << c.limit;
      const U32 start = Platform::getVirtualMilliseconds();
      EXPECT_TRUE(queryDone(c.seconds * 1000 + 2000)) << c.limit;
      // The clock is read after the list has arrived, when the query has already been running for
      // a moment. The added 100 ms allow for that time.
      EXPECT_GE(Platform::getVirtualMilliseconds() - start + 100, c.seconds * 1000) << c.limit;
      char line[128];
      std::snprintf(line, sizeof(line), "ServerQuery: the query took all of its %u seconds; ", c.seconds);
      EXPECT_TRUE(printedStartingWith(line)) << line;
      EXPECT_NE(statuses().find("done|No servers found.|1\n"), std::string::npos) << c.limit;
      EXPECT_EQ(ServerQuery::getPingCount(), 0u);
   }
   // Clearing the variable brings back the default, so the five seconds of the last case don't cut
   // short a query in another test.
   Con::setVariable("$pref::Net::QueryTimeLimit", "");
}

// ==========================================================================
// Favourites, cancelling and the script face
// ==========================================================================
TEST_F(ServerBrowserTest, FavouritesArePingedWithTheLan)
{
   Con::setVariable("pref::Client::ServerFavoriteCount", "3");
   // A favourite is a name and an address with a tab between them. The second entry has no tab and
   // the third has no name, so both are skipped, and one server is listed out of a count of 3.
   Con::setVariable("Pref::Client::ServerFavorite0", ("My Own Server With A Long Name\t" + game.text()).c_str());
   Con::setVariable("Pref::Client::ServerFavorite1", "no tab here");
   Con::setVariable("Pref::Client::ServerFavorite2", ("\t" + master.text()).c_str());
   ServerQuery::queryLanServers(28000, 0, 255, 16, 0xFFFFFFFF, 0, 0, 0);
   ASSERT_EQ(ServerQuery::getServerCount(), 1u);
   // The name is cut to 24 characters.
   EXPECT_EQ(server()->name, "My Own Server With A Lon");
   EXPECT_TRUE(server()->isFavorite);
   EXPECT_EQ(ServerQuery::getPingCount(), 2u) << "the favourite and the broadcast";
   serveOnce(game);
   EXPECT_TRUE(queryDone());
   EXPECT_EQ(server()->name, "My Own Server With A Lon") << "a favourite keeps its name";
   // The master's address was used for the entry without a name, so a packet here would mean that
   // the entry was pinged after all.
   EXPECT_TRUE(master.take().empty());

   Con::setVariable("pref::Client::ServerFavoriteCount", "-3");
   ServerQuery::queryLanServers(28000, 0, 255, 16, 0xFFFFFFFF, 0, 0, 0);
   // A negative count is taken as 0, and the corrected value is written back to the variable.
   EXPECT_STREQ(Con::getVariable("pref::Client::ServerFavoriteCount"), "0");
   ServerQuery::cancelServerQuery();
}

TEST_F(ServerBrowserTest, CancelTimesOutWhatHasNotAnsweredAndStopLetsQueriesFinish)
{
   QueryPeer second;
   Con::setVariable("pref::Client::ServerFavoriteCount", "2");
   Con::setVariable("Pref::Client::ServerFavorite0", ("One\t" + game.text()).c_str());
   Con::setVariable("Pref::Client::ServerFavorite1", ("Two\t" + second.text()).c_str());
   ServerQuery::queryLanServers(28000, 0, 255, 16, 0xFFFFFFFF, 0, 0, 0);
   // This sets up one server in each state: the first has answered everything, the second has
   // answered its ping and still owes its details. Cancelling must keep the first record as it is
   // and mark the second as timed out.
   pingAnswer(game);
   pingAnswer(second);
   detailAnswer(game);
   ASSERT_EQ(ServerQuery::getQueryCount(), 1u);
   ServerQuery::cancelServerQuery();
   EXPECT_TRUE(wasPrinted("Server query canceled."));
   EXPECT_FALSE(ServerQuery::isQueryActive());
   EXPECT_EQ(ServerQuery::getPingCount() + ServerQuery::getQueryCount(), 0u);
   EXPECT_TRUE(server(0)->hasResponded());
   EXPECT_EQ(server(1)->status, U32(ServerInfo::Status_TimedOut));
   run(100); // the running step reports the end
   printed().clear();
   ServerQuery::cancelServerQuery();
   EXPECT_FALSE(wasPrinted("Server query canceled.")) << "only while a query runs";
   Con::setVariable("Q::status", "");
   // The unanswered detail request of the cancelled query is taken out here. Left in place, it
   // would be found by the last check for the second server, which expects no such request.
   second.take();

   // Stop: the servers still waiting for a ping are given up; one already
   // asked for details is still heard.
   ServerQuery::queryLanServers(28000, 0, 255, 16, 0xFFFFFFFF, 0, 0, 0);
   const QueryPacket ping = waitFor(game, ServerQuery::GamePingRequest);
   answerPing(game, ping.key());
   // The first server has answered its ping and moved to the detail list, so dropping the pings
   // doesn't touch it. The query therefore stays active until its details arrive, and the second
   // server isn't asked for any.
   ServerQuery::stopServerQuery();
   EXPECT_EQ(ServerQuery::getPingCount(), 0u);
   EXPECT_TRUE(ServerQuery::isQueryActive());
   const QueryPacket query = waitFor(game, ServerQuery::GameInfoRequest);
   answerDetails(game, query.key(), QueryDetails());
   EXPECT_TRUE(queryDone());
   EXPECT_TRUE(second.takeOfType(ServerQuery::GameInfoRequest).empty());
   EXPECT_TRUE(server(0)->hasResponded());
}

TEST_F(ServerBrowserTest, SetServerInfoCopiesARecordIntoScriptGlobals)
{
   ServerQuery::querySingleServer(&game.address);
   serveOnce(game, QueryDetails{.status = 3, .players = 4, .maxPlayers = 12, .bots = 2, .cpu = 2400});
   ASSERT_TRUE(queryDone());
   EXPECT_STREQ(Con::evaluate("return getServerCount();"), "1");
   // With one server the valid index is 0. The refused call must also leave the globals alone,
   // which the empty name on the next line shows.
   EXPECT_STREQ(Con::evaluate("return setServerInfo(1);"), "0") << "an index equal to the count";
   EXPECT_STREQ(Con::getVariable("ServerInfo::Name"), "");
   EXPECT_STREQ(Con::evaluate("return setServerInfo(0);"), "1");
   // Script globals are read back as text, so numbers appear in decimal. The status sent as 3 sets
   // both the dedicated and the password flag and also stays in the low bits of the stored status:
   // 0x40000003 is compared as 1073741827.
   const std::pair<const char*, std::string> expected[] = {
      {"ServerInfo::Address", game.text()},
      {"ServerInfo::Name", "Peer Game"},
      {"ServerInfo::GameType", "Race"},
      {"ServerInfo::MissionName", "hills"},
      {"ServerInfo::MissionType", "Laps"},
      {"ServerInfo::State", "lap 3 of 5"},
      {"ServerInfo::Info", "a friendly race"},
      {"ServerInfo::PlayerCount", "4"},
      {"ServerInfo::MaxPlayers", "12"},
      {"ServerInfo::BotCount", "2"},
      {"ServerInfo::Version", "1420"},
      {"ServerInfo::CPUSpeed", "2400"},
      {"ServerInfo::Favorite", "0"},
      {"ServerInfo::Dedicated", "1"},
      {"ServerInfo::Password", "1"},
      {"ServerInfo::Status", std::to_string(0x40000003)},
   };
   for (const auto& [name, value] : expected)
      EXPECT_EQ(Con::getVariable(name), value) << name;

   // A refresh of a known server marks it updating until it answers again.
   ServerQuery::querySingleServer(&game.address);
   // The status is replaced and not merely extended: the responded mark and the server's own bits
   // are gone until the new details arrive.
   EXPECT_EQ(server()->status, U32(ServerInfo::Status_Updating));
   EXPECT_EQ(statuses().find("start|Refreshing server...|0\n") != std::string::npos, true);
   serveOnce(game, QueryDetails{.state = "lap 4 of 5"});
   EXPECT_TRUE(queryDone());
   EXPECT_EQ(server()->state, "lap 4 of 5") << "an updated server takes the new state";
}
