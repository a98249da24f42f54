#include "xgl/theoraTexture.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/log.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformMutex.h"
#include "platform/platformThread.h"
#include "platform/platformTime.h"
#include "platform/profiler.h"
#include "xgl/gBitmap.h"
#include "xgl/theoraDecoder.h"

namespace
{
TheoraSoundTrackFactory sSoundTrackFactory = nullptr;

/// Holds a Mutex handle for a scope.
class Hold
{
public:
   explicit Hold(void* mutex) : mMutex(mutex) { Mutex::lock(mMutex); }
   ~Hold() { Mutex::unlock(mMutex); }
   Hold(const Hold&) = delete;
   Hold& operator=(const Hold&) = delete;

private:
   void* mMutex;
};

/// A test aid standing in for a slow machine: QUESSA_VIDEO_PLAYER_LAG_MS=n
/// makes the player thread put each frame up n milliseconds after its time,
/// as a player kept off a busy processor would, so a test can show what the
/// screen holds then without loading the machine. The player waits holding
/// no lock the drawing takes: a game sees nothing different but lateness.
U32 playerLagMs()
{
   static const U32 lag = [] {
      const char* value = std::getenv("QUESSA_VIDEO_PLAYER_LAG_MS");
      return value ? U32(std::strtoul(value, nullptr, 10)) : 0U;
   }();
   return lag;
}
} // namespace

// ==========================================================================
// The sound clock
// ==========================================================================
MagicalZandel::MagicalZandel() : mMutex(Mutex::create())
{
}

MagicalZandel::~MagicalZandel()
{
   Mutex::destroy(mMutex);
}

void MagicalZandel::postBuffer(U32 buffer, F64 seconds)
{
   Hold hold(mMutex);
   Node* node = mFreeList;
   if (node)
      mFreeList = node->next;
   else
      node = static_cast<Node*>(mNodes.alloc(sizeof(Node)));
   node->buffer = buffer;
   node->seconds = seconds;
   node->next = mHead;
   mHead = node;
}

F64 MagicalZandel::advancetime(U32 buffer)
{
   Hold hold(mMutex);
   if (S64(buffer) == mLastBuffer)
      return 0.0;
   mLastBuffer = buffer;
   // The list runs newest first: the buffer's oldest entry is its last one.
   Node** link = nullptr;
   for (Node** at = &mHead; *at; at = &(*at)->next)
      if ((*at)->buffer == buffer)
         link = at;
   if (!link) {
      if (Con::isMainThread())
         Con::warnf("MagicalZandel::advancetime - no last occurrence for buffer %d found!", S32(buffer));
      else
         mDeferredWarning = buffer;
      return 0.0;
   }
   F64 seconds = 0.0;
   Node* node = *link;
   *link = nullptr;
   while (node) {
      Node* next = node->next;
      seconds += node->seconds;
      node->next = mFreeList;
      mFreeList = node;
      node = next;
   }
   return seconds;
}

U32 MagicalZandel::getBufferCount()
{
   Hold hold(mMutex);
   U32 count = 0;
   for (Node* node = mHead; node; node = node->next)
      count++;
   return count;
}

void MagicalZandel::reset()
{
   Hold hold(mMutex);
   mHead = nullptr;
   mFreeList = nullptr;
   mNodes.freeBlocks();
   mLastBuffer = -1;
}

void MagicalZandel::printDeferredWarnings()
{
   S64 buffer;
   {
      Hold hold(mMutex);
      buffer = mDeferredWarning;
      mDeferredWarning = -1;
   }
   if (buffer >= 0)
      Con::warnf("MagicalZandel::advancetime - no last occurrence for buffer %d found!", S32(buffer));
}

// ==========================================================================
// Loading
// ==========================================================================
TheoraTexture::TheoraTexture()
   : mDecoder(new TheoraDecoder), mFrameMutex(Mutex::create()), mClockMutex(Mutex::create()),
     mDecodeMutex(Mutex::create())
{
}

