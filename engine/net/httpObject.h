#pragma once
// An HTTP request over a TCPObject: the request goes out when the connection
// opens; the status line and headers of the answer are skipped, chunked
// transfer is undone, and the body arrives as lines through "onLine".
#include "net/tcpObject.h"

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

private:
   void keep(const char* address, const char* path, const char* query, const char* data);
   void forgetRequest();

   S32 mParseState = ParsingStatusLine;
   bool mChunked = false;
   U32 mChunkLeft = 0;
   std::string mAddress;
   std::string mPath;
   std::string mQuery;
   std::string mPostData;
   bool mHasQuery = false;
   bool mIsPost = false;
   /// The unfinished line of a chunk, kept aside while the next chunk's size
   /// line is read.
   std::string mSavedLine;
};
