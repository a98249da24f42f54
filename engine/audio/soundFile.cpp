#include "audio/soundFile.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include <vorbis/vorbisfile.h>

#include "base/log.h"
#include "base/str.h"
#include "core/stream.h"

// --------------------------------------------------------------------------
// WAV chunks
// --------------------------------------------------------------------------
namespace
{
bool readTag(Stream& stream, char tag[4])
{
   return stream.read(4, tag);
}

/// Reads and drops `count` bytes in small pieces (archive streams may not seek).
bool skipBytes(Stream& stream, U64 count)
{
   U8 scratch[1024];
   while (count) {
      const U32 piece = count < sizeof(scratch) ? U32(count) : U32(sizeof(scratch));
      if (!stream.read(piece, scratch))
         return false;
      count -= piece;
   }
   return true;
}

/// The identifier of an extensible "fmt " chunk's sub-format after its first
/// two bytes, which hold the plain format tag it stands for.
const U8 kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

enum : U16
{
   FormatPcm = 1,
   FormatFloat = 3,
   FormatExtensible = 0xFFFE,
};

/// Reads a "fmt " chunk of `size` bytes into `info`; true when its samples
/// can be played: PCM in one or two channels of 8 to 32 bits, at a rate
/// above 0.
bool readFormat(Stream& stream, U32 size, WavInfo& info)
{
   info.refusal = SoundRefusal();
   U16 formatTag = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;
   U32 samplesPerSecond = 0, bytesPerSecond = 0;
   if (size < 16 || !stream.read(&formatTag) || !stream.read(&channels) || !stream.read(&samplesPerSecond) ||
       !stream.read(&bytesPerSecond) || !stream.read(&blockAlign) || !stream.read(&bitsPerSample)) {
      info.refusal.set("not supported (format chunk too short)");
      return false;
   }
   U32 format = formatTag;
   if (formatTag == FormatExtensible) {
      U16 extraSize = 0, validBits = 0;
      U32 channelMask = 0;
      U8 subFormat[16];
      if (size < 40 || !stream.read(&extraSize) || !stream.read(&validBits) || !stream.read(&channelMask) ||
          !stream.read(sizeof(subFormat), subFormat) || std::memcmp(subFormat + 2, kSubFormatTail, 14)) {
         info.refusal.set("not supported (unknown extensible sample format)");
         return false;
      }
      format = U32(subFormat[0]) | (U32(subFormat[1]) << 8);
   }

   if (format == FormatFloat)
      info.refusal.set("not supported (%u-bit float samples)", bitsPerSample);
   else if (format != FormatPcm)
      info.refusal.set("not supported (sample format 0x%04X)", format);
   else if (channels < 1 || channels > 2)
      info.refusal.set("not supported (%u channels)", channels);
   else if (bitsPerSample < 8 || bitsPerSample > 32)
      info.refusal.set("not supported (%u-bit samples)", bitsPerSample);
   // Nothing plays at no samples a second, and every length would divide by it.
   else if (samplesPerSecond == 0)
      info.refusal.set("not supported (a sample rate of 0)");
   if (info.refusal.isSet())
      return false;

   const U32 sampleBytes = (bitsPerSample + 7u) / 8u;
   const bool eightBit = sampleBytes == 1;
   if (channels == 1)
      info.format = eightBit ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
   else
      info.format = eightBit ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
   info.frameSize = channels * (eightBit ? 1u : 2u);
   info.fileFrameSize = channels * sampleBytes;
   info.frequency = samplesPerSecond;
   return true;
}
}

void SoundRefusal::set(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   Str::formatV(text, sizeof(text), format, args);
   va_end(args);
}

void SoundRefusal::report(const char* fileName) const
{
   Con::errorf("Sound file \"%s\" %s", fileName ? fileName : "", text);
}

bool findWavData(Stream& stream, WavInfo& info)
{
   info = WavInfo();
   char riff[4], form[4];
   U32 riffSize = 0;
   if (!readTag(stream, riff) || !stream.read(&riffSize) || !readTag(stream, form) || std::memcmp(riff, "RIFF", 4) ||
       std::memcmp(form, "WAVE", 4)) {
      info.refusal.set("not supported (not a RIFF WAVE file)");
      return false;
   }

   S64 bytesLeft = S64((U64(riffSize) + 1) & ~U64(1)) - 4;
   bool pcm = false;
   while (bytesLeft > 0) {
      char tag[4];
      U32 size = 0;
      if (!readTag(stream, tag) || !stream.read(&size))
         break;
      const U64 working = (U64(size) + 1) & ~U64(1);
      const U32 start = stream.getPosition();

      if (!std::memcmp(tag, "fmt ", 4))
         pcm = readFormat(stream, size, info);
      else if (!std::memcmp(tag, "data", 4) && pcm) {
         // Only the bytes the stream really holds, in whole frames.
         const U32 size32 = stream.getStreamSize();
         const U32 available = size32 > start ? size32 - start : 0;
         U32 dataSize = size < available ? size : available;
         dataSize -= dataSize % info.fileFrameSize;
         info.dataSize = dataSize;
         if (!dataSize)
            info.refusal.set("not supported (no sample data)");
         return dataSize > 0;
      }

      const U32 consumed = stream.getPosition() - start;
      if (working > consumed && !skipBytes(stream, working - consumed))
         break;
      bytesLeft -= S64(working) + 8;
   }
   if (!info.refusal.isSet())
      info.refusal.set("not supported (no sample data)");
   return false;
}

