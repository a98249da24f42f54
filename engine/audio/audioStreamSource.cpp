/*
 * Feeds sounds to OpenAL piece by piece, from a WAV or Ogg Vorbis file or from buffers that other
 * code fills. A factory picks the stream by name. For files, shared code opens the data, queues a
 * first run of buffers and on each update refills and requeues the played ones, while the WAV and
 * Vorbis classes supply the bytes. The count of bytes left and the end flag steer this loop and
 * the rewinding of looped sounds. The mixed stream reads nothing itself: its buffers are handed
 * out and queued under the audio lock.
 */
#include "audio/audioStreamSource.h"

#include "audio/soundFile.h"
#include "base/str.h"
#include "core/resManager.h"
#include "core/stream.h"

// --------------------------------------------------------------------------
// Factory
// --------------------------------------------------------------------------
AudioStreamSource* AudioStreamSourceFactory::create(const char* name)
{
   if (!name)
      return nullptr;
   if (!Str::compareNoCase(name, "oggMixedStream"))
      return new OggMixedStreamSource(name);
   const dsize_t length = Str::length(name);
   // The suffix is compared from 4 characters before the end, so a shorter name would point before
   // its own start. In "music.OGG", 9 characters long, the comparison starts at index 5.
   if (length <= 3)
      return nullptr;
   if (!Str::compareNoCase(name + length - 4, ".wav"))
      return new WavStreamSource(name);
   if (!Str::compareNoCase(name + length - 4, ".ogg"))
      return new VorbisStreamSource(name);
   return nullptr;
}

// --------------------------------------------------------------------------
// File streams
// --------------------------------------------------------------------------
namespace
{
enum class Fill
{
   Queued,
   Empty,
   Error,
};

Stream* openResourceStream(const char* name)
{
   return ResourceManager ? ResourceManager->openStream(name) : nullptr;
}

// Takes the pointer by reference and nulls it, so a second close does nothing.
void closeResourceStream(Stream*& stream)
{
   if (!stream)
      return;
   if (ResourceManager)
      ResourceManager->closeStream(stream);
   else
      delete stream;
   stream = nullptr;
}
}

// Does not free the stream: by now the derived part is gone, and closeData is pure in this class.
// The WAV and Vorbis classes therefore call freeStream in their own destructors.
FileStreamSource::~FileStreamSource() = default;

bool FileStreamSource::queueNext(ALuint buffer)
{
   U8 data[BufferSize];
   U32 size = mRemaining < BufferSize ? U32(mRemaining) : U32(BufferSize);
   // Pieces end on whole frames: with 10 bytes left and 4-byte frames, 8 are read.
   size -= size % mFrameSize;
   if (mRemaining <= BufferSize)
      bEndOfData = true;
   U32 got = size ? readData(data, size) : 0;
   got -= got % mFrameSize;
   // Data that stops before its stated size counts as the end too. The callers take false with
   // bEndOfData set as the end, and false without it as a failure.
   if (!got) {
      bEndOfData = true;
      return false;
   }
   mRemaining -= got < mRemaining ? got : mRemaining;
   alBufferData(buffer, mFormat, data, ALsizei(got), ALsizei(mFrequency));
   if (alGetError() != AL_NO_ERROR)
      return false;
   alSourceQueueBuffers(mSource, 1, &buffer);
   return alGetError() == AL_NO_ERROR;
}

void FileStreamSource::rewindIfLooping()
{
   if (!bEndOfData || !mDescription.isLooping)
      return;
   if (!rewindData())
      return;
   mRemaining = mTotalSize;
   bEndOfData = false;
}

