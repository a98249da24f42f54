#include "audio/soundFile.h"

#include <cstdio>
#include <cstring>

#include <vorbis/vorbisfile.h>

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
}

bool findWavData(Stream& stream, WavInfo& info)
{
   info = WavInfo();
   char riff[4], form[4];
   U32 riffSize = 0;
   if (!readTag(stream, riff) || !stream.read(&riffSize) || !readTag(stream, form))
      return false;

   S64 bytesLeft = S64((U64(riffSize) + 1) & ~U64(1)) - 4;
   bool pcm = false;
   while (bytesLeft > 0) {
      char tag[4];
      U32 size = 0;
      if (!readTag(stream, tag) || !stream.read(&size))
         return false;
      const U64 working = (U64(size) + 1) & ~U64(1);
      const U32 start = stream.getPosition();

      if (!std::memcmp(tag, "fmt ", 4)) {
         // A "fmt " chunk too short for its fields describes nothing.
         pcm = false;
         U16 formatTag = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;
         U32 samplesPerSecond = 0, bytesPerSecond = 0;
         if (size >= 16 && stream.read(&formatTag) && stream.read(&channels) && stream.read(&samplesPerSecond) &&
             stream.read(&bytesPerSecond) && stream.read(&blockAlign) && stream.read(&bitsPerSample) &&
             formatTag == 1) {
            pcm = true;
            const bool eightBit = bitsPerSample == 8;
            if (channels == 1)
               info.format = eightBit ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
            else
               info.format = eightBit ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
            info.frameSize = (channels == 1 ? 1 : 2) * (eightBit ? 1 : 2);
            info.frequency = samplesPerSecond;
         }
      }
      else if (!std::memcmp(tag, "data", 4) && pcm) {
         // Only the bytes the stream really holds, in whole frames.
         const U32 size32 = stream.getStreamSize();
         const U32 available = size32 > start ? size32 - start : 0;
         U32 dataSize = size < available ? size : available;
         dataSize -= dataSize % info.frameSize;
         info.dataSize = dataSize;
         return dataSize > 0;
      }

      const U32 consumed = stream.getPosition() - start;
      if (working > consumed && !skipBytes(stream, working - consumed))
         return false;
      bytesLeft -= S64(working) + 8;
   }
   return false;
}

// --------------------------------------------------------------------------
// Ogg Vorbis
// --------------------------------------------------------------------------
struct VorbisFile::State
{
   OggVorbis_File file;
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
   return mOpen;
}

void VorbisFile::close()
{
   if (mOpen)
      ov_clear(&mState->file);
   mOpen = false;
}

S32 VorbisFile::getChannels(S32 link)
{
   const vorbis_info* vi = mOpen ? ov_info(&mState->file, link) : nullptr;
   return vi ? vi->channels : 0;
}

S32 VorbisFile::getRate(S32 link)
{
   const vorbis_info* vi = mOpen ? ov_info(&mState->file, link) : nullptr;
   return vi ? S32(vi->rate) : 0;
}

S64 VorbisFile::getPcmTotal()
{
   return mOpen ? S64(ov_pcm_total(&mState->file, -1)) : -1;
}

F64 VorbisFile::getTimeTotal()
{
   return mOpen ? ov_time_total(&mState->file, -1) : -1.0;
}

F64 VorbisFile::getTimeTell()
{
   return mOpen ? ov_time_tell(&mState->file) : -1.0;
}

S32 VorbisFile::read(U8* buffer, S32 size, S32* link)
{
   if (!mOpen)
      return 0;
   int section = 0;
   const long got = ov_read(&mState->file, reinterpret_cast<char*>(buffer), size, 0, 2, 1, &section);
   if (link)
      *link = section;
   return S32(got);
}

bool VorbisFile::seekToStart()
{
   return mOpen && ov_pcm_seek(&mState->file, 0) == 0;
}
