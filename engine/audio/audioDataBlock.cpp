/*
 * Registers four kinds of sound datablock with the console, stores their script fields and carries
 * them over the network. Scripts fill the fields through the console types, onAdd then checks or
 * corrects descriptions and profiles, and packData and unpackData move the values through a bit
 * stream. That stream has no field names, so each pack and unpack pair must use the same order,
 * ranges and bit widths. A profile refers to its description and sample environment by datablock
 * id, which limits what it may point at once it is networked. Profiles that ask for preloading
 * also share one list, which preloadAll walks once a device is open.
 */
#include "audio/audioDataBlock.h"

#include <algorithm>
#include <vector>

#include "audio/audioBuffer.h"
#include "base/log.h"
#include "core/bitStream.h"
#include "math/mathIO.h"
#include "script/lib/mathTypes.h"
#include "script/consoleTypes.h"
#include "script/scriptFiles.h"
#include "sim/simBase.h"

IMPLEMENT_CO_DATABLOCK_V1(AudioEnvironment);
IMPLEMENT_CO_DATABLOCK_V1(AudioSampleEnvironment);
IMPLEMENT_CO_DATABLOCK_V1(AudioDescription);
IMPLEMENT_CO_DATABLOCK_V1(AudioProfile);

// The registered size is that of the SimObjectPtr cell, because setPointer and getPointer cast the
// raw field address to exactly that type.
ConsoleDatablockType(AudioEnvironment, TypeAudioEnvironmentPtr, sizeof(SimObjectPtr<AudioEnvironment>),
                     "AudioEnvironment")
ConsoleDatablockType(AudioSampleEnvironment, TypeAudioSampleEnvironmentPtr,
                     sizeof(SimObjectPtr<AudioSampleEnvironment>), "AudioSampleEnvironment")
ConsoleDatablockType(AudioDescription, TypeAudioDescriptionPtr, sizeof(SimObjectPtr<AudioDescription>),
                     "AudioDescription")
ConsoleDatablockType(AudioProfile, TypeAudioProfilePtr, sizeof(SimObjectPtr<AudioProfile>), "AudioProfile")

