// BSD sockets behind the Net:: interface. Every socket is non-blocking and
// polled from Net::process on the main thread; host names for outgoing
// streams are looked up on one resolver thread, which only hands its answer
// back to the main thread. No socket is touched from any other thread.
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/log.h"
#include "base/settings.h"
#include "platform/event.h"
#include "platform/gameInterface.h"
#include "platform/platformGame.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "platformLinux/linuxIdle.h"
#include "base/str.h"

namespace
{
// Longest datagram or stream chunk read at once.
constexpr S32 MaxReadSize = S32(MaxPacketDataSize);
// A listener's queue holds every connection that arrives while the game is
// busy in a frame, up to what the system allows.
constexpr S32 ListenBacklog = SOMAXCONN;
// At the end of the game, what waits to be sent is given this long without
// the peers taking any of it, and this long in all.
constexpr U32 FinalPatienceMs = 2000;
constexpr U32 FinalSendMs = 10000;
constexpr S32 UdpBufferSize = 32768;

NetSocket gUdpSocket = InvalidSocket;
// There is no IPX on this platform: this socket is never opened, so every
// IPX path takes its "socket unavailable" branch.
NetSocket gIpxSocket = InvalidSocket;
S32 gNetPort = 0;
// The port the datagram socket really has (an ephemeral one for port 0) and
// the addresses of this host's interfaces: a broadcast of ours comes back
// from one of them.
U16 gBoundPort = 0;
std::vector<in_addr_t> gLocalAddresses;
// Sockets their owners closed during this pass's events, and whether each
// still waits to be closed: its number stays taken until the next pass.
struct Closing
{
   NetSocket socket;
   bool deferred;
};
std::vector<Closing> gClosing;

void learnOwnAddress(NetSocket socket)
{
   sockaddr_in bound{};
   socklen_t length = sizeof(bound);
   gBoundPort = ::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length) == 0 ? ntohs(bound.sin_port) : 0;
   gLocalAddresses.clear();
   ifaddrs* list = nullptr;
   if (::getifaddrs(&list) != 0)
      return;
   for (ifaddrs* walk = list; walk; walk = walk->ifa_next)
      if (walk->ifa_addr && walk->ifa_addr->sa_family == AF_INET)
         gLocalAddresses.push_back(reinterpret_cast<sockaddr_in*>(walk->ifa_addr)->sin_addr.s_addr);
   ::freeifaddrs(list);
}

bool isOwnDatagram(const sockaddr_in& from)
{
   if (!gBoundPort || ntohs(from.sin_port) != gBoundPort)
      return false;
   if ((ntohl(from.sin_addr.s_addr) >> 24) == 127)
      return true;
   for (in_addr_t address : gLocalAddresses)
      if (address == from.sin_addr.s_addr)
         return true;
   return false;
}

// Stream sockets whose happenings become events.
struct Watched
{
   enum Kind
   {
      Listening,  // new connections become accept events
      Connecting, // completion becomes a connected or connect-failed notice
      Open,       // data becomes receive events, the end a disconnected notice
   };
   NetSocket socket;
   Kind kind;
};
std::vector<Watched> gWatched;

// Listening and accepted stream sockets that their owners read themselves
// (the telnet console and debugger); their input ends an idle wait too.
std::vector<NetSocket> gHeard;

void hear(NetSocket socket)
{
   for (NetSocket s : gHeard)
      if (s == socket)
         return;
   gHeard.push_back(socket);
}

void unhear(NetSocket socket)
{
   for (auto it = gHeard.begin(); it != gHeard.end(); ++it)
      if (*it == socket) {
         gHeard.erase(it);
         return;
      }
}

void watch(NetSocket socket, Watched::Kind kind)
{
   for (Watched& w : gWatched)
      if (w.socket == socket) {
         w.kind = kind;
         return;
      }
   gWatched.push_back({socket, kind});
}

// Connections whose owners take in nothing more for now (Net::setReceiving).
std::vector<NetSocket> gResting;

bool isResting(NetSocket socket)
{
   for (NetSocket s : gResting)
      if (s == socket)
         return true;
   return false;
}

void wake(NetSocket socket)
{
   for (auto it = gResting.begin(); it != gResting.end(); ++it)
      if (*it == socket) {
         gResting.erase(it);
         return;
      }
}

void unwatch(NetSocket socket)
{
   // A stream that ended stays quiet until its owner closes it; its number
   // may go to a new socket, which must not inherit its rest.
   unhear(socket);
   wake(socket);
   for (auto it = gWatched.begin(); it != gWatched.end(); ++it)
      if (it->socket == socket) {
         gWatched.erase(it);
         return;
      }
}

// --- Host lookups ------------------------------------------------------------

struct PendingLookup
{
   U32 id;
   NetSocket socket;
   U16 port;
};
// Newest first.
std::list<PendingLookup> gLookups;
U32 gNextLookupId = 1;

