// Files a client lacks for a ghost-always object, fetched from its server
// over the connection: a request naming up to 31 files, the size of the file
// sent, and chunks of at most 63 bytes with 32 in flight.
//
// Both ends decide for themselves what may move: only relative paths inside
// the game's folders, never hidden files, logs or compiled scripts, and
// script sources only where the game says so. A client saves only files it
// asked for, never over an existing one.
#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "base/memory.h"
#include "base/str.h"
#include "core/bitStream.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "net/netConnection.h"
#include "platform/platformFile.h"
#include "script/console.h"
#include "script/scriptFiles.h"

namespace
{
const char* const sNeverUpload = "$NetConnection::neverUploadFiles";
const char* const sNeverDownload = "$NetConnection::neverDownloadFiles";
const char* const sAllowScripts = "$NetConnection::allowScriptFiles";

// Looks only at the last extension of the last path step, ignoring case. For "my.cs/readme" the
// search starts at "/readme" and finds no dot; "a.cs.txt" is compared as ".txt". The list must end
// in nullptr.
bool hasExtension(const char* path, const char* const* extensions)
{
   const char* slash = std::strrchr(path, '/');
   const char* dot = std::strrchr(slash ? slash : path, '.');
   if (!dot)
      return false;
   for (const char* const* walk = extensions; *walk; walk++)
      if (!Str::compareNoCase(dot, *walk))
         return true;
   return false;
}
}

// The client calls this before asking and again before saving, the server before opening a file.
// One failed test is enough to refuse the path.
bool NetConnection::isTransferablePath(const char* path)
{
   static const char* const neverMoved[] = {".dso", ".log", nullptr};
   static const char* const scripts[] = {".cs", ".gui", ".mis", nullptr};
   // The null test must stay first, since the calls after it read the path. Backslashes are
   // refused because the walk below splits only on forward slashes.
   if (!path || !ScriptFiles::isConfinedPath(path) || std::strchr(path, ':') || std::strchr(path, '\\'))
      return false;
   // No hidden files or folders, no "." steps and no empty steps.
   for (const char* segment = path;;) {
      // Looks at the first character of each step: in "a//b" the second step starts with a slash,
      // "a/" ends in an empty step, and ".." falls under the dot.
      if (*segment == '.' || *segment == '/' || !*segment)
         return false;
      const char* slash = std::strchr(segment, '/');
      if (!slash)
         break;
      segment = slash + 1;
   }
   // Tested before the script switch, so allowing scripts does not let these types through.
   if (hasExtension(path, neverMoved))
      return false;
   return !hasExtension(path, scripts) || Con::getBoolVariable(sAllowScripts, false);
}

// ==========================================================================
// The events
// ==========================================================================
class FileDownloadRequestEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   FileDownloadRequestEvent() = default;
   explicit FileDownloadRequestEvent(const Vector<char*>& files)
   {
      // Names past the limit stay in the connection's list and can go into a later request.
      for (U32 i = 0; i < files.size() && i < NetConnection::MaxFileRequestCount; i++) {
         Con::printf("Sending request for file %s", files[i]);
         // The event owns copies, because the list it was built from can lose entries while the
         // event waits in a queue.
         mFileNames.push_back(Str::duplicate(files[i]));
      }
   }
   ~FileDownloadRequestEvent() override
   {
      for (char* name : mFileNames)
         Memory::release(name);
   }
   DECLARE_CONOBJECT(FileDownloadRequestEvent);

   void pack(NetConnection*, BitStream* stream) override
   {
      // Five bits hold 0 to 31, so this width, the one in unpack and the constructor's cap must
      // change together.
      stream->writeInt(S32(mFileNames.size()), 5);
      for (char* name : mFileNames)
         stream->writeString(name, 255);
   }
   void unpack(NetConnection*, BitStream* stream) override
   {
      const U32 count = U32(stream->readInt(5));
      for (U32 i = 0; i < count; i++) {
         // Room for the 255 characters pack may write and the terminator.
         char name[256];
         stream->readString(name);
         mFileNames.push_back(Str::duplicate(name));
      }
   }
   // Stops at the first file that can be sent, so one request yields at most one file. For A, B
   // and C with A missing, A gets an empty chunk, B is sent, and C waits for the client's next
   // request.
   void process(NetConnection* connection) override
   {
      for (char* name : mFileNames) {
         if (connection->sendFile(name))
            return;
         if (connection->isRemoved())
            return;
      }
      connection->sendFile(nullptr);
   }

private:
   Vector<char*> mFileNames;
};

IMPLEMENT_CO_NETEVENT_V1(FileDownloadRequestEvent);

class FileChunkEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   FileChunkEvent() = default;
   // Length 0 is a message of its own: there is no such file. Longer data is cut to the chunk
   // size, which keeps the copy inside the array.
   FileChunkEvent(const U8* data, U32 length) : mChunkLength(std::min<U32>(length, NetConnection::FileChunkSize))
   {
      if (data && mChunkLength)
         std::memcpy(mChunkData, data, mChunkLength);
   }
   DECLARE_CONOBJECT(FileChunkEvent);

   void pack(NetConnection*, BitStream* stream) override
   {
      // Six bits hold 0 to 63, the largest chunk, so the length unpack reads fits the array.
      stream->writeInt(S32(mChunkLength), 6);
      stream->write(mChunkLength, mChunkData);
   }
   void unpack(NetConnection*, BitStream* stream) override
   {
      mChunkLength = U32(stream->readInt(6));
      stream->read(mChunkLength, mChunkData);
   }
   void process(NetConnection* connection) override { connection->chunkReceived(mChunkData, mChunkLength); }
   // Each notice pulls the next chunk, so the sending pace follows the deliveries and needs no
   // timer.
   void notifyDelivered(NetConnection* connection, bool madeIt) override
   {
      if (!connection->isRemoved())
         connection->sendNextFileChunk();
   }

private:
   U8 mChunkData[NetConnection::FileChunkSize + 1] = {};
   U32 mChunkLength = 0;
};

IMPLEMENT_CO_NETEVENT_V1(FileChunkEvent);

// ==========================================================================
// Client
// ==========================================================================
void NetConnection::setMissingFiles(const Vector<char*>& files)
{
   for (char* name : files)
      mMissingFileList.push_back(Str::duplicate(name));
}

void NetConnection::sendNextFileDownloadRequest()
{
   const bool never = Con::getBoolVariable(sNeverDownload, false);
   // The index stays put after an erase, because the next name has moved into its place.
   for (U32 i = 0; i < mMissingFileList.size();) {
      const char* name = mMissingFileList[i];
      // Asked for only when it is still missing and could be saved here.
      if (never || !isTransferablePath(name) || (ResourceManager && ResourceManager->find(name))) {
         Memory::release(mMissingFileList[i]);
         mMissingFileList.erase(i);
      }
      else
         i++;
   }
   // Reached with an empty list from the start or after the loop dropped every name; both count as
   // complete.
   if (mMissingFileList.empty()) {
      onFileDownloadComplete();
      return;
   }
   postNetEvent(new FileDownloadRequestEvent(mMissingFileList));
}

void NetConnection::fileDownloadSizeReceived(U32 size)
{
   // A size with no name outstanding is refused, and the limit bounds the allocation below, since
   // the value comes from the server.
   if (mMissingFileList.empty() || size > MaxDownloadFileSize) {
      setLastError("Invalid file chunk from server.");
      return;
   }
   delete[] mCurrentFileBuffer;
   mCurrentFileBuffer = new U8[size ? size : 1];
   mCurrentFileBufferSize = size;
   mCurrentFileBufferOffset = 0;
   // An empty file is complete before any chunk: none will come.
   if (!size)
      saveDownloadedFile();
}

// Chunks carry no offset: they are appended in the order they arrive, and the front name of the
// list is the file they belong to.
void NetConnection::chunkReceived(const U8* data, U32 length)
{
   if (mMissingFileList.empty()) {
      setLastError("Invalid file chunk from server.");
      return;
   }
   if (length == 0) {
      // The server has no such file.
      delete[] mCurrentFileBuffer;
      mCurrentFileBuffer = nullptr;
      mCurrentFileBufferSize = mCurrentFileBufferOffset = 0;
      Memory::release(mMissingFileList[0]);
      // Taking off the front name keeps the list in step with the server, which goes on to the
      // next name of the same request by itself.
      mMissingFileList.erase(U32(0));
      return;
   }
   // Without a size message first there is no buffer to fill. The last test catches a sum that
   // wraps past 32 bits and would look small enough.
   if (!mCurrentFileBuffer || mCurrentFileBufferOffset + length > mCurrentFileBufferSize ||
       mCurrentFileBufferOffset + length < mCurrentFileBufferOffset) {
      setLastError("Invalid file chunk from server.");
      return;
   }
   std::memcpy(mCurrentFileBuffer + mCurrentFileBufferOffset, data, length);
   mCurrentFileBufferOffset += length;
   // A 150-byte file reaches offsets 63, 126 and then 150, where it is saved. The script callback
   // below therefore does not run for the final chunk.
   if (mCurrentFileBufferOffset == mCurrentFileBufferSize) {
      saveDownloadedFile();
      return;
   }
   if (Con::isFunction("onFileChunkReceived")) {
      char position[16], size[16];
      Str::format(position, sizeof(position), "%u", mCurrentFileBufferOffset);
      Str::format(size, sizeof(size), "%u", mCurrentFileBufferSize);
      Con::executef(4, "onFileChunkReceived", mMissingFileList[0], position, size);
   }
}

