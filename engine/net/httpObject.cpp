#include "net/httpObject.h"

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

   // The host is the address without its "ip:" form prefix and its port.
   const char* host = mAddress.c_str();
   if (Str::compareNoCaseN(host, "ip:", 3) == 0)
      host += 3;
   std::string hostName(host, Str::spanExcluding(host, ":"));

   std::string request;
   if (mIsPost) {
      char length[16];
      Str::format(length, sizeof(length), "%u", U32(mPostData.size()));
      request = std::string("POST ") + encoded + " HTTP/1.1\r\nHost: " + hostName +
                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + length + "\r\n\r\n" +
                mPostData;
   }
   else
      request = std::string("GET ") + encoded + " HTTP/1.1\r\nHost: " + hostName + "\r\n\r\n";
   send(reinterpret_cast<const U8*>(request.data()), U32(request.size()));

   mParseState = ParsingStatusLine;
   mChunked = false;
   mChunkLeft = 0;
   mSavedLine.clear();
}

void HTTPObject::onConnectFailed()
{
   forgetRequest();
   Parent::onConnectFailed();
}

void HTTPObject::onDisconnect()
{
   forgetRequest();
   Parent::onDisconnect();
}

// ==========================================================================
// The answer
// ==========================================================================
U32 HTTPObject::onReceive(U8* buffer, U32 size)
{
   if (mParseState == ProcessingDone)
      return size;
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
      if (!*line)
         mParseState = mChunked ? ParsingChunkHeader : ProcessingBody;
      else if (Str::compareNoCase(line, "transfer-encoding: chunked") == 0)
         mChunked = true;
      break;
   case ParsingChunkHeader: {
      if (!*line)
         break;
      const U32 size = chunkSizeOf(line);
      mLine.swap(mSavedLine);
      mSavedLine.clear();
      if (size) {
         mChunkLeft = size;
         mParseState = ProcessingBody;
      }
      else {
         mParseState = ProcessingDone;
         if (!mLine.empty()) {
            std::string last;
            last.swap(mLine);
            Parent::onLine(last.c_str());
         }
      }
      break;
   }
   default:
      Parent::onLine(line);
      break;
   }
}
