#pragma once
// A whole sound file decoded into one OpenAL buffer, shared through the
// resource manager so that every sound playing the same file uses the same
// buffer. Buffers are found by file name and filled the first time the audio
// layer asks for their OpenAL buffer.
#include <vector>

#include "audio/soundFile.h"
#include "core/resourceObject.h"
#include "platform/platformAudio.h"

class Stream;

class AudioBuffer : public ResourceInstance
{
public:
   explicit AudioBuffer(InternedString filename);
   ~AudioBuffer() override;

   /// A locked handle on the buffer of the file (a missing ".wav" is looked
   /// for as ".ogg"); empty when neither exists.
   static ResourceHandle find(const char* filename);
   /// The buffer of a file the game asks to hear, loaded while a context is
   /// current; empty, after one line naming the file and why, when the file
   /// is missing or gives no sound.
   static ResourceHandle findPlayable(const char* filename);
   /// The OpenAL buffer, loading the file on first use; 0 on failure or while
   /// no OpenAL context is current. A file that gives no sound says why in
   /// one line each time it is tried.
   ALuint getALBuffer();
   InternedString getFilename() const { return mFilename; }
   /// The file's length in seconds, read from its header without decoding
   /// it; false, with the reason in `refusal`, when it gives no sound.
   bool getLength(F64& seconds, SoundRefusal& refusal);
   /// True for a file that decodes to more than a sound loaded whole may
   /// hold: it gets no OpenAL buffer, and plays as a stream instead.
   bool playsAsStream();

   /// Forgets every OpenAL buffer: they die with the device that held them.
   static void releaseAll();
   /// The resource types ".wav" and ".ogg", whose instances `find` makes;
   /// once for each resource manager.
   static void registerResourceTypes();

   /// Decoded samples, ready for alBufferData, or why there are none.
   struct Sound
   {
      ALenum format = AL_FORMAT_MONO16;
      U32 frequency = 22050;
      std::vector<U8> data;
      SoundRefusal refusal;
   };
   /// The sample data of a PCM WAV file, samples wider than 16 bits cut to
   /// 16; false without any.
   static bool readWAV(Stream& stream, Sound& sound);
   /// An Ogg Vorbis file of one or two channels decoded to 16-bit samples,
   /// at most `maxBytes` of them; false when nothing decodes.
   static bool readOgg(Stream& stream, Sound& sound, U32 maxBytes = MaxDecodedBytes);

   enum : U32
   {
      /// Longer sounds play as streams: decoding them whole would let a file
      /// of a few KB take gigabytes.
      MaxDecodedBytes = 64u << 20,
   };

private:
   bool load(ALuint buffer, SoundRefusal& refusal);
   /// The file's read stream, for the resource manager to close; null, with
   /// the reason in `refusal`, when it is missing or no sound file.
   Stream* openFile(SoundRefusal& refusal);
   /// Reads the file's header into the fields below, once it succeeds.
   bool inspect(SoundRefusal& refusal);

   InternedString mFilename;
   ALuint mALBuffer = 0;
   bool mInspected = false;
   F64 mSeconds = 0.0;
   U64 mDecodedBytes = 0;
   AudioBuffer* mPrevLive = nullptr;
   AudioBuffer* mNextLive = nullptr;
};
