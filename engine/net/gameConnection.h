#pragma once
// The connection class games use, and the one a server creates for each
// client: the game's connect request (game name, protocol version, join
// password, connect arguments) with the server's checks and reject reasons,
// ghosting and string translation once connected, and the script callbacks
// of every connection event.
#include "net/netConnection.h"

class GameConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   enum
   {
      CurrentProtocolVersion = 12,
      MinRequiredProtocolVersion = 12,
      MaxConnectArgs = 16,
      /// Failed passwords from one host before it is refused unheard.
      MaxPasswordFailures = 5,
      /// How long (ms) the failures of one host are remembered.
      PasswordFailureWindow = 60000,
   };

   GameConnection();
   ~GameConnection() override;
   DECLARE_CONOBJECT(GameConnection);
   static void bindClassVariables();

   bool onAdd() override;
   void onRemove() override;

   bool canRemoteCreate() override { return true; }
   void onTimedOut() override;
   void onConnectTimedOut() override;
   void onDisconnect(const char* reason) override;
   void onConnectionRejected(const char* reason) override;
   void onConnectionEstablished(bool isInitiator) override;
   void onConnectAcceptFailed(const char* reason) override;
   void writeConnectRequest(BitStream* stream) override;
   bool readConnectRequest(BitStream* stream, char* errorBuffer) override;
   void writeConnectAccept(BitStream* stream) override;
   bool readConnectAccept(BitStream* stream, char* errorBuffer) override;
   PacketNotice* allocPacketNotice() override { return new PacketNotice; }
   void readPacketBody(BitStream* stream) override;
   void writePacketBody(BitStream* stream, PacketNotice* notice) override;
   void onConnectionError(const char* errorString) override;
   void onFellBehind(const char* detail) override;

   void setDisconnectReason(const char* reason) override;
   const char* getDisconnectReason() const { return disconnectReason; }
   /// A copy; the text never appears in any log.
   void setJoinPassword(const char* password);
   void setConnectArgs(U32 argc, const char** argv);
   U32 getConnectArgCount() const { return connectArgCount; }
   const char* getConnectArg(U32 index) const { return index < connectArgCount ? connectArgs[index] : ""; }
   U32 getProtocolVersion() const { return protocolVersion; }

   /// The game name a connect request must carry.
   static const char* const GameName;
   /// Forgets the remembered password failures (tests).
   static void clearPasswordFailures();

private:
   void clearConnectArgs();

   char disconnectReason[256] = {};
   U32 connectArgCount = 0;
   char* connectArgs[MaxConnectArgs] = {};
   char* joinPassword = nullptr;

   static S32 sLagThreshold;
};