// The resolver thread takes names off `requests` and leaves its answers in
// `results`; the main thread collects them in Net::process.
struct Resolver
{
   struct Request
   {
      U32 id;
      std::string host;
   };
   struct Result
   {
      U32 id;
      bool found;
      in_addr address;
   };

   std::mutex lock;
   std::condition_variable wake;
   std::deque<Request> requests;
   std::vector<Result> results;
   bool stopping = false;
   std::thread thread;

   void run()
   {
      std::unique_lock<std::mutex> guard(lock);
      for (;;) {
         wake.wait(guard, [this] { return stopping || !requests.empty(); });
         if (stopping)
            return;
         Request request = std::move(requests.front());
         requests.pop_front();
         guard.unlock();
         Result result{request.id, false, {}};
         addrinfo hints{};
         hints.ai_family = AF_INET;
         hints.ai_socktype = SOCK_STREAM;
         addrinfo* found = nullptr;
         if (::getaddrinfo(request.host.c_str(), nullptr, &hints, &found) == 0 && found) {
            result.found = true;
            result.address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
         }
         if (found)
            ::freeaddrinfo(found);
         guard.lock();
         results.push_back(result);
         Platform::wakeIdleWait();
      }
   }
};
Resolver* gResolver = nullptr;

bool startLookup(U32 id, const char* host)
{
   try {
      if (!gResolver) {
         gResolver = new Resolver;
         gResolver->thread = std::thread([r = gResolver] { r->run(); });
      }
      std::lock_guard<std::mutex> guard(gResolver->lock);
      gResolver->requests.push_back({id, host});
   } catch (...) {
      return false;
   }
   gResolver->wake.notify_one();
   return true;
}

void stopResolver()
{
   if (!gResolver)
      return;
   {
      std::lock_guard<std::mutex> guard(gResolver->lock);
      gResolver->stopping = true;
   }
   gResolver->wake.notify_one();
   gResolver->thread.join();
   delete gResolver;
   gResolver = nullptr;
}

std::vector<Resolver::Result> takeLookupResults()
{
   std::vector<Resolver::Result> out;
   if (gResolver) {
      std::lock_guard<std::mutex> guard(gResolver->lock);
      out.swap(gResolver->results);
   }
   return out;
}

bool dropLookup(NetSocket socket)
{
   for (auto it = gLookups.begin(); it != gLookups.end(); ++it)
      if (it->socket == socket) {
         gLookups.erase(it);
         return true;
      }
   return false;
}

// --- Helpers -----------------------------------------------------------------

bool journalPlaying()
{
   return Game && Game->isJournalReading();
}

bool journalRecording()
{
   return Game && Game->isJournalWriting();
}

void post(const PlatformEvent& event)
{
   if (Game)
      Game->postEvent(event);
}

// The errno of this thread's last failed socket call, for Net::lastErrorText.
thread_local int tLastErrno = 0;

Net::Error lastError()
{
   tLastErrno = errno;
   switch (errno) {
   case EAGAIN:
#if EWOULDBLOCK != EAGAIN
   case EWOULDBLOCK:
#endif
   case EINPROGRESS:
      return Net::WouldBlock;
   case EBADF:
   case ENOTSOCK:
      return Net::NotASocket;
   default:
      return Net::UnknownError;
   }
}

void toSockAddr(const NetAddress* address, sockaddr_in* out)
{
   std::memset(out, 0, sizeof(*out));
   out->sin_family = AF_INET;
   std::memcpy(&out->sin_addr.s_addr, address->netNum, 4);
   out->sin_port = htons(address->port);
}

void toNetAddress(const sockaddr_in& in, NetAddress* out)
{
   *out = NetAddress();
   out->type = NetAddress::IPAddress;
   std::memcpy(out->netNum, &in.sin_addr.s_addr, 4);
   out->port = ntohs(in.sin_port);
}

// Accepts the textual forms of an IPv4 address the system's classic
// converter takes (a.b.c.d and its shorter relatives), not host names.
bool parseDotted(const char* text, in_addr* out)
{
   return ::inet_aton(text, out) != 0;
}

void postNotify(NetSocket socket, U32 state)
{
   ConnectedNotifyEvent event;
   event.tag = U32(socket);
   event.state = state;
   post(event);
}

// Splits "[ip:]host[:port]" into its host (shorter than 256 characters) and
// port. False when the text is too long.
bool splitHostPort(const char* text, char host[256], U16* port)
{
   if (Str::compareNoCaseN(text, "ip:", 3) == 0)
      text += 3;
   if (std::strlen(text) >= 256)
      return false;
   Str::copy(host, text);
   *port = Net::DefaultPort;
   if (char* colon = Str::findChar(host, ':')) {
      *colon = '\0';
      *port = U16(Str::toInt(colon + 1));
   }
   return true;
}

