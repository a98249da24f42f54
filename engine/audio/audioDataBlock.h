#pragma once
// The four datablocks that describe sounds for scripts and for the network:
// a profile names a sound file with its description and sample environment,
// a description says how a sound plays, and the two environment classes
// travel with sounds (nothing applies them to the output).
#include "audio/audio.h"
#include "core/resourceObject.h"
#include "script/dynamicTypes.h"
#include "sim/simDatablock.h"

DefineConsoleType(TypeAudioEnvironmentPtr)
DefineConsoleType(TypeAudioSampleEnvironmentPtr)
DefineConsoleType(TypeAudioDescriptionPtr)
DefineConsoleType(TypeAudioProfilePtr)

class AudioEnvironment : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   AudioEnvironment();
   DECLARE_CONOBJECT(AudioEnvironment);
   static void declareFields();
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   bool mUseRoom;
   S32 mRoom;
   S32 mRoomHF;
   S32 mReflections;
   S32 mReverb;
   F32 mRoomRolloffFactor;
   F32 mDecayTime;
   F32 mDecayHFRatio;
   F32 mReflectionsDelay;
   F32 mReverbDelay;
   S32 mRoomVolume;
   F32 mEffectVolume;
   F32 mDamping;
   F32 mEnvironmentSize;
   F32 mEnvironmentDiffusion;
   F32 mAirAbsorption;
   S32 mFlags;
};

class AudioSampleEnvironment : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   AudioSampleEnvironment();
   DECLARE_CONOBJECT(AudioSampleEnvironment);
   static void declareFields();
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   S32 mDirect;
   S32 mDirectHF;
   S32 mRoom;
   S32 mRoomHF; ///< no script field; always 0, still packed
   F32 mObstruction;
   F32 mObstructionLFRatio;
   F32 mOcclusion;
   F32 mOcclusionLFRatio;
   F32 mOcclusionRoomRatio;
   F32 mRoomRolloff;
   F32 mAirAbsorption;
   S32 mOutsideVolumeHF;
   S32 mFlags;
};

class AudioDescription : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   AudioDescription() = default;
   DECLARE_CONOBJECT(AudioDescription);
   static void declareFields();
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   const AudioDescriptionRecord& getDescription() const { return mDescription; }

   AudioDescriptionRecord mDescription;
};

class AudioProfile : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   AudioProfile() = default;
   DECLARE_CONOBJECT(AudioProfile);
   static void declareFields();
   bool onAdd() override;
   void onRemove() override;
   bool preload(bool server, char errorBuffer[256]) override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   /// Loads the sound of every profile that asks to be preloaded, once the
   /// device is open: a profile made while none was could not load it.
   static void preloadAll();

   const char* getFilename() const { return mFilename; }
   AudioDescription* getDescription() const { return mDescriptionObject; }
   AudioSampleEnvironment* getSampleEnvironment() const { return mSampleEnvironment; }

   InternedString mFilename = nullptr;
   SimObjectPtr<AudioDescription> mDescriptionObject;
   SimObjectPtr<AudioSampleEnvironment> mSampleEnvironment;
   bool mPreload = false;
   /// The sound's buffer while the profile keeps it loaded.
   ResourceHandle mBuffer;
};
