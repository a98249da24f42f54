#pragma once
// An HTTP request over a TCPObject: the request goes out when the connection
// opens; interim (1xx) answers are dropped, the final answer's status line is
// skipped (a 204 or 304 ends at its head), its headers say how the body is
// framed (chunks, a declared length, or up to the close) and whether it is compressed, and the body arrives as
// lines of text through "onLine". An answer that ends before it is whole, or
// whose head is past what any real server sends, is named in a line.
#include <memory>
#include <string>

#include "net/tcpObject.h"
#include "platform/event.h"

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
      /// Bounds of an answer's heads (interim ones included) and of its
      /// trailer, as servers bound the requests they read: past them the
      /// answer is refused.
      MaxHeadBytes = 64 * 1024,
      MaxHeadLines = 256,
      /// Most text a compressed body hands on in one step: what the socket
      /// layer reads from one connection in a pass, so that a body a
      /// thousand times smaller on the wire holds the game no longer than a
      /// plain one.
      StepTextBytes = Net::MaxStreamReadsPerPass * MaxPacketDataSize,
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

protected:
   /// A line too long ends the answer: nothing more of it is read.
   void refuseLongLine() override;
   /// Goes on with the text the inflater still holds.
   void onNextStep() override;

private:
   void keep(const char* address, const char* path, const char* query, const char* data);
   void forgetRequest();
   void readHeader(const char* line);
   /// The head is read: decides the body's framing and sets up the undoing
   /// of its coding, or refuses a coding the engine does not read (false).
   bool startDecoding();
   /// Bytes of a head or trailer: one line cut as parseLine does, unless it
   /// would take the head past its bound.
   U32 takeHead(U8* buffer, U32 size);
   /// Counts a line of a head or trailer; false when it is one too many
   /// (the answer is refused then).
   bool countHeadLine();
   /// Body bytes as they arrive, after any chunk framing: cut into lines, or
   /// first decompressed; returns the bytes consumed, as parseLine does.
   U32 takeBody(U8* buffer, U32 size);
   U32 inflateBody(U8* buffer, U32 size);
   /// After body bytes are taken: a chunk or a body of declared length that
   /// is all here, and all handed on, moves the answer on.
   void bodyTaken();
   /// What an answer that ends here lacks, or "" when it is whole.
   std::string whatIsMissing() const;
   /// The same for the compressed text alone, once its framing is whole.
   std::string textMissing() const;
   /// Prints "<class> <object>: <what>." as an error line.
   void say(const std::string& what);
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
   /// The code of the status line last read (0 when it had none).
   U32 mStatus = 0;
   /// The head being read is an interim (1xx) one, which says nothing of
   /// the answer that follows it.
   bool mInterim = false;
   bool mChunked = false;
   U32 mChunkLeft = 0;
   /// A body of declared length ends after that many bytes, whether or not
   /// the server closes or sends more.
   bool mHasLength = false;
   U64 mBodyLength = 0;
   U64 mBodyLeft = 0;
   /// Bytes and lines of the heads read so far (of the trailer, once the
   /// last chunk came).
   U32 mHeadBytes = 0;
   U32 mHeadLines = 0;
   std::string mAddress;
   std::string mPath;
   std::string mQuery;
   std::string mPostData;
   bool mHasQuery = false;
   bool mIsPost = false;
   /// The unfinished line of a chunk, kept aside while the next chunk's size
   /// line (or the trailer after the last chunk) is read.
   std::string mSavedLine;
   /// The Content-Encoding and Transfer-Encoding of the answer, as its
   /// headers list them; then the one coding undone.
   std::string mCoding;
   std::string mTransferCodings;
   /// Undoes gzip or deflate while the body arrives; null for plain text.
   std::unique_ptr<z_stream_s, InflaterEnd> mInflater;
   bool mGzip = false;
   /// A compressed stream (a gzip member) has begun and not yet ended.
   bool mInMember = false;
   U32 mMembers = 0;
   /// The inflater may hold more text than it last gave out.
   bool mOutputPending = false;
   /// The compressed text is over: what follows is no part of it.
   bool mTextEnded = false;
   /// Text the body may still hand on in this step.
   U32 mStepLeft = StepTextBytes;
};
