/*
 * Keeps a curve of values over time as a list of keys sorted by time, samples it by linear
 * interpolation, and combines several curves into one randomised, limited value. The list is never
 * empty: construction and clearing leave one default key, and the first key cannot be removed, so
 * sampling reads it unchecked. Setting bounds discards the keys, so bounds come first and keys
 * after, the order that both holdBounds and loading follow. Saving writes the newest layout, while
 * both layouts load through one shared body reader.
 */
#include "plx/particles/plxGraphField.h"

#include <algorithm>
#include <vector>

#include "base/log.h"
#include "plx/util/plxMath.h"

plxGraphField::plxGraphField()
{
   mDataKeys.push_back(DataKey{0.0f, mDefaultValue});
}

void plxGraphField::setBounds(F32 maxTime, F32 minValue, F32 maxValue, F32 defaultValue)
{
   // A non-finite time range would make every later lookup meaningless.
   if (!(maxTime > 0.0f) || !plxMath::isFinite(maxTime)) {
      Con::warnf("plxGraphField::setBounds() - Max Time is not valid! (maxTime:%f", maxTime);
      maxTime = 1.0f;
   }
   // Reversed limits are swapped rather than refused, and the default is judged only afterwards:
   // limits 5 and 2 with default 3 become the range 2 to 5 and the default stays 3.
   if (minValue > maxValue) {
      Con::warnf("plxGraphField::setBounds() - Value Range is not normalised! (minValue:%f / maxValue:%f)", minValue,
                 maxValue);
      const F32 t = minValue;
      minValue = maxValue;
      maxValue = t;
   } else if (minValue == maxValue) {
      Con::warnf("plxGraphField::setBounds() - Value Range has no scale! (minValue:%f / maxValue:%f)", minValue,
                 maxValue);
      maxValue = minValue + 0.001f;
   }
   if (defaultValue < minValue || defaultValue > maxValue) {
      Con::warnf("plxGraphField::setBounds() - Default Value is out of range! (minValue:%f / maxValue:%f / "
                 "defaultValue:%f)",
                 minValue, maxValue, defaultValue);
      defaultValue = minValue;
   }
   mMaxTime = maxTime;
   mMinValue = minValue;
   mMaxValue = maxValue;
   mDefaultValue = defaultValue;
   // Must come after the assignments, because the one key it leaves takes its value from
   // mDefaultValue.
   clearDataKeys();
}

// Narrows the graph's bounds to the given limits and keeps the keys that still fit. A range of -10
// to 500 held to 0 to 100 becomes 0 to 100, while a range of 20 to 50 stays as it is.
void plxGraphField::holdBounds(F32 maxTime, F32 minValue, F32 maxValue)
{
   // A value that is not a number is held at the limit it would widen.
   const F32 low =
      mMinValue >= minValue && mMinValue <= maxValue ? mMinValue : (mMinValue > maxValue ? maxValue : minValue);
   const F32 high =
      mMaxValue >= minValue && mMaxValue <= maxValue ? mMaxValue : (mMaxValue < minValue ? minValue : maxValue);
   // With nothing to narrow, the keys are left alone and no rebuild takes place.
   if (mMaxTime <= maxTime && low == mMinValue && high == mMaxValue)
      return;
   // A copy is needed because setBounds empties the list. When the keys go back in, those beyond
   // the new maximum time are dropped with a warning, and a key at time 0 overwrites the default
   // one that setBounds has just put there.
   const Vector<DataKey> keys = mDataKeys;
   setBounds(mMaxTime < maxTime ? mMaxTime : maxTime, low, high, mDefaultValue);
   addDataKeys(keys);
}

// Gives the index of the first key at or after the time, or the key count when there is none. With
// keys at 0, 2 and 5, time 2 gives 1, time 3 gives 2 and time 6 gives 3.
U32 plxGraphField::keyIndexFor(F32 time) const
{
   // Keys are in time order, so the place is found by halving: graphs built
   // by script or read from a file may hold many thousands of keys.
   return U32(std::lower_bound(mDataKeys.begin(), mDataKeys.end(), time,
                               [](const DataKey& key, F32 t) { return key.time < t; }) -
              mDataKeys.begin());
}

