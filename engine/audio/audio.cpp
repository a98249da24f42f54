/*
 * Plays sounds through a limited set of OpenAL sources. A sound wins a slot by its score, which is
 * its volume times channel volume and distance fade; when no slot is free, a louder sound takes
 * the quietest one's. Loops and streams also have a record that outlives the slot, so they can
 * lose their source and return, while a one-shot is then gone. Creating a sound prepares it and
 * alxPlayHandle starts it; alxUpdate must run regularly to free ended sources, refresh scores and
 * bring waiting sounds back. The shared tables are guarded by Audio::Lock, and alxOpen must
 * succeed first.
 */
#include "audio/audio.h"

#include <algorithm>
#include <type_traits>

#include "audio/audioBuffer.h"
#include "audio/audioDataBlock.h"
#include "audio/audioStreamSource.h"
#include "audio/soundFile.h"
#include "base/log.h"
#include "base/str.h"
#include "base/tVector.h"
#include "core/resourceObject.h"
#include "math/mMatrix.h"
#include "platform/platformMutex.h"
#include "platform/platformTime.h"

namespace
{
using namespace AudioHandleBits;

// --------------------------------------------------------------------------
// State
// --------------------------------------------------------------------------
struct Slot
{
   // The source stays with the slot from alxOpen to alxClose; sounds come and go on it.
   ALuint source = 0;
   // Zero marks the slot as free. The flag bits here must agree with those in the loop record or
   // stream of the same sound.
   AudioHandle handle = NULL_AUDIOHANDLE;
   // Compared in stealSlot to find the quietest sound. clearSlot leaves it stale, which does no
   // harm because stealing happens when no slot is free.
   F32 score = 0.0f;
   F32 volume = 0.0f; ///< the linear volume the sound was created or last set with
   // The channel, an index into sChannelVolume.
   S32 type = 0;
   AudioSampleEnvironment* environment = nullptr;
   // Holds the sample data for as long as the source plays from it.
   ResourceHandle buffer; ///< empty for streams
};

// What is needed to start a looping sound again after it lost its source. It lives from creation
// until the sound is stopped, with or without a slot.
struct LoopRecord
{
   AudioHandle handle;
   ResourceHandle buffer;
   AudioDescriptionRecord description;
   AudioSampleEnvironment* environment;
   Point3F position;
   Point3F direction;
   F32 pitch;
   F32 score;
   // The tick at which the loop lost its source; 0 from reset() makes a loop that never lost one
   // look long overdue, so it need not wait.
   U32 cullTime;

   LoopRecord() { reset(); }
   void reset()
   {
      handle = NULL_AUDIOHANDLE;
      // A pooled record must not keep sample data in memory.
      buffer.unlock();
      description = AudioDescriptionRecord();
      description.volume = 0.0f;
      description.referenceDistance = 0.0f;
      description.maxDistance = 0.0f;
      description.coneInsideAngle = 0;
      description.coneOutsideAngle = 0;
      description.coneOutsideVolume = 0.0f;
      description.coneVector.set(0.0f, 0.0f, 0.0f);
      description.loopCount = 0;
      environment = nullptr;
      position.set(0.0f, 0.0f, 0.0f);
      // The y axis, the same default that alxCreateSourceFromData uses without a transform.
      direction.set(0.0f, 1.0f, 0.0f);
      pitch = 1.0f;
      score = 0.0f;
      cullTime = 0;
   }
};

// Entries from sSlotCount on have no source and must not be used; the device may grant fewer
// sources than MaxSources.
Slot sSlots[Audio::MaxSources];
U32 sSlotCount = 0;
// A factor from 0 to 1 on top of each sound's own volume. It enters both the gain and the score,
// so turning a channel down also makes its sounds easier to displace.
F32 sChannelVolume[Audio::NumChannels];

// Blank records kept for reuse. A record is either here or in sLoops, which is what lets alxClose
// delete both lists.
Vector<LoopRecord*> sLoopPool;
// Owns the live loops. The next two lists hold extra pointers to those without a source, so a
// record must leave them before it is pooled.
Vector<LoopRecord*> sLoops;
// Loops that are not yet played and have no source. They stay silent until alxPlayHandle moves
// them to sLoopsCulled.
Vector<LoopRecord*> sLoopsInactive;
// Loops that ought to be heard but have no source; updateLoops picks from these.
Vector<LoopRecord*> sLoopsCulled;
// Owns the live streams, and like sLoops goes with two lists of extra pointers. A stream that has
// played out stays here until it is stopped.
Vector<AudioStreamSource*> sStreams;
Vector<AudioStreamSource*> sStreamsInactive;
Vector<AudioStreamSource*> sStreamsCulled;

ALCdevice* sDevice = nullptr;
ALCcontext* sContext = nullptr;
U32 sHandleCounter = 0;

// Maps a linear volume, in steps of 1/128, to an OpenAL gain. The values must keep rising, because
// alxGainToLinear searches them by halving.
const F32 kLinearVolumeTable[128] = {
   0.0f,   0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.01f,  0.011f, //
   0.012f, 0.013f, 0.014f, 0.015f, 0.016f, 0.02f,  0.021f, 0.022f, //
   0.023f, 0.024f, 0.025f, 0.03f,  0.031f, 0.032f, 0.033f, 0.034f, //
   0.04f,  0.041f, 0.042f, 0.043f, 0.044f, 0.05f,  0.051f, 0.052f, //
   0.053f, 0.054f, 0.06f,  0.061f, 0.062f, 0.063f, 0.064f, 0.07f,  //
   0.071f, 0.072f, 0.073f, 0.08f,  0.081f, 0.082f, 0.083f, 0.084f, //
   0.09f,  0.091f, 0.092f, 0.093f, 0.094f, 0.1f,   0.101f, 0.102f, //
   0.103f, 0.11f,  0.111f, 0.112f, 0.113f, 0.12f,  0.121f, 0.122f, //
   0.123f, 0.124f, 0.13f,  0.131f, 0.132f, 0.14f,  0.141f, 0.142f, //
   0.143f, 0.15f,  0.151f, 0.152f, 0.16f,  0.161f, 0.162f, 0.17f,  //
   0.171f, 0.172f, 0.18f,  0.181f, 0.19f,  0.191f, 0.192f, 0.2f,   //
   0.201f, 0.21f,  0.211f, 0.22f,  0.221f, 0.23f,  0.231f, 0.24f,  //
   0.25f,  0.251f, 0.26f,  0.27f,  0.271f, 0.28f,  0.29f,  0.3f,   //
   0.301f, 0.31f,  0.32f,  0.33f,  0.34f,  0.35f,  0.36f,  0.37f,  //
   0.38f,  0.39f,  0.4f,   0.41f,  0.43f,  0.5f,   0.6f,   0.65f,  //
   0.7f,   0.75f,  0.8f,   0.85f,  0.9f,   0.95f,  0.97f,  0.99f,  //
};

struct EnumName
{
   const char* name;
   ALenum value;
   // A bit mask of the places where the name is accepted; getEnum tests it.
   U32 uses;
};

const EnumName kEnumNames[] = {
   {"AL_GAIN", AL_GAIN, 0xB3},
   {"AL_GAIN_LINEAR", AL_GAIN_LINEAR, 0xB3},
   {"AL_PITCH", AL_PITCH, 0xB1},
   {"AL_REFERENCE_DISTANCE", AL_REFERENCE_DISTANCE, 0xB1},
   {"AL_MAX_DISTANCE", AL_MAX_DISTANCE, 0xB1},
   {"AL_CONE_OUTER_GAIN", AL_CONE_OUTER_GAIN, 0xB1},
   {"AL_POSITION", AL_POSITION, 0x133},
   {"AL_DIRECTION", AL_DIRECTION, 0x131},
   {"AL_VELOCITY", AL_VELOCITY, 0x133},
   {"AL_ORIENTATION", AL_ORIENTATION, 0x222},
   {"AL_CONE_INNER_ANGLE", AL_CONE_INNER_ANGLE, 0x71},
   {"AL_CONE_OUTER_ANGLE", AL_CONE_OUTER_ANGLE, 0x71},
   {"AL_LOOPING", AL_LOOPING, 0x71},
   {"AL_VENDOR", AL_VENDOR, 0x14},
   {"AL_VERSION", AL_VERSION, 0x14},
   {"AL_RENDERER", AL_RENDERER, 0x14},
   {"AL_EXTENSIONS", AL_EXTENSIONS, 0x14},
};

void* lockObject()
{
   // Made on first use, so the lock works however early the first call comes.
   static void* mutex = Mutex::create();
   return mutex;
}

// --------------------------------------------------------------------------
// Helpers (all called with the lock held)
// --------------------------------------------------------------------------
bool sameHandle(AudioHandle a, AudioHandle b)
{
   // Bits outside Identity are ignored, so a handle held by a caller still matches after such
   // flags have changed on the slot or record.
   return (a & Identity) == (b & Identity);
}

U32 tickCount()
{
   return Platform::getRealMilliseconds();
}

AudioHandle nextHandle()
{
   // The running number stays below the flag bits.
   sHandleCounter = (sHandleCounter + 1) & Number;
   // Zero means no sound, so when the number wraps round it goes on at 1.
   if (!sHandleCounter)
      sHandleCounter = 1;
   return sHandleCounter;
}

F32 channelVolume(S32 type)
{
   // The cast turns a negative type into a huge number, so one comparison rejects both ends. An
   // unknown channel is silent.
   return U32(type) < U32(Audio::NumChannels) ? sChannelVolume[type] : 0.0f;
}

S32 findSlot(AudioHandle handle)
{
   // Free slots hold 0 as well, so a null handle must not reach the comparison.
   if (!handle)
      return -1;
   for (U32 i = 0; i < sSlotCount; i++)
      if (sSlots[i].handle && sameHandle(sSlots[i].handle, handle))
         return S32(i);
   return -1;
}

S32 findFreeSlot()
{
   for (U32 i = 0; i < sSlotCount; i++)
      if (!sSlots[i].handle)
         return S32(i);
   return -1;
}

template <class T>
T* findIn(Vector<T*>& list, AudioHandle handle)
{
   if (!handle)
      return nullptr;
   for (T* item : list) {
      AudioHandle h;
      // The two types name the field differently, and if constexpr compiles just the branch that
      // fits T.
      if constexpr (std::is_same_v<T, LoopRecord>)
         h = item->handle;
      else
         h = item->mHandle;
      if (sameHandle(h, handle))
         return item;
   }
   return nullptr;
}

template <class T>
bool removeFrom(Vector<T*>& list, T* item)
{
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == item) {
         // Returns at once, since erasing shifts the indices; an item is expected once per list.
         list.erase(i);
         return true;
      }
   return false;
}