// --------------------------------------------------------------------------
// Console types: a field text names a datablock of one class
// --------------------------------------------------------------------------
namespace
{
// Turns the text of a field into an object pointer by looking it up in Sim and testing its class.
// The cell at `dptr` must really be a SimObjectPtr<T>, since the cast from void* is unchecked.
template <class T>
void setPointer(void* dptr, S32 argc, const char** argv, const char* className)
{
   // Only a single value is accepted; with more, the field keeps its old object.
   if (argc != 1) {
      Con::printf("Cannot set multiple args to a single pointer.");
      return;
   }
   SimObjectPtr<T>& cell = *static_cast<SimObjectPtr<T>*>(dptr);
   // Cleared before the lookup, so a name that fails leaves the field empty instead of still
   // pointing at the previous object.
   cell = nullptr;
   // Empty text is the way to clear the field on purpose, so it ends here without a message.
   if (!argv[0][0])
      return;
   // The cast gives null both when nothing has that name and when the object is of another class,
   // so both cases end in the same message.
   if (T* object = dynamic_cast<T*>(Sim::findObject(argv[0])))
      cell = object;
   else
      Con::printf("Object '%s' is not a member of the '%s' data block class", argv[0], className);
}

// Reads the field back as the object's id, not its name; an empty field reads as empty text.
template <class T>
const char* getPointer(void* dptr)
{
   T* object = *static_cast<SimObjectPtr<T>*>(dptr);
   if (!object)
      return "";
   return Con::formatReturnBuffer(16, "%s", object->getIdString());
}

// ---- network packing ----
bool isNetworkedId(SimObjectId id)
{
   // Both ends of the range count as networked. AudioProfile sends ids as their distance from the
   // first one, so an id outside the range has no form on the wire.
   return id >= Sim::DataBlockObjectIdFirst && id <= Sim::DataBlockObjectIdLast;
}

// Sends the value as its distance from `min`. For example -2500 in the range -10000 to 0 goes out
// as 7500 of 10000.
void writeRangedS32(BitStream* stream, S32 value, S32 min, S32 max)
{
   // Without the clamp a value below `min` would give a negative difference, which becomes a huge
   // unsigned number.
   value = std::clamp(value, min, max);
   stream->writeRangedU32(U32(value - min), 0, U32(max - min));
}

// Undoes writeRangedS32 and must be given the same range: 7500 read with a `min` of -10000 gives
// -2500 again.
S32 readRangedS32(BitStream* stream, S32 min, S32 max)
{
   return S32(stream->readRangedU32(0, U32(max - min))) + min;
}

// The largest number that fits in `bits` bits, for example 255 for 8. The count must stay below
// 32, as a wider shift of a 32-bit value is undefined.
U32 maxForBits(U32 bits)
{
   return (1u << bits) - 1;
}

// Scales the value's place in the range to a whole number of `bits` bits, dropping the fraction.
// With 0.1 to 10 in 8 bits, 1.0 becomes 0.9 / 9.9 * 255 = 23.18, sent as 23. What arrives can
// therefore be lower than what was set, by up to one step of (max - min) / 255 here.
void writeRangedF32(BitStream* stream, F32 value, F32 min, F32 max, U32 bits)
{
   // Keeps the scaled result between 0 and the largest code, so it fits the bits written.
   value = std::clamp(value, min, max);
   stream->writeInt(S32(U32((value - min) / (max - min) * F32(maxForBits(bits)))), bits);
}

// Maps the code back onto the range: 23 in 8 bits over 0.1 to 10 gives about 0.993 for a value
// sent as 1.0. Code 0 gives `min` itself, so a field resting at its lower limit arrives unchanged.
F32 readRangedF32(BitStream* stream, F32 min, F32 max, U32 bits)
{
   return min + F32(U32(stream->readInt(bits))) / F32(maxForBits(bits)) * (max - min);
}

// The names that the "room" field of AudioEnvironment takes in script, with the numbers stored and
// sent for them: "CAVE" is kept as 8. A number above 31 would not fit the 5 bits that packData
// gives it.
const EnumTable::Enums kRoomEnums[] = {
   {0, "GENERIC"},      {1, "PADDEDCELL"},      {2, "ROOM"},       {3, "BATHROOM"},      {4, "LIVINGROOM"},
   {5, "STONEROOM"},    {6, "AUDITORIUM"},      {7, "CONCERTHALL"}, {8, "CAVE"},          {9, "ARENA"},
   {10, "HANGAR"},      {11, "CARPETEDHALLWAY"}, {12, "HALLWAY"},   {13, "STONECORRIDOR"}, {14, "ALLEY"},
   {15, "FOREST"},      {16, "CITY"},           {17, "MOUNTAINS"}, {18, "QUARRY"},        {19, "PLAIN"},
   {20, "PARKINGLOT"},  {21, "SEWERPIPE"},      {22, "UNDERWATER"}, {23, "DRUGGED"},       {24, "DIZZY"},
   {25, "PSYCHOTIC"},
};
// The count is given by hand and must follow the number of rows above.
const EnumTable kRoomTable(26, kRoomEnums);
}

// The class given to the templates here, and in the accessors that follow, must be the one
// registered for the type, or the field's memory would be read as the wrong pointer type.
ConsoleSetType(TypeAudioEnvironmentPtr)
{
   setPointer<AudioEnvironment>(dptr, argc, argv, "AudioEnvironment");
}

ConsoleGetType(TypeAudioEnvironmentPtr)
{
   return getPointer<AudioEnvironment>(dptr);
}

ConsoleSetType(TypeAudioSampleEnvironmentPtr)
{
   setPointer<AudioSampleEnvironment>(dptr, argc, argv, "AudioSampleEnvironment");
}

ConsoleGetType(TypeAudioSampleEnvironmentPtr)
{
   return getPointer<AudioSampleEnvironment>(dptr);
}

ConsoleSetType(TypeAudioDescriptionPtr)
{
   setPointer<AudioDescription>(dptr, argc, argv, "AudioDescription");
}

ConsoleGetType(TypeAudioDescriptionPtr)
{
   return getPointer<AudioDescription>(dptr);
}

ConsoleSetType(TypeAudioProfilePtr)
{
   setPointer<AudioProfile>(dptr, argc, argv, "AudioProfile");
}

ConsoleGetType(TypeAudioProfilePtr)
{
   return getPointer<AudioProfile>(dptr);
}

