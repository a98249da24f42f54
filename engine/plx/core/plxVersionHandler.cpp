/*
 * Writes and checks the header ID and version that stand before a body, and issues the warnings of
 * the version tables. A table's save calls write before its newest row runs; its load calls read
 * and picks the row by the version found. No state is kept here: claimKey works on a key the
 * caller owns.
 */
#include "plx/core/plxVersionHandler.h"

#include "script/console.h"

bool plxStreamHeader::warnDeprecated()
{
   return Con::getBoolVariable("$pref::PLX::warnFileDeprecated", false);
}

bool plxStreamHeader::claimKey(U32& lastSerialiseKey, U32 serialiseKey)
{
   if (lastSerialiseKey == serialiseKey)
      return false;
   lastSerialiseKey = serialiseKey;
   return true;
}

bool plxStreamHeader::write(Stream& stream, const char* className, U32 headerId, U32 version)
{
   if (!stream.write(headerId) || !stream.write(version)) {
      Con::warnf("%s::saveStream() - Could Save Stream Header/Version!", className);
      return false;
   }
   return true;
}

bool plxStreamHeader::read(Stream& stream, const char* className, U32 headerId, U32& version)
{
   // The version is read before the ID is compared, so after a mismatch the stream already stands
   // past both words.
   U32 header = 0;
   if (!stream.read(&header) || !stream.read(&version))
      return false;
   if (header != headerId) {
      Con::warnf("%s::loadStream() - Invalid Stream Header ID!", className);
      return false;
   }
   return true;
}

void plxStreamHeader::warnNoHandler(const char* className, const char* operation, U32 version)
{
   Con::warnf("%s::%s() - Could not find handler for Version %d!", className, operation, S32(version));
}

void plxStreamHeader::warnDeprecatedVersion(const char* className, bool saving, U32 version)
{
   if (saving)
      Con::warnf("%s::saveStream() - Saving Deprecated Version %d!", className, S32(version));
   else
      Con::warnf("%s::loadStream() - Loading Deprecated Version %d! (Save as higher version!)", className, S32(version));
}