// --- Bytes waiting to be sent -------------------------------------------------

// What the system has not taken yet of what owners gave to send, per stream
// socket. Owners may print (and so send to remote consoles) from any thread,
// so this alone is guarded by a lock.
struct Outgoing
{
   std::string bytes;
   size_t head = 0; // bytes before it are sent
   // Its owner has closed it: the socket is closed once all is sent.
   bool closing = false;
   // When the peer last took some (or the owner closed it).
   U32 lastTaken = 0;

   size_t waiting() const { return bytes.size() - head; }
};
std::unordered_map<NetSocket, Outgoing> gOutgoing;
std::mutex gOutgoingLock;
// Sockets this layer has closed so far: a closed one frees a descriptor.
U32 gClosedCount = 0;

bool wouldBlock(int error)
{
   return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

void closeDescriptor(NetSocket socket)
{
   ::close(socket);
   ++gClosedCount;
}

std::string peerText(NetSocket socket)
{
   sockaddr_in peer{};
   socklen_t length = sizeof(peer);
   if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET)
      return "a peer";
   NetAddress address;
   toNetAddress(peer, &address);
   char text[Net::AddressStringSize];
   Net::addressToString(&address, text);
   return text;
}

// Reads and drops what a peer sends to a socket its owner has closed: unread
// input would turn the close into a reset, which can cost the peer the end
// of what it was sent.
void discardInput(NetSocket socket)
{
   U8 scrap[4096];
   for (U32 i = 0; i < Net::MaxStreamReadsPerPass; ++i)
      if (::recv(socket, scrap, sizeof(scrap), MSG_DONTWAIT) <= 0)
         return;
}

// Hands the system what it takes of the bytes waiting for each socket. A
// closed socket whose bytes are all sent is closed when `mayClose`; so is
// one whose peer took nothing for `patienceMs`, and a line says what was
// not sent.
void sendOutgoing(bool mayClose, U32 patienceMs)
{
   std::vector<std::string> said;
   {
      std::lock_guard<std::mutex> guard(gOutgoingLock);
      const U32 now = Platform::getRealMilliseconds();
      for (auto it = gOutgoing.begin(); it != gOutgoing.end();) {
         const NetSocket socket = it->first;
         Outgoing& out = it->second;
         while (out.waiting()) {
            const ssize_t sent =
               ::send(socket, out.bytes.data() + out.head, out.waiting(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
               out.head += size_t(sent);
               out.lastTaken = now;
               continue;
            }
            if (sent < 0 && wouldBlock(errno))
               break;
            // The peer is gone: nothing more can reach it.
            out.head = out.bytes.size();
         }
         if (out.closing)
            discardInput(socket);
         if (out.waiting()) {
            // Sent bytes are let go once they are most of the buffer.
            if (out.head > out.bytes.size() / 2) {
               out.bytes.erase(0, out.head);
               out.head = 0;
            }
            if (!out.closing || !mayClose || now - out.lastTaken < patienceMs) {
               ++it;
               continue;
            }
            char line[512];
            Str::format(line, sizeof(line),
                        "A closed connection to %s gave up %llu bytes that waited to be sent: the peer took none "
                        "for %u seconds.",
                        peerText(socket).c_str(), static_cast<unsigned long long>(out.waiting()), patienceMs / 1000);
            said.push_back(line);
         }
         if (out.closing) {
            if (!mayClose) {
               ++it;
               continue;
            }
            closeDescriptor(socket);
         }
         it = gOutgoing.erase(it);
      }
   }
   // Printed outside the lock: a remote console sends what is printed.
   for (const std::string& line : said)
      Con::errorf("%s", line.c_str());
}

// Whether the socket has bytes waiting; if so it is left to close once they
// are sent, and the caller must not close it.
bool closeWhenSent(NetSocket socket)
{
   std::lock_guard<std::mutex> guard(gOutgoingLock);
   auto it = gOutgoing.find(socket);
   if (it == gOutgoing.end())
      return false;
   if (!it->second.waiting()) {
      gOutgoing.erase(it);
      return false;
   }
   it->second.closing = true;
   it->second.lastTaken = Platform::getRealMilliseconds();
   return true;
}

void addOutgoingFds(std::vector<pollfd>& fds)
{
   std::lock_guard<std::mutex> guard(gOutgoingLock);
   for (const auto& [socket, out] : gOutgoing)
      if (out.waiting())
         fds.push_back({socket, POLLOUT, 0});
}

// The game is ending: what waits is sent while the peers take it, for a
// while; then every socket left is closed, with a line for what was not sent.
void finishOutgoing()
{
   {
      std::lock_guard<std::mutex> guard(gOutgoingLock);
      for (auto& entry : gOutgoing)
         entry.second.closing = true;
   }
   const U32 start = Platform::getRealMilliseconds();
   for (;;) {
      sendOutgoing(true, FinalPatienceMs);
      std::vector<pollfd> fds;
      addOutgoingFds(fds);
      if (fds.empty() || Platform::getRealMilliseconds() - start >= FinalSendMs)
         break;
      ::poll(fds.data(), nfds_t(fds.size()), 50);
   }
   std::vector<std::string> said;
   {
      std::lock_guard<std::mutex> guard(gOutgoingLock);
      for (const auto& [socket, out] : gOutgoing) {
         said.push_back("A connection to " + peerText(socket) + " gave up " + std::to_string(out.waiting()) +
                        " bytes that waited to be sent: the game ended first.");
         closeDescriptor(socket);
      }
      gOutgoing.clear();
   }
   for (const std::string& line : said)
      Con::errorf("%s", line.c_str());
}

// --- Listeners at the descriptor limit ----------------------------------------

// A listener that could not accept for want of a descriptor: its waiting
// connections would make every poll return at once, so it is not polled
// until a descriptor may be free (the layer closed a socket, or some time
// passed, in which anything else may have closed one). The wait is told
// once, until the listener has taken all who waited.
struct Resting
{
   NetSocket socket;
   bool waiting;    // no descriptor at the last try
   U32 triedAt;     // when it was tried
   U32 closedCount; // gClosedCount then
};
std::vector<Resting> gRestingListeners;

Resting* findResting(NetSocket socket)
{
   for (Resting& r : gRestingListeners)
      if (r.socket == socket)
         return &r;
   return nullptr;
}

void forgetResting(NetSocket socket)
{
   for (auto it = gRestingListeners.begin(); it != gRestingListeners.end(); ++it)
      if (it->socket == socket) {
         gRestingListeners.erase(it);
         return;
      }
}

// Whether a listener may be tried (and polled) now.
bool mayTryListener(NetSocket socket)
{
   const Resting* r = findResting(socket);
   return !r || !r->waiting || r->closedCount != gClosedCount ||
          Platform::getRealMilliseconds() - r->triedAt >= Net::DescriptorRetryMs;
}

bool anyListenerWaits()
{
   for (const Resting& r : gRestingListeners)
      if (r.waiting)
         return true;
   return false;
}

void listenerStarved(NetSocket socket, int error)
{
   Resting* r = findResting(socket);
   if (!r) {
      sockaddr_in bound{};
      socklen_t length = sizeof(bound);
      const bool named = ::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length) == 0;
      const U32 port = named ? ntohs(bound.sin_port) : 0;
      if (error == EMFILE) {
         rlimit limit{};
         ::getrlimit(RLIMIT_NOFILE, &limit);
         Con::warnf("Connections to port %u wait: the game has no file descriptor free (it may hold %llu); they are "
                    "taken as soon as one is.",
                    port, static_cast<unsigned long long>(limit.rlim_cur));
      }
      else
         Con::warnf("Connections to port %u wait: the system cannot give the game another connection (%s); they "
                    "are taken as soon as it can.",
                    port, std::strerror(error));
      gRestingListeners.push_back({socket, true, 0, 0});
      r = &gRestingListeners.back();
   }
   r->waiting = true;
   r->triedAt = Platform::getRealMilliseconds();
   r->closedCount = gClosedCount;
}