// --------------------------------------------------------------------------
// AudioEnvironment
// --------------------------------------------------------------------------
AudioEnvironment::AudioEnvironment()
   : mUseRoom(true), mRoom(0), mRoomHF(0), mReflections(0), mReverb(0), mRoomRolloffFactor(0.1f),
     mDecayTime(0.1f), mDecayHFRatio(0.1f), mReflectionsDelay(0.0f), mReverbDelay(0.0f), mRoomVolume(0),
     mEffectVolume(0.0f), mDamping(0.0f), mEnvironmentSize(10.0f), mEnvironmentDiffusion(1.0f),
     mAirAbsorption(0.0f), mFlags(0)
{
}

void AudioEnvironment::declareFields()
{
   Parent::declareFields();
   addField("useRoom", TypeBool, Offset(mUseRoom, AudioEnvironment));
   // Stored as a plain number but written in script by name, through kRoomTable.
   addField("room", TypeEnum, Offset(mRoom, AudioEnvironment), 1, &kRoomTable);
   addField("roomHF", TypeS32, Offset(mRoomHF, AudioEnvironment));
   addField("reflections", TypeS32, Offset(mReflections, AudioEnvironment));
   addField("reverb", TypeS32, Offset(mReverb, AudioEnvironment));
   addField("roomRolloffFactor", TypeF32, Offset(mRoomRolloffFactor, AudioEnvironment));
   addField("decayTime", TypeF32, Offset(mDecayTime, AudioEnvironment));
   addField("decayHFRatio", TypeF32, Offset(mDecayHFRatio, AudioEnvironment));
   addField("reflectionsDelay", TypeF32, Offset(mReflectionsDelay, AudioEnvironment));
   addField("reverbDelay", TypeF32, Offset(mReverbDelay, AudioEnvironment));
   addField("roomVolume", TypeS32, Offset(mRoomVolume, AudioEnvironment));
   addField("effectVolume", TypeF32, Offset(mEffectVolume, AudioEnvironment));
   addField("damping", TypeF32, Offset(mDamping, AudioEnvironment));
   addField("environmentSize", TypeF32, Offset(mEnvironmentSize, AudioEnvironment));
   addField("environmentDiffusion", TypeF32, Offset(mEnvironmentDiffusion, AudioEnvironment));
   addField("airAbsorption", TypeF32, Offset(mAirAbsorption, AudioEnvironment));
   addField("flags", TypeS32, Offset(mFlags, AudioEnvironment));
}

// Sends either a room number alone or the whole set of parameters, never both. Any change here
// needs the same change in unpackData, because one differing width shifts every value read after
// it.
void AudioEnvironment::packData(BitStream* stream)
{
   Parent::packData(stream);
   // writeFlag hands back the flag it wrote, so the branch taken here is the one the reader will
   // take.
   if (stream->writeFlag(mUseRoom)) {
      // Five bits hold 0 to 31, enough for the rooms numbered 0 to 25.
      stream->writeInt(mRoom, 5);
      return;
   }
   // From here on values outside the given limits are cut to them, so the receiver may hold a
   // different number from the one set in script.
   writeRangedS32(stream, mRoomHF, -10000, 0);
   writeRangedS32(stream, mReflections, -10000, 10000);
   writeRangedS32(stream, mReverb, -10000, 2000);
   writeRangedF32(stream, mRoomRolloffFactor, 0.1f, 10.0f, 8);
   writeRangedF32(stream, mDecayTime, 0.1f, 20.0f, 8);
   writeRangedF32(stream, mDecayHFRatio, 0.1f, 20.0f, 8);
   // The short delays get steps fine enough for their small range: 0.3 over 511 codes is about
   // 0.0006 a step.
   writeRangedF32(stream, mReflectionsDelay, 0.0f, 0.3f, 9);
   writeRangedF32(stream, mReverbDelay, 0.0f, 0.1f, 7);
   writeRangedS32(stream, mRoomVolume, -10000, 0);
   writeRangedF32(stream, mEffectVolume, 0.0f, 1.0f, 8);
   writeRangedF32(stream, mDamping, 0.0f, 2.0f, 9);
   writeRangedF32(stream, mEnvironmentSize, 1.0f, 100.0f, 10);
   writeRangedF32(stream, mEnvironmentDiffusion, 0.0f, 1.0f, 8);
   writeRangedF32(stream, mAirAbsorption, -100.0f, 0.0f, 10);
   // Six bits carry flag values from 0 to 63.
   stream->writeInt(mFlags, 6);
}

