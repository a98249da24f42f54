#pragma once
// Named settings as the layers below the script engine read and write them:
// the game's global variables ("$pref::Video::resolution",
// "$Pref::Net::BindAddress"), which scripts set and save. The script engine
// installs itself as the store when it starts; before that (and after it
// stops) every setting reads as "" and writes are dropped.
#include "base/types.h"

namespace Settings
{
class Store
{
public:
   virtual ~Store() = default;
   /// The text of a setting; "" when it has none.
   virtual const char* get(const char* name) = 0;
   virtual void set(const char* name, const char* value) = 0;
};

/// Installs the store (null removes it).
void setStore(Store* store);

const char* get(const char* name);
/// The setting as a flag or number; `def` when it is empty.
bool getBool(const char* name, bool def = false);
S32 getInt(const char* name, S32 def = 0);
F32 getFloat(const char* name, F32 def = 0.0f);

void set(const char* name, const char* value);
/// Stored as "1" or "0".
void setBool(const char* name, bool value);
void setInt(const char* name, S32 value);
}
