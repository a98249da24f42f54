#include "remote/telnetConsole.h"

#include <cstring>
#include <string>

#include "script/console.h"
#include "script/consoleConstructor.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformMutex.h"
#include "platform/platformTime.h"
#include "base/str.h"

DefineConsoleLibrary(telnetConsole)

TelnetConsole* TelnetConsole::smInstance = nullptr;

namespace
{
const char Banner[] = "Quessa Telnet Remote Console\r\n\r\nEnter Password:";
const char WrongPassword[] = "Nope... try agian.\r\nEnter Password:";
const char TooManyTriesText[] = "Too many tries... cya.";
const char ConnectedText[] = "Connected.\r\n";
static_assert(TelnetConsole::LoginTimeoutMs == 60000, "the texts below name the time a login may take");
const char TooSlowText[] = "\r\nNo password in 60 seconds... cya.\r\n";
const char MadeRoomText[] = "\r\nToo many connections waiting to log in... cya.\r\n";

struct Hold
{
   void* mutex;
   explicit Hold(void* m) : mutex(m) { Mutex::lock(mutex, true); }
   ~Hold() { Mutex::unlock(mutex); }
};

/// Stores a password in its fixed field, zero-filled; a password too long to
/// be typed on one line can never match.
U32 storePassword(char* field, const char* password)
{
   std::memset(field, 0, TelnetConsole::LineBufferSize);
   const U32 length = password ? U32(std::strlen(password)) : 0;
   if (length >= TelnetConsole::LineBufferSize)
      return TelnetConsole::LineBufferSize;
   if (length)
      std::memcpy(field, password, length);
   return length;
}

/// Compares the whole typed line, every byte of it (a NUL included), with a
/// stored password over the whole field, so the time taken tells nothing
/// about how much of the guess was right. An empty password grants nothing:
/// a blank line must never open the console.
bool matchesPassword(const char* typed, U32 typedLength, const char* field, U32 fieldLength)
{
   U8 difference = typedLength == fieldLength ? 0 : 1;
   for (U32 i = 0; i < TelnetConsole::LineBufferSize; i++)
      difference |= U8((i < typedLength ? typed[i] : 0) ^ field[i]);
   return difference == 0 && fieldLength > 0 && fieldLength < TelnetConsole::LineBufferSize;
}

const char* prompt()
{
   const char* text = Con::getVariable("Con::Prompt");
   return text ? text : "";
}
}

// ==========================================================================
// Life
// ==========================================================================
TelnetConsole::TelnetConsole()
{
   mMutex = Mutex::create();
}

TelnetConsole::~TelnetConsole()
{
   if (mAcceptSocket != InvalidSocket)
      Net::closeSocket(mAcceptSocket);
   while (mClients) {
      Client* client = mClients;
      mClients = client->next;
      if (client->socket != InvalidSocket)
         Net::closeSocket(client->socket);
      std::memset(client->line, 0, sizeof(client->line));
      delete client;
   }
   storePassword(mConsolePassword, nullptr);
   storePassword(mListenPassword, nullptr);
   Mutex::destroy(mMutex);
}

void TelnetConsole::create()
{
   if (smInstance)
      return;
   smInstance = new TelnetConsole;
   Con::addConsumer(&TelnetConsole::outputConsumer);
   // The two passwords are hidden from traces before the first call sets them.
   Con::addSecretParameters(nullptr, "telnetSetParameters", (1u << 2) | (1u << 3));
}

void TelnetConsole::destroy()
{
   if (!smInstance)
      return;
   Con::removeConsumer(&TelnetConsole::outputConsumer);
   delete smInstance;
   smInstance = nullptr;
}

U32 TelnetConsole::getClientCount() const
{
   Hold hold(mMutex);
   U32 count = 0;
   for (Client* client = mClients; client; client = client->next)
      count++;
   return count;
}

// ==========================================================================
// Listening
// ==========================================================================
void TelnetConsole::setTelnetParameters(S32 port, const char* consolePassword, const char* listenPassword, bool remoteEcho)
{
   Hold hold(mMutex);
   mRemoteEcho = remoteEcho;
   mConsolePasswordLength = storePassword(mConsolePassword, consolePassword);
   mListenPasswordLength = storePassword(mListenPassword, listenPassword);
   // The same port keeps its listener: only the passwords and echo change.
   if (port == mAcceptPort)
      return;
   // A new listener starts with no one waiting after wrong passwords.
   mThrottle = LoginThrottle();

   if (mAcceptSocket != InvalidSocket) {
      Net::closeSocket(mAcceptSocket);
      mAcceptSocket = InvalidSocket;
   }
   mAcceptPort = port;

   if (port > 0 && port <= 0xFFFF) {
      mAcceptSocket = Net::openSocket();
      // A half-opened listener would look open and accept nothing.
      if (mAcceptSocket == InvalidSocket || Net::bind(mAcceptSocket, U16(port)) != Net::NoError ||
          Net::listen(mAcceptSocket, ListenBacklog) != Net::NoError ||
          Net::setBlocking(mAcceptSocket, false) != Net::NoError) {
         const std::string why = Net::lastErrorText();
         if (mAcceptSocket != InvalidSocket)
            Net::closeSocket(mAcceptSocket);
         mAcceptSocket = InvalidSocket;
         Con::errorf("Telnet console: unable to listen on port %d: %s.", port, why.c_str());
      }
   }
}

