#include "remote/telnetConsole.h"

#include <cstring>

#include "script/console.h"
#include "script/consoleConstructor.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformMutex.h"
#include "base/str.h"

DefineConsoleLibrary(telnetConsole)

TelnetConsole* TelnetConsole::smInstance = nullptr;

namespace
{
const char Banner[] = "Quessa Telnet Remote Console\r\n\r\nEnter Password:";
const char WrongPassword[] = "Nope... try agian.\r\nEnter Password:";
const char TooManyTriesText[] = "Too many tries... cya.";
const char ConnectedText[] = "Connected.\r\n";

struct Hold
{
   void* mutex;
   explicit Hold(void* m) : mutex(m) { Mutex::lock(mutex, true); }
   ~Hold() { Mutex::unlock(mutex); }
};

/// Stores a password in its fixed field, zero-filled, so that comparing it
/// never depends on where either text ends.
void storePassword(char* field, const char* password)
{
   std::memset(field, 0, TelnetConsole::PasswordLength + 1);
   for (U32 i = 0; i < TelnetConsole::PasswordLength && password && password[i]; i++)
      field[i] = password[i];
}

/// Compares the typed line with a stored password over the whole field, so
/// the time taken tells nothing about how much of the guess was right. An
/// empty password grants nothing: a blank line must never open the console.
bool matchesPassword(const char* typed, const char* field)
{
   char padded[TelnetConsole::PasswordLength] = {};
   for (U32 i = 0; i < TelnetConsole::PasswordLength && typed[i]; i++)
      padded[i] = typed[i];
   U8 difference = 0;
   for (U32 i = 0; i < TelnetConsole::PasswordLength; i++)
      difference |= U8(padded[i] ^ field[i]);
   std::memset(padded, 0, sizeof(padded));
   return difference == 0 && field[0] != 0;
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
   if (port == mAcceptPort)
      return;

   Hold hold(mMutex);
   mRemoteEcho = remoteEcho;
   if (mAcceptSocket != InvalidSocket) {
      Net::closeSocket(mAcceptSocket);
      mAcceptSocket = InvalidSocket;
   }
   mAcceptPort = port;

   if (port > 0 && port <= 0xFFFF) {
      mAcceptSocket = Net::openSocket();
      if (mAcceptSocket != InvalidSocket) {
         // A half-opened listener would look open and accept nothing.
         if (Net::bind(mAcceptSocket, U16(port)) != Net::NoError || Net::listen(mAcceptSocket, ListenBacklog) != Net::NoError ||
             Net::setBlocking(mAcceptSocket, false) != Net::NoError) {
            Net::closeSocket(mAcceptSocket);
            mAcceptSocket = InvalidSocket;
         }
      }
   }

   storePassword(mConsolePassword, consolePassword);
   storePassword(mListenPassword, listenPassword);
}

// ==========================================================================
// Clients
// ==========================================================================
void TelnetConsole::sendText(const Client& client, const char* text, U32 length)
{
   if (client.socket != InvalidSocket && length)
      Net::send(client.socket, reinterpret_cast<const U8*>(text), S32(length));
}

void TelnetConsole::sendText(const Client& client, const char* text)
{
   sendText(client, text, U32(std::strlen(text)));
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
      if (client->state == FullAccess || client->state == ListenOnly) {
         sendText(*client, line, U32(std::strlen(line)) + 1);
         sendText(*client, "\r\n");
      }
}

void TelnetConsole::acceptClient()
{
   NetAddress address;
   const NetSocket socket = Net::accept(mAcceptSocket, &address);
   if (socket == InvalidSocket)
      return;
   if (getClientCount() >= MaxClients) {
      Net::closeSocket(socket);
      return;
   }

   Con::printf("Telnet connection from %i.%i.%i.%i", address.netNum[0], address.netNum[1], address.netNum[2], address.netNum[3]);
   Client* client = new Client;
   client->socket = socket;
   Net::setBlocking(socket, false);
   sendText(*client, Banner, sizeof(Banner));
   client->next = mClients;
   mClients = client;
}

void TelnetConsole::checkPassword(Client& client, const char* echo, U32 echoLength)
{
   client.state++;
   const bool console = matchesPassword(client.line, mConsolePassword);
   const bool listen = matchesPassword(client.line, mListenPassword);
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
   else
      sendText(client, WrongPassword);
}

void TelnetConsole::processClient(Client& client)
{
   U8 received[ReceiveSize];
   S32 count = 0;
   const Net::Error error = Net::recv(client.socket, received, sizeof(received), &count);
   if (error == Net::WouldBlock)
      return;
   if (error != Net::NoError || count <= 0) {
      dropClient(client);
      return;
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
         else
            checkPassword(client, echo, echoLength);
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
   Hold hold(mMutex);
   if (mAcceptSocket != InvalidSocket)
      acceptClient();

   for (Client* client = mClients; client; client = client->next)
      if (client->socket != InvalidSocket)
         processClient(*client);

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
   if (TelnetConsole* console = TelnetConsole::instance())
      console->setTelnetParameters(Str::toInt(argv[1]), argv[2], argv[3], argc > 4 && Str::toBool(argv[4]));
}
