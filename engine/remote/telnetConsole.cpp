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
static_assert(TelnetConsole::MaxLineLength == 511, "the text below names the longest line");
const char TooLongText[] = "Line too long (%u bytes; at most 511): not run.\r\n";

// Telnet's command bytes (RFC 854) and the options this console agrees to.
enum TelnetByte : U8
{
   TelnetSubnegotiationEnd = 240,
   TelnetSubnegotiation = 250,
   TelnetWill = 251,
   TelnetWont = 252,
   TelnetDo = 253,
   TelnetDont = 254,
   TelnetIac = 255,
};
enum TelnetOption : U8
{
   OptionEcho = 1,
   OptionSuppressGoAhead = 3,
};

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

bool TelnetConsole::takeCommandByte(Client& client, U8 byte)
{
   switch (client.command) {
   case InText:
      if (byte != TelnetIac)
         return false;
      client.command = AfterIac;
      return true;
   case AfterIac:
      client.command = InText;
      // IAC IAC is the byte 255 itself.
      if (byte == TelnetIac)
         return false;
      if (byte >= TelnetWill) {
         client.verb = byte;
         client.command = AfterVerb;
      }
      else if (byte == TelnetSubnegotiation)
         client.command = InSubnegotiation;
      // The other commands (no-op, go-ahead, are-you-there, ...) ask
      // nothing of a console of whole lines.
      return true;
   case AfterVerb:
      client.command = InText;
      answerOption(client, client.verb, byte);
      return true;
   case InSubnegotiation:
      if (byte == TelnetIac)
         client.command = AfterIacInSubnegotiation;
      return true;
   case AfterIacInSubnegotiation:
      client.command = byte == TelnetSubnegotiationEnd ? InText : InSubnegotiation;
      return true;
   }
   return false;
}

void TelnetConsole::answerOption(Client& client, U8 verb, U8 option)
{
   // This side echoes what is typed when remote echo is on and never sends a
   // go-ahead, so it agrees to do those; it refuses every other option and
   // wants none of the client's. A request for what already holds gets no
   // answer, so that two sides never answer each other without end.
   bool* agreed = nullptr;
   if (option == OptionEcho && mRemoteEcho)
      agreed = &client.echoing;
   else if (option == OptionSuppressGoAhead)
      agreed = &client.suppressingGoAhead;
   U8 answer = 0;
   if (verb == TelnetDo) {
      if (!agreed)
         answer = TelnetWont;
      else if (!*agreed) {
         *agreed = true;
         answer = TelnetWill;
      }
   }
   else if (verb == TelnetDont) {
      if (agreed && *agreed) {
         *agreed = false;
         answer = TelnetWont;
      }
   }
   else if (verb == TelnetWill)
      answer = TelnetDont;
   if (answer) {
      const char reply[] = {char(TelnetIac), char(answer), char(option)};
      sendText(client, reply, sizeof(reply));
   }
}

bool TelnetConsole::endLine(Client& client, char* echo, U32& echoLength, U32 now)
{
   const U32 length = client.cursor;
   const U32 overflow = client.overflow;
   client.line[length] = 0;
   client.cursor = 0;
   client.overflow = 0;
   echo[echoLength++] = '\r';
   echo[echoLength++] = '\n';

   if (client.state == FullAccess) {
      // The whole line comes back: as it was typed with remote echo, at
      // once without it.
      if (!mRemoteEcho)
         sendText(client, client.line, length);
      sendText(client, echo, echoLength);
      echoLength = 0;
      if (overflow) {
         // A line cut short could run as some other line: it runs whole or
         // not at all.
         char refusal[sizeof(TooLongText) + 16];
         Str::format(refusal, sizeof(refusal), TooLongText, length + overflow);
         sendText(client, refusal);
      }
      else {
         ConsoleEvent event;
         Str::copy(event.data, client.line);
         event.size = U16(std::strlen(event.data) + 5);
         if (Game)
            Game->postEvent(event);
      }
      sendText(client, prompt());
      return true;
   }
   if (client.state == ListenOnly) {
      sendText(client, echo, echoLength);
      echoLength = 0;
      return true;
   }
   // A password too long for a line matches none.
   checkPassword(client, overflow ? U32(LineBufferSize) : length, echo, echoLength, now);
   echoLength = 0;
   // The next try waits its turn: what else came is read later.
   return client.state >= FullAccess || client.socket == InvalidSocket;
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

   // Every byte adds at most three bytes of echo (a backspace), a line's end
   // two.
   char echo[ReceiveSize * 3 + 2];
   U32 echoLength = 0;

   for (S32 i = 0; i < count && client.socket != InvalidSocket; i++) {
      const U8 byte = received[i];
      const bool echoTyping = mRemoteEcho && client.state == FullAccess;
      if (takeCommandByte(client, byte))
         continue;
      // Enter is CR LF, CR NUL (telnet) or LF alone.
      if (client.afterCarriageReturn && (byte == '\n' || byte == 0)) {
         client.afterCarriageReturn = false;
         continue;
      }
      client.afterCarriageReturn = byte == '\r';

      if (byte == '\r' || byte == '\n') {
         if (!endLine(client, echo, echoLength, now)) {
            if (i + 1 < count)
               std::memcpy(client.pending, received + i + 1, U32(count - i - 1));
            client.pendingLength = U32(count - i - 1);
            break;
         }
      }
      // Many clients send DEL for the backspace key.
      else if (byte == '\b' || byte == 0x7F) {
         if (client.overflow)
            client.overflow--;
         else if (client.cursor > 0)
            client.cursor--;
         else
            continue;
         if (echoTyping) {
            echo[echoLength++] = '\b';
            echo[echoLength++] = ' ';
            echo[echoLength++] = '\b';
         }
      }
      else {
         if (client.cursor < MaxLineLength)
            client.line[client.cursor++] = char(byte);
         else if (client.overflow < 0xFFFFFFFFu - MaxLineLength)
            client.overflow++;
         if (echoTyping)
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