// Returns the index of the key, or -1 when the time is refused. The value is not checked against
// the graph's range; that limit is applied in finish.
S32 plxGraphField::addDataKey(F32 time, F32 value)
{
   // A time that is no finite number has no place in the order, and a file
   // could not hold it.
   if (time > mMaxTime || !plxMath::isFinite(time)) {
      Con::warnf("plxGraphField::addDataKey() - Time is out of bounds! (time:%f)", time);
      return -1;
   }
   const U32 index = keyIndexFor(time);
   // Only an exactly equal time replaces a value. Otherwise the new key goes in before the first
   // later one, which raises the index of every key behind it.
   if (index < mDataKeys.size() && mDataKeys[index].time == time) {
      mDataKeys[index].value = value;
      return S32(index);
   }
   mDataKeys.insert(index, DataKey{time, value});
   return S32(index);
}

void plxGraphField::addDataKeys(const Vector<DataKey>& keys)
{
   // The same keys as addDataKey one after another would leave, found by
   // sorting rather than by an insertion each: a key at a time already held
   // keeps that key's time and takes the value added last.
   std::vector<DataKey> all(mDataKeys.begin(), mDataKeys.end());
   all.reserve(all.size() + keys.size());
   for (const DataKey& key : keys) {
      if (key.time > mMaxTime)
         Con::warnf("plxGraphField::addDataKey() - Time is out of bounds! (time:%f)", key.time);
      else
         all.push_back(key);
   }
   // The sort has to be stable: held keys stand first and added ones follow in their given order,
   // so among equal times the last added is met last below. A held (0, 1) with (0, 4) and (0, 7)
   // added ends as the single key (0, 7).
   std::stable_sort(all.begin(), all.end(), [](const DataKey& a, const DataKey& b) { return a.time < b.time; });
   mDataKeys.clear();
   mDataKeys.reserve(U32(all.size()));
   for (const DataKey& key : all) {
      if (mDataKeys.size() && mDataKeys.last().time == key.time)
         mDataKeys.last().value = key.value;
      else
         mDataKeys.push_back(key);
   }
}

