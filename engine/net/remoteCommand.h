#pragma once
// Remote commands: a script on one end runs a function on the other
// ("serverCmd" or "clientCmd" plus the command's name). The command is a
// tagged string, so after its first use it travels as a 5-bit slot.
#include "net/netEvent.h"
#include "net/netStringTable.h"

class RemoteCommandEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   enum
   {
      MaxRemoteCommandArgs = 20,
      CommandArgsBits = 5,
      /// The longest text one argument (or a tag's text) carries; a longer
      /// one is cut, between characters, and the sender is told.
      MaxArgumentBytes = 255,
      /// Room for one argument once its tags are expanded.
      ExpandedArgSize = 1024,
   };

   RemoteCommandEvent() = default;
   /// argv[0] is the command (tagged); tagged arguments become slots of the connection.
   RemoteCommandEvent(S32 argc, const char** argv, NetConnection* connection);
   ~RemoteCommandEvent() override;
   DECLARE_CONOBJECT(RemoteCommandEvent);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;
   U32 getMemorySize() const override;

   /// Checks and posts the command; argv[0] is the command.
   static void sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv);

private:
   /// Names, on the sending side, every argument that will arrive cut.
   static void warnOfCuts(NetConnection* connection, S32 argc, const char** argv);

   S32 mArgc = 0;
   char* mArgv[MaxRemoteCommandArgs + 1] = {};
   NetStringRef mTagv[MaxRemoteCommandArgs + 1];
};