void AudioEnvironment::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   mUseRoom = stream->readFlag();
   // With a room number the other parameters are not in the stream, so they keep whatever this
   // object already held, which is the constructor's values for a new one.
   if (mUseRoom) {
      mRoom = stream->readInt(5);
      return;
   }
   mRoomHF = readRangedS32(stream, -10000, 0);
   mReflections = readRangedS32(stream, -10000, 10000);
   mReverb = readRangedS32(stream, -10000, 2000);
   mRoomRolloffFactor = readRangedF32(stream, 0.1f, 10.0f, 8);
   mDecayTime = readRangedF32(stream, 0.1f, 20.0f, 8);
   mDecayHFRatio = readRangedF32(stream, 0.1f, 20.0f, 8);
   mReflectionsDelay = readRangedF32(stream, 0.0f, 0.3f, 9);
   mReverbDelay = readRangedF32(stream, 0.0f, 0.1f, 7);
   mRoomVolume = readRangedS32(stream, -10000, 0);
   mEffectVolume = readRangedF32(stream, 0.0f, 1.0f, 8);
   mDamping = readRangedF32(stream, 0.0f, 2.0f, 9);
   mEnvironmentSize = readRangedF32(stream, 1.0f, 100.0f, 10);
   mEnvironmentDiffusion = readRangedF32(stream, 0.0f, 1.0f, 8);
   mAirAbsorption = readRangedF32(stream, -100.0f, 0.0f, 10);
   mFlags = stream->readInt(6);
}

// --------------------------------------------------------------------------
// AudioSampleEnvironment
// --------------------------------------------------------------------------
AudioSampleEnvironment::AudioSampleEnvironment()
   : mDirect(0), mDirectHF(0), mRoom(0), mRoomHF(0), mObstruction(0.0f), mObstructionLFRatio(0.0f),
     mOcclusion(0.0f), mOcclusionLFRatio(0.0f), mOcclusionRoomRatio(0.0f), mRoomRolloff(0.0f),
     mAirAbsorption(0.0f), mOutsideVolumeHF(0), mFlags(0)
{
}

void AudioSampleEnvironment::declareFields()
{
   Parent::declareFields();
   addField("direct", TypeS32, Offset(mDirect, AudioSampleEnvironment));
   addField("directHF", TypeS32, Offset(mDirectHF, AudioSampleEnvironment));
   addField("room", TypeS32, Offset(mRoom, AudioSampleEnvironment));
   addField("obstruction", TypeF32, Offset(mObstruction, AudioSampleEnvironment));
   addField("obstructionLFRatio", TypeF32, Offset(mObstructionLFRatio, AudioSampleEnvironment));
   addField("occlusion", TypeF32, Offset(mOcclusion, AudioSampleEnvironment));
   addField("occlusionLFRatio", TypeF32, Offset(mOcclusionLFRatio, AudioSampleEnvironment));
   addField("occlusionRoomRatio", TypeF32, Offset(mOcclusionRoomRatio, AudioSampleEnvironment));
   addField("roomRolloff", TypeF32, Offset(mRoomRolloff, AudioSampleEnvironment));
   addField("airAbsorption", TypeF32, Offset(mAirAbsorption, AudioSampleEnvironment));
   addField("outsideVolumeHF", TypeS32, Offset(mOutsideVolumeHF, AudioSampleEnvironment));
   addField("flags", TypeS32, Offset(mFlags, AudioSampleEnvironment));
}

// Every value is sent each time, with no flag to leave any out, so the reader needs no branches.
// The ranges clamp here too, and the fractions lose precision: 1.0 in 0 to 10 with 9 bits is sent
// as 51 and read as about 0.998.
void AudioSampleEnvironment::packData(BitStream* stream)
{
   Parent::packData(stream);
   writeRangedS32(stream, mDirect, -10000, 1000);
   writeRangedS32(stream, mDirectHF, -10000, 0);
   writeRangedS32(stream, mRoom, -10000, 1000);
   writeRangedS32(stream, mRoomHF, -10000, 0);
   writeRangedF32(stream, mObstruction, 0.0f, 1.0f, 9);
   writeRangedF32(stream, mObstructionLFRatio, 0.0f, 1.0f, 8);
   writeRangedF32(stream, mOcclusion, 0.0f, 1.0f, 9);
   writeRangedF32(stream, mOcclusionLFRatio, 0.0f, 1.0f, 8);
   writeRangedF32(stream, mOcclusionRoomRatio, 0.0f, 10.0f, 9);
   writeRangedF32(stream, mRoomRolloff, 0.0f, 10.0f, 9);
   writeRangedF32(stream, mAirAbsorption, 0.0f, 10.0f, 9);
   writeRangedS32(stream, mOutsideVolumeHF, -10000, 0);
   // Three bits carry flag values from 0 to 7, fewer than the six of AudioEnvironment.
   stream->writeInt(mFlags, 3);
}

