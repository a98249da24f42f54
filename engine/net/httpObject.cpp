#include "net/httpObject.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/str.h"
#include "platform/platformTime.h"
#include "script/console.h"

IMPLEMENT_CONOBJECT(HTTPObject);

namespace
{
// The unreserved marks (- . _ ~) go as they are: a server may tell an
// encoded one from the mark itself.
bool needsEscape(U8 c)
{
   if (c <= 32 || c >= 128)
      return true;
   switch (c) {
   case '"':
   case '#':
   case '$':
   case '%':
   case '&':
   case '\'':
   case '+':
      return true;
   default:
      return false;
   }
}

bool isBlank(char c)
{
   return c == ' ' || c == '\t';
}

// A header value without the optional blanks around it.
std::string trimmed(const char* begin, const char* end)
{
   while (begin < end && isBlank(*begin))
      ++begin;
   while (end > begin && isBlank(end[-1]))
      --end;
   return std::string(begin, end);
}


// A length of decimal digits only; anything else is no length at all.
bool parseLength(const std::string& text, U64& length)
{
   if (text.empty() || text.size() > 18)
      return false;
   length = 0;
   for (char c : text) {
      if (!Str::isDigit(c))
         return false;
      length = length * 10 + U64(c - '0');
   }
   return true;
}

// The three-digit code of a status line ("HTTP/1.1 204 No Content"), or 0.
U32 statusCode(const char* line)
{
   const char* space = std::strchr(line, ' ');
   if (Str::compareNoCaseN(line, "HTTP/", 5) != 0 || !space || !Str::isDigit(space[1]) || !Str::isDigit(space[2]) ||
       !Str::isDigit(space[3]) || (space[4] != 0 && space[4] != ' '))
      return 0;
   return U32(space[1] - '0') * 100 + U32(space[2] - '0') * 10 + U32(space[3] - '0');
}

// "HTTP/1.1 103 Early Hints": an interim answer, which a final one follows.
bool isInterimStatus(U32 code)
{
   return code >= 100 && code < 200;
}

// No Content and Not Modified end at their head whatever their headers say
// (a 304 names the length of the page it stands for): RFC 9112, 6.3.
bool endsAtHead(U32 code)
{
   return code == 204 || code == 304;
}

// The codings of a Content-Encoding or Transfer-Encoding list, in the order
// they were applied, without "identity" (which changes nothing).
std::vector<std::string> appliedCodings(const std::string& list)
{
   std::vector<std::string> applied;
   size_t start = 0;
   while (start <= list.size()) {
      size_t comma = list.find(',', start);
      if (comma == std::string::npos)
         comma = list.size();
      std::string coding = trimmed(list.c_str() + start, list.c_str() + comma);
      if (!coding.empty() && Str::compareNoCase(coding.c_str(), "identity") != 0)
         applied.push_back(std::move(coding));
      start = comma + 1;
   }
   return applied;
}

std::string joined(const std::vector<std::string>& codings)
{
   std::string text;
   for (const std::string& coding : codings)
      text += (text.empty() ? "" : ", ") + coding;
   return text;
}

bool isCoding(const std::string& coding, const char* name)
{
   return Str::compareNoCase(coding.c_str(), name) == 0;
}

// A value appended to the list of the same header's earlier lines.
void appendToList(std::string& list, const std::string& value)
{
   list += (list.empty() ? "" : ", ") + value;
}

// gzip's framing begins every member with this byte.
constexpr U8 GzipMagic = 0x1f;

// The leading hexadecimal digits; sizes past 32 bits stay at the largest.
// False when the line begins with no hex digit at all: it says no size.
bool chunkSizeOf(const char* line, U32& out)
{
   U64 size = 0;
   const char* start = line;
   for (; *line; ++line) {
      const char c = *line;
      U32 digit;
      if (c >= '0' && c <= '9')
         digit = U32(c - '0');
      else if (c >= 'a' && c <= 'f')
         digit = U32(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
         digit = U32(c - 'A' + 10);
      else
         break;
      size = size * 16 + digit;
      if (size > 0xFFFFFFFFull)
         size = 0xFFFFFFFFull;
   }
   out = U32(size);
   return line != start;
}
}

void HTTPObject::encodeTarget(const char* target, char* out, U32 size)
{
   static const char hex[] = "0123456789ABCDEF";
   if (!size)
      return;
   U32 used = 0;
   for (const U8* walk = reinterpret_cast<const U8*>(target); *walk; ++walk) {
      if (size - used < 4)
         break;
      if (needsEscape(*walk)) {
         out[used++] = '%';
         out[used++] = hex[*walk >> 4];
         out[used++] = hex[*walk & 15];
      }
      else
         out[used++] = char(*walk);
   }
   out[used] = 0;
}

// ==========================================================================
// Requests
// ==========================================================================
void HTTPObject::keep(const char* address, const char* path, const char* query, const char* data)
{
   mAddress = address;
   mPath = path;
   mHasQuery = query != nullptr;
   mQuery = query ? query : "";
   mIsPost = data != nullptr;
   mPostData = data ? data : "";
}

void HTTPObject::forgetRequest()
{
   mAddress.clear();
   mPath.clear();
   mQuery.clear();
   mPostData.clear();
   mHasQuery = false;
   mIsPost = false;
}

void HTTPObject::get(const char* address, const char* path, const char* query)
{
   keep(address, path, query, nullptr);
   connect(address);
}

void HTTPObject::post(const char* address, const char* path, const char* query, const char* data)
{
   keep(address, path, query && *query ? query : nullptr, data);
   connect(address);
}

void HTTPObject::onConnected()
{
   Parent::onConnected();
   // The script may have closed or deleted us in its "onConnected".
   if (isDeleted() || mTag == InvalidSocket)
      return;

   std::string target = mPath;
   if (mHasQuery)
      target += "?" + mQuery;
   if (target.size() > MaxTargetLength)
      target.resize(MaxTargetLength);
   char encoded[EncodedTargetSize];
   encodeTarget(target.c_str(), encoded, sizeof(encoded));

   // One request per connection: asking the server to close after its
   // answer is what ends a fetch from a server that would keep it open.
   const std::string head = std::string(encoded) + " HTTP/1.1\r\nHost: " + hostHeader(mAddress.c_str()) +
                            "\r\nConnection: close\r\n";
   std::string request;
   if (mIsPost) {
      char length[16];
      Str::format(length, sizeof(length), "%u", U32(mPostData.size()));
      request = "POST " + head + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + length +
                "\r\n\r\n" + mPostData;
   }
   else
      request = "GET " + head + "\r\n";
   send(reinterpret_cast<const U8*>(request.data()), U32(request.size()));

   mParseState = ParsingStatusLine;
   mStatus = 0;
   mInterim = false;
   mChunked = false;
   mChunkLeft = 0;
   mHasLength = false;
   mBodyLength = 0;
   mBodyLeft = 0;
   mHeadBytes = 0;
   mHeadLines = 0;
   mSavedLine.clear();
   mCoding.clear();
   mTransferCodings.clear();
   mInflater.reset();
   mStepLeft = StepTextBytes;
}

std::string HTTPObject::hostHeader(const char* address)
{
   if (Str::compareNoCaseN(address, "ip:", 3) == 0)
      address += 3;
   const dsize_t nameLength = Str::spanExcluding(address, ":");
   // The port the socket layer connects to: the one written, else its default.
   const U16 port = address[nameLength] == ':' ? U16(Str::toInt(address + nameLength + 1)) : U16(Net::DefaultPort);
   std::string host(address, nameLength);
   if (port != 80)
      host += ":" + std::to_string(port);
   return host;
}

void HTTPObject::onConnectFailed()
{
   forgetRequest();
   Parent::onConnectFailed();
}

void HTTPObject::onDisconnect()
{
   // Ended by the server (a close or a reset), not by the engine: what a
   // script cannot tell from a whole answer is said.
   if (mParseState != ProcessingDone) {
      const std::string missing = whatIsMissing();
      if (!missing.empty())
         say(missing);
   }
   forgetRequest();
   mInflater.reset();
   // Between chunks the body's unended line waits aside: it is the last
   // line now that no more comes, and what was read of a size or trailer
   // line is dropped.
   if (mParseState == ParsingChunkHeader || mParseState == ParsingTrailer) {
      mLine.swap(mSavedLine);
      mSavedLine.clear();
      mParseState = ProcessingDone;
   }
   Parent::onDisconnect();
}

// ==========================================================================
// The answer
// ==========================================================================
void HTTPObject::InflaterEnd::operator()(z_stream_s* stream) const
{
   inflateEnd(stream);
   delete stream;
}

void HTTPObject::say(const std::string& what)
{
   const char* name = getName();
   Con::errorf("%s %s: %s.", getClassName(), name && *name ? name : getIdString(), what.c_str());
}

std::string HTTPObject::whatIsMissing() const
{
   switch (mParseState) {
   case ParsingStatusLine:
      return mHeadBytes ? "the answer ended inside its head" : "the connection closed before an answer came";
   case ParsingHeader:
      return "the answer ended inside its head";
   case ParsingChunkHeader:
      return "the answer ended before its last chunk";
   case ProcessingBody:
      if (mChunked)
         return "the answer ended before its last chunk";
      if (mHasLength && mBodyLeft) {
         char text[96];
         Str::format(text, sizeof(text), "the answer ended after %llu of %llu bytes",
                     static_cast<unsigned long long>(mBodyLength - mBodyLeft),
                     static_cast<unsigned long long>(mBodyLength));
         return text;
      }
      break;
   default:
      break;
   }
   return textMissing();
}

std::string HTTPObject::textMissing() const
{
   // The framing is whole; the compressed text inside it may not be.
   if (mInflater && mInMember && !mTextEnded)
      return "the answer's " + mCoding + " body ended before its end";
   return "";
}

void HTTPObject::finishBody()
{
   const std::string missing = textMissing();
   if (!missing.empty())
      say(missing);
   mParseState = ProcessingDone;
   mInflater.reset();
   if (!mLine.empty()) {
      std::string last;
      last.swap(mLine);
      Parent::onLine(last.c_str());
   }
   // One request per connection: once its answer is whole the connection is
   // done with, though the server may keep it open for a next request.
   if (isDeleted() || mTag == InvalidSocket)
      return;
   disconnect();
   onDisconnect();
}

void HTTPObject::readHeader(const char* line)
{
   // name ":" blanks value blanks; names without regard to case.
   const char* colon = std::strchr(line, ':');
   if (!colon)
      return;
   const std::string name(line, colon);
   const std::string value = trimmed(colon + 1, colon + std::strlen(colon));
   if (Str::compareNoCase(name.c_str(), "transfer-encoding") == 0)
      appendToList(mTransferCodings, value);
   else if (Str::compareNoCase(name.c_str(), "content-length") == 0) {
      mHasLength = parseLength(value, mBodyLength);
      mBodyLeft = mBodyLength;
   }
   else if (Str::compareNoCase(name.c_str(), "content-encoding") == 0)
      appendToList(mCoding, value);
}

bool HTTPObject::startDecoding()
{
   const std::vector<std::string> content = appliedCodings(mCoding);
   std::vector<std::string> transfer = appliedCodings(mTransferCodings);
   // A transfer coding decides the framing: chunks when chunked is the last
   // coding, else the body runs to the close; a length says nothing then.
   if (!transfer.empty())
      mHasLength = false;
   mChunked = !transfer.empty() && isCoding(transfer.back(), "chunked");
   if (mChunked)
      transfer.pop_back();

   // No coding was asked for, yet servers compress all the same; the text
   // inside is what the script wants, and compressed bytes are never lines.
   if (content.empty() && transfer.empty())
      return true;
   // One coding of gzip's family, undone whether the server applied it to
   // the content or for the transfer; codings stacked, or chunked before
   // another, are not read here.
   const size_t count = content.size() + transfer.size();
   const std::string& only = content.empty() ? transfer[0] : content[0];
   if (count > 1 || (!isCoding(only, "gzip") && !isCoding(only, "x-gzip") && !isCoding(only, "deflate"))) {
      std::string what;
      if (!content.empty())
         what = "the content coding \"" + joined(content) + "\"";
      if (!transfer.empty())
         what += (what.empty() ? "" : " and ") + std::string("the transfer coding \"") + joined(transfer) + "\"";
      refuseBody("the answer's body is in " + what + ", which " + (count > 1 ? "are" : "is") + " not read here");
      return false;
   }
   mCoding = only;
   mGzip = !isCoding(mCoding, "deflate");
   mInflater.reset(new z_stream_s());
   mInMember = false;
   mMembers = 0;
   mOutputPending = false;
   mTextEnded = false;
   // 32 more than the window: gzip's framing or zlib's, whichever it is.
   if (inflateInit2(mInflater.get(), 15 + 32) != Z_OK) {
      refuseBody("the answer's " + mCoding + " body cannot be undone: no memory");
      return false;
   }
   return true;
}

void HTTPObject::refuseBody(const std::string& why)
{
   say(why + "; the connection is closed");
   mParseState = ProcessingDone;
   mInflater.reset();
   mLine.clear();
   mSavedLine.clear();
   disconnect();
   onDisconnect();
}

void HTTPObject::refuseLongLine()
{
   mParseState = ProcessingDone;
   mInflater.reset();
   mSavedLine.clear();
   Parent::refuseLongLine();
}

U32 HTTPObject::takeHead(U8* buffer, U32 size)
{
   U32 end = 0;
   while (end < size && buffer[end] != '\n' && buffer[end] != 0)
      ++end;
   const U32 line = end < size ? end + 1 : size;
   if (mHeadBytes + line > MaxHeadBytes) {
      char why[96];
      Str::format(why, sizeof(why), "the answer's %s is longer than %u bytes",
                  mParseState == ParsingTrailer ? "trailer" : "head", U32(MaxHeadBytes));
      refuseBody(why);
      return size;
   }
   mHeadBytes += line;
   return parseLine(buffer, size);
}

bool HTTPObject::countHeadLine()
{
   if (++mHeadLines <= MaxHeadLines)
      return true;
   char why[96];
   Str::format(why, sizeof(why), "the answer's %s has more than %u lines",
               mParseState == ParsingTrailer ? "trailer" : "head", U32(MaxHeadLines));
   refuseBody(why);
   return false;
}

U32 HTTPObject::takeBody(U8* buffer, U32 size)
{
   return mInflater ? inflateBody(buffer, size) : parseLine(buffer, size);
}

U32 HTTPObject::inflateBody(U8* buffer, U32 size)
{
   if (mTextEnded)
      return size;
   z_stream_s& z = *mInflater;
   z.next_in = buffer;
   z.avail_in = size;
   // Text comes out many times larger than it went in: a piece at a time,
   // each cut into lines before the next, and no more in one step than the
   // step's share.
   U8 text[16384];
   const NetSocket from = mTag;
   while (z.avail_in || mOutputPending) {
      if (!mInMember) {
         // After a gzip member another may follow; anything else after the
         // compressed text (padding some writers leave) is no part of it.
         if (mMembers && (!mGzip || *z.next_in != GzipMagic)) {
            mTextEnded = true;
            return size;
         }
         if (mMembers)
            inflateReset(&z);
         mInMember = true;
      }
      if (!mStepLeft) {
         waitForNextStep();
         break;
      }
      z.next_out = text;
      z.avail_out = mStepLeft < sizeof(text) ? mStepLeft : U32(sizeof(text));
      const int status = inflate(&z, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
         refuseBody("the answer's " + mCoding + " body is damaged (" + (z.msg ? z.msg : "no reason given") + ")");
         return size;
      }
      const U32 made = U32(z.next_out - text);
      mStepLeft -= made;
      mOutputPending = z.avail_out == 0;
      if (status == Z_STREAM_END) {
         mInMember = false;
         mOutputPending = false;
         ++mMembers;
      }
      for (U32 used = 0; used < made;) {
         used += parseLine(text + used, made - used);
         if (isDeleted() || mTag != from || Platform::quitRequested())
            return size;
      }
      // Nothing more comes out until more goes in.
      if (status == Z_BUF_ERROR)
         mOutputPending = false;
   }
   return size - z.avail_in;
}

void HTTPObject::bodyTaken()
{
   if (isWaiting() || isDeleted() || mParseState != ProcessingBody)
      return;
   if (mChunked) {
      if (mChunkLeft)
         return;
      // An unfinished line waits aside, so the next size line does not join it.
      mSavedLine.swap(mLine);
      mLine.clear();
      mParseState = ParsingChunkHeader;
   }
   else if (mHasLength && !mBodyLeft)
      finishBody();
}

void HTTPObject::onNextStep()
{
   mStepLeft = StepTextBytes;
   if (mParseState != ProcessingBody)
      return;
   const NetSocket from = mTag;
   if (mInflater && mOutputPending)
      inflateBody(nullptr, 0);
   if (mTag == from)
      bodyTaken();
}

U32 HTTPObject::onReceive(U8* buffer, U32 size)
{
   switch (mParseState) {
   case ProcessingDone:
      return size;
   case ParsingStatusLine:
   case ParsingHeader:
   case ParsingTrailer:
      return takeHead(buffer, size);
   case ParsingChunkHeader:
      return parseLine(buffer, size);
   default:
      break;
   }
   if (mChunked && !mChunkLeft) {
      mParseState = ParsingChunkHeader;
      return parseLine(buffer, size);
   }
   // Only the chunk's or the declared bytes are the body's; what follows is
   // framing, or no part of the answer.
   U32 room = size;
   if (mChunked)
      room = mChunkLeft < room ? mChunkLeft : room;
   else if (mHasLength)
      room = mBodyLeft < room ? U32(mBodyLeft) : room;
   const NetSocket from = mTag;
   const U32 used = takeBody(buffer, room);
   // A handler or a refused body may have closed the connection.
   if (isDeleted() || mTag != from || mParseState != ProcessingBody)
      return size;
   if (mChunked)
      mChunkLeft -= used;
   else if (mHasLength)
      mBodyLeft -= used;
   bodyTaken();
   return used;
}

void HTTPObject::onLine(const char* line)
{
   switch (mParseState) {
   case ParsingStatusLine:
      if (!countHeadLine())
         break;
      mStatus = statusCode(line);
      mInterim = isInterimStatus(mStatus);
      mParseState = ParsingHeader;
      break;
   case ParsingHeader:
      if (!countHeadLine())
         break;
      if (*line) {
         if (!mInterim)
            readHeader(line);
      }
      else if (mInterim)
         mParseState = ParsingStatusLine;
      else if (endsAtHead(mStatus))
         finishBody();
      else if (startDecoding()) {
         if (mChunked)
            mParseState = ParsingChunkHeader;
         else if (mHasLength && !mBodyLeft)
            finishBody();
         else
            mParseState = ProcessingBody;
      }
      break;
   case ParsingChunkHeader: {
      if (!*line)
         break;
      U32 size = 0;
      if (!chunkSizeOf(line, size)) {
         // Not the last chunk's "0": the answer is damaged, not whole.
         std::string shown(line, std::min<size_t>(std::strlen(line), 64));
         refuseBody("the answer's chunk size line \"" + shown + "\" holds no hex digit");
         break;
      }
      if (size) {
         mLine.swap(mSavedLine);
         mSavedLine.clear();
         mChunkLeft = size;
         mParseState = ProcessingBody;
      }
      else {
         mParseState = ParsingTrailer;
         mHeadBytes = 0;
         mHeadLines = 0;
      }
      break;
   }
   case ParsingTrailer:
      // Trailer fields say nothing the body's lines need.
      if (!countHeadLine() || *line)
         break;
      mLine.swap(mSavedLine);
      mSavedLine.clear();
      finishBody();
      break;
   default:
      Parent::onLine(line);
      break;
   }
}