bool FileStreamSource::initStream()
{
   // A stream started before, or one whose last start failed after its buffers were made, is freed
   // first; otherwise the names of those buffers would be overwritten and lost.
   if (bStreamSetUp || bBuffersGenerated)
      freeStream();
   bEndOfData = false;
   bFinished = false;
   alSourceStop(mSource);
   alSourcei(mSource, AL_BUFFER, 0);
   if (!openData())
      return false;
   mRemaining = mTotalSize;

   alGetError();
   alGenBuffers(NumBuffers, mBufferList);
   if (alGetError() != AL_NO_ERROR)
      return false;
   bBuffersGenerated = true;

   // Only filled buffers are queued: the sound library refuses empty ones.
   mQueuedCount = 0;
   // For example, 70,000 bytes in 4-byte frames fill three buffers with 32,768, 32,768 and 4,464
   // bytes; the other 13 stay unqueued.
   for (U32 i = 0; i < NumBuffers && !bEndOfData; i++) {
      if (!queueNext(mBufferList[i])) {
         if (!bEndOfData)
            return false;
         break;
      }
      mQueuedCount++;
   }
   // OpenAL's own looping would repeat the queued buffers instead of moving on through the file;
   // looping is done by rewinding the data.
   alSourcei(mSource, AL_LOOPING, AL_FALSE);
   // A looping file that fit into the first buffers starts over at once: it
   // must not look played out if its source runs dry before the next update.
   rewindIfLooping();
   bStreamSetUp = true;
   bReady = true;
   return true;
}

bool FileStreamSource::updateBuffers()
{
   if (!bReady || bFinished)
      return false;
   rewindIfLooping();
   alGetError();
   ALint state = 0;
   alGetSourcei(mSource, AL_SOURCE_STATE, &state);
   ALint processed = 0;
   alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);

   for (ALint i = 0; i < processed; i++) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(mSource, 1, &buffer);
      if (alGetError() != AL_NO_ERROR)
         return false;
      bool requeued = false;
      if (!bEndOfData) {
         requeued = queueNext(buffer);
         if (!requeued && !bEndOfData)
            return false;
      }
      // With the data over and 3 buffers queued, each played one lowers the count to 2, 1 and 0,
      // and only at 0 is the stream finished.
      if (!requeued) {
         // Nothing more to play in this buffer: the queue shrinks until it is empty.
         if (mQueuedCount)
            mQueuedCount--;
         if (!mQueuedCount) {
            bFinished = true;
            return false;
         }
      }
      // Rewinding inside the loop lets the next played buffer take the start of the file at once,
      // instead of dropping out of the queue.
      rewindIfLooping();
   }

   // A source that ran dry before the data ended plays on with the refilled
   // buffers; what it already played is not played again.
   if (state == AL_STOPPED && mQueuedCount)
      alSourcePlay(mSource);
   return true;
}

F32 FileStreamSource::GetElapsedTime()
{
   return secondsOf(mTotalSize - mRemaining);
}

F32 FileStreamSource::GetTotalTime()
{
   return secondsOf(mTotalSize);
}

F32 FileStreamSource::secondsOf(U64 bytes) const
{
   // 44,100 frames of 4 bytes make 176,400 bytes a second, so 352,800 bytes are 2 seconds.
   const U64 bytesPerSecond = U64(mFrequency) * mFrameSize;
   return bytesPerSecond ? F32(F64(bytes) / F64(bytesPerSecond)) : 0.0f;
}

void FileStreamSource::freeStream()
{
   bStreamSetUp = false;
   bReady = false;
   closeData();
   if (bBuffersGenerated) {
      // The library deletes no buffer that is still queued on a source.
      alSourceStop(mSource);
      alSourcei(mSource, AL_BUFFER, 0);
      alDeleteBuffers(NumBuffers, mBufferList);
      for (ALuint& buffer : mBufferList)
         buffer = 0;
      bBuffersGenerated = false;
   }
   mQueuedCount = 0;
}

// ---- WAV ----
WavStreamSource::WavStreamSource(const char* filename)
{
   mFilename = StringTable->insert(filename, true);
}

WavStreamSource::~WavStreamSource()
{
   freeStream();
}