// Reads in the order of packData, including the room HF value that scripts cannot set; skipping it
// would misplace everything after it.
void AudioSampleEnvironment::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   mDirect = readRangedS32(stream, -10000, 1000);
   mDirectHF = readRangedS32(stream, -10000, 0);
   mRoom = readRangedS32(stream, -10000, 1000);
   mRoomHF = readRangedS32(stream, -10000, 0);
   mObstruction = readRangedF32(stream, 0.0f, 1.0f, 9);
   mObstructionLFRatio = readRangedF32(stream, 0.0f, 1.0f, 8);
   mOcclusion = readRangedF32(stream, 0.0f, 1.0f, 9);
   mOcclusionLFRatio = readRangedF32(stream, 0.0f, 1.0f, 8);
   mOcclusionRoomRatio = readRangedF32(stream, 0.0f, 10.0f, 9);
   mRoomRolloff = readRangedF32(stream, 0.0f, 10.0f, 9);
   mAirAbsorption = readRangedF32(stream, 0.0f, 10.0f, 9);
   mOutsideVolumeHF = readRangedS32(stream, -10000, 0);
   mFlags = stream->readInt(3);
}

// --------------------------------------------------------------------------
// AudioDescription
// --------------------------------------------------------------------------
void AudioDescription::declareFields()
{
   Parent::declareFields();
   // The fields write straight into the nested record, the same one that getDescription hands out,
   // so no copying step is needed after a script sets them.
   addField("volume", TypeF32, Offset(mDescription.volume, AudioDescription));
   addField("isLooping", TypeBool, Offset(mDescription.isLooping, AudioDescription));
   addField("isStreaming", TypeBool, Offset(mDescription.isStreaming, AudioDescription));
   addField("is3D", TypeBool, Offset(mDescription.is3D, AudioDescription));
   addField("referenceDistance", TypeF32, Offset(mDescription.referenceDistance, AudioDescription));
   addField("maxDistance", TypeF32, Offset(mDescription.maxDistance, AudioDescription));
   addField("coneInsideAngle", TypeS32, Offset(mDescription.coneInsideAngle, AudioDescription));
   addField("coneOutsideAngle", TypeS32, Offset(mDescription.coneOutsideAngle, AudioDescription));
   addField("coneOutsideVolume", TypeF32, Offset(mDescription.coneOutsideVolume, AudioDescription));
   addField("coneVector", TypePoint3F, Offset(mDescription.coneVector, AudioDescription));
   addField("environmentLevel", TypeF32, Offset(mDescription.environmentLevel, AudioDescription));
   addField("loopCount", TypeS32, Offset(mDescription.loopCount, AudioDescription));
   addField("minLoopGap", TypeS32, Offset(mDescription.minLoopGap, AudioDescription));
   addField("maxLoopGap", TypeS32, Offset(mDescription.maxLoopGap, AudioDescription));
   addField("type", TypeS32, Offset(mDescription.type, AudioDescription));
}

