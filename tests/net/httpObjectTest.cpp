#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/str.h"
#include "net/httpObject.h"
#include "net/tcpFixture.h"
#include "support/deflated.h"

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
// the final chunk; a trailer field follows the last chunk.
const std::string kChunked = "HTTP/1.1 200 OK\r\n"
                             "Content-Type: text/plain\r\n"
                             "TRANSFER-ENCODING: Chunked\r\n"
                             "\r\n"
                             "14\r\n"
                             "first line\nsecond li\r\n"
                             "8;note=x\r\n"
                             "ne\nthird\r\n"
                             "0\r\n"
                             "X-Checksum: 12ab\r\n"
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
      {"\"#$%&'+", 8192, "%22%23%24%25%26%27%2B"},
      {"/a-b_c~d.e?q=-_~.", 8192, "/a-b_c~d.e?q=-_~."},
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

TEST_F(HTTPObjectTest, ABodyWithoutLengthEndsWithTheConnection)
{
   HTTPObject* http = web();
   feed(http, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nab\r\ncd\r\nef");
   EXPECT_EQ(events(), "Web.onLine(ab)\nWeb.onLine(cd)\n");
   EXPECT_EQ(http->getParseState(), HTTPObject::ProcessingBody);
   http->onDisconnect();
   EXPECT_EQ(events(), "Web.onLine(ab)\nWeb.onLine(cd)\nWeb.onLine(ef)\nWeb.onDisconnect()\n");

   // A chunked body cut short between chunks or before its trailer ends:
   // its unended line still arrives.
   for (const char* rest : {"", "0\r\n", "0\r\nX-Checksum: 1\r\n"}) {
      SCOPED_TRACE(rest);
      Con::setVariable("$events", "");
      HTTPObject* chunked = web();
      feed(chunked, std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab\ncd\r\n") + rest);
      chunked->onDisconnect();
      EXPECT_EQ(events(), "Web.onLine(ab)\nWeb.onLine(cd)\nWeb.onDisconnect()\n");
      chunked->deleteObject();
   }
}

// Headers are read as HTTP writes them: any case, blanks or none after the
// colon, a list of codings. A declared length ends the body there, its last
// line delivered at once, whatever else the server sends or whether it
// closes at all.
TEST_F(HTTPObjectTest, HeadersDecideWhereTheBodyEnds)
{
   const std::string chunkedBody = "5\r\nab\ncd\r\n0\r\n\r\n";
   const std::string plainBody = "ab\ncd\nnot part of the body\n";
   struct Case
   {
      const char* header;
      const std::string& body;
      const char* lines;
   };
   const Case cases[] = {
      {"Transfer-Encoding:chunked", chunkedBody, "Web.onLine(ab)\nWeb.onLine(cd)\n"},
      {"transfer-encoding: \t Chunked  ", chunkedBody, "Web.onLine(ab)\nWeb.onLine(cd)\n"},
      {"Content-Length:5", plainBody, "Web.onLine(ab)\nWeb.onLine(cd)\n"},
      {"CONTENT-LENGTH:  3 ", plainBody, "Web.onLine(ab)\n"},
      {"Content-Length: 2", plainBody, "Web.onLine(ab)\n"},
      {"Content-Length: 0", plainBody, ""},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.header);
      // Whole, and byte by byte.
      for (bool bytewise : {false, true}) {
         Con::setVariable("$events", "");
         printed().clear();
         HTTPObject* http = web();
         const std::string answer = std::string("HTTP/1.1 200 OK\r\n") + c.header + "\r\n\r\n" + c.body;
         if (bytewise)
            for (char ch : answer)
               feed(http, std::string(1, ch));
         else
            feed(http, answer);
         EXPECT_EQ(events(), c.lines);
         EXPECT_EQ(http->getParseState(), HTTPObject::ProcessingDone);
         // A whole answer is not said to be cut.
         for (const PrintedLine& line : printed())
            EXPECT_EQ(line.text.find("HTTPObject"), std::string::npos) << line.text;
         http->deleteObject();
      }
   }

   // Without a length a body reads to the close, not-a-length included.
   for (const char* header : {"Content-Length: 5x", "Content-Length:", "X-Content-Length: 2"}) {
      SCOPED_TRACE(header);
      Con::setVariable("$events", "");
      HTTPObject* http = web();
      feed(http, std::string("HTTP/1.1 200 OK\r\n") + header + "\r\n\r\nab\ncd");
      EXPECT_EQ(events(), "Web.onLine(ab)\n");
      EXPECT_EQ(http->getParseState(), HTTPObject::ProcessingBody);
      http->deleteObject();
   }
}

namespace
{
/// `body` in chunks of `size` bytes, then the last chunk.
std::string inChunks(const std::string& body, size_t size)
{
   std::string out;
   for (size_t at = 0; at < body.size(); at += size) {
      const std::string piece = body.substr(at, size);
      char head[16];
      std::snprintf(head, sizeof(head), "%zx\r\n", piece.size());
      out += head + piece + "\r\n";
   }
   return out + "0\r\n\r\n";
}
} // namespace

// Interim answers before the final one are dropped, their headers with them;
// a compressed body arrives as its text, however it is split, whether the
// coding is the content's or the transfer's and however many gzip members it
// has; a body in a coding not read here, or damaged, never reaches "onLine":
// a line says why and the connection closes.
TEST_F(HTTPObjectTest, InterimAnswersAndContentCodings)
{
   const std::string text = "ab\ncd\n" + std::string(40000, 'x') + "\nend";
   const std::string lines =
      "Web.onLine(ab)\nWeb.onLine(cd)\nWeb.onLine(" + std::string(40000, 'x') + ")\nWeb.onLine(end)\n";
   const std::string gzip = deflated(text, 31);
   const std::string length = "Content-Length: " + std::to_string(gzip.size()) + "\r\n\r\n";
   // A line ends in the second member, the last one runs to the third.
   const std::string members = deflated("ab\nc", 31) + deflated("d\ne", 31) + deflated("nd", 31);
   struct Case
   {
      const char* what;
      std::string answer;
      std::string events;
      const char* printed;
   };
   const Case cases[] = {
      {"interim heads", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nContent-Length: 0\r\n\r\n"
                        "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nab\ncd\nmore",
       "Web.onLine(ab)\nWeb.onLine(cd)\n", nullptr},
      {"gzip of declared length", "HTTP/1.1 200 OK\r\nContent-Encoding: X-Gzip\r\n" + length + gzip + "more", lines,
       nullptr},
      {"deflate in chunks", "HTTP/1.1 200 OK\r\nContent-Encoding: Deflate\r\nTransfer-Encoding: chunked\r\n\r\n" +
                               inChunks(deflated(text, 15), 7), lines, nullptr},
      {"identity", "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\nContent-Length: 3\r\n\r\nab\n",
       "Web.onLine(ab)\n", nullptr},
      {"brotli", "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\n" + length + gzip, "Web.onDisconnect()\n",
       "HTTPObject Web: the answer's body is in the content coding \"br\", which is not read here;"
       " the connection is closed."},
      {"two codings", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Encoding: identity, br\r\n" + length + gzip,
       "Web.onDisconnect()\n", "in the content coding \"gzip, br\""},
      {"damaged gzip", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 6\r\n\r\nab\ncd\n",
       "Web.onDisconnect()\n", "HTTPObject Web: the answer's gzip body is damaged ("},
      {"two gzip members", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                              std::to_string(members.size()) + "\r\n\r\n" + members,
       "Web.onLine(ab)\nWeb.onLine(cd)\nWeb.onLine(end)\n", nullptr},
      {"gzip transfer coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + inChunks(gzip, 7),
       lines, nullptr},
      {"chunked before gzip", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\n" + gzip,
       "Web.onDisconnect()\n", "in the transfer coding \"chunked, gzip\", which are not read here"},
      {"gzip twice", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" +
                        inChunks(gzip, 7),
       "Web.onDisconnect()\n", "in the content coding \"gzip\" and the transfer coding \"gzip\", which are not read"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Whole, and byte by byte.
      for (bool bytewise : {false, true}) {
         Con::setVariable("$events", "");
         printed().clear();
         HTTPObject* http = web();
         if (bytewise)
            for (char ch : c.answer)
               feed(http, std::string(1, ch));
         else
            feed(http, c.answer);
         EXPECT_EQ(events(), c.events) << (bytewise ? "byte by byte" : "whole");
         EXPECT_EQ(http->getParseState(), HTTPObject::ProcessingDone);
         if (c.printed) {
            bool said = false;
            for (const PrintedLine& line : printed())
               said = said || line.text.find(c.printed) != std::string::npos;
            EXPECT_TRUE(said) << c.printed;
         }
         http->deleteObject();
      }
   }
}

TEST(HTTPObjectHost, TheHostHeaderNamesTheServersPort)
{
   struct Case
   {
      const char* address;
      const char* host;
   };
   const Case cases[] = {
      {"localhost:8080", "localhost:8080"},
      {"IP:127.0.0.1:80", "127.0.0.1"},
      {"ip:example.org:443", "example.org:443"},
      {"example.org", "example.org:28000"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(HTTPObject::hostHeader(c.address), c.host) << c.address;
}

TEST_F(HTTPObjectTest, GetSendsTheRequestAndDeliversTheBody)
{
   struct Case
   {
      const char* address; // %d: the port
      const char* host;
   };
   const Case cases[] = {
      {"localhost:%d", "localhost:%d"},
      {"IP:127.0.0.1:%d", "127.0.0.1:%d"},
   };
   for (const Case& c : cases) {
      RawListener server;
      char address[64];
      Str::format(address, sizeof(address), c.address, S32(server.port()));
      char host[64];
      Str::format(host, sizeof(host), c.host, S32(server.port()));
      Con::setVariable("$events", "");
      HTTPObject* http = web();
      Con::evaluate((std::string("Web.get(\"") + address + "\", \"/some dir/page\", \"a=1&b=2\");").c_str());
      ASSERT_TRUE(pumpUntil([&] {
         server.accept();
         server.read();
         return server.received().find("\r\n\r\n") != std::string::npos;
      })) << address;
      EXPECT_EQ(server.received(),
                std::string("GET /some%20dir/page?a=1%26b=2 HTTP/1.1\r\nHost: ") + host + "\r\nConnection: close\r\n\r\n");
      EXPECT_TRUE(saw("Web.onConnected()"));

      server.send(kChunked);
      server.closePeer();
      ASSERT_TRUE(pumpUntil([] { return saw("Web.onDisconnect()"); })) << events();
      EXPECT_NE(events().find(kChunkedLines), std::string::npos) << events();
      http->deleteObject();
   }
}

// An answer ends at its declared length even though the server sends more
// and closes: the connection closes then, once. What the server's close left
// queued reaches no one and says nothing, not even the next fetch, which the
// script starts from "onDisconnect" and whose socket the system may number
// as the one just closed.
TEST_F(HTTPObjectTest, AnEndedAnswerClosesItsConnectionOnce)
{
   RawListener server, next;
   HTTPObject* http = web();
   Con::evaluate(("function Web::onDisconnect(%this) { $events = $events @ \"Web.onDisconnect()\\n\";"
                  " $fetches++; if ($fetches == 1) %this.get(\"" + next.address() + "\", \"/next\"); }").c_str());
   Con::setVariable("$fetches", "0");
   Con::evaluate(("Web.get(\"" + server.address() + "\", \"/\");").c_str());
   ASSERT_TRUE(pumpUntil([&] {
      server.accept();
      server.read();
      return server.received().find("\r\n\r\n") != std::string::npos;
   }));
   // The answer, more than it declared, and the close, all waiting before
   // the engine looks again.
   server.send("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nab\ncd\n" + std::string(4000, 'x'));
   server.closePeer();
   const std::string answered = "Web.onConnected()\nWeb.onLine(ab)\nWeb.onLine(cd)\nWeb.onDisconnect()\n";
   ASSERT_TRUE(pumpUntil([&] { return next.accept() && events().size() > answered.size(); })) << events() << " tag " << http->getSocket() << " state " << http->getState() << " accepted " << next.accept();
   settle();
   EXPECT_EQ(events(), answered + "Web.onConnected()\n");
   EXPECT_FALSE(wasPrinted("Got bad connected receive event."));
   http->deleteObject();
}

TEST_F(HTTPObjectTest, GetWithoutQueryAndPostWithData)
{
   struct Case
   {
      const char* call;
      const char* request;
   };
   const Case cases[] = {
      {"Web.get(\"%s\", \"/index.html\");", "GET /index.html HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n"},
      {"Web.post(\"%s\", \"/form\", \"\", \"name=x&y=1\");",
       "POST /form HTTP/1.1\r\nHost: %s\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n"
       "Content-Length: 10\r\n\r\nname=x&y=1"},
   };
   for (const Case& c : cases) {
      RawListener server;
      HTTPObject* http = web();
      char call[256];
      Str::format(call, sizeof(call), c.call, server.address().c_str());
      Con::evaluate(call);
      char want[512];
      Str::format(want, sizeof(want), c.request, server.address().c_str());
      ASSERT_TRUE(pumpUntil([&] {
         server.accept();
         server.read();
         return server.received().size() >= std::strlen(want);
      })) << call;
      EXPECT_EQ(server.received(), want);
      http->deleteObject();
   }
}