TheoraTexture::TheoraTexture(const char* path, bool start, const AudioDescriptionRecord* description)
   : TheoraTexture()
{
   setFile(path, start, false, description);
}

TheoraTexture::~TheoraTexture()
{
   cleanup(false);
   delete mDecoder;
   Mutex::destroy(mFrameMutex);
   Mutex::destroy(mClockMutex);
   Mutex::destroy(mDecodeMutex);
}

void TheoraTexture::setSoundTrackFactory(TheoraSoundTrackFactory factory)
{
   sSoundTrackFactory = factory;
}

bool TheoraTexture::setFile(const char* path, bool start, bool keepTexture, const AudioDescriptionRecord* description)
{
   stop();
   if (mReady)
      cleanup(keepTexture);

   mStream = (path && *path && ResourceManager) ? ResourceManager->openStream(path) : nullptr;
   mSync.reset();
   if (!mStream) {
      Con::errorf("TheoraTexture::setFile - Theora file '%s' not found.", path ? path : "");
      cleanup(false);
      return false;
   }
   Con::printf("TheoraTexture - Loading file '%s'", path);

   if (!mDecoder->open(mStream)) {
      Con::errorf("TheoraTexture::setFile - Failed to parse Ogg headers");
      cleanup(false);
      return false;
   }
   const TheoraDecoder::VideoInfo& video = mDecoder->getVideoInfo();
   Con::printf("   Ogg logical stream %x is Theora %dx%d %.02f fps video", video.serial, S32(video.frameWidth),
               S32(video.frameHeight),
               video.fpsDenominator ? F64(video.fpsNumerator) / F64(video.fpsDenominator) : 0.0);
   Con::printf("      - Frame content is %dx%d with offset (%d,%d).", S32(video.pictureWidth),
               S32(video.pictureHeight), S32(video.pictureX), S32(video.pictureY));

   mHasVorbis = mDecoder->hasSound();
   if (mHasVorbis) {
      const TheoraDecoder::SoundInfo& sound = mDecoder->getSoundInfo();
      Con::printf("   Ogg logical stream %x is Vorbis %d channel %d Hz audio.", sound.serial, S32(sound.channels),
                  S32(sound.rate));
      mSync.reset();
      if (sSoundTrackFactory)
         mSound = sSoundTrackFactory(description);
      else
         Con::errorf("Could not alxCreateSource for oggMixedStream.\n");
      if (!mSound) {
         mDecoder->dropSound();
         mHasVorbis = false;
      }
   }

   // Only the picture rectangle is shown, so the texture holds just that.
   if (!mReady || video.pictureWidth != mPictureWidth || video.pictureHeight != mPictureHeight) {
      if (!createTexture(video.pictureWidth, video.pictureHeight)) {
         cleanup(false);
         return false;
      }
   }
   mReady = true;
   if (start)
      play();
   return true;
}

bool TheoraTexture::createTexture(U32 width, U32 height)
{
   mTexture = TextureHandle();
   delete[] mConverting;
   delete[] mNewest;
   mConverting = mNewest = nullptr;
   mPictureWidth = mPictureHeight = 0;
   if (!TextureManager::isCreated() || !GBitmap::isReadableSize(width, height, 3))
      return false;
   GBitmap* bitmap = new GBitmap(width, height, false, GBitmap::RGB);
   std::memset(bitmap->getBits(), 0, U64(width) * height * 3);
   mTexture = TextureHandle(TextureManager::registerTexture(nullptr, bitmap, true));
   if (!mTexture)
      return false;
   const U64 bytes = U64(width) * height * 3;
   mConverting = new U8[bytes]();
   mNewest = new U8[bytes]();
   mNewFrame = false;
   mPictureWidth = width;
   mPictureHeight = height;
   return true;
}