// Brings the record into usable ranges when the object is registered, correcting odd values
// silently instead of refusing the object. A field changed after that is not checked again here.
bool AudioDescription::onAdd()
{
   if (!Parent::onAdd())
      return false;
   AudioDescriptionRecord& d = mDescription;
   d.volume = std::clamp(d.volume, 0.0f, 1.0f);
   // Any negative count becomes -1, so that later code has a single negative value to deal with.
   if (d.loopCount < 0)
      d.loopCount = -1;
   d.maxLoopGap = std::max(d.maxLoopGap, d.minLoopGap);
   d.minLoopGap = std::max(0, d.minLoopGap);
   // Distances, cone and environment level are corrected only for 3D sounds; for others they stay
   // as the script left them, and packData does not send them.
   if (d.is3D) {
      d.referenceDistance = std::max(0.0f, d.referenceDistance);
      // The maximum must lie beyond the reference distance: a reference of 20 with a maximum of 10
      // gives a maximum of 20.01.
      if (d.maxDistance <= d.referenceDistance)
         d.maxDistance = d.referenceDistance + 0.01f;
      d.coneInsideAngle = std::clamp(d.coneInsideAngle, 0, 360);
      // The inner angle is clamped first because the outer one is raised to it: 90 inside with 45
      // outside gives 90 for both, and 400 outside becomes 360.
      d.coneOutsideAngle = std::max(std::min(d.coneOutsideAngle, 360), d.coneInsideAngle);
      d.coneOutsideVolume = std::clamp(d.coneOutsideVolume, 0.0f, 1.0f);
      // Made unit length because packData sends it with writeNormalVector, which carries a
      // direction and not a length.
      d.coneVector.normalize();
      d.environmentLevel = std::clamp(d.environmentLevel, 0.0f, 1.0f);
   }
   // A type outside the known channels falls back to channel 0, so it can be used as a channel
   // index.
   if (d.type < 0 || d.type >= Audio::NumChannels)
      d.type = 0;
   return true;
}

// Sends loop values only for looping sounds and spatial values only for 3D ones, each group behind
// its flag. Distances, loop values and the environment level go at full width, while volumes and
// angles are packed into few bits.
void AudioDescription::packData(BitStream* stream)
{
   Parent::packData(stream);
   const AudioDescriptionRecord& d = mDescription;
   stream->writeFloat(d.volume, 6);
   if (stream->writeFlag(d.isLooping)) {
      stream->write(d.loopCount);
      stream->write(d.minLoopGap);
      stream->write(d.maxLoopGap);
   }
   stream->writeFlag(d.isStreaming);
   if (stream->writeFlag(d.is3D)) {
      stream->write(d.referenceDistance);
      stream->write(d.maxDistance);
      // Nine bits reach 511, so angles up to the 360 that onAdd allows fit.
      stream->writeInt(d.coneInsideAngle, 9);
      stream->writeInt(d.coneOutsideAngle, 9);
      stream->writeFloat(d.coneOutsideVolume, 6);
      writeNormalVector(*stream, d.coneVector, 8);
      stream->write(d.environmentLevel);
   }
   // Only channels 0 to 7 travel: the wire keeps its 3 bits.
   stream->writeInt(d.type, 3);
}

// Mirrors packData group by group. A group whose flag is off is absent from the stream, and its
// members keep the values they had before the call.
void AudioDescription::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   AudioDescriptionRecord& d = mDescription;
   d.volume = stream->readFloat(6);
   d.isLooping = stream->readFlag();
   if (d.isLooping) {
      stream->read(&d.loopCount);
      stream->read(&d.minLoopGap);
      stream->read(&d.maxLoopGap);
   }
   d.isStreaming = stream->readFlag();
   d.is3D = stream->readFlag();
   if (d.is3D) {
      stream->read(&d.referenceDistance);
      stream->read(&d.maxDistance);
      d.coneInsideAngle = stream->readInt(9);
      d.coneOutsideAngle = stream->readInt(9);
      d.coneOutsideVolume = stream->readFloat(6);
      readNormalVector(*stream, &d.coneVector, 8);
      stream->read(&d.environmentLevel);
   }
   d.type = stream->readInt(3);
}

// --------------------------------------------------------------------------
// AudioProfile
// --------------------------------------------------------------------------
namespace
{
/// The profiles registered with preload set.
std::vector<AudioProfile*> sPreloading;
}

void AudioProfile::declareFields()
{
   Parent::declareFields();
   addField("filename", TypeFilename, Offset(mFilename, AudioProfile));
   // This field and the next resolve their text when it is assigned, so the object they name must
   // already exist by then.
   addField("description", TypeAudioDescriptionPtr, Offset(mDescriptionObject, AudioProfile));
   addField("environment", TypeAudioSampleEnvironmentPtr, Offset(mSampleEnvironment, AudioProfile));
   addField("preload", TypeBool, Offset(mPreload, AudioProfile));
}