bool WavStreamSource::openData()
{
   mStream = openResourceStream(mFilename);
   if (!mStream) {
      mRefusal.set("not found");
      return false;
   }
   if (!findWavData(*mStream, mInfo)) {
      mRefusal = mInfo.refusal;
      closeData();
      return false;
   }
   mFormat = mInfo.format;
   mFrequency = mInfo.frequency;
   mFrameSize = mInfo.frameSize;
   // mRemaining is lowered by the converted bytes that readData returns, so the total must count
   // played bytes, not the bytes in the file.
   mTotalSize = mInfo.playedSize(mInfo.dataSize);
   mDataPosition = mStream->getPosition();
   return true;
}

U32 WavStreamSource::readData(U8* buffer, U32 size)
{
   if (!mStream)
      return 0;
   // The file's frames may be wider than the ones played: read a piece at a
   // time and convert it into the buffer.
   U8 piece[12288];
   const U32 room = sizeof(piece) / mInfo.fileFrameSize * mInfo.fileFrameSize;
   U32 done = 0;
   while (size - done >= mInfo.frameSize) {
      // Counts frames in their played width and asks for them in the file's width. For 24-bit
      // stereo, 32,768 bytes of room are 8,192 frames or 49,152 file bytes; capped at 12,288, each
      // round yields 2,048 frames, so four rounds fill the buffer.
      U32 want = (size - done) / mInfo.frameSize * mInfo.fileFrameSize;
      if (want > room)
         want = room;
      const U32 before = mStream->getPosition();
      mStream->read(want, piece);
      U32 arrived = mStream->getPosition() - before;
      if (arrived > want)
         arrived = want;
      done += convertWavFrames(mInfo, piece, arrived, buffer + done);
      if (arrived < want)
         break;
   }
   return done;
}

bool WavStreamSource::rewindData()
{
   return mStream && mStream->setPosition(mDataPosition);
}

void WavStreamSource::closeData()
{
   closeResourceStream(mStream);
}

// ---- Vorbis ----
VorbisStreamSource::VorbisStreamSource(const char* filename)
{
   mFilename = StringTable->insert(filename, true);
}

VorbisStreamSource::~VorbisStreamSource()
{
   freeStream();
   delete mVorbis;
}

bool VorbisStreamSource::openData()
{
   mStream = openResourceStream(mFilename);
   if (!mStream) {
      mRefusal.set("not found");
      return false;
   }
   if (!mVorbis)
      mVorbis = new VorbisFile;
   if (!mVorbis->open(mStream)) {
      mRefusal.set("not supported (not an Ogg Vorbis file)");
      closeData();
      return false;
   }
   bVorbisOpen = true;
   mChannels = mVorbis->getChannels();
   mRate = mVorbis->getRate();
   // This is -1 when the length is unknown; checkLayout refuses such a file before the value is
   // multiplied below.
   const S64 samples = mVorbis->getPcmTotal();
   // Only mono and stereo have a format, and the length must be known.
   if (!mVorbis->checkLayout(mRefusal)) {
      closeData();
      return false;
   }
   mFormat = mChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
   mFrequency = U32(mRate);
   mFrameSize = U32(mChannels) * 2;
   mTotalSize = U64(samples) * mFrameSize;
   mTotal = F32(mVorbis->getTimeTotal());
   mElapsed = 0.0f;
   mCurrentSection = 0;
   return true;
}

U32 VorbisStreamSource::readData(U8* buffer, U32 size)
{
   if (!bVorbisOpen)
      return 0;
   U32 done = 0;
   U32 holes = 0;
   while (done < size) {
      const S32 want = S32(size - done < 4096 ? size - done : 4096);
      S32 link = 0;
      const S32 got = mVorbis->read(buffer + done, want, &link);
      if (got == VorbisFile::Hole) {
         // A gap in the data is skipped, but the 65th in one call ends the piece, so a badly
         // damaged file cannot hold up the update for long.
         if (++holes > 64)
            break;
         continue;
      }
      if (got <= 0)
         break;
      mCurrentSection = link;
      done += U32(got) < U32(want) ? U32(got) : U32(want);
   }
   mElapsed = F32(mVorbis->getTimeTell());
   return done;
}