Point3F listenerPosition()
{
   Point3F p(0.0f, 0.0f, 0.0f);
   alGetListener3f(AL_POSITION, &p.x, &p.y, &p.z);
   return p;
}

/// 1 within the reference distance, 0 from the maximum distance on, linear between.
F32 distanceAttenuation(const Point3F& listener, const Point3F& position, F32 referenceDistance, F32 maxDistance)
{
   Point3F diff = position - listener;
   const F32 distance = diff.isZero() ? 0.0f : diff.len();
   // The order of the tests matters: with a reference distance at or beyond the maximum one of
   // them returns, so the division below cannot get a zero or negative divisor.
   if (distance >= maxDistance)
      return 0.0f;
   if (distance <= referenceDistance)
      return 1.0f;
   // With reference 10 and maximum 110, a sound 60 away gives (110 - 60) / (110 - 10) = 0.5.
   return (maxDistance - distance) / (maxDistance - referenceDistance);
}

LoopRecord* takeLoopRecord()
{
   if (sLoopPool.size()) {
      LoopRecord* record = sLoopPool.last();
      sLoopPool.pop_back();
      // It is blank already: releaseLoop resets a record before pooling it.
      return record;
   }
   return new LoopRecord;
}

/// Forgets a loop record wherever it is listed and returns it to the pool.
void releaseLoop(LoopRecord* record)
{
   removeFrom(sLoopsInactive, record);
   removeFrom(sLoopsCulled, record);
   // Record must be out of all three lists before it is reset, or a later search could match it
   // again under the handle of its next sound.
   removeFrom(sLoops, record);
   record->reset();
   sLoopPool.push_back(record);
}

/// Forgets a stream wherever it is listed and destroys it.
void releaseStream(AudioStreamSource* stream)
{
   removeFrom(sStreamsInactive, stream);
   removeFrom(sStreamsCulled, stream);
   removeFrom(sStreams, stream);
   // The buffers are given up before the object goes. Callers must drop their pointer, and the
   // slot is theirs to clear.
   stream->freeStream();
   delete stream;
}

/// Frees a slot whose source is stopped, buffers detached.
void clearSlot(Slot& slot)
{
   // OpenAL refuses to change the buffer of a source that is playing or paused, so a started sound
   // must be stopped first. Zero also empties the queue of a streaming source.
   alSourcei(slot.source, AL_BUFFER, 0);
   slot.handle = NULL_AUDIOHANDLE;
   slot.environment = nullptr;
   slot.buffer.unlock();
}