// --- Polling -----------------------------------------------------------------

void pollDatagrams()
{
   for (U32 read = 0; read < Net::MaxDatagramReadsPerPass; ++read) {
      PacketReceiveEvent event;
      sockaddr_in from{};
      socklen_t fromLength = sizeof(from);
      ssize_t length = -1;
      if (gUdpSocket != InvalidSocket)
         // MSG_TRUNC reports the datagram's real length, so an oversized one
         // is dropped whole instead of arriving cut short.
         length = ::recvfrom(gUdpSocket, event.data, MaxReadSize, MSG_TRUNC,
                             reinterpret_cast<sockaddr*>(&from), &fromLength);
      if (length < 0)
         return; // the IPX socket is never open, so nothing else to read
      if (length == 0 || length > MaxReadSize || from.sin_family != AF_INET)
         continue;
      if (isOwnDatagram(from))
         continue; // our own broadcast coming back
      toNetAddress(from, &event.sourceAddress);
      event.size = U16(PacketReceiveEvent::HeaderSize + length);
      post(event);
   }
}

// A failed lookup or connect leaves the socket open: it is its owner's to
// close, since a number closed here could be handed to a new socket before
// the owner hears of the failure and closes it again.
void finishLookups()
{
   for (const Resolver::Result& result : takeLookupResults()) {
      auto it = gLookups.begin();
      while (it != gLookups.end() && it->id != result.id)
         ++it;
      if (it == gLookups.end())
         continue; // cancelled meanwhile
      const PendingLookup lookup = *it;
      gLookups.erase(it);
      if (!result.found) {
         postNotify(lookup.socket, ConnectedNotifyEvent::DNSFailed);
         continue;
      }
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_addr = result.address;
      to.sin_port = htons(lookup.port);
      watch(lookup.socket, Watched::Connecting);
      if (::connect(lookup.socket, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0 || errno == EINPROGRESS)
         postNotify(lookup.socket, ConnectedNotifyEvent::DNSResolved);
      else {
         Con::printf("Connect error: %d", errno);
         unwatch(lookup.socket);
         postNotify(lookup.socket, ConnectedNotifyEvent::ConnectFailed);
      }
   }
}

void acceptAll(NetSocket listener)
{
   while (mayTryListener(listener)) {
      ConnectedAcceptEvent event;
      const NetSocket socket = Net::accept(listener, &event.address);
      if (socket == InvalidSocket)
         return;
      Net::setBlocking(socket, false);
      watch(socket, Watched::Open);
      event.portTag = U32(listener);
      event.connectionTag = U32(socket);
      post(event);
   }
}

// Reads what arrived; at the end of the stream the remaining bytes come
// first, then the disconnected notice, once.
void readStream(NetSocket socket)
{
   for (U32 chunk = 0; chunk < Net::MaxStreamReadsPerPass; ++chunk) {
      ConnectedReceiveEvent event;
      const ssize_t length = ::recv(socket, event.data, MaxReadSize, 0);
      if (length > 0) {
         event.tag = U32(socket);
         event.size = U16(ConnectedReceiveEvent::HeaderSize + length);
         post(event);
         continue;
      }
      if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
         return;
      unwatch(socket);
      postNotify(socket, ConnectedNotifyEvent::Disconnected);
      return;
   }
}

void pollStreams()
{
   if (gWatched.empty())
      return;
   std::vector<pollfd> fds;
   std::vector<Watched> snapshot;
   for (const Watched& w : gWatched)
      if (w.kind == Watched::Listening ? mayTryListener(w.socket) : w.kind != Watched::Open || !isResting(w.socket)) {
         snapshot.push_back(w);
         fds.push_back({w.socket, short(w.kind == Watched::Connecting ? POLLOUT : POLLIN), 0});
      }
   if (fds.empty())
      return;
   if (::poll(fds.data(), nfds_t(fds.size()), 0) <= 0)
      return;
   for (size_t i = 0; i < fds.size(); ++i) {
      const short happened = fds[i].revents;
      if (!happened)
         continue;
      const NetSocket socket = snapshot[i].socket;
      if (happened & POLLNVAL) {
         unwatch(socket); // closed behind our back
         continue;
      }
      switch (snapshot[i].kind) {
      case Watched::Listening:
         acceptAll(socket);
         break;
      case Watched::Connecting: {
         S32 error = 0;
         socklen_t length = sizeof(error);
         if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
         if (error) {
            unwatch(socket);
            postNotify(socket, ConnectedNotifyEvent::ConnectFailed);
            break;
         }
         watch(socket, Watched::Open);
         postNotify(socket, ConnectedNotifyEvent::Connected);
         readStream(socket);
         break;
      }
      case Watched::Open:
         readStream(socket);
         break;
      }
   }
}
} // namespace

