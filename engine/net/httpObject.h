#pragma once
// An HTTP request over a TCPObject: the request goes out when the connection
// opens; interim (1xx) answers are dropped, the final answer's status line is
// skipped, its headers say how the body is framed (chunks, a declared length,
// or up to the close) and whether it is compressed, and the body arrives as
// lines of text through "onLine".
#include <memory>

#include "net/tcpObject.h"

struct z_stream_s;

class HTTPObject : public TCPObject
{
   typedef TCPObject Parent;

public:
   enum ParseState
   {
      ParsingStatusLine = 0,
      ParsingHeader = 1,
      ParsingChunkHeader = 2,
      ProcessingBody = 3,
      ProcessingDone = 4,
      /// After the last chunk: its trailer lines, up to the empty one.
      ParsingTrailer = 5,
   };
   enum
   {
      /// Longest request target (path and query) before encoding.
      MaxTargetLength = 8191,
      /// Room for the encoded target and its terminator.
      EncodedTargetSize = 8192,
   };

   HTTPObject() = default;
   DECLARE_CONOBJECT(HTTPObject);

   /// `query` null for none.
   void get(const char* address, const char* path, const char* query);
   /// `query` null or empty for none.
   void post(const char* address, const char* path, const char* query, const char* data);

   U32 onReceive(U8* buffer, U32 size) override;
   void onLine(const char* line) override;
   void onConnected() override;
   void onConnectFailed() override;
   void onDisconnect() override;

   S32 getParseState() const { return mParseState; }

   /// Percent-encodes a request target into `out` (`size` bytes, always
   /// terminated); stops when fewer than 4 bytes of room are left.
   static void encodeTarget(const char* target, char* out, U32 size);
   /// The Host header of a connection address ("[ip:]name[:port]"): the name,
   /// and the port the connection really uses unless it is HTTP's own 80.
   static std::string hostHeader(const char* address);

private:
   void keep(const char* address, const char* path, const char* query, const char* data);
   void forgetRequest();
   void readHeader(const char* line);
   /// The headers are read: sets up the undoing of the body's content
   /// coding, or refuses a coding the engine does not read (false).
   bool startDecoding();
   /// Body bytes as they arrive, after any chunk framing: cut into lines, or
   /// first decompressed; returns the bytes consumed, as parseLine does.
   U32 takeBody(U8* buffer, U32 size);
   /// Says why the body cannot be handed on, drops it and closes.
   void refuseBody(const std::string& why);
   /// The answer is whole: its unfinished last line goes out, nothing after
   /// it reaches the script, and the connection closes with "onDisconnect".
   void finishBody();

   struct InflaterEnd
   {
      void operator()(z_stream_s* stream) const;
   };

   S32 mParseState = ParsingStatusLine;
   /// The head being read is an interim (1xx) one, which says nothing of
   /// the answer that follows it.
   bool mInterim = false;
   bool mChunked = false;
   U32 mChunkLeft = 0;
   /// A body of declared length ends after that many bytes, whether or not
   /// the server closes or sends more.
   bool mHasLength = false;
   U64 mBodyLeft = 0;
   std::string mAddress;
   std::string mPath;
   std::string mQuery;
   std::string mPostData;
   bool mHasQuery = false;
   bool mIsPost = false;
   /// The unfinished line of a chunk, kept aside while the next chunk's size
   /// line (or the trailer after the last chunk) is read.
   std::string mSavedLine;
   /// The Content-Encoding of the answer, as its headers list it.
   std::string mCoding;
   /// Undoes gzip or deflate while the body arrives; null for plain text.
   std::unique_ptr<z_stream_s, InflaterEnd> mInflater;
   bool mInflated = false;
};