// Sets a source up for a sound from a whole buffer. Sources are reused, so values such as pitch
// are written even when they are the default, or the last sound's would linger. A null position
// means a sound without a place in the world.
void applyDescription(Slot& slot, const AudioDescriptionRecord& desc, const Point3F* position)
{
   const ALuint source = slot.source;
   AudioBuffer* buffer = slot.buffer.get<AudioBuffer>();
   alSourcei(source, AL_BUFFER, ALint(buffer ? buffer->getALBuffer() : 0));
   // Channel and own volume are multiplied on the linear scale and converted once: 0.5 * 1.0 gives
   // table entry 64, a gain of 0.123.
   alSourcef(source, AL_GAIN, alxLinearToGain(channelVolume(desc.type) * desc.volume));
   alSourcei(source, AL_LOOPING, desc.isLooping ? AL_TRUE : AL_FALSE);
   alSourcef(source, AL_PITCH, 1.0f);
   alSourcei(source, AL_CONE_INNER_ANGLE, desc.coneInsideAngle);
   alSourcei(source, AL_CONE_OUTER_ANGLE, desc.coneOutsideAngle);
   alSourcef(source, AL_CONE_OUTER_GAIN, desc.coneOutsideVolume);
   if (position) {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(source, AL_POSITION, position->x, position->y, position->z);
      alSource3f(source, AL_DIRECTION, desc.coneVector.x, desc.coneVector.y, desc.coneVector.z);
   }
   else {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      // Relative to the listener, so the sound keeps one unit away and is not affected by where
      // the listener moves.
      alSource3f(source, AL_POSITION, 0.0f, 0.0f, 1.0f);
   }
   alSourcef(source, AL_REFERENCE_DISTANCE, desc.referenceDistance);
   alSourcef(source, AL_MAX_DISTANCE, desc.maxDistance);
}

// The stream counterpart of applyDescription. The caller must have set mSource, mDescription and
// mPosition; the gain and placement then go to that source.
void startStream(AudioStreamSource* stream)
{
   stream->initStream();
   const ALuint source = stream->mSource;
   const AudioDescriptionRecord& desc = stream->mDescription;
   alSourcef(source, AL_GAIN, alxLinearToGain(channelVolume(desc.type) * desc.volume));
   alSourcef(source, AL_PITCH, 1.0f);
   alSourcei(source, AL_CONE_INNER_ANGLE, desc.coneInsideAngle);
   alSourcei(source, AL_CONE_OUTER_ANGLE, desc.coneOutsideAngle);
   alSourcef(source, AL_CONE_OUTER_GAIN, desc.coneOutsideVolume);
   if (desc.is3D) {
      alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(source, AL_POSITION, stream->mPosition.x, stream->mPosition.y, stream->mPosition.z);
      alSource3f(source, AL_DIRECTION, desc.coneVector.x, desc.coneVector.y, desc.coneVector.z);
   }
   else {
      // Stored too, so the stream's own position agrees with what the source was given.
      stream->mPosition.set(0.0f, 0.0f, 1.0f);
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(source, AL_POSITION, 0.0f, 0.0f, 1.0f);
   }
   alSourcef(source, AL_REFERENCE_DISTANCE, desc.referenceDistance);
   alSourcef(source, AL_MAX_DISTANCE, desc.maxDistance);
}

/// Scores every slot from OpenAL's view of it; unless `sourcesOnly`, also the
/// loops and streams that have been off their source long enough to return.
void updateScores(bool sourcesOnly)
{
   const Point3F listener = listenerPosition();
   for (U32 i = 0; i < sSlotCount; i++) {
      Slot& slot = sSlots[i];
      if (!slot.handle) {
         slot.score = 0.0f;
         continue;
      }
      // The same product as the score of a new sound, so the two can be compared when a slot is
      // contested.
      slot.score = channelVolume(slot.type) * slot.volume;
      ALint relative = AL_FALSE;
      alGetSourcei(slot.source, AL_SOURCE_RELATIVE, &relative);
      // A source relative to the listener has no distance to fade over and keeps its full score.
      if (relative == AL_FALSE) {
         Point3F position(0.0f, 0.0f, 0.0f);
         F32 referenceDistance = 0.0f, maxDistance = 1.0f;
         // Writes three floats from x on, which relies on x, y and z lying next to each other in
         // Point3F.
         alGetSourcefv(slot.source, AL_POSITION, &position.x);
         alGetSourcef(slot.source, AL_REFERENCE_DISTANCE, &referenceDistance);
         alGetSourcef(slot.source, AL_MAX_DISTANCE, &maxDistance);
         slot.score *= distanceAttenuation(listener, position, referenceDistance, maxDistance);
      }
   }
   // Creation needs current scores for the slots alone; the waiting sounds are compared in
   // alxUpdate.
   if (sourcesOnly)
      return;

   const U32 now = tickCount();
   // Works from the stored description, since a sound without a source has nothing to ask OpenAL
   // about.
   auto rescore = [&](const AudioDescriptionRecord& desc, const Point3F& position, F32& score) {
      score = desc.volume;
      if (desc.is3D)
         score *= distanceAttenuation(listener, position, desc.referenceDistance, desc.maxDistance);
      score *= channelVolume(desc.type);
   };
   for (LoopRecord* record : sLoops)
      if ((record->handle & NotStarted) && now - record->cullTime >= U32(Audio::CullRestartDelay))
         rescore(record->description, record->position, record->score);
   for (AudioStreamSource* stream : sStreams)
      if ((stream->mHandle & NotStarted) && now - stream->mCullTime >= U32(Audio::CullRestartDelay))
         rescore(stream->mDescription, stream->mPosition, stream->mScore);
}

/// Takes the slot of the quietest sound below `score`; -1 when there is none.
S32 stealSlot(F32 score)
{
   // Clears an old error so that it is not blamed on the calls that follow.
   alGetError();
   S32 victim = -1;
   for (U32 i = 0; i < sSlotCount; i++)
      if (sSlots[i].score < score && (victim < 0 || sSlots[i].score < sSlots[victim].score))
         victim = S32(i);
   if (victim < 0)
      return -1;

   Slot& slot = sSlots[victim];
   // Read before the records are changed. A sound that was playing must come back by itself,
   // whereas one that was merely prepared must wait for its play.
   const bool started = !(slot.handle & NotStarted);
   if (LoopRecord* record = findIn(sLoops, slot.handle)) {
      if (!started)
         sLoopsInactive.push_back(record);
      else {
         // The flag tells the rest of the code that the loop has no running source; cullTime
         // starts the delay before it may compete again, which keeps two sounds from swapping a
         // source on every update.
         record->handle |= NotStarted;
         record->cullTime = tickCount();
         sLoopsCulled.push_back(record);
      }
   }
   if (AudioStreamSource* stream = findIn(sStreams, slot.handle)) {
      // The stream gives up its buffers with its source, which the next
      // sound owns from now on.
      stream->freeStream();
      stream->mSource = 0;
      if (!started)
         sStreamsInactive.push_back(stream);
      else {
         stream->mHandle |= NotStarted;
         stream->mCullTime = tickCount();
         sStreamsCulled.push_back(stream);
      }
   }
   alSourceStop(slot.source);
   // A one-shot has no record, so this is its end: its handle no longer finds anything.
   clearSlot(slot);
   return victim;
}

/// A slot for a sound of this score: a free one, else a stolen one; -1 when neither.
S32 slotFor(F32 score)
{
   S32 slot = findFreeSlot();
   return slot >= 0 ? slot : stealSlot(score);
}

bool byScore(const LoopRecord* a, const LoopRecord* b)
{
   // Loudest first. The strict comparison is what stable_sort requires, and equal scores keep
   // their order in the list.
   return a->score > b->score;
}