// Removal moves every later key down by one index. The first key is refused even when it is the
// only one, which keeps the list from becoming empty.
bool plxGraphField::removeDataKey(U32 index)
{
   if (index == 0) {
      Con::warnf("removeDataKey() - Cannot remove first Data-Key!");
      return false;
   }
   if (index >= mDataKeys.size()) {
      Con::warnf("removeDataKey() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return false;
   }
   mDataKeys.erase(index);
   return true;
}

void plxGraphField::clearDataKeys()
{
   mDataKeys.clear();
   mDataKeys.push_back(DataKey{0.0f, mDefaultValue});
}

bool plxGraphField::setDataKeyValue(U32 index, F32 value)
{
   if (index >= mDataKeys.size()) {
      Con::warnf("setDataKeyValue() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return false;
   }
   mDataKeys[index].value = value;
   return true;
}

F32 plxGraphField::getDataKeyValue(U32 index) const
{
   // The 0 returned for a bad index cannot be told from a stored 0; only the warning marks the
   // difference.
   if (index >= mDataKeys.size()) {
      Con::warnf("getDataKeyValue() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return 0.0f;
   }
   return mDataKeys[index].value;
}

F32 plxGraphField::getDataKeyTime(U32 index) const
{
   if (index >= mDataKeys.size()) {
      Con::warnf("getDataKeyTime() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return 0.0f;
   }
   return mDataKeys[index].time;
}

plxGraphField::DataKey plxGraphField::getDataKeyNode(U32 index) const
{
   if (index >= mDataKeys.size()) {
      Con::warnf("getDataKeyNode() - Index out of range! (%d of %d)", S32(index), S32(mDataKeys.size()) - 1);
      return DataKey{0.0f, 0.0f};
   }
   return mDataKeys[index];
}

// Samples the curve: the time is held within 0 and the maximum, multiplied by the repeat factor,
// wrapped back into the time range and looked up between two keys. The value scale is applied on
// every path, but the value range is not.
F32 plxGraphField::getGraphValue(F32 time) const
{
   // A non-finite time (a life fraction of 0 / 0) would find no key at all.
   if (!plxMath::isFinite(time))
      time = 0.0f;
   if (plxMath::isNearZero(time) || mDataKeys.size() < 2)
      return mDataKeys[0].value * mValueScale;

   F32 t = time < 0.0f ? 0.0f : (time > mMaxTime ? mMaxTime : time);
   // The tolerance keeps the end of the range from wrapping to the start: with a factor of 1, a
   // time equal to mMaxTime stays there and gets the final value.
   t = plxMath::fmodWrap(t * mTimeRepeat, mMaxTime + F32(plxMath::Tolerance));

   const DataKey& last = mDataKeys.last();
   // The curve stays flat after its last key. This return also guarantees that the search below
   // finds a key, since the last one now lies later than t.
   if (last.time <= t)
      return last.value * mValueScale;

   const U32 i = keyIndexFor(t);
   F32 value;
   // Index 0 has no key before it to interpolate from, so the first key's value is used as it
   // stands.
   if (plxMath::isNearEqual(mDataKeys[i].time, t) || i == 0) {
      value = mDataKeys[i].value;
   } else {
      const DataKey& a = mDataKeys[i - 1];
      const DataKey& b = mDataKeys[i];
      // Key i - 1 lies before t and key i not before it, so the divisor is above zero. Between (0,
      // 10) and (4, 30), t = 1 gives f = 0.25 and the value 0.75 * 10 + 0.25 * 30 = 15.
      const F32 f = (t - a.time) / (b.time - a.time);
      value = (1.0f - f) * a.value + f * b.value;
   }
   return value * mValueScale;
}

bool plxGraphField::setTimeRepeat(F32 timeRepeat)
{
   if (timeRepeat < 0.0f) {
      Con::warnf("plxGraphField::setTimeRepeat() - Invalid Time Repeat! (%f)", timeRepeat);
      return false;
   }
   // The argument counts the repeats after the first pass, the member counts all passes: 0 is
   // stored as 1 and 2 as 3.
   mTimeRepeat = timeRepeat + 1.0f;
   return true;
}

bool plxGraphField::setValueScale(F32 valueScale)
{
   if (valueScale < 0.0f) {
      Con::warnf("plxGraphField::setValueScale() - Invalid Value Scale! (%f)", valueScale);
      return false;
   }
   mValueScale = valueScale;
   return true;
}

// Without wrapping, the result is held in the value range of the base graph alone; the ranges of
// the other graphs play no part. With wrapping, that range is ignored and wrapLimit rules.
F32 plxGraphField::finish(const plxGraphField& base, F32 value, bool wrap, F32 wrapLimit)
{
   if (wrap)
      return plxMath::fmodWrap(value, wrapLimit);
   return value < base.mMinValue ? base.mMinValue : (value > base.mMaxValue ? base.mMaxValue : value);
}

F32 plxGraphField::calculateBaseVariation(const plxGraphField& base, const plxGraphField& variation, F32 time,
                                          bool wrap, F32 wrapLimit)
{
   // The variation is the full width of the random spread, hence the half: base 10 with variation
   // 4 gives 8 to 12 before the limits apply.
   const F32 v = variation.getGraphValue(time) * 0.5f;
   const F32 value = base.getGraphValue(time) + plxMath::getRandomF(-v, v);
   return finish(base, value, wrap, wrapLimit);
}

F32 plxGraphField::calculateBaseVariationEffect(const plxGraphField& base, const plxGraphField& variation,
                                                const plxGraphField& effect, F32 time, bool wrap, F32 wrapLimit)
{
   const F32 v = variation.getGraphValue(time) * 0.5f;
   // The effect multiplies the sum, so it scales the random offset too: base 10, offset 2 and
   // effect 0.5 give 6.
   const F32 value = effect.getGraphValue(time) * (base.getGraphValue(time) + plxMath::getRandomF(-v, v));
   return finish(base, value, wrap, wrapLimit);
}

F32 plxGraphField::calculateBaseVariationLifeEffect(const plxGraphField& base, const plxGraphField& variation,
                                                    const plxGraphField& life, const plxGraphField& effect, F32 time,
                                                    F32 lifeTime, bool wrap, F32 wrapLimit)
{
   const F32 v = variation.getGraphValue(time) * 0.5f;
   // Only the life graph is sampled at lifeTime; the other three share time.
   const F32 value = life.getGraphValue(lifeTime) *
                     (effect.getGraphValue(time) * (base.getGraphValue(time) + plxMath::getRandomF(-v, v)));
   return finish(base, value, wrap, wrapLimit);
}

// ==========================================================================
// The "2DGF" stream
// ==========================================================================
const plxVersionTable<plxGraphField>& plxGraphField::streamVersionTable()
{
   // The newest version must be the last row, because saving takes that one. Version 1 can
   // therefore go without a save function. The row count in the table below has to follow any
   // change here.
   static const plxVersionHandler<plxGraphField> rows[] = {
      {1, false, &plxGraphField::loadVersion1, nullptr},
      {2, false, &plxGraphField::loadVersion2, &plxGraphField::saveVersion2},
   };
   static const plxVersionTable<plxGraphField> table{"plxGraphField", plxHeaderId("2DGF"), rows, 2};
   return table;
}

bool plxGraphField::saveStream(Stream& stream, U32 key, S32 id)
{
   // More keys than a read takes would make a record the engine refuses.
   if (!fitsStream("plxGraphField::saveStream()", nullptr))
      return false;
   // The key is claimed only after the size test, so a graph refused there is not recorded as
   // written. A repeated key counts as success, with nothing more put in the stream.
   if (!plxStreamHeader::claimKey(mSerialiseKey, key))
      return true;
   return streamVersionTable().save(*this, stream, key, id);
}

bool plxGraphField::loadStream(Stream& stream, const plxLoadContext& context)
{
   return streamVersionTable().load(*this, stream, context);
}

bool plxGraphField::loadVersion1(plxGraphField& o, Stream& s, const plxLoadContext&)
{
   return loadBody(o, s, false);
}

bool plxGraphField::loadVersion2(plxGraphField& o, Stream& s, const plxLoadContext&)
{
   return loadBody(o, s, true);
}

// Reads both layouts, which differ only in the value scale after the time repeat; version 1 lacks
// it and gets 1. The field order must match saveVersion2.
bool plxGraphField::loadBody(plxGraphField& o, Stream& s, bool hasValueScale)
{
   F32 timeRepeat, valueScale = 1.0f, maxTime, minValue, maxValue, defaultValue;
   U32 count;
   if (!s.read(&timeRepeat) || (hasValueScale && !s.read(&valueScale)) || !s.read(&maxTime) || !s.read(&minValue) ||
       !s.read(&maxValue) || !s.read(&defaultValue) || !s.read(&count))
      return false;
   // Each key is a time and a value.
   if (count > kMaxStreamKeys || !s.canHold(count, 8))
      return false;
   // The bounds go in before the keys, since setBounds clears the list and addDataKeys tests times
   // against the new maximum. If a key read fails later, the graph is left with these bounds and
   // only the default key.
   o.setBounds(maxTime, minValue, maxValue, defaultValue);
   // The stream holds the member itself, with the first pass already counted; going through
   // setTimeRepeat would add one again at each load.
   o.mTimeRepeat = timeRepeat;
   o.mValueScale = valueScale;
   Vector<DataKey> keys;
   keys.reserve(count);
   for (U32 i = 0; i < count; i++) {
      F32 time, value;
      if (!s.read(&time) || !s.read(&value))
         return false;
      // An unordered key would break every lookup after it.
      if (!plxMath::isFinite(time))
         return false;
      keys.push_back(DataKey{time, value});
   }
   o.addDataKeys(keys);
   return true;
}

// A count equal to the limit still fits. The name is optional and only changes the wording of the
// warning.
bool plxGraphField::fitsStream(const char* who, const char* name) const
{
   if (mDataKeys.size() <= kMaxStreamKeys)
      return true;
   if (name)
      Con::warnf("%s - Cannot save graph '%s' of %u keys: a graph in a file holds at most %u keys!", who, name,
                 mDataKeys.size(), kMaxStreamKeys);
   else
      Con::warnf("%s - Cannot save a graph of %u keys: a graph in a file holds at most %u keys!", who,
                 mDataKeys.size(), kMaxStreamKeys);
   return false;
}

// Writes the members as they are, unscaled, with the key count ahead of the keys because loadBody
// needs it to know how many pairs follow.
bool plxGraphField::saveVersion2(plxGraphField& o, Stream& s, U32, S32)
{
   if (!s.write(o.mTimeRepeat) || !s.write(o.mValueScale) || !s.write(o.mMaxTime) || !s.write(o.mMinValue) ||
       !s.write(o.mMaxValue) || !s.write(o.mDefaultValue) || !s.write(U32(o.mDataKeys.size())))
      return false;
   for (const DataKey& key : o.mDataKeys)
      if (!s.write(key.time) || !s.write(key.value))
         return false;
   return true;
}
