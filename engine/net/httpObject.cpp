#include "net/httpObject.h"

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
   mChunked = false;
   mChunkLeft = 0;
   mHasLength = false;
   mBodyLeft = 0;
   mSavedLine.clear();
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
void HTTPObject::finishBody()
{
   mParseState = ProcessingDone;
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
}

U32 HTTPObject::onReceive(U8* buffer, U32 size)
{
   if (mParseState == ProcessingDone)
      return size;
   if (mParseState == ProcessingBody && !mChunked && mHasLength) {
      // Only the declared bytes are the body's; what follows is not cut.
      const U32 body = mBodyLeft < size ? U32(mBodyLeft) : size;
      const U32 used = parseLine(buffer, body);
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
         const U32 used = parseLine(buffer, size);
         mChunkLeft -= used;
         return used;
      }
      // The rest of the chunk is here: only its bytes are cut into lines.
      const U32 chunkEnd = mChunkLeft;
      U32 used = 0;
      while (used < chunkEnd && !isDeleted()) {
         const U32 step = parseLine(buffer + used, chunkEnd - used);
         if (!step)
            break;
         used += step;
      }
      // An unfinished line waits aside, so the next size line does not join it.
      mSavedLine.swap(mLine);
      mLine.clear();
      mChunkLeft = 0;
      mParseState = ParsingChunkHeader;
      return chunkEnd;
   }
   return parseLine(buffer, size);
}

void HTTPObject::onLine(const char* line)
{
   switch (mParseState) {
   case ParsingStatusLine:
      mParseState = ParsingHeader;
      break;
   case ParsingHeader:
      if (*line)
         readHeader(line);
      else if (mChunked)
         mParseState = ParsingChunkHeader;
      else if (mHasLength && !mBodyLeft)
         finishBody();
      else
         mParseState = ProcessingBody;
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