U32 convertWavFrames(const WavInfo& info, const U8* in, U32 inBytes, U8* out)
{
   const U32 frames = inBytes / info.fileFrameSize;
   if (info.fileFrameSize == info.frameSize) {
      if (out != in)
         std::memmove(out, in, frames * info.frameSize);
      return frames * info.frameSize;
   }
   // A wider sample keeps its two most significant bytes: it is cut, not
   // rounded, to 16 bits. Writing never overtakes reading, so this works in place.
   const U32 channels = info.frameSize / 2;
   const U32 width = info.fileFrameSize / channels;
   const U32 samples = frames * channels;
   for (U32 i = 0; i < samples; i++) {
      out[2 * i] = in[i * width + width - 2];
      out[2 * i + 1] = in[i * width + width - 1];
   }
   return samples * 2;
}

// --------------------------------------------------------------------------
// Ogg Vorbis
// --------------------------------------------------------------------------
struct VorbisFile::State
{
   OggVorbis_File file;
   /// The layout every part is decoded in: the first part's.
   S32 channels = 0;
   S32 rate = 0;

   /// Samples decoded from the file and not yet taken, and their part.
   S16 raw[2048];
   U32 rawFrames = 0;
   U32 rawNext = 0;
   S32 rawChannels = 0;
   S32 rawPart = -1;
   bool atEnd = false;

   /// The part being converted: frames taken from it and frames put out.
   S32 part = -1;
   S32 partRate = 0;
   U64 partIn = 0;
   U64 partOut = 0;
   /// Its last two frames taken, in the file's channels.
   S16 previous[2] = {};
   S16 current[2] = {};

   bool resampling() const { return part >= 0 && partRate != rate; }

   void restart()
   {
      rawFrames = rawNext = 0;
      rawPart = part = -1;
      partIn = partOut = 0;
      atEnd = false;
   }
};

namespace
{
size_t readCallback(void* ptr, size_t size, size_t count, void* source)
{
   Stream* stream = static_cast<Stream*>(source);
   const size_t wanted = size * count;
   if (!size || !wanted || wanted > 0x7fffffff)
      return 0;
   const U32 before = stream->getPosition();
   stream->read(U32(wanted), ptr);
   U32 arrived = stream->getPosition() - before;
   if (arrived > wanted)
      arrived = U32(wanted);
   return arrived / size;
}

int seekCallback(void* source, ogg_int64_t offset, int whence)
{
   Stream* stream = static_cast<Stream*>(source);
   S64 target = offset;
   if (whence == SEEK_CUR)
      target += stream->getPosition();
   else if (whence == SEEK_END)
      target += stream->getStreamSize();
   if (target < 0 || target > S64(stream->getStreamSize()))
      return -1;
   return stream->setPosition(U32(target)) ? 0 : -1;
}

long tellCallback(void* source)
{
   return long(static_cast<Stream*>(source)->getPosition());
}
}

VorbisFile::VorbisFile() : mState(new State) {}

VorbisFile::~VorbisFile()
{
   close();
   delete mState;
}

bool VorbisFile::open(Stream* stream)
{
   close();
   if (!stream)
      return false;
   // No close callback: the stream belongs to the caller.
   const ov_callbacks callbacks = {&readCallback, &seekCallback, nullptr, &tellCallback};
   mOpen = ov_open_callbacks(stream, &mState->file, nullptr, 0, callbacks) == 0;
   if (!mOpen)
      return false;
   const vorbis_info* first = ov_info(&mState->file, 0);
   mState->channels = first ? first->channels : 0;
   mState->rate = first ? S32(first->rate) : 0;
   mState->restart();
   // Opening a chained file leaves the decoder in its last part.
   if (ov_streams(&mState->file) > 1)
      seekToStart();
   return true;
}

void VorbisFile::close()
{
   if (mOpen)
      ov_clear(&mState->file);
   mOpen = false;
}

S32 VorbisFile::getChannels()
{
   return mOpen ? mState->channels : 0;
}

S32 VorbisFile::getRate()
{
   return mOpen ? mState->rate : 0;
}