// ==========================================================================
// Clients
// ==========================================================================
bool TelnetConsole::hasRoom(Client& client, U32 length)
{
   if (client.fellBehind)
      return false;
   // Closed at the next pass: saying so here, inside the output, would
   // print into itself.
   if (Net::waitingBytes(client.socket) + length > MaxWaitingBytes)
      client.fellBehind = true;
   return !client.fellBehind;
}

void TelnetConsole::sendText(Client& client, const char* text, U32 length)
{
   if (client.socket != InvalidSocket && length && hasRoom(client, length))
      Net::send(client.socket, reinterpret_cast<const U8*>(text), S32(length));
}

void TelnetConsole::sendText(Client& client, const char* text)
{
   sendText(client, text, U32(std::strlen(text)));
}

void TelnetConsole::dropSlowReaders()
{
   for (Client* client = mClients; client; client = client->next)
      if (client->fellBehind && client->socket != InvalidSocket) {
         const U8* ip = client->address.netNum;
         const U64 waiting = Net::waitingBytes(client->socket);
         // What waits still goes out; nothing more will.
         dropClient(*client);
         Con::errorf("Telnet connection from %i.%i.%i.%i closed: it read too slowly (%llu bytes of output waited for "
                     "it), so what was printed after them was not sent to it.",
                     ip[0], ip[1], ip[2], ip[3], static_cast<unsigned long long>(waiting));
      }
}

void TelnetConsole::dropClient(Client& client)
{
   // An invalid socket marks the client for removal; output printed before
   // then must not reach whatever later reuses the number.
   if (client.socket != InvalidSocket)
      Net::closeSocket(client.socket);
   client.socket = InvalidSocket;
}

void TelnetConsole::outputConsumer(U32, const char* line)
{
   TelnetConsole* self = smInstance;
   if (!self)
      return;
   Hold hold(self->mMutex);
   for (Client* client = self->mClients; client; client = client->next)
      if (client->socket != InvalidSocket && (client->state == FullAccess || client->state == ListenOnly)) {
         // A line goes whole or not at all.
         const U32 length = U32(std::strlen(line)) + 1;
         if (hasRoom(*client, length + 2)) {
            sendText(*client, line, length);
            sendText(*client, "\r\n");
         }
      }
}

void TelnetConsole::dropWaitingLogin(Client& client, const char* toClient, const char* toConsole)
{
   const U8* ip = client.address.netNum;
   Con::printf("Telnet connection from %i.%i.%i.%i closed: %s", ip[0], ip[1], ip[2], ip[3], toConsole);
   sendText(client, toClient);
   dropClient(client);
}

void TelnetConsole::acceptClient(U32 now)
{
   NetAddress address;
   const NetSocket socket = Net::accept(mAcceptSocket, &address);
   if (socket == InvalidSocket)
      return;
   if (getClientCount() >= MaxClients && !makeRoom()) {
      Net::closeSocket(socket);
      return;
   }

   Con::printf("Telnet connection from %i.%i.%i.%i", address.netNum[0], address.netNum[1], address.netNum[2], address.netNum[3]);
   Client* client = new Client;
   client->socket = socket;
   client->address = address;
   client->connectedAt = now;
   client->promptedAt = now;
   Net::setBlocking(socket, false);
   sendText(*client, Banner, sizeof(Banner));
   client->next = mClients;
   mClients = client;
}

bool TelnetConsole::makeRoom()
{
   // The list runs newest first: among equal times the later one is older.
   Client* oldest = nullptr;
   for (Client* client = mClients; client; client = client->next)
      if (client->socket != InvalidSocket && client->state < FullAccess &&
          (!oldest || S32(client->connectedAt - oldest->connectedAt) <= 0))
         oldest = client;
   if (!oldest)
      return false;
   dropWaitingLogin(*oldest, MadeRoomText, "room was needed for a newer connection");
   return true;
}

void TelnetConsole::dropLateLogins(U32 now)
{
   for (Client* client = mClients; client; client = client->next)
      if (client->socket != InvalidSocket && client->state < FullAccess && now - client->promptedAt > LoginTimeoutMs)
         dropWaitingLogin(*client, TooSlowText, "no password in 60 seconds");
}

