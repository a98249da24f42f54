#pragma once
// Streamed sounds: a stream source feeds a rotating queue of OpenAL buffers on
// its sound's source instead of loading the whole file into one buffer. The
// audio layer owns every stream source: it starts one when its sound starts or
// comes back, refills it every update while it has a source, and frees it when
// the sound loses its source or stops.
#include "audio/audio.h"
#include "audio/soundFile.h"
#include "base/stringTable.h"

class Stream;

class AudioStreamSource
{
public:
   virtual ~AudioStreamSource() {}

   /// Opens the data and queues the first buffers on mSource; true on success.
   virtual bool initStream() = 0;
   /// Refills played buffers; false once the stream is finished (or failed).
   virtual bool updateBuffers() = 0;
   /// Closes the data and deletes the buffers.
   virtual void freeStream() = 0;
   virtual F32 GetElapsedTime() = 0;
   virtual F32 GetTotalTime() = 0;
   /// True once nothing more will be queued: a source that stops now has
   /// played everything, and its stream is over rather than starved.
   virtual bool isPlayedOut() const { return bFinished; }

   AudioHandle mHandle = NULL_AUDIOHANDLE;
   ALuint mSource = 0;
   AudioDescriptionRecord mDescription;
   AudioSampleEnvironment* mEnvironment = nullptr;
   Point3F mPosition{0.0f, 0.0f, 0.0f};
   Point3F mDirection{0.0f, 1.0f, 0.0f};
   F32 mPitch = 1.0f;
   F32 mScore = 0.0f;
   U32 mCullTime = 0;
   bool bFinished = false;
   bool bReady = false;
   InternedString mFilename = nullptr;
   /// Set when the file behind the stream gives no sound, saying why.
   SoundRefusal mRefusal;
};

/// Makes the stream source for a name: "oggMixedStream" (without case) gives
/// a source fed from outside; names ending in ".wav" or ".ogg" (without case)
/// a file stream; anything else null.
namespace AudioStreamSourceFactory
{
AudioStreamSource* create(const char* name);
}

/// The WAV and Vorbis streams: 16 buffers of up to 32 KB, refilled in turn.
class FileStreamSource : public AudioStreamSource
{
public:
   enum
   {
      NumBuffers = 16,
      BufferSize = 0x8000,
   };

   ~FileStreamSource() override;
   bool initStream() override;
   bool updateBuffers() override;
   void freeStream() override;
   bool isPlayedOut() const override { return bFinished || bEndOfData || !bReady; }
   /// Seconds of samples read so far (reading runs ahead of what is heard,
   /// by up to the queued buffers), and of the whole data.
   F32 GetElapsedTime() override;
   F32 GetTotalTime() override;

   bool isEndOfData() const { return bEndOfData; }
   U32 getQueuedCount() const { return mQueuedCount; }
   ALenum getFormat() const { return mFormat; }
   U32 getFrequency() const { return mFrequency; }

protected:
   /// Opens the file and reads its format, frequency and data size.
   virtual bool openData() = 0;
   /// Up to `size` bytes of samples; 0 at the end of the data.
   virtual U32 readData(U8* buffer, U32 size) = 0;
   /// Back to the first sample without reopening.
   virtual bool rewindData() = 0;
   virtual void closeData() = 0;

   F32 secondsOf(U64 bytes) const;

   /// Fills, buffers and queues one piece; false when nothing was queued.
   bool queueNext(ALuint buffer);
   void rewindIfLooping();

   ALuint mBufferList[NumBuffers] = {};
   Stream* mStream = nullptr;
   bool bStreamSetUp = false;
   bool bEndOfData = false;
   bool bBuffersGenerated = false;
   ALenum mFormat = 0;
   U32 mFrequency = 0;
   U64 mTotalSize = 0;
   U64 mRemaining = 0;
   U32 mQueuedCount = 0;
   /// Bytes of one sample frame; pieces are cut at whole frames.
   U32 mFrameSize = 1;
};

/// A RIFF WAV file, its chunks walked up to the sample data.
class WavStreamSource : public FileStreamSource
{
public:
   explicit WavStreamSource(const char* filename);
   ~WavStreamSource() override;

protected:
   bool openData() override;
   U32 readData(U8* buffer, U32 size) override;
   bool rewindData() override;
   void closeData() override;

private:
   U32 mDataPosition = 0;
   /// The file's layout: its frames may be wider than the ones played.
   WavInfo mInfo;
};

/// An Ogg Vorbis file decoded as it plays.
class VorbisStreamSource : public FileStreamSource
{
public:
   explicit VorbisStreamSource(const char* filename);
   ~VorbisStreamSource() override;
   F32 GetElapsedTime() override;
   F32 GetTotalTime() override;

protected:
   bool openData() override;
   U32 readData(U8* buffer, U32 size) override;
   bool rewindData() override;
   void closeData() override;

private:
   VorbisFile* mVorbis = nullptr;
   bool bVorbisOpen = false;
   S32 mCurrentSection = 0;
   S32 mChannels = 0;
   S32 mRate = 0;
   /// What the decoder last reported, kept for a freed stream.
   F32 mElapsed = 0.0f;
   F32 mTotal = 0.0f;
};

/// A stream whose buffers the video player fills from its own thread with the
/// sound track of a video.
class OggMixedStreamSource : public AudioStreamSource
{
public:
   enum
   {
      NumBuffers = 128,
   };

   explicit OggMixedStreamSource(const char* name);
   ~OggMixedStreamSource() override;
   bool initStream() override;
   bool updateBuffers() override;
   void freeStream() override;
   F32 GetElapsedTime() override;
   F32 GetTotalTime() override;

   /// A buffer free to fill: first the ones never handed out, then one taken
   /// back from those the source has played; 0 when none is free.
   ALuint getAvailableBuffer();
   /// Queues a filled buffer; true when OpenAL reports no error.
   bool queueBuffer(ALuint buffer);

private:
   ALuint mBufferList[NumBuffers] = {};
   bool mHandedOut[NumBuffers] = {};
   bool bBuffersAllocated = false;
};