S64 VorbisFile::getPcmTotal()
{
   if (!mOpen || mState->rate <= 0)
      return -1;
   // Each part's frames at the first part's rate, as the conversion makes them.
   U64 total = 0;
   const long parts = ov_streams(&mState->file);
   for (long i = 0; i < parts; i++) {
      const S64 frames = ov_pcm_total(&mState->file, int(i));
      const vorbis_info* vi = ov_info(&mState->file, int(i));
      if (frames < 0 || !vi || vi->rate <= 0)
         return -1;
      const U64 rate = U64(vi->rate);
      total += rate == U64(mState->rate) ? U64(frames) : (U64(frames) * U64(mState->rate) + rate - 1) / rate;
   }
   return total > U64(INT64_MAX) ? -1 : S64(total);
}

bool VorbisFile::checkLayout(SoundRefusal& refusal)
{
   const S32 channels = getChannels();
   if (channels < 1 || channels > 2)
      refusal.set("not supported (%d channels)", channels);
   else if (getRate() <= 0 || getPcmTotal() < 0)
      refusal.set("not supported (no length or rate)");
   else
      return true;
   return false;
}

F64 VorbisFile::getTimeTotal()
{
   return mOpen ? ov_time_total(&mState->file, -1) : -1.0;
}

F64 VorbisFile::getTimeTell()
{
   return mOpen ? ov_time_tell(&mState->file) : -1.0;
}

void VorbisFile::beginPart()
{
   State& s = *mState;
   const vorbis_info* vi = ov_info(&s.file, s.rawPart);
   s.part = s.rawPart;
   s.partRate = vi && vi->rate > 0 ? S32(vi->rate) : s.rate;
   s.partIn = s.partOut = 0;
}

void VorbisFile::takeFrame(S16* frame)
{
   State& s = *mState;
   const S16* in = s.raw + U64(s.rawNext++) * U32(s.rawChannels);
   s.partIn++;
   if (s.rawChannels == s.channels) {
      for (S32 c = 0; c < s.channels; c++)
         frame[c] = in[c];
      return;
   }
   // Mono is spread to both sides; anything else is mixed to one level.
   S32 sum = 0;
   for (S32 c = 0; c < s.rawChannels; c++)
      sum += in[c];
   const S16 level = S16(sum / s.rawChannels);
   for (S32 c = 0; c < s.channels; c++)
      frame[c] = level;
}

S32 VorbisFile::read(U8* buffer, S32 size, S32* link)
{
   State& s = *mState;
   if (!mOpen || size <= 0 || s.channels < 1 || s.channels > 2)
      return 0;
   const U32 frameBytes = U32(s.channels) * 2;
   const U32 room = U32(size) / frameBytes;
   U32 made = 0;
   auto put = [&](const S16* frame) {
      std::memcpy(buffer + made++ * frameBytes, frame, frameBytes);
   };
   const U64 rate = U64(s.rate);
   while (made < room) {
      const U64 partRate = U64(s.partRate);
      // A converted part's frame k lies at k x partRate / rate in the part:
      // it is due once the frame after that position has been taken.
      if (s.resampling() && s.partIn >= 2 && s.partOut * partRate < (s.partIn - 1) * rate) {
         const F64 t = F64(s.partOut * partRate - (s.partIn - 2) * rate) / F64(rate);
         S16 frame[2];
         for (S32 c = 0; c < s.channels; c++)
            frame[c] = S16(std::lround(s.previous[c] + (s.current[c] - s.previous[c]) * t));
         put(frame);
         s.partOut++;
         continue;
      }
      if (s.rawNext < s.rawFrames && s.rawPart == s.part) {
         if (!s.resampling()) {
            S16 frame[2];
            takeFrame(frame);
            put(frame);
            continue;
         }
         std::memcpy(s.previous, s.current, sizeof(s.current));
         takeFrame(s.current);
         continue;
      }
      if (s.rawNext < s.rawFrames || s.atEnd) {
         // The part is over: the frames due up to its end hold its last one.
         if (s.resampling() && s.partIn && s.partOut * partRate < s.partIn * rate) {
            put(s.current);
            s.partOut++;
            continue;
         }
         if (s.rawNext >= s.rawFrames)
            break;
         beginPart();
         continue;
      }
      int section = 0;
      const long got = ov_read(&s.file, reinterpret_cast<char*>(s.raw), sizeof(s.raw), 0, 2, 1, &section);
      if (got == OV_HOLE && !made)
         return Hole;
      if (got == OV_HOLE)
         break;
      const vorbis_info* vi = got > 0 ? ov_info(&s.file, section) : nullptr;
      if (!vi || vi->channels <= 0) {
         s.atEnd = true;
         if (got < 0 && !made)
            return S32(got);
         continue;
      }
      s.rawPart = section;
      s.rawChannels = vi->channels;
      s.rawFrames = U32(got) / (U32(vi->channels) * 2);
      s.rawNext = 0;
   }
   if (link)
      *link = s.part;
   return S32(made * frameBytes);
}

bool VorbisFile::seekToStart()
{
   if (!mOpen || ov_pcm_seek(&mState->file, 0) != 0)
      return false;
   mState->restart();
   return true;
}
