/*
 * Turns .wav and .ogg files held by the resource manager into OpenAL buffers, decoding a file only
 * when its buffer is first asked for. A lookup by name yields a shared resource entry without
 * touching sample data; the later request for an OpenAL id opens the file, converts it to samples
 * and uploads them. Ogg files that would decode too large get no id and are left to streaming, a
 * choice made from a cached header inspection. Failures travel back as a refusal holding the
 * reason. Live buffers sit in a linked list guarded by the audio lock, so their ids can be dropped
 * together and rebuilt on demand.
 */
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
   // The null result leaves a handle without an AudioBuffer, which is how `find` tells a sound
   // that is not added yet from one that is.
   return nullptr;
}

// The length test keeps `name + length - 4` inside the string; a bare ".wav", four characters
// long, still matches.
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

// Unlinks in constant time; without a previous neighbour this buffer was the list head, so the
// head moves on instead.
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

// Needs the OpenAL context still current, and sources must have let go of the buffers, since
// OpenAL refuses to delete one that is attached. The objects stay alive with id 0, so their
// destructors skip the deletion and `getALBuffer` loads them again under a new context.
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
   // A new resource manager knows no sound types yet.
   if (!ResourceManager || ResourceManager->findCreateFunction("a.wav") == &constructNothing)
      return;
   ResourceManager->registerExtension(".wav", &constructNothing);
   ResourceManager->registerExtension(".ogg", &constructNothing);
}

// Tries in order: an entry already built under the given name, one built under its .ogg twin, then
// the file itself, then the twin's file. A request for "hit.wav" can therefore return a buffer
// named "hit.ogg". An empty handle means neither exists or the entry could not be added.
ResourceHandle AudioBuffer::find(const char* filename)
{
   if (!ResourceManager || !filename || !filename[0])
      return ResourceHandle();
   // A profile may look for its sound before the driver first opens.
   registerResourceTypes();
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
      // Both extensions have three letters, so the name keeps its length: for "hit.wav", length 7,
      // "ogg" is written from index 4.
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
      // A failed `add` leaves the buffer owned here; after a successful one it belongs to the
      // resource manager and must not be deleted.
      delete buffer;
      return ResourceHandle();
   }
   ResourceHandle handle(name);
   if (!handle.get<AudioBuffer>())
      return ResourceHandle();
   return handle;
}

ResourceHandle AudioBuffer::findPlayable(const char* filename)
{
   ResourceHandle handle = find(filename);
   if (!handle) {
      SoundRefusal missing;
      missing.set("not found");
      missing.report(filename);
      return handle;
   }
   // Without a context the file cannot be tried yet; the sound that asks
   // for it later tries it then.
   Audio::Lock lock;
   AudioBuffer* buffer = handle.get<AudioBuffer>();
   // The stream test has to come first: `getALBuffer` also gives 0 for a streamed sound, which
   // would otherwise be turned away as unplayable.
   if (alcGetCurrentContext() && !buffer->playsAsStream() && !buffer->getALBuffer())
      return ResourceHandle();
   return handle;
}

ALuint AudioBuffer::getALBuffer()
{
   Audio::Lock lock;
   if (!alcGetCurrentContext())
      return 0;
   // Clears any error left by earlier calls, so the check after `alGenBuffers` sees only its own.
   alGetError();
   // A stored id is reused only while OpenAL still knows it; otherwise it is forgotten and the
   // file is loaded afresh.
   if (mALBuffer && alIsBuffer(mALBuffer))
      return mALBuffer;
   mALBuffer = 0;
   if (playsAsStream())
      return 0;

   ALuint buffer = 0;
   alGenBuffers(1, &buffer);
   if (alGetError() != AL_NO_ERROR)
      return 0;
   SoundRefusal refusal;
   if (load(buffer, refusal)) {
      mALBuffer = buffer;
      return buffer;
   }
   alDeleteBuffers(1, &buffer);
   refusal.report(mFilename);
   return 0;
}

// On success the caller owns the open stream and must hand it to `closeStream`; on null the
// refusal holds the first reason that applies.
Stream* AudioBuffer::openFile(SoundRefusal& refusal)
{
   const bool sound = hasExtension(mFilename, ".wav") || hasExtension(mFilename, ".ogg");
   ResourceObject* entry = ResourceManager && mFilename ? ResourceManager->find(mFilename) : nullptr;
   Stream* stream = entry && sound ? ResourceManager->loadStream(entry) : nullptr;
   if (!entry)
      refusal.set("not found");
   else if (!sound)
      refusal.set("not supported (not a .wav or .ogg file)");
   else if (!stream)
      refusal.set("could not be read");
   return stream;
}