bool streamByScore(const AudioStreamSource* a, const AudioStreamSource* b)
{
   return a->mScore > b->mScore;
}

// The inverse distance model set in alxOpen fades without reaching zero, so positional sounds
// beyond their maximum distance are silenced here. The gain is written on both sides of the limit,
// which brings a sound back when it comes within range.
void updateMaxDistance()
{
   const Point3F listener = listenerPosition();
   for (U32 i = 0; i < sSlotCount; i++) {
      Slot& slot = sSlots[i];
      if (!slot.handle)
         continue;
      ALint relative = AL_FALSE;
      alGetSourcei(slot.source, AL_SOURCE_RELATIVE, &relative);
      if (relative != AL_FALSE)
         continue;
      Point3F position(0.0f, 0.0f, 0.0f);
      F32 maxDistance = 0.0f;
      alGetSourcefv(slot.source, AL_POSITION, &position.x);
      alGetSourcef(slot.source, AL_MAX_DISTANCE, &maxDistance);
      const F32 distance = (position - listener).len();
      const F32 gain = distance > maxDistance ? 0.0f : alxLinearToGain(channelVolume(slot.type) * slot.volume);
      alSourcef(slot.source, AL_GAIN, gain);
   }
}

// Runs before new sources are handed out, so that updateLoops and updateStreams find the freed
// slots without stealing.
void freeFinishedSources()
{
   for (U32 i = 0; i < sSlotCount; i++) {
      Slot& slot = sSlots[i];
      // A stream that has not been played is idle on purpose and keeps its source.
      if (!slot.handle || (slot.handle & StreamNotPlayed))
         continue;
      ALint state = 0;
      alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
      if (state == AL_PLAYING)
         continue;

      LoopRecord* record = findIn(sLoops, slot.handle);
      if (slot.handle & NotStarted) {
         // Not played in the frame it was made: a loop waits for its play
         // among the loops that never had a source. A one-shot keeps its
         // source until it is played or stopped (a louder sound may still
         // take it), so a script may prepare a sound and play it later.
         if (!record)
            continue;
         // Guards against listing the record twice, as releaseLoop removes one entry per list.
         if (!findIn(sLoopsInactive, record->handle))
            sLoopsInactive.push_back(record);
         clearSlot(slot);
         continue;
      }
      if (AudioStreamSource* stream = findIn(sStreams, slot.handle)) {
         // A stream that ran dry before its data ended keeps its source and
         // plays on once refilled; one that played out lets the source go
         // for good and never touches it again.
         if (!stream->isPlayedOut())
            continue;
         stream->freeStream();
         stream->mSource = 0;
         // It is put in no waiting list, so updateStreams will not restart it, and NotStarted
         // keeps its buffers from being refilled. The object remains for queries until
         // alxStopSource.
         stream->bFinished = true;
         stream->mHandle |= NotStarted;
      }
      // A started loop whose source is no longer playing has not been stopped by its owner, so it
      // goes back to waiting for a source.
      if (record && !(record->handle & NotStarted)) {
         record->handle |= NotStarted;
         sLoopsCulled.push_back(record);
      }
      clearSlot(slot);
   }
}

void updateLoops()
{
   // Static to reuse its memory. A copy is needed because the loop below changes sLoopsCulled,
   // both directly and when stealSlot adds a displaced loop.
   static Vector<LoopRecord*> candidates;
   candidates.clear();
   listenerPosition();
   const U32 now = tickCount();
   for (LoopRecord* record : sLoopsCulled)
      if (record->score > 0.1f && now - record->cullTime >= U32(Audio::CullRestartDelay))
         candidates.push_back(record);
   std::stable_sort(candidates.begin(), candidates.end(), byScore);

   for (LoopRecord* record : candidates) {
      const S32 index = slotFor(record->score);
      // The rest are no louder, so they would find no slot either. For the same reason a later
      // candidate cannot take the slot an earlier one has just won.
      if (index < 0)
         break;
      if (!record->buffer) {
         releaseLoop(record);
         continue;
      }
      removeFrom(sLoopsCulled, record);
      Slot& slot = sSlots[index];
      // Still carries NotStarted, without which alxPlayHandle would take the sound for a running
      // one and not start the source.
      slot.handle = record->handle;
      slot.buffer = record->buffer;
      slot.score = record->score;
      slot.volume = record->description.volume;
      slot.type = record->description.type;
      slot.environment = record->environment;
      alGetError();
      applyDescription(slot, record->description, record->description.is3D ? &record->position : nullptr);
      // The slot already holds this handle, so the call ends in its slot branch and does not
      // re-enter updateLoops, which would clear the candidates in mid-loop.
      alxPlayHandle(record->handle);
   }
}

void updateStreams()
{
   for (U32 i = 0; i < sStreams.size(); i++)
      if (!(sStreams[i]->mHandle & NotStarted))
         sStreams[i]->updateBuffers();

   static Vector<AudioStreamSource*> candidates;
   candidates.clear();
   listenerPosition();
   const U32 now = tickCount();
   for (AudioStreamSource* stream : sStreamsCulled)
      if (stream->mScore > 0.1f && now - stream->mCullTime >= U32(Audio::CullRestartDelay))
         candidates.push_back(stream);
   std::stable_sort(candidates.begin(), candidates.end(), streamByScore);

   for (AudioStreamSource* stream : candidates) {
      // A stolen slot serves the stream as a free one would: the stream won it.
      const S32 index = slotFor(stream->mScore);
      if (index < 0)
         break;
      removeFrom(sStreamsCulled, stream);
      Slot& slot = sSlots[index];
      // Must come before startStream, which sends its settings to mSource. The old source was
      // given up when the stream was displaced.
      stream->mSource = slot.source;
      startStream(stream);
      // Taken over with NotStarted set, so that alxPlayHandle below starts the source and clears
      // the flag in both places.
      slot.handle = stream->mHandle;
      slot.score = stream->mScore;
      slot.volume = stream->mDescription.volume;
      slot.type = stream->mDescription.type;
      slot.environment = stream->mEnvironment;
      alGetError();
      alxPlayHandle(stream->mHandle);
   }
}

/// The loop record or stream of a sound, whether or not it has a source.
LoopRecord* loopOf(AudioHandle handle)
{
   // The Looping bit in the handle decides whether to search at all, so callers must pass the
   // handle as they received it.
   return (handle & Looping) ? findIn(sLoops, handle) : nullptr;
}

AudioStreamSource* streamOf(AudioHandle handle)
{
   return (handle & Streaming) ? findIn(sStreams, handle) : nullptr;
}
}

// --------------------------------------------------------------------------
// Lock, enums, volume conversions
// --------------------------------------------------------------------------
Audio::Lock::Lock()
{
   // Public functions call each other with the lock held, as alxOpen calls alxClose, so the mutex
   // must let its owner lock it again.
   Mutex::lock(lockObject());
}

Audio::Lock::~Lock()
{
   Mutex::unlock(lockObject());
}

