#include "game/theoraSound.h"

#include <algorithm>
#include <deque>

#include "audio/audio.h"
#include "audio/audioStreamSource.h"
#include "base/log.h"
#include "platform/platformAudio.h"
#include "xgl/theoraTexture.h"

namespace
{
/// Every call looks the stream up by its handle under the audio layer's
/// lock: the main thread may free the stream between two calls.
///
/// OpenAL Soft answers 0 when asked which buffer a streaming source plays,
/// so the track keeps its own list of the buffers queued, oldest first, and
/// the source's count of processed buffers points into it.
class MixedStreamTrack : public TheoraSoundTrack
{
public:
   explicit MixedStreamTrack(AudioHandle handle) : mHandle(handle) {}
   ~MixedStreamTrack() override { stop(); }

   U32 getAvailableBuffer() override
   {
      Audio::Lock lock;
      OggMixedStreamSource* stream = find();
      const U32 buffer = stream ? stream->getAvailableBuffer() : 0;
      // A buffer handed out again was taken off the front of the queue.
      if (buffer && !mQueued.empty() && mQueued.front() == buffer)
         mQueued.pop_front();
      return buffer;
   }

   void loadBuffer(U32 buffer, const S16* samples, U32 frames, U32 channels, U32 rate) override
   {
      Audio::Lock lock;
      if (!find())
         return;
      alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples,
                   ALsizei(frames * channels * sizeof(S16)), ALsizei(rate));
   }

   bool queueBuffer(U32 buffer) override
   {
      Audio::Lock lock;
      OggMixedStreamSource* stream = find();
      if (!stream || !stream->queueBuffer(buffer))
         return false;
      mQueued.push_back(buffer);
      return true;
   }

   void play() override { alxPlayHandle(mHandle); }

   void stop() override
   {
      Audio::Lock lock;
      if (mHandle)
         alxStopSource(mHandle);
      mHandle = NULL_AUDIOHANDLE;
      mQueued.clear();
   }

   U32 getPlayingBuffer() override
   {
      Audio::Lock lock;
      OggMixedStreamSource* stream = find();
      if (!stream || !stream->mSource || mQueued.empty())
         return 0;
      ALint processed = 0;
      alGetSourcei(stream->mSource, AL_BUFFERS_PROCESSED, &processed);
      // Once everything has played, the last buffer was the last one played.
      return mQueued[std::min<size_t>(size_t(std::max(processed, 0)), mQueued.size() - 1)];
   }

   bool isPlayedOut() override
   {
      Audio::Lock lock;
      OggMixedStreamSource* stream = find();
      if (!stream || !stream->mSource)
         return true;
      ALint state = 0;
      alGetSourcei(stream->mSource, AL_SOURCE_STATE, &state);
      return state != AL_PLAYING;
   }

private:
   OggMixedStreamSource* find() const
   {
      return mHandle ? dynamic_cast<OggMixedStreamSource*>(alxFindAudioStreamSource(mHandle)) : nullptr;
   }

   AudioHandle mHandle;
   std::deque<U32> mQueued;
};

TheoraSoundTrack* createTrack(const AudioDescriptionRecord* description)
{
   AudioDescriptionRecord fallback;
   fallback.isStreaming = true;
   fallback.type = 1;
   const AudioHandle handle = alxCreateSourceFromData(description ? description : &fallback, "oggMixedStream");
   if (!handle) {
      Con::errorf("Could not alxCreateSource for oggMixedStream.\n");
      return nullptr;
   }
   if (!dynamic_cast<OggMixedStreamSource*>(alxFindAudioStreamSource(handle))) {
      alxStopSource(handle);
      Con::errorf("Could not find oggMixedStreamSource ptr.");
      return nullptr;
   }
   return new MixedStreamTrack(handle);
}
} // namespace

void TheoraSound::install()
{
   TheoraTexture::setSoundTrackFactory(&createTrack);
}
