/*
 * Carries a game connection from the request, through the server's checks, to its script events
 * and its end. The client writes game name, versions, password and arguments, and
 * readConnectRequest reads them in that same order, refusing with a short code or the script's own
 * text. An accepted request returns the protocol version, then onConnectionEstablished gives each
 * end its role. Failed passwords are counted per host in a list all connections share. Later
 * events mostly record disconnectReason, which onRemove sends to the peer and hands to "onDrop",
 * so it must be set before the object is deleted.
 */
#include "net/netRootGroups.h"
#include "net/gameConnection.h"

#include <cstring>

#include "base/log.h"
#include "base/memory.h"
#include "base/str.h"
#include "core/bitStream.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "script/consoleTypes.h"

IMPLEMENT_CONOBJECT(GameConnection);

// Compared by strcmp in readConnectRequest, so case counts, and both ends must be built with the
// same text.
const char* const GameConnection::GameName = "Quessa";
S32 GameConnection::sLagThreshold = 0;

namespace
{
// Peers may create game connections by name.
const bool sRemoteCreatable = (NetConnection::allowRemoteCreation(&GameConnection::dynClassRep), true);

// Hosts that recently sent wrong join passwords: a guesser is refused
// unheard for a while, so passwords cannot be tried at packet rate.
struct PasswordFailure
{
   // The address without its port, so a host that reconnects from another port keeps its count.
   U8 host[4];
   U32 count;
   // Time of the first failure; later ones do not move it, so the window runs from the first.
   U32 firstTime;
};
// A function-local static is built on first use, whatever order the global objects are initialized
// in.
Vector<PasswordFailure>& passwordFailures()
{
   static Vector<PasswordFailure> failures;
   return failures;
}
constexpr U32 MaxRememberedHosts = 256;

// Drops expired entries while it searches, and a match ends the sweep. With `create` the result is
// never null. The pointer leads into the vector, so it holds only until the next call that adds or
// erases.
PasswordFailure* findFailures(const NetAddress* address, U32 now, bool create)
{
   Vector<PasswordFailure>& failures = passwordFailures();
   for (U32 i = 0; i < failures.size();) {
      // Unsigned subtraction stays right when the clock wraps: a failure at 0xFFFFFF00 seen at
      // 0x100 is 512 ms old. At exactly 60000 ms the entry still counts.
      if (now - failures[i].firstTime > GameConnection::PasswordFailureWindow) {
         failures.erase(i);
         // No increment here, as the next entry has moved into index i.
         continue;
      }
      if (!std::memcmp(failures[i].host, address->netNum, 4))
         return &failures[i];
      i++;
   }
   if (!create)
      return nullptr;
   // With 256 hosts held, the front entry gives way, which bounds the memory that failed requests
   // can take up.
   if (failures.size() >= MaxRememberedHosts)
      failures.erase(U32(0));
   PasswordFailure entry;
   std::memcpy(entry.host, address->netNum, 4);
   entry.count = 0;
   entry.firstTime = now;
   failures.push_back(entry);
   return &failures.last();
}
}

GameConnection::GameConnection() = default;

GameConnection::~GameConnection()
{
   // The arguments and the password are this object's own duplicates, so both are released here.
   clearConnectArgs();
   if (joinPassword)
      Memory::release(joinPassword);
}

void GameConnection::bindClassVariables()
{
   Con::addVariable("Pref::Net::LagThreshold", TypeS32, &sLagThreshold);
}

void GameConnection::clearPasswordFailures()
{
   passwordFailures().clear();
}

bool GameConnection::onAdd()
{
   return Parent::onAdd();
}

void GameConnection::onRemove()
{
   // The reason has to go out before Parent::onRemove takes the connection down; local connections
   // have no peer to tell over the network.
   if (isNetworkConnection())
      sendDisconnect(disconnectReason);
   if (!isConnectionToServer())
      Con::executefObject(this, 2, "onDrop", disconnectReason);
   Parent::onRemove();
}

void GameConnection::setDisconnectReason(const char* reason)
{
   Str::copyN(disconnectReason, reason ? reason : "", sizeof(disconnectReason) - 1);
   // Terminates the text even when a reason of 255 or more characters fills the buffer.
   disconnectReason[sizeof(disconnectReason) - 1] = 0;
}

void GameConnection::setJoinPassword(const char* password)
{
   if (joinPassword)
      Memory::release(joinPassword);
   joinPassword = Str::duplicate(password ? password : "");
}

void GameConnection::clearConnectArgs()
{
   // Only the first connectArgCount pointers are owned; the slots past them may hold released ones
   // and must not be read.
   for (U32 i = 0; i < connectArgCount; i++)
      Memory::release(connectArgs[i]);
   connectArgCount = 0;
}