U32 Audio::getHandleCounter()
{
   Lock lock;
   return sHandleCounter;
}

void Audio::setHandleCounter(U32 counter)
{
   Lock lock;
   // The next sound gets the number after this one; nextHandle masks it to the range of Number.
   sHandleCounter = counter;
}

S32 Audio::getEnum(const char* name, U32 uses)
{
   if (!name)
      return -1;
   for (const EnumName& entry : kEnumNames)
      if (!Str::compareNoCase(entry.name, name) && (entry.uses & uses) == uses)
         return entry.value;
   return -1;
}

F32 alxLinearToGain(F32 value)
{
   if (value <= 0.0f)
      return 0.0f;
   if (value >= 1.0f)
      return 1.0f;
   // The tests above keep the index within 0 to 127. For example 0.9 * 128 = 115.2 reads entry
   // 115, a gain of 0.41.
   return kLinearVolumeTable[S32(value * 128.0f)];
}

F32 alxGainToLinear(F32 gain)
{
   if (gain <= 0.0f)
      return 0.0f;
   if (gain >= 1.0f)
      return 1.0f;
   // Halves the range until the entry is found or the range is one wide, ending on the last entry
   // not above gain. For 0.5 the probes are 64, 96, 112, 120, 116, 118 and 117, which matches;
   // 0.55 ends on 117 too.
   S32 low = 0, high = 128, probe = 64;
   for (;;) {
      if (kLinearVolumeTable[probe] == gain)
         break;
      if (kLinearVolumeTable[probe] < gain)
         low = probe;
      else
         high = probe;
      const S32 next = low + (high - low) / 2;
      // The midpoint no longer moves, so low and high are neighbours and probe is low.
      if (next == probe)
         break;
      probe = next;
   }
   // One step is 1/128, so entry 117 gives 0.9140625. A gain below the first step gives 0.
   return F32(probe) * 0.0078125f;
}

// --------------------------------------------------------------------------
// Opening and closing
// --------------------------------------------------------------------------
bool alxOpen()
{
   Audio::Lock lock;
   // Opening again starts from nothing: earlier sounds, sources and the old device are dropped
   // first.
   alxClose();
   if (!bindOpenAL())
      return false;
   sDevice = openDefaultALDevice();
   if (!sDevice) {
      Con::warnf("No sound device found: the game plays without sound.");
      return false;
   }
   sContext = alcCreateContext(sDevice, nullptr);
   if (!sContext)
      return false;
   alcMakeContextCurrent(sContext);
   // Clears any earlier error, since the loop below judges alGenSources by the error state.
   alGetError();

   ALuint sources[Audio::MaxSources] = {};
   U32 count = Audio::MaxSources;
   // A failed alGenSources makes no sources, so it is tried with one fewer until the device
   // agrees. If 20 is its limit, the count comes down to 20 and stays there for the session.
   for (; count; --count) {
      alGenSources(ALsizei(count), sources);
      if (alGetError() == AL_NO_ERROR)
         break;
   }
   if (!count) {
      // Without a single source nothing could play, so the context and device are given back.
      alxClose();
      return false;
   }
   sSlotCount = count;
   for (U32 i = 0; i < count; i++) {
      sSlots[i].source = sources[i];
      sSlots[i].handle = NULL_AUDIOHANDLE;
      sSlots[i].score = 0.0f;
   }
   for (F32& volume : sChannelVolume)
      volume = 1.0f;
   alGetError();
   alEnable(AL_DISTANCE_MODEL);
   // Gives the audible fade with distance. The scores use the straight line of distanceAttenuation
   // instead, which does reach 0.
   alDistanceModel(AL_INVERSE_DISTANCE);
   alxListenerfValue(AL_GAIN_LINEAR, 1.0f);
   return true;
}

// Takes everything down in dependency order: sounds, sources, buffers, context, device and finally
// the library binding. It may run when nothing is open, since the counts and pointers are then
// empty.
void alxClose()
{
   Audio::Lock lock;
   // This moves the loop records into the pool, so they are deleted from there below.
   alxStopAllSources();
   for (LoopRecord* record : sLoops)
      delete record;
   for (LoopRecord* record : sLoopPool)
      delete record;
   sLoops.clear();
   sLoopsInactive.clear();
   sLoopsCulled.clear();
   sLoopPool.clear();
   ALuint sources[Audio::MaxSources];
   for (U32 i = 0; i < Audio::MaxSources; i++) {
      sSlots[i].buffer.unlock();
      sSlots[i].handle = NULL_AUDIOHANDLE;
      sSlots[i].environment = nullptr;
      // The ids are gathered before they are zeroed; the first sSlotCount of them are the real
      // ones.
      sources[i] = sSlots[i].source;
      sSlots[i].source = 0;
   }
   if (sSlotCount)
      alDeleteSources(ALsizei(sSlotCount), sources);
   sSlotCount = 0;
   // Buffers belong to the device: their ids mean nothing once it closes.
   AudioBuffer::releaseAll();
   if (sContext) {
      // A context must not be current when it is destroyed.
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(sContext);
      sContext = nullptr;
   }
   if (sDevice) {
      alcCloseDevice(sDevice);
      sDevice = nullptr;
   }
   unbindOpenAL();
}

bool alxIsOpen()
{
   Audio::Lock lock;
   return sContext != nullptr;
}

