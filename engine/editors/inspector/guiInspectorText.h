#pragma once
// Texts the inspector's rows build: field values and the script commands
// their buttons run, of any length.
#include <string>

class SimObject;

namespace GuiInspectorText
{
/// printf into a string sized to the result.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
/// Sets field `name` of `object` to `value`.
void assignField(SimObject* object, const char* name, const std::string& value);
}
