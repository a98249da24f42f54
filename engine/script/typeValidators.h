#pragma once
// Range checks a declared field may carry; run after every write of the field
// by name, they report and clamp values out of range.
#include "base/types.h"

class SimObject;

class FieldValidator
{
public:
   S32 fieldIndex = -1;
   virtual ~FieldValidator() = default;
   virtual void validateType(SimObject* object, void* typePtr) = 0;
   void consoleError(SimObject* object, const char* format, ...) __attribute__((format(printf, 3, 4)));
};

class FloatRangeValidator : public FieldValidator
{
   F32 minV, maxV;

public:
   FloatRangeValidator(F32 minValue, F32 maxValue) : minV(minValue), maxV(maxValue) {}
   void validateType(SimObject* object, void* typePtr) override;
};

class IntRangeValidator : public FieldValidator
{
   S32 minV, maxV;

public:
   IntRangeValidator(S32 minValue, S32 maxValue) : minV(minValue), maxV(maxValue) {}
   void validateType(SimObject* object, void* typePtr) override;
};

class ScaledIntRangeValidator : public FieldValidator
{
   S32 minV, maxV, factor;

public:
   ScaledIntRangeValidator(S32 minValue, S32 maxValue, S32 scale) : minV(minValue), maxV(maxValue), factor(scale) {}
   void validateType(SimObject* object, void* typePtr) override;
};