// --------------------------------------------------------------------------
// Creating, playing and stopping
// --------------------------------------------------------------------------
AudioHandle alxCreateSourceFromData(const AudioDescriptionRecord* desc, const char* fileName, const MatrixF* transform,
                                    AudioSampleEnvironment* env)
{
   // Works out the score, finds a slot, then fills it and makes the loop record or stream. Held
   // throughout, so no other thread can take the slot between finding and filling it. Returns 0 on
   // failure, and otherwise the handle of a sound that still has to be played.
   Audio::Lock lock;
   if (!sContext || !desc || !fileName || !fileName[0])
      return NULL_AUDIOHANDLE;

   Point3F position(0.0f, 0.0f, 0.0f), direction(0.0f, 1.0f, 0.0f);
   if (transform) {
      position = transform->getPosition();
      // Column 1 is the transform's y axis, matching the default direction above.
      direction = transform->getColumn3(1);
   }
   F32 score = desc->volume;
   if (transform && desc->is3D)
      score *= distanceAttenuation(listenerPosition(), position, desc->referenceDistance, desc->maxDistance);

   // Must precede the direct reads of sChannelVolume below, which do no range check.
   if (U32(desc->type) >= U32(Audio::NumChannels))
      return NULL_AUDIOHANDLE;
   const bool looping = desc->isLooping;
   const bool oneShot = !looping && !desc->isStreaming;
   // A one-shot that cannot be heard now would be over before that changes, so it is not made. A
   // loop passes, because it may become audible later.
   if (oneShot && sChannelVolume[desc->type] == 0.0f)
      return NULL_AUDIOHANDLE;
   // For example volume 0.8, halfway between the two distances and a channel at 0.5 give 0.8 * 0.5
   // * 0.5 = 0.2.
   score *= sChannelVolume[desc->type];
   if (oneShot && score <= 0.05f)
      return NULL_AUDIOHANDLE;

   // Music too long to hold decoded plays as a stream, whatever the
   // description says, rather than cut short; the stream reads the file
   // found, an ".ogg" where a ".wav" was named.
   bool streaming = desc->isStreaming;
   const char* streamName = fileName;
   if (!streaming) {
      ResourceHandle file = AudioBuffer::find(fileName);
      AudioBuffer* buffer = file.get<AudioBuffer>();
      if (buffer && buffer->playsAsStream()) {
         streaming = true;
         streamName = buffer->getFilename();
      }
   }

   S32 index = -1;
   // A quiet sound does not even take a free slot; a loop then waits as a bare record.
   if (score > 0.05f) {
      index = findFreeSlot();
      if (index < 0) {
         // Sounds and listener have moved since the last update, and stealSlot compares stored
         // scores.
         updateScores(true);
         index = stealSlot(score);
      }
   }

   auto fillLoop = [&](LoopRecord* record, AudioHandle handle, const ResourceHandle& buffer) {
      record->handle = handle;
      record->buffer = buffer;
      record->description = *desc;
      record->score = score;
      record->environment = env;
      if (transform) {
         record->position = position;
         record->direction = direction;
      }
   };

   if (index < 0) {
      // Without a source a loop still waits for one; anything else is not
      // made, and a sound loud enough to be heard says why.
      if (!looping || streaming) {
         if (score > 0.05f) {
            SoundRefusal refusal;
            refusal.set("not made (all %u sources play sounds at least as loud)", sSlotCount);
            refusal.report(fileName);
         }
         return NULL_AUDIOHANDLE;
      }
      ResourceHandle buffer = AudioBuffer::findPlayable(fileName);
      if (!buffer)
         return NULL_AUDIOHANDLE;
      LoopRecord* record = takeLoopRecord();
      fillLoop(record, nextHandle() | Looping | NotStarted, buffer);
      sLoops.push_back(record);
      // Not in sLoopsCulled, or updateLoops would start it before anyone played it.
      sLoopsInactive.push_back(record);
      return record->handle & Returned;
   }

   Slot& slot = sSlots[index];
   alGetError();
   ResourceHandle buffer;
   if (!streaming) {
      // Fetched before the slot gets its handle, so a failure returns with the slot still free.
      buffer = AudioBuffer::findPlayable(fileName);
      if (!buffer)
         return NULL_AUDIOHANDLE;
   }
   slot.handle = nextHandle() | NotStarted;
   slot.type = desc->type;
   slot.score = score;
   slot.environment = env;
   slot.volume = desc->volume;
   slot.buffer = buffer;

   if (!streaming)
      applyDescription(slot, *desc, desc->is3D && transform ? &position : nullptr);

   if (looping && !streaming) {
      slot.handle |= Looping;
      LoopRecord* record = takeLoopRecord();
      // The record gets the slot's full handle, Looping and NotStarted included, so both sides
      // start with the same flags.
      fillLoop(record, slot.handle, buffer);
      sLoops.push_back(record);
   }

   if (streaming) {
      // StreamNotPlayed keeps freeFinishedSources from treating the idle source as one that has
      // ended.
      slot.handle |= Streaming | StreamNotPlayed;
      AudioStreamSource* stream = AudioStreamSourceFactory::create(streamName);
      if (!stream) {
         SoundRefusal refusal;
         refusal.set("not supported (not a .wav or .ogg file)");
         refusal.report(fileName);
         // The slot already has its handle, so it must be cleared or it would stay taken by a
         // sound that does not exist.
         clearSlot(slot);
         return NULL_AUDIOHANDLE;
      }
      stream->mHandle = slot.handle;
      stream->mSource = slot.source;
      stream->mDescription = *desc;
      stream->mScore = score;
      stream->mEnvironment = env;
      if (transform) {
         stream->mPosition = position;
         stream->mDirection = direction;
      }
      startStream(stream);
      // A file that gives no sound makes no sound: an OpenAL failure alone
      // leaves the stream to try again when it comes back.
      if (!stream->bReady && stream->mRefusal.isSet()) {
         stream->mRefusal.report(fileName);
         delete stream;
         clearSlot(slot);
         return NULL_AUDIOHANDLE;
      }
      // Listed once the start has been accepted, so a refused stream can be deleted without
      // searching the lists.
      sStreams.push_back(stream);
   }
   // The internal flag bits are masked off; the caller's handle does not change as the sound
   // starts or is culled.
   return slot.handle & Returned;
}

AudioHandle alxCreateSourceFromDescription(const AudioDescription* desc, const char* fileName, const MatrixF* transform,
                                           AudioSampleEnvironment* env)
{
   if (!desc)
      return NULL_AUDIOHANDLE;
   return alxCreateSourceFromData(&desc->getDescription(), fileName, transform, env);
}

AudioHandle alxCreateSourceFromProfile(const AudioProfile* profile, const MatrixF* transform)
{
   if (!profile || !profile->getDescription())
      return NULL_AUDIOHANDLE;
   return alxCreateSourceFromData(&profile->getDescription()->getDescription(), profile->getFilename(), transform,
                                  profile->getSampleEnvironment());
}

AudioHandle alxPlayHandle(AudioHandle handle)
{
   Audio::Lock lock;
   const S32 index = findSlot(handle);
   if (index >= 0) {
      Slot& slot = sSlots[index];
      // A sound that is already started is left alone, so a second play does not restart it from
      // the beginning.
      if (slot.handle & NotStarted) {
         const U32 clear = ~U32(NotStarted | StreamNotPlayed);
         // Flags are cleared on the record first and on the slot last; all copies must change
         // together, or updateScores and updateStreams would treat a running sound as waiting.
         if (LoopRecord* record = findIn(sLoops, slot.handle))
            record->handle &= clear;
         if (AudioStreamSource* stream = findIn(sStreams, slot.handle))
            stream->mHandle &= clear;
         slot.handle &= clear;
         alSourcePlay(slot.source);
      }
      return handle;
   }
   if (LoopRecord* record = findIn(sLoopsInactive, handle)) {
      removeFrom(sLoopsInactive, record);
      // Being played makes it eligible for a source. updateLoops tries at once, but the handle is
      // returned even if the loop is too quiet or finds no slot, since a later update may start
      // it.
      sLoopsCulled.push_back(record);
      updateLoops();
      return handle;
   }
   if (findIn(sLoopsCulled, handle)) {
      updateLoops();
      return handle;
   }
   return NULL_AUDIOHANDLE;
}

AudioHandle alxPlayProfile(const AudioProfile* profile, const MatrixF* transform)
{
   // Held over both steps, so that an update from another thread cannot move the unplayed sound
   // off its source in between.
   Audio::Lock lock;
   const AudioHandle handle = alxCreateSourceFromProfile(profile, transform);
   return handle ? alxPlayHandle(handle) : NULL_AUDIOHANDLE;
}

