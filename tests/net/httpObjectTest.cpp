#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/str.h"
#include "net/httpObject.h"
#include "net/tcpFixture.h"

namespace
{
class HTTPObjectTest : public TcpTest
{
protected:
   /// A fresh object named "Web" whose "onLine" lines are recorded.
   HTTPObject* web()
   {
      record("Web");
      return make<HTTPObject>("Web");
   }
   static void feed(HTTPObject* http, std::string data)
   {
      http->receive(reinterpret_cast<U8*>(data.data()), U32(data.size()));
   }
};

// A body whose second line spans both chunks, and whose last line ends with
// the final chunk.
const std::string kChunked = "HTTP/1.1 200 OK\r\n"
                             "Content-Type: text/plain\r\n"
                             "TRANSFER-ENCODING: Chunked\r\n"
                             "\r\n"
                             "14\r\n"
                             "first line\nsecond li\r\n"
                             "8;note=x\r\n"
                             "ne\nthird\r\n"
                             "0\r\n"
                             "\r\n"
                             "after\n";
const char* const kChunkedLines = "Web.onLine(first line)\nWeb.onLine(second line)\nWeb.onLine(third)\n";
} // namespace

TEST(HTTPObjectEncoding, TargetsArePercentEncoded)
{
   struct Case
   {
      const char* target;
      U32 room;
      const char* encoded;
   };
   const Case cases[] = {
      {"/a b/c.txt", 8192, "/a%20b/c.txt"},
      {"/p?a=1&b=2", 8192, "/p?a=1%26b=2"},
      {"\"#$%&'+-_~", 8192, "%22%23%24%25%26%27%2B%2D%5F%7E"},
      {"/\t\x7f\xc3\xa9", 8192, "/%09\x7f%C3%A9"},
      {"abcdef", 6, "abc"},
      {"a b c", 6, "a%20"},
   };
   for (const Case& c : cases) {
      char out[8192];
      HTTPObject::encodeTarget(c.target, out, c.room);
      EXPECT_STREQ(out, c.encoded) << c.target;
   }
}

TEST_F(HTTPObjectTest, AChunkedBodyArrivesAsLinesHoweverItIsSplit)
{
   // Whole, split in two at every position, and byte by byte.
   for (size_t cut = 0; cut <= kChunked.size(); ++cut) {
      Con::setVariable("$events", "");
      HTTPObject* http = web();
      feed(http, kChunked.substr(0, cut));
      feed(http, kChunked.substr(cut));
      ASSERT_EQ(events(), kChunkedLines) << "split at " << cut;
      EXPECT_EQ(http->getParseState(), HTTPObject::ProcessingDone);
      http->deleteObject();
   }
   Con::setVariable("$events", "");
   HTTPObject* http = web();
   for (char c : kChunked)
      feed(http, std::string(1, c));
   EXPECT_EQ(events(), kChunkedLines);
}

TEST_F(HTTPObjectTest, APlainBodyEndsWithTheConnection)
{
   HTTPObject* http = web();
   feed(http, "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nab\r\ncd\r\nef");
   EXPECT_EQ(events(), "Web.onLine(ab)\nWeb.onLine(cd)\n");
   EXPECT_EQ(http->getParseState(), HTTPObject::ProcessingBody);
   http->onDisconnect();
   EXPECT_EQ(events(), "Web.onLine(ab)\nWeb.onLine(cd)\nWeb.onLine(ef)\nWeb.onDisconnect()\n");
}

TEST_F(HTTPObjectTest, GetSendsTheRequestAndDeliversTheBody)
{
   struct Case
   {
      const char* address; // %d: the port
      const char* host;
   };
   const Case cases[] = {
      {"localhost:%d", "localhost"},
      {"IP:127.0.0.1:%d", "127.0.0.1"},
   };
   for (const Case& c : cases) {
      RawListener server;
      char address[64];
      Str::format(address, sizeof(address), c.address, S32(server.port()));
      Con::setVariable("$events", "");
      HTTPObject* http = web();
      Con::evaluate((std::string("Web.get(\"") + address + "\", \"/some dir/page\", \"a=1&b=2\");").c_str());
      ASSERT_TRUE(pumpUntil([&] {
         server.accept();
         server.read();
         return server.received().find("\r\n\r\n") != std::string::npos;
      })) << address;
      EXPECT_EQ(server.received(),
                std::string("GET /some%20dir/page?a=1%26b=2 HTTP/1.1\r\nHost: ") + c.host + "\r\n\r\n");
      EXPECT_TRUE(saw("Web.onConnected()"));

      server.send(kChunked);
      server.closePeer();
      ASSERT_TRUE(pumpUntil([] { return saw("Web.onDisconnect()"); })) << events();
      EXPECT_NE(events().find(kChunkedLines), std::string::npos) << events();
      http->deleteObject();
   }
}

TEST_F(HTTPObjectTest, GetWithoutQueryAndPostWithData)
{
   struct Case
   {
      const char* call;
      const char* request;
   };
   const Case cases[] = {
      {"Web.get(\"%s\", \"/index.html\");", "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
      {"Web.post(\"%s\", \"/form\", \"\", \"name=x&y=1\");",
       "POST /form HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
       "Content-Length: 10\r\n\r\nname=x&y=1"},
   };
   for (const Case& c : cases) {
      RawListener server;
      HTTPObject* http = web();
      char call[256];
      Str::format(call, sizeof(call), c.call, server.address().c_str());
      Con::evaluate(call);
      const std::string want = c.request;
      ASSERT_TRUE(pumpUntil([&] {
         server.accept();
         server.read();
         return server.received().size() >= want.size();
      })) << call;
      EXPECT_EQ(server.received(), want);
      http->deleteObject();
   }
}