void TheoraTexture::releaseSound()
{
   if (mSound) {
      mSound->stop();
      delete mSound;
      mSound = nullptr;
      mSync.reset();
   }
}

void TheoraTexture::cleanup(bool keepTexture)
{
   stop();
   releaseSound();
   mHasVorbis = false;
   mDecoder->close();
   if (mStream && ResourceManager)
      ResourceManager->closeStream(mStream);
   mStream = nullptr;
   if (!keepTexture) {
      mReady = false;
      mTexture = TextureHandle();
      delete[] mConverting;
      delete[] mNewest;
      mConverting = mNewest = nullptr;
      mPictureWidth = mPictureHeight = 0;
   }
}

// ==========================================================================
// Playing
// ==========================================================================
bool TheoraTexture::play()
{
   if (mReady && !mPlaying && mDecoder->isOpen()) {
      // A player that ran to its end is gone but for its thread record.
      delete mThread;
      // Set before the thread starts, so a stop right after play is not lost
      // and the clocks read by both threads are never half set.
      mPlaying = true;
      {
         Hold hold(mClockMutex);
         mAudioTime = 0.0f;
      }
      {
         Hold hold(mDecodeMutex);
         mHeld = HeldFrame();
         mShownUntil = 0.0;
         mVideoOver = false;
      }
      mStartTick = Platform::getRealMilliseconds();
      mThread = new Thread(&TheoraTexture::threadEntry, this);
   }
   return mThread != nullptr;
}

void TheoraTexture::stop()
{
   mPlaying = false;
   delete mThread; // waits for the player to leave its loop
   mThread = nullptr;
   mSync.printDeferredWarnings();
}

S32 TheoraTexture::threadEntry(void* texture)
{
   static_cast<TheoraTexture*>(texture)->playbackLoop();
   return 0;
}

bool TheoraTexture::shouldShowFrame(F64 frameEnd, F64 clock, F64 lastShownTime)
{
   return frameEnd > clock || clock - lastShownTime >= 1.0;
}

void TheoraTexture::playbackLoop()
{
   bool videoReady = true;
   bool audioReady = mHasVorbis;
   F64 lastShownTime = 0.0;
   bool soundStarted = false;

   while (mPlaying) {
      if (mHasVorbis && audioReady)
         audioReady = readyAudio();
      bool newFrame = false;
      if (videoReady)
         newFrame = videoReady = readyVideo(lastShownTime);
      if (!audioReady && !videoReady)
         break;
      if (mHasVorbis && !soundStarted) {
         mSound->play();
         soundStarted = true;
      }
      if (!newFrame) {
         // The picture ended before the sound: it stays as it is while the
         // sound plays on, without spinning, unless the sound was taken away.
         if (soundStarted && mSound->isPlayedOut())
            break;
         Platform::sleep(2);
         continue;
      }
      for (U32 i = 0; i < 500 && mPlaying && heldFrameStart() - getCurrentTime() >= 0.0; i++)
         Platform::sleep(2);
      for (const U32 lagStart = Platform::getRealMilliseconds();
           mPlaying && Platform::getRealMilliseconds() - lagStart < playerLagMs();)
         Platform::sleep(2);
      {
         Hold hold(mDecodeMutex);
         publishHeldFrame();
      }
      lastShownTime = getCurrentTime();
   }

   // The last frame stays up for its whole time: the clip is not over
   // before it is. (With sound, the sound's own end decides, below.)
   while (mPlaying && !mHasVorbis && getCurrentTime() < shownUntil())
      Platform::sleep(2);
   if (mHasVorbis) {
      // The sound is decoded well ahead of what is heard: let the source
      // play what it holds before taking it away.
      while (mPlaying && !mSound->isPlayedOut())
         Platform::sleep(2);
      mSound->stop();
      mSync.reset();
   }
   mPlaying = false;
}