void alxStopSource(AudioHandle handle)
{
   Audio::Lock lock;
   if (!handle)
      return;
   const S32 index = findSlot(handle);
   if (index >= 0) {
      Slot& slot = sSlots[index];
      // A sound that was not started has nothing to stop, but its slot is still freed.
      if (!(slot.handle & NotStarted))
         alSourceStop(slot.source);
      clearSlot(slot);
   }
   // Looked up by the caller's handle and not by the slot's, which is 0 by now. This also reaches
   // sounds that had no source.
   if (LoopRecord* record = findIn(sLoops, handle))
      releaseLoop(record);
   if (AudioStreamSource* stream = findIn(sStreams, handle))
      releaseStream(stream);
}

void alxStopAllSources()
{
   Audio::Lock lock;
   // Sounds with a source go first; the loops below then catch the waiting ones. Each release
   // shortens its list, so they end.
   for (S32 i = S32(sSlotCount) - 1; i >= 0; i--)
      if (sSlots[i].handle)
         alxStopSource(sSlots[i].handle);
   while (sLoops.size())
      releaseLoop(sLoops.last());
   while (sStreams.size())
      releaseStream(sStreams.last());
}

bool alxIsPlayingHandle(AudioHandle handle)
{
   Audio::Lock lock;
   const S32 index = findSlot(handle);
   // A loop or stream waiting for a source counts as not playing.
   if (index < 0)
      return false;
   ALint state = 0;
   alGetSourcei(sSlots[index].source, AL_SOURCE_STATE, &state);
   return state == AL_PLAYING;
}

AudioStreamSource* alxFindAudioStreamSource(AudioHandle handle)
{
   Audio::Lock lock;
   // The lock ends with this call, and alxStopSource deletes the stream, so the pointer must not
   // be kept past that.
   return streamOf(handle);
}

F32 alxGetStreamPosition(AudioHandle handle)
{
   Audio::Lock lock;
   AudioStreamSource* stream = streamOf(handle);
   // -1 tells a handle that is no stream from a stream at its start, which may be at 0.
   return stream ? stream->GetElapsedTime() : -1.0f;
}

F32 alxGetStreamDuration(AudioHandle handle)
{
   Audio::Lock lock;
   AudioStreamSource* stream = streamOf(handle);
   return stream ? stream->GetTotalTime() : -1.0f;
}

void alxUpdate()
{
   Audio::Lock lock;
   if (!sContext)
      return;
   // The order matters: ended sounds give up their slots first, then scores are refreshed, and the
   // waiting loops and streams compete with those scores. Loops choose before streams.
   updateMaxDistance();
   freeFinishedSources();
   updateScores(false);
   updateLoops();
   updateStreams();
}

// --------------------------------------------------------------------------
// Parameters
// --------------------------------------------------------------------------
void alxSourcefValue(AudioHandle handle, ALenum param, F32 value)
{
   Audio::Lock lock;
   const S32 index = findSlot(handle);
   if (index >= 0) {
      Slot& slot = sSlots[index];
      ALenum slotParam = param;
      F32 slotValue = value;
      if (slotParam == AL_GAIN) {
         // Gains are turned into the linear scale first, so both forms share the path below: a
         // gain of 0.5 is kept as 0.914.
         slotValue = alxGainToLinear(slotValue);
         slotParam = AL_GAIN_LINEAR;
      }
      if (slotParam == AL_GAIN_LINEAR) {
         // Kept without the channel factor, so a later change of channel volume can be applied to
         // it afresh.
         slot.volume = slotValue;
         const F32 linear = std::clamp(slotValue * channelVolume(slot.type), 0.0f, 1.0f);
         alSourcef(slot.source, AL_GAIN, alxLinearToGain(linear));
      }
      else
         alSourcef(slot.source, slotParam, slotValue);
   }

   // The record is changed as well as the source, because it is what the sound is scored by and
   // restarted from once its source is gone.
   AudioDescriptionRecord* desc = nullptr;
   F32* pitch = nullptr;
   if (LoopRecord* record = loopOf(handle)) {
      desc = &record->description;
      pitch = &record->pitch;
   }
   else if (AudioStreamSource* stream = streamOf(handle)) {
      desc = &stream->mDescription;
      pitch = &stream->mPitch;
   }
   // A one-shot has no record, so the source was the one place to change.
   if (!desc)
      return;
   switch (param) {
   case AL_PITCH: *pitch = value; break;
   case AL_GAIN: desc->volume = alxGainToLinear(value); break;
   case AL_GAIN_LINEAR: desc->volume = value; break;
   case AL_REFERENCE_DISTANCE: desc->referenceDistance = value; break;
   case AL_MAX_DISTANCE: desc->maxDistance = value; break;
   case AL_CONE_OUTER_GAIN: desc->coneOutsideVolume = value; break;
   default: break;
   }
}

void alxSource3fValue(AudioHandle handle, ALenum param, F32 x, F32 y, F32 z)
{
   Audio::Lock lock;
   const S32 index = findSlot(handle);
   if (index >= 0) {
      const F32 values[3] = {x, y, z};
      // Goes to OpenAL as it is, so param must be one that takes three values.
      alSourcefv(sSlots[index].source, param, values);
   }
   Point3F* position = nullptr;
   Point3F* direction = nullptr;
   if (LoopRecord* record = loopOf(handle)) {
      position = &record->position;
      direction = &record->direction;
   }
   else if (AudioStreamSource* stream = streamOf(handle)) {
      position = &stream->mPosition;
      direction = &stream->mDirection;
   }
   // Other parameters are not remembered in the record.
   if (position && param == AL_POSITION)
      position->set(x, y, z);
   else if (direction && param == AL_DIRECTION)
      direction->set(x, y, z);
}

void alxSource3fValue(AudioHandle handle, ALenum param, const Point3F& value)
{
   alxSource3fValue(handle, param, value.x, value.y, value.z);
}

void alxSourceiValue(AudioHandle handle, ALenum param, S32 value)
{
   Audio::Lock lock;
   const S32 index = findSlot(handle);
   if (index >= 0)
      alSourcei(sSlots[index].source, param, value);
   AudioDescriptionRecord* desc = nullptr;
   if (LoopRecord* record = loopOf(handle))
      desc = &record->description;
   else if (AudioStreamSource* stream = streamOf(handle))
      desc = &stream->mDescription;
   // Just the cone angles are kept for a restart; other integers reach the current source alone.
   if (desc && param == AL_CONE_INNER_ANGLE)
      desc->coneInsideAngle = value;
   else if (desc && param == AL_CONE_OUTER_ANGLE)
      desc->coneOutsideAngle = value;
}

void alxSourceMatrixF(AudioHandle handle, const MatrixF* transform)
{
   if (!transform)
      return;
   Audio::Lock lock;
   const Point3F position = transform->getPosition();
   const Point3F direction = transform->getColumn3(1);
   const S32 index = findSlot(handle);
   if (index >= 0) {
      alSource3f(sSlots[index].source, AL_POSITION, position.x, position.y, position.z);
      alSource3f(sSlots[index].source, AL_DIRECTION, -direction.x, -direction.y, -direction.z);
   }
   if (LoopRecord* record = loopOf(handle)) {
      record->position = position;
      record->direction = direction;
   }
   else if (AudioStreamSource* stream = streamOf(handle)) {
      stream->mPosition = position;
      stream->mDirection = direction;
   }
}