void GameConnection::setConnectArgs(U32 argc, const char** argv)
{
   clearConnectArgs();
   // Extra arguments are dropped silently: of 20 given, the first 16 are kept, which is also the
   // most readConnectRequest accepts.
   if (argc > MaxConnectArgs)
      argc = MaxConnectArgs;
   for (U32 i = 0; i < argc; i++)
      connectArgs[i] = Str::duplicate(argv[i]);
   connectArgCount = argc;
}

// ==========================================================================
// Connect request and accept
// ==========================================================================
void GameConnection::writeConnectRequest(BitStream* stream)
{
   Parent::writeConnectRequest(stream);
   stream->writeString(GameName, 255);
   stream->write(U32(CurrentProtocolVersion));
   stream->write(U32(MinRequiredProtocolVersion));
   // An unset password is written as an empty string, so the fields after it keep their place. The
   // limit of 255 fits the reader's 256-byte buffers.
   stream->writeString(joinPassword ? joinPassword : "", 255);
   stream->write(connectArgCount);
   for (U32 i = 0; i < connectArgCount; i++)
      stream->writeString(connectArgs[i], 255);
}

// Returns false with the reason in errorBuffer, which needs room for 256 bytes. The checks run
// from game to protocol to password to arguments, and the script is asked last.
bool GameConnection::readConnectRequest(BitStream* stream, char* errorBuffer)
{
   if (!Parent::readConnectRequest(stream, errorBuffer))
      return false;
   char gameName[256];
   stream->readString(gameName);
   if (std::strcmp(gameName, GameName) != 0) {
      Str::copy(errorBuffer, "CHR_GAME");
      return false;
   }
   U32 currentProtocol = 0;
   U32 minProtocol = 0;
   char password[256];
   stream->read(&currentProtocol);
   stream->read(&minProtocol);
   stream->readString(password);
   // The two version ranges must overlap. With 12 for both limits here, a peer whose current
   // version is 11 fails this test, and one that requires at least 13 fails the next.
   if (currentProtocol < MinRequiredProtocolVersion) {
      Str::copy(errorBuffer, "CHR_PROTOCOL_LESS");
      return false;
   }
   if (minProtocol > CurrentProtocolVersion) {
      Str::copy(errorBuffer, "CHR_PROTOCOL_GREATER");
      return false;
   }
   protocolVersion = CurrentProtocolVersion;

   const char* serverPassword = Con::getVariable("Pref::Server::Password");
   // An empty or unset server password lets every request past this block.
   if (serverPassword && serverPassword[0]) {
      const U32 now = Platform::getVirtualMilliseconds();
      PasswordFailure* failures = isNetworkConnection() ? findFailures(getNetAddress(), now, false) : nullptr;
      // After five failures even the right password is refused until the window ends. Those
      // refusals add nothing to the count: with failures at 0, 1, 2, 3 and 4 seconds, the host is
      // heard again just after 60 seconds.
      const bool guessing = failures && failures->count >= MaxPasswordFailures;
      if (guessing || std::strcmp(serverPassword, password) != 0) {
         if (!guessing && isNetworkConnection())
            findFailures(getNetAddress(), now, true)->count++;
         Str::copy(errorBuffer, "CHR_PASSWORD");
         return false;
      }
   }

   U32 argc = 0;
   stream->read(&argc);
   // Checked before the loop, since argc comes from the peer and indexes connectArgs.
   if (argc > MaxConnectArgs) {
      Str::copy(errorBuffer, "CR_INVALID_ARGS");
      return false;
   }
   clearConnectArgs();
   for (U32 i = 0; i < argc; i++) {
      char argument[256];
      stream->readString(argument);
      connectArgs[i] = Str::duplicate(argument);
      // Raised with each string, so the count matches the owned pointers at every step.
      connectArgCount = i + 1;
   }
   // Read errors are gathered here, before the script could see arguments from a truncated
   // request.
   if (stream->hasError()) {
      Str::copy(errorBuffer, "CHR_INVALID");
      return false;
   }

   char address[Net::AddressStringSize];
   Net::addressToString(getNetAddress(), address);
   // Name, object slot and address come before the arguments: at most 16 + 3 = 19 entries.
   const char* argv[MaxConnectArgs + 3];
   argv[0] = "onConnectRequest";
   argv[1] = "";
   argv[2] = address;
   for (U32 i = 0; i < connectArgCount; i++)
      argv[3 + i] = connectArgs[i];
   const char* result = Con::execute(this, S32(connectArgCount + 3), argv);
   // Any non-empty result from the script is a refusal, and its text becomes the reject reason.
   if (result && result[0]) {
      Str::copyN(errorBuffer, result, 255);
      errorBuffer[255] = 0;
      return false;
   }
   return true;
}

void GameConnection::writeConnectAccept(BitStream* stream)
{
   Parent::writeConnectAccept(stream);
   stream->write(protocolVersion);
}