// --- Net ---------------------------------------------------------------------

bool Net::init()
{
   // Nothing to start: the sockets are the kernel's.
   return true;
}

void Net::shutdown()
{
   for (const Closing& c : gClosing)
      if (c.deferred)
         closeDescriptor(c.socket);
   gClosing.clear();
   finishOutgoing();
   gRestingListeners.clear();
   gLookups.clear();
   stopResolver();
   gWatched.clear();
   gHeard.clear();
   gResting.clear();
   if (gUdpSocket != InvalidSocket)
      closeSocket(gUdpSocket);
   if (gIpxSocket != InvalidSocket)
      closeSocket(gIpxSocket);
   gUdpSocket = gIpxSocket = InvalidSocket;
}

bool Net::openPort(S32 port)
{
   if (gUdpSocket != InvalidSocket)
      closeSocket(gUdpSocket);
   if (gIpxSocket != InvalidSocket)
      closeSocket(gIpxSocket);
   gIpxSocket = InvalidSocket;
   gUdpSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);

   if (gUdpSocket != InvalidSocket) {
      Error error = bind(gUdpSocket, U16(port));
      if (error == NoError)
         error = setBufferSize(gUdpSocket, UdpBufferSize);
      if (error == NoError)
         error = setBroadcast(gUdpSocket, true);
      if (error == NoError)
         error = setBlocking(gUdpSocket, false);
      if (error != NoError) {
         const int cause = errno;
         closeSocket(gUdpSocket);
         gUdpSocket = InvalidSocket;
         Con::printf("Unable to initialize UDP - error %d", S32(error));
         // The status says only "failed"; the reason is what the author can act on.
         if (cause == EADDRINUSE)
            Con::errorf("UDP port %d is in use", port);
         else
            Con::errorf("UDP port %d cannot be opened: %s", port, std::strerror(cause));
      }
      else {
         learnOwnAddress(gUdpSocket);
         Con::printf("UDP initialized on port %d", port);
      }
   }
   gNetPort = port;
   return gUdpSocket != InvalidSocket;
}