void TelnetConsole::checkPassword(Client& client, U32 length, const char* echo, U32 echoLength, U32 now)
{
   client.state++;
   const bool console = matchesPassword(client.line, length, mConsolePassword, mConsolePasswordLength);
   const bool listen = matchesPassword(client.line, length, mListenPassword, mListenPasswordLength);
   if (console || listen)
      mThrottle.succeeded(client.address);
   else
      mThrottle.failed(client.address, now);
   // The attempt is no longer needed; keep no copy of it around.
   std::memset(client.line, 0, sizeof(client.line));

   if (console) {
      sendText(client, echo, echoLength);
      sendText(client, prompt());
      client.state = FullAccess;
   }
   else if (listen) {
      sendText(client, echo, echoLength);
      sendText(client, ConnectedText);
      client.state = ListenOnly;
   }
   else if (client.state == TooManyTries) {
      sendText(client, TooManyTriesText);
      dropClient(client);
   }
   else {
      sendText(client, WrongPassword);
      client.promptedAt = now;
   }
}

void TelnetConsole::processClient(Client& client, U32 now)
{
   U8 received[ReceiveSize];
   S32 count = 0;
   if (client.pendingLength) {
      std::memcpy(received, client.pending, client.pendingLength);
      count = S32(client.pendingLength);
      client.pendingLength = 0;
   }
   else {
      const Net::Error error = Net::recv(client.socket, received, sizeof(received), &count);
      if (error == Net::WouldBlock)
         return;
      if (error != Net::NoError || count <= 0) {
         dropClient(client);
         return;
      }
   }

   // Every byte adds at most three bytes of echo (a backspace).
   char echo[ReceiveSize * 3];
   U32 echoLength = 0;

   for (S32 i = 0; i < count && client.socket != InvalidSocket; i++) {
      const U8 byte = received[i];
      if (byte == '\r')
         continue;

      if (byte == '\n') {
         echo[echoLength++] = '\r';
         echo[echoLength++] = '\n';
         const U32 length = client.cursor;
         client.line[client.cursor] = 0;
         client.cursor = 0;

         if (client.state == FullAccess) {
            sendText(client, echo, echoLength);
            ConsoleEvent event;
            Str::copy(event.data, client.line);
            event.size = U16(std::strlen(event.data) + 5);
            if (Game)
               Game->postEvent(event);
            sendText(client, prompt());
            echoLength = 0;
         }
         else if (client.state == ListenOnly) {
            sendText(client, echo, echoLength);
            echoLength = 0;
         }
         else {
            checkPassword(client, length, echo, echoLength, now);
            // The next try waits its turn: what else came is read later.
            if (client.state < FullAccess && client.socket != InvalidSocket) {
               if (i + 1 < count)
                  std::memcpy(client.pending, received + i + 1, U32(count - i - 1));
               client.pendingLength = U32(count - i - 1);
               break;
            }
         }
      }
      else if (byte == '\b') {
         if (client.cursor > 0) {
            client.cursor--;
            if (client.state == FullAccess) {
               echo[echoLength++] = '\b';
               echo[echoLength++] = ' ';
               echo[echoLength++] = '\b';
            }
         }
      }
      else if (client.cursor < LineBufferSize - 1) {
         client.line[client.cursor++] = char(byte);
         if (client.state == FullAccess)
            echo[echoLength++] = char(byte);
      }
   }

   if (mRemoteEcho && echoLength)
      sendText(client, echo, echoLength);
}

void TelnetConsole::process()
{
   process(Platform::getRealMilliseconds());
}

void TelnetConsole::process(U32 now)
{
   Hold hold(mMutex);
   dropSlowReaders();
   dropLateLogins(now);
   if (mAcceptSocket != InvalidSocket)
      acceptClient(now);

   // A connection from an address that just gave a wrong password is not
   // read until the address's wait is over.
   for (Client* client = mClients; client; client = client->next)
      if (client->socket != InvalidSocket &&
          (client->state >= FullAccess || mThrottle.admit(client->socket, client->address, now)))
         processClient(*client, now);

   for (Client** link = &mClients; *link;) {
      Client* client = *link;
      if (client->socket == InvalidSocket) {
         *link = client->next;
         std::memset(client->line, 0, sizeof(client->line));
         delete client;
      }
      else
         link = &client->next;
   }
}

// ==========================================================================
// Script
// ==========================================================================
ConsoleFunction(telnetSetParameters, void, 4, 5,
                "(int port, string consolePass, string listenPass)Initialize and open the telnet console.\n\n"
                "@param port        Port to listen on for console connections (0 will shut down listening).\n"
                "@param consolePass Password for read/write access to console.\n"
                "@param listenPass  Password for read access to console."
                "@param remoteEcho  [optional] Enable echoing back to the client, off by default.")
{
   Con::addSecret(argv[2]);
   Con::addSecret(argv[3]);
   if (TelnetConsole* console = TelnetConsole::instance())
      console->setTelnetParameters(Str::toInt(argv[1]), argv[2], argv[3], argc > 4 && Str::toBool(argv[4]));
}