bool GameConnection::readConnectAccept(BitStream* stream, char* errorBuffer)
{
   if (!Parent::readConnectAccept(stream, errorBuffer))
      return false;
   U32 version = 0;
   stream->read(&version);
   // The server sends its own current version, so only an equal one is accepted here.
   if (stream->hasError() || version != CurrentProtocolVersion) {
      Str::copy(errorBuffer, "CHR_PROTOCOL");
      return false;
   }
   protocolVersion = version;
   return true;
}

// ==========================================================================
// Connection events
// ==========================================================================
void GameConnection::onConnectionEstablished(bool isInitiator)
{
   // The initiator is the client: it receives ghosts, while the other end sends them. Events and
   // string translation run both ways.
   if (isInitiator) {
      setGhostFrom(false);
      setGhostTo(true);
      setSendingEvents(true);
      setTranslatesStrings(true);
      typeFlags |= ConnectionToServer;
      setConnectionToServer(this);
      Con::printf("Connection established %d", S32(getId()));
      Con::executefObject(this, 1, "onConnectionAccepted");
      return;
   }
   setGhostFrom(true);
   setGhostTo(false);
   setSendingEvents(true);
   setTranslatesStrings(true);
   // Joins the group before "onConnect" runs, so the script already finds the client there.
   if (SimGroup* clients = NetRootGroups::clientGroup())
      clients->addObject(this);
   const char* argv[MaxConnectArgs + 2];
   argv[0] = "onConnect";
   argv[1] = "";
   for (U32 i = 0; i < connectArgCount; i++)
      argv[2 + i] = connectArgs[i];
   Con::execute(this, S32(connectArgCount + 2), argv);
}

void GameConnection::onTimedOut()
{
   if (isConnectionToServer()) {
      Con::printf("Connection to server timed out");
      Con::executefObject(this, 1, "onConnectionTimedOut");
   }
   else {
      Con::printf("Client %d timed out.", S32(getId()));
      // Only recorded here; onRemove passes it on when the connection is removed.
      setDisconnectReason("TimedOut");
   }
}

void GameConnection::onConnectTimedOut()
{
   Con::executefObject(this, 1, "onConnectRequestTimedOut");
}

void GameConnection::onDisconnect(const char* reason)
{
   if (isConnectionToServer()) {
      Con::printf("Connection with server lost.");
      Con::executefObject(this, 2, "onConnectionDropped", reason);
   }
   else {
      Con::printf("Client %d disconnected.", S32(getId()));
      setDisconnectReason(reason);
   }
}

void GameConnection::onConnectionRejected(const char* reason)
{
   Con::executefObject(this, 2, "onConnectRequestRejected", reason);
}

void GameConnection::onConnectAcceptFailed(const char* reason)
{
   Con::executefObject(this, 2, "onConnectRequestRejected", reason);
}

void GameConnection::onConnectionError(const char* errorString)
{
   if (isConnectionToServer()) {
      Con::printf("Connection error: %s.", errorString);
      Con::executefObject(this, 2, "onConnectionError", errorString);
   }
   else {
      Con::printf("Client %d packet error: %s.", S32(getId()), errorString);
      setDisconnectReason("Packet Error.");
   }
   // The object is going away, so callers must not count on the connection after reporting an
   // error.
   deleteObject();
}

void GameConnection::onFellBehind(const char* detail)
{
   char reason[256];
   Str::format(reason, sizeof(reason), "Fell behind: %s.", detail);
   if (isConnectionToServer()) {
      Con::printf("Connection to server fell behind: %s; it ends.", detail);
      Con::executefObject(this, 2, "onConnectionDropped", reason);
   }
   else
      Con::printf("Client %d fell behind: %s; it is dropped.", S32(getId()), detail);
   // Both ends hear why: the peer in the disconnect, the server's "onDrop".
   setDisconnectReason(reason);
}

// ==========================================================================
// Packet bodies: strings of one packet share their prefixes
// ==========================================================================
void GameConnection::readPacketBody(BitStream* stream)
{
   char stringBuffer[256] = {};
   // The buffer lives on this stack frame, so the stream has to let go of it before the return. It
   // starts zeroed for each packet, hence no packet depends on an earlier one that may be lost.
   stream->setStringBuffer(stringBuffer);
   stream->clearCompressionPoint();
   Parent::readPacketBody(stream);
   stream->clearCompressionPoint();
   stream->setStringBuffer(nullptr);
}

void GameConnection::writePacketBody(BitStream* stream, PacketNotice* notice)
{
   // Must mirror readPacketBody step for step: a prefix shared by the writer can only be restored
   // from the same buffer state in the reader.
   char stringBuffer[256] = {};
   stream->setStringBuffer(stringBuffer);
   stream->clearCompressionPoint();
   Parent::writePacketBody(stream, notice);
   stream->clearCompressionPoint();
   stream->setStringBuffer(nullptr);
}