U16 Net::getBoundPort()
{
   return gUdpSocket != InvalidSocket ? gBoundPort : 0;
}

void Net::process()
{
   // Every event posted for these has been handled by now.
   for (const Closing& c : gClosing)
      if (c.deferred)
         closeDescriptor(c.socket);
   gClosing.clear();
   pollDatagrams();
   finishLookups();
   pollStreams();
   sendOutgoing(true, Net::ClosingPatienceMs);
}

void Net::sendWaiting()
{
   // Events may still be posted for a socket closed meanwhile: its number
   // stays taken until the next process().
   sendOutgoing(false, Net::ClosingPatienceMs);
}

void LinuxNet::addIdleFds(std::vector<pollfd>& fds)
{
   if (gUdpSocket != InvalidSocket)
      fds.push_back({gUdpSocket, POLLIN, 0});
   for (const Watched& w : gWatched)
      if (w.kind == Watched::Listening ? mayTryListener(w.socket) : w.kind != Watched::Open || !isResting(w.socket))
         fds.push_back({w.socket, short(w.kind == Watched::Connecting ? POLLOUT : POLLIN), 0});
   for (NetSocket socket : gHeard) {
      bool watched = false;
      for (const Watched& w : gWatched)
         watched = watched || w.socket == socket;
      if (!watched && mayTryListener(socket))
         fds.push_back({socket, POLLIN, 0});
   }
   addOutgoingFds(fds);
}

U32 LinuxNet::idleLimit()
{
   U32 limit = gUdpSocket != InvalidSocket ? 32 : 0xFFFFFFFFu;
   if (anyListenerWaits() && Net::DescriptorRetryMs < limit)
      limit = Net::DescriptorRetryMs;
   return limit;
}

Net::Error Net::sendto(const NetAddress* address, const U8* buffer, S32 bufferSize)
{
   if (journalPlaying())
      return NoError;
   if (address->type == NetAddress::IPXAddress)
      return UnknownError; // the IPX socket is never open
   if (gUdpSocket == InvalidSocket)
      return NotASocket;
   sockaddr_in to;
   toSockAddr(address, &to);
   if (::sendto(gUdpSocket, buffer, size_t(bufferSize), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof(to)) < 0)
      return lastError();
   return NoError;
}

NetSocket Net::openSocket()
{
   const S32 socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
   if (socket < 0) {
      lastError();
      return InvalidSocket;
   }
   // A port whose last connections are still winding down can be listened
   // on again at once, as on other systems; a port another socket listens
   // on still cannot.
   const S32 on = 1;
   ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
   return socket;
}

Net::Error Net::closeSocket(NetSocket socket)
{
   if (socket == InvalidSocket)
      return NotASocket;
   unwatch(socket);
   forgetResting(socket);
   // A lookup still running for the socket must not connect whatever socket
   // later gets the same number.
   dropLookup(socket);
   if (closeWhenSent(socket))
      return NoError;
   ++gClosedCount;
   return ::close(socket) == 0 ? NoError : lastError();
}

Net::Error Net::bind(NetSocket socket, U16 port)
{
   sockaddr_in address{};
   address.sin_family = AF_INET;
   address.sin_addr.s_addr = htonl(INADDR_ANY);
   address.sin_port = htons(port);

   const char* bindAddress = Settings::get("Pref::Net::BindAddress");
   if (bindAddress && *bindAddress) {
      in_addr parsed;
      if (parseDotted(bindAddress, &parsed))
         address.sin_addr = parsed;
      else
         Con::warnf("inet_addr() failed for %s while binding!", bindAddress);
      Con::printf("Binding server port to %s", bindAddress);
   }
   else
      Con::printf("Binding server port to default IP");

   if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
      return lastError();
   return NoError;
}

Net::Error Net::listen(NetSocket socket, S32 maxPending)
{
   if (::listen(socket, maxPending) != 0)
      return lastError();
   hear(socket);
   return NoError;
}

NetSocket Net::accept(NetSocket acceptSocket, NetAddress* remoteAddress)
{
   sockaddr_in from{};
   socklen_t length = sizeof(from);
   if (!mayTryListener(acceptSocket))
      return InvalidSocket;
   S32 socket;
   do
      socket = ::accept4(acceptSocket, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
   while (socket < 0 && (errno == EINTR || errno == ECONNABORTED));
   if (socket < 0) {
      const int error = errno;
      if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM)
         listenerStarved(acceptSocket, error);
      else if (wouldBlock(error))
         forgetResting(acceptSocket); // all who waited are taken
      errno = error;
      lastError();
      return InvalidSocket;
   }
   if (Resting* r = findResting(acceptSocket))
      r->waiting = false;
   toNetAddress(from, remoteAddress);
   hear(socket);
   return socket;
}