// Fills the length and decoded size once. Only success is remembered, so a failing file is opened
// again on each call and gives its reason each time. Callers hold the audio lock.
bool AudioBuffer::inspect(SoundRefusal& refusal)
{
   if (mInspected)
      return true;
   Stream* stream = openFile(refusal);
   if (!stream)
      return false;
   if (hasExtension(mFilename, ".wav")) {
      WavInfo info;
      if (findWavData(*stream, info)) {
         // The division drops a partial last frame. With 1000 data bytes, 6 bytes per frame in the
         // file and 4 once converted, 166 frames give 664 decoded bytes.
         const U64 frames = info.dataSize / info.fileFrameSize;
         mSeconds = F64(frames) / F64(info.frequency);
         mDecodedBytes = frames * info.frameSize;
         mInspected = true;
      }
      else
         refusal = info.refusal;
   }
   else {
      // Scoped to this branch so that the decoder is gone before its stream is closed below.
      VorbisFile vorbis;
      if (!vorbis.open(stream))
         refusal.set("not supported (not an Ogg Vorbis file)");
      else if (vorbis.checkLayout(refusal)) {
         const U64 frames = U64(vorbis.getPcmTotal());
         mSeconds = F64(frames) / F64(vorbis.getRate());
         // Two bytes per sample: 441000 stereo frames make 1764000 bytes.
         mDecodedBytes = frames * U64(vorbis.getChannels()) * 2;
         mInspected = true;
      }
   }
   ResourceManager->closeStream(stream);
   return mInspected;
}

bool AudioBuffer::getLength(F64& seconds, SoundRefusal& refusal)
{
   Audio::Lock lock;
   if (!inspect(refusal))
      return false;
   seconds = mSeconds;
   return true;
}

bool AudioBuffer::playsAsStream()
{
   Audio::Lock lock;
   // A WAV file holds its samples as they play: it is as big on disk as in
   // memory, and is loaded whole whatever its length.
   if (!hasExtension(mFilename, ".ogg"))
      return false;
   // A file that cannot be read is refused by the load, with its reason.
   SoundRefusal ignored;
   return inspect(ignored) && mDecodedBytes > MaxDecodedBytes;
}

bool AudioBuffer::load(ALuint buffer, SoundRefusal& refusal)
{
   Stream* stream = openFile(refusal);
   if (!stream)
      return false;
   Sound sound;
   const bool read = hasExtension(mFilename, ".wav") ? readWAV(*stream, sound) : readOgg(*stream, sound);
   // Closed before the result is looked at, so a failed read does not leak the stream.
   ResourceManager->closeStream(stream);
   if (!read) {
      refusal = sound.refusal;
      return false;
   }
   alBufferData(buffer, sound.format, sound.data.data(), ALsizei(sound.data.size()), ALsizei(sound.frequency));
   if (alGetError() == AL_NO_ERROR)
      return true;
   refusal.set("not supported (the sound library refused its samples)");
   return false;
}

bool AudioBuffer::readWAV(Stream& stream, Sound& sound)
{
   WavInfo info;
   if (!findWavData(stream, info)) {
      sound.refusal = info.refusal;
      return false;
   }
   sound.format = info.format;
   sound.frequency = info.frequency;
   sound.data.resize(info.dataSize);
   // Keep only what really arrived, in whole frames.
   const U32 before = stream.getPosition();
   stream.read(info.dataSize, sound.data.data());
   U32 arrived = stream.getPosition() - before;
   if (arrived > info.dataSize)
      arrived = info.dataSize;
   // Converts in place, then shrinks the data to the byte count the conversion returns.
   sound.data.resize(convertWavFrames(info, sound.data.data(), arrived, sound.data.data()));
   if (sound.data.empty())
      sound.refusal.set("not supported (no sample data)");
   return !sound.data.empty();
}

// Decodes at most `maxBytes`; a longer sound is cut there rather than refused.
bool AudioBuffer::readOgg(Stream& stream, Sound& sound, U32 maxBytes)
{
   VorbisFile vorbis;
   if (!vorbis.open(&stream)) {
      sound.refusal.set("not supported (not an Ogg Vorbis file)");
      return false;
   }
   const S32 channels = vorbis.getChannels();
   const S32 rate = vorbis.getRate();
   const S64 samples = vorbis.getPcmTotal();
   // More channels than stereo have no format here, and a total that cannot
   // be told cannot size the sound. A chained file plays in its first part's
   // layout, whatever the later parts hold.
   if (!vorbis.checkLayout(sound.refusal))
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
      // The last piece is only what remains: 10000 expected bytes are read as 4096, 4096 and 1808
      // when each read is filled. A short read advances `done` by what arrived, and the next
      // resize continues from there.
      const U32 piece = U32(expected - done < 4096 ? expected - done : 4096);
      sound.data.resize(done + piece);
      const S32 got = vorbis.read(sound.data.data() + done, S32(piece));
      if (got <= 0)
         break;
      done += U32(got) < piece ? U32(got) : piece;
   }
   // Drops a trailing partial frame, as when a stereo sound stops at 1002 bytes and keeps 1000.
   done -= done % frameSize;
   sound.data.resize(done);
   if (!done)
      sound.refusal.set("not supported (no sample data)");
   return done > 0;
}
