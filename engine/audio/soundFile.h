#pragma once
// Reading sound files from the engine's streams: the chunks of a RIFF WAV
// file, and Ogg Vorbis decoding through libvorbisfile. Both buffers and
// streams use these; nothing here touches OpenAL.
#include "base/types.h"
#include "platform/platformAudio.h"

class Stream;

/// Why a sound file gives no sound, in the words of the one line that says
/// so: "not found", or "not supported (...)" with the reason.
struct SoundRefusal
{
   char text[96] = "";

   void set(const char* format, ...) __attribute__((format(printf, 2, 3)));
   bool isSet() const { return text[0] != 0; }
   /// Prints the line naming the file.
   void report(const char* fileName) const;
};

/// The sample data of a WAV file as its "fmt " chunk describes it. Samples
/// wider than 16 bits are played as 16-bit ones: the file's frames are then
/// wider than the frames handed to OpenAL.
struct WavInfo
{
   ALenum format = AL_FORMAT_MONO16;
   U32 frequency = 22050;
   /// Bytes of sample data that the file really holds, in whole frames.
   U32 dataSize = 0;
   /// Bytes of one frame in `format`.
   U32 frameSize = 2;
   /// Bytes of one frame in the file.
   U32 fileFrameSize = 2;
   SoundRefusal refusal;

   /// Bytes of `fileBytes` of the file once converted to `format`.
   U32 playedSize(U32 fileBytes) const { return fileBytes / fileFrameSize * frameSize; }
};

/// Walks the chunks of a RIFF WAV file up to the first "data" chunk that
/// follows a PCM "fmt " chunk (plain or extensible), checking every size
/// against what the stream holds, and leaves the stream at the first sample.
/// False, with the reason in `info.refusal`, when there is none.
bool findWavData(Stream& stream, WavInfo& info);

/// Converts whole frames of the file to frames in `info.format`; `out` may be
/// `in`. The bytes written.
U32 convertWavFrames(const WavInfo& info, const U8* in, U32 inBytes, U8* out);

/// An Ogg Vorbis decoder reading an engine stream (which it does not own).
/// A chained file (parts one after the other, as `cat` or a recorder that
/// splits its streams makes them) is decoded whole, in the layout of its
/// first part: a part of other channels or another rate is converted to it.
class VorbisFile
{
public:
   VorbisFile();
   ~VorbisFile();
   VorbisFile(const VorbisFile&) = delete;
   VorbisFile& operator=(const VorbisFile&) = delete;

   /// Opens the decoder on the stream at its first sample; false when it is
   /// not Ogg Vorbis.
   bool open(Stream* stream);
   void close();
   bool isOpen() const { return mOpen; }

   /// Channels and rate the file is decoded in: its first part's; 0 when unknown.
   S32 getChannels();
   S32 getRate();
   /// Frames of the whole file in that layout; negative when it cannot be told.
   S64 getPcmTotal();
   /// True when the sound can be played: one or two channels, and a rate
   /// and length that can be told; otherwise the reason goes to `refusal`.
   bool checkLayout(SoundRefusal& refusal);
   F64 getTimeTotal();
   F64 getTimeTell();
   /// Decodes whole frames of little-endian signed 16-bit samples in the
   /// file's layout; the byte count, 0 at the end, negative on an error (-3
   /// for a hole in the data). `link` receives the part they came from.
   S32 read(U8* buffer, S32 size, S32* link = nullptr);
   bool seekToStart();

   enum
   {
      Hole = -3,
   };

private:
   struct State;
   /// Starts converting the part whose samples were decoded last.
   void beginPart();
   /// The next decoded frame of the part, in the file's channels.
   void takeFrame(S16* frame);

   State* mState;
   bool mOpen = false;
};