void Net::setWakesIdleWait(NetSocket socket, bool wakes)
{
   if (wakes)
      hear(socket);
   else
      unhear(socket);
}

void Net::setReceiving(NetSocket socket, bool receiving)
{
   if (receiving)
      wake(socket);
   else if (!isResting(socket))
      for (const Watched& w : gWatched)
         if (w.socket == socket) {
            gResting.push_back(socket);
            break;
         }
}

Net::Error Net::setBlocking(NetSocket socket, bool blockingIO)
{
   const S32 flags = ::fcntl(socket, F_GETFL, 0);
   if (flags < 0)
      return lastError();
   const S32 wanted = blockingIO ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
   return ::fcntl(socket, F_SETFL, wanted) == 0 ? NoError : lastError();
}

Net::Error Net::setBufferSize(NetSocket socket, S32 bufferSize)
{
   if (::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize)) != 0)
      return lastError();
   if (::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof(bufferSize)) != 0)
      return lastError();
   return NoError;
}

Net::Error Net::setBroadcast(NetSocket socket, bool broadcastEnable)
{
   const S32 on = broadcastEnable ? 1 : 0;
   return ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) == 0 ? NoError : lastError();
}

Net::Error Net::send(NetSocket socket, const U8* buffer, S32 bufferSize)
{
   if (bufferSize <= 0)
      return NoError;
   std::lock_guard<std::mutex> guard(gOutgoingLock);
   auto it = gOutgoing.find(socket);
   if (it == gOutgoing.end()) {
      // Nothing waits: the system takes what it can now.
      ssize_t sent = ::send(socket, buffer, size_t(bufferSize), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent < 0) {
         if (!wouldBlock(errno))
            return lastError();
         sent = 0;
      }
      if (sent == bufferSize)
         return NoError;
      buffer += sent;
      bufferSize -= S32(sent);
      it = gOutgoing.emplace(socket, Outgoing()).first;
      it->second.lastTaken = Platform::getRealMilliseconds();
   }
   else if (it->second.closing)
      return NotASocket;
   it->second.bytes.append(reinterpret_cast<const char*>(buffer), size_t(bufferSize));
   return NoError;
}

U64 Net::waitingBytes(NetSocket socket)
{
   std::lock_guard<std::mutex> guard(gOutgoingLock);
   auto it = gOutgoing.find(socket);
   return it == gOutgoing.end() ? 0 : U64(it->second.waiting());
}

const char* Net::lastErrorText()
{
   return std::strerror(tLastErrno);
}

Net::Error Net::recv(NetSocket socket, U8* buffer, S32 bufferSize, S32* bytesRead)
{
   const ssize_t length = ::recv(socket, buffer, size_t(bufferSize), 0);
   *bytesRead = length < 0 ? 0 : S32(length);
   return length < 0 ? lastError() : NoError;
}

NetSocket Net::openListenPort(U16 port)
{
   if (journalPlaying()) {
      U32 socket = 0;
      Game->journalRead(&socket);
      return NetSocket(socket);
   }
   NetSocket socket = openSocket();
   if (socket != InvalidSocket) {
      // A socket that cannot bind would listen on a port of the system's
      // choosing instead: that is a failure, not a listener.
      if (bind(socket, port) != NoError || listen(socket, ListenBacklog) != NoError) {
         closeSocket(socket);
         socket = InvalidSocket;
      }
      else {
         setBlocking(socket, false);
         watch(socket, Watched::Listening);
      }
   }
   if (journalRecording())
      Game->journalWrite(U32(socket));
   return socket;
}

