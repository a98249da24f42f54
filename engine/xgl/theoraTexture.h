#pragma once
// Ogg Theora video played into a texture, with its Vorbis sound track in
// step. A player thread of its own decodes ahead, converts each frame to RGB
// when its time comes and feeds the sound track to the audio layer; the main
// thread uploads the newest frame before drawing. With a sound track the
// video follows the sound actually played; without one, the tick clock.
//
// The audio layer lives beside this one, so the sound track reaches it
// through one hook: the game installs a factory of sound outputs at start-up.
#include <atomic>

#include "base/dataChunker.h"
#include "base/types.h"
#include "xgl/textureManager.h"

class Stream;
class Thread;
class GBitmap;
class TheoraDecoder;
struct AudioDescriptionRecord;

/// Where a video's sound track goes: one streamed source of the audio layer
/// that plays queued buffers of 16-bit samples. Called from the player
/// thread, and for the clock from the main thread too.
class TheoraSoundTrack
{
public:
   virtual ~TheoraSoundTrack() {}
   /// A buffer name free to fill; 0 when every buffer is queued.
   virtual U32 getAvailableBuffer() = 0;
   /// Fills a buffer with `frames` sample frames of 1 or 2 channels.
   virtual void loadBuffer(U32 buffer, const S16* samples, U32 frames, U32 channels, U32 rate) = 0;
   virtual bool queueBuffer(U32 buffer) = 0;
   virtual void play() = 0;
   /// Stops the sound and gives its source back; the track is then silent.
   virtual void stop() = 0;
   /// The buffer being played, 0 when none.
   virtual U32 getPlayingBuffer() = 0;
   /// True once everything queued has been played (or cannot be any more).
   virtual bool isPlayedOut() = 0;
};

/// Makes the sound output of a video: null (after its own console error)
/// when no source can be had. A null description asks for the default one.
typedef TheoraSoundTrack* (*TheoraSoundTrackFactory)(const AudioDescriptionRecord* description);

/// Maps the buffer the sound source plays to the time played so far: every
/// buffer queued is posted with its duration, and the clock collects the
/// durations of the buffers up to the one playing.
class MagicalZandel
{
public:
   MagicalZandel();
   ~MagicalZandel();
   MagicalZandel(const MagicalZandel&) = delete;
   MagicalZandel& operator=(const MagicalZandel&) = delete;

   void postBuffer(U32 buffer, F64 seconds);
   /// The seconds of the buffer and of every buffer posted before it, which
   /// are forgotten; 0 when the buffer is the one asked for last.
   F64 advancetime(U32 buffer);
   U32 getBufferCount();
   void reset();
   /// Prints the warnings raised on other threads; main thread only.
   void printDeferredWarnings();

private:
   struct Node
   {
      Node* next;
      U32 buffer;
      F64 seconds;
   };

   Node* mHead = nullptr;
   Node* mFreeList = nullptr;
   DataChunker mNodes;
   S64 mLastBuffer = -1;
   /// A warning raised off the main thread waits here (the console prints
   /// from the main thread only); -1 when none.
   S64 mDeferredWarning = -1;
   void* mMutex;
};

class TheoraTexture
{
public:
   TheoraTexture();
   TheoraTexture(const char* path, bool start = false, const AudioDescriptionRecord* description = nullptr);
   ~TheoraTexture();
   TheoraTexture(const TheoraTexture&) = delete;
   TheoraTexture& operator=(const TheoraTexture&) = delete;

   /// Installs the sound output used by every video; null plays videos mute.
   static void setSoundTrackFactory(TheoraSoundTrackFactory factory);

   /// Loads a video through the resource manager, ready to play (and playing
   /// when `start`). With keepTexture the texture of the previous video is
   /// used again when it has the new picture's size.
   bool setFile(const char* path, bool start = false, bool keepTexture = false,
                const AudioDescriptionRecord* description = nullptr);
   /// Starts the player thread; true while one exists.
   bool play();
   /// Stops the player and waits for its thread.
   void stop();
   /// Uploads the newest converted frame; main thread, before drawing.
   void refresh();
   /// The same, giving the texture's GL name (0 without a texture).
   void refresh(U32& glName);
   /// Seconds of playback: the sound played so far, or the tick clock for a
   /// video without sound. Both threads may ask.
   F32 getCurrentTime();

   bool isReady() const { return mReady; }
   bool isPlaying() const { return mPlaying; }
   bool hasSound() const { return mHasVorbis; }
   /// The video's texture (empty before a file is loaded).
   const TextureHandle& getTexture() const { return mTexture; }
   U32 getWidth() const { return mPictureWidth; }
   U32 getHeight() const { return mPictureHeight; }

   /// Whether a decoded frame is shown: when its time is not over, or,
   /// late, when no frame has been shown for a second.
   static bool shouldShowFrame(F64 frameEnd, F64 clock, F64 lastShownTime);

   /// Sample values per sound buffer: 8,192 mono or 4,096 stereo frames.
   static constexpr U32 SoundBufferSamples = 8192;

private:
   static S32 threadEntry(void* texture);
   void playbackLoop();
   /// Decodes until the held frame is one to show; false at the picture's end.
   bool readyVideo(F64 lastShownTime);
   bool readyAudio();
   /// Converts the last decoded frame and hands it to the main thread.
   void publishFrame();
   /// The next frame into the held one; false at the picture's end. The
   /// three below and these run under the decode lock.
   bool decodeHeldFrame();
   /// Publishes the held frame unless it was.
   void publishHeldFrame();
   /// Publishes the frame the clock says when the one shown is over; main
   /// thread, before the upload.
   void catchUp();
   /// The held frame's start, 0 when it was published (each takes the lock).
   F64 heldFrameStart();
   /// The end of the newest published frame's time.
   F64 shownUntil();
   bool createTexture(U32 width, U32 height);
   void cleanup(bool keepTexture);
   void releaseSound();

   Thread* mThread = nullptr;
   TheoraDecoder* mDecoder;
   Stream* mStream = nullptr;
   bool mReady = false;
   std::atomic<bool> mPlaying{false};
   bool mHasVorbis = false;
   TheoraSoundTrack* mSound = nullptr;
   F32 mAudioTime = 0.0f;
   U32 mStartTick = 0;
   MagicalZandel mSync;
   TextureHandle mTexture;
   U32 mPictureWidth = 0;
   U32 mPictureHeight = 0;

   /// Frames go from the player to the texture through three buffers: the
   /// player converts into its own, swaps it with the newest under the lock,
   /// and the main thread copies the newest into the texture's bitmap.
   U8* mConverting = nullptr;
   U8* mNewest = nullptr;
   bool mNewFrame = false;
   void* mFrameMutex;
   /// Keeps the sound clock whole when both threads ask for the time.
   void* mClockMutex;

   /// The decoder and the frame it holds are used by both threads: the
   /// player decodes ahead and publishes each frame when its time comes,
   /// and the main thread catches up when the player fell behind.
   struct HeldFrame
   {
      F64 start = 0.0;
      F64 end = 0.0;
      /// Published already (or nothing held).
      bool shown = true;
   };
   HeldFrame mHeld;
   F64 mShownUntil = 0.0;
   bool mVideoOver = false;
   void* mDecodeMutex;
};
