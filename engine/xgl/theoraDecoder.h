#pragma once
// The reading side of video playback: an Ogg file's pages split into its
// Theora video stream and its optional Vorbis sound track, decoded with
// libtheora and libvorbis. It knows nothing of threads, textures or sound
// output; the video texture drives it from its player thread.
#include "base/types.h"

class Stream;

class TheoraDecoder
{
public:
   enum
   {
      /// Bytes read from the file at a time.
      ReadSize = 4096,
      /// The largest video frame side accepted; larger headers are refused
      /// before the decoder allocates its frames.
      MaxFrameSide = 8192,
   };

   struct VideoInfo
   {
      U32 serial = 0;
      U32 frameWidth = 0;
      U32 frameHeight = 0;
      /// The picture shown: a rectangle of the decoded frame, its offset
      /// counted from the frame's top left corner.
      U32 pictureWidth = 0;
      U32 pictureHeight = 0;
      U32 pictureX = 0;
      U32 pictureY = 0;
      U32 fpsNumerator = 0;
      U32 fpsDenominator = 0;
   };

   struct SoundInfo
   {
      U32 serial = 0;
      /// Channels of the track, and what decodeSound delivers (1 or 2: more
      /// channels are mixed down to stereo).
      U32 channels = 0;
      U32 outputChannels = 0;
      U32 rate = 0;
   };

   TheoraDecoder();
   ~TheoraDecoder();
   TheoraDecoder(const TheoraDecoder&) = delete;
   TheoraDecoder& operator=(const TheoraDecoder&) = delete;

   /// Reads the codec headers from the start of the stream, which stays the
   /// caller's and must outlive the decoder's use of it. Console errors name
   /// what failed; on failure nothing stays open.
   bool open(Stream* stream);
   /// Frees every decoder state; the stream is left to its owner.
   void close();
   bool isOpen() const;

   bool hasSound() const;
   /// Forgets the sound track: its packets are no longer decoded.
   void dropSound();
   const VideoInfo& getVideoInfo() const;
   const SoundInfo& getSoundInfo() const;

   /// Decodes the next video packet. Its frame is on screen from `start`
   /// to `end`, in seconds of playback (frame n of a clip at f frames a
   /// second from n / f to (n + 1) / f). False once the file holds no more
   /// video.
   bool decodeFrame(F64* start, F64* end);
   /// Writes the picture rectangle of the last decoded frame as RGB bytes,
   /// `pitch` bytes per row, top row first. Nothing before the first frame.
   void convertFrame(U8* rgb, U32 pitch);
   /// Decodes sound into `samples`: at most maxSamples 16-bit values, whole
   /// sample frames of outputChannels interleaved; the frame count goes to
   /// `frames`. False once the file holds no more sound.
   bool decodeSound(S16* samples, U32 maxSamples, U32* frames);

   /// The conversion of one pixel, as convertFrame does it.
   static void yuvToRgb(U8 y, U8 u, U8 v, U8* rgb);

   struct State;

private:
   /// Reads the next piece of the file into the page sync; false at its end.
   bool readPiece();
   /// Hands the next complete page to the streams, reading as needed; false
   /// at the end of the file.
   bool demultiplex();
   void queuePage();
   bool parseHeaders();

   State* mState;
   Stream* mStream = nullptr;
};
