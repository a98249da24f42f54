/*
 * Checks field values in place: each validateType gets a pointer to the stored value, warns
 * through consoleError when it is out of range, then writes the nearer bound back.
 * addValidatedField ties a validator to its field by index, which is how the warning finds the
 * field's name.
 */
#include "script/typeValidators.h"

#include <cstdarg>

#include "script/console.h"
#include "script/consoleObject.h"
#include "script/objectModel.h"
#include "base/str.h"

void FieldValidator::consoleError(SimObject* object, const char* format, ...)
{
   char buffer[1024];
   va_list args;
   va_start(args, format);
   Str::formatV(buffer, sizeof(buffer), format, args);
   va_end(args);

   ObjectModel* objects = ObjectModel::get();
   ConsoleObject* asConsoleObject = objects->asConsoleObject(object);
   AbstractClassRep* rep = asConsoleObject ? asConsoleObject->getClassRep() : nullptr;
   const char* fieldName = "";
   // fieldIndex stays -1 until addValidatedField sets it; the name is then left empty.
   if (rep && fieldIndex >= 0 && U32(fieldIndex) < rep->getFieldList().size())
      fieldName = rep->getFieldList()[fieldIndex].pFieldname;
   const char* objectName = objects->getName(object);
   Con::warnf("%s - %s(%d) - invalid value for %s: %s", asConsoleObject ? asConsoleObject->getClassName() : "",
              objectName ? objectName : "unnamed", S32(objects->getId(object)), fieldName, buffer);
}

void FloatRangeValidator::validateType(SimObject* object, void* typePtr)
{
   F32& v = *static_cast<F32*>(typePtr);
   if (v < minV || v > maxV) {
      consoleError(object, "Must be between %g and %g", F64(minV), F64(maxV));
      v = v < minV ? minV : maxV;
   }
}

void IntRangeValidator::validateType(SimObject* object, void* typePtr)
{
   S32& v = *static_cast<S32*>(typePtr);
   if (v < minV || v > maxV) {
      consoleError(object, "Must be between %d and %d", minV, maxV);
      v = v < minV ? minV : maxV;
   }
}

void ScaledIntRangeValidator::validateType(SimObject* object, void* typePtr)
{
   S32& v = *static_cast<S32*>(typePtr);
   // The division comes first, so the bounds apply to the scaled value, which is also what stays
   // stored. With factor 32, 100 becomes 3. A factor of 0 skips the scaling.
   if (factor)
      v /= factor;
   if (v < minV || v > maxV) {
      consoleError(object, "Scaled value must be between %d and %d", minV, maxV);
      v = v < minV ? minV : maxV;
   }
}

void ConsoleObject::addValidatedField(const char* name, S32 type, dsize_t offset, FieldValidator* validator,
                                      const char* docs)
{
   // Taken before addField appends, so the old size is the new field's index. A validator holds
   // one index, so each field needs its own.
   S32 index = S32(AbstractClassRep::sg_tempFieldList.size());
   addField(name, type, offset, 1, nullptr, docs);
   AbstractClassRep::sg_tempFieldList.last().validator = validator;
   if (validator)
      validator->fieldIndex = index;
}