// Needs a name at the front of the list and a full buffer. On failure both are kept and an error
// is set; clearDownloadState frees them.
void NetConnection::saveDownloadedFile()
{
   const char* path = mMissingFileList[0];
   Con::printf("Saving file %s.", path);
   FileStream file;
   if (!isTransferablePath(path) || Platform::isFile(path) || !ResourceManager ||
       !ResourceManager->openFileForWrite(file, path)) {
      setLastError("Couldn't open file downloaded by server.");
      return;
   }
   // Only a whole file is kept under the name.
   if (!file.write(mCurrentFileBufferSize, mCurrentFileBuffer) || !file.close()) {
      file.discard();
      setLastError("Couldn't save file downloaded by server.");
      return;
   }
   mNumDownloadedFiles++;
   Memory::release(mMissingFileList[0]);
   mMissingFileList.erase(U32(0));
   delete[] mCurrentFileBuffer;
   mCurrentFileBuffer = nullptr;
   mCurrentFileBufferSize = mCurrentFileBufferOffset = 0;
   // The finished name and its buffer are gone by now, so the request covers only the names still
   // missing.
   sendNextFileDownloadRequest();
}

// ==========================================================================
// Server
// ==========================================================================
bool NetConnection::sendFile(const char* path)
{
   // A request that arrives while a file is going out replaces it.
   if (mCurrentDownloadingFile) {
      // A stream goes back to the manager that opened it and is deleted directly only when there
      // is no manager any more.
      if (ResourceManager)
         ResourceManager->closeStream(mCurrentDownloadingFile);
      else
         delete mCurrentDownloadingFile;
      mCurrentDownloadingFile = nullptr;
   }
   if (!path || Con::getBoolVariable(sNeverUpload, false)) {
      sendConnectionMessage(SendNextDownloadRequest);
      return false;
   }
   Stream* stream = nullptr;
   if (!isTransferablePath(path))
      Con::warnf("Refusing to send file '%s'.", path);
   else if (ResourceManager)
      stream = ResourceManager->openStream(path);
   if (!stream) {
      Con::printf("No such file '%s'.", path);
      // The empty chunk makes the client drop this name, so its front entry is again the file that
      // comes next.
      postNetEvent(new FileChunkEvent(nullptr, 0));
      return false;
   }
   Con::printf("Sending file '%s'.", path);
   mCurrentDownloadingFile = stream;
   mCurrentFileBufferSize = stream->getStreamSize();
   mCurrentFileBufferOffset = 0;
   // The size goes first, because the client allocates its buffer from it and refuses chunks
   // without one.
   sendConnectionMessage(FileDownloadSizeMessage, mCurrentFileBufferSize);
   // Fills the window at once. For 150 bytes the first three calls post 63, 63 and 24 bytes, the
   // fourth closes the stream and the others return without effect.
   for (U32 i = 0; i < ChunksInFlight; i++)
      sendNextFileChunk();
   // True tells the request event to stop, as this file now occupies the connection.
   return true;
}

void NetConnection::sendNextFileChunk()
{
   if (!mCurrentDownloadingFile)
      return;
   // The stream is closed on the call after the last chunk was posted, not when that chunk is
   // posted.
   if (mCurrentFileBufferOffset >= mCurrentFileBufferSize) {
      if (ResourceManager)
         ResourceManager->closeStream(mCurrentDownloadingFile);
      else
         delete mCurrentDownloadingFile;
      mCurrentDownloadingFile = nullptr;
      return;
   }
   U8 chunk[FileChunkSize];
   const U32 length = std::min<U32>(FileChunkSize, mCurrentFileBufferSize - mCurrentFileBufferOffset);
   mCurrentDownloadingFile->read(length, chunk);
   mCurrentFileBufferOffset += length;
   postNetEvent(new FileChunkEvent(chunk, length));
}

// Covers both roles, as the size and offset fields serve a file being sent and one being received
// alike.
void NetConnection::clearDownloadState()
{
   if (mCurrentDownloadingFile) {
      if (ResourceManager)
         ResourceManager->closeStream(mCurrentDownloadingFile);
      else
         delete mCurrentDownloadingFile;
      mCurrentDownloadingFile = nullptr;
   }
   delete[] mCurrentFileBuffer;
   mCurrentFileBuffer = nullptr;
   mCurrentFileBufferSize = mCurrentFileBufferOffset = 0;
   for (char* name : mMissingFileList)
      Memory::release(name);
   mMissingFileList.clear();
}
