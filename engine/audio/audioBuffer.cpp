#include "audio/audioBuffer.h"

#include "audio/audio.h"
#include "audio/soundFile.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "base/str.h"

namespace
{
/// Every buffer alive, so that closing the device can forget their ids.
AudioBuffer* sLiveBuffers = nullptr;

/// The resource manager builds no sound by itself: `find` adds each buffer.
ResourceInstance* constructNothing(Stream&)
{
   return nullptr;
}

bool hasExtension(const char* name, const char* extension)
{
   const dsize_t length = Str::length(name);
   return length > 3 && !Str::compareNoCase(name + length - 4, extension);
}
}

AudioBuffer::AudioBuffer(InternedString filename) : mFilename(filename)
{
   Audio::Lock lock;
   mNextLive = sLiveBuffers;
   if (sLiveBuffers)
      sLiveBuffers->mPrevLive = this;
   sLiveBuffers = this;
}

AudioBuffer::~AudioBuffer()
{
   Audio::Lock lock;
   if (mALBuffer)
      alDeleteBuffers(1, &mALBuffer);
   if (mPrevLive)
      mPrevLive->mNextLive = mNextLive;
   else
      sLiveBuffers = mNextLive;
   if (mNextLive)
      mNextLive->mPrevLive = mPrevLive;
}

void AudioBuffer::releaseAll()
{
   Audio::Lock lock;
   for (AudioBuffer* buffer = sLiveBuffers; buffer; buffer = buffer->mNextLive) {
      if (buffer->mALBuffer)
         alDeleteBuffers(1, &buffer->mALBuffer);
      buffer->mALBuffer = 0;
   }
}

void AudioBuffer::registerResourceTypes()
{
   if (!ResourceManager)
      return;
   ResourceManager->registerExtension(".wav", &constructNothing);
   ResourceManager->registerExtension(".ogg", &constructNothing);
}

ResourceHandle AudioBuffer::find(const char* filename)
{
   if (!ResourceManager || !filename || !filename[0])
      return ResourceHandle();
   {
      ResourceHandle handle(filename);
      if (handle.get<AudioBuffer>())
         return handle;
   }

   char oggName[1024];
   bool haveOggName = false;
   const dsize_t length = Str::length(filename);
   if (length >= 4 && length < sizeof(oggName) && hasExtension(filename, ".wav")) {
      Str::copy(oggName, filename);
      Str::copy(oggName + length - 3, "ogg");
      haveOggName = true;
      ResourceHandle handle(oggName);
      if (handle.get<AudioBuffer>())
         return handle;
   }

   const char* chosen = nullptr;
   if (ResourceManager->find(filename))
      chosen = filename;
   else if (haveOggName && ResourceManager->find(oggName))
      chosen = oggName;
   else
      return ResourceHandle();

   InternedString name = StringTable->insert(chosen, false);
   AudioBuffer* buffer = new AudioBuffer(name);
   if (!ResourceManager->add(name, buffer)) {
      delete buffer;
      return ResourceHandle();
   }
   ResourceHandle handle(name);
   if (!handle.get<AudioBuffer>())
      return ResourceHandle();
   return handle;
}

ALuint AudioBuffer::getALBuffer()
{
   Audio::Lock lock;
   if (!alcGetCurrentContext())
      return 0;
   alGetError();
   if (mALBuffer && alIsBuffer(mALBuffer))
      return mALBuffer;
   mALBuffer = 0;

   ALuint buffer = 0;
   alGenBuffers(1, &buffer);
   if (alGetError() != AL_NO_ERROR)
      return 0;
   if (load(buffer)) {
      mALBuffer = buffer;
      return buffer;
   }
   alDeleteBuffers(1, &buffer);
   return 0;
}

bool AudioBuffer::load(ALuint buffer)
{
   if (!ResourceManager || !mFilename)
      return false;
   const bool wav = hasExtension(mFilename, ".wav");
   const bool ogg = hasExtension(mFilename, ".ogg");
   if (!wav && !ogg)
      return false;
   ResourceObject* entry = ResourceManager->find(mFilename);
   Stream* stream = entry ? ResourceManager->loadStream(entry) : nullptr;
   if (!stream)
      return false;
   Sound sound;
   const bool read = wav ? readWAV(*stream, sound) : readOgg(*stream, sound);
   ResourceManager->closeStream(stream);
   if (!read)
      return false;
   alBufferData(buffer, sound.format, sound.data.data(), ALsizei(sound.data.size()), ALsizei(sound.frequency));
   return alGetError() == AL_NO_ERROR;
}

bool AudioBuffer::readWAV(Stream& stream, Sound& sound)
{
   WavInfo info;
   if (!findWavData(stream, info))
      return false;
   sound.format = info.format;
   sound.frequency = info.frequency;
   sound.data.resize(info.dataSize);
   // Keep only what really arrived, in whole frames.
   const U32 before = stream.getPosition();
   stream.read(info.dataSize, sound.data.data());
   U32 arrived = stream.getPosition() - before;
   if (arrived > info.dataSize)
      arrived = info.dataSize;
   arrived -= arrived % info.frameSize;
   sound.data.resize(arrived);
   return arrived > 0;
}

bool AudioBuffer::readOgg(Stream& stream, Sound& sound, U32 maxBytes)
{
   VorbisFile vorbis;
   if (!vorbis.open(&stream))
      return false;
   const S32 channels = vorbis.getChannels();
   const S32 rate = vorbis.getRate();
   const S64 samples = vorbis.getPcmTotal();
   // More channels than stereo have no format here, and a total that cannot
   // be told cannot size the sound.
   if (channels < 1 || channels > 2 || rate <= 0 || samples < 0)
      return false;
   const U32 frameSize = U32(channels) * 2;
   U64 expected = U64(samples) * frameSize;
   if (expected > maxBytes)
      expected = maxBytes;
   sound.format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
   sound.frequency = U32(rate);

   // The buffer grows with what decodes rather than with what the file claims.
   U64 done = 0;
   while (done < expected) {
      const U32 piece = U32(expected - done < 4096 ? expected - done : 4096);
      sound.data.resize(done + piece);
      S32 link = 0;
      const S32 got = vorbis.read(sound.data.data() + done, S32(piece), &link);
      if (got <= 0)
         break;
      // A chained file whose next part has another layout ends the sound.
      if (vorbis.getChannels(link) != channels)
         break;
      done += U32(got) < piece ? U32(got) : piece;
   }
   done -= done % frameSize;
   sound.data.resize(done);
   return done > 0;
}
