#pragma once
// A curve of values over time: keys of {time, value} from time 0 to a
// maximum time, interpolated linearly, optionally repeated over the range and
// scaled. Particle effects and emitters keep one for every quantity that
// changes over a particle's or an effect's life.
#include "base/tVector.h"
#include "core/stream.h"
#include "plx/core/plxVersionHandler.h"

class plxGraphField
{
public:
   struct DataKey
   {
      F32 time;
      F32 value;
   };

   /// The most keys a graph's record holds: a read refuses more, so a count
   /// taken from outside input never sizes the work, and a save refuses a
   /// graph that has more rather than write what no read takes.
   static constexpr U32 kMaxStreamKeys = 1u << 20;

   plxGraphField();
   virtual ~plxGraphField() = default;
   virtual bool loadStream(Stream& stream, const plxLoadContext& context);
   virtual bool saveStream(Stream& stream, U32 serialiseKey, S32 serialiseID);

   void setBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue);
   /// Narrows the time range to end by `maxTime` and the value range to lie
   /// within [minValue, maxValue], as setBounds would set them, keeping the
   /// keys that still lie in the time range. Ranges already within change
   /// nothing.
   void holdBounds(F32 maxTime, F32 minValue, F32 maxValue);
   /// The index the key now has, or -1 when the time lies past the range
   /// or is no finite number.
   S32 addDataKey(F32 time, F32 value);
   /// As addDataKey for each key in turn (warnings included), in a time
   /// that grows with n log n however the keys are ordered.
   void addDataKeys(const Vector<DataKey>& keys);
   bool removeDataKey(U32 index);
   void clearDataKeys();
   bool setDataKeyValue(U32 index, F32 value);
   F32 getDataKeyValue(U32 index) const;
   F32 getDataKeyTime(U32 index) const;
   DataKey getDataKeyNode(U32 index) const;
   U32 getDataKeyCount() const { return mDataKeys.size(); }

   F32 getGraphValue(F32 time) const;

   /// False, after a warning naming `who` and the graph's `name` (which may
   /// be null), when the graph has more keys than a record holds.
   bool fitsStream(const char* who, const char* name) const;

   bool setTimeRepeat(F32 timeRepeat);
   bool setValueScale(F32 valueScale);
   F32 getMinValue() const { return mMinValue; }
   F32 getMaxValue() const { return mMaxValue; }
   F32 getMinTime() const { return 0.0f; }
   F32 getMaxTime() const { return mMaxTime; }
   /// The script's repeat count (stored plus one).
   F32 getTimeRepeat() const { return mTimeRepeat - 1.0f; }
   F32 getValueScale() const { return mValueScale; }
   F32 getDefaultValue() const { return mDefaultValue; }

   /// The combinations the particles draw their values from; r(v) is a
   /// uniform random float in [-v/2, v/2]. With wrap the result is the
   /// remainder by the wrap limit, else it is clamped to the base's range.
   static F32 calculateBaseVariation(const plxGraphField& base, const plxGraphField& variation, F32 time,
                                     bool wrap = false, F32 wrapLimit = 0.0f);
   static F32 calculateBaseVariationEffect(const plxGraphField& base, const plxGraphField& variation,
                                           const plxGraphField& effect, F32 time, bool wrap = false,
                                           F32 wrapLimit = 0.0f);
   static F32 calculateBaseVariationLifeEffect(const plxGraphField& base, const plxGraphField& variation,
                                               const plxGraphField& life, const plxGraphField& effect, F32 time,
                                               F32 lifeTime, bool wrap = false, F32 wrapLimit = 0.0f);

private:
   static bool loadVersion1(plxGraphField& o, Stream& s, const plxLoadContext& context);
   static bool loadVersion2(plxGraphField& o, Stream& s, const plxLoadContext& context);
   static bool saveVersion2(plxGraphField& o, Stream& s, U32 serialiseKey, S32 serialiseID);
   static bool loadBody(plxGraphField& o, Stream& s, bool hasValueScale);
   static const plxVersionTable<plxGraphField>& streamVersionTable();
   static F32 finish(const plxGraphField& base, F32 value, bool wrap, F32 wrapLimit);
   /// The index of the first key at or after `time`.
   U32 keyIndexFor(F32 time) const;

   Vector<DataKey> mDataKeys;
   F32 mValueScale = 1.0f;
   F32 mTimeRepeat = 1.0f;
   F32 mMaxTime = 1.0f;
   F32 mMinValue = 0.0f;
   F32 mMaxValue = 1.0f;
   F32 mDefaultValue = 0.0f;
   U32 mSerialiseKey = 0;
};