F32 alxGetSourcefValue(AudioHandle handle, ALenum param)
{
   Audio::Lock lock;
   const S32 index = findSlot(handle);
   if (index >= 0) {
      const Slot& slot = sSlots[index];
      if (param == AL_GAIN)
         return alxLinearToGain(slot.volume);
      if (param == AL_GAIN_LINEAR)
         return slot.volume;
      F32 value = 0.0f;
      alGetSourcef(slot.source, param, &value);
      return value;
   }
   // Without a source the answer comes from the record, so a waiting loop reports what was last
   // set. An unknown handle gives 0.
   const AudioDescriptionRecord* desc = nullptr;
   F32 pitch = 1.0f;
   if (LoopRecord* record = loopOf(handle)) {
      desc = &record->description;
      pitch = record->pitch;
   }
   else if (AudioStreamSource* stream = streamOf(handle)) {
      desc = &stream->mDescription;
      pitch = stream->mPitch;
   }
   if (!desc)
      return 0.0f;
   switch (param) {
   case AL_PITCH: return pitch;
   case AL_GAIN: return alxLinearToGain(desc->volume);
   case AL_GAIN_LINEAR: return desc->volume;
   case AL_REFERENCE_DISTANCE: return desc->referenceDistance;
   case AL_MAX_DISTANCE: return desc->maxDistance;
   case AL_CONE_OUTER_GAIN: return desc->coneOutsideVolume;
   default: return 0.0f;
   }
}

void alxGetSource3fValue(AudioHandle handle, ALenum param, F32* x, F32* y, F32* z)
{
   Audio::Lock lock;
   // These zeros are the answer for an unknown handle or a parameter that the record does not
   // hold.
   F32 values[3] = {0.0f, 0.0f, 0.0f};
   const S32 index = findSlot(handle);
   if (index >= 0)
      alGetSourcefv(sSlots[index].source, param, values);
   else {
      const Point3F* position = nullptr;
      const Point3F* direction = nullptr;
      if (LoopRecord* record = loopOf(handle)) {
         position = &record->position;
         direction = &record->direction;
      }
      else if (AudioStreamSource* stream = streamOf(handle)) {
         position = &stream->mPosition;
         direction = &stream->mDirection;
      }
      const Point3F* from = param == AL_POSITION ? position : (param == AL_DIRECTION ? direction : nullptr);
      if (from) {
         values[0] = from->x;
         values[1] = from->y;
         values[2] = from->z;
      }
   }
   // Callers may pass null for parts they do not want.
   if (x)
      *x = values[0];
   if (y)
      *y = values[1];
   if (z)
      *z = values[2];
}

S32 alxGetSourceiValue(AudioHandle handle, ALenum param)
{
   Audio::Lock lock;
   const S32 index = findSlot(handle);
   if (index >= 0) {
      ALint value = 0;
      alGetSourcei(sSlots[index].source, param, &value);
      return value;
   }
   const AudioDescriptionRecord* desc = nullptr;
   bool looping = false;
   if (LoopRecord* record = loopOf(handle)) {
      desc = &record->description;
      // Having a loop record is proof enough; a stream may or may not loop and is asked.
      looping = true;
   }
   else if (AudioStreamSource* stream = streamOf(handle)) {
      desc = &stream->mDescription;
      looping = desc->isLooping;
   }
   if (!desc)
      return 0;
   switch (param) {
   case AL_CONE_INNER_ANGLE: return desc->coneInsideAngle;
   case AL_CONE_OUTER_ANGLE: return desc->coneOutsideAngle;
   case AL_LOOPING: return looping ? 1 : 0;
   default: return 0;
   }
}

void alxListenerfValue(ALenum param, F32 value)
{
   Audio::Lock lock;
   // AL_GAIN_LINEAR is resolved to AL_GAIN here, so OpenAL is given a plain gain.
   if (param == AL_GAIN_LINEAR)
      alListenerf(AL_GAIN, alxLinearToGain(value));
   else
      alListenerf(param, value);
}

F32 alxGetListenerfValue(ALenum param)
{
   Audio::Lock lock;
   F32 value = 0.0f;
   if (param == AL_GAIN_LINEAR) {
      alGetListenerf(AL_GAIN, &value);
      // The way back lands on a table step: a volume set as 0.3 became entry 38 and reads as
      // 38/128, about 0.297.
      return alxGainToLinear(value);
   }
   alGetListenerf(param, &value);
   return value;
}

// --------------------------------------------------------------------------
// Channels and buffers
// --------------------------------------------------------------------------
F32 alxGetChannelVolume(U32 channel)
{
   Audio::Lock lock;
   return channel < U32(Audio::NumChannels) ? sChannelVolume[channel] : 0.0f;
}

bool alxSetChannelVolume(U32 channel, F32 volume)
{
   Audio::Lock lock;
   if (channel >= U32(Audio::NumChannels))
      return false;
   // Stored before the next call, which reads it to update the sounds now playing on this channel.
   sChannelVolume[channel] = std::clamp(volume, 0.0f, 1.0f);
   alxSetChannelVolumeValue(channel);
   return true;
}

void alxSetChannelVolumeValue(U32 channel)
{
   Audio::Lock lock;
   if (channel >= U32(Audio::NumChannels))
      return;
   for (U32 i = 0; i < sSlotCount; i++) {
      Slot& slot = sSlots[i];
      if (!slot.handle || U32(slot.type) != channel)
         continue;
      ALint state = 0;
      alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING)
         continue;
      // Built from the slot's own volume and not from the current gain, so repeated changes do not
      // add up.
      const F32 linear = std::clamp(sChannelVolume[channel] * slot.volume, 0.0f, 1.0f);
      alSourcef(slot.source, AL_GAIN, alxLinearToGain(linear));
   }
}

F32 alxGetWaveLen(ALuint buffer)
{
   Audio::Lock lock;
   ALint frequency = 0, bits = 0, channels = 0, size = 0;
   alGetBufferi(buffer, AL_FREQUENCY, &frequency);
   alGetBufferi(buffer, AL_BITS, &bits);
   alGetBufferi(buffer, AL_CHANNELS, &channels);
   alGetBufferi(buffer, AL_SIZE, &size);
   // Length in milliseconds: bytes times 8 bits times 1000, over the bits per second. 176400 bytes
   // at 44100 Hz, 16 bits, 2 channels give 1000. The doubles keep the product from overflowing,
   // and the test avoids dividing by zero.
   if (frequency && bits && channels)
      return F32(F64(size) * 8000.0 / (F64(frequency) * F64(bits) * F64(channels)));
   Con::errorf("alxGetWaveLen: invalid buffer");
   return 0.0f;
}
