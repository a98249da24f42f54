/*
 * Carries a script command to the other end of a connection and calls the matching function there.
 * The sender trims and checks the arguments, then builds an event in which each local tag id is
 * replaced by the id used on that connection. The receiver copies the arguments out of the stream,
 * translates those ids into its own, expands the tags and calls clientCmd or serverCmd followed by
 * the command's name. Argument 0 is that name and must be a tag on both sides.
 */
#include "net/remoteCommand.h"

#include <cstring>

#include "base/log.h"
#include "base/memory.h"
#include "base/str.h"
#include "core/bitStream.h"
#include "core/unicode.h"
#include "net/netConnection.h"

IMPLEMENT_CO_NETEVENT_V1(RemoteCommandEvent);

RemoteCommandEvent::RemoteCommandEvent(S32 argc, const char** argv, NetConnection* connection)
{
   // Arguments beyond the maximum are left out, so the fixed arrays are not overrun.
   mArgc = argc > MaxRemoteCommandArgs ? S32(MaxRemoteCommandArgs) : argc;
   for (S32 i = 0; i < mArgc; i++) {
      const U32 tag = NetStringTable::tagIdOf(argv[i]);
      if (tag) {
         // Kept alive while the event exists; the peer gets the slot.
         mTagv[i].set(tag);
         char slot[16];
         Str::format(slot, sizeof(slot), "%c%u", NetStringTable::TagMarker, connection->getNetSendId(tag));
         mArgv[i] = Str::duplicate(slot);
      }
      else
         mArgv[i] = Str::duplicate(argv[i]);
   }
}

RemoteCommandEvent::~RemoteCommandEvent()
{
   for (S32 i = 0; i < mArgc; i++)
      Memory::release(mArgv[i]);
}

U32 RemoteCommandEvent::getMemorySize() const
{
   // Each argument is a block of its own, with a header of 16 bytes.
   U32 size = sizeof(*this);
   for (S32 i = 0; i < mArgc; i++)
      size += U32(Str::length(mArgv[i])) + 1 + 16;
   return size;
}

void RemoteCommandEvent::pack(NetConnection* connection, BitStream* stream)
{
   stream->writeInt(mArgc, CommandArgsBits);
   for (S32 i = 0; i < mArgc; i++)
      connection->packString(stream, mArgv[i]);
}

void RemoteCommandEvent::unpack(NetConnection* connection, BitStream* stream)
{
   const S32 count = stream->readInt(CommandArgsBits);
   // Leaving here keeps mArgc at 0, so process does nothing and the destructor has nothing to
   // release.
   if (count > MaxRemoteCommandArgs) {
      NetConnection::setLastError("Invalid packet.");
      return;
   }
   for (S32 i = 0; i < count; i++) {
      char argument[256];
      connection->unpackString(stream, argument);
      mArgv[i] = Str::duplicate(argument);
      // Raised only once the slot is filled, so the count never covers an empty pointer.
      mArgc = i + 1;
   }
}

void RemoteCommandEvent::process(NetConnection* connection)
{
   if (mArgc < 1)
      return;
   // Later arguments are expanded first: a tag's %1..%9 take the arguments
   // that follow it, already in their final form.
   char expanded[MaxRemoteCommandArgs][ExpandedArgSize];
   const char* argv[MaxRemoteCommandArgs + 2];
   for (S32 i = 0; i < mArgc; i++)
      argv[i] = mArgv[i];
   for (S32 i = mArgc - 1; i >= 0; i--)
      if (argv[i][0] == NetStringTable::TagMarker) {
         const U32 tag = connection->translateRemoteStringId(U32(Str::toInt(argv[i] + 1)));
         // With three arguments, a tag at index 1 reading "%1 wins" gets 3 - 1 - 1 = 1 argument,
         // the one at index 2. If that is "Red", the result is the marker, the local id, a blank
         // and "Red wins".
         NetStringTable::expandString(tag, expanded[i], ExpandedArgSize, U32(mArgc - i - 1), argv + i + 1);
         argv[i] = expanded[i];
      }

   // Expansion puts a blank between the id and the text, so the command's name starts just after
   // the first one. A command that did not arrive as a tag is ignored.
   const char* blank = std::strchr(argv[0], ' ');
   if (!blank || argv[0][0] != NetStringTable::TagMarker)
      return;
   char function[ExpandedArgSize + 16];
   char connectionId[16];
   const char* call[MaxRemoteCommandArgs + 2];
   S32 callCount = 0;
   if (connection->isConnectionToServer()) {
      Str::format(function, sizeof(function), "clientCmd%s", blank + 1);
      call[callCount++] = function;
   }
   else {
      Str::format(function, sizeof(function), "serverCmd%s", blank + 1);
      call[callCount++] = function;
      // A server function gets the id of the calling connection as its first argument, ahead of
      // the sender's own.
      Str::format(connectionId, sizeof(connectionId), "%u", connection->getId());
      call[callCount++] = connectionId;
   }
   // Tagged arguments are passed on with their marker and local id still in front of the text.
   for (S32 i = 1; i < mArgc; i++)
      call[callCount++] = argv[i];
   Con::executeFunction(callCount, call);
}

void RemoteCommandEvent::warnOfCuts(NetConnection* connection, S32 argc, const char** argv)
{
   NetStringTable* table = NetStringTable::get();
   const char* command = table ? table->lookupString(NetStringTable::tagIdOf(argv[0])) : nullptr;
   for (S32 i = 1; i < argc; i++) {
      const U32 tag = NetStringTable::tagIdOf(argv[i]);
      // A tag is measured by its text, since the few bytes of its id say nothing about the length
      // of what it names.
      const char* text = tag ? (table ? table->lookupString(tag) : nullptr) : argv[i];
      if (!text)
         continue;
      const dsize_t length = Str::length(text);
      if (length <= MaxArgumentBytes)
         continue;
      Con::warnf("%s - '%s': %s %d is %u bytes, cut to %u (an argument carries at most %d)",
                 connection->isConnectionToServer() ? "commandToServer" : "commandToClient", command ? command : "",
                 tag ? "the tagged text of argument" : "argument", i, U32(length), utf8CutPoint(text, MaxArgumentBytes),
                 S32(MaxArgumentBytes));
   }
}

void RemoteCommandEvent::sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv)
{
   if (argc < 1 || argv[0][0] != NetStringTable::TagMarker) {
      Con::errorf("Remote Command Error - command must be a tag.");
      return;
   }
   // Only empty arguments at the end go, since one in the middle holds the position of those after
   // it. A command followed by "a", "" and "" shrinks from 4 to 2, and the command itself stays.
   while (argc > 1 && !argv[argc - 1][0])
      argc--;
   warnOfCuts(connection, argc, argv);
   for (S32 i = 0; i < argc; i++)
      connection->validateSendString(argv[i]);
   connection->postNetEvent(new RemoteCommandEvent(argc, argv, connection));
}