bool VorbisStreamSource::rewindData()
{
   return bVorbisOpen && mVorbis->seekToStart();
}

void VorbisStreamSource::closeData()
{
   // The time is read before closing, since a closed decoder reports -1. The decoder is closed
   // before the stream it reads from.
   if (bVorbisOpen)
      mElapsed = F32(mVorbis->getTimeTell());
   if (mVorbis)
      mVorbis->close();
   bVorbisOpen = false;
   closeResourceStream(mStream);
}

F32 VorbisStreamSource::GetElapsedTime()
{
   return bVorbisOpen ? F32(mVorbis->getTimeTell()) : mElapsed;
}

F32 VorbisStreamSource::GetTotalTime()
{
   return bVorbisOpen ? F32(mVorbis->getTimeTotal()) : mTotal;
}

// --------------------------------------------------------------------------
// The stream fed by the video player
// --------------------------------------------------------------------------
OggMixedStreamSource::OggMixedStreamSource(const char* name)
{
   mFilename = StringTable->insert(name, true);
}

OggMixedStreamSource::~OggMixedStreamSource()
{
   if (bReady)
      freeStream();
}

bool OggMixedStreamSource::initStream()
{
   Audio::Lock lock;
   alSourceStop(mSource);
   alSourcei(mSource, AL_BUFFER, 0);
   alGetError();
   alGenBuffers(NumBuffers, mBufferList);
   if (alGetError() != AL_NO_ERROR)
      return false;
   bBuffersAllocated = true;
   for (bool& handedOut : mHandedOut)
      handedOut = false;
   alSourcei(mSource, AL_LOOPING, AL_FALSE);
   bReady = true;
   return true;
}

bool OggMixedStreamSource::updateBuffers()
{
   // There is nothing to refill here, as the buffers arrive through queueBuffer; true keeps the
   // stream from counting as finished.
   return true;
}

void OggMixedStreamSource::freeStream()
{
   Audio::Lock lock;
   if (!bBuffersAllocated)
      return;
   alSourceStop(mSource);
   alSourcei(mSource, AL_BUFFER, 0);
   alDeleteBuffers(NumBuffers, mBufferList);
   alGetError();
   for (U32 i = 0; i < NumBuffers; i++) {
      mBufferList[i] = 0;
      mHandedOut[i] = false;
   }
   bBuffersAllocated = false;
}

F32 OggMixedStreamSource::GetElapsedTime()
{
   return 0.0f;
}

F32 OggMixedStreamSource::GetTotalTime()
{
   return 1.0f;
}

// The first 128 calls hand out each buffer once; after that a call takes back one played buffer or
// gives 0. The caller must queue what it gets: an unqueued buffer does not come round again until
// the stream is set up anew.
ALuint OggMixedStreamSource::getAvailableBuffer()
{
   Audio::Lock lock;
   if (!bBuffersAllocated)
      return 0;
   for (U32 i = 0; i < NumBuffers; i++)
      if (!mHandedOut[i]) {
         mHandedOut[i] = true;
         return mBufferList[i];
      }
   alGetError();
   ALint processed = 0;
   alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
   if (processed <= 0)
      return 0;
   ALuint buffer = 0;
   alSourceUnqueueBuffers(mSource, 1, &buffer);
   return alGetError() == AL_NO_ERROR ? buffer : 0;
}

bool OggMixedStreamSource::queueBuffer(ALuint buffer)
{
   Audio::Lock lock;
   // After freeStream a buffer obtained earlier is refused here, because its name has been
   // deleted.
   if (!bBuffersAllocated)
      return false;
   alSourceQueueBuffers(mSource, 1, &buffer);
   return alGetError() == AL_NO_ERROR;
}
