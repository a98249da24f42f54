#include "net/httpObject.h"

#include <zlib.h>

#include <cstring>
#include <string>

#include "base/str.h"
#include "script/console.h"

IMPLEMENT_CONOBJECT(HTTPObject);

namespace
{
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
   case '-':
   case '_':
   case '~':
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

// The transfer codings are a list applied in order; the body is framed in
// chunks when chunked is the last of them.
bool endsChunked(const std::string& codings)
{
   const size_t comma = codings.rfind(',');
   const std::string last = comma == std::string::npos ? codings : trimmed(codings.c_str() + comma + 1, codings.c_str() + codings.size());
   return Str::compareNoCase(last.c_str(), "chunked") == 0;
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

// "HTTP/1.1 103 Early Hints": an interim answer, which a final one follows.
bool isInterimStatus(const char* line)
{
   const char* space = std::strchr(line, ' ');
   return Str::compareNoCaseN(line, "HTTP/", 5) == 0 && space && space[1] == '1' && Str::isDigit(space[2]) &&
          Str::isDigit(space[3]) && (space[4] == 0 || space[4] == ' ');
}

// The content codings of a Content-Encoding list, without "identity".
std::string appliedCodings(const std::string& list)
{
   std::string applied;
   size_t start = 0;
   while (start <= list.size()) {
      size_t comma = list.find(',', start);
      if (comma == std::string::npos)
         comma = list.size();
      const std::string coding = trimmed(list.c_str() + start, list.c_str() + comma);
      if (!coding.empty() && Str::compareNoCase(coding.c_str(), "identity") != 0)
         applied += (applied.empty() ? "" : ", ") + coding;
      start = comma + 1;
   }
   return applied;
}

// The leading hexadecimal digits; sizes past 32 bits stay at the largest.
U32 chunkSizeOf(const char* line)
{
   U64 size = 0;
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
   return U32(size);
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
   mInterim = false;
   mChunked = false;
   mChunkLeft = 0;
   mHasLength = false;
   mBodyLeft = 0;
   mSavedLine.clear();
   mCoding.clear();
   mInflater.reset();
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

void HTTPObject::finishBody()
{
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
      mChunked = endsChunked(value);
   else if (Str::compareNoCase(name.c_str(), "content-length") == 0)
      mHasLength = parseLength(value, mBodyLeft);
   else if (Str::compareNoCase(name.c_str(), "content-encoding") == 0)
      mCoding += (mCoding.empty() ? "" : ", ") + value;
}

bool HTTPObject::startDecoding()
{
   // No coding was asked for, yet servers compress all the same; the text
   // inside is what the script wants, and compressed bytes are never lines.
   const std::string coding = appliedCodings(mCoding);
   if (coding.empty())
      return true;
   const char* name = coding.c_str();
   if (Str::compareNoCase(name, "gzip") != 0 && Str::compareNoCase(name, "x-gzip") != 0 &&
       Str::compareNoCase(name, "deflate") != 0) {
      refuseBody("the answer's body is in the content coding \"" + coding + "\", which is not read here");
      return false;
   }
   mCoding = coding;
   mInflater.reset(new z_stream_s());
   mInflated = false;
   // 32 more than the window: gzip's framing or zlib's, whichever it is.
   if (inflateInit2(mInflater.get(), 15 + 32) != Z_OK) {
      refuseBody("the answer's " + coding + " body cannot be undone: no memory");
      return false;
   }
   return true;
}

void HTTPObject::refuseBody(const std::string& why)
{
   const char* name = getName();
   Con::errorf("%s %s: %s; the connection is closed.", getClassName(), name && *name ? name : getIdString(),
               why.c_str());
   mParseState = ProcessingDone;
   mInflater.reset();
   mLine.clear();
   mSavedLine.clear();
   disconnect();
   onDisconnect();
}

U32 HTTPObject::takeBody(U8* buffer, U32 size)
{
   if (!mInflater)
      return parseLine(buffer, size);
   if (mInflated || !size)
      return size;
   z_stream_s& z = *mInflater;
   z.next_in = buffer;
   z.avail_in = size;
   // Text comes out many times larger than it went in: a piece at a time,
   // each cut into lines before the next.
   U8 text[16384];
   const NetSocket from = mTag;
   for (;;) {
      z.next_out = text;
      z.avail_out = sizeof(text);
      const int status = inflate(&z, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
         refuseBody("the answer's " + mCoding + " body is damaged (" + (z.msg ? z.msg : "no reason given") + ")");
         return size;
      }
      const U32 made = U32(sizeof(text) - z.avail_out);
      for (U32 used = 0; used < made;) {
         used += parseLine(text + used, made - used);
         if (isDeleted() || mTag != from)
            return size;
      }
      // What follows the compressed data's own end is no part of the text.
      if (status == Z_STREAM_END) {
         mInflated = true;
         return size;
      }
      if (z.avail_out || status == Z_BUF_ERROR)
         return size;
   }
}

U32 HTTPObject::onReceive(U8* buffer, U32 size)
{
   if (mParseState == ProcessingDone)
      return size;
   if (mParseState == ProcessingBody && !mChunked && mHasLength) {
      // Only the declared bytes are the body's; what follows is not cut.
      const U32 body = mBodyLeft < size ? U32(mBodyLeft) : size;
      const U32 used = takeBody(buffer, body);
      mBodyLeft -= used;
      if (!mBodyLeft && !isDeleted())
         finishBody();
      return used;
   }
   if (mParseState == ProcessingBody && mChunked) {
      if (mChunkLeft == 0) {
         mParseState = ParsingChunkHeader;
         return parseLine(buffer, size);
      }
      if (size < mChunkLeft) {
         const U32 used = takeBody(buffer, size);
         mChunkLeft -= used;
         return used;
      }
      // The rest of the chunk is here: only its bytes are cut into lines.
      const U32 chunkEnd = mChunkLeft;
      const NetSocket from = mTag;
      U32 used = 0;
      while (used < chunkEnd && !isDeleted()) {
         const U32 step = takeBody(buffer + used, chunkEnd - used);
         if (!step)
            break;
         used += step;
      }
      // A handler or a refused body may have closed the connection.
      if (isDeleted() || mTag != from || mParseState == ProcessingDone)
         return chunkEnd;
      // An unfinished line waits aside, so the next size line does not join it.
      mSavedLine.swap(mLine);
      mLine.clear();
      mChunkLeft = 0;
      mParseState = ParsingChunkHeader;
      return chunkEnd;
   }
   return mParseState == ProcessingBody ? takeBody(buffer, size) : parseLine(buffer, size);
}

void HTTPObject::onLine(const char* line)
{
   switch (mParseState) {
   case ParsingStatusLine:
      mInterim = isInterimStatus(line);
      mParseState = ParsingHeader;
      break;
   case ParsingHeader:
      if (*line) {
         if (!mInterim)
            readHeader(line);
      }
      else if (mInterim)
         mParseState = ParsingStatusLine;
      else if (!mChunked && mHasLength && !mBodyLeft)
         finishBody();
      else if (startDecoding())
         mParseState = mChunked ? ParsingChunkHeader : ProcessingBody;
      break;
   case ParsingChunkHeader: {
      if (!*line)
         break;
      const U32 size = chunkSizeOf(line);
      if (size) {
         mLine.swap(mSavedLine);
         mSavedLine.clear();
         mChunkLeft = size;
         mParseState = ProcessingBody;
      }
      else
         mParseState = ParsingTrailer;
      break;
   }
   case ParsingTrailer:
      // Trailer fields say nothing the body's lines need.
      if (*line)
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