bool TheoraTexture::readyVideo(F64 lastShownTime)
{
   PROFILE_SCOPE(TheoraTexture_readyVideo);
   while (mPlaying) {
      const F64 clock = getCurrentTime();
      Hold hold(mDecodeMutex);
      // The main thread may have decoded ahead while the player waited.
      if (!mHeld.shown && shouldShowFrame(mHeld.end, clock, lastShownTime))
         return true;
      if (!decodeHeldFrame())
         return false;
      if (shouldShowFrame(mHeld.end, clock, lastShownTime))
         return true;
   }
   return false;
}

bool TheoraTexture::decodeHeldFrame()
{
   if (mVideoOver || !mDecoder->decodeFrame(&mHeld.start, &mHeld.end)) {
      mVideoOver = true;
      mHeld.shown = true;
      return false;
   }
   mHeld.shown = false;
   return true;
}

void TheoraTexture::publishHeldFrame()
{
   if (mHeld.shown)
      return;
   publishFrame();
   mHeld.shown = true;
   mShownUntil = mHeld.end;
}

F64 TheoraTexture::heldFrameStart()
{
   Hold hold(mDecodeMutex);
   return mHeld.shown ? 0.0 : mHeld.start;
}

F64 TheoraTexture::shownUntil()
{
   Hold hold(mDecodeMutex);
   return mShownUntil;
}

void TheoraTexture::catchUp()
{
   if (!mPlaying || !mDecoder->isOpen())
      return;
   // A player thread kept from running on a busy machine would leave an
   // old frame up: once the frame shown has had its time, the frame the
   // clock says is decoded here, the frames in between dropped.
   // A player in the middle of a decode holds the lock; the drawing waits
   // for that one frame rather than show a frame whose time is over.
   const F64 clock = getCurrentTime();
   Hold hold(mDecodeMutex);
   if (mVideoOver || clock < mShownUntil)
      return;
   bool held = true;
   while (held && (mHeld.shown || mHeld.end <= clock))
      held = decodeHeldFrame();
   if (held && mHeld.start <= clock)
      publishHeldFrame();
}

bool TheoraTexture::readyAudio()
{
   PROFILE_SCOPE(TheoraTexture_readyAudio);
   const TheoraDecoder::SoundInfo& sound = mDecoder->getSoundInfo();
   S16 samples[SoundBufferSamples];
   while (mPlaying) {
      const U32 buffer = mSound->getAvailableBuffer();
      if (!buffer)
         return true;
      U32 frames = 0;
      if (!mDecoder->decodeSound(samples, SoundBufferSamples, &frames))
         return false;
      mSound->loadBuffer(buffer, samples, frames, sound.outputChannels, sound.rate);
      mSync.postBuffer(buffer, F64(frames) / F64(sound.rate));
      mSound->queueBuffer(buffer);
   }
   return true;
}

void TheoraTexture::publishFrame()
{
   mDecoder->convertFrame(mConverting, mPictureWidth * 3);
   Hold hold(mFrameMutex);
   std::swap(mConverting, mNewest);
   mNewFrame = true;
}

void TheoraTexture::refresh()
{
   mSync.printDeferredWarnings();
   if (!mTexture)
      return;
   catchUp();
   GBitmap* bitmap = mTexture.getBitmap();
   {
      Hold hold(mFrameMutex);
      if (mNewFrame && bitmap)
         std::memcpy(bitmap->getBits(), mNewest, U64(mPictureWidth) * mPictureHeight * 3);
      mNewFrame = false;
   }
   mTexture.refresh();
}

void TheoraTexture::refresh(U32& glName)
{
   refresh();
   glName = mTexture.getGLTextureName();
}

F32 TheoraTexture::getCurrentTime()
{
   if (mHasVorbis && mSound) {
      Hold hold(mClockMutex);
      if (const U32 buffer = mSound->getPlayingBuffer())
         mAudioTime += F32(mSync.advancetime(buffer));
      return mAudioTime;
   }
   return F32(Platform::getRealMilliseconds() - mStartTick) * 0.001f;
}
