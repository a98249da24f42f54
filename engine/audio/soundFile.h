#pragma once
// Reading sound files from the engine's streams: the chunks of a RIFF WAV
// file, and Ogg Vorbis decoding through libvorbisfile. Both buffers and
// streams use these; nothing here touches OpenAL.
#include "base/types.h"
#include "platform/platformAudio.h"

class Stream;

/// The sample data of a WAV file as its "fmt " chunk describes it.
struct WavInfo
{
   ALenum format = AL_FORMAT_MONO16;
   U32 frequency = 22050;
   /// Bytes of sample data that the file really holds, in whole frames.
   U32 dataSize = 0;
   /// Bytes of one frame in `format`.
   U32 frameSize = 2;
};

/// Walks the chunks of a RIFF WAV file up to the first "data" chunk that
/// follows a PCM "fmt " chunk, checking every size against what the stream
/// holds, and leaves the stream at the first sample. False when there is none.
bool findWavData(Stream& stream, WavInfo& info);

/// An Ogg Vorbis decoder reading an engine stream (which it does not own).
class VorbisFile
{
public:
   VorbisFile();
   ~VorbisFile();
   VorbisFile(const VorbisFile&) = delete;
   VorbisFile& operator=(const VorbisFile&) = delete;

   /// Opens the decoder on the stream; false when it is not Ogg Vorbis.
   bool open(Stream* stream);
   void close();
   bool isOpen() const { return mOpen; }

   /// Channels and rate of a logical stream (-1: the current one); 0 when unknown.
   S32 getChannels(S32 link = -1);
   S32 getRate(S32 link = -1);
   /// Samples per channel of the whole file; negative when it cannot be told.
   S64 getPcmTotal();
   F64 getTimeTotal();
   F64 getTimeTell();
   /// Decodes little-endian signed 16-bit samples; the byte count, 0 at the
   /// end, negative on an error (-3 for a hole in the data). `link` receives
   /// the logical stream the samples came from.
   S32 read(U8* buffer, S32 size, S32* link);
   bool seekToStart();

   enum
   {
      Hole = -3,
   };

private:
   struct State;
   State* mState;
   bool mOpen = false;
};