// Checks that the profile can be sent, then starts preloading if asked.
bool AudioProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // packData sends the description only as an offset into the networked id range, so a networked
   // profile cannot refer to a description outside it. A profile that is itself local may use
   // either kind.
   if (mDescriptionObject && isNetworkedId(getId()) && !isNetworkedId(mDescriptionObject->getId())) {
      Con::errorf("AudioProfile: data dataBlock not networkable (use datablock to create).");
      return false;
   }
   // A missing file is named even while no sound plays, so that it is
   // found while the game is written; without a device the sound is loaded
   // when one opens.
   if (mPreload && mFilename && mFilename[0]) {
      mBuffer = AudioBuffer::findPlayable(mFilename);
      // Listed even when no buffer came back, which lets preloadAll try again later. The list
      // holds raw pointers and does not own the profiles.
      sPreloading.push_back(this);
   }
   return true;
}

void AudioProfile::onRemove()
{
   // Must happen before the profile goes away, or preloadAll would follow a dangling pointer.
   // Erasing a profile that was never listed does nothing.
   std::erase(sPreloading, this);
   Parent::onRemove();
}

void AudioProfile::preloadAll()
{
   for (AudioProfile* profile : sPreloading) {
      // A missing file was named when the profile was made.
      if (!profile->mBuffer)
         profile->mBuffer = AudioBuffer::find(profile->mFilename);
      // Asking for the OpenAL buffer is what makes the file load. When that yields 0, as for a
      // file long enough to be streamed, the handle is dropped so the profile does not hold on to
      // an empty buffer; a later call looks the file up afresh.
      if (AudioBuffer* buffer = profile->mBuffer.get<AudioBuffer>())
         if (!buffer->getALBuffer())
            profile->mBuffer = ResourceHandle();
   }
}

bool AudioProfile::preload(bool server, char errorBuffer[256])
{
   if (!Parent::preload(server, errorBuffer))
      return false;
   // A client that may still download files reports a missing sound, so
   // that the loader fetches it.
   if (!server && SimDataBlock::sMayDownloadFiles) {
      // Only tests that the file can be found: nothing is decoded here, and the handle is let go
      // at the end of the block.
      ResourceHandle buffer = AudioBuffer::find(mFilename);
      if (!buffer)
         return false;
   }
   return true;
}

// Sends each referenced datablock as a flag and, if set, its distance from the first datablock id:
// the sixth id goes out as 5. Ten bits allow offsets up to 1023. The preload setting is not sent.
void AudioProfile::packData(BitStream* stream)
{
   Parent::packData(stream);
   if (stream->writeFlag(mDescriptionObject))
      stream->writeInt(S32(mDescriptionObject->getId() - Sim::DataBlockObjectIdFirst), 10);
   if (stream->writeFlag(mSampleEnvironment))
      stream->writeInt(S32(mSampleEnvironment->getId() - Sim::DataBlockObjectIdFirst), 10);
   // A null name travels as an empty string, which unpackData turns back into null.
   stream->writeString(mFilename ? mFilename : "");
}

void AudioProfile::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   // Both references are cleared first, so an object unpacked a second time does not keep one that
   // the sender no longer has.
   mDescriptionObject = nullptr;
   mSampleEnvironment = nullptr;
   if (stream->readFlag()) {
      const SimObjectId id = SimObjectId(stream->readInt(10)) + Sim::DataBlockObjectIdFirst;
      // The lookup finds only what is already registered on this side, so the description has to
      // arrive before the profile. If it has not, or the id belongs to another class, the
      // reference stays null.
      mDescriptionObject = dynamic_cast<AudioDescription*>(Sim::findObject(id));
   }
   if (stream->readFlag()) {
      const SimObjectId id = SimObjectId(stream->readInt(10)) + Sim::DataBlockObjectIdFirst;
      mSampleEnvironment = dynamic_cast<AudioSampleEnvironment*>(Sim::findObject(id));
   }
   char name[256];
   stream->readString(name);
   // The name comes from the peer: it may only reach into the game's own folders.
   if (name[0] && !ScriptFiles::isConfinedPath(name)) {
      Con::warnf("AudioProfile: refused the sound file '%s' from the server", name);
      name[0] = 0;
   }
   // The string table keeps its own copy, needed because `name` is a local array that ends with
   // this call. An empty name, whether sent or refused, is stored as null.
   mFilename = name[0] ? StringTable->insert(name, false) : nullptr;
   // A received profile always asks for preloading, whatever the sender had set, so onAdd looks up
   // its sound as soon as it is registered with a file name.
   mPreload = true;
}