NetSocket Net::openConnectTo(const char* addressString)
{
   if (Str::compareNoCaseN(addressString, "ipx:", 4) == 0)
      return InvalidSocket;
   char host[256];
   U16 port;
   if (!splitHostPort(addressString, host, &port))
      return InvalidSocket;
   if (Str::compareNoCase(host, "broadcast") == 0)
      return InvalidSocket;

   if (journalPlaying()) {
      U32 socket = 0;
      Game->journalRead(&socket);
      return NetSocket(socket);
   }

   NetSocket socket = openSocket();
   if (socket != InvalidSocket) {
      setBlocking(socket, false);
      in_addr dotted;
      if (parseDotted(host, &dotted)) {
         sockaddr_in to{};
         to.sin_family = AF_INET;
         to.sin_addr = dotted;
         to.sin_port = htons(port);
         watch(socket, Watched::Connecting);
         if (::connect(socket, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0 && errno != EINPROGRESS) {
            Con::printf("Connect error: %d", errno);
            closeSocket(socket);
            socket = InvalidSocket;
         }
      }
      else {
         const U32 id = gNextLookupId++;
         gLookups.push_front({id, socket, port});
         if (!startLookup(id, host)) {
            gLookups.pop_front();
            closeSocket(socket);
            socket = InvalidSocket;
         }
      }
   }
   if (journalRecording())
      Game->journalWrite(U32(socket));
   return socket;
}

void Net::closeConnectTo(NetSocket socket)
{
   if (socket == InvalidSocket)
      return;
   if (journalPlaying()) {
      gClosing.push_back({socket, false});
      return;
   }
   // A listening socket closes at once, so its port can be listened on
   // again. A connection is shut down now (the peer hears it at once) and
   // closed at the next pass, when no event posted for it waits any more.
   int listening = 0;
   socklen_t length = sizeof(listening);
   if (::getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening) {
      closeSocket(socket);
      gClosing.push_back({socket, false});
      return;
   }
   unwatch(socket);
   dropLookup(socket);
   // What waits to be sent goes first; the socket closes after it.
   if (closeWhenSent(socket)) {
      gClosing.push_back({socket, false});
      return;
   }
   ::shutdown(socket, SHUT_RDWR);
   gClosing.push_back({socket, true});
}

bool Net::isClosing(NetSocket socket)
{
   for (const Closing& c : gClosing)
      if (c.socket == socket)
         return true;
   return false;
}

Net::Error Net::sendtoSocket(NetSocket socket, const U8* buffer, S32 bufferSize)
{
   if (journalPlaying()) {
      U32 status = 0;
      Game->journalRead(&status);
      return Error(status);
   }
   const Error status = send(socket, buffer, bufferSize);
   if (journalRecording())
      Game->journalWrite(U32(status));
   return status;
}

bool Net::stringToAddress(const char* addressString, NetAddress* address)
{
   if (Str::compareNoCaseN(addressString, "ipx:", 4) == 0) {
      const char* rest = addressString + 4;
      *address = NetAddress();
      address->type = NetAddress::IPXAddress;
      std::memset(address->nodeNum, 0xFF, sizeof(address->nodeNum));
      if (Str::compareNoCase(rest, "broadcast") == 0) {
         address->port = DefaultPort;
         return true;
      }
      S32 port = 0;
      if (Str::scan(rest, "broadcast:%d", &port) == 1) {
         address->port = U16(port);
         return true;
      }
      U32 n[10] = {};
      const S32 count = Str::scan(rest, "%2x%2x%2x%2x:%2x%2x%2x%2x%2x%2x:%d", &n[0], &n[1], &n[2], &n[3], &n[4],
                                  &n[5], &n[6], &n[7], &n[8], &n[9], &port);
      if (count < 10)
         return false;
      for (S32 i = 0; i < 4; ++i)
         address->netNum[i] = U8(n[i]);
      for (S32 i = 0; i < 6; ++i)
         address->nodeNum[i] = U8(n[4 + i]);
      address->port = count == 11 ? U16(port) : U16(DefaultPort);
      return true;
   }

   char host[256];
   U16 port;
   if (!splitHostPort(addressString, host, &port))
      return false;
   in_addr resolved;
   if (Str::compareNoCase(host, "broadcast") == 0)
      resolved.s_addr = htonl(INADDR_BROADCAST);
   else if (!parseDotted(host, &resolved)) {
      addrinfo hints{};
      hints.ai_family = AF_INET;
      addrinfo* found = nullptr;
      if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
         if (found)
            ::freeaddrinfo(found);
         return false;
      }
      resolved = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
      ::freeaddrinfo(found);
   }
   *address = NetAddress();
   address->type = NetAddress::IPAddress;
   std::memcpy(address->netNum, &resolved.s_addr, 4);
   address->port = port;
   return true;
}

void Net::addressToString(const NetAddress* address, char* string)
{
   const U8* n = address->netNum;
   if (address->type == NetAddress::IPXAddress) {
      const U8* node = address->nodeNum;
      Str::format(string, AddressStringSize, "IPX:%.2X%.2X%.2X%.2X:%.2X%.2X%.2X%.2X%.2X%.2X:%d", n[0], n[1], n[2], n[3],
                  node[0], node[1], node[2], node[3], node[4], node[5], address->port);
   }
   else if (n[0] == 255 && n[1] == 255 && n[2] == 255 && n[3] == 255)
      Str::format(string, AddressStringSize, "IP:Broadcast:%d", address->port);
   else
      Str::format(string, AddressStringSize, "IP:%d.%d.%d.%d:%d", n[0], n[1], n[2], n[3], address->port);
}

bool Net::compareAddresses(const NetAddress* a1, const NetAddress* a2)
{
   if (a1->type != a2->type || a1->port != a2->port || std::memcmp(a1->netNum, a2->netNum, 4) != 0)
      return false;
   return a1->type != NetAddress::IPXAddress || std::memcmp(a1->nodeNum, a2->nodeNum, 6) == 0;
}
